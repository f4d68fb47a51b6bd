#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"

namespace {

using fvplatform::gdi::Image;

Image ImageOf(CDC& dc)
{
    Image image;
    EXPECT_TRUE(fvplatform::gdi::GetDCImage(dc.m_hDC, image));
    return image;
}

COLORREF Colour(int x, int y) { return RGB(40 * x + 10, 40 * y + 10, 7); }

uint32_t Argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST(MemoryDCTest, CopiesOneToOneBetweenEqualRectanglesAndStretchesOtherwise)
{
    fvplatform::Harness harness;
    zpError result = 0;
    zafMemoryDC source(result, nullptr, 4, 4);
    ASSERT_EQ(result.GetCode(), 0);
    EXPECT_EQ(source.GetWidth(), 4);
    EXPECT_EQ(source.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(x, y, Colour(x, y));

    zafMemoryDC plain(result, &source, 8, 8);
    ASSERT_EQ(result.GetCode(), 0);
    plain.PatBlt(0, 0, 8, 8, WHITENESS);
    source.CopyTo(&plain, CRect(2, 2, 6, 6), CRect(0, 0, 4, 4));
    Image copied = ImageOf(plain);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(copied.At(x + 2, y + 2), Argb(Colour(x, y))) << x << "," << y;
    EXPECT_EQ(copied.At(0, 0), 0xFFFFFFFFu); // outside the target rectangle

    zafMemoryDC stretched(result, &source, 8, 8);
    source.CopyTo(&stretched, CRect(0, 0, 8, 8), CRect(0, 0, 4, 4));
    Image big = ImageOf(stretched);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(big.At(x, y), Argb(Colour(x / 2, y / 2))) << x << "," << y;

    // And into a surface: the same rule.
    zafMemoryDC back(result, &source, 4, 4);
    back.CopyFrom(&stretched, CRect(0, 0, 8, 8), CRect(0, 0, 4, 4));
    Image small = ImageOf(back);
    EXPECT_EQ(small.At(3, 3), Argb(Colour(3, 3)));
    back.CopyFrom(&source, CRect(1, 1, 2, 2), CRect(0, 0, 1, 1));
    EXPECT_EQ(ImageOf(back).At(0, 0), Argb(Colour(1, 1)));
}

TEST(MemoryDCTest, AHeldErrorMakesNothing)
{
    zpError result = 77;
    zafMemoryDC surface(result, nullptr, 4, 4);
    EXPECT_EQ(result.GetCode(), 77);
    EXPECT_EQ(surface.m_hDC, nullptr);
    EXPECT_EQ(surface.GetWidth(), 0);
}

class TextWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
        ASSERT_NE(parent.m_hWnd, nullptr);
    }
    // Dark pixels inside the rectangle of the parent's image.
    int DarkPixels(const CRect& area)
    {
        harness.Pump();
        Image image;
        EXPECT_TRUE(fvplatform::gdi::GetWindowImage(parent.m_hWnd, image));
        int dark = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                dark += (image.At(x, y) & 0xFF) < 0x80;
        return dark;
    }
    fvplatform::Harness harness;
    CWnd parent;
};

TEST_F(TextWindowTest, PaintsItsTextByStyleAndNothingForSimpleStatics)
{
    struct Case {
        DWORD style;
        int format;
        bool paints;
    } cases[] = {
        {SS_LEFT, 0x2D0, true},
        {SS_CENTER, 0x2D1, true},
        {SS_RIGHT, 0x2D2, true},
        {SS_LEFTNOWORDWRAP, 0x2E4, true},
        {SS_SIMPLE, -1, false},
        {SS_ICON, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zafTransparentTextWnd::FormatForStyle(c.style), c.format);
        zafTransparentTextWnd text;
        ASSERT_TRUE(text.Create("WWWW", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 190, 40), &parent, 1000));
        parent.Invalidate();
        EXPECT_EQ(DarkPixels(CRect(10, 10, 190, 40)) > 0, c.paints) << c.style;
    }
}

TEST_F(TextWindowTest, NewTextRepaintsTheParentUnderItFirst)
{
    zafTransparentTextWnd text;
    ASSERT_TRUE(text.Create("WWWWWWWW", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 190, 40), &parent, 1000));
    harness.Pump();
    int before = DarkPixels(CRect(10, 10, 190, 40));
    ASSERT_GT(before, 0);
    text.SetWindowText("W");
    // The parent's area under the window waits to be erased and painted.
    CRect update;
    ASSERT_TRUE(::GetUpdateRect(parent.m_hWnd, &update, FALSE));
    CRect expected(10, 10, 190, 40);
    CRect inter;
    EXPECT_TRUE(inter.IntersectRect(&update, &expected));
    EXPECT_EQ(inter, expected);
    // The erase is asked for too, so the parent's background comes back under the new text.
    harness.StartRecording();
    harness.Pump();
    auto seen = fvplatform::Harness::MessagesOf(harness.StopRecording(), parent.m_hWnd);
    EXPECT_NE(std::find(seen.begin(), seen.end(), UINT(WM_ERASEBKGND)), seen.end());
    EXPECT_GT(DarkPixels(CRect(10, 10, 190, 40)), 0);
}

TEST_F(TextWindowTest, WithAnEffectTheWindowIsOpaqueInItsBackground)
{
    zafTransparentTextWnd text(true, true);
    ASSERT_TRUE(text.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 60, 40), &parent, 1000));
    text.SetColors(RGB(0, 0, 0), RGB(200, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), true);
    harness.Pump();
    Image image;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(parent.m_hWnd, image));
    EXPECT_EQ(image.At(20, 20), 0xFFC80000u);
    EXPECT_EQ(image.At(100, 20) & 0xFFFFFF, 0xFFFFFFu); // the parent beside it
    // The font message keeps the handle it was given.
    HFONT font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
    text.SetFont(font);
    EXPECT_EQ(reinterpret_cast<HFONT>(text.SendMessage(WM_GETFONT)), font);
}

} // namespace
