// zedTable: one table of a form for the editors, and the table attribute (2165).
//
// The table model knows the fields a table spans, its row limit, its link to
// another form and the attribute's switches for line commands, sorting and
// framing; it counts, deletes, inserts and sorts rows (by one key field).
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

// The 5-byte record of one table.
class zedAttTable : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 5; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool IsRowsEditable() const { return mRows != 0; }
    bool HasFrame() const { return mFrame != 0; }
    bool IsSorted() const { return mSorted != 0; }
    // 0 unless sorted.
    uint16_t GetSortField() const { return mSorted != 0 ? mSortField : 0; }

private:
    uint8_t mRows = 0;
    uint8_t mFrame = 0;
    uint8_t mSorted = 0;
    uint16_t mSortField = 0;
};

class zedAttTableList : public zctFixSizeFieldArrayData {
public:
    explicit zedAttTableList(zctForm* form) : zctFixSizeFieldArrayData(form, 2165) {}
    zpError GetTableData(uint16_t table, zedAttTable& out) const { return GetFieldData(table, out); }
};

// What editing a table cell needs.
class zedTableEditorContext : public zpBase {
public:
    enum : uint32_t { kOrdinary = 0, kDynamicLink = 1, kSkarvel = 2, kFollowingBox = 3, kLeadingBox = 4 };
    uint32_t GetKind() const { return mKind; }
    uint16_t GetGroupLeader() const { return mGroupLeader; }
    void GetFieldRow(uint16_t& field, uint16_t& row) const { field = mField, row = mRow; }
    void Set(uint32_t kind, uint16_t leader, uint16_t field, uint16_t row)
    {
        mKind = kind, mGroupLeader = leader, mField = field, mRow = row;
    }

private:
    uint32_t mKind = 0;
    uint16_t mGroupLeader = 0;
    uint16_t mField = 0;
    uint16_t mRow = 0;
};

// Orders rows by one key field: rows without a value last, texts without
// regard to case, dates by day, everything else as signed 32-bit numbers.
class zedTableSorter : public zccFieldArrayComparator {
public:
    zedTableSorter(zccForm* form, uint16_t field) : mForm(form), mField(field) {}
    int Compare(uint16_t rowA, uint16_t rowB) override;

private:
    zccForm* mForm;
    uint16_t mField;
};

class zedTable : public zpBase {
public:
    zedTable() = default;
    void Init(zpError& rError, zedForm* formModel, uint16_t table);

    zedForm* GetFormModel() const { return mFormModel; }
    uint16_t GetTableIndex() const { return mTable; }
    uint16_t GetFirstField() const { return mFirstField; }
    uint16_t GetLastField() const { return mLastField; }
    uint16_t GetRowLimit() const { return mRowLimit; }
    bool HasLink() const { return mHasLink != 0; }
    const zctFormID& GetLinkedFormID() const { return mLinkedFormID; }
    bool AllowsLineCommands() const { return mLineCommands != 0; }
    bool IsSortable() const { return mSortable != 0; }
    uint16_t GetSortField() const { return mSortField; }
    bool HasFrame() const { return mFrame != 0; }

    void GetLastUsedRow(zpError& rError, uint16_t& row);
    void DeleteRows(zpError& rError, uint16_t from, uint16_t to, uint16_t& newRow, uint16_t& lastUsed);
    void InsertRows(zpError& rError, uint16_t row, uint16_t count);
    bool CanDeleteRow(zpError& rError, uint16_t row);
    bool CanInsertRow(zpError& rError, uint16_t row, uint16_t count);
    void Sort(zpError& rError);
    void GetCellContext(zpError& rError, uint16_t field, uint16_t row, zedTableEditorContext& context);
    void BuildCellContext(zpError& rError, uint16_t leader, uint16_t field, uint16_t row,
                          zedTableEditorContext& context);

private:
    zccForm* Form(zpError& rError) { return mFormModel != nullptr ? mFormModel->FindForm(rError) : nullptr; }

    zedForm* mFormModel = nullptr;
    uint16_t mTable = 0;
    uint16_t mFirstField = 0;
    uint16_t mLastField = 0;
    uint16_t mRowLimit = 0;
    uint16_t mHasLink = 0;
    zctFormID mLinkedFormID;
    uint16_t mLineCommands = 0;
    uint16_t mSortable = 0;
    uint16_t mSortField = 0;
    uint16_t mFrame = 0;
};
