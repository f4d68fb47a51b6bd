/*
 * Checks zpArrayList, a list of bare pointers, along with its typed form zpTArrayList and the
 * walker zpArrayIterator. Most tests store small numbers in place of pointers: P makes the entry,
 * N reads it back, and Numbers or Letters turns a whole list into a value that can be compared.
 * Lists of real objects end with DeleteAll, or with RemoveAll for items on the stack. Failed
 * insertions, moves and reservations come back as zpError codes, 2 for a full list, 3 for a failed
 * allocation and 5 for a bad index, and must leave the list as it was.
 */
#include "Src/Low/P/Primary/pAList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/Primary/ListTestItems.h"

using namespace listtest;

namespace {

// The list's numbers in index order.
std::vector<intptr_t> Numbers(const zpArrayList& list)
{
    std::vector<intptr_t> out;
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        out.push_back(N(list.GetAt(i)));
    return out;
}

// ASSERT in a helper returns from the helper and not from the test, so after a failed insertion
// the test goes on with a shorter list.
void Fill(zpArrayList& list, std::initializer_list<intptr_t> numbers)
{
    for (intptr_t n : numbers)
        ASSERT_EQ(list.Append(P(n)).GetCode(), 0);
}

// Letters a, b, c, ... stored as their character codes.
std::string Letters(const zpArrayList& list)
{
    std::string out;
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        out += static_cast<char>(N(list.GetAt(i)));
    return out;
}

void FillLetters(zpArrayList& list, const std::string& letters)
{
    for (char c : letters)
        ASSERT_EQ(list.Append(P(c)).GetCode(), 0);
}

} // namespace

// ---- growth ----

TEST(ArrayListGrowth, DoublingModeRunsThroughPowersOfTwoTo65535ThenRefuses)
{
    // Mode 1 doubles the array and mode 0 adds growBy; the object is made before the list and
    // lives through the test.
    GrowthMode mode(1);
    zpArrayList list(false, 0, 1);
    std::vector<uint16_t> sizes;
    for (uint32_t i = 0; i < 65535; ++i) {
        uint16_t before = list.GetAllocated();
        ASSERT_EQ(list.Append(P(i + 1)).GetCode(), 0) << "insert " << i;
        if (list.GetAllocated() != before)
            sizes.push_back(list.GetAllocated());
    }
    // The array starts at 8 although growBy is 1. Doubling 32768 would give 65536, which a 16-bit
    // size cannot hold, so the last step stops at 65535.
    std::vector<uint16_t> expected = {8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65535};
    EXPECT_EQ(sizes, expected);

    // The 65536th insertion: error 2 and nothing changed.
    zpError full = list.Append(P(99));
    EXPECT_EQ(full.GetCode(), 2);
    EXPECT_EQ(list.GetCount(), 65535);
    EXPECT_EQ(list.GetAllocated(), 65535);
    EXPECT_EQ(N(list.GetAt(65534)), 65535);
    // InsertAt is refused by the same limit, and it must not have shifted the entries before
    // finding that out: the first is still 1.
    EXPECT_EQ(list.InsertAt(0, P(99)).GetCode(), 2);
    EXPECT_EQ(N(list.GetAt(0)), 1);
}

TEST(ArrayListGrowth, StepModeGrowsByGrowByAndRefusesAt65535)
{
    GrowthMode mode(0);
    zpArrayList list(false, 0, 1);
    for (uint16_t i = 1; i <= 5; ++i) {
        ASSERT_EQ(list.Append(P(i)).GetCode(), 0);
        EXPECT_EQ(list.GetAllocated(), i);
    }
    // Here initialSize is 3 and growBy 4: the first insertion allocates 3, the fourth finds them
    // full and goes to 3 + 4 = 7.
    zpArrayList stepped(false, 3, 4);
    ASSERT_EQ(stepped.Append(P(1)).GetCode(), 0);
    EXPECT_EQ(stepped.GetAllocated(), 3); // the first insertion takes initialSize
    Fill(stepped, {2, 3, 4});
    EXPECT_EQ(stepped.GetAllocated(), 7);

    zpArrayList big(false, 0, 1);
    ASSERT_EQ(big.Reserve(65535).GetCode(), 0);
    for (uint32_t i = 0; i < 65535; ++i)
        ASSERT_EQ(big.Append(P(1)).GetCode(), 0);
    EXPECT_EQ(big.Append(P(1)).GetCode(), 2);
    EXPECT_EQ(big.GetCount(), 65535);
}

