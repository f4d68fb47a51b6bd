// The records of an aliased field map: aliased fields, aliased (source) forms, and their list.
//
// A form's alias attribute says "my field k is field f of form X". The
// aliased field map turns that around for one target form X: for each of its
// fields, which fields of which source forms alias it. zctAliasedField is one
// such pair, zctAliasedForm one source form; both have a fixed little-endian
// stored form. zctAliasedFieldList holds the fields either as owned objects
// (while a map is built) or as stored records read in place (after loading).
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosStream;

class zctAliasedField : public zpBase {
public:
    static constexpr uint32_t kStoredSize = 9;

    zctAliasedField() = default;
    zctAliasedField(uint16_t targetField, uint16_t formIndex, uint16_t sourceField, uint8_t flags,
                    uint16_t sourceRows)
        : mTargetField(targetField), mFormIndex(formIndex), mSourceField(sourceField), mFlags(flags),
          mSourceRows(sourceRows)
    {
    }
    zctAliasedField(const zctAliasedField&) = default;
    zctAliasedField& operator=(const zctAliasedField&) = default;

    // Target field; then bit 0 set before clear; then form index; then source field.
    int Compare(const zpBase& other) const override;

    // The 9 stored bytes: target, form index, source field, flags, source rows.
    void Store(uint8_t* out9) const;
    void SetData(const uint8_t* data9);

    uint16_t GetTargetField() const { return mTargetField; }
    uint16_t GetFormIndex() const { return mFormIndex; }
    uint16_t GetSourceField() const { return mSourceField; }
    uint8_t GetFlags() const { return mFlags; }
    uint16_t GetSourceRows() const { return mSourceRows; }
    uint8_t TestFlag0() const { return mFlags & 1; }
    uint8_t TestFlag1() const { return (mFlags >> 1) & 1; }
    uint8_t TestFlag2() const { return (mFlags >> 2) & 1; }

private:
    uint16_t mTargetField = 0;
    uint16_t mFormIndex = 0;
    uint16_t mSourceField = 0;
    uint8_t mFlags = 0;
    uint16_t mSourceRows = 0;
};

class zctAliasedForm : public zpBase {
public:
    static constexpr uint32_t kStoredSize = 11;

    zctAliasedForm() = default;
    zctAliasedForm(const zctFormID& id, uint16_t aliasIndex, uint8_t flags)
        : mFormID(id), mAliasIndex(aliasIndex), mFlags(flags)
    {
    }
    zctAliasedForm(const zctAliasedForm&) = default;
    zctAliasedForm& operator=(const zctAliasedForm&) = default;

    // By form id.
    int Compare(const zpBase& other) const override;

    // The 11 stored bytes: id, alias index, flags.
    void Store(uint8_t* out11) const;
    void SetData(const uint8_t* data11);

    const zctFormID& GetFormID() const { return mFormID; }
    uint16_t GetAliasIndex() const { return mAliasIndex; }
    uint8_t GetFlags() const { return mFlags; }
    uint8_t TestFlag0() const { return mFlags & 1; }
    uint8_t TestFlag1() const { return (mFlags >> 1) & 1; }
    uint8_t TestFlag2() const { return (mFlags >> 2) & 1; }

private:
    zctFormID mFormID;
    uint16_t mAliasIndex = 0;
    uint8_t mFlags = 0;
};

class zctAliasedFieldList : public zpBase {
public:
    // For building: an owned list sorted in the aliased-field order (3 when it cannot be had).
    explicit zctAliasedFieldList(zpError& rError);
    // For loading: no list and no data until SetData.
    zctAliasedFieldList();
    zctAliasedFieldList(const zctAliasedFieldList&) = delete;
    zctAliasedFieldList& operator=(const zctAliasedFieldList&) = delete;
    // Deletes the owned entries.
    ~zctAliasedFieldList() override;

    // Takes entry: an equal entry already present is replaced (and deleted).
    // On failure the entry is deleted too.
    zpError Add(zctAliasedField* entry);
    // The count and each entry's 9 bytes; stops at the first write error.
    zpError Write(zosStream& stream) const;
    // Error 5 at or beyond the count.
    zpError GetAt(uint16_t index, zctAliasedField& out) const;
    uint16_t GetCount() const;
    uint32_t GetSize() const { return 2 + zctAliasedField::kStoredSize * GetCount(); }
    // Binds stored data (count and records) of at most size bytes; null unbinds.
    // A count larger than the records that fit reads as the records that fit.
    void SetData(const uint8_t* data, uint32_t size);
    bool IsBound() const { return mData != nullptr; }

private:
    zpArrayList* mList = nullptr;  // owned, building only
    const uint8_t* mData = nullptr;
    uint16_t mStoredCount = 0;
};
