// The general import and its contexts.
#include "Src/High/SS/Import/giGenImp.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

// Writes imported values into a form set and tags them with their source, so that an import can be
// read back or removed later. A context (a whole form, one table row or a set of arrayed fields)
// and a source tag are set first; the first write then makes the context's form and tag in
// Initialize. Imports pass PrepareField, which refuses fields outside the context, then SetValue,
// then the tag manager. Removal walks the same context and clears the values that carry the source
// tag. Errors travel in rError, and later steps test it before they go on.
static const char kThisFile[] = "giGenImp.cpp";

namespace {

constexpr Error_t_t kFieldNotFound = 213;

// Runs body; an exception raised inside lands in rError.
template <class Body>
void Guarded(zpError& rError, Body body)
{
    // A caught exception replaces whatever rError held. Only the framework's exceptions and failed
    // allocations are turned into errors; other types pass through to the caller.
    try {
        body();
    } catch (const zpExceptionBase& exception) {
        rError = exception;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "out of memory in the general import");
    }
}


// The template table that holds a field; 0 when it lies in none.
uint16_t TableOfField(zpError& rError, zccForm* form, uint16_t fieldNumber)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return 0;
    // The table lookup runs under the template's field lock. A failed lock also returns 0, so
    // callers must look at rError before they read 0 as a field outside any table.
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return 0;
    const uint16_t table = formTemplate->GetTableIndexOfField(fieldNumber);
    formTemplate->UnlockFields();
    return table;
}

bool IsAtOrBelow(const zccForm* form, const zccForm* top)
{
    // The walk starts at the form itself, so a form counts as below itself, and a null form gives
    // false.
    for (const zccForm* at = form; at != nullptr; at = at->GetParentForm())
        if (at == top)
            return true;
    return false;
}

std::vector<zccForm*> ChildForms(zccForm* form)
{
    // Returns a copy of the child pointers, which lets callers delete children while they loop. A
    // pointer in it goes stale once its form is deleted. Children that are not forms are left out.
    std::vector<zccForm*> out;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i)
        if (auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i)))
            out.push_back(child);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- zgiImportContext

zgiImportContext::zgiImportContext(uint32_t kind, zccFormAddress* address, zctFormID* arrayID, uint16_t row,
                                   zgiFieldIDList* ids, uint16_t index) noexcept
    : mKind(kind), mAddress(address), mArrayID(arrayID), mRow(row), mFieldIDs(ids), mIndex(index)
{
}

zgiImportContext::~zgiImportContext()
{
    // The context owns the address, the array ID and the field list it was given; those its kind
    // does not use are null, and deleting null does nothing.
    delete mAddress;
    delete mArrayID;
    delete mFieldIDs;
}

// ---------------------------------------------------------------- set-up

zgiGeneralImport::zgiGeneralImport(zccFormSet* formSet) noexcept : mFormSet(formSet) {}

zgiGeneralImport::~zgiGeneralImport()
{
    // The context and the source tag are owned here; the form set is only borrowed and stays.
    delete mContext;
    delete mSourceTag;
}

void zgiGeneralImport::SetContext(zpError& rError, zgiImportContext* context)
{
    // The old context goes even when the new one is null. After such a failure no context is set,
    // and Initialize refuses to work until another is given.
    delete mContext;
    mContext = context;
    // The manager's current tag was found for the previous context, so it is dropped and the next
    // write has to look it up again.
    mInitialized = false;
    mManager.ClearCurrentTag();
    if (context == nullptr)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an import context");
}

void zgiGeneralImport::SetFormContext(zpError& rError, zccFormAddress* address)
{
    auto* context = new (std::nothrow) zgiImportContext(zgiImportContext::kForm, address, nullptr, 0, nullptr, 0);
    // The context takes over the address only if it was made. When the allocation fails its
    // constructor never ran, so the address is freed here and the null goes on to SetContext,
    // which reports the error.
    if (context == nullptr)
        delete address;
    SetContext(rError, context);
}

