// The calculation error list: its view, the texts it shows, order, removals and marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// Form A (template number 20): N1 and N2 plain, N3 with an extended name, the table T of
// rows R1 and R2 (labels a, b, ...; R1 with an extended name), a second field group S1; N2
// takes 0 to 100 only.
// Form B (template number 10): the same fields.
constexpr const char kBlocks[] = R"(<fields id="1900"><field id="N1" kind="10"/><field id="N2" kind="10"/>
  <field id="N3" kind="10"/><field id="R1" kind="10" flags="0x40"/><field id="R2" kind="10" flags="0x40"/></fields>
  <fields id="1901"><field id="S1" kind="10"/></fields>
  <tables id="2000"><table id="T" first="4" last="5" rows="3" label="a"/></tables>
  <fieldStrings id="2100"><entry field="1">Box 1</entry><entry field="2">Box 2</entry>
    <entry field="3">Box 3</entry><entry field="4">Row</entry><entry field="5">Row two</entry>
    <entry field="6">Second</entry></fieldStrings>
  <fieldStrings id="2103"><entry field="3">Box three, the long name</entry>
    <entry field="4">Rows of T</entry></fieldStrings>
  <limits id="2160"><entry field="2" lower="0" upper="100"/></limits>)";

// The tests share a form set V with the forms A and B and an empty error list made anew for each
// test. The helpers check their own error codes, so a test that expects a call to fail goes to the
// list directly with a zpError of its own.
class CalcErrorListTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        // The base world has to stand first, because writing the template, opening V and finding
        // the forms below all work on it.
        fvtest::ValueWorld::SetUp();
        // The number9 values run against the order of the forms: A comes first in the set but has
        // 20, B comes second and has 10. The sort test needs this, since with rising numbers a
        // sorted list would look the same as an unsorted one.
        Write("e.tpl",
              fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                               fvtest::FormHome(2, "A", "V", 1, 1, kBlocks,
                                                "copyType=\"1\" number9=\"20\" lname=\"Form A\" sname=\"A\"") +
                               fvtest::FormHome(3, "B", "V", 2, 1, kBlocks,
                                                "copyType=\"1\" number9=\"10\" lname=\"Form B\" sname=\"B\"")));
        Open("V");
        a = Top("A");
        b = Top("B");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        list = std::make_unique<zCalcErrorList>(1);
    }
    void TearDown() override
    {
        // The limits test registers the list as value handler. The entities must let go of it
        // before the list is destroyed, or they would keep the address of a dead object while the
        // base class takes its world down.
        if (mEntities)
            mEntities->SetValueHandler(nullptr);
        // The errors hold form addresses, so the list goes before the world its forms come from.
        list.reset();
        fvtest::ValueWorld::TearDown();
    }
    // The last argument is the code under which RemoveFormErrorsWithCode later finds the error,
    // and index is the element of a table field, 0 for a plain field. AddTextError takes the code
    // before the form, the reverse of the order here.
    void Text(zccForm* form, uint16_t field, const char* text, uint16_t index = 0, uint16_t code = 0)
    {
        zpError result(0);
        list->AddTextError(result, code, form, field, index, zpString(text));
        // A fatal assertion in a helper ends the helper and not the test that called it, so the
        // test goes on and may report follow-up failures.
        ASSERT_EQ(result.GetCode(), 0);
    }
    // Position counts from 0 in the filtered view, not in the whole list. With detailed 0 the bare
    // message comes back; with 1 the form title and field name are put in front, unless the error
    // is one that is shown plain.
    std::string Shown(uint16_t position, uint16_t detailed = 1)
    {
        zpError result(0);
        zpString text;
        list->GetErrorText(result, text, position, detailed);
        EXPECT_EQ(result.GetCode(), 0);
        return text.GetText();
    }
    // Expected texts take the title from the form itself, so they hold whatever wording
    // GetFullTitle chooses.
    std::string Title(zccForm* form)
    {
        zpError result(0);
        zpString title;
        form->GetFullTitle(result, title, false, true);
        return title.GetText();
    }
    // The value goes through the form's SetValue, the way that reaches a registered value handler.
    // A value outside its limits must still return code 0 here: the limits test stores 250 in a
    // field that takes 0 to 100.
    void Put(zccValueForm* form, uint16_t field, uint16_t index, uint32_t data, uint8_t flags = 0)
    {
        zpError err(0);
        form->SetValue(err, field, index, Number(data, flags), 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    // The flags are copied while the values are locked, because the value pointer is used only
    // between lock and unlock. A missing value reads as 0, the same as a value without flags.
    uint8_t Flags(zccValueForm* form, uint16_t field, uint16_t index = 0)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* v = form->GetValue(err, field, index, true);
        const uint8_t flags = v != nullptr ? v->GetFlags() : 0;
        form->UnlockValues();
        return flags;
    }
    // Bit 128 is the mark of a field with errors, the bit that the removals take off again.
    // Setting it by hand lets a test start from marked fields without relying on how an error came
    // to be added.
    void Mark(zccValueForm* form, uint16_t field, uint16_t index = 0)
    {
        zpError err(0);
        form->SetValueFlags(err, field, index, 0, 128, 0, 128, nullptr);
        ASSERT_EQ(err.GetCode(), 0);
    }

    zccValueForm* a = nullptr;
    zccValueForm* b = nullptr;
    std::unique_ptr<zCalcErrorList> list;
};

