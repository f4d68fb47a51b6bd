// Lockable heap buffers and the moveable pool.
#include "Src/Low/P/OSFS/osMovBuf.h"

#include <cstdlib>
#include <cstring>

#include "Src/Low/P/OSFS/osError.h"

static const char kThisFile[] = "Src/Low/P/OSFS/osMovBuf";

namespace zosBufferDetail {

uint32_t gFailAllocationCountdown = 0;

uint8_t* AllocBlock(size_t bytes) noexcept
{
    if (gFailAllocationCountdown != 0 && --gFailAllocationCountdown == 0)
        return nullptr;
    // A block of 0 bytes still gets an address, so that Lock can hand it out.
    return static_cast<uint8_t*>(std::malloc(bytes != 0 ? bytes : 1));
}

void FreeBlock(uint8_t* block) noexcept { std::free(block); }

} // namespace zosBufferDetail

// ---------------------------------------------------------------------------
// zosMoveableBuffer

zosMoveableBuffer::~zosMoveableBuffer()
{
    mLockCount = 0;
    zosBufferDetail::FreeBlock(mData);
    mData = nullptr;
}

zpError zosMoveableBuffer::Allocate(zpError& rError, uint32_t size)
{
    if (rError.IsError())
        return rError;
    if (mLockCount > 0) {
        rError = zosMakeError(161, kThisFile, __LINE__);
        return rError;
    }
    if (mData == nullptr) {
        mData = zosBufferDetail::AllocBlock(size);
        if (mData == nullptr) {
            rError = zosMakeError(3, kThisFile, __LINE__);
            return rError;
        }
        mValid = true;
        mSize = size;
    } else if (size <= mSize) {
        mSize = size; // shrinking never moves the block
    } else {
        uint8_t* grown = zosBufferDetail::AllocBlock(size);
        if (grown == nullptr) {
            mValid = false;
            rError = zosMakeError(3, kThisFile, __LINE__);
            return rError;
        }
        std::memcpy(grown, mData, mSize);
        zosBufferDetail::FreeBlock(mData);
        mData = grown;
        mSize = size;
        mValid = true;
    }
    OnAllocated();
    rError = 0;
    return rError;
}

zpError zosMoveableBuffer::SetData(zpError& rError, uint32_t size, const void* src)
{
    if (Allocate(rError, size).IsError())
        return rError;
    uint8_t* p = Lock();
    if (p != nullptr && src != nullptr && size != 0)
        std::memcpy(p, src, size);
    Unlock();
    return rError;
}

uint8_t* zosMoveableBuffer::Lock() noexcept
{
    if (mData == nullptr)
        return nullptr;
    ++mLockCount;
    return mData;
}

uint16_t zosMoveableBuffer::Unlock() noexcept
{
    if (mData != nullptr && mLockCount > 0)
        --mLockCount;
    return mLockCount;
}

void zosMoveableBuffer::Free() noexcept
{
    if (mLockCount != 0)
        return;
    zosBufferDetail::FreeBlock(mData);
    mData = nullptr;
}

void zosMoveableBuffer::TakeOver(zosMoveableBuffer& other)
{
    // A locked block has holders: neither side may lose it or move it away.
    if (&other == this || mLockCount != 0 || other.mLockCount != 0)
        return;
    zosBufferDetail::FreeBlock(mData);
    mData = other.mData;
    mValid = other.mValid;
    mSize = other.mSize;
    other.mData = nullptr;
    other.mValid = false;
    other.mSize = 0;
    OnAllocated();
}

void zosMoveableBuffer::OnAllocated() {}

// ---------------------------------------------------------------------------
// zosPurgeableBuffer

zosPurgeableBuffer::zosPurgeableBuffer(zosMoveableBuffer& source) { TakeOver(source); }

zosPurgeableBuffer::~zosPurgeableBuffer() = default;

void zosPurgeableBuffer::OnAllocated() {}

// ---------------------------------------------------------------------------
// zosMoveablePool and its objects

namespace {
// The block the pool handed out last and the pool: the object constructed in
// it takes the pool from here. A deleted object leaves its block and pool
// here for the operator delete that runs right after its destructor.
thread_local void* tNewBlock = nullptr;
thread_local zosMoveablePool* tNewPool = nullptr;
thread_local void* tDeletedBlock = nullptr;
thread_local zosMoveablePool* tDeletedPool = nullptr;
} // namespace

zosMoveablePool::zosMoveablePool(uint32_t blockSize, uint32_t, uint32_t) noexcept
    : mBlockSize(blockSize), mPool(blockSize)
{
}

zosMoveablePool::~zosMoveablePool() { mPool.ReleaseAll(); }

void* zosMoveablePool::Allocate() noexcept
{
    void* block = mPool.Alloc();
    if (block != nullptr && mBlockSize >= 2 * sizeof(void*)) {
        zosMoveablePool* self = this;
        std::memcpy(static_cast<char*>(block) + sizeof(void*), &self, sizeof self);
    }
    return block;
}

void zosMoveablePool::Free(void* block) noexcept { mPool.Free(block); }

zosMoveablePoolObject::zosMoveablePoolObject() noexcept
    : mPool(tNewBlock == static_cast<void*>(this) ? tNewPool : nullptr)
{
    if (mPool != nullptr)
        tNewBlock = nullptr;
}

zosMoveablePoolObject::zosMoveablePoolObject(const zosMoveablePoolObject&) noexcept
    : zosMoveablePoolObject()
{
}

zosMoveablePoolObject::~zosMoveablePoolObject()
{
    tDeletedBlock = this;
    tDeletedPool = mPool;
}

void* zosMoveablePoolObject::operator new(size_t size, zosMoveablePool& pool) noexcept
{
    if (size > pool.GetBlockSize())
        return nullptr;
    void* block = pool.Allocate();
    if (block != nullptr) {
        tNewBlock = block;
        tNewPool = &pool;
    }
    return block;
}

void* zosMoveablePoolObject::operator new(size_t size) { return ::operator new(size); }

void zosMoveablePoolObject::operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    if (block == tDeletedBlock && tDeletedPool != nullptr) {
        zosMoveablePool* pool = tDeletedPool;
        tDeletedBlock = nullptr;
        tDeletedPool = nullptr;
        pool->Free(block);
        return;
    }
    ::operator delete(block);
}

void zosMoveablePoolObject::operator delete(void* block, zosMoveablePool& pool) noexcept
{
    // The constructor failed: the block goes straight back.
    if (tNewBlock == block)
        tNewBlock = nullptr;
    pool.Free(block);
}
