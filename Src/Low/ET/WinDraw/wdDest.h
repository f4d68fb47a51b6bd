// Drawing destinations: the surfaces a window's drawing nodes draw into.
//
// A node draws into the paint's own device context, or, to avoid flicker,
// into an off-screen bitmap that is copied to the window at the end: a
// device bitmap in a memory context (displays of fewer than 256 colours), or
// an 8-bit DIB of the shared palette's indexes. Every kind offers the same
// operations; each clips what it draws to its area, in its owner's
// coordinates. Which off-screen kind the process uses is decided once, on
// first use, from the display's colour class.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/ET/WinDraw/wdBitmap.h"
#include "Src/Low/ET/WinDraw/wdRect.h"
#include "Src/Low/P/Primary/pError.h"

class zafBitmap;
class zafDIB;
class zafSprite;
class zwdDraw;

// The display colour class (2 fewer than 256 colours, 3 a 256-colour palette, 4 more), read now.
int zwdDisplayColorClass();

// The process-wide drawing mode.
struct zwdDrawingMode {
    int32_t buffering = 1; // draw through off-screen destinations
    int32_t useDIB = -1;   // -1 until the first question
    // Decided on the first call, from the display colour class (3 or more: DIB).
    bool UseDIB();
    void SetBuffering() { buffering = 1; }
};
zwdDrawingMode& zwdGetDrawingMode();
inline bool zwdUseDIB() { return zwdGetDrawingMode().UseDIB(); }

// A memory device context over a bitmap, with the shared palette selected;
// its destructor undoes the selections.
class zwdBitmapDC : public CDC {
public:
    // Over a bitmap the caller keeps (may be null).
    explicit zwdBitmapDC(CBitmap* bitmap);
    // Over a new bitmap of the screen's kind, owned.
    zwdBitmapDC(int width, int height);
    zwdBitmapDC(const zwdBitmapDC&) = delete;
    zwdBitmapDC& operator=(const zwdBitmapDC&) = delete;
    ~zwdBitmapDC() override;

    CSize GetSize() const;
    // From this context at src's top-left into dc at dst (dst cut to src's size).
    BOOL BlitTo(CDC* dc, const RECT* dst, const RECT* src);
    // From dc at src's top-left into this context at dst.
    BOOL BlitFrom(CDC* dc, const RECT* src, const RECT* dst);
    CBitmap* GetBitmap() const { return mBitmap; }

private:
    void Select();

    CBitmap* mBitmap = nullptr;
    int32_t mOwnsBitmap = 0;
    HGDIOBJ mPreviousBitmap = nullptr;
    HPALETTE mPreviousPalette = nullptr;
};

class zwdDestination {
public:
    explicit zwdDestination(zwdDraw* owner) : mOwner(owner) {}
    zwdDestination(const zwdDestination&) = delete;
    zwdDestination& operator=(const zwdDestination&) = delete;
    virtual ~zwdDestination() = default;

    virtual CSize GetExtent() = 0;
    virtual BOOL IsOffscreen() { return FALSE; }
    virtual BOOL DrawBitmap(const RECT* dst, const RECT* src, const RECT* clip, zafBitmap* bitmap) = 0;
    virtual BOOL DrawBitmapClipped(const RECT* dst, const RECT* src, zafBitmap* bitmap) = 0;
    virtual BOOL DrawBitmapDC(const RECT* dst, const RECT* src, zwdBitmapDC* bitmapDC) = 0;
    virtual BOOL DrawCachedBitmap(const RECT* dst, const RECT* src, const zwdBitmapID& key) = 0;
    virtual BOOL DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                             COLORREF transparent) = 0;
    virtual zpError TileCachedBitmap(zpError& status, const RECT* area, const RECT* tile, const zwdBitmapID& key,
                                     const zwdRectList* list, POINT origin);
    virtual void FillRects(const RECT* clip, COLORREF colour, const zwdRectList* list) = 0;
    virtual void DrawSprite(const RECT* clip, zafSprite* sprite) = 0;
    virtual void DrawTextInRect(const RECT* rect, const char* text, CFont* font, UINT format, COLORREF textColour,
                                COLORREF backColour, int backMode) = 0;
    virtual zpError CopyTo(zpError& status, zwdDestination* target) = 0;
    virtual void ExcludeClipRects(const zwdRectList* /*list*/) {}
    virtual void SetClipRect(const RECT* /*rect*/) {}

    zwdDraw* GetOwner() const { return mOwner; }
    const RECT& GetArea() const { return mArea; }
    void SetArea(const RECT& area) { mArea = area; }

