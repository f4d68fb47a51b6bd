// zafDIB: a device-independent bitmap in memory (information header, colour
// table and pixel rows) kept with a palette. It loads from BMP files, bitmap
// resources and packed bitmaps, is created empty at 8 bits per pixel, draws to
// device contexts, becomes device bitmaps, and composes images pixel by
// pixel: copies with a transparent index, fills through one-bit masks,
// shrinking of double-size masks, rectangles and dotted frames.
//
// Colours are colour values: a top byte of 1 is a palette index used as it
// stands; anything else maps to the nearest entry of the bitmap's palette.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/Win/Af/AppFrame/afBitmap.h"

class zafDIB : public zafBitmap {
public:
    // An empty bitmap of the palette (the application's when none): Create makes its pixels.
    explicit zafDIB(zafPalette* palette = nullptr, bool rgbTable = false);
    // A BMP file.
    zafDIB(zpError& status, const char* path, bool rgbTable, zafPalette* palette);
    // A bitmap resource of a module.
    zafDIB(zpError& status, uint16_t id, bool rgbTable, zafPalette* palette, HINSTANCE module);
    // An empty 8-bit bitmap whose colour table holds palette indexes.
    zafDIB(zpError& status, int width, int height, zafPalette* palette);
    // Takes an information header (owned, as made by operator new[] of bytes) and bits (not owned).
    zafDIB(BITMAPINFO* header, BYTE* bits, zafPalette* palette);
    // Over a packed bitmap in memory (40-byte header, 4-byte colours), without copying.
    zafDIB(const BITMAPINFO* packed, zafPalette* palette);
    zafDIB(const zafDIB&) = delete;
    zafDIB& operator=(const zafDIB&) = delete;
    ~zafDIB() override;

    int GetColorCount() const override;
    int GetBitsPerPixel() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void GetRect(RECT& rect) const override;
    int GetWidthBytes() const override;
    zafPalette* GetPalette() const override { return mPalette; }
    BOOL IsOpaqueAt(POINT point, COLORREF colour = 0xFFFFFF) const override;
    zpError Draw(zpError& status, HDC dc, const RECT& destination, const RECT& source, const RECT& clip,
                 POINT viewportOrigin, bool transparent, COLORREF colour) override;
    virtual zpError CreateDeviceBitmap(HDC dc);
    virtual zafBitmap* CreateBitmapObject(HDC dc);

    zpError LoadFile(const char* path);
    zpError LoadResource(HINSTANCE module, uint16_t id);
    // A packed bitmap of size bytes (resource data).
    zpError LoadPacked(const BYTE* data, size_t size);
    zpError Create(int width, int height);
    zpError AllocateBits(size_t size);
    HBITMAP CreateDeviceBitmapHandle(HDC dc);
    zpError DrawPart(zpError& status, HDC dc, const RECT& part, POINT point);
    zpError RemapToPalette(zpError& status, zafPalette* palette);

    BYTE* GetPixelAddress(int x, int y) const;
    const BITMAPINFO* GetInfo() const { return mInfo; }
    RGBQUAD* GetColorTable() const;
    int GetOrientation() const;
    void EnsurePalette();
    BYTE* GetBits() const { return mBits; }
    bool IsRgbTable() const { return mRgbTable; }
    // The palette index a colour value stands for in this bitmap.
    BYTE ColorIndex(COLORREF colour) const;

    void Blit(const zafDIB& source, const RECT& destination, POINT sourcePoint, const RECT& clip, bool transparent,
              COLORREF colour);
    void FillThroughMask(const zafBitmap& mask, const RECT& destination, POINT sourcePoint, const RECT& clip,
                         COLORREF colour);
    // Tiles source's part into this bitmap; the inherited one tiles this bitmap onto a device.
    using zafBitmap::DrawTiled;
    zpError DrawTiled(zpError& status, const zafDIB& source, const RECT& area, const RECT& part, const RECT& clip,
                      bool transparent, COLORREF colour);
    void ShrinkMask(const zafBitmap& mask, const RECT& destination, POINT sourcePoint, const RECT& clip,
                    const BYTE indexes[4]);
    void FillRect(const RECT& rect, COLORREF colour);
    void DrawDottedFrame(const RECT& rect, COLORREF colour, bool thick);
    void GetDitherIndexes(BYTE indexes[4], COLORREF first, COLORREF second) const;

private:
    void SetHeader(BITMAPINFO* header, bool owned);
    void SetPixel(int x, int y, BYTE index);
    size_t Stride() const;

    zafPalette* mPalette = nullptr;
    BITMAPINFO* mInfo = nullptr;
    bool mRgbTable = true;
    bool mHeaderOwned = false;
    bool mBitsOwned = false;
    BYTE* mBits = nullptr;
};

// A device bitmap of a bitmap resource of the current resource module, made
// for the screen through a device-independent copy; none on failure.
zafBitmap* zafDIBLoadDeviceBitmap(zpError& status, uint16_t id);
