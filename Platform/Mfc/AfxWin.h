// Windows, frames, views, documents, templates, dialogs and the application
// of our class library.
//
// A CWnd is attached to its window while the window is created (through the
// window system's creation hook) and receives every message through its
// message map before the window's default procedure. Frames create their
// views from a creation context, route commands to the active view, its
// document and template, the frame and the application, and update menu
// items through CCmdUI before a popup opens. MDI frames host their children
// in an MDI client. A document keeps its views; a template makes documents,
// frames and views from runtime classes. The application runs the message
// loop with idle processing and keeps the profile name, the templates and the
// main window.
#pragma once

#include <vector>

#include "Platform/Mfc/AfxCore.h"
#include "Platform/Mfc/AfxMsg.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"

// Standard command and window ids.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
// The recent-file commands take the sixteen ids 0xE110 to 0xE11F. The next id in use is
// ID_EDIT_CLEAR at 0xE120, so a seventeenth entry would carry the id of an edit command.
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
// The bar's window id equals the command that shows or hides it (ID_VIEW_TOOLBAR, also 0xE800),
// and the status bar is paired in the same way. Change both values of a pair together.
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
// There are 256 pane ids, 0xE900 to 0xE9FF. The first is the default id of a view made by
// CFrameWnd::CreateView.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
// Lies above the other ids in this list, so child windows numbered upward from here do not collide
// with a command.
#define AFX_IDM_FIRST_MDICHILD 0xFF00
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
// Uses bit 15, in the low word of the style that Win32 leaves to the window class. LoadFrame sets
// it by default.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00040000L
#define FWS_SNAPTOBARS 0x00020000L
// These are the Win32 codes for the kind of modal loop a message was fetched in. WM_ENTERIDLE also
// carries them as its reason.
#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CView;
class CWinApp;
class CPrintDialog;
struct PRINTDLGA;
class CDataExchange;

// Stays an incomplete type here, so a POSITION can be passed around and compared with null but not
// dereferenced. The distinct type also stops other pointers from being passed as a position by
// mistake.
struct FvPosition__;
using POSITION = FvPosition__*;

// CDC, CPaintDC and the GDI object classes.
#include "Platform/Mfc/AfxGdi.h"

// Wraps one HMENU. The inline methods hand m_hMenu straight to the Win32 function of the same name
// without testing it, so attach, create or load a menu before calling them.
class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // Win32 answers -1 for a bad handle, and the cast turns that into 0xFFFFFFFF. A loop up to
    // this count therefore needs a valid menu.
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    // An item that opens a popup has no command id and gives 0xFFFFFFFF. A separator gives 0. Test
    // for both before treating the result as a command.
    UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
    // flags decides whether id is a command (MF_BYCOMMAND) or a zero-based position
    // (MF_BYPOSITION). A missing item gives 0xFFFFFFFF, in which every state bit seems set, so
    // compare with that value before masking.
    UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
    // The Win32 call gives a null handle when the item at pos opens no popup, and that null goes
    // on to FromHandle.
    CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
    // enable combines the new state with MF_BYCOMMAND or MF_BYPOSITION. The answer is the item's
    // previous state, not a success flag.
    UINT EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
    UINT CheckMenuItem(UINT id, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, check)); }
    // id is pointer-sized because with MF_POPUP it carries the handle of the submenu instead of a
    // command. The defaults suit a separator, which needs neither id nor text.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) { return ::AppendMenuA(m_hMenu, flags, id, text); }
    BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr)
    {
        return ::ModifyMenuA(m_hMenu, pos, flags, id, text);
    }
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr)
    {
        return ::InsertMenuA(m_hMenu, pos, flags, id, text);
    }
    int GetMenuString(UINT id, LPSTR buffer, int size, UINT flags) const
    {
        return ::GetMenuStringA(m_hMenu, id, buffer, size, flags);
    }
    int GetMenuString(UINT id, CString& text, UINT flags) const;
    BOOL LoadMenu(LPCSTR name);
    // Shows the popup at a screen point for owner; in tests the popup-menu
    // hook chooses. With TPM_RETURNCMD answers the command, else posts it.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
    // Takes the item out but leaves its popup menu alive, so the popup can be used again and still
    // has to be destroyed by someone. DeleteMenu destroys the popup along with the item.
    BOOL RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
    BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
    HMENU m_hMenu = nullptr;
};

