// Calculation field lists (form attributes 2700, 2800, 2900): for every code
// section of a form, the fields it touches. 2700 and 2800 hold local field
// lists (1-based field indexes of the form), 2900 external field lists (form
// id and field id of another form, "__STFM__" standing for the parent form).
// Records ascend, so membership is a binary search.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zctForm;

class zcaFieldLocalIndex : public zctAttFixElemBase {
public:
    zcaFieldLocalIndex(uint16_t index = 0, uint16_t swapped = 0) : mIndex(index), mSwapped(swapped) {}
    uint32_t GetSize() const override { return 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    uint16_t GetIndex() const { return mIndex; }
    void SetIndex(uint16_t index) { mIndex = index; }

private:
    uint16_t mIndex;
    uint16_t mSwapped;
};

class zcaFieldExternalID : public zctAttFixElemBase {
public:
    zcaFieldExternalID() = default;
    uint32_t GetSize() const override { return 16; }
    // The 16 bytes as they are (texts are never swapped).
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    const zctFormID& GetFormID() const { return mForm; }
    const zctFormID& GetFieldID() const { return mField; }
    void Set(const zctFormID& form, const zctFormID& field)
    {
        mForm = form;
        mField = field;
    }

private:
    zctFormID mForm, mField;
};

class zcaAttLocalFieldList : public zctAttVarElemBase {
public:
    explicit zcaAttLocalFieldList(uint16_t swapped = 0) : mRecords(1, swapped), mSwapped(swapped) {}
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetCount() const { return mRecords.GetCount(); }
    void Rewind() { mRecords.Rewind(); }
    // The next field index; 0 after the last.
    uint16_t GetNext();
    bool Contains(uint16_t index) const;

private:
    zctAttFixListPartBase mRecords;
    uint16_t mSwapped;
};

class zcaAttExternalFieldList : public zctAttVarElemBase {
public:
    explicit zcaAttExternalFieldList(uint16_t swapped = 0) : mRecords(1, swapped), mSwapped(swapped) {}
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetCount() const { return mRecords.GetCount(); }
    void Rewind() { mRecords.Rewind(); }
    bool GetNext(zctFormID& form, zctFormID& field);
    // Record i (from 0); the cursor's error (5 out of range) leaves the ids alone.
    void GetAt(zpError& rError, zctFormID& form, zctFormID& field, uint16_t i) const;
    bool Contains(const zctFormID& form, const zctFormID& field) const;
    // The first record of form, scanning from the first.
    bool FindForm(zpError& rError, const zctFormID& form, uint16_t& position) const;
    // Whether the run of records of one form that begins at start (and, with
    // sameTypeForms, the run of "__STFM__" records) names a field of localList.
    uint16_t ReferencesLocalField(zpError& rError, zctForm* form, const zcaAttLocalFieldList& localList,
                                  uint16_t start, uint16_t sameTypeForms) const;

private:
    // Walks the run of records of one form id from position; 1 when a field is in localList.
    uint16_t TestRun(zpError& rError, zctForm* form, const zcaAttLocalFieldList& localList, uint16_t position) const;

    zctAttFixListPartBase mRecords;
    uint16_t mSwapped;
};

class zcaAttFieldListList : public zctAttVarListBase {
public:
    static constexpr uint16_t kLocalReads = 2700;
    static constexpr uint16_t kLocalWrites = 2800;
    static constexpr uint16_t kExternal = 2900;
    zcaAttFieldListList(uint16_t id, uint16_t swapped);
    zcaAttFieldListList(zctForm* form, uint16_t id, uint16_t swapped);
    ~zcaAttFieldListList() override;

    // Field list of code section n (from 1) into element; 5 for n = 0 or above the count.
    zpError GetAt(zctAttVarElemBase& element, uint16_t n) const;
};
