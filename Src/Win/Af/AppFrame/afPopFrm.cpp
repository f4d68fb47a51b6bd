// The whole of zafPopupFrame and zafFloatingMenu.

#include "Src/Win/Af/AppFrame/afPopFrm.h"

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFrames.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"
#include "Src/Win/Af/AppFrame/afView.h"

// Hosts one client window in a popup frame, and shows a floating menu with its items already
// updated. CreatePopup leads to OnCreate, which makes the tip manager and then the client's
// window; OnSize fits the client into the space and OnNcActivate remembers the focus for
// OnSetFocus. mClient is cleared as soon as destruction begins, and the handlers check it because
// messages also arrive before the client exists and after it is let go.
BEGIN_MESSAGE_MAP(zafPopupFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_NCACTIVATE()
    ON_WM_ACTIVATE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_MESSAGE(kafViewFrameRequest, OnViewFrameRequest)
END_MESSAGE_MAP()

zafPopupFrame::zafPopupFrame(CWnd* client) : mClient(client) {}

zafPopupFrame::~zafPopupFrame()
{
    // A client is still held here only if neither DestroyWindow nor OnDestroy has run, and then
    // the frame deletes it. The member is cleared first so that nothing called during the delete
    // finds a half-destroyed client.
    CWnd* client = mClient;
    mClient = nullptr;
    if (client) {
        if (auto* view = dynamic_cast<zafView*>(client); view && view->GetHostingFrame() == this)
            view->SetHostingFrame(nullptr);
        delete client;
    }
}

LRESULT zafPopupFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tip messages are answered here and never reach the message map.
    if (message == kafHostAddTip || message == kafHostRemoveTips || message == kafHostShowTip)
        return zafHandleTipMessage(mTips.get(), message, wParam, lParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL zafPopupFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The first taker wins: the current document (only when the frame has a menu), then the bars,
    // the targets and at last the MFC route.
    if (m_hWnd && ::GetMenu(m_hWnd) && zafRouteToCurrentDocument(nID, nCode, pExtra, pHandlerInfo, 0xE210, 0xE21F))
        return TRUE;
    if (mBars.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafPopupFrame::DestroyWindow()
{
    // The view must forget this frame before the window goes. OnDestroy repeats this for windows
    // destroyed without this method, for example along with their parent.
    if (auto* view = dynamic_cast<zafView*>(mClient); view && view->GetHostingFrame() == this)
        view->SetHostingFrame(nullptr);
    mClient = nullptr;
    return CFrameWnd::DestroyWindow();
}

BOOL zafPopupFrame::PreTranslateMessage(MSG* msg)
{
    if (mTips && zafIsTipRelayMessage(msg->message))
        mTips->RelayEvent(msg);
    return CFrameWnd::PreTranslateMessage(msg);
}

void zafPopupFrame::PostNcDestroy()
{
    // The base class deletes the object here. When OnCreate fails, the window is destroyed while
    // CreatePopup is still running on this object, so mCreating holds the deletion back and the
    // object stays with the caller.
    if (!mCreating)
        CFrameWnd::PostNcDestroy();
}

zpString& zafPopupFrame::GetTitle(zpString& title)
{
    if (auto* view = dynamic_cast<zafView*>(mClient))
        view->GetTitle(title);
    return title;
}

BOOL zafPopupFrame::CreatePopup(const RECT& rect, CWnd* parent, const char* title, DWORD style, LPCSTR className)
{
    // Declared outside the branch because title may point into it until Create returns.
    zpString text;
    if (!title)
        title = GetTitle(text).GetText();
    if (!parent)
        parent = AfxGetMainWnd();
    mCreating = true;
    // WS_VISIBLE is removed, so the popup starts hidden and has to be shown by the caller.
    BOOL made = Create(className, title, style & ~static_cast<DWORD>(WS_VISIBLE), rect, parent, nullptr, 0, nullptr);
    mCreating = false;
    return made && m_hWnd;
}

int zafPopupFrame::OnCreate(LPCREATESTRUCTA cs)
{
    int base = CFrameWnd::OnCreate(cs);
    // Made before the client, so that tip messages sent while the client is being created already
    // find a manager.
    mTips.reset(zafMakeTipManager(this));
    if (base == -1)
        return -1;
    // A client that already has a window is left as it is. A plain one is created with an empty
    // rectangle and gets its size from OnSize.
    if (mClient && !mClient->m_hWnd) {
        BOOL made;
        if (auto* view = dynamic_cast<zafView*>(mClient))
            made = view->CreateView(this, nullptr, 0, CFrameWnd::rectDefault, 0xFFFF, nullptr);
        else
            made = mClient->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0xFFFF);
        if (!made)
            return -1;
    }
    return 0;
}

void zafPopupFrame::OnDestroy()
{
    if (auto* view = dynamic_cast<zafView*>(mClient); view && view->GetHostingFrame() == this)
        view->SetHostingFrame(nullptr);
    mClient = nullptr;
    CFrameWnd::OnDestroy();
}

void zafPopupFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    RECT r;
    GetClientRect(&r);
    // The bars come first, since the client is given whatever LayoutClient leaves in r.
    mBars.LayoutClient(r);
    if (mClient && mClient->m_hWnd)
        mClient->MoveWindow(&r, TRUE);
}

void zafPopupFrame::OnSetFocus(CWnd*)
{
    // The remembered window may have been destroyed since the frame was deactivated, hence
    // IsWindow; otherwise the client gets the focus.
    if (mFocus && ::IsWindow(mFocus)) {
        ::SetFocus(mFocus);
        return;
    }
    mFocus = nullptr;
    if (mClient && mClient->m_hWnd)
        mClient->SetFocus();
}

BOOL zafPopupFrame::OnNcActivate(BOOL active)
{
    if (mClient) {
        auto* view = dynamic_cast<zafView*>(mClient);
        CWnd* main = AfxGetMainWnd();
        if (main && main->m_hWnd && main != this) {
            // The record lives on the stack, which works because SendMessage returns only after
            // the main window has handled it. It names a document only on activation and only for
            // a zafView.
            zafFrameNotification record{active && view ? view->GetFrameworkDocument() : nullptr, mClient, 0, 0, nullptr, 0};
            main->SendMessage(kafNotifyFrame, active ? 1 : 0, reinterpret_cast<LPARAM>(&record));
        }
        if (!active) {
            HWND focus = ::GetFocus();
            // IsChild is false for the frame itself, so only a window inside it is remembered.
            mFocus = focus && ::IsChild(m_hWnd, focus) ? focus : nullptr;
        }
    }
    return CFrameWnd::OnNcActivate(active);
}

void zafPopupFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    if (!GetParent())
        CWnd::OnActivate(state, other, minimized);
    else
        CFrameWnd::OnActivate(state, other, minimized);
}

