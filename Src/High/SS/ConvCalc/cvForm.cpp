// The conversion form.
#include "Src/High/SS/ConvCalc/cvForm.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFldMap.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Holds one form of a conversion: its field values as records in a hash table, its place in the
// converter's form maps and its child forms. A new form goes through Initialize; a stored one goes
// through Load, which renumbers its records to the converter's field numbers. Bind must find the
// form's map before fields can be looked up or array rows tracked. Records are reached only under
// Lock, which nests by count, as LockTemplate does for the field index. The array queries at the
// end start from the row marks in mArrayRows and check them against the records.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvForm";

namespace {

constexpr uint16_t kHasValue = 0x0001;
// Both low bits are cleared when a value is removed, the other state bits staying: 0x000B becomes
// 0x0008.
constexpr uint16_t kValueBits = 0x0003;

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

}  // namespace

zcvForm::zcvForm(zpError& rError, zcvFormSet* formSet, uint8_t fromState, uint16_t mode)
    : zccFormBase(formSet), mSet(formSet), mStrings(512, 512, 64, 64), mFromState(fromState), mMode(mode)
{
    if (rError.IsError())
        return;
    // Registration reports into its own error, and the id is stored only on success, so the
    // destructor can tell whether there is a buffer to remove.
    zpError registered(0);
    uint16_t id = zccValueStringTable::RegisterBuffer(registered, &mStrings, 65535);
    if (registered.IsOK())
        mStringTableID = id;
    else
        rError = registered;
}

zcvForm::~zcvForm()
{
    // The records' texts live in the string table: the table goes last.
    mRecords.ClearSegments();
    // This must happen in the destructor body: mStrings, which the registration points to, is
    // destroyed as soon as the body ends.
    if (mStringTableID != kNoStringTable)
        zccValueStringTable::RemoveBuffer(mStringTableID);
}

// Orders forms by their number in the converter's map, then by copy: form 2 copy 5 comes before
// form 3 copy 0. Any other type is left to the base comparison.
int zcvForm::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvForm*>(&other);
    if (!o)
        return zpBase::Compare(other);
    if (mNumber != o->mNumber)
        return mNumber < o->mNumber ? -1 : 1;
    if (GetCopyNumber() != o->GetCopyNumber())
        return GetCopyNumber() < o->GetCopyNumber() ? -1 : 1;
    return 0;
}

// Looks up the current form id, so SetFormID must come first. The caller chooses the error for an
// id the maps lack: 10104 from Initialize, 699 from SetFormInfo. Number and kind change only once
// the map has been fetched.
void zcvForm::Bind(zpError& rError, Error_t_t unknown)
{
    if (rError.IsError())
        return;
    uint16_t number = 0;
    if (!mSet || !mSet->GetMaps().FindFormIndex(GetFormID(), number)) {
        rError = Raise(unknown, __LINE__);
        return;
    }
    rError = mSet->GetMaps().GetFormMapAt(number, mMap);
    if (rError.IsError())
        return;
    mNumber = number;
    mKind = mMap.GetFormKind();
}

void zcvForm::Initialize(zpError& rError, zccFormBase* parent, const zctFormID& formID, uint16_t copy, uint16_t word1,
                         uint16_t word2)
{
    if (rError.IsError())
        return;
    SetFormID(formID);
    Bind(rError, 10104);
    if (rError.IsError())
        return;
    // Kind 8 is accepted with or without a parent. Otherwise a form with a parent must be of kind
    // 4, and one without must not be; without a parent, kind 1 also needs copy 0 and kind 2 a
    // nonzero copy. So kind 2 with copy 0 and no parent ends in error 6.
    bool ok = true;
    if (mKind != 8) {
        if (!parent)
            ok = mKind == 1 ? copy == 0 : mKind == 2 ? copy != 0 : mKind != 4;
        else
            ok = mKind == 4;
    }
    if (!ok) {
        rError = Raise(6, __LINE__);
        return;
    }
    zccFormBase::Initialize(rError, parent, formID, copy, word1, word2);
    mArrayRows.Build(rError, this);
    if (rError.IsError() || !mSet)
        return;
    // The form set takes the form first, and the parent gets its child only if that worked.
    mSet->AddForm(rError, this);
    if (rError.IsOK() && parent)
        rError = parent->AddChildForm(this);
}

