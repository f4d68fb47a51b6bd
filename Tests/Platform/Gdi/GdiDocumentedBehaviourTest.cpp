// The drawing layer against the documented Windows behaviour that printed forms rely on:
// pen widths, DIB section bits, escapement, ResetDC, wide frames, glyph cells, DT_MODIFYSTRING
// and the font map's start-up check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Registry.h"
#include "Tests/Platform/Gdi/GoldenImage.h"
#include "Tests/Platform/Print/PrintOutputFolder.h"

namespace fs = std::filesystem;
using namespace fvplatform;
using namespace fvplatform::gdi;

namespace {

// A white 32-bit memory bitmap with its own DC, released on leaving the scope. The member order
// matters: oldBmp is initialised by selecting bmp into dc, so both must exist before it.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp;
    HGDIOBJ oldBmp;
    Canvas(int w, int h) : bmp(CreateBitmap(w, h, 1, 32, nullptr)), oldBmp(SelectObject(dc, bmp))
    {
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Canvas()
    {
        // The bitmap must be deselected first, because DeleteObject fails on an object that is
        // still selected into a DC.
        SelectObject(dc, oldBmp);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // The mask drops the high byte, so the CLR_INVALID that GetPixel gives for a point outside the
    // bitmap reads as white, not as ink. The point is in logical units: put the mapping back to
    // MM_TEXT before asking for pixels.
    bool Ink(int x, int y) { return (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF; }
};

// Ink bounds of an image: left, top, right, bottom (exclusive); empty when none.
RECT InkBox(const Image& img)
{
    // Starts inside out so that the first inked pixel sets all four sides. A blank 200 by 200
    // image keeps {200, 200, 0, 0}, whose width and height are negative, so checks for a minimum
    // size fail on it.
    RECT r{img.width, img.height, 0, 0};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if ((img.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

class PdfPage : public PrintOutputFolder {
protected:
    // Prints one page on the 600-dpi PDF printer and rasterises a part of it at 600 dpi without smoothing.
    template <class Draw> Image PrintAndRender(Draw draw, int x, int y, int w, int h)
    {
        // The area x, y, w, h is counted in device dots. The page is rendered at the printer's own
        // resolution, so one image pixel stands for one dot and widths can be counted exactly.
        HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
        EXPECT_NE(dc, nullptr);
        DOCINFOA di{sizeof(DOCINFOA), "page", nullptr, nullptr, 0};
        EXPECT_GT(StartDocA(dc, &di), 0);
        EXPECT_GT(StartPage(dc), 0);
        draw(dc);
        EXPECT_GT(EndPage(dc), 0);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        std::vector<std::string> files = print::FinishedFiles();
        Image img;
        // Without exactly one finished file an empty image is returned; the callers assert the
        // width before they read pixels.
        if (files.size() != 1)
            return img;
        std::string stem = (dir_ / "render").string();
        // Smoothing is off so that edges are not blurred into extra grey rows, and -singlefile
        // keeps the page number out of the file name, so the result is found as the stem plus
        // .png.
        std::string cmd = "pdftoppm -r 600 -aa no -aaVector no -singlefile -png -x " + std::to_string(x) + " -y " +
                          std::to_string(y) + " -W " + std::to_string(w) + " -H " + std::to_string(h) + " '" +
                          files[0] + "' '" + stem + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_TRUE(ReadImagePng(stem + ".png", img));
        return img;
    }
};

// Counts all dark pixels in the column, not just a connected run, so the caller must pass an image
// that holds one line only.
int DarkRunInColumn(const Image& img, int x)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        n += (img.At(x, y) & 0xFF) < 128;
    return n;
}

} // namespace

TEST_F(PdfPage, PenWidthsAreLogicalUnitsAndOnlyWidthZeroIsOneDot)
{
    // MM_LOENGLISH at 600 dpi: one logical unit is six dots.
    Image img = PrintAndRender(
        [](HDC dc) {
            // A unit is 0.01 inch here and y grows upwards, so -100 lies one inch down, at row
            // 600. The lines run from column 600 to 3000; column 100 of the rendered part is page
            // column 1800, well away from the line ends.
            SetMapMode(dc, MM_LOENGLISH);
            HPEN one = CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), zero = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
            HGDIOBJ old = SelectObject(dc, one);
            MoveToEx(dc, 100, -100, nullptr); // device row 600
            LineTo(dc, 500, -100);
            SelectObject(dc, zero);
            MoveToEx(dc, 100, -150, nullptr); // device row 900
            LineTo(dc, 500, -150);
            // The old pen goes back first, since a selected pen cannot be deleted.
            SelectObject(dc, old);
            DeleteObject(one);
            DeleteObject(zero);
        },
        1700, 500, 200, 500);
    ASSERT_EQ(img.width, 200);
    Image top = img, bottom = img;
    // Lowering the height crops the copy without touching its pixels; row 600 of the page is row
    // 100 here, and the second line is cut off.
    top.height = 200; // rows 500..700 of the page
    EXPECT_EQ(DarkRunInColumn(top, 100), 6);
    int zeroRows = 0;
    // Covers page rows 800 to 999, around the second line at 900.
    for (int y = 300; y < 500; ++y)
        zeroRows += (img.At(100, y) & 0xFF) < 128;
    EXPECT_EQ(zeroRows, 1);
}

TEST(GdiPen, WidthOneScalesOnRasterTargetsToo)
{
    Canvas c(200, 100);
    // The mode must be set before the extents, which are ignored in modes with a fixed scale.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtEx(c.dc, 1, 1, nullptr);
    // One unit becomes 4 pixels, so the line lies around row 40 and runs from column 8 to 160,
    // which takes in the probed column 80.
    SetViewportExtEx(c.dc, 4, 4, nullptr);
    HPEN one = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, one);
    MoveToEx(c.dc, 2, 10, nullptr);
    LineTo(c.dc, 40, 10);
    SelectObject(c.dc, old);
    DeleteObject(one);
    // Ink reads through the same DC, so pixel coordinates need the plain mapping again.
    SetMapMode(c.dc, MM_TEXT);
    int rows = 0;
    for (int y = 30; y < 50; ++y)
        rows += c.Ink(80, y);
    EXPECT_EQ(rows, 4);
}

TEST(GdiDib, TheSectionBitsAreTheSurfaceAcrossCalls)
{
    // Bottom-up 24-bit and top-down 32-bit sections: what the caller writes into the bits is what
    // the next call sees, and a call writes back only what it touches.
    for (int bpp : {24, 32}) {
        for (bool topDown : {false, true}) {
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bi.bmiHeader.biWidth = 64;
            // A negative height asks for a top-down section, with the first row of the bits at the
            // top of the picture.
            bi.bmiHeader.biHeight = topDown ? -48 : 48;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
            void* bits = nullptr;
            HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(dib, nullptr);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, dib);
            // Rows are padded to whole 32-bit words: 64 pixels take 192 bytes at 24 bits and 256
            // at 32.
            int stride = ((64 * bpp + 31) / 32) * 4;
            auto at = [&](int x, int y) {
                // In a bottom-up section the last picture row comes first in memory, so y 40 is
                // row 7.
                int row = topDown ? y : 47 - y;
                return static_cast<uint8_t*>(bits) + static_cast<size_t>(row) * stride + x * (bpp / 8);
            };
            RECT all{0, 0, 64, 48};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            // The caller paints a pixel blue (B, G, R order) straight into the bits.
            uint8_t* p = at(50, 40);
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
            EXPECT_EQ(GetPixel(dc, 50, 40), RGB(0, 0, 255)) << bpp << topDown;
            // A call elsewhere leaves it alone; a call over it sees it (an inverting blit).
            RECT box{2, 2, 10, 10};
            FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // The box covers 2 to 9 both ways, far from this pixel. Had the call written back a
            // stale copy of the whole surface, the blue would be gone.
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[2], 0);
            // The inverted square covers columns 48 to 51 and rows 38 to 41. Blue turning into
            // yellow shows that the blit read the caller's byte; the white neighbour turns black.
            PatBlt(dc, 48, 38, 4, 4, DSTINVERT);
            EXPECT_EQ(GetPixel(dc, 50, 40), RGB(255, 255, 0)) << bpp << topDown;
            EXPECT_EQ(GetPixel(dc, 49, 39), RGB(0, 0, 0)) << bpp << topDown;
            EXPECT_EQ(at(5, 5)[0], 0);
            EXPECT_EQ(at(5, 5)[1], 0);
            SetPixelV(dc, 60, 2, RGB(10, 20, 30));
            // The bits hold blue, green, red, the reverse of the argument order of RGB.
            EXPECT_EQ(at(60, 2)[0], 30);
            EXPECT_EQ(at(60, 2)[1], 20);
            EXPECT_EQ(at(60, 2)[2], 10);
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(dib);
        }
    }
}