void zgiGeneralImport::SetRecordContext(zpError& rError, zccFormAddress* address, zctFormID* arrayID, uint16_t row)
{
    auto* context =
        new (std::nothrow) zgiImportContext(zgiImportContext::kRecord, address, arrayID, row, nullptr, 0);
    // Both arguments belong to this call from the start, so they are freed here when no context
    // exists to own them.
    if (context == nullptr) {
        delete address;
        delete arrayID;
    }
    SetContext(rError, context);
}

void zgiGeneralImport::SetArrayedFieldsContext(zpError& rError, zccFormAddress* address, zgiFieldIDList* ids,
                                               uint16_t index)
{
    auto* context =
        new (std::nothrow) zgiImportContext(zgiImportContext::kArrayedFields, address, nullptr, 0, ids, index);
    if (context == nullptr) {
        delete address;
        delete ids;
    }
    SetContext(rError, context);
}

void zgiGeneralImport::SetSourceTag(zgiSourceTag* tag)
{
    delete mSourceTag;
    mSourceTag = tag;
    // Values written from now on need a tag for the new source, so the set-up is repeated although
    // the context is the same.
    mInitialized = false;
    mManager.ClearCurrentTag();
}

// ---------------------------------------------------------------- the context

zccForm* zgiGeneralImport::FindContextForm(zpError& rError)
{
    // Without a context the result is null and rError stays as it was. Callers treat that as
    // nothing to do or report it themselves. Unlike Initialize, this only looks for the form and
    // does not make it.
    if (rError.IsError() || mContext == nullptr || mContext->GetAddress() == nullptr)
        return nullptr;
    return mContext->GetAddress()->FindForm(rError);
}

// Translates the context's array ID into the field array's number in this form. Number 0 means not
// found and becomes an error, so a true result comes with a usable number. The caller must have
// made sure that a context is set.
bool zgiGeneralImport::ContextArrayNumber(zpError& rError, zccForm* contextForm, uint16_t& number)
{
    number = 0;
    if (mContext->GetArrayID() == nullptr) {
        rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "a record context without a field array");
        return false;
    }
    contextForm->FindFieldArrayNumber(rError, *mContext->GetArrayID(), number);
    if (rError.IsOK() && number == 0)
        rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the context's field array is not in the template");
    return rError.IsOK();
}

void zgiGeneralImport::Initialize(zpError& rError)
{
    // Repeated calls cost nothing once the set-up has succeeded, so each write can simply call
    // this first.
    if (rError.IsError() || mInitialized)
        return;
    if (mContext == nullptr || mContext->GetAddress() == nullptr || mSourceTag == nullptr) {
        rError = zpCodedError(kgiErrNotInContext, kThisFile, __LINE__, "an import needs a context and a source tag");
        return;
    }
    Guarded(rError, [&]() {
        // The form must exist before its tag, because the tag manager is given the form to find or
        // create the tag on.
        zccForm* form = mContext->GetAddress()->FindOrCreateForm(rError, false);
        if (rError.IsOK() && form == nullptr)
            rError = zpCodedError(532, kThisFile, __LINE__, "the context's form cannot be made");
        if (rError.IsError())
            return;
        switch (mContext->GetKind()) {
        case zgiImportContext::kForm:
            mManager.FindOrCreateFormTag(rError, mSourceTag, form);
            break;
        case zgiImportContext::kRecord: {
            uint16_t number = 0;
            if (ContextArrayNumber(rError, form, number))
                mManager.FindOrCreateRecordTag(rError, mSourceTag, form, number, mContext->GetRow());
            break;
        }
        // Any kind other than form or record is handled as arrayed fields, here and in the other
        // switches over the kind.
        default:
            mManager.FindOrCreateArrayedFieldsTag(rError, mSourceTag, form, mContext->GetFieldIDs(),
                                                  mContext->GetIndex());
            break;
        }
        // Set only on full success. After an error or an exception it stays false, and the next
        // write tries the whole set-up again.
        mInitialized = rError.IsOK();
    });
}

