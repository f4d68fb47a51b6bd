/*
 * Exercises a growable list of zpBase pointers and its iterator, mostly with one-letter items so
 * that a whole list can be compared as a short string. The elements belong to the test and the
 * list refers to them, which is why the item store is declared before the lists and outlives them.
 * Results come back as error codes, null pointers or output arguments, and the tests check after a
 * refusal that the list is unchanged. Sorting sets a flag that decides how later insertions and
 * searches work, so the order of calls matters in many tests.
 */
#include "Src/Low/P/Primary/pMovALst.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/Primary/ListTestItems.h"

using namespace listtest;

namespace {

// Owns the items of a test; the list only points at them.
struct Items {
    // Each item is allocated separately, so the pointers handed to a list stay valid when the
    // vector grows and moves its entries.
    std::vector<std::unique_ptr<Item>> store;
    Item* Make(int value)
    {
        store.push_back(std::make_unique<Item>(value));
        return store.back().get();
    }
};

// A null element shows as '0', which lets expected strings such as "a0c" describe lists with gaps.
std::string Letters(const zpMoveableArrayList& list)
{
    std::string out;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        const zpBase* e = list.GetAt(i);
        out += e == nullptr ? '0' : static_cast<char>(static_cast<const Item*>(e)->Value());
    }
    return out;
}

// The reverse of Letters: '0' appends a null element. The function must return void because a
// failing ASSERT leaves it with a plain return, and that ends the helper but not the calling test.
void FillLetters(Items& items, zpMoveableArrayList& list, const std::string& letters)
{
    for (char c : letters)
        ASSERT_EQ(list.Append(c == '0' ? nullptr : items.Make(c)).GetCode(), 0);
}

// The key arrives untyped and is read as zpBase before the step down to Item, so callers must pass
// a pointer that was converted from zpBase. The result is negative, zero or positive: 'a' against
// 'b' gives -1.
int16_t ByValue(const zpBase* element, const void* key, uintptr_t)
{
    int a = static_cast<const Item*>(element)->Value();
    int b = static_cast<const Item*>(static_cast<const zpBase*>(key))->Value();
    return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
}

} // namespace

TEST(MoveableArrayList, DefaultListAllocatesOneThenGrowsByOne)
{
    GrowthMode mode(0);
    Items items;
    zpMoveableArrayList list;
    EXPECT_EQ(list.GetInitialSize(), 1);
    ASSERT_EQ(list.Add(items.Make(1)).GetCode(), 0);
    // The first insertion allocates the initial size of 1; the second finds the list full and adds
    // one slot.
    EXPECT_EQ(list.GetAllocated(), 1);
    ASSERT_EQ(list.Add(items.Make(2)).GetCode(), 0);
    EXPECT_EQ(list.GetAllocated(), 2);

    zpMoveableArrayList zero(0, 3);
    EXPECT_EQ(zero.GetInitialSize(), 1); // 0 becomes 1
}

TEST(MoveableArrayList, DoublingModeRefusesThe65536thElement)
{
    GrowthMode mode(1);
    // One item can fill the whole list, since the same pointer may be entered repeatedly and the
    // list does not own it.
    Item shared(1);
    zpMoveableArrayList list(1, 1);
    for (uint32_t i = 0; i < 65535; ++i)
        ASSERT_EQ(list.Append(&shared).GetCode(), 0);
    // Doubling from 1 reaches 32768, and the next step would be 65536, which a 16-bit count cannot
    // hold. The allocation therefore ends at 65535.
    EXPECT_EQ(list.GetAllocated(), 65535);
    zpError full = list.Append(&shared);
    EXPECT_EQ(full.GetCode(), 2);
    // Checked with ASSERT because the next line reads through the pointer.
    ASSERT_NE(full.GetException(), nullptr);
    EXPECT_STREQ(full.GetException()->GetFile(), "Src/Low/P/Primary/pMovALst");
    EXPECT_EQ(list.GetCount(), 65535);
}

