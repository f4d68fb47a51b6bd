// zcpEstimatedBitPropagation: whether calculated values pass the estimated bit on.
//
// Two process-wide switches, one for the calculation code and one for the
// pseudo-calc values, both on at start. The form engine turns them off while
// a form set whose template asks for it is being calculated.
#pragma once

#include <cstdint>

class zcpEstimatedBitPropagation {
public:
    zcpEstimatedBitPropagation() = delete;

    // Sets both switches.
    static void Set(uint16_t on) noexcept;
    static uint16_t GetCalcSwitch() noexcept;
    static uint16_t GetPseudoCalcSwitch() noexcept;
};
