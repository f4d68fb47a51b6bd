/*
 * Checks the list that holds pointers to zpBase objects, and its iterator, with Item objects whose
 * values give the order. Some tests hand heap objects to the list for DeleteAll, while others lend
 * it objects owned by the test. Counts, letters and returned pointers then show what was removed,
 * refused or found.
 */
#include "Src/Low/P/Primary/zpMoveableBigArrayList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/Primary/ListTestItems.h"

using namespace listtest;

namespace {

// A null element is written as '0', so gaps stay visible in the compared string.
std::string Letters(const zpMoveableBigArrayList& list)
{
    std::string out;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const zpBase* e = list.GetAt(i);
        out += e == nullptr ? '0' : static_cast<char>(static_cast<const Item*>(e)->Value());
    }
    return out;
}

} // namespace

TEST(MoveableBigArrayList, DeleteAllDeletesEveryElement)
{
    GrowthMode mode(1);
    int deaths = 0;
    zpMoveableBigArrayList list;
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(list.Append(new Item(i, &deaths)).GetCode(), 0);
    // The null entry goes with the rest but adds no death: 40001 entries are removed and 40000
    // objects destroyed.
    ASSERT_EQ(list.Append(nullptr).GetCode(), 0);
    EXPECT_EQ(list.DeleteAll().GetCode(), 0);
    EXPECT_EQ(deaths, 40000);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(MoveableBigArrayList, RemoveItemTakesTheEarlierOfTwoEntries)
{
    // These items live on the stack, so the test may only remove them from the list and must not
    // call DeleteAll.
    Item x('x'), y('y');
    zpMoveableBigArrayList list;
    ASSERT_EQ(list.Append(&x).GetCode(), 0);
    ASSERT_EQ(list.Append(&y).GetCode(), 0);
    ASSERT_EQ(list.Append(&x).GetCode(), 0);
    // Removing the later entry would leave "xy" instead.
    EXPECT_TRUE(list.RemoveItem(&x));
    EXPECT_EQ(Letters(list), "yx");
}

TEST(MoveableBigArrayList, SortsSearchesAndReportsNullElements)
{
    GrowthMode mode(1);
    std::vector<std::unique_ptr<Item>> items;
    zpMoveableBigArrayList list;
    for (int i = 0; i < 70000; ++i) {
        // 7919 shares no factor with 70000, so the products modulo 70000 hit each value from 0 to
        // 69999 exactly once. After sorting, value and index must therefore be equal.
        items.push_back(std::make_unique<Item>((i * 7919) % 70000));
        ASSERT_EQ(list.Append(items.back().get()).GetCode(), 0);
    }
    ASSERT_EQ(list.Sort().GetCode(), 0);
    bool ordered = true;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        ordered = ordered && static_cast<Item*>(list.GetAt(i))->Value() == static_cast<int>(i);
    EXPECT_TRUE(ordered);
    Item key(66000);
    uint32_t first = 0, last = 0;
    // The key is a separate object, so it can be found only by value. The range is half open: last
    // is one past the single match.
    ASSERT_EQ(list.EqualRange(nullptr, &key, first, last).GetCode(), 0);
    EXPECT_EQ(first, 66000u);
    EXPECT_EQ(last, 66001u);

    zpError strict = list.AddStrict(nullptr);
    EXPECT_EQ(strict.GetCode(), 118);
    ASSERT_NE(strict.GetException(), nullptr);
    EXPECT_STREQ(strict.GetException()->GetFile(), "Src/Low/P/Primary/zpMoveableBigArrayList");
    EXPECT_EQ(list.GetCount(), 70000u);
}

TEST(MoveableBigArrayList, IndexesOutOfRangeAreRefused)
{
    Item a('a'), b('b');
    zpMoveableBigArrayList list;
    ASSERT_EQ(list.Append(&a).GetCode(), 0);
    EXPECT_EQ(list.InsertAt(2, &b).GetCode(), 5);
    EXPECT_EQ(list.Swap(0, 1).GetCode(), 5);
    EXPECT_EQ(list.GetAt(1), nullptr);
    // SetAt and RemoveAt answer with a pointer, so a refused index shows as null and not as code
    // 5.
    EXPECT_EQ(list.SetAt(1, &b), nullptr);
    EXPECT_EQ(list.RemoveAt(1), nullptr);
    EXPECT_EQ(list.Reserve(uint32_t(1) << 30).GetCode(), 3);
    EXPECT_EQ(Letters(list), "a");
    EXPECT_EQ(list.RemoveFirst(), &a);
    EXPECT_EQ(list.RemoveFirst(), nullptr);
}

TEST(MoveableBigArrayIterator, MatchWalksAndWrapAround)
{
    Item a('a'), b('b'), c('c');
    zpMoveableBigArrayList list;
    ASSERT_EQ(list.Append(&a).GetCode(), 0);
    ASSERT_EQ(list.Append(&b).GetCode(), 0);
    ASSERT_EQ(list.Append(&c).GetCode(), 0);
    zpMoveableBigArrayIterator it(&list);
    // The filter gets a void pointer, so it goes back to zpBase first and only then down to Item.
    // Null is tested before the cast result is used.
    it.SetFilter([](const void* e, uintptr_t) -> uint16_t { return e != nullptr && static_cast<const Item*>(static_cast<const zpBase*>(e))->Value() == 'b'; }, 0);
    EXPECT_EQ(it.FirstMatch(), &b);
    EXPECT_EQ(it.NextMatch(), nullptr);
    // The failed NextMatch ran off the end. The wrapping call goes on from the start and meets the
    // only match again, and the backward pair does the same from the other side.
    EXPECT_EQ(it.NextMatchWrap(), &b);
    EXPECT_EQ(it.PreviousMatch(), nullptr);
    EXPECT_EQ(it.PreviousMatchWrap(), &b);

    zpMoveableBigArrayList empty;
    zpMoveableBigArrayIterator none(&empty);
    EXPECT_EQ(none.Last(), nullptr);
    EXPECT_EQ(none.GetPosition(), 4294967295u);
}