bool zgiGeneralImport::IsInContext(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    if (rError.IsError() || form == nullptr || mContext == nullptr || mContext->GetAddress() == nullptr)
        return false;
    // A form from another form set can never be in the context, so this is settled before the
    // context's form is looked up.
    if (form->GetFormSet() != mContext->GetAddress()->GetFormSet())
        return false;
    zccForm* contextForm = FindContextForm(rError);
    if (contextForm == nullptr)
        return false;
    return InContext(rError, contextForm, form, fieldNumber, row);
}

// Decides membership by climbing from the form towards the context's form. An itemization is
// judged by the field it hangs from, through a call with the parent form and that field's number
// and row. For a record context on row 3, an itemization below a field in row 3 of the table is
// inside, and one below row 4 is outside. Each such call moves up one parent, so the climb ends.
bool zgiGeneralImport::InContext(zpError& rError, zccForm* contextForm, zccForm* form, uint16_t fieldNumber,
                                 uint16_t row)
{
    if (rError.IsError() || form == nullptr)
        return false;
    auto* parent = form->GetParentForm();
    // A nonzero parent field number marks a form that hangs from a single field of its parent.
    const bool fieldChild = parent != nullptr && form->GetParentFieldNumber() != 0;
    switch (mContext->GetKind()) {
    case zgiImportContext::kForm:
        // A form context takes in the whole tree below its form, so field and row do not matter.
        return IsAtOrBelow(form, contextForm);
    case zgiImportContext::kRecord: {
        if (form == contextForm) {
            if (row != mContext->GetRow())
                return false;
            // The row number alone does not settle it, since several tables can have a row 3: the
            // field's table must also be the context's array.
            const uint16_t table = TableOfField(rError, form, fieldNumber);
            if (rError.IsError() || table == 0)
                return false;
            zctFormID arrayID;
            form->GetFieldArrayID(rError, table, arrayID);
            return rError.IsOK() && arrayID == *mContext->GetArrayID();
        }
        if (fieldChild)
            return InContext(rError, contextForm, parent, form->GetParentFieldNumber(), form->GetParentFieldIndex());
        // A form that hangs from no field can still belong to the record if it lies at or below
        // the element form of the context's row.
        zccForm* element = contextForm->GetArrayElementByID(rError, *mContext->GetArrayID(), mContext->GetRow());
        return rError.IsOK() && element != nullptr && IsAtOrBelow(form, element);
    }
    default: {
        if (form == contextForm) {
            if (row != mContext->GetIndex() || mContext->GetFieldIDs() == nullptr)
                return false;
            zctFormID fieldID;
            form->GetFieldIDByNumber(rError, fieldNumber, fieldID);
            if (rError.IsError())
                return false;
            // On the context's own form both parts must match: the row equals the context's index,
            // and the field's ID is one of those listed.
            const zgiFieldIDList* ids = mContext->GetFieldIDs();
            for (uint16_t i = 0; i < ids->GetCount(); ++i)
                if (*ids->GetAt(i) == fieldID)
                    return true;
            return false;
        }
        if (fieldChild)
            return InContext(rError, contextForm, parent, form->GetParentFieldNumber(), form->GetParentFieldIndex());
        return false;
    }
    }
}

