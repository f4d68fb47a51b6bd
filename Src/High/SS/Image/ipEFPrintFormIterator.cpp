// The e-file paperwork forms of a form set.
#include "Src/High/SS/Image/ipEFPrintFormIterator.h"

#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/AT/EFiling/zctAttEFPrintDetail.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/High/SS/Image/ipEFPrintFormIterator";

namespace {

// A form without a named field qualifies when it is part of the return;
// with one, when that field's text at index 0 is not empty.
bool Qualifies(zpError& rError, zccForm* form, const zctAttEFPrintDetail& entry)
{
    if (!entry.HasField())
        return form->HasPORValue(rError);
    form->LockValues(rError);
    if (rError.IsError())
        return false;
    bool qualifies = false;
    if (zccFormValue* value = form->GetFieldValue(rError, entry.GetFieldID(), 0, false)) {
        zpString text;
        value->GetText(rError, form, text, 1);
        qualifies = rError.IsOK() && !text.IsEmpty();
    }
    form->UnlockValues();
    return qualifies;
}

void AppendEntry(zpError& rError, uint16_t& found, zpMoveableArrayList& output, zccFormSet* formSet,
                 const zctAttEFPrintDetail& entry)
{
    zccFormIterator forms(rError, formSet, 1, 0, 0, 0, entry.GetFormID(), 0, 0, 0, 0, zctFormID(), 0);
    for (zpBase* element = rError.IsOK() ? forms.FirstMatch() : nullptr; element != nullptr && rError.IsOK();
         element = forms.NextMatch()) {
        auto* form = dynamic_cast<zccForm*>(element);
        if (form == nullptr || !Qualifies(rError, form, entry) || rError.IsError())
            continue;
        for (uint16_t copy = 0; copy < entry.GetCopies() && rError.IsOK(); ++copy) {
            rError = output.Add(form);
            if (rError.IsOK())
                found = 1;
        }
    }
}

}  // namespace

zpError ipEFPrintFormIterator::GetEFPrintForms(zpError& rError, uint16_t& found, zpMoveableArrayList& output,
                                               zccFormSet* formSet)
{
    found = 0;
    if (rError.IsError())
        return rError;
    if (formSet == nullptr)
        return rError = zpRaisedError(6, kThisFile, __LINE__);
    zctAttEFPrintDetailList details(formSet->GetFormSetTemplate());
    rError = details.Load();
    if (rError.IsError())
        return rError;
    // By index, so that a record cut off by the block's end is 120, not a quiet stop.
    zctAttEFPrintDetail entry;
    for (uint16_t i = 0; i < details.GetCount() && rError.IsOK(); ++i) {
        rError = details.GetAt(i, entry);
        if (rError.IsOK())
            AppendEntry(rError, found, output, formSet, entry);
    }
    zpError unloaded = details.Unload();
    if (rError.IsOK())
        rError = unloaded;
    return rError;
}
