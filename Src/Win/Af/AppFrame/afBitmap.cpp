// The whole of zafBitmap: size, depth, palette, and clipped, tiled and transparent drawing.

#include "Src/Win/Af/AppFrame/afBitmap.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

namespace {

// Inverted rectangles count as empty too, which is what intersecting two disjoint rectangles
// produces.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A memory context compatible with dc (the screen without one), deleted at the end of the scope.
struct MemoryDC {
    explicit MemoryDC(HDC dc) : handle(::CreateCompatibleDC(dc)) {}
    ~MemoryDC()
    {
        if (handle) {
            if (previous)
                ::SelectObject(handle, previous);
            ::DeleteDC(handle);
        }
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    // Only the first object replaced is remembered. The destructor puts it back, so the caller's
    // bitmap is no longer selected when the context is deleted.
    void Select(HGDIOBJ object)
    {
        HGDIOBJ old = ::SelectObject(handle, object);
        if (!previous)
            previous = old;
    }
    HDC handle;
    HGDIOBJ previous = nullptr;
};

} // namespace

// Nothing is scaled: the copy takes the smaller of the wanted and source sizes, and drops what
// lies below coordinate 0 or outside clip. The outputs must not alias the inputs, which are still
// read after the first output is written.
BOOL zafClipBlitRects(RECT& destination, RECT& source, const RECT& wanted, const RECT& sourceRect, const RECT& clip)
{
    const LONG sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    RECT d;
    d.left = std::max<LONG>(wanted.left, 0);
    d.top = std::max<LONG>(wanted.top, 0);
    d.right = std::max<LONG>(std::min(wanted.right, wanted.left + sw), 0);
    d.bottom = std::max<LONG>(std::min(wanted.bottom, wanted.top + sh), 0);
    RECT cut{std::max(d.left, clip.left), std::max(d.top, clip.top), std::min(d.right, clip.right),
             std::min(d.bottom, clip.bottom)};
    if (Empty(cut)) {
        destination = RECT{0, 0, 0, 0};
        source = RECT{0, 0, 0, 0};
        return FALSE;
    }
    destination = cut;
    // The source moves by as much as was cut off. With wanted 10,10,110,60, a 50 x 50 source at
    // 0,0 and clip 20,0,200,200, the destination is 20,10,60,60 and the source 10,0,50,50.
    source.left = cut.left - wanted.left + sourceRect.left;
    source.top = cut.top - wanted.top + sourceRect.top;
    source.right = sourceRect.left - wanted.left + cut.right;
    source.bottom = sourceRect.top - wanted.top + cut.bottom;
    return TRUE;
}

// Columns and rows are counted from gridOrigin and may be negative. On FALSE covered is zeroed but
// the four indexes are left unset, so they must not be read.
BOOL zafTileRange(int& firstColumn, int& firstRow, int& lastColumn, int& lastRow, RECT& covered, const RECT& area,
                  const RECT& tile, const RECT& clip, POINT gridOrigin)
{
    covered = RECT{std::max(area.left, clip.left), std::max(area.top, clip.top), std::min(area.right, clip.right),
                   std::min(area.bottom, clip.bottom)};
    const LONG w = tile.right - tile.left, h = tile.bottom - tile.top;
    if (Empty(covered) || w <= 0 || h <= 0) {
        covered = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // Floor division: with an origin inside the area a truncated quotient
    // would leave the strip before the origin untiled.
    auto floorDiv = [](LONG a, LONG b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); };
    // With the origin at 10, tiles 8 wide and covered.left 0, this gives -2, a tile starting at
    // -6. Truncation would give -1, and the tiling would start at 2.
    firstColumn = floorDiv(covered.left - gridOrigin.x, w);
    firstRow = floorDiv(covered.top - gridOrigin.y, h);
    // The right side is exclusive, hence the 1 taken off: with origin 10, width 8 and
    // covered.right 26 the last column is 1, not an empty column 2.
    lastColumn = floorDiv(covered.right - gridOrigin.x - 1, w);
    lastRow = floorDiv(covered.bottom - gridOrigin.y - 1, h);
    return TRUE;
}

zafBitmap::zafBitmap(zpError& status, uint16_t id, HINSTANCE module)
{
    if (status.IsError())
        return;
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    HBITMAP loaded = ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
    AfxSetResourceHandle(saved);
    // Until Attach succeeds no object owns the handle, so a failed attach has to delete it here.
    if (!loaded || !Attach(loaded)) {
        if (loaded)
            ::DeleteObject(loaded);
        status = 25002;
    }
}

zafBitmap::zafBitmap(zpError& status, LPCSTR name)
{
    if (status.IsError())
        return;
    HBITMAP loaded = ::LoadBitmapA(AfxGetResourceHandle(), name);
    if (!loaded || !Attach(loaded)) {
        if (loaded)
            ::DeleteObject(loaded);
        status = 25002;
    }
}

zafBitmap::zafBitmap(HBITMAP bitmap) { Attach(bitmap); }

zafBitmap::~zafBitmap() { delete mMask; }

void zafBitmap::Replace(HBITMAP bitmap)
{
    DeleteObject();
    Attach(bitmap);
    // A zero size makes the next size query measure the new bitmap.
    mWidth = mHeight = 0;
}

int zafBitmap::GetColorCount() const
{
    switch (GetBitsPerPixel()) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    // Deeper bitmaps have no colour table to count; a missing bitmap, with depth 0, also lands
    // here.
    default: return 0;
    }
}

