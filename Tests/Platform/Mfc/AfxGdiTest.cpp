// The drawing classes of the class library, and window contexts drawing into the windows' images.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Harness.h"

using fvplatform::Harness;
using namespace fvplatform::gdi;

namespace {

// Make and the tests store the colour there, so one window procedure serves windows of any colour
// and a test can change it between paints.
COLORREF PaintColor(HWND hwnd) { return static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

// Paints its client area in the colour kept in its user data, through CPaintDC.
LRESULT PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        CWnd* wnd = CWnd::FromHandle(hwnd);
        // The constructor begins the paint and the destructor ends it. That marks the area as
        // painted; otherwise WM_PAINT would keep coming.
        CPaintDC dc(wnd);
        CRect r;
        GetClientRect(hwnd, &r);
        CBrush brush(PaintColor(hwnd));
        dc.FillRect(&r, &brush);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(2, 2, CString("Hi"));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* PaintClass()
{
    // A class name can be registered only once per process, while several windows may ask for it.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PaintProc;
        wc.lpszClassName = "FvGdiPaintWindow";
        EXPECT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    return "FvGdiPaintWindow";
}

HWND Make(HWND parent, int x, int y, int w, int h, COLORREF color)
{
    // Neither style has a border or caption, so the client area and its coordinates equal those of
    // the whole window.
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    HWND hwnd = CreateWindowExA(0, PaintClass(), "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    // The colour is stored only after creation. Invalidating makes sure that the next paint uses
    // it over the whole area.
    InvalidateRect(hwnd, nullptr, TRUE);
    return hwnd;
}

} // namespace

TEST(AfxGdi, WindowsPaintIntoTheirImagesAndRenderWithTheirChildren)
{
    Harness harness;
    HWND top = Make(nullptr, 50, 50, 80, 40, RGB(200, 0, 0));
    HWND child = Make(top, 30, 10, 20, 20, RGB(0, 0, 200));
    ASSERT_NE(child, nullptr);
    harness.Pump();
    Image img;
    ASSERT_TRUE(GetWindowImage(top, img));
    EXPECT_EQ(img.width, 80);
    EXPECT_EQ(img.height, 40);
    // The image keeps red in the high byte of the three, unlike COLORREF: RGB(200, 0, 0) reads as
    // 0xC80000. The mask drops the topmost byte.
    EXPECT_EQ(img.At(70, 35) & 0xFFFFFF, 0xC80000u);
    // The child covers x 30 to 49 and y 10 to 29, so this point shows its blue.
    EXPECT_EQ(img.At(45, 25) & 0xFFFFFF, 0x0000C8u);
    Image alone;
    // With false the children are left out, and the same point shows the parent's own red.
    ASSERT_TRUE(GetWindowImage(top, alone, false));
    EXPECT_EQ(alone.At(45, 25) & 0xFFFFFF, 0xC80000u);
    // A client context draws into the same image.
    {
        // The inner scope releases the context before the image is read again.
        CClientDC dc(CWnd::FromHandle(top));
        dc.FillSolidRect(0, 0, 5, 5, RGB(0, 255, 0));
    }
    ASSERT_TRUE(GetWindowImage(top, img));
    EXPECT_EQ(img.At(1, 1) & 0xFFFFFF, 0x00FF00u);
    std::string png = ::testing::TempDir() + "afxgdi-window.png";
    ASSERT_TRUE(RenderWindowToPng(top, png));
    Image back;
    ASSERT_TRUE(ReadImagePng(png, back));
    // The file holds the composed image with the child, and reading it back loses nothing.
    EXPECT_EQ(back, img);
    std::filesystem::remove(png);
    // A resized window keeps what it had where it still fits.
    SetWindowPos(top, nullptr, 0, 0, 100, 50, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(GetWindowImage(top, img, false));
    EXPECT_EQ(img.width, 100);
    DestroyWindow(top);
    EXPECT_FALSE(GetWindowImage(top, img));
}

TEST(AfxGdi, SelectObjectAnswersTheObjectItReplaced)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(10, 10, 1, 32, nullptr));
    // The replaced object is kept so that it can be selected again before bmp goes away.
    CBitmap* oldBitmap = dc.SelectObject(&bmp);
    ASSERT_NE(oldBitmap, nullptr);
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CPen* oldPen = dc.SelectObject(&pen);
    ASSERT_NE(oldPen, nullptr);
    EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))), oldPen); // one temporary per handle
    CBrush brush(RGB(10, 20, 30));
    CRect r(0, 0, 10, 10);
    dc.FillRect(&r, &brush);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(10, 20, 30));
    dc.MoveTo(0, 0);
    dc.LineTo(9, 0);
    // LineTo leaves out its end point at x = 9; pixel 3 lies well inside the line.
    EXPECT_EQ(dc.GetPixel(3, 0), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetCurrentPen(), CPen::FromHandle(static_cast<HPEN>(pen.m_hObject)));
    // Puts the former objects back first, so that pen and bmp are no longer in use when their
    // destructors delete the handles.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBitmap);
    // DeleteDC clears the handle inside dc, so a copy is needed to ask whether the context itself
    // is gone.
    HDC handle = dc.GetSafeHdc();
    dc.DeleteDC();
    EXPECT_EQ(GetObjectType(handle), 0);
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
}

