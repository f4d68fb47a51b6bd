// Calculation field lists.
#include "Src/Low/AT/PCodCalc/caFldLst.h"

#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads the stored lists of fields that code sections touch and tells whether an external list
// reaches a field that a local list names. Record classes decode one fixed-size entry and define
// its order; list classes wrap a cursor over such records, so SetData has to come before iteration
// or lookup. ReferencesLocalField joins both sides: under a lock on the form's fields it turns
// external field ids into local indexes and looks those up in the local list.
static const char kThisFile[] = "Src/Low/AT/PCodCalc/caFldLst";

void zcaFieldLocalIndex::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 2)
        return;
    // Bytes 01 02 give 258 when swapped and 513 otherwise.
    mIndex = mSwapped ? uint16_t((data[0] << 8) | data[1]) : uint16_t(data[0] | (data[1] << 8));
}

int zcaFieldLocalIndex::Compare(const zpBase& other) const
{
    const auto* theirs = dynamic_cast<const zcaFieldLocalIndex*>(&other);
    uint16_t index = theirs ? theirs->mIndex : 0;
    return mIndex < index ? -1 : mIndex > index ? 1 : 0;
}

void zcaFieldExternalID::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 16)
        return;
    mForm.SetRaw(reinterpret_cast<const char*>(data));
    mField.SetRaw(reinterpret_cast<const char*>(data + 8));
}

int zcaFieldExternalID::Compare(const zpBase& other) const
{
    const auto* theirs = dynamic_cast<const zcaFieldExternalID*>(&other);
    if (!theirs)
        return 0;
    // The form decides first, so in ascending order the records of one form lie side by side;
    // TestRun relies on that when it stops at the first other form.
    int c = mForm.Compare(theirs->mForm);
    return c != 0 ? c : mField.Compare(theirs->mField);
}

// ---------------------------------------------------------------- local lists

uint32_t zcaAttLocalFieldList::GetSize() const
{
    const uint8_t* data = mRecords.GetDataAddress();
    if (!data)
        return 2;
    // Two bytes of count plus two per record: 3 records need 8 bytes, and a block of 7 is reported
    // as unreadable.
    uint64_t size = 2 + 2ull * mRecords.GetCount();
    return size > mRecords.GetDataSize() ? kAttElemUnreadable : uint32_t(size);
}

void zcaAttLocalFieldList::SetData(const uint8_t* data, uint32_t avail) { mRecords.SetData(data, avail); }

uint16_t zcaAttLocalFieldList::GetNext()
{
    zcaFieldLocalIndex record(0, mSwapped);
    return mRecords.GetNext(record) ? record.GetIndex() : 0;
}

bool zcaAttLocalFieldList::Contains(uint16_t index) const
{
    zcaFieldLocalIndex key(index, mSwapped), work(0, mSwapped);
    return mRecords.Find(key, work);
}

// ------------------------------------------------------------- external lists

uint32_t zcaAttExternalFieldList::GetSize() const
{
    const uint8_t* data = mRecords.GetDataAddress();
    if (!data)
        return 2;
    uint64_t size = 2 + 16ull * mRecords.GetCount();
    return size > mRecords.GetDataSize() ? kAttElemUnreadable : uint32_t(size);
}

void zcaAttExternalFieldList::SetData(const uint8_t* data, uint32_t avail) { mRecords.SetData(data, avail); }

bool zcaAttExternalFieldList::GetNext(zctFormID& form, zctFormID& field)
{
    zcaFieldExternalID record;
    if (!mRecords.GetNext(record))
        return false;
    form = record.GetFormID();
    field = record.GetFieldID();
    return true;
}

void zcaAttExternalFieldList::GetAt(zpError& rError, zctFormID& form, zctFormID& field, uint16_t i) const
{
    zcaFieldExternalID record;
    rError = mRecords.GetAt(i, record);
    if (rError.IsOK()) {
        form = record.GetFormID();
        field = record.GetFieldID();
    }
}

