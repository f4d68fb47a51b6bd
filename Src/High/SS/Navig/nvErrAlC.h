// znvErrorListAlertContext and znvCalcErrorAlert: the error alert over the
// tax frame's error list.
//
// The alert switch of the application frame asks a context for the error
// list's two alert flags, the form the user is looking at and the pause of
// idle calculations; this context answers from the tax-frame application.
// znvCalcErrorAlert is the switch as the error list hands it new errors: a
// document that wants alerts registers one under "znvErrorAlert".
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/nvErrAlt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

class znvErrorListAlertContext : public znvErrorAlertContext {
public:
    znvErrorListAlertContext();
    ~znvErrorListAlertContext() override;

    uint16_t GetAlertFlag() const override;
    uint16_t GetSuppressionFlag() const override;
    void SetErrorAlert(uint16_t value) override;
    // The form of the tax document's active classic form view; null without one.
    const zccForm* GetActiveForm(zafDocument* document) const override;
    void SuspendIdleCalculations() override;
    void ResumeIdleCalculations() override;
};

class znvCalcErrorAlert : public znvErrorAlert, public ztfErrorAlertRequest {
public:
    // The context is not owned and must outlive the target.
    explicit znvCalcErrorAlert(znvErrorAlertContext* context);
    ~znvCalcErrorAlert() override;
    zpError Alert(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind) override;
};
