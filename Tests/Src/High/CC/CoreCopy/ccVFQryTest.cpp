// Value form: queries over all values, walking them and clearing them.
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFIOVal.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Tests/Src/High/CC/CoreCopy/vformFixture.h"

using namespace vformtest;

// A POR value needs the field in the template, a value in that field and a data word other than 0.
// The test goes through no value, 0 and 1, and only 1 gives true. A form that lacks the field
// answers false and raises no error.
TEST_F(ValueFormTest, PORValueNeedsTheFieldAndNonZeroData)
{
    zccValueForm* form = Make();
    zpError err(0);
    EXPECT_FALSE(form->HasPORValue(err));
    ASSERT_EQ(Set(form, kPor, 0, Number(0)), 0);
    EXPECT_FALSE(form->HasPORValue(err));
    ASSERT_EQ(Set(form, kPor, 0, Number(1)), 0);
    EXPECT_TRUE(form->HasPORValue(err));
    EXPECT_EQ(form->GetPORFieldNumber(), kPor);
    // A form without the field.
    EXPECT_FALSE(Make("M", 1)->HasPORValue(err));
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(ValueFormTest, WalkingNeedsTheValueLock)
{
    zccValueForm* form = Make();
    zpError err(0);
    uint16_t field = 0, index = 0, position = 0;
    zccFormValue* value = nullptr;
    // An empty form just ends.
    EXPECT_FALSE(form->NextValuePosition(err, field, index, value, position));
    EXPECT_EQ(err.GetCode(), 0);
    ASSERT_EQ(Set(form, kNum, 0, Number(3)), 0);
    // False alone does not say why the walk stopped. With a value present and no lock held the
    // call refuses with 505, so a caller has to look at err to tell a refusal from the end of the
    // values.
    EXPECT_FALSE(form->NextValuePosition(err, field, index, value, position));
    EXPECT_EQ(err.GetCode(), 505);
    zctFormID id;
    EXPECT_FALSE(form->NextValueWithFieldID(err, id, index, value, position, nullptr));
    EXPECT_EQ(err.GetCode(), 505);
    // At the end of the values the walk just ends, locked or not.
    uint16_t end = 1;
    // The single value sits at position 0, so 1 is one past the end. err still holds 505 from the
    // call before, and the 0 checked next shows that the walk resets it.
    EXPECT_FALSE(form->NextValuePosition(err, field, index, value, end));
    EXPECT_EQ(err.GetCode(), 0);

    err = zpError(0);
    form->LockValues(err);
    ASSERT_TRUE(form->NextValueWithFieldID(err, id, index, value, position, nullptr));
    EXPECT_EQ(id, zctFormID("NUM"));
    EXPECT_EQ(value->GetData(), 3u);
    // The walk leaves position one past the value it returned, ready for the next call. The value
    // just found is therefore at position 0, and position 1 gives null.
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(form->NextValueWithFieldID(err, id, index, value, position, nullptr));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(form->GetValueAt(err, 0), value);
    EXPECT_EQ(form->GetValueAt(err, 1), nullptr);
    form->UnlockValues();
}

TEST_F(ValueFormTest, NextValueInfoPassesOverFieldsSetAndCleared)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kNum, 0, Number(3)), 0);
    // Setting null clears the field again. NUM was set first, yet the walk below starts with ARR,
    // so what a cleared field leaves behind is not reported.
    ASSERT_EQ(Set(form, kNum, 0, nullptr), 0);
    ASSERT_EQ(Set(form, kArr, 2, Number(8), 2), 0);
    ASSERT_EQ(Set(form, kText, 0, nullptr, 8, 0), 0);  // a state word alone
    zpError err(0);
    form->LockValues(err);
    zccFileIOValue info;
    uint16_t position = 0;
    ASSERT_TRUE(form->NextValueInfo(err, info, position)) << Text(err);
    EXPECT_EQ(info.GetFieldID(), zctFormID("ARR"));
    EXPECT_EQ(info.GetFieldNumber(), kArr);
    EXPECT_EQ(info.GetElementIndex(), 2);
    EXPECT_STREQ(info.GetElementLabel().GetText(), "2");
    // State 2 was passed in and 3 comes back: bit 0 is on whenever a value is there, next to the
    // calculated bit 2 (1 | 2 = 3).
    EXPECT_EQ(info.GetStateFlags(), 3);
    EXPECT_EQ(info.GetValue().GetData(), 8u);
    ASSERT_TRUE(form->NextValueInfo(err, info, position)) << Text(err);
    EXPECT_EQ(info.GetFieldNumber(), kText);
    // A state word without a value still counts as an entry of the walk. Callers must ask HasValue
    // before using the value, which has type 0 here.
    EXPECT_FALSE(info.HasValue());
    EXPECT_EQ(info.GetValue().GetType(), 0);
    EXPECT_FALSE(form->NextValueInfo(err, info, position));
    EXPECT_EQ(err.GetCode(), 0);
    form->UnlockValues();
}

