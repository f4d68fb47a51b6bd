// The whole of zweStandardDLTWnd: the table's framed scroll-bar window.

#include "Src/High/SS/EditWnd/weDLTWnd.h"

#include "Src/High/SS/EditWnd/weDLTHnd.h"

// Frames a vertical scroll bar in black and passes its events to the owning handler. Create makes
// the window and the bar at zero size; resizing then lays out the bar, and erasing paints the
// frame around it. Both take their thickness from the handler, so their sums must agree.
BEGIN_MESSAGE_MAP(zweStandardDLTWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

zweStandardDLTWnd::~zweStandardDLTWnd() = default;

zpError zweStandardDLTWnd::Create(zpError& rError, CWnd* parent)
{
    if (rError.IsError())
        return rError;
    bool made = false;
    if (m_hWnd == nullptr) {
        const CRect none(0, 0, 0, 0);
        made = CWnd::Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none, parent, kweDLTWindowId) &&
               mScrollBar.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_VERT, none, this, kweDLTScrollBarId);
    }
    rError = zpError(made ? 0 : 4);
    return rError;
}

BOOL zweStandardDLTWnd::OnEraseBkgnd(CDC* dc)
{
    if (dc == nullptr)
        return 0;
    CRect client;
    GetClientRect(&client);
    const int h = mOwner ? static_cast<int>(mOwner->GetFrameWidth()) : 0;
    const int v = mOwner ? static_cast<int>(mOwner->GetFrameHeight()) : 0;
    const int width = client.Width();
    const int height = client.Height();
    dc->PatBlt(client.left, client.top, width, v, BLACKNESS);
    // The right edge is one pixel thicker than the left: with h 2 and a client 20 wide it covers x
    // 17 to 19, just where OnSize ends the bar (2 + 20 - 4 - 1 = 17).
    dc->PatBlt(client.right - h - 1, client.top, h + 1, height, BLACKNESS);
    dc->PatBlt(client.left, client.bottom - v, width, v, BLACKNESS);
    dc->PatBlt(0, client.top, h, height, BLACKNESS);
    return 1;
}

void zweStandardDLTWnd::OnSize(UINT, int, int)
{
    Default();
    // WM_SIZE can arrive while Create is still making the window, before the bar exists.
    if (mScrollBar.m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int h = mOwner ? static_cast<int>(mOwner->GetFrameWidth()) : 0;
    const int v = mOwner ? static_cast<int>(mOwner->GetFrameHeight()) : 0;
    mScrollBar.MoveWindow(h, v, client.Width() - 2 * h - 1, client.Height() - 2 * v, TRUE);
}

void zweStandardDLTWnd::OnVScroll(UINT code, UINT position, CScrollBar* scrollBar)
{
    if (mOwner)
        mOwner->OnScroll(code, position, scrollBar);
}
