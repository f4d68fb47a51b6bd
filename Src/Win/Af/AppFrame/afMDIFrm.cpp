// zafMDIFrame: the main window's messages, commands, titles and the views it tells.

#include "Src/Win/Af/AppFrame/afMDIFrm.h"

#include "Src/Win/Af/AppFrame/afFileIO.h"

#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFrames.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"
#include "Src/Win/Af/AppFrame/afView.h"

namespace {


// Runs the main window and decides whose menu, toolbar and accelerators it shows. View frames
// report through OnNotifyFrame, which switches the active document and view and stores the menu
// records they answer with. UpdateMenu, UpdateToolBar and UpdateAccelerators then each choose the
// view's item, else the document's, else the frame's own, and change the window only when the
// choice differs from what is in place. The remaining handlers pass system events on to views,
// child frames or the application, and see to saving and closing.
zafView* AsView(CWnd* wnd) { return dynamic_cast<zafView*>(wnd); }

} // namespace

BEGIN_MESSAGE_MAP(zafMDIFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_CLOSE()
    ON_WM_ENTERIDLE()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(kafNotifyFrame, OnNotifyFrame)
    ON_MESSAGE(kafViewFrameRequest, OnViewFrameRequest)
    ON_MESSAGE(kafTitleChanged, OnTitleChanged)
    ON_MESSAGE(kafRequestResize, OnRequestResize)
    ON_MESSAGE(kafMenuControl, OnMenuControl)
    ON_COMMAND(kafCloseAllCommand, OnCloseAll)
    ON_UPDATE_COMMAND_UI(kafCloseAllCommand, OnUpdateCloseAll)
END_MESSAGE_MAP()

zafMDIFrame::zafMDIFrame() = default;

// Only the primary toolbar is deleted here; toolbars that came with a menu record are not this
// frame's to delete.
zafMDIFrame::~zafMDIFrame()
{
    if (mPrimaryToolBar) {
        if (mPrimaryToolBar->m_hWnd)
            mPrimaryToolBar->DestroyWindow();
        delete mPrimaryToolBar;
    }
    // The application's pointer is cleared only if it still names this frame's toolbar.
    if (zafApplication* app = zafGetApplication(); app && app->GetCurrentToolBar() == mCurrentToolBar)
        app->SetCurrentToolBar(nullptr);
}

LRESULT zafMDIFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kafHostAddTip || message == kafHostRemoveTips || message == kafHostShowTip)
        return zafHandleTipMessage(mTips.get(), message, wParam, lParam);
    UINT wheel = zafApplication::GetWheelMessage();
    // The number is known only at run time, and 0 stands for none. Without the test for 0, every
    // WM_NULL would count as a turn of the wheel.
    if (wheel != 0 && message == wheel)
        return OnWheel(wParam, lParam);
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// The first taker wins: the current document, then the control bars, then the added targets, and
// the platform frame last.
BOOL zafMDIFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The object verbs stay with the platform document.
    if (zafRouteToCurrentDocument(nID, nCode, pExtra, pHandlerInfo, 57872, 57887))
        return TRUE;
    if (mBars.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafMDIFrame::PreTranslateMessage(MSG* msg)
{
    // Relayed before the key test below, which can return early.
    if (mTips && zafIsTipRelayMessage(msg->message))
        mTips->RelayEvent(msg);
    zafApplication* app = zafGetApplication();
    // Moves the focus to the first visible control bar that is neither a toolbar nor a status bar.
    // If there is none, the key goes on to normal handling.
    if (msg->message == WM_KEYDOWN && app && app->IsPaneSwitchKey(static_cast<UINT>(msg->wParam))) {
        CWnd* main = app->GetMainWnd();
        HWND first = main && main->m_hWnd ? ::GetWindow(main->m_hWnd, GW_CHILD) : nullptr;
        for (HWND c = first; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            // Null for a window without an object of its own; the casts below then fail and it is
            // passed over.
            CWnd* wnd = CWnd::FromHandlePermanent(c);
            // Toolbars and the status bar never take the focus.
            if (!::IsWindowVisible(c) || !dynamic_cast<CControlBar*>(wnd) || dynamic_cast<CToolBar*>(wnd) ||
                dynamic_cast<CStatusBar*>(wnd))
                continue;
            ::SetFocus(c);
            return TRUE;
        }
    }
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

void zafMDIFrame::GetMessageString(UINT commandId, CString& text) const
{
    zpError loaded = 0;
    zafString message(loaded, static_cast<uint16_t>(commandId));
    zafSubstituteReferenceStrings(message);
    text = message.GetText();
}

zpString& zafMDIFrame::GetTitle(zpString& title)
{
    title.Clear();
    // A negative id means no title, and the cleared string is returned.
    if (mTitleId >= 0) {
        zpError loaded = 0;
        zafString text(loaded, static_cast<uint16_t>(mTitleId));
        title = text;
    }
    return title;
}

BOOL zafMDIFrame::CreateFrame(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className)
{
    // Must be set before GetTitle, which loads the text by this id.
    mTitleId = static_cast<int>(titleId & 0xFFFF);
    zpString title;
    GetTitle(title);
    if (!Create(className, title.GetText(), style & ~static_cast<DWORD>(WS_VISIBLE), rect, nullptr,
                MAKEINTRESOURCEA(menuId), 0, nullptr))
        return FALSE;
    // The menu the window was made with, unless its pre-creation took it away.
    mDefaultMenu = mCurrentMenu = m_hMenuDefault = ::GetMenu(m_hWnd);
    // Sent through the MDI client so that it learns which popup is to list the child windows.
    if (m_hWndMDIClient && mDefaultMenu)
        ShowMenu(mDefaultMenu, true);
    return TRUE;
}

// Does nothing when rError already holds an error. The new bar is built completely before the old
// one is removed, so a failure leaves the old one in use.
zpError zafMDIFrame::CreatePrimaryToolBar(zpError& rError, uint16_t toolBarId, const UINT* buttonIds, int buttonCount)
{
    if (rError.IsError())
        return rError;
    auto* bar = new (std::nothrow) zafPrimaryToolBar;
    if (!bar)
        return rError = 3;
    if (!bar->Create(this, toolBarId, buttonIds, buttonCount, kafToolBarStyle, kafToolBarId)) {
        if (bar->m_hWnd)
            bar->DestroyWindow();
        delete bar;
        return rError = 25011;
    }
    if (mPrimaryToolBar) {
        // The current pointer has to be let go before the object behind it is deleted.
        if (mCurrentToolBar == mPrimaryToolBar)
            RemoveCurrentToolBar();
        mPrimaryToolBar->DestroyWindow();
        delete mPrimaryToolBar;
    }
    mPrimaryToolBar = bar;
    mBars.Add(bar);
    mCurrentToolBar = bar;
    // Kept beside the pointer so that GetCurrentToolBar can test the window without touching an
    // object that may be gone.
    mCurrentToolBarWindow = bar->m_hWnd;
    if (zafApplication* app = zafGetApplication())
        app->SetCurrentToolBar(bar);
    RecalcLayout();
    return rError;
}

// Checks the saved handle, not the object. The handle must exist and still belong to this very
// toolbar, because Windows can give a freed handle value to another window.
zafToolBar* zafMDIFrame::GetCurrentToolBar() const
{
    // A toolbar whose window went (its record was deleted) is no longer current.
    if (mCurrentToolBar && (!::IsWindow(mCurrentToolBarWindow) ||
                            CWnd::FromHandlePermanent(mCurrentToolBarWindow) != mCurrentToolBar))
        return nullptr;
    return mCurrentToolBar;
}

// ---- creating view frames ----

zpError zafMDIFrame::CreateViewFrame(zpError& rError, CWnd* view, uint16_t kind, const RECT& rect)
{
    return zafMakeViewFrame(rError, view, kind, rect, this, nullptr);
}

// Answers 1 when the frame was made, and 0 for a null request or an error.
LRESULT zafMDIFrame::OnViewFrameRequest(WPARAM, LPARAM lParam)
{
    auto* request = reinterpret_cast<zafViewFrameRequest*>(lParam);
    if (!request)
        return 0;
    zpError status = 0;
    CreateViewFrame(status, request->view, request->frameKind, request->rect);
    return status.IsError() ? 0 : 1;
}

// ---- activation: menu, toolbar and accelerators ----

void zafMDIFrame::SetDocumentRecord(zafMenu* record)
{
    // Only clearing resets the owner; after setting a record the caller names the owner itself.
    if (!record)
        mDocumentRecordOwner = nullptr;
    mDocumentMenu = record;
    // Toolbar and accelerator id are copied out here, so a later change in the record shows only
    // after it is set again.
    mDocumentToolBar = record ? record->GetToolBar() : nullptr;
    mDocumentAccelerator = record ? record->GetAcceleratorId() : kafNoAccelerators;
}

void zafMDIFrame::SetViewRecord(zafMenu* record)
{
    // Same rule as for the document record: the owner is cleared here but set by the caller.
    if (!record)
        mViewRecordOwner = nullptr;
    mViewMenu = record;
    mViewToolBar = record ? record->GetToolBar() : nullptr;
    mViewAccelerator = record ? record->GetAcceleratorId() : kafNoAccelerators;
}

LRESULT zafMDIFrame::OnNotifyFrame(WPARAM activate, LPARAM lParam)
{
    auto* record = reinterpret_cast<zafFrameNotification*>(lParam);
    if (!record)
        return 0;
    zafApplication* app = zafGetApplication();
    zafDocument* current = app ? app->GetCurrentDocument() : nullptr;
    // Both are read before anything is switched, and all comparisons below refer to this earlier
    // state.
    CWnd* active = current ? current->GetActiveView() : nullptr;
    bool viewRecordSet = false;
    if (activate) {
        // The order is old view off, old document off, new document on, new view on, so the
        // outgoing view is told while its document is still active.
        if (record->view && record->view != active)
            if (zafView* old = AsView(active))
                old->OnActivateView(0);
        if (record->document && record->document != current) {
            if (current)
                current->SetActive(false);
            SetDocumentRecord(record->document->SetActive(true));
            mDocumentRecordOwner = record->document;
        }
        if (record->view && record->view != active)
            if (zafView* now = AsView(record->view)) {
                SetViewRecord(reinterpret_cast<zafMenu*>(now->OnActivateView(1)));
                mViewRecordOwner = record->view;
                viewRecordSet = mViewMenu != nullptr;
            }
    } else {
        // The view that is leaving was the active one: it is told, and its record is dropped so
        // that the document's items can take over.
        if (record->view && record->view == active) {
            if (zafView* old = AsView(active))
                old->OnActivateView(0);
            SetViewRecord(nullptr);
        } else if (record->view && record->view == mViewRecordOwner) {
            // A view going away while not active: its record goes with it.
            SetViewRecord(nullptr);
        }
        if (record->document && record->document == current) {
            current->SetActive(false);
            SetDocumentRecord(nullptr);
        } else if (record->document && record->document == mDocumentRecordOwner) {
            // The application may have let go of its current document first.
            SetDocumentRecord(nullptr);
        }
    }
    // A view that has just supplied a menu is not asked. Any other one that answers QueryHook with
    // true ends the handling here, and menu, toolbar and accelerators stay as they are.
    if (record->view && !viewRecordSet)
        if (zafView* view = AsView(record->view); view && view->QueryHook())
            return 0;
    // A plain deactivation stops here with the window unchanged. Going from one view to another
    // therefore redraws the menu once, at the activation that follows.
    if (!activate && !record->forceUpdate)
        return 0;
    // A menu sent with the notice takes the place of the document's record, even one that
    // SetActive has just returned.
    if (record->menu) {
        SetDocumentRecord(record->menu);
        if (record->document)
            mDocumentRecordOwner = record->document;
    }
    UpdateMenu();
    UpdateToolBar();
    UpdateAccelerators();
    return 0;
}

// Doesn't check whether the menu is already shown; UpdateMenu compares with mCurrentMenu before it
// calls.
void zafMDIFrame::ShowMenu(HMENU menu, bool withWindowPopup)
{
    HMENU popup = withWindowPopup ? GetWindowMenuPopup(menu) : nullptr;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), reinterpret_cast<LPARAM>(popup));
    ::DrawMenuBar(m_hWnd);
    mCurrentMenu = menu;
}