int zafBitmap::GetBitsPerPixel() const
{
    BITMAP bm{};
    return m_hObject && GetObject(sizeof bm, &bm) ? bm.bmBitsPixel : 0;
}

int zafBitmap::GetWidth() const
{
    if (!mWidth) {
        RECT r;
        GetRect(r);
    }
    return mWidth;
}

int zafBitmap::GetHeight() const
{
    if (!mHeight) {
        RECT r;
        GetRect(r);
    }
    return mHeight;
}

void zafBitmap::GetRect(RECT& rect) const
{
    // The size is measured once and cached, and GetWidth and GetHeight rely on this call to fill
    // the cache. Without a bitmap the cache stays 0 and the next call tries again.
    if (!mWidth || !mHeight) {
        BITMAP bm{};
        if (!m_hObject || !GetObject(sizeof bm, &bm)) {
            rect = RECT{0, 0, 0, 0};
            return;
        }
        mWidth = bm.bmWidth;
        mHeight = bm.bmHeight;
    }
    rect = RECT{0, 0, mWidth, mHeight};
}

int zafBitmap::GetWidthBytes() const
{
    BITMAP bm{};
    return m_hObject && GetObject(sizeof bm, &bm) ? bm.bmWidthBytes : 0;
}

zafPalette* zafBitmap::GetPalette() const
{
    zafApplication* app = zafGetApplication();
    return app ? app->GetPalette() : nullptr;
}

CBitmap* zafBitmap::GetMask() const { return mMask && !mMask->m_hObject ? mMask : nullptr; }

BOOL zafBitmap::IsOpaqueAt(POINT point, COLORREF) const
{
    // Without a mask the whole bitmap is opaque, so even a point outside it gives TRUE.
    if (!mMask)
        return TRUE;
    BITMAP bm{};
    if (!mMask->m_hObject || !mMask->GetObject(sizeof bm, &bm))
        return FALSE;
    if (point.x < 0 || point.y < 0 || point.x >= bm.bmWidth || point.y >= bm.bmHeight)
        return FALSE;
    // The leftmost pixel is the highest bit of its byte. For point 10,2 in a mask with 2 bytes per
    // row, bit is 10 and index 5, and the test uses 0x80 >> 2, or 0x20.
    const long bit = static_cast<long>(point.x) * bm.bmBitsPixel;
    const long index = static_cast<long>(point.y) * bm.bmWidthBytes + bit / 8;
    // GetBitmapBits copies from the start of the bitmap, so the buffer reaches just as far as the
    // byte wanted.
    std::vector<BYTE> bits(static_cast<size_t>(index) + 1);
    if (static_cast<long>(mMask->GetBitmapBits(static_cast<DWORD>(index + 1), bits.data())) < index + 1)
        return FALSE;
    // A set bit marks the transparent colour, so a clear bit means opaque.
    return (bits[static_cast<size_t>(index)] & (0x80 >> (bit % 8))) == 0;
}

// Copying a colour bitmap into a one-bit one turns pixels equal to the source context's background
// colour into 1 and all others into 0. Setting that background to colour therefore yields the
// mask.
zpError zafBitmap::CreateMask(zpError& status, HDC dc, COLORREF colour)
{
    if (mMask)
        return status = 10250;
    // The screen context only serves as a model for the two memory contexts and is released as
    // soon as they exist.
    HDC screen = dc ? nullptr : ::GetDC(nullptr);
    MemoryDC picture(dc ? dc : screen), mask(dc ? dc : screen);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    if (!picture.handle || !mask.handle)
        return status = 149;
    picture.Select(m_hObject);
    mMask = new (std::nothrow) CBitmap;
    if (!mMask)
        return status = 3;
    if (!mMask->CreateBitmap(GetWidth(), GetHeight(), 1, 1, nullptr))
        return status = 3;
    mask.Select(mMask->m_hObject);
    // Declared after picture and so destroyed before it, which keeps the handle valid for as long
    // as realized lives.
    zafRealizePalette realized(picture.handle, GetPalette());
    ::SetBkColor(picture.handle, colour);
    ::BitBlt(mask.handle, 0, 0, GetWidth(), GetHeight(), picture.handle, 0, 0, SRCCOPY);
    return status = 0;
}

