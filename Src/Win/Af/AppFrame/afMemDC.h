// zafMemoryDC, the frame's off-screen drawing surface, and
// zafTransparentTextWnd, the static text that paints over its parent.
//
// Editors and views draw into a memory surface and copy it out in one step
// so that nothing flickers; the text window of the dialog views paints its
// text straight onto what the parent drew beneath it, optionally embossed
// with a highlight line above and a shadow line below.
#pragma once

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pError.h"

class zafMemoryDC : public CDC {
public:
    zafMemoryDC() = default;
    // Nothing when rError already holds an error; else Create, its code in rError.
    zafMemoryDC(zpError& rError, CDC* compatibleWith, int width, int height);
    ~zafMemoryDC() override;

    // A context compatible with the given one (the screen's when null) with a
    // bitmap of the size selected: 149 without a context, 3 without a bitmap,
    // 10250 when the bitmap cannot be selected.
    zpError Create(CDC* compatibleWith, int width, int height);

    // The bitmap's size; 0 when there is none.
    virtual int GetWidth();
    virtual int GetHeight();
    // Copies between the surface and another context: a plain copy when the
    // rectangles have the same size, else a stretch.
    virtual void CopyFrom(CDC* source, const CRect& sourceRect, const CRect& destinationRect);
    virtual void CopyTo(CDC* destination, const CRect& destinationRect, const CRect& sourceRect);

    CBitmap& GetBitmap() { return mBitmap; }

private:
    CBitmap mBitmap;
    HGDIOBJ mPreviousBitmap = nullptr;
};

class zafTransparentTextWnd : public CWnd {
public:
    zafTransparentTextWnd(bool highlight = false, bool shadow = false) : mShadow(shadow), mHighlight(highlight) {}
    ~zafTransparentTextWnd() override;

    // A static-style child window (the low byte of the style chooses the
    // alignment: SS_LEFT, SS_CENTER, SS_RIGHT or SS_LEFTNOWORDWRAP).
    using CWnd::Create;
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetColors(COLORREF text, COLORREF background, COLORREF highlight, COLORREF shadow, bool redraw);
    // Repaints the parent under the window, so that the text paints over a fresh background.
    void Redraw();

    // The DrawText format for a static style's low byte; -1 for a style that paints nothing.
    static int FormatForStyle(DWORD style);

    COLORREF GetTextColor() const { return mText; }
    COLORREF GetBackgroundColor() const { return mBackground; }
    HFONT GetFontHandle() const { return mFont; }

protected:
    LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFontMessage(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    void DrawTextOn(CDC& dc, const CString& text, CRect rect, COLORREF color, UINT format);
    bool mShadow;
    bool mHighlight;
    HFONT mFont = nullptr;
    COLORREF mText = RGB(0, 0, 0);
    COLORREF mBackground = RGB(255, 255, 255);
    COLORREF mHighlightColor = RGB(255, 255, 255);
    COLORREF mShadowColor = RGB(128, 128, 128);
};
