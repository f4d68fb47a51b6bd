/*
 * Shows the forms of a payroll document and gives field access by form and field ID. ShowForms
 * sets the worksheet switches and the view's buttons, then calls OpenForm, as ShowForm does.
 * OpenForm creates the dialog view on demand, marks the reviewed employee in the W-2 interviews,
 * waits once for the calculations and updates Previous and Next. Shared state sits in the SUMWKSER
 * worksheet, where table rows count from 1 and single fields are addressed with row 0. Some
 * methods report errors in rError and others throw, so check which before adding a call.
 */
#include "App/Payroll/QsfTaxDoc.h"

#include "App/Payroll/QsfFrame.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfErrSum.h"
#include "App/Payroll/QsfDialogView.h"
#include "App/Payroll/QsfPreferences.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfFileIO.h"
#include "App/Payroll/QsfFormView.h"
#include "App/Payroll/QsfFrame.h"
#include "App/Payroll/QsfFormsInUse.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/VKREntity.h"
#include "App/Payroll/VKRFormSet.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

namespace {

constexpr Error_t_t kFieldNotFound = 213;
constexpr Error_t_t kNoForm = 10250;
constexpr uint16_t kCalculationsMessage = 10546;

// Turns an error value into an exception; a clean value passes through. Methods that use it need a
// caller prepared to catch zpExceptionBase.
void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}


std::string IdText(const zctFormID& id)
{
    // Nine zeroed bytes leave room for eight characters and a terminator. Trailing blanks are cut
    // for messages, so "RD      " becomes "RD" and an all-blank ID becomes an empty string.
    char text[9] = {};
    id.GetText(text);
    std::string trimmed(text);
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return trimmed;
}

}  // namespace

zpError zQsfCalculationCheck()
{
    CWinApp* app = AfxGetApp();
    // DoWaitCursor counts its calls: the +1 here must be matched by the -1 after the wait, or the
    // hourglass would stay. The wait's error is returned to the caller, not thrown.
    if (app != nullptr)
        app->DoWaitCursor(1);
    zpError waited(0);
    ztfCalculationsDone done;
    ztfWaitForPreCondition(done, waited, ktfWaitThreshold, kCalculationsMessage, ktfWaitMinimumDisplay);
    if (app != nullptr)
        app->DoWaitCursor(-1);
    return waited;
}

