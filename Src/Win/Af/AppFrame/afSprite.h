// zafSprite: a picture placed on a drawing surface that shows one frame of a
// strip of frames, with a transparent colour, visibility and a depth, telling
// its owner about every change that needs repainting. It draws into an 8-bit
// back buffer with palette-index transparency, or through its bitmap's own
// drawing onto a device context.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCore.h"
#include "Src/Win/Af/AppFrame/afBitmap.h"

class zafDIB;
class zafSprite;

// What a sprite tells its owner.
enum : UINT {
    kafSpriteMoved = 1,
    kafSpriteMovedRedraw = 2,
    kafSpriteDepth = 4,
    kafSpriteDepthRedraw = 8,
    kafSpriteInvalid = 16,
    kafSpriteInvalidRedraw = 32,
    kafSpriteGone = 64,
};

class zafSpriteOwner : public CObject {
public:
    // oldRect only for moves.
    virtual void Notify(zafSprite* sprite, UINT code, uint16_t spriteId, const RECT* newRect, const RECT* oldRect) = 0;
};

class zafSprite : public CObject {
public:
    enum : uint16_t { kPaletteMode = 0x0001, kVisible = 0x0002 };

    zafSprite();
    zafSprite(zpError& status, HINSTANCE module, uint16_t bitmapId, bool paletteMode, uint8_t rows, uint8_t columns,
              COLORREF transparent);
    zafSprite(const zafSprite&) = delete;
    zafSprite& operator=(const zafSprite&) = delete;
    ~zafSprite() override;

    zpError Create(HINSTANCE module, uint16_t bitmapId, bool paletteMode);

    virtual void GetRect(RECT* rect) const;
    virtual zafPalette* GetPalette() const;
    virtual BOOL HitTest(POINT point, uint8_t row = 255, uint8_t column = 255) const;
    virtual void Invalidate(bool redraw);
    virtual int MoveTo(int x, int y, bool redraw);
    virtual int SetDepth(uint16_t depth, bool redraw);
    virtual int SetFrame(uint8_t row, uint8_t column, bool redraw);
    virtual int Show(bool visible, bool redraw);
    virtual void SetOwner(zafSpriteOwner* owner) { mOwner = owner; }
    virtual zpError Draw(zpError& status, zafDIB& destination, const RECT& update, bool transparent, int dx, int dy);
    virtual zpError DrawThrough(zpError& status, HDC dc, const RECT& update, int mode, int dx, int dy);

    void GetFrameRect(RECT* rect) const;
    uint8_t GetRow() const { return mRow; }
    uint8_t GetColumn() const { return mColumn; }
    uint8_t GetRows() const { return mRows; }
    uint8_t GetColumns() const { return mColumns; }
    int GetFrameWidth() const { return mFrameWidth; }
    int GetFrameHeight() const { return mFrameHeight; }
    uint16_t GetDepth() const { return mDepth; }
    uint16_t GetId() const { return mId; }
    POINT GetPosition() const { return POINT{mX, mY}; }
    BOOL IsVisible() const { return (mFlags & kVisible) != 0; }
    bool IsPaletteMode() const { return (mFlags & kPaletteMode) != 0; }
    zafBitmap* GetBitmap() const { return mBitmap; }
    // Palette-relative; -1 without a palette for an index.
    COLORREF GetTransparentColor() const;
    COLORREF GetTransparentValue() const { return mTransparent; }
    COLORREF FrameCenterColor(zpError& status) const;
    void ConvertToDeviceBitmap(zpError& status, HDC dc);

protected:
    // Takes a picture (owned) with its frame layout.
    void SetBitmap(zafBitmap* bitmap, bool paletteMode);
    void SetFrameSize(int width, int height);
    void SetLayout(uint8_t rows, uint8_t columns);
    void SetTransparentValue(COLORREF colour) { mTransparent = colour; }
    // Depth and frame back as they were, without telling the owner.
    void RestoreState(uint16_t depth, uint8_t row, uint8_t column)
    {
        mDepth = depth;
        mRow = row < mRows ? row : 0;
        mColumn = column < mColumns ? column : 0;
    }
    void SetPosition(int x, int y)
    {
        mX = x;
        mY = y;
    }

private:
    uint16_t mFlags = kPaletteMode | kVisible;
    zafBitmap* mBitmap = nullptr;
    int mX = 0;
    int mY = 0;
    uint16_t mDepth = 0;
    uint8_t mRows = 1;
    uint8_t mColumns = 1;
    uint8_t mRow = 0;
    uint8_t mColumn = 0;
    uint16_t mFrameHeight = 0;
    uint16_t mFrameWidth = 0;
    COLORREF mTransparent = 0xFFFFFF;
    zafSpriteOwner* mOwner = nullptr;
    uint16_t mId;
};
