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

// Key (a field-array index), then a variable element.
class zctVarFieldArrayIndex : public zctAttVarElemBase {
public:
    explicit zctVarFieldArrayIndex(zctAttVarElemBase& inner) : mEntry(inner) {}
    uint32_t GetSize() const override { return mEntry.GetSize(); }
    void SetData(const uint8_t* data, uint32_t avail) override { mEntry.SetData(data, avail); }
    uint16_t GetKey() const { return mEntry.GetKey(); }
    uint16_t GetIndex() const { return mEntry.GetKey(); }

private:
    zctVarFieldIndex mEntry;  // the same layout as a field's entry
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

// Key (a field-array index), then a fixed element.
class zctFixFieldArrayIndex : public zctAttFixElemBase {
public:
    explicit zctFixFieldArrayIndex(zctAttFixElemBase& inner) : mEntry(inner) {}
    uint32_t GetSize() const override { return mEntry.GetSize(); }
    void SetData(const uint8_t* data, uint32_t avail) override { mEntry.SetData(data, avail); }
    // This key minus the other's.
    int Compare(const zpBase& other) const override;
    uint16_t GetKey() const { return mEntry.GetKey(); }
    void SetKey(uint16_t key) { mEntry.SetKey(key); }
    void BindInner() const { mEntry.BindInner(); }

private:
    zctFixFieldIndex mEntry;  // the same layout as a field's entry
};

// The searches of the per-field lists (by halves, or a walk for kind-0 lists); 200 at file and
// line when the key has no entry, a damaged entry's 120, and the element bound on a hit.
zpError zctFindVarFieldEntry(const zctAttVarListBase& list, zctVarFieldIndex& entry, uint16_t key,
                             const char* file);
zpError zctFindVarFieldEntry(const zctAttVarListBase& list, zctVarFieldArrayIndex& entry, uint16_t key,
                             const char* file);
// Fixed lists: false with rError untouched when the key has no entry.
bool zctSearchFixFieldEntry(const zctAttFixListBase& list, zctFixFieldIndex& entry, uint16_t key, zpError& rError);
bool zctSearchFixFieldEntry(const zctAttFixListBase& list, zctFixFieldArrayIndex& entry, uint16_t key,
                            zpError& rError);

class zctVarSizeFieldData : public zctAttVarListBase {
public:
    zctVarSizeFieldData(zctForm* form, uint16_t type, uint8_t kind) : zctAttVarListBase(form, type, kind, 0, 0) {}
    // Binds element to the entry of field; 200 when there is none.
    zpError GetFieldData(uint16_t field, zctAttVarElemBase& element) const;
};

// Keyed by field-array index, not by field.
class zctVarSizeFieldArrayData : public zctAttVarListBase {
public:
    zctVarSizeFieldArrayData(zctForm* form, uint16_t type, uint8_t kind) : zctAttVarListBase(form, type, kind, 0, 0)
    {
    }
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
        zctFixFieldIndex entry(element);
        return zctSearchFixFieldEntry(*this, entry, field, rError);
    }
};

// Keyed by field-array index, not by field.
class zctFixSizeFieldArrayData : public zctAttFixListBase {
public:
    zctFixSizeFieldArrayData(zctForm* form, uint16_t type) : zctAttFixListBase(form, type, 0, 0) {}
    zpError GetFieldData(uint16_t arrayIndex, zctAttFixElemBase& element) const;
};
