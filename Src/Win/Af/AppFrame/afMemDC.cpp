// The whole of zafMemoryDC and zafTransparentTextWnd.

#include "Src/Win/Af/AppFrame/afMemDC.h"

// With an error already in rError nothing is made and that error stays, so a caller can chain
// constructions and test once at the end.
zafMemoryDC::zafMemoryDC(zpError& rError, CDC* compatibleWith, int width, int height)
{
    if (rError.IsError())
        return;
    rError = Create(compatibleWith, width, height);
}

zafMemoryDC::~zafMemoryDC()
{
    // GDI will not delete a bitmap while it is selected into a context, so the previous one goes
    // back first. It is null when Create stopped before the selection.
    if (m_hDC && mPreviousBitmap)
        ::SelectObject(m_hDC, mPreviousBitmap);
    mBitmap.DeleteObject();
    DeleteDC();
}

zpError zafMemoryDC::Create(CDC* compatibleWith, int width, int height)
{
    HDC dc = ::CreateCompatibleDC(compatibleWith ? compatibleWith->m_hDC : nullptr);
    if (!dc)
        return zpError(149);
    // Attached at once, so that the destructor deletes the context even when a later step of
    // Create fails.
    Attach(dc);
    // A bitmap compatible with a memory context would be monochrome; take the screen's then.
    CDC screen;
    CDC* like = compatibleWith;
    if (!like) {
        screen.Attach(::GetDC(nullptr));
        like = &screen;
    }
    BOOL made = mBitmap.CreateCompatibleBitmap(like, width, height);
    // A context from GetDC must be released, not deleted. Detach takes it away from the CDC, whose
    // destructor would delete it, and this runs before the test of made so that a failure releases
    // it too.
    if (!compatibleWith)
        ::ReleaseDC(nullptr, screen.Detach());
    if (!made)
        return zpError(3);
    mPreviousBitmap = ::SelectObject(m_hDC, mBitmap.m_hObject);
    if (!mPreviousBitmap)
        return zpError(10250);
    return zpError(0);
}

// Asks GDI for the size of the real bitmap, so the answer is 0 after a Create that failed to make
// one.
int zafMemoryDC::GetWidth()
{
    BITMAP bm{};
    return mBitmap.m_hObject && mBitmap.GetBitmap(&bm) ? bm.bmWidth : 0;
}

int zafMemoryDC::GetHeight()
{
    BITMAP bm{};
    return mBitmap.m_hObject && mBitmap.GetBitmap(&bm) ? bm.bmHeight : 0;
}

void zafMemoryDC::CopyFrom(CDC* source, const CRect& sourceRect, const CRect& destinationRect)
{
    if (!source)
        return;
    // Only the sizes are compared, not the positions: (0,0,100,20) to (10,5,110,25) is 100 by 20
    // on both sides and takes the plain copy.
    if (sourceRect.Size() == destinationRect.Size())
        BitBlt(destinationRect.left, destinationRect.top, destinationRect.Width(), destinationRect.Height(), source,
               sourceRect.left, sourceRect.top, SRCCOPY);
    else
        StretchBlt(destinationRect.left, destinationRect.top, destinationRect.Width(), destinationRect.Height(), source,
                   sourceRect.left, sourceRect.top, sourceRect.Width(), sourceRect.Height(), SRCCOPY);
}

// The rectangle of the context passed in comes first here as in CopyFrom, so the order of source
// and destination is reversed between the two.
void zafMemoryDC::CopyTo(CDC* destination, const CRect& destinationRect, const CRect& sourceRect)
{
    if (!destination)
        return;
    if (sourceRect.Size() == destinationRect.Size())
        destination->BitBlt(destinationRect.left, destinationRect.top, destinationRect.Width(),
                            destinationRect.Height(), this, sourceRect.left, sourceRect.top, SRCCOPY);
    else
        destination->StretchBlt(destinationRect.left, destinationRect.top, destinationRect.Width(),
                                destinationRect.Height(), this, sourceRect.left, sourceRect.top, sourceRect.Width(),
                                sourceRect.Height(), SRCCOPY);
}

// ---- zafTransparentTextWnd ----

