// Palettes and device-dependent bitmaps: nearest colours, identity with the
// system palette, realize scopes, the application's palette operations,
// clipping and tiling, masks and transparent drawing.
#include <gtest/gtest.h>

#include <memory>

#include "Src/Win/Af/AppFrame/afBitmap.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Tests/Src/Win/Af/AppFrame/afBitmapFixtures.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using aftest::AppFixture;

// A 256-colour palette screen for the length of a test.
struct PaletteScreen {
    PaletteScreen()
    {
        // Twenty static colours in a palette of 256 leave entries 10 to 245 free, since Windows
        // keeps ten static entries at each end.
        fvplatform::ScreenCaps caps;
        caps.numColors = 20;
        caps.sizePalette = 256;
        caps.paletteDevice = true;
        caps.bitsPixel = 8;
        // The capabilities are switched first, then the system palette is reset so that nothing
        // realized earlier counts as already present, and zafSysInfo is updated last so that it
        // sees the new screen.
        previous = fvplatform::SetScreenCaps(caps);
        fvplatform::ResetSystemPalette();
        zafSysInfo().Update();
    }
    ~PaletteScreen()
    {
        // The steps of the constructor in the same order, with the earlier capabilities, so that
        // later tests find the screen as it was.
        fvplatform::SetScreenCaps(previous);
        fvplatform::ResetSystemPalette();
        zafSysInfo().Update();
    }
    fvplatform::ScreenCaps previous;
};

