// zosSmallBuffer: a lockable heap buffer with 16-bit sizes.
#include "Src/Low/P/OSFS/osSmlBuf.h"

#include <cstring>

#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osMovBuf.h"

// Holds one heap block whose real length (mCapacity) can exceed the length in use (mSize), guarded
// by a lock count. Lock hands out the raw pointer and counts it, Unlock gives it back, and Resize
// and Free refuse while the count is not zero, because both can release the block. SetData runs
// the whole cycle: resize, lock, copy, unlock.
static const char kThisFile[] = "Src/Low/P/OSFS/osSmlBuf";

zosSmallBuffer::~zosSmallBuffer()
{
    mLockCount = 0;
    zosBufferDetail::FreeBlock(mData);
}

uint16_t zosSmallBuffer::RoundSize(uint16_t n) noexcept
{
    // Size 0 still gets a block, so Lock returns a pointer after a successful resize to 0.
    if (n == 0)
        return 1;
    // 65529 would round to 65536, which wraps to 0 in 16 bits. Below that, 13 gives 16 and 16
    // stays 16.
    if (n > 65528)
        return n;
    return static_cast<uint16_t>((n + 7u) & ~7u);
}

zpError zosSmallBuffer::Resize(zpError& rError, uint16_t size)
{
    if (rError.IsError())
        return rError;
    if (mLockCount != 0) {
        rError = zosMakeError(161, kThisFile, __LINE__);
        return rError;
    }
    const uint16_t capacity = RoundSize(size);
    if (capacity != mCapacity || mData == nullptr) {
        // Allocated before the old block is freed, so a failure leaves the data, size and capacity
        // as they were.
        uint8_t* block = zosBufferDetail::AllocBlock(capacity);
        if (block == nullptr) {
            rError = zosMakeError(3, kThisFile, __LINE__);
            return rError;
        }
        if (mData != nullptr)
            std::memcpy(block, mData, mSize < size ? mSize : size);
        zosBufferDetail::FreeBlock(mData);
        mData = block;
        mCapacity = capacity;
    }
    mSize = size;
    rError = 0;
    return rError;
}

zpError zosSmallBuffer::SetData(zpError& rError, uint16_t size, const void* src)
{
    // src must not point into this buffer: Resize may free the old block before the copy.
    if (Resize(rError, size).IsError())
        return rError;
    uint8_t* p = Lock();
    if (p != nullptr && src != nullptr && size != 0)
        std::memcpy(p, src, size);
    return Unlock(rError);
}

uint8_t* zosSmallBuffer::Lock() noexcept
{
    if (mData == nullptr)
        return nullptr;
    ++mLockCount;
    return mData;
}

// Releasing runs even after an earlier error (clean-up paths rely on it); its
// own failure is reported only into a clear status.
zpError zosSmallBuffer::Unlock(zpError& rError)
{
    if (mLockCount == 0) {
        zpError error = zosMakeError(160, kThisFile, __LINE__);
        if (rError.IsOK())
            rError = error;
        return error;
    }
    --mLockCount;
    return rError;
}

zpError zosSmallBuffer::Free(zpError& rError)
{
    if (mLockCount != 0) {
        zpError error = zosMakeError(161, kThisFile, __LINE__);
        if (rError.IsOK())
            rError = error;
        return error;
    }
    zosBufferDetail::FreeBlock(mData);
    mData = nullptr;
    mCapacity = 0;
    mSize = 0;
    return rError;
}
