// The whole of zafSprite: frames of a strip placed, shown and hidden.

#include "Src/Win/Af/AppFrame/afSprite.h"

#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

namespace {

uint16_t NextSpriteId()
{
    static uint16_t counter = 0;
    return ++counter;
}

zafPalette* AppPalette()
{
    zafApplication* app = zafGetApplication();
    return app ? app->GetPalette() : nullptr;
}

} // namespace

zafSprite::zafSprite() : mId(NextSpriteId()) {}

zafSprite::zafSprite(zpError& status, HINSTANCE module, uint16_t bitmapId, bool paletteMode, uint8_t rows,
                     uint8_t columns, COLORREF transparent)
    : mRows(rows ? rows : 1), mColumns(columns ? columns : 1), mTransparent(transparent), mId(NextSpriteId())
{
    if (status.IsOK())
        status = Create(module, bitmapId, paletteMode);
}

zafSprite::~zafSprite()
{
    if (mOwner) {
        RECT r;
        GetRect(&r);
        mOwner->Notify(this, kafSpriteGone, mId, &r, nullptr);
    }
    delete mBitmap;
}

zpError zafSprite::Create(HINSTANCE module, uint16_t bitmapId, bool paletteMode)
{
    delete mBitmap;
    mBitmap = nullptr;
    zpError status = 0;
    if (paletteMode) {
        mFlags |= kPaletteMode;
        zafPalette* palette = AppPalette();
        if (!palette)
            return 10250;
        mBitmap = new (std::nothrow) zafDIB(status, bitmapId, false, palette, module);
        if ((mTransparent >> 24) != 0x01) {
            UINT index = palette->GetNearestIndex(mTransparent & 0xFFFFFF);
            mTransparent = PALETTEINDEX(index == CLR_INVALID ? 0 : index);
        }
    } else {
        mFlags &= ~kPaletteMode;
        mBitmap = new (std::nothrow) zafBitmap(status, bitmapId, module);
    }
    if (!mBitmap)
        return 3;
    if (status.IsError())
        return status;
    RECT r;
    mBitmap->GetRect(r);
    mFrameWidth = static_cast<uint16_t>(r.right / mColumns);
    mFrameHeight = static_cast<uint16_t>(r.bottom / mRows);
    return 0;
}

void zafSprite::SetBitmap(zafBitmap* bitmap, bool paletteMode)
{
    delete mBitmap;
    mBitmap = bitmap;
    if (paletteMode)
        mFlags |= kPaletteMode;
    else
        mFlags &= ~kPaletteMode;
}

void zafSprite::SetFrameSize(int width, int height)
{
    mFrameWidth = static_cast<uint16_t>(width);
    mFrameHeight = static_cast<uint16_t>(height);
}

void zafSprite::SetLayout(uint8_t rows, uint8_t columns)
{
    mRows = rows ? rows : 1;
    mColumns = columns ? columns : 1;
    mRow = mColumn = 0;
}

void zafSprite::GetRect(RECT* rect) const { *rect = RECT{mX, mY, mX + mFrameWidth, mY + mFrameHeight}; }

void zafSprite::GetFrameRect(RECT* rect) const
{
    const LONG left = mColumn * mFrameWidth, top = mRow * mFrameHeight;
    *rect = RECT{left, top, left + mFrameWidth, top + mFrameHeight};
}

zafPalette* zafSprite::GetPalette() const { return mBitmap ? mBitmap->GetPalette() : AppPalette(); }

BOOL zafSprite::HitTest(POINT point, uint8_t row, uint8_t column) const
{
    RECT r;
    GetRect(&r);
    if (!mBitmap || point.x < r.left || point.y < r.top || point.x >= r.right || point.y >= r.bottom)
        return FALSE;
    if (row == 255)
        row = mRow;
    if (column == 255)
        column = mColumn;
    POINT inBitmap{point.x - mX + column * mFrameWidth, point.y - mY + row * mFrameHeight};
    return mBitmap->IsOpaqueAt(inBitmap, mTransparent);
}

void zafSprite::Invalidate(bool redraw)
{
    if (!mOwner)
        return;
    RECT r;
    GetRect(&r);
    mOwner->Notify(this, redraw ? kafSpriteInvalidRedraw : kafSpriteInvalid, mId, &r, nullptr);
}

