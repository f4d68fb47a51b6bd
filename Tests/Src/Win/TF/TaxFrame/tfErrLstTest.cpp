/*
 * Checks how the error list records, counts, finds and removes errors, and when it reports to the
 * document's targets. The tests use two forms, a and b, of one form set and a list that starts
 * with no current form set. Giving ChangeFormSet that form set limits the list to it, recounts the
 * errors of each form and marks the summary current; records are kept whichever set is current.
 * The last test adds an application and an active document whose registered targets receive the
 * refresh and the alert.
 */
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

// Both forms share these fields. The tests name them by number: field 1 is N1, as the alert text
// in the last test shows.
constexpr const char kFields[] = R"(<fields id="1900"><field id="N1" kind="10"/><field id="N2" kind="10"/>
  <field id="N3" kind="10"/></fields>)";

// Two forms whose templates sort B (key 10) before A (key 20).
class ErrorListTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("e.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                                        fvtest::FormHome(2, "A", "V", 1, 1, kFields, "copyType=\"1\" number9=\"20\"") +
                                        fvtest::FormHome(3, "B", "V", 2, 1, kFields, "copyType=\"1\" number9=\"10\"")));
        Open("V");
        a = Top("A");
        b = Top("B");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use a and b
        // without checking them again.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        list = std::make_unique<ztfErrorList>();
    }
    void TearDown() override
    {
        // The records hold plain pointers to forms, so the list goes before the world that owns
        // those forms.
        list.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Unless told otherwise, an error has kind 1 and source 0, which is why RemoveSourceErrors
    // with source 0 takes off what was added here.
    void Add(zccForm* form, uint16_t field, const char* text, uint16_t kind = 1, uint16_t source = 0)
    {
        zpError result(0);
        list->AddError(result, form, field, 0, kind, zpString(text), source);
        ASSERT_EQ(result.GetCode(), 0);
    }
    void SetNumber(zccValueForm* form, uint16_t field, uint32_t value)
    {
        zpError err(0);
        form->SetValue(err, field, 0, Number(value), 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }

    zccValueForm* a = nullptr;
    zccValueForm* b = nullptr;
    std::unique_ptr<ztfErrorList> list;
};

TEST_F(ErrorListTest, ErrorsStandInReportedOrderAndAreSeenPerFormSet)
{
    EXPECT_TRUE(list->IsSummaryOutOfDate());
    // Reported as A, B, A, while the templates would sort B first. Index 0 still being "first on
    // A" after Sort shows that the template keys do not rule the order.
    Add(a, 1, "first on A");
    Add(b, 1, "on B");
    Add(a, 2, "second on A");
    // Sorting refreshes here and leaves the order as it is.
    list->Sort();
    ASSERT_EQ(list->GetCount(), 3);
    zpError err(0);
    zpString text;
    list->GetErrorText(err, text, 0, 1);
    EXPECT_EQ(std::string(text.GetText()), "first on A");
    list->GetErrorText(err, text, 2, 1);
    EXPECT_EQ(std::string(text.GetText()), "second on A");
    zCalcErrorInfo info;
    list->GetErrorInfo(err, 1, info);
    EXPECT_EQ(info.form, b);
    EXPECT_EQ(info.field, 1);
    // With three errors the valid indexes are 0 to 2, so 3 is the first one out of range.
    list->GetErrorInfo(err, 3, info);
    EXPECT_EQ(err.GetCode(), zCalcErrorList::kErrNoSuchError);

    // Limited to a form set that holds none of them.
    zccFormSet* other = reinterpret_cast<zccFormSet*>(&info);
    EXPECT_EQ(list->ChangeFormSet(other), nullptr);
    EXPECT_EQ(list->GetCount(), 0);
    // ChangeFormSet answers the set that was current before. The count returns to 3 because
    // changing the set only limits what is seen and deletes no record.
    EXPECT_EQ(list->ChangeFormSet(mSet.get()), other);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_TRUE(list->HasFieldError(a, 2, 0));
    EXPECT_FALSE(list->HasFieldError(a, 3, 0));
}

TEST_F(ErrorListTest, OnlyFormsOfTheCurrentFormSetAreCounted)
{
    // No current form set: nothing is counted, though the errors are recorded.
    Add(a, 1, "x");
    Add(a, 2, "y", ztfErrorList::kRememberedKind);
    EXPECT_EQ(list->GetFormErrorCount(a), 0);
    // A full recount gives 0 as well, so the zero above comes from the missing form set and not
    // from a count that was merely behind.
    list->RebuildFormCounts();
    EXPECT_EQ(list->GetFormErrorCount(a), 0);
    EXPECT_EQ(list->GetRecords().size(), 2u);

    list->ChangeFormSet(mSet.get());
    EXPECT_FALSE(list->IsSummaryOutOfDate());
    // The two earlier records are counted now, on the change of set. The error added to b further
    // down is counted at once, without a rebuild.
    EXPECT_EQ(list->GetFormErrorCount(a), 2);
    EXPECT_EQ(list->FormHasKind35(a), 1);
    EXPECT_EQ(list->GetFormErrorCount(b), 0);
    Add(b, 1, "z");
    EXPECT_EQ(list->GetFormErrorCount(b), 1);
    EXPECT_EQ(list->FormHasKind35(b), 0);
}

TEST_F(ErrorListTest, RemovingFieldErrorsMarksTheSummaryOnlyWhenFewAreLeft)
{
    list->ChangeFormSet(mSet.get());
    Add(a, 1, "one");
    Add(a, 2, "two");
    Add(a, 3, "three");
    ASSERT_EQ(list->GetFormErrorCount(a), 3);
    // The count goes from 3 to 2 and the summary stays current; the next removal takes it from 2
    // to 1 and marks it out of date.
    list->RemoveFieldErrors(a, 1, 0);
    EXPECT_EQ(list->GetFormErrorCount(a), 2);
    EXPECT_FALSE(list->IsSummaryOutOfDate());
    EXPECT_EQ(list->GetCount(), 2);
    list->RemoveFieldErrors(a, 2, 0);
    EXPECT_EQ(list->GetFormErrorCount(a), 1);
    EXPECT_TRUE(list->IsSummaryOutOfDate());

    // Choosing the same set again is not skipped: it marks the summary current, so the following
    // checks start from a clean mark.
    list->ChangeFormSet(mSet.get());
    EXPECT_FALSE(list->IsSummaryOutOfDate());
    list->RemoveSourceErrors(b, 0);  // no count for B: stays current
    EXPECT_FALSE(list->IsSummaryOutOfDate());
    list->RemoveSourceErrors(a, 0);
    EXPECT_TRUE(list->IsSummaryOutOfDate());
    EXPECT_EQ(list->GetCount(), 0);

    list->ChangeFormSet(mSet.get());
    // Marks the summary although b has no errors, unlike RemoveSourceErrors above, which leaves it
    // alone in that case.
    list->RemoveFormErrors(b);
    EXPECT_TRUE(list->IsSummaryOutOfDate());
}

// A removal that finds nothing left to take off keeps the count at 0 instead of
// wrapping it round to a huge count that would hide the form's change.
TEST_F(ErrorListTest, AFormsCountNeverFallsBelowZero)
{
    list->ChangeFormSet(mSet.get());
    Add(a, 2, "two");
    list->RemoveFieldErrors(a, 7, 0);  // nothing recorded there, one taken off all the same
    // The count is already 0 here, so this is the call that would take it below.
    list->RemoveFieldErrors(a, 8, 0);
    EXPECT_EQ(list->GetFormErrorCount(a), 0);
    EXPECT_TRUE(list->IsSummaryOutOfDate());
}

TEST_F(ErrorListTest, FieldErrorTextsAreCutAtTheFirstColon)
{
    list->ChangeFormSet(mSet.get());
    // Field 3 of form a gets no value on purpose. Code 500 is expected for it even though an error
    // is recorded there, so the value is what decides.
    SetNumber(a, 1, 5);
    SetNumber(a, 2, 6);
    SetNumber(b, 1, 7);
    // Only the part up to the first colon is cut: the space after it and the second colon stay,
    // giving " must be: positive".
    Add(a, 1, "Line 1: must be: positive");
    Add(a, 2, "No colon here");
    Add(a, 3, "Empty: but in error");
    struct Case {
        zccForm* form;
        uint16_t field;
        Error_t_t code;
        const char* text;
    } cases[] = {
        {a, 1, 0, " must be: positive"},
        {a, 2, 0, "No colon here"},
        {b, 1, 0, ""},    // a value, no error
        {a, 3, 500, ""},  // no value, though an error is recorded
        {nullptr, 1, 6, ""},
    };
    for (const Case& c : cases) {
        // Starts with other text to show that the output is replaced in every case, including
        // those that answer an error code.
        zpString text("left over");
        EXPECT_EQ(list->GetFieldErrors(text, c.form, c.field, 0).GetCode(), c.code) << c.field;
        EXPECT_EQ(std::string(text.GetText()), c.text) << c.field;
    }
    // Without a current form set nothing matches.
    list->ChangeFormSet(nullptr);
    zpString text;
    EXPECT_EQ(list->GetFieldErrors(text, a, 1, 0).GetCode(), 0);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ErrorListTest, SetEntityLimitsTheListToTheEntitysCurrentFormSet)
{
    Add(a, 1, "x");
    mEntity->SetCurrentFormSet(mSet.get());
    list->SetEntity(mEntity.get());
    EXPECT_EQ(list->GetCurrentEntity(), mEntity.get());
    EXPECT_EQ(list->GetCurrentFormSet(), mSet.get());
    EXPECT_EQ(list->GetFormErrorCount(a), 1);
    EXPECT_FALSE(list->IsSummaryOutOfDate());
    mEntity->SetCurrentFormSet(nullptr);
    // Called again with the same entity after its current form set changed. The list takes the set
    // from the entity at this call, so an unchanged entity must not make it a call without effect.
    list->SetEntity(mEntity.get());
    EXPECT_EQ(list->GetCurrentFormSet(), nullptr);
    EXPECT_EQ(list->GetFormErrorCount(a), 0);
}

TEST_F(ErrorListTest, AlertsAreOnOnlyWhenEnabledAndNotSuspended)
{
    EXPECT_TRUE(list->AreAlertsOn());
    list->SetAlertsSuspended(1);
    EXPECT_FALSE(list->AreAlertsOn());
    list->SetAlertsSuspended(0);
    // Answers the new state, not the old one: alerts were enabled until this call.
    // ToggleAlertsEnabled below does the same.
    EXPECT_EQ(list->SetAlertsEnabled(0), 0);
    EXPECT_FALSE(list->AreAlertsOn());
    EXPECT_TRUE(list->ToggleAlertsEnabled());
    EXPECT_TRUE(list->AreAlertsOn());
}

TEST_F(ErrorListTest, CollectErrorsKeepsStoredOrder)
{
    Add(a, 1, "a1");
    Add(b, 2, "b2");
    Add(a, 3, "a3");
    std::vector<zCalcCompError> found;
    // The lambda captures nothing; the form to look for comes through the untyped second argument,
    // which CollectErrors passes on for each record.
    auto onA = [](const zCalcCompError& e, void* form) { return e.form == form; };
    EXPECT_TRUE(list->CollectErrors(found, onA, a));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::string(found[0].text.GetText()), "a1");
    EXPECT_EQ(std::string(found[1].text.GetText()), "a3");
    auto none = [](const zCalcCompError&, void*) { return false; };
    // The vector still holds two matches from the call before. An empty result shows that it is
    // cleared first and not added to.
    EXPECT_FALSE(list->CollectErrors(found, none, nullptr));
    EXPECT_TRUE(found.empty());
}

