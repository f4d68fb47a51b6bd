// zafDecorator and its chiselled kind: a border drawn around one child.

#include "Src/Win/Af/AppFrame/afDecor.h"

#include "Platform/Gdi/Win32Gdi.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

HBRUSH Brush(HBRUSH shared, int colour) { return shared ? shared : ::GetSysColorBrush(colour); }

} // namespace

BEGIN_MESSAGE_MAP(zafDecorator, CWnd)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

zafDecorator::~zafDecorator() = default;

LRESULT zafDecorator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The child's title and button notifications are for the decorator's parent.
    if (message == kafTitleChanged || message == kafChildNotify) {
        HWND parent = ::GetParent(m_hWnd);
        return parent ? ::SendMessageA(parent, message, wParam, lParam) : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL zafDecorator::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (mChild && mChild->m_hWnd && mChild->SendMessage(WM_COMMAND, wParam, lParam) == 0)
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

void zafDecorator::PostNcDestroy() { delete this; }

BOOL zafDecorator::Create(CWnd* parent, DWORD style, const RECT& rect, UINT id)
{
    return CWnd::Create(nullptr, nullptr, style, rect, parent, id, nullptr);
}

LRESULT zafDecorator::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    if (auto* rect = reinterpret_cast<RECT*>(lParam))
        AdjustRect(rect);
    return DefWindowProc(WM_NCCALCSIZE, wParam, lParam);
}

int zafDecorator::OnCreate(LPCREATESTRUCTA cs)
{
    int result = CWnd::OnCreate(cs);
    if (result != -1 && mChild && mChild->m_hWnd)
        mChild->SetParent(this);
    return result;
}

void zafDecorator::OnPaint() { ValidateRect(nullptr); }

void zafDecorator::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (mChild && mChild->m_hWnd && cx >= 1 && cy >= 1)
        mChild->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER);
}

void zafDecorator::OnSetFocus(CWnd* old)
{
    if (mChild && mChild->m_hWnd && (!old || old->m_hWnd != mChild->m_hWnd))
        mChild->SetFocus();
}

// ---- zafChiseledDecorator ----

BEGIN_MESSAGE_MAP(zafChiseledDecorator, zafDecorator)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
END_MESSAGE_MAP()

zafChiseledDecorator::~zafChiseledDecorator() = default;

void zafChiseledDecorator::AdjustRect(RECT* rect)
{
    CSize border = zafSysInfo::GetBorderSize();
    rect->left += 2 * border.cx;
    rect->right -= 2 * border.cx;
    rect->top += 2 * border.cy;
    rect->bottom -= 2 * border.cy;
}

void zafChiseledDecorator::PaintEdge(CDC* dc, int cw, int ch) const
{
    CSize border = zafSysInfo::GetBorderSize();
    int bx = border.cx, by = border.cy;
    HBRUSH face = Brush(zafSysInfo::GetBtnFaceBrush(), COLOR_BTNFACE);
    HBRUSH light = Brush(zafSysInfo::GetBtnHighlightBrush(), COLOR_BTNHIGHLIGHT);
    HBRUSH shadow = Brush(zafSysInfo::GetBtnShadowBrush(), COLOR_BTNSHADOW);
    HBRUSH dark = Brush(zafSysInfo::GetBtnTextBrush(), COLOR_BTNTEXT);
    HDC h = dc->m_hDC;
    HGDIOBJ old = ::SelectObject(h, mRaised ? face : shadow);
    ::PatBlt(h, 0, 0, cw + 3 * bx, by, PATCOPY);
    ::PatBlt(h, 0, 0, bx, ch + 3 * by, PATCOPY);
    ::SelectObject(h, mRaised ? light : dark);
    ::PatBlt(h, bx, by, cw + bx, by, PATCOPY);
    ::PatBlt(h, bx, by, bx, ch + by, PATCOPY);
    ::SelectObject(h, mRaised ? shadow : face);
    ::PatBlt(h, cw + 2 * bx, by, bx, ch + 2 * by, PATCOPY);
    ::PatBlt(h, bx, ch + 2 * by, cw + 2 * bx, by, PATCOPY);
    ::SelectObject(h, mRaised ? dark : light);
    ::PatBlt(h, cw + 3 * bx, 0, bx, ch + 4 * by, PATCOPY);
    ::PatBlt(h, 0, ch + 3 * by, cw + 4 * bx, by, PATCOPY);
    if (old)
        ::SelectObject(h, old);
}

LRESULT zafChiseledDecorator::OnNcPaint(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = DefWindowProc(WM_NCPAINT, wParam, lParam);
    RECT client;
    GetClientRect(&client);
    try {
        CWindowDC dc(this);
        PaintEdge(&dc, client.right, client.bottom);
    } catch (CResourceException* e) {
        // Nothing drawn this time.
        e->Delete();
    }
    return result;
}
