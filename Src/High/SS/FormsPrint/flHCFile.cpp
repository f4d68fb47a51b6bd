// The hard-copy filing precondition.
#include "Src/High/SS/FormsPrint/flHCFile.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Sets electronic filing fields to "0" for a paper filing and puts recorded texts back afterwards.
// The constructor saves the fields it finds through Record, before anything is changed. IsMet does
// the clearing when e-file checking is on and then decides whether the return qualifies, and the
// destructor writes the saved texts back. Form sets are looked up by template in the current
// document, both when saving and when restoring, so the document must still be current at the end
// for the restore to reach them.
constexpr Error_t_t kAttributeMissing = 202;

ztfDocument* CurrentTaxDocument()
{
    zafApplication* app = zafGetApplication();
    // A current document of another kind counts as no document.
    return app ? dynamic_cast<ztfDocument*>(app->GetCurrentDocument()) : nullptr;
}

// The form set of the current document's entity made from formSetTemplate.
zccFormSet* FormSetOfTemplate(zctFormSet* formSetTemplate)
{
    ztfDocument* document = CurrentTaxDocument();
    zccEntity* entity = document ? document->GetEntity() : nullptr;
    return entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByTemplate(formSetTemplate)) : nullptr;
}

uint32_t FlagsOf(const zccFormSet* formSet)
{
    // Accepts null and answers 0, so a failed cast can be passed straight in. A set bit therefore
    // also proves that the form set and its template exist.
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    return formSetTemplate ? formSetTemplate->GetFlags() : 0;
}

void Notify(UINT code)
{
    if (zafApplication* app = zafGetApplication())
        app->SendCommand(code, 0, 0);
}

}  // namespace

zEFCheckBoxRestore::zEFCheckBoxInfo::~zEFCheckBoxInfo() = default;

zflHardCopyFiling::zflHardCopyFiling(zccFormSet* formSet, uint32_t checkEFiling)
    : zflAlternativeFiling(formSet), mCheckEFiling(checkEFiling)
{
    ztfDocument* document = CurrentTaxDocument();
    if (zctFormSet* own = document ? document->GetFormSetTemplate() : nullptr) {
        zefFormSetInfo info(own);
        zctFormID form, field;
        zpError err(kNoError);
        if (info.GetElfIDs(err, form, field))
            Record(own, form, field);
        // The two lookups are independent: a failure of the first must not carry over into the
        // second.
        err = kNoError;
        if (info.GetStateEFStatusFieldAddress(err, form, field))
            Record(own, form, field);
    }
    // If the document's own template is this same federal one, its field is recorded twice. Both
    // copies are read before any clearing, so they hold the same text and the second write-back
    // changes nothing.
    if (FlagsOf(formSet) & kflFederalFormSetFlag) {
        zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
        zefFormSetInfo info(formSetTemplate);
        zctFormID form, field;
        zpError err(kNoError);
        if (info.GetElfIDs(err, form, field))
            Record(formSetTemplate, form, field);
    }
}

// Gives up silently when the form set, the field or its text cannot be had. Nothing is saved then,
// and the destructor leaves that field alone.
void zflHardCopyFiling::Record(zctFormSet* formSetTemplate, const zctFormID& form, const zctFormID& field)
{
    zccFormSet* formSet = FormSetOfTemplate(formSetTemplate);
    if (!formSet)
        return;
    zpError err(kNoError);
    bool has = false;
    zccValueLoader loader(formSet);
    loader.HasField(err, form, field, 0, has);
    if (err.IsError() || !has)
        return;
    zpString text;
    loader.GetFieldText(err, form, field, 0, text);
    if (err.IsError())
        return;
    mSaved.push_back(std::make_unique<zEFCheckBoxRestore::zEFCheckBoxInfo>(formSetTemplate, form, field, text));
}

zflHardCopyFiling::~zflHardCopyFiling()
{
    // The text each field held is written back, not "1": the status field
    // and other non-check-box fields would otherwise lose their value.
    for (const auto& saved : mSaved) {
        zccFormSet* formSet = FormSetOfTemplate(saved->formSetTemplate);
        if (!formSet)
            continue;
        // A fresh error for each field, so one that cannot be written does not stop the rest from
        // being restored.
        zpError err(kNoError);
        zccValueLoader loader(formSet);
        loader.SetFieldText(err, saved->formID, saved->fieldID, saved->text, 0, 0, 0);
    }
}

// The form set's e-file box (attribute 4180) to "0"; a set without one is success.
static zpError ClearElfBox(zccFormSet* formSet)
{
    zefFormSetInfo info(formSet->GetFormSetTemplate());
    zctFormID form, field;
    zpError err(kNoError);
    if (info.GetElfIDs(err, form, field)) {
        zflEFilingQualified qualification(formSet);
        zipSetFormFieldFlag(err, formSet, form, field, 0);
    }
    if (err.GetCode() == kAttributeMissing)
        err = kNoError;
    return err;
}

// The flags choose the work: a payroll set has only its own box cleared, a federal set has its box
// and then the status fields of the entity's payroll sets, and any other set is left as it is. The
// payroll bit is tested first and wins if both are set.
zpError zflHardCopyFiling::ClearEFileCheckBoxes()
{
    zccFormSet* formSet = GetFormSet();
    const uint32_t flags = FlagsOf(formSet);
    zpError err(kNoError);
    if (flags & kflPayrollFormSetFlag)
        return ClearElfBox(formSet);
    if (!(flags & kflFederalFormSetFlag))
        return err;
    err = ClearElfBox(formSet);
    if (err.IsError())
        return err;
    // Sent once before the loop, while the changed command follows each payroll set written: two
    // sets give one changing and two changed.
    Notify(kflCmdEFileFieldsChanging);
    zccEntity* entity = formSet->GetEntity();
    for (uint16_t i = 0; entity && i < entity->GetFormSetCount(); ++i) {
        auto* payroll = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        if (!(FlagsOf(payroll) & kflPayrollFormSetFlag))
            continue;
        zefFormSetInfo info(payroll->GetFormSetTemplate());
        zctFormID form, field;
        // A failed lookup ends the loop with its error kept in err. IsMet lets code 202 pass and
        // refuses on others.
        if (!info.GetStateEFStatusFieldAddress(err, form, field))
            break;
        zflEFilingQualified qualification(formSet);
        // The status field is text in the payroll sets, which the check-box
        // setter refuses (6); the loader makes the value in the field's kind.
        zccValueLoader loader(payroll);
        loader.SetFieldText(err, form, field, zpString("0"), 0, 0, 0);
        // Sent before the error is tested, so listeners hear of the attempt even when the write
        // failed.
        Notify(kflCmdEFileFieldsChanged);
        if (err.IsError())
            break;
    }
    return err;
}

bool zflHardCopyFiling::IsMet()
{
    if (mCheckEFiling) {
        // Clearing comes before the qualification below, which therefore runs on the form set with
        // its e-file fields already changed.
        zpError cleared = ClearEFileCheckBoxes();
        if (cleared.IsError() && cleared.GetCode() != kAttributeMissing)
            return false;
    }
    zpError loaded(kNoError);
    // The refusal text is set before the test, so it is in place whichever way the answer goes.
    SetMessageText(zafString(loaded, kflStrHardCopyEligibility));
    if (IsQualified())
        return true;
    // A return with errors may still be filed on paper.
    zpError reason(kNoError);
    return GetReason(reason).GetCode() == kflErrReturnHasErrors;
}
