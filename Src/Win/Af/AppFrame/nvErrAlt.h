// znvErrorAlert: the switch that shows calculation errors in an alert while
// the user works on the form they occur on.
//
// The error list hands each recorded calculation error to the command target
// of this name in the current document's list. The switch itself is two
// flags the error list keeps (an alert flag and a suppression flag); command
// 11701 turns it on and off, and ticking "&Hide further error warnings" in
// the alert turns it off. No error of kind 27 or more raises an alert.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDialog.h"

class CCmdUI;
class zafDocument;
class zccForm;
class znvErrorAlert;

inline constexpr UINT kznvToggleErrorAlert = 11701;
inline constexpr uint32_t kznvErrorAlertTemplate = 11301;
inline constexpr int kznvErrorAlertHideId = 1000;
inline constexpr int kznvErrorAlertTextId = 1001;
// The result of an error the alert showed.
inline constexpr Error_t_t kznvErrorAlertShown = 1011;
// Kinds from this one up never raise an alert.
inline constexpr uint16_t kznvFirstQuietKind = 27;

// What the switch needs of the tax-form layer: the error list's two flags
// and the form of a document's active form view.
class znvErrorAlertContext {
public:
    virtual ~znvErrorAlertContext() = default;
    virtual uint16_t GetAlertFlag() const = 0;
    virtual uint16_t GetSuppressionFlag() const = 0;
    virtual void SetErrorAlert(uint16_t value) = 0;
    // The form shown by the document's active form view; null without one.
    virtual const zccForm* GetActiveForm(zafDocument* document) const = 0;
    // No calculation runs in idle time while an alert exists: the alert
    // suspends them for its lifetime (the layer that runs them answers).
    virtual void SuspendIdleCalculations() {}
    virtual void ResumeIdleCalculations() {}
};

// The alert: the error's text, "&Hide further error warnings" and OK. The
// dialog grows or shrinks to the height the text takes at the text control's
// width; the check box and OK move with its bottom.
class znvErrorAlertDialog : public zafDialog {
public:
    // Suspends idle calculations until it is destroyed.
    explicit znvErrorAlertDialog(znvErrorAlert* target);
    ~znvErrorAlertDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 1 when the box was ticked as the dialog ended.
    uint16_t GetHideFurtherWarnings() const { return mHideFurther; }

private:
    znvErrorAlert* mTarget;
    uint16_t mHideFurther = 0;
};

class znvErrorAlert : public zafCommandTarget {
public:
    // The context is not owned and must outlive the target.
    explicit znvErrorAlert(znvErrorAlertContext* context, const char* name = "znvErrorAlert");
    ~znvErrorAlert() override;

    bool IsAlertOn() const;
    void SwitchAlertOff();
    bool IsShowing() const { return mDialog != nullptr; }
    bool IsOnCurrentForm() const;
    bool IsQuietKind() const { return mKind >= kznvFirstQuietKind; }
    // 1011 when the alert was shown, success otherwise.
    zpError OnCalcError(zpError& result, const char* text, const zccForm* form, uint16_t kind);

    const zpString& GetText() const { return mText; }
    const zccForm* GetForm() const { return mForm; }
    znvErrorAlertContext* GetContext() const { return mContext; }

protected:
    void OnToggleErrorAlert();
    void OnUpdateToggleErrorAlert(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    znvErrorAlertContext* mContext;
    const zccForm* mForm = nullptr;
    uint16_t mKind = 0;
    zpString mText;
    znvErrorAlertDialog* mDialog = nullptr;
};
