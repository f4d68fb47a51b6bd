// BigFixedPoint: the engine's exact decimal, a signed 64-bit integer scaled by 0 to 9 places.
//
// Every number of the tax-knowledge calculations is one of these. Arithmetic
// is exact whenever the result fits; otherwise places are dropped, rounding
// half away from zero, and when even the whole part does not fit the result
// is an overflow marker (9223372036854775807 or its negative, 0 places) which
// later operations pass on. Nothing throws on overflow: overflow (9) and
// division by zero (8) go to the process-wide handler when one is set.
// Products and long-division remainders wider than 64 bits are computed
// exactly in 128 bits; the number itself never holds more than 64.
//
// One number has several forms (2.5 with 1 place, 2.50 with 2); comparison is
// by value and the text forms show every place. Texts in hold at most 18 digits.
#pragma once

#include "Src/Low/P/Primary/pError.h"

#include <array>
#include <cstdint>
#include <string>

class zpString;

namespace BigFixedPointTables {
// 10^0 to 10^18.
inline constexpr auto kPowersOfTen = [] {
    std::array<int64_t, 19> powers{};
    int64_t power = 1;
    for (int64_t& entry : powers) {
        entry = power;
        power = power <= INT64_MAX / 10 ? power * 10 : power;
    }
    return powers;
}();
} // namespace BigFixedPointTables

using BigFixedPointOverflowHandler = void (*)(zpError error);

class BigFixedPoint {
public:
    static constexpr int64_t kMax = 9223372036854775807LL;  // the positive marker (0 places)
    static constexpr uint16_t kMaxPlaces = 9;

    BigFixedPoint() noexcept : mValue(0), mPlaces(0) {}
    BigFixedPoint(int64_t scaledValue, uint16_t places);
    // Every stored number already passed the guarded setter, so a plain copy
    // is that setter's result; trivially copyable numbers travel in registers.
    BigFixedPoint(const BigFixedPoint& other) = default;
    BigFixedPoint& operator=(const BigFixedPoint& other) = default;
    ~BigFixedPoint() = default;

    // The guarded setter of every result: the smallest 64-bit value and places
    // above 9 give a marker (code 9).
    void Assign(int64_t scaledValue, uint16_t places);
    // Keeps the places (the number changes by the new scaled value).
    void SetScaledValue(int64_t scaledValue);
    // Keeps the scaled value (the number changes by a power of ten).
    void SetDecimalPlaces(uint16_t places);
    // Stores a marker and reports code 9.
    void SetOverflow(bool positive);

    int64_t GetScaledValue() const noexcept { return mValue; }
    uint16_t GetDecimalPlaces() const noexcept { return mPlaces; }
    bool IsOverflow() const noexcept { return mPlaces == 0 && (mValue == kMax || mValue == -kMax); }

    static void SetOverflowHandler(BigFixedPointOverflowHandler handler) noexcept;

    // -1, 0 or 1 by value: 2.5 and 2.50 are equal.
    int16_t Compare(const BigFixedPoint& other) const noexcept;
    static int16_t CompareInt64(int64_t a, int64_t b) noexcept;
    bool operator==(const BigFixedPoint& other) const noexcept { return Compare(other) == 0; }
    bool operator!=(const BigFixedPoint& other) const noexcept { return Compare(other) != 0; }
    bool operator<(const BigFixedPoint& other) const noexcept { return Compare(other) < 0; }
    bool operator<=(const BigFixedPoint& other) const noexcept { return Compare(other) <= 0; }
    bool operator>(const BigFixedPoint& other) const noexcept { return Compare(other) > 0; }
    bool operator>=(const BigFixedPoint& other) const noexcept { return Compare(other) >= 0; }

    // A sum keeps the larger places while it fits; a product has the places
    // of both (at most 9); a quotient has 9 places while its size allows.
    BigFixedPoint Add(const BigFixedPoint& other) const;
    BigFixedPoint Subtract(const BigFixedPoint& other) const;
    BigFixedPoint Multiply(const BigFixedPoint& other) const;
    BigFixedPoint Divide(const BigFixedPoint& other) const;
    // The remainder after the 9-place quotient cut toward zero: the dividend's sign.
    BigFixedPoint Modulo(const BigFixedPoint& other) const;
    BigFixedPoint Abs() const;

