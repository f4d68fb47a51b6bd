/*
 * Exercises the main frame and the form windows inside it: where they open, what the title shows,
 * how many form windows fit, what is written back to the profile and when queued calculations run.
 * The fixture gives each test a harness, a temporary profile and an application object, in that
 * order, and takes them down in reverse. Tests that need a live main frame start the application
 * themselves; the placement tests instead ask a frame object that has no window. The maximised
 * mode and the form window count are static, so they are set or read first rather than assumed.
 */
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"

#include <gtest/gtest.h>

#include "Src/Win/TF/TaxFrame/tfDoc.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Profile.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

// Replaces the null main frame of QueueApp with a real one, so that Main() has a window to return
// after start-up.
class FrameApp : public tftest::QueueApp {
public:
    CWnd* CreateMainFrame() override
    {
        auto* frame = new ztfMDIFrame(1);
        if (!frame->CreateFrame(57344, 30000, 0xCF0100, CFrameWnd::rectDefault, nullptr)) {
            delete frame;
            return nullptr;
        }
        return frame;
    }
};

class TaxFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        // The process id and the test name are both part of the folder name, so tests running at
        // the same time in different processes do not share a profile.
        mFolder = (std::filesystem::temp_directory_path() /
                   ("tfframe-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::create_directories(mFolder);
        mIni = mFolder + "/HstrWin.INI";
        // Two spellings of one path: mIni is for the C++ streams and mProfile is the form handed
        // to the framework and the profile functions.
        mProfile = fvtest::FrameworkPath(mIni);
        app = std::make_unique<FrameApp>();
        // The application keeps a bare pointer into mProfile, so the string must stay unchanged
        // for as long as the application lives.
        app->m_pszProfileName = mProfile.c_str();
    }
    void TearDown() override
    {
        // The window goes while its application and the harness still exist. The pointer is then
        // cleared, so that ExitInstance and the destructor find no dead window.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
        // Ends the work area that a test may have set, so the small one used below does not reach
        // the next test.
        fvplatform::SetWorkArea(nullptr);
        harness.reset();
        std::filesystem::remove_all(mFolder);
    }
    void WritePreferences(const std::string& lines)
    {
        // Opening the stream truncates the file, so each call replaces all earlier preferences.
        // The temporary stream closes at the end of the statement, which puts the text on disk
        // before anything reads it.
        std::ofstream(mIni) << "[Preferences]\n" << lines;
    }
    std::string Preference(const char* key)
    {
        char buffer[64] = {};
        GetPrivateProfileStringA("Preferences", key, "<none>", buffer, sizeof buffer, mProfile.c_str());
        return buffer;
    }
    // Usable only after InitInstance has made the main frame. The cast holds because FrameApp
    // creates no other kind of main window.
    ztfMDIFrame* Main() { return static_cast<ztfMDIFrame*>(app->m_pMainWnd); }
    // A form window's frame in the main frame.
    ztfMDIChildFrame* OpenFormWindow(const char* title)
    {
        auto* child = new ztfMDIChildFrame(nullptr);
        // A null return means the frame was refused and has already been deleted. The small
        // rectangle is only a placeholder: the cascade test shows that the window's top comes from
        // its cascade position.
        if (!child->Create(Main(), title, kafMDIChildStyle, CRect(0, 0, 10, 10), nullptr)) {
            delete child;
            return nullptr;
        }
        return child;
    }
    // The top of a window inside the MDI client.
    int TopInClient(HWND window)
    {
        RECT r;
        ::GetWindowRect(window, &r);
        // Window rectangles are in screen coordinates while cascade tops count from the MDI
        // client, hence the conversion.
        POINT p{r.left, r.top};
        ::ScreenToClient(Main()->m_hWndMDIClient, &p);
        return p.y;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<FrameApp> app;
    std::string mFolder;
    std::string mIni;
    std::string mProfile;
};

TEST(TaxFrameCascade, TopsRepeatEveryPositions)
{
    // With a step of 30 and a frame height of 4, index 9 gives 4 + 9 * 30 = 274 and index 10 is
    // back at 4, so ten positions fit a height of 600.
    struct Case {
        int index, height, step, frame, top;
    } cases[] = {
        {0, 600, 30, 4, 4}, {1, 600, 30, 4, 34}, {9, 600, 30, 4, 274}, {10, 600, 30, 4, 4},
        {3, 50, 30, 4, 4},  // fewer than one position: every window at the frame height
    };
    for (const Case& c : cases)
        EXPECT_EQ(ztfCascadeTop(c.index, c.height, c.step, c.frame), c.top) << c.index << " " << c.height;
}

TEST_F(TaxFrameTest, StoredPlacementInsideTheWorkAreaIsUsedAndOnePixelOutsideIsNot)
{
    // The first case ends exactly on the edge: 10 + 1014 = 1024 and 20 + 748 = 768. One more pixel
    // of width or height rejects the whole stored placement, not just the side that is too long.
    // The fallback is 808 x 758 centred in 1024 x 768: (1024 - 808) / 2 = 108 and (768 - 758) / 2
    // = 5.
    struct Case {
        const char* prefs;
        RECT expected;
        bool maximised;
    } cases[] = {
        {"FrameX=10\nFrameY=20\nFrameW=1014\nFrameH=748\nFrameM=1\n", {10, 20, 1024, 768}, true},
        {"FrameX=10\nFrameY=20\nFrameW=1015\nFrameH=300\n", {108, 5, 916, 763}, false},
        {"FrameX=10\nFrameY=20\nFrameW=300\nFrameH=749\n", {108, 5, 916, 763}, false},
        {"", {108, 5, 916, 763}, false},
    };
    for (const Case& c : cases) {
        WritePreferences(c.prefs);
        ztfMDIFrame frame(0);
        RECT rect{0, 0, 0, 0};
        DWORD style = 0;
        // Reset for each case, because the maximised case changes it and the later ones would
        // otherwise start from that value.
        app->m_nCmdShow = SW_SHOWNORMAL;
        EXPECT_TRUE(frame.GetInitialPlacement(rect, style));
        EXPECT_EQ(rect.left, c.expected.left) << c.prefs;
        EXPECT_EQ(rect.top, c.expected.top) << c.prefs;
        EXPECT_EQ(rect.right, c.expected.right) << c.prefs;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.prefs;
        EXPECT_EQ((style & WS_MAXIMIZE) != 0, c.maximised) << c.prefs;
        EXPECT_EQ(app->m_nCmdShow, c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL) << c.prefs;
    }
}

TEST_F(TaxFrameTest, ASmallWorkAreaStartsMaximised)
{
    // No preferences are written here, so the maximised start comes from the work area alone. The
    // restored size keeps 5 pixels free on each side: 800 - 10 = 790 wide and 600 - 10 = 590 high.
    const RECT small{0, 0, 800, 600};
    fvplatform::SetWorkArea(&small);
    ztfMDIFrame frame(0);
    RECT rect{0, 0, 0, 0};
    DWORD style = 0;
    app->m_nCmdShow = SW_SHOWNORMAL;
    ASSERT_TRUE(frame.GetInitialPlacement(rect, style));
    EXPECT_NE(style & WS_MAXIMIZE, 0u);
    EXPECT_EQ(app->m_nCmdShow, SW_SHOWMAXIMIZED);
    // Limited to the shrunk area.
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.right, 795);
    EXPECT_EQ(rect.bottom - rect.top, 590);
}