// The base of frames, views, dialogs and controls. An incoming message goes through WindowProc to
// OnWndMsg, which searches the message map, and falls back to DefWindowProc when no handler takes
// it. Most inline methods simply forward m_hWnd to Win32, so they need an attached window.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;

    // ---- Creation and destruction ----
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        struct CCreateContext* context = nullptr);
    // idOrMenu follows the Win32 rule: for a child window it is the control id cast to a handle,
    // for an overlapped or popup window it is the menu.
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, LPVOID param = nullptr);
    // cs is passed by reference, so an override can change the class, style or position before the
    // window exists. Call the base version too, since frames and views adjust cs in their own
    // overrides.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual BOOL DestroyWindow();
    // Called after the window is gone; windows created on the heap delete themselves here.
    virtual void PostNcDestroy() {}

    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Takes over a window that already exists, such as a control made by a dialog template.
    // PreSubclassWindow runs first, and the window's earlier procedure is kept in m_pfnSuper so
    // that unhandled messages can still reach it.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    // May make a temporary object for a window that has none. DeleteTempMap deletes such objects
    // at idle time, so use the pointer at once and store the HWND if the window is needed later.
    static CWnd* FromHandle(HWND hwnd);
    // Looks up existing attached objects and makes no temporary one, so expect null for a window
    // that has no object of its own.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Deletes the temporary objects FromHandle made (done at idle time).
    static void DeleteTempMap();
    // Reads the member without testing this, so it covers an object with no window but not a null
    // CWnd pointer.
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // ---- Messages ----
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The return value says whether the message was handled, and the message's own answer goes
    // through result. The two are kept apart because 0 is a valid answer to a handled message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Virtual because MDI windows need other default procedures. CMDIFrameWnd and CMDIChildWnd
    // override it.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The low word of wParam is the command or control id, the high word the notification code,
    // and lParam the control's window, or 0 for a menu. For example, 0x030003E8 is code 0x0300
    // (EN_CHANGE) from control 0x03E8 (1000).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A message a control sent its parent (owner drawing, key-to-item,
    // control colours), offered first to the control's own object; true
    // when it handled it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called before a window is subclassed by this object.
    virtual void PreSubclassWindow() {}
    // TRUE means the message has been consumed and must not be translated or dispatched again.
    // FALSE lets it go on its way.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Passes msg to PreTranslateMessage of its window and each parent up to stop.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    // Processes the current message the default way.
    LRESULT Default();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // Returns before the message is processed, so a pointer passed in wParam or lParam must stay
    // valid until the receiver has run. SendMessage waits and has no such demand.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL permanentOnly = FALSE);
    // Runs a modal loop for this window until EndModalLoop.
    virtual int RunModalLoop(DWORD flags = 0);
    // Ends the loop started by RunModalLoop through the shared state: m_bContinueModal tells the
    // loop whether to go on, and m_nModalResult holds the value to hand back.
    virtual void EndModalLoop(int result);
    virtual BOOL ContinueModal() { return m_bContinueModal; }

    // ---- State ----
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous id, which may rightly be 0, so the result does not show whether the
    // call worked.
    int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id)); }
    // For a popup window Win32 answers the owner here, not a parent. A top-level window without an
    // owner gives a null handle.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // A null parent makes the desktop the parent. The result is the former parent, and Win32 does
    // not change WS_CHILD or WS_POPUP to suit the new one.
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    int GetDlgItemText(int id, LPSTR buffer, int size) const
    {
        return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, size));
    }
    int GetDlgItemText(int id, CString& text) const;
    // value is unsigned even for signed numbers. Passing -5 stores 0xFFFFFFFB, which is shown as
    // -5 with isSigned TRUE and as 4294967291 with FALSE.
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    // Answers 0 both for the text "0" and for text that is not a number. Pass translated to tell
    // them apart.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    // The answer can be 2 (BST_INDETERMINATE) for a three-state button, so compare with
    // BST_CHECKED instead of testing for nonzero.
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
    // The id of the checked button among first..last, 0 when none is.
    int GetCheckedRadioButton(int first, int last) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
    }
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const
    {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
    }
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const
    {
        return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
    }
    CWnd* GetDescendantWindow(int id, BOOL onlyPermanent = FALSE) const;
    CWnd* GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    // size counts the terminating null: a buffer of 10 receives at most 9 characters, and longer
    // text is cut.
    int GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    // The window does not take ownership of the font. The caller must keep it alive while the
    // control uses it and delete it afterwards.
    void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // Win32 answers whether the window was disabled before the call, not whether the call worked.
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    // A null wnd counts as no child. Win32 also accepts indirect descendants, so a grandchild
    // gives TRUE.
    BOOL IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }
    // The answer is whether the window was visible before, not whether the command worked.
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    // Turns the corners into a position and size: {10, 20, 110, 70} becomes x 10, y 20, width 100
    // and height 50. rect must not be null.
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Gives screen coordinates, while GetClientRect starts at 0,0 in the window's own. Convert
    // with ScreenToClient before using this rectangle to place a child.
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    void CenterWindow(CWnd* alternateOwner = nullptr);
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    // Needs an attached window, since Win32 takes a null handle in InvalidateRect as a request to
    // redraw all windows. Painting itself waits for the next WM_PAINT or UpdateWindow.
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // With the default arguments the whole client area is invalidated, erased and painted before
    // the call returns, unlike Invalidate, which leaves painting for later.
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, rect, region, flags);
    }
    // After FALSE the window stops showing changes, which avoids flicker while many items are
    // added. Pair it with TRUE and then invalidate the window, because what changed meanwhile has
    // not been drawn.
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw, 0); }
    // Without proc the timer arrives as WM_TIMER and so reaches OnTimer with this id. Setting an
    // id that is already running on this window replaces that timer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
    }
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        if (!info)
            return FALSE;
        ::SetScrollInfo(m_hWnd, bar, info, redraw);
        // The Win32 function answers the thumb position, not success, and 0 is a normal position.
        // So TRUE here means that info was given, not that the bar was changed.
        return TRUE;
    }
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const
    {
        if (!info)
            return FALSE;
        // Overwrites the caller's mask, so choose the fields through the mask argument. cbSize is
        // left as it is, and Win32 expects the caller to have set it.
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, bar, info);
    }
    int GetScrollLimit(int bar) const;
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
    // Window scroll bars are parts of the window, not controls: there is no control to answer.
    CScrollBar* GetScrollBarCtrl(int) const { return nullptr; }
    void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clip = nullptr)
    {
        ::ScrollWindow(m_hWnd, dx, dy, rect, clip);
    }
    CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
    // A null menu takes the menu bar away. Win32 does not destroy the menu that was there before,
    // so its owner still has to.
    BOOL SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
    // Lays out the control bars with ids first..last and gives the rest to the pane leftOver.
    // Lays out the visible control bars (AfxBars.h) with ids first..last
    // along their edges and gives the rest to the pane leftOver; with
    // reposQuery nothing moves and param receives what is left.
    void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = 0, LPRECT param = nullptr,
                        LPCRECT clientRect = nullptr, BOOL stretch = TRUE);
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    // Grows a client rectangle to the window rectangle around it.
    virtual void CalcWindowRect(LPRECT clientRect, UINT adjustType = adjustBorder);
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    // ---- Default handlers (each processes the message the default way) ----
    int OnCreate(LPCREATESTRUCTA cs);
    // These handlers are not virtual. A derived class gets its own version called through an entry
    // in its message map, and from there calls the base version by name to keep the default
    // processing.
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD thread);
    BOOL OnNcActivate(BOOL active);
    void OnShowWindow(BOOL show, UINT status);
    void OnEnable(BOOL enable);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanging(WINDOWPOS* pos);
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnSysColorChange();
    void OnPaletteChanged(CWnd* focus);
    BOOL OnQueryNewPalette();
    void OnEnterIdle(UINT why, CWnd* who);
    BOOL OnQueryEndSession();
    void OnEndSession(BOOL ending);
    // point is in client coordinates for the button and move messages. It can be negative while
    // the mouse is captured and outside the window.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    // point is in screen coordinates here, unlike the other mouse handlers. delta comes in units
    // of 120 per wheel notch, positive away from the user. Fine wheels send smaller steps, so add
    // them up before dividing.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    // point is in screen coordinates, and is (-1, -1) when the menu was asked for from the
    // keyboard. The handler then has to choose a place itself.
    void OnContextMenu(CWnd* wnd, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
    UINT OnGetDlgCode();
    LRESULT OnNcHitTest(CPoint point);
    void OnCancelMode();
    // Win32 sends this message both to the child losing activation and to the one gaining it.
    // activate tells which side this window is on.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    // The system does not delete the returned brush. Keep it in a member that lives as long as the
    // window, because a new brush made for each call would leak.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);

    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr; // the procedure the window had before it was attached

protected:
    // The state of RunModalLoop. ContinueModal reads the flag, so a derived class can end the loop
    // on a condition of its own by overriding that method.
    BOOL m_bContinueModal = FALSE;
    int m_nModalResult = 0;
    DECLARE_MESSAGE_MAP()
};

