// Link forms: link records, itemizations and the rows links land on.
#include "Src/High/SS/FormDisp/fdLink.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Works out which form a field of a source form leads to, and at which field and row the link
// lands. GetLinkedForm runs Resolve once, which notes the kind of link and primes the locator; the
// form then comes from the locator, from an existing itemization, or from a newly made child form.
// SetSource clears the remembered result, so a changed source needs that call before the next
// lookup. The static lookups answer with templates or a yes or no and need no resolved state.
// Expected failures are caught in local errors and sorted out before anything reaches the caller's
// rError.
static const char kThisFile[] = "fdLink";

namespace {

constexpr uint16_t kFieldLinkAttribute = 2150;
constexpr Error_t_t kNoFieldData = 200;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

// The form-set template a field's links are looked up in (the referenced one for a dynamic link).
zctFormSet* LinkFormSet(zpError& rError, zccForm* form, uint16_t field)
{
    zctFormSet* formSet = form->GetFormSet() != nullptr ? form->GetFormSet()->GetFormSetTemplate() : nullptr;
    // Only a dynamic link field switches to the referenced set. The type is read into an error of
    // its own, so a failed read is not reported.
    if (formSet != nullptr && formSet->HasReferencedFormSet()) {
        zpError typed(0);
        if (form->GetFieldType(typed, field) == kfdDynamicLinkField) {
            zctFormSet* referenced = nullptr;
            formSet->GetReferencedFormSet(rError, referenced);
            // Without a referenced set the form's own one stays in use. An error of the lookup
            // remains in rError, and both callers test it before they use the returned set.
            if (referenced != nullptr)
                formSet = referenced;
        }
    }
    return formSet;
}

}  // namespace

// Locator and select list stay as they are; only the source and the result derived from it change.
// With mResolved at 0 the next GetLinkedForm resolves again.
void zfdLinkForm::SetSource(zccForm* source, uint16_t field, uint16_t row)
{
    mSource = source;
    mField = field;
    mRow = row;
    mResolved = 0;
    mKind = 0;
    mTargetField = 0;
}

// Null with rError clear covers a form without template or form set, a field without link record,
// and a record whose form id is blank. Only an id that is filled in but not found in the set
// becomes kfdErrNoLinkTarget.
zctForm* zfdLinkForm::GetFieldLinkTemplate(zpError& rError, zccForm* form, uint16_t field, uint16_t& outTargetField)
{
    outTargetField = 0;
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return nullptr;
    zctFormSet* formSet = LinkFormSet(rError, form, field);
    if (rError.IsError() || formSet == nullptr)
        return nullptr;
    zctFixedSizeFieldData data(form->GetFormTemplate(), kFieldLinkAttribute);
    zpError error = data.Load();
    zctForm* target = nullptr;
    if (error.IsOK()) {
        zAttFieldLinkForm record;
        error = data.GetFieldData(field, record);
        if (error.IsOK()) {
            target = formSet->FindForm(record.GetFormID());
            if (target != nullptr) {
                // The field id is turned into a field index under the target's field lock. If the
                // lock fails, the target is still returned with target field 0, and GetLinkedForm
                // then picks the landing field itself.
                zpError locked(0);
                target->LockFields(locked);
                if (locked.IsOK()) {
                    outTargetField = target->FindField(record.GetFieldID());
                    target->UnlockFields(locked);
                }
            } else if (!record.GetFormID().IsBlank()) {
                char text[9];
                record.GetFormID().GetText(text);
                error = Coded(kfdErrNoLinkTarget, __LINE__, "the form a field links to is not in the form set");
                error.AddContext(zpCStringContext(kThisFile, __LINE__, "form %s", text));
            }
        }
        // Pairs with the successful Load on the error paths as well; after a failed Load this is
        // skipped.
        data.Unload();
    }
    // No link data for the field is no link, not a failure; anything else is passed on.
    if (error.GetCode() == kNoFieldData)
        error = 0;
    if (error.IsError())
        rError = error;
    return error.IsOK() ? target : nullptr;
}

