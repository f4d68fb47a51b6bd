// zafView's core: command routing, activation and destruction.

#include "Src/Win/Af/AppFrame/afView.h"

#include <new>

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFrames.h"
#include "Src/Win/Af/AppFrame/afModule.h"

// The interface map below ties this id to the AFView part. Clients ask for the interface by this
// value, so changing it would cut them off.
const IID IID_IAFView = {0xE9700FA1, 0xBF2B, 0x11D2, {0x8A, 0x92, 0x00, 0x10, 0x5A, 0xE1, 0x18, 0x49}};

BEGIN_MESSAGE_MAP(zafView, CView)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(zafView, CView)
    INTERFACE_PART(zafView, IID_IAFView, AFView)
    INTERFACE_AGGREGATE(zafView, mInner)
END_INTERFACE_MAP()

FV_DELEGATE_IUNKNOWN(zafView, AFView)

zafView::zafView(zafDocument* document) : mDocument(document) {}

zafView::~zafView()
{
    // The aggregate goes first, while the view is still whole; then the document drops its pointer
    // to this view.
    if (mInner) {
        mInner->Release();
        mInner = nullptr;
    }
    if (mDocument)
        mDocument->RemoveView(this);
}

BOOL zafView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The command targets come before the platform's routing, so a command they handle never
    // reaches CView.
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The OLE verbs are the platform document's commands: let them find it.
    bool verb = nID >= 0xE210 && nID <= 0xE21F;
    // The platform's document pointer is set for this one call and then cleared, so commands other
    // than the verbs are not routed to the document through it.
    if (verb)
        m_pDocument = mDocument;
    BOOL handled = CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (verb)
        m_pDocument = nullptr;
    return handled;
}

BOOL zafView::OnCreateAggregates()
{
    // Guards against a second aggregate, because OnCreate calls this too when none exists yet.
    if (!mInner) {
        HRESULT hr = zafCreateAggregate(&mTargets, GetControllingUnknown(), IID_IUnknown,
                                        reinterpret_cast<void**>(&mInner));
        if (FAILED(hr))
            return FALSE;
    }
    return CView::OnCreateAggregates();
}

BOOL zafView::DestroyWindow()
{
    if (mHostFrame) {
        CWnd* frame = mHostFrame;
        // Cleared before the frame is destroyed: should that lead back here, the call takes the
        // plain path below instead of destroying the frame again.
        mHostFrame = nullptr;
        return frame->DestroyWindow();
    }
    return CView::DestroyWindow();
}

LRESULT zafView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CView::WindowProc(message, wParam, lParam);
    // The message is tested first for a reason: after the window's last message the object may be
    // deleted, so no member may be touched then.
    if (message == WM_CREATE && result == -1)
        mCreateFailed = true;
    return result;
}

void zafView::PostNcDestroy()
{
    // When WM_CREATE fails, the system destroys the window and this is reached while the creator
    // still holds the view. CView's version would delete it, so it is skipped once.
    if (mCreateFailed) {
        mCreateFailed = false;
        return;
    }
    CView::PostNcDestroy();
}

LRESULT zafView::OnActivateView(uint16_t activate)
{
    // Zero leaves the document without an active view.
    if (mDocument)
        mDocument->SetActiveView(activate ? this : nullptr);
    return 0;
}

void zafView::Refresh(uint8_t flags)
{
    if ((flags & kafRefreshTitle) && m_hWnd) {
        zpString title;
        GetTitle(title);
        // The title is a local string passed by address, so it must be sent, not posted; the
        // receiver may use it only during the call.
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageA(parent, kafTitleChanged, 0, reinterpret_cast<LPARAM>(&title));
    }
    if ((flags & kafRefreshRepaint) && m_hWnd)
        Invalidate(TRUE);
}

// An unknown kind and a failed allocation both answer null.
CFrameWnd* zafView::CreateFrame(uint16_t kind)
{
    switch (kind) {
    case kafMDIChildFrame: return new (std::nothrow) zafMDIChildFrame(this);
    case kafPopupFrame: return new (std::nothrow) zafPopupFrame(this);
    default: return nullptr;
    }
}

zpString& zafView::GetTitle(zpString& title)
{
    if (mDocument)
        title = mDocument->GetFileName();
    else
        title.Clear();
    // Covers a view without a document as well as a document without a file name.
    if (title.IsEmpty()) {
        zpError loaded = 0;
        zafString untitled(loaded, static_cast<uint16_t>(9002));
        title = untitled;
    }
    return title;
}

BOOL zafView::CreateView(CWnd* parent, const char* title, DWORD style, const RECT& rect, UINT id,
                         const char* className)
{
    // Declared outside the test because title may point into it until the window is created.
    zpString text;
    if (!title)
        title = GetTitle(text).GetText();
    return CWnd::Create(className, title, style | WS_CHILD | WS_VISIBLE, rect, parent, id, nullptr);
}

int zafView::OnCreate(LPCREATESTRUCTA cs)
{
    if (!mInner)
        OnCreateAggregates();
    return CView::OnCreate(cs);
}

void zafView::OnPaint()
{
    // The window's own painting, not the platform view's OnDraw.
    Default();
}

void zafView::OnDestroy()
{
    // The parent, the application's windows and the document hear of it while the window handle is
    // still valid, before CView handles the message.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, kafViewGoing, 0, reinterpret_cast<LPARAM>(this));
    zafApplication* app = zafGetApplication();
    if (app)
        app->BroadcastToWindows(kafViewGoing, 0, reinterpret_cast<LPARAM>(this), false);
    // An object active in this view must not outlive it.
    if (mDocument)
        mDocument->CloseItemsOfView(this);
    CView::OnDestroy();
    if (app)
        if (CWnd* main = app->GetMainWnd(); main && main->m_hWnd) {
            // The record lives on the stack and is sent synchronously. The view it names still
            // exists, as deletion waits for PostNcDestroy.
            zafFrameNotification record{nullptr, this, 1, 0, nullptr, 0};
            main->SendMessage(kafNotifyFrame, 0, reinterpret_cast<LPARAM>(&record));
        }
}

HRESULT zafView::XAFView::GetDocument(IUnknown** document)
{
    METHOD_PROLOGUE(zafView, AFView)
    if (!pThis->mDocument)
        return E_FAIL;
    // A successful query adds a reference that the caller must release.
    return pThis->mDocument->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(document));
}

HRESULT zafView::XAFView::GetApplication(IUnknown** application)
{
    zafApplication* app = zafGetApplication();
    if (!app)
        return E_FAIL;
    return app->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(application));
}