    // These change this number and return a copy of its new state.
    BigFixedPoint SetScale(uint16_t places);
    BigFixedPoint Ceiling(uint16_t places);
    BigFixedPoint Floor(uint16_t places);

    // Rounding directions: 0 nothing dropped, 1 the result is below the number, 2 above.
    BigFixedPoint Round(uint16_t places, uint16_t& direction) const;
    // The scaled integer of this number at the given places, rounded as Round does.
    int64_t GetScaledValue(uint16_t places, uint16_t* direction) const;

    double ToDouble() const noexcept;
    double AsDouble() const noexcept { return ToDouble(); }

    // The n-th digit of the scaled value from the right (n = the argument's
    // scaled value, 1 the last digit; 10 gives all digits above the ninth).
    BigFixedPoint GetDigit(const BigFixedPoint& position) const;
    // this / divisor, kept within 0 and 1 (a marker passes through).
    BigFixedPoint RatioClamped(const BigFixedPoint& divisor) const;
    // The middle of the bracket of the given width that holds this number's size.
    BigFixedPoint BracketMidpoint(const BigFixedPoint& width) const;

    // Reads the number a text writes (signs, parentheses, thousands commas,
    // at most maxPlaces places kept, the next digit rounding); throws
    // qkn::ConversionException with code 510 (not a number) or 9 (too long).
    static BigFixedPoint Parse(const std::string& text, uint16_t maxPlaces);
    // The text of a scaled value: 0 places ends in a point ("5."), a digit
    // always stands before the point unless dropLeadingZero removes it.
    static zpError Format(zpString& out, int64_t scaledValue, uint16_t places, bool parentheses,
                          bool thousands, bool dropLeadingZero);
    std::string ToString() const;
    // A copy brought to the given places (rounded or padded) written out.
    std::string ToString(uint16_t places) const;
    // Whether the whole part of (value, places) is too long for a text read
    // with that precision; limit receives the largest whole part allowed, with the value's sign.
    static bool IntegerPartExceeds(uint16_t precision, int64_t scaledValue, uint16_t places, int64_t& limit);

private:
    // The arithmetic when the common case of the inline parts does not apply.
    BigFixedPoint AddSlowly(const BigFixedPoint& other) const;
    BigFixedPoint MultiplySlowly(const BigFixedPoint& other) const;
    static void Report(Error_t_t code);
    void StoreMarker(bool positive) noexcept;
    // The rounding of SetScale to fewer places; the direction as Round reports it.
    static int64_t ScaleDown(int64_t value, uint16_t drop, uint16_t& direction) noexcept;

    int64_t mValue;
    uint16_t mPlaces;
};

// The common case inline: the exact sum at the larger places fits.
inline BigFixedPoint BigFixedPoint::Add(const BigFixedPoint& other) const
{
    const bool thisHigh = mPlaces >= other.mPlaces;
    const BigFixedPoint& high = thisHigh ? *this : other;
    const BigFixedPoint& low = thisHigh ? other : *this;
    int64_t lined = low.mValue;
    int64_t exact = 0;
    if (!IsOverflow() && !other.IsOverflow() &&
        (high.mPlaces == low.mPlaces ||
         !__builtin_mul_overflow(low.mValue, BigFixedPointTables::kPowersOfTen[high.mPlaces - low.mPlaces], &lined)) &&
        !__builtin_add_overflow(high.mValue, lined, &exact) && exact != -kMax - 1) {
        BigFixedPoint result;
        result.mValue = exact;
        result.mPlaces = high.mPlaces;
        return result;
    }
    return AddSlowly(other);
}

// The common case inline: the exact product fits with all its places.
inline BigFixedPoint BigFixedPoint::Multiply(const BigFixedPoint& other) const
{
    const int places = mPlaces + other.mPlaces;
    int64_t exact = 0;
    if (places <= kMaxPlaces && mValue != 0 && other.mValue != 0 && !IsOverflow() && !other.IsOverflow() &&
        !__builtin_mul_overflow(mValue, other.mValue, &exact) && exact != -kMax - 1 &&
        (places > 0 || (exact != kMax && exact != -kMax))) {
        BigFixedPoint result;
        result.mValue = exact;
        result.mPlaces = uint16_t(places);
        return result;
    }
    return MultiplySlowly(other);
}
