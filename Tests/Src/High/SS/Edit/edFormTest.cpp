// The form and table editing models, the table attribute, the row sorter, the
// pick list and the e-file limits read from a form template.
#include "Src/High/SS/Edit/edForm.h"

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Edit/edPickL.h"
#include "Src/High/SS/Edit/edTable.h"
#include "Src/High/SS/Edit/efConstr.h"
#include "Tests/Src/High/SS/Edit/editFixture.h"

namespace {

using edittest::EditWorld;

// Runs the editing models against a real form F in form set ED, with its template written and
// opened by Build. Each test gets a new F that holds no values yet, so a test puts in what it
// needs with Put or PutText. The model reads the same mForm that those helpers write to, so a
// stored value is at once visible to the tables and sorters built on it.
class FormModelTest : public EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        Build();
        model.SetForm(mForm, nullptr);
    }
    // Asks the model for one field's context and hands it back by value. The check is an EXPECT
    // because a gtest ASSERT returns without a value and so cannot stand in a function that
    // returns one; after an error the test goes on with whatever the context then holds.
    zedFormEditorContext Context(uint16_t field, uint16_t index = 0)
    {
        zpError err(0);
        zedFormEditorContext c;
        model.GetFieldContext(err, field, index, c);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return c;
    }
    zedForm model;
};

TEST_F(FormModelTest, FieldContextsByKindByte)
{
    // The expected kind is the model's own number, not the template's kind byte. Field 2 (byte 1)
    // opens a group and becomes kind 5 with itself as leader, while fields 3 and 4 (byte 3) become
    // kind 4 led by 2. Field 14 stands alone and leads itself, and 16 is led by 15. Fields 7 to 9
    // lie in tables, so they give kind 0 and a table number.
    struct Case {
        uint16_t field;
        uint32_t kind;
        uint16_t leader, table;
    } cases[] = {
        {1, 1, 0, 0},  {2, 5, 2, 0},  {3, 4, 2, 0},  {4, 4, 2, 0}, {5, 2, 0, 0}, {6, 3, 0, 0},
        {7, 0, 0, 1},  {8, 0, 0, 1},  {9, 0, 0, 2},  {14, 5, 14, 0}, {16, 4, 15, 0},
    };
    for (const Case& c : cases) {
        zedFormEditorContext ctx = Context(c.field, 3);
        EXPECT_EQ(ctx.GetKind(), c.kind) << c.field;
        EXPECT_EQ(ctx.GetGroupLeader(), c.leader) << c.field;
        EXPECT_EQ(ctx.GetTable(), c.table) << c.field;
        uint16_t field = 0, index = 0;
        ctx.GetFieldIndex(field, index);
        // A context of kind 0 stands for a whole table and reports field 0; the other kinds give
        // back the field that was asked for.
        EXPECT_EQ(field, ctx.GetKind() == 0 ? 0 : c.field);
    }
}

TEST_F(FormModelTest, NavigateStartsAtTheFirstOrLastFieldAndContinues)
{
    zpError err(0);
    uint16_t found = 0, field = 0, index = 0;
    zedFormEditorContext c;
    zedTableLocation where;
    // Starting from field 0 means starting outside the form: forward gives the first entry of F's
    // tab order, and the backward flag below gives the last one. That is 13 and not 16, because
    // fields 14 to 16 are not in the tab order.
    model.Navigate(err, 0, 0, false, found, c, where);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(found, 1);
    c.GetFieldIndex(field, index);
    EXPECT_EQ(field, 1);
    model.Navigate(err, 0, 0, true, found, c, where);
    c.GetFieldIndex(field, index);
    EXPECT_EQ(field, 13);
    // From field 2 the next stop is its group neighbour 3, with the same kind 4 and leader 2 that
    // GetFieldContext gives for it.
    model.Navigate(err, 2, 0, false, found, c, where);
    c.GetFieldIndex(field, index);
    EXPECT_EQ(field, 3);
    EXPECT_EQ(c.GetKind(), 4u);
    EXPECT_EQ(c.GetGroupLeader(), 2);
    // After field 3 comes the table.
    model.Navigate(err, 3, 0, false, found, c, where);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(c.GetKind(), 0u);
    EXPECT_EQ(c.GetTable(), 1);
    uint16_t row = 99;
    where.GetFieldRow(field, row);
    EXPECT_EQ(field, 7);
}