bool zcaAttExternalFieldList::Contains(const zctFormID& form, const zctFormID& field) const
{
    zcaFieldExternalID key, work;
    key.Set(form, field);
    return mRecords.Find(key, work);
}

bool zcaAttExternalFieldList::FindForm(zpError& rError, const zctFormID& form, uint16_t& position) const
{
    // False with rError untouched means that the form has no record; false with rError set means
    // that a record could not be read. The position changes only on a hit.
    uint16_t count = mRecords.GetCount();
    zcaFieldExternalID record;
    for (uint16_t i = 0; i < count; ++i) {
        zpError error = mRecords.GetAt(i, record);
        if (error.IsError()) {
            rError = error;
            return false;
        }
        if (record.GetFormID() == form) {
            position = i;
            return true;
        }
    }
    return false;
}

uint16_t zcaAttExternalFieldList::TestRun(zpError& rError, zctForm* form, const zcaAttLocalFieldList& localList,
                                          uint16_t position) const
{
    uint16_t count = mRecords.GetCount();
    zcaFieldExternalID record;
    // Reading this record up front gives the run's form id and turns a position past the end into
    // an error; the loop alone would not run and answer 0.
    zpError error = mRecords.GetAt(position, record);
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    zctFormID run = record.GetFormID();
    for (uint16_t i = position; i < count; ++i) {
        error = mRecords.GetAt(i, record);
        if (error.IsError()) {
            rError = error;
            return 0;
        }
        // With records (A,f1), (A,f2), (B,f1) and position 0, the first two are tested and B ends
        // the walk.
        if (record.GetFormID() != run)
            break;
        // An index of 0 means that the form has no such field, so it is not looked up.
        uint16_t index = form->FindField(record.GetFieldID());
        if (index != 0 && localList.Contains(index))
            return 1;
    }
    return 0;
}

uint16_t zcaAttExternalFieldList::ReferencesLocalField(zpError& rError, zctForm* form,
                                                       const zcaAttLocalFieldList& localList, uint16_t start,
                                                       uint16_t sameTypeForms) const
{
    if (!form)
        return 0;
    form->SetFieldSwap(mSwapped != 0);
    zpError error = form->LockFields();
    if (error.IsError()) {
        rError = error;
        return 0;
    }
    // Errors from here on are kept in walk instead of returning at once, so that UnlockFields runs
    // on each path after a successful lock.
    zpError walk(0);
    uint16_t answer = 0;
    // A start past the last record is the cursor's error, as any unreadable record.
    answer = TestRun(walk, form, localList, start);
    // The parent-form run is tried only when the first run was read without error and found
    // nothing. If there is no such run, walk stays OK and the answer stays 0.
    if (walk.IsOK() && answer == 0 && sameTypeForms) {
        uint16_t first = 0;
        if (FindForm(walk, zctFormID(kcaParentFormID), first))
            answer = TestRun(walk, form, localList, first);
    }
    form->UnlockFields();
    if (walk.IsError()) {
        rError = walk;
        return 0;
    }
    return answer;
}

// -------------------------------------------------------------- the attribute

zcaAttFieldListList::zcaAttFieldListList(uint16_t id, uint16_t swapped)
    : zctAttVarListBase(id, 3, 0, uint8_t(swapped))
{
}

zcaAttFieldListList::zcaAttFieldListList(zctForm* form, uint16_t id, uint16_t swapped)
    : zctAttVarListBase(form, id, 3, 0, uint8_t(swapped))
{
}

zcaAttFieldListList::~zcaAttFieldListList() = default;

zpError zcaAttFieldListList::GetAt(zctAttVarElemBase& element, uint16_t n) const
{
    // Zero has to be refused before the subtraction, which would turn it into 65535. Section 1 is
    // entry 0 of the base list.
    if (n == 0 || n > GetCount())
        return zpError(zpExceptionBase(5, kThisFile, __LINE__, false));
    return zctAttVarListBase::GetAt(uint16_t(n - 1), element);
}