int zafSprite::MoveTo(int x, int y, bool redraw)
{
    if (x == mX && y == mY)
        return 0;
    RECT old;
    GetRect(&old);
    mX = x;
    mY = y;
    if (mOwner) {
        RECT now;
        GetRect(&now);
        mOwner->Notify(this, redraw ? kafSpriteMovedRedraw : kafSpriteMoved, mId, &now, &old);
    }
    return 1;
}

int zafSprite::SetDepth(uint16_t depth, bool redraw)
{
    if (depth == mDepth)
        return 0;
    mDepth = depth;
    if (mOwner) {
        RECT r;
        GetRect(&r);
        mOwner->Notify(this, redraw ? kafSpriteDepthRedraw : kafSpriteDepth, mId, &r, nullptr);
    }
    return 1;
}

int zafSprite::SetFrame(uint8_t row, uint8_t column, bool redraw)
{
    if (row >= mRows || column >= mColumns || (row == mRow && column == mColumn))
        return 0;
    mRow = row;
    mColumn = column;
    Invalidate(redraw);
    return 1;
}

int zafSprite::Show(bool visible, bool redraw)
{
    if (visible == static_cast<bool>(IsVisible()))
        return 0;
    if (visible)
        mFlags |= kVisible;
    else
        mFlags &= ~kVisible;
    Invalidate(redraw);
    return 1;
}

zpError zafSprite::Draw(zpError& status, zafDIB& destination, const RECT& update, bool transparent, int dx, int dy)
{
    auto* picture = dynamic_cast<zafDIB*>(mBitmap);
    if (IsVisible() && picture) {
        RECT d;
        GetRect(&d);
        OffsetRect(&d, dx, dy);
        RECT u = update;
        OffsetRect(&u, dx, dy);
        RECT frame;
        GetFrameRect(&frame);
        destination.Blit(*picture, d, POINT{frame.left, frame.top}, u, transparent, mTransparent);
    }
    return status = 0;
}

zpError zafSprite::DrawThrough(zpError& status, HDC dc, const RECT& update, int mode, int dx, int dy)
{
    if (!IsVisible() || !mBitmap)
        return status = 0;
    RECT d, frame;
    GetRect(&d);
    GetFrameRect(&frame);
    return mBitmap->Draw(status, dc, d, frame, update, POINT{dx, dy}, mode != 0, mTransparent);
}

COLORREF zafSprite::GetTransparentColor() const
{
    if ((mTransparent >> 24) != 0x01)
        return 0x02000000u | (mTransparent & 0xFFFFFF);
    zafPalette* palette = AppPalette();
    if (!palette)
        return static_cast<COLORREF>(-1);
    COLORREF colour = 0;
    palette->GetEntryColor(mTransparent & 0xFF, colour);
    return colour;
}

COLORREF zafSprite::FrameCenterColor(zpError& status) const
{
    auto* picture = dynamic_cast<zafDIB*>(mBitmap);
    zafPalette* palette = AppPalette();
    RECT frame;
    GetFrameRect(&frame);
    const BYTE* p = IsPaletteMode() && picture
                        ? picture->GetPixelAddress((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2)
                        : nullptr;
    if (!p || !palette) {
        status = 10250;
        return 0xFFFFFF;
    }
    COLORREF colour = 0;
    palette->GetEntryColor(*p, colour);
    status = 0;
    return colour;
}

void zafSprite::ConvertToDeviceBitmap(zpError& status, HDC dc)
{
    status = 0;
    auto* picture = dynamic_cast<zafDIB*>(mBitmap);
    if (!IsPaletteMode() || !picture)
        return;
    zafBitmap* copy = picture->CreateBitmapObject(dc);
    if (!copy) {
        status = 3;
        return;
    }
    // The device bitmap's mask compares colours, not indexes.
    if ((mTransparent >> 24) == 0x01) {
        COLORREF colour = GetTransparentColor();
        if (colour != static_cast<COLORREF>(-1))
            mTransparent = colour & 0xFFFFFF;
    }
    SetBitmap(copy, false);
}
