// The drawing destinations: bitmap DCs, DC destinations and the drawing mode.

#include "Src/Low/ET/WinDraw/wdDest.h"

#include <algorithm>
#include <new>

#include "Src/Low/ET/WinDraw/wdDraw.h"
#include "Src/Win/Af/AppFrame/afBitmap.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afSprite.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/Af/AppFrame/afTextSprite.h"

namespace {

// Right and bottom are exclusive, so rectangles that merely touch do not meet: {0,0,10,10} and
// {10,0,20,10} give left 10 and right 10, hence false. The result is written even then, so callers
// must test the answer before using it.
bool Intersect(RECT& out, const RECT& a, const RECT& b)
{
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

constexpr POINT kNoOffset{0, 0};

} // namespace

int zwdDisplayColorClass()
{
    zafSysInfo info;
    info.Update();
    return zafSysInfo::GetColorClass();
}

bool zwdDrawingMode::UseDIB()
{
    // -1 means not decided yet. The first call asks the display and stores 1 or 0, so a later
    // change of display depth goes unnoticed while the stored answer stands.
    if (useDIB == -1)
        useDIB = zwdDisplayColorClass() >= 3 ? 1 : 0;
    return useDIB == 1;
}

zwdDrawingMode& zwdGetDrawingMode()
{
    static zwdDrawingMode mode;
    return mode;
}

// ---- the bitmap device context ----

zwdBitmapDC::zwdBitmapDC(CBitmap* bitmap) : mBitmap(bitmap)
{
    // When no DC can be made, m_hDC stays null and nothing is selected; users of this class test
    // m_hDC to see whether it can be drawn with.
    if (CreateCompatibleDC(nullptr))
        Select();
}

zwdBitmapDC::zwdBitmapDC(int width, int height)
{
    CBitmap* made = new (std::nothrow) CBitmap;
    if (!made)
        return;
    // The bitmap is made to match the screen, because one made to match a fresh memory DC would be
    // monochrome.
    HDC screen = ::GetDC(nullptr);
    CDC screenDC(screen);
    BOOL ok = screen && made->CreateCompatibleBitmap(&screenDC, width, height);
    // The screen DC is only borrowed. Clearing both handles keeps the CDC destructor from deleting
    // it, and ReleaseDC gives it back.
    screenDC.m_hDC = screenDC.m_hAttribDC = nullptr;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    if (!ok) {
        delete made;
        return;
    }
    mBitmap = made;
    mOwnsBitmap = 1;
    if (CreateCompatibleDC(nullptr))
        Select();
}

void zwdBitmapDC::Select()
{
    // The previous bitmap and palette are remembered because the destructor must put them back
    // before anything is deleted.
    mPreviousBitmap = ::SelectObject(m_hDC, mBitmap ? mBitmap->m_hObject : nullptr);
    if (zafPalette* palette = zwdGetSharedPalette()) {
        mPreviousPalette = ::SelectPalette(m_hDC, palette->GetHandle(), FALSE);
        ::RealizePalette(m_hDC);
    }
}

zwdBitmapDC::~zwdBitmapDC()
{
    // GDI does not delete a bitmap that is still selected into a DC, so the old objects go back
    // first, then an owned bitmap is deleted, and the DC last. Deselecting the shared palette also
    // leaves its owner free to delete it.
    if (m_hDC) {
        if (mPreviousPalette)
            ::SelectPalette(m_hDC, mPreviousPalette, FALSE);
        if (mPreviousBitmap)
            ::SelectObject(m_hDC, mPreviousBitmap);
    }
    if (mOwnsBitmap)
        delete mBitmap;
    DeleteDC();
}

CSize zwdBitmapDC::GetSize() const
{
    BITMAP info{};
    if (!mBitmap || !mBitmap->GetBitmap(&info))
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

BOOL zwdBitmapDC::BlitTo(CDC* dc, const RECT* dst, const RECT* src)
{
    if (!mBitmap || !dc || !dst || !src)
        return FALSE;
    RECT d = *dst;
    zwdCutRectToSize(d, *src);
    return dc->BitBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, this, src->left, src->top, SRCCOPY);
}

BOOL zwdBitmapDC::BlitFrom(CDC* dc, const RECT* src, const RECT* dst)
{
    if (!mBitmap || !dc || !dst || !src)
        return FALSE;
    // BitBlt does not scale: the size comes from dst, and only the left and top of src are read.
    return BitBlt(dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top, dc, src->left, src->top,
                  SRCCOPY);
}

// ---- the shared parts ----

void zwdDestination::CopyRects(zwdDestination* target, RECT& dst, RECT& src) const
{
    // The image holds its owner's area starting at (0,0), so an owner at {20,10,120,60} gives src
    // {0,0,100,50}. Between two images of the same owner dst is that same rectangle; for another
    // owner's target it is the owner's place mapped into that target.
    const RECT& own = mOwner ? mOwner->GetRect() : mArea;
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    src = RECT{0, 0, width, height};
    if (!mOwner || target->GetOwner() == mOwner)
        dst = src;
    else
        dst = mOwner->MapRectToDestination(own, target);
}

zpError zwdDestination::TileCachedBitmap(zpError& status, const RECT* area, const RECT* tile, const zwdBitmapID& key,
                                         const zwdRectList* list, POINT origin)
{
    // An error already in status passes through untouched, so a caller can chain steps and check
    // once at the end.
    if (status.IsError())
        return status;
    const LONG tileWidth = tile->right - tile->left, tileHeight = tile->bottom - tile->top;
    RECT visible;
    // A tile without width or height has no range: nothing to draw.
    if (tileWidth <= 0 || tileHeight <= 0 || !Intersect(visible, *area, mArea))
        return status;
    // Tiles are counted from origin, and only those touching the visible part are drawn. With
    // origin 0, tile width 8 and visible 10 to 30, the columns run from 10/8 = 1 to 29/8 = 3. The
    // -1 is there because right is exclusive: a visible right of 24 ends at column 2, not at an
    // empty column 3.
    const LONG firstColumn = (visible.left - origin.x) / tileWidth;
    const LONG firstRow = (visible.top - origin.y) / tileHeight;
    const LONG lastColumn = (visible.right - origin.x - 1) / tileWidth;
    const LONG lastRow = (visible.bottom - origin.y - 1) / tileHeight;
    const bool dib = zwdUseDIB();
    // The bitmap is fetched once and its reference held through the whole loop, so the cache entry
    // stays in use while tiles are drawn.
    zafBitmap* bitmap = dib ? static_cast<zafBitmap*>(zwdGetBitmapDIB(key)) : zwdGetBitmapDDB(key);
    if (!bitmap) {
        // The fetch counts a reference even when it answers null; without this release the entry
        // would stay in use.
        zwdReleaseBitmap(key);
        return status = zpError(kwdBadText);
    }
    for (LONG row = firstRow; row <= lastRow; ++row) {
        for (LONG column = firstColumn; column <= lastColumn; ++column) {
            RECT dst{origin.x + column * tileWidth, origin.y + row * tileHeight, 0, 0};
            // The last column and row are cut to the visible part: in the example above, column 3
            // ends at 30 instead of 32.
            dst.right = std::min(dst.left + tileWidth, visible.right);
            dst.bottom = std::min(dst.top + tileHeight, visible.bottom);
            zwdRectIterator pieces;
            pieces.Start(list, dst, *tile, mArea);
            RECT pieceDst, pieceSrc;
            // A failed piece ends the loop for this tile only; the next tile is still tried.
            while (pieces.Next(pieceDst, pieceSrc))
                if (!DrawBitmap(&pieceDst, &pieceSrc, &mArea, bitmap))
                    break;
        }
    }
    zwdReleaseBitmap(key);
    return status;
}

// ---- device contexts ----

CSize zwdDCDestinationBase::GetExtent()
{
    CDC* dc = GetCDC();
    if (!dc || !dc->m_hAttribDC)
        return CSize(0, 0);
    // Zeroed first, so a failed query answers (0, 0).
    SIZE extent{0, 0};
    ::GetViewportExtEx(dc->m_hAttribDC, &extent);
    return CSize(extent.cx, extent.cy);
}

BOOL zwdDCDestinationBase::DrawBitmap(const RECT* dst, const RECT* src, const RECT* clip, zafBitmap* bitmap)
{
    CDC* dc = GetCDC();
    if (!dc || !bitmap)
        return FALSE;
    zpError status(kNoError);
    bitmap->Draw(status, dc->m_hDC, *dst, *src, *clip, kNoOffset, false, 0xFFFFFF);
    return status.IsOK();
}

BOOL zwdDCDestinationBase::DrawBitmapClipped(const RECT* dst, const RECT* src, zafBitmap* bitmap)
{
    // A DIB destination's CopyTo arrives here when its target is a DC, with the whole image as
    // bitmap.
    return DrawBitmap(dst, src, &mArea, bitmap);
}

BOOL zwdDCDestinationBase::DrawBitmapDC(const RECT* dst, const RECT* src, zwdBitmapDC* bitmapDC)
{
    CDC* dc = GetCDC();
    if (!dc || !bitmapDC)
        return FALSE;
    RECT d = *dst, s = *src;
    // BitBlt knows nothing of mArea, so both rectangles are clipped together on local copies,
    // which keeps source pixels matched to their places. Nothing left to draw counts as success.
    if (!zwdClipRectPair(d, s, mArea))
        return TRUE;
    zwdCutRectToSize(d, s);
    return dc->BitBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, bitmapDC, s.left, s.top, SRCCOPY);
}