TEST(MoveableArrayList, NullElementsAreReportedNotCalledThrough)
{
    Items items;
    zpMoveableArrayList sorted;
    ASSERT_EQ(sorted.Add(items.Make('b')).GetCode(), 0);
    // Sorting a single element is enough to set the flag, and with it the strict insertions have
    // an order to protect.
    ASSERT_EQ(sorted.Sort().GetCode(), 0);
    ASSERT_TRUE(sorted.GetSortedFlag());

    // Strict insertions refuse a null element in a sorted list.
    EXPECT_EQ(sorted.AddStrict(nullptr).GetCode(), 118);
    EXPECT_EQ(sorted.InsertStrict(0, nullptr).GetCode(), 118);
    EXPECT_EQ(sorted.InsertFirstStrict(nullptr).GetCode(), 118);
    EXPECT_EQ(sorted.InsertSortedStrict(nullptr).GetCode(), 118);
    EXPECT_EQ(Letters(sorted), "b");
    // Those that place the element where asked take it, and the flag stays.
    EXPECT_EQ(sorted.AppendStrict(nullptr).GetCode(), 0);
    // The list now holds null, b, null. Both nulls sit at the ends, so removing the first and last
    // element below restores "b".
    EXPECT_EQ(sorted.InsertAtStrict(0, nullptr).GetCode(), 0);
    EXPECT_EQ(sorted.GetCount(), 3);
    EXPECT_TRUE(sorted.GetSortedFlag());
    sorted.RemoveFirst();
    sorted.RemoveLast();

    // The plain form inserts it into an unsorted list; a walk then stops at it.
    zpMoveableArrayList plain;
    ASSERT_EQ(plain.Add(items.Make('a')).GetCode(), 0);
    ASSERT_EQ(plain.Add(nullptr).GetCode(), 0);
    ASSERT_EQ(plain.Add(items.Make('c')).GetCode(), 0);
    int visited = 0;
    // The callback has no captures, as it is passed with a separate context value; the address of
    // the counter travels in that value.
    auto count = [](zpBase*, uintptr_t context) -> zpError {
        ++*reinterpret_cast<int*>(context);
        return 0;
    };
    EXPECT_EQ(plain.ForEach(count, reinterpret_cast<uintptr_t>(&visited)).GetCode(), 118);
    // The walk counted 'a' and stopped at the null before calling the callback for it, so 'c' was
    // not reached.
    EXPECT_EQ(visited, 1);

    // A sort meets it: 118, and the flag is set all the same.
    EXPECT_EQ(plain.Sort().GetCode(), 118);
    EXPECT_TRUE(plain.GetSortedFlag());

    // A sorted insertion whose search meets it fails and changes nothing.
    zpMoveableArrayList broken;
    FillLetters(items, broken, "a0c");
    ASSERT_EQ(broken.Sort().GetCode(), 118);
    // The order left behind by a failed sort is not something to rely on, so the comparison uses
    // whatever the list holds now.
    std::string before = Letters(broken);
    EXPECT_EQ(broken.Add(items.Make('b')).GetCode(), 118);
    EXPECT_EQ(Letters(broken), before);
    // So does a range search: the error, not an empty range.
    uint16_t first = 9, last = 9;
    // The outputs start at 9 so that the zeros below prove they are written even when the search
    // fails.
    EXPECT_EQ(broken.EqualRange(nullptr, items.Make('b'), first, last).GetCode(), 118);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);

    zpError status(0);
    // Zero is also the answer for equal elements, so a caller has to look at the status before
    // using the result.
    EXPECT_EQ(broken.CompareItems(status, nullptr, items.Make('a')), 0);
    EXPECT_EQ(status.GetCode(), 118);
}

TEST(MoveableArrayList, SortedInsertionAndSearchThroughCompare)
{
    Items items;
    zpMoveableArrayList list;
    // Sorting the empty list sets the flag, and from then on Add looks for the right place instead
    // of appending.
    ASSERT_EQ(list.Sort().GetCode(), 0);
    uint16_t out = 0;
    for (char c : std::string("dbfac")) {
        // The output argument is the index where the element landed. For d, b, f, a, c it is 0, 0,
        // 2, 0, 2.
        ASSERT_EQ(list.Add(items.Make(c), &out).GetCode(), 0);
        EXPECT_EQ(Letters(list)[out], c);
    }
    EXPECT_EQ(Letters(list), "abcdf");
    Item key('c');
    uint16_t index = 0;
    EXPECT_TRUE(list.BinarySearch(&key, index));
    EXPECT_EQ(index, 2);
    Item missing('e');
    EXPECT_FALSE(list.BinarySearch(&missing, index));
    // A failed search still gives a useful index, the place where the key would go: 'e' belongs
    // after 'd' at 3 and before 'f' at 4.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(static_cast<Item*>(list.Find(&key))->Value(), 'c');
    EXPECT_EQ(list.CountEqual(&key), 1);
    // Remove matches by value and hands back the element that was in the list, not the key; the
    // item store still owns it.
    EXPECT_EQ(static_cast<Item*>(list.Remove(&key))->Value(), 'c');
    EXPECT_EQ(Letters(list), "abdf");
}