std::unique_ptr<zafPalette> MakePalette(const std::vector<PALETTEENTRY>& entries)
{
    // The log palette serves only the creation call; it is freed before the palette is returned,
    // so both calls of the pair stay in this function.
    LOGPALETTE* log = zafAllocLogPalette(static_cast<UINT>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        log->palPalEntry[i] = entries[i];
    auto palette = std::make_unique<zafPalette>();
    EXPECT_TRUE(palette->CreateFromLogPalette(log));
    zafFreeLogPalette(log);
    return palette;
}

// A memory context with a 32-bit bitmap of the size, filled with a colour.
struct Canvas {
    Canvas(int w, int h, COLORREF fill)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        // The bitmap that was in the DC is kept, because the destructor needs it to get the canvas
        // bitmap out again.
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all{0, 0, w, h};
        ::FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // in before the two deletions.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The mask drops the top byte of the pixel value. Ask only for points inside the bitmap:
    // CLR_INVALID, the answer for a point outside, would come out as white.
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// A 32-bit device bitmap whose pixels come from a function.
HBITMAP PaintedBitmap(int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    // The canvas is used only as a painting surface. Its bitmap is then taken away from it and
    // handed to the caller, who becomes the owner.
    Canvas c(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(c.dc, x, y, colour(x, y));
    // The painted bitmap must leave the DC before it is handed out, since a bitmap can be selected
    // into only one DC at a time and the canvas DC is about to go.
    SelectObject(c.dc, c.old);
    HBITMAP made = c.bitmap;
    c.bitmap = CreateBitmap(1, 1, 1, 32, nullptr); // the canvas deletes this one
    // The DC holds its original bitmap again at this point, so old receives that one and the
    // canvas destructor works as usual on the 1 by 1 bitmap.
    c.old = SelectObject(c.dc, c.bitmap);
    return made;
}

// ---- Palettes ----

TEST_F(AppFixture, NearestColourPrefersTheExactEntryAndTheLowerIndexOnTies)
{
    auto palette = MakePalette({{0, 0, 0, 0}, {0x80, 0, 0, 0}, {0, 0xFF, 0, 0}, {0xFF, 0, 0, 0}});
    EXPECT_EQ(palette->FindNearestColor(RGB(255, 0, 0)), 3);
    // 0x70 is 0x10 away from entry 1, 0x70 from entry 0 and 0x8F from entry 3, so entry 1 wins.
    EXPECT_EQ(palette->FindNearestColor(RGB(0x70, 0, 0)), 1);
    // (3, 0, 0) lies one step (after the division by 3) from both 1 and 2.
    auto tied = MakePalette({{255, 255, 255, 0}, {0, 0, 0, 0}, {6, 0, 0, 0}});
    EXPECT_EQ(tied->FindNearestColor(RGB(3, 0, 0)), 1);
    // A palette without entries answers -1, so the result must be checked before it is used as an
    // index.
    zafPalette none;
    EXPECT_EQ(none.FindNearestColor(RGB(3, 0, 0)), -1);
}

TEST_F(AppFixture, EntryColoursArePaletteRelative)
{
    auto palette = MakePalette({{1, 2, 3, 0}, {0x10, 0x20, 0x30, 0}});
    COLORREF c = 0;
    palette->GetEntryColor(0x101, c); // only the low byte counts
    // PALETTERGB puts 2 into the top byte, so a plain RGB value with the same three colours would
    // not pass.
    EXPECT_EQ(c, PALETTERGB(0x10, 0x20, 0x30));
    EXPECT_EQ(palette->GetEntryCount(), 2);
}

TEST_F(AppFixture, EveryPaletteIsAnIdentityPaletteOnTrueColour)
{
    // Brings the system information up to the current true-colour screen, where the palette counts
    // as an identity palette even though no DC is given to compare it with.
    zafSysInfo().Update();
    auto palette = MakePalette({{1, 2, 3, 0}, {200, 100, 50, 0}});
    EXPECT_TRUE(palette->IsIdentityPalette(nullptr));
}

TEST_F(AppFixture, RealizingOnAPaletteScreenCountsTheChangedEntries)
{
    HDC dc = CreateCompatibleDC(nullptr);
    auto palette = MakePalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {0, 0, 0, 0}});
    {
        // Starts at 99 so that the 0 below must have been written by the scope.
        UINT changed = 99;
        zafRealizePalette scope(changed, dc, palette.get());
        EXPECT_EQ(changed, 0u); // true colour
    }
    {
        PaletteScreen screen;
        UINT first = 0, second = 0;
        {
            // The scope ends at once, yet the colours stay in the system palette; that is why the
            // second scope finds nothing to change.
            zafRealizePalette scope(first, dc, palette.get());
        }
        {
            zafRealizePalette scope(second, dc, palette.get());
        }
        // Three entries are realized: (1, 2, 3) and (4, 5, 6) take the free entries 10 and 11,
        // while black finds its match among the static entries and changes nothing.
        EXPECT_EQ(first, 2u); // black is a static colour
        EXPECT_EQ(second, 0u);
        PALETTEENTRY system[256];
        zpError status = 0;
        zafGetSystemPaletteEntries(status, dc, system, 256);
        EXPECT_TRUE(status.IsOK());
        EXPECT_EQ(system[10].peRed, 1);
        EXPECT_EQ(system[11].peBlue, 6);
        // Entry 0 of the palette is (1, 2, 3), but that colour landed in system entry 10. The
        // indexes differ, so this is no identity palette although its colours are all present.
        EXPECT_FALSE(palette->IsIdentityPalette(dc));
        // Clearing fills the free entries with black, so the next realization changes them again.
        zafClearSystemPalette(status, dc);
        EXPECT_TRUE(status.IsOK());
        UINT third = 0;
        {
            zafRealizePalette scope(third, dc, palette.get());
        }
        EXPECT_EQ(third, 2u);
    }
    DeleteDC(dc);
}

TEST_F(AppFixture, MakingAnIdentityPaletteKeepsTheStaticEntries)
{
    PaletteScreen screen;
    HDC dc = GetDC(nullptr);
    std::vector<PALETTEENTRY> entries;
    // Red runs from 1 to 196, which fits a byte, and the blue of 77 keeps the entries apart from
    // the usual static colours.
    for (int i = 0; i < 40; ++i)
        entries.push_back(PALETTEENTRY{static_cast<BYTE>(i * 5 + 1), static_cast<BYTE>(i), 77, 0});
    auto palette = MakePalette(entries);
    zpError status = 0;
    palette->MakeIdentityPalette(status, dc);
    ASSERT_TRUE(status.IsOK());
    EXPECT_EQ(palette->GetEntryCount(), 256);
    PALETTEENTRY system[256], own[256];
    ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 256u);
    ASSERT_EQ(palette->GetEntries(0, 256, own), 256u);
    // Samples from both static ranges, 0 to 9 and 246 to 255. The middle is left to
    // IsIdentityPalette below.
    for (int i : {0, 1, 7, 9, 246, 250, 255}) {
        EXPECT_EQ(own[i].peRed, system[i].peRed) << i;
        EXPECT_EQ(own[i].peGreen, system[i].peGreen) << i;
        EXPECT_EQ(own[i].peBlue, system[i].peBlue) << i;
    }
    // Entry 0 was given with red 1, so a red of 0 shows that the static black has replaced it.
    EXPECT_EQ(own[0].peRed, 0);
    EXPECT_EQ(own[255].peRed, 255);
    // The test itself never realizes the palette, so MakeIdentityPalette must already have left it
    // in step with the system palette.
    EXPECT_TRUE(palette->IsIdentityPalette(dc));
    ReleaseDC(nullptr, dc);
}

