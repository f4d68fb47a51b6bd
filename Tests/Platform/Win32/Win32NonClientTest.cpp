// A window that answers WM_NCCALCSIZE in its valid-rectangles form keeps the
// band it took, and is asked to paint that band before its client area.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Harness.h"

namespace {

// Takes a 3 pixel band off the right and bottom of its client area and records how it was asked
// for its size and how often its frame was painted.
class ShadowWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCCALCSIZE) {
            // A nonzero wParam means lParam points at NCCALCSIZE_PARAMS; with zero it points at a
            // plain RECT. Each such message overwrites the flag, so it tells of the last one.
            sawValidRects = wParam != 0;
            if (wParam && lParam) {
                auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
                params->rgrc[0].right -= 3;
                params->rgrc[0].bottom -= 3;
                sawPosition = params->lppos != nullptr;
            }
            // The base class is not asked, so the band is all that leaves the client area.
            return 0;
        }
        if (message == WM_NCPAINT)
            ++framePaints;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool sawValidRects = false;
    bool sawPosition = false;
    int framePaints = 0;
};

TEST(Win32NonClientTest, TheValidRectanglesAnswerSetsTheClientAreaAndTheBandIsPainted)
{
    fvplatform::Harness harness;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                                0));
    ShadowWindow child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 5));
    EXPECT_TRUE(child.sawValidRects);
    EXPECT_TRUE(child.sawPosition);
    RECT client{};
    child.GetClientRect(&client);
    // The window is 100 by 30, so the client area is 100 - 3 = 97 by 30 - 3 = 27.
    EXPECT_EQ(client.right, 97);
    EXPECT_EQ(client.bottom, 27);
    // Creation may already have painted the frame; the count restarts so that the 1 below belongs
    // to this update.
    child.framePaints = 0;
    child.Invalidate();
    child.UpdateWindow();
    EXPECT_EQ(child.framePaints, 1);
    child.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
