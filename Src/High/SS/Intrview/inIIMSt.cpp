// The item-manager states and their list: captured, replayed, stored, loaded and registered.

#include "Src/High/SS/Intrview/inIIMSt.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Intrview/inStLst.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Saves an item manager's tree as a text image per interview kind and plays it back. A state entry
// pulls the image from its manager through WriteState and returns it through ReadState. The list
// owns the entries, hangs on an entity as persistent data and writes them one after another behind
// its own header. Loading fills entries that have no manager yet, so one must be set before an
// image can be restored.
static const char kThisFile[] = "inIIMStL";
static const char kStateFile[] = "inIIMSt";

namespace {

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for an item-manager state list"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zinInterviewItemManagerStateList, zccPersistentClassRecord::kEntity, &kNoMemory>(
        "zinInterviewItemManagerStateList");

} // namespace

void zinRegisterItemManagerStateListClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

// ---------------------------------------------------------------- one kind's state

zinInterviewItemManagerState::~zinInterviewItemManagerState() = default;

// Only the image and its flag go; the kind and the manager pointer stay, so the entry can be
// filled again at once.
void zinInterviewItemManagerState::Clear()
{
    mImage.Reset();
    mHasData = 0;
}

void zinInterviewItemManagerState::SaveFromManager(zpError& rError)
{
    // Without a manager nothing is captured, and an image held from before stays as it was.
    if (rError.IsError() || mManager == nullptr)
        return;
    const bool whole =
        zouWriteTextImage(rError, mImage, [this](zpError& e, zosStream& out) { mManager->WriteState(e, out); });
    // The flag follows the whole write: an image cut short by an error counts as no data, so
    // RestoreToManager will not replay half a tree.
    mHasData = whole ? 1 : 0;
}

void zinInterviewItemManagerState::RestoreToManager(zpError& rError)
{
    if (rError.IsError() || mHasData == 0 || mManager == nullptr)
        return;
    zouMemFileIStream in(rError, mImage, zosStream::kText);
    mManager->ReadState(rError, in);
}

void zinInterviewItemManagerState::Store(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return;
    // An entry with a manager captures the tree afresh, so the stored image is current. One
    // without a manager, such as a freshly loaded one, writes back the image it holds; so does an
    // entry of kind 0.
    if (mManager != nullptr && mKind != 0)
        SaveFromManager(rError);
    zouStoreImageRecord(rError, out, kTag, kVersion, mKind, mHasData != 0, mImage);
}

void zinInterviewItemManagerState::Load(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    Clear();
    bool hasImage = false;
    zouLoadImageRecord(rError, in, kTag, kVersion,
                       {kinErrBadStateTag, kStateFile, 150, "an item-manager state record has a wrong tag"}, mKind,
                       hasImage, mImage);
    mHasData = hasImage ? 1 : 0;
}

// ---------------------------------------------------------------- the list

zinInterviewItemManagerStateList::~zinInterviewItemManagerStateList() = default;

const zccPersistentClassRecord* zinInterviewItemManagerStateList::GetClassRecord() const
{
    // The address is that of the very record registered above, which lives in static storage, so
    // it stays valid for the whole run.
    return &gRecord;
}

zinInterviewItemManagerStateList* zinInterviewItemManagerStateList::Find(zccEntity* entity)
{
    return zccFindPersistent<zinInterviewItemManagerStateList>(entity);
}

zinInterviewItemManagerStateList* zinInterviewItemManagerStateList::FindOrAttach(zpError& rError, zccEntity* entity)
{
    return zccFindOrAttachPersistent<zinInterviewItemManagerStateList>(rError, entity, kNoMemory);
}

zinInterviewItemManagerState* zinInterviewItemManagerStateList::FindState(uint16_t kind) const
{
    for (const auto& state : mStates)
        if (state->GetKind() == kind)
            return state.get();
    return nullptr;
}

zinInterviewItemManagerState* zinInterviewItemManagerStateList::GetOrCreate(zpError& rError, uint16_t kind)
{
    if (rError.IsError())
        return nullptr;
    // Looking first keeps one entry per kind here. The list owns the result; the pointer survives
    // later additions, because the vector moves only the owning pointers, and ends with RemoveAll
    // or Load.
    if (auto* found = FindState(kind))
        return found;
    try {
        mStates.push_back(std::make_unique<zinInterviewItemManagerState>(kind));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, 81, "no memory for an item-manager state");
        return nullptr;
    }
    return mStates.back().get();
}

zpError zinInterviewItemManagerStateList::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    return zinStoreStateList(out, kTag, kVersion, static_cast<uint16_t>(mStates.size()),
                             [this, &out](zpError& rError, uint16_t i) { mStates[i]->Store(rError, out); });
}

zpError zinInterviewItemManagerStateList::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    RemoveAll();
    // The base class reports into its own variable, so that keep is left to the list loader below.
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    const zinStateListTagError wrongTag = {kinErrBadStateListTag, kThisFile, 157,
                                           "an item-manager state list has a wrong tag"};
    return zinLoadStateList(in, kTag, wrongTag, keep, [this, &in](uint16_t version) -> zpError {
        // The entry starts as kind 0 and gets its real kind from the record that Load reads.
        auto state = std::unique_ptr<zinInterviewItemManagerState>(new (std::nothrow) zinInterviewItemManagerState());
        if (state == nullptr)
            return zpCodedError(3, kThisFile, version == 2 ? 187 : 206, "no memory for an item-manager state");
        zpError read(0);
        state->Load(read, in);
        if (read.IsError()) {
            // One unreadable entry empties the whole list, so entries read before it do not remain
            // as a partial set.
            RemoveAll();
            return read;
        }
        try {
            mStates.push_back(std::move(state));
        } catch (const std::bad_alloc&) {
            return zpCodedError(3, kThisFile, __LINE__, "no memory for an item-manager state");
        }
        return 0;
    });
}