TEST_F(AppFixture, MakingAnIdentityPaletteOnTrueColourChangesNothing)
{
    HDC dc = GetDC(nullptr);
    auto palette = MakePalette({{1, 2, 3, 0}});
    // Starts with an error on purpose: MakeIdentityPalette sets the status to OK, unlike the
    // zafPalette constructor, which leaves an earlier error standing.
    zpError status = 5;
    palette->MakeIdentityPalette(status, dc);
    EXPECT_TRUE(status.IsOK());
    EXPECT_EQ(palette->GetEntryCount(), 1);
    ReleaseDC(nullptr, dc);
}

TEST_F(AppFixture, NestedRealizeScopesRestoreInReverseOrder)
{
    HDC dc = CreateCompatibleDC(nullptr);
    auto first = MakePalette({{1, 1, 1, 0}});
    auto second = MakePalette({{2, 2, 2, 0}});
    HGDIOBJ before = GetCurrentObject(dc, OBJ_PAL);
    {
        zafRealizePalette outer(dc, first.get());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), first->m_hObject);
        {
            zafRealizePalette inner(dc, second.get());
            EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), second->m_hObject);
        }
        // The inner scope has ended first and put back what it found, which is the outer palette
        // and not the one from before both scopes.
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), first->m_hObject);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), before);
    DeleteDC(dc);
}

TEST_F(AppFixture, ARealizeScopeWithoutAnyPaletteChangesNothing)
{
    // The scope below is given no palette of its own, so the test needs an application that has
    // none either.
    ASSERT_EQ(app->GetPalette(), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    auto mine = MakePalette({{9, 9, 9, 0}});
    // Selected by hand, so that a scope which put any other palette into the DC would show.
    SelectPalette(dc, static_cast<HPALETTE>(mine->m_hObject), FALSE);
    {
        UINT changed = 7;
        zafRealizePalette scope(changed, dc);
        EXPECT_EQ(changed, 0u);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), mine->m_hObject);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), mine->m_hObject);
    // The DC goes first; mine is destroyed only at the end of the function, when no DC holds its
    // palette any more.
    DeleteDC(dc);
}

TEST_F(AppFixture, PaletteComesFromTheBitmapsColourTable)
{
    aftest::BitmapFolder folder;
    aftest::BmpSpec four;
    four.bitCount = 4;
    four.colors = aftest::Ramp(16);
    // RGBQUAD stores blue, green, red, so this entry has red 0x10 and blue 0x30 and must come back
    // as PALETTERGB(0x10, 0x20, 0x30).
    four.colors[5] = RGBQUAD{0x30, 0x20, 0x10, 0};
    zpError status = 0;
    zafDIB dib(status, folder.Write("four.bmp", aftest::MakeBmp(four)).c_str(), true, nullptr);
    ASSERT_TRUE(status.IsOK()) << status.GetCode();
    zafPalette palette(status, &dib);
    ASSERT_TRUE(status.IsOK());
    EXPECT_EQ(palette.GetEntryCount(), 16);
    COLORREF c = 0;
    palette.GetEntryColor(5, c);
    EXPECT_EQ(c, PALETTERGB(0x10, 0x20, 0x30));
    // A true-colour bitmap has no table to build from.
    aftest::BmpSpec deep;
    deep.bitCount = 24;
    zafDIB rgb(status, folder.Write("deep.bmp", aftest::MakeBmp(deep)).c_str(), true, nullptr);
    ASSERT_TRUE(status.IsOK());
    zafPalette none(status, &rgb);
    EXPECT_EQ(status.GetCode(), 10250);
    // With an error already in the status the constructor does nothing: dib has a usable table,
    // yet the palette stays empty and the 3 is kept.
    zpError held = 3;
    zafPalette untouched(held, &dib);
    EXPECT_EQ(held.GetCode(), 3);
    EXPECT_EQ(untouched.GetEntryCount(), 0);
}

