// Per-field data: list attributes with one entry for some fields of a form.
//
// Each entry is a 16-bit key (a 1-based field index or a field-array index,
// little-endian) followed by the entry's element; entries are stored in
// ascending key order. The index wrappers put the key in front of the caller's
// element; GetFieldData finds the key (by halves, or by a walk for kind-0
// lists) and binds the caller's element. 200 means the field has no entry.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

// Key, then a variable element.
class zctVarFieldIndex : public zctAttVarElemBase {
public:
    explicit zctVarFieldIndex(zctAttVarElemBase& inner) : mInner(inner) {}
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetKey() const { return mKey; }
    uint16_t GetIndex() const { return mKey; }

private:
    uint16_t mKey = 0;
    zctAttVarElemBase& mInner;
    bool mReadable = true;
};

class zctVarFieldArrayIndex : public zctVarFieldIndex {
public:
    using zctVarFieldIndex::zctVarFieldIndex;
};

// Key, then a fixed element; the inner element is bound only when the entry is chosen.
class zctFixFieldIndex : public zctAttFixElemBase {
public:
    explicit zctFixFieldIndex(zctAttFixElemBase& inner) : mInner(inner) {}
    uint32_t GetSize() const override { return mInner.GetSize() + 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // This key minus the other's.
    int Compare(const zpBase& other) const override;
    uint16_t GetKey() const { return mKey; }
    void SetKey(uint16_t key) { mKey = key; }
    void BindInner() const;

private:
    uint16_t mKey = 0;
    zctAttFixElemBase& mInner;
    const uint8_t* mInnerData = nullptr;
    uint32_t mInnerAvail = 0;
};

class zctFixFieldArrayIndex : public zctFixFieldIndex {
public:
    using zctFixFieldIndex::zctFixFieldIndex;
};

class zctVarSizeFieldData : public zctAttVarListBase {
public:
    zctVarSizeFieldData(zctForm* form, uint16_t type, uint8_t kind) : zctAttVarListBase(form, type, kind, 0, 0) {}
    // Binds element to the entry of field; 200 when there is none.
    zpError GetFieldData(uint16_t field, zctAttVarElemBase& element) const;

protected:
    // Search of both variable classes; contexts name the calling source.
    zpError FindEntry(uint16_t key, zctAttVarElemBase& element, const char* file) const;
};

class zctVarSizeFieldArrayData : public zctVarSizeFieldData {
public:
    using zctVarSizeFieldData::zctVarSizeFieldData;
    zpError GetFieldData(uint16_t arrayIndex, zctAttVarElemBase& element) const;
};

class zctFixedSizeFieldData : public zctAttFixListBase {
public:
    zctFixedSizeFieldData(zctForm* form, uint16_t type) : zctAttFixListBase(form, type, 0, 0) {}
    zpError GetFieldData(uint16_t field, zctAttFixElemBase& element) const;
    // The same for a caller to whom a field without data is no error: false then, and rError
    // untouched (a store checks every value against limits most fields do not have).
    bool FindFieldData(uint16_t field, zctAttFixElemBase& element, zpError& rError) const
    {
        return Search(field, element, rError);
    }

protected:
    zpError FindEntry(uint16_t key, zctAttFixElemBase& element, const char* file, uint32_t line) const;

private:
    bool Search(uint16_t key, zctAttFixElemBase& element, zpError& rError) const;
};

class zctFixSizeFieldArrayData : public zctFixedSizeFieldData {
public:
    using zctFixedSizeFieldData::zctFixedSizeFieldData;
    zpError GetFieldData(uint16_t arrayIndex, zctAttFixElemBase& element) const;
};
