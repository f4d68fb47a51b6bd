// The whole of zccValueTable: its records and every row operation, stored and loaded.

#include "Src/High/CC/CoreCopy/ccVTable.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps one table's rows as a list of owned records, row n at index n - 1, in step with cell
// values that live in the form. A changed cell or an attached linked form creates records or marks
// them used, and record events follow from that. Row operations take each cell into a snapshot
// under the form's value lock, write it at its new row, then re-place the record pointers and tell
// the form. mState tells the change handlers which operation is running, so a cell written during
// a move does not count as a new or deleted row. Insert, delete and sort are all built on the
// single-row move or the swap.
static const char kThisFile[] = "ccValueTable";

namespace {

zpError Raised(Error_t_t code, uint32_t line, const char* text)
{
    return zpRaisedError(code, kThisFile, line, false, text);
}

// Keeps the first error of a sequence.
void KeepFirst(zpError& rFirst, const zpError& next)
{
    if (rFirst.IsOK() && next.IsError())
        rFirst = next;
}

// The state mask of a flags-only restore.
constexpr uint16_t kStateMaskDefault = 7534;
constexpr uint16_t kStateMaskSingleChoice = 2048;
// Bit 7 of the value flags: the value was overridden.
constexpr uint8_t kOverrideFlag = 128;

}  // namespace

// One cell taken while its row moves: the value, its state, and what follows it.
class zccValueTable::CellSnapshot {
public:
    CellSnapshot() = default;
    // Copying is barred because the snapshot owns mValueCopy through a plain pointer; two copies
    // would delete it twice.
    CellSnapshot(const CellSnapshot&) = delete;
    CellSnapshot& operator=(const CellSnapshot&) = delete;
    // The value copy goes back to the value pool.
    ~CellSnapshot() { delete mValueCopy; }

    // Reads everything the move would otherwise lose, so it has to run before anything is written
    // to either row. Call it once per snapshot: a second call would overwrite the value copy
    // without releasing it. The caller holds the form's value lock.
    void Capture(zpError& rError, zccValueForm* form, uint16_t fieldNumber, uint16_t row, uint32_t fieldType)
    {
        mForm = form;
        mFieldNumber = fieldNumber;
        mRow = row;
        mFieldType = fieldType;
        if (rError.IsError())
            return;
        zccFormValue* value = form->GetValue(rError, fieldNumber, row, true);
        if (rError.IsError())
            return;
        if (value != nullptr) {
            mStateWord = value->GetStateFlags();
            mValueFlags = value->GetFlags();
            // Only a set value is copied: an empty value object is not carried to the new row.
            mValueCopy = form->CreateValueCopy(rError, fieldNumber, row, false);
            if (rError.IsError())
                return;
        }
        if (fieldType == zccValueForm::kTypeLink) {
            mLinkTarget = form->GetLinkedForm(rError, fieldNumber, row);
            // Code 200 is taken as a link without a target: it is cleared so the cell still moves,
            // with mLinkTarget left null. Any other error stays and ends the capture.
            if (rError.GetCode() == 200)
                rError = zpError(0);
        }
        // Restore uses the mask for the two choice types alone, so single choice gets 2048 and
        // multiple choice gets 7534.
        mStateMask = fieldType == zccValueForm::kTypeSingleChoice ? kStateMaskSingleChoice : kStateMaskDefault;
        if (rError.IsOK()) {
            zccForm* child = form->FindItemization(fieldNumber, row, rError);
            mItemization = rError.IsOK() ? zccValueForm::DynamicCast(child) : nullptr;
        }
    }

    // Writes the cell at row; with clearSource the cell it came from is emptied.
    void Restore(zpError& rError, uint16_t row, bool clearSource)
    {
        if (rError.IsError() || mForm == nullptr)
            return;
        // Written even when an empty cell lands on an empty one: a check box counts it.
        if (mFieldType == zccValueForm::kTypeSingleChoice || mFieldType == zccValueForm::kTypeMultipleChoice) {
            // A choice cell moves as state and flags; its value copy is not written here and
            // serves below as the sign that the source held something.
            mForm->SetValueFlags(rError, mFieldNumber, row, mStateWord, mValueFlags, mStateMask,
                                 static_cast<uint8_t>(mValueFlagMask), nullptr);
        } else {
            KeepFirst(rError, mForm->SetValueChecked(rError, mFieldNumber, row, mValueCopy, mStateWord, nullptr,
                                                     mValueFlags, 0, 1, 65535, 255));
        }
        // The source is emptied after the target is written, and only if it held a value. mRow is
        // still the source row here, so source and target must differ, or this would wipe the cell
        // just written.
        if (rError.IsOK() && clearSource && mValueCopy != nullptr)
            KeepFirst(rError,
                      mForm->SetValueChecked(rError, mFieldNumber, mRow, nullptr, 0, nullptr, 0, 1, 1, 65535, 255));
    }

    void ReleaseValue()
    {
        // Clearing the pointer keeps the destructor from deleting the same copy again.
        delete mValueCopy;
        mValueCopy = nullptr;
    }

    uint16_t GetFieldNumber() const noexcept { return mFieldNumber; }
    uint16_t GetRow() const noexcept { return mRow; }
    zccForm* GetLinkTarget() const noexcept { return mLinkTarget; }
    zccValueForm* GetItemization() const noexcept { return mItemization; }

private:
    zccValueForm* mForm = nullptr;
    uint16_t mFieldNumber = 0;
    uint16_t mRow = 0;
    uint32_t mFieldType = 0;
    zccValue* mValueCopy = nullptr;
    uint8_t mValueFlags = 0;
    uint16_t mStateWord = 0;
    // The linked form and the itemization are borrowed; the destructor releases nothing but the
    // value copy.
    zccForm* mLinkTarget = nullptr;
    zccValueForm* mItemization = nullptr;
    uint16_t mValueFlagMask = 0;
    uint16_t mStateMask = kStateMaskDefault;
};