// The gate before imports and ClearValue. It runs the set-up, replaces a null form with the
// context's form, turns the field ID into a number and checks the context. On true, form is not
// null and fieldNumber is not 0; on false, rError holds the reason.
bool zgiGeneralImport::PrepareField(zpError& rError, zccForm*& form, const zctFormID& fieldID,
                                    uint16_t& fieldNumber, uint16_t row)
{
    fieldNumber = 0;
    Initialize(rError);
    if (rError.IsError())
        return false;
    if (form == nullptr)
        form = FindContextForm(rError);
    if (rError.IsError())
        return false;
    if (form == nullptr) {
        rError = zpCodedError(kgiErrNotInContext, kThisFile, __LINE__, "the context's form is gone");
        return false;
    }
    fieldNumber = form->GetFieldNumber(rError, fieldID);
    if (rError.IsOK() && fieldNumber == 0)
        rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the field to import is not in the template");
    if (rError.IsError())
        return false;
    if (!IsInContext(rError, form, fieldNumber, row)) {
        // IsInContext also returns false when a lookup failed, so the context error is set only if
        // no earlier cause is there to be kept.
        if (rError.IsOK())
            rError = zpCodedError(kgiErrNotInContext, kThisFile, __LINE__,
                                  "the field to import lies outside the import context");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- writing

void zgiGeneralImport::SetValue(zpError& rError, zccValue* value, uint16_t status, zccForm* form,
                                uint16_t fieldNumber, uint16_t row)
{
    // The value belongs to this method from here on, so each early return frees it. It leaves the
    // holder only in the final call to the form.
    std::unique_ptr<zccValue> owned(value);
    zccValueLockScope lock(rError, *form);
    if (!lock.IsLocked())
        return;
    // A field with an itemization loses it before it gets a plain value, and the old tag reference
    // goes next, so that the new value does not inherit the old source. A null value makes this a
    // full clear.
    if (zccForm* items = form->FindItemization(fieldNumber, row, rError))
        items->Delete(rError);
    if (rError.IsOK())
        mManager.RemoveValueTagRef(rError, form, fieldNumber, row);
    if (rError.IsOK())
        form->SetValue(rError, fieldNumber, row, owned.release(), status, nullptr, 0, 65535, 255);
}

// Empties the field but leaves an itemization below it in place, which SetValue would delete.
// ImportItemizedAmount depends on this difference.
void zgiGeneralImport::ClearFieldValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    zccValueLockScope lock(rError, *form);
    if (!lock.IsLocked())
        return;
    mManager.RemoveValueTagRef(rError, form, fieldNumber, row);
    if (rError.IsOK())
        form->SetValue(rError, fieldNumber, row, nullptr, 0, nullptr, 0, 65535, 255);
}

void zgiGeneralImport::ImportValue(zpError& rError, zccValue* value, zccForm* form, const zctFormID& fieldID,
                                   uint16_t row)
{
    // Taken over before the error test, so the caller's value is freed even when nothing is
    // imported.
    std::unique_ptr<zccValue> owned(value);
    if (rError.IsError())
        return;
    Guarded(rError, [&]() {
        uint16_t fieldNumber = 0;
        if (!PrepareField(rError, form, fieldID, fieldNumber, row))
            return;
        SetValue(rError, owned.release(), kImportedStatus, form, fieldNumber, row);
        // Tagging has to follow the write, because SetValue removes the tag reference of the
        // position it writes.
        if (rError.IsOK())
            mManager.TagValue(rError, form, fieldNumber, row);
    });
}

void zgiGeneralImport::ClearValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    if (rError.IsError())
        return;
    Guarded(rError, [&]() {
        uint16_t fieldNumber = 0;
        // Clears the field whatever source its value came from, provided it is in the context.
        // ClearImportedValue, in contrast, tests the source tag.
        if (PrepareField(rError, form, fieldID, fieldNumber, row))
            SetValue(rError, nullptr, 0, form, fieldNumber, row);
    });
}

