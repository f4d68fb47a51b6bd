// zafPalette: the application's palette, through which every window draws on
// displays of at most 256 colours.
//
// Declared here with the operations the application object calls; building
// a palette from a bitmap comes with the bitmaps, and until then Create
// reports 10250 (no palette).
#pragma once

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Low/P/Primary/pError.h"

class zafPalette {
public:
    zafPalette() = default;
    zafPalette(const zafPalette&) = delete;
    zafPalette& operator=(const zafPalette&) = delete;
    virtual ~zafPalette();
    // Builds the palette from the colour table of a device-independent bitmap.
    virtual zpError Create(const BITMAPINFO* bitmap);
    HPALETTE GetHandle() const { return mPalette; }

protected:
    HPALETTE mPalette = nullptr;
};

// Selects and realizes palette in dc; the number of entries that changed.
UINT zafRealizePalette(HDC dc, const zafPalette* palette);