void zafMDIFrame::UpdateMenu()
{
    // A view record without a menu handle is passed over in favour of the document's.
    zafMenu* record = mViewMenu && mViewMenu->m_hMenu ? mViewMenu : mDocumentMenu;
    if (record && record->m_hMenu) {
        if (record->m_hMenu != mCurrentMenu)
            ShowMenu(record->m_hMenu, true);
    } else if (mDefaultMenu != mCurrentMenu) {
        ShowMenu(mDefaultMenu, false);
    }
}

void zafMDIFrame::UpdateToolBar()
{
    // May be null when no primary toolbar was made; the frame then ends up without one.
    zafToolBar* wanted = mViewToolBar ? mViewToolBar : mDocumentToolBar ? mDocumentToolBar : mPrimaryToolBar;
    zafToolBar* current = GetCurrentToolBar();
    if (wanted == current)
        return;
    // The replacement inherits the visibility: if the current toolbar is hidden, the new one is
    // not shown either. With no current toolbar, it is shown.
    bool visible = current ? current->IsVisible() != FALSE : true;
    // Has to become a child of this frame before it is shown and laid out.
    if (wanted)
        wanted->SetParent(this);
    if (visible) {
        if (current)
            current->ShowWindow(SW_HIDE);
        if (wanted)
            wanted->ShowWindow(SW_SHOW);
    }
    if (current) {
        // Taken out of this frame, so that it isn't destroyed along with the frame's child
        // windows.
        current->SetParent(nullptr);
        mBars.Remove(current);
    } else if (mCurrentToolBar) {
        // The toolbar's window is already gone, so it only comes off the list and no window call
        // is made on it.
        mBars.Remove(mCurrentToolBar);
    }
    if (wanted)
        mBars.Add(wanted);
    mCurrentToolBar = wanted;
    mCurrentToolBarWindow = wanted ? wanted->m_hWnd : nullptr;
    if (zafApplication* app = zafGetApplication())
        app->SetCurrentToolBar(wanted);
    RecalcLayout();
}