// The snapshots of a swap: two per column field.
class zccValueTable::MoveRecordHelperBuf {
public:
    // A count of 0 still allocates one element, so a null array means just one thing: memory ran
    // out. The allocation does not throw, so callers must ask IsValid before using At.
    explicit MoveRecordHelperBuf(uint16_t count)
        : mSnapshots(new (std::nothrow) CellSnapshot[count == 0 ? 1 : count]), mCount(count)
    {
    }
    virtual ~MoveRecordHelperBuf() = default;
    MoveRecordHelperBuf(const MoveRecordHelperBuf&) = delete;
    MoveRecordHelperBuf& operator=(const MoveRecordHelperBuf&) = delete;

    bool IsValid() const noexcept { return mSnapshots != nullptr; }
    // The index is not checked; it must be below the count given to the constructor.
    CellSnapshot& At(uint16_t index) { return mSnapshots[index]; }
    uint16_t GetCount() const noexcept { return mCount; }

private:
    std::unique_ptr<CellSnapshot[]> mSnapshots;
    uint16_t mCount;
};

// ---------------------------------------------------------------- set-up

zccValueTable::zccValueTable(zccValueForm* form) : mForm(form) {}

zccValueTable::~zccValueTable()
{
    DeleteAllRecords();
}

// The list is swapped into a local first, so mRecords is already empty while the records are
// destroyed and a call back into the table finds no half-deleted entry.
void zccValueTable::DeleteAllRecords()
{
    std::vector<zccRecord*> records;
    records.swap(mRecords);
    for (zccRecord* record : records)
        delete record;
}

zccForm* zccValueTable::GetForm()
{
    return mForm;
}

uint16_t zccValueTable::ColumnCount() const
{
    // Both ends count: fields 10 to 14 make 5 columns. A first field of 0, or a last field below
    // the first, gives 0 columns.
    return mFirstField != 0 && mLastField >= mFirstField ? static_cast<uint16_t>(mLastField - mFirstField + 1) : 0;
}

// ---------------------------------------------------------------- stream

void zccValueTable::Store(zpError& rError, zosStream& out)
{
    // The base part comes first and the row count after it, the same order in which Load reads
    // them. The count is the last used row, so unused records at the end are not counted: with 5
    // records of which row 3 is the last used, 3 is written.
    zccTableBase::Store(rError, out);
    if (rError.IsError())
        return;
    out << GetLastUsedRow(false);
    rError = out.GetStatus();
}

void zccValueTable::Load(zpError& rError, zccProcessStream& in, zccFormBase* form, uint32_t contextValue,
                         zccLoadContext& lc)
{
    zccTableBase::Load(rError, in, form, contextValue, lc);
    if (rError.IsError())
        return;
    // Reset before the level check, so a stream below level 13 leaves 0. InitializeRecords reads 0
    // as "no stored count" and takes its bound from the cell values instead.
    mStoredRowCount = 0;
    const zccEntityHeader* header = lc.GetHeader();
    if (header != nullptr && header->GetFormatLevel() >= 13) {
        uint16_t stored = 0;
        in >> stored;
        in.GetStatus(rError);
        if (rError.IsError()) {
            char id[9];
            mTableID.GetText(id);
            lc.ReportError(rError, zccLoadContext::kLevelStream, id);
            // ReportError may leave rError clear; an error is then set here, so a failed read of
            // the count always ends Load with one.
            if (rError.IsOK())
                rError = Raised(kccErrBadTableRecord, __LINE__, "the stored row count could not be read");
            return;
        }
        mStoredRowCount = stored;
    }
    BindTemplate(rError, lc);
}

// ---------------------------------------------------------------- records

zccRecord* zccValueTable::GetRecordAt(uint16_t row)
{
    // Rows count from 1. Null comes back for row 0, for a row past the end and for a gap inside
    // the list, so callers can't tell these apart by the result.
    return row != 0 && row <= mRecords.size() ? mRecords[row - 1] : nullptr;
}

// Unlike GetRecordAt, row 0 is an error here. A row past the end is still a plain null without an
// error, so test the pointer as well as rError.
zccRecord* zccValueTable::GetRecord(zpError& rError, uint16_t row)
{
    if (rError.IsError())
        return nullptr;
    if (row == 0) {
        rError = Raised(5, __LINE__, "row 0 names no record");
        return nullptr;
    }
    return GetRecordAt(row);
}

// Searches from the end. With everyRecord an unused record counts too; a gap does not count in
// either mode. 0 means there is no such row.
uint16_t zccValueTable::GetLastUsedRow(bool everyRecord)
{
    for (size_t r = mRecords.size(); r > 0; --r) {
        zccRecord* record = mRecords[r - 1];
        if (record != nullptr && (everyRecord || record->IsUsed()))
            return static_cast<uint16_t>(r);
    }
    return 0;
}

// Without everyRecord an unused record may be taken again, with it just a gap may. For rows used,
// unused, used, the result is 2 without the flag and 4 with it, if the limit allows a fourth row.
// 0 means the table is full.
uint16_t zccValueTable::GetFirstFreeRow(bool everyRecord)
{
    const uint16_t count = GetRecordCount();
    for (uint16_t r = 1; r <= count; ++r) {
        zccRecord* record = mRecords[r - 1];
        if (record == nullptr || (!everyRecord && !record->IsUsed()))
            return r;
    }
    return count < GetRowLimit() ? static_cast<uint16_t>(count + 1) : 0;
}

// This is a number of records, not a row: with rows 1 and 3 used it gives 2, where GetLastUsedRow
// gives 3.
uint16_t zccValueTable::CountUsedRecords(bool everyRecord)
{
    uint16_t n = 0;
    for (zccRecord* record : mRecords) {
        if (record != nullptr && (everyRecord || record->IsUsed()))
            ++n;
    }
    return n;
}

bool zccValueTable::IsRecordUsed(zpError& rError, uint16_t row)
{
    if (rError.IsError())
        return false;
    zccRecord* record = GetRecordAt(row);
    return record != nullptr && record->IsUsed();
}

