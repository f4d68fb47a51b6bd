// zctFieldList: the field records of a form template, in two groups.
//
// Attribute 1900 holds the first group of fields and 1901 the second, which
// is numbered after the first. The records are copied into memory on the
// first lock and leave the list on the last unlock, so a form that is not
// being read answers as holding none of them.
//
// The records of the last unlock are kept aside and put back by the next first
// lock instead of being read again (a calculation locks and unlocks the same
// templates thousands of times a run). They are a function of the two blocks as
// the form's attribute cache hands them out, the swap flag and the owner's set
// and id. Invalidation rule: kept records serve only while the form's purge
// generation is the one they were read under (a purge that drops an entry and a
// freeing of block data both move it, which is what tells the form's attribute
// objects to look their blocks up again), with the same swap flag and owner;
// otherwise they go and the blocks are read as before. A purge of the form
// drops them too.
#pragma once

#include <memory>

#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctForm;
class zctFormSet;

class zctFieldList : public zpBase {
public:
    zctFieldList() = default;
    ~zctFieldList() override;

    // The first lock loads both groups; every successful lock is counted.
    zpError Lock(zctForm* form, bool swap);
    zpError Unlock(zctForm* form);

    // 1-based across both groups; 0 when none.
    uint16_t FindField(const zctFormID& id) const;
    const zctFieldRecord* GetField(uint16_t index) const;
    uint16_t GetCount() const { return uint16_t(mCount[0] + mCount[1]); }
    bool IsSecondGroupField(uint16_t index) const { return mCount[0] < index; }
    uint16_t GetLockCount() const { return mLockCount; }
    // Lets the records kept from the last unlock go.
    void DropKept();
    // Whether last unlocks keep their records for the next lock (on by default; the tests
    // compare both ways).
    static void SetKeeping(bool on) noexcept;
    static bool Keeping() noexcept;

private:
    zpError LoadGroup(zctForm* form, int group);
    void FreeGroup(int group);

    uint16_t mNeedsLoad = 1;
    uint16_t mLockCount = 0;
    uint16_t mCount[2] = {0, 0};
    std::unique_ptr<zctFieldRecord[]> mRecords[2];
    uint32_t mGeneration = 0;
    uint8_t mSwap = 0;
    uint8_t mLoadedSwap = 0; // the swap flag the records in hand were read with

    // The records of the last unlock and what they were read under.
    bool mHasKept = false;
    uint8_t mKeptSwap = 0;
    uint16_t mKeptCount[2] = {0, 0};
    std::unique_ptr<zctFieldRecord[]> mKept[2];
    uint32_t mKeptGeneration = 0;
    zctFormSet* mKeptFormSet = nullptr;
    zctFormID mKeptFormID;
};
