// Feeds the bytes to the reader of the step budget's setting (the engine
// option and the environment's text): a budget is a positive whole number
// written in digits, between blanks, that fits 64 bits; anything else is 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/Low/P/Primary/pStepBdg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const uint64_t steps = zpParseStepBudget(text.c_str());
    if (steps == 0)
        return 0;
    // The digits, without their blanks and leading zeros, are the number's own.
    std::string digits;
    for (char c : text.substr(0, text.find('\0')))
        if (c >= '0' && c <= '9')
            digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits != std::to_string(steps))
        std::abort();
    return 0;
}
