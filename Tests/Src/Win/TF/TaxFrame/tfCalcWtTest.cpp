/*
 * Runs the calculation wait and its single step against a queue of test copies, then checks what
 * is left queued, the error code and what the wait box showed. The fixture builds harness, app and
 * copies for every test; Queue files copies in the app's queue and Wait works them off with the
 * module's own threshold, message and minimum display time. Tests that look at the box create a
 * BoxRecorder before they wait, and the onRun hook lets a test act while a copy is running.
 */
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

#include <gtest/gtest.h>

#include <memory>

#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

using tftest::QueueApp;

class CalculationWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<QueueApp>();
        copies = std::make_unique<fvtest::CalcCopies>(app->GetCalcQueue());
    }
    void TearDown() override
    {
        // The copies go before the app whose queue they were given, and the harness, made first,
        // goes last.
        copies.reset();
        zCalcCodeInterpreter::DestroyShared();
        app->ExitInstance();
        app.reset();
        harness.reset();
        // The flag outlives the fixture; left at 0 by one test, it would silence the input check
        // in the tests after it.
        ztfSetCalculationInterruptAllowed(1);
    }
    void Queue(int count) { copies->Queue(count); }
    void Wait(zpError& err)
    {
        ztfCalculationsDone done;
        ztfWaitForPreCondition(done, err, ktfWaitThreshold, ktfIdsCompletingCalculations, ktfWaitMinimumDisplay);
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<QueueApp> app;
    std::unique_ptr<fvtest::CalcCopies> copies;
};

TEST_F(CalculationWaitTest, IsMetOnlyWhenNothingIsQueued)
{
    ztfCalculationsDone done;
    EXPECT_TRUE(done.IsMet());
    Queue(1);
    EXPECT_FALSE(done.IsMet());
    app->GetCalcQueue()->SetPendingExternalCount(0);
    zpError err(0);
    // The answer tells whether a further step has work: false here with a single copy, true in the
    // refusal test that starts with two.
    EXPECT_FALSE(ztfRunCalculationStep(err, 1));
    EXPECT_TRUE(done.IsMet());
}

TEST_F(CalculationWaitTest, ARecordedChangeIsWorkedOffByTheSteps)
{
    copies->RecordChange();
    ASSERT_EQ(app->GetCalcQueue()->GetQueuedCopyCount(), 0u);
    // A recorded change counts as queued work but not as a queued copy, hence 1 here against 0
    // above.
    ASSERT_EQ(app->GetCalcQueue()->GetQueuedCount(), 1u);
    zpError err(0);
    Wait(err);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 0u);
}

TEST_F(CalculationWaitTest, WorkNoStepTakesEndsTheSteps)
{
    app->GetCalcQueue()->SetPendingExternalCount(2);
    zpError err(0);
    // Two external entries are still pending, yet the step answers false; Wait has to end on that
    // answer, or it would loop without progress.
    EXPECT_FALSE(ztfRunCalculationStep(err, 1));
    Wait(err);
    EXPECT_EQ(err.GetCode(), 0);
    app->GetCalcQueue()->SetPendingExternalCount(0);
}

TEST_F(CalculationWaitTest, ShortQueuesOpenNoBox)
{
    struct Case {
        int queued;
        // The box starts at 25 queued entries: 24 are worked off without one, 25 open and close
        // exactly one.
        int boxes;
    } cases[] = {{0, 0}, {24, 0}, {25, 1}};
    for (const Case& c : cases) {
        tftest::BoxRecorder recorder;
        Queue(c.queued);
        zpError err(0);
        Wait(err);
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_EQ(recorder.log.made, c.boxes) << c.queued;
        EXPECT_EQ(recorder.log.closed, c.boxes) << c.queued;
        EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 0u) << c.queued;
        if (c.boxes != 0) {
            EXPECT_EQ(recorder.log.message, 10546);
            EXPECT_EQ(recorder.log.flags, 13);
            // The first range is the queue length plus 3: 25 + 3 = 28.
            EXPECT_EQ(recorder.log.ranges.front(), 28);
        }
    }
}

