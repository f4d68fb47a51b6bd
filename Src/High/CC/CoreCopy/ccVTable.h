// zccValueTable: the table of a value form, one record per row, carrying out every row operation.
//
// The value form makes one per template table it uses. The table rebuilds its
// records from the form's values and moves whole rows on insert, delete, swap
// and sort: the values of every column field, the field- and record-attached
// objects, itemization child forms, link targets and the row-linked child
// forms all follow the row, and the record events are raised. The value store
// tells the table about every change of a table cell so that record
// existence and record titles stay current.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccTable.h"

class zccValueForm;
class zccEvent;
class zccValue;
class zccEventTargetBase;

class zccValueTable : public zccTable {
public:
    // What the table is doing; record bookkeeping pauses while rows move.
    enum : uint32_t { kStateIdle = 0, kStateMoving = 1, kStateInserting = 2, kStateDeleting = 3 };

    explicit zccValueTable(zccValueForm* form);
    // Deletes every record.
    ~zccValueTable() override;
    zccValueTable(const zccValueTable&) = delete;
    zccValueTable& operator=(const zccValueTable&) = delete;

    // --- virtual operations, in slot order ---
    void Load(zpError& rError, zccProcessStream& in, zccFormBase* form, uint32_t contextValue,
              zccLoadContext& lc) override;
    void Store(zpError& rError, zosStream& out) override;
    zccForm* GetForm() override;
    zccRecord* GetRecord(zpError& rError, uint16_t row) override;
    uint16_t GetLastUsedRow(bool everyRecord) override;
    uint16_t GetFirstFreeRow(bool everyRecord) override;
    uint16_t CountUsedRecords(bool everyRecord) override;
    void InitializeRecords(zpError& rError, bool countEmptyValueObjects) override;
    bool IsRecordUsed(zpError& rError, uint16_t row) override;
    zccRecord* CreateRecord(zpError& rError, uint16_t row, uint8_t used, zccForm* linkedForm) override;
    void CheckInsert(zpError& rError, uint16_t row, uint16_t count) override;
    void InsertRecords(zpError& rError, uint16_t row, uint16_t count, zpArrayList* newRecords) override;
    void DeleteRecords(zpError& rError, uint16_t fromRow, uint16_t toRow) override;
    void SortRecords(zpError& rError, zccFieldArrayComparator& comparer) override;
    void ClearOverrideFlags(zpError& rError) override;
    zccRecord* GetRecordAt(uint16_t row) override;
    void SwapRecords(zpError& rError, uint16_t rowA, uint16_t rowB) override;

    // --- non-virtual ---
    zccValueForm* GetValueForm() const noexcept { return mForm; }
    uint16_t GetRecordCount() const noexcept { return static_cast<uint16_t>(mRecords.size()); }
    uint32_t GetState() const noexcept { return mState; }
    uint16_t GetStoredRowCount() const noexcept { return mStoredRowCount; }

    // Whether a column field holds a value in the row; the out byte (optional)
    // tells whether an empty value object stands there.
    bool RowHasValues(zpError& rError, uint16_t row, uint8_t* outHasValueObjects);
    // Called by the value store for each change of a cell in this table; answers whether the row's record exists now.
    uint8_t OnCellValueChange(zpError& rError, uint16_t row, uint8_t hasValueNow, uint8_t* outExisted,
                              zccEvent* event);
    // A form whose copies are this table's rows was set up (attached) or is going away.
    void OnLinkedFormChanged(zpError& rError, zccForm* linkedForm, uint8_t attached);
    // Registers the forms of the form set that already stand for rows of this table.
    void AttachExistingLinkedForms(zpError& rError);
    zccRecord* FindLastLinkedRecord();
    bool FormSetHasAlias() const;

    // Row moves (also used by the form's field arrays).
    void SwapRecordsWithFlag(zpError& rError, uint16_t rowA, uint16_t rowB, bool keepWhenEqual);
    void MoveRecords(zpError& rError, uint16_t fromRow, uint16_t toRow, bool keepWhenEqual);
    void MoveOneRecord(zpError& rError, uint16_t fromRow, uint16_t toRow, bool keepWhenEqual);
    // Puts a record (or null) at a row and answers the record that stood there.
    zccRecord* PlaceRecord(zpError& rError, zccRecord* record, uint16_t row, bool keepWhenEqual, bool aliasesFirst);
    // False (unreported) when the list could not grow; the record is then not placed.
    bool SetRecordAt(uint16_t row, zccRecord* record);

private:
    class CellSnapshot;
    class MoveRecordHelperBuf;

    void Dispatch(zpError& rError, zccEvent& event);
    void RaiseRecordEvent(zpError& rError, uint16_t type, zccEventTargetBase* sender, uint16_t row);
    uint16_t ColumnCount() const;
    // Restores a snapshot at a row, then lets the link target and the
    // itemization child follow (the link only when updateLink is set).
    void RestoreMovedCell(zpError& rError, CellSnapshot& snapshot, uint16_t toRow, bool clearSource, bool updateLink);
    void RefreshAliasesOfRows(uint16_t firstRow, uint16_t lastRow);
    void DeleteAllRecords();

    zccValueForm* mForm;
    // Entry i is the record of row i + 1; owned; null while rows move.
    std::vector<zccRecord*> mRecords;
    uint32_t mState = kStateIdle;
    uint16_t mStoredRowCount = 0;
};
