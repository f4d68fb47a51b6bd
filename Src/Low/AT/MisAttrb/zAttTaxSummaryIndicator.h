// Tax summary indicators: the fields that hold a form set's refund (4200) and amount due (4205).
//
// Each names one field (a variable form id, a variable field id) and the label
// the tax summary shows beside it. The indicator reads its block once, on the
// first question, and answers every later one from its copy. The summary's
// detail lines are lists of the same triple, read by LoadTaxSummaryDetails.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pString.h"

class zAttTaxSummaryIndicator : public zctAttBase {
public:
    zAttTaxSummaryIndicator(zctFormSet* formSet, uint16_t type) : zctAttBase(formSet, type) {}
    ~zAttTaxSummaryIndicator() override;

    // A failed read (load error, 203, or 120 for a damaged block) leaves the out-value untouched.
    zpError GetFormID(zctFormID& out);
    zpError GetFieldID(zctFormID& out);
    zpError GetLabel(zpString& out);

private:
    zpError Read();

    uint16_t mRead = 0;
    zctFormID mFormID;
    zctFormID mFieldID;
    zpString mLabel;
};

class zAttTaxRefundSummaryIndicator : public zAttTaxSummaryIndicator {
public:
    explicit zAttTaxRefundSummaryIndicator(zctFormSet* formSet) : zAttTaxSummaryIndicator(formSet, 4200) {}
};

class zAttTaxDueSummaryIndicator : public zAttTaxSummaryIndicator {
public:
    explicit zAttTaxDueSummaryIndicator(zctFormSet* formSet) : zAttTaxSummaryIndicator(formSet, 4205) {}
};

// One detail element: a string (the label), a variable form id, a variable field id.
class zATTaxSummaryDetail : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    const zctAttString& GetLabel() const { return mLabel; }
    const zctFormID& GetFormID() const { return mForm.GetID(); }
    const zctFormID& GetFieldID() const { return mField.GetID(); }

private:
    zctAttString mLabel;
    zctAttVarFormID mForm;
    zctAttVarFieldID mField;
    uint32_t mSize = 0;  // 0 unbound
};

// The copy of one detail.
class zTaxSummaryDetail : public zpBase {
public:
    zpString mLabel;
    zctFormID mFormID;
    zctFormID mFieldID;
};

// Appends a new zTaxSummaryDetail for every element of list to details (an
// object list, which then owns them). A damaged element or no memory is thrown.
void LoadTaxSummaryDetails(const zctAttVarListPartBase& list, zpArrayList& details);
