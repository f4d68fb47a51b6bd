#include "Src/Low/P/Primary/pList.h"

#include <gtest/gtest.h>

#include <set>
#include <random>
#include <algorithm>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/Primary/ListTestItems.h"

using namespace listtest;

namespace {

std::vector<intptr_t> Numbers(const zpList& list)
{
    std::vector<intptr_t> out;
    for (zpListNode* n = list.GetHead(); n != nullptr; n = n->next)
        out.push_back(N(n->element));
    // The backward links tell the same story.
    std::vector<intptr_t> back;
    for (zpListNode* n = list.GetTail(); n != nullptr; n = n->previous)
        back.insert(back.begin(), N(n->element));
    EXPECT_EQ(out, back);
    EXPECT_EQ(out.size(), list.GetCount());
    return out;
}

void Fill(zpList& list, std::initializer_list<intptr_t> numbers)
{
    for (intptr_t n : numbers)
        ASSERT_EQ(list.Append(P(n)).GetCode(), 0);
}

using V = std::vector<intptr_t>;

} // namespace

// ---- pool ----

TEST(Pool, HandsOutFixedBlocksFromChunksAndTakesThemBack)
{
    zpPool pool(24);
    EXPECT_EQ(pool.GetBlockSize(), 24u);
    uint32_t perChunk = pool.GetBlocksPerChunk();
    EXPECT_EQ(perChunk, (zpPool::kChunkBytes - sizeof(void*)) / 24);

    // One chunk's blocks come out in address order, one block apart.
    std::vector<char*> blocks;
    for (uint32_t i = 0; i < perChunk; ++i)
        blocks.push_back(static_cast<char*>(pool.Alloc()));
    for (uint32_t i = 1; i < perChunk; ++i)
        EXPECT_EQ(blocks[i] - blocks[i - 1], 24) << i;
    for (char* b : blocks)
        std::fill(b, b + 24, 'x'); // every byte of a block is the caller's

    // The next block comes from a new chunk.
    char* more = static_cast<char*>(pool.Alloc());
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more < blocks.front() || more > blocks.back());

    // The last freed is the first reused.
    pool.Free(blocks[5]);
    pool.Free(blocks[3]);
    EXPECT_EQ(pool.Alloc(), blocks[3]);
    EXPECT_EQ(pool.Alloc(), blocks[5]);
    pool.Free(nullptr); // ignored
    pool.ReleaseAll();
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(Pool, BlockSizesAreRaisedAndLargeBlocksGetAChunkEach)
{
    struct Case {
        uint32_t requested, blockSize, perChunk;
    };
    const uint32_t link = sizeof(void*);
    const Case cases[] = {
        {2, link, (2048 - link) / link},    // raised to hold the free-list link
        {13, 16, (2048 - link) / 16},       // rounded up to keep blocks aligned
        {3000, 3000, 1},                    // more than a chunk: one block per chunk
    };
    for (const Case& c : cases) {
        zpPool pool(c.requested);
        EXPECT_EQ(pool.GetBlockSize(), c.blockSize) << c.requested;
        EXPECT_EQ(pool.GetBlocksPerChunk(), c.perChunk) << c.requested;
        void* a = pool.Alloc();
        void* b = pool.Alloc();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(void*), 0u);
    }
}

TEST(Pool, GrowChecksTheChunkSizeAndReportsNoMemory)
{
    zpPool pool(64);
    EXPECT_EQ(pool.Grow(10).GetCode(), 5);               // not even the link and one block
    EXPECT_EQ(pool.Grow(sizeof(void*) + 63).GetCode(), 5);
    ASSERT_EQ(pool.Grow(sizeof(void*) + 64 * 2).GetCode(), 0); // exactly two blocks
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 64);

    zpListDetail::gFailAllocationCountdown = 1;
    EXPECT_EQ(pool.Alloc(), nullptr); // the free list was empty and no chunk came
    EXPECT_EQ(pool.Grow().GetCode(), 0);
    EXPECT_NE(pool.Alloc(), nullptr);

    // Growing a pool that still has free blocks keeps them.
    zpPool spare(64);
    ASSERT_EQ(spare.Grow(sizeof(void*) + 64 * 2).GetCode(), 0);
    ASSERT_EQ(spare.Grow(sizeof(void*) + 64 * 2).GetCode(), 0);
    zpListDetail::gFailAllocationCountdown = 1; // a further chunk would fail
    std::set<void*> handed;
    for (int i = 0; i < 4; ++i)
        handed.insert(spare.Alloc());
    EXPECT_EQ(handed.size(), 4u);
    EXPECT_EQ(handed.count(nullptr), 0u);
    zpListDetail::gFailAllocationCountdown = 0;
}

