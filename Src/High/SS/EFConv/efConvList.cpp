// The conversion list entry, the status and the dual payload.
#include "Src/High/SS/EFConv/efConvList.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"


// Keeps an entry's output target, a file path or a memory buffer, and answers whether a form set's
// template has the field that one of its address attributes names. The dual payload test is that
// lookup with attribute 2199; it reads the template and not the field's value.
zefConversionListEntry::zefConversionListEntry() = default;
zefConversionListEntry::zefConversionListEntry(const zpString& formSetID, std::unique_ptr<zosPath> outputPath)
    : mFormSetID(formSetID), mOutputPath(std::move(outputPath))
{
}
zefConversionListEntry::~zefConversionListEntry() = default;

void zefConversionListEntry::SetOutputBuffer(std::unique_ptr<zosExpandableBuffer> buffer) noexcept
{
    mMemoryResult = std::move(buffer);
}

bool zefConversionListEntry::HasOutputPath() const
{
    if (!mOutputPath)
        return false;
    // A path object alone is not enough: one whose full text cannot be had, or is empty, counts as
    // no output path.
    zpString text;
    return mOutputPath->GetFullPath(text).IsOK() && text.GetLength() > 0;
}

bool zefFormSetHasAddressedField(zccFormSet* formSet, uint16_t attribute)
{
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    if (!formSetTemplate)
        return false;
    zctAttGenericFieldAddress address(formSetTemplate, attribute);
    if (address.Load().IsError())
        return false;
    zctFormID formID, fieldID;
    address.GetAddress(formID, fieldID);
    address.Unload();
    zctForm* formTemplate = formSetTemplate->FindForm(formID);
    if (!formTemplate || formTemplate->LockFields().IsError())
        return false;
    // Held in a variable so that the fields are unlocked whether or not the field exists.
    bool found = formTemplate->FindField(fieldID) != 0;
    formTemplate->UnlockFields();
    return found;
}

bool zefDualPayload::IsDualPayload(zccFormSet* formSet) { return zefFormSetHasAddressedField(formSet, 2199); }
