// Importable mapping targets.
#include "Src/High/SS/Importables/imMapTgt.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Holds one place of a form set as a form address plus, by kind, a field ID, a row index or a list
// of field IDs, and answers questions about it. No form pointer is kept: the methods that need the
// form look it up through the address on each call. Those that take an error do nothing when it is
// already set or the address is missing. HasImportTags builds on SetImportContext, which hands
// over copies, so the target stays usable afterwards.
static const char kThisFile[] = "imMapTgt.cpp";

zimImportableMappingTarget::zimImportableMappingTarget(uint32_t kind, zccFormAddress* address, const zctFormID* id,
                                                       uint16_t index, std::vector<zctFormID>* ids)
    : mKind(kind), mAddress(address), mID(id ? *id : zctFormID()), mIndex(index), mIDs(ids)
{
}

zimImportableMappingTarget::~zimImportableMappingTarget() = default;

std::unique_ptr<zimImportableMappingTarget> zimImportableMappingTarget::Clone() const
{
    std::unique_ptr<zccFormAddress> address(mAddress ? new (std::nothrow) zccFormAddress(*mAddress) : nullptr);
    std::unique_ptr<std::vector<zctFormID>> ids(mIDs ? new (std::nothrow) std::vector<zctFormID>(*mIDs) : nullptr);
    // A null copy means failure only where the original has something to copy; a target without a
    // field list rightly yields null ids.
    if ((mAddress && address == nullptr) || (mIDs && ids == nullptr))
        return nullptr;
    std::unique_ptr<zimImportableMappingTarget> copy(
        new (std::nothrow) zimImportableMappingTarget(mKind, address.get(), &mID, mIndex, ids.get()));
    // The new target already owns both objects, so the local pointers must let go or they would be
    // freed twice. When the allocation failed, the locals still own them and free them.
    if (copy != nullptr) {
        address.release();
        ids.release();
    }
    return copy;
}

void zimImportableMappingTarget::GetText(zpError& rError, zpString& out) const
{
    // Cleared before the first check, so each early return leaves an empty text rather than the
    // caller's old one.
    out.Clear();
    if (rError.IsError() || !mAddress)
        return;
    zccForm* form = mAddress->FindForm(rError);
    if (form == nullptr || rError.IsError())
        return;
    switch (mKind) {
    case kForm: form->GetTitle(rError, out); break;
    case kFieldRow:
        // A form that is not a value form has no row titles here, and the text stays empty without
        // an error.
        if (zccValueForm* valueForm = zccValueForm::DynamicCast(form))
            valueForm->GetRecordTitleOfTable(rError, out, mID, mIndex);
        break;
    case kFieldList: {
        if (GetIDCount() == 0)
            break;
        // The value is read between lock and unlock. A failed lock leaves without unlocking, while
        // a failed read still reaches UnlockValues.
        form->LockValues(rError);
        if (rError.IsError())
            break;
        zccFormValue* value = form->GetFieldValue(rError, (*mIDs)[0], mIndex, false);
        if (value != nullptr && rError.IsOK())
            value->GetText(rError, form, out, 1);
        form->UnlockValues();
        break;
    }
    default: break;
    }
}

void zimImportableMappingTarget::SetImportContext(zpError& rError, zgiGeneralImport& import) const
{
    if (rError.IsError() || !mAddress)
        return;
    // Each setter is given released pointers, so the copies are made first and held by smart
    // pointers until the call.
    try {
        auto address = std::make_unique<zccFormAddress>(*mAddress);
        switch (mKind) {
        case kForm: import.SetFormContext(rError, address.release()); break;
        case kFieldRow: {
            auto id = std::make_unique<zctFormID>(mID);
            import.SetRecordContext(rError, address.release(), id.release(), mIndex);
            break;
        }
        case kFieldList: {
            auto ids = std::make_unique<zgiFieldIDList>();
            for (uint16_t i = 0; i < GetIDCount(); ++i) {
                auto id = std::make_unique<zctFormID>((*mIDs)[i]);
                // The list takes the ID over only when Append succeeds. Until then the smart
                // pointer owns it, so a failure frees it along with the unfinished list and
                // address.
                rError = ids->Append(id.get());
                if (rError.IsError())
                    return;
                id.release();
            }
            import.SetArrayedFieldsContext(rError, address.release(), ids.release(), mIndex);
            break;
        }
        default: break;
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an import context");
    }
}

bool zimImportableMappingTarget::HasImportTags(zpError& rError) const
{
    if (rError.IsError() || !mAddress)
        return false;
    // A temporary import serves only to look up the tags of this context. False also comes back on
    // failure, so the caller must check rError to tell that from an untagged place.
    zgiGeneralImport import(mAddress->GetFormSet());
    SetImportContext(rError, import);
    if (rError.IsError())
        return false;
    std::unique_ptr<zgiSourceTagList> tags(import.GetContextSourceTags(rError));
    return rError.IsOK() && tags != nullptr && tags->GetCount() > 0;
}

bool zimImportableMappingTarget::CheckAddress(zpError& rError) const
{
    // The kind is limited to 1 to 3 here, which is why the default case below can only mean a
    // field list.
    if (rError.IsError() || !mAddress || mKind < kForm || mKind > kFieldList)
        return false;
    zccForm* form = mAddress->FindForm(rError);
    if (rError.IsError())
        return false;
    switch (mKind) {
    case kForm: return pcCheckAddress(rError, form, nullptr, 0, nullptr);
    case kFieldRow: return pcCheckAddress(rError, form, &mID, mIndex, nullptr);
    default: return pcCheckAddress(rError, form, nullptr, mIndex, mIDs.get());
    }
}

bool zimImportableMappingTarget::HasCopyNumber() const
{
    if (mKind == kFieldRow || mKind == kFieldList)
        return true;
    if (mKind != kForm || !mAddress)
        return false;
    // Level errors stay local, as the method has no way to report them; a level counts only when
    // it was read. Copies 0 and 2 on two levels give true, 0 and 0 give false.
    zpError e(0);
    for (uint16_t level = 0; level < mAddress->GetLevelCount(); ++level) {
        zctFormID id;
        uint32_t copy = 0;
        mAddress->GetLevel(e, level, id, copy);
        if (e.IsOK() && copy != 0)
            return true;
    }
    return false;
}
