// The class library's control bars: the frame's layout of them (and its
// query), their painting, window rectangles around a client area, the
// non-client band a window keeps for itself, and drawing inverted on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Mfc/AfxBars.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"

namespace {

// The tests build real bars and windows on a frame, let the library lay them out or paint them,
// and then read back rectangles and pixels. Bar and BandWindow are minimal subclasses that give
// the layout and the non-client calculation known numbers to work with. The AfxBarsTest fixture
// owns the frame, and the helpers below it make a bitmap resource, count pixels by colour and turn
// child positions into client coordinates. Painting tests need the frame shown and laid out before
// the bar is redrawn, since the pixels are read from the bar's window. The last test stands apart
// from the fixture and checks the record of beeps.
class Bar : public CControlBar {
public:
    Bar(int thick) : mThick(thick) {}
    BOOL Make(CWnd* parent, DWORD align, UINT id) { return CreateBarWindow(nullptr, WS_CHILD | WS_VISIBLE | align, parent, id); }
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override
    {
        // A stretched bar asks for 32767 along its length, meaning as much as there is; its
        // thickness is the part the layout must honour. Bar(28) at the top answers 32767 by 28 and
        // ends up as wide as the client area.
        return horz ? CSize(stretch ? 32767 : 10, mThick) : CSize(mThick, stretch ? 32767 : 10);
    }

private:
    int mThick;
};

class BandWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam points to a RECT whichever form the message takes, because NCCALCSIZE_PARAMS
        // begins with one. The top moves before the base class runs, so the default calculation
        // starts from the reduced rectangle.
        if (message == WM_NCCALCSIZE && lParam)
            reinterpret_cast<RECT*>(lParam)->top += 7;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class AfxBarsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300))); }
    void TearDown() override
    {
        if (frame.m_hWnd)
            frame.DestroyWindow();
    }
    // A status bar of the frame with a wide pane and the "CAP" indicator.
    bool MakeStatusBar(CStatusBar& bar)
    {
        // The string is registered first because SetIndicators looks up each pane's text by its
        // id.
        fvplatform::RegisterStringResource(nullptr, 59137, "CAP");
        const UINT ids[] = {ID_SEPARATOR, 59137};
        return bar.Create(&frame) && bar.SetIndicators(ids, 2);
    }
    // Declared before frame, so it is constructed first and destroyed after the frame object.
    fvplatform::Harness harness;
    class Frame : public CFrameWnd {
    public:
        // CFrameWnd deletes itself here by default; this frame is a member of the fixture, so that
        // would free memory that was never allocated on its own.
        void PostNcDestroy() override {}
    } frame;
};

// A 24-bit bitmap resource of images side by side, each of one colour (the DIB without its file header).
void RegisterStrip(UINT id, const std::vector<COLORREF>& colours, SIZE image)
{
    fvplatform::ResourceWriter w;
    const int width = image.cx * static_cast<int>(colours.size());
    // The header takes 40 bytes: three dwords, two words and six zero dwords, or 12 + 4 + 24. The
    // positive height means rows are stored bottom up, which makes no difference here because
    // every row is the same.
    w.Dword(40);
    w.Dword(static_cast<DWORD>(width));
    w.Dword(static_cast<DWORD>(image.cy));
    w.Word(1);
    w.Word(24);
    for (int i = 0; i < 6; ++i)
        w.Dword(0);
    std::vector<BYTE> bytes = w.Bytes();
    // DIB rows end on a four-byte boundary. Two images 16 wide give 96 bytes and no padding; a
    // width of 5 would give 15 bytes and one of padding.
    const int pad = ((width * 3 + 3) & ~3) - width * 3;
    for (int y = 0; y < image.cy; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division picks the image: with 16-pixel images, x from 0 to 15 takes the
            // first colour and 16 to 31 the second.
            const COLORREF c = colours[static_cast<size_t>(x / image.cx)];
            // 24-bit DIB pixels are stored blue, green, red.
            bytes.insert(bytes.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        }
        bytes.insert(bytes.end(), static_cast<size_t>(pad), BYTE{0});
    }
    fvplatform::RegisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
}

