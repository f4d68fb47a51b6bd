// The bank-product record attributes of a form-set template: 4260 for the
// R records (a leading address, then a list of addresses read at entries
// 0-49), 4261 for the O record and 4262 for the WI record (plain lists).
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zefAttEFBankTransAttr : public zctAttBase {
public:
    static constexpr uint16_t kType = 4260;
    static constexpr uint32_t kAddressSize = 16;

    explicit zefAttEFBankTransAttr(zctFormSet* formSet) : zctAttBase(formSet, kType), mList(0, 0) {}
    explicit zefAttEFBankTransAttr(zctForm* form) : zctAttBase(form, kType), mList(0, 0) {}
    ~zefAttEFBankTransAttr() override;

    // 203 without a data block, 120 when it is shorter than the leading address.
    zpError Load() override;
    zpError Unload() override;
    // List record n; the list's error (5) beyond its count.
    zpError GetEntryAddress(uint16_t n, zctFormID& form, zctFormID& field) const;
    void GetLeadAddress(zctFormID& form, zctFormID& field) const;

private:
    zctAttFixListPartBase mList;
};

using zefAttORecord = zctAttFixFieldAddressListT<4261>;
using zefAttWIRecord = zctAttFixFieldAddressListT<4262>;
