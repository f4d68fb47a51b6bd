// zcvForm: a form of another version, held by the converter's field numbers.
//
// A conversion form has no template of this version: its layout is the
// converter's form map (map set 1), its number the map's position, and its
// values are records keyed by (field number, row) in a hash table of its own
// with its own string table. The conversion form set holds it; the code
// section reads it, the readers fill it.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/ConvCalc/cvFACach.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"

class zccFieldMap;
class zcvFormSet;

// A new value from the value pool; null when there is no memory.
template <class... Args>
zccValue* zcvNewValue(Args&&... args)
{
    try {
        return new zccValue(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// One level of a form path: a form number and a copy number.
struct zcvPathEntry {
    uint16_t form = 0;
    uint16_t copy = 0;
};

class zcvForm : public zccFormBase {
public:
    zcvForm(zpError& rError, zcvFormSet* formSet, uint8_t fromState, uint16_t mode);
    ~zcvForm() override;

    // --- the data model's operations ---
    int Compare(const zpBase& other) const override;
    uint16_t GetFormType() const override { return mKind; }
    uint16_t GetChangeKind() const override { return 0; }
    void LockValues(zpError& rError) override { Lock(rError); }
    void UnlockValues() override { Unlock(); }
    void LockTemplate(zpError& rError) override;
    void UnlockTemplate(zpError& rError) override;
    using zccFormBase::UnlockTemplate;
    // 213 for field number 0.
    void GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID) override;
    uint16_t GetFieldNumber(zpError& rError, const zctFormID& fieldID) override;
    void Create(zpError& rError, zccFormBase*, zctForm*, const zctFormID&, uint16_t, uint16_t, uint16_t,
                uint16_t) override
    {
        rError = zpError(0);
    }
    // 699 when the maps do not know the form's id.
    void SetFormInfo(zpError& rError, zccLoadContext& lc) override;
    zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
    zccFormHashTable* GetHashTable(zpError&) override { return &mRecords; }
    zccValueStringTable* GetStringTable(zpError&) override { return &mStrings; }
    uint16_t GetStringTableNumber() const override { return mStringTableID; }
    void SetStringTableNumber(uint16_t number) override { mStringTableID = number; }
    bool NextValueInfo(zpError&, zccFileIOValue&, uint16_t&) override { return false; }
    // Reads a stored value form: its record, then its field id map, and remaps the
    // records from the stored field numbers to the converter's.
    void Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t contextValue,
              zccLoadContext& lc, uint16_t loadTables) override;

    void Lock(zpError& rError);
    void Unlock();
    bool IsLocked() const { return mLockCount != 0; }

    // Places a new form: parent (null at top level), id, copy. 10104 for an id
    // the maps lack, 6 for a broken kind rule (the caller deletes the form).
    void Initialize(zpError& rError, zccFormBase* parent, const zctFormID& formID, uint16_t copy, uint16_t word1 = 0,
                    uint16_t word2 = 0);
    // A child of this form; null (deleted) when it cannot be placed, 3 without memory.
    zcvForm* CreateChildForm(zpError& rError, const zctFormID& formID, uint8_t fromState, uint16_t copy,
                             uint16_t mode);

    // Stores a copy of value (null empties) at (field, row) and deletes value.
    // 6: a type the field map does not give, a type outside 1-23, row 0 or
    // past the copies in an array, a row other than 0 outside one.
    void SetValue(zpError& rError, uint16_t field, uint16_t row, zccValue* value, uint16_t extraState);

    // The record at (field, row); without anyState only one that holds a value.
    zccFormValue* GetRecord(uint16_t field, uint16_t row, bool anyState) const;
    // A copy the caller owns (null when there is none).
    zccValue* GetValueCopy(zpError& rError, uint16_t field, uint16_t row, bool anyState);
    uint8_t GetFieldType(uint16_t field) const;
    uint16_t GetMapNumber() const { return mNumber; }
    const zcvAttFormMap& GetFormMap() const { return mMap; }
    zcvFormSet* GetConversionFormSet() const { return mSet; }
    // The next record from the cursor on (505 on an unlocked form with records); false at the end.
    bool NextRecord(zpError& rError, zctFormID* fieldID, uint16_t& row, zccFormValue*& record, bool anyState);
    void ResetCursor() { mCursor = 0; }
    uint16_t GetCursor() const { return mCursor; }
    void SetCursor(uint16_t cursor) { mCursor = cursor; }

    // Remaps records read with a stored file's field numbers to the converter's
    // (stored: number to id). 4 for a valued or overridden record of a stored number stored does not know.
    void RemapRecords(zpError& rError, const zccFieldMap& stored);

    // --- children ---
    using zccFormBase::FindChildByNumber;
    zcvForm* FindChildByNumber(uint16_t number, uint16_t copy) const;
    zcvForm* FindChildByPath(zpError& rError, uint16_t count, const zcvPathEntry* path, bool create);
    zcvForm* FindChildByID(const zctFormID& formID, uint16_t copy) const;
    zcvForm* FindItemizationChild(uint16_t field, uint16_t row) const;
    zcvForm* FindItemizationChildByID(const zctFormID& fieldID, uint16_t row) const;
    uint16_t HighestChildCopyNumber(uint16_t number) const;

    // --- field arrays (0 on errors) ---
    bool RowUsed(zpError& rError, const zctFormID& arrayID, uint16_t row);
    uint16_t LastUsedRow(zpError& rError, const zctFormID& arrayID);
    uint16_t FirstFreeRow(zpError& rError, const zctFormID& arrayID);
    uint16_t UsedRowCount(zpError& rError, const zctFormID& arrayID);
    zcvFieldArrayFormCache& GetArrayRows() { return mArrayRows; }

private:
    void Bind(zpError& rError, Error_t_t unknown);

    zcvFormSet* mSet;
    uint16_t mKind = 0;
    uint16_t mNumber = 0;
    zccFormHashTable mRecords;
    zccValueStringTable mStrings;
    uint16_t mStringTableID = kNoStringTable;
    uint16_t mLockCount = 0;
    uint16_t mCursor = 0;
    zcvFieldArrayFormCache mArrayRows;
    zcvAttFormMap mMap;
    uint16_t mMapLockCount = 0;
    uint8_t mFromState;
    uint16_t mMode;
};
