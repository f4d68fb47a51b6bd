// qkn::NumericValue: an exact decimal number (type code 2) with the precision it
// is written with and the units of the rounder that last rounded it.
//
// Results of the arithmetic are new values with clear control bits and
// precision 2; a sum or difference is blank only when both sides are, a
// product, quotient or remainder when either is (a blank side of a sum takes
// part as the zero it holds). Results that do not fit are overflow markers,
// which IsOverflow reports; nothing here throws on arithmetic.
#pragma once

#include "Src/QKN/CalcEngine/src/BigFixedPoint.h"
#include "Src/QKN/CalcEngine/src/Value.h"

namespace qkn {

class NumericValue : public Value {
public:
    static constexpr uint32_t DEFAULT_PRECISION = 2;

    // Blank zero, precision 2, units 0.
    NumericValue();
    // Throws ConversionException for a text that is not a number or too long.
    NumericValue(const std::string& text, int precision);
    NumericValue(const BigFixedPoint& number, int precision);
    explicit NumericValue(long long number);
    NumericValue(const NumericValue& other);
    NumericValue& operator=(const NumericValue& other);
    NumericValue& operator=(long long number);
    ~NumericValue() override;

    ValuePtr Clone() const override;
    std::string ToString() const override { return ToString(uint16_t(mPrecision)); }
    bool Equals(const Value& other) const override;
    bool Compare(const Value& other) const override;
    const NumericValue& AsNumeric() const override { return *this; }
    NumericValue& AsNumeric() override { return *this; }
    bool IsNumeric() const override { return true; }
    int32_t GetType() const override { return NUMERIC_TYPE; }
    virtual bool IsOverflow() const { return mOverflow; }

    // Reads the text with at most precision places (a final "." is dropped);
    // on failure throws ConversionException and changes nothing.
    void Parse(const std::string& text, int precision);

    const BigFixedPoint& GetValue() const noexcept { return mValue; }
    uint32_t GetPrecision() const noexcept { return mPrecision; }
    uint32_t GetUnits() const noexcept { return mUnits; }
    void SetUnits(uint32_t units) noexcept { mUnits = units; }
    // The binary value form's fields as read; the number passes BigFixedPoint::Assign's
    // checks, so a scaled value or places no number has becomes an overflow marker.
    void RestoreSerialized(int64_t scaledValue, uint16_t places, bool overflow, uint32_t precision, uint32_t units);

    // Brought to the places (rounded or padded), without a final point; blank is "".
    std::string ToString(uint16_t places) const;

    NumericValue operator+(const NumericValue& other) const;
    NumericValue operator-(const NumericValue& other) const;
    NumericValue operator*(const NumericValue& other) const;
    NumericValue operator/(const NumericValue& other) const;
    NumericValue operator%(const NumericValue& other) const;
    NumericValue operator+(long long other) const { return *this + NumericValue(other); }
    NumericValue operator-(long long other) const { return *this - NumericValue(other); }
    NumericValue operator*(long long other) const { return *this * NumericValue(other); }
    NumericValue operator/(long long other) const { return *this / NumericValue(other); }
    NumericValue operator%(long long other) const { return *this % NumericValue(other); }
    NumericValue operator-() const;
    NumericValue operator+() const;
    NumericValue Abs() const;
    NumericValue Ceiling(uint16_t places) const;
    NumericValue Floor(uint16_t places) const;
    // A copy rounded half away from zero, taking the units and places as its
    // precision; a blank value comes back unchanged.
    NumericValue Round(uint32_t units, uint16_t places) const;

    // By value only: a blank value compares as the number it holds.
    bool operator<(const NumericValue& other) const { return mValue < other.mValue; }
    bool operator<=(const NumericValue& other) const { return mValue <= other.mValue; }
    bool operator>(const NumericValue& other) const { return mValue > other.mValue; }
    bool operator>=(const NumericValue& other) const { return mValue >= other.mValue; }
    bool operator<(long long other) const { return *this < NumericValue(other); }
    bool operator<=(long long other) const { return *this <= NumericValue(other); }
    bool operator>(long long other) const { return *this > NumericValue(other); }
    bool operator>=(long long other) const { return *this >= NumericValue(other); }

private:
    // A non-blank result of the arithmetic with its number, precision and units.
    static NumericValue Result(const BigFixedPoint& number, uint32_t precision, uint32_t units);
    // A blank result (zero, precision 2) with the given units.
    static NumericValue BlankResult(uint32_t units);

    BigFixedPoint mValue;
    bool mOverflow;
    uint32_t mPrecision;
    uint32_t mUnits;
};

} // namespace qkn