namespace {

// Shows or enables one control of the dialog view.
void ShowItem(zQsfDialogView* view, int id, bool show)
{
    if (view != nullptr && view->m_hWnd != nullptr)
        if (HWND control = ::GetDlgItem(view->m_hWnd, id))
            ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// A null view, a view without a window or a missing control is ignored, which lets OpenForm call
// this even when no dialog view could be made.
void EnableItem(zQsfDialogView* view, int id, bool enable)
{
    if (view != nullptr && view->m_hWnd != nullptr)
        if (HWND control = ::GetDlgItem(view->m_hWnd, id))
            ::EnableWindow(control, enable ? TRUE : FALSE);
}

}  // namespace

zQsfTaxDoc::zQsfTaxDoc() = default;

zpError zQsfTaxDoc::EnsureDialogView(zpError& rError)
{
    // Makes the view once; later calls return at this test with rError as it came in. mDialogView
    // is set only after the frame was created, so a failed attempt can be repeated.
    if (mDialogView != nullptr)
        return rError;
    auto* view = new (std::nothrow) zQsfDialogView(this);
    if (view == nullptr)
        return rError = zpError(3);
    zpError made(0);
    CreateViewFrame(made, view, kafMDIChildFrame, nullptr, nullptr);
    if (made.IsError()) {
        // A view that never got a window is deleted here. One that has a window is left alone,
        // since deleting the object under a live window would leave that window without its owner.
        if (view->m_hWnd == nullptr)
            delete view;
        return rError = made;
    }
    mDialogView = view;
    // An opened document is made current before it has a view, so the frame's activation
    // passes it over: its form set is made the entity's current one here.
    if (zccEntity* entity = GetEntity(); entity != nullptr && entity->GetCurrentFormSet() == nullptr)
        if (zccFormSetBase* formSet = GetActiveFormSet()) {
            zpError ignored(0);
            ActivateFormSet(ignored, formSet, 1);
        }
    if (dynamic_cast<zQsfFrame*>(AfxGetMainWnd()) != nullptr) {
        // The frame's commands (menus, context menus) reach the forms through the view.
        if (GetActiveView() == nullptr)
            SetActiveView(view);
    }
    return rError;
}
zQsfTaxDoc::~zQsfTaxDoc() = default;

zccForm* zQsfTaxDoc::FindDocumentForm(const char* formId) const
{
    zccFormSetBase* formSet = GetActiveFormSet();
    if (formSet == nullptr || formId == nullptr)
        return nullptr;
    // The temporary ID lives until the end of the full expression, so the characters it lends stay
    // valid during the search. A form of another class gives null, just like an unknown ID.
    return dynamic_cast<zccForm*>(formSet->FindForm(zctFormID(formId).GetChars(), 0));
}

zpError zQsfTaxDoc::RegisterCommandTargets(zpError& rError)
{
    CreateCommandTargets(rError);
    Raise(rError);
    zafCommandTargetList& targets = GetCommandTargets();
    // The list takes the target over on success. On failure it is deleted here before the throw,
    // so that it does not leak.
    auto add = [&](zafCommandTarget* target) {
        targets.Add(rError, target);
        if (rError.IsError()) {
            delete target;
            rError.Throw();
        }
    };
    add(new zFIUCommandTarget(this));
    add(new zQsfErrorSummary(this));
    add(new zQsfPrintTarget(this));
    add(new zQsfFileIO);
    return rError;
}

zpError zQsfTaxDoc::OpenForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row)
{
    // Exceptions from the steps below end up in rError, reduced to their error code, so callers
    // need to test just the one value.
    try {
        if (form == nullptr) {
            rError = zpError(kNoForm);
            rError.AddContext(zpCStringContext("QsfTaxDoc", 305, "no form to open"));
            return rError;
        }
        // The view's error is kept apart on purpose: without a dialog view the form is still
        // shown, through the base class's ShowForm further down.
        zpError attached(0);
        EnsureDialogView(attached);
        // In an interview, opening an employee's worksheet counts as reviewing it, so the mark is
        // written before the form appears.
        if (IsW2Interview() || IsW2CorrectionInterview()) {
            zpError marked(0);
            MarkEmployeeReviewed(form, marked);
            if (marked.IsError())
                return rError = marked;
            ShowStep(form);
        }
        if (mDialogView != nullptr) {
            mDialogView->ShowForm(rError, form, field, row);
            mDialogView->OnFormChanged(form);
        } else {
            taxKernelDoc::ShowForm(rError, form, field, row);
        }
        if (rError.IsError())
            return rError;
        // The check runs at the first form that opens without error, not at each one. The flag is
        // set before waiting, so a failed wait is reported once and not repeated at the next form.
        if (mCalculationsRun == 0) {
            mCalculationsRun = 1;
            zpError waited = zQsfCalculationCheck();
            if (waited.IsError())
                return rError = waited;
        }
        // Both tests walk the forms in use with mFormsInUseMode, which is why ShowForms sets that
        // mode before it opens a form.
        EnableItem(mDialogView, kQsfIdPrevious, !IsFirstFormInUse(form));
        EnableItem(mDialogView, kQsfIdNext, !IsLastFormInUse(form));
    } catch (const zpExceptionBase& e) {
        rError = zpError(static_cast<Error_t_t>(e.GetErrorCode()));
    }
    return rError;
}

zpError zQsfTaxDoc::ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row)
{
    // An error already present is passed back untouched and no form is opened, which lets calls be
    // chained on one error object.
    if (rError.IsError())
        return rError;
    return OpenForm(rError, form, field, row);
}

