// Conversion forms: placement rules, values by field number and row, array rows and remapping.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFldMap.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvFixture.h"

namespace {

using cvtest::Number;
using cvtest::Text;
using cvtest::TextOf;

// Adds nothing to the shared fixture. A test calls Open first, since a form needs mSource and its
// maps, and then checks results through the code left in a zpError that starts at 0.
class ConvForm : public cvtest::ConvFormSetTest {};

TEST_F(ConvForm, PlacementFollowsTheFormKind)
{
    Open();
    struct Case {
        const char* id;
        uint16_t copy;
        Error_t_t code;
    } cases[] = {{"S1", 1, 6}, {"S1", 0, 0}, {"S2", 0, 6}, {"S2", 3, 0}, {"KID", 0, 6}, {"NOPE", 0, 10104}};
    // A fresh error for each case keeps one refusal from showing in the next. The two accepted
    // forms, S1 copy 0 and S2 copy 3, stay in mSource for the lookups below.
    for (const Case& c : cases) {
        zpError err(0);
        zcvForm* form = mSource->NewForm(err, zctFormID(c.id), c.copy);
        EXPECT_EQ(err.GetCode(), c.code) << c.id << " " << c.copy;
        EXPECT_EQ(form != nullptr, c.code == 0);
    }
    zcvForm* s1 = mSource->FindMapForm(0, 0);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->GetMapNumber(), 0);
    EXPECT_EQ(mSource->FindMapForm(1, 3)->GetFormType(), 2);
    // This is the highest copy number and not a count: one S2 form exists, and its copy number is
    // 3.
    EXPECT_EQ(mSource->HighestCopyNumber(1), 3);
    EXPECT_EQ(mSource->FindFormByID(zctFormID("S2"), 3), mSource->FindMapForm(1, 3));
    EXPECT_EQ(mSource->FindFormByID(zctFormID("S2"), 2), nullptr) << "no such copy";
    EXPECT_EQ(mSource->FindFormByID(zctFormID("NOPE"), 0), nullptr) << "an id the maps do not know";

    // Under a parent only kinds 4 and 8 may live.
    zpError err(0);
    // KID was refused at top level with 6 and is accepted here. The lookups by number, by id and
    // by path must all lead to this same form, copy 2.
    zcvForm* kid = s1->CreateChildForm(err, zctFormID("KID"), 0, 2, 4);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(s1->FindChildByNumber(2, 2), kid);
    EXPECT_EQ(s1->FindChildByID(zctFormID("KID"), 2), kid);
    EXPECT_EQ(s1->HighestChildCopyNumber(2), 2);
    zcvPathEntry path[] = {{2, 2}};
    EXPECT_EQ(s1->FindChildByPath(err, 1, path, false), kid);
    zcvForm* wrong = s1->CreateChildForm(err, zctFormID("S2"), 0, 1, 4);
    EXPECT_EQ(err.GetCode(), 6);
    EXPECT_EQ(wrong, nullptr);
}

