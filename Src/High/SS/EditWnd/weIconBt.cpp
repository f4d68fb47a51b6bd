// The whole of zweIconButton: the owner-drawn button, its mouse states and picture.

#include "Src/High/SS/EditWnd/weIconBt.h"

#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afTip.h"

BEGIN_MESSAGE_MAP(zweIconButton, CButton)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

zweIconButton::zweIconButton(zpError& rError, uint16_t bitmapId, uint16_t tipStringId)
    : mBitmap(rError, bitmapId, AfxGetResourceHandle()), mTipStringId(tipStringId)
{
}

zweIconButton::~zweIconButton() = default;

int zweIconButton::OnCreate(LPCREATESTRUCT)
{
    const LRESULT result = Default();
    if (result != -1 && mTipStringId != kweNoTip)
        zafPopupTip::RegisterTip(this, mTipStringId, AfxGetResourceHandle(), static_cast<uint16_t>(GetDlgCtrlID()), 1,
                                 nullptr, 500);
    return static_cast<int>(result);
}

void zweIconButton::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void zweIconButton::OnLButtonDown(UINT, CPoint)
{
    SetCapture();
    SetState(TRUE);
    RedrawNow();
}

void zweIconButton::OnMouseMove(UINT flags, CPoint point)
{
    if (::GetCapture() != m_hWnd || !(flags & MK_LBUTTON))
        return;
    RECT client{};
    GetClientRect(&client);
    const bool inside = ::PtInRect(&client, point) != FALSE;
    const bool pushed = (GetState() & BST_PUSHED) != 0;
    if (inside != pushed) {
        SetState(inside ? TRUE : FALSE);
        RedrawNow();
    }
}

void zweIconButton::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    const bool pushed = (GetState() & BST_PUSHED) != 0;
    RECT client{};
    GetClientRect(&client);
    const bool inside = ::PtInRect(&client, point) != FALSE;
    SetState(FALSE);
    if (pushed)
        RedrawNow();
    ::ReleaseCapture();
    if (inside)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
}

void zweIconButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item == nullptr)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    zpError ignored(0);
    DrawFace(ignored, dc, item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
             item->rcItem.bottom - item->rcItem.top, item->itemState);
}

zpError zweIconButton::DrawFace(zpError& rError, CDC* dc, int x, int y, int w, int h, UINT state)
{
    if (rError.IsError() || dc == nullptr)
        return rError;
    try {
        CBrush text, light, shadow, face;
        text.CreateSolidBrush(::GetSysColor(COLOR_BTNTEXT));
        light.CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
        shadow.CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
        face.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        CBrush* original = dc->SelectObject(&face);
        auto line = [&](CBrush& brush, int lx, int ly, int lw, int lh) {
            dc->SelectObject(&brush);
            dc->PatBlt(lx, ly, lw, lh, PATCOPY);
        };
        const int right = x + w, bottom = y + h;
        const bool pressed = (state & ODS_SELECTED) != 0;
        if (pressed) {
            line(text, x, y, w, 1);
            line(text, x, y, 1, h);
            line(shadow, x + 1, y + 1, w - 2, 1);
            line(shadow, x + 1, y + 1, 1, h - 2);
            line(face, right - 2, y + 2, 1, h - 3);
            line(face, x + 2, bottom - 2, w - 3, 1);
            line(light, right - 1, y + 1, 1, h - 1);
            line(light, x + 1, bottom - 1, w - 1, 1);
        } else {
            line(face, x, y, w - 1, 1);
            line(face, x, y, 1, h - 1);
            line(light, x + 1, y + 1, w - 3, 1);
            line(light, x + 1, y + 1, 1, h - 3);
            line(shadow, right - 2, y + 1, 1, h - 2);
            line(shadow, x + 1, bottom - 2, w - 2, 1);
            line(text, right - 1, y, 1, h);
            line(text, x, bottom - 1, w, 1);
        }
        RECT inner{x + 2, y + 2, right - 2, bottom - 2};
        ::FillRect(dc->GetSafeHdc(), &inner, static_cast<HBRUSH>(face.GetSafeHandle()));
        if (pressed)
            ::OffsetRect(&inner, 1, 1);
        DrawBitmap(rError, dc, inner.left, inner.top, inner.right, inner.bottom);
        dc->SelectObject(original);
    } catch (CResourceException* e) {
        e->Delete();
        rError = zpError(kweErrDrawing);
    }
    return rError;
}

zpError zweIconButton::DrawBitmap(zpError& rError, CDC* dc, int left, int top, int right, int bottom)
{
    return zweDrawButtonPicture(rError, mBitmap, dc, left, top, right, bottom);
}

void zweIconButton::DrawOutlinedItem(LPDRAWITEMSTRUCT item)
{
    if (item == nullptr)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const RECT& r = item->rcItem;
    try {
        HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(BLACK_PEN));
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right + 1, r.top);
        dc->LineTo(r.right + 1, r.bottom + 1);
        dc->LineTo(r.left, r.bottom + 1);
        dc->LineTo(r.left, r.top - 1);
        ::SelectObject(dc->GetSafeHdc(), old);
    } catch (CResourceException* e) {
        e->Delete();
        return;
    }
    zpError ignored(0);
    DrawFace(ignored, dc, r.left + 1, r.top + 1, r.right - (r.left + 1), r.bottom - (r.top + 1), item->itemState);
}

zpError zweDrawButtonPicture(zpError& rError, zafBitmap& picture, CDC* dc, int left, int top, int right, int bottom)
{
    if (rError.IsError() || dc == nullptr)
        return rError;
    const int w = right - left, h = bottom - top;
    const int bw = picture.GetWidth(), bh = picture.GetHeight();
    if (bw <= w && bh <= h)
        return picture.DrawAt(rError, dc->GetSafeHdc(), left + (w - bw) / 2, top + (h - bh) / 2, true, 255);
    try {
        zafMemoryDC memory(rError, dc, bw, bh);
        if (rError.IsError())
            return rError;
        RECT all{0, 0, bw, bh};
        CBrush face;
        face.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        ::FillRect(memory.GetSafeHdc(), &all, static_cast<HBRUSH>(face.GetSafeHandle()));
        if (picture.DrawAt(rError, memory.GetSafeHdc(), 0, 0, true, 255).IsError())
            return rError;
        if (!dc->StretchBlt(left, top, w, h, &memory, 0, 0, bw, bh, SRCCOPY))
            rError = zpError(4);
    } catch (CResourceException* e) {
        e->Delete();
        rError = zpError(kweErrDrawing);
    }
    return rError;
}