TEST(MoveableArrayList, EqualRangeOfARunOfEqualElements)
{
    Items items;
    zpMoveableArrayList list;
    FillLetters(items, list, "abbbc");
    Item a('a'), b('b'), c('c'), d('d');
    uint16_t first = 9, last = 9;
    // Without the sorted flag the search is refused with 4, and the preset outputs are cleared as
    // well.
    EXPECT_EQ(list.EqualRange(nullptr, &b, first, last).GetCode(), 4); // not sorted yet
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);

    ASSERT_EQ(list.Sort().GetCode(), 0);
    struct Case {
        const Item* key;
        uint16_t first, last;
    };
    // The range is half open. In "abbbc" the three b's occupy 1 to 3, so the result is 1 and 4. A
    // key that is missing gives 0 and 0, not the place where it would be inserted.
    const Case cases[] = {{&b, 1, 4}, {&a, 0, 1}, {&c, 4, 5}, {&d, 0, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(list.EqualRange(nullptr, k.key, first, last).GetCode(), 0);
        EXPECT_EQ(first, k.first) << static_cast<char>(k.key->Value());
        EXPECT_EQ(last, k.last) << static_cast<char>(k.key->Value());
    }
    // With a compare function of the call's own.
    EXPECT_EQ(list.EqualRange(&ByValue, &b, first, last).GetCode(), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 4);

    zpMoveableArrayList empty;
    // This list was never sorted either, yet being empty it gives 0 and not the code 4 seen above.
    EXPECT_EQ(empty.EqualRange(nullptr, &b, first, last).GetCode(), 0);
}

TEST(MoveableArrayList, IndexesOutOfRangeAreRefused)
{
    Items items;
    zpMoveableArrayList list;
    FillLetters(items, list, "ab");
    EXPECT_EQ(list.InsertAt(3, items.Make('x')).GetCode(), 5);
    EXPECT_EQ(list.Swap(0, 2).GetCode(), 5);
    // The methods that return an element answer a bad index with null. As null may also be a
    // stored element, the result alone does not tell the two apart.
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.SetAt(2, items.Make('x')), nullptr);
    EXPECT_EQ(list.RemoveAt(2), nullptr);
    EXPECT_EQ(Letters(list), "ab");

    // SetAt returns the element it replaced, so an owner can dispose of it.
    EXPECT_EQ(static_cast<Item*>(list.SetAt(1, items.Make('z')))->Value(), 'b');
    EXPECT_EQ(Letters(list), "az");

    list.RemoveAll();
    EXPECT_EQ(list.RemoveFirst(), nullptr);
    EXPECT_EQ(list.RemoveLast(), nullptr);
}

TEST(MoveableArrayList, RemoveItemTakesTheLaterOfTwoEntries)
{
    Items items;
    Item* x = items.Make('x');
    zpMoveableArrayList list;
    ASSERT_EQ(list.Append(x).GetCode(), 0);
    ASSERT_EQ(list.Append(items.Make('y')).GetCode(), 0);
    ASSERT_EQ(list.Append(x).GetCode(), 0);
    // From x, y, x the later x goes and "xy" remains; taking the earlier one would leave "yx".
    EXPECT_TRUE(list.RemoveItem(x));
    EXPECT_EQ(Letters(list), "xy");
    Item other('q');
    EXPECT_FALSE(list.RemoveItem(&other));
}

TEST(MoveableArrayList, IndexOfInAnUnsortedListNeverFindsANullKey)
{
    Items items;
    zpMoveableArrayList list;
    FillLetters(items, list, "ab");
    uint16_t index = 0;
    EXPECT_FALSE(list.IndexOf(nullptr, index));
    // A separate object with the same value as the stored one: the unsorted search finds it by
    // comparing, not by address.
    Item b('b');
    EXPECT_TRUE(list.IndexOf(&b, index));
    EXPECT_EQ(index, 1);
}

