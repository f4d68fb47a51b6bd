// The whole of zpdfCLibSharedMemory: the packed block of a run's prepared fonts and resources.

#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"

#include <cstring>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Packs fonts and named resources into one contiguous block and finds them again by slot number or
// name. Loading runs BeginLoad, then AddResource and SetFontSlots, then Commit, which copies the
// staged buffers into a new block and frees them. The getters read only the committed block, so
// staging leaves lookups undisturbed until Commit. The pointers they return lie inside that block
// and die when a later Commit or Release frees it.
const char kThisFile[] = "zpdfCLibSharedMemory";
constexpr uint32_t kEntry = 36;
constexpr uint32_t kNameBytes = 32;

uint32_t Read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Write32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
}  // namespace

zpdfCLibSharedMemory::zpdfCLibSharedMemory() = default;
zpdfCLibSharedMemory::~zpdfCLibSharedMemory() = default;

zpError zpdfCLibSharedMemory::BeginLoad(zpError& rError)
{
    if (rError.IsError())
        return rError;
    // Starting again discards resources staged earlier, but not staged font slots or the committed
    // block.
    mPending.reset(new (std::nothrow) std::map<std::string, std::unique_ptr<zpdfCLibResource>>());
    if (!mPending)
        rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    return rError;
}

zpError zpdfCLibSharedMemory::AddResource(zpError& rError, const char* name, zpdfCLibResource*& resource)
{
    if (rError.IsError())
        return rError;
    if (!name || !resource)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    if (!mPending)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    // Without this test the reset below would delete the earlier resource of that name. On an
    // error the caller still owns its pointer.
    if (mPending->count(name))
        return rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
    (*mPending)[name].reset(resource);
    resource = nullptr;
    return rError;
}

zpError zpdfCLibSharedMemory::SetFontSlots(zpError& rError, zpdfCLibResource*& slots, uint32_t count)
{
    if (rError.IsError())
        return rError;
    // Null with a count of 0 withdraws the staged slots; null or 0 alone is an error.
    if (!slots && count == 0) {
        mSlots.reset();
        mPendingSlotCount = 0;
        return rError;
    }
    if (!slots || count == 0)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    mSlots.reset(slots);
    mPendingSlotCount = count;
    slots = nullptr;
    return rError;
}

zpError zpdfCLibSharedMemory::Commit(zpError& rError)
{
    if (rError.IsError())
        return rError;
    // Staged data moves into locals, and the old block goes, before the checks that follow. A
    // failure below therefore leaves no block and nothing staged, and loading has to start again
    // from BeginLoad.
    auto pending = std::move(mPending);
    auto slots = std::move(mSlots);
    uint32_t slotCount = mPendingSlotCount;
    mPendingSlotCount = 0;
    Release();
    if (!pending)
        return rError = zpCodedError(10250, kThisFile, __LINE__, nullptr);
    if (!slots || slotCount == 0)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    // Summed in 64 bits so that the total cannot wrap before the limit test, which keeps the
    // offsets within 32 bits.
    uint64_t size = uint64_t(4) * slotCount + uint64_t(kEntry) * pending->size();
    for (uint32_t i = 0; i < slotCount; ++i)
        size += slots[i].length;
    for (const auto& [name, res] : *pending) {
        if (name.size() > kNameBytes - 1)
            return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
        size += res ? res->length : 0;
    }
    if (size > 0xFFFFFFF0u)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    // The trailing () zeroes the block, which pads the names that are copied in below without a
    // terminator.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(size)]());
    if (!block)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    // Data starts behind both tables. Two slots of 100 and 50 bytes and one resource of 200 give 8
    // + 36 = 44: the slots lie at 44 and 144, the resource at 194, and the block ends at 394.
    uint32_t at = 4 * slotCount + kEntry * uint32_t(pending->size());
    for (uint32_t i = 0; i < slotCount; ++i) {
        Write32(block.get() + 4 * i, at);
        if (slots[i].length)
            std::memcpy(block.get() + at, slots[i].data.get(), slots[i].length);
        at += slots[i].length;
    }
    uint8_t* entry = block.get() + 4 * slotCount;
    // The map yields names in ascending byte order, which GetResource's binary search depends on.
    for (const auto& [name, res] : *pending) {
        std::memcpy(entry, name.data(), name.size());
        Write32(entry + kNameBytes, at);
        if (res && res->length)
            std::memcpy(block.get() + at, res->data.get(), res->length);
        at += res ? res->length : 0;
        entry += kEntry;
    }
    mBlock = std::move(block);
    mBlockSize = uint32_t(size);
    mSlotCount = slotCount;
    mResourceCount = uint32_t(pending->size());
    return rError;
}

const uint8_t* zpdfCLibSharedMemory::GetFont(zpError& rError, uint32_t slot) const
{
    if (rError.IsError())
        return nullptr;
    if (!mBlock) {
        rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
        return nullptr;
    }
    if (slot >= mSlotCount) {
        rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
        return nullptr;
    }
    return mBlock.get() + Read32(mBlock.get() + 4 * slot);
}

uint32_t zpdfCLibSharedMemory::GetFontSize(zpError& rError, uint32_t slot) const
{
    const uint8_t* start = GetFont(rError, slot);
    if (!start)
        return 0;
    uint32_t begin = Read32(mBlock.get() + 4 * slot);
    // No length is stored, so a slot ends where the next begins, and the last one at the first
    // resource or, without resources, at the block's end. With offsets 44, 144 and 194, slot 1 has
    // 50 bytes.
    uint32_t end = slot + 1 < mSlotCount ? Read32(mBlock.get() + 4 * (slot + 1))
                   : mResourceCount       ? Read32(mBlock.get() + 4 * mSlotCount + kNameBytes)
                                          : mBlockSize;
    return end - begin;
}

const uint8_t* zpdfCLibSharedMemory::GetResource(zpError& rError, const char* name) const
{
    if (rError.IsError())
        return nullptr;
    if (!mBlock) {
        rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
        return nullptr;
    }
    if (!name) {
        rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
        return nullptr;
    }
    char key[kNameBytes] = {};
    std::strncpy(key, name, kNameBytes - 1);
    const uint8_t* dir = mBlock.get() + 4 * mSlotCount;
    uint32_t lo = 0, hi = mResourceCount;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        int c = std::memcmp(dir + kEntry * mid, key, kNameBytes);
        // The key was cut to 31 characters, so a longer name could equal an entry that is only its
        // beginning; the length test refuses it and the search ends in error 5.
        if (c == 0 && std::strlen(name) < kNameBytes)
            return mBlock.get() + Read32(dir + kEntry * mid + kNameBytes);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
    return nullptr;
}

// Staged resources and slots are left alone, so a load in progress can still be committed.
void zpdfCLibSharedMemory::Release()
{
    mBlock.reset();
    mBlockSize = 0;
    mSlotCount = 0;
    mResourceCount = 0;
}