// The filter changes what is counted and shown, not what is stored. Three errors give 3, a filter
// that matches none gives 0, an error added meanwhile is kept unseen, and the filter on the forms'
// own set then shows 4.
TEST_F(CalcErrorListTest, WithAFilterCountsAndPositionsFollowTheView)
{
    Text(a, 1, "first on A");
    Text(b, 1, "on B");
    Text(a, 2, "second on A");
    EXPECT_EQ(list->GetCount(), 3);
    zccFormSet* other = reinterpret_cast<zccFormSet*>(this);
    // The call returns the filter it replaces: null the first time, then the one set here.
    EXPECT_EQ(list->SetFormSetFilter(other), nullptr);
    EXPECT_EQ(list->GetCount(), 0);
    Text(a, 3, "while another is seen");
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->SetFormSetFilter(mSet.get()), other);
    EXPECT_EQ(list->GetCount(), 4);
    // Added while filtered: the view grows with it.
    Text(b, 2, "last");
    ASSERT_EQ(list->GetCount(), 5);
    EXPECT_EQ(Shown(4, 0), "last");

    zpError result(0);
    zCalcErrorInfo info;
    list->GetErrorRecord(result, 1, info);
    EXPECT_EQ(info.form, b);
    // With five errors the last position is 4, so 5 is the first one out of range. The record and
    // the text report this with different codes, which is why the text call below has an error
    // object of its own.
    list->GetErrorRecord(result, 5, info);
    EXPECT_EQ(result.GetCode(), zCalcErrorList::kErrNoSuchError);
    zpError text(0);
    zpString shown;
    list->GetErrorText(text, shown, 5, 0);
    EXPECT_EQ(text.GetCode(), zCalcErrorList::kErrNoError);
    // The filter plays no part in a field's question.
    list->SetFormSetFilter(other);
    EXPECT_TRUE(list->HasFieldError(a, 2, 0));
    // A question about an element is answered for that element alone: the error stands on element
    // 0 of field 2, so element 1 has none.
    EXPECT_FALSE(list->HasFieldError(a, 2, 1));
}

// Sorting goes by template number, 10 for B before 20 for A. The list runs a1 b1 a2, sorted b1 a1
// a2, with the late error b1 a1 a2 b2, and sorted again b1 b2 a1 a2.
TEST_F(CalcErrorListTest, ErrorsStandInReportedOrderAndThoseAfterASortAfterTheSorted)
{
    Text(a, 1, "a1");
    Text(b, 1, "b1");
    Text(a, 2, "a2");
    EXPECT_EQ(Shown(0, 0), "a1");
    EXPECT_FALSE(list->IsSorted());
    list->Sort();
    EXPECT_TRUE(list->IsSorted());
    EXPECT_EQ(Shown(0, 0), "b1");
    EXPECT_EQ(Shown(1, 0), "a1");
    EXPECT_EQ(Shown(2, 0), "a2");
    Text(b, 2, "b2");
    EXPECT_EQ(Shown(3, 0), "b2");  // not put among the B errors until the next sort
    list->Sort();
    EXPECT_EQ(Shown(1, 0), "b2");
}

