// zafMDIFrame: the main window of the system's applications.
//
// An MDI frame that switches menu, toolbar and accelerators whenever another
// document or view becomes active (2026), makes the frames of new views
// (2027), keeps its title from a string resource, hosts a tip manager for
// its controls, realizes the application palette, passes the wheel to the
// active view and colour and setting changes to every view, cycles the focus
// through its docked bars with F6, and asks the current document to save
// when the session ends.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Mfc/AfxBars.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afBars.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afTipHost.h"

class zafDocument;
class zafMenu;
class zafTipManager;
class zafToolBar;
class zafPrimaryToolBar;

// Private messages of the main frame (WM_USER + n).
inline constexpr UINT kafResizeChildren = WM_USER + 2030;
inline constexpr UINT kafRequestResize = WM_USER + 2031;
inline constexpr UINT kafMenuControl = WM_USER + 2039;
inline constexpr UINT kafMainFrameMoved = WM_USER + 2043;
// Closes every MDI child, one after another.
inline constexpr UINT kafCloseAllCommand = 8002;
// MDI children and popups made for views.
inline constexpr DWORD kafMDIChildStyle = 0x52CF0000;
inline constexpr DWORD kafPopupFrameStyle = 0x92CC0000;

class zafMDIFrame : public CMDIFrameWnd {
public:
    zafMDIFrame();
    ~zafMDIFrame() override;

    // ---- the platform's operations ----
    // The current document's active view, the document (not for its object
    // verbs), the control bars, the command targets, the platform frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The string resource of the command with its reference strings substituted.
    virtual void GetMessageString(UINT commandId, CString& text) const;
    // The MDI frame's own menu switching is ours.
    void OnUpdateFrameMenu(HMENU) override {}

    // ---- own operations ----
    virtual zpString& GetTitle(zpString& title);
    // Stores the title id and creates the window (hidden) with the menu resource.
    virtual BOOL CreateFrame(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className);

    zpError CreatePrimaryToolBar(zpError& rError, uint16_t toolBarId, const UINT* buttonIds, int buttonCount);
    void SetDefaultAcceleratorId(uint16_t id) { mDefaultAccelerator = id; }
    void SetDefaultAccelerators(uint16_t id) { SetDefaultAcceleratorId(id); }
    zpString& GetFrameTitle(zpString& title) { return GetTitle(title); }
    // Makes the frame of a view: kind 0 an MDI child, kind 1 a popup; 3 when
    // the view gives no frame, 25003 for another kind, 25005 when the window
    // cannot be made.
    zpError CreateViewFrame(zpError& rError, CWnd* view, uint16_t kind, const RECT& rect);
    void UpdateMenu();
    void UpdateToolBar();
    void UpdateAccelerators();

    zafControlBarList& GetControlBars() { return mBars; }
    zafCommandTargetList& GetCommandTargets() { return mTargets; }
    zafPrimaryToolBar* GetPrimaryToolBar() const { return mPrimaryToolBar; }
    zafToolBar* GetCurrentToolBar() const;
    HMENU GetCurrentMenu() const { return mCurrentMenu; }
    HMENU GetDefaultMenu() const { return mDefaultMenu; }
    uint16_t GetLoadedAcceleratorId() const { return mLoadedAccelerator; }
    zafTipManager* GetTipManager() const { return mTips.get(); }
    zafMenu* GetDocumentMenu() const { return mDocumentMenu; }
    zafMenu* GetViewMenu() const { return mViewMenu; }

    // ---- handlers ----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD thread);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* focus);
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnSysColorChange();
    BOOL OnQueryEndSession();
    void OnEndSession(BOOL ending);
    void OnClose();
    void OnEnterIdle(UINT why, CWnd* who);
    void OnWindowPosChanged(WINDOWPOS* pos);
    LRESULT OnNotifyFrame(WPARAM activate, LPARAM record);
    LRESULT OnViewFrameRequest(WPARAM, LPARAM request);
    LRESULT OnTitleChanged(WPARAM, LPARAM);
    LRESULT OnRequestResize(WPARAM, LPARAM);
    LRESULT OnTipMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuControl(WPARAM kind, LPARAM record);
    LRESULT OnWheel(WPARAM delta, LPARAM lParam);
    void OnCloseAll();
    void OnUpdateCloseAll(CCmdUI* ui);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void SetDocumentRecord(zafMenu* record);
    void SetViewRecord(zafMenu* record);
    void ShowMenu(HMENU menu, bool withWindowPopup);
    void RemoveCurrentToolBar();
    void SendToChildren(UINT message, WPARAM wParam, LPARAM lParam);
    void SaveFocus();
    void RestoreFocus();

    zafControlBarList mBars;
    zafCommandTargetList mTargets;
    HMENU mDefaultMenu = nullptr;
    HMENU mCurrentMenu = nullptr;
    std::unique_ptr<zafTipManager> mTips;
    zafMenu* mDocumentMenu = nullptr;
    zafMenu* mViewMenu = nullptr;
    zafDocument* mDocumentRecordOwner = nullptr; // whose records these are
    CWnd* mViewRecordOwner = nullptr;
    zafToolBar* mDocumentToolBar = nullptr;
    zafToolBar* mViewToolBar = nullptr;
    uint16_t mDocumentAccelerator = 65535;
    uint16_t mViewAccelerator = 65535;
    int mTitleId = -1;
    zafPrimaryToolBar* mPrimaryToolBar = nullptr;
    zafToolBar* mCurrentToolBar = nullptr;
    HWND mCurrentToolBarWindow = nullptr;
    uint16_t mDefaultAccelerator = 65535;
    uint16_t mLoadedAccelerator = 65535;
    HWND mSavedFocus = nullptr;
};