// The pixels of a window's client area in a rectangle that pass the test.
template <class Test>
int CountPixels(HWND window, const RECT& r, Test test)
{
    HDC dc = ::GetDC(window);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += test(::GetPixel(dc, x, y)) ? 1 : 0;
    ::ReleaseDC(window, dc);
    return n;
}
int PixelsOf(HWND window, const RECT& r, COLORREF colour)
{
    return CountPixels(window, r, [colour](COLORREF c) { return c == colour; });
}
// The dark (text) pixels.
int DarkPixels(HWND window, const RECT& r)
{
    // All three channels must be low, so a saturated red or blue and a light grey background are
    // not counted as text.
    return CountPixels(window, r, [](COLORREF c) { return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96; });
}

RECT ChildRect(CWnd& parent, HWND child)
{
    RECT r;
    ::GetWindowRect(child, &r);
    // Converts both corners, so the result compares directly with the parent's GetClientRect.
    parent.ScreenToClient(&r);
    return r;
}

} // namespace

TEST_F(AfxBarsTest, BarsTakeTheirEdgesAndThePaneTheRest)
{
    Bar top(28), bottom(20), left(30);
    ASSERT_TRUE(top.Make(&frame, CBRS_TOP, 10));
    ASSERT_TRUE(bottom.Make(&frame, CBRS_BOTTOM, 11));
    ASSERT_TRUE(left.Make(&frame, CBRS_LEFT, 12));
    HWND pane = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, frame.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    RECT client;
    frame.GetClientRect(&client);
    RECT free{};
    // The query writes the room left over by the bars into free, which the real layout below must
    // then give to the pane.
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
    // The query moves nothing.
    EXPECT_EQ(ChildRect(frame, pane).right, 1);
    frame.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    RECT p = ChildRect(frame, pane);
    EXPECT_TRUE(::EqualRect(&p, &free));
    EXPECT_EQ(p.top, 28);
    EXPECT_EQ(p.bottom, client.bottom - 20);
    EXPECT_EQ(p.left, 30);
    EXPECT_EQ(p.right, client.right);
    RECT t = ChildRect(frame, top.m_hWnd);
    EXPECT_EQ(t.right - t.left, client.right);
    EXPECT_EQ(t.bottom - t.top, 28);
    // The side bar gets the height left between the top and bottom bars, not the full client
    // height.
    RECT l = ChildRect(frame, left.m_hWnd);
    EXPECT_EQ(l.top, 28);
    EXPECT_EQ(l.bottom, client.bottom - 20);

    // A hidden bar gives its room back; bars outside the ids are left alone.
    top.ShowWindow(SW_HIDE);
    // The range 11 to 12 takes in the bottom and left bars, so nothing comes off the top and the
    // pane starts at 0.
    frame.RepositionBars(11, 12, AFX_IDW_PANE_FIRST);
    EXPECT_EQ(ChildRect(frame, pane).top, 0);
}

TEST_F(AfxBarsTest, ToolBarButtonsAndTheirRectangles)
{
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    UINT ids[] = {100, ID_SEPARATOR, 101};
    ASSERT_TRUE(bar.SetButtons(ids, 3));
    EXPECT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.CommandToIndex(101), 2);
    // ID_SEPARATOR is 0 in MFC, yet looking up 0 must not find the separator at index 1.
    EXPECT_EQ(bar.CommandToIndex(0), -1);
    RECT a, sep, b, none;
    bar.GetItemRect(0, &a);
    bar.GetItemRect(1, &sep);
    bar.GetItemRect(2, &b);
    // Index 7 is past the three buttons and must still fill the rectangle, with an empty one.
    bar.GetItemRect(7, &none);
    EXPECT_EQ(sep.left, a.right);
    EXPECT_EQ(b.left, sep.right);
    EXPECT_EQ(a.right - a.left, bar.GetButtonSize().cx);
    EXPECT_TRUE(::IsRectEmpty(&none));
    bar.SetButtonStyle(0, TBBS_HIDDEN);
    bar.GetItemRect(0, &a);
    EXPECT_TRUE(::IsRectEmpty(&a));
    CSize size = bar.CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(size.cx, 32767);
    EXPECT_GT(size.cy, bar.GetButtonSize().cy);
    EXPECT_EQ(bar.GetStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_TOP));
}

