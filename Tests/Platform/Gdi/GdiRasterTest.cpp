// Raster operations, masks, bitmaps and DIBs, mapping, clipping, regions and palettes on memory contexts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Resource.h"
#include "Tests/Platform/Gdi/GoldenImage.h"

using namespace fvplatform::gdi;

namespace {

// A memory context with a bitmap of its own.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the context held at first. The destructor puts it back, so a test that takes the
    // canvas bitmap out has to select it again and keep this value right.
    HGDIOBJ old = nullptr;
    Canvas(int w, int h, int bpp = 32, COLORREF fill = RGB(255, 255, 255))
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bpp), nullptr);
        // Selecting comes before filling: until then the context draws into its own one-pixel
        // monochrome bitmap. The fill then gives the pixels a known value, as CreateBitmap got no
        // bits.
        old = SelectObject(dc, bitmap);
        HBRUSH b = CreateSolidBrush(fill);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ~Canvas()
    {
        // Reverse order of the constructor: a bitmap still selected would not be free to go when
        // DeleteObject is called.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Image Snap() const
    {
        Image img;
        // EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
        // the caller still gets the image as it stands.
        EXPECT_TRUE(GetDCImage(dc, img));
        return img;
    }
};

// Complementing a colour also sets its unused top byte, while GetPixel returns that byte as 0, so
// the expected value is cut to 24 bits.
COLORREF Mask24(DWORD v) { return v & 0xFFFFFF; }

} // namespace

TEST(GdiRop, EveryRasterOperationCombinesPatternSourceAndDestination)
{
    // The three values differ in every channel, so that mixing up operands shows. SRCAND, for
    // example, has to give RGB(0x10, 0x04, 0x02) from S and D.
    const COLORREF D = RGB(0x12, 0x34, 0x56), S = RGB(0xF0, 0x0F, 0xAA), P = RGB(0x5A, 0xC3, 0x3C);
    struct Case {
        const char* name;
        DWORD rop;
        // Raster operations work bit by bit, so the whole colour can be computed as one number,
        // whatever the order of its channels.
        std::function<DWORD(DWORD, DWORD, DWORD)> f; // (p, s, d)
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
        {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
        {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
        {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
        {"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
        {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
        {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
        {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return 0xFFFFFFu; }},
    };
    Canvas src(2, 2, 32, S);
    for (const Case& c : cases) {
        // A new destination for each case, since the operation overwrites it; the source is only
        // read and can be shared.
        Canvas dst(2, 2, 32, D);
        HBRUSH brush = CreateSolidBrush(P);
        // The selected brush is the pattern operand, which PATCOPY, MERGECOPY and the other
        // pattern operations read.
        HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(GetPixel(dst.dc, 1, 1), Mask24(c.f(P, S, D))) << c.name;
        SelectObject(dst.dc, oldBrush);
        DeleteObject(brush);
    }
}

TEST(GdiRop, PatBltRefusesOperationsThatNeedASource)
{
    Canvas c(4, 4);
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 2, BLACKNESS));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(0, 0, 0));
    // The 2 x 2 fill covers x and y 0 and 1, so (2, 2) is the first pixel on the diagonal that
    // stays white.
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(255, 255, 255));
}

TEST(GdiRop, BinaryRasterModesApplyToPens)
{
    struct Case {
        int mode;
        COLORREF expect; // pen 0x0000FF over 0x00FF00
    } cases[] = {{R2_COPYPEN, RGB(255, 0, 0)}, {R2_XORPEN, RGB(255, 255, 0)}, {R2_NOT, RGB(255, 0, 255)},
                 {R2_NOP, RGB(0, 255, 0)},     {R2_MERGEPEN, RGB(255, 255, 0)}, {R2_MASKPEN, RGB(0, 0, 0)},
                 {R2_BLACK, RGB(0, 0, 0)},     {R2_WHITE, RGB(255, 255, 255)}};
    for (const auto& c : cases) {
        Canvas cv(8, 3, 32, RGB(0, 255, 0));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(cv.dc, pen);
        // The mode combines pen and destination bit by bit: XOR of red and green gives yellow, and
        // R2_NOT ignores the pen and turns green into magenta.
        SetROP2(cv.dc, c.mode);
        MoveToEx(cv.dc, 0, 1, nullptr);
        LineTo(cv.dc, 8, 1);
        EXPECT_EQ(GetPixel(cv.dc, 3, 1), c.expect) << c.mode;
        // The row above checks that a pen of width 1 touches no neighbouring row.
        EXPECT_EQ(GetPixel(cv.dc, 3, 0), RGB(0, 255, 0)) << c.mode;
        SelectObject(cv.dc, old);
        DeleteObject(pen);
    }
}

TEST(GdiMask, ColourToMonochromeMakesTheMaskFromTheBackgroundColour)
{
    const COLORREF magenta = RGB(255, 0, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 128, 0);
    Canvas image(4, 1);
    SetPixel(image.dc, 0, 0, magenta);
    SetPixel(image.dc, 1, 0, red);
    SetPixel(image.dc, 2, 0, magenta);
    SetPixel(image.dc, 3, 0, blue);

    Canvas mask(4, 1, 1);
    // The background colour of the source context decides the mask: pixels equal to it become 1
    // (white), others 0 (black). It has to be set on the image, before the blit.
    SetBkColor(image.dc, magenta);
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mask.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mask.dc, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mask.dc, 3, 0), RGB(0, 0, 0));

    // The invert-and-invert transparency of the bitmaps: XOR, AND the mask, XOR.
    Canvas dest(4, 1, 32, green);
    // A monochrome source is coloured by the destination's text and background colours. Black and
    // white make the mask act as all zeros and all ones in the AND.
    SetBkColor(dest.dc, RGB(255, 255, 255));
    SetTextColor(dest.dc, RGB(0, 0, 0));
    // At pixel 0 the mask is white, so green ^ magenta survives the AND and the second XOR gives
    // green back. At pixel 1 it is black, which clears the value, and the XOR leaves the red of
    // the image.
    BitBlt(dest.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCINVERT);
    BitBlt(dest.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND);
    BitBlt(dest.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), green);
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), red);
    EXPECT_EQ(GetPixel(dest.dc, 2, 0), green);
    EXPECT_EQ(GetPixel(dest.dc, 3, 0), blue);
}

