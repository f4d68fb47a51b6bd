// The e-file selection tests of the conversion.
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

// Decides whether a form set is selected for e-filing, mostly by testing whether certain fields
// hold a value. The main e-file field comes first, then extension entries 0 and 8, the amended
// return field and last a named value of the form set; the first hit ends the search. A form set
// without usable e-file ids is answered before any field is read. The separate check box test at
// the end reads the text of one field instead.
uint32_t zefConversion::GetFormSetSelection(zpError& rError, zccFormSet* formSet)
{
    rError = zpError(0);
    if (formSet == nullptr)
        return kNotEFiled;
    zefFormSetInfo info(formSet->GetFormSetTemplate());
    if (!info.HasElfIDs(rError))
        return kNotEFiled;
    zctFormID form(""), field("");
    if (!info.GetElfIDs(rError, form, field))
        return kNotEFiled;
    if (TestSelectionField(rError, formSet, form, field) == kSelected)
        return kSelected;
    // Later steps report their error and the remaining tests still run.
    zpError step(0);
    if (info.HasExtensionInfo(step)) {
        form = zctFormID("");
        field = zctFormID("");
        step = info.GetExtensionFieldAddress(0, form, field);
        // The test writes step only when it fails itself, so an error from the address lookup
        // survives to the check below.
        if (TestSelectionField(step, formSet, form, field) == kSelected)
            return kSelected;
    }
    // Code 202 is not reported to the caller; any other error is kept while the search goes on.
    if (step.IsError() && step.GetCode() != 202)
        rError = step;
    step = zpError(0);
    if (info.HasExtensionEntry8(step)) {
        form = zctFormID("");
        field = zctFormID("");
        step = info.GetExtensionFieldAddress(8, form, field);
        if (TestSelectionField(step, formSet, form, field) == kSelected)
            return kSelected;
    }
    if (step.IsError() && step.GetCode() != 202 && rError.IsOK())
        rError = step;
    step = zpError(0);
    if (info.HasAmendedReturnInfo(step)) {
        form = zctFormID("");
        field = zctFormID("");
        step = info.GetAmendedReturnFieldAddress(0, form, field);
        if (TestSelectionField(step, formSet, form, field) == kSelected)
            return kSelected;
    }
    if (step.IsError() && step.GetCode() != 202 && rError.IsOK())
        rError = step;
    zpError ignored(0);
    // This last test decides alone, and its failure counts as not selected, so its error is not
    // collected.
    return GetStateEstimatedSelection(ignored, formSet);
}

uint32_t zefConversion::TestSelectionField(zpError& rError, zccFormSet* formSet, const zctFormID& formId,
                                           const zctFormID& fieldId)
{
    zccFormBase* base = formSet != nullptr ? formSet->FindForm(formId.GetChars(), 0) : nullptr;
    auto* form = dynamic_cast<zccForm*>(base);
    // A form that is absent, or is not a zccForm, means nothing is selected and is no error.
    if (form == nullptr)
        return kNothingSelected;
    try {
        // The form stays locked while the value pointer is fetched and tested; the pointer is not
        // used after the guard ends.
        zccObjectLockGuard lock(*form);
        zpError error(0);
        const zccFormValue* value = form->GetFieldValue(error, fieldId, 0, false);
        if (error.IsError()) {
            rError = error;
            return kNothingSelected;
        }
        // The presence of a value decides here; its text is not looked at.
        return value != nullptr ? kSelected : kNothingSelected;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        return kNothingSelected;
    }
}

uint32_t zefConversion::GetStateEstimatedSelection(zpError&, zccFormSet* formSet)
{
    if (formSet == nullptr)
        return kNothingSelected;
    try {
        zccValue value = formSet->GetNamedValue("StateEstimatedSelected");
        zpError error(0);
        zpString text;
        value.GetText(error, text, 1);
        return error.IsOK() && !text.IsEmpty() ? kSelected : kNothingSelected;
    } catch (...) {
        // Any exception, from the lookup or the text conversion, reads as not selected.
        return kNothingSelected;
    }
}

bool zefConversion::IsEFileCheckBoxChecked(zccFormSet* formSet)
{
    return zefIsReturnPaidWithMarked(formSet);
}

bool zefIsReturnPaidWithMarked(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return false;
    zctFormID form(""), field("");
    try {
        zAttFieldAddressT<2199> box(formSet->GetFormSetTemplate());
        // The attribute is locked before its address is read, and an exception on the way answers
        // false.
        zctAttLockGuard lock(box);
        box.GetAddress(form, field);
    } catch (...) {
        return false;
    }
    zpError error(0);
    zpString text;
    zccValueLoader loader(formSet);
    loader.GetFieldText(error, form, field, 0, text);
    // Only the first character counts: "X" and "xy" are checked, " X" is not. The empty test must
    // come before the index.
    return error.IsOK() && !text.IsEmpty() && (text.GetText()[0] == 'X' || text.GetText()[0] == 'x');
}
