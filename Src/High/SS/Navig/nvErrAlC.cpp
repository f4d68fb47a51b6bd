// The whole of znvErrorListAlertContext and znvCalcErrorAlert.

#include "Src/High/SS/Navig/nvErrAlC.h"

#include "Src/High/SS/Navig/nvErrSum.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

// Answers the alert switch by looking up the application or its error list afresh on each call, so
// no pointer is kept that could go stale. Without an application or list the two flag queries
// return 0 and the setting, suspending and resuming calls do nothing. znvCalcErrorAlert joins the
// two sides: the error list's Alert request is passed on to OnCalcError of the switch it derives
// from.
znvErrorListAlertContext::znvErrorListAlertContext()
{
    znvEnsureNavigationResources();
}

znvErrorListAlertContext::~znvErrorListAlertContext() = default;

uint16_t znvErrorListAlertContext::GetAlertFlag() const
{
    ztfErrorList* list = znvGetApplicationErrorList();
    return list != nullptr ? list->GetAlertsEnabled() : 0;
}

uint16_t znvErrorListAlertContext::GetSuppressionFlag() const
{
    ztfErrorList* list = znvGetApplicationErrorList();
    return list != nullptr ? list->GetAlertsSuspended() : 0;
}

void znvErrorListAlertContext::SetErrorAlert(uint16_t value)
{
    if (ztfErrorList* list = znvGetApplicationErrorList())
        list->SetAlertsEnabled(value);
}

// The form of the document's active form view; null without one.
const zccForm* znvErrorListAlertContext::GetActiveForm(zafDocument* document) const
{
    // dynamic_cast gives null for a null pointer and for an object of another class, so a foreign
    // document or another kind of active view ends in the null answer.
    auto* taxDocument = dynamic_cast<ztfDocument*>(document);
    auto* view = taxDocument ? dynamic_cast<ztfClassicFormView*>(taxDocument->GetActiveFormView()) : nullptr;
    return view ? view->GetViewForm() : nullptr;
}

void znvErrorListAlertContext::SuspendIdleCalculations()
{
    if (ztfApplication* app = ztfGetApplication())
        app->SuspendIdleCalculations();
}

void znvErrorListAlertContext::ResumeIdleCalculations()
{
    if (ztfApplication* app = ztfGetApplication())
        app->ResumeIdleCalculations();
}

znvCalcErrorAlert::znvCalcErrorAlert(znvErrorAlertContext* context) : znvErrorAlert(context) {}

znvCalcErrorAlert::~znvCalcErrorAlert() = default;

zpError znvCalcErrorAlert::Alert(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind)
{
    return OnCalcError(rResult, text.GetText(), form, kind);
}