TEST_F(ValueFormTest, DataQueriesByHowValuesCameAbout)
{
    // One row gives the state word a value is set with and the answer expected from each query:
    // any is HasValues, wide and narrow are HasData with true and false, unmarked is
    // HasUnmarkedData and entered is HasEnteredData.
    struct QueryCase {
        const char* name;
        uint16_t state;
        bool any, wide, narrow, unmarked, entered;
    };
    // State 2 hides a value from every query but HasValues, and adding 8 (2 | 8 = 10) makes it
    // count as entered again. Bit 5 (32) keeps a value out of the narrow and the unmarked query,
    // while bit 2 (4) keeps it out of the unmarked one only.
    const QueryCase cases[] = {
        {"entered", 0, true, true, true, true, true},
        {"calculated", 2, true, false, false, false, false},
        {"calculated, overridden", 2 | 8, true, true, true, true, true},
        {"entered, bit 5", 32, true, true, false, false, true},
        {"entered, bit 2", 4, true, true, true, false, true},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a form of its own, deleted at the end of the loop body, so no value
        // or state of one case can affect the next.
        zccValueForm* form = Make("M", 0);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Set(form, 1, 0, Number(5), c.state), 0);
        zpError err(0);
        EXPECT_EQ(form->HasValues(err, 0), c.any);
        EXPECT_EQ(form->HasData(err, true), c.wide);
        EXPECT_EQ(form->HasData(err, false), c.narrow);
        EXPECT_EQ(form->HasUnmarkedData(err), c.unmarked);
        EXPECT_EQ(form->HasEnteredData(err), c.entered);
        EXPECT_EQ(err.GetCode(), 0);
        form->Delete(err);
    }
}

TEST_F(ValueFormTest, ACalculatedCheckOfAMultipleChoiceGroupIsNoData)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kMulti1, 0, Choice(3, 1), 2), 0);
    // The check is set through the choice field but is read back from the group field as 1. The
    // group thus holds a value, and the queries below must still see that it came from a
    // calculation.
    ASSERT_EQ(Data(form, kMulti), 1u);
    zpError err(0);
    EXPECT_FALSE(form->HasEnteredData(err));
    EXPECT_FALSE(form->HasData(err, true));
    EXPECT_TRUE(form->HasValues(err, 0));
}

TEST_F(ValueFormTest, MarkedAndFlaggedValues)
{
    zccValueForm* form = Make();
    zpError err(0);
    EXPECT_TRUE(form->HasNoMarkedValues(err));
    // The two queries differ on an empty form: having no marked values is true with no values at
    // all, while having only flagged values needs at least one.
    EXPECT_FALSE(form->HasOnlyFlaggedValues(err));
    ASSERT_EQ(Set(form, kNum, 0, Number(1), 4), 0);
    EXPECT_TRUE(form->HasOnlyFlaggedValues(err));
    ASSERT_EQ(Set(form, kText, 0, nullptr), 0);
    zpError made(0);
    // The 128 is part of the value itself, not of the state word, which stays 0. The value is
    // therefore marked and entered at once, and this one call turns both answers to false.
    ASSERT_EQ(Set(form, kMoney, 0, new zccValue(made, 11, 100, 128)), 0);
    EXPECT_FALSE(form->HasNoMarkedValues(err));
    // An entered value of the first field group spoils it.
    EXPECT_FALSE(form->HasOnlyFlaggedValues(err));
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(ValueFormTest, ClearAllValuesEmptiesEveryField)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kNum, 0, Number(1)), 0);
    ASSERT_EQ(Set(form, kArr, 1, Number(2)), 0);
    // Setting this choice gives its group field kSingle a value, so kSingle is the field looked at
    // after the clearing.
    ASSERT_EQ(Set(form, kSingle2, 0, Choice(3, 1)), 0);
    zpError err(0);
    form->ClearAllValues(err);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(form->HasValues(err, 0));
    EXPECT_FALSE(Present(form, kSingle));
    EXPECT_FALSE(form->IsLocked());
}