TEST_F(TaxFrameTest, TheTitleNamesTheActiveDocumentsFile)
{
    // The qualified call runs the base class's start-up directly and skips any override in the
    // classes derived from it.
    ASSERT_TRUE(app->zafApplication::InitInstance());
    zpString title;
    Main()->GetTitle(title);
    const std::string own = title.GetText();
    // Only a tax document is the frame's document.
    zafDocument plain;
    plain.Initialize("C:\\Data\\W3.tax");
    plain.SetActive(true);
    Main()->GetTitle(title);
    EXPECT_EQ(std::string(title.GetText()), own);
    app->RemoveDocument(&plain);
    ztfDocument document;
    document.Initialize("C:\\Data\\W2.tax");
    document.SetActive(true);
    Main()->GetTitle(title);
    // Only the file name goes in front, without its folder, and the rest is the title as it was
    // with no document.
    EXPECT_EQ(std::string(title.GetText()), "W2.tax - " + own);
}

TEST_F(TaxFrameTest, FormWindowsOpenInTheCascadeAndFollowTheMaximisedMode)
{
    ASSERT_TRUE(app->zafApplication::InitInstance());
    EXPECT_EQ(ztfMDIChildFrame::GetMaximisedMode(), 1);
    ztfMDIChildFrame::SetMaximisedMode(0);
    // The count is shared by all form windows in the process, so the expected positions start from
    // it rather than from zero.
    const int before = ztfMDIChildFrame::GetFormWindowCount();
    const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
    const int frame = ::GetSystemMetrics(SM_CYFRAME);
    ztfMDIChildFrame* first = OpenFormWindow("Form 1");
    ztfMDIChildFrame* second = OpenFormWindow("Form 2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ztfMDIChildFrame::GetFormWindowCount(), before + 2);
    RECT client;
    ::GetClientRect(Main()->m_hWndMDIClient, &client);
    EXPECT_EQ(TopInClient(first->m_hWnd),
              ztfCascadeTop(before, client.bottom, step, frame));
    EXPECT_EQ(TopInClient(second->m_hWnd), ztfCascadeTop(before + 1, client.bottom, step, frame));
    RECT r;
    ::GetWindowRect(first->m_hWnd, &r);
    EXPECT_LE(r.right - r.left, ktfCascadeMaxWidth);

    // Maximising one makes the next open maximised; Window Cascade ends that.
    first->SendMessage(WM_SYSCOMMAND, 61488, 0);
    EXPECT_EQ(ztfMDIChildFrame::GetMaximisedMode(), 1);
    ztfMDIChildFrame* third = OpenFormWindow("Form 3");
    ASSERT_NE(third, nullptr);
    // The zoomed state is checked only after activation, which is when the frame is shown.
    third->ActivateFrame();
    EXPECT_TRUE(::IsZoomed(third->m_hWnd));
    EXPECT_TRUE(Main()->OnCmdMsg(57650, 0, nullptr, nullptr));
    EXPECT_EQ(ztfMDIChildFrame::GetMaximisedMode(), 0);
    EXPECT_FALSE(::IsZoomed(third->m_hWnd));

    // Tile clears the mode too.
    ztfMDIChildFrame::SetMaximisedMode(1);
    Main()->OnCmdMsg(57651, 0, nullptr, nullptr);
    EXPECT_EQ(ztfMDIChildFrame::GetMaximisedMode(), 0);
}

TEST_F(TaxFrameTest, MoreThanTwentyFiveFormWindowsNeedAnActiveDocument)
{
    ASSERT_TRUE(app->zafApplication::InitInstance());
    std::vector<ztfMDIChildFrame*> frames;
    // Fills up by the shared counter rather than by the size of the vector, so form windows that
    // were already open count towards the limit.
    while (ztfMDIChildFrame::GetFormWindowCount() < ktfMaxFormWindows)
        frames.push_back(OpenFormWindow("Form"));
    auto* extra = new ztfMDIChildFrame(nullptr);
    // No document has been made active here, so the window past the limit is refused. The object
    // then still belongs to the test, which deletes it.
    EXPECT_FALSE(extra->Create(Main(), "Form 26", kafMDIChildStyle, CRect(0, 0, 10, 10), nullptr));
    delete extra;
}

TEST_F(TaxFrameTest, ThePlacementIsSavedWhenTheMainFrameGoes)
{
    WritePreferences("FrameX=10\nFrameY=20\nFrameW=600\nFrameH=400\n");
    ASSERT_TRUE(app->zafApplication::InitInstance());
    EXPECT_EQ(Main()->GetNormalRect().left, 10);
    Main()->DestroyWindow();
    // Cleared because the frame is gone, so that TearDown does not try to destroy it again.
    app->m_pMainWnd = nullptr;
    EXPECT_EQ(Preference("FrameX"), "10");
    EXPECT_EQ(Preference("FrameY"), "20");
    EXPECT_EQ(Preference("FrameW"), "600");
    EXPECT_EQ(Preference("FrameH"), "400");
    // The flag was absent from the preferences above, so this value was written by the frame on
    // its way out.
    EXPECT_EQ(Preference("FrameM"), "0");
}

} // namespace

namespace {

TEST_F(TaxFrameTest, MenusRunQueuedCalculationsWhileIdleCalculationsAreOn)
{
    ASSERT_TRUE(app->zafApplication::InitInstance());
    zCalcQueue* queue = app->GetCalcQueue();
    fvtest::CalcCopies copies(queue);
    copies.Queue(5);
    // Suspended (as before start-up): nothing runs.
    ASSERT_FALSE(app->AreIdleCalculationsEnabled());
    Main()->OnEnterIdle(MSGF_MENU, nullptr);
    EXPECT_EQ(queue->GetQueuedCount(), 5u);
    app->ResumeIdleCalculations();
    // A dialog box that is not visible: nothing runs.
    CWnd hidden;
    // Created without WS_VISIBLE, so the window exists but is not shown, which is the condition
    // under test.
    hidden.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    Main()->OnEnterIdle(MSGF_DIALOGBOX, &hidden);
    EXPECT_EQ(queue->GetQueuedCount(), 5u);
    hidden.DestroyWindow();
    // Same queue and same call as the first attempt, but with calculations resumed: a single idle
    // notice empties all five entries.
    Main()->OnEnterIdle(MSGF_MENU, nullptr);
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
}

} // namespace
