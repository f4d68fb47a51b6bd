// Value form: setting values, the checks of the setter, choice groups, validation and value events.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Tests/Src/High/CC/CoreCopy/vformFixture.h"

using namespace vformtest;

namespace {

class Handler : public zccValueHandler {
public:
    uint32_t GetErrorCount() override { return 0; }
    void OnMarkedValue(zccForm*, uint16_t field, uint16_t) override { marked.push_back(field); }
    zpError OnValueViolation(zccForm*, uint16_t field, uint16_t, zccFormValue*, Error_t_t violation) override
    {
        violations.push_back({field, violation});
        return zpError(answer);
    }
    zccFormSetBase* SelectFormSet(zccFormSetBase*) override { return nullptr; }

    std::vector<uint16_t> marked;
    std::vector<std::pair<uint16_t, Error_t_t>> violations;
    Error_t_t answer = 1011;
};

uint16_t State(zccValueForm* form, uint16_t field, uint16_t index = 0)
{
    zpError err(0);
    form->LockValues(err);
    zccFormValue* v = form->GetValue(err, field, index, true);
    const uint16_t state = v != nullptr ? v->GetStateFlags() : 0;
    form->UnlockValues();
    return state;
}

uint8_t Flags(zccValueForm* form, uint16_t field, uint16_t index = 0)
{
    zpError err(0);
    form->LockValues(err);
    zccFormValue* v = form->GetValue(err, field, index, true);
    const uint8_t flags = v != nullptr ? v->GetFlags() : 0;
    form->UnlockValues();
    return flags;
}

}  // namespace

TEST_F(ValueFormTest, IsAValueFormWithItsOwnRegisteredStringTable)
{
    zccValueForm* form = Make();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetClassID(), 315);
    EXPECT_EQ(zccValueForm::DynamicCast(static_cast<zpBase*>(mSet.get())), nullptr);
    zpError err(0);
    EXPECT_NE(form->GetStringTableNumber(), 65535);
    EXPECT_EQ(zccValueStringTable::FindBuffer(form->GetStringTableNumber()), form->GetStringTable(err));
    EXPECT_TRUE(form->IsSameForm(form));
}

TEST_F(ValueFormTest, ValueLockNestsAndNeverGoesBelowZero)
{
    zccValueForm* form = Make();
    zpError err(0);
    form->LockValues(err);
    form->LockValues(err);
    form->UnlockValues();
    EXPECT_TRUE(form->IsLocked());
    form->UnlockValues();
    EXPECT_FALSE(form->IsLocked());
    form->UnlockValues();
    form->LockValues(err);
    EXPECT_TRUE(form->IsLocked());
    form->UnlockValues();
    EXPECT_FALSE(form->IsLocked());
}

TEST_F(ValueFormTest, StoresAndReadsAValue)
{
    zccValueForm* form = Make();
    EXPECT_EQ(Set(form, kNum, 0, Number(42)), 0);
    EXPECT_EQ(Data(form, kNum), 42u);
    EXPECT_EQ(State(form, kNum) & 1, 1);
    // A cleared field keeps its entry, without the has-value bit.
    EXPECT_EQ(Set(form, kNum, 0, nullptr), 0);
    EXPECT_FALSE(Present(form, kNum));
    zpError err(0);
    form->LockValues(err);
    ASSERT_NE(form->GetValue(err, kNum, 0, true), nullptr);
    EXPECT_EQ(form->GetValue(err, kNum, 0, true)->GetStateFlags() & 1, 0);
    form->UnlockValues();
}

// A read finds the entry the table's own lookup finds, present or not, as
// the form fills and after a value is cleared.
TEST_F(ValueFormTest, ReadsFindWhatTheTableFinds)
{
    zccValueForm* form = Make();
    auto same = [&](const char* when) {
        zpError err(0);
        form->LockValues(err);
        zccFormHashTable* table = form->GetHashTable(err);
        ASSERT_NE(table, nullptr);
        for (uint16_t field = 0; field <= kFieldCount + 1; ++field)
            for (uint16_t index = 0; index <= 5; ++index)
                for (bool empty : {false, true}) {
                    zccFormValue* found = table->Find(field, index);
                    if (found && !empty && (found->GetStateFlags() & zccFormValue::kStateHasValue) == 0)
                        found = nullptr;
                    EXPECT_EQ(form->GetValue(err, field, index, empty), found) << when << " " << field << "," << index;
                }
        form->UnlockValues();
    };
    same("empty");
    EXPECT_EQ(Set(form, kNum, 0, Number(1)), 0);
    same("one");
    for (uint16_t row = 1; row <= 4; ++row)
        EXPECT_EQ(Set(form, kArr, row, Number(row)), 0);
    EXPECT_EQ(Set(form, kLimited, 0, Number(5)), 0);
    EXPECT_EQ(Set(form, kPor, 0, Number(7)), 0);
    same("filled");
    EXPECT_EQ(Set(form, kArr, 2, nullptr), 0);
    same("cleared");
}

