// zctAttStringList and zctAttListOfStringLists: attributes that are lists of texts.
//
// Both read kind-0 lists of length-prefixed strings in place; the list of
// string lists holds one nested string list per element.
#pragma once

#include <cstddef>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"

class zctAttStringList : public zctAttVarListBase {
public:
    zctAttStringList(zctForm* form, uint16_t type) : zctAttVarListBase(form, type, 0, 0, 0) {}
    zctAttStringList(zctFormSet* formSet, uint16_t type) : zctAttVarListBase(formSet, type, 0, 0, 0) {}

    bool GetNextString(char* buffer, size_t size);
    bool GetNextString(zpString& text);
    // An index beyond the count gives the empty text; a text that does not fit is 116.
    zpError GetStringChars(uint16_t index, char* buffer, size_t size) const;
    zpError GetString(uint16_t index, zpString& text) const;
};

// One nested string list; its size is the nested list's total size (0 unbound).
class zctAttListOfStringListElem : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    const uint8_t* GetAddress() const { return mData; }
    uint32_t GetAvail() const { return mAvail; }

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
};

class zctAttListOfStringLists : public zctAttVarListBase {
public:
    zctAttListOfStringLists(zctForm* form, uint16_t type) : zctAttVarListBase(form, type, 0, 0, 0) {}
    zctAttListOfStringLists(zctFormSet* formSet, uint16_t type) : zctAttVarListBase(formSet, type, 0, 0, 0) {}

    // Binds part to nested list index; beyond the count: error 3.
    zpError GetList(uint16_t index, zctAttStringListPart& part) const;
    zpError GetString(uint16_t listIndex, uint16_t stringIndex, zpString& text) const;
};
