// zosExpandableBuffer: capacity, reserving and the reads and writes at an offset.

#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Src/Low/P/OSFS/osError.h"

// Holds a growing byte block on the C heap and keeps count of the bytes in use. Writes go through
// WriteAt, which has Reserve enlarge the block, zero-fills a gap and moves the length forward;
// ReadAt stays within that length. Errors travel in rError, and a call that arrives with one
// already set in Reserve, WriteAt or ReadAt does nothing. After Clear there is no block, and
// Reserve and non-empty writes report error 103, while Detach allocates a new one.
static const char kThisFile[] = "Src/Low/P/OSFS/zosExpandableBuffer";

zosExpandableBuffer::zosExpandableBuffer(zpError& rError, uint32_t growStep, uint32_t sizeLimit)
    : mData(nullptr), mSizeLimit(sizeLimit), mLength(0), mCapacity(0), mGrowStep(growStep != 0 ? growStep : 1)
{
    if (rError.IsError())
        return;
    // The limit is rounded like a capacity: 100 with a step of 64 becomes 104, then 128, and
    // Reserve accepts sizes up to 128.
    if (mSizeLimit != 0)
        mSizeLimit = RoundCapacity(mSizeLimit);
    Allocate(rError);
}

zosExpandableBuffer::~zosExpandableBuffer()
{
    std::free(mData);
}

uint32_t zosExpandableBuffer::RoundUpTo8(uint32_t n)
{
    if (n == 0)
        return 8;
    // The sum is formed in 64 bits so that it cannot wrap. Near the top the result is capped and
    // may be smaller than n: 0xFFFFFFFD gives 0xFFFFFFF8, which is why Reserve compares capacity
    // with size afterwards.
    uint64_t rounded = (uint64_t(n) + 7) & ~uint64_t(7);
    return rounded > 0xFFFFFFF8u ? 0xFFFFFFF8u : static_cast<uint32_t>(rounded);
}

uint32_t zosExpandableBuffer::RoundCapacity(uint32_t n) const
{
    uint64_t eight = RoundUpTo8(n);
    uint64_t rounded = (eight + mGrowStep - 1) / mGrowStep * mGrowStep;
    return rounded > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(rounded);
}

void zosExpandableBuffer::Allocate(zpError& rError)
{
    uint32_t first = RoundCapacity(0);
    auto* block = static_cast<uint8_t*>(std::realloc(mData, first));
    mLength = 0;
    if (block == nullptr) {
        rError = zosMakeError(3, kThisFile, __LINE__);
        std::free(mData);
        mData = nullptr;
        mCapacity = 0;
        return;
    }
    mData = block;
    mCapacity = first;
}

void zosExpandableBuffer::Reserve(zpError& rError, uint32_t size)
{
    if (rError.IsError())
        return;
    if (mData == nullptr) {
        rError = zosMakeError(103, kThisFile, __LINE__);
        return;
    }
    if (mSizeLimit != 0 && mSizeLimit < size) {
        rError = zosMakeError(146, kThisFile, __LINE__, false);
        return;
    }
    if (size <= mCapacity)
        return;
    // At least half as much again: a block grown by its step alone copies the
    // whole stream once a step, which grows with the square of its length.
    uint64_t wanted = std::max<uint64_t>(size, uint64_t(mCapacity) + mCapacity / 2);
    if (mSizeLimit != 0)
        wanted = std::min<uint64_t>(wanted, std::max<uint64_t>(size, mSizeLimit));
    // With a capacity and step of 65536, a request for 65537 wants 98304 and receives 131072.
    uint32_t capacity = RoundCapacity(uint32_t(std::min<uint64_t>(wanted, 0xFFFFFFFFu)));
    if (capacity < size) {
        rError = zosMakeError(3, kThisFile, __LINE__);
        return;
    }
    // If realloc fails, the old block stays valid, so mData and the content are kept.
    auto* block = static_cast<uint8_t*>(std::realloc(mData, capacity));
    if (block == nullptr) {
        rError = zosMakeError(3, kThisFile, __LINE__);
        return;
    }
    mData = block;
    mCapacity = capacity;
}

uint32_t zosExpandableBuffer::WriteAt(zpError& rError, uint32_t offset, const void* src, uint32_t count)
{
    if (rError.IsError() || count == 0)
        return 0;
    if (src == nullptr || mData == nullptr) {
        rError = zosMakeError(103, kThisFile, __LINE__);
        return 0;
    }
    // Added in 64 bits: offset 0xFFFFFFF0 with count 0x20 would otherwise wrap to 0x10 and pass
    // the capacity test.
    uint64_t end = uint64_t(offset) + count;
    if (end > 0xFFFFFFFFu) {
        rError = zosMakeError(146, kThisFile, __LINE__, false);
        return 0;
    }
    if (end >= mCapacity) {
        Reserve(rError, static_cast<uint32_t>(end));
        if (rError.IsError())
            return 0;
    }
    // Never leave uninitialised memory between the old end and the new bytes.
    if (offset > mLength)
        std::memset(mData + mLength, 0, offset - mLength);
    // src must not point into this buffer, since Reserve may have moved the block.
    std::memcpy(mData + offset, src, count);
    if (end > mLength)
        mLength = static_cast<uint32_t>(end);
    return count;
}

uint32_t zosExpandableBuffer::ReadAt(zpError& rError, uint32_t offset, void* dest, uint32_t count)
{
    if (rError.IsError() || count == 0 || mData == nullptr)
        return 0;
    if (offset >= mLength) {
        rError = zosMakeError(146, kThisFile, __LINE__, false);
        return 0;
    }
    // A read across the end is shortened: length 100, offset 90 and count 20 give 10 bytes. The
    // offset test above keeps the subtraction from wrapping.
    uint32_t n = count < mLength - offset ? count : mLength - offset;
    if (dest == nullptr) {
        rError = zosMakeError(103, kThisFile, __LINE__);
        return 0;
    }
    std::memcpy(dest, mData + offset, n);
    return n;
}

void zosExpandableBuffer::Clear()
{
    std::free(mData);
    mData = nullptr;
    mLength = 0;
    mCapacity = 0;
}

uint8_t* zosExpandableBuffer::Detach(zpError& rError)
{
    uint8_t* block = mData;
    // mData must be null before Allocate, or realloc would resize the block being handed out. The
    // caller owns that block, even when rError reports a failed replacement, and returns it
    // through FreeDetached.
    mData = nullptr;
    mCapacity = 0;
    mLength = 0;
    Allocate(rError);
    return block;
}

void zosExpandableBuffer::FreeDetached(uint8_t* block)
{
    std::free(block);
}
