// Mouse capture passes between windows with WM_CAPTURECHANGED and ends with
// the window that held it; the caret keeps its place and its hide count.
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32User.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<HWND, LPARAM>>* g_changes = nullptr;
std::vector<std::pair<HWND, UINT>>* g_buttons = nullptr;
HWND g_captureTo = nullptr;  // the window a button down hands the capture to

LRESULT CaptureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 0x0215 /* WM_CAPTURECHANGED */ && g_changes)
        g_changes->push_back({hwnd, lParam});
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && g_buttons)
        g_buttons->push_back({hwnd, message});
    if (message == WM_LBUTTONDOWN)
        SetCapture(g_captureTo ? g_captureTo : hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class CaptureCaret : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = CaptureProc;
            wc.lpszClassName = "FvCaptureWindow";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        g_changes = &changes;
        g_buttons = &buttons;
        top = CreateWindowExA(0, "FvCaptureWindow", "Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
        a = Child(10);
        b = Child(200);
        harness.Pump();
    }
    void TearDown() override
    {
        DestroyWindow(top);
        g_changes = nullptr;
        g_buttons = nullptr;
    }
    HWND Child(int x)
    {
        return CreateWindowExA(0, "FvCaptureWindow", "", WS_CHILD | WS_VISIBLE, x, 10, 100, 100, top, nullptr, nullptr,
                               nullptr);
    }
    fvplatform::Harness harness;
    std::vector<std::pair<HWND, LPARAM>> changes;
    std::vector<std::pair<HWND, UINT>> buttons;
    HWND top = nullptr, a = nullptr, b = nullptr;
};

TEST_F(CaptureCaret, CapturePassesAndEnds)
{
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    EXPECT_EQ(SetCapture(a), a);  // again: no change, no message
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<HWND, LPARAM>{a, reinterpret_cast<LPARAM>(b)}));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (std::pair<HWND, LPARAM>{b, 0}));
    // A window that no longer exists cannot take it.
    HWND gone = Child(300);
    DestroyWindow(gone);
    EXPECT_EQ(SetCapture(gone), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Destroying the holder, or its parent, ends the capture.
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
    HWND inner = CreateWindowExA(0, "FvCaptureWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, b, nullptr, nullptr,
                                 nullptr);
    SetCapture(inner);
    DestroyWindow(b);
    EXPECT_FALSE(IsWindow(inner));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CaptureCaret, ButtonUpGoesToTheWindowHoldingTheCapture)
{
    // The button down on a hands the capture to b: the release goes to b.
    buttons.clear();
    g_captureTo = b;
    harness.Click(a, 5, 5);
    g_captureTo = nullptr;
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], (std::pair<HWND, UINT>{a, WM_LBUTTONDOWN}));
    EXPECT_EQ(buttons[1], (std::pair<HWND, UINT>{b, WM_LBUTTONUP}));
    ReleaseCapture();
    // Without a capture the release goes back to the window clicked.
    buttons.clear();
    harness.Click(b, 5, 5);
    ReleaseCapture();
    buttons.clear();
    PostMessageA(a, WM_LBUTTONUP, 0, 0);
    harness.Pump();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].first, a);
}

TEST_F(CaptureCaret, CaretPlaceAndHideCount)
{
    POINT p{-1, -1};
    EXPECT_FALSE(SetCaretPos(1, 1));  // no caret yet
    EXPECT_FALSE(DestroyCaret());
    ASSERT_TRUE(CreateCaret(a, nullptr, 2, 14));
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    ASSERT_TRUE(SetCaretPos(30, 4));
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 4);
    // Created hidden: one Show makes it visible, a second has nothing to undo.
    EXPECT_TRUE(ShowCaret(a));
    EXPECT_FALSE(ShowCaret(a));
    EXPECT_TRUE(HideCaret(a));
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_FALSE(HideCaret(b));  // not its caret
    EXPECT_TRUE(ShowCaret(a));
    EXPECT_TRUE(ShowCaret(a));
    EXPECT_FALSE(ShowCaret(a));
    EXPECT_FALSE(GetCaretPos(nullptr));
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(CreateCaret(reinterpret_cast<HWND>(0x4321), nullptr, 1, 1));
}

}  // namespace