TEST(GdiMask, MonochromeSourceTakesTheDestinationTextAndBackgroundColours)
{
    Canvas mono(2, 1, 1);
    SetPixel(mono.dc, 0, 0, RGB(255, 255, 255));
    SetPixel(mono.dc, 1, 0, RGB(0, 0, 0));
    Canvas dest(2, 1);
    // Set on the destination, not on the monochrome source: that is the context whose colours the
    // blit uses.
    SetTextColor(dest.dc, RGB(200, 0, 0));
    SetBkColor(dest.dc, RGB(0, 0, 200));
    BitBlt(dest.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(0, 0, 200)); // 1 bits: background
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(200, 0, 0)); // 0 bits: text
}

TEST(GdiMask, AndThenPaintKeepsTheBackgroundBehindTransparentPixels)
{
    // Black-on-white bitmaps printed with SRCAND darken the page only where they are black.
    Canvas page(3, 1, 32, RGB(100, 150, 200));
    Canvas mono(3, 1, 1);
    SetPixel(mono.dc, 1, 0, RGB(0, 0, 0));
    SetPixel(mono.dc, 0, 0, RGB(255, 255, 255));
    SetPixel(mono.dc, 2, 0, RGB(255, 255, 255));
    // A new context has black text on a white background, so 1 bits AND with white and keep the
    // page, while 0 bits turn it black.
    BitBlt(page.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCAND);
    EXPECT_EQ(GetPixel(page.dc, 0, 0), RGB(100, 150, 200));
    EXPECT_EQ(GetPixel(page.dc, 1, 0), RGB(0, 0, 0));
}