TEST(GdiText, EscapementTurnsTheBaseline)
{
    auto draw = [](HDC dc, int escapement) {
        // A negative height sets the character height without internal leading. Escapement and
        // orientation are in tenths of a degree, so 900 is a quarter turn; both get the same
        // value, as the default graphics mode requires.
        HFONT f = CreateFontA(-20, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 100, 180, "Employee", 8);
        SelectObject(dc, old);
        DeleteObject(f);
    };
    Canvas flat(200, 200), up(200, 200);
    draw(flat.dc, 0);
    draw(up.dc, 900);
    Image a, b;
    ASSERT_TRUE(GetDCImage(flat.dc, a));
    ASSERT_TRUE(GetDCImage(up.dc, b));
    RECT fa = InkBox(a), fb = InkBox(b);
    EXPECT_GT(fa.right - fa.left, fa.bottom - fa.top);
    // At 90 degrees the text runs up the page from its reference point, its top to the left.
    EXPECT_GT(fb.bottom - fb.top, 3 * (fb.right - fb.left));
    // The turned string must be as tall as the flat one is wide, with 3 pixels allowed for
    // rounding of the glyph shapes.
    EXPECT_NEAR(fb.bottom - fb.top, fa.right - fa.left, 3);
    // The text starts at (100, 180) and runs upwards, so its ink may not pass row 180 or lie left
    // of column 100, give or take a pixel.
    EXPECT_LE(fb.bottom, 181);
    EXPECT_GE(fb.left, 99);
    // The extent stays that of the unturned string.
    HFONT f = CreateFontA(-20, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(up.dc, f);
    SIZE s{};
    GetTextExtentPoint32A(up.dc, "Employee", 8, &s);
    // Wider than tall even with the turned font selected; a caller that needs the turned box must
    // swap the two itself.
    EXPECT_GT(s.cx, s.cy);
    SelectObject(up.dc, old);
    DeleteObject(f);
}

TEST_F(PdfPage, EscapementTurnsTheBaselineOnPdfPages)
{
    Image img = PrintAndRender(
        [](HDC dc) {
            HFONT f = CreateFontA(-120, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
            HGDIOBJ old = SelectObject(dc, f);
            SetBkMode(dc, TRANSPARENT);
            // The rendered part starts at (400, 800), so the reference point falls at (200, 1000)
            // in the image, with room for the text above it.
            TextOutA(dc, 600, 1800, "Copy B", 6);
            SelectObject(dc, old);
            DeleteObject(f);
        },
        400, 800, 600, 1200);
    ASSERT_EQ(img.width, 600);
    RECT r = InkBox(img);
    EXPECT_GT(r.bottom - r.top, 2 * (r.right - r.left));
}

TEST(GdiPrinterDC, ResetDCGivesTheDefaultAttributes)
{
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    SetMapMode(dc, MM_LOENGLISH);
    SetWindowOrgEx(dc, 10, 20, nullptr);
    SetViewportOrgEx(dc, 30, 40, nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    // The pen returned here is the default one, kept to compare with what the DC holds after the
    // reset.
    HGDIOBJ stockPen = SelectObject(dc, pen);
    DEVMODEA m{};
    m.dmSize = sizeof m;
    // Only the members named in dmFields count, so the zeros in the rest of the structure are not
    // taken as settings.
    m.dmFields = DM_ORIENTATION;
    m.dmOrientation = DMORIENT_LANDSCAPE;
    // The same handle comes back, so code that holds the DC can go on using it.
    ASSERT_EQ(ResetDCA(dc, &m), dc);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    POINT org{};
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(org.y, 0);
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    SIZE ext{};
    GetWindowExtEx(dc, &ext);
    // An extent of 1 is the plain MM_TEXT scale.
    EXPECT_EQ(ext.cx, 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stockPen);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)); // the new page shape
    EXPECT_TRUE(DeleteObject(pen));                                   // no longer selected
    DeleteDC(dc);
}

TEST(GdiShapes, WideFramesAreCentredOnTheOutline)
{
    struct Case {
        int style;
        // Rectangle leaves out its right and bottom edge, so 10 to 30 has its outline on 10 and
        // 29. A 3-wide solid pen is centred there and inks 9 to 11 and 28 to 30; PS_INSIDEFRAME
        // stays within the outline and inks 10 to 12 and 27 to 29.
        std::vector<int> columns; // inked columns along row 20
    } cases[] = {
        {PS_SOLID, {9, 10, 11, 28, 29, 30}},
        {PS_INSIDEFRAME, {10, 11, 12, 27, 28, 29}},
    };
    for (const Case& k : cases) {
        Canvas c(40, 40);
        HPEN pen = CreatePen(k.style, 3, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(c.dc, pen);
        HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
        Rectangle(c.dc, 10, 10, 30, 30);
        std::vector<int> cols, rows;
        // Row 20 runs through the middle of the box, so it meets just the two upright sides;
        // column 20 below likewise meets the top and bottom.
        for (int x = 0; x < 40; ++x)
            if (c.Ink(x, 20))
                cols.push_back(x);
        for (int y = 0; y < 40; ++y)
            if (c.Ink(20, y))
                rows.push_back(y);
        EXPECT_EQ(cols, k.columns) << k.style;
        // The box is square and placed alike both ways, so one list serves rows and columns.
        EXPECT_EQ(rows, k.columns) << k.style;
        SelectObject(c.dc, oldBrush);
        SelectObject(c.dc, oldPen);
        DeleteObject(pen);
    }
}

// Text drawn at y inks only rows y .. y + tmHeight - 1, whatever reaches
// below the baseline (the bar, brackets and underscore go lower than the
// letters); in the faces whose descent their glyphs decide the lowest glyph
// reaches the cell's last row (Courier New's own descent is deeper than its ink).
TEST(GdiText, DescendersStayInsideTheCell)
{
    // The deepest characters come first, so they land on the canvas even at sizes where the full
    // line of 105 characters runs past its right edge.
    std::string text = "gjpyQ,Q|()_";
    for (int ch = 33; ch < 127; ++ch)
        text.push_back(static_cast<char>(ch));
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (int height : {-11, -13, -16, -21, -24, -40}) {
            Canvas c(1400, 100);
            HFONT f = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
            HGDIOBJ old = SelectObject(c.dc, f);
            SetBkMode(c.dc, TRANSPARENT);
            TEXTMETRICA tm{};
            ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
            TextOutA(c.dc, 4, 10, text.c_str(), static_cast<int>(text.size()));
            int top = 100, bottom = -1;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 1400; ++x)
                    if (c.Ink(x, y)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GE(top, 10) << face << " " << height;
            // With a tmHeight of 15, for example, ink may cover rows 10 to 24.
            EXPECT_LE(bottom, 10 + static_cast<int>(tm.tmHeight) - 1) << face << " " << height;
            if (std::strcmp(face, "Courier New") != 0) {
                EXPECT_EQ(bottom, 10 + static_cast<int>(tm.tmHeight) - 1) << face << " " << height;
            }
            SelectObject(c.dc, old);
            DeleteObject(f);
        }
    }
}

TEST(GdiDrawText, ModifyStringRewritesTheCallersBuffer)
{
    Canvas c(300, 40);
    HFONT f = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(c.dc, f);
    const char* text = "Wages, tips, other compensation";
    // DT_MODIFYSTRING may lengthen the string by up to four characters, so the buffer must have
    // room to spare; the text itself takes 31 and a null.
    char buf[64] = {};
    std::strcpy(buf, text);
    RECT r{0, 0, 90, 20};
    DrawTextA(c.dc, buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    std::string shown = buf;
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // kept part is a prefix of the original text.
    EXPECT_EQ(std::string(text).rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    SIZE s{};
    GetTextExtentPoint32A(c.dc, buf, static_cast<int>(shown.size()), &s);
    // The shortened text, dots included, must fit the 90-pixel rectangle.
    EXPECT_LE(s.cx, 90);
    // Without the flag the buffer stays as it was.
    std::strcpy(buf, text);
    DrawTextA(c.dc, buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_STREQ(buf, text);
    SelectObject(c.dc, old);
    DeleteObject(f);
}

TEST(GdiFont, EveryFaceOfTheFontMapIsInstalled)
{
    const FontMapError& e = FontMapStartup();
    // On failure the message of the error is printed, which names what is missing.
    EXPECT_EQ(e.code, 0u) << e.text;
}

TEST(GdiFont, AMissingFaceIsACodedStartUpError)
{
    std::vector<std::string> files = FontMapFiles();
    std::string missing = "/nonexistent/fonts/DejaVuSansCondensed.ttf";
    std::vector<std::string> broken = files;
    // Added after the real files, so the one error reported must come from this name.
    broken.push_back(missing);
    FontMapError e = CheckFontMap(broken);
    EXPECT_EQ(e.code, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(e.file, missing);
    EXPECT_NE(e.text.find(missing), std::string::npos) << e.text;
    // The message must also name the package to install, so whoever starts the program can act on
    // it.
    EXPECT_NE(e.text.find("fonts-dejavu-extra"), std::string::npos) << e.text;

    // Text fails with that code instead of drawing a substitute face.
    SetFontMapFiles(broken);
    Canvas c(50, 20);
    // Cleared so that the code read afterwards can only come from the TextOutA call.
    SetLastError(0);
    EXPECT_FALSE(TextOutA(c.dc, 0, 0, "x", 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    TEXTMETRICA tm{};
    EXPECT_FALSE(GetTextMetricsA(c.dc, &tm));
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc, "x", 1, &size));
    RECT r{0, 0, 50, 20};
    // DrawTextA returns the text height, so 0 means failure.
    EXPECT_EQ(DrawTextA(c.dc, "x", 1, &r, DT_SINGLELINE), 0);
    // An empty list brings back the regular fonts, which the last two checks confirm by drawing
    // again.
    SetFontMapFiles({});
    EXPECT_EQ(FontMapStartup().code, 0u);
    EXPECT_TRUE(TextOutA(c.dc, 0, 0, "x", 1));
}

TEST(GdiGolden, FormMarks)
{
    // What a form page uses of the rules above: a turned margin text, wide and inside frames,
    // a width-1 rule under a scaled mapping, and descenders in a one-cell box.
    Canvas c(96, 72);
    HFONT turned = CreateFontA(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(c.dc, turned);
    SetBkMode(c.dc, TRANSPARENT);
    TextOutA(c.dc, 2, 68, "Copy B", 6);
    HFONT times = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    // Selecting the next font releases the turned one, which can then be deleted at once; oldFont
    // still holds the original for the clean-up.
    SelectObject(c.dc, times);
    DeleteObject(turned);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    // Exactly one cell high, so a descender that left its cell would also leave this box.
    RECT cell{20, 50, 94, 50 + tm.tmHeight};
    DrawTextA(c.dc, "gjpyQ,", -1, &cell, DT_SINGLELINE | DT_BOTTOM);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 160)), inside = CreatePen(PS_INSIDEFRAME, 3, RGB(160, 0, 0));
    HGDIOBJ oldPen = SelectObject(c.dc, wide);
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    // The solid frame reaches one pixel beyond its outline, while the inside frame to its right
    // has the same size but keeps within it.
    Rectangle(c.dc, 22, 4, 52, 24);
    SelectObject(c.dc, inside);
    Rectangle(c.dc, 58, 4, 88, 24);
    HPEN one = CreatePen(PS_SOLID, 1, RGB(0, 120, 0));
    SelectObject(c.dc, one);
    // The scaled mapping comes last, as the shapes above are given in pixels. At 3 pixels a unit
    // the rule lies around row 39, from column 24 to 90, and is 3 pixels thick.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtEx(c.dc, 1, 1, nullptr);
    SetViewportExtEx(c.dc, 3, 3, nullptr);
    MoveToEx(c.dc, 8, 13, nullptr);
    LineTo(c.dc, 30, 13);
    SetMapMode(c.dc, MM_TEXT);
    // The original objects go back before the deletes, which would fail on a pen or font still
    // selected.
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldFont);
    DeleteObject(one);
    DeleteObject(inside);
    DeleteObject(wide);
    DeleteObject(times);
    Image img;
    ASSERT_TRUE(GetDCImage(c.dc, img));
    // Compares the whole picture with the stored image "forms", so an intended change in one of
    // these marks means renewing that image.
    ExpectMatchesGolden("forms", img);
}