TEST(ArrayListGrowth, GrowByZeroMeansFullOnceTheArrayIsFull)
{
    GrowthMode mode(0);
    // Two entries fit from initialSize; a growth by 0 adds no room, so the third insertion gets
    // the same code 2 as a list at its limit.
    zpArrayList list(false, 2, 0);
    Fill(list, {1, 2});
    EXPECT_EQ(list.Append(P(3)).GetCode(), 2);
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 2}));
}

TEST(ArrayListGrowth, FailedAllocationsLeaveTheListAsItWas)
{
    GrowthMode mode(0);
    zpArrayList list(false, 0, 1);
    Fill(list, {1, 2, 3});

    // A countdown of 1 makes the next allocation fail. The array holds exactly 3 entries after
    // growing one at a time, so this insertion cannot do without a new one.
    zpListDetail::gFailAllocationCountdown = 1;
    EXPECT_EQ(list.Append(P(4)).GetCode(), 3);
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(list.GetAllocated(), 3);

    zpListDetail::gFailAllocationCountdown = 1;
    EXPECT_EQ(list.Reserve(50).GetCode(), 3);
    EXPECT_EQ(list.GetAllocated(), 3);

    zpListDetail::gFailAllocationCountdown = 1;
    // Moving entries also allocates, so it can fail with 3; the order must then be untouched, not
    // half rotated.
    EXPECT_EQ(list.MoveRange(0, 0, 2).GetCode(), 3);
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(zpListDetail::gFailAllocationCountdown, 0u);
}

TEST(ArrayListGrowth, ReserveSetsTheExactSizeAndMayShrink)
{
    zpArrayList list(false, 4, 1);
    Fill(list, {1, 2});
    ASSERT_EQ(list.Reserve(100).GetCode(), 0);
    EXPECT_EQ(list.GetAllocated(), 100);
    ASSERT_EQ(list.Reserve(0).GetCode(), 0);
    EXPECT_EQ(list.GetAllocated(), 4); // largest of count 2, initialSize 4, request 0
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 2}));
}

// ---- insertion and errors ----

TEST(ArrayListInsert, InsertAtCountAppendsAndBeyondIsIndexError)
{
    zpArrayList list(false);
    Fill(list, {1, 2});
    // Index 2 equals the count and appends; 4 lies one past the new count of 3 and is refused.
    EXPECT_EQ(list.InsertAt(2, P(3)).GetCode(), 0);
    zpError bad = list.InsertAt(4, P(9));
    EXPECT_EQ(bad.GetCode(), 5);
    ASSERT_NE(bad.GetException(), nullptr);
    EXPECT_STREQ(bad.GetException()->GetFile(), "Src/Low/P/Primary/pAList");
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 2, 3}));
    // SetAt and Swap need an entry that exists, so index 3 is refused here with 3 entries, where
    // InsertAt would take it. GetAt and RemoveAt return a pointer and answer null instead of an
    // error.
    EXPECT_EQ(list.SetAt(3, P(9)).GetCode(), 5);
    EXPECT_EQ(list.Swap(0, 3).GetCode(), 5);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.RemoveAt(3), nullptr);
}

