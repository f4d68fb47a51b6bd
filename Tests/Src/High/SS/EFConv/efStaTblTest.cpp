// The state assignment table of a federal form set.
#include "Src/High/SS/EFConv/efStaTbl.h"

#include <gtest/gtest.h>

#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

// Works on the table in which a federal form set keeps one row per state. Fill makes a table with
// two keyed rows; the tests select a row by form set name or key and then read or write its cells
// through entry numbers of the address list. The same cells are reached through row positions and
// through the single-state accessor. The last test also covers attributes bound to one field,
// which need an existing form to read and their attribute in the template to be constructed.
class StateTableTest : public eftest::EFileWorld {
protected:
    void Fill()
    {
        // Entries 0 and 1 follow from their position, while 10 and 18 are given; these are the
        // numbers passed to SetText, SetCheckBox and the other cell methods.
        Build(R"(<efAddressList id="4266"><address form="STATES" field="ST"/><address form="STATES" field="KEY"/>
                   <address entry="10" form="STATES" field="STAT"/><address entry="18" form="STATES" field="SEL"/>
                 </efAddressList>
                 <efAddress id="4230" form="SUM" field="PIN"/><efAddress id="2200" form="SUM" field="EFILE"/>)");
        zpError err(0);
        zccTableRowAccessor rows(mSet, zctFormID("STATES"), zctFormID("ST"));
        // Rows count from 1 and are named by their key in column ST.
        rows.SetKeyCell(err, 1, zpString("NYQKN"));
        rows.SetKeyCell(err, 2, zpString("CAQKN"));
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
};

TEST_F(StateTableTest, SelectsRowsAndReadsAndWritesCells)
{
    Fill();
    zefStateAssignmentTableAccessor table(mSet);
    EXPECT_EQ(table.GetRows().GetRowCount(), 2);
    // The name is not compared with the cell text as it stands: form set ST is found in row 2,
    // whose key is CAQKN.
    EXPECT_TRUE(table.SelectFormSetRow("ST"));
    EXPECT_EQ(table.GetCurrentRow(), 2);
    EXPECT_FALSE(table.SelectFormSetRow("NOSUCH"));
    // A search that finds nothing keeps the current row, so callers must test the result or they
    // go on working in the old row.
    EXPECT_EQ(table.GetCurrentRow(), 2);
    EXPECT_FALSE(table.SelectRowByKey(zpString("TXQKN")));
    EXPECT_EQ(table.GetCurrentRow(), 2);
    zpString name;
    EXPECT_TRUE(table.GetCurrentRowFormSetName(name));
    EXPECT_STREQ(name.GetText(), "ST");

    zpError err(0);
    // A checked box is stored as the text X and an unchecked one as empty text, which is why
    // GetTextIfSet turns to 0 below.
    table.SetCheckBox(err, 18, true);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    zpString text;
    table.GetText(err, 18, text);
    EXPECT_STREQ(text.GetText(), "X");
    uint8_t set = 0;
    table.GetTextIfSet(err, 18, set);
    EXPECT_EQ(set, 1);
    table.SetCheckBox(err, 18, false);
    table.GetTextIfSet(err, 18, set);
    EXPECT_EQ(set, 0);
    table.SetText(err, 10, zpString("Accepted"));
    EXPECT_EQ(Get("STATES", "STAT", 2), "Accepted");
    table.GetText(err, 25, text);  // beyond the list
    EXPECT_EQ(err.GetCode(), 5);

    // Clear a column over every row.
    err = zpError(0);
    // Keys are compared without regard to case, so this finds NYQKN in row 1.
    EXPECT_TRUE(table.SelectRowByKey(zpString("nyqkn")));
    table.SetCheckBox(err, 18, true);
    table.ClearCheckBoxColumn(err, 18);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Get("STATES", "SEL", 1), "");
}

TEST_F(StateTableTest, RowPositionsStopAtTheEnd)
{
    Fill();
    zefStateAssignmentTableAccessor table(mSet);
    auto row = table.begin();
    // Positions count from 0 while table rows count from 1: position 0 writes to row 1 further
    // down.
    EXPECT_EQ(row.GetIndex(), 0);
    ++row;
    EXPECT_EQ(row.GetIndex(), 1);
    ++row;
    EXPECT_TRUE(row == table.end());
    // Moving on from the end stays there. Advance(9) is held at 2 in the same way, the position
    // behind two rows.
    ++row;
    EXPECT_TRUE(row == table.end());
    EXPECT_EQ(table.begin().Advance(9).GetIndex(), 2);
    zpError err(0);
    auto first = table.begin();
    first.SetCheckBox(err, 18, true);
    EXPECT_EQ(Get("STATES", "SEL", 1), "X");
    // A row made without a table has no cell to clear and reports 6.
    zefStateAssignmentTableRow loose;
    loose.ClearCell(err, zctFormID("SEL"));
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(StateTableTest, StateRowAccessorAndBoundAttributes)
{
    Fill();
    {
        zefStateTableRowAccessor state(mSet);
        EXPECT_TRUE(state.FindState("ST"));
        zpError err(0);
        state.SetCheck(err, 18, true);
        EXPECT_TRUE(state.GetCheck(err, 18));
        EXPECT_EQ(Get("STATES", "SEL", 2), "X");
    }

    {
    // The braces end the bound objects before the entity is closed further down.
    zAttPrepFeeFieldAddr fee(mSet);
    zpString text("x");
    EXPECT_THROW(fee.GetText(text, 0), zpExceptionBase);  // no form SUM yet
    // Any value on SUM creates the form. After that the fee's own field, still unfilled, reads as
    // empty text and replaces the "x".
    Put("SUM", "DCN", "1");
    fee.GetText(text, 0);
    EXPECT_TRUE(text.IsEmpty());
    fee.SetText(zpString("25.00"), 0);
    fee.GetText(text, 0);
    EXPECT_STREQ(text.GetText(), "25.00");
    zefAttEFFedSelected selected(mSet);
    selected.SetText(zpString("1"), 0);
    EXPECT_EQ(Get("SUM", "EFILE"), "1");
    }
    EXPECT_THROW(zefAttOVTClassIDFieldAddr(mTemplates).Load().Throw(), zpExceptionBase);
    // A bound attribute the template lacks is not constructed.
    CloseEntity();
    // With no attributes in the template both constructors throw, so callers never get a
    // half-bound object.
    Build("");
    EXPECT_THROW(zAttPrepFeeFieldAddr missing(mSet), zpExceptionBase);
    EXPECT_THROW(zefStateAssignmentTableAccessor none(mSet), zpExceptionBase);
}

}  // namespace
