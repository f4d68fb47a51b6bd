// zafMDIChildFrame: creation, activation, titles and sizing of a view's frame.

#include "Src/Win/Af/AppFrame/afMDIChd.h"

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afView.h"

// Ties a view to the life of an MDI child window. Creating the window runs OnCreate, which makes
// the view's own window, and OnSize then fits that window to the space inside the frame.
// Activation passes through OnNcActivate, which reports it to the main window; focus is saved on
// the way out and restored by OnSetFocus. mView is the link they share: once DestroyWindow,
// OnDestroy or ForgetView has cleared it, the destructor no longer deletes the view.
BEGIN_MESSAGE_MAP(zafMDIChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_MDIACTIVATE()
    ON_WM_NCACTIVATE()
    ON_MESSAGE(kafTitleChanged, OnTitleChanged)
    ON_COMMAND(kafCloseFrameCommand, OnCloseFrame)
    ON_UPDATE_COMMAND_UI(kafCloseFrameCommand, OnUpdateCloseFrame)
END_MESSAGE_MAP()

zafMDIChildFrame::zafMDIChildFrame(zafView* view) : mView(view) {}

zafMDIChildFrame::~zafMDIChildFrame()
{
    zafView* view = mView;
    // Cleared before the delete, so that nothing the view's destructor calls finds it through this
    // frame.
    mView = nullptr;
    if (view) {
        if (view->GetHostingFrame() == this)
            view->SetHostingFrame(nullptr);
        delete view;
    }
}

BOOL zafMDIChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (mBars.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafMDIChildFrame::DestroyWindow()
{
    // The view's window goes with the frame's children.
    if (mView && mView->GetHostingFrame() == this)
        mView->SetHostingFrame(nullptr);
    // Cleared before the window goes, so that an OnNcActivate during the teardown sends no notice
    // about this view.
    mView = nullptr;
    return CMDIChildWnd::DestroyWindow();
}

void zafMDIChildFrame::PostNcDestroy()
{
    // The platform's version deletes the object. When creation fails that would happen inside
    // Create, so it is skipped and the caller keeps the frame.
    if (!mCreating)
        CMDIChildWnd::PostNcDestroy();
}

BOOL zafMDIChildFrame::Create(CMDIFrameWnd* frame, const char* title, DWORD style, const RECT& rect,
                              LPCSTR className)
{
    zpString text;
    // The title may point into text, which therefore has to live until the window is made.
    if (!title)
        title = GetTitle(text).GetText();
    mCreating = true;
    BOOL made = CMDIChildWnd::Create(className, title, style & ~static_cast<DWORD>(WS_VISIBLE), rect, frame, nullptr);
    mCreating = false;
    if (made && !m_hWnd)
        made = FALSE;
    return made;
}

zpString& zafMDIChildFrame::GetTitle(zpString& title)
{
    if (mView)
        mView->GetTitle(title);
    return title;
}

void zafMDIChildFrame::MDIActivate()
{
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void zafMDIChildFrame::SaveFocus()
{
    // Focus outside this frame leaves nothing saved, and RestoreFocus then turns to the view.
    mSavedFocus = nullptr;
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus))
        mSavedFocus = focus;
}

void zafMDIChildFrame::RestoreFocus()
{
    // The saved control may have been destroyed in the meantime.
    if (mSavedFocus && ::IsWindow(mSavedFocus)) {
        ::SetFocus(mSavedFocus);
        return;
    }
    mSavedFocus = nullptr;
    if (mView && mView->m_hWnd)
        mView->SetFocus();
}

int zafMDIChildFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    // A view without a window gets one here; if that fails, -1 cancels the frame's creation and
    // Create answers FALSE.
    if (mView && !mView->m_hWnd &&
        !mView->CreateView(this, nullptr, 0, CFrameWnd::rectDefault, 0xFFFF, nullptr))
        return -1;
    return 0;
}

void zafMDIChildFrame::OnDestroy()
{
    if (mView && mView->GetHostingFrame() == this)
        mView->SetHostingFrame(nullptr);
    mView = nullptr;
    CMDIChildWnd::OnDestroy();
}

void zafMDIChildFrame::OnSize(UINT type, int cx, int cy)
{
    // Suppression leaves out only the platform's layout; the bars and the view are still placed
    // below.
    if (!mLayoutSuppressed)
        CMDIChildWnd::OnSize(type, cx, cy);
    RECT r;
    GetClientRect(&r);
    mBars.LayoutClient(r);
    if (mView && mView->m_hWnd)
        mView->MoveWindow(&r, TRUE);
}

void zafMDIChildFrame::OnSetFocus(CWnd* old)
{
    RestoreFocus();
    (void)old;
}

void zafMDIChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated)
{
    if (!activate)
        SaveFocus();
    // Not the platform child's menu switching: the main frame does that on 2026.
    CWnd::OnMDIActivate(activate, activated, deactivated);
}

BOOL zafMDIChildFrame::OnNcActivate(BOOL active)
{
    if (mView) {
        CWnd* main = AfxGetMainWnd();
        if (main && main->m_hWnd) {
            // Lives on the stack, which is enough because SendMessage returns only after the main
            // frame has handled it. Deactivation passes no document, so the main frame leaves the
            // current one active.
            zafFrameNotification record{active ? mView->GetFrameworkDocument() : nullptr, mView, 0, 0, nullptr, 0};
            main->SendMessage(kafNotifyFrame, active ? 1 : 0, reinterpret_cast<LPARAM>(&record));
        }
        if (!active)
            SaveFocus();
    }
    return CMDIChildWnd::OnNcActivate(active);
}

LRESULT zafMDIChildFrame::OnTitleChanged(WPARAM, LPARAM title)
{
    if (title)
        SetWindowText(reinterpret_cast<const zpString*>(title)->GetText());
    return 0;
}

void zafMDIChildFrame::OnCloseFrame()
{
    HWND client = ::GetParent(m_hWnd);
    HWND activeChild = client ? reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    if (activeChild != m_hWnd)
        MDIActivate();
    // The frame may be deleted when this returns, so nothing may follow it.
    SendMessage(WM_CLOSE, 0, 0);
}

void zafMDIChildFrame::OnUpdateCloseFrame(CCmdUI* ui)
{
    zafApplication* app = zafGetApplication();
    zafDocument* doc = app ? app->GetCurrentDocument() : nullptr;
    ui->Enable(mView && doc && doc->GetActiveView() == mView);
}
