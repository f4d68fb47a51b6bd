// The whole of zccFormSetInfo and zccFormSetInfoList, the entity stream's form-set directory.

#include "Src/High/CC/CoreIO/ccFSInfo.h"

// Keeps directory records in a counted array and answers questions about them by walking it from
// the front. The lookups by name and by kind bit pass over null places, and the three kind-bit
// pairs share one counter and one selector, which take the test as a pointer to a member function.
// Counting and selecting apply the same test in the same order, so the numbers below a count are
// exactly those the matching selector can answer while the list stays unchanged.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccFSInfo";

zccFormSetInfo::zccFormSetInfo() = default;

// The id is kept signed, so 65535 becomes -1, the value a record has before any id is set.
zccFormSetInfo::zccFormSetInfo(uint16_t id, const zpString& name) : mId(static_cast<int16_t>(id))
{
    mName.Assign(name);
}

zccFormSetInfo::~zccFormSetInfo() = default;

zccFormSetInfoList::zccFormSetInfoList() : zpArrayList(true, 0, 1) {}

zccFormSetInfoList::~zccFormSetInfoList()
{
    DeleteAll();
}

zpError zccFormSetInfoList::Add(zpError& rError, zccFormSetInfo* record)
{
    // An earlier error is handed back and the record is not added.
    if (rError.IsError())
        return rError;
    if (record == nullptr) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no directory record to add"));
        return rError;
    }
    rError = zpArrayList::Add(static_cast<zpBase*>(record));
    return rError;
}

zccFormSetInfo* zccFormSetInfoList::FindByName(const zpString& name) const
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zccFormSetInfo* record = GetAt(i);
        if (record != nullptr && record->GetName() == name)
            return record;
    }
    return nullptr;
}

bool zccFormSetInfoList::Take(zccFormSetInfo* record)
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        if (GetAt(i) == record) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

uint16_t zccFormSetInfoList::Count(Test test) const
{
    uint16_t n = 0;
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zccFormSetInfo* record = GetAt(i);
        if (record != nullptr && (record->*test)())
            ++n;
    }
    return n;
}

// n counts matching records only, from 0. With matches at places 0, 2 and 3, n = 1 passes place 0,
// lowers n to 0 and returns place 2; n = 3 gives null.
zccFormSetInfo* zccFormSetInfoList::GetNth(Test test, uint16_t n) const
{
    for (uint16_t i = 0; i < GetCount(); ++i) {
        zccFormSetInfo* record = GetAt(i);
        if (record != nullptr && (record->*test)()) {
            if (n == 0)
                return record;
            --n;
        }
    }
    return nullptr;
}

uint16_t zccFormSetInfoList::CountKindBit0() const { return Count(&zccFormSetInfo::HasKindBit0); }
uint16_t zccFormSetInfoList::CountKindBit1() const { return Count(&zccFormSetInfo::HasKindBit1); }
uint16_t zccFormSetInfoList::CountKindBit3() const { return Count(&zccFormSetInfo::HasKindBit3); }
zccFormSetInfo* zccFormSetInfoList::GetNthKindBit0(uint16_t n) const { return GetNth(&zccFormSetInfo::HasKindBit0, n); }
zccFormSetInfo* zccFormSetInfoList::GetNthKindBit1(uint16_t n) const { return GetNth(&zccFormSetInfo::HasKindBit1, n); }
zccFormSetInfo* zccFormSetInfoList::GetNthKindBit3(uint16_t n) const { return GetNth(&zccFormSetInfo::HasKindBit3, n); }