TEST_F(CalcErrorListTest, TheDetailedTextNamesTheFormAndTheFieldAndNeverAValue)
{
    // The value is stored so that the detailed text has something it could leak; the search for
    // its digits further down must find nothing.
    Put(a, 1, 0, 123456789);
    zpError result(0);
    list->AddMessageError(result, a, 1, 0, 9, 0);                     // label, no element
    // The table's labels start at a with element 1, so element 2 of R2 reads Row two-b, and
    // element 3 of R1 in the error after next reads -c.
    list->AddMessageError(result, a, 5, 2, 12, 0);                    // label with its element part
    list->AddMessageError(result, a, 3, 0, 27, 0);                    // extended name
    list->AddMessageError(result, a, 4, 3, 27, 0);                    // extended name and element
    list->AddTextErrorEx(result, 0, a, 1, 0, zpString("Plain"), 0, 0, 1);  // kind 1: always plain
    // The first field group holds five fields, so number 6 is S1, the first field of the second
    // group.
    list->AddMessageError(result, a, 6, 0, zCalcErrorList::kMessageOverflow, 0);
    ASSERT_EQ(result.GetCode(), 0);
    const std::string title = Title(a);
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(Shown(0), title + ": Box 1 is too large.");
    EXPECT_EQ(Shown(1), title + ": Row two-b has an invalid date.");
    EXPECT_EQ(Shown(2), title + ": Box three, the long name must be entered.");
    EXPECT_EQ(Shown(3), title + ": Rows of T-c must be entered.");
    EXPECT_EQ(Shown(4), "Plain");
    // Message 34 on a second-group field reads as too large values, never in the detailed form.
    EXPECT_EQ(Shown(5), "Some values are too large and have caused calculation errors.");
    EXPECT_EQ(Shown(0, 0), "is too large");
    EXPECT_EQ(Shown(0).find("123456789"), std::string::npos);

    zpString line;
    list->GetErrorLine(result, line, 1);
    // The one-line form uses the form's and the field's ids, with the form's number and the
    // element between and after them, where the detailed text uses title and label.
    EXPECT_STREQ(line.GetText(), "A 0 R2 2 - has an invalid date.");
    // On a first-group field message 34 keeps its own text.
    list->AddMessageError(result, a, 2, 0, zCalcErrorList::kMessageOverflow, 0);
    EXPECT_EQ(Shown(6, 0), "The amounts are too large or small!  Some of the computed results are incorrect");
}

TEST_F(CalcErrorListTest, PrefixAndSuffixGoRoundTheFieldNameOfTheTextsBuiltWhileAdding)
{
    class Heard : public zCalcErrorList {
    public:
        Heard() : zCalcErrorList(1, "[", "]") {}
        // The hook receives the finished text while the error is being added. The last argument is
        // the message number, 9 in the first call below, and 0 for an error that has its own text.
        zpError OnErrorAdded(zpError& rResult, const zpString& text, zccForm*, uint16_t hook) override
        {
            seen = std::string(text.GetText()) + "/" + std::to_string(hook);
            return rResult;
        }
        std::string seen;
    } heard;
    zpError result(0);
    heard.AddMessageError(result, a, 1, 0, 9, 0);
    EXPECT_EQ(heard.seen, Title(a) + ": [Box 1] is too large./9");
    heard.AddTextError(result, 0, a, 2, 0, zpString("Box 2 is odd"));
    EXPECT_EQ(heard.seen, Title(a) + ": [Box 2] Box 2 is odd./0");
    zpString text;
    heard.GetErrorText(result, text, 0, 1);  // asked for: no prefix, no suffix
    EXPECT_EQ(std::string(text.GetText()), Title(a) + ": Box 1 is too large.");
}

