// The whole of the alias table and the value alias list: binding, row forms and value copies.

#include "Src/High/CC/CoreCopy/ccAlsTbl.h"

#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccAlsUt.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pList.h"

// Presents target forms through an alias in two ways: as table rows and as individual values. The
// table resolves its mapping on first use and keeps it until unbound; row calls then either
// forward to a real target table or answer from the copy numbers of forms. The value side copies
// target values into pooled objects, which their list keeps sorted for binary search and owns. The
// iterator holds one target at a time with its field map loaded and its values locked, and pairs
// each matching value with an alias field and element, which stay readable until the following
// step.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccAlsTbl";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// The shared answer for row operations that need real records. Callers reach it either after
// finding the table unmapped or straight away, without looking at the binding at all.
void Refuse(zpError& rError, uint32_t line)
{
    ccalias::Refuse(rError, kThisFile, line, "the rows of this alias table are forms");
}

using ccalias::LastCopy;

// When forms stand for rows, the row number is the last copy number of the form's path, so numbers
// may have gaps and need not match the form's place in the list.
uint16_t RowOf(const zccForm* form)
{
    return LastCopy(form->GetCopyPath());
}

}  // namespace

// ------------------------------------------------------------------- alias table

zccAliasTable::zccAliasTable(zccFormAlias* aliasForm) : mAliasForm(aliasForm) {}

zccAliasTable::~zccAliasTable() = default;

zccForm* zccAliasTable::GetForm()
{
    return mAliasForm;
}

// An error already set on entry leaves the present binding untouched. Otherwise the old binding is
// dropped first and mBound is set last, so a failure on the way makes EnsureBound try again.
void zccAliasTable::Bind(zpError& rError)
{
    if (rError.IsError() || mAliasForm == nullptr)
        return;
    uint16_t targetTable = 0;
    zccForm* target = nullptr;
    zctFormID formID;
    uint16_t rowLimit = 0;
    // A failed binding leaves the table unbound, whatever it was bound to before.
    mBound = 0;
    mMapped = 0;
    mTargetTable = nullptr;
    mRowParent = nullptr;
    mAliasForm->MapTableToTarget(rError, GetTableNumber(), targetTable, target, formID, rowLimit);
    if (rError.IsError())
        return;
    mRowFormID = formID;
    mRowLimit = rowLimit;
    // A nonzero table number means that rows are records of that table. Zero means that rows are
    // forms: the children of target, or, when target is null, forms taken from the whole form set.
    if (targetTable != 0) {
        mMapped = 1;
        // A mapping without a target form still counts as bound and mapped. Row calls must
        // therefore test mTargetTable for null and then answer as an empty table would.
        mTargetTable = target != nullptr ? target->GetTableOfArray(rError, targetTable) : nullptr;
        if (rError.IsError())
            return;
    } else {
        mRowParent = target;
    }
    mBound = 1;
}

void zccAliasTable::EnsureBound()
{
    if (mBound != 0)
        return;
    // The error stays local, so callers don't learn of a failed binding from here; they go on with
    // whatever state Bind left.
    zpError error(0);
    Bind(error);  // a failed binding leaves the table unbound: the next use tries again
}

// Calls f for each row form until it returns false. A row parent takes precedence over the form
// set, and its children are filtered by form ID because it may hold other forms too.
template <class F>
void zccAliasTable::ForEachRowForm(F f)
{
    zccFormSet* formSet = nullptr;
    if (mAliasForm != nullptr)
        if (zccFormSetAlias* aliasSet = mAliasForm->GetFormSetAlias())
            formSet = aliasSet->GetTarget();
    // Pointers are gathered before the first call, so f never runs while the child list or the
    // form set's list is being walked.
    std::vector<zccForm*> forms;
    if (mRowParent != nullptr) {
        for (uint16_t i = 0; i < mRowParent->GetChildCount(); ++i) {
            auto* child = static_cast<zccForm*>(mRowParent->GetChildAt(i));
            if (child != nullptr && child->GetFormID() == mRowFormID)
                forms.push_back(child);
        }
    } else if (formSet != nullptr) {
        for (zccFormBase* form : formSet->GetFormsByFormID(mRowFormID))
            forms.push_back(static_cast<zccForm*>(form));
    }
    for (zccForm* form : forms)
        if (!f(form))
            return;
}

