// The application's idle calculations: the suspension count and the message that tells the frame the queue ran dry.
#include "Src/Win/TF/TaxFrame/tfApp.h"

#include <gtest/gtest.h>

#include <memory>

#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

using tftest::QueueApp;

// Runs the application's OnIdle against a plain window, so that the message posted to the main
// window can be counted.
class IdleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The harness comes first because the window is created in it; TearDown removes it last.
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<QueueApp>();
        HWND window = ::CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
        main.Attach(window);
        app->m_pMainWnd = &main;
    }
    void TearDown() override
    {
        // The application lets go of the window first. Detach then hands back the handle and
        // leaves main empty, so the CWnd no longer refers to the destroyed window.
        app->m_pMainWnd = nullptr;
        ::DestroyWindow(main.Detach());
        app->ExitInstance();
        app.reset();
        harness.reset();
    }
    // Takes the 2129 messages waiting for the main window.
    int TakeDoneMessages()
    {
        int count = 0;
        MSG msg{};
        // The same value as lower and upper limit takes only this message and leaves others in the
        // queue.
        while (::PeekMessageA(&msg, main.m_hWnd, ktfCalculationsDone, ktfCalculationsDone, PM_REMOVE))
            ++count;
        return count;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<QueueApp> app;
    CWnd main;
};

TEST_F(IdleTest, SuspensionsKeepCalculationsOffAndTheRunThatEmptiesTheQueuePostsOnce)
{
    EXPECT_FALSE(app->AreIdleCalculationsEnabled()) << "off until start-up reads the preference";
    // The application and the static services share one count, so setting it here also releases
    // the application's own suspension.
    ztfApplicationServices::SetSuspensionCount(0);
    fvtest::CalcCopies copies(app->GetCalcQueue());
    copies.Queue(3);
    const int& runs = copies.runs;

    // Two suspenders (a document and a command), one of them done.
    app->SuspendIdleCalculations();
    // The count goes 0, 1, 2 and back to 1 after the resume, so OnIdle must leave all three
    // calculations queued.
    ztfApplicationServices::SuspendIdleCalculations();
    app->ResumeIdleCalculations();
    app->OnIdle(0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 3u);
    EXPECT_EQ(TakeDoneMessages(), 0);

    ztfApplicationServices::ResumeIdleCalculations();
    EXPECT_EQ(app->GetIdleSuspensionCount(), 0);
    // One calculation step an idle call; more idle time is wanted while work remains.
    int calls = 0;
    // The limit of 10 calls ends the loop even if the queue never empties.
    while (app->GetCalcQueue()->GetQueuedCount() != 0 && calls < 10) {
        const BOOL more = app->OnIdle(0);
        ++calls;
        // The count is read again after OnIdle: the call that empties the queue is exempt from
        // both checks, because it is the one that posts the message.
        if (app->GetCalcQueue()->GetQueuedCount() != 0) {
            EXPECT_NE(more, 0) << calls;
        }
        if (app->GetCalcQueue()->GetQueuedCount() != 0) {
            EXPECT_EQ(TakeDoneMessages(), 0) << calls;
        }
    }
    EXPECT_EQ(runs, 3);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(app->GetCalcQueue()->GetQueuedCount(), 0u);
    // One message for the whole run, not one for each calculation.
    EXPECT_EQ(TakeDoneMessages(), 1);

    // An empty queue runs nothing and posts nothing.
    app->OnIdle(1);
    EXPECT_EQ(TakeDoneMessages(), 0);
}

TEST_F(IdleTest, HooksThisLayerDoesNotSupportThrow10252)
{
    EXPECT_THROW(
        {
            try {
                app->UnsupportedHookA();
            } catch (int code) {
                EXPECT_EQ(code, 10252);
                // Thrown again so that EXPECT_THROW still sees the int after the code has been
                // checked.
                throw;
            }
        },
        int);
    EXPECT_THROW(app->UnsupportedHookB(), int);
    EXPECT_EQ(app->GetAuxText1(), nullptr);
    // Setting null gives an empty text object, whereas the getter answers null before the first
    // set.
    app->SetAuxText1(nullptr);
    ASSERT_NE(app->GetAuxText1(), nullptr);
    EXPECT_TRUE(app->GetAuxText1()->IsEmpty());
}

}  // namespace
