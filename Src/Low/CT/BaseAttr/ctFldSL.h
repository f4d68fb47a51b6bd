// Per-field string lists: a nested string list for some fields of a form.
//
// A kind-1 per-field list whose entries are each a count and length-prefixed
// strings; the attribute type comes from the derived class (the bar-code
// attributes, for example).
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtStLP.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

class zctAttFieldStringList : public zctAttVarElemBase {
public:
    // The nested list's total size; 0 when unbound.
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    const uint8_t* GetAddress() const { return mData; }

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
};

class zctAttFieldStringListData : public zctVarSizeFieldData {
public:
    zctAttFieldStringListData(zctForm* form, uint16_t type) : zctVarSizeFieldData(form, type, 1) {}
    // Binds part to the field's nested list; 200 without an entry, 3 for an entry without data.
    zpError GetList(uint16_t field, zctAttStringListPart& part) const;
    zpError GetString(uint16_t field, uint16_t index, zpString& text) const;
};
