// zxmlAttFormSetList: the form sets (and their forms) that a form set's XML conversion covers.
//
// A kind-0 list of entries: the form-set id as a length-prefixed string, then
// a fixed list of 8-byte form ids.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/P/Primary/pString.h"

class zxmlAttForms : public zctAttFixListPartBase {
public:
    zxmlAttForms() : zctAttFixListPartBase(0, 0) {}
};

class zxmlAttFormSet : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By form-set id, ignoring case.
    int Compare(const zpBase& other) const override;

    zpError GetFormSetID(zpString& out) const;
    uint16_t GetFormCount() const { return mForms.GetCount(); }
    // Error 5 beyond the count.
    zpError GetFormAt(uint16_t index, zctFormID& out) const;
    bool FindForm(const zctFormID& form, uint16_t& index) const;

private:
    zctAttString mID;
    zxmlAttForms mForms;
    uint32_t mSize = 0;  // 0 unbound
};

class zxmlAttFormSetList : public zctAttVarListBase {
public:
    // The current bank's form-set list id.
    explicit zxmlAttFormSetList(zctFormSet* formSet);
    ~zxmlAttFormSetList() override;

    // The first entry whose id equals formSetID exactly; on a miss position is the entry count.
    bool FindFormSet(const zpString& formSetID, uint16_t& position) const;
    zpError GetFormSetAt(uint16_t index, zxmlAttFormSet& entry) const { return GetAt(index, entry); }
};
