// The whole of zpList, zpIterator and zpPool, and the allocator slots.

#include "Src/Low/P/Primary/pList.h"

#include "Src/Low/P/Primary/pAListImpl.h"

// Implements a linked list whose nodes come from a shared block pool, an iterator over it, and a
// registry of allocators. Insertions end in InsertBefore, which takes a node from the pool; single
// removals end in Unlink, which gives it back, so a node must not be read after that. Searches and
// sorting compare through ListCompare, and the sorted flag decides whether Add appends or looks
// for a place. The iterator walks the caller's list directly until SortBy copies its element
// pointers into a private list.
static const char kThisFile[] = "Src/Low/P/Primary/pList";

using namespace zpListDetail;

// ---- zpPool ----

// The free-list link and the chunk link are one pointer each.
static constexpr uint32_t kLink = sizeof(void*);

zpPool::zpPool(uint32_t blockSize) noexcept : mBlockSize(blockSize), mFreeList(nullptr), mChunks(nullptr)
{
    // A free block stores the link to the next free one in its own first bytes, so it can't be
    // smaller than a pointer. With 8-byte pointers a request of 20 becomes 24.
    if (mBlockSize < kLink)
        mBlockSize = kLink;
    // Blocks follow each other in a chunk: keep every one pointer-aligned.
    mBlockSize = (mBlockSize + (kLink - 1)) / kLink * kLink;
}

zpPool::~zpPool()
{
    ReleaseAll();
}

uint32_t zpPool::GetBlocksPerChunk() const noexcept
{
    // With 8-byte pointers and 24-byte blocks this is 2040 / 24 = 85.
    uint32_t n = (kChunkBytes - kLink) / mBlockSize;
    // A block too big for a standard chunk gets a chunk of its own, which is then larger than
    // kChunkBytes.
    return n == 0 ? 1 : n;
}

zpError zpPool::Grow()
{
    return Grow(kLink + GetBlocksPerChunk() * mBlockSize);
}

zpError zpPool::Grow(uint32_t chunkBytes)
{
    // The first test keeps the subtraction in the second from wrapping.
    if (chunkBytes < kLink || chunkBytes - kLink < mBlockSize)
        return Raise(5, kThisFile, __LINE__);
    // Bytes that don't make up a whole block are not requested at all.
    uint32_t blocks = (chunkBytes - kLink) / mBlockSize;
    auto* chunk = static_cast<unsigned char*>(AllocBytes(kLink + static_cast<size_t>(blocks) * mBlockSize));
    if (chunk == nullptr)
        return Raise(3, kThisFile, __LINE__);
    *reinterpret_cast<void**>(chunk) = mChunks;
    // The chunk's first word now links to the previous chunk; ReleaseAll follows this chain.
    mChunks = chunk;
    // The new blocks go in front in address order; blocks already free follow.
    unsigned char* first = chunk + kLink;
    // Each block links to its neighbour, and the last one to the old free list, so nothing already
    // free is lost.
    for (uint32_t k = 0; k < blocks; ++k) {
        unsigned char* block = first + static_cast<size_t>(k) * mBlockSize;
        *reinterpret_cast<void**>(block) = k + 1 < blocks ? static_cast<void*>(block + mBlockSize) : mFreeList;
    }
    mFreeList = first;
    return 0;
}

void* zpPool::Alloc() noexcept
{
    if (mFreeList == nullptr) {
        zpError result(0);
        // This method is noexcept, so an exception leaving Grow would end the program; it becomes
        // a null result instead.
        try {
            result = Grow();
        } catch (...) {
            return nullptr;
        }
        if (result.IsError())
            return nullptr;
    }
    void* block = mFreeList;
    // The link must be read before the block is handed out, since the caller may overwrite it.
    mFreeList = *static_cast<void**>(block);
    ++mInUse;
    return block;
}

void zpPool::Free(void* block) noexcept
{
    if (block == nullptr)
        return;
    *static_cast<void**>(block) = mFreeList;
    // The link has just replaced the block's first bytes, so its old content is gone. The block
    // must come from this pool and be freed once, or the chain and the count no longer hold.
    mFreeList = block;
    --mInUse;
}

