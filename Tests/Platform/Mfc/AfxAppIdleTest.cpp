// The application's run loop: idle calls counted from 0 again after each input
// message, messages the application's filter takes never reach their window,
// and the quit code becomes the exit code.
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These tests drive AfxWinMain with a scripted application and record what the loop did. IdleApp
// posts its own input from the first idle call and ends the loop from a later one, so no outside
// events are needed. ReceiverProc writes to the fixture's vector through g_received, which SetUp
// sets before the window exists and TearDown clears last. The second test refuses initialisation
// to show that the loop is then never entered.
std::vector<UINT>* g_received = nullptr;

LRESULT ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The WM_USER floor keeps creation and destruction messages out of the list, so a test can
    // compare it exactly.
    if (message >= WM_USER && g_received)
        g_received->push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class IdleApp : public CWinApp {
public:
    IdleApp() : CWinApp("Idle App") {}
    BOOL InitInstance() override
    {
        initialised = true;
        return initResult;
    }
    BOOL OnIdle(LONG count) override
    {
        idleCounts.push_back(count);
        CWinApp::OnIdle(count);
        // Count 0 comes round twice; without the flag each restart would post again and the count
        // would never reach 2.
        if (count == 0 && !posted) {
            posted = true;
            ::PostMessageA(receiver, WM_USER + 7, 0, 0);  // taken by the filter
            ::PostMessageA(receiver, WM_USER + 1, 0, 0);
        }
        if (count == 2) {
            ::PostQuitMessage(5);
            return FALSE;
        }
        // TRUE asks for another idle call whatever the base class answered, which is what carries
        // the count on to 2.
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_USER + 7) {
            ++filtered;
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
    HWND receiver = nullptr;
    bool posted = false, initialised = false;
    BOOL initResult = TRUE;
    int filtered = 0;
    std::vector<LONG> idleCounts;
};

class AppIdle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static because the window class outlives one test, and RegisterClassA returns 0 for a
        // name already registered.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ReceiverProc;
            wc.lpszClassName = "FvIdleReceiver";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        g_received = &received;
        app = new IdleApp;
        app->receiver = CreateWindowExA(0, "FvIdleReceiver", "r", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(app->receiver, nullptr);
    }
    void TearDown() override
    {
        // The handle is read from app, so the window goes before app is deleted.
        DestroyWindow(app->receiver);
        fvplatform::ResetDesktop();
        delete app;
        g_received = nullptr;
    }
    IdleApp* app = nullptr;
    std::vector<UINT> received;
};

TEST_F(AppIdle, IdleCountsRestartAfterInputAndTheQuitCodeIsTheExitCode)
{
    EXPECT_EQ(AfxWinMain(app), 5);
    EXPECT_TRUE(app->initialised);
    // 0 posts two messages; after them the count starts again at 0 and runs to 2.
    EXPECT_EQ(app->idleCounts, (std::vector<LONG>{0, 0, 1, 2}));
    EXPECT_EQ(app->filtered, 1);
    EXPECT_EQ(received, std::vector<UINT>{WM_USER + 1});
}

TEST_F(AppIdle, RefusedInitInstanceNeverRuns)
{
    app->initResult = FALSE;
    EXPECT_EQ(AfxWinMain(app), 0);
    EXPECT_TRUE(app->initialised);
    EXPECT_TRUE(app->idleCounts.empty());
}

}  // namespace
