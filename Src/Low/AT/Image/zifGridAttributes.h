// The three grid attributes of a form template: per table the continuation
// statement form (4211), per field the column's titles, totals and look
// (4212) and per field the column's row band on the printed page (4213).
//
// Records are read in place, little-endian, each opening with a version
// byte that must be 1 (else 215, thrown). Ids are 8 blank-padded characters.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;

// One column's entry (variable size: the title is length-prefixed).
class zifGridColumnData : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    // Throws 215 for a version other than 1.
    void SetData(const uint8_t* data, uint32_t avail) override;

    void GetTotalFieldID(zctFormID& out) const { out = mTotal; }
    void GetStatementColumnFieldID(zctFormID& out) const { out = mStatementColumn; }
    void GetStatementTotalFieldID(zctFormID& out) const { out = mStatementTotal; }
    zpError GetTitle(zpString& out) const;
    uint16_t GetTitleStyle() const { return mTitleStyle; }
    uint16_t GetTitleAlignment() const { return mTitleAlignment; }
    uint8_t GetValuePlacement() const { return mValuePlacement; }
    uint8_t GetTitlePlacement() const { return mTitlePlacement; }
    uint8_t GetWrap() const { return uint8_t(mFlags & 1); }

    // 0 for a null template or a blank id; 10274 (thrown) for an id that names no field.
    static uint16_t FindFieldIndex(zctForm* formTemplate, const zctFormID& id);
    uint16_t GetTotalFieldIndex(zctForm* formTemplate) const;
    uint16_t GetStatementColumnFieldIndex(zctForm* formTemplate) const;
    // 0 while the statement column field is blank.
    uint16_t GetStatementTotalFieldIndex(zctForm* formTemplate) const;

    // Loads the template's column data, copies the field's entry and unloads it (thrown on failure).
    static void LoadColumnData(zifGridColumnData& entry, zctForm* formTemplate, uint16_t field);

private:
    zctFormID mTotal, mStatementColumn, mStatementTotal;
    zctAttString mTitle;
    zpString mTitleText;
    uint16_t mTitleStyle = 0;
    uint16_t mTitleAlignment = 0;
    uint8_t mValuePlacement = 0;
    uint8_t mTitlePlacement = 0;
    uint8_t mFlags = 0;
    uint32_t mSize = 33;
};

// A column's band on the printed page: 6 bytes.
class zifGridColumnOverflowData : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 6; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetTop() const { return mTop; }
    uint16_t GetBottom() const { return mBottom; }
    uint8_t GetPlacement() const { return mPlacement; }

private:
    uint16_t mTop = 0, mBottom = 0;
    uint8_t mPlacement = 0;
};

// A table's continuation statement form: 9 bytes.
class zifGridTableData : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 1 + mFormID.GetSize(); }
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetFormID(zctFormID& out) const { mFormID.GetFormID(out); }

private:
    zctAttFixFormID mFormID;
};

class zifGridTableDataList : public zctFixSizeFieldArrayData {
public:
    explicit zifGridTableDataList(zctForm* form) : zctFixSizeFieldArrayData(form, 4211) {}
    zpError Load() override;
};

class zifGridColumnDataList : public zctVarSizeFieldData {
public:
    explicit zifGridColumnDataList(zctForm* form) : zctVarSizeFieldData(form, 4212, 4) {}
    zpError Load() override;
};

class zifGridColumnOverflowDataList : public zctFixedSizeFieldData {
public:
    explicit zifGridColumnOverflowDataList(zctForm* form) : zctFixedSizeFieldData(form, 4213) {}
    zpError Load() override;
};
