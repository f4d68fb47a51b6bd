// The diagnostics engine: a named routine's findings one at a time, calls with
// their returned value, servers' queued actions, and a review's outline.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Diagnstc/dgEngine.h"
#include "Src/High/SS/Diagnstc/dgServrs.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Tests/Src/High/SS/Diagnstc/Support/DiagnosticsWorld.h"
#include "Tests/Support/StepBudget.h"

namespace {

using fvtest::DiagnosticsFixture;
using fvtest::DiagnosticsTemplateXml;
using fvtest::FormMLWorld;

// The routines share one group, and a call with an empty group name looks in the caller's group.
// Message attributes stand in single quotes because the script text in them uses double quotes, so
// an apostrophe inside one has to be written as an XML entity, as in SSN.
const char kChecks[] = R"(<diagnosticCode group="W2CHECKS">
  <procedure name="Proc">
local result AlphanumericText 1 number 0
assign local result = lit 2 "from the procedure"
end</procedure>
  <procedure name="Valued" returns="value">
local result AlphanumericText 1 number 0
assign local result = lit 2 "declared"
end</procedure>
  <diagnostic name="Two" message='lit 2 "first ", lit 2 "finding"'>action error
action info
end</diagnostic>
  <diagnostic name="Calls" temporaries="1" message='tmp 0'>call 0 0 "" "Proc" ()
action error
end</diagnostic>
  <diagnostic name="Quit">call 1 0 "" "Proc" ()
action error
end</diagnostic>
  <diagnostic name="Missing">call 0 0 "" "Nowhere" ()
end</diagnostic>
  <diagnostic name="SSN" message='lit 2 "Box a, the employee&apos;s SSN, is empty."' field="{W2 copy const 1}.SSN"
              help='lit 2 "Enter the SSN."' call='0 0 "" "FixSSN" (const 3, const 4)' code1="7" code2="1">action error
end</diagnostic>
  <diagnostic name="Categories" message='lit 2 "inside"'>category "Ignored" const 1
action info
endcategory
end</diagnostic>
  <diagnostic name="Servers" message='lit 2 "after"'>multiaction 0
action info
end</diagnostic>
  <diagnostic name="Tally" message='expr 6.1()'>action error
action error
end</diagnostic>
  <diagnostic name="Counted" message='expr 6.7(form {W2 copy const 1}), lit 2 "/", expr 6.7(), lit 2 "/", expr 6.4()'>action info
end</diagnostic>
  <diagnostic name="Forever">top:
branch top
end</diagnostic>
  <diagnostic name="Overrides">multiaction 2
end</diagnostic>
  <diagnostic name="Helped" message='lit 2 "helped"'>local who AlphanumericText 1
assign local who = lit 2 "Dana"
action info
end
<faqList title="About the employee"><faq><question>Who is <var n="1" index="1"/>?</question>
<answer>The employee.</answer></faq></faqList></diagnostic>
  <diagnostic name="Writes" message='field {W2 copy const 1}.NAME'>assign field {W2 copy const 1}.NAME = lit 2 "written"
action info
end</diagnostic>
</diagnosticCode>)";

// Both reviews call the same diagnostic and name its group, so their results differ only by the
// review. The first files the finding in a category and has a second category that stays empty;
// the other has no categories.
const char kReviews[] = R"(<reviewCode>
  <review title="Before you file" level="1">category "Errors on the forms" const 1
call 0 0 "W2CHECKS" "SSN" ()
endcategory
category "Nothing here" const 2
endcategory
end</review>
  <review title="Level two" level="2">call 0 0 "W2CHECKS" "SSN" ()
end</review>
</reviewCode>)";