protected:
    // The owner's rectangle in the target owner's coordinates, and its size at (0, 0).
    void CopyRects(zwdDestination* target, RECT& dst, RECT& src) const;

    zwdDraw* mOwner;
    RECT mArea{0, 0, 0, 0};
};

class zwdDCDestinationBase : public zwdDestination {
public:
    using zwdDestination::zwdDestination;

    CSize GetExtent() override;
    BOOL DrawBitmap(const RECT* dst, const RECT* src, const RECT* clip, zafBitmap* bitmap) override;
    BOOL DrawBitmapClipped(const RECT* dst, const RECT* src, zafBitmap* bitmap) override;
    BOOL DrawBitmapDC(const RECT* dst, const RECT* src, zwdBitmapDC* bitmapDC) override;
    BOOL DrawCachedBitmap(const RECT* dst, const RECT* src, const zwdBitmapID& key) override;
    BOOL DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                     COLORREF transparent) override;
    void FillRects(const RECT* clip, COLORREF colour, const zwdRectList* list) override;
    void DrawSprite(const RECT* clip, zafSprite* sprite) override;
    void DrawTextInRect(const RECT* rect, const char* text, CFont* font, UINT format, COLORREF textColour,
                        COLORREF backColour, int backMode) override;
    zpError CopyTo(zpError& status, zwdDestination* target) override;
    void ExcludeClipRects(const zwdRectList* list) override;
    void SetClipRect(const RECT* rect) override;
    virtual CDC* GetCDC() = 0;
};

class zwdDCDestination : public zwdDCDestinationBase {
public:
    zwdDCDestination(zwdDraw* owner, CDC* dc) : zwdDCDestinationBase(owner), mDC(dc) {}
    CDC* GetCDC() override { return mDC; }

private:
    CDC* mDC;
};

class zwdDDBDestination : public zwdDCDestinationBase {
public:
    zwdDDBDestination(zwdDraw* owner, CBitmap* bitmap);
    ~zwdDDBDestination() override;

    BOOL IsOffscreen() override { return TRUE; }
    BOOL DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                     COLORREF transparent) override;
    zpError CopyTo(zpError& status, zwdDestination* target) override;
    CDC* GetCDC() override { return mBitmapDC; }

private:
    zwdBitmapDC* mBitmapDC = nullptr;
};

class zwdDIBDestination : public zwdDestination {
public:
    zwdDIBDestination(zwdDraw* owner, zafDIB* dib) : zwdDestination(owner), mDIB(dib) {}

    CSize GetExtent() override;
    BOOL IsOffscreen() override { return TRUE; }
    BOOL DrawBitmap(const RECT* dst, const RECT* src, const RECT* clip, zafBitmap* bitmap) override;
    BOOL DrawBitmapClipped(const RECT* dst, const RECT* src, zafBitmap* bitmap) override;
    BOOL DrawBitmapDC(const RECT* dst, const RECT* src, zwdBitmapDC* bitmapDC) override;
    BOOL DrawCachedBitmap(const RECT* dst, const RECT* src, const zwdBitmapID& key) override;
    BOOL DrawCachedBitmapTransparent(const RECT* dst, const RECT* src, const zwdBitmapID& key,
                                     COLORREF transparent) override;
    void FillRects(const RECT* clip, COLORREF colour, const zwdRectList* list) override;
    void DrawSprite(const RECT* clip, zafSprite* sprite) override;
    void DrawTextInRect(const RECT* rect, const char* text, CFont* font, UINT format, COLORREF textColour,
                        COLORREF backColour, int backMode) override;
    zpError CopyTo(zpError& status, zwdDestination* target) override;

private:
    zafDIB* mDIB;
};
