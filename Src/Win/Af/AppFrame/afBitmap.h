// zafBitmap: a device-dependent bitmap that knows its size, depth and the
// application palette, draws itself clipped, tiled and transparent (through a
// monochrome mask made once for a colour) and answers which of its points are
// opaque. The clipping and tiling helpers are shared with the
// device-independent bitmap and the text masks.
#pragma once

#include <cstdint>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Src/Low/P/Primary/pError.h"

class zafPalette;

class zafBitmap : public CBitmap {
public:
    zafBitmap() = default;
    // A bitmap resource of a module (25002 when it does not load).
    zafBitmap(zpError& status, uint16_t id, HINSTANCE module);
    // A bitmap resource of the current resource module by name.
    zafBitmap(zpError& status, LPCSTR name);
    explicit zafBitmap(HBITMAP bitmap);
    zafBitmap(const zafBitmap&) = delete;
    zafBitmap& operator=(const zafBitmap&) = delete;
    ~zafBitmap() override;

    virtual int GetColorCount() const;
    virtual int GetBitsPerPixel() const;
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual void GetRect(RECT& rect) const;
    virtual int GetWidthBytes() const;
    virtual zafPalette* GetPalette() const;
    // The mask object while it holds no bitmap; nothing uses the made mask from outside.
    virtual CBitmap* GetMask() const;
    // colour is used by bitmaps that compare pixels; the mask answers for the others.
    virtual BOOL IsOpaqueAt(POINT point, COLORREF colour = 0xFFFFFF) const;
    virtual zpError DrawAt(zpError& status, HDC dc, int x, int y, bool transparent, COLORREF colour);
    virtual zpError Draw(zpError& status, HDC dc, const RECT& destination, const RECT& source, const RECT& clip,
                         POINT viewportOrigin, bool transparent, COLORREF colour);
    virtual zpError DrawTiled(zpError& status, HDC dc, const RECT& area, const RECT& tile, const RECT& clip,
                              POINT gridOrigin, POINT viewportOrigin, const RECT* exclusions, int exclusionCount,
                              bool transparent, COLORREF colour);
    virtual zpError CreateMask(zpError& status, HDC dc, COLORREF colour);

    // Replaces the platform bitmap (the old one is deleted) and forgets the cached size.
    void Replace(HBITMAP bitmap);
    bool HasMask() const { return mMask && mMask->m_hObject; }

protected:
    CBitmap* mMask = nullptr;
    mutable int mWidth = 0;
    mutable int mHeight = 0;
};

// The destination D cut to non-negative coordinates, to the size of S and to
// the clip; the source is that destination in source coordinates. FALSE
// (both emptied) when nothing remains.
BOOL zafClipBlitRects(RECT& destination, RECT& source, const RECT& wanted, const RECT& sourceRect, const RECT& clip);
// The tiles (columns and rows from the grid origin) that cover area ∩ clip;
// FALSE when that is empty. Tiles of width or height 0 are not allowed.
BOOL zafTileRange(int& firstColumn, int& firstRow, int& lastColumn, int& lastRow, RECT& covered, const RECT& area,
                  const RECT& tile, const RECT& clip, POINT gridOrigin);
