// The whole of zouOutlineState and zouOutlineStateList: captured, replayed, stored and registered.

#include "Src/High/SS/Outline/ouOutlSL.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps a text image of each outline's state per entity and carries these images through the
// entity's data file. An outline looks up its entry by key and attaches itself; the entry then
// captures from it or replays into it through the outline's WriteState and LoadState. The list
// owns the entries and stores them one after another behind a tag, a version and a count. Loading
// rebuilds them without an outline, so an image waits in the list until an outline with the same
// key asks for it.
static const char kThisFile[] = "ouOutlSL";
static const char kStateFile[] = "ouOutlSt";

namespace {

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for an outline state list"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zouOutlineStateList, zccPersistentClassRecord::kEntity, &kNoMemory>("zouOutlineStateList");

bool Failed(const zosStream& stream)
{
    return stream.GetStatus().IsError();
}

} // namespace

void zouRegisterOutlineStateListClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

// ---------------------------------------------------------------- entry

zouOutlineState::~zouOutlineState() = default;

// The key and the link to a live outline stay, so a cleared entry can be captured into again.
void zouOutlineState::Clear()
{
    mFile.Reset();
    mHasData = 0;
}

void zouOutlineState::Capture(zpError& rError)
{
    // Without an attached outline the image from the last capture or load is kept as it is.
    if (rError.IsError() || mOutline == nullptr)
        return;
    const bool whole =
        zouWriteTextImage(rError, mFile, [this](zpError& e, zosStream& out) { mOutline->WriteState(e, out); });
    mHasData = whole ? 1 : 0;
}

void zouOutlineState::Restore(zpError& rError)
{
    if (rError.IsError() || mHasData == 0 || mOutline == nullptr)
        return;
    zouMemFileIStream in(rError, mFile, zosStream::kText);
    mOutline->LoadState(rError, in);
}

void zouOutlineState::Store(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // A live outline's latest state goes with the entity.
    if (mOutline != nullptr && mKey != 0) {
        // The fresh capture replaces the image of the last explicit save. An entry with key 0
        // skips this step and is stored with the image it already has.
        Capture(rError);
        if (rError.IsError())
            return;
    }
    zouStoreImageRecord(rError, stream, kTag, kVersion, mKey, mHasData == 1, mFile);
}

void zouOutlineState::Load(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // The old image goes first, so a record without one leaves the entry empty instead of showing
    // earlier data.
    Clear();
    bool hasImage = false;
    zouLoadImageRecord(rError, stream, kTag, kVersion,
                       {kouErrBadStateTag, kStateFile, __LINE__, "an outline state record has a wrong tag"}, mKey,
                       hasImage, mFile, true, true);
    mHasData = hasImage ? 1 : 0;
}

// ---------------------------------------------------------------- list

zouOutlineStateList::~zouOutlineStateList() = default;

const zccPersistentClassRecord* zouOutlineStateList::GetClassRecord() const
{
    return &gRecord;
}

zouOutlineStateList* zouOutlineStateList::Find(zccEntity* entity)
{
    return zccFindPersistent<zouOutlineStateList>(entity);
}

zouOutlineState* zouOutlineStateList::FindState(uint16_t key) const
{
    for (const auto& state : mStates)
        if (state->GetKey() == key)
            return state.get();
    return nullptr;
}

// The returned pointer stays valid while more entries are added, because a growing vector moves
// only the owning pointers. DeleteStates and Load destroy the entries and so end it.
zouOutlineState* zouOutlineStateList::GetState(zpError& rError, uint16_t key)
{
    if (rError.IsError())
        return nullptr;
    if (zouOutlineState* found = FindState(key))
        return found;
    try {
        mStates.push_back(std::make_unique<zouOutlineState>(key));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an outline state");
        return nullptr;
    }
    return mStates.back().get();
}

bool zouOutlineStateList::HasDataFor(uint16_t key) const
{
    const zouOutlineState* state = FindState(key);
    return state != nullptr && state->HasData();
}

void zouOutlineStateList::DeleteStates()
{
    mStates.clear();
}

zpError zouOutlineStateList::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    // Load reads in the same order: base part, tag, version, count, then one record per entry. A
    // change here needs the same change there.
    out << kTag << kVersion << static_cast<uint16_t>(mStates.size());
    if (Failed(out))
        return out.GetStatus();
    for (const auto& state : mStates) {
        state->Store(result, out);
        if (result.IsError())
            return result;
    }
    return 0;
}

// The caller's keep becomes 1 only after the whole list was read; every error return leaves it 0.
// Entries held before the call are dropped first, and those read before an error remain in the
// list.
zpError zouOutlineStateList::Load(zosStream& in, uint16_t& keep)
{
    keep = 0;
    DeleteStates();
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    // A list cut off before its tag has no tag of its own: the wrong-tag error.
    uint16_t tag = 0;
    in >> tag;
    if (tag != kTag)
        return zpCodedError(kouErrBadListTag, kThisFile, __LINE__, "an outline state list has a wrong tag");
    uint16_t version = 0;
    in >> version;
    // Status 146 is the one error let through. The count is then not read and stays 0, so the load
    // succeeds with no entries.
    if (Failed(in) && in.GetStatus().GetCode() != 146)
        return in.GetStatus();
    // A list that ends after its version loads empty.
    uint16_t count = 0;
    if (!Failed(in)) {
        in >> count;
        if (Failed(in) && in.GetStatus().GetCode() != 146)
            return in.GetStatus();
        // A count cut off by status 146 is treated as none, whatever the failed read left in the
        // variable.
        if (Failed(in))
            count = 0;
    }
    for (uint16_t i = 0; i < count; ++i) {
        auto state = std::unique_ptr<zouOutlineState>(new (std::nothrow) zouOutlineState());
        if (state == nullptr)
            return zpCodedError(3, kThisFile, __LINE__, "no memory for an outline state");
        state->Load(result, in);
        if (result.IsError())
            return result;
        try {
            mStates.push_back(std::move(state));
        } catch (const std::bad_alloc&) {
            return zpCodedError(3, kThisFile, __LINE__, "no memory for an outline state");
        }
    }
    keep = 1;
    return 0;
}