// A closing form set clears its forms' values in place and drops their string tables whole:
// a table registered afterwards under a number freed here keeps its own texts.
TEST_F(ValueFormTest, ClosingTheFormSetDropsEveryFormsValuesAndStringTable)
{
    // The count covers the whole process, so the test compares with the number found at the start
    // and not with 0.
    const uint16_t tablesBefore = zccValueStringTable::GetBufferCount();
    zpError err(0);
    for (const char* id : {"F", "E"}) {
        zccValueForm* form = Make(id);
        ASSERT_EQ(Set(form, kText, 0, new zccValue(err, 7, "closing text", 0)), 0);
        ASSERT_EQ(Set(form, kNum, 0, Number(1)), 0);
        ASSERT_EQ(Set(form, kArr, 3, Number(2)), 0);
        ASSERT_EQ(Set(form, kSingle2, 0, Choice(3, 1)), 0);
        ASSERT_EQ(Set(form, kMulti1, 0, Choice(3, 1)), 0);
        ASSERT_EQ(Set(form, kDate, 0, Date(4, 15, 2026)), 0);
        // At least one text must still be live in each of these tables, or closing the set would
        // only be tried on empty ones.
        ASSERT_GE(form->GetStringTable(err)->GetLiveCount(), 1u);
    }
    for (uint16_t copy = 1; copy <= 3; ++copy)
        ASSERT_EQ(Set(Make("M", copy), 1, 0, Number(copy)), 0);
    // Each form has one string table: F and E make two and the three copies of M make three, hence
    // 5 more than before.
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), tablesBefore + 5);
    mSet.reset();
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), tablesBefore);

    zccValueStringTable strings;
    const uint16_t number = zccValueStringTable::RegisterBuffer(err, &strings, zccFormBase::kNoStringTable);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    const uint16_t slot = strings.AddString(err, "kept");
    EXPECT_EQ(strings.GetLiveCount(), 1u);
    zpString text;
    strings.CopyText(err, slot, text);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_STREQ(text.GetText(), "kept");
    // The registry was given the address of a local table, so the number has to be taken out
    // before that table goes out of scope.
    zccValueStringTable::RemoveBuffer(number);
}

TEST_F(ValueFormTest, ClearFieldEmptiesOneField)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kNum, 0, Number(1)), 0);
    ASSERT_EQ(Set(form, kArr, 1, Number(2)), 0);
    zpError err(0);
    // Field number and element index together name what is cleared. The value in kNum must
    // survive.
    form->ClearField(err, kArr, 1);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_FALSE(Present(form, kArr, 1));
    EXPECT_TRUE(Present(form, kNum));
}

TEST_F(ValueFormTest, FormGuardsHoldTheTemplateAndTheValues)
{
    zccValueForm* form = Make();
    zctForm* formTemplate = Tmpl("F");
    // The template may already be locked by others, so the test checks the change in its lock
    // count and not a fixed number.
    const uint16_t fieldLocks = formTemplate->GetFieldLockCount();
    {
        zccFormLockGuard guard(*form);
        EXPECT_TRUE(form->IsLocked());
        EXPECT_EQ(formTemplate->GetFieldLockCount(), fieldLocks + 1);
        // Locks nest: the form is locked once more while the outer guard holds it. Both guards let
        // go at the end of the block, the inner one first, and only then may the form count as
        // unlocked.
        zccObjectLockGuard inner(*form);
        EXPECT_TRUE(form->IsLocked());
    }
    EXPECT_FALSE(form->IsLocked());
    EXPECT_EQ(formTemplate->GetFieldLockCount(), fieldLocks);
}