zccRecord* zccAliasTable::GetRecord(zpError& rError, uint16_t row)
{
    EnsureBound();
    if (mMapped == 0) {
        Refuse(rError, __LINE__);
        return nullptr;
    }
    // Null without an error means that there is no target table; the row is passed on without a
    // check against mRowLimit.
    return mTargetTable != nullptr ? mTargetTable->GetRecord(rError, row) : nullptr;
}

zccForm* zccAliasTable::GetRecordLinkedForm(zpError& rError, uint16_t row)
{
    EnsureBound();
    zctFormID linkedID;
    if (!GetLinkedFormID(rError, linkedID) || rError.IsError() || mAliasForm == nullptr)
        return nullptr;
    return zccFormSet::FindFormNear(mAliasForm, linkedID, row);
}

uint16_t zccAliasTable::GetLastUsedRow(bool)
{
    EnsureBound();
    if (mMapped != 0) {
        return mTargetTable != nullptr ? mTargetTable->GetLastUsedRow(false) : 0;
    }
    // The forms need not come in row order, so the highest number is sought over all of them and
    // then capped: copies 1 and 5 with a limit of 3 give 3.
    uint16_t highest = 0;
    ForEachRowForm([&](zccForm* form) {
        if (RowOf(form) > highest)
            highest = RowOf(form);
        return true;
    });
    return highest < mRowLimit ? highest : mRowLimit;
}

uint16_t zccAliasTable::GetFirstFreeRow(bool)
{
    EnsureBound();
    if (mMapped != 0) {
        // With no target table, row 1 counts as free. A row past the alias's limit becomes 0,
        // which is also the answer for a full table, even if the target itself has room.
        const uint16_t row = mTargetTable != nullptr ? mTargetTable->GetFirstFreeRow(false) : 1;
        return row > mRowLimit ? 0 : row;
    }
    // The first copy number not in use, up to the row limit (0 when all are used).
    std::vector<bool> used(static_cast<size_t>(mRowLimit) + 1, false);
    ForEachRowForm([&](zccForm* form) {
        if (RowOf(form) <= mRowLimit)
            used[RowOf(form)] = true;
        return true;
    });
    // Copies 1, 2 and 4 with a limit of 5 give 3. The test for 0 ends the loop at a limit of
    // 65535, where the 16-bit row wraps around and would otherwise never exceed the limit.
    for (uint16_t row = 1; row <= mRowLimit && row != 0; ++row)
        if (!used[row])
            return row;
    return 0;
}

uint16_t zccAliasTable::CountUsedRecords(bool)
{
    EnsureBound();
    if (mMapped != 0) {
        const uint16_t count = mTargetTable != nullptr ? mTargetTable->CountUsedRecords(false) : 0;
        return count < mRowLimit ? count : mRowLimit;
    }
    uint16_t count = 0;
    ForEachRowForm([&](zccForm* form) {
        // Returning false ends the whole walk, so forms listed after the first one above the limit
        // are not counted. The result thus depends on the listing order.
        if (RowOf(form) > mRowLimit)
            return false;
        ++count;
        return true;
    });
    return count < mRowLimit ? count : mRowLimit;
}

// Creates no records: it binds anew even when already bound and, unlike EnsureBound, hands the
// error to the caller.
void zccAliasTable::InitializeRecords(zpError& rError, bool)
{
    Bind(rError);
}

bool zccAliasTable::IsRecordUsed(zpError& rError, uint16_t row)
{
    if (rError.IsError())
        return false;
    EnsureBound();
    // The limit applies to both kinds of binding and is tested after EnsureBound, which supplies
    // it. Asking about a higher row is an error 6 rather than a plain no.
    if (row > mRowLimit) {
        rError = Coded(6, __LINE__, "a row above the table's row limit");
        return false;
    }
    if (mMapped != 0)
        return mTargetTable != nullptr && mTargetTable->IsRecordUsed(rError, row);
    bool used = false;
    ForEachRowForm([&](zccForm* form) {
        used = RowOf(form) == row;
        return !used;
    });
    return used;
}

zccRecord* zccAliasTable::CreateRecord(zpError& rError, uint16_t row, uint8_t usedFlag, zccForm* linkedForm)
{
    EnsureBound();
    if (mMapped == 0) {
        Refuse(rError, __LINE__);
        return nullptr;
    }
    return mTargetTable != nullptr ? mTargetTable->CreateRecord(rError, row, usedFlag, linkedForm) : nullptr;
}

void zccAliasTable::CheckInsert(zpError& rError, uint16_t, uint16_t)
{
    Refuse(rError, __LINE__);
}

void zccAliasTable::InsertRecords(zpError& rError, uint16_t, uint16_t, zpArrayList*)
{
    Refuse(rError, __LINE__);
}