TEST_F(FormModelTest, FindFormNeverCreatesAndGetFormDoes)
{
    zpError err(0);
    zccFormAddress address(err, mSet, "G", 0, 1);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    // This model is given an address instead of a form, and copy G does not exist yet. Looking it
    // up must leave the set unchanged, which is why the set's own list of copies is checked and
    // not just the null result.
    zedForm byAddress(err, &address);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(byAddress.FindForm(err), nullptr);
    EXPECT_TRUE(fvtest::CopiesOf(mSet, "G").empty());
    zccForm* made = byAddress.GetForm();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fvtest::CopiesOf(mSet, "G").size(), 1u);
    // Once GetForm has made the copy, the lookup must return that same object and not a second
    // one.
    EXPECT_EQ(byAddress.FindForm(err), made);
}

TEST(FormOrderingTest, WordComparisons)
{
    // a and b differ in the first word and tie in the second; a and c tie in the first word and
    // differ in the second, 5 against 3. Each pair therefore shows which word a comparison looks
    // at and in what order.
    const uint16_t a[] = {1, 5, 0}, b[] = {2, 5, 0x8000}, c[] = {1, 3, 0};
    EXPECT_EQ(zedCompareFieldKey(a, b), -1);
    EXPECT_EQ(zedCompareCellKey(b, a), 1);
    // The first words tie, so 5 against 3 decides. The result is 1, a sign and not the difference
    // of 2.
    EXPECT_EQ(zedCompareFieldAndRow(a, c), 1);
    EXPECT_EQ(zedCompareSignedWord(a, b), -1);
    // Read as signed, 0xFFFF is -1, and -1 minus 1 gives -2. An unsigned reading would put this
    // key last instead of first, and the result is a difference, so callers may rely on its sign
    // but not on plain -1 or 1.
    const uint16_t big[] = {0xFFFF, 0, 0};
    EXPECT_EQ(zedCompareSignedWord(big, a), -2);
    // The second words tie at 5, so the first words settle it, 1 against 2. Where the second words
    // differ, as in the next check, their difference 5 - 3 = 2 comes back.
    EXPECT_EQ(zedCompareSecondWord(a, b), -1);
    EXPECT_EQ(zedCompareSecondWord(a, c), 2);
    EXPECT_EQ(zedCompareSecondWord(a, a), 0);
}

// --- tables ---

TEST_F(FormModelTest, TheTableAttributeSwitches)
{
    zpError err(0);
    zedTable first, second;
    first.Init(err, &model, 1);
    second.Init(err, &model, 2);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_TRUE(first.AllowsLineCommands());
    EXPECT_TRUE(first.HasFrame());
    EXPECT_FALSE(first.IsSortable());
    EXPECT_EQ(first.GetSortField(), 0);  // not sorted: the field is not read
    EXPECT_EQ(first.GetFirstField(), 7);
    EXPECT_EQ(first.GetLastField(), 8);
    // The limit is the 5 rows of the table's own definition, not the rows="1" of the attribute.
    EXPECT_EQ(first.GetRowLimit(), 5);
    EXPECT_TRUE(second.IsSortable());
    EXPECT_FALSE(second.HasFrame());
    EXPECT_EQ(second.GetSortField(), 9);
}

TEST_F(FormModelTest, AFormWithoutTheAttributeHasNoSwitchesAndNoError)
{
    zpError err(0);
    // G has a table but no table attribute block. A block that is absent means all three switches
    // are off and Init succeeds, whereas a block that is present but cut short is an error (see
    // DamagedAttributesTest).
    zccForm* g = mSet->CreateForm(err, zctFormID("G"), 0, 0, mTemplates->FindForm(zctFormID("G")));
    ASSERT_NE(g, nullptr);
    zedForm gm;
    gm.SetForm(g, nullptr);
    zedTable t;
    t.Init(err, &gm, 1);
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(t.AllowsLineCommands());
    EXPECT_FALSE(t.IsSortable());
    EXPECT_FALSE(t.HasFrame());
}

TEST_F(FormModelTest, CellContexts)
{
    zpError err(0);
    zedTable t;
    t.Init(err, &model, 1);
    zedTableEditorContext c;
    t.GetCellContext(err, 7, 2, c);
    EXPECT_EQ(c.GetKind(), 0u);
    t.GetCellContext(err, 8, 2, c);
    ASSERT_TRUE(err.IsOK());
    // A kind-3 cell after a kind-7 cell: the nearest other kind leads it.
    EXPECT_EQ(c.GetKind(), 3u);
    EXPECT_EQ(c.GetGroupLeader(), 7);
    // With 8 in both places the cell comes out as kind 4, where GetCellContext, which found 7 as
    // the leader, gave kind 3.
    t.BuildCellContext(err, 8, 8, 1, c);
    EXPECT_EQ(c.GetKind(), 4u);
}

