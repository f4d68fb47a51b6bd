// Text extents of every mapped face, frozen: a change of the face map, of the
// fonts installed or of the hinting shows here before it moves printed forms.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "Platform/Gdi/Win32Gdi.h"
#include "Tests/Platform/Gdi/GdiFormFonts.h"

namespace {

// Measures fixed strings with GetTextExtentPoint32A and compares width and height with literal
// numbers for a face, height, weight and slant. ExpectFrozen walks a table of such rows through
// one FontCanvas, which makes, selects, measures and deletes a font per row, so no font carries
// over to the next. The tests only supply the tables. The form faces among them need the
// environment in GdiFormFonts.h to have registered their files before the tests run.
struct FontCanvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    ~FontCanvas()
    {
        // The bitmap has to leave the context before it is deleted, so the context's first bitmap
        // goes back in ahead of both deletions.
        SelectObject(dc, oldBmp);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    SIZE Extent(const char* face, int height, int weight, bool italic, const std::string& text)
    {
        // A negative height asks for the character height without internal leading, which is why
        // Arial at -13 measures 15 pixels high.
        HFONT f = CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                              CLIP_TT_ALWAYS, DEFAULT_QUALITY, 0, face);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size));
        SelectObject(dc, old);
        DeleteObject(f);
        return size;
    }
};

const std::string kWords = "Employer identification number";
// Ten characters, so a fixed-pitch face is easy to check by hand: Courier New at -13 advances 8
// pixels each and gives 80.
const std::string kDigits = "12-3456789";

struct Frozen {
    const char* face;
    int height, weight;
    bool italic;
    // A reference, not a copy: the string has to live until ExpectFrozen returns, which the tests
    // ensure with named strings.
    const std::string& text;
    LONG cx, cy;
};

void ExpectFrozen(std::initializer_list<Frozen> cases)
{
    FontCanvas canvas;
    for (const Frozen& c : cases) {
        SIZE s = canvas.Extent(c.face, c.height, c.weight, c.italic, c.text);
        // EXPECT rather than ASSERT, so that one run reports every row that moved, each named by
        // its font request.
        EXPECT_EQ(s.cx, c.cx) << c.face << " " << c.height << " " << c.weight << " " << c.italic;
        EXPECT_EQ(s.cy, c.cy) << c.face << " " << c.height << " " << c.weight << " " << c.italic;
    }
}

TEST(GdiFrozenExtents, EveryMappedFace)
{
    const std::string& words = kWords;
    const std::string& digits = kDigits;
    ExpectFrozen({
        {"Arial", -13, FW_NORMAL, false, words, 179, 15},
        {"Arial", -13, FW_BOLD, false, words, 197, 15},
        {"Arial", -13, FW_NORMAL, true, words, 179, 15},  // the italic keeps the upright advances
        {"Arial", -27, FW_NORMAL, false, words, 373, 30},
        {"Times New Roman", -16, FW_NORMAL, false, words, 200, 18},
        {"Times New Roman", -16, FW_BOLD, false, words, 217, 18},
        {"Courier New", -13, FW_NORMAL, false, digits, 80, 15},
        {"MS Sans Serif", -11, FW_NORMAL, false, words, 148, 13},
        {"Melkaran II", -13, FW_NORMAL, false, words, 179, 15},
        {"Melkaran II Condensed", -13, FW_NORMAL, false, words, 180, 16},
        {"DOD-E ZI", -16, FW_NORMAL, false, digits, 110, 21},
        {"OCR B MT", -14, FW_NORMAL, false, digits, 100, 18},
    });
}

// The ten styles the font target verifies, as the painter asks for them at
// 96 dpi (8 points is 11 pixels, 10 is 13, 12 is 16; weights 399 and 699).
TEST(GdiFrozenExtents, TheVerifiedFormStyles)
{
    const std::string& words = kWords;
    const std::string& digits = kDigits;
    const std::string checks = "GGG"; // the Pi face's check mark
    ExpectFrozen({
        {"Melkaran II", -11, 399, false, words, 148, 13},
        {"Melkaran II", -11, 699, false, words, 167, 13},
        {"Melkaran II", -11, 399, true, words, 148, 13},
        {"Melkaran II Condensed", -11, 399, false, words, 155, 13},
        {"Melkaran II Condensed", -11, 699, false, words, 175, 13},
        {"Melkaran II Condensed", -11, 399, true, words, 155, 13},
        {"Melkaran II Pi", -11, 399, false, checks, 27, 13},
        {"Courier New", -11, 399, false, digits, 70, 12},
        {"DOD-E ZI", -16, 399, false, digits, 110, 21},
        {"OCR B MT", -13, 399, false, digits, 90, 17},
    });
}

}  // namespace
