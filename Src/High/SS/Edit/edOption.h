// zedEditOption: the field editors' process-wide option, off at start.
//
// The form engine switches it off as it is constructed; the window-less
// conversion sets it from its own mode.
#pragma once

#include <cstdint>

class zedEditOption {
public:
    zedEditOption() = delete;
    // Returns the previous value.
    static uint8_t Set(uint8_t on) noexcept;
    static uint8_t Get() noexcept;
};