void zcvForm::SetFormInfo(zpError& rError, zccLoadContext&)
{
    Bind(rError, 699);
    // Runs even when Bind failed: Build empties the old rows before it looks at the error.
    mArrayRows.Build(rError, this);
}

void zcvForm::Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
                   zccLoadContext& lc, uint16_t loadTables)
{
    zccFormBase::Load(rError, in, formSet, contextValue, lc, loadTables);
    if (rError.IsError())
        return;
    // The records just read still carry the field numbers of the file. The map stored behind them
    // ties those numbers to field ids, so it must be read before the remap.
    zccFieldMap stored;
    stored.Load(rError, in);
    if (rError.IsOK())
        RemapRecords(rError, stored);
    // A child names its parent's field by id; the converter numbers it its own way.
    if (rError.IsOK() && !GetParentFieldID().IsBlank()) {
        zccFormBase* parent = GetParent();
        if (!parent) {
            rError = Raise(527, __LINE__);
        } else {
            parent->LockTemplate(rError);
            if (rError.IsOK()) {
                // A zcvForm parent answers 0 for an id its map lacks and raises no error.
                SetParentFieldNumber(parent->GetFieldNumber(rError, GetParentFieldID()));
                parent->UnlockTemplate();
            }
        }
    }
    char id[9];
    GetFormID().GetText(id);
    // Reached on success and on failure of the steps after the base load, so that the error is
    // reported with this form's id.
    lc.ReportError(rError, zccLoadContext::kLevelStream, id);
}

zcvForm* zcvForm::CreateChildForm(zpError& rError, const zctFormID& formID, uint8_t fromState, uint16_t copy,
                                  uint16_t mode)
{
    if (rError.IsError())
        return nullptr;
    // If the constructor fails, rError is already set, Initialize returns at once and the check
    // below it disposes of the child.
    auto* child = new (std::nothrow) zcvForm(rError, mSet, fromState, mode);
    if (!child) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    child->Initialize(rError, this, formID, copy);
    if (rError.IsError()) {
        // Delete gets an error of its own, so rError keeps the reason the child could not be made.
        zpError ignored(0);
        child->Delete(ignored);
        return nullptr;
    }
    return child;
}

void zcvForm::LockTemplate(zpError& rError)
{
    if (rError.IsError())
        return;
    // The index is built for the first lock only. If that fails the count stays as it was, so a
    // failed LockTemplate must not be paired with an unlock.
    if (mMapLockCount == 0)
        mMap.BuildFieldIndex(rError);
    if (rError.IsOK())
        ++mMapLockCount;
}

void zcvForm::UnlockTemplate(zpError&)
{
    if (mMapLockCount == 0)
        return;
    if (mMapLockCount == 1)
        mMap.ClearFieldIndex();
    --mMapLockCount;
}

void zcvForm::GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID)
{
    if (rError.IsError())
        return;
    // Field numbers start at 1; 0 is what GetFieldNumber returns for an unknown id, and it is
    // refused here.
    if (fieldNumber == 0) {
        rError = Raise(213, __LINE__);
        return;
    }
    zcvAttFieldMap map;
    rError = mMap.GetFieldMapAt(fieldNumber, map);
    if (rError.IsOK())
        fieldID = map.GetID();
}

uint16_t zcvForm::GetFieldNumber(zpError&, const zctFormID& fieldID)
{
    uint16_t number = 0;
    return mMap.FindFieldNumber(fieldID, number) ? number : 0;
}

