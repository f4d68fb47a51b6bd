// zafPalette: the application's palette, through which every window draws on
// displays of at most 256 colours, with the queries the bitmaps need; and
// zafRealizePalette, which selects and realizes a palette for a scope.
#pragma once

#include <cstdint>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Src/Low/P/Primary/pError.h"

class zafBitmap;

class zafPalette : public CPalette {
public:
    zafPalette() = default;
    // One entry per colour of the bitmap's colour table; nothing when status holds an error.
    zafPalette(zpError& status, const zafBitmap* bitmap);
    zafPalette(const zafPalette&) = delete;
    zafPalette& operator=(const zafPalette&) = delete;
    ~zafPalette() override = default;

    // Builds the palette from a packed bitmap's colour table (RGB form).
    virtual zpError Create(const BITMAPINFO* bitmap);
    BOOL CreateFromLogPalette(const LOGPALETTE* palette);
    HPALETTE GetHandle() const { return static_cast<HPALETTE>(m_hObject); }

    int GetEntryCount() const;
    // The entry of the index's low byte as a palette-relative colour.
    void GetEntryColor(UINT index, COLORREF& colour) const;
    // -1 when no entry can be read.
    int FindNearestColor(COLORREF colour) const;
    BOOL IsIdentityPalette(HDC dc) const;
    zpError MakeIdentityPalette(zpError& status, HDC dc);

    UINT GetEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT GetNearestIndex(COLORREF colour) const;
    BOOL Resize(UINT entries);
};

// A logical palette of count entries (version 0x300), freed with zafFreeLogPalette; null without memory.
LOGPALETTE* zafAllocLogPalette(UINT count);
void zafFreeLogPalette(LOGPALETTE* palette);

// Realizes 256 black entries so that the next realization starts from a clean system palette.
zpError zafClearSystemPalette(zpError& status, HDC dc);
// The first count entries of the system palette; 10250 when none come.
zpError zafGetSystemPaletteEntries(zpError& status, HDC dc, PALETTEENTRY* entries, UINT count);

// Selects a palette (the application's when none is given) into a device
// context as the foreground palette and realizes it; the destructor selects
// the one it replaced back.
class zafRealizePalette : public CObject {
public:
    zafRealizePalette(HDC dc, const CPalette* palette = nullptr);
    zafRealizePalette(UINT& changed, HDC dc, const CPalette* palette = nullptr);
    zafRealizePalette(const zafRealizePalette&) = delete;
    zafRealizePalette& operator=(const zafRealizePalette&) = delete;
    ~zafRealizePalette() override;
    // Selects and realizes again; the entries that changed.
    UINT Realize(const CPalette* palette);

private:
    HDC mDC = nullptr;
    HPALETTE mPrevious = nullptr;
};