TEST(ArrayListInsert, SortedListKeepsOrderForAddAndInsertButNotForAppendOrInsertAt)
{
    zpArrayList list(false, 0, 1, &CompareNumbers);
    list.Sort(); // empty: only sets the flag
    EXPECT_TRUE(list.GetSortedFlag());

    struct Step {
        const char* op;
        intptr_t value;
        uint16_t index;       // for Insert and InsertAt
        uint16_t outIndex;    // expected position (Add, Insert, InsertFirst)
        std::vector<intptr_t> after;
        bool sorted;
    };
    // The steps run on one list, each starting from what the last one left. Insert asks for index
    // 0 with 30, but in a sorted list the order wins and 30 lands at 1, between 10 and 50. Append
    // and InsertAt put entries out of order and leave the flag set, so the flag alone does not
    // prove the order.
    const Step steps[] = {
        {"Add", 50, 0, 0, {50}, true},
        {"Add", 10, 0, 0, {10, 50}, true},
        {"InsertFirst", 70, 0, 2, {10, 50, 70}, true},
        {"Insert", 30, 0, 1, {10, 30, 50, 70}, true},
        {"InsertSorted", 60, 0, 3, {10, 30, 50, 60, 70}, true},
        {"Append", 20, 0, 0, {10, 30, 50, 60, 70, 20}, true},
        {"InsertAt", 5, 2, 0, {10, 30, 5, 50, 60, 70, 20}, true},
    };
    for (const Step& s : steps) {
        uint16_t out = 999;
        zpError r;
        std::string op = s.op;
        if (op == "Add")
            r = list.Add(P(s.value), &out);
        else if (op == "InsertFirst")
            r = list.InsertFirst(P(s.value), &out);
        else if (op == "Insert")
            r = list.Insert(s.index, P(s.value), &out);
        else if (op == "InsertSorted")
            r = list.InsertSorted(P(s.value), &out);
        else if (op == "Append")
            r = list.Append(P(s.value));
        else
            r = list.InsertAt(s.index, P(s.value));
        ASSERT_EQ(r.GetCode(), 0) << op;
        if (op != "Append" && op != "InsertAt") {
            EXPECT_EQ(out, s.outIndex) << op << " " << s.value;
        }
        EXPECT_EQ(Numbers(list), s.after) << op << " " << s.value;
        EXPECT_EQ(list.GetSortedFlag(), s.sorted) << op;
    }

    // Unlike Append and InsertAt, Swap and SetAt clear the flag. The Sort between them sets it
    // again, so that SetAt has a flag to clear.
    ASSERT_EQ(list.Swap(0, 1).GetCode(), 0);
    EXPECT_FALSE(list.GetSortedFlag());
    list.Sort();
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{5, 10, 20, 30, 50, 60, 70}));
    ASSERT_EQ(list.SetAt(0, P(99)).GetCode(), 0);
    EXPECT_FALSE(list.GetSortedFlag());
    EXPECT_FALSE(list.IsSorted());
}

TEST(ArrayListInsert, UnsortedInsertReportsTheIndexAskedFor)
{
    zpArrayList list(false);
    uint16_t out = 0;
    Fill(list, {1, 2, 3});
    ASSERT_EQ(list.Add(P(4), &out).GetCode(), 0);
    EXPECT_EQ(out, 3);
    ASSERT_EQ(list.Insert(1, P(5), &out).GetCode(), 0);
    EXPECT_EQ(out, 1);
    ASSERT_EQ(list.InsertFirst(P(6), &out).GetCode(), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{6, 1, 5, 2, 3, 4}));
}

TEST(ArrayListInsert, CopyConstructorCopiesPointersOnlyWhenNoErrorYet)
{
    zpArrayList list(false, 0, 1, &CompareNumbers, 7);
    Fill(list, {3, 1, 2});
    zpError ok(0);
    zpArrayList copy(ok, list);
    EXPECT_EQ(ok.GetCode(), 0);
    EXPECT_EQ(Numbers(copy), (std::vector<intptr_t>{3, 1, 2}));
    EXPECT_EQ(copy.GetCompareFunction(), &CompareNumbers);
    EXPECT_EQ(copy.GetCompareContext(), 7u);

    // AddAll goes through Add: a sorted target keeps its order.
    zpArrayList sorted(false, 0, 1, &CompareNumbers);
    sorted.Sort();
    ASSERT_EQ(sorted.AddAll(list).GetCode(), 0);
    EXPECT_EQ(Numbers(sorted), (std::vector<intptr_t>{1, 2, 3}));

    // An error already set on entry stops the copy: the new list stays empty and the code is still
    // the 3 it came with.
    zpError failed(3);
    zpArrayList none(failed, list);
    EXPECT_EQ(failed.GetCode(), 3);
    EXPECT_EQ(none.GetCount(), 0);
}