void zcvForm::Lock(zpError& rError)
{
    if (rError.IsError())
        return;
    // Only the outermost lock touches the table; inner calls just count, so methods that lock for
    // themselves can be called under a caller's lock.
    if (mLockCount == 0)
        mRecords.LockAll();
    ++mLockCount;
}

void zcvForm::Unlock()
{
    if (mLockCount == 0)
        return;
    if (--mLockCount == 0)
        mRecords.UnlockAll();
}

uint8_t zcvForm::GetFieldType(uint16_t field) const
{
    zcvAttFieldMap map;
    return mMap.GetFieldMapAt(field, map).IsOK() ? map.GetValueType() : 0;
}

// Takes over value and deletes it on every path, including errors, so the caller must not use it
// afterwards. A null value empties an existing record and creates none.
void zcvForm::SetValue(zpError& rError, uint16_t field, uint16_t row, zccValue* value, uint16_t extraState)
{
    if (rError.IsError()) {
        delete value;
        return;
    }
    uint8_t type = GetFieldType(field);
    zcvAttFieldArray array;
    bool inArray = mMap.FindFieldArrayForField(field, array);
    // The type must be 1 to 23 and match the value's. A field in an array of 10 copies takes rows
    // 1 to 10, and rows 0 or 11 give error 6; a field outside any array takes row 0 only.
    if ((value && value->GetType() != type) || type == 0 || type >= 24 || (inArray && (row == 0 || row > array.GetCopyCount())) ||
        (!inArray && row != 0)) {
        rError = Raise(6, __LINE__);
        delete value;
        return;
    }
    // The mark rises before the record is stored. If storing then fails it is merely too high,
    // which LastUsedRow allows for.
    if (value && inArray)
        mArrayRows.RaiseHighestCopy(field, row);
    Lock(rError);
    if (rError.IsOK()) {
        zccFormValue* record = nullptr;
        if (value) {
            record = mRecords.SetValue(rError, field, row, value, 0, nullptr, mStringTableID);
        } else if ((record = mRecords.Find(field, row)) != nullptr) {
            // The record stays in the table without its value: the has-value bit goes, so
            // GetRecord hides it unless anyState is set.
            record->ClearStateFlags(kValueBits);
            record->Release();
            record->SetRawData(0);
        }
        if (record && rError.IsOK()) {
            if (value)
                record->SetStateFlags(kHasValue);
            record->SetStateFlags(extraState);
        }
        Unlock();
    }
    delete value;
}

zccFormValue* zcvForm::GetRecord(uint16_t field, uint16_t row, bool anyState) const
{
    // The caller must hold Lock for as long as it uses the returned record. Without a lock the
    // answer is null, the same as for a missing record.
    if (!mRecords.IsLocked())
        return nullptr;
    zccFormValue* record = mRecords.Find(field, row);
    if (record && !anyState && !(record->GetStateFlags() & kHasValue))
        return nullptr;
    return record;
}

zccValue* zcvForm::GetValueCopy(zpError& rError, uint16_t field, uint16_t row, bool anyState)
{
    Lock(rError);
    if (rError.IsError())
        return nullptr;
    zccValue* copy = nullptr;
    if (zccFormValue* record = GetRecord(field, row, anyState)) {
        // The copy is made while the lock is still held, and the caller owns it. Null without an
        // error means there was no matching record.
        copy = zcvNewValue(*static_cast<const zccValue*>(record));
        if (!copy)
            rError = Raise(3, __LINE__);
    }
    Unlock();
    return copy;
}

bool zcvForm::NextRecord(zpError& rError, zctFormID* fieldID, uint16_t& row, zccFormValue*& record, bool anyState)
{
    record = nullptr;
    if (rError.IsError())
        return false;
    // An empty table needs no lock, since the walk ends at once.
    if (mRecords.GetCount() != 0 && !mRecords.IsLocked()) {
        rError = Raise(505, __LINE__);
        return false;
    }
    // The position is kept in the form between calls, so two walks cannot be interleaved. It moves
    // on before the tests, so a skipped record is not looked at again, and it is not rewound at
    // the end.
    while (mCursor < mRecords.GetCount()) {
        zccFormValue* r = mRecords.GetAt(mCursor++);
        if (!r || (!anyState && !(r->GetStateFlags() & kHasValue)))
            continue;
        record = r;
        row = r->GetElementIndex();
        if (fieldID)
            GetFieldIDByNumber(rError, r->GetFieldNumber(), *fieldID);
        return rError.IsOK();
    }
    return false;
}