zccForm* zgiGeneralImport::CreateItemization(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row)
{
    zccValueLockScope lock(rError, *form);
    if (!lock.IsLocked())
        return nullptr;
    std::unique_ptr<zccValue> old;
    uint16_t oldState = 0;
    if (const zccFormValue* value = form->GetValue(rError, fieldNumber, row, false);
        value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue)) {
        old.reset(new zccValue(*value));
        if (old == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of the value to itemize");
            return nullptr;
        }
        // The state is kept as well as the value: it chooses the itemization form below and
        // becomes the status of the moved value.
        oldState = value->GetStateFlags();
    }
    if (rError.IsError())
        return nullptr;
    zctFormID itemsID("ITEMTSJ");
    // With one of the statement itemization bits set, the form named above is used as it is.
    // Otherwise, and also when there was no value and the state is 0, the template names the
    // itemization form for this field.
    if ((oldState & kStatementItemizationBits) == 0) {
        zctForm* formTemplate = form->GetFormTemplate();
        if (formTemplate == nullptr) {
            rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the form has no template");
            return nullptr;
        }
        formTemplate->GetFieldItemizationFormID(rError, itemsID, fieldNumber);
        if (rError.IsError())
            return nullptr;
    }
    zctFormSet* setTemplate = form->GetFormSet() != nullptr ? form->GetFormSet()->GetFormSetTemplate() : nullptr;
    zctForm* itemsTemplate = setTemplate != nullptr ? setTemplate->FindForm(itemsID) : nullptr;
    zccForm* items = form->CreateChildForm(rError, itemsID, 0, fieldNumber, row, itemsTemplate, 0);
    if (rError.IsError() || items == nullptr)
        return nullptr;
    if (old != nullptr) {
        const uint16_t amountField = items->GetFieldNumber(rError, zctFormID("AMT"));
        if (rError.IsOK() && amountField == 0)
            rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the itemization form has no AMT field");
        if (rError.IsError())
            return nullptr;
        const uint8_t amountType = items->GetFieldType(rError, amountField);
        if (rError.IsError())
            return nullptr;
        // The amount field may have another type than the itemized field. The value is then
        // rebuilt from its text in the amount's type, with its flags kept.
        if (old->GetType() != amountType) {
            zpString text;
            old->GetText(rError, text, 1);
            if (rError.IsError())
                return nullptr;
            auto* converted = new zccValue(rError, amountType, text.GetText(), old->GetFlags());
            if (converted == nullptr) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the converted itemized value");
                return nullptr;
            }
            old.reset(converted);
            if (rError.IsError())
                return nullptr;
        }
        SetValue(rError, old.release(), oldState, items, amountField, 1);
        if (rError.IsError())
            return nullptr;
        // What belongs to the value moves with it to line 1 (a note stays at the field).
        std::vector<zccPersistentBase*> moving;
        zpMoveableArrayList& objects = form->GetFieldAttachmentList();
        // The objects to move are collected first and reattached afterwards, so the walk by index
        // is over before any of them leaves this list.
        for (uint16_t i = 0; i < objects.GetCount(); ++i) {
            auto* object = dynamic_cast<zccPersistentBase*>(objects.GetAt(i));
            if (object != nullptr && object->GetFieldNumber() == fieldNumber && object->GetFieldIndex() == row &&
                !object->QueryFlag5())
                moving.push_back(object);
        }
        for (zccPersistentBase* object : moving) {
            if (!object->Reattach(rError, nullptr, nullptr, items, amountField, 1, 0, 0) || rError.IsError())
                break;
            // The tag reference now sits one form further down than before, so its level count
            // goes up by one, for example from 1 to 2.
            if (auto* ref = dynamic_cast<zgiTagRef*>(object))
                ref->SetLevels(static_cast<uint16_t>(ref->GetLevels() + 1));
        }
    }
    return rError.IsOK() ? items : nullptr;
}

