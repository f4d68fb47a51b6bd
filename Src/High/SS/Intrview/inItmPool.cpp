// The whole of zinItemPool.

#include "Src/High/SS/Intrview/inItmPool.h"

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZIN_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIN_POOL_ASAN 1
#endif
#endif
#ifdef ZIN_POOL_ASAN
#include <sanitizer/asan_interface.h>
// A freed slot stays poisoned until it is handed out again, so that a use of a deleted item is
// still caught; the header word (the free list's link) stays readable.
#define ZIN_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define ZIN_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define ZIN_POISON(at, size) ((void)(at), (void)(size))
#define ZIN_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

// A block's slots follow its header; a free slot's first word links to the next free one.
struct zinItemPool::Block {
    zinItemPool* pool;
    Block* next;
    Block* previous;
    void* free;      // freed slots, the last freed first
    char* fresh;     // slots never handed out start here
    char* end;
    size_t used;
    size_t elsewhere;  // free slots counted in the pool's mFreedElsewhere
};

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
static_assert(zinItemPool::kHeader % kAlign == 0, "the header keeps a slot's object aligned");

size_t RoundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

zinItemPool::zinItemPool(size_t objectSize) noexcept : mSlotSize(RoundUp(kHeader + objectSize)) {}

zinItemPool::~zinItemPool()
{
    while (mBlocks)
        Drop(mBlocks);
}

zinItemPool* zinItemPool::Create(size_t objectSize) noexcept
{
    if (objectSize == 0 || RoundUp(sizeof(Block)) + RoundUp(kHeader + objectSize) > kFirstBlock)
        return nullptr;
    return new (std::nothrow) zinItemPool(objectSize);
}

zinItemPool::Block* zinItemPool::NewBlock() noexcept
{
    char* bytes = static_cast<char*>(::operator new(mNextBlock, std::nothrow));
    if (!bytes)
        return nullptr;
    auto* block = new (bytes) Block{this, mBlocks, nullptr, nullptr, bytes + RoundUp(sizeof(Block)),
                                    bytes + mNextBlock, 0, 0};
    if (mBlocks)
        mBlocks->previous = block;
    mBlocks = block;
    ++mBlockCount;
    if (mNextBlock < kLastBlock)
        mNextBlock *= 2;
    return block;
}

void zinItemPool::Drop(Block* block) noexcept
{
    if (block->previous)
        block->previous->next = block->next;
    else
        mBlocks = block->next;
    if (block->next)
        block->next->previous = block->previous;
    if (mCurrent == block)
        mCurrent = nullptr;
    mFreedElsewhere -= block->elsewhere;
    --mBlockCount;
    ZIN_UNPOISON(block, block->end - reinterpret_cast<char*>(block));
    ::operator delete(block);
}

void* zinItemPool::Take() noexcept
{
    auto hasRoom = [this](const Block* block) { return block->free || block->fresh + mSlotSize <= block->end; };
    if (!mCurrent || !hasRoom(mCurrent)) {
        mCurrent = nullptr;
        // Only slots freed outside the block in use can make room elsewhere: a tree being built
        // takes block after block without looking back.
        for (Block* block = mFreedElsewhere != 0 ? mBlocks : nullptr; block && !mCurrent; block = block->next)
            if (hasRoom(block))
                mCurrent = block;
        if (!mCurrent)
            mCurrent = NewBlock();
        if (!mCurrent)
            return nullptr;
    }
    Block* block = mCurrent;
    void* slot;
    if (block->free) {
        if (block->elsewhere != 0) {
            --block->elsewhere;
            --mFreedElsewhere;
        }
        slot = block->free;
        ZIN_UNPOISON(static_cast<char*>(slot) + kHeader, mSlotSize - kHeader);
        block->free = *static_cast<void**>(slot);
    } else {
        slot = block->fresh;
        block->fresh += mSlotSize;
    }
    ++block->used;
    ++mInUse;
    *static_cast<Block**>(slot) = block;
    return slot;
}

void zinItemPool::Give(Block* block, void* slot) noexcept
{
    *static_cast<void**>(slot) = block->free;
    block->free = slot;
    if (block != mCurrent) {
        ++block->elsewhere;
        ++mFreedElsewhere;
    }
    ZIN_POISON(static_cast<char*>(slot) + kHeader, mSlotSize - kHeader);
    --block->used;
    --mInUse;
    if (mReleased && mInUse == 0) {
        delete this;
        return;
    }
    // A block whose items all went goes back at once, while what they freed is still warm.
    if (block->used == 0 && block != mCurrent)
        Drop(block);
}

void* zinItemPool::Allocate(zinItemPool* pool, size_t size) noexcept
{
    if (pool && kHeader + size <= pool->mSlotSize)
        if (void* slot = pool->Take())
            return static_cast<char*>(slot) + kHeader;
    void* block = ::operator new(kHeader + size, std::nothrow);
    if (!block)
        return nullptr;
    *static_cast<Block**>(block) = nullptr;
    return static_cast<char*>(block) + kHeader;
}

void zinItemPool::Free(void* block) noexcept
{
    if (!block)
        return;
    char* start = static_cast<char*>(block) - kHeader;
    if (Block* owner = *reinterpret_cast<Block**>(start))
        owner->pool->Give(owner, start);
    else
        ::operator delete(start);
}

const zinItemPool* zinItemPool::PoolOf(const void* block) noexcept
{
    const Block* owner = *reinterpret_cast<const Block* const*>(static_cast<const char*>(block) - kHeader);
    return owner ? owner->pool : nullptr;
}

void zinItemPool::Release() noexcept
{
    mReleased = true;
    if (mInUse == 0)
        delete this;
}