// A scroll bar that is a window of its own. Its methods hide the CWnd ones of the same name and
// pass SB_CTL, so m_hWnd is taken as the bar itself and not as a window with bars on its edges.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create("SCROLLBAR", nullptr, style, rect, parent, id);
    }
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        return info && ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw) >= 0;
    }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const
    {
        if (!info)
            return FALSE;
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    // The qualification is needed because this method hides the base one: an unqualified
    // GetScrollLimit(SB_CTL) would not compile.
    int GetScrollLimit() const { return CWnd::GetScrollLimit(SB_CTL); }
};

// What a frame needs to make its view: the view's class, the document and template.
struct CCreateContext {
    // The view is made from this runtime class, so the class must declare dynamic creation. CView
    // itself cannot serve, because its OnDraw is pure.
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;
    CFrameWnd();
    ~CFrameWnd() override;
    using CWnd::Create;

    // Adds a menu name and an extended style to CWnd::Create and drops the window id. The using
    // declaration above keeps the base form callable, which this overload would otherwise hide.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                        DWORD exStyle = 0, CCreateContext* context = nullptr);
    // Creates the frame with the title, menu and accelerators of a resource id.
    virtual BOOL LoadFrame(UINT resourceId, DWORD defaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    // The place where a frame fills its client area. CMDIFrameWnd overrides it because its client
    // area holds the MDI client window instead of a view.
    virtual BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    // Show commands start at 0 (SW_HIDE), so -1 is free to mean that the caller names no command.
    virtual void ActivateFrame(int command = -1);
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    virtual void OnUpdateFrameMenu(HMENU alternate);
    // A plain frame is its own active frame. CMDIFrameWnd overrides this, so code that wants the
    // current document or view should ask through this method instead of using the main frame
    // directly.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual CDocument* GetActiveDocument();
    // Can be null, for example before a view has been activated. Check it before use.
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    // Stores the text without touching the window's caption. OnUpdateFrameTitle is the step that
    // puts a title on the window.
    void SetTitle(LPCSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }
    // Not virtual, and CWnd has no method of this name here. For a plain CWnd pointer, test the
    // runtime class instead.
    BOOL IsFrameWnd() const { return TRUE; }
    virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
    BOOL LoadAccelTable(LPCSTR name);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    void OnAppExit() {}

    BOOL m_bAutoMenuEnable = TRUE;
    BOOL m_bHelpMode = FALSE; // context-help mode: the next click asks for help
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    int m_nWindow = -1; // the frame's number among its document's frames; -1 when it has only one
    CString m_strTitle;

protected:
    // A plain pointer that does not keep the view alive. It must be changed or cleared through
    // SetActiveView before the view is deleted, or command routing would use a dead object.
    CView* m_pViewActive = nullptr;
    DECLARE_MESSAGE_MAP()
};

// The top window of an MDI application. The MDI client in m_hWndMDIClient lies between this frame
// and the child frames, and in Win32 it is that client which activates, tiles and arranges the
// children.
class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
    virtual BOOL CreateClient(LPCREATESTRUCTA cs, CMenu* windowMenu);
    // maximized is optional: pass null when the state does not matter. With no child open there is
    // no active one, so check the result.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    void MDINext();
    void MDICascade();
    void MDITile();
    // Win32 does not redraw the menu bar when an MDI menu is exchanged, so DrawMenuBar has to
    // follow.
    CMenu* MDISetMenu(CMenu* frameMenu, CMenu* windowMenu);
    HMENU GetWindowMenuPopup(HMENU menuBar);
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void OnUpdateFrameMenu(HMENU alternate) override;
    void RecalcLayout(BOOL notify = TRUE) override;

