// zinItemPool: the memory an interview item tree's items live in.
//
// A tree holds one item per form copy or record. Taken from the heap one by one, each item is
// a chunk the allocator picks among the free chunks the last tree left (cold in a large tree),
// and the small blocks of the items that went are merged only all together, long after, when
// they are cold again. The pool gives equal slots from blocks of its own in address order and
// gives a block back as soon as its last slot is freed: a tree let go of returns its memory a
// block at a time, each just after its items went (issue #234).
#pragma once

#include <cstddef>
#include <cstdint>

class zinItemPool {
public:
    // Every block handed out, pooled or not, follows a header naming its pool block (null: the
    // heap). Sixteen bytes keep the object as aligned as a heap block is: an item eight bytes off
    // built measurably slower.
    static constexpr size_t kHeader = 16;

    // A pool of slots for objects of objectSize bytes; null when there is no memory for it.
    static zinItemPool* Create(size_t objectSize) noexcept;
    zinItemPool(const zinItemPool&) = delete;
    zinItemPool& operator=(const zinItemPool&) = delete;

    // size bytes, 16-aligned: a slot of pool when its slots hold that size, else a heap
    // block (also for a null pool). Null when there is no memory.
    static void* Allocate(zinItemPool* pool, size_t size) noexcept;
    // A block from Allocate, of any pool or none; null is ignored.
    static void Free(void* block) noexcept;
    // The owner is done with the pool: the pool goes with its last slot (at once when none is in use).
    void Release() noexcept;

    size_t GetSlotsInUse() const noexcept { return mInUse; }
    // Blocks the pool holds now.
    size_t GetBlockCount() const noexcept { return mBlockCount; }
    // The pool a live slot from Allocate came from (null: the heap).
    static const zinItemPool* PoolOf(const void* block) noexcept;

private:
    struct Block;
    explicit zinItemPool(size_t objectSize) noexcept;
    ~zinItemPool();
    void* Take() noexcept;
    Block* NewBlock() noexcept;
    void Give(Block* block, void* slot) noexcept;
    void Drop(Block* block) noexcept;

    // First blocks are small, so that a small tree takes little; later ones stay below the size
    // the C library maps by itself, so that a tree let go of and built again reuses the same pages.
    static constexpr size_t kFirstBlock = 4096;
    static constexpr size_t kLastBlock = 64 * 1024;

    size_t mSlotSize;
    size_t mNextBlock = kFirstBlock;
    size_t mInUse = 0;
    size_t mBlockCount = 0;
    // Slots freed into blocks other than the one in use, not yet taken again: without them a
    // full block is followed by a new one, with no look at the others.
    size_t mFreedElsewhere = 0;
    Block* mBlocks = nullptr;   // every block, newest first
    Block* mCurrent = nullptr;  // the block slots are taken from
    bool mReleased = false;
};