void zafMDIFrame::UpdateAccelerators()
{
    uint16_t id = mViewAccelerator != kafNoAccelerators     ? mViewAccelerator
                  : mDocumentAccelerator != kafNoAccelerators ? mDocumentAccelerator
                                                             : mDefaultAccelerator;
    // With no id at any level, the table loaded last stays in force.
    if (id == kafNoAccelerators || id == mLoadedAccelerator)
        return;
    HACCEL table = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!table)
        return;
    // Loading can return a handle that was handed out before, so the old table is destroyed only
    // if it is a different one.
    if (m_hAccelTable && m_hAccelTable != table)
        ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = table;
    mLoadedAccelerator = id;
}

void zafMDIFrame::RemoveCurrentToolBar()
{
    // A toolbar that still has its window is detached properly; one whose window is gone is just
    // taken off the list.
    if (zafToolBar* current = GetCurrentToolBar())
        zafDetachBar(current, mBars);
    else if (mCurrentToolBar)
        mBars.Remove(mCurrentToolBar);
    mCurrentToolBar = nullptr;
    mCurrentToolBarWindow = nullptr;
    if (zafApplication* app = zafGetApplication())
        app->SetCurrentToolBar(nullptr);
    RecalcLayout();
}

LRESULT zafMDIFrame::OnMenuControl(WPARAM kind, LPARAM lParam)
{
    // A menu record, or the shared menu of an object active in place.
    auto* record = reinterpret_cast<CMenu*>(lParam);
    // Kind 0 is the menu. It is shown without being stored as a record, so the next UpdateMenu
    // replaces it; null asks for that at once.
    if (kind == 0) {
        if (record) {
            if (record->m_hMenu)
                ShowMenu(record->m_hMenu, true);
        } else {
            UpdateMenu();
        }
        return 0;
    }
    // Kind 1 is the toolbar. Null removes it; otherwise the usual choice is put back, but only
    // when none is in place. The answer is 1 if something was done and 0 if a toolbar was already
    // there.
    if (kind == 1) {
        if (!record) {
            RemoveCurrentToolBar();
            return 1;
        }
        if (!GetCurrentToolBar()) {
            UpdateToolBar();
            return 1;
        }
    }
    return 0;
}