void zgiGeneralImport::ImportItemizedAmount(zpError& rError, zccValue* amount, zccValue* description,
                                            zccForm* form, const zctFormID& fieldID, uint16_t row, bool startAnew)
{
    std::unique_ptr<zccValue> ownedAmount(amount);
    std::unique_ptr<zccValue> ownedDescription(description);
    if (rError.IsError())
        return;
    Guarded(rError, [&]() {
        uint16_t fieldNumber = 0;
        if (!PrepareField(rError, form, fieldID, fieldNumber, row))
            return;
        if (!form->CanItemizeField(fieldNumber, row, rError)) {
            if (rError.IsOK())
                rError = zpCodedError(kgiErrNotItemizable, kThisFile, __LINE__, "the field takes no itemization");
            return;
        }
        if (startAnew) {
            // SetValue with null removes the value, its tag reference and any itemization, so the
            // lookup below finds nothing and a new form is made.
            SetValue(rError, nullptr, 0, form, fieldNumber, row);
            if (rError.IsError())
                return;
        }
        zccForm* items = form->FindItemization(fieldNumber, row, rError);
        if (rError.IsOK() && items == nullptr)
            items = CreateItemization(rError, form, fieldNumber, row);
        if (rError.IsError() || items == nullptr)
            return;
        const uint16_t amountField = items->GetFieldNumber(rError, zctFormID("AMT"));
        const uint16_t descriptionField = rError.IsOK() ? items->GetFieldNumber(rError, zctFormID("DESC")) : 0;
        // Both fields are checked before anything is written, so a form that lacks one of them
        // does not end up with half a line.
        if (rError.IsOK() && (amountField == 0 || descriptionField == 0))
            rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the itemization form lacks AMT or DESC");
        const uint16_t table = rError.IsOK() ? TableOfField(rError, items, amountField) : 0;
        if (rError.IsOK() && table == 0)
            rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the itemization's AMT field is in no table");
        if (rError.IsError())
            return;
        const uint16_t line = items->GetFirstFreeRowOfArray(rError, table);
        if (rError.IsError())
            return;
        SetValue(rError, ownedAmount.release(), kImportedStatus, items, amountField, line);
        if (rError.IsOK())
            mManager.TagValue(rError, items, amountField, line);
        if (rError.IsOK())
            SetValue(rError, ownedDescription.release(), kImportedStatus, items, descriptionField, line);
        if (rError.IsOK())
            mManager.TagValue(rError, items, descriptionField, line);
        // Comes last and only after both cells were written. It must not be SetValue, which would
        // delete the itemization just filled.
        if (rError.IsOK())
            ClearFieldValue(rError, form, fieldNumber, row);
    });
}

// ---------------------------------------------------------------- removing an import

void zgiGeneralImport::ClearImportedValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t row,
                                          bool deleteEmptiedSubForm)
{
    if (rError.IsError() || form == nullptr)
        return;
    Guarded(rError, [&]() {
        if (zccForm* items = form->FindItemization(fieldNumber, row, rError)) {
            // For an itemized field the imported values sit in the lines below it, so these are
            // cleared first, through ClearForm, which calls back into this method for each of
            // them.
            ClearForm(rError, items, deleteEmptiedSubForm);
            if (rError.IsError() || !deleteEmptiedSubForm)
                return;
            const bool holdsData = items->HasData(rError, true);
            // Lines from other sources or typed by hand keep the itemization alive. It is deleted,
            // and the field cleared, only when no data is left in it.
            if (rError.IsError() || holdsData)
                return;
            items->Delete(rError);
            if (rError.IsOK())
                ClearFieldValue(rError, form, fieldNumber, row);
            return;
        }
        // The tag test is what protects values that did not come from this source: they fail it
        // and stay.
        if (rError.IsOK() && mManager.IsValueTaggedWith(rError, mSourceTag, form, fieldNumber, row))
            ClearFieldValue(rError, form, fieldNumber, row);
    });
}

void zgiGeneralImport::ClearForm(zpError& rError, zccForm* form, bool deleteEmptiedSubForm)
{
    // The positions are gathered before the loop starts, so clearing values does not disturb the
    // walk.
    for (const auto& [field, row] : zgiValuePositions(rError, form)) {
        if (rError.IsError())
            return;
        ClearImportedValue(rError, form, field, row, deleteEmptiedSubForm);
    }
    // Clearing a value may have deleted its itemization: the children are taken afresh.
    for (zccForm* child : ChildForms(form)) {
        if (rError.IsError())
            return;
        // Clearing an earlier child can delete a later one, so the pointer is first compared with
        // the children present now. Until it is found there it must not be dereferenced.
        bool present = false;
        for (zccForm* now : ChildForms(form))
            present = present || now == child;
        if (present)
            ClearForm(rError, child, deleteEmptiedSubForm);
    }
}

void zgiGeneralImport::ClearRecord(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t row)
{
    // A row can hold data in two places, in an element form of its own and in the table's fields
    // on this form. The element form is cleared first, then the fields.
    if (zccForm* element = form->GetArrayElement(rError, arrayNumber, row); element != nullptr && rError.IsOK())
        ClearForm(rError, element, true);
    if (rError.IsError())
        return;
    uint16_t first = 0;
    uint16_t last = 0;
    if (!zgiTableFields(rError, form, arrayNumber, first, last))
        return;
    // The counter is wider than the field numbers, so a last field of 65535 ends the loop instead
    // of wrapping round to 0.
    for (uint32_t field = first; field <= last && rError.IsOK(); ++field)
        ClearImportedValue(rError, form, static_cast<uint16_t>(field), row, true);
}

