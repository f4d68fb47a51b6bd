// The whole of zccTable and most of zccTableBase and zccRecord: rows, names and linked forms.

#include "Src/High/CC/CoreCopy/ccTable.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

// Keeps a form's table records: their stored form, their link to the template's zctTable, and the
// rows with names and linked forms. BindTemplate looks up the template table by the id a load left
// in mTableID; without that table the getters give neutral answers such as 0, false or
// kRowsFollowData. A zccRecord reaches the form through its zccTable and finds its linked form by
// copy number, which equals the row: row 3 belongs to copy 3. Its name is the text of a UUID
// object that sits in the form's attachment list. Values are read between LockValues and
// UnlockValues.
static const char kThisFile[] = "ccTable";
static const char kBaseFile[] = "ccTableBase";

namespace {

zpError Raised(Error_t_t code, const char* source, uint32_t line, const char* text)
{
    return zpRaisedError(code, source, line, false, text);
}

// Null both for a null form and for one that is not a value form, so callers need one test.
zccValueForm* ValueFormOf(zccForm* form)
{
    return form != nullptr ? zccValueForm::DynamicCast(form) : nullptr;
}

bool FormSetHasAliasOf(zccForm* form)
{
    zccValueFormSet* set = form != nullptr ? zccValueFormSet::DynamicCast(form->GetFormSet()) : nullptr;
    return set != nullptr && set->HasAlias();
}

// Starts at the parent, so a form is not its own ancestor.
bool HasAncestor(const zccFormBase* form, const zccFormBase* ancestor)
{
    for (const zccFormBase* p = form->GetParent(); p != nullptr; p = p->GetParent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// Finds the form with this id and copy number that belongs to tableForm. A descendant of tableForm
// is returned at once; a parentless form in the same copy context is kept as second choice, the
// first such one winning. Null if neither exists.
zccForm* zccTable::FindRowForm(zccForm* tableForm, const zctFormID& formID, uint16_t copyNumber)
{
    if (tableForm == nullptr || tableForm->GetFormSet() == nullptr)
        return nullptr;
    const zpMoveableArrayList& forms = tableForm->GetFormSet()->GetFormList();
    zccForm* inContext = nullptr;
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        auto* candidate = static_cast<zccForm*>(static_cast<zccFormBase*>(forms.GetAt(i)));
        if (candidate == nullptr || candidate == tableForm || candidate->GetCopyNumber() != copyNumber ||
            candidate->GetFormID().Compare(formID) != 0)
            continue;
        // Checked before the fallback so that a true descendant later in the list still beats a
        // parentless form found earlier.
        if (HasAncestor(candidate, tableForm))
            return candidate;
        if (inContext == nullptr && candidate->GetParent() == nullptr && InCopyContext(tableForm, candidate))
            inContext = candidate;
    }
    return inContext;
}

// True when tableForm's copy path is a prefix of the other's: path 2,1 accepts 2,1,4 and 2,1 but
// not 2 or 2,3. An empty path accepts every form.
bool zccTable::InCopyContext(const zccForm* tableForm, const zccForm* other)
{
    const zccCopyPath& mine = tableForm->GetCopyPath();
    const zccCopyPath& theirs = other->GetCopyPath();
    if (theirs.GetCount() < mine.GetCount())
        return false;
    for (uint16_t i = 0; i < mine.GetCount(); ++i) {
        if (mine.GetAt(i) != theirs.GetAt(i))
            return false;
    }
    return true;
}

zccFieldArrayComparator::~zccFieldArrayComparator() = default;

// ---------------------------------------------------------------- zccTableBase

zccTableBase::zccTableBase() = default;
zccTableBase::~zccTableBase() = default;

// Orders tables by id alone; other must be a zccTableBase, as the cast is not checked.
int zccTableBase::Compare(const zpBase& other) const
{
    return mTableID.Compare(static_cast<const zccTableBase&>(other).mTableID);
}

int zccTableBase::CompareToID(const char* id) const
{
    return mTableID.Compare(zctFormID(id));
}

// Writes marker, id, first field, last field; ReadRecord expects exactly this order.
void zccTableBase::Store(zpError& rError, zosStream& out)
{
    rError = out.GetStatus();
    if (rError.IsError())
        return;
    out << kRecordMarker;
    zccWriteStoredId(out, mTableID);
    out << mFirstField << mLastField;
    rError = out.GetStatus();
}

// Reads into locals and sets the members at the very end, so a record that fails halfway leaves
// the table as it was.
void zccTableBase::ReadRecord(zpError& rError, zccProcessStream& in)
{
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    uint8_t marker = 0;
    in >> marker;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    if (marker != kRecordMarker) {
        rError = Raised(kccErrBadTableRecord, kBaseFile, __LINE__, "a table record does not start with its marker");
        return;
    }
    uint16_t length = 0;
    in >> length;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    // Must come before the characters are read: chars holds 8 of them plus the closing zero, which
    // for a full id lands in chars[8].
    if (length > 8) {
        rError = Raised(kccErrBadTableRecord, kBaseFile, __LINE__, "a table id is longer than 8 characters");
        return;
    }
    char chars[9];
    if (!zccReadStoredIdChars(rError, in, length, chars)) {
        // The read can fail without setting an error; it is given one here so that the caller does
        // not take the record as read.
        if (rError.IsOK())
            rError = Raised(kccErrBadTableRecord, kBaseFile, __LINE__, "a table id is cut short");
        return;
    }
    chars[length] = 0;
    uint16_t first = 0;
    uint16_t last = 0;
    in >> first >> last;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    mTableID = zctFormID(chars);
    mFirstField = first;
    mLastField = last;
}

void zccTableBase::Load(zpError& rError, zccProcessStream& in, zccFormBase*, uint32_t, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    ReadRecord(rError, in);
    if (rError.IsError()) {
        char id[9];
        // The members are unchanged after a failed read, so the report names the id the table had
        // before.
        mTableID.GetText(id);
        lc.ReportError(rError, zccLoadContext::kLevelStream, id);
        // A swallowed report must not turn a broken record into a kept table.
        if (rError.IsOK())
            rError = Raised(kccErrBadTableRecord, kBaseFile, __LINE__, "the table record could not be read");
    }
}

// ---------------------------------------------------------------- zccTable

zccTable::zccTable() = default;
zccTable::~zccTable() = default;

// Ties the table to the form template's table of the same id. A quiet load leaves it unbound
// without an error; otherwise a missing form, template, id or table ends in kccErrTableRefused.
void zccTable::BindTemplate(zpError& rError, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    mTemplateTable = nullptr;
    if (lc.IsQuiet())
        return;
    zccForm* form = GetForm();
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate != nullptr && !mTableID.IsBlank()) {
        const uint16_t number = formTemplate->FindTable(mTableID);
        // Table number 0 means not found.
        zctTable* record = number != 0 ? formTemplate->GetTable(number) : nullptr;
        // This also replaces the field range read from the stream with the template's.
        if (record != nullptr)
            SetTemplateRecord(record);
    }
    if (mTemplateTable == nullptr)
        rError = Raised(kccErrTableRefused, kThisFile, __LINE__, "the form template has no table of this id");
}

zccForm* zccTable::GetRecordLinkedForm(zpError& rError, uint16_t row)
{
    zccRecord* record = GetRecord(rError, row);
    return record != nullptr ? record->GetLinkedForm(rError) : nullptr;
}

zccForm* zccTable::GetRecordLinkedFormChecked(zpError& rError, uint16_t row)
{
    zccRecord* record = GetRecord(rError, row);
    return record != nullptr ? record->GetLinkedFormChecked(rError) : nullptr;
}

// Null unbinds the table but keeps its id and field range.
void zccTable::SetTemplateRecord(zctTable* templateTable)
{
    mTemplateTable = templateTable;
    if (templateTable != nullptr) {
        mTableID = templateTable->GetTableID();
        mFirstField = templateTable->GetFirstField();
        mLastField = templateTable->GetLastField();
    }
}

uint16_t zccTable::GetTableNumber() const
{
    return mTemplateTable != nullptr ? mTemplateTable->GetNumber() : 0;
}

// An unbound table has no fixed row count and answers kRowsFollowData.
uint16_t zccTable::GetRowLimit() const
{
    return mTemplateTable != nullptr ? mTemplateTable->GetRowCount() : kRowsFollowData;
}

bool zccTable::GetLinkedFormID(zpError& rError, zctFormID& out)
{
    if (rError.IsError() || mTemplateTable == nullptr)
        return false;
    return mTemplateTable->GetLinkedFormID(rError, out);
}

bool zccTable::IsLinkedFormIndependent() const
{
    return mTemplateTable != nullptr && mTemplateTable->IsLinkedFormUnflagged();
}

uint8_t zccTable::GetFieldType(zpError& rError, uint16_t fieldNumber)
{
    if (rError.IsError())
        return 0;
    zccForm* form = GetForm();
    if (form == nullptr) {
        rError = Raised(6, kThisFile, __LINE__, "the table has no form");
        return 0;
    }
    return form->GetFieldType(rError, fieldNumber);
}

// Gives the text of the row's link field without trailing blanks. An empty or blank text, a
// missing field or an error gives "Untitled", and the error stays in rError.
void zccTable::GetRecordTitle(zpError& rError, zpString& out, uint16_t row)
{
    out.Clear();
    zccForm* form = GetForm();
    if (rError.IsOK() && form == nullptr)
        rError = Raised(6, kThisFile, __LINE__, "the table has no form");
    if (rError.IsOK()) {
        form->LockValues(rError);
        if (rError.IsOK()) {
            // Field index 0 means the table has no title field.
            const uint16_t titleField = mTemplateTable != nullptr ? mTemplateTable->GetLinkFieldIndex(rError) : 0;
            zccFormValue* value =
                rError.IsOK() && titleField != 0 ? form->GetValue(rError, titleField, row, false) : nullptr;
            if (rError.IsOK() && value != nullptr) {
                static_cast<const zccValue*>(value)->GetText(rError, out, 1);
                if (rError.IsOK())
                    out.TrimRight();
            }
            // Stands outside the inner checks so that the lock is released after a failed read
            // too.
            form->UnlockValues();
        }
    }
    if (out.IsEmpty())
        out.Assign("Untitled");
}

// Adds the itemization forms found in the row's fields to list. It stops at the first error, and
// forms added before it stay in the list.
void zccTable::CollectRowItemizations(zpError& rError, uint16_t row, zpMoveableArrayList& list)
{
    zccForm* form = GetForm();
    if (rError.IsError() || form == nullptr)
        return;
    for (uint16_t field = mFirstField; field != 0 && field <= mLastField && rError.IsOK(); ++field) {
        zccForm* child = form->FindItemization(field, row, rError);
        if (rError.IsOK() && child != nullptr)
            rError = list.AddStrict(child);
        // Adding 1 to 65535 would wrap the 16-bit counter to 0.
        if (field == 65535)
            break;
    }
}

// An unused row answers false before the values are locked. The search ends at the first matching
// field, and an error makes the answer false.
bool zccTable::RowHasValueWithState(zpError& rError, uint16_t row, uint16_t stateMask)
{
    if (rError.IsError() || !IsRecordUsed(rError, row))
        return false;
    zccForm* form = GetForm();
    if (form == nullptr)
        return false;
    form->LockValues(rError);
    if (rError.IsError())
        return false;
    bool found = false;
    // The 32-bit counter can pass a last field of 65535 and end the loop; a first field of 0 means
    // there are no fields to visit.
    for (uint32_t field = mFirstField; field != 0 && field <= mLastField && !found; ++field) {
        zccFormValue* value = form->GetValue(rError, static_cast<uint16_t>(field), row, false);
        if (rError.IsError())
            break;
        found = value != nullptr && value->HasStateFlags(stateMask);
    }
    // The loop is left by break, not return, so that this unlock also runs after an error.
    form->UnlockValues();
    return found && rError.IsOK();
}

// ---------------------------------------------------------------- zccRecord

zccRecord::zccRecord(zccTable* table, uint16_t row) : mTable(table), mRow(row)
{
    // Takes over the name the row already has; a new UUID object is made only when there is none.
    mName = ReadName();
    if (!mName.empty() || mTable == nullptr)
        return;
    zccForm* form = mTable->GetForm();
    // With no form, or with the attachment list at its limit, the record simply stays without a
    // name.
    if (form == nullptr || form->GetRecordAttachmentList().GetCount() >= kMaxRecordAttachments)
        return;
    zpError error(0);
    // The record keeps the text and not the pointer; later calls look the object up again through
    // the form's attachment list.
    auto* uuid = new (std::nothrow) zccPersistentRecordUUID(error, form, mTable->GetTableNumber(), row);
    if (uuid == nullptr)
        return;
    if (error.IsError()) {
        delete uuid;
        return;
    }
    mName = uuid->GetText();
}

zccRecord::~zccRecord() = default;

// Returns an empty string when the row has no UUID object.
std::string zccRecord::ReadName() const
{
    const zccPersistentBase* object = mTable != nullptr ? FindUUIDObject(mTable, mRow) : nullptr;
    return object != nullptr ? static_cast<const zccPersistentUUIDBase*>(object)->GetText() : std::string();
}

void zccRecord::RefreshName()
{
    std::string name = ReadName();
    if (name != mName)
        mName = std::move(name);
}

// Removes the name together with the UUID object behind it; deleting null does nothing when there
// is none.
void zccRecord::Clear()
{
    mName.clear();
    if (mTable != nullptr)
        delete FindUUIDObject(mTable, mRow);
}

zccPersistentBase* zccRecord::FindUUIDObject(zccTable* table, uint16_t row)
{
    zccForm* form = table != nullptr ? table->GetForm() : nullptr;
    if (form == nullptr)
        return nullptr;
    zpMoveableArrayList& list = form->GetRecordAttachmentList();
    // A key with the searched table number, row and class id, used for comparison and not added to
    // the list.
    const zccPersistentBase::RecordMatcher key(table->GetTableNumber(), row, zccPersistentRecordUUID::kClassID);
    uint16_t first = 0;
    uint16_t last = 0;
    // The binary search needs the list to be sorted by this same comparison.
    if (list.EqualRange(&zccPersistentBase::CompareRecordAttachments, static_cast<const zpBase*>(&key), first, last)
            .IsError())
        return nullptr;
    // The range excludes last, so first 4 and last 6 visit entries 4 and 5. The class id is tested
    // again before an entry is returned, since callers cast the result.
    for (uint16_t i = first; i < last; ++i) {
        auto* object = static_cast<zccPersistentBase*>(list.GetAt(i));
        if (object != nullptr && object->GetClassID() == zccPersistentRecordUUID::kClassID)
            return object;
    }
    return nullptr;
}

// Searches once and then answers from mLinkedForm. A null result is remembered as well, so the
// mark must be reset before a form added later can be found.
zccForm* zccRecord::GetLinkedForm(zpError& rError)
{
    if (mLinkedFormResolved == 0) {
        zctFormID linkedID;
        if (mTable != nullptr && mTable->GetLinkedFormID(rError, linkedID))
            mLinkedForm = zccTable::FindRowForm(mTable->GetForm(), linkedID, mRow);
        mLinkedFormResolved = 1;
    }
    return mLinkedForm;
}

// Differs from GetLinkedForm in giving null when rError holds an error, even if a form is already
// cached.
zccForm* zccRecord::GetLinkedFormChecked(zpError& rError)
{
    zccForm* form = GetLinkedForm(rError);
    return rError.IsError() ? nullptr : form;
}

// A row counts as used when it is marked so or when a linked form exists for it; an error in that
// lookup is not passed on.
bool zccRecord::IsUsed()
{
    if (mUsed != 0)
        return true;
    zpError error(0);
    return GetLinkedForm(error) != nullptr;
}

uint8_t zccRecord::GetFieldType(zpError& rError, uint16_t fieldNumber)
{
    return mTable != nullptr ? mTable->GetFieldType(rError, fieldNumber) : 0;
}

uint16_t zccRecord::DeleteRecordObjects(zpError& rError, uint16_t tableNumber)
{
    zccValueForm* form = mTable != nullptr ? ValueFormOf(mTable->GetForm()) : nullptr;
    return form != nullptr ? form->DeleteRecordObjects(rError, tableNumber, mRow) : 0;
}

void zccRecord::ClearField(zpError& rError, uint16_t fieldNumber)
{
    zccValueForm* form = mTable != nullptr ? ValueFormOf(mTable->GetForm()) : nullptr;
    if (form != nullptr)
        form->ClearField(rError, fieldNumber, mRow);
}

bool zccRecord::HasValueWithState(zpError& rError, uint16_t stateMask)
{
    if (!IsUsed() || mTable == nullptr)
        return false;
    return mTable->RowHasValueWithState(rError, mRow, stateMask);
}

// Moves the record to another row and renumbers its linked form to match. True means the linked
// form was given the new number; whether that worked is in rError.
bool zccRecord::SetRow(zpError& rError, uint16_t row, uint8_t keepWhenEqual, uint8_t aliasesFirst)
{
    // Must come before mRow changes, because the first lookup searches by the old row.
    zccForm* linked = GetLinkedFormChecked(rError);
    mRow = row;
    if (keepWhenEqual != 0 && (linked == nullptr || linked->GetCopyNumber() == row)) {
        // The cached answer belongs to the old row; dropping it makes the next lookup search with
        // the new one.
        ForgetLinkedForm();
        return false;
    }
    if (linked == nullptr)
        return false;
    zccValueForm* linkedValues = ValueFormOf(linked);
    const bool aliases = linkedValues != nullptr && FormSetHasAliasOf(mTable != nullptr ? mTable->GetForm() : nullptr);
    zpError aliasError(0);
    // Sets whether aliases are detached before the copy number changes or refreshed after it.
    // Alias errors stay in aliasError and do not reach the caller.
    if (aliasesFirst != 0) {
        if (aliases)
            linkedValues->DetachAliasForms(aliasError, true);
        linked->SetCopyNumber(rError, row);
    } else {
        linked->SetCopyNumber(rError, row);
        if (aliases)
            linkedValues->RefreshAliases(aliasError, true, true);
    }
    return true;
}

// Deletes the row's objects, clears its fields, deletes the linked form and finally the record
// itself. After success the pointer is gone, so the record must have been made with new; after an
// error in clearing fields or in the linked form it still exists and stays with the caller.
void zccRecord::Delete(zpError& rError)
{
    if (rError.IsError())
        return;
    if (mTable != nullptr) {
        DeleteRecordObjects(rError, mTable->GetTableNumber());
        // A failure to delete the row's objects does not keep its fields from being cleared.
        rError = zpError(0);
        for (uint32_t field = mTable->GetFirstField(); field != 0 && field <= mTable->GetLastField(); ++field) {
            ClearField(rError, static_cast<uint16_t>(field));
            if (rError.IsError())
                return;
        }
    }
    zccForm* linked = GetLinkedForm(rError);
    if (rError.IsError())
        return;
    if (linked != nullptr) {
        // Cleared first so that the record does not hold a pointer to a deleted form if it
        // survives the step below.
        mLinkedForm = nullptr;
        linked->Delete(rError);
        if (rError.IsError())
            return;
    }
    delete this;
}
