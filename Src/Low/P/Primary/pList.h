// zpList, zpIterator, zpPool and the allocator bases: the linked list and its memory.
//
// zpList is a doubly linked list of untyped element pointers in the style of
// the array lists: an optional compare function, a sorted flag, 16-bit counts,
// removal by key and by position. Its nodes come from one process-wide pool of
// fixed-size blocks, so that taking and giving back a node is a pop and a push
// on a free list; memory is taken from the system in chunks of at most 2048
// bytes and returned only when the pool is released.
//
// The allocator bases let a library register global allocators that are
// found by the requests they serve; nothing in the framework derives from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Hands out equal-sized blocks carved from chunks; single blocks are never
// returned to the system, only all of them at once.
class zpPool {
public:
    // Every chunk takes at most this many bytes, its link word included.
    static constexpr uint32_t kChunkBytes = 2048;

    // The block size is raised to hold the free-list link and rounded up to
    // keep every block pointer-aligned.
    explicit zpPool(uint32_t blockSize) noexcept;
    zpPool(const zpPool&) = delete;
    zpPool& operator=(const zpPool&) = delete;
    ~zpPool();

    // A free block (the last freed first); null when no chunk could be had.
    void* Alloc() noexcept;
    // Null is ignored.
    void Free(void* block) noexcept;
    // Adds one chunk of the standard size to the free list (error 3).
    zpError Grow();
    // Adds a chunk of chunkBytes bytes; 5 when it cannot hold its link and
    // one block, 3 when there is no memory.
    zpError Grow(uint32_t chunkBytes);
    // Frees every chunk: every block handed out becomes invalid.
    void ReleaseAll() noexcept;
    // Frees every chunk only when no block is handed out; false otherwise.
    bool ReleaseIfUnused() noexcept;
    // Blocks handed out and not yet freed.
    size_t GetBlocksInUse() const noexcept { return mInUse; }

    uint32_t GetBlockSize() const noexcept { return mBlockSize; }
    // Blocks of a standard chunk.
    uint32_t GetBlocksPerChunk() const noexcept;

private:
    uint32_t mBlockSize;
    void* mFreeList;
    void* mChunks;
    size_t mInUse = 0;
};

// A node of a zpList; taken from and returned to zpListNodePool().
struct zpListNode {
    zpListNode* next;
    zpListNode* previous;
    void* element;
};

// The process-wide pool of list nodes. It is created before the first list of
// any source that includes this header and released at exit after the last.
zpPool& zpListNodePool();

namespace zpListDetail {
struct ListNodePoolInit {
    ListNodePoolInit() { zpListNodePool(); }
};
static ListNodePoolInit sListNodePoolInit;
} // namespace zpListDetail

class zpIterator;

class zpList : public zpBase {
public:
    // Without compare function the elements (zpBase objects) are compared
    // through zpBase::Compare with the key.
    explicit zpList(zpCompareFunction compare = nullptr, uintptr_t context = 0) noexcept;
    zpList(const zpList&) = delete;
    zpList& operator=(const zpList&) = delete;
    // Returns every node to the pool; the elements are untouched.
    ~zpList() override;

    uint16_t GetCount() const noexcept { return mCount; }
    bool IsEmpty() const noexcept { return mCount == 0; }
    bool GetSortedFlag() const noexcept { return mSorted; }
    zpListNode* GetHead() const noexcept { return mHead; }
    zpListNode* GetTail() const noexcept { return mTail; }
    zpCompareFunction GetCompareFunction() const noexcept { return mCompare; }
    uintptr_t GetCompareContext() const noexcept { return mContext; }

    // --- insertion (errors: 3 no node, 5 index, 2 count full) ---
    zpError Add(void* element);
    zpError Append(void* element);
    zpError InsertFirst(void* element);
    // A sorted list inserts in order; otherwise index count appends.
    zpError InsertAt(uint16_t index, void* element);
    // Before the first element at or above the new one: equal elements
    // already there stay after it. An unsorted list appends.
    zpError InsertSorted(void* element);
    // Before node, or after the tail when node is null.
    zpError InsertBefore(zpListNode* node, void* element);
    zpError AddAll(const zpList& other);
    // Moves the elements of other here, front first; a null element taken
    // from other is dropped and ends the transfer.
    zpError TakeAll(zpList& other);