TEST_F(FormModelTest, TheSorterPutsRowsWithoutAKeyLastAndIgnoresCase)
{
    // Rows 2 and 5 are left without a text on purpose. Row 2 sorts after row 1 whichever way round
    // the two are passed, and two rows without a key are equal.
    PutText(10, 1, "abc");
    PutText(10, 3, "ABC");
    PutText(10, 4, "abd");
    zedTableSorter texts(mForm, 10);
    EXPECT_EQ(texts.Compare(1, 3), 0);
    EXPECT_EQ(texts.Compare(1, 4), -1);
    EXPECT_EQ(texts.Compare(2, 1), 1);
    EXPECT_EQ(texts.Compare(1, 2), -1);
    EXPECT_EQ(texts.Compare(2, 5), 0);
    zpError err(0);
    zccValue early(err, zccValue::kDate, zpDate(2450000), 0), late(err, zccValue::kDate, zpDate(2450001), 0);
    Put(mForm, 9, 1, late);
    Put(mForm, 9, 2, early);
    zedTableSorter dates(mForm, 9);
    EXPECT_EQ(dates.Compare(1, 2), 1);
    EXPECT_EQ(dates.Compare(2, 1), -1);
    // The amount goes in as an unsigned word, so -5 is stored as 4294967291. The comparison has to
    // read it as signed, or row 1 would sort after the 3 in row 2.
    zccValue minus(err, zccValue::kMoney, uint32_t(-5), 0), plus(err, zccValue::kMoney, uint32_t(3), 0);
    Put(mForm, 12, 1, minus);
    Put(mForm, 12, 2, plus);
    zedTableSorter numbers(mForm, 12);
    EXPECT_EQ(numbers.Compare(1, 2), -1);
}

