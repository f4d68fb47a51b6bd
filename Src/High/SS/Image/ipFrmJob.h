// zFormsPrintJob: prints a list of forms through the print-forms driver, and
// zipSetFormFieldFlag: the check-box setter of a form set.
//
// The print layer's print job, the PDF cache and the payroll forms print
// their forms with options made from single arguments; the form engine's
// print facades hand in options of their own; pre-printed stock is aligned
// by printing one page of a form with its fields only. Once an alignment
// page has printed, later runs of the same job leave out the alignment pages.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zFormPrintImage;
class zPainterBase;
class zccFormSet;
class zccValueForm;

class zFormsPrintJob {
public:
    // forms: the list the job prints (not owned, may be null).
    explicit zFormsPrintJob(zpMoveableArrayList* forms = nullptr) : mForms(forms) {}
    virtual ~zFormsPrintJob() = default;
    zFormsPrintJob(const zFormsPrintJob&) = delete;
    zFormsPrintJob& operator=(const zFormsPrintJob&) = delete;

    void SetFormList(zpMoveableArrayList* forms) { mForms = forms; }
    zpMoveableArrayList* GetFormList() const { return mForms; }
    // 1 once an alignment page printed.
    uint16_t GetPrinted() const { return mPrinted; }

    // The job's list; the selected pages are taken over (empty: every page).
    zpError PrintForms(zpError& rError, zPainterBase* painter, uint16_t printForms, uint16_t printWorksheetSheets,
                       uint16_t forwardOrder, int16_t copies, const char* documentName, uint32_t documentArgument,
                       uint16_t skipEmptyLaterPages, uint16_t checkWorksheets, uint16_t filledIn,
                       uint16_t blankFilingOnlyFields, zFormPrintImage* image, uint16_t printOverflow,
                       std::unique_ptr<zPrintFormsOptions::PageList> selectedPages, uint16_t forceWatermark);
    // The fields of one page of placement code 3 of a form in the job's list,
    // moved by the offsets; 6 for any other page or form, and nothing prints.
    zpError PrintAlignmentPage(zpError& rError, uint16_t& textOffPage, zPainterBase* painter, zccValueForm* form,
                               uint16_t page, int16_t offsetX, int16_t offsetY, int16_t zoomDelta,
                               zFormPrintImage* image);
    // The job's list with the caller's options; 15 without them.
    zpError PrintWithOptions(zpError& rError, zPainterBase* painter, const char* documentName,
                             zFormPrintImage* image, zPrintFormsOptions* options);

    // The names other callers use.
    zpError zipPrintFormJob(zpError& rError, zPainterBase* painter, uint16_t printForms,
                            uint16_t printWorksheetSheets, uint16_t forwardOrder, int16_t copies,
                            const char* documentName, uint32_t documentArgument, uint16_t skipEmptyLaterPages,
                            uint16_t checkWorksheets, uint16_t filledIn, uint16_t blankFilingOnlyFields,
                            zFormPrintImage* image, uint16_t printOverflow,
                            std::unique_ptr<zPrintFormsOptions::PageList> selectedPages, uint16_t forceWatermark)
    {
        return PrintForms(rError, painter, printForms, printWorksheetSheets, forwardOrder, copies, documentName,
                          documentArgument, skipEmptyLaterPages, checkWorksheets, filledIn, blankFilingOnlyFields,
                          image, printOverflow, std::move(selectedPages), forceWatermark);
    }
    zpError SetPageOffset(zpError& rError, uint16_t& textOffPage, zPainterBase* painter, zccValueForm* form,
                          uint16_t page, int16_t offsetX, int16_t offsetY, int16_t zoomDelta, zFormPrintImage* image)
    {
        return PrintAlignmentPage(rError, textOffPage, painter, form, page, offsetX, offsetY, zoomDelta, image);
    }

private:
    zpMoveableArrayList* mForms = nullptr;  // not owned
    uint16_t mPrinted = 0;
};

// Sets the check box fieldID of copy 0 of form formID to "1" (on) or "0"; a
// form set without that form is left alone and that is success. Nothing
// happens when rError already holds an error.
zpError zipSetFormFieldFlag(zpError& rError, zccFormSet* formSet, const zctFormID& formID, const zctFormID& fieldID,
                            uint16_t on);