TEST(GdiBitmap, MonochromeBitsArePaddedToWordsAndReadBack)
{
    // 10 pixels wide: two bytes of bits per row, then the padding to 16 bits.
    const uint8_t bits[] = {0xA5, 0xC0, 0xFF, 0x00};
    HBITMAP b = CreateBitmap(10, 2, 1, 1, bits);
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 10);
    // 10 bits round up to 16, hence 2 bytes per row.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)); // 1 = white
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 0), RGB(255, 255, 255));
    // Pixels 8 and 9 are the top two bits of the second byte: 0xC0 makes both white in the first
    // row, and 0x00 makes pixel 8 black in the second.
    EXPECT_EQ(GetPixel(dc, 9, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 8, 1), RGB(0, 0, 0));
    uint8_t back[4] = {};
    EXPECT_EQ(GetBitmapBits(b, sizeof back, back), 4);
    EXPECT_EQ(back[0], 0xA5);
    // Only the top two bits belong to pixels; the other six are padding, whose value is not
    // checked.
    EXPECT_EQ(back[1] & 0xC0, 0xC0);
    EXPECT_EQ(back[2], 0xFF);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
}

TEST(GdiBitmap, CompatibleBitmapOfAFreshMemoryContextIsMonochrome)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // The depth follows the bitmap selected in the given context, not the screen, so a colour
    // bitmap needs a context that already holds one.
    HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1); // the context still holds its one-pixel monochrome bitmap
    DeleteObject(b);
    DeleteDC(dc);
}

TEST(GdiBitmap, ABitmapLivesInOneContextAtATime)
{
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ oldA = SelectObject(a, bmp);
    EXPECT_NE(oldA, nullptr);
    // The second context refuses the bitmap with null and keeps its own. Once the first lets go,
    // the same call succeeds.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    SelectObject(a, oldA);
    EXPECT_NE(SelectObject(b, bmp), nullptr);
    // The contexts go first because the second one still holds the bitmap.
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(bmp);
}

TEST(GdiBitmap, DeletingASelectedObjectWaitsForTheContext)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    // Deleting reports success at once, but the handle stays valid until the context selects
    // another brush; only then does its type become 0.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH); // still selected
    SelectObject(dc, old);
    EXPECT_EQ(GetObjectType(brush), 0);
    DeleteDC(dc);
}

namespace {
// Builds a BITMAPINFO in a byte buffer, since its colour table varies in length. The positive
// height means bottom-up rows. Callers cast data() to a BITMAPINFO pointer, so they have to keep
// the vector alive for as long as they use it.
std::vector<uint8_t> Info(int w, int h, int bpp, const std::vector<RGBQUAD>& colors = {})
{
    std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + colors.size() * 4 + 16, 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = h;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biClrUsed = static_cast<DWORD>(colors.size());
    if (!colors.empty())
        std::memcpy(bi->bmiColors, colors.data(), colors.size() * 4);
    return buf;
}
} // namespace

TEST(GdiDib, SectionBitsWrittenByTheCallerAreWhatIsDrawn)
{
    auto info = Info(2, 2, 24); // bottom-up: the first row in memory is the bottom row
    void* bits = nullptr;
    // The pixel memory belongs to the section: p is valid only until the bitmap is deleted, and
    // the caller does not free it.
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* p = static_cast<uint8_t*>(bits);
    p[0] = 0xFF; // bottom-left blue (BGR)
    p[8 + 2] = 0xFF; // top-left red (rows are 8 bytes: 6 + padding)
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    // Drawing reaches the caller's bits.
    SetPixel(dc, 1, 1, RGB(0, 255, 0));
    // Pixel (1, 1) is the second of the bottom row, so it starts at byte 3, and its green byte is
    // the next one.
    EXPECT_EQ(p[3 + 1], 0xFF);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
}

TEST(GdiDib, StretchDIBitsCountsSourceRowsFromTheBottomOfABottomUpDib)
{
    // RGBQUAD stores blue, green, red, so the second entry is red, not blue.
    std::vector<RGBQUAD> colors = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    auto info = Info(8, 2, 1, colors);
    // 8 pixels at 1 bit fill one byte, and each row is padded to 4.
    const uint8_t bits[8] = {0xFF, 0, 0, 0, 0x00, 0, 0, 0}; // bottom row all 1 (red), top row 0 (black)
    Canvas c(8, 1);
    // ySrc 0 with height 1 is the bottom row.
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 8, 1, 0, 0, 8, 1, bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    EXPECT_EQ(GetPixel(c.dc, 3, 0), RGB(255, 0, 0));
}

