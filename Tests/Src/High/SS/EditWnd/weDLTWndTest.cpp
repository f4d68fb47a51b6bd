/*
 * Checks a scroll bar window from creation to painting, with a handler that fixes the frame at 3
 * across and 2 down and records what it is told. The fixture makes only the parent and the window
 * object, so each test calls Create itself before it touches a handle. The tests then send window
 * messages and read the outcome from handles, from pixels or from the handler's fields.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/EditWnd/weDLTWnd.h"
#include "Src/High/SS/EditWnd/weDLTHnd.h"

namespace {

// A handler with a frame of 3 by 2 that keeps the scroll events.
class RecordingHandler : public zweStandardDLTHandler {
public:
    RecordingHandler() : zweStandardDLTHandler(nullptr)
    {
        mFrameWidth = 3;
        mFrameHeight = 2;
    }
    void OnScroll(UINT code, UINT position, CScrollBar* scrollBar) override
    {
        ++scrolls;
        lastCode = code;
        lastPosition = position;
        lastBar = scrollBar;
    }
    int scrolls = 0;
    UINT lastCode = 0;
    UINT lastPosition = 0;
    CScrollBar* lastBar = nullptr;
};

class DLTWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    nullptr, 0));
        window = std::make_unique<zweStandardDLTWnd>(&handler);
    }
    void TearDown() override
    {
        window.reset();
        parent.DestroyWindow();
        harness.reset();
    }
    std::unique_ptr<fvplatform::Harness> harness;
    CWnd parent;
    RecordingHandler handler;
    std::unique_ptr<zweStandardDLTWnd> window;
};

TEST_F(DLTWindowTest, CreateMakesTheHiddenWindowAndItsScrollBarOnce)
{
    zpError err(0);
    EXPECT_EQ(window->Create(err, &parent).GetCode(), 0);
    ASSERT_NE(window->m_hWnd, nullptr);
    DWORD style = window->GetStyle();
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_FALSE(style & WS_VISIBLE);
    EXPECT_EQ(::GetDlgCtrlID(window->m_hWnd), static_cast<int>(kweDLTWindowId));
    EXPECT_EQ(::GetParent(window->m_hWnd), parent.m_hWnd);

    CScrollBar& bar = window->GetScrollBar();
    ASSERT_NE(bar.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(bar.m_hWnd), window->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), static_cast<int>(kweDLTScrollBarId));
    // The bar is visible inside its hidden parent, so showing the window is enough to show both.
    EXPECT_EQ(bar.GetStyle() & (WS_VISIBLE | SBS_VERT), WS_VISIBLE | SBS_VERT);

    zpError again(0);
    // A second Create answers 4 and puts the same code in the error object. A fresh object is
    // passed so that the code can't stem from the first call.
    EXPECT_EQ(window->Create(again, &parent).GetCode(), 4);
    EXPECT_EQ(again.GetCode(), 4);
}

TEST_F(DLTWindowTest, TheScrollBarLiesInsideTheFrameAfterASize)
{
    zpError err(0);
    ASSERT_TRUE(window->Create(err, &parent).IsOK());
    window->MoveWindow(100, 20, 24, 90);
    CRect bar;
    window->GetScrollBar().GetWindowRect(&bar);
    window->ScreenToClient(&bar);
    // Width 24 - 2 * 3 - 1 = 17 puts the right edge at 20, which leaves 4 pixels there against 3
    // on the left. Height 90 - 2 * 2 = 86 puts the bottom at 88.
    EXPECT_EQ(bar, CRect(3, 2, 3 + 24 - 2 * 3 - 1, 2 + 90 - 2 * 2));
}

TEST_F(DLTWindowTest, ScrollEventsReachTheOwnerUnchanged)
{
    zpError err(0);
    ASSERT_TRUE(window->Create(err, &parent).IsOK());
    HWND bar = window->GetScrollBar().m_hWnd;
    // The low word carries the scroll code and the high word the position. The bar's handle must
    // come back as the window's own CScrollBar object, since the pointers are compared below.
    window->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 17), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(handler.scrolls, 1);
    EXPECT_EQ(handler.lastCode, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(handler.lastPosition, 17u);
    EXPECT_EQ(handler.lastBar, &window->GetScrollBar());
}

TEST_F(DLTWindowTest, ErasingPaintsABlackFrameOfTheOwnersThicknessAndLeavesTheInside)
{
    zpError err(0);
    ASSERT_TRUE(window->Create(err, &parent).IsOK());
    window->MoveWindow(0, 0, 20, 50);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(20, 50, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 20, 50};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);

    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1);
    // The mask drops the byte above the colour. A failed GetPixel gives 0xFFFFFFFF and so counts
    // as not black.
    auto black = [&](int x, int y) { return (::GetPixel(dc, x, y) & 0xFFFFFF) == 0; };
    for (int x = 0; x < 20; ++x) {
        EXPECT_TRUE(black(x, 0) && black(x, 1)) << x; // top, v = 2
        EXPECT_TRUE(black(x, 48) && black(x, 49)) << x; // bottom
    }
    for (int y = 0; y < 50; ++y) {
        EXPECT_TRUE(black(0, y) && black(2, y)) << y; // left, h = 3
        // The right side is 4 wide, so it covers columns 16 to 19 of 20.
        EXPECT_TRUE(black(16, y) && black(19, y)) << y; // right: h + 1 wide
    }
    // Inside the frame nothing is painted.
    for (int x = 3; x <= 15; ++x)
        for (int y = 2; y <= 47; ++y)
            ASSERT_FALSE(black(x, y)) << x << "," << y;

    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    // Without a device context nothing can be painted, and the message answers 0 instead of 1.
    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0), 0);
}

} // namespace