zctForm* zfdLinkForm::GetItemizationTemplate(zpError& rError, zccForm* form, uint16_t field, uint16_t row)
{
    if (rError.IsError() || form == nullptr)
        return nullptr;
    // CanItemizeField may refuse without setting an error. That refusal gets its own code, so
    // callers can tell "takes no details" from a real failure.
    if (!form->CanItemizeField(field, row, rError)) {
        if (rError.IsOK())
            rError = Coded(kfdErrNotItemizable, __LINE__, "the field takes no supporting details");
        return nullptr;
    }
    const uint8_t kind = form->GetFieldType(rError, field);
    // A field of type 11, for example, looks for the form "ITEM". A type other than these three
    // yields null with no error, even though CanItemizeField accepted the field.
    const char* id = kind == 10 ? "ITEMI" : kind == 11 ? "ITEM" : kind == 12 ? "ITEMD" : nullptr;
    zctFormSet* formSet = LinkFormSet(rError, form, field);
    if (rError.IsError() || id == nullptr || formSet == nullptr)
        return nullptr;
    return formSet->FindForm(zctFormID(id));
}

// Tries an existing itemization first, then the link record, then the itemization template.
// outExists is 1 for an existing itemization or for a dynamic link with a value in that row; an
// ordinary template link reports 0 even if the target form has been made.
zctForm* zfdLinkForm::GetTargetTemplate(zpError& rError, uint16_t& outExists, zccForm* form, uint16_t field,
                                        uint16_t row)
{
    outExists = 0;
    if (rError.IsError() || form == nullptr)
        return nullptr;
    zpError found(0);
    if (zccForm* child = form->FindItemization(field, row, found)) {
        outExists = 1;
        return child->GetFormTemplate();
    }
    uint16_t targetField = 0;
    zpError linked(0);
    zctForm* target = GetFieldLinkTemplate(linked, form, field, targetField);
    // A link record naming a missing form is no reason to stop: code 501 falls through to the
    // itemization below. Other errors end the search.
    if (linked.IsError() && linked.GetCode() != kfdErrNoLinkTarget) {
        rError = linked;
        return nullptr;
    }
    if (target == nullptr) {
        zpError itemized(0);
        target = GetItemizationTemplate(itemized, form, field, row);
        // Not itemizable just means that the field leads nowhere, so the caller gets null and a
        // clear rError.
        if (itemized.IsError() && itemized.GetCode() != kfdErrNotItemizable)
            rError = itemized;
        return target;
    }
    zpError typed(0);
    if (form->GetFieldType(typed, field) == kfdDynamicLinkField) {
        zpError read(0);
        form->LockValues(read);
        // The value is only tested for presence while the lock is held, and no pointer is kept. If
        // the lock fails, outExists stays 0 and the target is still returned.
        if (read.IsOK()) {
            outExists = form->GetValue(read, field, row, false) != nullptr ? 1 : 0;
            form->UnlockValues();
        }
    }
    return target;
}

void zfdLinkForm::GetTargetShortName(zpError& rError, zpString& out, zccForm* form, uint16_t field, uint16_t row)
{
    // Emptied first, so a field without a target leaves an empty name rather than the caller's old
    // text.
    out.Assign("");
    uint16_t exists = 0;
    if (zctForm* target = GetTargetTemplate(rError, exists, form, field, row))
        rError = target->GetShortName(out);
}