TEST(GdiDib, GetDIBitsGivesBottomUpRowsAndRejectsBadHeaders)
{
    Canvas c(3, 2);
    SetPixel(c.dc, 0, 0, RGB(10, 20, 30));
    SetPixel(c.dc, 0, 1, RGB(40, 50, 60));
    SelectObject(c.dc, c.old); // GetDIBits wants the bitmap out of its context
    auto info = Info(3, 2, 24);
    // 3 pixels of 3 bytes make 9, padded to 12 per row.
    std::vector<uint8_t> out(2 * 12, 0);
    EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, out.data(), reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[0], 60); // first row is the bottom one, blue first
    // The second row in memory is the top one, and byte 2 of its first pixel is the red of RGB(10,
    // 20, 30).
    EXPECT_EQ(out[12 + 2], 10);
    // The bitmap goes back in, and old again holds what it replaced, so that the destructor of the
    // canvas finds the state it expects.
    c.old = SelectObject(c.dc, c.bitmap);
    auto bad = Info(0, 2, 24);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(bad.data()), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    // No DIB has 7 bits per pixel; like the zero width above, the header is refused before any
    // bitmap is made.
    auto badDepth = Info(2, 2, 7);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(badDepth.data()), DIB_RGB_COLORS, nullptr, nullptr, 0),
              nullptr);
}

TEST(GdiPalette, PaletteIndexesResolveThroughTheSelectedPalette)
{
    // LOGPALETTE already contains one entry, so this has room for five, of which three are used.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = {10, 20, 30, 0};
    lp->palPalEntry[1] = {200, 100, 50, 0};
    lp->palPalEntry[2] = {0, 255, 0, 0};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, nullptr);
    // The colour need not match exactly: entry 1 is off by only 2, 1 and 2 in the three channels.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(198, 99, 52)), 1u);
    Canvas c(2, 2);
    HPALETTE old = SelectPalette(c.dc, pal, FALSE);
    EXPECT_EQ(RealizePalette(c.dc), 0u); // a true-colour device maps nothing
    SetPixel(c.dc, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(200, 100, 50));
    SetPixel(c.dc, 1, 0, PALETTERGB(1, 2, 3));
    EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(1, 2, 3));
    // A DIB whose colour table holds palette indexes takes its colours from the selected palette.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 2, 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of colours. Pixel value 0
    // leads to entry 2, green, and pixel value 1 to entry 0, RGB(10, 20, 30).
    WORD indexes[2] = {2, 0};
    std::memcpy(bi->bmiColors, indexes, sizeof indexes);
    const uint8_t bits[4] = {0, 1, 0, 0};
    EXPECT_EQ(StretchDIBits(c.dc, 0, 1, 2, 1, 0, 0, 2, 1, bits, bi, DIB_PAL_COLORS, SRCCOPY), 1);
    EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(10, 20, 30));
    // The old palette returns first so that the deleted one is no longer in use.
    SelectPalette(c.dc, old, FALSE);
    DeleteObject(pal);
}

TEST(GdiMapping, ModesOriginsAndExtentsConvertBothWays)
{
    Canvas c(10, 10);
    POINT p{100, 100};
    SetMapMode(c.dc, MM_LOENGLISH); // 0.01 inch, y up; 96 dpi here
    LPtoDP(c.dc, &p, 1);
    // 100 units of 0.01 inch are one inch, 96 pixels here; y turns negative because device rows
    // count downwards.
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, -96);
    // The mode has to come before the extents, which the fixed-scale modes ignore.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtEx(c.dc, 1000, 1000, nullptr);
    SetViewportExtEx(c.dc, 100, 50, nullptr);
    SetWindowOrgEx(c.dc, 100, 0, nullptr);
    SetViewportOrgEx(c.dc, 5, 5, nullptr);
    p = POINT{300, 200};
    LPtoDP(c.dc, &p, 1);
    EXPECT_EQ(p.x, 25); // (300 - 100) / 10 + 5
    EXPECT_EQ(p.y, 15); // 200 / 20 + 5
    // The way back reverses the steps: (25 - 5) * 10 + 100 = 300 and (15 - 5) * 20 = 200.
    DPtoLP(c.dc, &p, 1);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
    SetMapMode(c.dc, MM_TEXT);
    // MM_TEXT resets the scale but not the origins. With the old ones left in place, (7, 8) would
    // become (-88, 13).
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    p = POINT{7, 8};
    LPtoDP(c.dc, &p, 1);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
}