// The document's summary and alert targets, as later windows register them.
class SummaryTarget : public zafCommandTarget, public ztfErrorSummaryRefresh {
public:
    SummaryTarget() : zafCommandTarget("znvErrorSummary") {}
    zpError Refresh() override
    {
        ++refreshed;
        return zpError(77);
    }
    int refreshed = 0;
};

class AlertTarget : public zafCommandTarget, public ztfErrorAlertRequest {
public:
    AlertTarget() : zafCommandTarget("znvErrorAlert") {}
    // Keeps the text and the kind it is given and answers 1011 both ways, so the test can follow
    // that code back out of AddError.
    zpError Alert(zpError& rResult, const zpString& text, zccForm*, uint16_t kind) override
    {
        seen = std::string(text.GetText()) + "/" + std::to_string(kind);
        rResult = zpError(1011);
        return rResult;
    }
    std::string seen;
};

class TestDocument : public zafDocument {};

TEST_F(ErrorListTest, RefreshAndAdditionsReachTheDocumentsTargets)
{
    fvplatform::Harness harness;
    tftest::QueueApp app;
    list->ChangeFormSet(mSet.get());
    // Used only to mark the summary out of date, since Refresh has something to do only then.
    list->RemoveFormErrors(a);
    ASSERT_TRUE(list->IsSummaryOutOfDate());
    list->Refresh();  // no document: nothing happens
    EXPECT_TRUE(list->IsSummaryOutOfDate());

    TestDocument document;
    document.Initialize("a.tax");
    // The list is never handed the document; it has to reach it as the application's active one,
    // so this comes before the calls below.
    document.SetActive(true);
    auto* summary = new SummaryTarget;
    auto* alert = new AlertTarget;
    zpError added(0);
    document.GetCommandTargets().Add(added, summary);
    document.GetCommandTargets().Add(added, alert);
    ASSERT_EQ(added.GetCode(), 0);

    zpError result(0);
    EXPECT_EQ(list->AddError(result, a, 1, 0, 4, zpString("shown"), 0).GetCode(), 1011);
    // The text built while adding: the form's title (none here), the field, the text.
    EXPECT_EQ(alert->seen, ": N1 shown./4");
    // The error is recorded and counted although AddError answered the alert's code 1011.
    EXPECT_EQ(list->GetFormErrorCount(a), 1);

    list->Refresh();
    EXPECT_EQ(summary->refreshed, 1);
    // Current again even though the target answered 77: the mark follows the call, not its result.
    EXPECT_FALSE(list->IsSummaryOutOfDate());
    // The document is a local object, so the application lets go of it before it shuts down.
    app.RemoveDocument(&document);
    app.ExitInstance();
}

} // namespace