    // Win32 requires an MDI frame to end in DefFrameProc, with the client's handle, instead of
    // DefWindowProc. Unhandled WM_COMMAND messages must get there as well, because choosing a
    // child from the window list arrives that way.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnWindowCascade() { MDICascade(); }
    void OnWindowTile() { MDITile(); }
    void OnWindowNew();

    // Null until the client exists. Messages can reach the frame earlier than that, during its own
    // creation.
    HWND m_hWndMDIClient = nullptr;
    HMENU m_hMenuWindow = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};

// A document frame inside an MDI frame. It is a child window and so cannot have a menu bar of its
// own. Its menu is held in m_hMenuShared for the outer frame to show while this child is active.
class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;
    using CFrameWnd::Create;
    using CFrameWnd::OnUpdateFrameMenu;
    // Has no menu name or extended style, unlike CFrameWnd::Create, and takes the MDI frame as its
    // parent argument, although the window's real parent is the MDI client.
    BOOL Create(LPCSTR className, LPCSTR windowName,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
    // Overrides the base method without its default arguments. Through a CMDIChildWnd pointer all
    // four must be given, while through a CFrameWnd pointer the base defaults apply, including
    // WS_OVERLAPPEDWINDOW.
    BOOL LoadFrame(UINT resourceId, DWORD defaultStyle, CWnd* parent, CCreateContext* context) override;
    // GetParent answers the MDI client, not the frame, so the frame lies one step further up.
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    // In MDI a child is closed by asking the client with WM_MDIDESTROY, so that the client can
    // update its list and activate another child. As a virtual, this is also reached when the
    // child is destroyed through a CWnd pointer.
    BOOL DestroyWindow() override;
    void ActivateFrame(int command = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // An overload, not an override, of the one-argument virtual in CFrameWnd. The using
    // declaration above keeps both visible.
    void OnUpdateFrameMenu(BOOL activate, CWnd* activated, HMENU alternate);
    // Win32 requires DefMDIChildProc here. It also needs to see messages such as WM_SIZE, WM_MOVE
    // and WM_SYSCOMMAND that a handler has processed, so handlers for these should still call the
    // base version.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
    void OnSize(UINT type, int cx, int cy);

    HMENU m_hMenuShared = nullptr; // the menu the frame shows while this child is active
    HACCEL m_hAccelShared = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};

// Shows one document in a window that is usually the pane of a frame. OnDraw is pure, so a derived
// class must supply the drawing, and it should draw from the document's data because it can be
// called at any time.
class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;
    // Null until the view has been joined to a document, and a view made without one keeps it
    // null.
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* dc) = 0;
    // printInfo is null for drawing on the screen. The cast to void just silences the
    // unused-parameter warning.
    virtual void OnPrepareDC(CDC*, void* printInfo = nullptr) { (void)printInfo; }
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    virtual void OnActivateFrame(UINT, CFrameWnd*) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
    // Takes a message so that a sender can reach views at any depth with SendMessageToDescendants,
    // without knowing which windows are views.
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    CDocument* m_pDocument = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};

