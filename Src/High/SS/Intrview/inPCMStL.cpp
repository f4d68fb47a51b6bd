// The whole of zinPCMState and zinPCMStateList: process-control states kept with the form set.

#include "Src/High/SS/Intrview/inPCMStL.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inStLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps snapshots of interviews, looked up by key, and stores and loads them with the form set. A
// snapshot is two text-mode memory files, the main data and the stage states, written by the
// attached process control and later read back by it in the same order. Storing the list first
// refreshes the states that have a process control attached; loading empties a state that belongs
// to another template or version. The list owns the states, while a state and its process control
// only point at each other, so that link is cut before a state is destroyed.
static const char kThisFile[] = "inPCMStL";

namespace {

// Save turns this code into success with an empty state, so storing the form set goes on; other
// errors reach the caller.
constexpr Error_t_t kStateDropped = 1106;

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for a process-control state list"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zinPCMStateList, zccPersistentClassRecord::kFormSet, &kNoMemory>("zinPCMStateList");

bool Failed(const zosStream& stream)
{
    return stream.GetStatus().IsError();
}

// Used on writing and on reading. A missing form set or template counts as 0, so a state written
// without a template is accepted again when read without one.
uint32_t CheckSumOf(zccFormSet* formSet)
{
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    return formSetTemplate ? formSetTemplate->GetCheckSum() : 0;
}

} // namespace

void zinRegisterPCMStateListClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

// ---------------------------------------------------------------- one state

zinPCMState::zinPCMState(zpError& rError, uint16_t key) : mKey(key)
{
    (void)rError;
}

zinPCMState::~zinPCMState() = default;

// Drops the data only; the key and the attached process control stay, so the same state can be
// saved into again.
void zinPCMState::Reset()
{
    mMain.Reset();
    mStages.Reset();
    mHasMain = mHasStages = 0;
}

// All or nothing: the two flags go up only when both parts were written, and a failure in either
// part also discards the snapshot held before. With an error already set or no process control
// attached, the old snapshot stays as it is.
void zinPCMState::Save(zpError& rError)
{
    if (rError.IsError() || mPCM == nullptr)
        return;
    auto write = [&](zouMemFile& file, bool main) {
        file.Reset();
        zouMemFileOStream out(rError, file, zosStream::kText);
        if (main)
            mPCM->Write(rError, out);
        else
            mPCM->WriteStageStates(rError, out);
        if (rError.IsOK()) {
            // Text may still sit in the stream's buffer, so the status is checked only after the
            // flush.
            out.Flush();
            if (Failed(out))
                rError = out.GetStatus();
        }
    };
    write(mMain, true);
    if (rError.IsOK())
        write(mStages, false);
    if (rError.IsError()) {
        Reset();
        // A process control that cannot say where it stands leaves no state.
        if (rError.GetCode() == kStateDropped)
            rError = zpError(0);
        return;
    }
    mHasMain = mHasStages = 1;
}

// True only after a complete read. Once reading is tried, a failure resets the process control, so
// it is not left half restored.
bool zinPCMState::Restore(zpError& rError)
{
    if (rError.IsError() || mPCM == nullptr)
        return false;
    // Having no data is not an error: the interview simply starts from a reset process control.
    if (!mHasMain) {
        mPCM->Reset(rError);
        return false;
    }
    bool ok = false;
    {
        zouMemFileIStream in(rError, mMain, zosStream::kText);
        ok = rError.IsOK() && mPCM->Read(rError, in);
    }
    if (ok && mHasStages) {
        zouMemFileIStream in(rError, mStages, zosStream::kText);
        ok = rError.IsOK() && mPCM->ReadStageStates(rError, in);
    }
    if (!ok || rError.IsError()) {
        // The reset gets an error object of its own, so it does not start with the failure already
        // set and cannot overwrite it for the caller.
        zpError ignored(0);
        mPCM->Reset(ignored);
        return false;
    }
    return true;
}

// Read relies on this exact order. A state without main data ends after the flag 0; otherwise the
// main file, the stage flag and, if that is 1, the stage file follow.
void zinPCMState::Write(zpError& rError, zosStream& out, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    // Takes the position at the moment of storing. A detached state goes out with its last
    // snapshot, and key 0 is never refreshed because it stands for no saved state.
    if (mPCM != nullptr && mKey != 0)
        Save(rError);
    if (rError.IsError())
        return;
    out << kFormat << kVersion << CheckSumOf(formSet) << mKey << static_cast<unsigned char>(mHasMain ? 1 : 0);
    if (mHasMain) {
        mMain.SaveToStream(rError, out);
        out << static_cast<unsigned char>(mHasStages ? 1 : 0);
        if (mHasStages)
            mStages.SaveToStream(rError, out);
    }
    if (rError.IsOK() && Failed(out))
        rError = out.GetStatus();
}

