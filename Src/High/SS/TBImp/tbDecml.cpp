// Exact decimal sums of balance texts.
#include "Src/High/SS/TBImp/tbDecml.h"

#include <algorithm>

namespace {

// Adds decimal amounts without binary rounding by holding each as a whole number of units, 10 to
// the power kScale of them to one, in a 128-bit integer. FromText reads text into units, Add sums
// them within a bound, and Format rounds back to the wanted places.
constexpr __int128 Pow10(int n)
{
    __int128 v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

// Sums stay far below the int128 range: 27 integer digits at most.
constexpr __int128 kLimit = Pow10(27);

}  // namespace

ztbDecimal ztbDecimal::FromText(const std::string& text)
{
    ztbDecimal out;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    __int128 whole = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (whole >= kLimit / 10)
            break;
        whole = whole * 10 + (text[i] - '0');
        digits = true;
    }
    __int128 fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            digits = true;
            // Digits past kScale are read but dropped without rounding.
            if (places < kScale) {
                fraction = fraction * 10 + (text[i] - '0');
                ++places;
            }
        }
    }
    if (!digits)
        return out;
    // The fraction is brought to full scale, so 1.5 and 1.50 give equal units.
    out.mUnits = whole * Pow10(kScale) + fraction * Pow10(kScale - places);
    if (negative)
        out.mUnits = -out.mUnits;
    return out;
}

void ztbDecimal::Add(const ztbDecimal& other)
{
    const __int128 bound = kLimit * Pow10(kScale) * 10;
    const __int128 sum = mUnits + other.mUnits;
    mUnits = std::clamp(sum, -bound, bound);
}

std::string ztbDecimal::Format(unsigned places) const
{
    places = std::min<unsigned>(places, kScale);
    const __int128 step = Pow10(kScale - static_cast<int>(places));
    const bool negative = mUnits < 0;
    __int128 magnitude = negative ? -mUnits : mUnits;
    // Adding half a step to the magnitude rounds halves away from zero: with no places, 2.5 gives
    // 3 and -2.5 gives -3.
    magnitude = (magnitude + step / 2) / step;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Padding leaves a digit before the point: with two places, 5 hundredths go from 5 to 005,
    // then 0.05.
    while (digits.size() < places + 1)
        digits.insert(digits.begin(), '0');
    if (places != 0)
        digits.insert(digits.end() - places, '.');
    // "%.2f" keeps the sign of a negative amount that rounds to zero.
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}