// Gives the whole printed error, with its context lines, both for failure messages and for tests
// that search the context.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// Each test gets a new form set, so forms that a test adds or that the engine makes do not reach
// the next one. Engines point into f and its cache and so must not outlive the fixture; the tests
// hold them as locals.
class DiagnosticsEngine : public ::testing::Test {
protected:
    DiagnosticsEngine() : f(DiagnosticsTemplateXml({kChecks}, kReviews)) {}
    // Pass 1 for returnResult when the test reads the routine's value through GetResult
    // afterwards.
    std::unique_ptr<zdgEngine> Engine(uint16_t returnResult = 0)
    {
        zpError e(0);
        auto engine = std::make_unique<zdgEngine>(e, f.formSet, nullptr, &f.cache, nullptr, returnResult);
        EXPECT_TRUE(e.IsOK());
        return engine;
    }
    DiagnosticsFixture f;
    zpcParamList none;
};

TEST_F(DiagnosticsEngine, NothingOfThatNameIsNoError)
{
    auto engine = Engine();
    zpError e(0);
    // The code manager reports a missing name as an error, but here it only means that there is
    // nothing to run. A missing group is still an error.
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "NoSuchRoutine", &none), nullptr);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(engine->RunDiagnostic(e, "NOGROUP", "Two", &none), nullptr);
    EXPECT_EQ(e.GetCode(), kdgErrNoGroup);
}

TEST_F(DiagnosticsEngine, FindingsComeOneAtATimeAndAreCounted)
{
    auto engine = Engine();
    zpError e(0);
    // The run goes as far as the first action statement and stops there; GetNextAction picks it up
    // after that statement. Each action handed out belongs to the caller.
    std::unique_ptr<zdgActionBase> first(engine->RunDiagnostic(e, "W2CHECKS", "Two", &none));
    ASSERT_TRUE(first) << Printed(e);
    // The statement "action error" gives severity 1 and "action info" gives 0; the two counters
    // below split on the same difference.
    EXPECT_EQ(first->GetSeverity(), 1u);
    // The message declares two literals, "first " and "finding", which are joined without anything
    // in between.
    EXPECT_STREQ(first->GetTitle().GetText(), "first finding");
    EXPECT_EQ(first->GetReviewIndex(), kdgNoReview);
    EXPECT_FALSE(first->HasForm());
    EXPECT_FALSE(first->FormExists()) << "no form number names no present form, yet the finding is kept";
    std::unique_ptr<zdgActionBase> second(engine->GetNextAction(e));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetSeverity(), 0u);
    // Null with no error is how the end of a run shows, so a caller has to look at the error to
    // tell an end from a failure.
    EXPECT_EQ(engine->GetNextAction(e), nullptr);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(engine->GetErrorActionCount(), 1);
    EXPECT_EQ(engine->GetOtherActionCount(), 1);
    EXPECT_EQ(engine->GetNextAction(e), nullptr) << "a finished run stays finished";
}

TEST_F(DiagnosticsEngine, AProcedureRunsWhenNoDiagnosticHasTheName)
{
    auto engine = Engine(1);
    zpError e(0);
    // Diagnostics are tried first, then procedures. Proc has no action statements, so it runs to
    // its end and yields no finding; its value is read with GetResult.
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "Proc", &none), nullptr);
    EXPECT_TRUE(e.IsOK());
    zpcGenericValue result;
    engine->GetResult(result);
    zpString text;
    result.GetText(e, text, 1);
    EXPECT_STREQ(text.GetText(), "from the procedure");
    EXPECT_EQ(engine->GetResultType(), 0) << "the routine declares no result; its local 0 is no result kind";
}

TEST_F(DiagnosticsEngine, TheResultTypeIsTheRoutinesDeclaredKind)
{
    auto engine = Engine(1);
    zpError e(0);
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "Valued", &none), nullptr);
    EXPECT_TRUE(e.IsOK());
    // Valued differs from Proc in declaring returns="value", and that alone turns the type from 0
    // to 1.
    EXPECT_EQ(engine->GetResultType(), 1);
    zpcGenericValue result;
    engine->GetResult(result);
    zpString text;
    result.GetText(e, text, 1);
    EXPECT_STREQ(text.GetText(), "declared");
}

