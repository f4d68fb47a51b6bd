// zctAttTabOrder: the keyboard order of a form's fields (attribute 2110).
//
// One block holds five lists behind a version word and their offsets: the
// tab order itself (fields, and tables standing for their rows), the order
// inside each table, and three maps from a field (or an arrayed field, or a
// table field) back to its place in the order.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

inline constexpr uint16_t kTabOrderTableEntry = 65000;

// Field index (65000 = a table) and the table's tab-order number.
class zctAttTabOrderEntry : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool IsField() const { return mField != kTabOrderTableEntry; }
    uint16_t mField = 0;
    uint16_t mTable = 0;
};

class zctAttTabOrderList : public zctAttFixListPartBase {
public:
    zctAttTabOrderList() : zctAttFixListPartBase(0, 0) {}
};

class zctAttTableTabOrderEntry : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t mField = 0;
};

// A 16-bit value, then the table's own tab order.
class zctAttTableTabOrder : public zctAttVarElemBase {
public:
    zctAttTableTabOrder() : mList(0, 0) {}
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetCount() const { return mList.GetCount(); }
    // The field index of entry index; 0 beyond the count.
    uint16_t GetAt(uint16_t index) const;
    uint16_t GetValue() const { return mValue; }

private:
    uint16_t mValue = 0;
    bool mBound = false;
    zctAttFixListPartBase mList;
};

class zctAttTableTabOrderList : public zctAttVarListPartBase {
public:
    zctAttTableTabOrderList() : zctAttVarListPartBase(1, 0, 0) {}
};

// Field index (key), tab position.
class zctAttTabOrderFieldMapEntry : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    uint16_t mField = 0;
    uint16_t mPosition = 0;
};

// Field index and array index (key), tab position.
class zctAttTabOrderArrayedFieldMapEntry : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 6; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    uint16_t mField = 0;
    uint16_t mArrayIndex = 0;
    uint16_t mPosition = 0;
};

// Field index (key), two values.
class zctAttTabOrderTableFieldMapEntry : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 6; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    uint16_t mField = 0;
    uint16_t mFirst = 0;
    uint16_t mSecond = 0;
};

class zctAttTabOrderFieldMap : public zctAttFixListPartBase {
public:
    zctAttTabOrderFieldMap() : zctAttFixListPartBase(1, 0) {}
};
class zctAttTabOrderArrayedFieldMap : public zctAttFixListPartBase {
public:
    zctAttTabOrderArrayedFieldMap() : zctAttFixListPartBase(1, 0) {}
};
class zctAttTabOrderTableFieldMap : public zctAttFixListPartBase {
public:
    zctAttTabOrderTableFieldMap() : zctAttFixListPartBase(1, 0) {}
};

class zctAttTabOrder : public zctAttBase {
public:
    zctAttTabOrder() : zctAttBase(2110) {}
    explicit zctAttTabOrder(zctForm* form) : zctAttBase(form, 2110) {}
    ~zctAttTabOrder() override;

    // 203 without data; 215 (unloaded again) for a version other than 1.
    zpError Load() override;
    zpError Unload() override;

    uint16_t GetCount() const { return mOrder.GetCount(); }
    void GetEntry(uint16_t index, uint16_t& field, uint16_t& table) const;
    uint16_t GetFieldOfEntry(uint16_t index) const;
    // Binds the table order that entry index names; 5 when out of range.
    zpError GetEntryInfo(uint16_t index, zctAttTableTabOrder& out) const;
    // The tab position of a field (array index 0) or arrayed field; 0 when not found.
    uint16_t FindTabPosition(uint16_t field, uint16_t arrayIndex, uint16_t& second) const;

private:
    zctAttTabOrderList mOrder;
    zctAttTableTabOrderList mTables;
    zctAttTabOrderFieldMap mFields;
    zctAttTabOrderArrayedFieldMap mArrayed;
    zctAttTabOrderTableFieldMap mTableFields;
};