// Takes back what this source wrote in the context: first the values, then the context's tags,
// then forms left empty. Values from other sources stay. It does not run the set-up, so it never
// creates the form it is about to clean.
void zgiGeneralImport::RemoveImport(zpError& rError, bool deleteEmptiedForm, uint16_t mode)
{
    if (rError.IsError())
        return;
    if (mContext == nullptr || mSourceTag == nullptr) {
        rError = zpCodedError(kgiErrNotInContext, kThisFile, __LINE__, "an import needs a context and a source tag");
        return;
    }
    Guarded(rError, [&]() {
        zccForm* form = FindContextForm(rError);
        // No form means that nothing was imported there, which is not an error.
        if (rError.IsError() || form == nullptr)
            return;
        switch (mContext->GetKind()) {
        case zgiImportContext::kForm:
            ClearForm(rError, form, true);
            // The tags go only after clearing succeeded. If it failed half way, they are still
            // there for another attempt.
            if (rError.IsOK())
                mManager.DeleteFormTags(rError, mSourceTag, form);
            break;
        case zgiImportContext::kRecord: {
            uint16_t number = 0;
            if (!ContextArrayNumber(rError, form, number))
                return;
            ClearRecord(rError, form, number, mContext->GetRow());
            if (rError.IsOK())
                mManager.DeleteRecordTags(rError, mSourceTag, form, number, mContext->GetRow());
            break;
        }
        default: {
            const zgiFieldIDList* ids = mContext->GetFieldIDs();
            for (uint16_t i = 0; ids != nullptr && i < ids->GetCount() && rError.IsOK(); ++i) {
                const uint16_t field = form->GetFieldNumber(rError, *ids->GetAt(i));
                if (rError.IsOK() && field == 0)
                    rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "a context field is not in the template");
                // Each listed field is cleared at the context's index only; the same field in
                // other rows is not touched.
                if (rError.IsOK())
                    ClearImportedValue(rError, form, field, mContext->GetIndex(), true);
            }
            if (rError.IsOK())
                mManager.DeleteArrayedFieldsTags(rError, mSourceTag, form, ids, mContext->GetIndex());
            break;
        }
        }
        if (rError.IsError())
            return;
        // The context tag may be gone with its form: the next write finds or makes it again.
        mInitialized = false;
        mManager.ClearCurrentTag();
        if (deleteEmptiedForm) {
            // With deleteEmptiedForm only the context's form itself is considered, and it goes
            // only if its template allows several copies and its whole tree is empty. Without the
            // flag that form stays and its empty child forms are deleted instead.
            if (zpcIsMultiCopyForm(form->GetFormTemplate()) && zpcIsFormTreeEmpty(rError, form, mode))
                form->Delete(rError);
            return;
        }
        const std::vector<zccForm*> children = ChildForms(form);
        // Goes from the last child to the first; three children are visited as 2, 1, 0. The test
        // on rError stops it at the first failure.
        for (size_t i = children.size(); i-- > 0 && rError.IsOK();) {
            const bool empty = zpcIsFormTreeEmpty(rError, children[i], mode);
            if (rError.IsOK() && empty)
                children[i]->Delete(rError);
        }
    });
}

// ---------------------------------------------------------------- queries

zgiSourceTagList* zgiGeneralImport::GetFieldSourceTags(zpError& rError, zccForm* form, const zctFormID& fieldID,
                                                       uint16_t row)
{
    if (rError.IsError() || form == nullptr)
        return nullptr;
    const uint16_t fieldNumber = form->GetFieldNumber(rError, fieldID);
    // An unknown field is an error, so a null list without an error cannot be taken for a
    // misspelled field ID.
    if (rError.IsOK() && fieldNumber == 0)
        rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the field is not in the template");
    if (rError.IsError())
        return nullptr;
    return mManager.GetValueTags(rError, form, fieldNumber, row);
}