TEST_F(DiagnosticsEngine, ACallReturnsItsValueInTemporaryZero)
{
    auto engine = Engine();
    zpError e(0);
    // Calls has one temporary and its message is that temporary. Proc returns its local text, the
    // call puts it in temporary 0, and the action that follows shows it as its title.
    std::unique_ptr<zdgActionBase> action(engine->RunDiagnostic(e, "W2CHECKS", "Calls", &none));
    ASSERT_TRUE(action) << Printed(e);
    EXPECT_STREQ(action->GetTitle().GetText(), "from the procedure");
    EXPECT_EQ(engine->GetNextAction(e), nullptr);
}

TEST_F(DiagnosticsEngine, CallsOfOtherKindsStopQuietlyAndMissingOnesAreErrors)
{
    auto engine = Engine();
    zpError e(0);
    // Quit has an "action error" after its call, so null here shows that a call of kind 1 ends the
    // run before that statement is reached.
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "Quit", &none), nullptr);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "Missing", &none), nullptr);
    EXPECT_EQ(e.GetCode(), kdgErrNoRoutine);
    // The context names the routine that made the call, not Nowhere, the one that was not found.
    EXPECT_NE(Printed(e).find("W2CHECKS Missing"), std::string::npos) << Printed(e);
    e = zpError(0);
    EXPECT_EQ(engine->GetNextAction(e), nullptr) << "an error ends the run";
    EXPECT_TRUE(e.IsOK());
}

TEST_F(DiagnosticsEngine, AnActionNamesItsFieldHelpAndCall)
{
    auto engine = Engine();
    zpError e(0);
    // No test code adds a W-2 here. The field address in the declaration asks for copy 1, and
    // working it out makes the form.
    std::unique_ptr<zdgActionBase> action(engine->RunDiagnostic(e, "W2CHECKS", "SSN", &none));
    ASSERT_TRUE(action) << Printed(e);
    auto* diagnostic = dynamic_cast<zdgDiagnosticAction*>(action.get());
    ASSERT_NE(diagnostic, nullptr);
    EXPECT_EQ(diagnostic->GetClassID(), 2602);
    EXPECT_STREQ(action->GetTitle().GetText(), "Box a, the employee's SSN, is empty.");
    ASSERT_TRUE(action->HasForm()) << "the W-2 is made when it is not there";
    zccForm* form = action->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCopyNumber(), 1);
    // Field numbers start at 1 in the order of the template, so SSN is 1 and BOX1 is 3.
    EXPECT_EQ(action->GetFieldNumber(), 1);
    EXPECT_EQ(action->HasField(), 1);
    uint16_t second = 0;
    // The first code word is the return value and the second comes back through the argument: 7
    // and 1, as code1 and code2 declare.
    EXPECT_EQ(action->GetCodeWords(second), 7);
    EXPECT_EQ(second, 1);
    ASSERT_NE(action->GetHelpText(), nullptr);
    zpString help;
    action->GetHelpText()->GetPlainText(e, help);
    EXPECT_NE(std::string(help.GetText()).find("Enter the SSN."), std::string::npos);
    ASSERT_NE(diagnostic->GetCallText(), nullptr);
    EXPECT_STREQ(diagnostic->GetCallText()->GetText(), "FixSSN");
    EXPECT_EQ(diagnostic->GetCallValueCount(), 2);
    // Call values count from 0, so index 1 is the second of (3, 4).
    EXPECT_EQ(diagnostic->GetCallValue(1), 4);
}

