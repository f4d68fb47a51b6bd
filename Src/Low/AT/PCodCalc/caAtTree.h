// The form set's dependency tree (attribute 3110): for each form A, the forms
// B it reads and, per pair, the records (x, y): section x of A runs again after
// section y of B. Entries and groups are sorted by form id and searched by
// halving; the data opens with a format word that must be 2.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

// One 2-byte record: a section of A, a section of B.
class zcaAttDependency : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetDependent() const { return mX; }
    uint8_t GetSource() const { return mY; }

private:
    uint8_t mX = 0, mY = 0;
};

// An element that opens with an id element and remembers when its id was too long.
class zcaAttIDElementBase : public zctAttVarElemBase {
public:
    bool IsCorrupt() const { return mCorrupt != 0; }

protected:
    uint8_t mCorrupt = 0;
};

// Binds every element of part once: 215 when one holds an id longer than 8
// characters, else the list's own error (120 past the data).
zpError zcaCheckElements(const zctAttVarListPartBase& part, zcaAttIDElementBase& element, const char* sourceFile,
                         uint32_t line);

// Form B and its records.
class zcaAttFormDepList : public zcaAttIDElementBase {
public:
    zcaAttFormDepList() : mRecords(0, 0) {}
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;

    const zctFormID& GetFormID() const { return mForm; }
    void SetKey(const zctFormID& id) { mForm = id; }
    void Rewind() { mRecords.Rewind(); }
    // The next record; false at the end.
    bool GetNext(uint16_t& x, uint16_t& y);
    uint16_t GetCount() const { return mRecords.GetCount(); }

private:
    zctFormID mForm;
    zctAttFixListPartBase mRecords;
    uint32_t mSize = 0;
};

// Form A and its groups.
class zcaAttFormDepTree : public zcaAttIDElementBase {
public:
    zcaAttFormDepTree() : mGroups(2, 1, 0) {}
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;

    const zctFormID& GetFormID() const { return mForm; }
    void SetKey(const zctFormID& id) { mForm = id; }
    // The group of form B (searched by halving).
    bool FindGroup(const zctFormID& id, zcaAttFormDepList& out) const;
    const zctAttVarListPartBase& GetGroups() const { return mGroups; }

private:
    zctFormID mForm;
    zctAttVarListPartBase mGroups;
    uint32_t mSize = 0;
};

class zcaAttDepTree : public zctAttVarListBase {
public:
    static constexpr uint16_t kAttributeID = 3110;
    static constexpr uint16_t kVersion = 2;
    explicit zcaAttDepTree(zctFormSet* formSet);
    ~zcaAttDepTree() override;

    // 203 without data; 215 (unloaded) for a format word other than 2 or an
    // id element longer than 8 characters; 120 for entries past the data.
    zpError Load() override;
    zpError Unload() override;

    bool FindFormEntry(const zctFormID& id, zcaAttFormDepTree& out) const;
};

// The check every versioned calculation list makes at load: the block, its
// format word, then the list bound behind it. 203, 215 or success.
zpError zcaLoadVersionedList(zctAttBase& attribute, zctAttVarListPartBase& part, uint16_t version,
                             const char* sourceFile, uint32_t line);