TEST(Pool, ReleasingWhileBlocksAreOutIsRefusedUntilTheyAreBack)
{
    zpPool pool(32);
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    EXPECT_EQ(pool.GetBlocksInUse(), 2u);
    EXPECT_FALSE(pool.ReleaseIfUnused()); // a and b stay valid
    std::fill(static_cast<char*>(a), static_cast<char*>(a) + 32, 'a');
    pool.Free(a);
    EXPECT_FALSE(pool.ReleaseIfUnused());
    pool.Free(b);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    EXPECT_TRUE(pool.ReleaseIfUnused());
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetBlocksInUse(), 1u);
    pool.ReleaseAll();
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
}

// ---- list ----

TEST(LinkedList, InsertionAtPositions)
{
    zpList list(&CompareNumbers);
    Fill(list, {1, 2});
    EXPECT_EQ(list.InsertAt(2, P(3)).GetCode(), 0); // count: appends
    zpError bad = list.InsertAt(4, P(9));
    EXPECT_EQ(bad.GetCode(), 5);
    ASSERT_NE(bad.GetException(), nullptr);
    EXPECT_STREQ(bad.GetException()->GetFile(), "Src/Low/P/Primary/pList");
    EXPECT_EQ(list.InsertAt(0, P(0)).GetCode(), 0);
    EXPECT_EQ(list.InsertAt(2, P(7)).GetCode(), 0);
    EXPECT_EQ(list.InsertFirst(P(-1)).GetCode(), 0);
    EXPECT_EQ(Numbers(list), (V{-1, 0, 1, 7, 2, 3}));
    EXPECT_EQ(list.InsertBefore(nullptr, P(8)).GetCode(), 0);
    EXPECT_EQ(list.InsertBefore(list.GetHead(), P(-2)).GetCode(), 0);
    EXPECT_EQ(Numbers(list), (V{-2, -1, 0, 1, 7, 2, 3, 8}));

    // Positional reads walk from the nearer end.
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(N(list.GetAt(i)), Numbers(list)[i]);
    EXPECT_EQ(list.GetAt(8), nullptr);
    EXPECT_EQ(N(list.GetFirst()), -2);
    EXPECT_EQ(N(list.GetLast()), 8);
    EXPECT_EQ(list.SetAt(8, P(0)).GetCode(), 5);
    ASSERT_EQ(list.SetAt(7, P(80)).GetCode(), 0);
    EXPECT_EQ(N(list.GetLast()), 80);
    list.RemoveAll();
}

TEST(LinkedList, The65536thNodeIsRefusedRatherThanWrappingTheCount)
{
    zpList list(&CompareNumbers);
    for (uint32_t i = 0; i < 65535; ++i)
        ASSERT_EQ(list.Append(P(1)).GetCode(), 0);
    EXPECT_EQ(list.Append(P(2)).GetCode(), 2);
    EXPECT_EQ(list.GetCount(), 65535);
    EXPECT_EQ(N(list.GetLast()), 1);
}

TEST(LinkedList, SortedInsertionGoesBeforeEqualElements)
{
    zpList list(&CompareNumbers);
    Fill(list, {3, 1, 2, 2});
    list.Sort();
    EXPECT_EQ(Numbers(list), (V{1, 2, 2, 3}));
    // Tell the 2s apart by pointer: a second list of objects.
    Item a(1), b(2), c(2), d(3), fresh(2);
    zpList objects;
    for (Item* i : {&d, &b, &a, &c})
        ASSERT_EQ(objects.Append(i).GetCode(), 0);
    objects.Sort();
    ASSERT_EQ(objects.InsertSorted(&fresh).GetCode(), 0);
    EXPECT_EQ(objects.GetAt(1), &fresh);
    EXPECT_EQ(objects.GetAt(0), &a);
    EXPECT_EQ(objects.GetAt(4), &d);

    // In a sorted list Add, InsertFirst and InsertAt all insert in order.
    ASSERT_EQ(list.Add(P(0)).GetCode(), 0);
    ASSERT_EQ(list.InsertFirst(P(5)).GetCode(), 0);
    ASSERT_EQ(list.InsertAt(0, P(4)).GetCode(), 0);
    ASSERT_EQ(list.Append(P(-9)).GetCode(), 0); // but Append appends
    EXPECT_EQ(Numbers(list), (V{0, 1, 2, 2, 3, 4, 5, -9}));
}