BOOL zafPopupFrame::OnQueryNewPalette() { return zafRealizeFramePalette(this); }

void zafPopupFrame::OnPaletteChanged(CWnd* focus) { zafFramePaletteChanged(this, focus); }

LRESULT zafPopupFrame::OnViewFrameRequest(WPARAM, LPARAM lParam)
{
    // The request is read through the pointer during the call, so the sender must keep it alive
    // until the message returns.
    auto* request = reinterpret_cast<zafViewFrameRequest*>(lParam);
    if (!request)
        return 0;
    zpError status = 0;
    zafMakeViewFrame(status, request->view, request->frameKind, request->rect, nullptr, this);
    return status.IsError() ? FALSE : TRUE;
}

// ---- zafFloatingMenu ----

zafFloatingMenu::zafFloatingMenu(uint16_t menuId, uint16_t subMenu, bool disableIfNoHandler)
    : zafMenu(menuId), mSubMenu(subMenu), mDisableIfNoHandler(disableIfNoHandler)
{
}

zafFloatingMenu::~zafFloatingMenu() = default;

void zafFloatingMenu::UpdateItems(CMenu* menu, CCmdTarget* owner, int depth)
{
    // The depth limit bounds the recursion; the popup itself is level 0, so levels down to 16 are
    // updated.
    if (!menu || depth > 16)
        return;
    UINT count = menu->GetMenuItemCount();
    for (UINT i = 0; i < count; ++i) {
        if (HMENU nested = ::GetSubMenu(menu->m_hMenu, static_cast<int>(i))) {
            UpdateItems(CMenu::FromHandle(nested), owner, depth + 1);
            continue;
        }
        UINT id = menu->GetMenuItemID(static_cast<int>(i));
        // Separators have id 0, and 0xFFFFFFFF is what GetMenuItemID returns for an item without a
        // command id.
        if (id == 0 || id == 0xFFFFFFFFu)
            continue;
        // A fresh CCmdUI for each item keeps one item's handler result from carrying over to the
        // next.
        CCmdUI state;
        state.m_pMenu = menu;
        state.m_nIndex = i;
        state.m_nIndexMax = count;
        state.m_nID = id;
        state.DoUpdate(owner, mDisableIfNoHandler);
    }
}

BOOL zafFloatingMenu::Track(CWnd* window, int x, int y, UINT flags, CWnd* owner)
{
    if (!window || !window->m_hWnd || !m_hMenu)
        return 0;
    // TrackPopupMenu needs a popup, so the entry at position mSubMenu of the loaded menu is shown,
    // not the menu itself.
    HMENU sub = ::GetSubMenu(m_hMenu, mSubMenu);
    if (!sub)
        return 0;
    POINT p{x, y};
    // x and y are client coordinates of window, while TrackPopupMenu takes screen coordinates.
    window->ClientToScreen(&p);
    CMenu* popup = CMenu::FromHandle(sub);
    UpdateItems(popup, owner, 0);
    // With TPM_RETURNCMD in flags the result is the chosen command id, and 0 then also means that
    // nothing was chosen.
    return popup->TrackPopupMenu(flags, p.x, p.y, owner);
}
