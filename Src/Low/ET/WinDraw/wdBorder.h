// Border nodes of the window-drawing tree: zwdBorder, a plain frame of one
// colour and width around a rectangle, a child window or another node; and
// zwd3DBorder, a sunken or raised frame of two strips on each side.
#pragma once

#include <cstdint>

#include "Src/Low/ET/WinDraw/wdDraw.h"

class zwdBorder : public zwdDraw {
public:
    zwdBorder();
    explicit zwdBorder(const RECT& rect);

    void AttachToWindow(CWnd* window) override;
    void SetRect(const RECT& rect) override { zwdDraw::SetRect(rect); }
    void Draw(zwdDestination* destination) override;
    // Frames another node.
    virtual void Surround(zwdDraw* node);
    // rect (root coordinates) grown by the thickness on every side becomes the
    // node's rectangle; rect is changed in place.
    virtual void SetInnerRect(RECT& rect);
    virtual int32_t GetThickness() const { return mWidth; }

    void SetColor(COLORREF colour);
    void SetWidth(int32_t width);
    COLORREF GetColor() const { return mColour; }
    int32_t GetWidth() const { return mWidth; }

protected:
    COLORREF mColour = 0;
    int32_t mWidth = 1;
};

class zwd3DBorder : public zwdBorder {
public:
    zwd3DBorder() = default;
    explicit zwd3DBorder(const RECT& rect) : zwdBorder(rect) {}

    void Draw(zwdDestination* destination) override;
    int32_t GetThickness() const override { return 2 * mWidth; }

    void SetColours(COLORREF highlight, COLORREF shadow, COLORREF face, COLORREF dark);
    void SetRaised(bool raised);
    bool IsRaised() const { return mRaised != 0; }

private:
    COLORREF mHighlight = 0xFFFFFF;
    COLORREF mShadow = 0x808080;
    COLORREF mFace = 0xC0C0C0;
    COLORREF mDark = 0x000000;
    int32_t mRaised = 0;
};