struct SetCase {
    const char* name;
    uint16_t field;
    uint16_t index;
    bool wrongType;
    Error_t_t code;
    const char* text;
};

TEST_F(ValueFormTest, RefusesBadFieldsTypesAndIndexes)
{
    const SetCase cases[] = {
        {"field 0", 0, 0, false, 213, "Cannot set the value of the field #0 '(field index=0)' on the formset:form V:F"},
        {"unknown field", 99, 0, false, 213, "Cannot set the value of the field #99 '' on the formset:form V:F"},
        {"wrong type", kText, 0, true, 6,
         "The field type of the value 'TXT' does not match the field type on the form V: F.An attempt has been made to "
         "call SetValue() with a value of a different type than that defined on the form. FieldTypeOnForm = 7  "
         "FieldTypeOfValue = 10"},
        {"zero index on an array", kArr, 0, false, 6,
         "Cannot set the value of the field 'ARR' on the form V:F. An attempt has been made to call SetValue() with a "
         "zero element index on an arrayed field."},
        {"index on a plain field", kNum, 1, false, 6,
         "Cannot set the value of the field 'NUM' on the form V:F. An attempt has been made to call SetValue() with a "
         "non-zero element index on a non-arrayed field."},
        {"index past the array", kArr, 5, false, 900,
         "Cannot set the value of the field 'ARR' on the form V:F. An attempt has been made to call SetValue() with an "
         "element index of: '5' on an arrayed field of size: '4'."},
    };
    zccValueForm* form = Make();
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        zpError err(0);
        form->SetValue(err, c.field, c.index, Number(7), 0, nullptr, 0, 0xFFFF, 0xFF);
        EXPECT_EQ(err.GetCode(), c.code);
        EXPECT_NE(Text(err).find(c.text), std::string::npos) << Text(err);
        EXPECT_NE(Text(err).find("ccVForm4"), std::string::npos);
        EXPECT_FALSE(Present(form, c.field, c.index));
    }
    EXPECT_EQ(form->GetValueCount(), 0);
}

TEST_F(ValueFormTest, LastElementOfAnArrayIsAccepted)
{
    zccValueForm* form = Make();
    EXPECT_EQ(Set(form, kArr, 4, Number(9)), 0);
    EXPECT_EQ(Data(form, kArr, 4), 9u);
}

TEST_F(ValueFormTest, TwoDigitYearDatesMoveIntoThisCentury)
{
    struct DateCase {
        uint16_t field;
        uint16_t month, day, year;
        uint16_t storedYear;
    };
    const DateCase cases[] = {
        {kDate, 3, 1, 1917, 2017},
        {kDate, 12, 31, 1899, 2099},
        {kDate, 5, 5, 2003, 2003},
        {kPlainDate, 3, 1, 1917, 1917},
    };
    zccValueForm* form = Make();
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(Set(form, c.field, 0, Date(c.month, c.day, c.year)), 0);
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, c.field, 0, false);
        ASSERT_NE(v, nullptr);
        zpDate date;
        v->GetDate(err, date);
        form->UnlockValues();
        uint16_t m = 0, d = 0, y = 0;
        date.GetMonthDayYear(m, d, y);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(y, c.storedYear);
    }
}

TEST_F(ValueFormTest, SettingTheSameValueTwiceRaisesOneEvent)
{
    zccValueForm* form = Make();
    Listen(form);
    const uint32_t changes = mSet->GetChangeCount(0);
    EXPECT_EQ(Set(form, kNum, 0, Number(5)), 0);
    EXPECT_EQ(Set(form, kNum, 0, Number(5)), 0);
    ASSERT_EQ(mRec.Count(kccEventFormValueChange), 1u);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].changed, 1);
    EXPECT_EQ(mSet->GetChangeCount(0), changes + 1);
    // A new value raises another, without a presence change.
    EXPECT_EQ(Set(form, kNum, 0, Number(6)), 0);
    ASSERT_EQ(mRec.Count(kccEventFormValueChange), 2u);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[1].changed, 0);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[1].data, 6u);
}