TEST_F(DiagnosticsEngine, AnActionsHelpReferenceShowsTheRoutinesValues)
{
    auto engine = Engine();
    zpError e(0);
    std::unique_ptr<zdgActionBase> action(engine->RunDiagnostic(e, "W2CHECKS", "Helped", &none));
    ASSERT_TRUE(action) << Printed(e);
    // The list stays with the action, so it is not deleted here, and it is also what
    // GetHelpReference gives.
    zhbFAQList* faqs = action->GetFAQList();
    ASSERT_NE(faqs, nullptr);
    EXPECT_EQ(action->GetHelpReference(), faqs);
    EXPECT_STREQ(faqs->GetTitle().GetText(), "About the employee");
    ASSERT_EQ(faqs->GetCount(), 1);
    zpString question;
    faqs->GetFAQ(0)->GetQuestion()->GetBlock()->GetPlainText(e, question);
    // The question's var element is filled from the local "who", which the routine set to "Dana"
    // before its action.
    EXPECT_STREQ(question.GetText(), "Who is Dana?");
    // A clone must bring its own help along, since it may be kept after the first action is gone.
    std::unique_ptr<zdgActionBase> copy(action->Clone(e));
    ASSERT_TRUE(copy && copy->GetFAQList());
    EXPECT_EQ(copy->GetFAQList()->GetCount(), 1);
    // The run of Helped was left at its action and never finished. Starting another routine on the
    // same engine drops it and begins anew.
    std::unique_ptr<zdgActionBase> plain(engine->RunDiagnostic(e, "W2CHECKS", "Two", &none));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetHelpReference(), nullptr) << "a routine without a declaration has none";
}

TEST_F(DiagnosticsEngine, FramesPushAndPopOnTheStack)
{
    auto engine = Engine();
    // Popping an empty stack is allowed and gives null.
    EXPECT_EQ(engine->PopFrame(), nullptr);
    auto* first = new zdgActivationFrame(&engine->GetCodeManager());
    auto* second = new zdgActivationFrame(&engine->GetCodeManager());
    // From here the engine owns the frame, which is why no unique_ptr holds it.
    engine->PushFrame(first);
    engine->PushFrame(second);
    EXPECT_EQ(engine->GetFrameCount(), 2);
    EXPECT_EQ(engine->GetCurrentFrame(), second);
    // Popping gives the ownership back, so the test has to delete this frame itself.
    std::unique_ptr<zdgActivationFrame> popped(engine->PopFrame());
    EXPECT_EQ(popped.get(), second);
    EXPECT_EQ(engine->GetCurrentFrame(), first);
    // Clear deletes the remaining frame, so "first" must not be used after this.
    engine->Clear();
    EXPECT_EQ(engine->GetFrameCount(), 0) << "the stack deletes what it holds";
}

TEST_F(DiagnosticsEngine, CategoriesDoNothingOutsideAReview)
{
    auto engine = Engine();
    zpError e(0);
    // The action stands between the category statements. With no review they have no effect on it:
    // it comes out as usual and has no parent.
    std::unique_ptr<zdgActionBase> action(engine->RunDiagnostic(e, "W2CHECKS", "Categories", &none));
    ASSERT_TRUE(action) << Printed(e);
    EXPECT_EQ(action->GetParentLink(), nullptr);
    EXPECT_EQ(engine->GetNextAction(e), nullptr);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(DiagnosticsEngine, DiagnosticFunctionsCountFindings)
{
    auto engine = Engine();
    zpError e(0);
    // The message calls function 6.1 anew for each action. The first title reads 0, because an
    // action does not count itself, and the second reads 1.
    std::unique_ptr<zdgActionBase> first(engine->RunDiagnostic(e, "W2CHECKS", "Tally", &none));
    std::unique_ptr<zdgActionBase> second(engine->GetNextAction(e));
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->GetTitle().GetText(), "0") << "only what was handed out counts";
    EXPECT_STREQ(second->GetTitle().GetText(), "1");
    // Box 1, field 3, is filled on two copies with flags that function 6.7 counts. Given copy 1 it
    // finds 1, given no form it finds 2, and 6.4 adds nothing after the last slash, hence "1/2/".
    for (uint16_t copy : {1, 2}) {
        zccValueForm* w2 = f.AddForm("W2", copy);
        FormMLWorld::Set(w2, 3, 0, FormMLWorld::Text(7, "5"), 0x0009);
    }
    std::unique_ptr<zdgActionBase> counted(engine->RunDiagnostic(e, "W2CHECKS", "Counted", &none));
    ASSERT_TRUE(counted) << Printed(e);
    EXPECT_STREQ(counted->GetTitle().GetText(), "1/2/") << "one override on copy 1, two on every form, 4 is blank";
}