TEST_F(CalculationWaitTest, AQuickQueueKeepsTheBoxUpForTheMinimumTimeAndEndsAtOneHundred)
{
    tftest::BoxRecorder recorder;
    Queue(25);
    // 25 copies of 4 ms each: empty after 100 ms.
    copies->onRun = [] { ::Sleep(4); };
    const DWORD start = ::GetTickCount();
    zpError err(0);
    Wait(err);
    EXPECT_EQ(err.GetCode(), 0);
    ASSERT_EQ(recorder.log.closed, 1);
    // The copies take 100 ms, so the other 400 ms are the box waiting out its minimum time; the
    // upper bound allows 20 ms more.
    EXPECT_GE(recorder.log.closedAt - start, 500u);
    EXPECT_LT(recorder.log.closedAt - start, 520u);
    EXPECT_EQ(recorder.log.ranges.back(), 100);
    EXPECT_EQ(recorder.log.positions.back(), 100);
    // The minimum time showed against its own range: deadline - start + 3.
    bool timeRange = false;
    for (uint16_t range : recorder.log.ranges)
        timeRange = timeRange || range == 503;
    EXPECT_TRUE(timeRange);
    for (uint16_t frame : recorder.log.frames) {
        EXPECT_GE(frame, 10001);
        EXPECT_LE(frame, 10006);
    }
    EXPECT_EQ(recorder.log.frames.front(), 10001);
}

TEST_F(CalculationWaitTest, EntriesQueuedDuringTheRunWidenTheRange)
{
    tftest::BoxRecorder recorder;
    Queue(30);
    // The first five copies each queue two more.
    copies->onRun = [&] {
        // The count already includes the running copy, so copies 1 to 5 pass and the total becomes
        // 30 + 5 * 2 = 40.
        if (copies->runs <= 5)
            copies->Queue(2);
    };
    zpError err(0);
    Wait(err);
    EXPECT_EQ(copies->runs, 40);
    uint16_t widest = 0;
    // 100 is the closing range and 503 the minimum time's; what remains are queue ranges, which
    // start at 30 + 3 = 33.
    for (uint16_t range : recorder.log.ranges)
        if (range != 100 && range != 503)
            widest = std::max(widest, range);
    EXPECT_GT(widest, 33);
    // No position ever passed the range in force.
    uint16_t inForce = recorder.log.ranges.front();
    size_t p = 0;
    for (uint16_t position : recorder.log.positions) {
        if (p++ >= 40)
            break;
        EXPECT_LE(position, std::max(inForce, widest));
    }
}

TEST_F(CalculationWaitTest, AWaitOrStepDuringAStepIsRefused)
{
    Queue(2);
    Error_t_t insideWait = 0;
    Error_t_t insideStep = 0;
    // The hook runs inside the outer step, so both calls below are nested; they give 25208 and
    // leave the second copy queued.
    copies->onRun = [&] {
        zpError wait(0);
        ztfCalculationsDone done;
        ztfWaitForPreCondition(done, wait, 25, 10546, 500);
        insideWait = wait.GetCode();
        zpError step(0);
        EXPECT_FALSE(ztfRunCalculationStep(step, 1));
        insideStep = step.GetCode();
    };
    zpError err(0);
    EXPECT_TRUE(ztfRunCalculationStep(err, 1));
    EXPECT_EQ(insideWait, 25208);
    EXPECT_EQ(insideStep, 25208);
    EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 1u);
    EXPECT_FALSE(ztfIsCalculating());
}

TEST_F(CalculationWaitTest, AnErrorEndsTheWaitAndTheBoxStillCloses)
{
    tftest::BoxRecorder recorder;
    // The last filed runs first: the failing copy is the third to run.
    Queue(37);
    copies->QueueFailing();
    Queue(2);
    zpError err(0);
    Wait(err);
    EXPECT_EQ(err.GetCode(), fvtest::CalcCopies::kFailure);
    // Two good copies and the failing one ran; the 37 filed before them did not.
    EXPECT_EQ(copies->runs, 3);
    EXPECT_EQ(recorder.log.closed, 1);
    EXPECT_EQ(recorder.log.positions.back(), 100);
}

TEST_F(CalculationWaitTest, InterruptCheckFollowsTheAllowedFlagAndWaitingInput)
{
    HWND window = ::CreateWindowExA(0, "STATIC", "w", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(znvUserInputPending());
    ::PostMessageA(window, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(znvUserInputPending());
    EXPECT_TRUE(znvUserInputPending());  // the message stays queued
    EXPECT_EQ(ztfSetCalculationInterruptAllowed(0), 0);
    // The key message is still queued; the cleared flag alone makes the answer false.
    EXPECT_FALSE(znvUserInputPending());
    ztfSetCalculationInterruptAllowed(1);
    harness->Pump();
    EXPECT_FALSE(znvUserInputPending());
    ::PostMessageA(window, WM_NCLBUTTONDOWN, 0, 0);
    EXPECT_TRUE(znvUserInputPending());
    harness->Pump();
    ::DestroyWindow(window);
}

} // namespace
