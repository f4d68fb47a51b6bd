// zafMDIChildFrame: the frame of one view inside the MDI main frame.
//
// The frame owns its view, lays it out beside its own control bars, keeps
// the keyboard focus inside itself across activations, tells the main frame
// when it is activated so that the view's menu and toolbar appear (2026),
// and closes itself on command 8001.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afBars.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zafView;

inline constexpr UINT kafCloseFrameCommand = 8001;

class zafMDIChildFrame : public CMDIChildWnd {
public:
    explicit zafMDIChildFrame(zafView* view);
    ~zafMDIChildFrame() override;

    // ---- the platform's operations ----
    // The control bars, the command targets, then the platform frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    void PostNcDestroy() override;

    // ---- own operations ----
    // Creates the window (hidden) in the MDI frame (the main window when
    // null); without a title the view's. False leaves this object alive.
    virtual BOOL Create(CMDIFrameWnd* frame, const char* title, DWORD style, const RECT& rect, LPCSTR className);
    virtual zpString& GetTitle(zpString& title);
    BOOL CreateChild(CMDIFrameWnd* frame, const char* title, DWORD style, const RECT& rect, LPCSTR className)
    {
        return Create(frame, title, style, rect, className);
    }

    void MDIActivate();
    void SaveFocus();
    void RestoreFocus();
    zafView* GetView() const { return mView; }
    // The view is no longer this frame's (nor deleted with it).
    void ForgetView() { mView = nullptr; }
    zafControlBarList& GetControlBars() { return mBars; }
    zafCommandTargetList& GetCommandTargets() { return mTargets; }
    void SuppressLayout(bool on) { mLayoutSuppressed = on ? 1 : 0; }
    HWND GetSavedFocus() const { return mSavedFocus; }

    // ---- handlers ----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    BOOL OnNcActivate(BOOL active);
    LRESULT OnTitleChanged(WPARAM, LPARAM title);
    void OnCloseFrame();
    void OnUpdateCloseFrame(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()

private:
    zafControlBarList mBars;
    zafCommandTargetList mTargets;
    uint32_t mLayoutSuppressed = 0;
    zafView* mView;
    HWND mSavedFocus = nullptr;
    bool mCreating = false;
};