TEST(GdiState, RestoreDCBringsBackObjectsColoursAndClip)
{
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ first = GetCurrentObject(c.dc, OBJ_BRUSH);
    // SaveDC returns the depth of the saved state, counted from 1, which RestoreDC accepts later
    // as an absolute level.
    int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SelectObject(c.dc, red);
    SetTextColor(c.dc, RGB(1, 1, 1));
    IntersectClipRect(c.dc, 0, 0, 2, 2);
    SaveDC(c.dc);
    SetTextColor(c.dc, RGB(2, 2, 2));
    // -1 undoes the most recent save only, so the text colour set between the two saves comes
    // back.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetTextColor(c.dc), RGB(1, 1, 1));
    // A positive number names the state itself. This returns to the first save, from before the
    // brush, the colour and the clip were changed.
    EXPECT_TRUE(RestoreDC(c.dc, level));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), first);
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_FALSE(RestoreDC(c.dc, 1)); // nothing saved any more
    // Neither the context nor a saved state holds the brush any more, so it goes at once.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectType(red), 0);
}

TEST(GdiClip, DrawingStaysInsideTheClip)
{
    Canvas c(10, 10);
    IntersectClipRect(c.dc, 2, 2, 6, 6);
    // Right and bottom edges are exclusive, so this cuts the single pixel (3, 3) out of the clip,
    // which covers 2 to 5 both ways.
    ExcludeClipRect(c.dc, 3, 3, 4, 4);
    PatBlt(c.dc, 0, 0, 10, 10, BLACKNESS);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 6, 6), RGB(255, 255, 255));
    RECT box{};
    // The hole makes the region complex, but the box is still the outer bounds of the clip.
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 6);
    // A null region removes the clip altogether, so the next fill reaches (9, 9).
    SelectClipRgn(c.dc, nullptr);
    PatBlt(c.dc, 0, 0, 10, 10, BLACKNESS);
    EXPECT_EQ(GetPixel(c.dc, 9, 9), RGB(0, 0, 0));
}

TEST(GdiRegion, CombineModesGiveTheExpectedAreas)
{
    struct Case {
        int mode;
        int type;
        RECT box;
        // One point that has to lie inside the result and one outside. For RGN_OR, (12, 1) is
        // within the bounding box but in neither square, which a plain box test would miss.
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {6, 6}, {1, 1}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 1}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {1, 1}, {6, 6}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {1, 1}, {6, 6}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {6, 6}, {12, 12}},
    };
    for (const Case& c : cases) {
        // Two 10 x 10 squares that overlap from (5, 5) to (10, 10). CombineRgn fills an existing
        // region, so r has to be created first, even though it is empty.
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.type) << c.mode;
        RECT box{};
        GetRgnBox(r, &box);
        EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(r);
    }
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    // RGN_AND needs two sources, so a missing second one is an error, not an empty result.
    EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), ERROR);
    // Left equals right, so the region has no area despite its height, and its type is NULLREGION.
    HRGN empty = CreateRectRgn(3, 3, 3, 9);
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(a);
    DeleteObject(empty);
}

TEST(GdiObject, BadHandlesAndArgumentsFailCleanly)
{
    // An invented value that no creating call returned: the calls have to report failure through
    // their normal results instead of following it.
    HDC bogus = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1230));
    EXPECT_FALSE(PatBlt(bogus, 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(SelectObject(bogus, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetDeviceCaps(bogus, LOGPIXELSX), 0);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x4444))));
    EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr);
    EXPECT_EQ(CreateHatchBrush(17, 0), nullptr);
    // Deleting a stock object reports success but has no effect, so the handle can still be used
    // afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
}

// ---- Golden images ----

