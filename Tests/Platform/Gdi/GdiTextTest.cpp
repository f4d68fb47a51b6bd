// Fonts and text: the face map, frozen metrics, extents, alignment, DrawText and a golden text image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Gdi/Win32Gdi.h"
#include "Tests/Platform/Gdi/GdiFormFonts.h"
#include "Tests/Platform/Gdi/GoldenImage.h"

using namespace fvplatform::gdi;

namespace {

// A white 32-bit bitmap in a memory context, with one font at a time selected into it. The canvas
// owns the context, the bitmap and the current font, and keeps the handles that were selected
// before so that it can put them back.
struct TextCanvas {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ oldBmp;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    TextCanvas(int w, int h)
    {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateBitmap(w, h, 1, 32, nullptr);
        // A new memory context holds a bitmap of one monochrome pixel, so nothing of use can be
        // drawn until this one is selected.
        oldBmp = SelectObject(dc, bmp);
        // The tests find ink by comparing pixels with white, so the whole bitmap starts white.
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    // Replaces the canvas's font. Text settings such as the background mode belong to the context
    // and stay as they were.
    void Use(const char* face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false)
    {
        HFONT f = CreateFontA(height, 0, 0, 0, weight, italic, underline, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                              CLIP_TT_ALWAYS, DEFAULT_QUALITY, 0, face);
        HGDIOBJ prev = SelectObject(dc, f);
        // Only the first call sees the context's own font. On later calls prev is the font made by
        // the call before, which must not be taken for the one to restore.
        if (!oldFont)
            oldFont = prev;
        // The new font is already selected here, so the old one is no longer in use and can be
        // deleted.
        if (font)
            DeleteObject(font);
        font = f;
    }
    SIZE Extent(const std::string& s)
    {
        SIZE sz{};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &sz));
        return sz;
    }
    ~TextCanvas()
    {
        // GDI objects must not be deleted while selected, so each original goes back before the
        // canvas's own object is deleted, and the context goes last.
        SelectObject(dc, oldFont);
        DeleteObject(font);
        SelectObject(dc, oldBmp);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

} // namespace

TEST(GdiFont, WindowsAndFormFacesMapToTheFreeFaces)
{
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},         {"arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"}, {"Melkaran II", "Liberation Sans"},
        {"Melkaran II Condensed", "DejaVu Sans Condensed"}, {"Melkaran II Pi", "DejaVu Sans"},
        {"DOD-E ZI", "OCRA"},                 {"OCR B MT", "OCR B"},
        {"No Such Face", "Liberation Sans"},  {"DejaVu Sans", "DejaVu Sans"},
    };
    // The table covers a name in lower case, a face asked for by its own name, which maps to
    // itself, and an unknown name, which falls back to Liberation Sans.
    for (const Case& c : cases)
        EXPECT_EQ(MappedFamily(c.face), c.family) << c.face;
}

TEST(GdiFont, MetricsAreFrozen)
{
    // The Windows ascent and descent of the faces, scaled to the character height.
    struct Case {
        const char* face;
        // A negative height asks for a character height, without the internal leading. The cell is
        // therefore taller: Arial at -13 has ascent 12 and descent 3, a cell of 15.
        int height;
        LONG tmHeight, ascent, descent, ave;
    } cases[] = {
        {"Arial", -13, 15, 12, 3, 6},
        {"Times New Roman", -16, 18, 14, 4, 6},
        {"Courier New", -13, 15, 11, 4, 8},
        {"MS Sans Serif", -11, 13, 10, 3, 5},
        {"OCR B MT", -14, 18, 13, 5, 10},
        {"DOD-E ZI", -16, 21, 17, 4, 11},
    };
    TextCanvas t(10, 10);
    for (const Case& c : cases) {
        t.Use(c.face, c.height);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(t.dc, &tm));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << c.face;
        EXPECT_EQ(tm.tmBreakChar, ' ');
        EXPECT_GE(tm.tmHeight, -c.height) << c.face;
        // A tmHeight of 0 in the table would leave a face out of the exact values; the general
        // checks above run either way.
        if (c.tmHeight) {
            EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.face;
            EXPECT_EQ(tm.tmAscent, c.ascent) << c.face;
            EXPECT_EQ(tm.tmDescent, c.descent) << c.face;
            EXPECT_EQ(tm.tmAveCharWidth, c.ave) << c.face;
        }
    }
}

