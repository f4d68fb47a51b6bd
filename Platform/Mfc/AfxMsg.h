// Command targets, message maps and command-user-interface updates.
//
// Windows, documents, templates and the application answer messages and
// commands through message maps: static tables, chained to the base class's,
// that bind a message or command id to a member function. The macros here
// build those tables (each entry holds a small function that calls the
// member with the message's parameters unpacked). Commands are routed from
// target to target by OnCmdMsg; CCmdUI carries the enabled, checked and text
// state of a menu item or control while the targets are asked to update it.
#pragma once

#include "Platform/Mfc/AfxCore.h"
#include "Platform/Win32/Win32Com.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;

// NMHDR comes with the window system (Win32User.h).

// Notification codes carried in OnCmdMsg's code argument.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<int>(0xFFFFFFFF))
#define CN_EVENT 0xFFFFFFFA
#define CN_NOTIFY 0x004E

// Private messages of the class library.
#define WM_QUERYAFXWNDPROC 0x0360u
#define WM_SIZEPARENT 0x0361u
#define WM_SETMESSAGESTRING 0x0362u
#define WM_IDLEUPDATECMDUI 0x0363u
#define WM_INITIALUPDATE 0x0364u
#define WM_COMMANDHELP 0x0365u
#define WM_KICKIDLE 0x036Au

using AFX_THUNK = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_message, // a window message
    AfxSig_registered, // a registered window message (the id lives in a variable)
    AfxSig_command, // WM_COMMAND with a notification code (CN_COMMAND for menus)
    AfxSig_commandEx, // the handler answers whether it handled the command
    AfxSig_update, // CN_UPDATE_COMMAND_UI
    AfxSig_notify, // WM_NOTIFY with a code
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AfxSig nSig;
    AFX_THUNK pfn;
    const UINT* pnRegistered; // AfxSig_registered only
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        using ThisClass = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
    {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}}; \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap; \
    }

#define FV_SELF (static_cast<ThisClass*>(t))
#define FV_MSG(msg, body) \
    {msg, 0, 0, 0, AfxSig_message, [](CCmdTarget* t, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         (void)t, (void)wParam, (void)lParam; \
         body \
     }, nullptr},

// Commands and updates.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { FV_SELF->memberFxn(); return TRUE; }, nullptr},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_commandEx, \
     [](CCmdTarget* t, WPARAM id_, LPARAM) -> LRESULT { return FV_SELF->memberFxn(static_cast<UINT>(id_)); }, nullptr},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_command, \
     [](CCmdTarget* t, WPARAM id_, LPARAM) -> LRESULT { FV_SELF->memberFxn(static_cast<UINT>(id_)); return TRUE; }, \
     nullptr},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_update, \
     [](CCmdTarget* t, WPARAM, LPARAM ui) -> LRESULT { FV_SELF->memberFxn(reinterpret_cast<CCmdUI*>(ui)); return TRUE; }, \
     nullptr},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(idLast), \
     AfxSig_update, \
     [](CCmdTarget* t, WPARAM, LPARAM ui) -> LRESULT { FV_SELF->memberFxn(reinterpret_cast<CCmdUI*>(ui)); return TRUE; }, \
     nullptr},
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { FV_SELF->memberFxn(); return TRUE; }, nullptr},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_command, \
     [](CCmdTarget* t, WPARAM id_, LPARAM) -> LRESULT { FV_SELF->memberFxn(static_cast<UINT>(id_)); return TRUE; }, \
     nullptr},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_notify, \
     [](CCmdTarget* t, WPARAM result, LPARAM nm) -> LRESULT { \
         FV_SELF->memberFxn(reinterpret_cast<NMHDR*>(nm), reinterpret_cast<LRESULT*>(result)); \
         return TRUE; \
     }, nullptr},

// Any message, and registered ones.
#define ON_MESSAGE(message, memberFxn) FV_MSG(message, return FV_SELF->memberFxn(wParam, lParam);)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, AfxSig_registered, \
     [](CCmdTarget* t, WPARAM wParam, LPARAM lParam) -> LRESULT { return FV_SELF->memberFxn(wParam, lParam); }, \
     &nMessageVariable},