TEST_F(AppFixture, ApplicationPaletteComesFromABitmapResourceAndRealizes)
{
    aftest::BitmapFolder folder;
    aftest::BmpSpec bmp;
    bmp.colors = aftest::Ramp(256);
    // In bytes of blue, green, red this is pure red. The other 255 entries are greys, so a search
    // for red can only end at index 10.
    bmp.colors[10] = RGBQUAD{0, 0, 0xFF, 0};
    folder.Write("app.bmp", aftest::MakeBmp(bmp));
    // The file name is relative; CompileBitmaps hands the folder to the compiler, which finds the
    // file written just before.
    folder.CompileBitmaps({{4701, "app.bmp"}});
    ASSERT_TRUE(app->CreatePaletteFromBitmap(nullptr, 4701).IsOK());
    ASSERT_NE(app->GetPalette(), nullptr);
    EXPECT_EQ(app->GetPalette()->GetEntryCount(), 256);
    EXPECT_EQ(app->GetPalette()->FindNearestColor(RGB(0xFF, 0, 0)), 10);
    EXPECT_EQ(app->RealizePalette(nullptr, false), 0u); // true colour
    {
        PaletteScreen screen;
        // The first call finds a freshly reset system palette and changes entries; the second
        // finds these colours in place and answers 0.
        EXPECT_GT(app->RealizePalette(nullptr, true), 0u);
        EXPECT_EQ(app->RealizePalette(nullptr, true), 0u);
    }
    // A missing resource is answered as the resource layer gives it; the palette stays.
    EXPECT_EQ(app->CreatePaletteFromBitmap(nullptr, 4799).GetCode(), 149);
    // A bitmap without colours makes no palette.
    BITMAPINFO deep{};
    deep.bmiHeader.biSize = 40;
    deep.bmiHeader.biBitCount = 24;
    EXPECT_EQ(app->CreatePalette(&deep).GetCode(), 10250);
    app->SetPalette(nullptr);
}

// ---- Clipping and tiling ----

TEST(BlitClipping, NegativeDestinationsMoveTheSource)
{
    RECT d, s;
    // No scaling takes place: 5 pixels are cut at the left and top of both rectangles, so
    // destination 0 to 15 takes source 5 to 20.
    ASSERT_TRUE(zafClipBlitRects(d, s, RECT{-5, -5, 15, 15}, RECT{0, 0, 20, 20}, RECT{0, 0, 100, 100}));
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.top, 0);
    EXPECT_EQ(s.left, 5);
    EXPECT_EQ(s.top, 5);
    EXPECT_EQ(s.right, 20);
    EXPECT_EQ(d.right, 15);
}

TEST(BlitClipping, WideDestinationsAreCutToTheSourceAndToTheClip)
{
    RECT d, s;
    // The destination is 90 wide but the source only 10, so the destination ends at 10 + 10 = 20.
    ASSERT_TRUE(zafClipBlitRects(d, s, RECT{10, 10, 100, 20}, RECT{4, 0, 14, 10}, RECT{0, 0, 100, 100}));
    EXPECT_EQ(d.right, 20);
    EXPECT_EQ(s.left, 4);
    EXPECT_EQ(s.right, 14);
    // The clip takes 2 columns at the left and 5 rows at the bottom, and the source loses the
    // same: columns 2 to 10 and rows 0 to 5 remain.
    ASSERT_TRUE(zafClipBlitRects(d, s, RECT{10, 10, 20, 20}, RECT{0, 0, 10, 10}, RECT{12, 0, 100, 15}));
    EXPECT_EQ(d.left, 12);
    EXPECT_EQ(d.bottom, 15);
    EXPECT_EQ(s.left, 2);
    EXPECT_EQ(s.bottom, 5);
    // Nothing is left inside the clip. Both rectangles still hold the previous result, so the
    // zeros show that a false answer empties them.
    EXPECT_FALSE(zafClipBlitRects(d, s, RECT{10, 10, 20, 20}, RECT{0, 0, 10, 10}, RECT{30, 30, 40, 40}));
    EXPECT_EQ(d.right, 0);
    EXPECT_EQ(s.right, 0);
}

