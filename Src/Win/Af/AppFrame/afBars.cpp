// The whole of the control-bar list, the toolbars with their tips and the status bar.

#include "Src/Win/Af/AppFrame/afBars.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"

// ---- zafControlBarList ----

zafControlBarList::zafControlBarList() : mBars(false) {}
zafControlBarList::~zafControlBarList() = default;

void zafControlBarList::Add(CWnd* bar)
{
    if (bar)
        (void)mBars.Add(bar);
}

CWnd* zafControlBarList::Remove(CWnd* bar) { return mBars.Remove(bar); }

// The count is read again on each pass, so the loop stays in range if a handler adds or removes a
// bar. Null entries are skipped, and bars after the one that handled the command never see it.
BOOL zafControlBarList::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (uint16_t i = 0; i < mBars.GetCount(); ++i)
        if (CWnd* bar = mBars.GetAt(i); bar && bar->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return FALSE;
}

// Each bar is measured by its window rectangle, and only its width or height is used, so screen
// coordinates need no conversion. Bars take their room in list order.
void zafControlBarList::LayoutClient(RECT& rect) const
{
    for (uint16_t i = 0; i < mBars.GetCount(); ++i) {
        CWnd* bar = mBars.GetAt(i);
        // The test reads the bar's own style bit, so a bar marked visible keeps its room even
        // while its frame is hidden.
        if (!bar || !bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE))
            continue;
        RECT r;
        bar->GetWindowRect(&r);
        DWORD style = bar->GetStyle();
        LONG width = r.right - r.left, height = r.bottom - r.top;
        // Either the alignment or the border on the bar's inner side picks the edge, and the first
        // match wins. The toolbar style 0x50002800 carries align-top 0x2000 and border-bottom
        // 0x0800, so it fails this test and moves rect.top down.
        if (style & (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP))
            rect.bottom -= height;
        else if (style & (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
            rect.top += height;
        else if (style & (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT))
            rect.left += width;
        else if (style & (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT))
            rect.right -= width;
    }
}

BOOL zafShowBar(CWnd* bar, BOOL show)
{
    BOOL was = bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE) != 0;
    // Both sides are reduced to true or false first, because a BOOL such as 2 also means shown. An
    // unchanged state causes no new layout.
    if ((was != FALSE) != (show != FALSE)) {
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
        if (CFrameWnd* frame = bar->GetParentFrame())
            frame->RecalcLayout();
    }
    return was;
}

void zafDetachBar(CWnd* bar, zafControlBarList& list)
{
    if (!bar)
        return;
    if (bar->m_hWnd) {
        if (bar->IsWindowVisible())
            bar->ShowWindow(SW_HIDE);
        bar->SetParent(nullptr);
    }
    // The list entry goes even when the bar has no window, so the list no longer routes commands
    // to it or lays it out.
    list.Remove(bar);
}

// ---- zafToolBar ----

zafToolBar::~zafToolBar() = default;

BOOL zafToolBar::Create(CWnd* parent, uint16_t toolBarId, const UINT* buttonIds, int buttonCount, DWORD style,
                        UINT windowId)
{
    if (!CToolBar::Create(parent, style, windowId))
        return FALSE;
    // A failure here leaves the window created; the caller has to destroy it, as
    // zafMenu::CreateToolBar does.
    if (!LoadToolBar(toolBarId))
        return FALSE;
    BOOL set = SetButtons(buttonIds, buttonCount);
    // Tips come after SetButtons because they are built from the rectangles of the buttons in
    // place.
    RegisterButtonTips(buttonIds, buttonCount);
    return set;
}

void zafToolBar::RegisterButtonTips(const UINT* buttonIds, int buttonCount)
{
    if (!m_hWnd)
        return;
    zafNotifyHostWindow(this, 0xFFFF);
    CWnd* host = GetParentFrame();
    if (!host)
        return;
    for (int i = 0; buttonIds && i < buttonCount; ++i) {
        // Id 0 marks a separator. It gets no tip but still counts in i, which must stay the
        // button's position for GetItemRect.
        if (buttonIds[i] == 0)
            continue;
        RECT item;
        GetItemRect(i, &item);
        if (::IsRectEmpty(&item))
            continue;
        zafSendButtonTip(host, m_hWnd, buttonIds[i], item);
    }
}

