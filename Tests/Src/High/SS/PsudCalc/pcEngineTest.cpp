// The script engine: the run loop, its time limit and saved state, assignments,
// links and calls, run on scripts the template builder assembles.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/High/SS/PsudCalc/pcEngine.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"
#include "Tests/Support/StepBudget.h"

namespace {

using pctest::Script;

// Runs routines by name over the form set and the frame that come from the base suite. The engine
// and the frame outlive the run, so a test can look at the locals afterwards. In these tests a run
// answers 2 when it ended, by its end or by a stop request, and 3 when it failed with a code in
// the error.
class ScriptEngine : public pctest::ScriptSuite {
protected:
    // The clock is set for the engine class and not for one engine, and a test's clock refers to
    // that test's local variables. It has to be taken away before the next test runs.
    void TearDown() override
    {
        zpcEngine::SetClock(nullptr);
        ScriptSuite::TearDown();
    }
    // Runs the routine in a new test engine over the form set.
    int Run(const Script& script, const char* routine, zpError& error, std::initializer_list<uint16_t> path = {},
            uint32_t limit = 0)
    {
        // The engine is new for each run but the frame is not, so locals of an earlier run can
        // still be there. Tests for which that matters clear the frame first.
        engine = std::make_unique<zpcTestEngine>(script.attribute);
        engine->SetFormSet(set);
        engine->SetTimeLimit(limit);
        // The path stays owned here and is lent to the engine for the length of the run.
        std::unique_ptr<zccCopyPath> p(pctest::Path(path));
        return engine->RunRoutine(error, routine, frame, zpcParamList(), p.get());
    }
    // Finds a local by name, the first match winning, and gives the text of one element, counted
    // from 1. The marker for a missing local differs from an empty text, so a misspelled name does
    // not pass for an empty value.
    std::string Local(const char* name, uint16_t index = 1)
    {
        for (uint16_t i = 0; i < frame.GetLocalCount(); ++i)
            if (std::string(frame.GetLocalAt(i)->name.GetText()) == name)
                return pctest::Text(frame.GetLocalAt(i)->value, index);
        return "<no local>";
    }
    std::unique_ptr<zpcTestEngine> engine;
};

TEST_F(ScriptEngine, AnEmptyRoutineFinishesAtOnceAsAnEnd)
{
    Script script(R"(<routine name="Empty" returns="none" temporaries="0"></routine>)");
    zpcTestEngine e(script.attribute);
    zpError err(0);
    e.Start(err, script.Statements("Empty"), &frame);
    // Starts at a value no check expects, so a run that leaves the kind unset is noticed.
    uint8_t kind = 99;
    // With no statement to execute the result is still 2 and the offset stays at 0.
    EXPECT_EQ(e.Run(err, kind), 2);
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(e.GetStatementOffset(), 0u);
}

// Started with an error already held, the engine keeps the routine it had (the list handed
// over is deleted, ASan sees it) and runs it from where it stood.
TEST_F(ScriptEngine, AStartWithAnErrorHeldLeavesTheEngineAsItWas)
{
    Script script(R"(<routine name="Empty" returns="none" temporaries="0"></routine>)");
    zpcTestEngine e(script.attribute);
    zpError err(0);
    e.Start(err, script.Statements("Empty"), &frame);
    zpcAttStatementList* kept = e.GetStatementList();
    // The second start differs from the first in its error and in its null frame; had it taken
    // effect, GetFrame would give null below.
    zpError held(4);
    EXPECT_EQ(e.Start(held, script.Statements("Empty"), nullptr).GetCode(), 4);
    EXPECT_EQ(e.GetStatementList(), kept);
    EXPECT_EQ(e.GetFrame(), &frame);
    uint8_t kind = 99;
    // The clean error is used again here, since the held one would spoil the check that the kept
    // routine still runs.
    EXPECT_EQ(e.Run(err, kind), 2);
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(err.IsOK());
}

// The base engine leaves calls to the derived ones: 3 without an error.
struct BaseEngine : zpcEngine {
    // An evaluator is all this adds, so the statement methods tested are those of zpcEngine
    // itself.
    zpcExpnEvaluator evaluator;
    zpcExpnEvaluator& GetEvaluator() override { return evaluator; }
};

TEST_F(ScriptEngine, TheBaseAnswersACallWithThreeAndNoError)
{
    Script script(R"(<routine name="R" returns="none" temporaries="0">call 0 0 "Other" "" ()</routine>)");
    std::unique_ptr<zpcAttStatementList> list(script.Statements("R"));
    zpcAttCallStatement call;
    zpError err(0);
    // The list fills a statement object that the caller supplies, which is why its type has to
    // match the statement in the script.
    ASSERT_TRUE(list->GetNext(err, call));
    BaseEngine base;
    // Elsewhere a 3 comes with an error code. Here the code stays 0, so a caller cannot take the
    // result alone as proof of an error.
    EXPECT_EQ(base.ExecuteStatement(err, call), 3);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(base.CreateStatement(5), nullptr);
    EXPECT_EQ(base.CreateStatement(9), nullptr);
}

// A statement that asks the engine to stop.
struct StoppingEngine : zpcTestEngine {
    using zpcTestEngine::zpcTestEngine;
    // The statement is executed first and the stop requested afterwards, so the statement that
    // triggers it still takes effect. Kind 0 is the nop of the script below.
    int ExecuteStatement(zpError& rError, zpcAttStatementBase& statement) override
    {
        const int result = zpcTestEngine::ExecuteStatement(rError, statement);
        if (statement.GetKind() == 0)
            RequestStop();
        return result;
    }
};

TEST_F(ScriptEngine, AStopRequestEndsTheRunAfterTheStatement)
{
    Script script(R"(<routine name="R" returns="none" temporaries="0">
      local n Integer 1
      assign local n = const 1
      nop
      assign local n = const 2
      end</routine>)");
    StoppingEngine e(script.attribute);
    zpError err(0);
    e.SetFormSet(set);
    // A stop answers 2 without an error, just as a normal end does. The current statement stays
    // the nop at which the run halted, and n keeps the 1 from before it.
    EXPECT_EQ(e.RunRoutine(err, "R", frame, zpcParamList(), nullptr), 2);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(e.GetCurrentStatementKind(), 0);
    EXPECT_EQ(Local("n"), "1") << "the statement after the stop did not run";
}

TEST_F(ScriptEngine, TheTimeLimitEndsALoopOnceMoreThanItsSecondsHavePassed)
{
    Script script(R"(<routine name="Loop" returns="none" temporaries="0">
      top:
      branch top</routine>)");
    uint64_t seconds = 0;
    // Every reading is one second later than the last: 0, 1, 2. With a limit of 1, the reading 1
    // is not yet more than the limit and 2 is, so at least three readings come before error 1113.
    zpcEngine::SetClock([&] { return seconds++; });
    zpError err(0);
    EXPECT_EQ(Run(script, "Loop", err, {}, 1), 3);
    EXPECT_EQ(err.GetCode(), 1113);
    EXPECT_GE(seconds, 3u) << "one second is not more than the limit";

    // Without a limit the clock is never asked; a stop ends the loop.
    struct Counting : zpcTestEngine {
        using zpcTestEngine::zpcTestEngine;
        // Without a time limit nothing else would end the loop, so the engine asks for a stop
        // after 500 statements.
        int left = 500;
        int ExecuteStatement(zpError& rError, zpcAttStatementBase& s) override
        {
            const int r = zpcTestEngine::ExecuteStatement(rError, s);
            if (--left == 0)
                RequestStop();
            return r;
        }
    } counting(script.attribute);
    seconds = 0;
    // Any reading would add 1000 to seconds, so the 0 checked at the end proves that the clock was
    // not asked.
    zpcEngine::SetClock([&] { return seconds += 1000; });
    err = zpError(0);
    counting.SetFormSet(set);
    EXPECT_EQ(counting.RunRoutine(err, "Loop", frame, zpcParamList(), nullptr), 2);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(seconds, 0u);
}

// A state is written as text, one number to a line: the result, a second number that is 0 here,
// and, for a routine still running, the statement offset. The test writes such a record by hand,
// restores it and saves it again.
TEST_F(ScriptEngine, SavedStateHoldsTheOffsetOnlyWhileTheRoutineRuns)
{
    Script script(R"(<routine name="R" returns="none" temporaries="0">
      nop
      nop
      end</routine>)");
    // Result 2 is a finished routine, whose record has two lines and 4 bytes. Result 1 is a
    // running one, whose offset line makes it 6 bytes.
    struct Case {
        int result;
        uint32_t bytes;  // "2\n0\n", "1\n0\n1\n"
    } cases[] = {{2, 4}, {1, 6}};
    for (const Case& c : cases) {
        zpcTestEngine e(script.attribute);
        zpError err(0);
        e.Start(err, script.Statements("R"), &frame);
        e.SetStatementOffset(1);
        zouMemFile file;
        {
            // The saved result is the engine's own: restore it from a record we write ourselves.
            zouMemFileOStream out(err, file, zosStream::kText);
            // All three lines are written for both results. For the finished routine the third
            // must be left unread, which the offset check below shows.
            out << short(c.result) << static_cast<unsigned char>('\n') << static_cast<unsigned short>(0)
                << static_cast<unsigned char>('\n') << 1u << static_cast<unsigned char>('\n');
            // The bytes have to be in the memory file before a reader is opened on it.
            out.Flush();
        }
        zouMemFileIStream in(err, file, zosStream::kText);
        std::unique_ptr<zpcAttStatementList> given(script.Statements("R"));
        // The list is moved to statement 2 beforehand, so the two outcomes can be told apart: an
        // offset still at 2 means none was read, and 1 means the one in the record was applied.
        given->SeekTo(2);
        zpcTestEngine back(script.attribute);
        // The list is released into the call, as the engine takes over its ownership.
        back.RestoreState(err, in, given.release(), &frame);
        ASSERT_TRUE(err.IsOK()) << c.result;
        EXPECT_EQ(back.GetResult(), c.result);
        EXPECT_EQ(back.GetStatementOffset(), c.result == 2 ? 2u : 1u) << "no offset is read for a finished routine";

        zouMemFile again;
        {
            zouMemFileOStream out(err, again, zosStream::kText);
            back.SaveState(err, out);
            out.Flush();
        }
        ASSERT_TRUE(err.IsOK());
        // The length tells which form was written: 4 bytes without the offset line and 6 with it.
        EXPECT_EQ(again.GetLength(), c.bytes) << c.result;
    }
}

TEST_F(ScriptEngine, ArrayElementAssignmentsAreCheckedAgainstTheElementCount)
{
    // The array has three elements counted from 1, so 1 and 3 are the ends of the allowed range
    // and 0 and 4 the nearest values outside it.
    struct Case {
        const char* index;
        Error_t_t code;
    } cases[] = {{"0", 1125}, {"4", 1125}, {"3", 0}, {"1", 0}};
    for (const Case& c : cases) {
        // The index is put into the script text itself, so each case gets a script and a template
        // of its own.
        Script script(std::string(R"(<routine name="R" returns="none" temporaries="0">
          local arr Integer 3
          assign element expr 5.8(local arr, const )") + c.index + R"() = const 7
          end</routine>)");
        zpError err(0);
        // Local returns the first match by name, so an arr left from the case before could answer
        // for this one.
        frame.Clear();
        Run(script, "R", err);
        EXPECT_EQ(err.GetCode(), c.code) << c.index;
        // The message has to give the index, the element count and the array's name, and the error
        // context the form set. A maintainer who rewords either text has to change it here as
        // well.
        if (c.code) {
            const std::string printed = pctest::Printed(err);
            EXPECT_NE(printed.find(std::string("Setting element ") + c.index + " of 3 element local array 'arr' is not allowed."),
                      std::string::npos)
                << printed;
            EXPECT_NE(printed.find("Error Context: Formset: S2026PCE"), std::string::npos) << printed;
        } else
            EXPECT_EQ(Local("arr", uint16_t(std::stoi(c.index))), "7");
    }
}

TEST_F(ScriptEngine, IndexTakesTheLastCopyNumberOfThePath)
{
    Script script(R"(<routine name="R" returns="none" temporaries="0">
      local n Integer 1
      assign local n = const _INDEX_
      end</routine>)");
    zpError err(0);
    // The path holds the copy numbers 2 and 5, and _INDEX_ gives the last one, 5, not the first.
    EXPECT_EQ(Run(script, "R", err, {2, 5}), 2);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Local("n"), "5");
}

TEST_F(ScriptEngine, AssigningToAFieldOfAMissingFormCreatesIt)
{
    // No form is added before the run, so the copy MC[4] found afterwards can only come from the
    // assignment.
    Script script(R"(<routine name="R" returns="none" temporaries="0">
      assign field {MC copy const 4}.VAL = lit 1 "1.25"
      end</routine>)");
    zpError err(0);
    EXPECT_EQ(Run(script, "R", err), 2);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    zccForm* form = Form("MC[4]");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(FieldText(form, "VAL"), "1.25");
}

TEST_F(ScriptEngine, LinksAreSetByDynLinkRemovedByAssignmentAndKeptForAMissingTarget)
{
    zccForm* top = Add("TOP", 0);
    zccForm* one = Add("MC", 1);
    // The three routines run one after another on the same forms, and each starts from the link
    // the one before left. Missing proves something only while the link made by Link is there, and
    // Unlink has to come last.
    Script script(R"(<routine name="Link" returns="none" temporaries="0">
      dynlink {TOP}.LNK to {MC copy const 1}
      end</routine>
      <routine name="Missing" returns="none" temporaries="0">
      dynlink {TOP}.LNK to {MC copy const 9}
      end</routine>
      <routine name="Unlink" returns="none" temporaries="0">
      assign field {TOP}.LNK = const 3
      end</routine>)");
    // Reads the link afresh at each check, with an error of its own, so a failed lookup does not
    // leak into the error of the runs.
    auto linked = [&] {
        zpError e(0);
        return top->GetLinkedForm(e, Number(top, "LNK"), 0);
    };
    zpError err(0);
    EXPECT_EQ(Run(script, "Link", err), 2);
    EXPECT_EQ(linked(), one);
    EXPECT_EQ(Run(script, "Missing", err), 2);
    // Copy 9 of MC does not exist, which is not an error: the run ends normally and the old link
    // to copy 1 stays.
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(linked(), one) << "a target that does not exist changes nothing";
    // Assigning an ordinary value to a link field removes the link, so the field no longer leads
    // to a form.
    EXPECT_EQ(Run(script, "Unlink", err), 2);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_EQ(linked(), nullptr);
}

// A routine that branches to itself, and one that keeps calling a routine that runs a few
// statements, end with the step budget's error: the called routines spend the caller's budget.
TEST_F(ScriptEngine, EndlessRoutinesEndWithTheStepBudgetsError)
{
    Script script(R"(<routine name="Loop" returns="none" temporaries="0">
      top:
      branch top</routine>
      <routine name="Caller" returns="none" temporaries="0">
      again:
      call 0 0 "Short" "" ()
      branch again</routine>
      <routine name="Short" returns="none" temporaries="0">
      local n Integer 1
      assign local n = const 1
      assign local n = const 2
      end</routine>)");
    // The budget holds until the end of the test, so it covers the runs of Short below too. It
    // turns scripts that would otherwise hang the test into ones that fail after a bounded number
    // of steps.
    fvtest::StepBudgetScope budget(20000);
    for (const char* routine : {"Loop", "Caller"}) {
        // A new error for each routine, so that the code from Loop cannot be mistaken for one from
        // Caller.
        zpError err(0);
        EXPECT_EQ(Run(script, routine, err), 3) << routine;
        EXPECT_EQ(err.GetCode(), kpErrStepBudget) << routine;
        EXPECT_NE(pctest::Printed(err).find(kpStepBudgetText), std::string::npos) << pctest::Printed(err);
    }
    // A routine that ends within the budget is untouched by it, run after run.
    for (int run = 0; run < 3; ++run) {
        zpError err(0);
        EXPECT_EQ(Run(script, "Short", err), 2);
        EXPECT_TRUE(err.IsOK()) << pctest::Printed(err);
    }
}

TEST_F(ScriptEngine, CallsRunTheNamedRoutineWithItsArguments)
{
    // Arguments are matched to parameters by position: 3.50 goes to amount and 2 to copy. The
    // called routine reads both as locals and uses copy to choose the form, so the value must end
    // up in MC[2].
    Script script(R"(<routine name="Main" returns="none" temporaries="1">
      call 0 0 "Store" "" (lit 1 "3.50", const 2)
      end</routine>
      <routine name="Store" returns="none" temporaries="0">
      param amount Cent 1
      param copy Integer 1
      assign field {MC copy local copy}.VAL = local amount
      end</routine>)");
    zpError err(0);
    EXPECT_EQ(Run(script, "Main", err), 2);
    EXPECT_TRUE(err.IsOK()) << pctest::Printed(err);
    zccForm* form = Form("MC[2]");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(FieldText(form, "VAL"), "3.50");
    // A routine name that the template does not have is found out when the call runs, and ends the
    // run with code 11652.
    Script unknown(R"(<routine name="Main" returns="none" temporaries="0">call 0 0 "Nowhere" "" ()</routine>)");
    err = zpError(0);
    EXPECT_EQ(Run(unknown, "Main", err), 3);
    EXPECT_EQ(err.GetCode(), 11652);
}

TEST_F(ScriptEngine, TemporaryCountsMustMatchAndABadComputedSourceBecomesAText)
{
    // Both routines declare two temporaries: temp 1 1 is accepted, while temp 1 2 checked ends the
    // run with code 6. In the first routine the computed address NOPE names no field, which is not
    // an error either: its message becomes the value assigned to t.
    Script script(R"(<routine name="Ok" returns="none" temporaries="2">
      local t Text 1
      temp 1 1
      assign local t = field computed {TOP}.text(lit 2 "NOPE")
      end</routine>
      <routine name="Mismatch" returns="none" temporaries="2">
      temp 1 2 checked
      end</routine>)");
    zpError err(0);
    EXPECT_EQ(Run(script, "Ok", err), 2);
    EXPECT_TRUE(err.IsOK()) << pctest::Printed(err);
    EXPECT_EQ(Local("t"), "Bad Form Field Address");
    // Drops the locals and temporaries of the first routine before the next one uses the same
    // frame.
    frame.Clear();
    EXPECT_EQ(Run(script, "Mismatch", err), 3);
    EXPECT_EQ(err.GetCode(), 6);
}

TEST_F(ScriptEngine, WithoutAFormSetTheContextTextIsEmpty)
{
    Script script(R"(<routine name="R" returns="none" temporaries="0">nop</routine>)");
    zpcTestEngine e(script.attribute);
    zpError err(0);
    // The engine has a routine and a current statement by now, so it is the absence of a form set
    // that leaves the text empty.
    e.Start(err, script.Statements("R"), &frame);
    zpString text;
    e.GetErrorContextText(err, text);
    EXPECT_TRUE(text.IsEmpty());
    // The same engine is asked again once it has its set. Nothing has been run, so both counts are
    // 0 and the statement named is the first one, the nop.
    e.SetFormSet(set);
    e.GetErrorContextText(err, text);
    EXPECT_STREQ(text.GetText(), "Formset: S2026PCE,  The current statement is: NoOp, # of preceding statements: 0, "
                                 "# of preceding dialogs: 0.");
}

// ---- the sample ----

// The environment's setting is read once a process: the case runs in a process of its own. One
// that is no budget ends the routine before its first statement, naming it.
using ScriptEngineDeathTest = ScriptEngine;
TEST_F(ScriptEngineDeathTest, AnEnvironmentsSettingThatIsNoBudgetEndsTheRoutine)
{
    // In this style the child process starts the test program anew, so a setting already read by
    // the parent is not carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Script script(R"(<routine name="Short" returns="none" temporaries="0">
      local n Integer 1
      assign local n = const 1
      end</routine>)");
    // The block runs in the child process, so the changed environment does not reach the other
    // tests. The child exits with 0 only if the run failed, the code is the one for a bad setting,
    // and the message names the variable; a miss on any of the three gives 1.
    EXPECT_EXIT(
        {
            ::setenv(kpStepBudgetVariable, "lots", 1);
            zpError err(0);
            const int result = Run(script, "Short", err);
            const bool named = pctest::Printed(err).find(kpStepBudgetVariable) != std::string::npos;
            std::_Exit(result == 3 && err.GetCode() == kpErrStepBudgetSetting && named ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs scripts on the sample template, loaded once for the suite. The tests share that world and
// make an entity and a form set of their own.
class SampleScript : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)});
        // The table is registered for the whole process, so this is done only while the default is
        // still in place.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter goes first, while the world set up for the suite still exists.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
};

