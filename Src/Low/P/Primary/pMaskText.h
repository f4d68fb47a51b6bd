// zpMaskDigitRuns and zpMaskedText: the framework's names of the one mask that
// every error, log and message text goes through (runs of 9 or more digits
// keep their last four). The mask itself lives in the platform layer, whose
// message sink and event log apply it too.
#pragma once

#include "Platform/Win32/Win32MaskText.h"


inline void zpMaskDigitRuns(char* text, size_t length) noexcept { fvplatform::MaskDigitRuns(text, length); }
inline void zpMaskDigitRuns(char* text) noexcept { fvplatform::MaskDigitRuns(text); }
inline void zpMaskDigitRuns(std::string& text) noexcept { fvplatform::MaskDigitRuns(text); }
inline std::string zpMaskedText(std::string text) { return fvplatform::MaskedText(std::move(text)); }
inline std::string zpMaskedText(const char* text) { return fvplatform::MaskedText(text); }