namespace {

// Removes itself (and optionally another element) from a list when deleted.
class SelfRemoving : public zpBase {
public:
    SelfRemoving(zpMoveableArrayList* list, int* deaths) : mList(list), mDeaths(deaths) {}
    // Changes the list while DeleteAll is working on it, which is the situation under test. The
    // element named by mAlso is taken out of the list but stays alive.
    ~SelfRemoving() override
    {
        ++*mDeaths;
        mList->RemoveItem(this);
        if (mAlso != nullptr)
            mList->RemoveItem(mAlso);
    }
    // Must outlive this object, because the destructor calls into the list.
    zpMoveableArrayList* mList;
    int* mDeaths;
    zpBase* mAlso = nullptr;
};

} // namespace

TEST(MoveableArrayList, DeleteAllCopesWithDestructorsThatChangeTheList)
{
    int deaths = 0;
    zpMoveableArrayList list;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(list.Append(new SelfRemoving(&list, &deaths)).GetCode(), 0);
    EXPECT_EQ(list.DeleteAll().GetCode(), 0);
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(list.GetCount(), 0);

    // The last element's destructor takes the first one out of the list (not
    // deleting it): the others are still deleted exactly once, where walking
    // back over the shifted entries would meet the deleted last one again.
    deaths = 0;
    auto* first = new SelfRemoving(&list, &deaths);
    auto* middle = new SelfRemoving(&list, &deaths);
    auto* last = new SelfRemoving(&list, &deaths);
    last->mAlso = first;
    ASSERT_EQ(list.Append(first).GetCode(), 0);
    ASSERT_EQ(list.Append(middle).GetCode(), 0);
    ASSERT_EQ(list.Append(last).GetCode(), 0);
    // A null element at the end must not disturb the deletion or turn its result into an error.
    ASSERT_EQ(list.Append(nullptr).GetCode(), 0);
    EXPECT_EQ(list.DeleteAll().GetCode(), 0);
    // Last and middle were deleted. First had been taken out by the destructor of last, so the
    // list no longer knew of it.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.GetCount(), 0);
    delete first; // it left the list alive
    // The list had to be alive for this deletion too, since the destructor still asks it to remove
    // the element.
    EXPECT_EQ(deaths, 3);
}

TEST(MoveableArrayList, ReserveCompactAndInit)
{
    Items items;
    zpMoveableArrayList list(2, 1);
    FillLetters(items, list, "abc");
    ASSERT_EQ(list.Reserve(40).GetCode(), 0);
    EXPECT_EQ(list.GetAllocated(), 40);
    ASSERT_EQ(list.Compact().GetCode(), 0);
    // Compacting cuts the 40 slots down to the three in use, which leaves no room for another
    // element.
    EXPECT_EQ(list.GetAllocated(), 3);
    EXPECT_EQ(Letters(list), "abc");

    // The list is full after Compact, so the next Append has to allocate, and the countdown of 1
    // makes that allocation fail. The error is 3 and the old contents stay.
    zpListDetail::gFailAllocationCountdown = 1;
    EXPECT_EQ(list.Append(items.Make('d')).GetCode(), 3);
    EXPECT_EQ(Letters(list), "abc");

    // Init drops the elements and the storage and takes over new sizes, compare function and
    // context. The items themselves remain in their store.
    list.Init(4, 2, &ByValue, 3);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAllocated(), 0);
    EXPECT_EQ(list.GetCompareFunction(), &ByValue);
    EXPECT_EQ(list.GetCompareContext(), 3u);
    ASSERT_EQ(list.Append(items.Make('z')).GetCode(), 0);
    // The first allocation after Init uses the new initial size.
    EXPECT_EQ(list.GetAllocated(), 4);
}

// ---- iterator ----