// ---- searching ----

TEST(ArrayListSearch, BinarySearchHitsAndInsertionPoints)
{
    zpArrayList list(false, 0, 1, &CompareNumbers);
    uint16_t index = 77;
    // A miss still writes the index: in an empty list the 77 becomes 0, the place to insert.
    EXPECT_FALSE(list.BinarySearch(P(1), index));
    EXPECT_EQ(index, 0);

    Fill(list, {10, 20, 20, 30, 40});
    struct Case {
        intptr_t key;
        bool found;
        uint16_t index;
    };
    // For a missing key the index is where it would go: 25 belongs at 3, after both 20s, and 45 at
    // 5, which is the count. The search for 20 looks first at the middle of 0 to 4, index 2, and
    // stops there, so with equal entries the first one is not promised.
    const Case cases[] = {
        {5, false, 0}, {10, true, 0}, {15, false, 1}, {20, true, 2}, // the middle entry is met first
        {25, false, 3}, {30, true, 3}, {35, false, 4}, {40, true, 4}, {45, false, 5},
    };
    for (const Case& c : cases) {
        index = 999;
        EXPECT_EQ(list.BinarySearch(P(c.key), index), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

TEST(ArrayListSearch, IndexOfCountAndFindInSortedAndUnsortedLists)
{
    zpArrayList list(false, 0, 1, &CompareNumbers);
    Fill(list, {30, 20, 10, 20, 20});
    uint16_t index = 0;
    EXPECT_TRUE(list.IndexOf(P(20), index));
    EXPECT_EQ(index, 1); // unsorted: the first equal entry
    EXPECT_EQ(list.CountEqual(P(20)), 3);
    EXPECT_FALSE(list.Contains(P(99)));

    list.Sort();
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{10, 20, 20, 20, 30}));
    EXPECT_EQ(list.CountEqual(P(20)), 3);
    EXPECT_EQ(list.CountEqual(P(25)), 0);
    EXPECT_EQ(list.CountEqual(P(10)), 1);
    EXPECT_EQ(N(list.Find(P(30))), 30);
    EXPECT_EQ(list.Find(P(31)), nullptr);

    // A compare function of the call's own: numbers equal when in the same decade.
    auto decade = [](const void* e, const void* k, uintptr_t) -> int16_t {
        // Integer division puts 30 and 34 both at 3, and 27 with the 20s at 2. The decades rise in
        // the same order as the numbers, so this function can search a list sorted by
        // CompareNumbers.
        intptr_t a = N(e) / 10, b = N(k) / 10;
        return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
    };
    EXPECT_EQ(N(list.Find(P(34), decade)), 30);
    EXPECT_EQ(list.CountEqual(P(27), decade), 3);
}

TEST(ArrayListSearch, AddressListComparesPointersAndReportsNoCompareFunction)
{
    zpArrayList list(false);
    EXPECT_EQ(list.GetCompareFunction(), nullptr);
    // The entries are the addresses of two locals whose order in memory is not fixed, so the
    // expected first one is worked out with min.
    int a = 0, b = 0;
    ASSERT_EQ(list.Append(&b).GetCode(), 0);
    ASSERT_EQ(list.Append(&a).GetCode(), 0);
    EXPECT_TRUE(list.Contains(&a));
    list.Sort();
    EXPECT_EQ(list.GetAt(0), std::min<void*>(&a, &b));
    EXPECT_TRUE(list.IsSorted());
}

TEST(ArrayListSearch, IsSortedUsesTheGivenCompareAndContext)
{
    zpArrayList list(false, 0, 1, &CompareNumbers);
    Fill(list, {1, 2, 3});
    EXPECT_TRUE(list.IsSorted());
    // The context chooses the direction: 1 negates the result, so 1, 2, 3 counts as unsorted, and
    // 0 leaves it alone. This shows that the context reaches the function.
    auto reverse = [](const void* e, const void* k, uintptr_t context) -> int16_t {
        return static_cast<int16_t>(context == 1 ? -CompareNumbers(e, k, 0) : CompareNumbers(e, k, 0));
    };
    EXPECT_FALSE(list.IsSorted(reverse, 1));
    EXPECT_TRUE(list.IsSorted(reverse, 0));
}

// ---- sorting ----

TEST(ArrayListSort, SortsLikeStdSortForAssortedInputs)
{
    std::mt19937 random(12345);
    std::vector<std::vector<intptr_t>> inputs;
    for (size_t n : {2u, 3u, 4u, 5u, 6u, 17u, 1000u}) {
        std::vector<intptr_t> v(n);
        for (auto& x : v)
            x = static_cast<intptr_t>(random() % 7); // many equal elements
        inputs.push_back(v);
    }
    std::vector<intptr_t> big(65535);
    for (auto& x : big)
        x = static_cast<intptr_t>(random() % 100000);
    inputs.push_back(big);
    // Input already in order, in reverse or all equal is known to be hard on a plain quicksort,
    // and 65535 entries are the most a list can hold.
    std::vector<intptr_t> ascending(65535), descending(65535), same(65535, 4);
    for (size_t i = 0; i < ascending.size(); ++i) {
        ascending[i] = static_cast<intptr_t>(i);
        descending[i] = static_cast<intptr_t>(65535 - i);
    }
    inputs.push_back(ascending);
    inputs.push_back(descending);
    inputs.push_back(same);

    for (const auto& input : inputs) {
        zpArrayList list(false, 0, 1, &CompareNumbers);
        ASSERT_EQ(list.Reserve(static_cast<uint16_t>(input.size())).GetCode(), 0);
        for (intptr_t x : input)
            ASSERT_EQ(list.Append(P(x)).GetCode(), 0);
        list.Sort();
        auto expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Numbers(list), expected) << "size " << input.size();
        EXPECT_TRUE(list.GetSortedFlag());
    }
}