TEST_F(ValueFormTest, SetValueFlagsKeepsTheData)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kNum, 0, Number(5)), 0);
    zpError err(0);
    form->SetValueFlags(err, kNum, 0, 0, 128, 0, 128, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Data(form, kNum), 5u);
    EXPECT_EQ(Flags(form, kNum), 128);
}

// A text that cannot be copied fails the flag change; the field keeps its text.
TEST_F(ValueFormTest, SetValueFlagsFailsRatherThanDropAText)
{
    zccValueForm* form = Make();
    zpError made(0);
    ASSERT_EQ(Set(form, kText, 0, new zccValue(made, 7, "kept", 0)), 0);
    const uint16_t number = form->GetStringTableNumber();
    // Out of the directory, the form's table cannot give its texts to a copy.
    zccValueStringTable* table = zccValueStringTable::RemoveBuffer(number);
    ASSERT_NE(table, nullptr);
    zpError err(0);
    form->SetValueFlags(err, kText, 0, 0, 128, 0, 128, nullptr);
    zpError again(0);
    ASSERT_EQ(zccValueStringTable::RegisterBuffer(again, table, number), number);
    EXPECT_TRUE(err.IsError());
    EXPECT_TRUE(Present(form, kText));
    EXPECT_EQ(Flags(form, kText), 0);
    zpError read(0);
    zpString text;
    form->LockValues(read);
    const zccValue* value = form->GetValue(read, kText, 0, false);
    ASSERT_NE(value, nullptr);
    value->GetText(read, text, 1);
    form->UnlockValues();
    EXPECT_STREQ(text.GetText(), "kept");
}

TEST_F(ValueFormTest, ClearingTheOverrideBitRaisesOverrideOff)
{
    zccValueForm* form = Make();
    Listen(form);
    ASSERT_EQ(Set(form, kNum, 0, Number(5), 8), 0);
    EXPECT_EQ(mRec.Count(kccEventFormValueOverrideOff), 0u);
    zpError err(0);
    form->SetValueFlags(err, kNum, 0, 0, 0, 8, 0, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(mRec.Count(kccEventFormValueOverrideOff), 1u);
    EXPECT_EQ(Data(form, kNum), 5u);
}

TEST_F(ValueFormTest, SingleChoiceGroupKeepsOneMemberChecked)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kSingle1, 0, Choice(3, 1)), 0);
    EXPECT_EQ(Data(form, kSingle), 1u);
    ASSERT_EQ(Set(form, kSingle2, 0, Choice(3, 1)), 0);
    EXPECT_FALSE(Present(form, kSingle1));
    EXPECT_TRUE(Present(form, kSingle2));
    EXPECT_EQ(Data(form, kSingle), 2u);
    // Unchecking the member clears the header.
    ASSERT_EQ(Set(form, kSingle2, 0, nullptr), 0);
    EXPECT_FALSE(Present(form, kSingle2));
    EXPECT_FALSE(Present(form, kSingle));
    // Setting the header checks its member, clearing it clears them all.
    ASSERT_EQ(Set(form, kSingle, 0, Choice(1, 3)), 0);
    EXPECT_TRUE(Present(form, kSingle3));
    EXPECT_FALSE(Present(form, kSingle1));
    EXPECT_FALSE(Present(form, kSingle2));
    ASSERT_EQ(Set(form, kSingle, 0, nullptr), 0);
    EXPECT_FALSE(Present(form, kSingle3));
}

TEST_F(ValueFormTest, MultipleChoiceHeaderCountsItsCheckedMembers)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kMulti1, 0, Choice(3, 1)), 0);
    ASSERT_EQ(Set(form, kMulti3, 0, Choice(3, 1)), 0);
    EXPECT_EQ(Data(form, kMulti), 2u);
    EXPECT_TRUE(Present(form, kMulti1));
    zpError err(0);
    EXPECT_EQ(form->CountCheckedMembers(err, kMulti, 0, false), 2);
    // The header's count is not the caller's to set.
    EXPECT_EQ(Set(form, kMulti, 0, Choice(2, 3)), 6);
    EXPECT_EQ(Data(form, kMulti), 2u);
    EXPECT_EQ(Set(form, kMulti, 0, Choice(2, 2)), 0);
    ASSERT_EQ(Set(form, kMulti1, 0, nullptr), 0);
    EXPECT_EQ(Data(form, kMulti), 1u);
    EXPECT_TRUE(Present(form, kMulti3));
}

TEST_F(ValueFormTest, CalculatedMembersAreCountedOnlyWhenAsked)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kMulti1, 0, Choice(3, 1), 2), 0);
    ASSERT_EQ(Set(form, kMulti2, 0, Choice(3, 1)), 0);
    zpError err(0);
    EXPECT_EQ(form->CountCheckedMembers(err, kMulti, 0, false), 1);
    EXPECT_EQ(form->CountCheckedMembers(err, kMulti, 0, true), 2);
}