void zpPool::ReleaseAll() noexcept
{
    void* chunk = mChunks;
    while (chunk != nullptr) {
        // The link lies inside the chunk, so it is read before the chunk is freed.
        void* previous = *static_cast<void**>(chunk);
        FreeBytes(chunk);
        chunk = previous;
    }
    // With the members reset the pool stays usable: the next Alloc grows it again.
    mChunks = nullptr;
    mFreeList = nullptr;
    mInUse = 0;
}

bool zpPool::ReleaseIfUnused() noexcept
{
    if (mInUse != 0)
        return false;
    ReleaseAll();
    return true;
}

zpPool& zpListNodePool()
{
    // Built on the first call, which the header's static object makes during start-up of each
    // source that includes it. Lists defined later in such a source are thus destroyed before the
    // pool.
    static zpPool pool(sizeof(zpListNode));
    return pool;
}

// ---- zpList ----

zpList::zpList(zpCompareFunction compare, uintptr_t context) noexcept
    : mHead(nullptr), mTail(nullptr), mCount(0), mSorted(false), mCompare(compare), mContext(context)
{
}

zpList::~zpList()
{
    RemoveAll();
}

// The element comes first and the key second. A negative result places the element before the key,
// and 0 is a match.
int16_t zpList::ListCompare(const void* element, const void* key) const
{
    if (mCompare != nullptr)
        return mCompare(element, key, mContext);
    return ObjectCompare(element, key);
}

zpListNode* zpList::NodeAt(uint16_t index) const noexcept
{
    // Also covers the empty list, so mCount - 1 below can't wrap.
    if (index >= mCount)
        return nullptr;
    zpListNode* node;
    // Starts from the nearer end. With 5 nodes, index 1 takes one step from the head and index 2
    // takes two from the tail.
    if (index < mCount / 2) {
        node = mHead;
        for (uint16_t i = 0; i < index; ++i)
            node = node->next;
    } else {
        node = mTail;
        for (uint16_t i = static_cast<uint16_t>(mCount - 1); i > index; --i)
            node = node->previous;
    }
    return node;
}

zpListNode* zpList::FindNode(const void* key) const
{
    // Sorted or not, the list is scanned from the head, so the first of several equal elements is
    // found.
    for (zpListNode* node = mHead; node != nullptr; node = node->next) {
        if (ListCompare(node->element, key) == 0)
            return node;
    }
    return nullptr;
}

void zpList::Unlink(zpListNode* node) noexcept
{
    // A missing neighbour means the node is an end of the list, so mHead or mTail moves instead.
    // The node must belong to this list, as its count and ends are changed.
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        mHead = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        mTail = node->previous;
    --mCount;
    zpListNodePool().Free(node);
}

// ---- insertion ----

zpError zpList::InsertBefore(zpListNode* node, void* element)
{
    // The count is 16-bit: a further node would wrap it.
    if (mCount == 65535)
        return Raise(2, kThisFile, __LINE__);
    // The node is obtained before any link changes, so a failure leaves the list as it was.
    auto* fresh = static_cast<zpListNode*>(zpListNodePool().Alloc());
    if (fresh == nullptr)
        return Raise(3, kThisFile, __LINE__);
    fresh->element = element;
    if (node == nullptr) {
        fresh->next = nullptr;
        fresh->previous = mTail;
        if (mTail != nullptr)
            mTail->next = fresh;
        else
            mHead = fresh;
        mTail = fresh;
    } else {
        fresh->next = node;
        fresh->previous = node->previous;
        if (node->previous != nullptr)
            node->previous->next = fresh;
        else
            mHead = fresh;
        node->previous = fresh;
    }
    ++mCount;
    return 0;
}

zpError zpList::InsertSorted(void* element)
{
    if (!mSorted)
        return InsertBefore(nullptr, element);
    zpListNode* node = mHead;
    // Stops at the first element not below the new one: adding 5 to 2, 5, 5 puts it right after
    // the 2. If none is found, node is null and the element is appended.
    while (node != nullptr && ListCompare(node->element, element) < 0)
        node = node->next;
    return InsertBefore(node, element);
}

