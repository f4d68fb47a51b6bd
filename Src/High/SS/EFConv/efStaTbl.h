// zefStateAssignmentTableAccessor: reads and writes the state assignment
// table of a federal form set, one row per state filing.
//
// Where the table lives and which field each column is comes from the
// template's zefStateAssignmentTableInfo (entry 0 the form and table, entry 1
// the key column); the rows are those of a zccTableRowAccessor, whose current
// row is the selected row. zefStateTableRowAccessor is the same view for the
// status and filing code: it finds a state form set's row by its id.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/AT/EFiling/zefStateAssignmentTableInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"

class zefStateAssignmentTableAccessor;

// A row position: index 0-based, table row index + 1.
class zefStateAssignmentTableRow {
public:
    zefStateAssignmentTableRow() = default;
    zefStateAssignmentTableRow(zefStateAssignmentTableAccessor* accessor, uint16_t index, uint16_t count,
                               zccTableRowAccessor* rows)
        : mAccessor(accessor), mIndex(index < count ? index : count), mCount(count), mRows(rows)
    {
    }

    uint16_t GetIndex() const { return mIndex; }
    uint16_t GetCount() const { return mCount; }
    bool operator==(const zefStateAssignmentTableRow& other) const
    {
        return mAccessor == other.mAccessor && mRows == other.mRows && mIndex == other.mIndex;
    }
    bool operator!=(const zefStateAssignmentTableRow& other) const { return !(*this == other); }
    // Both stop at the end.
    zefStateAssignmentTableRow& operator++() { return Advance(1); }
    zefStateAssignmentTableRow& Advance(uint16_t n)
    {
        mIndex = uint32_t(mIndex) + n < mCount ? uint16_t(mIndex + n) : mCount;
        return *this;
    }

    // 6 without a table accessor.
    void ClearCell(zpError& rError, const zctFormID& fieldId)
    {
        if (mRows == nullptr) {
            rError = zpError(6);
            return;
        }
        mRows->ClearCellInRow(rError, uint16_t(mIndex + 1), fieldId);
    }
    inline void SetCheckBox(zpError& rError, uint16_t column, bool on);

private:
    zefStateAssignmentTableAccessor* mAccessor = nullptr;
    uint16_t mIndex = 0;
    uint16_t mCount = 0;
    zccTableRowAccessor* mRows = nullptr;
};

class zefStateAssignmentTableAccessor {
public:
    // Throws when the template has no table information or the table cannot be had.
    explicit zefStateAssignmentTableAccessor(zccFormSet* formSet)
        : mFormSet(formSet), mInfo(formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr),
          mKeyField("")
    {
        mLock = std::make_unique<zctAttLockGuard>(mInfo);
        zctFormID form(""), table("");
        zpError error = mInfo.GetFieldAddress(0, form, table);
        if (error.IsError())
            error.Throw();
        mRows = std::make_unique<zccTableRowAccessor>(formSet, form, table);
        zctFormID keyForm("");
        mInfo.GetFieldAddress(1, keyForm, mKeyField);
    }
    ~zefStateAssignmentTableAccessor()
    {
        mLock.reset();
        mRows.reset();
    }
    zefStateAssignmentTableAccessor(const zefStateAssignmentTableAccessor&) = delete;
    zefStateAssignmentTableAccessor& operator=(const zefStateAssignmentTableAccessor&) = delete;

    zccFormSet* GetFormSet() const { return mFormSet; }
    zccTableRowAccessor& GetRows() { return *mRows; }
    const zefStateAssignmentTableInfo& GetInfo() const { return mInfo; }
    uint16_t GetCurrentRow() const { return mRows->GetCurrentRow(); }

    // The row keyed by the tax-knowledge name of the named template; false
    // (the row kept) when there is no such template or row.
    bool SelectFormSetRow(const char* formSetName)
    {
        zctFormSetList* list = mFormSet->GetFormSetTemplate()->GetFormSetList();
        zctFormSet* state = list != nullptr ? list->FindFormSet(formSetName) : nullptr;
        if (state == nullptr)
            return false;
        zpString key;
        state->GetQknFormSetName(key);
        return SelectRowByKey(key);
    }
    bool SelectRowByKey(const zpString& key)
    {
        const uint16_t row = mRows->FindRowByValue(mKeyField, key);
        if (row == 0)
            return false;
        mRows->SetCurrentRow(row);
        return true;
    }

