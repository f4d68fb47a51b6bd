// zctTable and zctTableList: the tables of a form template.
//
// Attributes 2000 and 2001 hold the form's two groups of table records; a
// table spans a range of field indexes and a number of rows, whose labels
// count up from the label of the first row (a digit or a letter). Tables may
// title their rows with one of their fields and link their rows to a form.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctForm;
class zctFormFileData;

inline constexpr uint32_t kTableRecordSize = 16;

// One stored table record, as read.
struct zctTableRecord {
    zctFormID mTableID;
    uint16_t mFirstField = 0;
    uint16_t mLastField = 0;
    uint16_t mRowCount = 0;
    uint8_t mFirstLabel = 0;
    uint8_t mFlags = 0;  // value 2: each row stands for a copy of the form
};

class zctTable : public zpBase {
public:
    zctTable(const zctTableRecord& record, zctForm* form, uint16_t number)
        : mRecord(record), mForm(form), mNumber(number)
    {
    }

    const zctTableRecord& GetRecord() const { return mRecord; }
    const zctFormID& GetTableID() const { return mRecord.mTableID; }
    uint16_t GetNumber() const { return mNumber; }
    uint16_t GetFirstField() const { return mRecord.mFirstField; }
    uint16_t GetLastField() const { return mRecord.mLastField; }
    uint16_t GetRowCount() const { return mRecord.mRowCount; }
    uint8_t GetFirstLabel() const { return mRecord.mFirstLabel; }
    bool HoldsField(uint16_t index) const { return index >= mRecord.mFirstField && index <= mRecord.mLastField; }

    // The field titling the rows (first-group tables only, attribute 1510); 0 for none.
    uint16_t GetLinkFieldIndex(zpError& rError);
    void GetLinkFieldID(zpError& rError, zctFormID& out);
    // The form the rows link to (attribute 2155); false when none.
    bool GetLinkedFormID(zpError& rError, zctFormID& out);
    zctForm* GetLinkedForm(zpError& rError);
    void ResolveLinks(zpError& rError);
    bool IsLinkedFormUnflagged();

    uint16_t GetRowOffset(uint16_t row) const { return uint16_t(mRecord.mFirstLabel + row - 1); }
    bool HasNonDigitRow() const { return mRecord.mFirstLabel < '0' || mRecord.mFirstLabel > '9'; }
    uint16_t GetRowIndex(char digit) const { return uint16_t(mRecord.mFirstLabel + (digit - '1')); }
    bool IsRowInRange(const char* rowText) const;

    // The row rules on copied table values (shared with zctFieldInfo).
    static bool IsRowInRange(const char* rowText, uint8_t firstLabel, uint16_t rowCount);

private:
    zctTableRecord mRecord;
    zctForm* mForm;
    uint16_t mNumber;
    zctFormID mLinkedFormID;
    zctForm* mLinkedForm = nullptr;
    uint16_t mLinkedFormResolved = 0;
    uint16_t mLinkField = 0;
    uint16_t mLinkFieldResolved = 0;
};

class zctTableList {
public:
    explicit zctTableList(zctForm* form) : mForm(form) {}
    virtual ~zctTableList();
    zctTableList(const zctTableList&) = delete;
    zctTableList& operator=(const zctTableList&) = delete;

    // 0 for a blank id or none.
    uint16_t FindTable(const zctFormID& id);
    // The first table whose field range holds index; 0 when none.
    uint16_t GetTableOfField(uint16_t fieldIndex);
    zctTable* GetTable(uint16_t index);
    uint16_t GetCount();
    uint16_t GetSecondGroupCount();
    uint16_t GetFirstGroupCount();
    bool IsSecondGroupTable(uint16_t index);
    void ResolveAll(zpError& rError);
    // Loads both groups (once).
    zpError Load();

private:
    zpError LoadGroup(int group);
    void ReleaseBlock(zctFormFileData*& block);

    zctForm* mForm;
    uint8_t mGroupsLoaded = 0;
    uint16_t mCount[2] = {0, 0};
    std::vector<std::unique_ptr<zctTable>> mTables[2];
    // Each group's block, locked while the list lives.
    zctFormFileData* mBlocks[2] = {nullptr, nullptr};
};
