// Frames, MDI frames and children, views, documents and document templates.
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxWin.h"

namespace fvmfc {
// CMDIChildWnd::Create brackets WM_MDICREATE with this pair: there the MDI client makes the
// window, and the message's structure has no field that names the CWnd it is for.
void SetPendingWindow(CWnd* wnd);
void ClearPendingWindow(CWnd* wnd);
} // namespace fvmfc

namespace {

// Part index of a text whose parts are separated by '\n'.
CString SubString(const CString& full, int index)
{
    // Skips index separators, then cuts up to the next one or the end. For "a\nb\nc" and index 1,
    // start becomes 2 and end 3, which gives "b"; index 3 runs out of separators and gives an
    // empty string. A missing part and an empty part therefore look the same to the caller.
    const std::string& s = full.str();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t nl = s.find('\n', start);
        if (nl == std::string::npos)
            return CString();
        start = nl + 1;
    }
    size_t end = s.find('\n', start);
    return CString(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// The added one keeps the first element's position from being null, which marks the end of a walk.
// A null position turned back wraps round to the largest size_t, which the range check in NextAt
// rejects.
POSITION ToPosition(size_t index) { return reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(index + 1)); }
size_t FromPosition(POSITION pos) { return static_cast<size_t>(reinterpret_cast<ULONG_PTR>(pos)) - 1; }

// Walks a list of pointers by POSITION: the position of an element is its index plus one.
template <class T>
POSITION FirstPosition(const std::vector<T*>& list) { return list.empty() ? nullptr : ToPosition(0); }

template <class T>
T* NextAt(const std::vector<T*>& list, POSITION& pos)
{
    // Hands out the element at pos and moves pos on first, so a loop can run while pos is not
    // null. With two elements pos goes 1, 2, null. A position is an index and not an iterator:
    // erasing an element during a walk shifts the later ones down by one.
    size_t index = FromPosition(pos);
    if (index >= list.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = index + 1 < list.size() ? ToPosition(index + 1) : nullptr;
    return list[index];
}

bool HasResource(UINT id, LPCSTR type) { return ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), type) != nullptr; }

// Makes an object of a runtime class as a T; one of another kind is thrown away.
template <class T>
T* CreateAs(const CRuntimeClass* cls)
{
    // A class that cannot make an object yields null here, and both the cast and the delete accept
    // null. The cls pointer itself must not be null, so callers test it first.
    CObject* object = cls->CreateObject();
    auto* made = dynamic_cast<T*>(object);
    if (!made)
        delete object;
    return made;
}

// A frame's title: the first line of the string resource that shares its id.
CString ResourceTitle(UINT id)
{
    CString full;
    full.LoadString(id);
    return SubString(full, 0);
}

} // namespace