TEST(TileRange, CoversTheVisiblePartFromTheGridOrigin)
{
    // The expected columns and rows are inclusive. With tiles of 10 and a clip from 15 to 35 the
    // columns are 1 to 3, as the last visible pixel is 34. An origin of 5 puts pixel 0 into column
    // -1. Negative positions round down: pixel -1 lies in column -1, where a plain integer
    // division would give 0.
    struct Case {
        RECT area, clip;
        POINT origin;
        int c0, r0, c1, r1;
    } cases[] = {
        {{0, 0, 100, 50}, {0, 0, 1000, 1000}, {0, 0}, 0, 0, 9, 4},
        {{0, 0, 100, 50}, {15, 25, 35, 31}, {0, 0}, 1, 2, 3, 3},
        {{0, 0, 100, 50}, {0, 0, 1000, 1000}, {5, 5}, -1, -1, 9, 4},
        {{-20, -20, 0, 0}, {-20, -20, 0, 0}, {0, 0}, -2, -2, -1, -1},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int c0, r0, c1, r1;
        RECT covered;
        ASSERT_TRUE(zafTileRange(c0, r0, c1, r1, covered, c.area, RECT{0, 0, 10, 10}, c.clip, c.origin));
        EXPECT_EQ(c0, c.c0);
        EXPECT_EQ(r0, c.r0);
        EXPECT_EQ(c1, c.c1);
        EXPECT_EQ(r1, c.r1);
    }
    int c0, r0, c1, r1;
    RECT covered;
    EXPECT_FALSE(zafTileRange(c0, r0, c1, r1, covered, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, RECT{20, 20, 30, 30},
                              POINT{0, 0}));
    // A tile without width has no grid to count in, so the answer is false, just as for an area
    // outside the clip.
    EXPECT_FALSE(zafTileRange(c0, r0, c1, r1, covered, RECT{0, 0, 10, 10}, RECT{0, 0, 0, 10}, RECT{0, 0, 10, 10},
                              POINT{0, 0}));
}

// ---- Device bitmaps ----

TEST_F(AppFixture, DeviceBitmapsAnswerTheirSizeAndDepth)
{
    // Bitmaps of 24 and 32 bits have no colour table and answer 0 colours; the others answer 2 to
    // the power of their depth.
    struct Case {
        UINT bits;
        int colours;
    } cases[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}, {32, 0}};
    for (const Case& c : cases) {
        zafBitmap b(CreateBitmap(10, 7, 1, c.bits, nullptr));
        EXPECT_EQ(b.GetColorCount(), c.colours) << c.bits;
        EXPECT_EQ(b.GetWidth(), 10);
        EXPECT_EQ(b.GetHeight(), 7);
    }
    zafBitmap none;
    // Filled with ones so that the 0 below must come from GetRect, which writes an empty rectangle
    // when there is no bitmap.
    RECT r{1, 1, 1, 1};
    none.GetRect(r);
    EXPECT_EQ(r.right, 0);
    zpError status = 0;
    EXPECT_EQ(none.DrawAt(status, nullptr, 0, 0, false, 0).GetCode(), 10250);
}

