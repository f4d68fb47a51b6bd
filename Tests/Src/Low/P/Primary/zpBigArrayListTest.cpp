/*
 * Fills lists with small numbers, turned into elements by P and read back by N, and checks order,
 * capacity and error codes after each group of operations. The list tests cover growth past 16-bit
 * counts, refused indexes, range moves and the sorted flag. The iterator tests walk such lists by
 * position, through a filter or over a sorted snapshot. Most of them compare a string of letters,
 * so a wrong order shows at once.
 */
#include "Src/Low/P/Primary/zpBigArrayList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/Primary/ListTestItems.h"

using namespace listtest;

namespace {

std::string Letters(const zpBigArrayList& list)
{
    std::string out;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        out += static_cast<char>(N(list.GetAt(i)));
    return out;
}

// Returns void because ASSERT_EQ leaves the function by a plain return. A failed Append ends only
// this helper, and the calling test runs on.
void FillLetters(zpBigArrayList& list, const std::string& letters)
{
    for (char c : letters)
        ASSERT_EQ(list.Append(P(c)).GetCode(), 0);
}

} // namespace

TEST(BigArrayList, HoldsAndSortsMoreThan65535Elements)
{
    GrowthMode mode(1);
    // The fixed seed gives the same numbers on every run.
    std::mt19937 random(7);
    zpBigArrayList list(false, 0, 1, &CompareNumbers);
    std::vector<intptr_t> values(70000);
    std::vector<uint32_t> sizes;
    for (uint32_t i = 0; i < values.size(); ++i) {
        // 70000 values below 50000 must contain duplicates, which CountEqual needs for a useful
        // check.
        values[i] = static_cast<intptr_t>(random() % 50000);
        uint32_t before = list.GetAllocated();
        ASSERT_EQ(list.Append(P(values[i])).GetCode(), 0);
        if (list.GetAllocated() != before)
            sizes.push_back(list.GetAllocated());
    }
    EXPECT_EQ(list.GetCount(), 70000u);
    // An index cut to 16 bits would read element 4463 here instead of 69999.
    EXPECT_EQ(N(list.GetAt(69999)), values.back());
    EXPECT_EQ(sizes.front(), 8u);
    // 65536 slots are too few for 70000 elements, so the last growth reaches 131072.
    EXPECT_EQ(sizes.back(), 131072u);

    list.Sort();
    std::sort(values.begin(), values.end());
    bool same = true;
    for (uint32_t i = 0; i < values.size(); ++i)
        same = same && N(list.GetAt(i)) == values[i];
    EXPECT_TRUE(same);
    uint32_t index = 0;
    // The value is compared and not the index, because with duplicates the search may land on more
    // than one right place.
    EXPECT_TRUE(list.BinarySearch(P(values[40000]), index));
    EXPECT_EQ(N(list.GetAt(index)), values[40000]);
    EXPECT_EQ(list.CountEqual(P(values[40000])), std::count(values.begin(), values.end(), values[40000]));
}

TEST(BigArrayList, IndexAndSizeErrors)
{
    zpBigArrayList list(false);
    FillLetters(list, "abc");
    zpError bad = list.InsertAt(4, P('x'));
    EXPECT_EQ(bad.GetCode(), 5);
    ASSERT_NE(bad.GetException(), nullptr);
    EXPECT_STREQ(bad.GetException()->GetFile(), "Src/Low/P/Primary/zpBigArrayList");
    EXPECT_EQ(list.SetAt(3, P('x')).GetCode(), 5);
    EXPECT_EQ(list.GetAt(3), nullptr);

    // 2^30 entries are never attempted.
    EXPECT_EQ(list.Reserve(uint32_t(1) << 30).GetCode(), 3);
    EXPECT_EQ(Letters(list), "abc");
    EXPECT_EQ(list.GetAllocated(), 3u);
}

