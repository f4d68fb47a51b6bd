// zcvPersistentRecordOrder (1901): on a table record of a source form, the
// destination form set and table its row is carried into and the row's
// position at the last run and the run before.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zcvPersistentRecordOrder : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1901;
    static constexpr uint8_t kMarker = 16;

    zcvPersistentRecordOrder() noexcept = default;
    zcvPersistentRecordOrder(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row);
    ~zcvPersistentRecordOrder() override;

    uint16_t GetClassID() const override { return kClassID; }
    int Compare(const zpBase& other) const override;
    zpError StoreAlt(zosStream& out) override { return zccPersistentBase::StoreAlt(out); }
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override { return zccPersistentBase::LoadAlt(in); }
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void SetTarget(const zpString& formSetID, const zctFormID& tableID, uint16_t order);
    void GetTarget(zpString& formSetID, zctFormID& tableID, uint16_t& order) const;
    uint16_t GetOrder() const { return mOrder; }
    uint16_t GetPreviousOrder() const { return mPrevious; }
    // The current order becomes the previous one.
    void SetOrder(uint16_t order);
    void RevertOrder() { mOrder = mPrevious; }

    static int16_t CompareByOrder(const zpBase* element, const void* key, uintptr_t context);
    static int16_t CompareByRow(const zpBase* element, const void* key, uintptr_t context);

private:
    zpString mFormSet;
    zctFormID mTable;
    uint16_t mOrder = 0;
    uint16_t mPrevious = 0;
};