// ---- window messages ----

int zafMDIFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Already needed here, because notices can arrive while the window is being created, before
    // CreateFrame stores the same values again.
    mDefaultMenu = mCurrentMenu = ::GetMenu(m_hWnd);
    m_hMenuDefault = mDefaultMenu;
    mTips.reset(zafMakeTipManager(this));
    return 0;
}

void zafMDIFrame::OnDestroy()
{
    // Both run first, so that menus and toolbars of records cleared by now give way to the frame's
    // own before the window goes.
    UpdateMenu();
    UpdateToolBar();
    // The frame destroys its own menu, never a record's.
    if (mCurrentMenu != mDefaultMenu && mDefaultMenu)
        ShowMenu(mDefaultMenu, false);
    // A toolbar from a record must not be destroyed with this window; the primary one is left to
    // the destructor.
    if (mCurrentToolBar && mCurrentToolBar != mPrimaryToolBar)
        RemoveCurrentToolBar();
    CMDIFrameWnd::OnDestroy();
}

void zafMDIFrame::SendToChildren(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWndMDIClient)
        return;
    for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c;) {
        // Fetched before the message is sent, since the child may destroy itself or change its
        // place while handling it.
        HWND next = ::GetWindow(c, GW_HWNDNEXT);
        ::SendMessageA(c, message, wParam, lParam);
        c = next;
    }
}

