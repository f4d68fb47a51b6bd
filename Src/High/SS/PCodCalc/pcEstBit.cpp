// zcpEstimatedBitPropagation's switches.

#include "Src/High/SS/PCodCalc/pcEstBit.h"

namespace {
uint16_t gCalcSwitch = 1;
uint16_t gPseudoCalcSwitch = 1;
} // namespace

// The old values are overwritten, so a caller that restores them later must read the getters
// first.
void zcpEstimatedBitPropagation::Set(uint16_t on) noexcept
{
    // Stored as given, not reduced to 0 or 1: Set(2) reads back as 2.
    gCalcSwitch = on;
    gPseudoCalcSwitch = on;
}

uint16_t zcpEstimatedBitPropagation::GetCalcSwitch() noexcept { return gCalcSwitch; }

uint16_t zcpEstimatedBitPropagation::GetPseudoCalcSwitch() noexcept { return gPseudoCalcSwitch; }