    // --- reading and searching ---
    void* GetAt(uint16_t index) const noexcept;
    void* GetFirst() const noexcept { return mHead != nullptr ? mHead->element : nullptr; }
    void* GetLast() const noexcept { return mTail != nullptr ? mTail->element : nullptr; }
    // Linear from the head; index is count when absent.
    bool IndexOf(const void* key, uint16_t& index) const;
    void* Find(const void* key) const;
    // An equal element that is not null.
    bool Contains(const void* key) const;

    // --- removing ---
    void* Remove(const void* key);
    void* RemoveFirst();
    void* RemoveLast();
    void* RemoveAt(uint16_t index);
    // Removes every element equal to an element of other.
    void RemoveList(const zpList& other);
    void RemoveAll() noexcept;
    // Deletes every non-null element (zpBase objects) and returns the nodes.
    void DeleteAll();
    void Clear(bool deleteElements);

    // --- the rest ---
    zpError SetAt(uint16_t index, void* element);
    void Sort();
    // Sorts, then adds to target the last element of every run of exactly n
    // equal elements.
    zpError CollectWithCount(uint16_t n, zpList& target);
    zpError ForEach(zpElementFunction function, uintptr_t context) const;

private:
    friend class zpIterator;

    int16_t ListCompare(const void* element, const void* key) const;
    zpListNode* NodeAt(uint16_t index) const noexcept;
    zpListNode* FindNode(const void* key) const;
    void Unlink(zpListNode* node) noexcept;
    void* Take(zpListNode* node) noexcept;
    void QuickSort(uint16_t low, uint16_t high);

    zpListNode* mHead;
    zpListNode* mTail;
    uint16_t mCount;
    bool mSorted;
    zpCompareFunction mCompare;
    uintptr_t mContext;
};

// Walks a zpList, or a private sorted copy of it after SortBy. Once the walk
// has run off either end, Next and Previous stay at null until First or Last.
class zpIterator : public zpIteratorBase {
public:
    explicit zpIterator(const zpList* list) noexcept;
    zpIterator(const zpIterator&) = delete;
    zpIterator& operator=(const zpIterator&) = delete;
    ~zpIterator() override;

    zpError SortBy(zpCompareFunction compare, uintptr_t context) override;
    zpCompareFunction GetCompareFunction() const override;
    uintptr_t GetCompareContext() const override;
    void* First() override;
    void* Last() override;
    void* Next() override;
    void* Previous() override;

    // Iterates another list and leaves sort mode.
    void SetList(const zpList* list) noexcept;
    const zpList* GetList() const noexcept;
    void* Current() const noexcept { return mCurrent != nullptr ? mCurrent->element : nullptr; }
    bool IsSortMode() const noexcept { return mPrivate.mCompare != nullptr; }

private:
    const zpList* mList;
    zpList mPrivate;
    zpListNode* mCurrent;
};

// The root of allocators; the two operations are this framework's own
// (no class of the system derives from it).
class zpAllocatorBase {
public:
    zpAllocatorBase() = default;
    zpAllocatorBase(const zpAllocatorBase&) = delete;
    zpAllocatorBase& operator=(const zpAllocatorBase&) = delete;
    virtual ~zpAllocatorBase();
    virtual void* Allocate(size_t size) = 0;
    virtual void Deallocate(void* block) = 0;
};

// A global allocator registers itself at construction (newest first) and
// leaves the registry at destruction.
class zpGlobalAllocatorBase : public zpAllocatorBase {
public:
    zpGlobalAllocatorBase() noexcept;
    ~zpGlobalAllocatorBase() override;
    // Whether this allocator serves the request.
    virtual bool Serves(uintptr_t request) const = 0;

    zpGlobalAllocatorBase* GetNext() const noexcept { return mNext; }

private:
    zpGlobalAllocatorBase* mNext;
};

// The first registered allocator, newest first, that serves request; or null.
zpGlobalAllocatorBase* zpFindGlobalAllocator(uintptr_t request);

// A process-wide pointer slot: read it, or store a value and get the old one.
void* zpGetAllocatorSlot() noexcept;
void* zpExchangeAllocatorSlot(void* value) noexcept;