// Holds the data that one or more views show. The document lists its views and each view points
// back through m_pDocument, so join and part them with AddView and RemoveView instead of changing
// one side alone.
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR path, BOOL addToRecent = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    // Records the state and nothing more. Call it after each change to the data, and with FALSE
    // once the data is stored, since the flag decides whether the user is asked to save.
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    // pos is passed by reference and moved on to the next view, so a loop runs until pos is null.
    // The views are kept in a vector, whose entries shift on removal, so do not add or remove
    // views during the loop.
    CView* GetNextView(POSITION& pos) const;
    // sender is the view that made the change and already shows it, so it is skipped. Pass null to
    // update the whole list.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    virtual void OnChangedViewList();
    virtual void UpdateFrameCounts();

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR path);
    virtual BOOL OnSaveDocument(LPCSTR path);
    virtual void OnCloseDocument();
    // Empty here. A derived class overrides it to drop its data while keeping the object, because
    // a single-document application loads the next file into the same document.
    virtual void DeleteContents() {}
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // FALSE means that the user cancelled or saving failed, and the caller must then leave the
    // document open.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd*) {}
    virtual BOOL DoFileSave();
    virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    // Set it to FALSE for a document that has to outlive its last view, for example one owned by
    // other code.
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    std::vector<CView*> m_viewList;
};