// Window messages with unpacked parameters.
#define ON_WM_CREATE() FV_MSG(WM_CREATE, return FV_SELF->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));)
#define ON_WM_DESTROY() FV_MSG(WM_DESTROY, FV_SELF->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() FV_MSG(WM_NCDESTROY, FV_SELF->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() FV_MSG(WM_CLOSE, FV_SELF->OnClose(); return 0;)
#define ON_WM_MOVE() FV_MSG(WM_MOVE, FV_SELF->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;)
#define ON_WM_SIZE() \
    FV_MSG(WM_SIZE, FV_SELF->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_PAINT() FV_MSG(WM_PAINT, FV_SELF->OnPaint(); return 0;)
#define ON_WM_ERASEBKGND() FV_MSG(WM_ERASEBKGND, return FV_SELF->OnEraseBkgnd(AfxDCFromHandle(reinterpret_cast<HDC>(wParam)));)
#define ON_WM_TIMER() FV_MSG(WM_TIMER, FV_SELF->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SETFOCUS() FV_MSG(WM_SETFOCUS, FV_SELF->OnSetFocus(AfxWndFromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS() \
    FV_MSG(WM_KILLFOCUS, FV_SELF->OnKillFocus(AfxWndFromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_ACTIVATE() \
    FV_MSG(WM_ACTIVATE, FV_SELF->OnActivate(LOWORD(wParam), AfxWndFromHandle(reinterpret_cast<HWND>(lParam)), \
                                            HIWORD(wParam)); return 0;)
#define ON_WM_ACTIVATEAPP() FV_MSG(WM_ACTIVATEAPP, FV_SELF->OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;)
#define ON_WM_NCACTIVATE() FV_MSG(WM_NCACTIVATE, return FV_SELF->OnNcActivate(static_cast<BOOL>(wParam));)
#define ON_WM_MDIACTIVATE() \
    FV_MSG(WM_MDIACTIVATE, FV_SELF->OnMDIActivate(AfxMdiActivating(t, lParam), \
                                                  AfxWndFromHandle(reinterpret_cast<HWND>(lParam)), \
                                                  AfxWndFromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_SHOWWINDOW() FV_MSG(WM_SHOWWINDOW, FV_SELF->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)
#define ON_WM_ENABLE() FV_MSG(WM_ENABLE, FV_SELF->OnEnable(static_cast<BOOL>(wParam)); return 0;)
#define ON_WM_SYSCOMMAND() FV_MSG(WM_SYSCOMMAND, FV_SELF->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_GETMINMAXINFO() FV_MSG(WM_GETMINMAXINFO, FV_SELF->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGING() \
    FV_MSG(WM_WINDOWPOSCHANGING, FV_SELF->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGED() \
    FV_MSG(WM_WINDOWPOSCHANGED, FV_SELF->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_SETTINGCHANGE() \
    FV_MSG(WM_SETTINGCHANGE, FV_SELF->OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam)); return 0;)
#define ON_WM_SYSCOLORCHANGE() FV_MSG(WM_SYSCOLORCHANGE, FV_SELF->OnSysColorChange(); return 0;)
#define ON_WM_PALETTECHANGED() \
    FV_MSG(WM_PALETTECHANGED, FV_SELF->OnPaletteChanged(AfxWndFromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_QUERYNEWPALETTE() FV_MSG(WM_QUERYNEWPALETTE, return FV_SELF->OnQueryNewPalette();)
#define ON_WM_ENTERIDLE() \
    FV_MSG(WM_ENTERIDLE, FV_SELF->OnEnterIdle(static_cast<UINT>(wParam), AfxWndFromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
#define ON_WM_QUERYENDSESSION() FV_MSG(WM_QUERYENDSESSION, return FV_SELF->OnQueryEndSession();)
#define ON_WM_ENDSESSION() FV_MSG(WM_ENDSESSION, FV_SELF->OnEndSession(static_cast<BOOL>(wParam)); return 0;)
#define ON_WM_LBUTTONDOWN() FV_MSG(WM_LBUTTONDOWN, FV_SELF->OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_LBUTTONUP() FV_MSG(WM_LBUTTONUP, FV_SELF->OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_LBUTTONDBLCLK() FV_MSG(WM_LBUTTONDBLCLK, FV_SELF->OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_RBUTTONDOWN() FV_MSG(WM_RBUTTONDOWN, FV_SELF->OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_RBUTTONUP() FV_MSG(WM_RBUTTONUP, FV_SELF->OnRButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_MOUSEMOVE() FV_MSG(WM_MOUSEMOVE, FV_SELF->OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_MOUSEWHEEL() \
    FV_MSG(WM_MOUSEWHEEL, return FV_SELF->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));)
#define ON_WM_KEYDOWN() \
    FV_MSG(WM_KEYDOWN, FV_SELF->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYUP() FV_MSG(WM_KEYUP, FV_SELF->OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_CHAR() FV_MSG(WM_CHAR, FV_SELF->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_HSCROLL() \
    FV_MSG(WM_HSCROLL, FV_SELF->OnHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                          AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
#define ON_WM_VSCROLL() \
    FV_MSG(WM_VSCROLL, FV_SELF->OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                          AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
#define ON_WM_INITMENUPOPUP() \
    FV_MSG(WM_INITMENUPOPUP, FV_SELF->OnInitMenuPopup(AfxMenuFromHandle(reinterpret_cast<HMENU>(wParam)), \
                                                      LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_CONTEXTMENU() \
    FV_MSG(WM_CONTEXTMENU, FV_SELF->OnContextMenu(AfxWndFromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); return 0;)
#define ON_WM_SETCURSOR() \
    FV_MSG(WM_SETCURSOR, return FV_SELF->OnSetCursor(AfxWndFromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_MOUSEACTIVATE() \
    FV_MSG(WM_MOUSEACTIVATE, return FV_SELF->OnMouseActivate(AfxWndFromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_GETDLGCODE() FV_MSG(WM_GETDLGCODE, return static_cast<LRESULT>(FV_SELF->OnGetDlgCode());)
#define ON_WM_NCHITTEST() FV_MSG(WM_NCHITTEST, return FV_SELF->OnNcHitTest(CPoint(lParam));)
#define ON_WM_CANCELMODE() FV_MSG(WM_CANCELMODE, FV_SELF->OnCancelMode(); return 0;)
#define ON_WM_CTLCOLOR() \
    FV_MSG(WM_CTLCOLOR, return reinterpret_cast<LRESULT>(FV_SELF->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(wParam)), \
                                                                         AfxWndFromHandle(reinterpret_cast<HWND>(lParam)), 0));)

// The window object of a handle (a temporary one when none is attached).
CWnd* AfxWndFromHandle(HWND hwnd);
CDC* AfxDCFromHandle(HDC dc);
CMenu* AfxMenuFromHandle(HMENU menu);
CScrollBar* AfxScrollBarFromHandle(HWND hwnd);
BOOL AfxMdiActivating(CCmdTarget* target, LPARAM activated);
using LPCREATESTRUCTA = CREATESTRUCTA*;
using LPCREATESTRUCT = CREATESTRUCTA*;

// ---- Interface maps ----
//
// An entry gives an interface id and a function that answers the part that
// implements it; an entry without id is an aggregate: the function answers
// the inner unknown of an aggregated object (null while there is none).
struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid;
    LPUNKNOWN (*pfnGet)(CCmdTarget* target);
};
struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP() \
public: \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap(); \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, baseClass) \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() \
    { \
        using ThisClass = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {

#define INTERFACE_PART(theClass, iid, localClass) \
    {&iid, [](CCmdTarget* t) -> LPUNKNOWN { return &static_cast<ThisClass*>(t)->m_x##localClass; }},
#define INTERFACE_AGGREGATE(theClass, theAggr) \
    {nullptr, [](CCmdTarget* t) -> LPUNKNOWN { return static_cast<ThisClass*>(t)->theAggr; }},

#define END_INTERFACE_MAP() \
    {nullptr, nullptr}}; \
    static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
    return &interfaceMap; \
    }

// A nested part that implements one interface for its outer object; the
// outer object is the one whose member the part is (METHOD_PROLOGUE).
#define BEGIN_INTERFACE_PART(localClass, baseClass) \
    class X##localClass : public baseClass { \
    public: \
        explicit X##localClass(CCmdTarget* outer) : m_pOuter(outer) {} \
        HRESULT QueryInterface(REFIID iid, void** object) override; \
        ULONG AddRef() override; \
        ULONG Release() override; \
        CCmdTarget* m_pOuter;
#define END_INTERFACE_PART(localClass) \
    } m_x##localClass{this}; \
    friend class X##localClass;
#define METHOD_PROLOGUE(theClass, localClass) theClass* pThis = static_cast<theClass*>(m_pOuter); (void)pThis;
// The three IUnknown operations of a part, passed to the outer object.
#define FV_DELEGATE_IUNKNOWN(theClass, localClass) \
    HRESULT theClass::X##localClass::QueryInterface(REFIID iid, void** object) \
    { \
        return m_pOuter->ExternalQueryInterface(&iid, object); \
    } \
    ULONG theClass::X##localClass::AddRef() { return m_pOuter->ExternalAddRef(); } \
    ULONG theClass::X##localClass::Release() { return m_pOuter->ExternalRelease(); }

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    // A copy is a new object: its own count, no outer object.
    CCmdTarget(const CCmdTarget&) : CObject() {}
    CCmdTarget& operator=(const CCmdTarget&) { return *this; }
    // Looks for a handler of a command or notification in this object's
    // message maps; derived targets pass on what they do not handle.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    ~CCmdTarget() override = default;

    // ---- Object interfaces ----
    // Each class may give an interface map (BEGIN_INTERFACE_MAP below): the
    // interfaces of its nested parts and the inner unknowns of aggregated
    // objects. The count starts at 1 for the object's own reference; the
    // last release calls OnFinalRelease, which deletes the object.
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
    // Called when the object is made part of an outer one (or made alone)
    // to create the objects it aggregates; false when that fails.
    virtual BOOL OnCreateAggregates() { return TRUE; }
    virtual void OnFinalRelease();
    void EnableAutomation() {}
    // Gives the object an inner unknown, so that it can be aggregated.
    void EnableAggregation() { m_bAggregation = TRUE; }
    BOOL IsAggregationEnabled() const { return m_bAggregation; }

    // The interface of the map (this class's and its bases'), without a
    // reference added; null when the map has none. IUnknown is the first entry.
    LPUNKNOWN GetInterface(const void* iid);
    // Asks the aggregated inner objects for the interface (a reference added).
    LPUNKNOWN QueryAggregates(const void* iid);
    // The object's own counting and lookup.
    ULONG InternalAddRef();
    ULONG InternalRelease();
    HRESULT InternalQueryInterface(const void* iid, LPVOID* object);
    // The same, passed to the outer unknown when the object is aggregated.
    ULONG ExternalAddRef();
    ULONG ExternalRelease();
    HRESULT ExternalQueryInterface(const void* iid, LPVOID* object);
    // The outer unknown when aggregated, else the inner unknown when
    // aggregation is enabled, else the map's IUnknown.
    LPUNKNOWN GetControllingUnknown();
    // The unknown an outer object holds to reach this one's interfaces.
    LPUNKNOWN GetInnerUnknown() { return m_bAggregation ? &m_xInnerUnknown : nullptr; }

    long m_dwRef = 1;
    LPUNKNOWN m_pOuterUnknown = nullptr;

    // ---- Wait cursor ----
    // Shows the wait cursor over the application's windows (counted).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Finds the first entry for a message (or command) in the map chain.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

private:
    // The unknown of the object as an inner object: never passes to the outer one.
    class InnerUnknown : public IUnknown {
    public:
        explicit InnerUnknown(CCmdTarget* owner) : m_pOwner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override { return m_pOwner->InternalAddRef(); }
        ULONG Release() override { return m_pOwner->InternalRelease(); }
        CCmdTarget* m_pOwner;
    };
    InnerUnknown m_xInnerUnknown{this};
    BOOL m_bAggregation = FALSE;
};

// The state of a menu item, button or other command user interface while
// the command targets are asked to update it.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks target to update this item; with disableIfNoHandler an item
    // without any command handler is disabled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