// ---- CFrameWnd ----

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // LoadFrame passes no class name and relies on this default; a derived frame that sets its own
    // class before calling up keeps it.
    if (!cs.lpszClass)
        cs.lpszClass = "AfxFrameOrView";
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menuName, DWORD exStyle, CCreateContext* context)
{
    HMENU menu = nullptr;
    if (menuName) {
        // A menu that was asked for but cannot be loaded fails the whole creation, before any
        // window exists.
        menu = ::LoadMenuA(AfxGetResourceHandle(), menuName);
        if (!menu)
            return FALSE;
    }
    // Kept apart from the window's text, because OnUpdateFrameTitle later builds new captions from
    // this base title and must be able to return to it.
    m_strTitle = windowName;
    // The menu goes in with the creation parameters, so that a frame's
    // pre-creation can see it and take it away.
    const LONG width = static_cast<LONG>(static_cast<UINT>(rect.right) - static_cast<UINT>(rect.left));
    // Unsigned subtraction wraps instead of overflowing. For rectDefault, top is 0x80000000 and
    // bottom 0, so the height is 0 - 0x80000000 = 0x80000000, which is CW_USEDEFAULT again: the
    // default position also gives a default size.
    const LONG height = static_cast<LONG>(static_cast<UINT>(rect.bottom) - static_cast<UINT>(rect.top));
    if (!CreateEx(exStyle, className, windowName, style, rect.left, rect.top, width, height,
                  parent ? parent->m_hWnd : nullptr, menu, context)) {
        // If the window had already taken the menu, the menu was destroyed along with it, hence
        // the IsMenu test. Only the local handle is used here, since PostNcDestroy may already
        // have deleted the frame object.
        if (menu && ::IsMenu(menu))
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    CString title = ResourceTitle(resourceId);
    // Create fails on a menu name it cannot load, so a resource id without a menu is turned into
    // null, meaning a frame without a menu.
    LPCSTR menu = HasResource(resourceId, RT_MENU) ? MAKEINTRESOURCEA(resourceId) : nullptr;
    if (!Create(nullptr, title, defaultStyle, rectDefault, parent, menu, 0, context))
        return FALSE;
    // Read back from the window instead of from the resource, because PreCreateWindow may have
    // taken the menu away; the default is then null. A missing accelerator table does not fail the
    // frame, as the result of the next call is ignored.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCEA(resourceId));
    // With a context, the document template runs InitialUpdateFrame once the document has its
    // contents. Without one nobody else would send the views their first update, so it is sent
    // here.
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR name)
{
    // A frame holds one table of its own, and OnDestroy frees it. Refusing a second load keeps the
    // first handle from being overwritten and lost.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), name);
    return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA cs)
{
    // The creation context reaches WM_CREATE by two routes. An ordinary frame gets it directly as
    // lpCreateParams; for an MDI child lpCreateParams points to the MDICREATESTRUCT, and the
    // context sits in its lParam, where CMDIChildWnd::Create put it. Mixing up the two would read
    // one structure as the other.
    CCreateContext* context = nullptr;
    if (cs && cs->lpCreateParams) {
        if (cs->dwExStyle & WS_EX_MDICHILD)
            context = reinterpret_cast<CCreateContext*>(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam);
        else
            context = static_cast<CCreateContext*>(cs->lpCreateParams);
    }
    // Answering -1 to WM_CREATE makes Windows destroy the window and the creation call return
    // null.
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    if (!OnCreateClient(cs, context))
        return -1;
    // Runs after OnCreateClient because the view is created with an empty rectangle and gets its
    // size from this layout.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context)
{
    // A frame without a context or a view class is valid: it succeeds with an empty client area.
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) ? TRUE : FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    // Made as a CWnd, so a view class may also name a pane that is not a CView. When it is a
    // CView, its own OnCreate finds the document in the same context and joins it during the
    // Create call below.
    auto* view = CreateAs<CWnd>(context->m_pNewViewClass);
    if (!view)
        return nullptr;
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, id, context)) {
        if (!view->m_hWnd)
            delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    // Stays null when the frame already has an active view; the activation calls further down are
    // then skipped. Otherwise the first pane is made active without notice, and it is told later,
    // once the frame has been shown.
    CView* view = nullptr;
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(pane);
            SetActiveView(view, FALSE);
        }
    }
    if (makeVisible) {
        // A handler may destroy the frame while the messages run, and PostNcDestroy then deletes
        // this object. The copied handle allows that to be tested without touching a member.
        HWND self = m_hWnd;
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (!::IsWindow(self))
            return;
        if (view)
            view->OnActivateFrame(WA_INACTIVE, this);
        int command = -1;
        CWinApp* app = AfxGetApp();
        // The application's main frame is first shown the way the program was started
        // (m_nCmdShow). Resetting it to -1 leaves later activations to the choice made in
        // ActivateFrame.
        if (app && app->m_pMainWnd == this) {
            command = app->m_nCmdShow;
            app->m_nCmdShow = -1; // only the first time
        }
        ActivateFrame(command);
        if (!::IsWindow(self))
            return;
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    // The document renumbers and retitles its frames. The title call after it also covers a frame
    // without a document.
    if (doc)
        doc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int command)
{
    // -1 means choose by state: a hidden frame is shown normally and a minimized one is restored.
    // A frame that is already visible and not minimized keeps -1, so it is neither shown again nor
    // raised.
    if (command == -1) {
        if (!IsWindowVisible())
            command = SW_SHOWNORMAL;
        else if (IsIconic())
            command = SW_RESTORE;
    }
    if (command != -1) {
        ShowWindow(command);
        if (::IsWindow(m_hWnd))
            BringWindowToTop();
    }
}