// Passing true makes the list call the objects' own Compare. Cut to 16 signed bits, 100000 would
// become 100000 - 131072 = -31072, and greater would read as smaller.
TEST(ArrayListSort, ObjectListComparesThroughCompareWithoutTruncatingIt)
{
    // Item::Compare answers +-100000: read as 16 bits that would flip its sign.
    zpArrayList list(true);
    Item i3(3), i1(1), i2(2);
    ASSERT_EQ(list.Append(&i3).GetCode(), 0);
    ASSERT_EQ(list.Append(nullptr).GetCode(), 0);
    ASSERT_EQ(list.Append(&i1).GetCode(), 0);
    ASSERT_EQ(list.Append(&i2).GetCode(), 0);
    list.Sort(); // null entries sort first instead of being called through
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(1), &i1);
    EXPECT_EQ(list.GetAt(2), &i2);
    EXPECT_EQ(list.GetAt(3), &i3);
    // The key is another object of value 2, so Find has to go by Compare and not by address.
    Item key(2);
    EXPECT_EQ(list.Find(&key), &i2);
    // The items are on the stack and are destroyed before the list, which was declared first; the
    // list is emptied so that it holds none of them by then.
    list.RemoveAll();
}

// ---- moving ----

TEST(ArrayListMoveRange, RotatesTheSpanBothWays)
{
    struct Case {
        const char* before;
        uint16_t first, last;
        int32_t distance;
        Error_t_t code;
        const char* after;
    };
    // In abcdef the block cde, 2 to 4, moved by -2 starts at 0 and ab slides behind it, giving
    // cdeabf. In abcde moving ab by 3 ends it at 4, the last index; by 4 it would end at 5, past
    // the list, so the call is refused and the order stays.
    const Case cases[] = {
        {"abcdef", 2, 4, -2, 0, "cdeabf"},
        {"abcde", 0, 1, 3, 0, "cdeab"},
        {"abcde", 0, 1, 4, 5, "abcde"},
        {"abcdef", 0, 3, 1, 0, "eabcdf"},  // block longer than the run it passes
        {"abcdef", 3, 5, -3, 0, "defabc"},
        {"abcdef", 4, 4, -4, 0, "eabcdf"},
        {"abcdef", 1, 1, 0, 0, "abcdef"},
        {"abcdef", 3, 2, 1, 5, "abcdef"},  // first above last
        {"abcdef", 4, 6, -1, 5, "abcdef"}, // last not below count
        {"abcdef", 1, 3, -2, 5, "abcdef"}, // would start before 0
        {"", 0, 0, 0, 5, ""},
    };
    for (const Case& c : cases) {
        zpArrayList list(false);
        FillLetters(list, c.before);
        EXPECT_EQ(list.MoveRange(c.first, c.last, c.distance).GetCode(), c.code)
            << c.before << " " << c.first << ".." << c.last << " by " << c.distance;
        EXPECT_EQ(Letters(list), c.after) << c.before << " " << c.first << ".." << c.last << " by " << c.distance;
    }
}

