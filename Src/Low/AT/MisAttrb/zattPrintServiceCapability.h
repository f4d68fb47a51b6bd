// zattPrintServiceCapability: what the sibling print service may do with a form (4135).
//
// One 32-bit capability word; the print service tests its bits.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zattPrintServiceCapability : public zctAttBase {
public:
    explicit zattPrintServiceCapability(zctForm* form) : zctAttBase(form, 4135) {}
    ~zattPrintServiceCapability() override;

    // Loads for the read only; a load failure (or a block shorter than the word: 120) is thrown.
    uint32_t GetCapabilities();
};