// Reads the tags set on the context itself, which say who imported into it. GetImportedSourceTags
// reads those of the values inside it. Both return null without a new error when the context's
// form does not exist.
zgiSourceTagList* zgiGeneralImport::GetContextSourceTags(zpError& rError)
{
    zccForm* form = FindContextForm(rError);
    if (form == nullptr)
        return nullptr;
    switch (mContext->GetKind()) {
    case zgiImportContext::kForm:
        return mManager.GetFormContextTags(rError, form);
    case zgiImportContext::kRecord: {
        uint16_t number = 0;
        if (!ContextArrayNumber(rError, form, number))
            return nullptr;
        return mManager.GetRecordContextTags(rError, form, number, mContext->GetRow());
    }
    default:
        return mManager.GetArrayedFieldsContextTags(rError, form, mContext->GetFieldIDs(), mContext->GetIndex());
    }
}

zgiSourceTagList* zgiGeneralImport::GetImportedSourceTags(zpError& rError)
{
    zccForm* form = FindContextForm(rError);
    if (form == nullptr)
        return nullptr;
    switch (mContext->GetKind()) {
    case zgiImportContext::kForm:
        // A form context needs no array number or index, so this shares the query that callers can
        // also make for any form of their own.
        return GetFormValueTags(rError, form);
    case zgiImportContext::kRecord: {
        uint16_t number = 0;
        if (!ContextArrayNumber(rError, form, number))
            return nullptr;
        return mManager.GetRecordValueTags(rError, form, number, mContext->GetRow());
    }
    default:
        return mManager.GetArrayedFieldsValueTags(rError, form, mContext->GetFieldIDs(), mContext->GetIndex());
    }
}

zgiSourceTagList* zgiGeneralImport::GetFormValueTags(zpError& rError, zccForm* form)
{
    if (rError.IsError())
        return nullptr;
    return mManager.GetFormValueTags(rError, form);
}

// Takes the array by ID and needs no context, unlike the record case of GetImportedSourceTags,
// which gets array and row from the context.
zgiSourceTagList* zgiGeneralImport::GetRecordValueTags(zpError& rError, zccForm* form, const zctFormID& arrayID,
                                                       uint16_t row)
{
    if (rError.IsError() || form == nullptr)
        return nullptr;
    uint16_t number = 0;
    form->FindFieldArrayNumber(rError, arrayID, number);
    if (rError.IsOK() && number == 0)
        rError = zpCodedError(kFieldNotFound, kThisFile, __LINE__, "the field array is not in the template");
    if (rError.IsError())
        return nullptr;
    return mManager.GetRecordValueTags(rError, form, number, row);
}

// Asks about the context's own tag, not its values: it can be true although no value carries the
// tag, since Initialize makes the context tag before the first value is written.
bool zgiGeneralImport::IsContextTaggedWith(zpError& rError, const zgiSourceTag* tag)
{
    zccForm* form = FindContextForm(rError);
    if (form == nullptr)
        return false;
    switch (mContext->GetKind()) {
    case zgiImportContext::kForm:
        return mManager.IsFormContextTaggedWith(rError, tag, form);
    case zgiImportContext::kRecord: {
        uint16_t number = 0;
        if (!ContextArrayNumber(rError, form, number))
            return false;
        return mManager.IsRecordContextTaggedWith(rError, tag, form, number, mContext->GetRow());
    }
    default:
        return mManager.IsArrayedFieldsContextTaggedWith(rError, tag, form, mContext->GetFieldIDs(),
                                                         mContext->GetIndex());
    }
}

// Takes a field number instead of an ID and does not consult the context, so it works for any
// field of any form.
bool zgiGeneralImport::IsFieldTaggedWith(zpError& rError, const zgiSourceTag* tag, zccForm* form,
                                         uint16_t fieldNumber, uint16_t row)
{
    if (rError.IsError())
        return false;
    return mManager.IsValueTaggedWith(rError, tag, form, fieldNumber, row);
}