// ---- removing and deleting ----

TEST(ArrayListRemove, RemovalByKeyPositionAndPointer)
{
    zpArrayList list(false, 0, 1, &CompareNumbers);
    Fill(list, {1, 2, 3, 2, 4});
    EXPECT_EQ(N(list.Remove(P(2))), 2);
    EXPECT_EQ(list.Remove(P(9)), nullptr);
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 3, 2, 4}));
    EXPECT_EQ(N(list.RemoveFirst()), 1);
    EXPECT_EQ(N(list.RemoveLast()), 4);
    list.RemoveItem(P(77)); // not there: nothing happens
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{3, 2}));

    zpArrayList other(false);
    Fill(other, {2, 8});
    list.RemoveList(other);
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{3}));

    // RemoveAll empties the list but keeps its array; FreeStorage is what gives the array back.
    list.RemoveAll();
    EXPECT_EQ(list.RemoveFirst(), nullptr);
    EXPECT_EQ(list.RemoveLast(), nullptr);
    EXPECT_NE(list.GetAllocated(), 0); // storage kept
    list.FreeStorage();
    EXPECT_EQ(list.GetAllocated(), 0);
}

TEST(ArrayListRemove, DeleteAllDeletesObjectsAndSkipsNullEntries)
{
    int deaths = 0;
    // With true, DeleteAll deletes the entries as objects, and each Item reports its end in
    // deaths. Two deaths for three entries show that the null was skipped. Unlike RemoveAll, it
    // also frees the array.
    zpArrayList list(true);
    ASSERT_EQ(list.Append(new Item(1, &deaths)).GetCode(), 0);
    ASSERT_EQ(list.Append(nullptr).GetCode(), 0);
    ASSERT_EQ(list.Append(new Item(2, &deaths)).GetCode(), 0);
    list.DeleteAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAllocated(), 0);

    zpArrayList raw(false);
    // This entry is raw memory with no object in it, so the list is made with false and the memory
    // comes from plain operator new, to match the way it is released.
    ASSERT_EQ(raw.Append(::operator new(16)).GetCode(), 0);
    raw.DeleteAll(); // released with the global deallocation function (leak checkers see it)
    EXPECT_EQ(raw.GetCount(), 0);
}

TEST(ArrayListForEach, StopsAtTheFirstError)
{
    zpArrayList list(false);
    Fill(list, {1, 2, 3, 4});
    struct Seen {
        std::vector<intptr_t> values;
    } seen;
    auto visit = [](void* e, uintptr_t context) -> zpError {
        auto* s = reinterpret_cast<Seen*>(context);
        s->values.push_back(N(e));
        // The entry that gives the error has been visited, those after it have not: 3 is seen, 4
        // is not.
        return N(e) == 3 ? zpError(42) : zpError(0);
    };
    EXPECT_EQ(list.ForEach(visit, reinterpret_cast<uintptr_t>(&seen)).GetCode(), 42);
    EXPECT_EQ(seen.values, (std::vector<intptr_t>{1, 2, 3}));
}

// ---- the typed list ----

namespace {

// As the first base of Late, this class takes up the start of the object and so pushes the Item
// part to a higher address.
class Named {
public:
    virtual ~Named() = default;
    char mTag[24] = "padding before the base";
};

// zpBase is not the first base here: its address differs from the object's.
class Late : public Named, public Item {
public:
    Late(int value, int* deaths) : Item(value, deaths) {}
};

} // namespace