TEST(MoveableArrayIterator, MatchWalksAndWrapAround)
{
    Items items;
    zpMoveableArrayList list;
    FillLetters(items, list, "abc");
    zpMoveableArrayIterator it(&list);
    // Any nonzero result means a match.
    auto onlyB = [](const void* e, uintptr_t) -> uint16_t {
        return static_cast<const Item*>(static_cast<const zpBase*>(e))->Value() == 'b';
    };
    it.SetFilter(onlyB, 0);
    EXPECT_EQ(static_cast<Item*>(it.FirstMatch())->Value(), 'b');
    EXPECT_EQ(it.NextMatch(), nullptr);
    // With a single match in the list the wrapping step goes round the end and arrives at the same
    // element again.
    EXPECT_EQ(static_cast<Item*>(it.NextMatchWrap())->Value(), 'b');
    EXPECT_EQ(static_cast<Item*>(it.LastMatch())->Value(), 'b');
    EXPECT_EQ(it.PreviousMatch(), nullptr);
    EXPECT_EQ(static_cast<Item*>(it.PreviousMatchWrap())->Value(), 'b');
    // The filter would read through a null element, so Matches has to turn it down itself.
    EXPECT_FALSE(it.Matches(nullptr));

    // Unfiltered walks both ways.
    it.SetFilter(&zpIteratorBase::AcceptAll, 0);
    std::string forward, backward;
    // The loops take null as the end of the walk, which works here because the list has no null
    // elements.
    for (zpBase* e = it.First(); e != nullptr; e = it.Next())
        forward += static_cast<char>(static_cast<Item*>(e)->Value());
    for (zpBase* e = it.Last(); e != nullptr; e = it.Previous())
        backward += static_cast<char>(static_cast<Item*>(e)->Value());
    EXPECT_EQ(forward, "abc");
    EXPECT_EQ(backward, "cba");
}

TEST(MoveableArrayIterator, ForEachReturnsTheFirstErrorAndKeepsThePosition)
{
    Items items;
    zpMoveableArrayList list;
    FillLetters(items, list, "abcd");
    zpMoveableArrayIterator it(&list);
    it.First();
    // Leaves the iterator on 'b' at index 1, the position that ForEach must preserve.
    it.Next();
    std::string seen;
    // The letter is recorded before the error is returned, so 'c' is the last one seen and 'd' is
    // not visited.
    auto visit = [](zpBase* e, uintptr_t context) -> zpError {
        auto* s = reinterpret_cast<std::string*>(context);
        char c = static_cast<char>(static_cast<Item*>(e)->Value());
        *s += c;
        return c == 'c' ? zpError(77) : zpError(0);
    };
    EXPECT_EQ(it.ForEach(visit, reinterpret_cast<uintptr_t>(&seen)).GetCode(), 77);
    EXPECT_EQ(seen, "abc");
    // ForEach began at 'a' although the iterator stood on 'b', and put the position back even
    // after the error.
    EXPECT_EQ(it.GetPosition(), 1);
}

TEST(MoveableArrayIterator, SortByWalksASnapshotAndCopiesPassItOn)
{
    Items items;
    zpMoveableArrayList list;
    FillLetters(items, list, "cab");
    zpMoveableArrayIterator it(&list);
    ASSERT_EQ(it.SortBy(&ByValue, 0).GetCode(), 0);
    EXPECT_EQ(it.GetCompareFunction(), &ByValue);
    // Takes 'c' out of the list but not out of the snapshot, so the walk below still gives "abc".
    // The item must stay alive for that, which the store ensures.
    list.RemoveAt(0);
    std::string walked;
    for (zpBase* e = it.First(); e != nullptr; e = it.Next())
        walked += static_cast<char>(static_cast<Item*>(e)->Value());
    EXPECT_EQ(walked, "abc");

    zpMoveableArrayIterator copy(&list);
    copy = it;
    EXPECT_TRUE(copy.IsSortMode());
    // The list no longer holds 'c', so this element can only come from the snapshot copied with
    // the assignment.
    EXPECT_EQ(static_cast<Item*>(copy.Last())->Value(), 'c');

    zpMoveableArrayIterator plain(&list);
    copy = plain; // a source without snapshot: the copy walks the list
    EXPECT_FALSE(copy.IsSortMode());
    EXPECT_EQ(static_cast<Item*>(copy.First())->Value(), 'a');

    // A null element in the list stops the snapshot's sort with 118.
    zpMoveableArrayList withNull;
    FillLetters(items, withNull, "b0a");
    zpMoveableArrayIterator sorter(&withNull);
    EXPECT_EQ(sorter.SortBy(&ByValue, 0).GetCode(), 118);
}
