// Table cells of the popup kind, and the table's key column: the column bound
// to the field through which the table's rows are titled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTbCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

// T1 spans ROWA and PICK; the rows are titled by field 1 (ROWA). W3 has a table without titles.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026TBC" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="ROWA" kind="7" flags="0x40"/><field id="PICK" kind="7" flags="0x40"/><field id="AMT" kind="10"/></fields>
    <tables id="2000"><table id="T1" first="1" last="2" rows="5" label="1"/></tables>
    <words id="1510">1 1</words>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026TBC" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="ROWB" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T2" first="1" last="1" rows="3" label="1"/></tables>
  </home>)";

// Tests choose a dialog by its position here, counted from 1: Keyed is 1, Unkeyed is 2 and Shown
// is 3. Columns and controls count from 0, so in Keyed the popup is column 0, the edit of ROWA
// column 1 and the spacer column 2. Reordering any of these changes the numbers the tests must
// pass.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>
      dialog "Keyed" { table table table name "T1" of {W2 copy const 1} { popup label "P" target field {W2 copy const 1}.PICK row const 1 source items [lit 2 "a", lit 2 "b", lit 2 "c"], edit label "K" target field {W2 copy const 1}.ROWA row const 1, spacer } }
      dialog "Unkeyed" { table table table name "T2" of {W3} { edit target field {W3}.ROWB row const 1 }, table table table of {W2} { edit target field {W2 copy const 1}.ROWA row const 1 } }
      dialog "Shown" { table table table name "T1" of {W2 copy const 1} { edit target field {W2 copy const 1}.ROWA row const 1 style "wide" readonly 1, edit target field {W2 copy const 1}.PICK row const 1 } }
      finishcalcs</body></topic>
  </interview>)";

// The interview goes inside the first home, which is closed only after it; the form homes follow
// as siblings. The set name must stay the same here, in the forms and in SetUp.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026TBC\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

// The template is loaded once for the suite, while each test starts its own engine on it.
class TableCellTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Set()); }
    void SetUp() override { StartEngine("S2026TBC"); }
    // Runs to the dialog, then returns the control at that index, or null if it is not a table, so
    // callers assert on the result. A failed run is reported with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    zinTableControl* Table(int dialog, uint16_t index)
    {
        zpError e = RunToDialog(dialog);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return dynamic_cast<zinTableControl*>(engine->GetDialogInfo().GetControlAt(index));
    }
    // Rows count from 1 here, whereas CreateCellControl counts them from 0.
    void SetText(zccForm* form, const char* field, uint16_t row, const char* text)
    {
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        fvtest::FormMLWorld::Set(form, number, row, fvtest::FormMLWorld::Text(7, text), 1);
    }
};

TEST_F(TableCellTest, APopupColumnGivesEachCellAPopupOfItsRow)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetText(form, "ROWA", 1, "first");
    // Form row 2 is what cell row 1 shows below.
    SetText(form, "PICK", 2, "c");
    zinTableControl* table = Table(1, 0);
    ASSERT_NE(table, nullptr);
    zpError e(0);
    // The arguments are row, then column. The caller owns the new control, hence the unique_ptr.
    std::unique_ptr<zinControlBase> cell(table->CreateCellControl(e, 1, 0));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* popup = dynamic_cast<zinPopupControl*>(cell.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetListKind(), uint32_t(zinListControlBase::kExpressionItems));
    std::vector<zpString> items;
    // GetItems fills the list and also returns the index of the current item: "c" is at 2 in a, b,
    // c.
    EXPECT_EQ(popup->GetItems(e, items), 2) << "row 1 holds the third item";
    ASSERT_EQ(items.size(), 3u);
    EXPECT_STREQ(items[0].GetText(), "a");
    EXPECT_STREQ(items[2].GetText(), "c");
    ASSERT_NE(popup->GetBoundFieldAddress(), nullptr);
    // The column's target names row 1, so the cell at offset 1 is bound to row 1 + 1 = 2.
    EXPECT_EQ(popup->GetBoundFieldAddress()->GetIndex(), 2);

    // Choosing in one cell stores in that row only.
    std::unique_ptr<zinControlBase> first(table->CreateCellControl(e, 0, 0));
    auto* top = dynamic_cast<zinPopupControl*>(first.get());
    ASSERT_NE(top, nullptr);
    // PICK was given no text in row 1, so nothing is selected yet.
    EXPECT_EQ(top->GetCurrentSelection(e), zinListControlBase::kNoSelection);
    top->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(top->GetCurrentSelection(e), 1);
    // The second cell still reads "c" from its own row after "b" went into the first.
    EXPECT_EQ(popup->GetCurrentSelection(e), 2);
    EXPECT_EQ(table->CreateCellControl(e, 0, 2), nullptr) << "a spacer column still has no cells";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(TableCellTest, EditCellsShowTheirColumnsReadOnlySettingAndStyle)
{
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zinTableControl* table = Table(3, 0);
    ASSERT_NE(table, nullptr);
    zpError e(0);
    std::unique_ptr<zinControlBase> locked(table->CreateCellControl(e, 2, 0));
    std::unique_ptr<zinControlBase> open(table->CreateCellControl(e, 2, 1));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* first = dynamic_cast<zinEditTextControl*>(locked.get());
    auto* second = dynamic_cast<zinEditTextControl*>(open.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetReadOnly(), 0);
    zpString style;
    // The return value tells whether the column has a style; the column without one gives false
    // below.
    ASSERT_TRUE(first->GetText(style));
    EXPECT_STREQ(style.GetText(), "wide");
    EXPECT_EQ(second->GetReadOnly(), 0);
    EXPECT_FALSE(second->GetText(style));
}

TEST_F(TableCellTest, TheKeyColumnIsTheOneBoundToTheTitleField)
{
    zinTableControl* table = Table(1, 0);
    ASSERT_NE(table, nullptr);
    zpError e(0);
    EXPECT_EQ(table->GetKeyColumn(e), 1) << "the edit of ROWA, after the popup";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    // The same table has just answered 1, so only the error passed in can account for the
    // different result.
    zpError held = zpError(7);
    EXPECT_EQ(table->GetKeyColumn(held), zinTableControl::kNoKeyColumn) << "a pending error";
}

TEST_F(TableCellTest, NoKeyColumnWithoutTitlesOrInRecordMode)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Both tables are taken from a single run, since Table would run to the dialog again for each.
    auto* untitled = dynamic_cast<zinTableControl*>(engine->GetDialogInfo().GetControlAt(0));
    auto* records = dynamic_cast<zinTableControl*>(engine->GetDialogInfo().GetControlAt(1));
    ASSERT_NE(untitled, nullptr);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(untitled->GetKeyColumn(e), zinTableControl::kNoKeyColumn);
    // This table is declared of W2 without a copy, which puts it in record mode. Its one column is
    // bound to ROWA, the title field of T1, yet it gets no key column.
    EXPECT_EQ(records->GetRecordMode(), 1);
    EXPECT_EQ(records->GetKeyColumn(e), zinTableControl::kNoKeyColumn);
    // Having no key column is an ordinary answer and sets no error.
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

}  // namespace