// Queues one action a form, on the form.
class FormServer : public zdgMultiActionServerBase {
public:
    FormServer() : zdgMultiActionServerBase(nullptr) {}
    // Queues without handing anything out. The action names its form by form set and number, not
    // by pointer, so a form deleted in the meantime can be noticed when the action's turn comes.
    void ProcessForm(zpError& rError, zccForm* form) override
    {
        zpString title;
        title.Assign(("copy " + std::to_string(form->GetCopyNumber())).c_str());
        Queue(new zdgDiagnosticAction(rError, GetReviewIndex(), GetReviewKind(), 0, form->GetFormSet(),
                                      form->GetFormNumber(), 0, 0, 0, 0, title, 0, 0, nullptr, nullptr, nullptr, {},
                                      2, 4));
    }
};

zdgMultiActionServerBase* MakeFormServer(zpError&, const zdgServerRequest& request)
{
    // The kind is the number after "multiaction" in the script. For other kinds the null means
    // that there is no server.
    return request.kind == 0 ? new FormServer : nullptr;
}

TEST_F(DiagnosticsEngine, AServersActionsComeBeforeTheNextStatement)
{
    for (int copy = 1; copy <= 3; ++copy)
        f.AddForm("W2", uint16_t(copy));
    // The factory is shared by all engines, so the one before is kept and put back at the end;
    // otherwise later tests would run with this server.
    const zdgServerFactory previous = zdgEngine::SetServerFactory(MakeFormServer);
    auto engine = Engine();
    zpError e(0);
    // All three forms are queued by the one statement, but only the first action comes out; the
    // others wait in the engine.
    std::unique_ptr<zdgActionBase> a(engine->RunDiagnostic(e, "W2CHECKS", "Servers", &none));
    ASSERT_TRUE(a) << Printed(e);
    EXPECT_STREQ(a->GetTitle().GetText(), "copy 1");
    // The second copy goes before its action is handed out.
    zccFormAddress address(e, f.formSet, "W2[2]", 0, 0);
    // The address "W2[2]" means the second copy of the W-2.
    zccForm* second = address.FindForm(e);
    ASSERT_NE(second, nullptr);
    second->Delete(e);
    ASSERT_TRUE(e.IsOK());
    std::unique_ptr<zdgActionBase> b(engine->GetNextAction(e));
    ASSERT_TRUE(b);
    // The action for copy 2 is still in the queue, but its form is gone, so it is passed over
    // without an error.
    EXPECT_STREQ(b->GetTitle().GetText(), "copy 3");
    std::unique_ptr<zdgActionBase> c(engine->GetNextAction(e));
    ASSERT_TRUE(c);
    EXPECT_STREQ(c->GetTitle().GetText(), "after");
    EXPECT_EQ(engine->GetNextAction(e), nullptr);
    // Copy 1, copy 3 and "after" make 3; the action that was passed over is not counted.
    EXPECT_EQ(engine->GetOtherActionCount(), 3);
    zdgEngine::SetServerFactory(previous);
}

TEST_F(DiagnosticsEngine, WithoutAServerTheStatementDoesNothing)
{
    const zdgServerFactory previous = zdgEngine::SetServerFactory(nullptr);
    auto engine = Engine();
    zpError e(0);
    // With no factory the multiaction statement is stepped over, and the first finding is that of
    // the statement after it.
    std::unique_ptr<zdgActionBase> a(engine->RunDiagnostic(e, "W2CHECKS", "Servers", &none));
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->GetTitle().GetText(), "after");
    zdgEngine::SetServerFactory(previous);
}