void zQsfTaxDoc::ImportIntoFormSet(char** messages, const char* formSetId, const char* data, const char* period)
{
    VKREntity entity(GetEntity());
    uint32_t word = 0;
    IVKRFormSet* formSet = entity.GetFormSet(&word, formSetId);
    if (word != 0)
        zpError(static_cast<Error_t_t>(word)).Throw();
    if (formSet == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    formSet->ImportPayrollData(&word, messages, data, period);
    // Released before the result is tested; throwing first would leak the reference.
    formSet->Release();
    if (word != 0)
        zpError(static_cast<Error_t_t>(word)).Throw();
    // Every employee starts chosen.
    zpError counted(0);
    const int32_t rows = GetTableRowCount(counted, "SUMWKSER", "CHOSEN");
    Raise(counted);
    // Rows are numbered from 1. With 3 employees, rows 1, 2 and 3 are set to "1"; with none, the
    // loop does not run.
    for (int32_t row = 1; row <= rows; ++row) {
        zpError set(0);
        SetFieldValue(set, "1", "SUMWKSER", "CHOSEN", row);
    }
    // The marks feed calculations, so the import ends only when those are done. A failed wait is
    // thrown like the errors above.
    Raise(zQsfCalculationCheck());
}

void zQsfTaxDoc::SaveEntityToMemory(void*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
    // Open form viewers end their in-place edit.
    if (zQsfApp* app = zQsfGetApp())
        app->BroadcastMessage(2143, 0, 0, false);
    // Storing waits for the calculations so that their results are included. If the wait fails,
    // the caller sees null and size 0.
    if (zQsfCalculationCheck().IsError())
        return;
    VKREntity entity(GetEntity());
    uint32_t word = 0;
    entity.SaveToMemory(&word, &data, &size);
}

bool zQsfTaxDoc::StoreForSubmission(void*& data, uint32_t& size)
{
    zQsfWaitCursor wait;
    data = nullptr;
    size = 0;
    try {
        zccEntity* entity = GetEntity();
        zpError error(0);
        zefEntityConversionList* list = zefEntityConversionList::GetForEntity(error, entity);
        Raise(error);
        // The list is emptied before it is filled, so a second submission does not repeat the form
        // sets of the first.
        list->Clear();
        for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
            zccFormSetBase* formSet = entity->GetFormSetAt(i);
            if (formSet == nullptr)
                continue;
            zpString name(formSet->GetFormSetID());
            auto* bound = dynamic_cast<zccFormSet*>(formSet);
            // The template's ID replaces the form set's own where there is a template; other form
            // sets go in under their own ID.
            if (bound != nullptr && bound->GetFormSetTemplate() != nullptr)
                bound->GetFormSetTemplate()->GetIDString(name);
            list->Add(error, name.GetText());
            Raise(error);
        }
        auto* buffer = new zosExpandableBuffer(error, kQsfEntityBufferBlock, 0);
        zosOMStream out(error, buffer, zosStream::kBinary | zosStream::kOutput, true);
        Raise(error);
        zQsfEFileStoreContext context;
        entity->Store(error, out, nullptr, 0, 0, nullptr, &context, 0);
        Raise(error);
        // Flushing comes before the length is read, since bytes still held by the stream would
        // otherwise be missing from the count.
        out.Flush();
        Raise(out.GetStatus());
        const uint32_t length = buffer->GetLength();
        // The block leaves the buffer here, and it is handed out only after the last test. On a
        // caught error data is therefore still null, matching size 0.
        uint8_t* block = buffer->Detach(error);
        Raise(error);
        size = length;
        data = block;
        return true;
    } catch (const zpExceptionBase&) {
        size = 0;
        return false;
    }
}

void zQsfTaxDoc::ToggleFilingInstructions()
{
    zQsfApp* app = zQsfGetApp();
    zctFormID current;
    GetCurrentFormId(current);
    zpError read(0);
    zpString text;
    GetFieldValue(read, text, "SUMWKSER", "FILIDST", 0);
    if (read.IsError())
        return;
    const zctFormID instructions(text);
    zpError shown(0);
    // Works as a switch: from any other form it goes to the instructions named in the worksheet,
    // and from the instructions back to the application's main form.
    if (!(current == instructions))
        ShowFormById(shown, instructions, 0, 0);
    else if (app != nullptr)
        ShowFormById(shown, app->GetFormKey(), 0, 0);
}

void zQsfTaxDoc::SetStep(uint32_t controlId)
{
    mStep = controlId;
    // The step is remembered even without a window; the view is told only once it has one.
    if (mDialogView != nullptr && mDialogView->m_hWnd != nullptr)
        mDialogView->SetStep(controlId);
}

