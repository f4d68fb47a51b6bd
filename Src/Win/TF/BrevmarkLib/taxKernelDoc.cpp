// The whole of taxKernelDoc: command targets, loading and showing forms by id.

#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"

#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/TF/BrevmarkLib/tkFLoc.h"

// Loads the document from a stream and shows forms picked by id. An id text becomes a zctFormID,
// which FindFormById checks against the active form set's template before a locator turns it into
// a form, and ShowForm then displays that form. The methods pass one zpError along, and exceptions
// thrown while loading, finding or showing are turned into error codes in it.
taxKernelDoc::taxKernelDoc() = default;

taxKernelDoc::~taxKernelDoc() = default;

zpError taxKernelDoc::CreateCommandTargets(zpError& rError)
{
    // No targets are made here, and an error passed in is cleared.
    return rError = 0;
}

zpError taxKernelDoc::LoadFromStream(zpError& rError, const char* path, zosStream* stream)
{
    try {
        OpenChosenFromStream(rError, stream, path);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        // An error the opening had already set survives an unknown exception, while a
        // zpExceptionBase replaces it with its own code.
        if (rError.IsOK())
            rError = zpError(ktfErrInternal);
    }
    return rError;
}

zccForm* taxKernelDoc::FindFormById(zpError& rError, const zctFormID& formId)
{
    if (rError.IsError())
        return nullptr;
    try {
        // An active form set of a class other than zccFormSet fails the cast and is reported like
        // a missing one.
        auto* formSet = dynamic_cast<zccFormSet*>(GetActiveFormSet());
        if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr) {
            rError = zpError(ktkErrNoActiveFormSet);
            return nullptr;
        }
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(formId);
        if (formTemplate == nullptr) {
            rError = zpError(ktkErrFormMissing);
            return nullptr;
        }
        std::unique_ptr<zfdFormLocator> locator(CreateFormLocator());
        if (!locator) {
            rError = zpError(ktfErrOutOfMemory);
            return nullptr;
        }
        // The locator reports into its own error, and rError is written only on failure. If it
        // succeeds but yields no form, the caller gets 501; if it sets an error, that error is
        // passed on instead.
        zpError located(0);
        locator->LocateForm(located, formSet, formTemplate, nullptr, 0);
        zccForm* form = located.IsOK() ? locator->GetLocatedForm(located) : nullptr;
        if (form == nullptr || located.IsError())
            rError = located.IsError() ? located : zpError(ktkErrFormMissing);
        return form;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        rError = zpError(ktfErrInternal);
    }
    return nullptr;
}

zpError taxKernelDoc::ShowFormById(zpError& rError, zctFormID formId, uint16_t field, uint16_t row)
{
    try {
        // With an error already set, FindFormById returns null at once and that error comes back
        // unchanged.
        zccForm* form = FindFormById(rError, formId);
        if (form != nullptr && rError.IsOK())
            return ShowForm(rError, form, field, row);
        if (rError.IsOK())
            rError = zpError(ktkErrFormMissing);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        rError = zpError(ktfErrInternal);
    }
    return rError;
}

zpError taxKernelDoc::ShowFormByIdText(zpError& rError, const void* context, const char* idText)
{
    if (rError.IsError())
        return rError;
    // The context is only tested for null; it is not passed on to ShowFormById.
    if (context == nullptr || idText == nullptr || *idText == '\0')
        return rError = zpError(ktfErrInternal);
    try {
        return ShowFormById(rError, zctFormID(idText), 0, 0);
    } catch (...) {
        return rError = zpError(ktfErrInternal);
    }
}

zfdFormLocator* taxKernelDoc::CreateFormLocator() { return new (std::nothrow) taxKernelFormLocator(); }