// Renumbers each record by way of its field id. If the file's field 7 has an id that the
// converter's map numbers 4, the record for field 7, row 2 becomes field 4, row 2.
void zcvForm::RemapRecords(zpError& rError, const zccFieldMap& stored)
{
    if (rError.IsError())
        return;
    mMap.BuildFieldIndex(rError);
    Lock(rError);
    if (rError.IsError()) {
        mMap.ClearFieldIndex();
        return;
    }
    auto* remapped = new (std::nothrow) zccFormHashTable();
    if (!remapped)
        rError = Raise(3, __LINE__);
    else
        remapped->LockAll();
    for (uint16_t i = 0; remapped && rError.IsOK() && i < mRecords.GetCount(); ++i) {
        zccFormValue* r = mRecords.GetAt(i);
        // Records with neither state nor flags carry nothing over and are dropped.
        if (!r || (r->GetStateFlags() == 0 && r->GetFlags() == 0))
            continue;
        zpError found(0);
        zccFieldMap::Entry* entry = stored.FindByNumber(found, r->GetFieldNumber());
        if (!entry) {
            // A number missing from the stored map is an error only if the record has a value or
            // state bit 8; otherwise the record is dropped.
            if (r->GetStateFlags() & (kHasValue | 8))
                rError = Raise(4, __LINE__);
            continue;
        }
        zctFormID id;
        id.SetRaw(entry->GetID());
        uint16_t number = 0;
        // A field the converter's map does not have is dropped without an error, along with its
        // value.
        if (!mMap.FindFieldNumber(id, number))
            continue;
        zccFormValue* added = remapped->SetValue(rError, number, r->GetElementIndex(), r, r->GetFlags(), nullptr,
                                                 mStringTableID);
        if (added && rError.IsOK()) {
            added->SetStateWord(r->GetStateFlags());
            // Row marks are raised here as in SetValue, or the array queries would miss loaded
            // rows.
            if (r->GetElementIndex() != 0)
                mArrayRows.RaiseHighestCopy(number, r->GetElementIndex());
        }
    }
    // The new table is taken over only when complete; after an error the old records stay in place
    // with their stored numbers.
    if (remapped && rError.IsOK()) {
        // The new table takes the old one's place; texts were copied into the same string table.
        for (uint16_t i = 0; i < mRecords.GetCount(); ++i)
            if (zccFormValue* r = mRecords.GetAt(i))
                r->Release();
        mRecords.UnlockAll();
        mRecords.CopyFrom(*remapped);
        // This method holds a lock of its own, so the count is at least 1 here. The exchanged
        // table must be locked again to match the Unlock below.
        if (mLockCount)
            mRecords.LockAll();
    }
    if (remapped) {
        remapped->ClearSegments();
        delete remapped;
    }
    Unlock();
    mMap.ClearFieldIndex();
}

zcvForm* zcvForm::FindChildByNumber(uint16_t number, uint16_t copy) const
{
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        // Children are held as base forms; the cast skips any that are not conversion forms.
        auto* child = dynamic_cast<zcvForm*>(GetChildAt(i));
        if (child && child->mNumber == number && child->GetCopyNumber() == copy)
            return child;
    }
    return nullptr;
}

zcvForm* zcvForm::FindChildByPath(zpError&, uint16_t count, const zcvPathEntry* path, bool)
{
    // Each entry goes one level down: (3,0) then (5,2) is copy 2 of form 5 below copy 0 of form 3.
    // A count of 0 gives this form, and a missing step gives null.
    zcvForm* form = this;
    for (uint16_t i = 0; form && i < count; ++i)
        form = form->FindChildByNumber(path[i].form, path[i].copy);
    return form;
}