TEST_F(ValueFormTest, ClearingACheckBoxNeverSetIsAnnouncedWithoutAnEntry)
{
    zccValueForm* form = Make();
    Listen(form);
    const uint32_t changes = mSet->GetChangeCount(0);
    ASSERT_EQ(Set(form, kMulti2, 0, nullptr), 0);
    EXPECT_EQ(Entry(form, kMulti2), nullptr);
    const auto heard = mRec.Of(kccEventFormValueChange);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].field, kMulti2);
    EXPECT_EQ(heard[0].changed, 0);
    EXPECT_EQ(mSet->GetChangeCount(0), changes + 1);
    // Any other field cleared when it never held anything stays silent.
    ASSERT_EQ(Set(form, kNum, 0, nullptr), 0);
    EXPECT_EQ(mRec.Count(kccEventFormValueChange), 1u);
}

TEST_F(ValueFormTest, ClearingAnEstimatedValueTellsTheHandlerOnce)
{
    Handler handler;
    mEntities->SetValueHandler(&handler);
    zccValueForm* form = Make("E");
    ASSERT_EQ(Set(form, kNum, 0, Number(5, 16)), 0);
    EXPECT_TRUE(handler.marked.empty());
    ASSERT_EQ(Set(form, kNum, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(handler.marked, std::vector<uint16_t>{kNum});
}

TEST_F(ValueFormTest, EstimatedValuesAreViolationsUnlessTheFormAllowsThem)
{
    Handler handler;
    mEntities->SetValueHandler(&handler);
    zccValueForm* strict = Make("F");
    ASSERT_EQ(Set(strict, kNum, 0, Number(5, 16)), 0);
    ASSERT_EQ(handler.violations.size(), 1u);
    EXPECT_EQ(handler.violations[0].second, 541);
    EXPECT_EQ(Flags(strict, kNum) & 128, 128);
    // Overridden and estimated is the other violation.
    handler.violations.clear();
    ASSERT_EQ(Set(strict, kNum, 0, Number(6, 16), 8), 0);
    ASSERT_EQ(handler.violations.size(), 1u);
    EXPECT_EQ(handler.violations[0].second, 540);
    handler.violations.clear();
    zccValueForm* lenient = Make("E");
    ASSERT_EQ(Set(lenient, kNum, 0, Number(5, 16)), 0);
    EXPECT_TRUE(handler.violations.empty());
}

TEST_F(ValueFormTest, HandlerAnswerBecomesTheErrorButTheValueStays)
{
    Handler handler;
    handler.answer = 77;
    mEntities->SetValueHandler(&handler);
    zccValueForm* form = Make("E");
    EXPECT_EQ(Set(form, kLimited, 0, Number(150)), 77);
    ASSERT_EQ(handler.violations.size(), 1u);
    EXPECT_EQ(handler.violations[0].first, kLimited);
    EXPECT_EQ(Data(form, kLimited), 150u);
    // Within the limits nothing is reported.
    handler.violations.clear();
    EXPECT_EQ(Set(form, kLimited, 0, Number(50)), 0);
    EXPECT_TRUE(handler.violations.empty());
}

TEST_F(ValueFormTest, DeferredChangesRaiseOneEventPerFieldAtTheFlush)
{
    zccValueForm* form = Make();
    Listen(form);
    zpError err(0);
    form->BeginDeferredEvents(err);
    ASSERT_TRUE(form->HasDeferredEvents());
    ASSERT_EQ(Set(form, kNum, 0, Number(1)), 0);
    ASSERT_EQ(Set(form, kNum, 0, Number(2)), 0);
    ASSERT_EQ(Set(form, kText, 0, nullptr, 0, 0), 0);  // nothing there, nothing changes
    EXPECT_EQ(mRec.Count(kccEventFormValueChange), 0u);
    bool raised = false;
    form->FlushDeferredEvents(err, &raised);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(form->HasDeferredEvents());
    ASSERT_EQ(mRec.Count(kccEventFormValueChange), 1u);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].field, kNum);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].data, 2u);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].changed, 1);
}