// Extends the list up to row and returns the record of that row. Rows between are filled with
// records of their own: with 2 records and row 5, records 3, 4 and 5 are made, and just record 5
// gets used and linkedForm.
zccRecord* zccValueTable::CreateRecord(zpError& rError, uint16_t row, uint8_t used, zccForm* linkedForm)
{
    if (rError.IsError())
        return nullptr;
    // The row must lie past the end; a gap inside the list is refused too, which is why
    // OnLinkedFormChanged and InsertRecords fill gaps with SetRecordAt. Row 0 also fails here, so
    // the loop below runs at least once and last is set.
    if (row <= mRecords.size()) {
        rError = Raised(6, __LINE__, "the row has a record already");
        return nullptr;
    }
    zccRecord* last = nullptr;
    try {
        // With the room reserved, push_back cannot throw, so a freshly made record can't be lost
        // between its creation and the list.
        mRecords.reserve(row);
        // The counter is wider than a row number, since a 16-bit one would wrap at row 65535 and
        // the loop would not end.
        for (uint32_t r = mRecords.size() + 1; r <= row; ++r) {
            auto* record = new zccRecord(this, static_cast<uint16_t>(r));
            mRecords.push_back(record);
            last = record;
        }
    } catch (const std::bad_alloc&) {
        rError = Raised(3, __LINE__, "no memory for a table record");
        return nullptr;
    }
    last->SetUsed(used);
    if (linkedForm != nullptr)
        last->SetLinkedForm(linkedForm);
    return last;
}

