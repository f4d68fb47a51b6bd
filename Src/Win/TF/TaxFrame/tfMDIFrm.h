// ztfMDIFrame and ztfMDIChildFrame: the tax frame's main window and the frames of its form windows.
//
// The main frame places itself from the stored placement (or a default that
// fits the work area) and writes the placement back when it is destroyed,
// puts the active document's file name in its title, arranges the form
// windows in its own cascade, and runs queued calculations while a menu or a
// dialog box is up. A form window's frame counts the form windows, keeps at
// most 25 open, opens in the cascade, and follows a process-wide maximised
// mode that the user's maximise and restore commands set.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afMDIChd.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"

// The most form windows open at once.
inline constexpr int ktfMaxFormWindows = 25;
// The widest a form window opens or cascades.
inline constexpr int ktfCascadeMaxWidth = 640;

// The top of the index-th (from 0) form window of the cascade.
int ztfCascadeTop(int index, int clientHeight, int step, int frameHeight);

class ztfMDIFrame : public zafMDIFrame {
public:
    // The maximised mode form windows start with.
    explicit ztfMDIFrame(uint16_t childrenMaximised);
    ~ztfMDIFrame() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    zpString& GetTitle(zpString& title) override;
    BOOL CreateFrame(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className) override;

    // ---- introduced here, in slot order ----
    // Always fills rect (and may add WS_MAXIMIZE to style).
    virtual BOOL GetInitialPlacement(RECT& rect, DWORD& style);
    virtual SIZE GetDefaultClientSize();
    virtual void FillWindowClass(WNDCLASSA& windowClass, const char* className);

    // Arranges the form windows in the cascade.
    void CascadeFormWindows();
    // Section "Preferences": FrameM, FrameX, FrameY, FrameW, FrameH.
    void SavePlacement();
    const RECT& GetNormalRect() const noexcept { return mNormal; }

    void OnEnterIdle(UINT why, CWnd* who);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnDestroy();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void RememberRect();

    HICON mIcon = nullptr;
    uint16_t mUnregisterClass = 0;
    RECT mNormal{0, 0, 0, 0};
};

class ztfMDIChildFrame : public zafMDIChildFrame {
public:
    explicit ztfMDIChildFrame(zafView* view);
    ~ztfMDIChildFrame() override;

    // The rectangle given is not used: the frame opens in the cascade.
    BOOL Create(CMDIFrameWnd* frame, const char* title, DWORD style, const RECT& rect, LPCSTR className) override;
    void ActivateFrame(int command = -1) override;
    void OnSysCommand(UINT id, LPARAM lParam);

    static int32_t GetFormWindowCount() noexcept;
    static uint16_t GetMaximisedMode() noexcept;
    static void SetMaximisedMode(uint16_t mode) noexcept;
    static void SetOpenMaximized(uint16_t mode) noexcept { SetMaximisedMode(mode); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    uint8_t mCascade = 1;
};