TEST(GdiGolden, LinesAndShapes)
{
    Canvas c(64, 48);
    struct PenCase {
        int style, width;
        COLORREF color;
    } pens[] = {{PS_SOLID, 1, RGB(0, 0, 0)}, {PS_DASH, 1, RGB(200, 0, 0)}, {PS_DOT, 1, RGB(0, 0, 200)},
                {PS_DASHDOT, 1, RGB(0, 128, 0)}, {PS_SOLID, 3, RGB(128, 0, 128)}};
    // Rows 2, 6, 10, 14 and 18: a step of 4 keeps even the pen of width 3 clear of its neighbours,
    // and the shapes start at 22.
    int y = 2;
    for (const auto& p : pens) {
        HPEN pen = CreatePen(p.style, p.width, p.color);
        HGDIOBJ old = SelectObject(c.dc, pen);
        MoveToEx(c.dc, 2, y, nullptr);
        LineTo(c.dc, 62, y);
        SelectObject(c.dc, old);
        DeleteObject(pen);
        y += 4;
    }
    MoveToEx(c.dc, 2, 22, nullptr);
    LineTo(c.dc, 20, 46);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
    // Only this first call returns the context's original brush. The later selections do not store
    // theirs, so this is the one to put back before the hatch is deleted.
    HGDIOBJ oldBrush = SelectObject(c.dc, hatch);
    Rectangle(c.dc, 22, 22, 40, 40);
    SelectObject(c.dc, GetStockObject(LTGRAY_BRUSH));
    Ellipse(c.dc, 42, 22, 62, 38);
    POINT tri[] = {{44, 46}, {53, 39}, {62, 46}};
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Polygon(c.dc, tri, 3);
    SelectObject(c.dc, oldBrush);
    DeleteObject(hatch);
    ExpectMatchesGolden("lines", c.Snap());
}

TEST(GdiGolden, FillsWithSolidHatchedAndPatternBrushes)
{
    Canvas c(64, 40);
    for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
        HBRUSH b = CreateHatchBrush(h, RGB(0, 0, 0));
        RECT r{2 + h * 10, 2, 10 + h * 10, 12};
        // Even styles fill the gaps between their lines with the yellow background, odd ones leave
        // the canvas showing, so both modes appear in one image.
        SetBkMode(c.dc, h % 2 ? TRANSPARENT : OPAQUE);
        SetBkColor(c.dc, RGB(255, 255, 0));
        FillRect(c.dc, &r, b);
        DeleteObject(b);
    }
    // Each row is one byte of pixels and one of padding; alternating 0xAA and 0x55 gives a checker
    // of single pixels.
    const uint8_t checker[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP pat = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH pb = CreatePatternBrush(pat);
    // A monochrome pattern has no colours of its own: 0 bits are painted in the text colour, 1
    // bits in the background colour.
    SetTextColor(c.dc, RGB(200, 0, 0));
    SetBkColor(c.dc, RGB(255, 255, 255));
    RECT r{2, 14, 30, 26};
    FillRect(c.dc, &r, pb);
    HBRUSH solid = CreateSolidBrush(RGB(0, 160, 80));
    RECT s{32, 14, 62, 26};
    FillRect(c.dc, &s, solid);
    FrameRect(c.dc, &r, solid);
    // This rectangle overlaps the pattern, the solid fill and the bare canvas, so inversion is
    // seen over each.
    RECT inv{20, 20, 44, 38};
    InvertRect(c.dc, &inv);
    DeleteObject(pb);
    DeleteObject(pat);
    DeleteObject(solid);
    ExpectMatchesGolden("fills", c.Snap());
}

TEST(GdiGolden, BlitsWithEachRasterOperation)
{
    const DWORD rops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                          MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
    Canvas src(12, 12);
    HBRUSH r = CreateSolidBrush(RGB(220, 40, 40)), g = CreateSolidBrush(RGB(40, 200, 40));
    RECT a{0, 0, 12, 6}, b{0, 6, 12, 12}, ch{3, 3, 9, 9};
    FillRect(src.dc, &a, r);
    FillRect(src.dc, &b, g);
    FillRect(src.dc, &ch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Canvas c(64, 64);
    HBRUSH stripes = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 160));
    RECT all{0, 0, 64, 64};
    // The stripes give the destination two colours, so operations that read it differ visibly from
    // those that do not.
    FillRect(c.dc, &all, stripes);
    HBRUSH pat = CreateSolidBrush(RGB(255, 200, 0));
    // Selected only after the background is painted; the pattern operations below take this brush
    // as their operand.
    HGDIOBJ old = SelectObject(c.dc, pat);
    for (size_t i = 0; i < sizeof rops / sizeof rops[0]; ++i) {
        // A grid of four columns with cells of 16 pixels: operation 5 goes to (18, 18) and the
        // last, 14, to (34, 50). That leaves the cell at (50, 50) for the stretched copy.
        int x = 2 + static_cast<int>(i % 4) * 16, y = 2 + static_cast<int>(i / 4) * 16;
        BitBlt(c.dc, x, y, 12, 12, src.dc, 0, 0, rops[i]);
    }
    // The top left quarter of the source, doubled in both directions.
    StretchBlt(c.dc, 50, 50, 12, 12, src.dc, 0, 0, 6, 6, SRCCOPY);
    SelectObject(c.dc, old);
    for (HBRUSH h : {r, g, stripes, pat})
        DeleteObject(h);
    ExpectMatchesGolden("blits", c.Snap());
}

