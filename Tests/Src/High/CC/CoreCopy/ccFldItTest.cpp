// Field iteration in tab order (plain entries, tables row by row, rows that follow the data) and value matching.
#include "Src/High/CC/CoreCopy/ccFldIt.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

namespace {

using Places = std::vector<std::pair<uint16_t, uint16_t>>;

// The places from the first to the last field, or back from the last.
Places Walk(zccFieldIterator& it, bool forward)
{
    using Move = void (zccFieldIterator::*)(zpError&, uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&);
    // First and Last share one signature with Next and Previous, so pointers to the methods let a
    // single loop walk both ways.
    const Move start = forward ? &zccFieldIterator::First : &zccFieldIterator::Last;
    const Move step = forward ? &zccFieldIterator::Next : &zccFieldIterator::Previous;
    Places places;
    zpError err(0);
    uint16_t found = 0, field = 0, second = 0, anchor = 0, table = 0;
    // The same variables are handed to each step, so field and second still hold the last place
    // when the iterator is asked for the following one.
    for ((it.*start)(err, found, field, second, anchor, table); found != 0 && err.IsOK();
         (it.*step)(err, found, field, second, anchor, table))
        places.emplace_back(field, second);
    // An error ends the loop just as the last field does, so it is checked here; otherwise a
    // broken walk would pass for a short one.
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    return places;
}

Places Forward(zccFieldIterator& it)
{
    return Walk(it, true);
}

Places Backward(zccFieldIterator& it)
{
    return Walk(it, false);
}

} // namespace

class FieldIteratorTest : public AddrTest {
protected:
    void SetUp() override
    {
        AddrTest::SetUp();
        mForm = Top("S");
    }
    // The values are unlocked before the check, so a failed SetValue doesn't leave the form
    // locked. A failing ASSERT here leaves only this helper, not the test that called it.
    void Set(uint16_t field, uint16_t row, uint32_t data, uint16_t state)
    {
        zpError err(0);
        mForm->LockValues(err);
        mForm->SetValue(err, field, row, AddrTest::Number(data), state, nullptr, 0, 0xFFFF, 0xFF);
        mForm->UnlockValues();
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }
    zccValueForm* mForm = nullptr;
};

TEST_F(FieldIteratorTest, TablesRowByRowAndBackwardsInReverse)
{
    zccFieldIterator it(mForm, nullptr);
    // T1 has columns ARR, KEY and 4 rows; T2 has no data yet and is visited for one row.
    const Places forward = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {3, 2}, {4, 2}, {3, 3}, {4, 3},
                            {3, 4}, {4, 4}, {6, 0}, {8, 1}};
    // Plain fields have 0 as their second number, table rows count from 1. Fields 3 and 4 take
    // turns within each row: (3,1), (4,1), (3,2) and so on up to row 4.
    EXPECT_EQ(Forward(it), forward);
    const Places backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(Backward(it), backward);

    zpError err(0);
    uint16_t rows = 0;
    it.GetRowCount(err, 2, rows);
    EXPECT_EQ(rows, 1);
    // The highest row with data decides the count: a value in row 3 alone makes three rows, though
    // rows 1 and 2 are empty.
    Set(addrtest::kGrow, 3, 1, 0);
    it.GetRowCount(err, 2, rows);
    EXPECT_EQ(rows, 3);
}

TEST_F(FieldIteratorTest, RelativeMovesAnchorsAndOrder)
{
    zccFieldIterator it(mForm, nullptr);
    zpError err(0);
    uint16_t found = 0, field = 0, second = 0, anchor = 0, table = 0;
    // KEY is the last column, so the place after row 2 of it is the first column of row 3. Going
    // back from the first column of row 1 leaves the table, and the table number becomes 0.
    it.NextAfter(err, addrtest::kKey, 2, found, field, second, anchor, table);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(field, addrtest::kArr);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(table, 1);
    it.PreviousBefore(err, addrtest::kArr, 1, found, field, second, anchor, table);
    EXPECT_EQ(field, addrtest::kAmount);
    EXPECT_EQ(table, 0);
    it.NextAfter(err, addrtest::kAmount, 0, found, field, second, anchor, table);
    EXPECT_EQ(field, addrtest::kArr);
    EXPECT_EQ(second, 1);
    it.NextAfter(err, addrtest::kKey, 4, found, field, second, anchor, table);
    EXPECT_EQ(field, addrtest::kChoice1);
    EXPECT_EQ(anchor, addrtest::kChoice);  // a choice member anchors at its header
    it.NextAfter(err, addrtest::kGrow, 1, found, field, second, anchor, table);
    EXPECT_EQ(found, 0);
    // An unknown field, like the end of the form, gives found 0 and no error.
    it.NextAfter(err, 99, 0, found, field, second, anchor, table);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);

    // The start value 9 is none of the possible results, so a call that writes nothing would be
    // noticed.
    int16_t order = 9;
    it.ComparePositions(err, addrtest::kArr, 2, addrtest::kArr, 2, order);
    EXPECT_EQ(order, 0);
    // The row counts before the column: KEY in row 1 comes before ARR in row 2, although ARR is
    // the first column. Within the same row the column decides.
    it.ComparePositions(err, addrtest::kKey, 1, addrtest::kArr, 2, order);
    EXPECT_EQ(order, -1);
    it.ComparePositions(err, addrtest::kKey, 2, addrtest::kArr, 2, order);
    EXPECT_EQ(order, 1);
    it.ComparePositions(err, addrtest::kName, 0, addrtest::kChoice1, 0, order);
    EXPECT_EQ(order, -1);
}

TEST_F(FieldIteratorTest, ValueAttributesMatch)
{
    Set(addrtest::kAmount, 0, 5, 0x10);
    Set(addrtest::kArr, 2, 6, 0x01);
    zccFieldValueAttributesMatch byState(mForm, 0, 0x10);
    // The iterator works with this very object: the change of masks below takes effect without a
    // new iterator. The matcher must therefore live as long as the iterator.
    zccFieldIterator it(mForm, &byState);
    EXPECT_EQ(Forward(it), (Places{{2, 0}}));

    byState.SetAttributes(0, 0);  // both masks 0: every place
    // Twelve is the length of the full walk, so places without a value are included as well.
    EXPECT_EQ(Forward(it).size(), 12u);

    zpError err(0);
    uint16_t matched = 9;
    zccFieldValueAttributesMatch flags(mForm, 0x04, 0);
    // The place has a value, but it was set with state 0x01 and doesn't meet the mask 0x04.
    flags.Match(err, addrtest::kArr, 2, matched);
    EXPECT_EQ(matched, 0);
    flags.Match(err, addrtest::kName, 0, matched);
    EXPECT_EQ(matched, 0);  // no value, a mask set
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
}

TEST_F(FieldIteratorTest, AFormWithoutTabOrderReportsTheAttribute)
{
    zccValueForm* m = Top("M", 1);
    zccFieldIterator it(m, nullptr);
    zpError err(0);
    uint16_t found = 9, field = 9, second = 9, anchor = 9, table = 9;
    it.First(err, found, field, second, anchor, table);
    EXPECT_NE(err.GetCode(), 0);
    // The failed call still resets found from 9 to 0, so a loop that looks only at found ends too.
    EXPECT_EQ(found, 0);
}