TEST_F(DiagnosticsEngine, ARoutineThatLoopsStopsAtItsTimeLimit)
{
    // A clock that moves a second at each look: the limit of one second passes at once.
    uint64_t seconds = 0;
    // The lambda refers to the local "seconds", so the clock must be put back before this test
    // returns. The count also tells how often the engine looked.
    zpcEngine::Clock previous = zpcEngine::SetClock([&seconds] { return seconds++; });
    auto engine = Engine();
    engine->SetTimeLimit(1);
    zpError e(0);
    // Forever only branches back to its own label. It never yields or ends by itself, so the limit
    // is the only way out of this call.
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "Forever", &none), nullptr);
    zpcEngine::SetClock(std::move(previous));
    EXPECT_EQ(e.GetCode(), kdgErrTimeLimit);
    // Each look adds one, so fewer than 10 means that the run stopped soon after the limit had
    // passed.
    EXPECT_LT(seconds, 10u);
    EXPECT_NE(Printed(e).find("Error Context: Formset: "), std::string::npos) << Printed(e);
    EXPECT_FALSE(engine->IsRunning());
}

TEST_F(DiagnosticsEngine, ARoutineThatLoopsEndsWithTheStepBudgetsError)
{
    // The budget holds while this object lives, so it has to be made before the run. No time limit
    // is set here, and the code checked below is the budget's own, which tells the two ways of
    // stopping apart.
    fvtest::StepBudgetScope budget(20000);
    auto engine = Engine();
    zpError e(0);
    EXPECT_EQ(engine->RunDiagnostic(e, "W2CHECKS", "Forever", &none), nullptr);
    EXPECT_EQ(e.GetCode(), kpErrStepBudget);
    EXPECT_NE(Printed(e).find("Error Context: Formset: "), std::string::npos) << Printed(e);
    EXPECT_FALSE(engine->IsRunning());
}

TEST_F(DiagnosticsEngine, TheScriptStatementsRunOnTheScriptEngine)
{
    auto engine = Engine();
    // A diagnostics engine is also a script engine. The state below is read through the base to
    // show that both work on the same run.
    zpcEngine& base = *engine;
    zpError e(0);
    std::unique_ptr<zdgActionBase> action(engine->RunDiagnostic(e, "W2CHECKS", "Writes", &none));
    ASSERT_TRUE(action) << Printed(e);
    // The message reads the field back when the action is made, after the assignment, so the title
    // shows the new value.
    EXPECT_STREQ(action->GetTitle().GetText(), "written") << "a field assignment of the shared kinds";
    // A run stopped at an action leaves the yield code as the result, which is how it differs from
    // one that has ended.
    EXPECT_EQ(base.GetResult(), kdgYield);
    EXPECT_EQ(engine->GetNextAction(e), nullptr);
    EXPECT_EQ(base.GetStatementList(), nullptr) << "an ended run lets go of its statements";
}

TEST_F(DiagnosticsEngine, TheFindingServersNeedNoInstalling)
{
    // Nothing in this test sets a factory, so it also relies on the tests that change it having
    // put the old one back.
    EXPECT_EQ(zdgEngine::GetServerFactory(), &zdgMakeServer);
    zccValueForm* w2 = f.AddForm("W2", 1);
    // One box 1 is filled with the same flags as in the counting test, so the server for
    // multiaction 2 has exactly one finding to give, on field 3.
    FormMLWorld::Set(w2, 3, 0, FormMLWorld::Text(7, "5"), 0x0009);
    auto engine = Engine();
    zpError e(0);
    std::unique_ptr<zdgActionBase> action(engine->RunDiagnostic(e, "W2CHECKS", "Overrides", &none));
    ASSERT_TRUE(action) << Printed(e);
    EXPECT_EQ(action->GetClassID(), 2603);
    EXPECT_EQ(action->GetFieldNumber(), 3);
    EXPECT_EQ(engine->GetNextAction(e), nullptr);
}

