// Exact decimal sums of balance texts: the trial balance's amounts are added
// from their text as fixed-point numbers, never through a binary float.
#pragma once

#include <string>

class ztbDecimal {
public:
    // The longest leading part of text that forms a decimal number
    // ([+-]digits[.digits]); 0 when there is none. Places past the ninth are
    // dropped and a number too wide for the sum ends where it would overflow.
    static ztbDecimal FromText(const std::string& text);

    void Add(const ztbDecimal& other);
    void Negate() { mUnits = -mUnits; }
    // Rounded half away from zero to places (0 to 9) decimals, as "%.Nf" writes them.
    std::string Format(unsigned places) const;

private:
    static constexpr int kScale = 9;
    __int128 mUnits = 0;
};
