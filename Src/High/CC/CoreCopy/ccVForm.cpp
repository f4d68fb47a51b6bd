// zccValueForm: storage, the value lock and reading values.
#include "Src/High/CC/CoreCopy/ccVForm.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/zpBigArrayList.h"

// Keeps a form's values in its own hash table and their texts in its own string table, which the
// constructor registers under a number and the destructor removes again. Readers bracket their
// work with LockValues and UnlockValues, which nest. Field numbers and IDs are resolved by the
// template, or by a kept field map when there is no template. Value events that were deferred are
// flushed before any other event is dispatched.
zccValueForm::zccValueForm(zpError& rError, zccFormSet* formSet)
    : zccForm(rError, formSet), mStrings(512, 512, 64, 64)
{
    if (rError.IsError())
        return;
    mStringTableNumber = zccValueStringTable::RegisterBuffer(rError, &mStrings, kNoStringTable);
}

zccValueForm::~zccValueForm()
{
    // Destroy normally takes the registration away; a form deleted without it
    // must not leave the directory pointing at freed memory.
    if (mStringTableNumber != kNoStringTable && zccValueStringTable::FindBuffer(mStringTableNumber) == &mStrings)
        zccValueStringTable::RemoveBuffer(mStringTableNumber);
    // Changes still waiting in the log are discarded here, not raised as events.
    if (mChangeLog != nullptr) {
        mChangeLog->DeleteAll();
        delete mChangeLog;
        mChangeLog = nullptr;
    }
    FreeAliasReferences();
    ReplaceFieldMap(nullptr);
}

zccValueForm* zccValueForm::DynamicCast(zpBase* object)
{
    return object != nullptr && object->GetClassID() == kClassID ? static_cast<zccValueForm*>(object) : nullptr;
}

const zccValueForm* zccValueForm::DynamicCast(const zpBase* object)
{
    return object != nullptr && object->GetClassID() == kClassID ? static_cast<const zccValueForm*>(object) : nullptr;
}

void zccValueForm::FreeAliasReferences()
{
    delete[] mAliasReferences;
    mAliasReferences = nullptr;
    mAliasedFormCount = 0;
}

// Locks are counted: only the first one locks the table and only the last unlock releases it.
// After two locks and one unlock the values are still available.
void zccValueForm::LockValues(zpError& rError)
{
    if (rError.IsError())
        return;
    rError = zpError(0);
    if (mValueLockCount == 0)
        mValues.LockAll();
    ++mValueLockCount;
}

void zccValueForm::UnlockValues()
{
    // A surplus unlock is ignored, so the count cannot drop below zero.
    if (mValueLockCount == 0)
        return;
    if (--mValueLockCount == 0)
        mValues.UnlockAll();
}

void zccValueForm::GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID)
{
    if (GetFormTemplate() != nullptr || mFieldMap == nullptr) {
        zccForm::GetFieldIDByNumber(rError, fieldNumber, fieldID);
        return;
    }
    FieldMapIDOfNumber(rError, fieldNumber, fieldID);
}

uint16_t zccValueForm::GetFieldNumber(zpError& rError, const zctFormID& fieldID)
{
    if (GetFormTemplate() != nullptr || mFieldMap == nullptr)
        return zccForm::GetFieldNumber(rError, fieldID);
    return FieldMapNumberOfID(fieldID);
}

zccFormHashTable* zccValueForm::GetHashTable(zpError&) { return &mValues; }

zccValueStringTable* zccValueForm::GetStringTable(zpError&) { return &mStrings; }

// Any error passed in is cleared, unlike in LockValues. An entry without the has-value flag is
// returned only if includeEmpty is set; otherwise it looks the same as a missing one.
zccFormValue* zccValueForm::GetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, bool includeEmpty)
{
    rError = zpError(0);
    // The chains of a small form are short: walking one costs less than
    // building the index for the few reads a form gets.
    constexpr uint16_t kWalkedCount = 128;
    uint16_t last = 0;
    // A table of 128 entries is still walked; from 129 on the index is used.
    zccFormValue* entry = mValues.GetCount() <= kWalkedCount ? mValues.FindEntry(fieldNumber, elementIndex, last)
                                                             : mValues.Find(fieldNumber, elementIndex);
    if (entry == nullptr)
        return nullptr;
    if (includeEmpty || (entry->GetStateFlags() & zccFormValue::kStateHasValue) != 0)
        return entry;
    return nullptr;
}

uint16_t zccValueForm::GetMaxElementIndex(uint16_t firstField, uint16_t lastField, bool includeEmpty) const
{
    return mValues.MaxElementIndex(firstField, lastField, includeEmpty);
}

// Flushing first keeps the order, so listeners see earlier value changes before this event. A
// failed flush does not hold the event back, and its error is reported only if the dispatch
// succeeds.
void zccValueForm::DispatchEvent(zpError& rError, zccEvent& event)
{
    zpError flushError(0);
    if (mChangeLog != nullptr)
        FlushDeferredEvents(flushError, nullptr);
    zccForm::DispatchEvent(rError, event);
    if (!rError.IsError() && flushError.IsError())
        rError = flushError;
}