BOOL zafToolBar::Show(BOOL show) { return zafShowBar(this, show); }

BOOL zafToolBar::DestroyWindow()
{
    // The tips are identified by the toolbar's window handle, so they must be removed while m_hWnd
    // is still set.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && m_hWnd)
        main->SendMessage(kafHostRemoveTips, 0xFFFF, reinterpret_cast<LPARAM>(m_hWnd));
    return CToolBar::DestroyWindow();
}

// ---- zafPrimaryToolBar ----

BEGIN_MESSAGE_MAP(zafPrimaryToolBar, CToolBar)
    ON_COMMAND(kafToggleToolBarCommand, OnToggle)
    ON_UPDATE_COMMAND_UI(kafToggleToolBarCommand, OnUpdateToggle)
END_MESSAGE_MAP()

zafPrimaryToolBar::~zafPrimaryToolBar() = default;

// ---- zafStatusBar ----

BEGIN_MESSAGE_MAP(zafStatusBar, CStatusBar)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

zafStatusBar::zafStatusBar(CWnd* parent, int paneCount, DWORD style, UINT windowId)
{
    if (CStatusBar::Create(parent, style, windowId))
        SetIndicators(nullptr, paneCount);
}

zafStatusBar::~zafStatusBar() = default;

BOOL zafStatusBar::Create(CWnd* parent, const UINT* indicatorIds, int indicatorCount, DWORD style, UINT windowId)
{
    return CStatusBar::Create(parent, style, windowId) && SetIndicators(indicatorIds, indicatorCount);
}

BOOL zafStatusBar::Show(BOOL show) { return zafShowBar(this, show); }

void zafStatusBar::RaiseMinHeight(int height)
{
    // The minimum only grows; a smaller or equal height changes nothing and repaints nothing.
    if (height > GetMinHeight()) {
        SetMinHeight(height);
        if (m_hWnd)
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
}

BOOL zafStatusBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The registered targets come before the bar's own handlers, so a target can take over a
    // command the bar would answer.
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CStatusBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT zafStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    std::string line = text ? text : "";
    // Without a line break find gives npos and the whole text stays; "Saving\nfile" becomes
    // "Saving". Null text empties the pane.
    line = line.substr(0, line.find('\n'));
    return SetPaneText(0, line.c_str()) ? 0 : -1;
}

// ---- zafMenu ----

zafMenu::zafMenu(uint16_t menuId) { LoadMenu(menuId); }

zafMenu::~zafMenu()
{
    if (mToolBar) {
        // The window is destroyed before the delete so that zafToolBar::DestroyWindow runs and
        // removes the tips; a base class destructor would no longer reach that override.
        if (mToolBar->m_hWnd)
            mToolBar->DestroyWindow();
        delete mToolBar;
        mToolBar = nullptr;
    }
    DestroyMenu();
}

zpError zafMenu::CreateToolBar(zpError& rError, uint16_t toolBarId, const UINT* buttonIds, int buttonCount)
{
    if (rError.IsError())
        return rError;
    auto* bar = new (std::nothrow) zafToolBar;
    if (!bar)
        return rError = 3;
    if (!bar->Create(AfxGetMainWnd(), toolBarId, buttonIds, buttonCount, kafToolBarStyle, kafToolBarId)) {
        if (bar->m_hWnd)
            bar->DestroyWindow();
        delete bar;
        return rError = 25011;
    }
    // Hiding comes before the parent is dropped, since a visible window without a parent would
    // appear on the desktop.
    bar->ShowWindow(SW_HIDE);
    bar->SetParent(nullptr);
    // The earlier toolbar is replaced only once the new one is complete, so a failed call leaves
    // the record as it was.
    delete mToolBar;
    mToolBar = bar;
    return rError;
}