// An error with neither or both of a number and a text is added, then its
// own error is raised; a number without a text is added and only its text
// operations fail.
TEST_F(CalcErrorListTest, AnErrorWithNeitherOrBothOfNumberAndTextIsAddedThenRaised)
{
    zpError empty(0);
    // The exception is caught by hand because its code has to be looked at, which EXPECT_THROW
    // would not allow. The count of 1 after it shows that the error was stored before the raise.
    try {
        list->AddTextError(empty, 0, a, 1, 0, zpString(""));
        ADD_FAILURE() << "an error without a number or a text was not raised";
    } catch (const zpExceptionBase& raised) {
        EXPECT_EQ(zpError(raised).GetCode(), zCalcCompError::kErrMessageAndText);
    }
    EXPECT_EQ(list->GetCount(), 1);
    zpError both(0);
    zCalcCompError error;
    error.message = 9;
    error.text.Assign("own text");
    EXPECT_THROW(list->AddError(both, error, 0, a, 1, 0, 0, 0, 0), zpExceptionBase);
    EXPECT_EQ(list->GetCount(), 2);
    zpError unknown(0);
    // Number 38 has no message text. Adding it succeeds and counts as the third error; the lack
    // shows when its text is asked for at position 2.
    list->AddMessageError(unknown, a, 1, 0, 38, 0);
    EXPECT_TRUE(unknown.IsOK()) << unknown.GetCode();
    EXPECT_EQ(list->GetCount(), 3);
    zpError text(0);
    zpString shown;
    list->GetErrorText(text, shown, 2, false);
    EXPECT_EQ(text.GetCode(), zCalcErrorList::kErrNoMessage);
}

// Four errors stand on three marked fields: codes 4 and 5 on field 1, code 4 on field 2, and code
// 6 on element 1 of field 4. A mark may go only with the last error of its field element.
TEST_F(CalcErrorListTest, RemovalsTakeTheMarkOffFieldsLeftWithoutErrors)
{
    Put(a, 1, 0, 5);
    Put(a, 2, 0, 6);
    Put(a, 4, 1, 7);
    Mark(a, 1);
    Mark(a, 2);
    Mark(a, 4, 1);
    Text(a, 1, "by section 4", 0, 4);
    Text(a, 1, "by section 5", 0, 5);
    Text(a, 2, "by section 4 too", 0, 4);
    Text(a, 4, "a row", 1, 6);
    ASSERT_EQ(Flags(a, 1) & 128, 128);

    // Section 4's go; field 1 keeps section 5's error and its mark.
    list->RemoveFormErrorsWithCode(4, a, nullptr);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(Flags(a, 1) & 128, 128);
    EXPECT_EQ(Flags(a, 2) & 128, 0);

    // A field element without errors: nothing changes.
    list->RemoveFieldErrors(a, 4, 2);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(Flags(a, 4, 1) & 128, 128);
    list->RemoveFieldErrors(a, 4, 1);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(Flags(a, 4, 1) & 128, 0);
    EXPECT_EQ(Data(a, 4, 1), 7u);  // the value stays

    list->RemoveFormErrors(a);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(Flags(a, 1) & 128, 0);
    EXPECT_EQ(Data(a, 1), 5u);
}

// Removals by form leave gaps the next reader closes: between them errors come and go, and
// every reader sees the remaining errors in their order.
TEST_F(CalcErrorListTest, RemovedErrorsNeverShowAndTheRestKeepTheirOrder)
{
    // The records are read directly and not through positions, so this also shows that GetRecords
    // returns the list with its gaps closed.
    const auto texts = [this]() {
        std::string all;
        for (const zCalcCompError& e : list->GetRecords())
            all += std::string(e.OwnText()) + " ";
        return all;
    };
    Text(a, 1, "a1", 0, 4);
    Text(b, 1, "b1", 0, 4);
    Text(a, 2, "a2", 0, 5);
    Text(b, 2, "b2", 0, 5);
    EXPECT_TRUE(list->HasFieldError(a, 1, 0));
    list->RemoveFormErrorsWithCode(4, a, nullptr);
    Text(a, 3, "a3", 0, 4);
    // These questions come while the removed a1 may still occupy its place, so the lookup has to
    // pass over it and still find the errors after it.
    EXPECT_FALSE(list->HasFieldError(a, 1, 0));
    EXPECT_TRUE(list->HasFieldError(a, 2, 0));
    EXPECT_TRUE(list->HasFieldError(a, 3, 0));
    list->RemoveFormErrorsWithCode(5, b, nullptr);
    list->RemoveFormErrorsWithCode(5, b, nullptr);  // nothing left to remove
    EXPECT_EQ(texts(), "b1 a2 a3 ");
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(Shown(0, 0), "b1");
    EXPECT_EQ(Shown(2, 0), "a3");
    // Code 4 now matches a3, the one A error left with it, since a1 went earlier; b1 has the same
    // code but belongs to B and stays. With b3 added and the list sorted, b1 b3 a2 remain.
    list->RemoveFormErrorsWithCode(4, a, nullptr);
    Text(b, 3, "b3", 0, 6);
    list->Sort();
    EXPECT_EQ(texts(), "b1 b3 a2 ");
    list->RemoveFieldErrors(b, 1, 0);
    // Errors with their own text carry message number 0, so counting 0 counts the two that are
    // left, b3 and a2.
    EXPECT_EQ(list->CountByMessage(0), 2);
    list->ForgetFormErrors(b);
    EXPECT_EQ(texts(), "a2 ");
    list->RemoveAllErrors();
    Text(a, 1, "again", 0, 4);
    EXPECT_TRUE(list->HasFieldError(a, 1, 0));
    EXPECT_EQ(texts(), "again ");
}