zpError zQsfTaxDoc::SetFieldValue(zpError& rError, const char* value, const char* formId, const char* fieldId,
                                  int32_t row)
{
    zccForm* form = FindDocumentForm(formId);
    // A missing form is no error here: nothing is written and rError returns unchanged. Failures
    // further down are thrown and do not appear in rError, so callers outside a try block must
    // expect an exception.
    if (form == nullptr)
        return rError;
    zpError error(0);
    const uint16_t field = form->GetFieldNumber(error, zctFormID(fieldId != nullptr ? fieldId : ""));
    Raise(error);
    const uint8_t type = form->GetFieldType(error, field);
    Raise(error);
    // The text is parsed according to the field's own type, so the same "1" can be stored as a
    // number or as text. release() then gives the value up to the form.
    auto parsed = std::make_unique<zccValue>(error, type, value != nullptr ? value : "", 0);
    Raise(error);
    form->SetValue(error, field, static_cast<uint16_t>(row), parsed.release(), 1, nullptr, 0, 0xFFFF, 0xFF);
    Raise(error);
    return rError;
}

zpError zQsfTaxDoc::GetFieldValue(zpError& rError, zpString& text, const char* formId, const char* fieldId,
                                  int32_t row)
{
    zccForm* form = FindDocumentForm(formId);
    // As in SetFieldValue, a missing form leaves text and rError as they were. Other failures are
    // returned in rError instead of being raised here.
    if (form == nullptr)
        return rError;
    zpError error(0);
    const zctFormID id(fieldId != nullptr ? fieldId : "");
    const uint16_t field = form->GetFieldNumber(error, id);
    // Field number 0 means that the form has no such field, although the lookup itself reports no
    // error.
    if (error.IsOK() && field == 0) {
        error = zpError(kFieldNotFound);
        error.AddContext(zpCStringContext("QsfTaxDoc", __LINE__, ("Field not found. " + IdText(id)).c_str()));
    }
    if (error.IsError())
        return rError = error;
    // The template stays locked while the value is copied and formatted. Between here and
    // UnlockTemplate errors are collected and not returned early, so the lock is given back on a
    // failure too.
    form->LockTemplate(error);
    if (error.IsError())
        return rError = error;
    std::unique_ptr<zccValue> value(form->CreateValueCopy(error, field, static_cast<uint16_t>(row), false));
    if (error.IsOK()) {
        // An empty field gives an empty string, not an error. Types 3 and 10 go through Format,
        // the others through GetString.
        if (value == nullptr)
            text.Assign("");
        else if (value->GetType() == 3 || value->GetType() == 10)
            value->Format(error, text, 3, 0);
        else
            value->GetString(error, text);
    }
    form->UnlockTemplate();
    if (error.IsError())
        rError = error;
    return rError;
}

zpError zQsfTaxDoc::ShowForms(zpError& rError, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                              int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileMode, zctFormID formKey,
                              int32_t zero1, int32_t zero2)
{
    if (EnsureDialogView(rError).IsError())
        return rError;
    zQsfApp* app = zQsfGetApp();
    if (app != nullptr) {
        try {
            if (app->IsEFileEnabled() != 0) {
                zpError set(0);
                SetFieldValue(set, "X", "SUMWKSER", "EFYES", 0);
                // The switch changes calculated fields, so the forms are not shown until the
                // recalculation has finished.
                zpError waited = zQsfCalculationCheck();
                if (waited.IsError())
                    return rError = waited;
            }
            if (app->IsFilePayTag() != 0) {
                // No wait follows this switch; the document's first successful OpenForm runs the
                // check.
                zpError set(0);
                SetFieldValue(set, "X", "SUMWKSER", "FILPAYTG", 0);
            }
        } catch (const zpExceptionBase& e) {
            return rError = zpError(static_cast<Error_t_t>(e.GetErrorCode()));
        }
    }
    zQsfDialogView* view = mDialogView;
    const bool interview = IsW2Interview() || IsW2CorrectionInterview();
    ShowItem(view, kQsfIdSelectEmployees, interview);
    EnableItem(view, kQsfIdSaveAsPdf, allowSaveAsPdf != 0);
    EnableItem(view, kQsfIdPrintForRecords, allowPrintForRecords != 0);
    ShowItem(view, kQsfIdGotoLine, debugButtons != 0);
    ShowItem(view, kQsfIdDump, debugButtons != 0);
    // With an e-file mode the print button is shown whatever its enabled state; without one the
    // submit button gets another caption instead.
    if (eFileMode != 0)
        ShowItem(view, kQsfIdPrintForRecords, true);
    else if (view != nullptr && view->m_hWnd != nullptr)
        ::SetDlgItemTextA(view->m_hWnd, kQsfIdSubmit, zQsfLoadString(30148).GetText());
    ShowItem(view, kQsfIdSubmissionLine, false);
    ShowItem(view, kQsfIdSubmittedLabel, false);
    // The mode is stored twice, for the first and last tests of OpenForm and for the command
    // target that moves between forms. Both must agree, or the buttons would not match the walk.
    mFormsInUseMode = static_cast<uint8_t>(formsInUseMode);
    if (auto* target = dynamic_cast<zFIUCommandTarget*>(GetCommandTargets().Find(kQsfFormsInUseTargetName)))
        target->SetIncludeSummaryWorksheets(formsInUseMode != 0);
    zpError located(0);
    zccForm* form = FindFormById(located, formKey);
    if (located.IsError())
        return rError = located;
    OpenForm(rError, form, static_cast<uint16_t>(zero1), static_cast<uint16_t>(zero2));
    if (rError.IsError() || app == nullptr)
        return rError;
    ShowItem(view, kQsfIdSavedForms, app->CanShowSavedTaxForms());
    if (app->HostHasV7()) {
        QsfPreferences::zPdfAutosavePreferencesManager autosave(app);
        ShowItem(view, kQsfIdArchive, true);
        if (view != nullptr && view->m_hWnd != nullptr)
            ::CheckDlgButton(view->m_hWnd, kQsfIdArchive, autosave.GetValue() ? BST_CHECKED : BST_UNCHECKED);
    } else {
        ShowItem(view, kQsfIdArchive, false);
    }
    rError = WRVUtility::GetInstance().IsWRVEnabledForDocument(app);
    // The employee choice comes last, over a form that is already open, and is skipped if the
    // check above failed. The last-name range is loaded first because the selection text names it.
    if (rError.IsOK() && interview) {
        app->LoadEmployeeRange();
        if (view != nullptr)
            view->SelectEmployees();
    }
    return rError;
}

void zQsfTaxDoc::GetCurrentFormId(zctFormID& id)
{
    zccEntity* entity = GetEntity();
    auto* formSet = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    zccForm* form = formSet != nullptr ? formSet->GetCurrentForm() : nullptr;
    // Without a current form the caller's ID keeps its value, so pass in one that is meaningful as
    // a default.
    if (form != nullptr)
        id = form->GetFormID();
}

zosStream* zQsfTaxDoc::DetachInputStream(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zccEntity* entity = GetEntity();
    return entity != nullptr ? entity->DetachStream() : nullptr;
}

int32_t zQsfTaxDoc::GetTableRowCount(zpError& rError, const char* formId, const char* fieldId)
{
    zccForm* form = FindDocumentForm(formId);
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr)
        return 0;
    zpError error(0);
    // The field lookup needs the lock, and each path after this point reaches UnlockFields. An
    // early return added in between would have to unlock first.
    formTemplate->LockFields(error);
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    const uint16_t table = formTemplate->FindTableOfField(zctFormID(fieldId != nullptr ? fieldId : ""));
    int32_t rows = 0;
    // Table 0 means that the field belongs to no table, and the answer is 0 rows. Otherwise it is
    // the last used row, which callers take as the upper bound of a loop from 1.
    if (table != 0) {
        rows = form->GetLastUsedRowOfArray(error, table);
        if (error.IsError()) {
            rError = error;
            rows = 0;
        }
    }
    formTemplate->UnlockFields();
    return rows;
}

zpError zQsfTaxDoc::ClearColumn(zpError& rError, const char* formId, const char* fieldId)
{
    if (rError.IsError())
        return rError;
    zccForm* form = FindDocumentForm(formId);
    if (form == nullptr)
        return rError;
    zpError error(0);
    const uint16_t field = form->GetFieldNumber(error, zctFormID(fieldId != nullptr ? fieldId : ""));
    if (error.IsOK() && field == 0) {
        error = zpError(kFieldNotFound);
        error.AddContext(zpCStringContext("QsfTaxDoc", __LINE__, "Field not found."));
    }
    const int32_t rows = error.IsOK() ? GetTableRowCount(error, formId, fieldId) : 0;
    // Stops at the first error, so rows before it are already empty while later ones keep their
    // values. A column with no rows succeeds without writing.
    for (int32_t row = 1; row <= rows && error.IsOK(); ++row)
        form->SetValue(error, field, static_cast<uint16_t>(row), nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    if (error.IsError())
        rError = error;
    return rError;
}

bool zQsfTaxDoc::IsW2Interview()
{
    zQsfApp* app = zQsfGetApp();
    // Tests the form key the application was started with, not the form on screen, so the answer
    // stays the same while the user moves between forms.
    return app != nullptr && app->GetFormKey() == zctFormID(kQsfW2InterviewKey);
}

bool zQsfTaxDoc::IsW2CorrectionInterview()
{
    zQsfApp* app = zQsfGetApp();
    return app != nullptr && app->GetFormKey() == zctFormID(kQsfW2CorrectionKey);
}

void zQsfTaxDoc::ShowStep(zccForm* form)
{
    if (form == nullptr)
        return;
    // A missing field, an empty value or an exception leaves the text empty, which selects no step
    // below.
    zpString text;
    try {
        zpError error(0);
        const uint16_t field = form->GetFieldNumber(error, zctFormID("STEP"));
        std::unique_ptr<zccValue> value(field != 0 && error.IsOK() ? form->CreateValueCopy(error, field, 0, false)
                                                                   : nullptr);
        if (value != nullptr && error.IsOK())
            value->Format(error, text, 3, 0);
    } catch (const zpExceptionBase&) {
    }
    const std::string step = text.GetText();
    // Steps "1" to "4" map to the controls 1041 to 1044, so "3" gives 1043. Other text gives
    // 0xFFFFFFFF, and SetStep is still called so that a step shown earlier does not linger.
    uint32_t id = static_cast<uint32_t>(-1);
    if (step == "1")
        id = 1041;
    else if (step == "2")
        id = 1042;
    else if (step == "3")
        id = 1043;
    else if (step == "4")
        id = 1044;
    SetStep(id);
}

void zQsfTaxDoc::MarkEmployeeReviewed(zccForm* form, zpError&)
{
    if (form == nullptr)
        return;
    // OpenForm calls this in one of the two interviews only, so not being in the first means the
    // correction interview. Other forms opened along the way mark nobody.
    const zctFormID worksheet(IsW2Interview() ? "WW2W" : "WW2CW");
    if (!(form->GetFormID() == worksheet))
        return;
    try {
        zpError error(0);
        const uint16_t field = form->GetFieldNumber(error, zctFormID("hEEID"));
        if (field == 0 || error.IsError())
            return;
        std::unique_ptr<zccValue> value(form->CreateValueCopy(error, field, 0, false));
        zpString employee;
        if (value != nullptr && error.IsOK())
            value->GetString(error, employee);
        if (error.IsError())
            return;
        const int32_t rows = GetTableRowCount(error, "SUMWKSER", "EMPID");
        for (int32_t row = 1; row <= rows; ++row) {
            zpString id;
            GetFieldValue(error, id, "SUMWKSER", "EMPID", row);
            if (error.IsError())
                return;
            // Finds the employee's row by ID: with "12" on the form and "7", "12" in EMPID, row 2
            // gets its RD mark. The search ends at the first match, and an unknown ID marks
            // nothing.
            if (std::strcmp(id.GetText(), employee.GetText()) == 0) {
                SetFieldValue(error, "1", "SUMWKSER", "RD", row);
                return;
            }
        }
    } catch (const zpExceptionBase&) {
    }
}

bool zQsfTaxDoc::IsFirstFormInUse(zccForm* form)
{
    zpError made(0);
    zFIUIterator iterator(made, this, mFormsInUseMode != 0);
    // Compares form objects, not IDs. If the walk cannot be set up the answer is false, which
    // leaves the Previous button enabled in OpenForm.
    return made.IsOK() && form != nullptr && iterator.FirstMatch() == form;
}

bool zQsfTaxDoc::IsLastFormInUse(zccForm* form)
{
    zpError made(0);
    zFIUIterator iterator(made, this, mFormsInUseMode != 0);
    return made.IsOK() && form != nullptr && iterator.LastMatch() == form;
}

void zQsfTaxDoc::CommitActiveEdit()
{
    // Does nothing when the active form view is absent or of another class.
    if (auto* view = dynamic_cast<zQsfFormView*>(GetActiveFormView()))
        view->EndEditing();
}
