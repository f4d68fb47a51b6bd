// An order catalog for tests: it records what it was asked and answers from
// a few settings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Src/High/SS/EFiling/zefOrderCatalog.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"

namespace eftest {

// Offers it refuses answer false; the product code and description name the
// offer last selected ("P2", "D2").
class TestCatalog : public zefOrderCatalog {
public:
    bool SelectOffer(int32_t offer) override
    {
        selected.push_back(offer);
        mOffer = offer;
        return refused.count(offer) == 0;
    }
    void SetFormSetName(const zpString& name) override { names.emplace_back(name.GetText()); }
    zpString GetProductCode() override { return zpString(("P" + std::to_string(mOffer)).c_str()); }
    zpString GetProductDescription() override { return zpString(("D" + std::to_string(mOffer)).c_str()); }
    bool HasOfferAmounts(const zpString& code) override { return code == zpString("B2"); }
    bool HasOfferAmounts() override { return amounts; }
    int32_t GetFirstOfferAmount(const zpString&) override { return 70; }
    int32_t GetFirstOfferAmount() override { return 7; }
    int32_t GetSecondOfferAmount(const zpString&) override { return 80; }
    int32_t GetSecondOfferAmount() override { return 8; }
    uint16_t IsAddOnOffered() override { return addOnOffered; }
    zpString GetAddOnFormSetName() override { return zpString(addOnName.c_str()); }
    zefOPRShippingInfo* GetShippingInfo(const zpString& code) override
    {
        auto* info = new zefOPRShippingInfo();
        info->mTexts[0] = code;
        return info;
    }

    std::map<int32_t, int> refused;
    std::vector<int32_t> selected;
    std::vector<std::string> names;
    bool amounts = true;
    uint16_t addOnOffered = 0;
    std::string addOnName;

private:
    int32_t mOffer = 0;
};

} // namespace eftest
