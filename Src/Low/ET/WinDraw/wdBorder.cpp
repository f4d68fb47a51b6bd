// The whole of zwdBorder and zwd3DBorder.

#include "Src/Low/ET/WinDraw/wdBorder.h"

#include "Src/Low/ET/WinDraw/wdDest.h"

// Draws frames as thin filled strips, so a frame works on whatever destination is passed to Draw.
// Framing a window or a node goes through SetInnerRect, which grows the rectangle by the virtual
// GetThickness, so the two-strip frame gets its double room from the same code. Draw lays the
// strips inward from the edges of mRect, so what was framed stays uncovered. Setters return early
// when nothing changes, which spares a repaint.
zwdBorder::zwdBorder()
{
    mType = kwdTypeBorder;
    // A border covers its rectangle when a parent fills around its children.
    mTransparent = 0;
}

zwdBorder::zwdBorder(const RECT& rect) : zwdBorder() { SetRect(rect); }

void zwdBorder::SetColor(COLORREF colour)
{
    if (colour == mColour)
        return;
    Invalidate();
    mColour = colour;
}

void zwdBorder::SetWidth(int32_t width)
{
    // The strips grow inward and mRect stays as it is, so after a change the target has to be
    // framed again to stay clear of them.
    if (width == mWidth)
        return;
    Invalidate();
    mWidth = width;
}

void zwdBorder::SetInnerRect(RECT& rect)
{
    // With width 1, {10,10,50,30} becomes {9,9,51,31} in a plain border and {8,8,52,32} in a 3D
    // one.
    const int32_t thickness = GetThickness();
    rect.left -= thickness;
    rect.top -= thickness;
    rect.right += thickness;
    rect.bottom += thickness;
    SetRect(RootRectToParent(rect));
}

void zwdBorder::AttachToWindow(CWnd* window)
{
    if (!window || !window->m_hWnd)
        return;
    CWnd* parent = window->GetParent();
    if (!parent || !parent->m_hWnd)
        return;
    RECT r;
    window->GetWindowRect(&r);
    // SetInnerRect takes the parent's client coordinates as root coordinates, so the tree must
    // belong to that parent window.
    parent->ScreenToClient(&r);
    SetInnerRect(r);
}

void zwdBorder::Surround(zwdDraw* node)
{
    if (!node)
        return;
    // Going through root coordinates lets the border and the node have different parents.
    RECT r = node->ParentRectToRoot(node->GetRect());
    SetInnerRect(r);
}

void zwdBorder::Draw(zwdDestination* destination)
{
    if (!destination || mRect.left >= mRect.right || mRect.top >= mRect.bottom)
        return;
    const RECT r = MapRectToDestination(mRect, destination);
    const LONG w = mWidth;
    const RECT edges[4] = {
        {r.left, r.top, r.right, r.top + w},
        {r.right - w, r.top, r.right, r.bottom},
        {r.left, r.bottom - w, r.right, r.bottom},
        {r.left, r.top, r.left + w, r.bottom},
    };
    for (const RECT& edge : edges)
        destination->FillRects(&edge, mColour, nullptr);
}

void zwd3DBorder::SetColours(COLORREF highlight, COLORREF shadow, COLORREF face, COLORREF dark)
{
    if (highlight == mHighlight && shadow == mShadow && face == mFace && dark == mDark)
        return;
    mHighlight = highlight;
    mShadow = shadow;
    mFace = face;
    mDark = dark;
    MarkSubtreeDirty();
    DropImages();
}

void zwd3DBorder::SetRaised(bool raised)
{
    const int32_t flag = raised ? 1 : 0;
    if (flag == mRaised)
        return;
    mRaised = flag;
    MarkSubtreeDirty();
    DropImages();
}

void zwd3DBorder::Draw(zwdDestination* destination)
{
    if (!destination || mRect.left >= mRect.right || mRect.top >= mRect.bottom)
        return;
    const RECT o = MapRectToDestination(mRect, destination);
    const LONG w = mWidth;
    const RECT i{o.left + w, o.top + w, o.right - w, o.bottom - w};
    // Sunken: light falls on the bottom and right; raised swaps the pairs.
    const COLORREF topLeftOuter = mRaised ? mHighlight : mShadow;
    const COLORREF topLeftInner = mRaised ? mFace : mDark;
    const COLORREF bottomRightOuter = mRaised ? mShadow : mHighlight;
    const COLORREF bottomRightInner = mRaised ? mDark : mFace;
    // Order decides the corners, as later strips paint over earlier ones: the right strip takes
    // the top right corner and the left strip the bottom left.
    const struct {
        RECT rect;
        COLORREF colour;
    } strips[8] = {
        {{o.left, o.top, o.right, o.top + w}, topLeftOuter},
        {{i.left, i.top, i.right, i.top + w}, topLeftInner},
        {{o.right - w, o.top, o.right, o.bottom}, bottomRightOuter},
        {{i.right - w, i.top, i.right, i.bottom}, bottomRightInner},
        {{o.left, o.bottom - w, o.right, o.bottom}, bottomRightOuter},
        {{i.left, i.bottom - w, i.right, i.bottom}, bottomRightInner},
        {{o.left, o.top, o.left + w, o.bottom}, topLeftOuter},
        {{i.left, i.top, i.left + w, i.bottom}, topLeftInner},
    };
    for (const auto& strip : strips)
        destination->FillRects(&strip.rect, strip.colour, nullptr);
}