BOOL zwdDCDestinationBase::DrawCachedBitmap(const RECT* dst, const RECT* src, const zwdBitmapID& key)
{
    zafBitmap* bitmap = zwdUseDIB() ? static_cast<zafBitmap*>(zwdGetBitmapDIB(key)) : zwdGetBitmapDDB(key);
    BOOL drawn = bitmap ? DrawBitmap(dst, src, &mArea, bitmap) : FALSE;
    // Released only after drawing, since the cache owns the bitmap and may drop the entry once
    // nobody uses it. This also balances a fetch that gave null.
    zwdReleaseBitmap(key);
    return drawn;
}

BOOL zwdDCDestinationBase::DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                                      COLORREF transparent)
{
    CDC* dc = GetCDC();
    if (!dc)
        return FALSE;
    RECT d = *dst, s = *src;
    if (!zwdClipRectPair(d, s, mArea))
        return TRUE;
    // The device bitmap is used here whatever the drawing mode says.
    zafBitmap* bitmap = zwdGetBitmapDDB(key);
    if (!bitmap) {
        zwdReleaseBitmap(key);
        return FALSE;
    }
    const int width = d.right - d.left, height = d.bottom - d.top;
    BOOL result = FALSE;
    {
        // The scratch bitmap has the size of the clipped part: for d {30,20,62,36} it is 32 by 16,
        // and the screen point (30,20) lies at (0,0) in it.
        zwdBitmapDC scratch(width, height);
        if (scratch.m_hDC) {
            // The background has to be copied in first, because pixels of the transparent colour
            // are not painted and must show what lies beneath.
            result = scratch.BitBlt(0, 0, width, height, dc, d.left, d.top, SRCCOPY);
            if (result) {
                zpError status(kNoError);
                const RECT to{0, 0, width, height};
                bitmap->Draw(status, scratch.m_hDC, to, s, to, kNoOffset, true, transparent);
                result = status.IsOK();
            }
            // The result reaches dc in a single copy, and only when both earlier steps worked, so
            // a failure leaves dc unchanged.
            if (result)
                result = dc->BitBlt(d.left, d.top, width, height, &scratch, 0, 0, SRCCOPY);
        }
    }
    zwdReleaseBitmap(key);
    return result;
}

