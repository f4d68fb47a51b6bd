// WM_NCPAINT carries the frame's update region (the window less its client
// area, on the screen), and the client context of an edit or a button reaches
// the margins its own WM_NCCALCSIZE answer kept, while other windows' stays
// inside their client area.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxCtrl.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Harness.h"

namespace {

// Keeps a band of 4 pixels on the right and bottom, and notes the region it is given.
template <class Base>
class BandWindow : public Base {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCCALCSIZE) {
            if (wParam && lParam) {
                auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
                params->rgrc[0].right -= 4;
                params->rgrc[0].bottom -= 4;
            }
            return 0;
        }
        if (message == WM_NCPAINT) {
            ++paints;
            HRGN region = reinterpret_cast<HRGN>(wParam);
            box = RECT{};
            if (wParam > 1 && ::GetRgnBox(region, &box) != 0) {
                POINT origin{0, 0};
                this->ClientToScreen(&origin);
                inClient = ::PtInRegion(region, origin.x + 2, origin.y + 2) != FALSE;
                RECT outer{};
                this->GetWindowRect(&outer);
                inBand = ::PtInRegion(region, outer.right - 2, outer.top + 10) != FALSE;
            }
            // Paint the band gray through the client context.
            CClientDC dc(this);
            RECT r{};
            this->GetWindowRect(&r);
            ::PatBlt(dc.GetSafeHdc(), 0, 0, r.right - r.left, r.bottom - r.top, BLACKNESS);
            return 0;
        }
        return Base::WindowProc(message, wParam, lParam);
    }
    int paints = 0;
    RECT box{};
    bool inClient = true;
    bool inBand = false;
};

class NcPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                                    nullptr, 0));
    }
    void TearDown() override { parent.DestroyWindow(); }
    // The colour at a point of the window's client coordinates, read through its client context.
    static COLORREF At(CWnd& wnd, int x, int y)
    {
        HDC dc = ::GetDC(wnd.m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(wnd.m_hWnd, dc);
        return c;
    }
    fvplatform::Harness harness;
    CWnd parent;
};

TEST_F(NcPaintTest, TheFramePaintGetsTheWindowLessItsClientArea)
{
    BandWindow<CWnd> child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 5));
    child.paints = 0;
    child.Invalidate();
    child.UpdateWindow();
    ASSERT_EQ(child.paints, 1);
    RECT outer{};
    child.GetWindowRect(&outer);
    EXPECT_TRUE(::EqualRect(&child.box, &outer));
    EXPECT_FALSE(child.inClient);
    EXPECT_TRUE(child.inBand);
    child.DestroyWindow();
}

TEST_F(NcPaintTest, OnlyEditsAndButtonsReachTheirMargins)
{
    const struct {
        const char* name;
        bool reaches;
    } cases[] = {{"edit", true}, {"button", true}, {"plain", false}};
    for (const auto& c : cases) {
        BandWindow<CEdit> edit;
        BandWindow<CButton> button;
        BandWindow<CWnd> plain;
        CWnd* wnd = nullptr;
        if (std::string(c.name) == "edit") {
            ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 6));
            wnd = &edit;
        } else if (std::string(c.name) == "button") {
            ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &parent, 7));
            wnd = &button;
        } else {
            ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 8));
            wnd = &plain;
        }
        wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        RECT client{};
        wnd->GetClientRect(&client);
        // The band lies right of and below the client area.
        const COLORREF band = At(*wnd, client.right + 2, client.bottom / 2);
        EXPECT_EQ(band == RGB(0, 0, 0), c.reaches) << c.name;
        wnd->DestroyWindow();
    }
}

} // namespace