void zafMDIFrame::OnSize(UINT type, int cx, int cy)
{
    CMDIFrameWnd::OnSize(type, cx, cy);
    // Sent after the platform's layout, when the client area already has its new size.
    SendToChildren(kafResizeChildren, 0, 0);
}

LRESULT zafMDIFrame::OnRequestResize(WPARAM, LPARAM)
{
    SendToChildren(kafResizeChildren, 0, 0);
    return 0;
}

LRESULT zafMDIFrame::OnTitleChanged(WPARAM, LPARAM)
{
    zpString title;
    // The title is loaded again from the frame's own id; the one in the message is not used.
    SetWindowText(GetTitle(title).GetText());
    return 0;
}

void zafMDIFrame::SaveFocus()
{
    HWND focus = ::GetFocus();
    // Unlike the child frame, this keeps the earlier window when the focus lies outside the frame.
    if (focus && ::IsChild(m_hWnd, focus))
        mSavedFocus = focus;
}

void zafMDIFrame::RestoreFocus()
{
    if (mSavedFocus && ::IsWindow(mSavedFocus))
        ::SetFocus(mSavedFocus);
    else
        mSavedFocus = nullptr;
}

void zafMDIFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CMDIFrameWnd::OnActivate(state, other, minimized);
    // Activation while minimized does neither: there is nothing to focus yet, and the saved window
    // is kept for later.
    if (state != WA_INACTIVE && !minimized)
        RestoreFocus();
    else if (state == WA_INACTIVE)
        SaveFocus();
}

void zafMDIFrame::OnActivateApp(BOOL active, DWORD thread)
{
    CWnd::OnActivateApp(active, thread);
    // The same rule when the whole program gains or loses activation.
    if (active && !IsIconic())
        RestoreFocus();
    else if (!active)
        SaveFocus();
}

BOOL zafMDIFrame::OnQueryNewPalette() { return zafRealizeFramePalette(this); }

void zafMDIFrame::OnPaletteChanged(CWnd* focus) { zafFramePaletteChanged(this, focus); }

