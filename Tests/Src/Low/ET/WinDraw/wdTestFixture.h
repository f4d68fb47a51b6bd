// Resources and test doubles of the window-drawing tests.
//
// One resource source, compiled by the resource compiler: the palette bitmap
// 5600 (sixteen colours), a picture with its data resource, a plain bitmap
// without one, and a picture whose white pixels are meant to be transparent.
// Every bitmap uses the palette's colour order, so palette indexes and
// colours agree in both off-screen kinds. The recording destination logs
// each fill piece and each copy instead of drawing.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/Low/ET/WinDraw/wdBitmap.h"
#include "Src/Low/ET/WinDraw/wdDest.h"
#include "Src/Low/ET/WinDraw/wdDraw.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"

namespace wdtest {

enum : uint32_t {
    kPicture = 7001, // 8 x 6, with data resource 7001
    kPlain = 7002,   // 8 x 8, no data resource
    kMasked = 7003,  // 6 x 6, white ring around a red square
};

// Index: 0 black, 1 white, 2 red, 3 green, 4 blue, 5 grey, 6 silver, 7 yellow, then dark
// colours far from those (a full table of 256, as the header of an 8-bit bitmap implies).
inline std::vector<RGBQUAD> PaletteColors()
{
    std::vector<RGBQUAD> t = {{0, 0, 0, 0},       {255, 255, 255, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},
                              {255, 0, 0, 0},     {128, 128, 128, 0}, {192, 192, 192, 0}, {0, 255, 255, 0}};
    for (int i = 0; t.size() < 256; ++i)
        t.push_back(RGBQUAD{static_cast<BYTE>(i % 8 * 9), static_cast<BYTE>(i / 8 % 8 * 9), static_cast<BYTE>(40 + i / 64), 0});
    return t;
}

inline aftest::BitmapFolder& Folder()
{
    static aftest::BitmapFolder folder;
    return folder;
}

// Compiles and registers an .rc source (paths relative to the bitmap folder).
inline void CompileResources(const std::string& source)
{
    fvrc::Compiler compiler;
    fvrc::CompiledResources out;
    std::string error;
    ASSERT_TRUE(compiler.Compile(source, "draw.rc", Folder().Dir(), out, error)) << error;
    fvrc::Register(out);
}

inline void RegisterTestResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    aftest::BmpSpec palette;
    palette.colors = PaletteColors();
    palette.pixel = [](int x, int y) { return static_cast<uint8_t>(y * 4 + x); };
    Folder().Write("palette.bmp", aftest::MakeBmp(palette));
    aftest::BmpSpec picture;
    picture.width = 8;
    picture.height = 6;
    picture.colors = PaletteColors();
    picture.pixel = [](int x, int y) { return static_cast<uint8_t>(2 + (x / 4) + 2 * (y / 3)); };
    Folder().Write("picture.bmp", aftest::MakeBmp(picture));
    aftest::BmpSpec plain;
    plain.width = 8;
    plain.height = 8;
    plain.colors = PaletteColors();
    plain.pixel = [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 3 : 7); };
    Folder().Write("plain.bmp", aftest::MakeBmp(plain));
    aftest::BmpSpec masked;
    masked.width = 6;
    masked.height = 6;
    masked.colors = PaletteColors();
    masked.pixel = [](int x, int y) { return static_cast<uint8_t>(x >= 2 && x < 4 && y >= 2 && y < 4 ? 2 : 1); };
    Folder().Write("masked.bmp", aftest::MakeBmp(masked));
    CompileResources(R"rc(
5600 BITMAP "palette.bmp"
7001 BITMAP "picture.bmp"
7002 BITMAP "plain.bmp"
7003 BITMAP "masked.bmp"
7001 RCDATA
BEGIN
    5601, 1, 2, 5607, 3, 4, 5604,
    5602, 10, "1, 2, 3, 4", 10, "5-6-7-8", 5605,
    5603, 20, "255, 0, 0", 5606,
    65535
END
)rc");
}

// Logs what a node asks of its destination.
class RecordingDestination : public zwdDestination {
public:
    explicit RecordingDestination(zwdDraw* owner = nullptr, RECT area = RECT{0, 0, 1000, 1000})
        : zwdDestination(owner)
    {
        SetArea(area);
    }
    CSize GetExtent() override { return CSize(GetArea().right, GetArea().bottom); }
    BOOL DrawBitmap(const RECT* dst, const RECT*, const RECT*, zafBitmap*) override
    {
        log.push_back("bitmap " + Text(*dst));
        return TRUE;
    }
    BOOL DrawBitmapClipped(const RECT* dst, const RECT*, zafBitmap*) override
    {
        log.push_back("copy " + Text(*dst));
        return TRUE;
    }
    BOOL DrawBitmapDC(const RECT* dst, const RECT*, zwdBitmapDC*) override
    {
        log.push_back("copy " + Text(*dst));
        return TRUE;
    }
    BOOL DrawCachedBitmap(const RECT*, const RECT*, const zwdBitmapID&) override { return TRUE; }
    BOOL DrawCachedBitmapTransparent(const RECT*, const RECT*, const zwdBitmapID&, COLORREF) override { return TRUE; }
    void FillRects(const RECT* clip, COLORREF colour, const zwdRectList* list) override
    {
        zwdRectIterator pieces;
        pieces.Start(list, *clip, *clip, GetArea());
        RECT d, s;
        while (pieces.Next(d, s)) {
            char c[16];
            std::snprintf(c, sizeof c, " %06X", static_cast<unsigned>(colour));
            log.push_back("fill " + Text(d) + c);
            fills.push_back(d);
        }
    }
    void DrawSprite(const RECT*, zafSprite*) override {}
    void DrawTextInRect(const RECT*, const char*, CFont*, UINT, COLORREF, COLORREF, int) override {}
    zpError CopyTo(zpError& status, zwdDestination*) override { return status; }

    static std::string Text(const RECT& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    std::vector<std::string> log;
    std::vector<RECT> fills;
};

} // namespace wdtest