// Both ends of the range are included: rows 2 to 3 of copies 1, 2, 3 and 4 delete copies 2 and 3.
// A mapped table leaves the range to its target.
void zccAliasTable::DeleteRecords(zpError& rError, uint16_t fromRow, uint16_t toRow)
{
    if (rError.IsError())
        return;
    EnsureBound();
    if (mMapped != 0) {
        if (mTargetTable != nullptr)
            mTargetTable->DeleteRecords(rError, fromRow, toRow);
        return;
    }
    // Deletion is kept out of the walk: the matching forms are collected first, so removing one
    // can't disturb the search for the others.
    std::vector<zccForm*> doomed;
    ForEachRowForm([&](zccForm* form) {
        if (RowOf(form) >= fromRow && RowOf(form) <= toRow)
            doomed.push_back(form);
        return true;
    });
    for (zccForm* form : doomed) {
        form->Delete(rError);
        if (rError.IsError())
            break;
    }
    // Reached after a failed deletion too, since earlier forms may already be gone. The next row
    // operation maps again instead of relying on pointers taken before the deletions.
    Unbind();
}

void zccAliasTable::SortRecords(zpError& rError, zccFieldArrayComparator& comparer)
{
    EnsureBound();
    if (mMapped == 0) {
        Refuse(rError, __LINE__);
        return;
    }
    if (mTargetTable != nullptr)
        mTargetTable->SortRecords(rError, comparer);
}

void zccAliasTable::ClearOverrideFlags(zpError& rError)
{
    Refuse(rError, __LINE__);
}

// Null covers both a table whose rows are forms and a missing target table; unlike GetRecord, it
// has no way to report which.
zccRecord* zccAliasTable::GetRecordAt(uint16_t row)
{
    EnsureBound();
    return mMapped != 0 && mTargetTable != nullptr ? mTargetTable->GetRecordAt(row) : nullptr;
}

void zccAliasTable::SwapRecords(zpError& rError, uint16_t, uint16_t)
{
    Refuse(rError, __LINE__);
}

// ------------------------------------------------------------------- alias values

namespace {

// Never destroyed: an alias freed by another file's static at exit still finds it.
zpPool& ValuePool()
{
    static zpPool* const pool = new zpPool(sizeof(zccFormValueAlias));
    return *pool;
}

}  // namespace

// Being noexcept, a null from here makes the new expression yield null without running the
// constructor, so code that creates an alias value must test the pointer.
void* zccFormValueAlias::operator new(size_t) noexcept
{
    // The class is final: every allocation is one block of the pool.
    return ValuePool().Alloc();
}

void zccFormValueAlias::operator delete(void* block) noexcept
{
    ValuePool().Free(block);
}

zccFormValueAlias::zccFormValueAlias(zpError& rError, const zccFormValue* targetValue, uint16_t aliasField,
                                     uint16_t aliasElement, zctForm* aliasTemplate)
{
    if (rError.IsError())
        return;
    // The field number must be in place before Fill, which uses it to look up the format in the
    // alias template.
    mFieldNumber = aliasField;
    mElementIndex = aliasElement;
    Fill(rError, targetValue, aliasTemplate);
}

zccFormValueAlias::~zccFormValueAlias() = default;

void zccFormValueAlias::Refresh(zpError& rError, const zccFormValue* targetValue, zctForm* aliasTemplate)
{
    if (rError.IsError())
        return;
    // The alias flags are off while the target value is assigned over the old one; Fill sets them
    // again at its end. If the assignment fails, they stay off.
    ClearFlags(kAliasFlagMask);
    Fill(rError, targetValue, aliasTemplate);
}

void zccFormValueAlias::Fill(zpError& rError, const zccFormValue* targetValue, zctForm* aliasTemplate)
{
    if (targetValue != nullptr) {
        Assign(rError, targetValue, zccValue::GetDefaultTableNumber());
        if (rError.IsError())
            return;
        // The state flags are taken over in a step of their own after the assignment. With a null
        // target, value and state stay as they were, and only format and alias flags are set.
        mStateFlags = targetValue->GetStateFlags();
    }
    // The format comes from the alias's own template, not from the target, so the same value can
    // be shown differently in the two forms. If the fields can't be locked or the field is
    // unknown, the format is left alone and no error is raised.
    if (aliasTemplate != nullptr && aliasTemplate->LockFields().IsOK()) {
        if (const zctFieldRecord* field = aliasTemplate->GetField(mFieldNumber))
            mFormatCode = field->GetFormat();
        aliasTemplate->UnlockFields();
    }
    SetFlags(kAliasFlagMask);
}

