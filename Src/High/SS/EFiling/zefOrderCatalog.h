// zefOrderCatalog: what the creator of a wrapper request list factory sells
// with a transmission. The library has no catalog of its own; the factory
// asks one, when given, for the product codes, descriptions, extra amounts
// and shipping data of the orders it places, and prices them from the forms.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pString.h"

class zefOPRShippingInfo;

class zefOrderCatalog {
public:
    // Offer numbers the factory selects.
    enum : int32_t {
        kFederalNoFee = 1,
        kFederalFee = 2,
        kStateSecondFee = 3,
        kStateFee = 4,
        kBankProduct = 5,
        kFederalBusinessFee = 9,
        kStateBusinessFee = 10,
        kBankProductAddOn = 11,
        kAddOnGate = 12,
        kBundleGate = 13,
    };

    virtual ~zefOrderCatalog() = default;

    // True when the catalog offers it; the calls below then answer for it.
    virtual bool SelectOffer(int32_t offer) = 0;
    // The form set the following calls are about.
    virtual void SetFormSetName(const zpString& name) = 0;
    virtual zpString GetProductCode() = 0;
    virtual zpString GetProductDescription() = 0;
    virtual bool HasOfferAmounts(const zpString& productCode) = 0;
    virtual bool HasOfferAmounts() = 0;
    virtual int32_t GetFirstOfferAmount(const zpString& productCode) = 0;
    virtual int32_t GetFirstOfferAmount() = 0;
    virtual int32_t GetSecondOfferAmount(const zpString& productCode) = 0;
    virtual int32_t GetSecondOfferAmount() = 0;
    virtual uint16_t IsAddOnOffered() = 0;
    // Empty for no add-on form set.
    virtual zpString GetAddOnFormSetName() = 0;
    // A new record the caller owns, or null.
    virtual zefOPRShippingInfo* GetShippingInfo(const zpString& productCode) = 0;
};
