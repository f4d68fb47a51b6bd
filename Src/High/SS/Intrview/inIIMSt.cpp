// The item-manager states and their list: captured, replayed, stored, loaded and registered.

#include "Src/High/SS/Intrview/inIIMSt.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "inIIMStL";
static const char kStateFile[] = "inIIMSt";

namespace {

constexpr Error_t_t kEndOfStream = 146;

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for an item-manager state list"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zinInterviewItemManagerStateList, zccPersistentClassRecord::kEntity, &kNoMemory>(
        "zinInterviewItemManagerStateList");

bool Failed(const zosStream& stream)
{
    return stream.GetStatus().IsError();
}

} // namespace

void zinRegisterItemManagerStateListClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

// ---------------------------------------------------------------- one kind's state

zinInterviewItemManagerState::~zinInterviewItemManagerState() = default;

void zinInterviewItemManagerState::Clear()
{
    mImage.Reset();
    mHasData = 0;
}

void zinInterviewItemManagerState::SaveFromManager(zpError& rError)
{
    if (rError.IsError() || mManager == nullptr)
        return;
    const bool whole =
        zouWriteTextImage(rError, mImage, [this](zpError& e, zosStream& out) { mManager->WriteState(e, out); });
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
    out << kTag << kVersion << static_cast<uint16_t>(mStates.size());
    if (Failed(out))
        return out.GetStatus();
    for (const auto& state : mStates) {
        out << static_cast<unsigned char>(1);
        state->Store(result, out);
        if (result.IsError())
            return result;
    }
    return out.GetStatus();
}

zpError zinInterviewItemManagerStateList::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    RemoveAll();
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    uint16_t tag = 0;
    in >> tag;
    if (Failed(in))
        return in.GetStatus();
    if (tag != kTag)
        return zpCodedError(kinErrBadStateListTag, kThisFile, 157, "an item-manager state list has a wrong tag");
    uint16_t version = 0;
    in >> version;
    if (Failed(in)) {
        if (in.GetStatus().GetCode() != kEndOfStream)
            return in.GetStatus();
        keep = 1;  // a list that ends after its tag holds nothing
        return 0;
    }
    uint16_t count = 0;
    in >> count;
    if (Failed(in))
        return in.GetStatus();
    if (version == 1 || version == 2) {
        for (uint16_t i = 0; i < count; ++i) {
            if (version == 2) {
                unsigned char present = 0;
                in >> present;
                if (Failed(in))
                    return in.GetStatus();
                if (present == 0)
                    continue;
            }
            auto state = std::unique_ptr<zinInterviewItemManagerState>(new (std::nothrow)
                                                                           zinInterviewItemManagerState());
            if (state == nullptr)
                return zpCodedError(3, kThisFile, version == 2 ? 187 : 206, "no memory for an item-manager state");
            state->Load(result, in);
            if (result.IsError()) {
                RemoveAll();
                return result;
            }
            try {
                mStates.push_back(std::move(state));
            } catch (const std::bad_alloc&) {
                return zpCodedError(3, kThisFile, __LINE__, "no memory for an item-manager state");
            }
        }
    }
    keep = 1;
    return 0;
}