zccFormValueAliasList::zccFormValueAliasList(zpError&) : zpArrayList(false, 100, 50) {}

zccFormValueAliasList::~zccFormValueAliasList()
{
    // The list owns its entries, so they are deleted here. The index counts down from the end and
    // is used as i - 1, which keeps the unsigned counter from passing below 0.
    for (uint16_t i = GetCount(); i > 0; --i) {
        zccFormValueAlias* entry = GetEntry(static_cast<uint16_t>(i - 1));
        if (entry != nullptr) {
            entry->ClearFlags(zccFormValueAlias::kAliasFlagMask);
            delete entry;
        }
    }
}

// Binary search over the order by field, then element; entries must not be null. With (3,1),
// (3,2), (5,0), a search for (4,0) finds (3,2) before it, then (5,0) not before it, and returns 2,
// the place to insert. A key beyond the last entry returns the count.
uint16_t zccFormValueAliasList::LowerBound(uint16_t fieldNumber, uint16_t elementIndex) const
{
    uint16_t low = 0, high = GetCount();
    while (low < high) {
        const uint16_t mid = static_cast<uint16_t>(low + (high - low) / 2);
        const zccFormValueAlias* entry = GetEntry(mid);
        const bool before = entry->GetFieldNumber() < fieldNumber ||
                            (entry->GetFieldNumber() == fieldNumber && entry->GetElementIndex() < elementIndex);
        if (before)
            low = static_cast<uint16_t>(mid + 1);
        else
            high = mid;
    }
    return low;
}

zccFormValueAlias* zccFormValueAliasList::Find(uint16_t fieldNumber, uint16_t elementIndex) const
{
    const uint16_t at = LowerBound(fieldNumber, elementIndex);
    zccFormValueAlias* entry = at < GetCount() ? GetEntry(at) : nullptr;
    return entry != nullptr && entry->GetFieldNumber() == fieldNumber && entry->GetElementIndex() == elementIndex
               ? entry
               : nullptr;
}

// Ownership passes in every case, so the caller must not use the entry after an error. Duplicates
// are not refused: a second entry with the same key goes in front of the first, and Find then
// returns the newer one.
void zccFormValueAliasList::AddEntry(zpError& rError, zccFormValueAlias* entry)
{
    if (entry == nullptr)
        return;
    if (rError.IsError()) {
        delete entry;
        return;
    }
    rError = InsertAt(LowerBound(entry->GetFieldNumber(), entry->GetElementIndex()), entry);
    if (rError.IsError())
        delete entry;
}

// ------------------------------------------------------------------- the walk

zccAliasValueIterator::zccAliasValueIterator(zpError& rError, zccFormAlias* aliasForm, uint16_t inForce)
    : mAlias(aliasForm), mInForce(inForce)
{
    if (rError.IsError())
        return;
    if (aliasForm == nullptr || aliasForm->GetFieldAliasMap() == nullptr) {
        rError = Coded(6, __LINE__, "the alias form has no field-alias map");
        mDone = true;
        return;
    }
    mAliasFormID = aliasForm->GetFormID();
    mAliasCopy = LastCopy(aliasForm->GetCopyPath());
    mReferenceCount = aliasForm->GetFormAliasCount();
}

// A walk may be abandoned halfway, and the current target would otherwise stay locked and its map
// loaded.
zccAliasValueIterator::~zccAliasValueIterator()
{
    EndTarget();
}

void zccAliasValueIterator::EndTarget()
{
    // Each pointer is set only once its lock or load has succeeded, so this undoes exactly what
    // was done and may be called repeatedly or after a partial start.
    if (mTarget != nullptr)
        mTarget->UnlockValues();
    if (mTargetMap != nullptr)
        mTargetMap->Unload();
    mTarget = nullptr;
    mTargetMap = nullptr;
    mHash = nullptr;
    mEntryCount = 0;
    mEntry = 0;
}

