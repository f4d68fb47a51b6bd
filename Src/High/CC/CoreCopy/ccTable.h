// zccTableBase, zccTable and zccRecord: a form's table over a run of template fields, one record per row.
//
// A form template groups consecutive fields into tables whose rows are the
// element indexes of those fields. The cell values stay in the form's value
// store; a table object holds the table's identity, its binding to the
// template table record and, in the concrete tables, one record per row. A
// record gives its row an identity that survives moves (the UUID text of a
// record-UUID object attached to the row) and may tie the row to a child form
// of its own. The concrete table of value forms is zccValueTable (ccVTable.h).
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccRecord;
class zccPersistentBase;
class zctTable;
class zosStream;
class zccProcessStream;
class zccLoadContext;
class zpString;
class zpArrayList;
class zpMoveableArrayList;

// Error codes of tables and records.
inline constexpr Error_t_t kccErrBadTableRecord = 512;
inline constexpr Error_t_t kccErrNoRecordUUID = 607;
inline constexpr Error_t_t kccErrRowLimit = 593;

// Compares two rows of a table for a sort; the caller of SortRecords supplies it.
class zccFieldArrayComparator {
public:
    virtual ~zccFieldArrayComparator();
    // Negative, 0 or positive, as row a sorts before, with or after row b.
    virtual int Compare(uint16_t rowA, uint16_t rowB) = 0;
};

class zccTableBase : public zccFormTableBase {
public:
    static constexpr uint8_t kRecordMarker = 225;

    zccTableBase();
    ~zccTableBase() override;

    // --- virtual operations, in slot order ---
    // Orders tables by id (the form keeps its table list sorted this way).
    int Compare(const zpBase& other) const override;
    // Reads the table record; concrete tables read their own fields after it.
    void Load(zpError& rError, zccProcessStream& in, zccFormBase* form, uint32_t contextValue,
              zccLoadContext& lc) override;
    virtual void Store(zpError& rError, zosStream& out);
    virtual void BindTemplate(zpError& rError, zccLoadContext& lc) = 0;

    // --- non-virtual ---
    // Three-way comparison of the table's id with a bare 8-character id.
    int CompareToID(const char* id) const;
    int CompareToID(const zctFormID& id) const { return CompareToID(id.GetChars()); }
    const zctFormID& GetTableID() const noexcept { return mTableID; }
    uint16_t GetFirstField() const noexcept { return mFirstField; }
    uint16_t GetLastField() const noexcept { return mLastField; }

protected:
    // The table record alone, without the load context's bookkeeping.
    void ReadRecord(zpError& rError, zccProcessStream& in);

    zctFormID mTableID;
    uint16_t mFirstField = 0;
    uint16_t mLastField = 0;
};

class zccTable : public zccTableBase {
public:
    // The row limit of a table whose rows follow the data.
    static constexpr uint16_t kRowsFollowData = 65520;

    zccTable();
    ~zccTable() override;

    // --- virtual operations, in slot order ---
    void BindTemplate(zpError& rError, zccLoadContext& lc) override;
    virtual zccForm* GetForm() = 0;
    virtual zccRecord* GetRecord(zpError& rError, uint16_t row) = 0;
    virtual zccForm* GetRecordLinkedForm(zpError& rError, uint16_t row);
    virtual uint16_t GetLastUsedRow(bool everyRecord) = 0;
    virtual uint16_t GetFirstFreeRow(bool everyRecord) = 0;
    virtual uint16_t CountUsedRecords(bool everyRecord) = 0;
    virtual void InitializeRecords(zpError& rError, bool countEmptyValueObjects) = 0;
    virtual bool IsRecordUsed(zpError& rError, uint16_t row) = 0;
    virtual zccRecord* CreateRecord(zpError& rError, uint16_t row, uint8_t used, zccForm* linkedForm) = 0;
    virtual void CheckInsert(zpError& rError, uint16_t row, uint16_t count) = 0;
    // newRecords (not owning, may be null) receives the records made for the new rows.
    virtual void InsertRecords(zpError& rError, uint16_t row, uint16_t count, zpArrayList* newRecords) = 0;
    virtual void DeleteRecords(zpError& rError, uint16_t fromRow, uint16_t toRow) = 0;
    virtual void SortRecords(zpError& rError, zccFieldArrayComparator& comparer) = 0;
    virtual void ClearOverrideFlags(zpError& rError) = 0;
    virtual zccRecord* GetRecordAt(uint16_t row) = 0;
    virtual void SwapRecords(zpError& rError, uint16_t rowA, uint16_t rowB) = 0;