// A wrong format tag is an error, but another version or checksum is not: the record is consumed
// to its end, so the next state in the list starts at the right place, and this one keeps its key
// without data.
void zinPCMState::Read(zpError& rError, zosStream& in, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    Reset();
    uint16_t format = 0;
    in >> format;
    if (Failed(in)) {
        rError = in.GetStatus();
        return;
    }
    if (format != kFormat) {
        rError = zpCodedError(kinErrBadStateTag, kThisFile, __LINE__, "a process-control state has a wrong format");
        return;
    }
    uint16_t version = 0, key = 0;
    uint32_t checkSum = 0;
    unsigned char hasMain = 0, hasStages = 0;
    in >> version >> checkSum >> key >> hasMain;
    if (Failed(in)) {
        rError = in.GetStatus();
        return;
    }
    mKey = key;
    if (hasMain) {
        mMain.LoadFromStream(rError, in);
        if (rError.IsOK())
            in >> hasStages;
        if (rError.IsOK() && Failed(in))
            rError = in.GetStatus();
        if (rError.IsOK() && hasStages)
            mStages.LoadFromStream(rError, in);
        if (rError.IsError()) {
            Reset();
            return;
        }
        mHasMain = 1;
        mHasStages = hasStages ? 1 : 0;
    }
    // Read through, but a state of another template or version means nothing now.
    if (version != kVersion || checkSum != CheckSumOf(formSet))
        Reset();
}

// ---------------------------------------------------------------- the list

zinPCMStateList::~zinPCMStateList()
{
    // A live process control keeps no pointer to a state that is gone.
    for (const auto& state : mStates)
        if (state->GetAttached())
            state->GetAttached()->ForgetState(state.get());
}

const zccPersistentClassRecord* zinPCMStateList::GetClassRecord() const
{
    return &gRecord;
}

zccFormSet* zinPCMStateList::OwningFormSet() const
{
    return dynamic_cast<zccFormSet*>(GetFormSet());
}

zinPCMStateList* zinPCMStateList::Find(zccFormSet* formSet)
{
    return zccFindPersistent<zinPCMStateList>(formSet);
}

zinPCMStateList* zinPCMStateList::FindOrAttach(zpError& rError, zccFormSet* formSet)
{
    return zccFindOrAttachPersistent<zinPCMStateList>(rError, formSet, kNoMemory);
}

zinPCMState* zinPCMStateList::FindState(uint16_t key) const
{
    for (const auto& state : mStates)
        if (state->GetKey() == key)
            return state.get();
    return nullptr;
}

zinPCMState* zinPCMStateList::GetOrCreateState(zpError& rError, uint16_t key)
{
    if (rError.IsError())
        return nullptr;
    if (auto* found = FindState(key))
        return found;
    std::unique_ptr<zinPCMState> state(new (std::nothrow) zinPCMState(rError, key));
    if (!state) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a process-control state");
        return nullptr;
    }
    if (rError.IsError())
        return nullptr;
    try {
        mStates.push_back(std::move(state));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a process-control state");
        return nullptr;
    }
    // The state lives on the heap, so this pointer stays good when the vector grows, until the
    // state is removed or the list goes away.
    return mStates.back().get();
}

bool zinPCMStateList::HasSavedState(uint16_t key) const
{
    const zinPCMState* state = FindState(key);
    return state != nullptr && state->HasMainData();
}

bool zinPCMStateList::RemoveState(zpError& rError, uint16_t key)
{
    if (rError.IsError())
        return false;
    for (auto it = mStates.begin(); it != mStates.end(); ++it)
        if ((*it)->GetKey() == key) {
            // Must come before the erase, which destroys the state and would leave the process
            // control with a dangling pointer.
            if ((*it)->GetAttached())
                (*it)->GetAttached()->ForgetState(it->get());
            mStates.erase(it);
            return true;
        }
    return false;
}

zpError zinPCMStateList::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    return zinStoreStateList(out, kFormat, kVersion, static_cast<uint16_t>(mStates.size()),
                             [this, &out](zpError& rError, uint16_t i) {
                                 mStates[i]->Write(rError, out, OwningFormSet());
                             });
}

zpError zinPCMStateList::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    RemoveAll();
    // The base class's answer is received here and not passed on; the caller's value is left to
    // the list loader below.
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    const zinStateListTagError wrongTag = {kinErrBadStateListTag, kThisFile, __LINE__,
                                           "a process-control state list has a wrong format"};
    return zinLoadStateList(in, kFormat, wrongTag, keep, [this, &in](uint16_t) -> zpError {
        zpError read(0);
        zinPCMState* state = nullptr;
        try {
            // Key 0 is a placeholder until Read puts in the stored key.
            mStates.push_back(std::make_unique<zinPCMState>(read, 0));
            state = mStates.back().get();
        } catch (const std::bad_alloc&) {
            return zpCodedError(3, kThisFile, __LINE__, "no memory for a process-control state");
        }
        state->Read(read, in, OwningFormSet());
        if (read.IsError()) {
            // A state that failed to read does not stay in the list; those read before it do.
            mStates.pop_back();
            return read;
        }
        return 0;
    });
}
