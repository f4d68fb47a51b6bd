// The whole of zweEditableFieldWnd: font, position, keys and mouse of the field's edit window.

#include "Src/High/SS/EditWnd/weFldWnd.h"

#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Runs the window that is laid over a form field while it is edited. With an editor behind it, the
// window takes its font from the form image's painter, sizes itself from the metrics measured with
// that font, and keeps a margin out of its client area for the shadow. SetFontFromField has to
// come before Reposition, which reads mMetrics for the width and the line height. Keys are offered
// to the parent view first and become typing when the view leaves them. A window built on a bare
// control has no view to ask and no margins, and its font and position calls fail with code 4.
static const char kThisFile[] = "weFldWnd";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Answers null when the editor, its image or the painter is missing, and also when the painter is
// of another class, so callers need one test.
zwPainter* PainterOf(zweFormEditor* formEditor)
{
    zFormWindowImage* image = formEditor != nullptr ? formEditor->GetFormImage() : nullptr;
    return image != nullptr ? dynamic_cast<zwPainter*>(image->GetPainter()) : nullptr;
}

} // namespace

// On entry rgrc[0] is the proposed window rectangle, on return the client area. With margins 0, 0,
// 3, 3 a window at 100..200 by 50..70 gets a client area of 100..197 by 50..67.
LRESULT zweEditableFieldWnd::ShrinkClient(LPARAM lParam, const RECT& margins)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    if (params != nullptr) {
        RECT& r = params->rgrc[0];
        r.left += margins.left;
        r.top += margins.top;
        r.right -= margins.right;
        r.bottom -= margins.bottom;
    }
    return 0;
}

BEGIN_MESSAGE_MAP(zweEditableFieldWnd, zweEditableWnd)
ON_WM_KEYDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_GETDLGCODE()
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
ON_MESSAGE(WM_NCPAINT, OnNcPaint)
END_MESSAGE_MAP()

zweEditableFieldWnd::zweEditableFieldWnd(zweEditableFieldEditor* editor)
    : mEditor(editor), mShadowWidth(::GetSystemMetrics(SM_CXFRAME) - 1),
      mShadowHeight(::GetSystemMetrics(SM_CYFRAME) - 1), mMargins{0, 0, mShadowWidth, mShadowHeight}
{
}

zweEditableFieldWnd::zweEditableFieldWnd(zedFieldEditControl* control)
    : mControl(control), mShadowWidth(::GetSystemMetrics(SM_CXFRAME) - 1),
      mShadowHeight(::GetSystemMetrics(SM_CYFRAME) - 1), mMargins{0, 0, 0, 0}
{
}

zweEditableFieldWnd::~zweEditableFieldWnd()
{
    // WM_SETFONT does not pass ownership of the font to the control, so it is deleted here.
    if (mFont != nullptr)
        ::DeleteObject(mFont);
}

zedFieldEditControl* zweEditableFieldWnd::GetFieldEditControl()
{
    return mEditor != nullptr ? mEditor->GetEditControl() : mControl;
}

zpError zweEditableFieldWnd::SetFontFromField(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zwPainter* painter = mEditor != nullptr ? PainterOf(mEditor->GetFormEditor()) : nullptr;
    if (painter == nullptr)
        return rError = Coded(4, __LINE__, "the form image has no painter");
    zTextStyleIndex style;
    mEditor->ApplyFieldTextStyle(style);
    try {
        CClientDC dc(this);
        CDC* previous = painter->GetDC();
        // The painter builds the font description for the device context attached to it, so this
        // window's context is lent to it for that call.
        painter->AttachDC(&dc);
        LOGFONT logFont{};
        painter->BuildLogFont(style.GetValue(), logFont);
        painter->AttachDC(previous);
        HFONT font = ::CreateFontIndirect(&logFont);
        if (font == nullptr)
            return rError = Coded(4, __LINE__, "the field's font cannot be made");
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
        ::GetTextMetrics(dc.GetSafeHdc(), &mMetrics);
        ::SelectObject(dc.GetSafeHdc(), old);
        // The control was given the new font above, so the old one is no longer in use and can go.
        if (mFont != nullptr)
            ::DeleteObject(mFont);
        mFont = font;
    } catch (CResourceException* e) {
        e->Delete();
        rError = Coded(4, __LINE__, "no device context for the field's font");
    }
    return rError;
}