// False means an error only. A target without a field map returns true with mTarget still null,
// which makes Next move on to the following form.
bool zccAliasValueIterator::StartTarget(zpError& rError, zccForm* target)
{
    zccValueFormSet* set = zccValueFormSet::DynamicCast(target->GetFormSet());
    zctAliasCacheFile* cache = set != nullptr ? set->GetAliasCache() : nullptr;
    zctAliasedFieldMap* map = cache != nullptr ? cache->FindAliasedFieldMap(rError, target->GetFormID()) : nullptr;
    if (rError.IsError())
        return false;
    if (map == nullptr)
        return true;  // nothing of this target shows in the alias
    rError = map->Load();
    if (rError.IsError())
        return false;
    // Recorded before the values are locked, so that EndTarget unloads the map if the lock fails.
    mTargetMap = map;
    target->LockValues(rError);
    if (rError.IsError())
        return false;
    mTarget = target;
    mHash = target->GetHashTable(rError);
    if (rError.IsError())
        return false;
    mEntryCount = mHash != nullptr ? mHash->GetCount() : 0;
    mEntry = 0;
    return true;
}

// Resumes where the last call stopped. The target of a returned value stays locked until a later
// call leaves that target or the iterator is destroyed.
zccFormValue* zccAliasValueIterator::Next(zpError& rError)
{
    if (mDone || rError.IsError())
        return nullptr;
    zccAliasReference* references = mAlias->GetTargetReferences();
    for (;;) {
        while (mTarget != nullptr && mEntry < mEntryCount) {
            // The position moves on before the value is examined, so neither a skipped nor a
            // returned value is seen twice.
            zccFormValue* value = mHash->GetAt(mEntry++);
            if (value == nullptr || mTargetMap == nullptr)
                continue;
            uint16_t field = 0, element = 0;
            if (Match(*mTargetMap, mInForce, mAliasFormID, mAliasCopy, *mTarget, value->GetFieldNumber(),
                      value->GetElementIndex(), field, element)) {
                mAliasField = field;
                mAliasElement = element;
                return value;
            }
        }
        EndTarget();
        // The next registered target: positions of the current reference, then the following references.
        zccForm* next = nullptr;
        while (next == nullptr && references != nullptr && mReference < mReferenceCount) {
            const zccAliasReference& reference = references[mReference];
            if (!mStarted) {
                mStarted = true;
                // Mode 1 uses positions 1 up to the reference's count; other modes have the single
                // position 0. A mode 1 reference with count 2 gives 1 and 2, and 3 then moves on
                // to the next reference. Positions without a form are passed over.
                mPosition = reference.GetMode() == 1 ? 1 : 0;
            } else {
                ++mPosition;
            }
            const uint16_t last = reference.GetMode() == 1 ? reference.GetCount() : 0;
            if (mPosition > last) {
                ++mReference;
                mStarted = false;
                continue;
            }
            next = reference.GetFormAt(mPosition);
        }
        if (next == nullptr) {
            mDone = true;
            return nullptr;
        }
        if (!StartTarget(rError, next)) {
            EndTarget();
            mDone = true;
            return nullptr;
        }
    }
}

bool zccAliasValueIterator::Match(const zctAliasedFieldMap& map, uint16_t onlyInForce, const zctFormID& aliasFormID,
                                  uint16_t wantedRow, const zccForm& targetForm, uint16_t fieldNumber, uint16_t row,
                                  uint16_t& outField, uint16_t& outElement)
{
    const uint16_t count = map.GetEntryCount(fieldNumber);
    if (count == 0)
        return false;
    // The map keeps the entries of one field in a consecutive run, so first and count cover them
    // all.
    const uint16_t first = map.GetFirstEntry(fieldNumber);
    bool found = false;
    for (uint16_t k = 0; k < count; ++k) {
        zctAliasedField entry;
        zctAliasedForm form;
        if (map.GetEntry(static_cast<uint16_t>(first + k), entry, form).IsError())
            continue;
        if (onlyInForce != 0 && entry.TestFlag0() == 0)
            continue;
        if (form.GetFormID() != aliasFormID)
            continue;
        // Row 0 always applies. With flag 1 set, rows up to the source row count apply: of 5
        // source rows, row 3 fits and row 6 does not. Otherwise the row must equal the alias
        // form's own copy number, so copy 2 of the alias sees only row 2.
        const bool matches = row == 0 || (entry.TestFlag1() != 0 ? row <= entry.GetSourceRows() : row == wantedRow);
        // Once one entry applied, every later entry of the alias form sets the outputs too.
        if (!matches && !found)
            continue;
        found = true;
        outField = entry.GetSourceField();
        // The element is normally the value's row. The form's flag 1 replaces it with the target
        // form's copy number, so row 3 of copy 2 shows at element 2; flag 2 alone gives element 0.
        outElement = row;
        if (form.TestFlag1() != 0)
            outElement = LastCopy(targetForm.GetCopyPath());
        else if (form.TestFlag2() != 0)
            outElement = 0;
    }
    return found;
}