zcvForm* zcvForm::FindChildByID(const zctFormID& formID, uint16_t copy) const
{
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<zcvForm*>(GetChildAt(i));
        if (child && child->GetFormID() == formID && child->GetCopyNumber() == copy)
            return child;
    }
    return nullptr;
}

zcvForm* zcvForm::FindItemizationChild(uint16_t field, uint16_t row) const
{
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<zcvForm*>(GetChildAt(i));
        if (child && child->GetFormType() == 8 && child->GetParentFieldNumber() == field &&
            child->GetParentFieldIndex() == row)
            return child;
    }
    return nullptr;
}

zcvForm* zcvForm::FindItemizationChildByID(const zctFormID& fieldID, uint16_t row) const
{
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<zcvForm*>(GetChildAt(i));
        // Compares the field id kept in the child, so it does not depend on the parent field
        // number that Load works out from that id.
        if (child && child->GetFormType() == 8 && child->GetParentFieldID() == fieldID &&
            child->GetParentFieldIndex() == row)
            return child;
    }
    return nullptr;
}

uint16_t zcvForm::HighestChildCopyNumber(uint16_t number) const
{
    // Children with copies 1, 2 and 5 give 5. The result 0 means either no such child or only a
    // copy 0.
    uint16_t highest = 0;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<zcvForm*>(GetChildAt(i));
        if (child && child->mNumber == number && child->GetCopyNumber() > highest)
            highest = child->GetCopyNumber();
    }
    return highest;
}

bool zcvForm::RowUsed(zpError& rError, const zctFormID& arrayID, uint16_t row)
{
    zcvAttFieldArray array;
    if (rError.IsError() || !mMap.FindFieldArrayByID(arrayID, array))
        return false;
    Lock(rError);
    if (rError.IsError())
        return false;
    bool used = false;
    // The counter is wider than the field numbers, so a range ending at 65535 still ends instead
    // of wrapping to 0. Any state counts, so a record without the has-value bit also makes its row
    // used.
    for (uint32_t f = array.GetFirst(); !used && f <= array.GetLast(); ++f)
        used = GetRecord(uint16_t(f), row, true) != nullptr;
    Unlock();
    return used;
}

uint16_t zcvForm::LastUsedRow(zpError& rError, const zctFormID& arrayID)
{
    // Counts down from the mark, which can be too high: with a mark of 6 and rows 5 and 6 unused,
    // the answer is 4 if row 4 is used.
    for (uint16_t row = mArrayRows.GetHighestCopy(arrayID); row >= 1; --row) {
        if (RowUsed(rError, arrayID, row))
            return row;
        if (rError.IsError())
            return 0;
    }
    return 0;
}

// With rows 1, 2 and 4 used the answer is 3; with rows 1 to 3 used it is 4. The array's copy count
// is not consulted, and SetValue refuses a row beyond it. Rows start at 1, so 0 means an error.
uint16_t zcvForm::FirstFreeRow(zpError& rError, const zctFormID& arrayID)
{
    uint16_t last = LastUsedRow(rError, arrayID);
    for (uint16_t row = 1; rError.IsOK() && row <= last; ++row)
        if (!RowUsed(rError, arrayID, row))
            return rError.IsOK() ? row : 0;
    return rError.IsOK() ? uint16_t(last + 1) : 0;
}

uint16_t zcvForm::UsedRowCount(zpError& rError, const zctFormID& arrayID)
{
    uint16_t last = LastUsedRow(rError, arrayID);
    uint16_t count = 0;
    // Gaps are not counted: rows 1, 2 and 4 in use give 3, although the last used row is 4.
    for (uint16_t row = 1; rError.IsOK() && row <= last; ++row)
        if (RowUsed(rError, arrayID, row))
            ++count;
    return rError.IsOK() ? count : 0;
}