// Stores the pointer and does not delete what was there; the caller must hold or have released the
// old record. A null record leaves a gap. Row 0 stores nothing and still returns true.
bool zccValueTable::SetRecordAt(uint16_t row, zccRecord* record)
{
    if (row == 0)
        return true;
    try {
        if (row <= mRecords.size()) {
            mRecords[row - 1] = record;
            return true;
        }
        // Reserving first means a memory failure leaves the list as it was. Rows between the old
        // end and the new one become gaps: with 2 records and row 5, rows 3 and 4 are null.
        mRecords.reserve(row);
        mRecords.resize(row - 1, nullptr);
        mRecords.push_back(record);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

zccRecord* zccValueTable::FindLastLinkedRecord()
{
    for (size_t r = mRecords.size(); r > 0; --r) {
        zccRecord* record = mRecords[r - 1];
        // Each look-up has its own error, which is dropped: a record whose form can't be found is
        // passed over as unlinked and the search goes on.
        zpError error(0);
        if (record != nullptr && record->GetLinkedForm(error) != nullptr)
            return record;
    }
    return nullptr;
}

bool zccValueTable::FormSetHasAlias() const
{
    zccValueFormSet* set = mForm != nullptr ? zccValueFormSet::DynamicCast(mForm->GetFormSet()) : nullptr;
    return set != nullptr && set->HasAlias();
}

// True when a column holds a value in the row. The optional output is set to 1 when an empty value
// object was met on the way; the search stops at the first value, so the output is complete only
// when the result is false.
bool zccValueTable::RowHasValues(zpError& rError, uint16_t row, uint8_t* outHasValueObjects)
{
    if (outHasValueObjects != nullptr)
        *outHasValueObjects = 0;
    if (rError.IsError())
        return false;
    if (row == 0 || row > GetRowLimit()) {
        rError = Raised(6, __LINE__, "the row lies outside the table");
        return false;
    }
    // InitializeRecords already holds the value lock when it calls this, so the lock has to nest
    // and each lock needs its own unlock. The loop therefore leaves by break rather than return.
    mForm->LockValues(rError);
    if (rError.IsError())
        return false;
    bool has = false;
    for (uint32_t field = mFirstField; field != 0 && field <= mLastField && !has; ++field) {
        zccFormValue* value = mForm->GetValue(rError, static_cast<uint16_t>(field), row, true);
        if (rError.IsError())
            break;
        if (value == nullptr)
            continue;
        if (value->HasStateFlags(zccFormValue::kStateHasValue))
            has = true;
        else if (outHasValueObjects != nullptr)
            *outHasValueObjects = 1;
    }
    mForm->UnlockValues();
    return has && rError.IsOK();
}

// Rebuilds the list from what the form holds: a row with values gets a used record, a row with
// just a linked form or, on request, empty value objects gets an unused one. Skipped empty rows
// still get records when a later row is created, because CreateRecord fills up to it.
void zccValueTable::InitializeRecords(zpError& rError, bool countEmptyValueObjects)
{
    if (rError.IsError())
        return;
    // The present count replaces the stored one before the records go, so empty rows between
    // filled ones do not end the scan of a rebuild.
    if (!mRecords.empty())
        mStoredRowCount = GetRecordCount();
    DeleteAllRecords();
    mForm->LockValues(rError);
    if (rError.IsError())
        return;

    // The limit is the last row looked at, while secondBound and the stored count say how far an
    // empty row may be skipped.
    uint32_t limit = kRowsFollowData;
    bool linked = false;
    bool independent = false;
    uint32_t secondBound = 0;
    zctFormID linkedID;
    if (mTemplateTable != nullptr) {
        limit = GetRowLimit();
        linked = GetLinkedFormID(rError, linkedID);
        independent = linked && IsLinkedFormIndependent();
        // For a dependent linked form an empty row does not end the loop below, so an open limit
        // needs a real bound here: the higher of the last row with a value and the highest copy
        // number. Values up to row 3 and a form copy 7 give 7.
        if (linked && !independent && limit == kRowsFollowData) {
            const uint16_t highestValue = mForm->GetMaxElementIndex(mFirstField, mLastField, false);
            zccFormSet* set = mForm->GetFormSet();
            const uint16_t highestCopy = set != nullptr ? set->GetHighestCopyNumber(linkedID) : 0;
            limit = std::max(highestValue, highestCopy);
        } else if (mStoredRowCount == 0) {
            secondBound = mForm->GetMaxElementIndex(mFirstField, mLastField, countEmptyValueObjects);
        }
    }

    // An error from finding the linked form's id skips the loop but still reaches the unlock after
    // it.
    for (uint32_t r = 1; r <= limit && rError.IsOK(); ++r) {
        const auto row = static_cast<uint16_t>(r);
        uint8_t flag = 0;
        const bool has = RowHasValues(rError, row, countEmptyValueObjects ? &flag : nullptr);
        if (rError.IsError())
            break;
        if (has) {
            CreateRecord(rError, row, 1, nullptr);
            continue;
        }
        // The form is looked for only after the row proved to have no values; the record of a row
        // with values is created without a form.
        zccForm* form = linked ? FindRowForm(mForm, linkedID, row) : nullptr;
        if (flag != 0 || form != nullptr) {
            CreateRecord(rError, row, 0, form);
            continue;
        }
        if (linked && !independent)
            continue;
        // Example: a stored count of 5 with values in rows 1 and 4. Rows 2 and 3 are skipped, row
        // 4 creates records 2 to 4, and empty row 5 is not below 5, so the scan ends with 4
        // records.
        if (mStoredRowCount != 0 && row < mStoredRowCount)
            continue;
        if (mStoredRowCount == 0 && mTemplateTable != nullptr && row < secondBound)
            continue;
        break;
    }
    mForm->UnlockValues();
}

// ---------------------------------------------------------------- events

void zccValueTable::Dispatch(zpError& rError, zccEvent& event)
{
    if (rError.IsError())
        return;
    mForm->DispatchEvent(rError, event);
}

// The row is the one the event is about, at the time of the call. A type other than the three
// tested here raises nothing.
void zccValueTable::RaiseRecordEvent(zpError& rError, uint16_t type, zccEventTargetBase* sender, uint16_t row)
{
    if (rError.IsError())
        return;
    const uint16_t table = GetTableNumber();
    if (type == kccEventNewRecord) {
        zccNewRecordEvent event(sender, mForm, table, row);
        Dispatch(rError, event);
    } else if (type == kccEventDeleteRecord) {
        zccDeleteRecordEvent event(sender, mForm, table, row);
        Dispatch(rError, event);
    } else if (type == kccEventRecordTitleChange) {
        zccRecordTitleChangeEvent event(sender, mForm, table, row);
        Dispatch(rError, event);
    }
}

// Brings the row's record in step with a changed cell, sends the cell's event on, then reports a
// row that came into use or fell out of it. The form must hold the new value already, since an
// emptied cell is judged by what the row still contains. Returns whether the row is in use now.
uint8_t zccValueTable::OnCellValueChange(zpError& rError, uint16_t row, uint8_t hasValueNow, uint8_t* outExisted,
                                         zccEvent* event)
{
    if (rError.IsError())
        return 0;
    bool existsNow = false;
    bool existed = false;
    // During a move the records are placed by the move itself, which also raises the record
    // events. The result is then 0 and outExisted is not written.
    if (mState != kStateMoving) {
        zccRecord* record = GetRecordAt(row);
        existed = record != nullptr && record->IsUsed();
        if (outExisted != nullptr)
            *outExisted = existed ? 1 : 0;
        if (hasValueNow != 0) {
            if (record != nullptr)
                record->SetUsed(1);
            else
                CreateRecord(rError, row, 1, nullptr);
            existsNow = rError.IsOK();
        } else {
            // One emptied cell does not end the row: the record stays used while another column
            // still has a value. When none has, it is marked unused but stays in the list, so the
            // row numbers below it do not shift.
            if (record != nullptr && !RowHasValues(rError, row, nullptr) && rError.IsOK())
                record->SetUsed(0);
            existsNow = record != nullptr && record->IsUsed();
        }
    }
    // Without an event only the record is updated; neither new-record nor delete-record events go
    // out, so the caller has to act on the result and outExisted.
    if (event == nullptr)
        return existsNow ? 1 : 0;

    zccEventTargetBase* sender = event->GetContext().GetSender();
    Dispatch(rError, *event);
    if (mState != kStateMoving && rError.IsOK()) {
        // Record events mark a change of use, not each cell: the first value in an empty row
        // raises one new-record event, a second value in the same row raises none.
        if (existsNow && !existed)
            RaiseRecordEvent(rError, kccEventNewRecord, sender, row);
        else if (!existsNow && existed)
            RaiseRecordEvent(rError, kccEventDeleteRecord, sender, row);
    }
    // This check also runs during a move, unlike the record events above. A failed look-up of the
    // title field is ignored and, like field number 0, raises nothing.
    if (rError.IsOK() && mTemplateTable != nullptr) {
        zpError titleError(0);
        const uint16_t titleField = mTemplateTable->GetLinkFieldIndex(titleError);
        if (titleField != 0 && event->GetContext().GetFieldNumber() == titleField)
            RaiseRecordEvent(rError, kccEventRecordTitleChange, sender, row);
    }
    return existsNow ? 1 : 0;
}

// Ties a linked form to the row given by its copy number, or unties it. The record is not marked
// used by this, because used stands for cell values; a row already used raises no event here,
// having been reported when its values came.
void zccValueTable::OnLinkedFormChanged(zpError& rError, zccForm* linkedForm, uint8_t attached)
{
    if (rError.IsError() || linkedForm == nullptr)
        return;
    const uint16_t row = linkedForm->GetCopyNumber();
    // Copy number 0 stands for no row.
    if (row == 0)
        return;
    zccRecord* record = GetRecordAt(row);
    bool skip = record != nullptr && record->GetUsed() != 0;
    uint16_t eventRow = row;
    if (attached != 0) {
        if (record != nullptr) {
            record->SetLinkedForm(linkedForm);
        } else if (row <= mRecords.size()) {
            // A gap left while rows move.
            auto* fresh = new (std::nothrow) zccRecord(this, row);
            if (fresh == nullptr) {
                rError = Raised(3, __LINE__, "no memory for a table record");
                return;
            }
            fresh->SetLinkedForm(linkedForm);
            SetRecordAt(row, fresh);  // within the list: cannot fail
        } else {
            CreateRecord(rError, row, 0, linkedForm);
        }
    } else if (record != nullptr) {
        // When an independent form goes outside a row deletion, the table loses its last linked
        // row, whichever form left. With forms on rows 1 to 4, record 4 unused and form 2
        // detached, record 4 loses its link and the delete event names row 4. If the last linked
        // record is used, no event goes out. DeleteRecords sets kStateDeleting, and then the row
        // itself is named.
        if (IsLinkedFormIndependent() && mState != kStateDeleting) {
            skip = true;
            zccRecord* last = FindLastLinkedRecord();
            if (last != nullptr && last->GetUsed() == 0) {
                eventRow = last->GetRow();
                skip = false;
                last->SetLinkedForm(nullptr);
            }
            record->ForgetLinkedForm();
        } else {
            record->SetLinkedForm(nullptr);
        }
    }
    if (rError.IsError() || skip)
        return;
    if (attached != 0)
        RaiseRecordEvent(rError, kccEventNewRecord, nullptr, row);
    else if (record != nullptr)
        RaiseRecordEvent(rError, kccEventDeleteRecord, nullptr, eventRow);
}

// For forms that were in the set before the table could hear of them: each one with the linked id
// and a matching copy context is handled as if it had just been attached, record events included.
// The first error stops the rest.
void zccValueTable::AttachExistingLinkedForms(zpError& rError)
{
    if (rError.IsError())
        return;
    zctFormID linkedID;
    if (!GetLinkedFormID(rError, linkedID))
        return;
    zccFormSet* set = mForm->GetFormSet();
    if (set == nullptr)
        return;
    // Taken first: receivers of the record events may change the form list.
    std::vector<zccForm*> found;
    const zpMoveableArrayList& forms = set->GetFormList();
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        auto* form = static_cast<zccForm*>(static_cast<zccFormBase*>(forms.GetAt(i)));
        if (form != nullptr && form != mForm && form->GetFormID().Compare(linkedID) == 0 &&
            InCopyContext(mForm, form))
            found.push_back(form);
    }
    for (zccForm* form : found) {
        OnLinkedFormChanged(rError, form, 1);
        if (rError.IsError())
            return;
    }
}

// ---------------------------------------------------------------- row moves

void zccValueTable::RestoreMovedCell(zpError& rError, CellSnapshot& snapshot, uint16_t toRow, bool clearSource,
                                     bool updateLink)
{
    // The value goes first, then whatever points at the row. A link's target is told that its
    // source went from the snapshot's row to toRow, and an itemization form gets toRow as its
    // parent index before its title is updated. An error in one step skips those after it.
    snapshot.Restore(rError, toRow, clearSource);
    if (rError.IsError())
        return;
    zccForm* target = snapshot.GetLinkTarget();
    if (target != nullptr && updateLink)
        target->UpdateLinkIndex(rError, static_cast<int16_t>(snapshot.GetFieldNumber()), snapshot.GetRow(), toRow,
                                mForm);
    if (rError.IsError())
        return;
    zccValueForm* child = snapshot.GetItemization();
    if (child != nullptr) {
        child->SetParentFieldIndex(toRow);
        child->UpdateItemizationTitle(rError, mForm);
    }
}

// Puts record, or a gap when it is null, at row and returns the record that was there, not
// deleted. The caller must hold that pointer elsewhere or have emptied the row beforehand.
zccRecord* zccValueTable::PlaceRecord(zpError& rError, zccRecord* record, uint16_t row, bool keepWhenEqual,
                                      bool aliasesFirst)
{
    if (rError.IsError())
        return nullptr;
    // Both linked forms are looked up while each record still has its old row number. The results
    // and errors are dropped on purpose; the calls must stay ahead of SetRecordAt and SetRow.
    zpError lookup(0);
    if (record != nullptr)
        record->GetLinkedForm(lookup);
    zccRecord* previous = GetRecordAt(row);
    if (previous != nullptr) {
        lookup = zpError(0);
        previous->GetLinkedForm(lookup);
    }
    if (!SetRecordAt(row, record)) {
        // The record stays where it was rather than being lost.
        rError = Raised(3, __LINE__, "no memory to place a table record");
        return nullptr;
    }
    if (record != nullptr)
        record->SetRow(rError, row, keepWhenEqual ? 1 : 0, aliasesFirst ? 1 : 0);
    return previous;
}

// Moves one row, cell by cell, onto another and leaves a gap behind. The target should be free:
// its cells are overwritten and its record pointer replaced without being deleted. The state is
// set first so that the cell writes below do not create or release records through
// OnCellValueChange.
void zccValueTable::MoveOneRecord(zpError& rError, uint16_t fromRow, uint16_t toRow, bool keepWhenEqual)
{
    if (rError.IsError() || fromRow == toRow)
        return;
    mState = kStateMoving;
    zccRecord* record = GetRecordAt(fromRow);
    const bool used = record != nullptr && record->IsUsed();
    mForm->LockValues(rError);
    if (rError.IsOK()) {
        // The test against 0 ends the loop for a first field of 0, where counting an unsigned
        // number down would wrap round instead.
        for (uint32_t field = mLastField; field >= mFirstField && field != 0 && rError.IsOK(); --field) {
            const auto number = static_cast<uint16_t>(field);
            CellSnapshot snapshot;
            const uint8_t type = GetFieldType(rError, number);
            snapshot.Capture(rError, mForm, number, fromRow, type);
            if (rError.IsError())
                break;
            zpError objects(0);
            // The snapshot is complete before the field objects move. Their error is kept apart,
            // so a failure here does not stop the values from moving.
            mForm->MoveFieldObjects(objects, number, fromRow, number, toRow, true);
            RestoreMovedCell(rError, snapshot, toRow, true, true);
            snapshot.ReleaseValue();
        }
        mForm->UnlockValues();
        if (rError.IsOK()) {
            PlaceRecord(rError, record, toRow, keepWhenEqual, false);
            PlaceRecord(rError, nullptr, fromRow, keepWhenEqual, false);
        }
    }
    mForm->MoveRecordObjects(rError, GetTableNumber(), fromRow, toRow, true);
    // Just a used row is reported: moving row 3 to 5 raises a delete for 3 and then a new record
    // for 5.
    if (used && rError.IsOK()) {
        RaiseRecordEvent(rError, kccEventDeleteRecord, nullptr, fromRow);
        RaiseRecordEvent(rError, kccEventNewRecord, nullptr, toRow);
    }
    mState = kStateIdle;
}

// Shifts fromRow and every row after it so that fromRow lands on toRow. With 10 rows, 4 to 6 moves
// seven rows, ending at 12. A fromRow past the end has nothing to move and is no error, which lets
// DeleteRecords call this after removing the last rows.
void zccValueTable::MoveRecords(zpError& rError, uint16_t fromRow, uint16_t toRow, bool keepWhenEqual)
{
    if (rError.IsError())
        return;
    const uint16_t count = GetRecordCount();
    if (fromRow > count)
        return;
    if (fromRow == 0 || toRow == 0) {
        rError = Raised(5, __LINE__, "row 0 names no record");
        return;
    }
    const auto moved = static_cast<uint16_t>(count - fromRow + 1);
    const int32_t delta = int32_t(toRow) - int32_t(fromRow);
    // Worked in 32 bits, so the sum can't wrap: 65530 rows moved by 10 would end at 65540 and are
    // refused before anything changes.
    if (int32_t(count) + delta > 65535) {
        rError = Raised(kccErrRowLimit, __LINE__, "the rows would move past the last row number");
        return;
    }
    // Aliases are detached before the first row moves, while the linked forms can still be found
    // by their old rows. A failed look-up just skips that row.
    if (!keepWhenEqual && FormSetHasAlias()) {
        for (uint32_t r = fromRow; r <= count; ++r) {
            zpError lookup(0);
            zccValueForm* linked =
                zccValueForm::DynamicCast(GetRecordLinkedFormChecked(lookup, static_cast<uint16_t>(r)));
            if (linked != nullptr)
                linked->DetachAliasForms(lookup, true);
        }
    }
    // An error from a receiver of the begin event does not hold back the moves, and the end event
    // goes out even after a failed move, so receivers that opened something at the start can close
    // it.
    zpError begin(0);
    {
        zccMoveRecordBeginEvent event(nullptr, mForm, GetTableNumber(), toRow, fromRow, moved);
        mForm->DispatchEvent(begin, event);
    }
    zpError moves(0);
    // The order keeps a row from landing on one that has not moved yet. Going up by 2 the last
    // goes first: 10 to 12, 9 to 11, down to 4 to 6. Going down, the first goes first: 6 to 4, 7
    // to 5.
    if (delta > 0) {
        for (uint32_t r = count; r >= fromRow && moves.IsOK(); --r)
            MoveOneRecord(moves, static_cast<uint16_t>(r), static_cast<uint16_t>(int32_t(r) + delta), keepWhenEqual);
    } else {
        for (uint32_t r = fromRow; r <= count && moves.IsOK(); ++r)
            MoveOneRecord(moves, static_cast<uint16_t>(r), static_cast<uint16_t>(int32_t(r) + delta), keepWhenEqual);
    }
    zpError end(0);
    {
        zccMoveRecordEndEvent event(nullptr, mForm, GetTableNumber());
        mForm->DispatchEvent(end, event);
    }
    // A failed move outranks an error from the begin event, and that one outranks the end event's.
    KeepFirst(moves, begin);
    KeepFirst(moves, end);
    rError = moves;
}

void zccValueTable::CheckInsert(zpError& rError, uint16_t row, uint16_t count)
{
    if (rError.IsError())
        return;
    if (row == 0) {
        rError = Raised(5, __LINE__, "row 0 names no record");
        return;
    }
    // With 18 records and a limit of 20, inserting 2 rows passes and 3 is refused. The sum is
    // taken in 32 bits, so it can't wrap below the limit.
    if (uint32_t(GetRecordCount()) + count > GetRowLimit())
        rError = Raised(kccErrRowLimit, __LINE__, "the table would hold more rows than its template allows");
}

// Opens a gap by moving the rows up, then fills it with fresh records: inserting 2 at row 3 sends
// old row 3 to 5 and leaves new records at 3 and 4. The table owns them; newRecords receives
// pointers only. An error part-way leaves the rows already inserted in place.
void zccValueTable::InsertRecords(zpError& rError, uint16_t row, uint16_t count, zpArrayList* newRecords)
{
    CheckInsert(rError, row, count);
    if (rError.IsError())
        return;
    MoveRecords(rError, row, static_cast<uint16_t>(row + count), false);
    if (rError.IsError())
        return;
    mState = kStateInserting;
    zctFormID linkedID;
    zccForm* parent = nullptr;
    zccFormSet* set = nullptr;
    zpError lookup(0);
    // With independent linked forms each new row gets a form too. The row just pushed up, now at
    // row + count, serves as the pattern: its form's parent creates the new ones, or the form set
    // does when it has no parent. If that row has no form, the new rows get none.
    if (GetLinkedFormID(lookup, linkedID) && IsLinkedFormIndependent()) {
        zccForm* existing = GetRecordLinkedForm(lookup, static_cast<uint16_t>(row + count));
        if (existing != nullptr) {
            parent = existing->GetParentForm();
            if (parent == nullptr)
                set = mForm->GetFormSet();
        }
    }
    for (uint32_t r = row; r < uint32_t(row) + count && rError.IsOK(); ++r) {
        const auto at = static_cast<uint16_t>(r);
        auto* record = new (std::nothrow) zccRecord(this, at);
        if (record == nullptr) {
            rError = Raised(3, __LINE__, "no memory for a table record");
            break;
        }
        if (!SetRecordAt(at, record)) {
            // The list did not take the record, so it is still ours to delete.
            delete record;
            rError = Raised(3, __LINE__, "no memory for a table record");
            break;
        }
        zccForm* made = nullptr;
        if (parent != nullptr)
            made = parent->CreateChildForm(rError, linkedID, at, 0, 0, nullptr, 0);
        else if (set != nullptr)
            made = set->CreateForm(rError, linkedID, at, 0, nullptr);
        if (rError.IsOK() && made != nullptr)
            record->SetLinkedForm(made);
        if (rError.IsOK() && newRecords != nullptr)
            rError = newRecords->Append(record);
    }
    mState = kStateIdle;
}

// Works in three steps: delete the records, close the gap, cut the end. With 10 rows, deleting 3
// to 5 moves rows 6 to 10 onto 3 to 7 and removes the last three entries, leaving 7.
void zccValueTable::DeleteRecords(zpError& rError, uint16_t fromRow, uint16_t toRow)
{
    if (rError.IsError())
        return;
    if (fromRow == 0) {
        rError = Raised(5, __LINE__, "row 0 names no record");
        return;
    }
    mState = kStateDeleting;
    // A toRow past the end is cut to the last row. If fromRow lies past the end as well, nothing
    // is deleted and no error is set.
    const uint16_t last = std::min(toRow, GetRecordCount());
    for (uint32_t r = fromRow; r <= last && rError.IsOK(); ++r) {
        zccRecord* record = mRecords[r - 1];
        if (record == nullptr)
            continue;
        record->Delete(rError);
        // The slot is emptied after a successful Delete and not deleted again here. After a
        // failure the record keeps its slot, and the rows emptied so far stay as gaps because the
        // closing move is skipped.
        if (rError.IsOK())
            mRecords[r - 1] = nullptr;
    }
    // Back to idle before the move, which runs under its own state.
    mState = kStateIdle;
    if (rError.IsError() || fromRow > last)
        return;
    MoveRecords(rError, static_cast<uint16_t>(last + 1), fromRow, IsLinkedFormIndependent());
    for (uint32_t n = uint32_t(last) - fromRow + 1; n > 0 && rError.IsOK() && !mRecords.empty(); --n) {
        // The vacated rows at the end hold no record any more.
        delete mRecords.back();
        mRecords.pop_back();
    }
}

void zccValueTable::SwapRecords(zpError& rError, uint16_t rowA, uint16_t rowB)
{
    // The rows are passed on in reverse, so rowB's cells are the first to be written, into rowA.
    SwapRecordsWithFlag(rError, rowB, rowA, false);
}

// Exchanges two rows in place. Both rows are captured whole before either is written, since
// writing one destroys the other's cells. Either row may lack a record; its null then moves like a
// record would.
void zccValueTable::SwapRecordsWithFlag(zpError& rError, uint16_t rowA, uint16_t rowB, bool keepWhenEqual)
{
    if (rError.IsError() || rowA == rowB)
        return;
    if (rowA == 0 || rowB == 0) {
        rError = Raised(5, __LINE__, "row 0 names no record");
        return;
    }
    mState = kStateMoving;
    zccRecord* recordA = GetRecordAt(rowA);
    zccRecord* recordB = GetRecordAt(rowB);
    const bool usedA = recordA != nullptr && recordA->IsUsed();
    const bool usedB = recordB != nullptr && recordB->IsUsed();
    mForm->LockValues(rError);
    if (rError.IsError()) {
        mState = kStateIdle;
        return;
    }
    const uint16_t columns = ColumnCount();
    {
        // The buffer lives in its own block so the value copies are released while the values are
        // still locked. With 3 columns ending at field 12 it holds 6 snapshots: 0 is field 12 of
        // rowA, 3 is field 12 of rowB.
        MoveRecordHelperBuf buffer(static_cast<uint16_t>(2 * columns));
        if (!buffer.IsValid())
            rError = Raised(3, __LINE__, "no memory for the cells of a row swap");
        // Snapshot i (and columns + i) belongs to field last - i.
        for (uint16_t i = 0; i < columns && rError.IsOK(); ++i) {
            const auto field = static_cast<uint16_t>(mLastField - i);
            const uint8_t type = GetFieldType(rError, field);
            buffer.At(i).Capture(rError, mForm, field, rowA, type);
            buffer.At(static_cast<uint16_t>(columns + i)).Capture(rError, mForm, field, rowB, type);
        }
        for (uint16_t i = 0; i < columns && rError.IsOK(); ++i) {
            const auto field = static_cast<uint16_t>(mLastField - i);
            CellSnapshot& a = buffer.At(i);
            CellSnapshot& b = buffer.At(static_cast<uint16_t>(columns + i));
            zpError objects(0);
            mForm->MoveFieldObjects(objects, field, rowA, field, rowB, true);
            // Two links into one target trade nothing; re-indexing them would
            // leave both on one row.
            const bool sameTarget = a.GetLinkTarget() != nullptr && a.GetLinkTarget() == b.GetLinkTarget();
            // No source is cleared, because each of the two rows is the target of the other, and
            // an empty cell is written too.
            RestoreMovedCell(rError, a, rowB, false, !sameTarget);
            RestoreMovedCell(rError, b, rowA, false, !sameTarget);
        }
    }
    mForm->UnlockValues();
    if (rError.IsOK()) {
        // The first call pushes recordB out of the list and the second puts it back at rowA; the
        // local pointers keep both from being lost in between.
        PlaceRecord(rError, recordA, rowB, keepWhenEqual, true);
        PlaceRecord(rError, recordB, rowA, keepWhenEqual, true);
    }
    mForm->MoveRecordObjects(rError, GetTableNumber(), rowA, rowB, true);
    // Two used or two unused rows look the same after the swap, so no event is needed. If just
    // rowA was used, a delete goes out for rowA and a new record for rowB.
    if (usedA != usedB && rError.IsOK()) {
        const uint16_t emptyRow = usedA ? rowA : rowB;
        const uint16_t usedRow = usedA ? rowB : rowA;
        RaiseRecordEvent(rError, kccEventDeleteRecord, nullptr, emptyRow);
        RaiseRecordEvent(rError, kccEventNewRecord, nullptr, usedRow);
    }
    mState = kStateIdle;
}

// A quicksort that swaps whole rows in the table, because the comparer is given row numbers and
// compares what stands there at that moment. Values, linked forms and record events therefore
// follow each step, and a failure leaves a valid but partly sorted table.
void zccValueTable::SortRecords(zpError& rError, zccFieldArrayComparator& comparer)
{
    const uint16_t count = GetRecordCount();
    if (rError.IsError() || count < 2)
        return;
    // Entry r tells where the row now at r stood at the start; it has one extra entry so that row
    // numbers index it directly.
    std::unique_ptr<uint16_t[]> start(new (std::nothrow) uint16_t[count + 1]);
    if (start == nullptr) {
        rError = Raised(3, __LINE__, "no memory for the positions of a sort");
        return;
    }
    for (uint16_t r = 0; r <= count; ++r)
        start[r] = r;

    uint16_t lowest = 0;
    uint16_t highest = 0;
    // Stops at the first failing swap: the rows stay as far as they got.
    auto swap = [&](uint16_t a, uint16_t b) {
        SwapRecords(rError, a, b);
        if (rError.IsError())
            return false;
        // The positions follow only after the rows were really exchanged, otherwise ties would be
        // decided by the wrong row. lowest and highest mark the span of rows touched, with 0 for
        // none so far.
        std::swap(start[a], start[b]);
        const uint16_t lo = std::min(a, b);
        const uint16_t hi = std::max(a, b);
        if (lowest == 0 || lo < lowest)
            lowest = lo;
        if (hi > highest)
            highest = hi;
        return true;
    };
    // Ties sort by starting position, which makes the order that of a stable sort.
    auto above = [&](uint16_t row, uint16_t pivot) {
        const int c = comparer.Compare(row, pivot);
        return c > 0 || (c == 0 && start[row] > start[pivot]);
    };
    auto below = [&](uint16_t row, uint16_t pivot) {
        const int c = comparer.Compare(row, pivot);
        return c < 0 || (c == 0 && start[row] < start[pivot]);
    };

    struct Range {
        uint16_t lo;
        uint16_t hi;
    };
    // The larger part waits here and the smaller is sorted next. Each waiting entry thus at least
    // halves the range at work, so 16 places are enough for 65535 rows.
    Range stack[16];
    int depth = 0;
    uint16_t lo = 1;
    uint16_t hi = count;
    for (;;) {
        // The pivot always stands at lo. For five rows or more the middle one is brought there,
        // since taking the first would split rows that are already in order very unevenly; for
        // rows 1 to 9 that is row 5.
        if (hi - lo >= 4 && !swap(static_cast<uint16_t>((lo + hi) / 2), lo))
            break;
        uint16_t i = lo;
        uint16_t j = hi;
        bool failed = false;
        for (;;) {
            // Example with keys 3, 1, 2: j stays at 3, i runs up to 3 and the scan ends. Swapping
            // rows 1 and 3 gives 2, 1, 3 with the pivot in its final place, and rows 1 and 2 go
            // round again.
            while (j > lo && above(j, lo))
                --j;
            ++i;
            while (i < j && below(i, lo))
                ++i;
            if (i >= j)
                break;
            if (!swap(i, j)) {
                failed = true;
                break;
            }
            --j;
        }
        // j has come to rest on the last row that does not belong above the pivot, so this swap
        // leaves smaller rows before j and larger ones after it. Row j is then finished and left
        // out of both parts.
        if (failed || (j != lo && !swap(lo, j)))
            break;
        const uint16_t left = static_cast<uint16_t>(j - lo);
        const uint16_t right = static_cast<uint16_t>(hi - j);
        const Range leftPart{lo, static_cast<uint16_t>(j - 1)};
        const Range rightPart{static_cast<uint16_t>(j + 1), hi};
        // left and right are numbers of rows. A part of 0 or 1 rows is sorted already and its
        // bounds, which may be crossed, are not used.
        if (left > 1 && right > 1) {
            const bool pushRight = right >= left;
            if (depth < 16)
                stack[depth++] = pushRight ? rightPart : leftPart;
            const Range next = pushRight ? leftPart : rightPart;
            lo = next.lo;
            hi = next.hi;
        } else if (left > 1) {
            lo = leftPart.lo;
            hi = leftPart.hi;
        } else if (right > 1) {
            lo = rightPart.lo;
            hi = rightPart.hi;
        } else if (depth > 0) {
            const Range next = stack[--depth];
            lo = next.lo;
            hi = next.hi;
        } else {
            break;
        }
    }
    start.reset();
    // Done once at the end rather than for each swap, over the span the swaps touched. Nothing is
    // refreshed after a failure or when the rows were in order already.
    if (rError.IsOK() && lowest != 0 && FormSetHasAlias())
        RefreshAliasesOfRows(lowest, highest);
}

void zccValueTable::RefreshAliasesOfRows(uint16_t firstRow, uint16_t lastRow)
{
    for (uint32_t r = firstRow; r <= lastRow; ++r) {
        // Each row has its own error, which is dropped, so one form that fails does not keep the
        // aliases of the other rows from being refreshed.
        zpError lookup(0);
        zccValueForm* linked = zccValueForm::DynamicCast(GetRecordLinkedFormChecked(lookup, static_cast<uint16_t>(r)));
        if (linked != nullptr)
            linked->RefreshAliases(lookup, true, true);
    }
}

void zccValueTable::ClearOverrideFlags(zpError& rError)
{
    if (rError.IsError())
        return;
    mForm->LockValues(rError);
    if (rError.IsError())
        return;
    const uint16_t count = GetRecordCount();
    for (uint32_t field = mFirstField; field != 0 && field <= mLastField && rError.IsOK(); ++field) {
        // State and state mask are 0 and the flag mask is bit 7 alone, so the call asks for that
        // one bit to be cleared and leaves the rest of the cell out of it.
        for (uint16_t r = 1; r <= count && rError.IsOK(); ++r)
            mForm->SetValueFlags(rError, static_cast<uint16_t>(field), r, 0, 0, 0, kOverrideFlag, nullptr);
    }
    mForm->UnlockValues();
}