TEST(GdiGolden, MaskTransparencyOverAPattern)
{
    const COLORREF key = RGB(255, 0, 255);
    Canvas sprite(16, 16, 32, key);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    HGDIOBJ ob = SelectObject(sprite.dc, blue);
    // Without an outline the shape has only the key colour and blue. A black pen line would differ
    // from the key and show up as part of the sprite.
    SelectObject(sprite.dc, GetStockObject(NULL_PEN));
    Ellipse(sprite.dc, 1, 1, 16, 16);
    SelectObject(sprite.dc, ob);
    Canvas mask(16, 16, 1);
    // The key as background colour turns the surroundings of the ellipse into 1 bits, where the
    // three blits below keep the hatch.
    SetBkColor(sprite.dc, key);
    BitBlt(mask.dc, 0, 0, 16, 16, sprite.dc, 0, 0, SRCCOPY);
    Canvas c(40, 20);
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 150, 0));
    RECT all{0, 0, 40, 20};
    FillRect(c.dc, &all, hatch);
    for (int x : {2, 22}) {
        BitBlt(c.dc, x, 2, 16, 16, sprite.dc, 0, 0, SRCINVERT);
        BitBlt(c.dc, x, 2, 16, 16, mask.dc, 0, 0, SRCAND);
        BitBlt(c.dc, x, 2, 16, 16, sprite.dc, 0, 0, SRCINVERT);
    }
    DeleteObject(blue);
    DeleteObject(hatch);
    Image img = c.Snap();
    // With the first copy at (2, 2), this is sprite pixel (8, 8), well inside the ellipse.
    EXPECT_EQ(GetPixel(c.dc, 10, 10), RGB(0, 0, 200));
    ExpectMatchesGolden("mask", img);
}

TEST(GdiMask, MaskBltUsesTheForegroundOperationWhereTheMaskIsSet)
{
    Canvas src(3, 1, 32, RGB(10, 10, 10));
    Canvas dst(3, 1, 32, RGB(200, 200, 200));
    const uint8_t bits[] = {0xA0, 0x00}; // 1 0 1
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, bits);
    // The first operation applies where the mask is 1, the second where it is 0. The middle pixel
    // stays RGB(200, 200, 200), so the second one leaves the destination as it was.
    ASSERT_TRUE(MaskBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(10, 10, 10));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(10, 10, 10));
    HBITMAP colour = CreateBitmap(3, 1, 1, 32, nullptr);
    EXPECT_FALSE(MaskBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, colour, 0, 0, SRCCOPY)); // masks are monochrome
    DeleteObject(mask);
    DeleteObject(colour);
}

TEST(GdiBitmap, StretchBltScalesAndMirrors)
{
    Canvas src(2, 1);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
    Canvas dst(4, 2);
    // Twice the size, so each source pixel covers two columns and both rows: red at x 0 and 1,
    // blue at 2 and 3.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(0, 0, 255));
    // A negative width runs leftwards from x = 3, so the first source pixel lands at the right
    // end.
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 2, src.dc, 0, 0, 2, 1, SRCCOPY)); // mirrored
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dst.dc, 3, 0), RGB(255, 0, 0));
}