// The dialog face comes in its bitmap sizes: a request gets the largest size not above it
// (the smallest below them all), measured as dialog templates are laid out, the 52
// letters averaging the size's base unit: 6 by 13 at 8 points.
TEST(GdiFont, TheDialogFaceComesInItsSizes)
{
    struct Case {
        const char* face;
        // The sign matters at the same number: 13 is a cell height and gets the size with the cell
        // of 13, while -13 is a character height and gets the next size, with the cell of 16. A
        // request for 10 lies below them all and gets the smallest.
        int height;
        LONG base, tmHeight;
    } cases[] = {
        {"MS Sans Serif", -11, 6, 13}, {"MS Sans Serif", 10, 6, 13}, {"MS Sans Serif", 13, 6, 13},
        {"MS Shell Dlg", -11, 6, 13},  {"MS Sans Serif", -12, 6, 13}, {"MS Sans Serif", -13, 7, 16},
        {"MS Sans Serif", 16, 7, 16},  {"MS Sans Serif", -16, 9, 18},
    };
    TextCanvas t(10, 10);
    for (const Case& c : cases) {
        t.Use(c.face, c.height);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(t.dc, &tm));
        // Integer division drops the remainder, so a base of 6 stands for any total from 312 to
        // 363 pixels over the 52 letters.
        EXPECT_EQ(t.Extent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx / 52, c.base)
            << c.face << " " << c.height;
        EXPECT_NEAR(tm.tmHeight, c.tmHeight, 1) << c.face << " " << c.height;
    }
}

TEST(GdiFont, ExtentsOfTheMappedFacesAreFrozen)
{
    struct Case {
        const char* face;
        int height, weight;
        const char* text;
        LONG cx;
    } cases[] = {
        {"Arial", -13, FW_NORMAL, "Employer identification number", 0},
        {"Arial", -13, FW_BOLD, "Employer identification number", 0},
        {"Times New Roman", -16, FW_NORMAL, "Wages, tips, other compensation", 0},
        {"Courier New", -13, FW_NORMAL, "0123456789", 0},
        {"DOD-E ZI", -16, FW_NORMAL, "12-3456789", 0},
    };
    TextCanvas t(10, 10);
    // Holds the width of the regular Arial row for the bold row to be compared with, so the
    // regular row has to come first in the table.
    LONG regular = 0;
    for (const Case& c : cases) {
        t.Use(c.face, c.height, c.weight);
        SIZE s = t.Extent(c.text);
        // The extent is the sum of the advances of the characters.
        int sum = 0;
        for (const char* p = c.text; *p; ++p) {
            int w = 0;
            // First and last character are the same, so exactly one width is written to w. The
            // cast keeps a byte above 0x7F from turning into a negative character code.
            GetCharWidth32A(t.dc, static_cast<unsigned char>(*p), static_cast<unsigned char>(*p), &w);
            sum += w;
        }
        EXPECT_EQ(s.cx, sum) << c.face;
        TEXTMETRICA tm{};
        GetTextMetricsA(t.dc, &tm);
        EXPECT_EQ(s.cy, tm.tmHeight) << c.face;
        if (std::string(c.face) == "Arial" && c.weight == FW_NORMAL)
            regular = s.cx;
        if (std::string(c.face) == "Arial" && c.weight == FW_BOLD) {
            EXPECT_GT(s.cx, regular);
        }
        if (std::string(c.face) == "Courier New") {
            // The text has ten characters, and in a fixed pitch face each of them advances by the
            // average width.
            EXPECT_EQ(s.cx, 10 * tm.tmAveCharWidth); // a fixed pitch
        }
    }
    // Frozen values: the faces are metric-compatible with the ones they stand for.
    t.Use("Arial", -13);
    EXPECT_EQ(t.Extent("Employer identification number").cx, 179);
    t.Use("Times New Roman", -16);
    EXPECT_EQ(t.Extent("Wages, tips, other compensation").cx, 204);
    t.Use("Courier New", -13);
    // Ten digits at the average width of 8 that the metrics test freezes for this face and height.
    EXPECT_EQ(t.Extent("0123456789").cx, 80);
}