TEST(AfxGdi, ObjectsDeleteTheirHandlesAndStockObjectsStay)
{
    HGDIOBJ h;
    {
        CBrush b;
        ASSERT_TRUE(b.CreateHatchBrush(HS_CROSS, RGB(0, 0, 0)));
        // Copied to be tested after b has left its scope and deleted its brush. GetObjectType
        // answers 0 for a handle that no longer exists.
        h = b.m_hObject;
        LOGBRUSH lb{};
        EXPECT_EQ(b.GetLogBrush(&lb), static_cast<int>(sizeof lb));
        EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    }
    EXPECT_EQ(GetObjectType(h), 0);
    {
        CGdiObject stock;
        // Leaving the scope must not take the shared stock brush away, even though the object held
        // its handle.
        ASSERT_TRUE(stock.CreateStockObject(WHITE_BRUSH));
    }
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    bool thrown = false;
    try {
        // A constructor has no result to report failure with, so it throws a resource exception.
        CBrush nothing(CBitmap::FromHandle(nullptr));
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(AfxGdi, PointFontsFollowTheResolutionOfTheContext)
{
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(nullptr, "PDF", nullptr, nullptr));
    CFont f;
    // The size is in tenths of a point, so 100 means 10 points. At 600 dpi that is 10 * 600 / 72 =
    // 83.3, stored as -83; the minus sign means character height, without the internal leading.
    ASSERT_TRUE(f.CreatePointFont(100, "Arial", &printer));
    LOGFONTA lf{};
    f.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -83); // 10 points at 600 dpi
    CFont s;
    ASSERT_TRUE(s.CreatePointFont(100, "Arial"));
    // Without a context the screen's 96 dpi apply: 10 * 96 / 72 = 13.3, stored as -13.
    s.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -13); // the screen: 96 dpi
    CFont* old = printer.SelectObject(&f);
    TEXTMETRICA tm{};
    printer.GetTextMetrics(&tm);
    // tmHeight is the cell height, which adds the internal leading to the 83 units of the
    // characters.
    EXPECT_GT(tm.tmHeight, 83);
    CSize ext = printer.GetTextExtent(CString("Box 1"));
    EXPECT_GT(ext.cx, 100);
    printer.SelectObject(old);
}

TEST(AfxGdi, RegionsCombineAndClip)
{
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 0, 15, 10);
    // CombineRgn stores its result in an existing region, so c is created empty first.
    c.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    c.GetRgnBox(&box);
    // The squares span x 0 to 10 and 5 to 15, which leaves 5 to 10 in common.
    EXPECT_EQ(box, CRect(5, 0, 10, 10));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(20, 10, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.PatBlt(0, 0, 20, 10, WHITENESS);
    dc.SelectClipRgn(&c);
    // Asks for the whole bitmap, but only x 5 to 9 lies inside the clip: pixel 7 turns black while
    // pixel 2 stays white.
    dc.PatBlt(0, 0, 20, 10, BLACKNESS);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(7, 2), RGB(0, 0, 0));
    dc.SelectObject(old);
}

namespace {
// Leaves a narrow clip and a font behind in its context, as handlers may.
LRESULT MessyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        CPaintDC dc(CWnd::FromHandle(hwnd));
        CBrush brush(PaintColor(hwnd));
        CRect r;
        GetClientRect(hwnd, &r);
        dc.FillRect(&r, &brush);
        // Comes after the fill, so it does not affect this paint. Were it to last, the next paint
        // would reach only the 2 by 2 pixels in the corner.
        dc.IntersectClipRect(0, 0, 2, 2);
        dc.SelectStockObject(ANSI_FIXED_FONT);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST(AfxGdi, EveryPaintStartsFreshAndIsClippedToWhatNeedsPainting)
{
    Harness harness;
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = MessyProc;
        wc.lpszClassName = "FvGdiMessyWindow";
        ASSERT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    HWND w = CreateWindowExA(0, "FvGdiMessyWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, nullptr, nullptr, nullptr,
                             nullptr);
    // Set after creation, so the window is invalidated before the first checked paint.
    SetWindowLongPtrA(w, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(255, 0, 0)));
    InvalidateRect(w, nullptr, TRUE);
    harness.Pump();
    Image img;
    ASSERT_TRUE(GetWindowImage(w, img));
    EXPECT_EQ(img.At(30, 15) & 0xFFFFFF, 0xFF0000u);
    // The whole window again: the clip left behind by the last paint is gone.
    SetWindowLongPtrA(w, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(0, 255, 0)));
    InvalidateRect(w, nullptr, TRUE);
    harness.Pump();
    ASSERT_TRUE(GetWindowImage(w, img));
    // Lies far outside the 2 by 2 corner, so green here proves that the former clip no longer
    // holds.
    EXPECT_EQ(img.At(30, 15) & 0xFFFFFF, 0x00FF00u);
    // Part of it: only that part changes.
    SetWindowLongPtrA(w, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(0, 0, 255)));
    RECT part{0, 0, 10, 10};
    // The procedure still fills its full client rectangle; the update region alone confines blue
    // to the first 10 by 10 pixels.
    InvalidateRect(w, &part, TRUE);
    harness.Pump();
    ASSERT_TRUE(GetWindowImage(w, img));
    EXPECT_EQ(img.At(5, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.At(30, 15) & 0xFFFFFF, 0x00FF00u);
    CClientDC dc(CWnd::FromHandle(w));
    // The fixed font selected while painting has not carried over: a new context starts with the
    // system font.
    EXPECT_EQ(dc.GetCurrentFont()->m_hObject, GetStockObject(SYSTEM_FONT));
    DestroyWindow(w);
}
