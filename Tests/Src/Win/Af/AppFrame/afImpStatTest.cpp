// The payroll import's wait panel: made on the first report, animated on the
// later ones, released with the callback.
#include <gtest/gtest.h>

#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afImpStat.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

class ImportStatusTest : public aftest::AppFixture {};

TEST_F(ImportStatusTest, TheFirstReportOpensThePanelAndLaterOnesPlayItsFiveFrames)
{
    // Held by pointer so that the test can end the callback's life midway and look at what it
    // leaves behind.
    auto callback = std::make_unique<zmImportStatusCallback>();
    EXPECT_EQ(callback->GetWaitDialog(), nullptr);
    DWORD start = ::GetTickCount();
    callback->ReportProgress();
    zafWaitDlg* wait = callback->GetWaitDialog();
    ASSERT_NE(wait, nullptr);
    // The handle is copied because the dialog object must not be used after the callback is reset,
    // while IsWindow can still be asked about the handle.
    HWND panel = wait->m_hWnd;
    ASSERT_TRUE(::IsWindow(panel));
    EXPECT_TRUE(::IsWindowVisible(panel));
    EXPECT_EQ(wait->GetTemplateId(), kafImportWaitTemplate);
    ASSERT_NE(wait->GetSprite(), nullptr);
    EXPECT_EQ(wait->GetSprite()->GetColumns(), 5);
    EXPECT_EQ(fvplatform::Harness::Text(harness->FindByText("One moment...", panel)), "One moment...");
    EXPECT_EQ(::GetCapture(), panel);
    // Five frames of 200 ms make 1000 ticks. The comparison is exact, so the first report already
    // plays the whole animation before it returns.
    EXPECT_EQ(::GetTickCount() - start, 5u * 200u);

    start = ::GetTickCount();
    callback->ReportProgress();
    EXPECT_EQ(callback->GetWaitDialog(), wait); // the same panel, played once more
    EXPECT_EQ(::GetTickCount() - start, 5u * 200u);

    callback.reset();
    EXPECT_FALSE(::IsWindow(panel));
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ImportStatusTest, APanelClosedByItsWindowIsMadeAgainOnTheNextReport)
{
    zmImportStatusCallback callback;
    callback.ReportProgress();
    ASSERT_NE(callback.GetWaitDialog(), nullptr);
    ::ReleaseCapture();
    // The window is destroyed behind the callback's back. The callback must then answer null
    // instead of keeping a stale pointer, or the next report would animate a dead panel.
    callback.GetWaitDialog()->DestroyWindow();
    EXPECT_EQ(callback.GetWaitDialog(), nullptr);
    callback.ReportProgress();
    ASSERT_NE(callback.GetWaitDialog(), nullptr);
    EXPECT_TRUE(::IsWindow(callback.GetWaitDialog()->m_hWnd));
}

TEST_F(ImportStatusTest, ACallbackThatNeverReportedReleasesNothing)
{
    HWND other = main->m_hWnd;
    ::SetCapture(other);
    {
        // The scope ends at once, so only the destructor runs. It must leave the capture of
        // another window alone, as this callback never took it.
        zmImportStatusCallback callback;
    }
    EXPECT_EQ(::GetCapture(), other);
    ::ReleaseCapture();
}

} // namespace
