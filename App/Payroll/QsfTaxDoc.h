// zQsfTaxDoc: the document of the payroll application.
//
// The one open payroll data file as the user and the host see it: it owns
// the payroll dialog view that frames the form windows, answers the
// application's request to show forms, imports the host's payroll data into
// a form set, reads and writes worksheet fields by form, field and row, and
// turns its entity into bytes for the host.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"

class zccForm;
class zosStream;
class zQsfDialogView;

// The W-2 interview form keys.
inline constexpr const char* kQsfW2InterviewKey = "W2INTRV1";
inline constexpr const char* kQsfW2CorrectionKey = "W2CINTRV";

// The calculation check of the payroll commands: the pending calculations
// run and are waited for (threshold 25, message 10546, 500 ms shown at
// least) under a wait cursor; an error when they did not complete.
zpError zQsfCalculationCheck();

class zQsfTaxDoc : public taxKernelDoc {
public:
    zQsfTaxDoc();
    ~zQsfTaxDoc() override;

    // ---- own operations, in slot order ----
    virtual zpError RegisterCommandTargets(zpError& rError);
    virtual zpError OpenForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row);
    virtual uint32_t GetFormChangedMessageId() { return 30052; }
    // The alert after a load that lost data of a newer form version.
    uint16_t GetOmittedDataMessageId() override { return static_cast<uint16_t>(GetFormChangedMessageId()); }
    // Every request to show a form ends in the dialog view.
    zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row) override;
    // Imports into the entity's form set; a message text comes back malloc'ed.
    virtual void ImportIntoFormSet(char** messages, const char* formSetId, const char* data, const char* period);
    // The entity's bytes (malloc'ed; null and 0 when there is nothing to give).
    virtual void SaveEntityToMemory(void*& data, uint32_t& size);
    virtual bool StoreForSubmission(void*& data, uint32_t& size);
    virtual void ToggleFilingInstructions();
    virtual void SetStep(uint32_t controlId);
    virtual zpError SetFieldValue(zpError& rError, const char* value, const char* formId, const char* fieldId,
                                  int32_t row);
    virtual zpError GetFieldValue(zpError& rError, zpString& text, const char* formId, const char* fieldId,
                                  int32_t row);
    virtual zpError ShowForms(zpError& rError, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                              int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileMode, zctFormID formKey,
                              int32_t zero1, int32_t zero2);
    virtual void GetCurrentFormId(zctFormID& id);
    // The input stream kept from loading, now the caller's; null when none.
    virtual zosStream* DetachInputStream(zpError& rError);
    virtual int32_t GetTableRowCount(zpError& rError, const char* formId, const char* fieldId);
    // Empties the field in every row of its table (a form without it: nothing).
    virtual zpError ClearColumn(zpError& rError, const char* formId, const char* fieldId);
    virtual bool IsW2Interview();
    virtual bool IsW2CorrectionInterview();
    virtual uint8_t IsSubmittedForEFile() { return mSubmitted; }
    virtual void SetSubmitted(uint8_t submitted) { mSubmitted = submitted; }
    virtual void ShowStep(zccForm* form);
    virtual void MarkEmployeeReviewed(zccForm* form, zpError& rError);
    virtual bool IsFirstFormInUse(zccForm* form);
    virtual bool IsLastFormInUse(zccForm* form);

    zQsfDialogView* GetDialogView() const noexcept { return mDialogView; }
    // The step control last set (1041-1044, or -1 for none).
    uint32_t GetStep() const noexcept { return mStep; }
    // Creates the dialog view in its own frame when there is none yet.
    zpError EnsureDialogView(zpError& rError);
    // The form with that id (copy 0) of the active form set; null when none.
    zccForm* FindDocumentForm(const char* formId) const;
    uint8_t GetFormsInUseMode() const noexcept { return mFormsInUseMode; }
    // Commits the field being typed into in the active payroll form view, if any.
    void CommitActiveEdit();

private:
    zQsfDialogView* mDialogView = nullptr;
    uint8_t mFormsInUseMode = 0;
    uint8_t mCalculationsRun = 0;
    uint8_t mSubmitted = 0;
    uint32_t mStep = static_cast<uint32_t>(-1);
};
