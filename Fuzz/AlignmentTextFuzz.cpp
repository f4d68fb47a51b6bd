// Reads the bytes as the print target reads an alignment text of the profile
// file. A decimal amount keeps at most two digits, so it stays within one
// inch either way; every other text gives no amount.
// Seeds: texts the alignment dialog writes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/Payroll/QsfPrePrintAlignDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool dropped = false;
    const std::string normalised = zQsfNormaliseAdjustment(text, &dropped);
    if (normalised.size() + (dropped ? 1 : 0) != text.size())
        __builtin_trap();
    double amount = 0;
    std::string digits;
    const bool decimal = zQsfParseDecimalAdjustment(normalised, amount, &digits);
    if (digits.size() > 2 || !(std::fabs(amount) < 1.0) || (!decimal && amount != 0))
        __builtin_trap();
    return 0;
}