void zwdDCDestinationBase::FillRects(const RECT* clip, COLORREF colour, const zwdRectList* list)
{
    CDC* dc = GetCDC();
    RECT visible;
    if (!dc || !clip || !Intersect(visible, *clip, mArea))
        return;
    CBrush brush;
    if (!brush.CreateSolidBrush(colour))
        return;
    zwdRectIterator pieces;
    // A fill has no source, so the visible rectangle serves as destination, source and clip alike,
    // and the source pieces are ignored.
    pieces.Start(list, visible, visible, visible);
    RECT d, s;
    while (pieces.Next(d, s))
        dc->FillRect(&d, &brush);
}

void zwdDCDestinationBase::DrawSprite(const RECT* clip, zafSprite* sprite)
{
    CDC* dc = GetCDC();
    RECT visible;
    if (!dc || !sprite || !clip || !Intersect(visible, *clip, mArea))
        return;
    zpError status(kNoError);
    sprite->DrawThrough(status, dc->m_hDC, visible, 1, 0, 0);
}

void zwdDCDestinationBase::DrawTextInRect(const RECT* rect, const char* text, CFont* font, UINT format,
                                          COLORREF textColour, COLORREF backColour, int backMode)
{
    CDC* dc = GetCDC();
    RECT visible;
    if (!dc || !rect || !text || !Intersect(visible, *rect, mArea))
        return;
    // With a null font the text uses whatever font the DC already holds. Everything changed here
    // is put back below; a font left selected could not be deleted by its owner.
    CFont* previousFont = font ? dc->SelectObject(font) : nullptr;
    const COLORREF previousText = dc->SetTextColor(textColour);
    const COLORREF previousBack = dc->SetBkColor(backColour);
    const int previousMode = dc->SetBkMode(backMode);
    // The text is laid out in the whole rectangle, not the visible part, so centred or
    // right-aligned text does not shift when partly hidden. A copy is passed because DrawText can
    // change its rectangle.
    RECT r = *rect;
    dc->DrawText(text, -1, &r, format);
    dc->SetTextColor(previousText);
    dc->SetBkColor(previousBack);
    dc->SetBkMode(previousMode);
    if (previousFont)
        dc->SelectObject(previousFont);
}