TEST(GdiFont, PositiveHeightIsTheCellHeight)
{
    TextCanvas t(10, 10);
    t.Use("Arial", 20);
    TEXTMETRICA tm{};
    GetTextMetricsA(t.dc, &tm);
    // A positive height includes the internal leading, so the cell itself comes out at about 20;
    // one pixel is left for rounding.
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    EXPECT_GT(tm.tmInternalLeading, 0);
}

TEST(GdiFont, ExplicitWidthCondensesTheFace)
{
    TextCanvas t(10, 10);
    t.Use("Arial", -20);
    TEXTMETRICA tm{};
    GetTextMetricsA(t.dc, &tm);
    LONG normal = t.Extent("condensed text").cx;
    // Asks for about half the normal average width. The arithmetic is in integers from left to
    // right: an average of 9 gives 891 / 100 = 8, then 4.
    HFONT narrow = CreateFontA(-20, tm.tmAveCharWidth * 99 / 100 / 2, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(t.dc, narrow);
    LONG half = t.Extent("condensed text").cx;
    // The limit is 60 percent and not 50, because widths are rounded to whole pixels for each
    // character.
    EXPECT_LT(half, normal * 6 / 10);
    // Puts the canvas's own font back before narrow is deleted, so the canvas still finds its font
    // selected when it cleans up.
    SelectObject(t.dc, old);
    DeleteObject(narrow);
}

TEST(GdiText, JustificationAndCharacterExtraWidenTheExtent)
{
    TextCanvas t(10, 10);
    t.Use("Arial", -13);
    LONG base = t.Extent("a b c").cx;
    // Spreads 7 extra pixels over 2 break characters, the two spaces of the text. Seven does not
    // divide evenly, yet the extent must grow by all of it.
    SetTextJustification(t.dc, 7, 2);
    EXPECT_EQ(t.Extent("a b c").cx, base + 7);
    // The justification stays in the context until it is reset; without this the next extent would
    // carry the 7 pixels too.
    SetTextJustification(t.dc, 0, 0);
    SetTextCharacterExtra(t.dc, 2);
    // The extra applies to every character, spaces and the last one included: 5 * 2 = 10.
    EXPECT_EQ(t.Extent("a b c").cx, base + 10);
}

TEST(GdiText, AlignmentPlacesTheTextAroundItsPoint)
{
    struct Case {
        UINT align;
        int x, y;
    } cases[] = {{TA_LEFT | TA_TOP, 10, 10}, {TA_RIGHT | TA_TOP, 70, 10}, {TA_CENTER | TA_BASELINE, 40, 30},
                 {TA_LEFT | TA_BOTTOM, 10, 40}};
    for (const Case& c : cases) {
        // A fresh canvas for each case, since ink left by the one before would count as outside
        // the cell.
        TextCanvas t(80, 50);
        t.Use("Arial", -13);
        SetBkMode(t.dc, TRANSPARENT);
        SetTextAlign(t.dc, c.align);
        TextOutA(t.dc, c.x, c.y, "WW", 2);
        SIZE s = t.Extent("WW");
        TEXTMETRICA tm{};
        GetTextMetricsA(t.dc, &tm);
        // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider
        // value is compared in full first. Testing single bits first would take centred text for
        // right-aligned text.
        int left = (c.align & TA_CENTER) == TA_CENTER ? c.x - s.cx / 2 : (c.align & TA_RIGHT) ? c.x - s.cx : c.x;
        // With the frozen Arial metrics, the baseline case at y 30 has its top at 30 - 12 = 18,
        // and the bottom case at y 40 has it at 40 - 15 = 25.
        int top = (c.align & TA_BASELINE) == TA_BASELINE ? c.y - tm.tmAscent : (c.align & TA_BOTTOM) ? c.y - tm.tmHeight : c.y;
        Image img;
        GetDCImage(t.dc, img);
        // Ink only inside the text's cell.
        int inside = 0, outside = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // The mask leaves out the top byte, so only the three colour bytes decide what
                // counts as ink.
                bool ink = (img.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
                // One column more than the extent is allowed on the right, for a last glyph that
                // reaches slightly past its advance.
                bool in = x >= left && x < left + s.cx + 1 && y >= top && y < top + tm.tmHeight;
                (in ? inside : outside) += ink;
            }
        EXPECT_GT(inside, 10) << c.align;
        EXPECT_EQ(outside, 0) << c.align;
    }
}

TEST(GdiText, OpaqueModeFillsTheCellWithTheBackground)
{
    TextCanvas t(60, 30);
    t.Use("Arial", -13);
    SetBkMode(t.dc, OPAQUE);
    SetBkColor(t.dc, RGB(0, 0, 255));
    TextOutA(t.dc, 5, 5, "i", 1);
    // The text starts at (5, 5), so this is the corner of its cell and shows background, not ink.
    // The pixel at x 40 lies beyond the narrow cell and must still be white.
    EXPECT_EQ(GetPixel(t.dc, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(t.dc, 40, 5), RGB(255, 255, 255));
}

TEST(GdiDrawText, CalcRectWrapsWordsAndCountsLines)
{
    TextCanvas t(10, 10);
    t.Use("Arial", -13);
    TEXTMETRICA tm{};
    GetTextMetricsA(t.dc, &tm);
    // The box takes the wider of the two expected lines plus 2 pixels, so two words fit on a line
    // and a third does not.
    LONG word = std::max(t.Extent("alpha beta").cx, t.Extent("gamma delta").cx);
    RECT r{0, 0, word + 2, 0};
    // With DT_CALCRECT nothing is drawn: the rectangle is adjusted to the text, and the returned
    // height is that of the lines.
    int h = DrawTextA(t.dc, "alpha beta gamma delta", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
    EXPECT_LE(r.right, word + 2);
    // A word wider than the box stays whole.
    RECT n{0, 0, 5, 0};
    DrawTextA(t.dc, "unbreakable", -1, &n, DT_WORDBREAK | DT_CALCRECT);
    // The rectangle grows from 5 pixels to the full width of the word, and the word still takes a
    // single line.
    EXPECT_EQ(n.right, t.Extent("unbreakable").cx);
    EXPECT_EQ(n.bottom, tm.tmHeight);
    // Line breaks count; a single line ignores them.
    RECT m{0, 0, 500, 0};
    // A carriage return with its line feed is one break, and so is a line feed alone, so the text
    // makes three lines: 45 pixels at a cell height of 15.
    EXPECT_EQ(DrawTextA(t.dc, "one\r\ntwo\nthree", -1, &m, DT_CALCRECT), 3 * tm.tmHeight);
    RECT s{0, 0, 500, 0};
    EXPECT_EQ(DrawTextA(t.dc, "one\r\ntwo", -1, &s, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
}

TEST(GdiDrawText, PrefixesEllipsisAndPlacement)
{
    TextCanvas t(120, 40);
    t.Use("Arial", -13);
    RECT r{0, 0, 500, 0};
    // A single ampersand marks the next character and takes no width, while a doubled one stands
    // for one ampersand. The width must be that of the text as shown.
    DrawTextA(t.dc, "&Save && quit", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, t.Extent("Save & quit").cx);
    RECT e{0, 0, 40, 20};
    DrawTextA(t.dc, "a rather long caption", -1, &e, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(e.right, 40);
    // Right and bottom placement of a single line.
    RECT box{0, 0, 120, 40};
    SetBkMode(t.dc, TRANSPARENT);
    DrawTextA(t.dc, "x", 1, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    Image img;
    GetDCImage(t.dc, img);
    // Both start beyond the 120 by 40 canvas, so the first ink pixel found replaces them.
    int minX = 1000, minY = 1000;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if ((img.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    // The ink must begin in the rightmost 20 columns and the lower half, close to the corner the
    // flags ask for.
    EXPECT_GT(minX, 100);
    EXPECT_GT(minY, 20);
}

TEST(GdiDrawText, ClipsToTheRectangleUnlessNoClip)
{
    TextCanvas t(60, 20);
    t.Use("Arial", -13);
    SetBkMode(t.dc, TRANSPARENT);
    // The box ends at column 10 while the text is much wider, so without clipping its ink would
    // run on to the right.
    RECT r{0, 0, 10, 20};
    DrawTextA(t.dc, "WWWWWW", -1, &r, DT_SINGLELINE);
    for (int x = 10; x < 60; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(GetPixel(t.dc, x, y), RGB(255, 255, 255)) << x << "," << y;
    // The same canvas serves again: the loop above has shown the columns from 10 on to be white,
    // so ink found there now comes from this call.
    DrawTextA(t.dc, "WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    int ink = 0;
    for (int x = 10; x < 60; ++x)
        for (int y = 0; y < 20; ++y)
            ink += GetPixel(t.dc, x, y) != RGB(255, 255, 255);
    EXPECT_GT(ink, 0);
}

namespace {

// The golden text scene: seven faces and styles, two colours.
Image DrawTextScene()
{
    TextCanvas t(180, 112);
    SetBkMode(t.dc, TRANSPARENT);
    struct Line {
        const char* face;
        int height, weight;
        bool italic, underline;
        const char* text;
    } lines[] = {
        {"Arial", -13, FW_NORMAL, false, false, "Arial: Wages 1234.56"},
        {"Arial", -13, FW_BOLD, false, false, "Arial bold"},
        {"Times New Roman", -14, FW_NORMAL, true, false, "Times italic"},
        {"Courier New", -13, FW_NORMAL, false, true, "Courier underline"},
        {"MS Sans Serif", -11, FW_NORMAL, false, false, "MS Sans Serif \xE9\xFC\x80"},
        {"DOD-E ZI", -14, FW_NORMAL, false, false, "OCR-A 0123456789"},
        {"OCR B MT", -14, FW_NORMAL, false, false, "OCR-B 0123456789"},
    };
    int y = 1;
    for (const Line& l : lines) {
        t.Use(l.face, l.height, l.weight, l.italic, l.underline);
        SetTextColor(t.dc, y > 50 ? RGB(0, 0, 160) : RGB(0, 0, 0));
        // The length counts bytes, and the MS Sans Serif line ends in three above 0x7F, so
        // characters outside ASCII are part of the image.
        TextOutA(t.dc, 2, y, l.text, static_cast<int>(strlen(l.text)));
        y += 15;
    }
    Image img;
    GetDCImage(t.dc, img);
    return img;
}

} // namespace

TEST(GdiGolden, TextInTheMappedFaces)
{
    ExpectMatchesGolden("text", DrawTextScene());
}

// A face keeps the layouts of the texts it drew: the same texts again, and again after so many
// other texts that the kept ones were let go, draw the same pixels.
TEST(GdiGolden, TextDrawnAgainIsTheSame)
{
    ExpectMatchesGolden("text", DrawTextScene());
    // The call before has just drawn these texts, so this one can be served from the kept layouts
    // and must give the same pixels.
    ExpectMatchesGolden("text", DrawTextScene());
    {
        TextCanvas other(200, 20);
        for (const char* face : {"Arial", "Courier New"}) {
            other.Use(face, -13);
            for (int i = 0; i < 1200; ++i) {
                // The multiplication makes every text of the loop different, so each needs a
                // layout of its own: 1200 in each face. The largest product, 1199 * 7919, is about
                // 9.5 million and fits an int.
                const std::string text = "value " + std::to_string(i * 7919);
                TextOutA(other.dc, 2, 2, text.c_str(), static_cast<int>(text.size()));
            }
        }
    }
    ExpectMatchesGolden("text", DrawTextScene());
}

TEST(GdiText, ExtTextOutPlacesCharactersByTheirAdvancesAndFillsTheRectangle)
{
    TextCanvas t(60, 20);
    t.Use("Arial", -13);
    SetBkColor(t.dc, RGB(255, 255, 0));
    RECT r{0, 0, 60, 20};
    // These advances replace the font's own, so the second l starts at x 30 instead of right after
    // the first.
    const INT dx[] = {30, 30};
    ASSERT_TRUE(ExtTextOutA(t.dc, 0, 2, ETO_OPAQUE | ETO_CLIPPED, &r, "ll", 2, dx));
    auto inkIn = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < 20; ++y) {
                COLORREF c = GetPixel(t.dc, x, y);
                // Ink is dark in both red and green. The yellow background has 255 in both, and
                // the pale edges of a smoothed glyph are not counted either.
                n += GetRValue(c) < 128 && GetGValue(c) < 128;
            }
        return n;
    };
    EXPECT_GT(inkIn(0, 6), 0);
    // The gap between the letters has to be empty; with natural advances the second l would stand
    // near the first, not at 30.
    EXPECT_EQ(inkIn(8, 28), 0);
    EXPECT_GT(inkIn(30, 36), 0);
    EXPECT_EQ(GetPixel(t.dc, 50, 18), RGB(255, 255, 0)); // the opaque rectangle
}

namespace {
// What Collect gathers. Its address travels through the enumeration as the LPARAM, so it has to
// outlive the call.
struct Seen {
    std::vector<std::string> fullNames;
    // Collect asks for the enumeration to stop once this many names are stored.
    int stopAfter = 100;
};
// Enumeration callback: checks each font it is handed and stores its full name. A result of 0 ends
// the enumeration, any other lets it go on.
int Collect(const LOGFONTA* font, const TEXTMETRICA* tm, DWORD type, LPARAM data)
{
    auto* seen = reinterpret_cast<Seen*>(data);
    // The LOGFONTA handed to the callback is the first member of an ENUMLOGFONTA, which is where
    // the full name is found.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTA*>(font);
    EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
    EXPECT_GT(tm->tmHeight, 0);
    seen->fullNames.push_back(reinterpret_cast<const char*>(elf->elfFullName));
    return static_cast<int>(seen->fullNames.size()) < seen->stopAfter;
}
} // namespace

TEST(GdiFont, EnumerationNamesTheStylesOfAFaceByTheirFullNames)
{
    TextCanvas t(4, 4);
    Seen s;
    // The enumeration returns what the callback returned last, here 1 because four names stay
    // below the limit of 100.
    EXPECT_EQ(EnumFontFamiliesA(t.dc, "Melkaran II", Collect, reinterpret_cast<LPARAM>(&s)), 1);
    // The form face reports the full names of the form-font table.
    EXPECT_EQ(s.fullNames, (std::vector<std::string>{"Melkaran II", "Melkaran II Bold", "Melkaran II Italic",
                                                      "Melkaran Bold Italic"}));
    Seen stop;
    stop.stopAfter = 2;
    // The second name makes 2 < 2 false, so Collect returns 0 and the enumeration ends with that
    // value.
    EXPECT_EQ(EnumFontFamiliesA(t.dc, "Arial", Collect, reinterpret_cast<LPARAM>(&stop)), 0);
    EXPECT_EQ(stop.fullNames.size(), 2u);
    Seen none;
    // No font matches, so the callback is not called and the result is still 1. Only the empty
    // list tells this from a face that was found.
    EXPECT_EQ(EnumFontFamiliesA(t.dc, "Not A Face", Collect, reinterpret_cast<LPARAM>(&none)), 1);
    EXPECT_TRUE(none.fullNames.empty());
    Seen all;
    // Without a face name the enumeration goes through the families, not the styles of one.
    EnumFontFamiliesA(t.dc, nullptr, Collect, reinterpret_cast<LPARAM>(&all));
    EXPECT_NE(std::find(all.fullNames.begin(), all.fullNames.end(), "Courier New"), all.fullNames.end());
}

namespace {
// Adds to the caller's counter and never resets it, so a caller that enumerates twice must set it
// to 0 itself for a fresh count.
int CountFaces(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data)
{
    ++*reinterpret_cast<int*>(data);
    return 1;
}
} // namespace

TEST(GdiFontResource, AFormFaceIsThereOnlyWhileItsFileIsRegistered)
{
    TextCanvas t(4, 4);
    std::string pi = fvplatform::gdi::FormFontPath("jv2pi_p.ttf");
    ASSERT_EQ(pi, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(fvplatform::gdi::MappedFamily("Melkaran II Pi"), "DejaVu Sans");
    // Font registrations are shared by the tests in the process. This takes away the one the face
    // depends on, and the AddFontResourceA further down brings it back.
    ASSERT_TRUE(RemoveFontResourceA(pi.c_str()));
    EXPECT_FALSE(RemoveFontResourceA(pi.c_str())); // registered once, removed once
    int n = 0;
    EXPECT_EQ(EnumFontFamiliesA(t.dc, "Melkaran II Pi", CountFaces, reinterpret_cast<LPARAM>(&n)), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(fvplatform::gdi::MappedFamily("Melkaran II Pi"), "Liberation Sans"); // the system's substitute
    EXPECT_EQ(fvplatform::gdi::MappedFamily("DejaVu Sans"), "DejaVu Sans");     // the stand-in itself stays
    ASSERT_EQ(AddFontResourceA(pi.c_str()), 1);
    EXPECT_EQ(EnumFontFamiliesA(t.dc, "Melkaran II Pi", CountFaces, reinterpret_cast<LPARAM>(&n)), 1);
    // The count was still 0 after the enumeration above, so this is the one font the face has
    // again.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(fvplatform::gdi::MappedFamily("Melkaran II Pi"), "DejaVu Sans");
}

TEST(GdiFontResource, OnlyAnExistingAbsolutePathIsAdded)
{
    // Each rejected call returns 0, the number of fonts added: a bare name, a relative path, a
    // missing file, null and an empty string.
    EXPECT_EQ(AddFontResourceA("jv2_p.ttf"), 0); // a bare name is never searched for
    EXPECT_EQ(AddFontResourceA("truetype/dejavu/DejaVuSans.ttf"), 0);
    EXPECT_EQ(AddFontResourceA("/nonexistent/jv2_p.ttf"), 0);
    EXPECT_EQ(AddFontResourceA(nullptr), 0);
    EXPECT_EQ(AddFontResourceA(""), 0);
    EXPECT_FALSE(RemoveFontResourceA("/nonexistent/jv2_p.ttf"));
    // A file name that the form-font table does not have gives an empty path.
    EXPECT_EQ(fvplatform::gdi::FormFontPath("other.ttf"), "");
}

TEST(GdiFontResource, RemovingAnAddedFileTakesItsFaceAway)
{
    const char* serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    // Not every system has this file, so the test is skipped when it cannot be read.
    if (access(serif, R_OK) != 0)
        GTEST_SKIP() << "fonts-dejavu-core without its serif face";
    TextCanvas t(4, 4);
    int n = 0;
    EnumFontFamiliesA(t.dc, "DejaVu Serif", CountFaces, reinterpret_cast<LPARAM>(&n));
    // The face must be absent at first even though its file is installed; otherwise the count
    // below would not show that adding the file brought it in.
    ASSERT_EQ(n, 0);
    ASSERT_EQ(AddFontResourceA(serif), 1);
    EnumFontFamiliesA(t.dc, "DejaVu Serif", CountFaces, reinterpret_cast<LPARAM>(&n));
    EXPECT_GT(n, 0);
    ASSERT_TRUE(RemoveFontResourceA(serif));
    // CountFaces adds to what is there, so the count from the enumeration before is cleared first.
    n = 0;
    EnumFontFamiliesA(t.dc, "DejaVu Serif", CountFaces, reinterpret_cast<LPARAM>(&n));
    EXPECT_EQ(n, 0);
    // The rest of the set is untouched by the rebuild.
    EXPECT_EQ(fvplatform::gdi::MappedFamily("Melkaran II Condensed"), "DejaVu Sans Condensed");
}

namespace {

// What a text measures in one face: the metrics and a few extents.
std::string Measured(TextCanvas& t, const char* face, int height, int weight, bool italic)
{
    t.Use(face, height, weight, italic);
    TEXTMETRICA m{};
    EXPECT_TRUE(GetTextMetricsA(t.dc, &m));
    // Everything goes into one string, so two measurements compare with a single ==. For regular
    // Arial at -13 it begins with 15/12/3/6, followed by the widest character and the internal
    // leading.
    std::string out = std::to_string(m.tmHeight) + "/" + std::to_string(m.tmAscent) + "/" +
                      std::to_string(m.tmDescent) + "/" + std::to_string(m.tmAveCharWidth) + "/" +
                      std::to_string(m.tmMaxCharWidth) + "/" + std::to_string(m.tmInternalLeading);
    // Each text adds its width and height; the mix of wide and narrow letters lets a change in
    // single advances show.
    for (const char* text : {"Wages, tips 1234.56", "MWiil|_", "G"}) {
        const SIZE size = t.Extent(text);
        out += ":" + std::to_string(size.cx) + "x" + std::to_string(size.cy);
    }
    return out;
}

} // namespace

// A form file's registration drops only the form faces' kept instances (issue #234): every
// face measures as a fresh instance does, whatever was registered or taken away between.
TEST(GdiFontResource, KeptFacesMeasureAsFreshOnesWhileFormFilesComeAndGo)
{
    const char* const files[] = {"jv2_p.ttf",  "jv2_b.ttf",   "jv2_i.ttf",   "jv2c_p.ttf", "jv2c_b.ttf",
                                 "jv2c_i.ttf", "jv2pi_p.ttf", "ocra2_p.ttf", "ocrbmt.ttf"};
    // One request for a font. The table mixes both signs of height, weights and italics, and a
    // height of 0, which asks for the default size.
    struct Face {
        const char* name;
        int height, weight;
        bool italic;
    };
    // Form faces (one in another case), faces standing in for them, and the dialog face.
    const Face faces[] = {{"Melkaran II Pi", -13, FW_NORMAL, false}, {"DOD-E ZI", -16, FW_NORMAL, false},
                          {"OCR B MT", 12, FW_NORMAL, false},       {"Melkaran II", -11, FW_BOLD, false},
                          {"Melkaran II Condensed", -9, FW_NORMAL, true}, {"melkaran ii pi", 20, FW_BOLD, false},
                          {"MS Sans Serif", -11, FW_NORMAL, false},  {"Arial", -13, FW_BOLD, true},
                          {"DejaVu Sans", 16, FW_NORMAL, false},     {"No Such Face", 0, FW_NORMAL, false}};
    constexpr size_t kFiles = sizeof files / sizeof files[0];
    // The number of registrations expected for each file. It follows each add and remove below,
    // and decides which of the two may come next.
    int registered[kFiles];
    std::fill(std::begin(registered), std::end(registered), 1); // as the environment left them
    TextCanvas t(4, 4);
    // Measures all faces in table order, so the same index means the same face in two results.
    const auto measureAll = [&] {
        std::vector<std::string> all;
        for (const Face& f : faces)
            all.push_back(Measured(t, f.name, f.height, f.weight, f.italic));
        return all;
    };
    // A fixed seed gives the same sequence of changes on each run, so a failing round can be
    // repeated.
    uint32_t seed = 20270103;
    const auto next = [&seed](uint32_t range) {
        // The unsigned arithmetic wraps at 32 bits by definition.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. The result lies in 0 to range - 1.
        return (seed >> 8) % range;
    };
    (void)measureAll(); // every face kept
    for (int round = 0; round < 60; ++round) {
        // Form files registered once more or taken away, mostly down to none.
        for (uint32_t change = next(4); change > 0; --change) {
            const size_t i = next(kFiles);
            const std::string path = FormFontPath(files[i]);
            // A file with no registration can only be added, and no random number is drawn for it.
            // Any other is added again one time in three and otherwise removed, so a count never
            // falls below 0.
            if (registered[i] == 0 || next(3) == 0) {
                ASSERT_EQ(AddFontResourceA(path.c_str()), 1);
                // A file may be registered several times; each add then needs its own remove
                // before the count is back at 0.
                ++registered[i];
            } else {
                ASSERT_TRUE(RemoveFontResourceA(path.c_str()));
                --registered[i];
            }
        }
        // Has to be measured before the folder is set again, since after that no kept instance is
        // left to compare.
        const std::vector<std::string> kept = measureAll();
        SetFormFontFolder(FormFontFolder()); // the plain way: every instance made afresh
        // Same registrations, new instances: a difference from kept means an instance outlived a
        // change that affected it.
        const std::vector<std::string> fresh = measureAll();
        for (size_t f = 0; f < kept.size(); ++f)
            EXPECT_EQ(kept[f], fresh[f]) << "round " << round << " face '" << faces[f].name << "'";
    }
    // Brings each file back to the single registration it started with, which other tests count
    // on. For each file at most one of the two loops runs: a count of 3 is removed twice, a count
    // of 0 is added once.
    for (size_t i = 0; i < kFiles; ++i) {
        const std::string path = FormFontPath(files[i]);
        for (; registered[i] > 1; --registered[i])
            ASSERT_TRUE(RemoveFontResourceA(path.c_str()));
        for (; registered[i] < 1; ++registered[i])
            ASSERT_EQ(AddFontResourceA(path.c_str()), 1);
    }
}