TEST_F(ConvForm, ValuesAreCheckedAgainstTheFieldMap)
{
    Open();
    zcvForm* form = NewForm("S1", 0);
    struct Case {
        uint16_t field, row;
        zccValue* value;
        Error_t_t code;
    } cases[] = {
        {1, 0, Text("Ann"), 0},              {1, 1, Text("Ann"), 6},          // a row outside an array
        {2, 0, Text("12"), 6},               {2, 0, Number(12, 1200), 0},     // the field's own type only
        {3, 0, Text("row 0"), 6},            {3, 6, Text("past"), 6},         // array rows 1 to 5
        {3, 5, Text("last row"), 0},         {9, 0, Text("no field"), 6},
    };
    for (const Case& c : cases) {
        zpError err(0);
        form->SetValue(err, c.field, c.row, c.value, 0);
        EXPECT_EQ(err.GetCode(), c.code) << c.field << "/" << c.row;
    }
    // Row 5 alone raised this to 5, with rows 1 to 4 still empty; the refused row 6 did not count.
    EXPECT_EQ(form->GetArrayRows().GetHighestCopy(zctFormID("ROWS")), 5);
    zpError err(0);
    std::unique_ptr<zccValue> copy(form->GetValueCopy(err, 3, 5, false));
    EXPECT_EQ(TextOf(copy.get()), "last row");
    EXPECT_EQ(form->GetFieldType(2), 12);

    // Emptying keeps the record with the extra flags, without its value.
    form->SetValue(err, 1, 0, nullptr, 8);
    ASSERT_TRUE(err.IsOK());
    // Records are looked at only between Lock and Unlock. With false as the last argument a record
    // without a value is hidden and null comes back; with true it is returned with its flags.
    form->Lock(err);
    EXPECT_EQ(form->GetRecord(1, 0, false), nullptr);
    ASSERT_NE(form->GetRecord(1, 0, true), nullptr);
    EXPECT_EQ(form->GetRecord(1, 0, true)->GetStateFlags(), 8);
    form->Unlock();
}

TEST_F(ConvForm, FirstFreeRowAndTheRowCounts)
{
    Open();
    zcvForm* form = NewForm("S1", 0);
    zpError err(0);
    const zctFormID rows("ROWS");
    EXPECT_EQ(form->FirstFreeRow(err, rows), 1);
    EXPECT_EQ(form->LastUsedRow(err, rows), 0);
    // A row is used as soon as one column has a value: field 3 fills row 1 and field 4 fills row
    // 3. The gap gives first free row 2, last used row 3 and a count of 2.
    Put(form, 3, 1, Text("a"));
    Put(form, 4, 3, Number(10, 7));
    EXPECT_EQ(form->FirstFreeRow(err, rows), 2);
    EXPECT_EQ(form->LastUsedRow(err, rows), 3);
    EXPECT_EQ(form->UsedRowCount(err, rows), 2);
    Put(form, 3, 2, Text("b"));
    EXPECT_EQ(form->FirstFreeRow(err, rows), 4);
    EXPECT_EQ(form->UsedRowCount(err, rows), 3);
    EXPECT_EQ(form->FirstFreeRow(err, zctFormID("NOARRAY")), 1);
    EXPECT_TRUE(err.IsOK());
}

TEST_F(ConvForm, NextRecordWalksValuedRecordsUnlessAskedForAll)
{
    Open();
    zcvForm* form = NewForm("S1", 0);
    Put(form, 1, 0, Text("Ann"));
    Put(form, 5, 0, Number(10, 3));
    // Emptied with flags 8, field 5 keeps a record without a value, so the first walk sees one
    // record and the second sees two.
    Put(form, 5, 0, nullptr, 8);
    zpError err(0);
    zctFormID id;
    uint16_t row = 0;
    zccFormValue* record = nullptr;
    // Walking an unlocked form fails with 505, so the error is cleared before the locked walks.
    EXPECT_FALSE(form->NextRecord(err, &id, row, record, false));
    EXPECT_EQ(err.GetCode(), 505);
    err = 0;
    form->Lock(err);
    int valued = 0, all = 0;
    while (form->NextRecord(err, &id, row, record, false))
        ++valued;
    // The form keeps the cursor, and the first walk has run it to the end.
    form->ResetCursor();
    while (form->NextRecord(err, nullptr, row, record, true))
        ++all;
    form->Unlock();
    EXPECT_EQ(valued, 1);
    EXPECT_EQ(all, 2);
}