// Runs a review to its end in the engine.
void RunReview(zdgEngine& engine, zdgReviewItem& review, zpError& e)
{
    engine.StartReview(e, &review);
    // The guard ends the loop after 100 rounds even if a review keeps yielding; an error ends it
    // as well.
    for (int guard = 0; guard < 100 && e.IsOK(); ++guard) {
        // What a server has queued goes first, before more statements run, so findings are filed
        // in the order of the script.
        while (engine.NextServerAction(e)) {
        }
        const int status = engine.RunStatements(e);
        // Taken from the engine in every round, before the next one runs. The result is not used,
        // as the tests read the findings from the review's outline.
        engine.TakePendingAction();
        // Any status but a yield means that the review has ended or failed, and there is nothing
        // to resume.
        if (status != kdgYield)
            break;
    }
}

TEST_F(DiagnosticsEngine, AReviewFilesItsFindingsIntoItsCategories)
{
    // On its own the called diagnostic gives severity 1. Review 0, run at level 1 or 3, raises it
    // to 2 and counts as failed; review 1, run at level 2, leaves it at 1 and does not fail.
    struct Case {
        uint16_t index;
        uint32_t level;
        uint32_t severity;
        uint16_t failed;
    } cases[] = {{0, 1, 2, 1}, {0, 3, 2, 1}, {1, 2, 1, 0}};
    for (const Case& c : cases) {
        auto engine = Engine();
        zpError e(0);
        zpString title;
        title.Assign("review");
        zdgReviewItem review(e, f.formSet, c.index, title, c.level, 1, 0);
        RunReview(*engine, review, e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(review.IsFailed(), c.failed) << c.level;
        // Where the finding is expected: directly under the review, or under its category for
        // review 0.
        zouOutlineItem* holder = &review;
        if (c.index == 0) {
            // Review 0 opens two categories, but the one without findings must not stay in the
            // outline, so one child is left.
            ASSERT_EQ(review.CountChildren(), 1) << "the empty category is gone";
            holder = review.GetChildAt(0);
            ASSERT_TRUE(holder->IsKindOf(zdgCategory::kClassID));
            EXPECT_STREQ(holder->GetTitle().GetText(), "Errors on the forms");
            // The number is the constant that follows the title in the category statement.
            EXPECT_EQ(static_cast<zdgCategory*>(holder)->GetNumber(), 1);
        }
        ASSERT_EQ(holder->CountChildren(), 1);
        auto* action = dynamic_cast<zdgActionBase*>(holder->GetChildAt(0));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetSeverity(), c.severity) << c.level;
        EXPECT_EQ(action->GetReviewIndex(), c.index);
        EXPECT_EQ(action->GetReviewKind(), 1u);
    }
}

TEST_F(DiagnosticsEngine, AnActionEqualToARememberedOneIsMarked)
{
    auto engine = Engine();
    zpError e(0);
    zpString title;
    title.Assign("review");
    // Review 1 has no categories, so its finding is the first child of the review itself.
    zdgReviewItem first(e, f.formSet, 1, title, 2, 1, 0);
    RunReview(*engine, first, e);
    auto* found = dynamic_cast<zdgActionBase*>(first.GetChildAt(0));
    ASSERT_NE(found, nullptr);
    zdgReviewItem again(e, f.formSet, 1, title, 2, 1, 0);
    // A clone is handed over because "found" remains in the outline of the first review.
    again.Remember(found->Clone(e));
    // The second run makes the same finding from the same form set, and it is compared with the
    // remembered one as it is filed.
    RunReview(*engine, again, e);
    auto* marked = dynamic_cast<zdgActionBase*>(again.GetChildAt(0));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->IsMarked(), 1);
    // Only the new action gets the mark; the one from the earlier review stays as it was.
    EXPECT_EQ(found->IsMarked(), 0);
}

}  // namespace