TEST(TypedArrayList, ElementsBehindAnotherBaseCompareAndDeleteCorrectly)
{
    int deaths = 0;
    zpTArrayList<Late> list(true);
    Late* a = new Late(2, &deaths);
    Late* b = new Late(1, &deaths);
    ASSERT_EQ(list.Add(a).GetCode(), 0);
    ASSERT_EQ(list.Add(b).GetCode(), 0);
    list.Sort();
    EXPECT_EQ(list.GetAt(0), b);
    EXPECT_EQ(list.GetAt(1), a);
    EXPECT_EQ(list.Find(a), a);
    EXPECT_TRUE(list.Contains(b));

    zpArrayIterator it(list.GetArrayList());
    // The untyped iterator hands out what the array stores, the zpBase address. It must be cast to
    // zpBase*; casting it straight to Late* would give a wrong address.
    EXPECT_EQ(static_cast<zpBase*>(it.First()), static_cast<zpBase*>(b));

    list.DeleteAll();
    EXPECT_EQ(deaths, 2);
}

TEST(TypedArrayList, PlainTypesAreDeletedAsThemselves)
{
    zpTArrayList<std::string> list(false);
    // A string of 100 characters is too long for the space common libraries keep inside the
    // object, so it has a buffer that its destructor must free.
    ASSERT_EQ(list.Append(new std::string(100, 'x')).GetCode(), 0);
    EXPECT_EQ(list.GetAt(0)->size(), 100u);
    list.DeleteAll(); // the string's own buffer goes too (ASan would see a leak)
    EXPECT_EQ(list.GetCount(), 0);
}

// ---- iterators ----

TEST(ArrayIterator, EmptyListWalksNothingAndLastWraps)
{
    zpArrayList list(false);
    zpArrayIterator it(&list);
    EXPECT_EQ(it.First(), nullptr);
    // Last goes to the count minus 1; for an empty list 0 - 1 wraps in 16 bits to 65535, where
    // there is no entry.
    EXPECT_EQ(it.Last(), nullptr);
    EXPECT_EQ(it.GetPosition(), 65535);
    EXPECT_EQ(it.FirstMatch(), nullptr);
}

