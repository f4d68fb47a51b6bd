// zctFieldList: the field records of a form template, in two groups.
//
// Attribute 1900 holds the first group of fields and 1901 the second, which
// is numbered after the first. The records are copied into memory on the
// first lock and dropped on the last unlock, so a form that is not being read
// holds none of them.
#pragma once

#include <memory>

#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctForm;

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

private:
    zpError LoadGroup(zctForm* form, int group);
    void FreeGroup(int group);

    uint16_t mNeedsLoad = 1;
    uint16_t mLockCount = 0;
    uint16_t mCount[2] = {0, 0};
    std::unique_ptr<zctFieldRecord[]> mRecords[2];
    uint32_t mGeneration = 0;
    uint8_t mSwap = 0;
};