namespace {

// Refreshes the system information, then tells every view of every document: a plain notice,
// whose answer (0 from most views) closes no view.
void TellEveryView(UINT message, LPARAM lParam)
{
    zafApplication* app = zafGetApplication();
    if (!app)
        return;
    // Updated first, so that views that ask for colours or settings while handling the message get
    // the new values.
    app->GetSysInfo().Update();
    const zpArrayList& documents = app->GetDocumentList();
    for (uint16_t i = 0; i < documents.GetCount(); ++i)
        if (auto* doc = static_cast<zafDocument*>(documents.GetAt(i))) {
            // Fresh for each document, so an error in one doesn't keep the next from being told.
            zpError told = 0;
            (void)doc->NotifyViews(told, message, 0, lParam);
        }
}

} // namespace

void zafMDIFrame::OnSettingChange(UINT, LPCSTR section)
{
    TellEveryView(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(section));
}

void zafMDIFrame::OnSysColorChange() { TellEveryView(WM_SYSCOLORCHANGE, 0); }

BOOL zafMDIFrame::OnQueryEndSession()
{
    BOOL allowed = CWnd::OnQueryEndSession();
    if (!allowed)
        return FALSE;
    zafApplication* app = zafGetApplication();
    zafDocument* doc = app ? app->GetCurrentDocument() : nullptr;
    zafFileIO* fileIO = doc ? doc->GetFileIO() : nullptr;
    // With no current document, or one without file commands, there is nothing to save and the
    // session may end.
    if (!fileIO)
        return allowed;
    zpError status = 0;
    bool saved = fileIO->SaveModified(status, doc);
    // The file commands show their own errors (their alert with the context id).
    if (status.IsError())
        fileIO->ReportError(status, 9003);
    // FALSE refuses the end of the session when the document was not dealt with.
    return saved ? TRUE : FALSE;
}

void zafMDIFrame::OnEndSession(BOOL ending)
{
    if (ending) {
        if (zafApplication* app = zafGetApplication())
            app->CloseAllDocuments();
        // Copied because DestroyWindow can delete this object; after it, no member may be read
        // unless the window still exists.
        HWND self = m_hWnd;
        DestroyWindow();
        if (!::IsWindow(self))
            return;
    }
    CWnd::OnEndSession(ending);
}

void zafMDIFrame::OnClose() { CFrameWnd::OnClose(); }

void zafMDIFrame::OnEnterIdle(UINT why, CWnd* who)
{
    CWnd::OnEnterIdle(why, who);
    // Gives an open modal dialog the chance to do its own idle work, since the program's normal
    // idle loop doesn't run meanwhile.
    if (why == MSGF_DIALOGBOX && who && who->m_hWnd)
        who->SendMessage(kafDialogIdle, 0, 0);
}

void zafMDIFrame::OnWindowPosChanged(WINDOWPOS* pos)
{
    CWnd::OnWindowPosChanged(pos);
    if (zafApplication* app = zafGetApplication())
        app->BroadcastToWindows(kafMainFrameMoved, 0, reinterpret_cast<LPARAM>(pos), false);
}

// Scrolls the active view by one line for each message, however far the wheel was turned. The
// message ends here even when there is no view to scroll.
LRESULT zafMDIFrame::OnWheel(WPARAM delta, LPARAM lParam)
{
    zafApplication* app = zafGetApplication();
    zafDocument* doc = app ? app->GetCurrentDocument() : nullptr;
    if (CWnd* view = doc ? doc->GetActiveView() : nullptr; view && view->m_hWnd)
        view->SendMessage(WM_VSCROLL, (delta & 0x100) ? SB_LINEDOWN : SB_LINEUP, lParam);
    return 0;
}

void zafMDIFrame::OnCloseAll()
{
    // Until none is left or one refuses (answers non-zero).
    for (int guard = 0; guard < 65536; ++guard) {
        // Asked for anew each time, because closing one child makes another the active one. The
        // guard only bounds the loop.
        CMDIChildWnd* child = MDIGetActive();
        if (!child)
            return;
        // Copied before closing, which can delete the child object. A child that answers 0 but
        // still has its window also counts as refusing; otherwise the loop would ask it again and
        // again.
        HWND handle = child->m_hWnd;
        if (child->SendMessage(WM_CLOSE, 0, 0) != 0 || ::IsWindow(handle))
            return;
    }
}

void zafMDIFrame::OnUpdateCloseAll(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }
