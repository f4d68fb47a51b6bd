// Form print jobs and the form-set field setter.
#include "Src/High/SS/Image/ipFrmJob.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Runs the print-forms driver over a list of forms and returns the status of the run; a separate
// function writes a check-box value into a form set. The job's print methods differ in where the
// options come from (single arguments, an alignment setup or the caller) and all end in Run. A
// successful alignment page sets mPrinted, which later PrintForms calls pass on so that alignment
// pages are skipped. PrintWithOptions does not pass it on, so there the caller's options decide
// alone.
static const char kThisFile[] = "Src/High/SS/Image/ipFrmJob";

namespace {

// Compares pointers, so only the very instance in the list counts, not another copy of the same
// form.
bool Holds(const zpMoveableArrayList* list, const zpBase* form)
{
    if (list == nullptr || form == nullptr)
        return false;
    for (uint16_t i = 0; i < list->GetCount(); ++i)
        if (list->GetAt(i) == form)
            return true;
    return false;
}

// The driver over forms with a fresh outcome; the outcome's status is the result.
zpError Run(zpError& rError, uint16_t* textOffPage, zpMoveableArrayList* forms, zPainterBase* painter,
            zFormPrintImage* image, const char* documentName, uint32_t documentArgument, zPrintFormsOptions* options)
{
    // Constructing and destroying the driver is the whole run. The inner braces end it before the
    // outcome is read, so whatever its destructor does is over by then.
    zPrintOutcome outcome;
    { zPrintForms run(outcome, forms, painter, image, documentName != nullptr ? documentName : "", documentArgument,
                      options); }
    if (textOffPage != nullptr)
        *textOffPage = outcome.GetTextOffPage();
    // Overwrites rError, so an error the caller passed in does not survive the run.
    return rError = outcome.GetStatus();
}

}  // namespace

zpError zFormsPrintJob::PrintForms(zpError& rError, zPainterBase* painter, uint16_t printForms,
                                   uint16_t printWorksheetSheets, uint16_t forwardOrder, int16_t copies,
                                   const char* documentName, uint32_t documentArgument, uint16_t skipEmptyLaterPages,
                                   uint16_t checkWorksheets, uint16_t filledIn, uint16_t blankFilingOnlyFields,
                                   zFormPrintImage* image, uint16_t printOverflow,
                                   std::unique_ptr<zPrintFormsOptions::PageList> selectedPages,
                                   uint16_t forceWatermark)
{
    zPrintFormsOptions options;
    options.SetPrintForms(printForms);
    options.SetPrintWorksheetSheets(printWorksheetSheets);
    options.SetForwardOrder(forwardOrder);
    options.SetSkipEmptyLaterPages(skipEmptyLaterPages);
    options.SetCheckWorksheets(checkWorksheets);
    options.SetCopies(copies);
    options.SetBlankFilingOnlyFields(blankFilingOnlyFields);
    options.SetFilledIn(filledIn);
    options.SetPrintOverflow(printOverflow);
    options.SetForceWatermark(forceWatermark);
    options.SetSkipAlignmentPages(mPrinted);
    // An empty list means every page: it is freed instead of handed on.
    if (selectedPages && !selectedPages->empty())
        options.SetSelectedPages(std::move(selectedPages));
    selectedPages.reset();
    return Run(rError, nullptr, mForms, painter, image, documentName, documentArgument, &options);
}

zpError zFormsPrintJob::PrintAlignmentPage(zpError& rError, uint16_t& textOffPage, zPainterBase* painter,
                                           zccValueForm* form, uint16_t page, int16_t offsetX, int16_t offsetY,
                                           int16_t zoomDelta, zFormPrintImage* image)
{
    // Cleared because the page queries below return at once when an error is already set.
    rError = 0;
    textOffPage = 0;
    uint16_t count = 0;
    if (ipGetPrintedPageCount(rError, count, form).IsError())
        return rError;
    // Pages count from 1: with a count of 3, pages 0 and 4 both give 6. The form must be in the
    // job's list even though the run below uses a list of its own.
    if (page < 1 || page > count || form == nullptr || !Holds(mForms, form))
        return rError = zpRaisedError(6, kThisFile, 224);
    uint16_t code = 0;
    if (ipGetPrintedPageValue(rError, code, form, page).IsError())
        return rError;
    if (code != 3)
        return rError = zpRaisedError(6, kThisFile, 218);
    zPrintFormsOptions options;
    options.SelectPage(page, 1);
    options.SetAlignmentPrint(1);
    zPrintAdjustment offsets;
    offsets.offsetX = offsetX;
    offsets.offsetY = offsetY;
    offsets.zoomDelta = zoomDelta;
    options.SetAlignmentOffsets(offsets, 1);
    // A list with just this form keeps the page selection from being applied to the job's other
    // forms.
    zpMoveableArrayList one;
    rError = one.Add(form);
    if (rError.IsError())
        return rError;
    Run(rError, &textOffPage, &one, painter, image, "", 0, &options);
    // Set only on success, so a failed attempt does not make later runs leave out the alignment
    // pages.
    if (rError.IsOK())
        mPrinted = 1;
    return rError;
}

zpError zFormsPrintJob::PrintWithOptions(zpError& rError, zPainterBase* painter, const char* documentName,
                                         zFormPrintImage* image, zPrintFormsOptions* options)
{
    if (options == nullptr)
        return rError = zpRaisedError(15, kThisFile, 78);
    return Run(rError, nullptr, mForms, painter, image, documentName, 0, options);
}

zpError zipSetFormFieldFlag(zpError& rError, zccFormSet* formSet, const zctFormID& formID, const zctFormID& fieldID,
                            uint16_t on)
{
    if (rError.IsError() || formSet == nullptr)
        return rError;
    // The cast turns a missing form and an element of another type alike into null, and both end
    // without an error.
    auto* form = dynamic_cast<zccForm*>(formSet->FindForm(formID.GetChars(), 0));
    if (form == nullptr)
        return rError;
    // The value pool can run out.
    zpError made(0);
    zccValue* value = nullptr;
    // The allocation can fail by a thrown bad_alloc or by an error from the constructor; both come
    // back as 3. In the first case there is no object to delete.
    try {
        value = new zccValue(made, 3, on ? "1" : "0", 0);
    } catch (const std::bad_alloc&) {
        return rError = 3;
    }
    if (made.IsError()) {
        delete value;
        return rError = 3;
    }
    form->LockTemplate(rError);
    if (rError.IsError()) {
        delete value;
        return rError;
    }
    // If this lock fails, the value still belongs to this function and the delete further down
    // frees it. The template lock is released on both paths.
    form->LockValues(rError);
    if (rError.IsOK()) {
        const uint16_t field = form->GetFieldNumber(rError, fieldID);
        // The form takes the value over, stored or not.
        form->SetValue(rError, field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        // Ownership has passed to the form, so the delete below must find null, which it ignores;
        // otherwise the value would be freed twice.
        value = nullptr;
        form->UnlockValues();
    }
    delete value;
    form->UnlockTemplate();
    return rError;
}
