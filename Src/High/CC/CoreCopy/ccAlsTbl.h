// The table, value copies and value walk of form aliases.
//
// zccAliasTable presents a table of an alias template either as a real table
// of a target value form (forwarding row operations to it) or as the target
// forms that stand for its rows, one form per row. zccFormValueAlias is a
// copy of one target value under the alias's field number and element, kept
// in the alias's sorted zccFormValueAliasList while the alias is locked.
// zccAliasValueIterator walks every target value an alias presents, and
// tells for each where it shows in the alias.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pAList.h"

class zccForm;
class zccFormAlias;
class zccFormHashTable;
class zctAliasedFieldMap;

class zccAliasTable : public zccTable {
public:
    explicit zccAliasTable(zccFormAlias* aliasForm);
    ~zccAliasTable() override;

    // --- virtual operations, in slot order (every row operation binds first) ---
    zccForm* GetForm() override;
    zccRecord* GetRecord(zpError& rError, uint16_t row) override;
    zccForm* GetRecordLinkedForm(zpError& rError, uint16_t row) override;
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

    // Binds the table to its target (a real table or the row forms).
    void Bind(zpError& rError);
    // Cleared when a target is attached or detached: the next row operation binds again.
    void Unbind() noexcept { mBound = 0; }
    bool IsBound() const noexcept { return mBound != 0; }
    bool IsMapped() const noexcept { return mMapped != 0; }
    zccTable* GetTargetTable() const noexcept { return mTargetTable; }
    uint16_t GetAliasRowLimit() const noexcept { return mRowLimit; }

private:
    void EnsureBound();
    // The row forms, in the order the form set (or the row parent) lists them.
    template <class F>
    void ForEachRowForm(F f);

    zccFormAlias* mAliasForm;
    zctFormID mRowFormID;
    uint16_t mRowLimit = 0;
    uint8_t mMapped = 0;
    zccTable* mTargetTable = nullptr;
    zccForm* mRowParent = nullptr;
    uint8_t mBound = 0;
};

// A target value seen under the alias's field number and element index.
class zccFormValueAlias final : public zccFormValue {
public:
    // Value flag of alias values, set through a mask that also holds bit 6.
    static constexpr uint8_t kAliasFlagMask = 96;

    zccFormValueAlias(zpError& rError, const zccFormValue* targetValue, uint16_t aliasField, uint16_t aliasElement,
                      zctForm* aliasTemplate);
    ~zccFormValueAlias() override;
    void Refresh(zpError& rError, const zccFormValue* targetValue, zctForm* aliasTemplate);

    // From a pool of their own; null without memory.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    void Fill(zpError& rError, const zccFormValue* targetValue, zctForm* aliasTemplate);
};

// Owned alias values ordered by field number, then element index.
class zccFormValueAliasList : public zpArrayList {
public:
    explicit zccFormValueAliasList(zpError& rError);
    ~zccFormValueAliasList() override;
    zccFormValueAlias* Find(uint16_t fieldNumber, uint16_t elementIndex) const;
    zccFormValueAlias* GetEntry(uint16_t index) const { return static_cast<zccFormValueAlias*>(GetAt(index)); }
    // Takes the entry (deleted when it cannot be added).
    void AddEntry(zpError& rError, zccFormValueAlias* entry);

private:
    // The first position whose entry is not before (field, element).
    uint16_t LowerBound(uint16_t fieldNumber, uint16_t elementIndex) const;
};

// The walk over the values of every target form of an alias.
class zccAliasValueIterator {
public:
    // inForce 1: only alias entries in force are followed. 6 without a field-alias map.
    zccAliasValueIterator(zpError& rError, zccFormAlias* aliasForm, uint16_t inForce);
    ~zccAliasValueIterator();
    zccAliasValueIterator(const zccAliasValueIterator&) = delete;
    zccAliasValueIterator& operator=(const zccAliasValueIterator&) = delete;

    // The next target value, or null at the end (or after an error).
    zccFormValue* Next(zpError& rError);
    zccForm* GetTarget() const noexcept { return mTarget; }
    uint16_t GetAliasField() const noexcept { return mAliasField; }
    uint16_t GetAliasElement() const noexcept { return mAliasElement; }

    // The match step: whether an alias entry of the value's field names the
    // alias form and applies to the value's row; then the alias field and
    // element the value shows at (the last applying entry wins).
    static bool Match(const zctAliasedFieldMap& map, uint16_t onlyInForce, const zctFormID& aliasFormID,
                      uint16_t wantedRow, const zccForm& targetForm, uint16_t fieldNumber, uint16_t row,
                      uint16_t& outField, uint16_t& outElement);

private:
    bool StartTarget(zpError& rError, zccForm* target);
    void EndTarget();

    zccFormAlias* mAlias;
    uint16_t mInForce;
    zctAliasedFieldMap* mTargetMap = nullptr;
    zctFormID mAliasFormID;
    uint16_t mAliasCopy = 0;
    uint16_t mReferenceCount = 0;
    uint16_t mReference = 0;
    uint16_t mPosition = 0;
    zccForm* mTarget = nullptr;
    zccFormHashTable* mHash = nullptr;
    uint16_t mEntryCount = 0;
    uint16_t mEntry = 0;
    uint16_t mAliasField = 0;
    uint16_t mAliasElement = 0;
    bool mStarted = false;
    bool mDone = false;
};