namespace {
// A packed 2 x 2 DIB of the given depth (24: red, green / blue, white; 1: a checker).
std::vector<uint8_t> PackedDib(int bpp)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 2; // bottom-up
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    std::vector<uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    if (bpp == 24) {
        const uint8_t rows[] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,  // bottom: blue, white
                                0, 0, 0xFF, 0, 0xFF, 0, 0, 0};      // top: red, green
        out.insert(out.end(), rows, rows + sizeof rows);
    } else {
        // Entry 0 is black and entry 1 white. The header leaves its colour count at 0, which means
        // two entries at 1 bit.
        const uint8_t table[] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
        // The bottom row comes first: 0x40 is black, white, and 0x80 above it is white, black.
        const uint8_t rows[] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
        out.insert(out.end(), table, table + sizeof table);
        out.insert(out.end(), rows, rows + sizeof rows);
    }
    return out;
}
} // namespace

TEST(GdiBitmap, BitmapResourcesLoadAsScreenBitmaps)
{
    auto dib = PackedDib(24);
    fvplatform::RegisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEA(4101), dib.data(), dib.size());
    HBITMAP b = LoadBitmapA(nullptr, MAKEINTRESOURCEA(4101));
    ASSERT_NE(b, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteObject(b);
    auto mono = PackedDib(1);
    // This path takes the packed bytes directly, without a registered resource, and the 1-bit
    // depth is kept.
    HBITMAP m = CreateBitmapFromPackedDib(mono.data(), mono.size());
    ASSERT_NE(m, nullptr);
    BITMAP bm{};
    GetObjectA(m, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    old = SelectObject(dc, m);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(m);
    DeleteDC(dc);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(4199)), nullptr);
    // Drops the resources of the null module, so that the bitmap does not stay registered for
    // later tests.
    fvplatform::ClearResources(nullptr);
}

TEST(GdiBitmap, DamagedPackedDibsAreRefused)
{
    // 40 bytes of header and 16 of pixels, without a colour table, so removing a single byte
    // already cuts into the pixels.
    auto good = PackedDib(24);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"truncated bits", [](std::vector<uint8_t>& d) { d.resize(d.size() - 1); }},
        {"truncated header", [](std::vector<uint8_t>& d) { d.resize(20); }},
        {"header size past the end", [](std::vector<uint8_t>& d) { d[0] = 0xFF; d[1] = 0x7F; }},
        {"huge width", [](std::vector<uint8_t>& d) { d[4] = 0; d[5] = 0; d[6] = 0x10; d[7] = 0; }},
        {"zero height", [](std::vector<uint8_t>& d) { std::memset(d.data() + 8, 0, 4); }},
        {"bad depth", [](std::vector<uint8_t>& d) { d[14] = 7; }},
        {"compressed", [](std::vector<uint8_t>& d) { d[16] = BI_RLE8; }},
        {"colour count past the table", [](std::vector<uint8_t>& d) { d[14] = 1; d[32] = 9; }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the faults do not add up.
        std::vector<uint8_t> d = good;
        c.damage(d);
        EXPECT_EQ(CreateBitmapFromPackedDib(d.data(), d.size()), nullptr) << c.what;
    }
    // A null pointer is refused even when the size claims there are bytes.
    EXPECT_EQ(CreateBitmapFromPackedDib(nullptr, 100), nullptr);
}

TEST(GdiState, DeletingAContextLetsGoOfWhatItsSavedStatesHeld)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    HGDIOBJ old = SelectObject(dc, pen);
    // The saved state holds the pen as well, so selecting the old one back is not enough to
    // release it; that happens when the context is deleted.
    SaveDC(dc);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN); // the saved state still has it
    DeleteDC(dc);
    EXPECT_EQ(GetObjectType(pen), 0);
}

TEST(GdiObject, SystemColourBrushesPaintTheSystemColoursAndSurviveDeletion)
{
    Canvas c(4, 4);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, nullptr);
    // Repeated calls return the same shared handle, which is why a DeleteObject by one user must
    // not destroy it.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    RECT r{0, 0, 2, 2};
    FillRect(c.dc, &r, face);
    EXPECT_EQ(GetPixel(c.dc, 1, 1), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    DeleteObject(face);
    EXPECT_EQ(GetObjectType(face), OBJ_BRUSH);
    // A class background given as colour index + 1 works as a brush too.
    RECT s{2, 2, 4, 4};
    // The 1 is added so that colour index 0 does not look like a null brush; FillRect takes it off
    // again.
    FillRect(c.dc, &s, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOWTEXT + 1)));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF);
    // An index that names no system colour gives null instead of a default brush.
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
}
