// A conversion form's value records: their place and the two low state bits.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/SS/ConvCalc/cvValRec.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Fills, resets and empties a conversion form's value records and checks the state word after each
// step. Two low bits tell whether a record holds a value and whether it is placed; the helpers
// change these bits by an argument of exactly 1 or not. Filling and emptying leave the other bits
// alone, while resetting the place does not. For text the record takes its own slot in a
// registered string table, which emptying gives back.
TEST(ConvValueRecord, FillingTakesTheValueAndThePlace)
{
    for (uint16_t holds : {uint16_t(1), uint16_t(0), uint16_t(2)}) {
        zccCommonIOValue record;
        record.SetStateWord(0x0101);
        zpError e(0);
        zccValue value(e, zccValue::kNumber, 1234u, zccValue::kFlagEstimated);
        zcvFillRecord(e, record, value, zccValue::kDefaultTable, 17, 3, holds);
        ASSERT_TRUE(e.IsOK());
        EXPECT_EQ(record.GetType(), zccValue::kNumber);
        EXPECT_EQ(record.GetData(), 1234u);
        EXPECT_EQ(record.GetFlags(), zccValue::kFlagEstimated);
        EXPECT_EQ(record.GetMarker(), 204);
        EXPECT_EQ(record.GetFieldNumber(), 17);
        EXPECT_EQ(record.GetElementIndex(), 3);
        EXPECT_TRUE(zcvIsRecordPlaced(record));
        EXPECT_EQ(zcvRecordHoldsValue(record), holds == 1) << "only a flag of 1 sets bit 0: " << holds;
        EXPECT_EQ(record.GetStateFlags() & 0x0100, 0x0100) << "the other bits stay";
    }
}

TEST(ConvValueRecord, ResetPlaceStartsTheStateWordOver)
{
    zccCommonIOValue record;
    // All bits are set first, so the test shows that everything except the placed bit is dropped.
    record.SetStateWord(0xFFFF);
    zcvResetRecordPlace(record, 5, 2);
    EXPECT_EQ(record.GetStateFlags(), kcvRecordPlaced);
    EXPECT_EQ(record.GetFieldNumber(), 5);
    EXPECT_EQ(record.GetElementIndex(), 2);
}

TEST(ConvValueRecord, BitsFollowAnArgumentOfOneOnly)
{
    zccCommonIOValue record;
    zcvSetRecordHoldsValue(record, 1);
    zcvSetRecordPlaced(record, 1);
    EXPECT_EQ(record.GetStateFlags(), kcvRecordHoldsValue | kcvRecordPlaced);
    // The bit was set just before: 2 clears it and does not merely leave it as it was.
    zcvSetRecordHoldsValue(record, 2);
    EXPECT_FALSE(zcvRecordHoldsValue(record));
    EXPECT_TRUE(zcvIsRecordPlaced(record));
    zcvSetRecordPlaced(record, 0);
    EXPECT_FALSE(zcvIsRecordPlaced(record));
}

TEST(ConvValueRecord, EmptyingClearsBothBitsAndGivesUpTheText)
{
    zpError e(0);
    zccValueStringTable strings;
    // Text values refer to their strings through a table number, so the table is registered before
    // the first text is set.
    const uint16_t table = zccValueStringTable::RegisterBuffer(e, &strings, zccValueStringTable::kNoNumber);
    ASSERT_TRUE(e.IsOK());
    zccValue text(e, zccValue::kText, 0u, 0);
    text.Set(e, zccValue::kText, "Box 1", 0, table);
    zccCommonIOValue record;
    zcvFillRecord(e, record, text, table, 9, 0, 1);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // A bit outside the two low ones, which has to survive the emptying.
    record.SetStateFlags(0x0008);
    zpString shown, given;
    record.GetText(e, shown, 3);
    text.GetText(e, given, 3);
    EXPECT_STREQ(shown.GetText(), given.GetText());
    EXPECT_NE(record.GetData(), text.GetData()) << "the record holds a slot of its own";
    zcvEmptyRecord(record);
    EXPECT_EQ(record.GetStateFlags(), 0x0008);
    EXPECT_EQ(record.GetData(), zccValue::kNoText);
    // The text gives up its slot while the table is still registered; the record did so when it
    // was emptied.
    text.Release();
    zccValueStringTable::RemoveBuffer(table);
}

}  // namespace