TEST_F(AppFixture, MasksMakeTheTransparentColourMissAndAreMadeOnce)
{
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0);
    // The one white pixel lies far right in the last row, so a mix-up of x and y or of the row
    // order would miss it.
    zafBitmap b(PaintedBitmap(20, 3, [&](int x, int y) { return x == 17 && y == 2 ? white : red; }));
    // Before a mask exists, even the white pixel counts as opaque.
    EXPECT_TRUE(b.IsOpaqueAt(POINT{17, 2}));
    zpError status = 0;
    ASSERT_TRUE(b.CreateMask(status, nullptr, white).IsOK());
    EXPECT_FALSE(b.IsOpaqueAt(POINT{17, 2}));
    EXPECT_TRUE(b.IsOpaqueAt(POINT{16, 2}));
    EXPECT_TRUE(b.IsOpaqueAt(POINT{0, 0}));
    EXPECT_FALSE(b.IsOpaqueAt(POINT{20, 0})); // outside
    // A mask for red, if it were made, would turn both answers below around: (17, 2) would become
    // opaque and (3, 1) transparent.
    EXPECT_EQ(b.CreateMask(status, nullptr, red).GetCode(), 10250);
    EXPECT_FALSE(b.IsOpaqueAt(POINT{17, 2})); // still the first mask
    EXPECT_TRUE(b.IsOpaqueAt(POINT{3, 1}));
}

TEST_F(AppFixture, TransparentDrawingLeavesTheBackgroundWhereTheColourWas)
{
    const COLORREF white = RGB(255, 255, 255), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    zafBitmap b(PaintedBitmap(4, 4, [&](int x, int y) { return (x + y) % 2 ? white : blue; }));
    Canvas canvas(10, 10, green);
    zpError status = 0;
    ASSERT_TRUE(b.DrawAt(status, canvas.dc, 3, 3, true, white).IsOK());
    EXPECT_EQ(canvas.At(3, 3), blue);
    // Canvas point (4, 3) is bitmap pixel (1, 0), whose sum is odd: white, therefore left out.
    // Point (6, 6) is pixel (3, 3), blue, and the last one drawn.
    EXPECT_EQ(canvas.At(4, 3), green);
    EXPECT_EQ(canvas.At(6, 6), blue);
    EXPECT_EQ(canvas.At(2, 2), green);
    EXPECT_EQ(canvas.At(7, 7), green);
    // The DC is left with the colours the mask blits used; only the origin comes back.
    EXPECT_EQ(::GetBkColor(canvas.dc), white);
    EXPECT_EQ(::GetTextColor(canvas.dc), RGB(0, 0, 0));
    POINT origin{1, 1};
    ::GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // An opaque draw with a viewport origin and a clip.
    Canvas plain(10, 10, green);
    // The rectangles are shifted by the viewport origin, so pixel (0, 0) lands on (5, 1). The clip
    // is shifted with them and lets only canvas columns 5 and 6 through.
    ASSERT_TRUE(b.Draw(status, plain.dc, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, RECT{0, 0, 2, 4}, POINT{5, 1}, false, 0)
                    .IsOK());
    EXPECT_EQ(plain.At(5, 1), blue);
    EXPECT_EQ(plain.At(6, 1), white);
    EXPECT_EQ(plain.At(7, 1), green); // clipped
}

TEST_F(AppFixture, TilingRepeatsTheTileAndCutsTheLastOnes)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), grey = RGB(9, 9, 9);
    zafBitmap b(PaintedBitmap(3, 2, [&](int x, int) { return x == 0 ? red : blue; }));
    Canvas canvas(12, 8, grey);
    zpError status = 0;
    // The rectangle of the first tile, so exactly that tile is left out.
    RECT excluded{0, 0, 3, 2};
    ASSERT_TRUE(b.DrawTiled(status, canvas.dc, RECT{0, 0, 8, 5}, RECT{0, 0, 3, 2}, RECT{0, 0, 12, 8}, POINT{0, 0},
                            POINT{0, 0}, &excluded, 1, false, 0)
                    .IsOK());
    EXPECT_EQ(canvas.At(0, 0), grey); // excluded
    EXPECT_EQ(canvas.At(3, 0), red);
    // Tiles start at columns 0, 3 and 6 and at rows 0, 2 and 4. The last column of tiles shows two
    // of its three pixels, the last row one of its two.
    EXPECT_EQ(canvas.At(6, 4), red);
    EXPECT_EQ(canvas.At(7, 4), blue);
    EXPECT_EQ(canvas.At(8, 4), grey); // the area ends at 8
    EXPECT_EQ(canvas.At(0, 5), grey);
}

} // namespace