// The child with id AFX_IDW_PANE_FIRST gets the space left over by the bars. Both a frame's view
// and the MDI client window are created with that id, so one layout serves both.
void CFrameWnd::RecalcLayout(BOOL) { RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST); }

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    // The old view is told while no view is active, and the new one after it has been stored, so a
    // handler that asks the frame never finds a view that is on its way out. Setting the same view
    // again does nothing and sends no notice.
    CView* old = m_pViewActive;
    if (view == old)
        return;
    m_pViewActive = nullptr;
    if (notify && old)
        old->OnActivateView(FALSE, view, old);
    m_pViewActive = view;
    if (notify && view)
        view->OnActivateView(TRUE, view, old);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    // The style bit lets a frame opt out and keep its own caption. With it, a document titled
    // "Report" in a frame titled "Editor" gives "Report - Editor"; without a document the caption
    // is just "Editor".
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    if (addToTitle && doc)
        SetWindowText(doc->GetTitle() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU alternate)
{
    // Null asks for the frame's own menu. SetMenu does not destroy the menu it replaces, so
    // switching back and forth loses neither of them.
    HMENU menu = alternate ? alternate : m_hMenuDefault;
    if (menu && ::GetMenu(m_hWnd) != menu)
        ::SetMenu(m_hWnd, menu);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view (and through it its document and template) first, then the frame, then the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // TranslateAccelerator sends the matching WM_COMMAND to this frame, so a shortcut takes the
    // same route as a menu choice. TRUE tells the message loop that the key is used up.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        HACCEL accel = GetDefaultAccelerator();
        if (accel && ::TranslateAcceleratorA(m_hWnd, accel, msg))
            return TRUE;
    }
    return FALSE;
}

// The object goes with its window, so a frame must be allocated with new, and a caller must not
// touch it after its window has been destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnDestroy()
{
    // Put the frame's own menu back so that shared menus outlive it.
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault) && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    // This table was loaded by the frame itself. The m_hAccelShared of an MDI child is only
    // borrowed from the template and is not freed here.
    if (m_hAccelTable) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = nullptr;
    }
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    // Closing the main frame ends all documents: a cancelled save prompt stops it with nothing
    // closed yet. Closing the documents can destroy this frame and delete the object, so
    // afterwards only the copied handle is tested.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        HWND self = m_hWnd;
        app->CloseAllDocuments(FALSE);
        if (::IsWindow(self))
            DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    // CanCloseFrame prompts for unsaved changes only when no other frame shows the document.
    if (doc && !doc->CanCloseFrame(this))
        return;
    // If the document should go with its last frame, look for a view that lives in another frame.
    // Without one, OnCloseDocument destroys this frame and deletes the document, so the method
    // must return without touching either. With one, only this frame goes and the document lives
    // on.
    if (doc && doc->m_bAutoDelete) {
        bool otherFrame = false;
        POSITION pos = doc->GetFirstViewPosition();
        while (pos)
            if (CView* view = doc->GetNextView(pos); view->GetParentFrame() != this)
                otherFrame = true;
        if (!otherFrame) {
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, so the panes keep their last layout.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    // Keyboard focus belongs in the view: a frame that receives it passes it on at once, so typing
    // goes to the document after the user switches back to the window.
    if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(old);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CWnd::OnActivate(state, other, minimized);
    if (CView* view = GetActiveView())
        view->OnActivateFrame(state, this);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    // The system menu is left to Windows; its commands are not the application's to enable or
    // disable.
    if (sysMenu || !popup)
        return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither
        // has a command to route.
        if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFFu)
            continue; // separators and popups
        state.m_pSubMenu = nullptr;
        // The second argument allows an item without a handler to be greyed. Ids from 0xF000 up
        // are system commands, which Windows handles itself, so they are never greyed for want of
        // a handler.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // Updates may change the menu's length.
        state.m_nIndexMax = popup->GetMenuItemCount();
    }
}

// Nothing is refreshed at idle time; menu items get their state in OnInitMenuPopup, when their
// popup opens.
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }

// ---- CMDIFrameWnd ----

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar)
{
    // Recognises the window menu by its contents: the first popup from the right that directly
    // holds a command from ID_WINDOW_NEW to ID_WINDOW_TILE_VERT. A null menu counts -1 items, so
    // the loop does not run and the answer is null. Nested popups are not searched.
    int n = ::GetMenuItemCount(menuBar);
    for (int i = n - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(menuBar, i);
        if (!popup)
            continue;
        int m = ::GetMenuItemCount(popup);
        for (int k = 0; k < m; ++k) {
            UINT id = ::GetMenuItemID(popup, k);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                return popup;
        }
    }
    return nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*)
{
    // Unlike the base class this ignores the context and makes no view: the frame's pane is the
    // MDI client, and views live in the child frames.
    HMENU bar = ::GetMenu(m_hWnd);
    return CreateClient(cs, bar ? CMenu::FromHandle(GetWindowMenuPopup(bar)) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, CMenu* windowMenu)
{
    // The client window appends the list of open children to this menu and numbers them from
    // AFX_IDM_FIRST_MDICHILD; OnCommand relies on that first id to recognise a choice from the
    // list.
    CLIENTCREATESTRUCT ccs{windowMenu ? windowMenu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
    m_hMenuWindow = windowMenu ? windowMenu->m_hMenu : nullptr;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The pane id given as the menu argument is what lets RecalcLayout find the client and stretch
    // it over the free area.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, client.right,
                                        client.bottom, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(AFX_IDW_PANE_FIRST)),
                                        AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    // The maximized pointer may be null when the caller does not need the state. The answer is
    // null when no child is active or when the active window's object is not a CMDIChildWnd.
    HWND child = reinterpret_cast<HWND>(
        ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(child));
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    if (child)
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    if (child)
        ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    if (child)
        ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, 0, 0); }

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu)
{
    // The client swaps the frame's menu and moves its list of children to windowMenu; the menu bar
    // must then be redrawn explicitly. The previous menu is returned and not destroyed, because it
    // may be a template's shared menu or the frame's default.
    HMENU old = reinterpret_cast<HMENU>(::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                                                       reinterpret_cast<WPARAM>(frameMenu ? frameMenu->m_hMenu : nullptr),
                                                       reinterpret_cast<LPARAM>(windowMenu ? windowMenu->m_hMenu : nullptr)));
    ::DrawMenuBar(m_hWnd);
    return CMenu::FromHandle(old);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate)
{
    // An active child decides, since its document type may have its own menu. The frame's default
    // is used only when no child is active.
    if (CMDIChildWnd* child = MDIGetActive())
        child->OnUpdateFrameMenu(TRUE, child, alternate);
    else {
        HMENU menu = alternate ? alternate : m_hMenuDefault;
        if (menu)
            MDISetMenu(CMenu::FromHandle(menu), CMenu::FromHandle(GetWindowMenuPopup(menu)));
    }
}

void CMDIFrameWnd::RecalcLayout(BOOL notify)
{
    // Until CreateClient has stored its window there is no pane to lay out.
    if (m_hWndMDIClient)
        CFrameWnd::RecalcLayout(notify);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc replaces the ordinary default handling: it needs the client's handle to serve
    // the window list, the maximized child and focus changes.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child (its view, document and template) gets the first try.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // What no handler took may still be meant for the MDI machinery. A zero lParam means a menu or
    // accelerator, not a control. Ids from AFX_IDM_FIRST_MDICHILD pick a child from the window
    // list, and 0xF000 to 0xFFFF are system commands of a maximized child, for example 0xF060,
    // close. DefFrameProc carries out both.
    UINT id = LOWORD(wParam);
    if (lParam == 0 && (id >= AFX_IDM_FIRST_MDICHILD || (id & 0xF000) == 0xF000)) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        // The active child's accelerators apply in the frame's context.
        HACCEL accel = m_hAccelTable;
        // The child's shared table replaces the frame's and is not added to it: a key missing from
        // it is not looked up in the frame's own table. The resulting command goes to the frame,
        // which offers it to the active child first.
        if (CMDIChildWnd* child = MDIGetActive(); child && child->m_hAccelShared)
            accel = child->m_hAccelShared;
        if (accel && ::TranslateAcceleratorA(m_hWnd, accel, msg))
            return TRUE;
    }
    return FALSE;
}