    // --- non-virtual ---
    // Takes the template table record and copies its id and field range; no checks.
    void SetTemplateRecord(zctTable* templateTable);
    zctTable* GetTemplateTable() const noexcept { return mTemplateTable; }
    // The template's 1-based table number; 0 while unbound.
    uint16_t GetTableNumber() const;
    // The template's defined row count; 65520 while unbound.
    uint16_t GetRowLimit() const;
    bool GetLinkedFormID(zpError& rError, zctFormID& out);
    // The linked form template exists and does not number its copies by these rows.
    bool IsLinkedFormIndependent() const;
    uint8_t GetFieldType(zpError& rError, uint16_t fieldNumber);
    // The row's title-field text, trimmed; "Untitled" when empty.
    void GetRecordTitle(zpError& rError, zpString& out, uint16_t row);
    void CollectRowItemizations(zpError& rError, uint16_t row, zpMoveableArrayList& list);
    bool RowHasValueWithState(zpError& rError, uint16_t row, uint16_t stateMask);
    zccForm* GetRecordLinkedFormChecked(zpError& rError, uint16_t row);
    // The form with the linked id and copy number that stands for a row of a
    // table of tableForm: one below tableForm first, else a top-level form in
    // tableForm's copy context; null when none.
    static zccForm* FindRowForm(zccForm* tableForm, const zctFormID& formID, uint16_t copyNumber);

protected:
    // other lies in tableForm's copy context: its copy path agrees with
    // tableForm's at every position of tableForm's path.
    static bool InCopyContext(const zccForm* tableForm, const zccForm* other);

    zctTable* mTemplateTable = nullptr;
};

class zccRecord : public zpBase {
public:
    // Records in a form's attachment list beyond which no new record UUIDs are made.
    static constexpr uint16_t kMaxRecordAttachments = 32000;

    zccRecord(zccTable* table, uint16_t row);
    ~zccRecord() override;
    zccRecord(const zccRecord&) = delete;
    zccRecord& operator=(const zccRecord&) = delete;

    std::string GetName() const { return mName; }
    bool HasNoName() const noexcept { return mName.empty(); }
    // Re-reads the UUID text of the row (creating nothing).
    void RefreshName();
    // Empties the name and deletes the row's UUID object.
    void Clear();
    // The record-UUID object attached at (table number, row), or null.
    static zccPersistentBase* FindUUIDObject(zccTable* table, uint16_t row);

    zccForm* GetLinkedForm(zpError& rError);
    zccForm* GetLinkedFormChecked(zpError& rError);
    void SetLinkedForm(zccForm* form) noexcept
    {
        mLinkedForm = form;
        mLinkedFormResolved = 1;
    }
    void ForgetLinkedForm() noexcept
    {
        mLinkedForm = nullptr;
        mLinkedFormResolved = 0;
    }
    bool IsLinkedFormResolved() const noexcept { return mLinkedFormResolved != 0; }

    void SetUsed(uint8_t used) noexcept { mUsed = used; }
    uint8_t GetUsed() const noexcept { return mUsed; }
    // The used byte is set or a linked form exists.
    bool IsUsed();
    uint8_t GetFieldType(zpError& rError, uint16_t fieldNumber);
    uint16_t DeleteRecordObjects(zpError& rError, uint16_t tableNumber);
    void ClearField(zpError& rError, uint16_t fieldNumber);
    bool HasValueWithState(zpError& rError, uint16_t stateMask);
    // Moves the record to a row, renumbering its linked form; true when a form was renumbered.
    bool SetRow(zpError& rError, uint16_t row, uint8_t keepWhenEqual, uint8_t aliasesFirst);
    // Clears the row and deletes its linked form and then the record itself; on error the record stays.
    void Delete(zpError& rError);

    zccTable* GetTable() const noexcept { return mTable; }
    uint16_t GetRow() const noexcept { return mRow; }

private:
    // The UUID text of the row, or empty.
    std::string ReadName() const;

    zccTable* mTable;
    std::string mName;
    uint16_t mRow;
    uint8_t mUsed = 0;
    zccForm* mLinkedForm = nullptr;
    uint8_t mLinkedFormResolved = 0;
};
