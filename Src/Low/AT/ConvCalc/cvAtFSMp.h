// The converter's maps of the source layout: form-set maps, form maps, field
// maps and field arrays.
//
// A converter names the forms and fields of the data it reads by position:
// a form number is the position of a form map in a pair of form-set maps
// (positions from 125 on address the second half), a field number the
// 1-based position of a field map in its form map. All of it is template
// data read in place (little-endian, as stored); the form index of a loaded
// form-set map and the field index a form map builds on request are sorted
// lists of (id, position) beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zctFormSet;

inline constexpr uint16_t kcvInfoAttribute = 3200;
inline constexpr uint16_t kcvFirstMapAttribute = 3220;
inline constexpr uint16_t kcvSecondMapAttribute = 3215;
// Form positions from here on address the second form-set map of a pair.
inline constexpr uint16_t kcvSecondMapBase = 125;
// Field-map flag of an element that carries an alternate form id.
inline constexpr uint32_t kcvFieldHasAltForm = 0x20000;

// (id, position) of a sorted index.
struct zcvIndexRecord {
    zctFormID id;
    uint16_t position = 0;
};

// 15 bytes: first, last, copy count (u16 each), flag byte, 8-byte id.
class zcvAttFieldArray : public zctAttFixElemBase {
public:
    static constexpr uint32_t kSize = 15;
    uint32_t GetSize() const override { return kSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By id when both are non-blank, else the object order.
    int Compare(const zpBase& other) const override;

    void GetFieldID(zctFormID& out) const { out = mID; }
    const zctFormID& GetID() const { return mID; }
    void GetRange(uint16_t& first, uint16_t& last) const
    {
        first = mFirst;
        last = mLast;
    }
    uint16_t GetFirst() const { return mFirst; }
    uint16_t GetLast() const { return mLast; }
    uint16_t GetCopyCount() const { return mCopies; }
    uint8_t GetArrayFlag() const { return mFlag; }

private:
    uint16_t mFirst = 0;
    uint16_t mLast = 0;
    uint16_t mCopies = 0;
    uint8_t mFlag = 0;
    zctFormID mID;
};

// Type byte, flags (u32), field id, then the link form id (type 22) and the
// alternate form id (flag 0x20000).
class zcvAttFieldMap : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    // False unless the value type is 22.
    virtual bool GetLinkFormID(zctFormID& out) const;
    // False unless the flags carry 0x20000.
    virtual bool GetAltFormID(zctFormID& out) const;

    void GetFieldID(zctFormID& out) const { out = mID; }
    const zctFormID& GetID() const { return mID; }
    uint8_t GetValueType() const { return mType; }
    uint32_t GetFieldFlags() const { return mFlags; }
    bool IsBound() const { return mData != nullptr; }

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint8_t mType = 0;
    uint32_t mFlags = 0;
    zctFormID mID;
    zctFormID mLink;
    zctFormID mAlt;
};

// One source form: id, kind, flag byte, form word, its field maps and arrays.
class zcvAttFormMap : public zctAttVarElemBase {
public:
    zcvAttFormMap();
    ~zcvAttFormMap() override;
    zcvAttFormMap(const zcvAttFormMap& other);
    zcvAttFormMap& operator=(const zcvAttFormMap& other);

    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    int Compare(const zpBase& other) const override;
    virtual uint32_t GetFormWord() const { return mWord; }

    void GetFormID(zctFormID& out) const { out = mID; }
    const zctFormID& GetID() const { return mID; }
    uint16_t GetFormKind() const { return mKind; }
    uint8_t GetFlagByte() const { return mFlagByte; }
    bool HasFlags(uint8_t mask) const { return (mFlagByte & mask) == mask; }
    bool IsBound() const { return mData != nullptr; }

    uint16_t GetFieldMapCount() const { return mFields.GetCount(); }
    // 5 for 0 or a number beyond the count.
    zpError GetFieldMapAt(uint16_t fieldNumber, zcvAttFieldMap& out) const;
    bool IsFieldMapped(uint16_t fieldNumber) const;
    bool FindFieldNumber(const zctFormID& fieldID, uint16_t& number) const;
    bool FindFieldMap(const zctFormID& fieldID, zcvAttFieldMap& out) const;

    uint16_t GetFieldArrayCount() const { return mArrays.GetCount(); }
    zpError GetFieldArrayAt(uint16_t i, zctFormID& id, uint16_t& first, uint16_t& last) const;
    zpError GetFieldArrayAt(uint16_t i, zcvAttFieldArray& out) const { return mArrays.GetAt(i, out); }
    bool FindFieldArrayByID(const zctFormID& id, zcvAttFieldArray& out) const;
    // The first array, in list order, whose range holds the field number.
    bool FindFieldArrayForField(uint16_t fieldNumber, zcvAttFieldArray& out) const;

    void BuildFieldIndex(zpError& rError);
    void ClearFieldIndex() { mIndex.clear(); }
    bool HasFieldIndex() const { return !mIndex.empty(); }

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint32_t mSize = kAttElemUnreadable;
    zctFormID mID;
    uint16_t mKind = 0;
    uint8_t mFlagByte = 0;
    uint32_t mWord = 0;
    zctAttVarListPartBase mFields;
    zctAttFixListPartBase mArrays;
    std::vector<zcvIndexRecord> mIndex;
};

// One half of a pair: a kind-4 list of form maps with its form index.
class zcvAttFormSetMap : public zctAttVarListBase {
public:
    // second: the second half (3215 + set), else the first (3220 + set).
    zcvAttFormSetMap(zctFormSet* formSet, uint16_t index, bool second, uint16_t set);
    ~zcvAttFormSetMap() override;

    zpError Load() override;
    zpError Unload() override;

    zpError GetFormMapAt(uint16_t i, zcvAttFormMap& out) const { return GetAt(i, out); }
    bool FindFormIndex(const zctFormID& formID, uint16_t& i) const;
    bool FindFormMap(const zctFormID& formID, zcvAttFormMap& out) const;

private:
    std::vector<zcvIndexRecord> mIndex;
};

// Both halves of one map set of a converter.
class zcvAttFormSetMaps {
public:
    zcvAttFormSetMaps(zctFormSet* formSet, uint16_t index, uint16_t set);
    virtual ~zcvAttFormSetMaps();
    zcvAttFormSetMaps(const zcvAttFormSetMaps&) = delete;
    zcvAttFormSetMaps& operator=(const zcvAttFormSetMaps&) = delete;

    void SetIndex(uint16_t i);
    void SetIndex2(uint16_t i);
    void GetIndex(uint16_t& i) const;
    void GetIndex2(uint16_t& i) const;
    // The first map must be there; a missing second map is no error.
    zpError Load();
    zpError Unload();
    bool IsLoaded() const { return mFirst.IsLoaded(); }
    bool IsSecondLoaded() const { return mSecondLoaded != 0; }

    bool FindFormIndex(const zctFormID& formID, uint16_t& i) const;
    bool FindFormMap(const zctFormID& formID, zcvAttFormMap& out) const;
    zpError GetFormMapAt(uint16_t i, zcvAttFormMap& out) const;
    zcvAttFormSetMap& GetFirst() { return mFirst; }
    zcvAttFormSetMap& GetSecond() { return mSecond; }

private:
    zcvAttFormSetMap mFirst;
    zcvAttFormSetMap mSecond;
    uint16_t mSecondLoaded = 0;
};
