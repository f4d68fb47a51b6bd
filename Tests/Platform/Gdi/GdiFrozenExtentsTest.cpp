// Text extents of every mapped face, frozen: a change of the face map, of the
// fonts installed or of the hinting shows here before it moves printed forms.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Gdi/Win32Gdi.h"

namespace {

struct FontCanvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    ~FontCanvas()
    {
        SelectObject(dc, oldBmp);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    SIZE Extent(const char* face, int height, int weight, bool italic, const std::string& text)
    {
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

TEST(GdiFrozenExtents, EveryMappedFace)
{
    const std::string words = "Employer identification number";
    const std::string digits = "12-3456789";
    struct Case {
        const char* face;
        int height, weight;
        bool italic;
        const std::string& text;
        LONG cx, cy;
    } cases[] = {
        {"Arial", -13, FW_NORMAL, false, words, 179, 15},
        {"Arial", -13, FW_BOLD, false, words, 197, 15},
        {"Arial", -13, FW_NORMAL, true, words, 179, 15},  // the italic keeps the upright advances
        {"Arial", -27, FW_NORMAL, false, words, 373, 30},
        {"Times New Roman", -16, FW_NORMAL, false, words, 200, 18},
        {"Times New Roman", -16, FW_BOLD, false, words, 217, 18},
        {"Courier New", -13, FW_NORMAL, false, digits, 80, 15},
        {"MS Sans Serif", -11, FW_NORMAL, false, words, 176, 13},
        {"Melkaran II", -13, FW_NORMAL, false, words, 179, 15},
        {"Melkaran II Condensed", -13, FW_NORMAL, false, words, 180, 15},
        {"DOD-E ZI", -16, FW_NORMAL, false, digits, 110, 21},
        {"OCR B MT", -14, FW_NORMAL, false, digits, 100, 18},
    };
    FontCanvas canvas;
    for (const Case& c : cases) {
        SIZE s = canvas.Extent(c.face, c.height, c.weight, c.italic, c.text);
        EXPECT_EQ(s.cx, c.cx) << c.face << " " << c.height << " " << c.weight << " " << c.italic;
        EXPECT_EQ(s.cy, c.cy) << c.face << " " << c.height << " " << c.weight << " " << c.italic;
    }
}

}  // namespace