zpError zpList::Add(void* element)
{
    return mSorted ? InsertSorted(element) : InsertBefore(nullptr, element);
}

zpError zpList::Append(void* element)
{
    return InsertBefore(nullptr, element);
}

zpError zpList::InsertFirst(void* element)
{
    // In an empty list mHead is null, which InsertBefore takes as an append.
    return mSorted ? InsertSorted(element) : InsertBefore(mHead, element);
}

zpError zpList::InsertAt(uint16_t index, void* element)
{
    if (mSorted)
        return InsertSorted(element);
    // Must come before NodeAt, which has no node for this index.
    if (index == mCount)
        return InsertBefore(nullptr, element);
    if (index > mCount)
        return Raise(5, kThisFile, __LINE__);
    return InsertBefore(NodeAt(index), element);
}

zpError zpList::AddAll(const zpList& other)
{
    // Counted, so that adding a list to itself ends.
    uint16_t n = other.mCount;
    zpListNode* node = other.mHead;
    for (uint16_t i = 0; i < n; ++i, node = node->next) {
        // On failure the elements added so far stay in this list.
        zpError result = Add(node->element);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpList::TakeAll(zpList& other)
{
    // Moving a list into itself would add and unlink without end.
    if (&other == this)
        return 0;
    while (other.mHead != nullptr) {
        void* element = other.mHead->element;
        if (element == nullptr) {
            other.Unlink(other.mHead);
            return 0;
        }
        // Added here before it leaves other, so a failure loses nothing.
        zpError result = Add(element);
        if (result.IsError())
            return result;
        // Add changed only this list, so the head of other is still the node just copied.
        other.Unlink(other.mHead);
    }
    return 0;
}

// ---- reading and searching ----

void* zpList::GetAt(uint16_t index) const noexcept
{
    zpListNode* node = NodeAt(index);
    return node != nullptr ? node->element : nullptr;
}

bool zpList::IndexOf(const void* key, uint16_t& index) const
{
    uint16_t i = 0;
    for (zpListNode* node = mHead; node != nullptr; node = node->next, ++i) {
        if (ListCompare(node->element, key) == 0) {
            index = i;
            return true;
        }
    }
    // The index is set on failure too, to a position where InsertAt would append.
    index = mCount;
    return false;
}

void* zpList::Find(const void* key) const
{
    zpListNode* node = FindNode(key);
    return node != nullptr ? node->element : nullptr;
}

bool zpList::Contains(const void* key) const
{
    zpListNode* node = FindNode(key);
    return node != nullptr && node->element != nullptr;
}

// ---- removing ----

// Unlinks node (none: nothing) and answers its element.
void* zpList::Take(zpListNode* node) noexcept
{
    if (node == nullptr)
        return nullptr;
    // Read first, because Unlink gives the node back to the pool.
    void* element = node->element;
    Unlink(node);
    return element;
}

void* zpList::Remove(const void* key)
{
    return Take(FindNode(key));
}

void* zpList::RemoveFirst()
{
    return Take(mHead);
}

void* zpList::RemoveLast()
{
    return Take(mTail);
}

void* zpList::RemoveAt(uint16_t index)
{
    return Take(NodeAt(index));
}

void zpList::RemoveList(const zpList& other)
{
    // Otherwise the loop below would free the very nodes it takes its keys from.
    if (&other == this) {
        RemoveAll();
        return;
    }
    for (zpListNode* key = other.mHead; key != nullptr; key = key->next) {
        zpListNode* node = mHead;
        while (node != nullptr) {
            // Saved before Unlink: freeing a node overwrites its next pointer with the pool's
            // free-list link.
            zpListNode* next = node->next;
            if (ListCompare(node->element, key->element) == 0)
                Unlink(node);
            node = next;
        }
    }
}

void zpList::RemoveAll() noexcept
{
    // Nodes go straight back to the pool without Unlink, since all links are dropped anyway. The
    // sorted flag is kept, so a sorted list goes on inserting in order.
    zpPool& pool = zpListNodePool();
    zpListNode* node = mHead;
    while (node != nullptr) {
        zpListNode* next = node->next;
        pool.Free(node);
        node = next;
    }
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
}

void zpList::DeleteAll()
{
    // The chain is detached first: a destructor that looks at (or removes
    // itself from) the list finds it already empty.
    zpListNode* node = mHead;
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
    zpPool& pool = zpListNodePool();
    while (node != nullptr) {
        zpListNode* next = node->next;
        // Each element must have been stored as a zpBase pointer, because the cast from void*
        // adjusts nothing. Deleting null has no effect.
        delete static_cast<zpBase*>(node->element);
        pool.Free(node);
        node = next;
    }
}

void zpList::Clear(bool deleteElements)
{
    if (deleteElements)
        DeleteAll();
    else
        RemoveAll();
}

// ---- the rest ----

zpError zpList::SetAt(uint16_t index, void* element)
{
    zpListNode* node = NodeAt(index);
    if (node == nullptr)
        return Raise(5, kThisFile, __LINE__);
    node->element = element;
    // The new element may not fit the order, so until the next Sort additions are appended. The
    // replaced element is not deleted.
    mSorted = false;
    return 0;
}

void zpList::QuickSort(uint16_t low, uint16_t high)
{
    // The array lists' sort on positions: nodes are reached by their links,
    // elements, not nodes, change places, and the element two places after
    // low (not the middle one) comes to the front of a range of five or more.
    struct Nodes {
        const zpList& list;

        // Every call walks the links through NodeAt, so reaching a position is not constant time
        // as in an array.
        zpListNode* At(int64_t position) const noexcept { return list.NodeAt(static_cast<uint16_t>(position)); }
        zpListNode* Next(zpListNode* node) const noexcept { return node->next; }
        zpListNode* Prev(zpListNode* node) const noexcept { return node->previous; }
        // Returned by reference so that the sort can exchange elements in place; node addresses
        // and links stay the same.
        void*& Ref(zpListNode* node) const noexcept { return node->element; }
        zpListNode* PivotFor(zpListNode* node, int64_t, int64_t) const noexcept { return node->next->next; }
    };
    QuickSortSeq<16>(
        Nodes{*this}, low, high, [this](void* element, void* pivot, Error_t_t&) { return ListCompare(element, pivot); },
        false);
}

void zpList::Sort()
{
    // An order already flagged is trusted and not checked again. The count test also keeps mCount
    // - 1 from wrapping on an empty list.
    if (mCount >= 2 && !mSorted)
        QuickSort(0, static_cast<uint16_t>(mCount - 1));
    // Set even for an empty list, so that later additions go in by order.
    mSorted = true;
}

zpError zpList::CollectWithCount(uint16_t n, zpList& target)
{
    // Adding to this list would alter the chain while its runs are being counted.
    if (&target == this)
        return Raise(5, kThisFile, __LINE__);
    Sort();
    zpListNode* node = mHead;
    while (node != nullptr) {
        uint32_t run = 1;
        zpListNode* last = node;
        // Sorting has made equal elements neighbours, so comparing each with the next finds the
        // whole run. For 1, 2, 2, 3 a count of 2 collects the second 2, and a count of 1 collects
        // 1 and 3.
        while (last->next != nullptr && ListCompare(last->next->element, last->element) == 0) {
            last = last->next;
            ++run;
        }
        if (run == n) {
            zpError result = target.Add(last->element);
            if (result.IsError())
                return result;
        }
        node = last->next;
    }
    return 0;
}

zpError zpList::ForEach(zpElementFunction function, uintptr_t context) const
{
    for (zpListNode* node = mHead; node != nullptr; node = node->next) {
        // The next link is read after the call, so the function must not remove the node being
        // visited.
        zpError result = function(node->element, context);
        if (result.IsError())
            return result;
    }
    return 0;
}

// ---- zpIterator ----

zpIterator::zpIterator(const zpList* list) noexcept : mList(list), mPrivate(nullptr, 0), mCurrent(nullptr) {}

zpIterator::~zpIterator() = default;

zpError zpIterator::SortBy(zpCompareFunction compare, uintptr_t context)
{
    // Without a function nothing changes, not even the current position.
    if (compare == nullptr)
        return 0;
    // The current node may belong to the snapshot about to be rebuilt.
    mCurrent = nullptr;
    // A copy already in use is only sorted again; changes made to the original list since then
    // don't show in it.
    if (!IsSortMode()) {
        mPrivate.RemoveAll();
        // SetList leaves the old copy and its flag behind. With the flag still set, Add would try
        // to compare elements instead of appending them.
        mPrivate.mSorted = false;
        if (mList != nullptr) {
            for (zpListNode* node = mList->mHead; node != nullptr; node = node->next) {
                zpError result = mPrivate.Add(node->element);
                if (result.IsError()) {
                    mPrivate.RemoveAll();
                    return result;
                }
            }
        }
    }
    // A compare function in mPrivate is what marks sort mode, so it is set only after the copy has
    // succeeded.
    mPrivate.mCompare = compare;
    mPrivate.mContext = context;
    // Sort does nothing while the flag is set, as it is after an earlier SortBy.
    mPrivate.mSorted = false;
    mPrivate.Sort();
    return 0;
}

const zpList* zpIterator::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

zpCompareFunction zpIterator::GetCompareFunction() const
{
    const zpList* list = GetList();
    return list != nullptr ? list->mCompare : nullptr;
}

uintptr_t zpIterator::GetCompareContext() const
{
    const zpList* list = GetList();
    return list != nullptr ? list->mContext : 0;
}

void zpIterator::SetList(const zpList* list) noexcept
{
    mList = list;
    // Ends sort mode. The nodes of the old copy are kept until the next SortBy or the destructor.
    mPrivate.mCompare = nullptr;
    mCurrent = nullptr;
}

void* zpIterator::First()
{
    const zpList* list = GetList();
    mCurrent = list != nullptr ? list->mHead : nullptr;
    return Current();
}

void* zpIterator::Last()
{
    const zpList* list = GetList();
    mCurrent = list != nullptr ? list->mTail : nullptr;
    return Current();
}

void* zpIterator::Next()
{
    // The current node must still be in its list, as its links are followed here.
    if (mCurrent != nullptr)
        mCurrent = mCurrent->next;
    // A null element also gives null, although the walk has not ended there.
    return Current();
}

void* zpIterator::Previous()
{
    if (mCurrent != nullptr)
        mCurrent = mCurrent->previous;
    return Current();
}

// ---- allocators ----

static zpGlobalAllocatorBase* sGlobalAllocators = nullptr;
static void* sAllocatorSlot = nullptr;

zpAllocatorBase::~zpAllocatorBase() = default;

// The registry head starts as a constant null, set before any constructor runs, so global
// allocators can register from any source in any order.
zpGlobalAllocatorBase::zpGlobalAllocatorBase() noexcept : mNext(sGlobalAllocators)
{
    sGlobalAllocators = this;
}

zpGlobalAllocatorBase::~zpGlobalAllocatorBase()
{
    // Walks the pointers that lead to the nodes rather than the nodes, so the head and a later
    // entry are unlinked in the same way.
    for (zpGlobalAllocatorBase** link = &sGlobalAllocators; *link != nullptr; link = &(*link)->mNext) {
        if (*link == this) {
            *link = mNext;
            break;
        }
    }
}

zpGlobalAllocatorBase* zpFindGlobalAllocator(uintptr_t request)
{
    for (zpGlobalAllocatorBase* a = sGlobalAllocators; a != nullptr; a = a->GetNext()) {
        if (a->Serves(request))
            return a;
    }
    return nullptr;
}

void* zpGetAllocatorSlot() noexcept
{
    return sAllocatorSlot;
}

void* zpExchangeAllocatorSlot(void* value) noexcept
{
    // The old value is returned so that a caller can put it back later.
    void* old = sAllocatorSlot;
    sAllocatorSlot = value;
    return old;
}