TEST_F(FormModelTest, SortingATableByItsKeyField)
{
    // Row 1 gets a value in field 10 but none in the sort key, field 9. Rows 2 and 3 get dates in
    // the wrong order, so a correct sort has to move all three rows.
    PutText(9 + 1, 1, "x");  // a row without a date
    zpError err(0);
    zccValue early(err, zccValue::kDate, zpDate(2450000), 0), late(err, zccValue::kDate, zpDate(2450009), 0);
    Put(mForm, 9, 2, late);
    Put(mForm, 9, 3, early);
    auto* records = dynamic_cast<zccTable*>(mForm->GetTable(err, zctFormID("DT")));
    ASSERT_NE(records, nullptr);
    // Put writes straight into the value store and bypasses the table object, so the table's
    // records are set up here before the sort uses them.
    records->InitializeRecords(err, false);
    zedTable t;
    t.Init(err, &model, 2);
    t.Sort(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    uint16_t last = 0;
    t.GetLastUsedRow(err, last);
    EXPECT_EQ(last, 3);
    // The order is now early date, late date, no date. The "x" has moved from row 1 to row 3,
    // which shows that the other columns travel with the key.
    EXPECT_EQ(At(10, 3), "x");
}

// --- pick lists ---

TEST_F(FormModelTest, PickListSearch)
{
    zpError err(0);
    // Field 1 has no pick list. That is not an error: the constructor succeeds and HasPickList
    // tells the difference.
    zedPickList none(err, &model, 1);
    EXPECT_TRUE(err.IsOK());
    EXPECT_FALSE(none.HasPickList());
    zedPickList list(err, &model, 11);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_TRUE(list.HasPickList());
    ASSERT_TRUE(list.Load().IsOK());
    EXPECT_EQ(list.GetCount(), 4);
    bool found = false;
    uint16_t index = 99;
    ASSERT_TRUE(list.FindEntry(0, false, false, zpString("M"), found, index).IsOK());
    EXPECT_TRUE(found);
    EXPECT_EQ(index, 1);
    // Entries count from 0: Single, Married, Mixed, Head. Searching backward from 3 meets Mixed
    // before Married, so the same letter that gave 1 going forward gives 2 here, and case does not
    // matter.
    list.FindEntry(3, true, false, zpString("m"), found, index);
    EXPECT_TRUE(found);
    EXPECT_EQ(index, 2);
    list.FindEntry(0, false, false, zpString("MARR"), found, index);
    EXPECT_EQ(index, 1);
    list.FindEntry(2, false, false, zpString(""), found, index);
    EXPECT_TRUE(found);
    EXPECT_EQ(index, 2);
    list.FindEntry(0, false, true, zpString("h"), found, index);
    EXPECT_EQ(index, 3);
    list.FindEntry(-1, false, false, zpString(""), found, index);
    EXPECT_FALSE(found);
    list.FindEntry(0, false, false, zpString("Q"), found, index);
    EXPECT_FALSE(found);
    zpString text("old"), second("old");
    // Index 4 is one past the last of the four entries. The call succeeds and clears both strings,
    // so no text from an earlier entry is left behind.
    ASSERT_TRUE(list.GetEntry(4, text, second).IsOK());
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(second.IsEmpty());
    list.GetEntry(0, text, second);
    EXPECT_EQ(std::string(text.GetText()), "Single");
    EXPECT_EQ(std::string(second.GetText()), "S");
}

// --- e-file limits ---

TEST_F(FormModelTest, EfileConstraintsFromTheTemplate)
{
    // The values follow F's limits block. Field 4 has chars="1", which picks "#", the second
    // string of the string block, so that index counts from 0; the 65535 of field 5 gives no
    // characters. Field 7 has no entry, which is no error: found is 0 and the rule is all zero.
    struct Case {
        uint16_t field;
        uint16_t found, maximum, classes, mode;
        const char* chars;
    } cases[] = {
        {1, 1, 20, 0, 1, ""}, {2, 1, 0, 2, 1, ""},  {3, 1, 35, 0, 0, ""},
        {4, 1, 0, 1, 2, "#"}, {5, 1, 0, 0, 1, ""},  {6, 1, 0, 0, 1, ""}, {7, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        zefFieldConstraint rule;
        // Starts at a value the call never gives here, so a result that was not written would show
        // up.
        uint16_t found = 9;
        zpError err = zefLoadFieldConstraint(TemplateF(), c.field, rule, found);
        ASSERT_TRUE(err.IsOK()) << c.field << " " << err.GetCode();
        EXPECT_EQ(found, c.found) << c.field;
        EXPECT_EQ(rule.GetMaxLength(), c.maximum) << c.field;
        EXPECT_EQ(rule.GetClasses(), c.classes) << c.field;
        EXPECT_EQ(rule.GetMode(), c.mode) << c.field;
        EXPECT_EQ(std::string(rule.GetValidChars().GetText()), c.chars) << c.field;
    }
    zefFieldConstraint rule;
    uint16_t found = 0;
    EXPECT_EQ(zefLoadFieldConstraint(TemplateF(), 0, rule, found).GetCode(), 6);
    EXPECT_EQ(zefLoadFieldConstraint(nullptr, 3, rule, found).GetCode(), 6);
    // Form G has no limits attribute at all: that error is the caller's.
    zctForm* g = mTemplates->FindForm(zctFormID("G"));
    found = 9;
    EXPECT_EQ(zefLoadFieldConstraint(g, 1, rule, found).GetCode(), 202);
    EXPECT_EQ(found, 0);
}

}  // namespace

namespace {

// Damaged editing attributes of form G: each claims more records than its block holds.
class DamagedAttributesTest : public edittest::EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        // The damaged blocks are added to form G alone; F and the rest of the set load as usual,
        // so the errors below come from G's attributes.
        Build(false, R"(<bytes id="2165">05 00 01 00 01</bytes><bytes id="2180">09 00 01 00 14</bytes>
                        <bytes id="2170">07 00 01</bytes>)");
    }
};

TEST_F(DamagedAttributesTest, CutBlocksAreCodedErrorsNotReads)
{
    zpError err(0);
    zccForm* g = mSet->CreateForm(err, zctFormID("G"), 0, 0, mTemplates->FindForm(zctFormID("G")));
    ASSERT_NE(g, nullptr);
    zedForm model;
    model.SetForm(g, nullptr);
    zedTable table;
    table.Init(err, &model, 1);
    EXPECT_TRUE(err.IsError());
    EXPECT_FALSE(table.AllowsLineCommands());
    zefFieldConstraint rule;
    uint16_t found = 9;
    EXPECT_TRUE(zefLoadFieldConstraint(mTemplates->FindForm(zctFormID("G")), 1, rule, found).IsError());
    EXPECT_EQ(found, 0);
    // A fresh error object is needed because err already holds the failure from Init, and this
    // check would pass on that old error alone.
    zpError pick(0);
    zedPickList list(pick, &model, 1);
    EXPECT_TRUE(pick.IsError());
    EXPECT_FALSE(list.HasPickList());
}

}  // namespace