zpError zwdDCDestinationBase::CopyTo(zpError& status, zwdDestination* /*target*/)
{
    if (status.IsError())
        return status;
    // Drawing has already gone straight to the DC, so there is nothing to copy and only a missing
    // DC is reported.
    if (!GetCDC())
        status = zpError(kwdBadText);
    return status;
}

void zwdDCDestinationBase::ExcludeClipRects(const zwdRectList* list)
{
    CDC* dc = GetCDC();
    if (!dc || !list)
        return;
    // Each call takes more away from the current clip region, whereas SetClipRect replaces that
    // region; exclusions must therefore come after SetClipRect or they are lost.
    for (uint16_t i = 0; i < list->GetCount(); ++i)
        dc->ExcludeClipRect(list->GetAt(i));
}

void zwdDCDestinationBase::SetClipRect(const RECT* rect)
{
    CDC* dc = GetCDC();
    if (!dc || !rect)
        return;
    CRgn region;
    if (!region.CreateRectRgnIndirect(rect))
        return;
    dc->SelectClipRgn(&region);
    // SelectClipRgn works with a copy of the region, so this one can be deleted at once.
    region.DeleteObject();
}

// ---- device bitmaps ----

zwdDDBDestination::zwdDDBDestination(zwdDraw* owner, CBitmap* bitmap) : zwdDCDestinationBase(owner)
{
    mBitmapDC = new (std::nothrow) zwdBitmapDC(bitmap);
    // A wrapper without a DC is dropped here, so elsewhere a non-null mBitmapDC is enough to know
    // that it can be drawn on.
    if (mBitmapDC && !mBitmapDC->m_hDC) {
        delete mBitmapDC;
        mBitmapDC = nullptr;
    }
}

zwdDDBDestination::~zwdDDBDestination() { delete mBitmapDC; }

BOOL zwdDDBDestination::DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                                   COLORREF transparent)
{
    if (!mBitmapDC)
        return FALSE;
    RECT d = *dst, s = *src;
    if (!zwdClipRectPair(d, s, mArea))
        return TRUE;
    zafBitmap* bitmap = zwdGetBitmapDDB(key);
    if (!bitmap) {
        zwdReleaseBitmap(key);
        return FALSE;
    }
    zpError status(kNoError);
    // Unlike the base version, this draws straight onto the image without a scratch bitmap, as the
    // half-finished state is off screen until CopyTo.
    bitmap->Draw(status, mBitmapDC->m_hDC, d, s, mArea, kNoOffset, true, transparent);
    zwdReleaseBitmap(key);
    return status.IsOK();
}

zpError zwdDDBDestination::CopyTo(zpError& status, zwdDestination* target)
{
    if (status.IsError() || !mBitmapDC || !target)
        return status;
    RECT dst, src;
    CopyRects(target, dst, src);
    // The target does the copying through its own DrawBitmapDC, which clips to the target's area.
    if (!target->DrawBitmapDC(&dst, &src, mBitmapDC))
        status = zpError(kwdBadText);
    return status;
}

// ---- 8-bit DIBs ----

CSize zwdDIBDestination::GetExtent()
{
    return mDIB ? CSize(mDIB->GetWidth(), mDIB->GetHeight()) : CSize(0, 0);
}