// Ties a resource id to the runtime classes of a document, its frame and its view. Opening goes
// through CreateNewDocument, CreateNewFrame and InitialUpdateFrame. Where the documents are kept
// is left to the derived classes, which is why opening and iterating are pure.
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The enumerators number the parts of m_strDocStrings, from windowTitle at 0 to
    // regFileTypeName at 6. Their order has to match the resource string, so filterExt at 4 means
    // its fifth part.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // The values rise from 0 to 5 with the quality of the match, so two answers can be compared
    // with < and >.
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
    ~CDocTemplate() override;
    virtual void LoadTemplate();
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* doc) = 0;
    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
    virtual void CloseAllDocuments(BOOL endSession);
    virtual BOOL SaveAllModified();

    // This id and the three class pointers have no initializers, so a constructor must set them.
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    ~CMultiDocTemplate() override;
    void LoadTemplate() override;
    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* doc) override;
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& pos) const override;

    // Open documents as plain pointers. AddDocument and RemoveDocument keep the list current, and
    // a document must leave it before it is deleted.
    std::vector<CDocument*> m_docList;
    UINT m_nUntitledCount = 0;
};

// Holds at most one document, so GetFirstDocPosition and GetNextDoc yield one item or none.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* doc) override;
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& pos) const override;

    // Null while no document exists, which is the state before the first open.
    CDocument* m_pOnlyDoc = nullptr;
};

// A window built from a dialog template, either modal through DoModal or modeless through Create.
// Data moves between controls and members in DoDataExchange, which UpdateData calls for both
// directions.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;
    using CWnd::Create;
    // Runs the dialog modally from its template; -1 when the template is missing or damaged.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless from its template.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    // In Win32, TRUE lets the system put the focus on the first control. Return FALSE when the
    // override has set the focus itself, or that choice is lost.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    // A modeless dialog should override this and OnOK to call DestroyWindow, because ending a
    // dialog the modal way does not destroy a modeless window.
    virtual void OnCancel();
    void EndDialog(int result);
    // Moves data between the controls and the members through
    // DoDataExchange; false (nothing more saved) when a value is refused.
    virtual BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Empty, so a dialog without exchanged data needs no override. An override serves both
    // directions, with the CDataExchange object telling which one is running.
    virtual void DoDataExchange(CDataExchange*) {}
    // Converts dialog units to pixels in place. The factors come from the dialog's font, so the
    // window must exist.
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
    // The low word is the id and the high word is DC_HASDEFID (0x534B) when there is a default
    // button. For button 1 the result is 0x534B0001, so take the low word before comparing.
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    BOOL PreTranslateMessage(MSG* msg) override;
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    // The final 1 says that wParam is a window handle, where NextDlgCtrl passes 0 to mean the next
    // control. Unlike a bare SetFocus, this message also keeps the default button's border right.
    void GotoDlgCtrl(CWnd* control)
    {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control ? control->m_hWnd : nullptr), 1);
    }
    void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }

    // A plain pointer, so a name passed in must stay valid until the dialog has been created.
    // Win32 also allows a numeric id packed into such a pointer, so do not read it as text without
    // checking.
    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    HWND CreateFromTemplate(HWND parent, bool modal);
    bool m_bModal = false;
    INT_PTR m_nResult = 0;
    DECLARE_MESSAGE_MAP()
};

// Runs a message loop. Run calls PumpMessage for waiting messages and OnIdle when the queue is
// empty. PreTranslateMessage sees a message before it is dispatched.
class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // FALSE means that WM_QUIT was taken from the queue, which ends the loop.
    virtual BOOL PumpMessage();
    // count grows with each call in the same idle period. Return nonzero to be called again, and
    // keep each step short, because messages wait meanwhile.
    virtual BOOL OnIdle(LONG count);
    // FALSE keeps a message from starting a new round of idle work, which matters for frequent
    // messages such as repeated mouse moves.
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur{};
};