zpError zweEditableFieldWnd::Reposition(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zwPainter* painter = mEditor != nullptr ? PainterOf(mEditor->GetFormEditor()) : nullptr;
    if (painter == nullptr)
        return rError = Coded(4, __LINE__, "the form image has no painter");
    RECT field{};
    mEditor->GetFieldRect(field);
    MoveWindow(field.left, field.top, field.right - field.left, field.bottom - field.top, FALSE);
    const LONG w = painter->GetLineWidth(2, false);
    // Example with line width 1, margins 0, 0, 3, 3, average character 6 and text height 16: a
    // field at 100..200 by 50..64 first gives 100..209 by 49..69. The text needs 18 and the field
    // has 14, so d is 4 and the window becomes 47..71 high. An odd d is rounded up on both sides,
    // so the line is never a pixel short.
    LONG left = field.left - mMargins.left;
    LONG top = field.top - (mMargins.top + w);
    LONG right = field.right + mMargins.right + mMetrics.tmAveCharWidth;
    LONG bottom = field.bottom + mMargins.bottom + 2 * w;
    const LONG d = (mMetrics.tmHeight + mMetrics.tmExternalLeading + 2 * w) - (field.bottom - field.top);
    if (d > 0) {
        top -= (d + 1) / 2;
        bottom += (d + 1) / 2;
    }
    MoveWindow(left, top, right - left, bottom - top, TRUE);
    return rError;
}

void zweEditableFieldWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The view moves between fields; only the keys it leaves are typing.
    CWnd* view = mEditor != nullptr ? GetParent() : nullptr;
    // The handle is copied because the view may destroy this window while it handles the key; the
    // copy can still be tested afterwards.
    const HWND self = m_hWnd;
    if (view != nullptr &&
        view->SendMessage(ZWM_FIELDKEY, key, MAKELONG(static_cast<WORD>(repeat), static_cast<WORD>(flags))) != 0)
        return;
    if (!::IsWindow(self))
        return;
    zweEditableWnd::OnKeyDown(key, repeat, flags);
}

void zweEditableFieldWnd::OnLButtonDblClk(UINT, CPoint) { zweFieldWndDoubleClick(*this, mEditor); }

void zweEditableFieldWnd::OnRButtonDown(UINT, CPoint point) { zweFieldWndContextMenu(*this, mEditor, point); }

UINT zweEditableFieldWnd::OnGetDlgCode() { return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS; }

LRESULT zweEditableFieldWnd::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    if (mEditor == nullptr)
        return Default();
    // With wParam FALSE, lParam points to a plain RECT and not to NCCALCSIZE_PARAMS, so it must
    // not reach ShrinkClient; the client area is then the whole window.
    return wParam ? ShrinkClient(lParam, mMargins) : 0;
}

void zweEditableFieldWnd::PaintShadow(CWnd* window, bool rightStrip, int bottomStart)
{
    if (window == nullptr || window->m_hWnd == nullptr)
        return;
    try {
        RECT outer{};
        window->GetWindowRect(&outer);
        POINT origin{0, 0};
        window->ClientToScreen(&origin);
        const int W = outer.right - outer.left, H = outer.bottom - outer.top;
        const int dx = origin.x - outer.left, dy = origin.y - outer.top;
        CClientDC dc(window);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(GRAY_BRUSH));
        if (rightStrip)
            dc.PatBlt(W - mShadowWidth, mShadowWidth - dy, mShadowWidth, H - mShadowWidth + dy, PATCOPY);
        dc.PatBlt(bottomStart - dx, H - mShadowHeight, W + dx - bottomStart, mShadowHeight, PATCOPY);
        ::SelectObject(dc.GetSafeHdc(), old);
    } catch (CResourceException* e) {
        e->Delete();
    }
}

LRESULT zweEditableFieldWnd::OnNcPaint(WPARAM, LPARAM)
{
    if (mEditor == nullptr)
        return Default();
    zweEditableIconButton* button = mEditor->GetVisibleButton();
    RECT mine{}, its{};
    GetWindowRect(&mine);
    if (button != nullptr)
        button->GetWindowRect(&its);
    const bool buttonLeft = button != nullptr && its.left < mine.left;
    // With no button both strips are asked for and the bottom one starts inset by the shadow
    // height. A button on the left lets the bottom strip start at 0; a button on the right drops
    // the right strip.
    PaintShadow(this, button == nullptr || buttonLeft, buttonLeft ? 0 : mShadowHeight);
    return 0;
}