TEST_F(AfxBarsTest, StatusBarIndicatorsAndPanes)
{
    CStatusBar bar;
    ASSERT_TRUE(MakeStatusBar(bar));
    EXPECT_EQ(bar.CommandToIndex(59137), 1);
    EXPECT_STREQ(bar.GetPaneText(1).GetString(), "CAP");
    EXPECT_TRUE(bar.SetPaneText(0, "Ready"));
    EXPECT_FALSE(bar.SetPaneText(5, "no"));
    bar.SetMinHeight(40);
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 40);
    frame.RecalcLayout();
    RECT r = ChildRect(frame, bar.m_hWnd);
    RECT client;
    frame.GetClientRect(&client);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_EQ(r.bottom - r.top, 40);
    RECT wide, fixed;
    bar.GetItemRect(0, &wide);
    bar.GetItemRect(1, &fixed);
    // The panes run left to right without overlapping; sharing an edge is allowed.
    EXPECT_LE(wide.right, fixed.left);
}

// A toolbar paints each button's image centred in the button, nothing in a separator,
// and no longer a button once it is hidden.
TEST_F(AfxBarsTest, AToolBarPaintsItsButtonsImages)
{
    RegisterStrip(4301, {RGB(255, 0, 0), RGB(0, 0, 255)}, SIZE{16, 15});
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    // The button exceeds the image by 7 each way, which leaves a margin of 3 at the left and top
    // after integer division.
    bar.SetSizes(SIZE{23, 22}, SIZE{16, 15});
    ASSERT_TRUE(bar.LoadBitmap(4301));
    UINT ids[] = {100, ID_SEPARATOR, 101};
    ASSERT_TRUE(bar.SetButtons(ids, 3));
    frame.ShowWindow(SW_SHOW);
    frame.RecalcLayout();
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT first, separator, second;
    bar.GetItemRect(0, &first);
    bar.GetItemRect(1, &separator);
    bar.GetItemRect(2, &second);
    // An exact 240 shows that the image is drawn once, unscaled and unclipped.
    EXPECT_EQ(PixelsOf(bar.m_hWnd, first, RGB(255, 0, 0)), 16 * 15);
    EXPECT_EQ(PixelsOf(bar.m_hWnd, second, RGB(0, 0, 255)), 16 * 15);
    EXPECT_EQ(PixelsOf(bar.m_hWnd, separator, RGB(255, 0, 0)) + PixelsOf(bar.m_hWnd, separator, RGB(0, 0, 255)), 0);
    // Centred: the image's corner is half the margin in.
    HDC dc = ::GetDC(bar.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, first.left + (23 - 16) / 2, first.top + (22 - 15) / 2), RGB(255, 0, 0));
    EXPECT_NE(::GetPixel(dc, first.left + (23 - 16) / 2 - 1, first.top + (22 - 15) / 2), RGB(255, 0, 0));
    ::ReleaseDC(bar.m_hWnd, dc);
    // A hidden button has an empty rectangle, so the search for its colour has to cover the whole
    // client area.
    RECT whole;
    bar.GetClientRect(&whole);
    bar.SetButtonStyle(2, TBBS_HIDDEN);
    // RDW_ERASE clears the background first; otherwise the blue pixels of the earlier painting
    // could remain.
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(PixelsOf(bar.m_hWnd, whole, RGB(0, 0, 255)), 0);
    EXPECT_EQ(PixelsOf(bar.m_hWnd, whole, RGB(255, 0, 0)), 16 * 15);
    fvplatform::ClearResources(nullptr);
}

