// The palette screen of the drawing layer: the system palette, realizing,
// static colours and resizing; bitmaps by ordinal; waits on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"

namespace {

// Runs the palette calls against a simulated 256-colour screen and reads back where colours land
// in the system palette. PaletteScreen installs the capabilities of such a screen for its own
// scope and then restores the earlier ones, resetting the system palette both times because that
// state outlives a test. Palette builds the logical palettes, which have to be selected into a
// context before they are realized. The resizing, bitmap and clock tests run without that screen.
struct PaletteScreen {
    PaletteScreen()
    {
        fvplatform::ScreenCaps caps;
        caps.numColors = 20;
        caps.sizePalette = 256;
        caps.paletteDevice = true;
        caps.bitsPixel = 8;
        // SetScreenCaps hands back the capabilities it replaces, which the destructor needs to
        // undo the change.
        previous = fvplatform::SetScreenCaps(caps);
        fvplatform::ResetSystemPalette();
    }
    ~PaletteScreen()
    {
        fvplatform::SetScreenCaps(previous);
        fvplatform::ResetSystemPalette();
    }
    fvplatform::ScreenCaps previous;
};

HPALETTE Palette(const std::vector<PALETTEENTRY>& entries)
{
    // The 8 bytes already include one entry of LOGPALETTE, so even an empty list gives a complete
    // structure.
    std::vector<BYTE> bytes(8 + 4 * entries.size());
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        log->palPalEntry[i] = entries[i];
    return CreatePalette(log);
}

TEST(PaletteScreen, RealizingPlacesNewColoursAfterTheStaticOnes)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE p = Palette({{0, 0, 0, 0}, {10, 20, 30, 0}, {255, 255, 255, 0}, {40, 50, 60, 0}});
    SelectPalette(dc, p, FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u); // true colour
    PALETTEENTRY system[256];
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 20u);
    {
        PaletteScreen screen;
        // Of the four colours only two are new. They go to 10 and 11, because the static colours
        // hold the first ten and last ten places.
        EXPECT_EQ(RealizePalette(dc), 2u); // black and white are static
        // Realizing again changes nothing, since the colours are already in place.
        EXPECT_EQ(RealizePalette(dc), 0u);
        ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 256u);
        EXPECT_EQ(system[10].peRed, 10);
        EXPECT_EQ(system[11].peBlue, 60);
        EXPECT_EQ(system[255].peGreen, 255);
        // Without collapsing every entry takes a place of its own.
        HPALETTE own = Palette({{0, 0, 0, PC_NOCOLLAPSE}, {1, 1, 1, 0}});
        SelectPalette(dc, own, FALSE);
        // PC_NOCOLLAPSE stops black from sharing the static black, so both entries count, and they
        // take places 10 and 11 over the earlier colours.
        EXPECT_EQ(RealizePalette(dc), 2u);
        GetSystemPaletteEntries(dc, 0, 256, system);
        EXPECT_EQ(system[10].peRed, 0);
        EXPECT_EQ(system[11].peRed, 1);
        // The stock palette goes in first so that the context no longer holds the one being
        // deleted.
        SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DeleteObject(own);
    }
    DeleteDC(dc);
    DeleteObject(p);
}

TEST(PaletteScreen, NoStaticUseFreesAllButBlackAndWhite)
{
    PaletteScreen screen;
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_NOSTATIC), static_cast<UINT>(SYSPAL_STATIC));
    EXPECT_EQ(GetSystemPaletteUse(dc), static_cast<UINT>(SYSPAL_NOSTATIC));
    HPALETTE p = Palette({{7, 7, 7, 0}});
    SelectPalette(dc, p, FALSE);
    // Only black at 0 and white at 255 stay reserved now, so the first new colour lands at 1
    // instead of 10.
    EXPECT_EQ(RealizePalette(dc), 1u);
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(dc, 0, 256, system);
    EXPECT_EQ(system[1].peRed, 7);
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_STATIC), static_cast<UINT>(SYSPAL_NOSTATIC));
    GetSystemPaletteEntries(dc, 0, 256, system);
    EXPECT_EQ(system[1].peRed, 0x80); // the static colour is back
    EXPECT_EQ(SetSystemPaletteUse(dc, 9), static_cast<UINT>(SYSPAL_ERROR));
    EXPECT_EQ(SetSystemPaletteUse(nullptr, SYSPAL_STATIC), static_cast<UINT>(SYSPAL_ERROR));
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    DeleteObject(p);
}

TEST(PaletteScreen, ResizingKeepsEntriesAndAddsBlackOnes)
{
    HPALETTE p = Palette({{9, 8, 7, 0}, {1, 2, 3, 0}});
    ASSERT_TRUE(ResizePalette(p, 5));
    PALETTEENTRY e[5];
    ASSERT_EQ(GetPaletteEntries(p, 0, 5, e), 5u);
    EXPECT_EQ(e[0].peRed, 9);
    EXPECT_EQ(e[4].peRed, 0);
    ASSERT_TRUE(ResizePalette(p, 1));
    // A count of 0 with no buffer asks for the number of entries.
    EXPECT_EQ(GetPaletteEntries(p, 0, 0, nullptr), 1u);
    EXPECT_FALSE(ResizePalette(p, 0));
    EXPECT_FALSE(ResizePalette(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 30));
    EXPECT_FALSE(ResizePalette(nullptr, 3));
    DeleteObject(p);
}

TEST(PaletteScreen, BitmapsLoadByOrdinalInWideForm)
{
    // A packed 1 x 1 bitmap at 8 bits with a two-colour table.
    std::vector<BYTE> packed(40 + 8 + 4, 0);
    // The colour count of 2 keeps the table at 8 bytes; a count of 0 would mean 256 entries at
    // this depth, far more than the buffer holds.
    BITMAPINFOHEADER h{40, 1, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
    std::memcpy(packed.data(), &h, sizeof h);
    packed[44] = 0xFF; // entry 1 blue
    packed[48] = 1;
    fvplatform::RegisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEA(4790), packed.data(), packed.size());
    HBITMAP b = LoadBitmapW(nullptr, MAKEINTRESOURCEW(4790));
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(b, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 1);
    DeleteObject(b);
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(4791)), nullptr);
}

TEST(VirtualClock, SleepingMovesTheClockOn)
{
    const DWORD before = GetTickCount();
    Sleep(10);
    // The difference is exactly 10 because the clock moves by the sleep itself, and unsigned
    // subtraction stays right if the counter wraps.
    EXPECT_EQ(GetTickCount() - before, 10u);
}

} // namespace