TEST_F(CalcErrorListTest, CountByMessageWalksTheWholeListAndNamesTheFirstListPosition)
{
    zpError result(0);
    list->AddMessageError(result, b, 1, 0, 12, 0);
    list->AddMessageError(result, a, 1, 0, 9, 0);
    list->AddMessageError(result, a, 2, 0, 12, 0);
    int32_t first = -1;
    EXPECT_EQ(list->CountByMessage(12, &first), 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(list->CountByMessage(27, &first), 0);
    // Without a match the position is set to -1, so a caller never keeps the one from an earlier
    // call.
    EXPECT_EQ(first, -1);
    list->SetFormSetFilter(reinterpret_cast<zccFormSet*>(this));
    EXPECT_EQ(list->CountByMessage(12), 0);
    list->SetFormSetFilter(mSet.get());
    EXPECT_EQ(list->CountByMessage(12, &first), 2);
    // The count returns a position in the whole list; callers that show errors must turn it into a
    // view position first.
    EXPECT_EQ(list->ToViewPosition(first), 0);
}

TEST_F(CalcErrorListTest, AValueBreakingItsLimitsIsReportedAndGoesWhenReplaced)
{
    // From here on, values set on the forms are checked by the list, which reports and withdraws
    // errors itself. TearDown takes the handler off again.
    mEntities->SetValueHandler(list->AsValueHandler());
    Put(a, 2, 0, 250);  // above 100: stored, marked and reported
    ASSERT_EQ(list->GetCount(), 1);
    zpError result(0);
    zCalcErrorInfo info;
    list->GetErrorRecord(result, 0, info);
    EXPECT_EQ(info.message, 31);
    EXPECT_EQ(info.field, 2);
    EXPECT_EQ(Data(a, 2), 250u);
    EXPECT_EQ(Shown(0), Title(a) + ": Box 2 is not between the prescribed upper and lower limits.");
    // A value within the limits replaces it: the report goes with the value.
    Put(a, 2, 0, 50);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(Flags(a, 2) & 128, 0);
    // Codes that stand for no message add nothing.
    EXPECT_EQ(zCalcErrorList::MapErrorCodeToMessage(539), 0);
    // Code 539 maps to message 0, so the report is dropped quietly: no error comes back and the
    // count stays 0.
    list->ReportError(result, a, 1, 0, nullptr, 539);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(list->GetCount(), 0);
}

// Forgetting by form leaves the other form's error, and forgetting by form set then takes the
// rest, so the count goes 2, 1, 0.
TEST_F(CalcErrorListTest, ErrorsOfAFormOrFormSetGoingAreForgottenWithoutReachingIt)
{
    Text(a, 1, "x");
    Text(b, 1, "y");
    list->ForgetFormErrors(a);
    EXPECT_EQ(list->GetCount(), 1);
    list->ForgetFormSetErrors(mSet.get());
    EXPECT_EQ(list->GetCount(), 0);
}

}  // namespace
