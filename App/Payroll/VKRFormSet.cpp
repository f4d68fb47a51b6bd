/*
 * Lets a host work on one form set through a reference-counted handle: import payroll data,
 * recalculate, find, add and delete. Import, recalculation, lookup and adding run as a lambda
 * under zQsfGuard, which is given the caller's error word; inside it, Held and Raise turn a
 * missing object or a returned error into a throw that ends the step. Forms go out as new VKRForm
 * wrappers that already carry one reference. Delete works outside the guard and tells VKRLive
 * first, so that the other wrappers let go before the object is destroyed.
 */
#include "App/Payroll/VKRFormSet.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfImpCb.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "App/Payroll/VKREntity.h"
#include "App/Payroll/VKRForm.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/Win/Af/AppFrame/afImpStat.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

namespace {

void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// Upper-cased and blank-padded to eight characters.
zctFormID FormIdOf(const char* text)
{
    // The ninth byte stays zero and ends the string. "w2" becomes "W2" and six blanks, a null text
    // becomes eight blanks, and characters past the eighth are dropped.
    char id[9] = {};
    const size_t n = text != nullptr ? ::strnlen(text, 8) : 0;
    for (size_t i = 0; i < 8; ++i)
        id[i] = i < n ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))) : ' ';
    return zctFormID(id);
}

// Two calls for one form make two separate wrappers; the caller owns the one reference that each
// starts with.
IVKRForm* Wrap(zccForm* form)
{
    zpError made(0);
    auto wrapper = std::make_unique<VKRForm>(made, form);
    // The unique_ptr still owns the wrapper here, so a throw destroys it and takes it out of the
    // live list.
    Raise(made);
    wrapper->AddRef();
    return wrapper.release();
}

}  // namespace

// The base is registered before the check, so even a handle that fails here is in the live list
// until it is destroyed.
VKRFormSet::VKRFormSet(zpError& rError, zccFormSet* formSet)
    : VKRLive(formSet != nullptr ? formSet->GetEntity() : nullptr, formSet, nullptr), mFormSet(formSet)
{
    if (gFormEngine == nullptr || formSet == nullptr) {
        rError = zpError(kQsfErrMissingObject);
        mFormSet = nullptr;
    }
}

VKRFormSet::~VKRFormSet() = default;

void* VKRFormSet::QueryInterface(const char* name)
{
    // Both names answer with the same pointer, and the caller owes a Release for it. An unknown or
    // null name leaves the count alone.
    if (name != nullptr && (std::strcmp(name, "IVKRFormSet") == 0 || std::strcmp(name, "IFormovarExtensible") == 0)) {
        AddRef();
        return static_cast<IVKRFormSet*>(this);
    }
    return nullptr;
}

void VKRFormSet::AddRef() { ++mReferences; }

// The last reference destroys the handle only, not the form set; that takes Delete.
void VKRFormSet::Release()
{
    if (mReferences == 0)
        return;
    if (--mReferences == 0)
        delete this;
}

zccFormSet* VKRFormSet::Held() const
{
    if (mFormSet == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    return mFormSet;
}

void VKRFormSet::ImportPayrollData(uint32_t* rError, char** messages, const char* data, const char* period)
{
    // Both outputs are cleared before anything can fail, so a caller may free the messages pointer
    // after an error too.
    if (rError != nullptr)
        *rError = 0;
    if (messages != nullptr)
        *messages = nullptr;
    if (data == nullptr) {
        if (rError != nullptr)
            *rError = kQsfErrMissingObject;
        return;
    }
    zQsfGuard(rError, [&] {
        zccFormSet* formSet = Held();
        zQsfApp* app = zQsfGetApp();
        zccEntityList* list = app != nullptr ? app->GetEntityList() : nullptr;
        if (list == nullptr || list->GetFormSetTemplateList() == nullptr)
            zpError(kQsfErrMissingObject).Throw();
        std::string text;
        zimPayrollImportRequest request;
        request.formSet = formSet;
        request.templates = list->GetFormSetTemplateList();
        request.calcQueue = app->GetCalcQueue();
        request.collision = new zmImportCollisionCallback;
        request.status = new (std::nothrow) zmImportStatusCallback(0, 5);
        request.parseStatus = new (std::nothrow) zmParseStatusCallback;
        request.xml = data;
        request.period = period;
        request.messages = messages != nullptr ? &text : nullptr;
        zpError error(0);
        zimRunPayrollImport(error, request);
        if (error.IsError()) {
            // The code only: the data and its messages are the host's.
            LogErrorMessage("VKRFormSet::ImportPayrollData : import ended with error %u",
                            static_cast<unsigned>(error.GetCode()));
            // Thrown before the copy below, so messages stays null when the import fails.
            error.Throw();
        }
        if (messages != nullptr && !text.empty()) {
            // The buffer comes from malloc because the caller gets ownership and releases it with
            // free. The extra byte holds the ending zero.
            auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
            if (copy == nullptr)
                zpError(3).Throw();
            std::memcpy(copy, text.c_str(), text.size() + 1);
            *messages = copy;
        }
    });
}

void VKRFormSet::Recalculate(uint32_t* rError)
{
    zQsfGuard(rError, [&] {
        zccFormSet* formSet = Held();
        zQsfApp* app = zQsfGetApp();
        zCalcQueue* queue = app != nullptr ? app->GetCalcQueue() : nullptr;
        if (queue == nullptr)
            zpError(kQsfErrMissingObject).Throw();
        // Every form of the set, not only the readers of values set since the last run.
        zpError error(0);
        // Only queues the forms; CalculateAll below does the work, so the order matters.
        queue->EnqueueFormSet(error, formSet);
        Raise(error);
        uint32_t count = 0;
        queue->CalculateAll(error, 1, 0, count);
        Raise(error);
    });
}

IVKRForm* VKRFormSet::GetForm(uint32_t* rError, const char* formId, int32_t copy)
{
    IVKRForm* result = nullptr;
    zQsfGuard(rError, [&] {
        zccFormSet* formSet = Held();
        const zctFormID id = FormIdOf(formId);
        // Without this check the cast below would wrap: copy 65536 would become 0 and find the
        // first copy. An index out of range gives null without a throw.
        if (copy < 0 || copy > 0xFFFF)
            return;
        auto* form = dynamic_cast<zccForm*>(formSet->FindForm(id.GetChars(), static_cast<uint16_t>(copy)));
        if (form != nullptr)
            result = Wrap(form);
    });
    return result;
}

IVKRForm* VKRFormSet::GetFirstCopy(uint32_t* rError, const char* formId) { return GetForm(rError, formId, 0); }

IVKRForm* VKRFormSet::AddForm(uint32_t* rError, const char* formId)
{
    IVKRForm* result = nullptr;
    zQsfGuard(rError, [&] {
        zccFormSet* formSet = Held();
        const zctFormID id = FormIdOf(formId);
        zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
        // A form set without a template, or a template without this form, passes a null
        // formTemplate on to CreateForm.
        zctForm* formTemplate = formSetTemplate != nullptr ? formSetTemplate->FindForm(id) : nullptr;
        zpError error(0);
        zccForm* form = formSet->CreateForm(error, id, 0, 0, formTemplate);
        Raise(error);
        result = Wrap(form);
    });
    return result;
}

void VKRFormSet::Delete(uint32_t*)
{
    // The local copy is needed because FormSetGone reaches this wrapper as well and sets mFormSet
    // to null. A second Delete then finds null and returns.
    zccFormSet* formSet = mFormSet;
    if (formSet == nullptr)
        return;
    VKRLive::FormSetGone(formSet);
    delete formSet;
}