// A second opening while a deferral is open goes on collecting into it: the
// changes collected before it are still announced at the flush.
TEST_F(ValueFormTest, ASecondOpeningKeepsTheChangesCollectedSoFar)
{
    zccValueForm* form = Make();
    Listen(form);
    zpError err(0);
    form->BeginDeferredEvents(err);
    ASSERT_EQ(Set(form, kNum, 0, Number(1)), 0);
    form->BeginDeferredEvents(err);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(Set(form, kPor, 0, Number(2)), 0);
    EXPECT_EQ(mRec.Count(kccEventFormValueChange), 0u);
    form->FlushDeferredEvents(err, nullptr);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(mRec.Count(kccEventFormValueChange), 2u);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].field, kNum);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[1].field, kPor);
}

TEST_F(ValueFormTest, OverrideSetAndClearedInADeferralRaisesNothing)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kNum, 0, Number(3)), 0);
    Listen(form);
    zpError err(0);
    form->BeginDeferredEvents(err);
    form->SetValueFlags(err, kNum, 0, 0, 128, 0, 128, nullptr);
    form->SetValueFlags(err, kNum, 0, 0, 0, 0, 128, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    bool raised = true;
    form->FlushDeferredEvents(err, &raised);
    EXPECT_FALSE(raised);
    EXPECT_TRUE(mRec.heard.empty());
}

TEST_F(ValueFormTest, AnyEventOfTheFormFlushesTheDeferralFirst)
{
    zccValueForm* form = Make();
    Listen(form);
    zpError err(0);
    form->BeginDeferredEvents(err);
    ASSERT_EQ(Set(form, kNum, 0, Number(1)), 0);
    zccFormTitleChangeEvent event(nullptr, form);
    // The form's event carries the form's own form set, entity and entity list.
    EXPECT_EQ(event.GetContext().GetForm(), form);
    EXPECT_EQ(event.GetContext().GetFormSet(), mSet.get());
    EXPECT_EQ(event.GetContext().GetEntity(), mEntity.get());
    EXPECT_NE(event.GetContext().GetEntityList(), nullptr);
    form->DispatchEvent(err, event);
    ASSERT_EQ(mRec.heard.size(), 2u);
    EXPECT_EQ(mRec.heard[0].type, kccEventFormValueChange);
    EXPECT_EQ(mRec.heard[1].type, kccEventFormTitleChange);
    EXPECT_FALSE(form->HasDeferredEvents());
}

TEST_F(ValueFormTest, DeferredRowEmptiedAfterAFlagChangeReportsTheRecordDeletion)
{
    zccValueForm* form = Make();
    ASSERT_EQ(Set(form, kArr, 2, Number(4)), 0);
    Listen(form);
    zpError err(0);
    form->BeginDeferredEvents(err);
    // First a change that leaves presence alone, then the row's last value goes.
    form->SetValueFlags(err, kArr, 2, 0, 128, 0, 128, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(Set(form, kArr, 2, nullptr), 0);
    form->FlushDeferredEvents(err, nullptr);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_EQ(mRec.Count(kccEventDeleteRecord), 1u);
    EXPECT_EQ(mRec.Of(kccEventDeleteRecord)[0].row, 2);
    EXPECT_EQ(mRec.Of(kccEventDeleteRecord)[0].table, 1);
    EXPECT_EQ(mRec.Count(kccEventFormValueChange), 1u);
}

TEST_F(ValueFormTest, DeferredNewRowReportsOneNewRecord)
{
    zccValueForm* form = Make();
    Listen(form);
    zpError err(0);
    form->BeginDeferredEvents(err);
    ASSERT_EQ(Set(form, kArr, 3, Number(4)), 0);
    ASSERT_EQ(Set(form, kArr2, 3, nullptr), 0);
    zpError made(0);
    auto* money = new zccValue(made, 11, 1234, 0);
    ASSERT_EQ(Set(form, kArr2, 3, money), 0);
    form->FlushDeferredEvents(err, nullptr);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(mRec.Count(kccEventNewRecord), 1u);
    EXPECT_EQ(mRec.Count(kccEventDeleteRecord), 0u);
    EXPECT_EQ(mRec.Count(kccEventFormValueChange), 2u);
}

TEST_F(ValueFormTest, AnElementValueGoesThroughItsTableAndRaisesRecordEvents)
{
    zccValueForm* form = Make();
    Listen(form);
    ASSERT_EQ(Set(form, kArr, 3, Number(4)), 0);
    ASSERT_EQ(mRec.Count(kccEventFormValueChange), 1u);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].table, 1);
    EXPECT_EQ(mRec.Of(kccEventFormValueChange)[0].row, 3);
    EXPECT_EQ(mRec.Count(kccEventNewRecord), 1u);
    ASSERT_EQ(Set(form, kArr, 3, nullptr), 0);
    EXPECT_EQ(mRec.Count(kccEventDeleteRecord), 1u);
}
