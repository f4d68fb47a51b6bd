// The e-file attributes of a form-set template whose blocks have their own
// layout: the bank-product data (4253) and its step-by-step variant (4255),
// the purchasable services (4265) and the state e-file type (4267).
//
// Each parses its block on load, checking the block's size first: a block
// shorter than its layout is error 120 and binds nothing.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

class zefBankProductData : public zctAttBase {
public:
    static constexpr uint16_t kType = 4253;
    explicit zefBankProductData(zctFormSet* formSet) : zctAttBase(formSet, kType) {}
    ~zefBankProductData() override;

    // Byte 0 of 0 announces a version byte; a version above 0 adds form id B
    // before form id A. Without the prefix byte 0 begins form id A.
    zpError Load() override;

    uint8_t GetVersion() const { return mVersion; }
    void GetFormID(zctFormID& out) const { mFormA.GetFormID(out); }
    void GetFormID2(zctFormID& out) const { mFormB.GetFormID(out); }
    void GetFieldAddress0(zctFormID& form, zctFormID& field) const { mAddress[0].GetAddress(form, field); }
    void GetFieldAddress1(zctFormID& form, zctFormID& field) const { mAddress[1].GetAddress(form, field); }
    void GetFieldAddress2(zctFormID& form, zctFormID& field) const { mAddress[2].GetAddress(form, field); }
    void GetFieldAddress3(zctFormID& form, zctFormID& field) const { mAddress[3].GetAddress(form, field); }
    void GetFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const
    {
        if (n < 4)
            mAddress[n].GetAddress(form, field);
    }

private:
    uint8_t mVersion = 0;
    zctAttFixFormID mFormA;
    zctAttFixFormID mFormB;
    zctAttFixFieldAddressPart mAddress[4];
};

class zefBankProductPimbrookData : public zctAttBase {
public:
    static constexpr uint16_t kType = 4255;
    static constexpr uint16_t kSingles = 5;
    static constexpr uint16_t kListed = 5;
    explicit zefBankProductPimbrookData(zctFormSet* formSet) : zctAttBase(formSet, kType) {}
    ~zefBankProductPimbrookData() override;

    // Ten 16-byte addresses: the five singles, then the five listed.
    zpError Load() override;

    void GetFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const
    {
        if (n < kSingles)
            mAddress[n].GetAddress(form, field);
    }
    void GetFieldAddress0(zctFormID& form, zctFormID& field) const { GetFieldAddress(0, form, field); }
    void GetFieldAddress1(zctFormID& form, zctFormID& field) const { GetFieldAddress(1, form, field); }
    void GetFieldAddress2(zctFormID& form, zctFormID& field) const { GetFieldAddress(2, form, field); }
    void GetFieldAddress3(zctFormID& form, zctFormID& field) const { GetFieldAddress(3, form, field); }
    void GetFieldAddress4(zctFormID& form, zctFormID& field) const { GetFieldAddress(4, form, field); }
    // i of 5 or more leaves the outputs.
    void GetListFieldAddress(uint16_t i, zctFormID& form, zctFormID& field) const
    {
        if (i < kListed)
            mList[i].GetAddress(form, field);
    }

private:
    zctAttFixFieldAddressPart mAddress[kSingles];
    zctAttFixFieldAddressPart mList[kListed];
};

class zefPurchasableServicesInfo : public zctAttBase {
public:
    static constexpr uint16_t kType = 4265;
    explicit zefPurchasableServicesInfo(zctFormSet* formSet) : zctAttBase(formSet, kType), mList(0, 0) {}
    ~zefPurchasableServicesInfo() override;

    // 203 without data.
    zpError Load() override;
    zpError Unload() override;

    // Record n; beyond the count the list's error 5 with the outputs kept.
    zpError GetServiceFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const;
    uint16_t GetCount() const { return mList.GetCount(); }

private:
    zctAttFixListPartBase mList;
};

class zefStateEFTypeInfo : public zctAttBase {
public:
    static constexpr uint16_t kType = 4267;
    explicit zefStateEFTypeInfo(zctFormSet* formSet) : zctAttBase(formSet, kType), mList(0, 0) {}
    ~zefStateEFTypeInfo() override;

    // A flag byte, then a fixed-record list of addresses; 203 without data, 120 for an empty block.
    zpError Load() override;
    zpError Unload() override;

    uint8_t IsFlagSet() const { return mFlag != 0 ? 1 : 0; }
    zpError GetFieldAddress0(zctFormID& form, zctFormID& field) const { return GetRecord(0, form, field); }
    zpError GetFieldAddress1(zctFormID& form, zctFormID& field) const { return GetRecord(1, form, field); }

private:
    zpError GetRecord(uint16_t n, zctFormID& form, zctFormID& field) const;

    uint8_t mFlag = 0;
    zctAttFixListPartBase mList;
};

// Record n of a list of 16-byte addresses; the outputs keep their values on an error.
zpError zefGetListAddress(const zctAttFixListPartBase& list, uint16_t n, zctFormID& form, zctFormID& field);
