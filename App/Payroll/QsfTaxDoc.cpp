#include "App/Payroll/QsfTaxDoc.h"

#include <cstring>

#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfApp.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"

zQsfTaxDoc::zQsfTaxDoc() = default;
zQsfTaxDoc::~zQsfTaxDoc() = default;

zpError zQsfTaxDoc::RegisterCommandTargets(zpError& rError) { return CreateCommandTargets(rError); }

zpError zQsfTaxDoc::OpenForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row)
{
    return ShowForm(rError, form, field, row);
}

void zQsfTaxDoc::ImportIntoFormSet(char** messages, const char*, const char*, const char*)
{
    // The payroll import joins with the host's form-set objects.
    if (messages != nullptr)
        *messages = nullptr;
    zpError(kQsfErrNotPossible).Throw();
}

void zQsfTaxDoc::SaveEntityToMemory(void*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
}

bool zQsfTaxDoc::StoreForSubmission(void*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
    return false;
}

void zQsfTaxDoc::ToggleFilingInstructions() {}

void zQsfTaxDoc::SetStep(uint32_t) {}

zpError zQsfTaxDoc::SetFieldValue(zpError& rError, const char*, const char*, const char*, int32_t)
{
    if (rError.IsOK())
        rError = zpError(kQsfErrNotPossible);
    return rError;
}

zpError zQsfTaxDoc::GetFieldValue(zpError& rError, zpString& text, const char*, const char*, int32_t)
{
    text.Assign("");
    if (rError.IsOK())
        rError = zpError(kQsfErrNotPossible);
    return rError;
}

zpError zQsfTaxDoc::ShowForms(zpError& rError, int32_t, int32_t, int32_t, int32_t formsInUseMode, uint8_t, zctFormID,
                              int32_t, int32_t)
{
    mFormsInUseMode = static_cast<uint8_t>(formsInUseMode);
    return rError;
}

void zQsfTaxDoc::GetCurrentFormId(zctFormID&) {}

zosStream* zQsfTaxDoc::DetachInputStream(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zccEntity* entity = GetEntity();
    return entity != nullptr ? entity->DetachStream() : nullptr;
}

int32_t zQsfTaxDoc::GetTableRowCount(zpError& rError, const char*, const char*)
{
    if (rError.IsOK())
        rError = zpError(kQsfErrNotPossible);
    return 0;
}

bool zQsfTaxDoc::IsW2Interview()
{
    zQsfApp* app = zQsfGetApp();
    return app != nullptr && app->GetFormKey() == zctFormID(kQsfW2InterviewKey);
}

bool zQsfTaxDoc::IsW2CorrectionInterview()
{
    zQsfApp* app = zQsfGetApp();
    return app != nullptr && app->GetFormKey() == zctFormID(kQsfW2CorrectionKey);
}

void zQsfTaxDoc::ShowStep(zccForm*) {}

void zQsfTaxDoc::MarkEmployeeReviewed(zccForm*, zpError& rError)
{
    if (rError.IsOK())
        rError = zpError(kQsfErrNotPossible);
}

bool zQsfTaxDoc::IsFirstFormInUse(zccForm*) { return false; }

bool zQsfTaxDoc::IsLastFormInUse(zccForm*) { return false; }
