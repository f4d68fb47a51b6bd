// zQsfFieldDescription: the payroll wording of the field descriptions.
//
// The framework names a field's kind or value state in a few words
// ("Check Box", "Calculated Value"); the payroll window tells the user what
// to do instead ("Click to enter an "X" or to remove it"). Only the kind and
// state texts are replaced; every other description stays the framework's.
#pragma once

#include <cstdint>

#include "Src/Win/TF/TaxFrame/tfFldDsc.h"

class zQsfFieldDescription : public ztfFieldDescription {
public:
    zQsfFieldDescription() = default;
    ~zQsfFieldDescription() override;

    // The last argument not 0: the description of refused input.
    uint16_t GetDescriptionID(uint8_t kind, uint8_t subKind, uint32_t valueFlags, uint8_t flags2, uint16_t input,
                              uint16_t link, uint32_t invalidInput) override;
};