BEGIN_MESSAGE_MAP(zafTransparentTextWnd, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
    ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
    ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

zafTransparentTextWnd::~zafTransparentTextWnd()
{
    // The window must go while the object is still a zafTransparentTextWnd; in the base destructor
    // its message handlers would no longer be reached.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL zafTransparentTextWnd::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The null class name gives a plain MFC window and not the system's static control, which is
    // why this class keeps the font and paints the text itself.
    return CWnd::Create(nullptr, text, style, rect, parent, id);
}

void zafTransparentTextWnd::SetColors(COLORREF text, COLORREF background, COLORREF highlight, COLORREF shadow,
                                      bool redraw)
{
    mText = text;
    mBackground = background;
    mHighlightColor = highlight;
    mShadowColor = shadow;
    if (redraw)
        Redraw();
}

void zafTransparentTextWnd::Redraw()
{
    // OnEraseBkgnd erases nothing, so old text would stay under the new. Invalidating the parent's
    // area makes the parent draw its background again first.
    CWnd* parent = GetParent();
    if (!m_hWnd || !parent)
        return;
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    parent->InvalidateRect(&rect, TRUE);
}

LRESULT zafTransparentTextWnd::OnSetTextMessage(WPARAM, LPARAM)
{
    // The default handling stores the text, which OnPaint later reads with GetWindowText, so it
    // runs before the repaint is asked for.
    LRESULT result = Default();
    Redraw();
    return result;
}

LRESULT zafTransparentTextWnd::OnSetFontMessage(WPARAM wParam, LPARAM)
{
    // The font is borrowed: it is never deleted here and must outlive its use by the window.
    mFont = reinterpret_cast<HFONT>(wParam);
    Redraw();
    return 0;
}

LRESULT zafTransparentTextWnd::OnGetFontMessage(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(mFont); }

int zafTransparentTextWnd::FormatForStyle(DWORD style)
{
    // Only the low byte counts: 0x50000002 leaves 2, SS_RIGHT, and gives 0x2D2. A further bit in
    // that byte, as in 0x82, matches no case and gives -1.
    switch (style & 0xFF) {
    case SS_LEFT:
        return 0x2D0;
    case SS_CENTER:
        return 0x2D1;
    case SS_RIGHT:
        return 0x2D2;
    case SS_LEFTNOWORDWRAP:
        return 0x2E4;
    default:
        return -1;
    }
}

void zafTransparentTextWnd::DrawTextOn(CDC& dc, const CString& text, CRect rect, COLORREF color, UINT format)
{
    dc.SetTextColor(color);
    dc.DrawText(text, &rect, format);
}

void zafTransparentTextWnd::OnPaint()
{
    // Made before any return, because it validates the window; without it Windows would keep
    // sending WM_PAINT, even for a style that paints nothing.
    CPaintDC paint(this);
    int format = FormatForStyle(GetStyle());
    if (format < 0)
        return;
    CString text;
    GetWindowText(text);
    CRect client;
    GetClientRect(&client);
    UINT fmt = static_cast<UINT>(format);
    // Without embossing the text goes straight over the parent's pixels, and mBackground is not
    // used.
    if (!mHighlight && !mShadow) {
        paint.SetBkMode(TRANSPARENT);
        HGDIOBJ old = mFont ? ::SelectObject(paint.m_hDC, mFont) : nullptr;
        DrawTextOn(paint, text, client, mText, fmt);
        if (old)
            ::SelectObject(paint.m_hDC, old);
        return;
    }
    zpError made = 0;
    zafMemoryDC surface(made, &paint, client.Width(), client.Height());
    if (made.IsError())
        return;
    // The surface starts without the parent's pixels, so it is filled with mBackground. The copy
    // at the end is opaque, so this colour shows around the embossed text.
    CBrush brush;
    brush.CreateSolidBrush(mBackground);
    CBrush* oldBrush = surface.SelectObject(&brush);
    surface.PatBlt(0, 0, client.Width(), client.Height(), PATCOPY);
    surface.SelectObject(oldBrush);
    surface.SetBkMode(TRANSPARENT);
    HGDIOBJ old = mFont ? ::SelectObject(surface.m_hDC, mFont) : nullptr;
    // The order matters: highlight one pixel up, shadow one pixel down, then the text itself over
    // both, leaving just their edges visible.
    if (mHighlight) {
        CRect up = client;
        up.OffsetRect(0, -1);
        DrawTextOn(surface, text, up, mHighlightColor, fmt);
    }
    if (mShadow) {
        CRect down = client;
        down.OffsetRect(0, 1);
        DrawTextOn(surface, text, down, mShadowColor, fmt);
    }
    DrawTextOn(surface, text, client, mText, fmt);
    if (old)
        ::SelectObject(surface.m_hDC, old);
    surface.CopyTo(&paint, client, client);
}
