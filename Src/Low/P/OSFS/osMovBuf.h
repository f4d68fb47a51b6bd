// Lockable heap buffers and the moveable pool of small template objects.
//
// The template machinery keeps large loaded data (attribute blocks, alias
// maps, resource data) in heap blocks that may be freed or reallocated only
// while nobody holds a pointer into them: a zosMoveableBuffer counts its
// locks and refuses to move or free a locked block. zosPurgeableBuffer is the
// variant whose data its owner may drop while unlocked and load again later.
// zosMoveablePool hands out fixed-size blocks for the small objects of the
// template caches (zosMoveablePoolObject), each of which remembers its pool
// so that deleting it gives the block back there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pList.h"

namespace zosBufferDetail {
// Fault injection for tests: when non-zero, every buffer block allocation
// counts it down and the one that brings it to zero fails.
extern uint32_t gFailAllocationCountdown;
uint8_t* AllocBlock(size_t bytes) noexcept;
void FreeBlock(uint8_t* block) noexcept;
} // namespace zosBufferDetail

class zosMoveableBuffer : public zpBase {
public:
    zosMoveableBuffer() noexcept = default;
    zosMoveableBuffer(const zosMoveableBuffer&) = delete;
    zosMoveableBuffer& operator=(const zosMoveableBuffer&) = delete;
    // Releases every lock and frees the data.
    ~zosMoveableBuffer() override;

    // Makes room for size bytes: locked = 161; no memory = 3. Growing copies
    // the bytes of the old size into the new block; shrinking keeps the block.
    // A failed growth clears the valid flag and keeps the old block. Does
    // nothing when rError already holds an error; the result is also put in rError.
    zpError Allocate(zpError& rError, uint32_t size);
    // Allocate, then a copy of size bytes from src (nothing copied from null).
    zpError SetData(zpError& rError, uint32_t size, const void* src);

    // The data (null without data); counts a lock.
    uint8_t* Lock() noexcept;
    // Releases one lock; returns the remaining count.
    uint16_t Unlock() noexcept;
    // Frees the data unless locked.
    void Free() noexcept;
    // Moves the other's data, valid flag and size here; the other is left
    // without data. Nothing happens while either buffer is locked.
    void TakeOver(zosMoveableBuffer& other);

    // The recorded size when there is data and the valid flag is set, else 0.
    uint32_t GetSize() const noexcept { return mData != nullptr && mValid ? mSize : 0; }
    uint16_t GetLockCount() const noexcept { return mLockCount; }
    bool IsLocked() const noexcept { return mLockCount != 0; }
    bool HasData() const noexcept { return mData != nullptr; }
    // Where the data lies, locked or not: only for asking the processor for it ahead of a lock.
    const void* PeekAddress() const noexcept { return mData; }
    bool IsValid() const noexcept { return mValid; }

protected:
    // Called after every successful Allocate and TakeOver.
    virtual void OnAllocated();

private:
    uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint16_t mLockCount = 0;
    bool mValid = false;
};

class zosPurgeableBuffer : public zosMoveableBuffer {
public:
    zosPurgeableBuffer() noexcept = default;
    // An empty buffer that takes over the source's data.
    explicit zosPurgeableBuffer(zosMoveableBuffer& source);
    ~zosPurgeableBuffer() override;

    // True when the data was dropped (or never there): the owner reloads it.
    bool IsPurged() const noexcept { return !HasData(); }

protected:
    void OnAllocated() override;
};

// A pool of equal blocks for zosMoveablePoolObject classes.
class zosMoveablePool : public zpBase {
public:
    // The last two arguments (first allocation, growth) are not used: the
    // pool grows by chunks of its own.
    zosMoveablePool(uint32_t blockSize, uint32_t, uint32_t) noexcept;
    zosMoveablePool(const zosMoveablePool&) = delete;
    zosMoveablePool& operator=(const zosMoveablePool&) = delete;
    // Releases every chunk: every block handed out becomes invalid.
    ~zosMoveablePool() override;

    // A block with this pool's address in its second word; null without memory.
    void* Allocate() noexcept;
    void Free(void* block) noexcept;
    uint32_t GetBlockSize() const noexcept { return mBlockSize; }

private:
    uint32_t mBlockSize;
    zpPool mPool;
};

// Base of objects that live in a moveable pool: `new (pool) T(...)` takes a
// block of pool (null when the object does not fit or no memory is left),
// plain `new T(...)` takes heap memory; delete gives either back where it
// came from. The base must be the first (or only) base of the object.
class zosMoveablePoolObject : public zpBase {
public:
    zosMoveablePoolObject() noexcept;
    zosMoveablePoolObject(const zosMoveablePoolObject&) noexcept;
    zosMoveablePoolObject& operator=(const zosMoveablePoolObject&) noexcept { return *this; }
    ~zosMoveablePoolObject() override;

    static void* operator new(size_t size, zosMoveablePool& pool) noexcept;
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, zosMoveablePool& pool) noexcept;

    // The pool the object came from; null for heap and automatic objects.
    zosMoveablePool* GetPool() const noexcept { return mPool; }

private:
    zosMoveablePool* mPool;
};