TEST(BigArrayList, MoveRangeRotatesOrRefuses)
{
    zpBigArrayList list(false);
    FillLetters(list, "abcdef");
    // The arguments are first index, last index and offset. Moving 1 to 3 by -2 would begin at -1,
    // so it is refused with nothing moved. Below, "cde" moves from 2 to 0 and "ab" closes up
    // behind it.
    EXPECT_EQ(list.MoveRange(1, 3, -2).GetCode(), 5);
    EXPECT_EQ(Letters(list), "abcdef");
    EXPECT_EQ(list.MoveRange(2, 4, -2).GetCode(), 0);
    EXPECT_EQ(Letters(list), "cdeabf");
    EXPECT_EQ(list.MoveRange(0, 1, 4).GetCode(), 0);
    EXPECT_EQ(Letters(list), "eabfcd");
}

TEST(BigArrayList, SortedFlagFollowsTheOperations)
{
    zpBigArrayList list(false, 0, 1, &CompareNumbers);
    // Sorting the empty list turns the sorted state on, so the next calls place elements by value:
    // 10 goes before 30, and 20 lands at 1 although 0 was asked for. SetAt writes 40 in place,
    // which breaks the order and clears the flag.
    list.Sort();
    uint32_t out = 0;
    ASSERT_EQ(list.Add(P(30), &out).GetCode(), 0);
    ASSERT_EQ(list.Add(P(10), &out).GetCode(), 0);
    EXPECT_EQ(out, 0u);
    ASSERT_EQ(list.Insert(0, P(20), &out).GetCode(), 0);
    EXPECT_EQ(out, 1u);
    ASSERT_EQ(list.SetAt(0, P(40)).GetCode(), 0);
    EXPECT_FALSE(list.GetSortedFlag());
    list.Sort();
    EXPECT_EQ(N(list.GetAt(0)), 20);
    EXPECT_EQ(N(list.GetAt(2)), 40);
}

TEST(BigArrayIterator, PositionsWrapIn32Bits)
{
    zpBigArrayList empty(false);
    zpBigArrayIterator it(&empty);
    EXPECT_EQ(it.Last(), nullptr);
    EXPECT_EQ(it.GetPosition(), 4294967295u);

    zpBigArrayList list(false);
    FillLetters(list, "abc");
    zpBigArrayIterator walk(&list);
    EXPECT_EQ(N(walk.First()), 'a');
    // Stepping back from position 0 wraps to 4294967295, and the following Next wraps forward to 0
    // and finds 'a' again.
    EXPECT_EQ(walk.Previous(), nullptr);
    EXPECT_EQ(walk.GetPosition(), 4294967295u);
    EXPECT_EQ(N(walk.Next()), 'a');

    auto notB = [](const void* e, uintptr_t) -> uint16_t { return N(e) != 'b'; };
    walk.SetFilter(notB, 0);
    std::string forward, backward;
    for (void* e = walk.FirstMatch(); e != nullptr; e = walk.NextMatch())
        forward += static_cast<char>(N(e));
    for (void* e = walk.LastMatch(); e != nullptr; e = walk.PreviousMatch())
        backward += static_cast<char>(N(e));
    EXPECT_EQ(forward, "ac");
    EXPECT_EQ(backward, "ca");
}

TEST(BigArrayIterator, AssignmentPassesOnTheSnapshot)
{
    zpBigArrayList list(false);
    FillLetters(list, "cab");
    zpBigArrayIterator it(&list);
    ASSERT_EQ(it.SortBy(&CompareNumbers, 0).GetCode(), 0);
    // SortBy has already taken its own ordered view, so emptying the list must not change what the
    // iterator or its copy walks.
    list.RemoveAll();
    zpBigArrayIterator copy(&list);
    copy = it;
    std::string walked;
    for (void* e = copy.First(); e != nullptr; e = copy.Next())
        walked += static_cast<char>(N(e));
    EXPECT_EQ(walked, "abc");
    EXPECT_EQ(copy.GetCompareFunction(), &CompareNumbers);
}