// The most recently used files, newest first, with the commands of the
// file menu's recent-file entries (ID_FILE_MRU_FILE1 for the first).
class CRecentFileList {
public:
    // A size below 1 becomes 1: 0 and -3 both give a list of one entry. An application that wants
    // no list therefore makes no object at all.
    CRecentFileList(UINT start, int size) : m_nStart(start), m_nSize(size > 0 ? size : 1) {}
    // Puts path first (a path already there moves), dropping the oldest beyond the size.
    void Add(LPCSTR path);
    void Remove(int index);
    // Counts the entries present, while GetMaxSize gives the limit. With a limit of 4 and two
    // files these are 2 and 4, and the valid indexes are 0 and 1.
    int GetSize() const { return static_cast<int>(m_files.size()); }
    int GetMaxSize() const { return m_nSize; }
    // The entry; an index outside the list throws CInvalidArgException.
    const CString& operator[](int index) const;
    UINT m_nStart;

private:
    int m_nSize;
    // Index 0 is the newest file, and its command is m_nStart plus the index. Starting at 0xE110,
    // the third file has command 0xE112.
    std::vector<CString> m_files;
};

// The single application object: the main thread's loop together with settings, templates, the
// printer and the recent files. AfxWinMain drives it.
class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // 1 shows the wait cursor (counted), -1 takes one back, 0 shows it again
    // while any is counted (after something else changed the cursor).
    virtual void DoWaitCursor(int code);
    // The once-per-process start-up before InitInstance; nothing to do here.
    virtual BOOL InitApplication() { return TRUE; }
    int GetWaitCursorCount() const { return m_nWaitCursorCount; }
    // Makes the recent-file list with maxFiles entries (none with 0).
    void LoadStdProfileSettings(UINT maxFiles = 4);
    // Adds to the recent-file list when there is one.
    virtual void AddToRecentFileList(LPCSTR path);
    // Null when no list was made, so check it before use.
    CRecentFileList* m_pRecentFileList = nullptr;

    virtual int ExitInstance() override;
    virtual BOOL ProcessMessageFilter(int code, LPMSG msg);

    // The application's printer: the device blocks the print dialogs start
    // from and keep, owned by the application.
    // Runs the dialog on the application's printer; what the user chose
    // becomes the application's printer, whatever the answer.
    virtual INT_PTR DoPrintDialog(CPrintDialog* dialog);
    // Gives pd the application's printer (the system default on first use);
    // FALSE when there is no printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLGA* pd);
    // A printer context of the application's printer into dc.
    BOOL CreatePrinterDC(CDC& dc);
    // Movable global memory blocks. A Win32 print dialog may replace them, so read these members
    // again after DoPrintDialog instead of keeping copies of the handles.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT promptId);

    // Profile settings: the INI file m_pszProfileName, or under the registry
    // key once SetRegistryKey was called.
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultText = nullptr);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    // Takes an int default but answers a UINT, so a stored or default -1 comes back as 0xFFFFFFFF.
    // Cast the result to int where negative values are possible.
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    // Call this before the first profile access, including LoadStdProfileSettings. Until then
    // settings go to the INI file, and values read or written there are not found under the key.
    void SetRegistryKey(LPCSTR key);

    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR path);
    virtual void CloseAllDocuments(BOOL endSession);
    // Ask this before CloseAllDocuments. FALSE means that a document refused or the user
    // cancelled, and closing must stop.
    virtual BOOL SaveAllModified();
    void OnFileNew();
    void OnAppExit();
    void HideApplication();

    BOOL OnIdle(LONG count) override;

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // The host's command line; empty unless the host (or a test) sets it.
    LPCSTR m_lpCmdLine = "";

protected:
    std::vector<CDocTemplate*> m_templates;
    // Counted so that nested waits work: two calls of DoWaitCursor(1) need two of DoWaitCursor(-1)
    // before the earlier cursor returns.
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;
    // These strings can own the text behind the public LPCSTR members. Assigning to one may move
    // its buffer, so a pointer taken from it must be set again afterwards.
    std::string m_appName;
    std::string m_profileName;
    std::string m_registryKey;
    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// Can differ from the instance handle once AfxSetResourceHandle has been called, for example to
// load resources from another module. Use this one for loading resources.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
LPCSTR AfxGetAppName();
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// Takes the text from a string resource. A literal 0 as the first argument is ambiguous, since it
// converts equally well to a null LPCSTR and to UINT.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
// Drives the application as the program's entry point would: InitInstance,
// then Run (or ExitInstance when InitInstance fails). Answers the exit code.
int AfxWinMain(CWinApp* app);
