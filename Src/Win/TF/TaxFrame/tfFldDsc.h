// ztfFieldDescription: the string id of a short text naming what a field holds, for the field windows' tips.
//
// The field editors show the text in a tip when input is refused ("Check Box",
// "Calculated Value", "Overridden Value" ...). The host layer's application
// may derive its own.
#pragma once

#include <cstdint>

// The id under which no text exists: no description.
inline constexpr uint16_t ktfNoDescription = 10568;

class ztfFieldDescription {
public:
    ztfFieldDescription() = default;
    virtual ~ztfFieldDescription() = default;

    // valueFlags are the value's state flags, flags2 its second flag byte;
    // unused is accepted and not read.
    virtual uint16_t GetDescriptionID(uint8_t kind, uint8_t subKind, uint32_t valueFlags, uint8_t flags2,
                                      uint16_t input, uint16_t link, uint32_t unused);
};