// Tests the ways allowed by mask in the order itemization, dynamic link, template link, and makes
// no form. With mask 5 (1 + 4), a field that takes no itemization goes on to the template link
// test; if that finds nothing, the result is false with kfdErrNoLinkTarget in rError.
bool zfdLinkForm::CanFollow(zpError& rError, uint16_t mask, zccForm* form, uint16_t field, uint16_t row)
{
    if (rError.IsError() || form == nullptr)
        return false;
    bool yes = false;
    if ((mask & kItemization) != 0) {
        zpError itemized(0);
        yes = GetItemizationTemplate(itemized, form, field, row) != nullptr;
        if (itemized.IsError() && itemized.GetCode() != kfdErrNotItemizable)
            rError = itemized;
    }
    uint16_t targetField = 0;
    zpError typed(0);
    const bool dynamic = form->GetFieldType(typed, field) == kfdDynamicLinkField;
    if (!yes && rError.IsOK() && (mask & kDynamicLink) != 0 && dynamic) {
        yes = GetFieldLinkTemplate(rError, form, field, targetField) != nullptr;
        // This error also keeps the template link test below from running, so a dynamic link field
        // without a target is not tried a second time.
        if (!yes && rError.IsOK())
            rError = Coded(kfdErrNoLinkTarget, __LINE__, "the dynamic link field has no link template");
    }
    if (!yes && rError.IsOK() && (mask & kTemplateLink) != 0) {
        // On a form of class id 316 a dynamic link field does not count as a template link. On
        // other forms it does, through the same link record.
        const bool alias = form->GetClassID() == 316;
        yes = !(alias && dynamic) && GetFieldLinkTemplate(rError, form, field, targetField) != nullptr;
        if (!yes && rError.IsOK())
            rError = Coded(kfdErrNoLinkTarget, __LINE__, "the field links to no form");
    }
    return yes && rError.IsOK();
}

bool zfdLinkForm::CanFollow(zpError& rError, uint16_t mask) { return CanFollow(rError, mask, mSource, mField, mRow); }

// The first matching branch wins, so an existing itemization hides a link of the same field. If no
// branch sets a kind, mKind stays 0, which GetLinkedForm takes as leave to make an itemization.
// mResolved is set only on success, so a failed attempt is repeated by the next call.
void zfdLinkForm::Resolve(zpError& rError, uint16_t mask)
{
    if (rError.IsError() || mSource == nullptr)
        return;
    zpError found(0);
    zpError typed(0);
    if ((mask & kItemization) != 0 && mSource->FindItemization(mField, mRow, found) != nullptr) {
        mKind = kItemization;
    } else if ((mask & kDynamicLink) != 0 && mSource->GetFieldType(typed, mField) == kfdDynamicLinkField) {
        zctForm* target = GetFieldLinkTemplate(rError, mSource, mField, mTargetField);
        if (rError.IsOK() && target == nullptr)
            rError = Coded(kfdErrNoDynamicLinkTemplate, __LINE__, "the dynamic link field has no link template");
        // This only prepares the choices; the form is fetched later by GetLocatedForm. Without a
        // locator the kind is still recorded and GetLinkedForm returns null.
        if (rError.IsOK() && mLocator != nullptr)
            mLocator->LocateDynamicLink(rError, mSource->GetFormSet(), target, mSource, mField, mRow);
        mKind = kDynamicLink;
    } else if ((mask & kTemplateLink) != 0) {
        zctForm* target = GetFieldLinkTemplate(rError, mSource, mField, mTargetField);
        if (rError.IsOK() && target != nullptr && mLocator != nullptr) {
            // The source row serves as copy number only when the target's template has numbered
            // copies: row 3 then asks for copy 3, otherwise 0 asks for no particular copy.
            const uint16_t row = (target->GetFlags() & kfdFlagCopyNumbers) != 0 ? mRow : 0;
            mLocator->LocateLink(rError, mSource->GetFormSet(), mSource, target, mSelectList, row);
            mKind = kTemplateLink;
        }
    }
    mResolved = rError.IsOK() ? 1 : 0;
}