TEST_F(ConvForm, RemappingDropsWhatTheConverterCannotPlace)
{
    Open();
    zcvForm* form = NewForm("S1", 0);
    zpError err(0);
    // Records as a stored file numbers them: 7 = NAME, 8 = unknown to the maps, 9 has no stored id.
    zccFieldMap stored;
    stored.Add(err, "NAME    ", 7);
    stored.Add(err, "GONE    ", 8);
    stored.Add(err, "C1      ", 11);
    // Writes straight into the hash table, past the checks of the form's SetValue, so a record can
    // carry a field number the maps do not have.
    auto put = [&](uint16_t field, uint16_t row, const char* text, uint16_t state) {
        std::unique_ptr<zccValue> v(Text(text));
        form->Lock(err);
        zccFormValue* r = form->GetHashTable(err)->SetValue(err, field, row, v.get(), 0, nullptr,
                                                            form->GetStringTableNumber());
        if (r)
            r->SetStateWord(state);
        form->Unlock();
    };
    put(7, 0, "Ann", 1);
    put(8, 0, "gone", 1);
    put(9, 0, "bare", 0);
    put(11, 2, "row two", 1);
    // Number 7 goes by way of NAME to field 1, and 11 by way of C1 to field 3 with its row 2 kept.
    // GONE is not in the maps and 9 is not in stored, so two of the four records remain.
    form->RemapRecords(err, stored);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    std::unique_ptr<zccValue> name(form->GetValueCopy(err, 1, 0, false));
    EXPECT_EQ(TextOf(name.get()), "Ann");
    std::unique_ptr<zccValue> column(form->GetValueCopy(err, 3, 2, false));
    EXPECT_EQ(TextOf(column.get()), "row two");
    EXPECT_EQ(form->GetArrayRows().GetHighestCopy(zctFormID("ROWS")), 2);
    form->Lock(err);
    EXPECT_EQ(form->GetHashTable(err)->GetCount(), 2);
    form->Unlock();

    // An overridden record whose stored number the stored map does not know: 4.
    put(12, 0, "kept", 8);
    // Record 9 had state 0 and was dropped without an error; a record with state 8 may not vanish
    // like that.
    form->RemapRecords(err, stored);
    EXPECT_EQ(err.GetCode(), 4);
}

TEST_F(ConvForm, AtTopLevelOnlyKindsOneTwoAndFourAreChecked)
{
    Open("CvNop", R"(<maps set="1" half="second"><form id="ODD" kind="16"><field id="A" type="7"/></form></maps>)");
    for (uint16_t copy : {0, 5}) {
        zpError err(0);
        EXPECT_NE(mSource->NewForm(err, zctFormID("ODD"), copy), nullptr) << copy;
        EXPECT_TRUE(err.IsOK()) << copy << ": " << err.GetCode();
    }
}

TEST_F(ConvForm, TheFieldArrayCacheRaisesOnlyTheFirstArrayOfAField)
{
    // Field 2 lies in both arrays: FIRST spans fields 1 to 2 and SECOND fields 2 to 3.
    Open("CvNop", R"(<maps set="1" half="second"><form id="OVL" kind="1">
        <field id="A" type="7"/><field id="B" type="7"/><field id="C" type="7"/>
        <array id="FIRST" first="1" last="2" copies="4"/><array id="SECOND" first="2" last="3" copies="4"/>
      </form></maps>)");
    zcvForm* form = NewForm("OVL", 0);
    EXPECT_EQ(form->GetMapNumber(), 125);
    Put(form, 2, 3, Text("x"));
    EXPECT_EQ(form->GetArrayRows().GetHighestCopy(zctFormID("FIRST")), 3);
    EXPECT_EQ(form->GetArrayRows().GetHighestCopy(zctFormID("SECOND")), 0);
    // Field 3 belongs to SECOND alone, so that array rises to 2. Field 2 counts for FIRST, and its
    // row 1 does not lower the 3 already reached.
    form->GetArrayRows().RaiseHighestCopy(3, 2);
    form->GetArrayRows().RaiseHighestCopy(2, 1);
    EXPECT_EQ(form->GetArrayRows().GetHighestCopy(zctFormID("SECOND")), 2);
    EXPECT_EQ(form->GetArrayRows().GetHighestCopy(zctFormID("FIRST")), 3);
}

}  // namespace