void CMDIFrameWnd::OnWindowNew()
{
    // Opens a second frame on the same document, so a document and its template are both needed.
    // The initial update then renumbers the frames, and their titles become ":1", ":2" and so on.
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    if (!doc || !doc->GetDocTemplate())
        return;
    CFrameWnd* frame = doc->GetDocTemplate()->CreateNewFrame(doc, child);
    if (frame)
        doc->GetDocTemplate()->InitialUpdateFrame(frame, doc);
}

// ---- CMDIChildWnd ----

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context)
{
    // Without a parent the application's main window is tried. A frame whose client window has not
    // been created cannot hold children.
    if (!parent)
        parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!parent || !parent->m_hWndMDIClient)
        return FALSE;
    m_strTitle = windowName;
    // Filled only so that PreCreateWindow can see and change it; the structure lists height before
    // width and y before x. Of the result, just the class, position, size and style go on into the
    // creation below, so a changed title or extended style has no effect.
    CREATESTRUCTA cs{context, AfxGetInstanceHandle(), nullptr, parent->m_hWndMDIClient,
                     static_cast<int>(static_cast<UINT>(rect.bottom) - static_cast<UINT>(rect.top)),
                     static_cast<int>(static_cast<UINT>(rect.right) - static_cast<UINT>(rect.left)), rect.top, rect.left,
                     static_cast<LONG>(style), windowName, className, WS_EX_MDICHILD};
    // A refusal deletes the object through PostNcDestroy, so neither this method nor its caller
    // may use it afterwards.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Asked before the new child exists, since afterwards the new child could be the active one. A
    // child opened over a maximized one is shown maximized too.
    BOOL maximized = FALSE;
    parent->MDIGetActive(&maximized);
    // The visible and maximized bits are held back so that the child is built hidden and shown
    // once, in its final state, below. The context travels in the last field, where
    // CFrameWnd::OnCreate picks it up.
    MDICREATESTRUCTA mcs{cs.lpszClass, windowName, AfxGetInstanceHandle(), cs.x, cs.y, cs.cx, cs.cy,
                         static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE), reinterpret_cast<LPARAM>(context)};
    fvmfc::SetPendingWindow(this);
    HWND hwnd = reinterpret_cast<HWND>(
        ::SendMessageA(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    fvmfc::ClearPendingWindow(this);
    if (!hwnd)
        return FALSE;
    if (style & WS_VISIBLE) {
        ::ShowWindow(hwnd, (style & WS_MAXIMIZE) || maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        MDIActivate();
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    CString title = ResourceTitle(resourceId);
    if (!Create(nullptr, title, defaultStyle | WS_CHILD, rectDefault, dynamic_cast<CMDIFrameWnd*>(parent), context))
        return FALSE;
    // Both handles are borrowed: every child of a template shares them and the template destroys
    // them, so a child must not free them.
    if (context && context->m_pNewDocTemplate) {
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelShared = context->m_pNewDocTemplate->m_hAccelTable;
    }
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // A child's parent is the client window, and the client's parent is the frame, hence the two
    // steps up.
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy()
{
    // The client must do the destroying, so that it can drop the child from its window list and
    // activate another one.
    HWND client = ::GetParent(m_hWnd);
    ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    // Goes through the client instead of calling DestroyWindow on the handle. The object may be
    // deleted by the time MDIDestroy returns, so no member may be read after it.
    if (!m_hWnd)
        return FALSE;
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int command)
{
    // A hidden child takes over the maximized state of the active one, so opening a document does
    // not knock the others out of it.
    BOOL maximized = FALSE;
    CMDIFrameWnd* frame = GetMDIFrame();
    if (frame)
        frame->MDIGetActive(&maximized);
    if (command == -1 && !IsWindowVisible())
        command = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    CFrameWnd::ActivateFrame(command);
    // Showing a child need not activate it; this makes sure it becomes the active one.
    if (frame && ::IsWindow(m_hWnd) && frame->MDIGetActive() != this)
        MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (addToTitle && doc) {
        CString title = doc->GetTitle();
        // The number tells several windows on one document apart: "Report" in window 2 reads
        // "Report:2". UpdateFrameCounts sets -1 for a document with one frame, which leaves the
        // suffix out.
        if (m_nWindow > 0) {
            CString n;
            n.Format(":%d", m_nWindow);
            title += n;
        }
        SetWindowText(title);
    } else {
        SetWindowText(m_strTitle);
    }
    // The outer frame's caption names the active document, so it has to follow.
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL activate, CWnd* activated, HMENU alternate)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame)
        return;
    // The menu comes from the first source that has one: the caller, the document's template, then
    // the child's own copy. With none of them the frame's menu stays as it is.
    if (activate) {
        if (!alternate)
            if (CDocument* doc = GetActiveDocument(); doc && doc->GetDocTemplate())
                alternate = doc->GetDocTemplate()->m_hMenuShared;
        if (!alternate)
            alternate = m_hMenuShared;
        if (alternate)
            frame->MDISetMenu(CMenu::FromHandle(alternate), CMenu::FromHandle(frame->GetWindowMenuPopup(alternate)));
    } else if (!activated && frame->m_hMenuDefault) {
        // Reached only when no other child takes over. When one does, it installs its own menu,
        // and putting the default back in between would be wasted work.
        frame->MDISetMenu(CMenu::FromHandle(frame->m_hMenuDefault),
                          CMenu::FromHandle(frame->GetWindowMenuPopup(frame->m_hMenuDefault)));
    }
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // MDI children need this procedure in place of DefWindowProc; it handles maximizing, child
    // menus and activation together with the client.
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*)
{
    // Its accelerators are translated by the MDI frame, in the frame's context.
    return FALSE;
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated)
{
    CWnd::OnMDIActivate(activate, activated, deactivated);
    // A child that loses activation without a successor passes null as the activated window, which
    // makes OnUpdateFrameMenu put the frame's default menu back.
    CView* view = GetActiveView();
    if (activate) {
        OnUpdateFrameMenu(TRUE, activated, nullptr);
        if (view)
            view->OnActivateView(TRUE, view, view);
    } else {
        if (view)
            view->OnActivateView(FALSE, view, view);
        if (!activated)
            OnUpdateFrameMenu(FALSE, nullptr, nullptr);
    }
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameTitle(TRUE);
}

int CMDIChildWnd::OnMouseActivate(CWnd* top, UINT hitTest, UINT message)
{
    int result = CWnd::OnMouseActivate(top, hitTest, message);
    // A click inside a view reaches the child this way, so clicking the contents activates the
    // child just as clicking its caption does.
    if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->MDIGetActive() != this)
        MDIActivate();
    return result;
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
}

// ---- CView ----

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView()
{
    // Leaves the document's list before the object goes, so that the document keeps no dangling
    // pointer. Removing the last view can close an auto-deleting document. If the document went
    // first, its destructor has already cleared this pointer.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = "AfxFrameOrView";
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCTA cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // A view is an ordinary child window, so the context arrives directly, without the MDI
    // wrapping that CFrameWnd::OnCreate has to undo.
    auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must forget the view before its window goes. No notice is sent, because the view
    // is already being destroyed.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// As with frames, the object ends with its window and must come from new.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    // The paint DC marks the area as painted even if OnDraw draws nothing; OnPrepareDC comes first
    // so that mapping and origin are set before drawing.
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* top, UINT hitTest, UINT message)
{
    int result = CWnd::OnMouseActivate(top, hitTest, message);
    // Clicking a view makes it the active one, so commands go to it first, and the previous view
    // is told.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// The first update is an ordinary one without sender or hint, so a view that overrides just
// OnUpdate is also filled at the start.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView*, CView*)
{
    // Takes the focus only when the view's top-level window is the active one, so activating a
    // view from code does not pull the focus out of another window such as a dialog.
    if (activate && ::GetAncestor(m_hWnd, GA_ROOT) == ::GetActiveWindow() && ::GetFocus() != m_hWnd)
        SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Commands go from the view to its document and from there to the template. A view without a
    // document ends the route here.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CDocument ----

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views that outlive the document lose their pointer to it, so that their destructors do not
    // call back into freed memory. The views themselves are not deleted here.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title)
{
    m_strTitle = title;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR path, BOOL)
{
    m_strPathName = path;
    // The title is the part after the last slash or backslash: for "C:\docs\a.txt" the last one is
    // at 7, and the text from 8 is "a.txt". A path without either is used whole.
    std::string s = m_strPathName.str();
    size_t slash = s.find_last_of("\\/");
    SetTitle(s.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
}

void CDocument::AddView(CView* view)
{
    // A view is listed once. RemoveView erases a single entry, so a duplicate would leave a
    // pointer behind.
    if (!view || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
        return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end())
        return;
    // The view is fully detached before the notice, which must stay last: when the list has become
    // empty it may delete this document.
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return FirstPosition(m_viewList); }

CView* CDocument::GetNextView(POSITION& pos) const { return NextAt(m_viewList, pos); }

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // Works on a copy because an update may open or close views. The second search skips views
    // that left in the meantime, which may already be deleted. A null sender updates every view.
    std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != sender && std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
            view->OnUpdate(sender, hint, hintObject);
}

void CDocument::OnChangedViewList()
{
    // An auto-deleting document ends with its last view. The object may be gone after this call,
    // so nothing may follow it.
    if (m_bAutoDelete && m_viewList.empty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // Collects each frame once, since a split frame shows several views of the document. Three
    // frames are numbered 1, 2 and 3; a single one gets -1, which means no number in its title.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame(); frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    int number = 1;
    for (CFrameWnd* frame : frames) {
        frame->m_nWindow = frames.size() > 1 ? number++ : -1;
        frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument()
{
    // The document object may be reused, so the old contents, path and modified flag are cleared
    // before it counts as new.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR)
{
    // Clears the old contents and reads nothing from the path. The path is not stored here either;
    // the template calls SetPathName once this has succeeded.
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE; // closing the frames must not close the document again
    // Takes the first view until none is left. Destroying a frame removes all its views at once,
    // so no iterator is kept across the call. The size noted before the destruction shows whether
    // it had any effect; if not, the view is taken off the list, so that the loop still ends.
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        size_t before = m_viewList.size();
        if (CFrameWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        if (m_viewList.size() == before && !m_viewList.empty() && m_viewList.front() == view)
            RemoveView(view); // its window would not go: let it go without the document
    }
    // Restored before DeleteContents, so that code overriding it sees the true setting. When it is
    // set the object is deleted as the last step, and callers must not use the document after
    // this.
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // Prompting while another frame still shows the document would be pointless, as nothing is
    // lost yet.
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != frame)
            return TRUE; // another frame still shows the document
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    prompt.Format("Save changes to %s?", static_cast<LPCSTR>(name));
    // FALSE stops whatever asked, such as closing a window. Yes passes on the result of the save,
    // so a failed save also stops it. No continues and leaves the modified flag set.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName)); }

BOOL CDocument::DoSave(LPCSTR path, BOOL)
{
    // Without a file dialog there is no name to save an untitled document under.
    if (!path || !*path)
        return FALSE;
    if (!OnSaveDocument(path))
        return FALSE;
    // Path and title change only after a successful save, so a failure leaves the old name in
    // place.
    SetPathName(path);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Document templates ----

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    // The strings are loaded once and kept; calling this again is cheap.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    // The template's string resource packs several texts into one, separated by '\n'. FALSE stands
    // for both a missing part and an empty one.
    text = SubString(m_strDocStrings, static_cast<int>(index));
    return !text.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    auto* doc = CreateAs<CDocument>(m_pDocClass);
    if (!doc)
        return nullptr;
    // Ties the document to the template, which from then on can find it, close it and, if it is
    // still there at the end, delete it.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other)
{
    // Lives on the stack and is passed down by pointer, so it is valid only while LoadFrame runs.
    // Windows created in that time read it in WM_CREATE and must copy what they want to keep.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    auto* frame = CreateAs<CFrameWnd>(m_pFrameClass);
    if (!frame)
        return nullptr;
    // A frame whose window was made deletes itself with the window, so a
    // failed frame is not touched again.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_pDocTemplate = nullptr; }

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Starts from the front on every pass, because closing a document takes it off the list.
    // Forcing the auto-delete flag ensures that OnCloseDocument deletes the document, whose
    // destructor calls RemoveDocument. An override that kept the document listed would keep this
    // loop running.
    while (POSITION pos = GetFirstDocPosition()) {
        CDocument* doc = GetNextDoc(pos);
        doc->m_bAutoDelete = TRUE;
        doc->OnCloseDocument();
    }
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    // Stops at the first refusal; documents saved before it stay saved.
    while (pos)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Deleting a document calls RemoveDocument, which erases it from m_docList, so the loop walks
    // a copy.
    std::vector<CDocument*> docs = m_docList;
    for (CDocument* doc : docs)
        delete doc;
    // A frame window destroyed while this menu was attached takes the menu with it, hence the
    // IsMenu test.
    if (m_hMenuShared && ::IsMenu(m_hMenuShared))
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // Both resources are optional, and one already loaded is kept, so a repeated call does not
    // leak a handle.
    if (!m_hMenuShared && HasResource(m_nIDResource, RT_MENU))
        m_hMenuShared = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
    if (!m_hAccelTable && HasResource(m_nIDResource, RT_ACCELERATOR))
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
}

namespace {
// A new document of the template and a frame showing it; when the frame fails the
// document goes too and doc is left null.
CFrameWnd* NewDocumentFrame(CDocTemplate* docTemplate, CDocument*& doc)
{
    doc = docTemplate->CreateNewDocument();
    if (!doc)
        return nullptr;
    BOOL autoDelete = doc->m_bAutoDelete;
    // If the frame fails after its view has joined, the view's end would empty the list and close
    // the document, and the delete below would then free it a second time.
    doc->m_bAutoDelete = FALSE; // a failed frame must not take the document with it
    CFrameWnd* frame = docTemplate->CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete doc;
        doc = nullptr;
    }
    return frame;
}
} // namespace

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible)
{
    CDocument* doc = nullptr;
    // The frame and view are made before the document is filled, and stay without their first
    // update until InitialUpdateFrame, so the views draw finished contents.
    CFrameWnd* frame = NewDocumentFrame(this, doc);
    if (!frame)
        return nullptr;
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Destroying the frame also takes its view, and with it an auto-deleting document, so
            // neither pointer is used again.
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only on success, so a failed attempt does not use up a number.
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    if (GetDocString(name, docName)) {
        CString title;
        // With the name "Report" and two untitled documents so far, the title is "Report3".
        title.Format("%s%u", static_cast<LPCSTR>(name), m_nUntitledCount + 1);
        doc->SetTitle(title);
    } else {
        doc->SetTitle("Untitled");
    }
}

void CMultiDocTemplate::AddDocument(CDocument* doc)
{
    CDocTemplate::AddDocument(doc);
    m_docList.push_back(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc)
{
    CDocTemplate::RemoveDocument(doc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), doc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return FirstPosition(m_docList); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& pos) const { return NextAt(m_docList, pos); }

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible)
{
    // A single document template keeps one document and refills it. Its unsaved changes must be
    // dealt with first, as the new contents replace them; a refusal leaves everything as it was.
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    if (doc) {
        if (!doc->SaveModified())
            return nullptr;
        // The existing frame is reused and found through the first view. A document without views
        // is still refilled, but no frame is updated.
        POSITION pos = doc->GetFirstViewPosition();
        if (CView* view = pos ? doc->GetNextView(pos) : nullptr)
            frame = view->GetParentFrame();
    } else {
        frame = NewDocumentFrame(this, doc);
        if (!frame)
            return nullptr;
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument())
            return nullptr;
    } else {
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetPathName(path);
    }
    if (frame) {
        // Must come before InitialUpdateFrame, which compares the frame with m_pMainWnd to decide
        // whether to use the program's start-up show state.
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
            app->m_pMainWnd = frame;
        InitialUpdateFrame(frame, doc, makeVisible);
    }
    return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    // Has no running number, unlike the multi-document template, as there is never more than one
    // document here.
    doc->SetTitle(GetDocString(name, docName) ? static_cast<LPCSTR>(name) : "Untitled");
}

void CSingleDocTemplate::AddDocument(CDocument* doc)
{
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc)
{
    CDocTemplate::RemoveDocument(doc);
    // A different document that is going away must not clear the pointer to the current one.
    if (m_pOnlyDoc == doc)
        m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? ToPosition(0) : nullptr; }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const
{
    // There is at most one element, so the position is not examined; setting it to null ends the
    // caller's loop after one pass.
    pos = nullptr;
    return m_pOnlyDoc;
}
