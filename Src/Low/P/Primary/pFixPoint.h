// zpFixPoint: the framework's decimal number, a 32-bit integer scaled by 0 to 9 decimal places.
//
// Money amounts, percentages and ratios of the calculations are computed with
// it. Arithmetic is exact whenever the result fits; otherwise decimal places
// are dropped with rounding half away from zero, and when even that fails the
// result is one of two overflow markers (2147483647 or -2147483647 with 0
// places) which then propagate. Nothing fails with a status: overflow (9) and
// division by zero (8) go to the process-wide overflow handler when one is set.
// Only integer arithmetic is used, except for comparisons across different
// places and ToDouble.
#pragma once

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

#include <cstdint>

using zpFixPointOverflowHandler = void (*)(zpError error);

class zpFixPoint : public zpBase {
public:
    static constexpr int32_t kPositiveOverflow = 2147483647;
    static constexpr int32_t kNegativeOverflow = -2147483647;
    static constexpr uint16_t kMaxPlaces = 9;

    zpFixPoint() noexcept : mValue(0), mPlaces(0) {}
    zpFixPoint(int32_t value, uint16_t places);
    zpFixPoint(const zpFixPoint& other);
    zpFixPoint& operator=(const zpFixPoint& other);
    ~zpFixPoint() override;

    // Places above 9 or the value -2147483648 give a marker (reports 9).
    void Set(int32_t value, uint16_t places);
    void SetValue(int32_t value);
    // Keeps the raw value: the number is rescaled.
    void SetPlaces(uint16_t places);
    void SetOverflow(bool positive);

    int32_t GetValue() const noexcept { return mValue; }
    uint16_t GetPlaces() const noexcept { return mPlaces; }
    bool IsOverflow() const noexcept;
    double ToDouble() const noexcept;

    zpFixPoint operator+(const zpFixPoint& other) const;
    zpFixPoint operator-(const zpFixPoint& other) const;
    zpFixPoint operator*(const zpFixPoint& other) const;
    zpFixPoint operator/(const zpFixPoint& other) const;
    // The remainder of the quotient truncated toward zero: the sign of this number.
    zpFixPoint Modulo(const zpFixPoint& other) const;

    bool operator==(const zpFixPoint& other) const noexcept;
    bool operator!=(const zpFixPoint& other) const noexcept { return !(*this == other); }
    bool operator<(const zpFixPoint& other) const noexcept;
    bool operator<=(const zpFixPoint& other) const noexcept { return !(other < *this); }
    bool operator>(const zpFixPoint& other) const noexcept { return other < *this; }
    bool operator>=(const zpFixPoint& other) const noexcept { return !(*this < other); }

    zpFixPoint Abs() const;
    // These change this number and return a copy of it.
    zpFixPoint Floor(uint16_t places);
    zpFixPoint Ceil(uint16_t places);
    zpFixPoint Round(uint16_t places);

    // Rounding directions: 0 exact, 1 the result is below the exact value, 2 above.
    zpFixPoint RoundedTo(uint16_t& direction, uint16_t places) const;
    int32_t GetScaledValue(uint16_t places, uint16_t* direction = nullptr) const;

    // The n-th decimal digit of this raw value from the right, n being the raw
    // value of the argument (1 is the last digit); 0 places.
    zpFixPoint GetDigit(const zpFixPoint& n) const;
    // this / other, kept within 0..1.
    zpFixPoint RatioClamped(const zpFixPoint& other) const;
    // The midpoint of the bracket of the given width that holds this number's magnitude.
    zpFixPoint BracketMidpoint(const zpFixPoint& width) const;

    static void SetOverflowHandler(zpFixPointOverflowHandler handler) noexcept;

private:
    static void Report(Error_t_t code);
    void SetMarker(bool positive);

    int32_t mValue;
    uint16_t mPlaces;
};
