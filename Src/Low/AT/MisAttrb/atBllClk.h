// zattBillingClockIDs: the field that runs a form set's billing clock (4185).
//
// A fixed form id followed by a fixed field id: the place where the preparer's
// time on the return is kept.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

class zattBillingClockIDs : public zctAttBase {
public:
    explicit zattBillingClockIDs(zctFormSet* formSet) : zctAttBase(formSet, 4185) {}
    ~zattBillingClockIDs() override;

    // 203 without data; 120 for a block shorter than the two ids.
    zpError Load() override;
    // Blank ids until loaded.
    void GetIDs(zctFormID& form, zctFormID& field) const;

private:
    zctAttFixFormID mForm;
    zctAttFixFieldID mField;
};