    void GetText(zpError& rError, uint16_t column, zpString& out)
    {
        const zctFormID field = GetColumnAddress(rError, column);
        if (rError.IsOK())
            mRows->GetCellText(rError, field, out);
    }
    void GetTextIfSet(zpError& rError, uint16_t column, uint8_t& set)
    {
        zpString text;
        GetText(rError, column, text);
        set = rError.IsOK() && !text.IsEmpty() ? 1 : 0;
    }
    void SetText(zpError& rError, uint16_t column, const zpString& text)
    {
        const zctFormID field = GetColumnAddress(rError, column);
        if (rError.IsOK())
            mRows->SetCell(rError, field, text);
    }
    void SetCheckBox(zpError& rError, uint16_t column, bool on)
    {
        const zctFormID field = GetColumnAddress(rError, column);
        if (rError.IsError())
            return;
        if (on)
            mRows->SetCell(rError, field, zpString("X"));
        else
            mRows->ClearCell(rError, field);
    }
    // The template whose tax-knowledge name is the current row's key.
    bool GetCurrentRowFormSetName(zpString& name)
    {
        zpError error(0);
        zpString key;
        mRows->GetCellText(error, mKeyField, key);
        name.Clear();
        if (error.IsError() || key.IsEmpty())
            return false;
        zefFormSetInfo info(mFormSet->GetFormSetTemplate());
        info.FindFormSetIDByQknName(error, key, name);
        return error.IsOK() && !name.IsEmpty();
    }
    void ClearCheckBoxColumn(zpError& rError, uint16_t column)
    {
        const zctFormID field = GetColumnAddress(rError, column);
        for (auto row = begin(); rError.IsOK() && row != end(); ++row)
            row.ClearCell(rError, field);
    }
    zctFormID GetColumnAddress(zpError& rError, uint16_t column) const
    {
        zctFormID form(""), field("");
        rError = mInfo.GetFieldAddress(column, form, field);
        return field;
    }

    zefStateAssignmentTableRow begin() { return {this, 0, mRows->GetRowCount(), mRows.get()}; }
    zefStateAssignmentTableRow end()
    {
        return {this, mRows->GetRowCount(), mRows->GetRowCount(), mRows.get()};
    }

private:
    zccFormSet* mFormSet;
    zefStateAssignmentTableInfo mInfo;
    std::unique_ptr<zccTableRowAccessor> mRows;
    std::unique_ptr<zctAttLockGuard> mLock;
    zctFormID mKeyField;
};

inline void zefStateAssignmentTableRow::SetCheckBox(zpError& rError, uint16_t column, bool on)
{
    if (mRows == nullptr || mAccessor == nullptr) {
        rError = zpError(6);
        return;
    }
    const zctFormID field = mAccessor->GetColumnAddress(rError, column);
    if (rError.IsError())
        return;
    if (on)
        mRows->SetCellInRow(rError, uint16_t(mIndex + 1), field, zpString("X"));
    else
        mRows->ClearCellInRow(rError, uint16_t(mIndex + 1), field);
}

// The federal form set's state table, row of a state form set found by its id.
class zefStateTableRowAccessor {
public:
    explicit zefStateTableRowAccessor(zccFormSet* federal) : mTable(federal) {}

    // The row keyed by string 18 of the state template.
    bool FindState(const char* stateFormSetId) { return mTable.SelectFormSetRow(stateFormSetId); }
    void GetText(zpError& rError, uint16_t entry, zpString& out) { mTable.GetText(rError, entry, out); }
    void SetText(zpError& rError, uint16_t entry, const zpString& text) { mTable.SetText(rError, entry, text); }
    bool GetCheck(zpError& rError, uint16_t entry)
    {
        uint8_t set = 0;
        mTable.GetTextIfSet(rError, entry, set);
        return set != 0;
    }
    void SetCheck(zpError& rError, uint16_t entry, bool on) { mTable.SetCheckBox(rError, entry, on); }
    zefStateAssignmentTableAccessor& GetTable() { return mTable; }

private:
    zefStateAssignmentTableAccessor mTable;
};
