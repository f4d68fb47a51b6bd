// zafPopupFrame, a top-level frame that holds one view outside the main
// frame, and zafFloatingMenu, a context menu brought up to date and tracked
// at a point.
//
// A popup frame routes commands like an MDI child (to the current document
// and its active view, but only when it has a menu), keeps the focus inside
// itself across activations, realizes the palette, tells the main window
// when it becomes active (2026), makes popup frames for views on request
// (2027) and keeps a tip manager for the controls of its view.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afBars.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zafTipManager;

class zafPopupFrame : public CFrameWnd {
public:
    // The client is the frame's from now on.
    explicit zafPopupFrame(CWnd* client);
    ~zafPopupFrame() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    // The client view's title; nothing without a client.
    virtual zpString& GetTitle(zpString& title);
    // Creates the window (hidden): without a title the client's, without a
    // parent the main window. False leaves this object alive.
    virtual BOOL CreatePopup(const RECT& rect, CWnd* parent, const char* title, DWORD style, LPCSTR className);

    CWnd* GetClient() const { return mClient; }
    // The client is no longer this frame's (nor deleted with it).
    void ForgetClient() { mClient = nullptr; }
    zafControlBarList& GetControlBars() { return mBars; }
    zafCommandTargetList& GetCommandTargets() { return mTargets; }
    zafTipManager* GetTipManager() const { return mTips.get(); }
    // Compatibility with the view's frame accessor.
    CWnd* GetView() const { return mClient; }

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    BOOL OnNcActivate(BOOL active);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* focus);
    LRESULT OnViewFrameRequest(WPARAM, LPARAM request);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    zafControlBarList mBars;
    zafCommandTargetList mTargets;
    CWnd* mClient;
    HWND mFocus = nullptr;
    std::unique_ptr<zafTipManager> mTips;
    bool mCreating = false;
};

class zafFloatingMenu : public zafMenu {
public:
    zafFloatingMenu(uint16_t menuId, uint16_t subMenu, bool disableIfNoHandler);
    ~zafFloatingMenu() override;
    // Brings every command item of the submenu (and its nested submenus) up
    // to date from owner, then tracks it at (x, y) in window's client
    // coordinates. 0 without a window or submenu, else the tracking's answer.
    virtual BOOL Track(CWnd* window, int x, int y, UINT flags, CWnd* owner);

private:
    void UpdateItems(CMenu* menu, CCmdTarget* owner, int depth);
    uint16_t mSubMenu;
    bool mDisableIfNoHandler;
};