// The mask is tested again after resolving because it can differ from the one Resolve ran with. A
// remembered kind that this mask leaves out gives null without an error.
zccForm* zfdLinkForm::GetLinkedForm(zpError& rError, uint16_t& outField, uint16_t& outRow, uint16_t mask)
{
    outField = outRow = 0;
    if (rError.IsError() || mSource == nullptr)
        return nullptr;
    if (mResolved == 0)
        Resolve(rError, mask);
    if (rError.IsError())
        return nullptr;
    outField = mTargetField;
    zccForm* target = nullptr;
    if ((mKind == kTemplateLink && (mask & kTemplateLink) != 0) ||
        (mKind == kDynamicLink && (mask & kDynamicLink) != 0)) {
        target = mLocator != nullptr ? mLocator->GetLocatedForm(rError) : nullptr;
    } else if (mKind == kItemization && (mask & kItemization) != 0) {
        target = mSource->FindItemization(mField, mRow, rError);
        // An itemization has no target field from a link record; 0 sends it to the iterator below.
        outField = 0;
    } else if (mKind == 0 && (mask & kItemization) != 0) {
        outField = 0;
        zpError itemized(0);
        zctForm* itemization = GetItemizationTemplate(itemized, mSource, mField, mRow);
        if (itemized.IsError() && itemized.GetCode() != kfdErrNotItemizable) {
            rError = itemized;
            return nullptr;
        }
        if (itemization != nullptr) {
            target = mSource->CreateChildForm(rError, itemization->GetFormID(), 0, mField, mRow, itemization, 0);
            // Remembering the kind makes the next call look up this child through FindItemization
            // instead of creating another one.
            mKind = kItemization;
            if (target == nullptr && rError.IsOK())
                rError = Coded(3, __LINE__, "the itemization form was not made");
        }
    }
    if (target == nullptr || rError.IsError())
        return rError.IsError() ? nullptr : target;
    // A known target field needs only its row. For field 0 the first field the iterator delivers
    // is taken; if it finds none, field and row stay 0 and the form is returned all the same.
    if (outField != 0) {
        outRow = TargetRow(rError, target, outField);
    } else {
        zccFieldIterator fields(target, nullptr);
        uint16_t found = 0, field = 0, second = 0, anchor = 0, table = 0;
        zpError walked(0);
        fields.First(walked, found, field, second, anchor, table);
        if (walked.IsOK() && found != 0) {
            outField = field;
            outRow = second;
        }
    }
    return target;
}

zccForm* zfdLinkForm::GetItemizationForm(zpError& rError)
{
    // Marked as resolved by hand so that GetLinkedForm skips Resolve and no template or dynamic
    // link of the field gets in. mKind is then either kItemization, which fetches the child, or 0,
    // which makes it.
    mResolved = 1;
    zpError found(0);
    mKind = mSource != nullptr && mSource->FindItemization(mField, mRow, found) != nullptr ? kItemization : 0;
    uint16_t field = 0, row = 0;
    return GetLinkedForm(rError, field, row, kTemplateLink | kDynamicLink | kItemization);
}

uint16_t zfdLinkForm::TargetRow(zpError& rError, zccForm* target, uint16_t targetField) const
{
    zctForm* targetTemplate = target != nullptr ? target->GetFormTemplate() : nullptr;
    if (rError.IsError() || targetTemplate == nullptr)
        return 0;
    const uint16_t table = targetTemplate->GetTableIndexOfField(targetField);
    if (table == 0)
        return 0;
    // When the source is itself an element of the target's table, its copy number is the row: copy
    // 3 found as element 3 lands on row 3. The identity check rules out an equal number in an
    // unrelated table.
    const uint16_t copy = mSource->GetCopyNumber();
    if (copy != 0) {
        zpError element(0);
        target->LockValues(element);
        zccForm* there = element.IsOK() ? target->GetArrayElement(element, table, copy) : nullptr;
        target->UnlockValues();
        if (there == mSource)
            return copy;
    }
    if (mRow == 0)
        return 1;
    zctForm* sourceTemplate = mSource->GetFormTemplate();
    const uint16_t sourceTable = sourceTemplate != nullptr ? sourceTemplate->GetTableIndexOfField(mField) : 0;
    if (sourceTable == 0)
        return 1;
    // If the target's strings name the source form and the very table the field is in, the source
    // row is not carried over: mRow 4 gives 1 here, and 4 otherwise. sourceTemplate cannot be
    // null, since that would have given sourceTable 0 and returned above.
    zctFormID formID, tableID;
    targetTemplate->GetStrings14And15(formID, tableID);
    if (formID == mSource->GetFormID() && sourceTemplate->FindTable(tableID) == sourceTable)
        return 1;
    return mRow;
}
