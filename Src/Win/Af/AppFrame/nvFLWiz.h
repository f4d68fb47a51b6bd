// znvFormLocatorWizard: the wizard sheet of the form locator.
//
// Beyond the wizard sheet: Alt with the mnemonic of either choice button of
// the multiple-copy page (1001, 1003) selects that choice, and the focus goes
// back to the control the page last named rather than to its first control.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afWizard.h"

class znvFormLocatorWizard : public zafWizardSheet {
public:
    znvFormLocatorWizard();
    ~znvFormLocatorWizard() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    // The stored focus window when it still exists; otherwise nothing.
    void FocusFirstControl() override;
    virtual int OnCreate(LPCREATESTRUCT create);

    void SetFocusWindow(HWND window) { mFocusWindow = window; }
    // The form type the type page chose last; the copy page names its copies by it.
    void SetRememberedType(uint16_t type) { mRememberedType = type; }
    uint16_t GetRememberedType() const { return mRememberedType; }
    HWND GetFocusWindow() const { return mFocusWindow; }

    // The character after the first "&" of the control's text, sign-extended
    // from 8 bits; 65535 when there is none.
    static uint16_t GetMnemonic(CWnd* control);

protected:
    LRESULT OnCreateMessage(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    HWND mFocusWindow = nullptr;
    uint16_t mRememberedType = 0;
};