// Three W-2s of the sample employer and the W-3, box 1 of the W-2s filled.
zccValueForm* SampleEmployer(zccValueFormSet* set)
{
    zccValueForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    // In cents these are 5234500, 3000000 and 7307650, which add up to 15542150, the total
    // expected below. The W-2 copies are numbered from 1, while the W-3 is copy 0.
    const char* wages[] = {"52345.00", "30000.00", "73076.50"};
    for (uint16_t i = 0; i < 3; ++i) {
        zccValueForm* w2 = fvtest::FormMLWorld::AddForm(set, "W2", uint16_t(i + 1));
        zpError e(0);
        fvtest::FormMLWorld::Set(w2, w2->GetFieldNumber(e, zctFormID("WAGES")), 0,
                                 fvtest::FormMLWorld::Text(11, wages[i]), 1);
    }
    return w3;
}

// The script's total of box 1, as the value's data.
uint32_t ScriptTotal(zccValueFormSet* set, std::string& text)
{
    // Counts the W-2s, then adds their wages one copy at a time. With three copies the total goes
    // from 52345.00 to 82345.00 and 155421.50; copy then becomes 4, which is more than 3, and the
    // branch to done is taken. The test stands before the addition, so a set without W-2s gives
    // 0.00.
    Script script(R"(<routine name="Total" returns="none" temporaries="0">
      local copies Integer 1
      local copy Integer 1
      local total Cent 1
      assign local copies = expr 5.18(form {W2})
      assign local copy = const 1
      assign local total = lit 1 "0.00"
      next:
      branch if expr 3.1(local copy, local copies) done
      assign local total = expr 2.1(local total, field {W2 copy local copy}.WAGES)
      assign local copy = expr 2.1(local copy, const 1)
      branch next
      done:
      end</routine>)");
    zpcTestEngine engine(script.attribute);
    engine.SetFormSet(set);
    // Ends the script with an error if its loop should fail to finish, so the test cannot hang.
    engine.SetTimeLimit(10);
    zpcTestFrame frame;
    zpError err(0);
    EXPECT_EQ(engine.RunRoutine(err, "Total", frame, zpcParamList(), nullptr), 2);
    EXPECT_TRUE(err.IsOK()) << pctest::Printed(err);
    zpcGenericValue total;
    uint16_t type = 0;
    // The local is read by its number, which follows the order of the declarations from 1: total
    // is the third. A local declared before it would shift the number.
    frame.GetLocalValue(3, total, type, 1);
    // The clone belongs to this function and is freed on return. If there is no value, the
    // function answers 0 and leaves the caller's text alone.
    std::unique_ptr<zccValue> value(total.CloneValue(1));
    if (!value)
        return 0;
    zpString out;
    value->Format(err, out, 3, 0);
    text = out.GetText();
    // The data of an amount is a whole number of cents, so 155421.50 is returned as 15542150 and
    // can be compared exactly.
    return value->GetData();
}

