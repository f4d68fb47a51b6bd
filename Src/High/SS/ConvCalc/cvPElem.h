// zcvPersistentElement (1903): on a table record of a destination form, the
// source form set and table its row is filled from and the row's position at the last run.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zcvPersistentElement : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1903;
    static constexpr uint8_t kMarker = 32;

    zcvPersistentElement() noexcept = default;
    zcvPersistentElement(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row);
    ~zcvPersistentElement() override;

    uint16_t GetClassID() const override { return kClassID; }
    int Compare(const zpBase& other) const override;
    zpError StoreAlt(zosStream& out) override { return zccPersistentBase::StoreAlt(out); }
    zpError Store(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override { return zccPersistentBase::LoadAlt(in); }
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void SetSource(const zpString& formSetID, const zctFormID& tableID);
    void GetSource(zpString& formSetID, zctFormID& tableID) const;
    uint16_t GetRowValue() const { return mRow; }
    void SetRowValue(uint16_t row) { mRow = row; }

    static int16_t CompareByRow(const zpBase* element, const void* key, uintptr_t context);

private:
    zpString mFormSet;
    zctFormID mTable;
    uint16_t mRow = 0;
};
