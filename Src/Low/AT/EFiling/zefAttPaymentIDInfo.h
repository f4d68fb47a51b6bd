// zefAttPaymentIDInfo: the form-set attribute (4245) naming where a return's payment information lives.
//
// A fixed-record list of field addresses (form id, field id). Entry 0 names
// the form and table of the payment entries, entry 1 the form and field of
// the payment identifier.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

class zefAttPaymentIDInfo : public zctAttFixFieldAddressList {
public:
    static constexpr uint16_t kType = 4245;
    static constexpr uint16_t kPaymentTableEntry = 0;
    static constexpr uint16_t kPaymentIDEntry = 1;

    explicit zefAttPaymentIDInfo(zctFormSet* formSet) : zctAttFixFieldAddressList(formSet, kType) {}
};