zpError zafBitmap::Draw(zpError& status, HDC dc, const RECT& destination, const RECT& source, const RECT& clip,
                        POINT viewportOrigin, bool transparent, COLORREF colour)
{
    RECT d, s;
    // Nothing visible counts as success.
    if (!zafClipBlitRects(d, s, destination, source, clip))
        return status = 0;
    // The mask is built at the first transparent draw and reused afterwards, whatever colour later
    // calls pass.
    if (transparent && !mMask && CreateMask(status, dc, colour).IsError())
        return status;
    MemoryDC picture(dc);
    if (!picture.handle)
        return status = 149;
    picture.Select(m_hObject);
    zafRealizePalette realized(picture.handle, GetPalette());
    // The old origin is kept because each exit after this point has to put it back.
    POINT oldOrigin{0, 0};
    ::SetViewportOrgEx(dc, viewportOrigin.x, viewportOrigin.y, &oldOrigin);
    const int w = d.right - d.left, h = d.bottom - d.top;
    // XOR, AND with the mask, then XOR again. Where the mask is white the destination returns:
    // 0x0F ^ 0x3C is 0x33, and 0x33 ^ 0x3C is 0x0F. Where it is black the AND leaves 0, and the
    // last XOR writes the picture's pixel.
    if (transparent) {
        MemoryDC mask(dc);
        if (!mask.handle) {
            ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
            return status = 149;
        }
        mask.Select(mMask->m_hObject);
        // The mask's bits map through these two; the DC keeps them afterwards.
        ::SetBkColor(dc, 0xFFFFFF);
        ::SetTextColor(dc, 0);
        ::BitBlt(dc, d.left, d.top, w, h, picture.handle, s.left, s.top, SRCINVERT);
        ::BitBlt(dc, d.left, d.top, w, h, mask.handle, s.left, s.top, SRCAND);
        ::BitBlt(dc, d.left, d.top, w, h, picture.handle, s.left, s.top, SRCINVERT);
    } else {
        ::BitBlt(dc, d.left, d.top, w, h, picture.handle, s.left, s.top, SRCCOPY);
    }
    ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    return status = 0;
}

zpError zafBitmap::DrawAt(zpError& status, HDC dc, int x, int y, bool transparent, COLORREF colour)
{
    RECT whole;
    GetRect(whole);
    if (Empty(whole))
        return status = 10250;
    // The placed rectangle is also the clip, so only parts at negative coordinates are cut: at x =
    // -5 drawing starts at 0 with source column 5.
    RECT placed{x, y, x + whole.right, y + whole.bottom};
    return Draw(status, dc, placed, whole, placed, POINT{0, 0}, transparent, colour);
}

zpError zafBitmap::DrawTiled(zpError& status, HDC dc, const RECT& area, const RECT& tile, const RECT& clip,
                             POINT gridOrigin, POINT viewportOrigin, const RECT* exclusions, int exclusionCount,
                             bool transparent, COLORREF colour)
{
    int c0, r0, c1, r1;
    RECT covered;
    if (!zafTileRange(c0, r0, c1, r1, covered, area, tile, clip, gridOrigin))
        return status = 0;
    for (int i = 0; exclusions && i < exclusionCount; ++i)
        if (::ExcludeClipRect(dc, exclusions[i].left, exclusions[i].top, exclusions[i].right, exclusions[i].bottom) ==
            ERROR)
            return status = 3;
    const LONG w = tile.right - tile.left, h = tile.bottom - tile.top;
    // Draw reports through the same status, so it must start out OK for the loops to run, and the
    // first failure ends both.
    status = 0;
    for (int row = r0; row <= r1 && status.IsOK(); ++row)
        for (int column = c0; column <= c1 && status.IsOK(); ++column) {
            RECT cell{gridOrigin.x + column * w, gridOrigin.y + row * h, 0, 0};
            cell.right = cell.left + w;
            cell.bottom = cell.top + h;
            // The last column ends with the covered area: a cell from 26 to 34 with covered.right
            // 30 becomes 4 wide, and Draw copies just the tile's first 4 columns.
            if (column == c1)
                cell.right = std::min(cell.right, covered.right);
            if (row == r1)
                cell.bottom = std::min(cell.bottom, covered.bottom);
            Draw(status, dc, cell, tile, clip, viewportOrigin, transparent, colour);
        }
    // Selecting clip as the region lifts the exclusions again; the context is left with clip, not
    // with the region it had before the call.
    if (exclusions) {
        HRGN region = ::CreateRectRgnIndirect(&clip);
        if (!region)
            return status.IsError() ? status : (status = 3);
        // The context takes a copy of the region, so ours can be deleted at once.
        int selected = ::SelectClipRgn(dc, region);
        ::DeleteObject(region);
        // An error from drawing is kept in preference to this one.
        if (selected == ERROR && status.IsOK())
            status = 10250;
    }
    return status;
}