TEST_F(SampleScript, ARoutineTotalsBoxOneOfTheSampleW2s)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026USW2PAY");
    SampleEmployer(set);
    std::string text;
    EXPECT_EQ(ScriptTotal(set, text), 15542150u);
    EXPECT_EQ(text, "155421.50");
}

// Reaches the same sum in two independent ways, by the script and by the template's own
// calculation of the W-3, and expects the same number of cents.
TEST_F(SampleScript, TheTotalEqualsTheW3sCalculatedBoxOne)
{
    zCalcCodeInterpreter& calc = zCalcCodeInterpreter::Shared();
    // The W-3 counts the W-2s and reads their fields through the operators of other forms.
    for (uint8_t opcode : {102, 134, 136, 137})
        if (!calc.GetCalcOperator(opcode))
            GTEST_SKIP() << "the W-3's calculation needs FormCalc operator " << int(opcode);
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026USW2PAY");
    zccValueForm* w3 = SampleEmployer(set);
    std::string text;
    // Taken before the calculation runs, so the script sees the wages just as they were entered.
    const uint32_t total = ScriptTotal(set, text);
    zpError err(0);
    zCalcQueue queue(err, nullptr, nullptr);
    // The sections of this form set are made here and removed from the queue at the end of the
    // test; the copy lists below are kept in them and have to be complete before CalculateAll.
    zCalcFormSetCodeSections* sections = queue.AddFormSetCodeSections(err, set);
    ASSERT_TRUE(err.IsOK());
    // Every form of the calculation has its copy list, as the queue's event handler makes them.
    for (uint16_t i = 0; i < set->GetFormCount(); ++i)
        if (auto* form = dynamic_cast<zccForm*>(set->GetFormAt(i)))
            sections->GetLists().AddList(err, form, 1, 1);
    ASSERT_TRUE(err.IsOK()) << pctest::Printed(err);
    zccForm* done = nullptr;
    queue.CalculateAll(err, done, 1, 0);
    ASSERT_TRUE(err.IsOK()) << pctest::Printed(err);
    // The values are locked before box 1 is fetched and unlocked after its last use, so the
    // pointer is not used outside that span.
    w3->LockValues(err);
    zccFormValue* box1 = w3->GetValue(err, w3->GetFieldNumber(err, zctFormID("WAGES")), 0, false);
    ASSERT_NE(box1, nullptr);
    EXPECT_EQ(box1->GetData(), total);
    w3->UnlockValues();
    queue.DeleteFormSetCodeSections(err, set);
}

}  // namespace
