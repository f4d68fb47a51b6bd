// The print-parameter text reader.
#include "Src/Low/CT/CoreAttr/ctCWFPa.h"

#include <cstring>

#include "Src/Low/P/Primary/pExcept.h"

// Turns a short positional text into two flags and five numbers, and reads a smaller option text.
// Parse starts from the defaults, checks prefix and version, then moves an index over the optional
// digits to the closing full stop. GetNumber hands the stored numbers out by print kind.
static const char kThisFile[] = "Src/Low/CT/CoreAttr/ctCWFPa";

namespace {
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }
uint16_t Digit(char c) { return uint16_t(c - '0'); }
}  // namespace

void zctPrintParameters::SetDefaults()
{
    mFlagA = 1;
    mFlagB = 1;
    const uint16_t defaults[5] = {1, 2, 2, 2, 1};
    std::memcpy(mNumbers, defaults, sizeof mNumbers);
}

zpError zctPrintParameters::Parse(const char* text)
{
    SetDefaults();
    size_t length = text ? std::strlen(text) : 0;
    if (length < 12)
        return Raise(10265, 183);
    if (std::strncmp(text, "CWFP", 4) != 0)
        return Raise(10265, 191);
    if (text[4] < '0' || text[4] > '9' || text[5] < '0' || text[5] > '9')
        return Raise(10265, 242);
    int version = Digit(text[4]) * 10 + Digit(text[5]);
    if (version >= 3)
        return Raise(10265, 242);
    mFlagA = text[6] == 'L' ? 1 : 0;
    mFlagB = text[7] == 'C' ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        mNumbers[i] = Digit(text[8 + i]);
    // Positions 0 to 10 are fixed. "CWFP02LC12221." takes its fourth number from position 11 and
    // its fifth from 12, and the stop is found at 13.
    size_t next = 11;
    if (version >= 1 && length >= 13)
        mNumbers[3] = Digit(text[next++]);
    // Without a digit of its own the fifth number copies the first, not the default.
    if (version >= 2 && length >= 14)
        mNumbers[4] = Digit(text[next++]);
    else
        mNumbers[4] = mNumbers[0];
    if (next >= length || text[next] != '.')
        return Raise(10265, 236);
    return 0;
}

uint16_t zctPrintParameters::GetNumber(uint16_t printKind) const
{
    return printKind >= 1 && printKind <= 5 ? mNumbers[printKind - 1] : 0;
}

zpError zctParsePrintOption(bool& flag, zpString& out, const char* text)
{
    if (!text)
        return Raise(4, 505);
    // Another first character, or an empty text, succeeds with flag and out untouched.
    if (text[0] == '1') {
        flag = true;
    } else if (text[0] == '2') {
        flag = true;
        return out.Assign(text + 1);
    }
    return 0;
}
