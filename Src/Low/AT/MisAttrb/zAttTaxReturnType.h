// zAttTaxReturnType: the kind of tax return a form set makes (4140).
//
// A u16 read once at Load and kept; the FormML writer tests it against 2.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zAttTaxReturnType : public zctAttBase {
public:
    explicit zAttTaxReturnType(zctFormSet* formSet) : zctAttBase(formSet, 4140) {}
    ~zAttTaxReturnType() override;

    // 203 without data; 120 for a block shorter than the type.
    zpError Load() override;
    // 0 until a successful Load.
    uint16_t GetType() const { return mType; }

private:
    uint16_t mType = 0;
};