BOOL zwdDIBDestination::DrawBitmap(const RECT* dst, const RECT* src, const RECT* clip, zafBitmap* bitmap)
{
    // Only another DIB can be copied into this one; a device bitmap or null fails the cast and
    // answers FALSE. From src just the left and top are used, the size coming from dst.
    auto* source = dynamic_cast<zafDIB*>(bitmap);
    if (!mDIB || !source)
        return FALSE;
    mDIB->Blit(*source, *dst, POINT{src->left, src->top}, *clip, false, 0x01000000);
    return TRUE;
}

BOOL zwdDIBDestination::DrawBitmapClipped(const RECT* dst, const RECT* src, zafBitmap* bitmap)
{
    return DrawBitmap(dst, src, &mArea, bitmap);
}

// Draws nothing and answers TRUE, so a CopyTo from a device bitmap onto a DIB leaves both the
// pixels and the status as they were.
BOOL zwdDIBDestination::DrawBitmapDC(const RECT*, const RECT*, zwdBitmapDC*) { return TRUE; }

BOOL zwdDIBDestination::DrawCachedBitmap(const RECT* dst, const RECT* src, const zwdBitmapID& key)
{
    // Tested before the fetch, so this early return has no reference to give back.
    if (!zwdUseDIB())
        return FALSE;
    zafDIB* bitmap = zwdGetBitmapDIB(key);
    BOOL drawn = bitmap ? DrawBitmap(dst, src, &mArea, bitmap) : FALSE;
    zwdReleaseBitmap(key);
    return drawn;
}

BOOL zwdDIBDestination::DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                                   COLORREF transparent)
{
    if (!zwdUseDIB() || !mDIB)
        return FALSE;
    RECT d = *dst, s = *src;
    if (!zwdClipRectPair(d, s, mArea))
        return TRUE;
    zafDIB* bitmap = zwdGetBitmapDIB(key);
    if (bitmap)
        mDIB->Blit(*bitmap, d, POINT{s.left, s.top}, mArea, true, transparent);
    zwdReleaseBitmap(key);
    // After the release the pointer is only compared with null, not followed.
    return bitmap != nullptr;
}

void zwdDIBDestination::FillRects(const RECT* clip, COLORREF colour, const zwdRectList* list)
{
    RECT visible;
    if (!mDIB || !clip || !Intersect(visible, *clip, mArea))
        return;
    zwdRectIterator pieces;
    pieces.Start(list, visible, visible, visible);
    RECT d, s;
    while (pieces.Next(d, s))
        mDIB->FillRect(d, colour);
}

void zwdDIBDestination::DrawSprite(const RECT* clip, zafSprite* sprite)
{
    RECT visible;
    if (!mDIB || !sprite || !clip || !Intersect(visible, *clip, mArea))
        return;
    zpError status(kNoError);
    sprite->Draw(status, *mDIB, visible, true, 0, 0);
}

void zwdDIBDestination::DrawTextInRect(const RECT* rect, const char* text, CFont* font, UINT format,
                                       COLORREF textColour, COLORREF backColour, int backMode)
{
    RECT visible;
    if (!mDIB || !rect || !text || !Intersect(visible, *rect, mArea))
        return;
    zpError status(kNoError);
    // There is no DC to draw text on here, so the text is turned into a sprite and drawn into the
    // DIB through DrawSprite.
    zafTextSprite sprite(status, text, *rect, font ? static_cast<HFONT>(font->m_hObject) : nullptr, format, 0,
                         backColour, 0);
    if (status.IsError())
        return;
    sprite.SetTextColors(textColour, backColour, false);
    // The background must be filled before the sprite is drawn, or it would cover the text.
    if (backMode != TRANSPARENT)
        FillRects(rect, backColour, nullptr);
    DrawSprite(rect, &sprite);
}

zpError zwdDIBDestination::CopyTo(zpError& status, zwdDestination* target)
{
    if (status.IsError() || !target)
        return status;
    RECT dst, src;
    CopyRects(target, dst, src);
    // The target's virtual DrawBitmapClipped picks the way, a DC drawing the image and a DIB
    // blitting it. If mDIB is null, both refuse it and status becomes kwdBadText.
    if (!target->DrawBitmapClipped(&dst, &src, mDIB))
        status = zpError(kwdBadText);
    return status;
}
