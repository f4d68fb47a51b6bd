// zafView: the base of every view window, bound to a framework document.
//
// A view sees commands through its own command-target list before the
// platform's routing, makes the frame it is shown in, keeps the frame's title
// in step with the document's name (2028 to its parent), tells its parent,
// the registered windows and the main window when it goes (2025, 2026), and
// is reached by other components through IAFView.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zafDocument;

// {E9700FA1-BF2B-11D2-8A92-00105AE11849}
extern const IID IID_IAFView;

class IAFView : public IUnknown {
public:
    virtual HRESULT GetDocument(IUnknown** document) = 0;
    virtual HRESULT GetApplication(IUnknown** application) = 0;

protected:
    ~IAFView() = default;
};

// Refresh flags.
inline constexpr uint8_t kafRefreshRepaint = 1;
inline constexpr uint8_t kafRefreshTitle = 4;

class zafView : public CView {
public:
    explicit zafView(zafDocument* document);
    ~zafView() override;

    // ---- the platform's operations ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCreateAggregates() override;
    // Destroys the hosting frame instead when there is one.
    BOOL DestroyWindow() override;
    // A view whose window could not be created stays with whoever made it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void OnDraw(CDC*) override {}
    virtual void OnPrint(CDC*, void*) {}

    // ---- own operations ----
    using CView::OnActivateView;
    // The answer is the view's menu record (a zafMenu*) or 0.
    virtual LRESULT OnActivateView(uint16_t activate);
    // A menu of the view's own: the frame leaves its menus alone while the
    // view is active, and an object active in place merges it.
    virtual CMenu* QueryHook() { return nullptr; }
    // 4: the title to the parent (2028); 1: repaint the whole client area.
    virtual void Refresh(uint8_t flags);
    // 0 an MDI child frame, 1 a popup frame; null for another kind.
    virtual CFrameWnd* CreateFrame(uint16_t kind);
    // The document's file name, else string 9002 ("untitled.tax").
    virtual zpString& GetTitle(zpString& title);
    virtual CSize GetPreferredSize() { return CSize(0, 0); }
    virtual int NotifyHook(LPARAM) { return 0; }
    virtual zpError RequestHook(WPARAM, LPARAM) { return 0; }
    virtual BOOL CreateView(CWnd* parent, const char* title, DWORD style, const RECT& rect, UINT id,
                            const char* className);
    virtual int QueryHook2() { return 0; }

    zafDocument* GetFrameworkDocument() const { return mDocument; }
    zafCommandTargetList& GetCommandTargets() { return mTargets; }
    void SetHostingFrame(CWnd* frame) { mHostFrame = frame; }
    CWnd* GetHostingFrame() const { return mHostFrame; }

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnPaint();

    BEGIN_INTERFACE_PART(AFView, IAFView)
        HRESULT GetDocument(IUnknown** document) override;
        HRESULT GetApplication(IUnknown** application) override;
    END_INTERFACE_PART(AFView)
    DECLARE_INTERFACE_MAP()

protected:
    DECLARE_MESSAGE_MAP()

private:
    zafCommandTargetList mTargets;
    zafDocument* mDocument;
    IUnknown* mInner = nullptr;
    CWnd* mHostFrame = nullptr;
    bool mCreateFailed = false;
};
