// The whole of NumericValue: precision, units, comparing, parsing and serialized form.

#include "Src/QKN/CalcEngine/src/NumericValue.h"

namespace qkn {

// Wraps a BigFixedPoint with a blank flag, a display precision, units and an overflow flag. The
// binary operators decide first whether the outcome is blank, then let the fixed-point type
// calculate and pass its number through Result, which sets all these fields together. Their
// results go back to the default precision and units 0, while Ceiling, Floor and Round take the
// requested places as precision. Comparisons look at the number alone, so callers that care about
// blanks must ask for them separately.
NumericValue::NumericValue() : mOverflow(false), mPrecision(DEFAULT_PRECISION), mUnits(0) {}

NumericValue::NumericValue(const std::string& text, int precision)
    : mOverflow(false), mPrecision(DEFAULT_PRECISION), mUnits(0)
{
    Parse(text, precision);
}

NumericValue::NumericValue(const BigFixedPoint& number, int precision)
    : mValue(number), mOverflow(false), mPrecision(uint32_t(precision)), mUnits(0)
{
    mBlank = false;
}

NumericValue::NumericValue(long long number)
    : mValue(number, 0), mOverflow(false), mPrecision(DEFAULT_PRECISION), mUnits(0)
{
    mBlank = false;
}

// The overflow flag is taken from the copied number, not from the other object's flag.
NumericValue::NumericValue(const NumericValue& other)
    : Value(other), mValue(other.mValue), mOverflow(other.mValue.IsOverflow()), mPrecision(other.mPrecision),
      mUnits(other.mUnits)
{
}

NumericValue& NumericValue::operator=(const NumericValue& other)
{
    Value::operator=(other);
    mValue = other.mValue;
    mPrecision = other.mPrecision;
    mUnits = other.mUnits;
    mOverflow = mValue.IsOverflow();
    return *this;
}

// Gives a non-blank whole number without units, but keeps the precision this object already had.
NumericValue& NumericValue::operator=(long long number)
{
    mValue = BigFixedPoint(number, 0);
    mBlank = false;
    mUnits = 0;
    mOverflow = mValue.IsOverflow();
    return *this;
}

NumericValue::~NumericValue() = default;

ValuePtr NumericValue::Clone() const
{
    return std::make_shared<NumericValue>(*this);
}

// IsNumeric is tested first, so AsNumeric is asked only of a number. Blankness plays no part: a
// default-constructed blank equals 0.
bool NumericValue::Equals(const Value& other) const
{
    return other.IsNumeric() && mValue == other.AsNumeric().mValue;
}

// Means "greater than". False also comes back for a value that is not numeric, so it does not
// prove less or equal.
bool NumericValue::Compare(const Value& other) const
{
    return other.IsNumeric() && mValue > other.AsNumeric().mValue;
}

// The overflow flag is stored as handed in, independently of what Assign makes of the number, and
// mBlank stays as it was.
void NumericValue::RestoreSerialized(int64_t scaledValue, uint16_t places, bool overflow, uint32_t precision,
                                     uint32_t units)
{
    mValue.Assign(scaledValue, places);
    mOverflow = overflow;
    mPrecision = precision;
    mUnits = units;
}

void NumericValue::Parse(const std::string& text, int precision)
{
    // Works on a copy and drops one final point only: "12." is parsed as "12", while "12.." still
    // reaches the parser as "12.".
    std::string digits = text;
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();
    // A negative precision reads as no precision the parser accepts.
    const uint16_t places = precision < 0 || precision > 0xFFFF ? 0xFFFF : uint16_t(precision);
    // Must come before the other assignments: when the parser throws, no member has been touched
    // yet.
    mValue = BigFixedPoint::Parse(digits, places);
    mBlank = false;
    mPrecision = uint32_t(precision);
    mUnits = 0;
}

std::string NumericValue::ToString(uint16_t places) const
{
    if (mBlank)
        return std::string();
    std::string text = mValue.ToString(places);
    // At zero places the number's text may end in a point, which is cut here.
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

NumericValue NumericValue::Result(const BigFixedPoint& number, uint32_t precision, uint32_t units)
{
    NumericValue result;
    result.mValue = number;
    result.mBlank = false;
    result.mPrecision = precision;
    result.mUnits = units;
    // The number was assigned directly, so the flag has to be brought in line with it.
    result.mOverflow = number.IsOverflow();
    return result;
}

NumericValue NumericValue::BlankResult(uint32_t units)
{
    NumericValue result;
    result.mUnits = units;
    return result;
}

NumericValue NumericValue::operator+(const NumericValue& other) const
{
    // With a default blank on the left and 5 on the right this test fails, and the sum 0 + 5 is a
    // non-blank 5.
    if (mBlank && other.mBlank)
        return BlankResult(0);
    return Result(mValue.Add(other.mValue), DEFAULT_PRECISION, 0);
}

NumericValue NumericValue::operator-(const NumericValue& other) const
{
    if (mBlank && other.mBlank)
        return BlankResult(0);
    return Result(mValue.Subtract(other.mValue), DEFAULT_PRECISION, 0);
}

NumericValue NumericValue::operator*(const NumericValue& other) const
{
    if (mBlank || other.mBlank)
        return BlankResult(0);
    return Result(mValue.Multiply(other.mValue), DEFAULT_PRECISION, 0);
}

NumericValue NumericValue::operator/(const NumericValue& other) const
{
    // Tested before dividing, so the zero held by a blank divisor never reaches Divide; a
    // non-blank zero does.
    if (mBlank || other.mBlank)
        return BlankResult(0);
    return Result(mValue.Divide(other.mValue), DEFAULT_PRECISION, 0);
}

NumericValue NumericValue::operator%(const NumericValue& other) const
{
    if (mBlank || other.mBlank)
        return BlankResult(0);
    return Result(mValue.Modulo(other.mValue), DEFAULT_PRECISION, 0);
}

NumericValue NumericValue::operator-() const
{
    if (mBlank)
        return BlankResult(mUnits);
    // Only the scaled integer changes sign: 125 with 2 places becomes -125 with 2 places. Unlike
    // the binary operators, the sign operators keep the units.
    return Result(BigFixedPoint(-mValue.GetScaledValue(), mValue.GetDecimalPlaces()), DEFAULT_PRECISION, mUnits);
}

NumericValue NumericValue::operator+() const
{
    if (mBlank)
        return BlankResult(mUnits);
    return Result(mValue, DEFAULT_PRECISION, mUnits);
}

NumericValue NumericValue::Abs() const
{
    if (mBlank)
        return BlankResult(0);
    return Result(mValue.Abs(), DEFAULT_PRECISION, 0);
}

NumericValue NumericValue::Ceiling(uint16_t places) const
{
    if (mBlank)
        return BlankResult(0);
    // Rounding up is done on a local copy, which keeps this value unchanged.
    BigFixedPoint number(mValue);
    return Result(number.Ceiling(places), places, mUnits);
}

NumericValue NumericValue::Floor(uint16_t places) const
{
    if (mBlank)
        return BlankResult(0);
    BigFixedPoint number(mValue);
    return Result(number.Floor(places), places, mUnits);
}

NumericValue NumericValue::Round(uint32_t units, uint16_t places) const
{
    NumericValue result(*this);
    // Leaves before units and places are taken over, so a blank keeps its old ones.
    if (mBlank)
        return result;
    uint16_t direction = 0;
    result.mUnits = units;
    // Example: 2.5 at 0 places becomes 3 and -2.5 becomes -3; with precision 0 the plain ToString
    // then writes "3" and "-3". The direction argument is required by the call and not used
    // afterwards.
    result.mValue = mValue.Round(places, direction);
    result.mBlank = false;
    result.mPrecision = places;
    result.mOverflow = result.mValue.IsOverflow();
    return result;
}

} // namespace qkn
