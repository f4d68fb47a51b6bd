// zQsfFrame and zQsfFormFrame: the payroll window and the frames of its form windows.
//
// The application creates the main frame hidden; the viewer shows it when
// the host activates it. Closing it by its close box hands control back to
// the host and keeps the window (the library stays loaded); only the
// library's exit destroys it.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afMDIChd.h"
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"

class zafPopupTip;
class zQsfDialogView;

// The payroll frame's window class (string 30050).
inline constexpr const char* kQsfFrameClassName = "Qsf_VKR";
// Added to the right edge of a saved placement.
inline constexpr LONG kQsfPlacementWidening = 32;

class zQsfFrame : public ztfMDIFrame {
public:
    zQsfFrame();
    ~zQsfFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The MDI client with the frame's own menu as its window menu (none
    // when the frame has a default menu); no sub-menu is picked.
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
    // Registers "Qsf_VKR" (without a class name) and creates the window.
    BOOL CreateFrame(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className) override;
    using ztfMDIFrame::Create;
    BOOL Create(UINT titleId, UINT menuId, DWORD style, const RECT& rect, LPCSTR className)
    {
        return CreateFrame(titleId, menuId, style, rect, className);
    }
    virtual void SetExiting(uint8_t exiting) { mExiting = exiting; }

    uint8_t IsExiting() const noexcept { return mExiting; }
    bool HasOwnWindowClass() const noexcept { return mClassRegistered; }
    const RECT& GetSavedPlacement() const noexcept { return mPlacement; }
    // The frame's tip manager's window (made with the frame); null before.
    zafPopupTip* GetPopupTip() const;

    // Commands and their updates the frame's own route leaves go to the
    // payroll dialog view and through it to the form shown (accelerators, context menus).
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPayrollClose();
    // The current payroll document's dialog view, when it has a window.
    static zQsfDialogView* PayrollDialogView();

    uint8_t mExiting = 0;
    bool mClassRegistered = false;
    RECT mPlacement{0, 0, 0, 0};
};

class zQsfFormFrame : public zafMDIChildFrame {
public:
    explicit zQsfFormFrame(zafView* view) : zafMDIChildFrame(view) {}
    ~zQsfFormFrame() override;

    // Form windows open maximised unless a command is given.
    void ActivateFrame(int command = -1) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