// A status bar paints each pane's text inside its pane; an emptied pane shows none.
TEST_F(AfxBarsTest, AStatusBarPaintsItsPanesTexts)
{
    CStatusBar bar;
    ASSERT_TRUE(MakeStatusBar(bar));
    ASSERT_TRUE(bar.SetPaneText(0, "Ready"));
    frame.ShowWindow(SW_SHOW);
    frame.RecalcLayout();
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT wide, fixed;
    bar.GetItemRect(0, &wide);
    bar.GetItemRect(1, &fixed);
    EXPECT_GT(DarkPixels(bar.m_hWnd, wide), 10);
    EXPECT_GT(DarkPixels(bar.m_hWnd, fixed), 10);
    // Kept to show that emptying the first pane leaves the drawing of the second unchanged.
    const int cap = DarkPixels(bar.m_hWnd, fixed);
    ASSERT_TRUE(bar.SetPaneText(0, ""));
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The inset of 2 keeps the pane's edges out of the count, so that text alone is looked for.
    EXPECT_EQ(DarkPixels(bar.m_hWnd, RECT{wide.left + 2, wide.top + 2, wide.right - 2, wide.bottom - 2}), 0);
    EXPECT_EQ(DarkPixels(bar.m_hWnd, fixed), cap);
}

TEST_F(AfxBarsTest, WindowRectAroundAClientArea)
{
    RECT r{0, 0, 200, 100};
    frame.CalcWindowRect(&r);
    RECT window, client;
    frame.GetWindowRect(&window);
    frame.GetClientRect(&client);
    // A client rectangle starts at 0, so client.right is its width. The 200 by 100 rectangle must
    // grow by the same borders that the real frame has.
    EXPECT_EQ((r.right - r.left) - 200, (window.right - window.left) - client.right);
    EXPECT_EQ((r.bottom - r.top) - 100, (window.bottom - window.top) - client.bottom);
    EXPECT_FALSE(frame.m_bHelpMode);
}

TEST_F(AfxBarsTest, NonClientBandOfTheWindowsOwnChoosing)
{
    BandWindow band;
    ASSERT_TRUE(band.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &frame, 3));
    RECT client;
    band.GetClientRect(&client);
    // The window is 50 high and the band takes 7, leaving 43; the width stays at 100 because there
    // is no border.
    EXPECT_EQ(client.bottom, 43);
    EXPECT_EQ(client.right, 100);
    POINT origin{0, 0};
    band.ClientToScreen(&origin);
    RECT window;
    band.GetWindowRect(&window);
    EXPECT_EQ(origin.y, window.top + 7);
    band.DestroyWindow();
}

// Inverting twice on the screen leaves it as it was.
TEST_F(AfxBarsTest, ScreenInversionIsUndoneByDrawingAgain)
{
    auto screen = [] {
        fvplatform::gdi::Image image;
        HDC dc = ::GetDC(nullptr);
        EXPECT_TRUE(fvplatform::gdi::GetDCImage(dc, image));
        ::ReleaseDC(nullptr, dc);
        return image;
    };
    fvplatform::gdi::Image before = screen();
    HDC dc = ::GetDC(nullptr);
    ASSERT_TRUE(::PatBlt(dc, 10, 10, 30, 4, DSTINVERT));
    ::ReleaseDC(nullptr, dc);
    fvplatform::gdi::Image inverted = screen();
    // The inverted block covers x 10 to 39 and y 10 to 13, so (12, 11) lies inside it and (50, 50)
    // outside.
    EXPECT_NE(inverted.At(12, 11), before.At(12, 11));
    EXPECT_EQ(inverted.At(50, 50), before.At(50, 50));
    dc = ::GetDC(nullptr);
    ::PatBlt(dc, 10, 10, 30, 4, DSTINVERT);
    ::ReleaseDC(nullptr, dc);
    EXPECT_TRUE(screen() == before);
}

TEST(AfxBeeps, BeepsAreHeard)
{
    // Empties the record first, so beeps from earlier tests are not counted.
    fvplatform::TakeBeeps();
    ::MessageBeep(MB_ICONASTERISK);
    ::MessageBeep(0);
    EXPECT_EQ(fvplatform::TakeBeeps(), (std::vector<UINT>{MB_ICONASTERISK, 0}));
    // Taking the beeps also clears them, so a second call finds none.
    EXPECT_TRUE(fvplatform::TakeBeeps().empty());
}