TEST(LinkedList, SortMatchesStdSort)
{
    std::mt19937 random(99);
    for (size_t n : {2u, 3u, 4u, 5u, 6u, 7u, 50u, 3000u}) {
        zpList list(&CompareNumbers);
        std::vector<intptr_t> values(n);
        for (auto& v : values) {
            v = static_cast<intptr_t>(random() % 9);
            ASSERT_EQ(list.Append(P(v)).GetCode(), 0);
        }
        list.Sort();
        std::sort(values.begin(), values.end());
        EXPECT_EQ(Numbers(list), values) << n;
    }
}

TEST(LinkedList, SearchAndRemoval)
{
    zpList list(&CompareNumbers);
    Fill(list, {5, 0, 7, 5});
    uint16_t index = 99;
    EXPECT_TRUE(list.IndexOf(P(5), index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.IndexOf(P(6), index));
    EXPECT_EQ(index, 4); // count when absent
    EXPECT_EQ(N(list.Find(P(7))), 7);
    EXPECT_TRUE(list.Contains(P(7)));
    EXPECT_FALSE(list.Contains(P(0))); // found, but null
    EXPECT_EQ(N(list.Remove(P(5))), 5);
    EXPECT_EQ(Numbers(list), (V{0, 7, 5}));
    EXPECT_EQ(N(list.RemoveAt(1)), 7);
    EXPECT_EQ(list.RemoveAt(2), nullptr);
    EXPECT_EQ(N(list.RemoveLast()), 5);
    EXPECT_EQ(N(list.RemoveFirst()), 0);
    EXPECT_EQ(list.RemoveFirst(), nullptr);
    EXPECT_EQ(list.RemoveLast(), nullptr);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(LinkedList, RemoveListRemovesEveryOccurrence)
{
    zpList list(&CompareNumbers);
    Fill(list, {'a', 'b', 'a', 'c'});
    zpList other(&CompareNumbers);
    Fill(other, {'a'});
    list.RemoveList(other);
    EXPECT_EQ(Numbers(list), (V{'b', 'c'}));
    list.RemoveAll();
    other.RemoveAll();
}

TEST(LinkedList, TakeAllStopsAtANullElement)
{
    zpList list(&CompareNumbers);
    zpList other(&CompareNumbers);
    Fill(other, {'a', 0, 'b'});
    EXPECT_EQ(list.TakeAll(other).GetCode(), 0);
    EXPECT_EQ(Numbers(list), (V{'a'}));
    EXPECT_EQ(Numbers(other), (V{'b'}));

    // A failed insertion loses nothing: the element stays in the other list.
    zpList target(&CompareNumbers);
    zpPool& pool = zpListNodePool();
    // Hold every free node block, so that the next node needs a new chunk.
    std::vector<void*> held;
    zpListDetail::gFailAllocationCountdown = 1;
    for (void* block = pool.Alloc(); block != nullptr; block = pool.Alloc())
        held.push_back(block);
    zpListDetail::gFailAllocationCountdown = 1;
    EXPECT_EQ(target.TakeAll(other).GetCode(), 3);
    zpListDetail::gFailAllocationCountdown = 0;
    for (void* block : held)
        pool.Free(block);
    EXPECT_EQ(Numbers(other), (V{'b'}));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(LinkedList, CollectWithCountAddsTheLastOfEachRunOfExactlyN)
{
    zpList list(&CompareNumbers);
    Fill(list, {5, 1, 2, 2, 3, 3, 3});
    zpList target(&CompareNumbers);
    ASSERT_EQ(list.CollectWithCount(2, target).GetCode(), 0);
    EXPECT_EQ(Numbers(target), (V{2}));
    EXPECT_EQ(Numbers(list), (V{1, 2, 2, 3, 3, 3, 5}));
    EXPECT_TRUE(list.GetSortedFlag());
    zpList singles(&CompareNumbers);
    ASSERT_EQ(list.CollectWithCount(1, singles).GetCode(), 0);
    EXPECT_EQ(Numbers(singles), (V{1, 5}));
}

TEST(LinkedList, DeleteAllAndClear)
{
    int deaths = 0;
    zpList list;
    ASSERT_EQ(list.Append(new Item(1, &deaths)).GetCode(), 0);
    ASSERT_EQ(list.Append(nullptr).GetCode(), 0);
    ASSERT_EQ(list.Append(new Item(2, &deaths)).GetCode(), 0);
    list.Clear(true);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.GetCount(), 0);

    Item kept(3, &deaths);
    ASSERT_EQ(list.Append(&kept).GetCode(), 0);
    list.Clear(false);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LinkedList, ForEachAndAddAllKeepOrder)
{
    zpList list(&CompareNumbers);
    Fill(list, {1, 2, 3});
    zpList copy(&CompareNumbers);
    ASSERT_EQ(copy.AddAll(list).GetCode(), 0);
    EXPECT_EQ(Numbers(copy), (V{1, 2, 3}));
    ASSERT_EQ(copy.AddAll(copy).GetCode(), 0); // its own elements once more
    EXPECT_EQ(Numbers(copy), (V{1, 2, 3, 1, 2, 3}));
    V seen;
    auto visit = [](void* e, uintptr_t context) -> zpError {
        reinterpret_cast<V*>(context)->push_back(N(e));
        return N(e) == 2 ? zpError(12) : zpError(0);
    };
    EXPECT_EQ(list.ForEach(visit, reinterpret_cast<uintptr_t>(&seen)).GetCode(), 12);
    EXPECT_EQ(seen, (V{1, 2}));
}

// ---- iterator ----

TEST(ListIterator, WalksBothWaysAndStaysOffTheEnd)
{
    zpList list(&CompareNumbers);
    Fill(list, {1, 2, 3, 4});
    zpIterator it(&list);
    V forward, backward;
    for (void* e = it.First(); e != nullptr; e = it.Next())
        forward.push_back(N(e));
    for (void* e = it.Last(); e != nullptr; e = it.Previous())
        backward.push_back(N(e));
    EXPECT_EQ(forward, (V{1, 2, 3, 4}));
    EXPECT_EQ(backward, (V{4, 3, 2, 1}));

    EXPECT_EQ(N(it.Last()), 4);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Previous(), nullptr); // off the end it stays off
    EXPECT_EQ(it.Current(), nullptr);

    it.SetFilter([](const void* e, uintptr_t) -> uint16_t { return N(e) > 2; }, 0);
    EXPECT_EQ(N(it.FirstMatch()), 3);
    EXPECT_EQ(N(it.NextMatch()), 4);
    EXPECT_EQ(it.NextMatch(), nullptr);
    EXPECT_EQ(N(it.LastMatch()), 4);
    EXPECT_EQ(N(it.PreviousMatch()), 3);
    EXPECT_EQ(it.PreviousMatch(), nullptr);
}

TEST(ListIterator, SortByWalksASortedCopy)
{
    zpList list;
    Fill(list, {3, 1, 2});
    zpIterator it(&list);
    EXPECT_EQ(it.GetCompareFunction(), nullptr);
    ASSERT_EQ(it.SortBy(&CompareNumbers, 6).GetCode(), 0);
    EXPECT_EQ(it.GetCompareFunction(), &CompareNumbers);
    EXPECT_EQ(it.GetCompareContext(), 6u);
    list.RemoveFirst();
    V walked;
    for (void* e = it.First(); e != nullptr; e = it.Next())
        walked.push_back(N(e));
    EXPECT_EQ(walked, (V{1, 2, 3}));

    it.SetList(&list);
    EXPECT_FALSE(it.IsSortMode());
    EXPECT_EQ(N(it.First()), 1);
    ASSERT_EQ(it.SortBy(&CompareNumbers, 0).GetCode(), 0);
    walked.clear();
    for (void* e = it.First(); e != nullptr; e = it.Next())
        walked.push_back(N(e));
    EXPECT_EQ(walked, (V{1, 2}));
}

// ---- allocators ----

namespace {

class Serving : public zpGlobalAllocatorBase {
public:
    explicit Serving(uintptr_t serves) : mServes(serves) {}
    void* Allocate(size_t) override { return nullptr; }
    void Deallocate(void*) override {}
    bool Serves(uintptr_t request) const override { return request == mServes; }

private:
    uintptr_t mServes;
};

} // namespace

TEST(GlobalAllocators, NewestMatchingAllocatorIsFoundAndDestroyedOnesLeave)
{
    Serving one(1);
    EXPECT_EQ(zpFindGlobalAllocator(1), &one);
    {
        Serving newer(1);
        Serving two(2);
        EXPECT_EQ(zpFindGlobalAllocator(1), &newer);
        EXPECT_EQ(zpFindGlobalAllocator(2), &two);
    }
    EXPECT_EQ(zpFindGlobalAllocator(1), &one);
    EXPECT_EQ(zpFindGlobalAllocator(2), nullptr);

    void* before = zpGetAllocatorSlot();
    int marker = 0;
    EXPECT_EQ(zpExchangeAllocatorSlot(&marker), before);
    EXPECT_EQ(zpGetAllocatorSlot(), &marker);
    EXPECT_EQ(zpExchangeAllocatorSlot(before), &marker);
}
