// zccFormSetInfo and zccFormSetInfoList: the form-set directory of an entity stream.
//
// The directory tells which form sets a stream holds without loading them:
// one record per form-set section, read from the head of the section's
// form-set record (zccFormSetBase::ReadInfo). The entity adds the form sets it
// has in memory; the store and the shared-data file use the directory to
// decide what to carry over.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSetBase;

class zccFormSetInfo : public zpBase {
public:
    zccFormSetInfo();
    zccFormSetInfo(uint16_t id, const zpString& name);
    ~zccFormSetInfo() override;

    void SetIdAndName(uint16_t id, const zpString& name)
    {
        mId = static_cast<int16_t>(id);
        mName.Assign(name);
    }
    void SetId(int16_t id) noexcept { mId = id; }
    int16_t GetId() const noexcept { return mId; }
    void SetName(const zpString& name) { mName.Assign(name); }
    const zpString& GetName() const noexcept { return mName; }
    void SetFormSet(zccFormSetBase* formSet) noexcept { mFormSet = formSet; }
    zccFormSetBase* GetFormSet() const noexcept { return mFormSet; }
    bool HasFormSet() const noexcept { return mFormSet != nullptr; }
    void SetKindBit0(uint16_t v) noexcept { mKindBit0 = v; }
    bool HasKindBit0() const noexcept { return mKindBit0 != 0; }
    void SetKindBit1(uint16_t v) noexcept { mKindBit1 = v; }
    bool HasKindBit1() const noexcept { return mKindBit1 != 0; }
    void SetKindBit3(uint16_t v) noexcept { mKindBit3 = v; }
    bool HasKindBit3() const noexcept { return mKindBit3 != 0; }
    void SetMismatch(uint16_t v) noexcept { mMismatch = v; }
    bool HasMismatch() const noexcept { return mMismatch != 0; }
    void SetRecordWord(uint32_t v) noexcept { mDataVersion = v; }
    uint32_t GetRecordWord() const noexcept { return mDataVersion; }

private:
    int16_t mId = -1;
    zpString mName;
    zccFormSetBase* mFormSet = nullptr;
    uint16_t mKindBit1 = 0;
    uint16_t mKindBit0 = 0;
    uint16_t mKindBit3 = 0;
    uint16_t mMismatch = 0;
    uint32_t mDataVersion = 0;
};

// Owns its records.
class zccFormSetInfoList : public zpArrayList {
public:
    zccFormSetInfoList();
    ~zccFormSetInfoList() override;

    // Error 6 for a null record (the list is unchanged).
    zpError Add(zpError& rError, zccFormSetInfo* record);
    zccFormSetInfo* FindByName(const zpString& name) const;
    zccFormSetInfo* GetAt(uint16_t index) const
    {
        return static_cast<zccFormSetInfo*>(static_cast<zpBase*>(zpArrayList::GetAt(index)));
    }
    // Takes the record out without deleting it; false when it is not listed.
    bool Take(zccFormSetInfo* record);

    uint16_t CountKindBit0() const;
    uint16_t CountKindBit1() const;
    uint16_t CountKindBit3() const;
    zccFormSetInfo* GetNthKindBit0(uint16_t n) const;
    zccFormSetInfo* GetNthKindBit1(uint16_t n) const;
    zccFormSetInfo* GetNthKindBit3(uint16_t n) const;

private:
    using Test = bool (zccFormSetInfo::*)() const;
    uint16_t Count(Test test) const;
    zccFormSetInfo* GetNth(Test test, uint16_t n) const;
};