TEST(ArrayIterator, WalksBothWaysAndWrapsAroundPositionZero)
{
    zpArrayList list(false);
    Fill(list, {1, 2, 3});
    zpArrayIterator it(&list);
    std::vector<intptr_t> forward, backward;
    for (void* e = it.First(); e != nullptr; e = it.Next())
        forward.push_back(N(e));
    // Going back from position 0 wraps to 65535 and gives null, which ends the loop; one step on
    // from there is 0 again.
    for (void* e = it.Last(); e != nullptr; e = it.Previous())
        backward.push_back(N(e));
    EXPECT_EQ(forward, (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(backward, (std::vector<intptr_t>{3, 2, 1}));
    EXPECT_EQ(it.GetPosition(), 65535);
    EXPECT_EQ(N(it.Next()), 1); // wraps to position 0
    EXPECT_EQ(N(it.Current()), 1);
}

TEST(ArrayIterator, FilterSelectsElementsInBothDirections)
{
    zpArrayList list(false);
    Fill(list, {1, 2, 3, 4, 5, 6, 7});
    zpArrayIterator it(&list);
    EXPECT_EQ(it.GetFilter(), &zpIteratorBase::AcceptAll);
    auto even = [](const void* e, uintptr_t) -> uint16_t { return N(e) % 2 == 0; };
    it.SetFilter(even, 5);
    EXPECT_EQ(it.GetFilterContext(), 5u);
    std::vector<intptr_t> forward, backward;
    for (void* e = it.FirstMatch(); e != nullptr; e = it.NextMatch())
        forward.push_back(N(e));
    for (void* e = it.LastMatch(); e != nullptr; e = it.PreviousMatch())
        backward.push_back(N(e));
    EXPECT_EQ(forward, (std::vector<intptr_t>{2, 4, 6}));
    EXPECT_EQ(backward, (std::vector<intptr_t>{6, 4, 2}));

    auto none = [](const void*, uintptr_t) -> uint16_t { return 0; };
    it.SetFilter(none, 0);
    EXPECT_EQ(it.FirstMatch(), nullptr);
    EXPECT_EQ(it.LastMatch(), nullptr);
}

TEST(ArrayIterator, NullElementEndsTheWalk)
{
    zpArrayList list(false);
    // The 0 is stored as a null entry. A walk reports its end by null, so it cannot tell the two
    // apart and the 3 is not reached.
    Fill(list, {1, 0, 3});
    zpArrayIterator it(&list);
    EXPECT_EQ(N(it.FirstMatch()), 1);
    EXPECT_EQ(it.NextMatch(), nullptr);
    // The snapshot of SortBy is what a walk would see: up to the null.
    ASSERT_EQ(it.SortBy(&CompareNumbers, 0).GetCode(), 0);
    EXPECT_EQ(it.GetList()->GetCount(), 1);
}

TEST(ArrayIterator, ForEachMatchStopsAtTheFirstErrorOfTheAcceptedElements)
{
    zpArrayList list(false);
    Fill(list, {1, 2, 3, 4, 5, 6});
    zpArrayIterator it(&list);
    // The filter comes first: 2 is not shown to the visitor, 3 is and gives error 9, and 5 is no
    // longer reached.
    it.SetFilter([](const void* e, uintptr_t) -> uint16_t { return N(e) % 2 == 1; }, 0);
    std::vector<intptr_t> seen;
    auto visit = [](void* e, uintptr_t context) -> zpError {
        reinterpret_cast<std::vector<intptr_t>*>(context)->push_back(N(e));
        return N(e) == 3 ? zpError(9) : zpError(0);
    };
    EXPECT_EQ(it.ForEachMatch(visit, reinterpret_cast<uintptr_t>(&seen)).GetCode(), 9);
    EXPECT_EQ(seen, (std::vector<intptr_t>{1, 3}));
}

TEST(ArrayIterator, SortByWalksASnapshotThatLaterChangesDoNotReach)
{
    zpArrayList list(false);
    Fill(list, {3, 1, 2});
    zpArrayIterator it(&list);
    EXPECT_FALSE(it.IsSortMode());
    ASSERT_EQ(it.SortBy(&CompareNumbers, 4).GetCode(), 0);
    EXPECT_TRUE(it.IsSortMode());
    EXPECT_EQ(it.GetCompareFunction(), &CompareNumbers);
    EXPECT_EQ(it.GetCompareContext(), 4u);
    // This takes the 3 out of the list, while the snapshot made by SortBy still has it: the walk
    // gives 1, 2, 3 and the list is left with 1, 2.
    list.RemoveAt(0);
    std::vector<intptr_t> walked;
    for (void* e = it.First(); e != nullptr; e = it.Next())
        walked.push_back(N(e));
    EXPECT_EQ(walked, (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(Numbers(list), (std::vector<intptr_t>{1, 2}));

    // Re-sorting in sort mode orders the same snapshot anew.
    auto reverse = [](const void* e, const void* k, uintptr_t) -> int16_t {
        return static_cast<int16_t>(-CompareNumbers(e, k, 0));
    };
    ASSERT_EQ(it.SortBy(reverse, 0).GetCode(), 0);
    EXPECT_EQ(N(it.First()), 3);

    // A copy walks its own copy of the snapshot.
    zpArrayIterator copy(it);
    EXPECT_TRUE(copy.IsSortMode());
    EXPECT_EQ(N(copy.Last()), 1);

    // Leaving sort mode walks the list again; a new SortBy starts afresh.
    zpArrayList other(false);
    Fill(other, {9, 8});
    // Setting a list leaves sort mode and forgets the compare function; otherwise the walk would
    // go on over the old 3, 2, 1 instead of 9, 8.
    it.SetList(&other);
    EXPECT_FALSE(it.IsSortMode());
    EXPECT_EQ(it.GetCompareFunction(), nullptr);
    EXPECT_EQ(N(it.First()), 9);
    ASSERT_EQ(it.SortBy(&CompareNumbers, 0).GetCode(), 0);
    walked.clear();
    for (void* e = it.First(); e != nullptr; e = it.Next())
        walked.push_back(N(e));
    EXPECT_EQ(walked, (std::vector<intptr_t>{8, 9}));
}
