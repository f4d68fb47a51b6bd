// The whole of zpFixPoint: setting, places, rounding, floor and ceiling, modulo and overflow.

#include "Src/Low/P/Primary/pFixPoint.h"

#include <climits>
#include <cstdlib>

namespace {

const int64_t kPow10[19] = {1LL,
                            10LL,
                            100LL,
                            1000LL,
                            10000LL,
                            100000LL,
                            1000000LL,
                            10000000LL,
                            100000000LL,
                            1000000000LL,
                            10000000000LL,
                            100000000000LL,
                            1000000000000LL,
                            10000000000000LL,
                            100000000000000LL,
                            1000000000000000LL,
                            10000000000000000LL,
                            100000000000000000LL,
                            1000000000000000000LL};
const double kPow10Double[11] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};

constexpr int64_t kMax = INT32_MAX;           // 2147483647
constexpr int64_t kTransferLimit = 214748364;  // a digit more may still fit

zpFixPointOverflowHandler gOverflowHandler = nullptr;

int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

zpFixPoint Marker(bool positive)
{
    zpFixPoint f;
    f.Set(positive ? zpFixPoint::kPositiveOverflow : zpFixPoint::kNegativeOverflow, 0);
    return f;
}

} // namespace

void zpFixPoint::Report(Error_t_t code)
{
    if (gOverflowHandler != nullptr)
        gOverflowHandler(zpError(code));
}

void zpFixPoint::SetOverflowHandler(zpFixPointOverflowHandler handler) noexcept
{
    gOverflowHandler = handler;
}

zpFixPoint::zpFixPoint(int32_t value, uint16_t places) : mValue(0), mPlaces(0)
{
    Set(value, places);
}

zpFixPoint::zpFixPoint(const zpFixPoint& other) : zpBase(), mValue(0), mPlaces(0)
{
    Set(other.mValue, other.mPlaces);
}

zpFixPoint& zpFixPoint::operator=(const zpFixPoint& other)
{
    Set(other.mValue, other.mPlaces);
    return *this;
}

zpFixPoint::~zpFixPoint() = default;

void zpFixPoint::SetMarker(bool positive)
{
    mValue = positive ? kPositiveOverflow : kNegativeOverflow;
    mPlaces = 0;
}

void zpFixPoint::Set(int32_t value, uint16_t places)
{
    if (places > kMaxPlaces) {
        SetMarker(value >= 0);
        Report(9);
    } else if (value == INT32_MIN) {
        SetMarker(false);
        Report(9);
    } else {
        mValue = value;
        mPlaces = places;
    }
}

void zpFixPoint::SetValue(int32_t value)
{
    if (value == INT32_MIN) {
        SetMarker(false);
        Report(9);
        return;
    }
    mValue = value;
}

void zpFixPoint::SetPlaces(uint16_t places)
{
    if (places > kMaxPlaces) {
        SetMarker(mValue >= 0);
        Report(9);
        return;
    }
    mPlaces = places;
}

void zpFixPoint::SetOverflow(bool positive)
{
    SetMarker(positive);
    Report(9);
}

bool zpFixPoint::IsOverflow() const noexcept
{
    return mPlaces == 0 && (mValue == kPositiveOverflow || mValue == kNegativeOverflow);
}

double zpFixPoint::ToDouble() const noexcept
{
    return static_cast<double>(mValue) / kPow10Double[mPlaces];
}

zpFixPoint zpFixPoint::operator+(const zpFixPoint& other) const
{
    if (IsOverflow() || other.IsOverflow()) {
        const bool positive = (IsOverflow() && mValue > 0) || (other.IsOverflow() && other.mValue > 0);
        Report(9);
        return Marker(positive);
    }
    const zpFixPoint& coarse = mPlaces <= other.mPlaces ? *this : other;
    const zpFixPoint& fine = mPlaces <= other.mPlaces ? other : *this;
    const int p = coarse.mPlaces;
    int d = fine.mPlaces - p;
    // The exact sum at the finer operand's places (at most about 2.2e18).
    const int64_t total = int64_t(coarse.mValue) * kPow10[d] + fine.mValue;
    const bool negative = total < 0;
    const int64_t magnitude = Abs64(total);
    int64_t integer = magnitude / kPow10[d];
    int64_t fraction = magnitude % kPow10[d];
    const int sign = negative ? -1 : 1;

    if (integer > kMax || (integer == kMax && d > 0 && fraction * 2 >= kPow10[d])) {
        if (p == 0) {
            Report(9);
            return Marker(!negative);
        }
        const int64_t dropped = integer / 10 + (integer % 10 >= 5 ? 1 : 0);
        zpFixPoint r;
        r.Set(static_cast<int32_t>(sign * dropped), static_cast<uint16_t>(p - 1));
        return r;
    }
    int places = p;
    while (d > 0 && integer <= kTransferLimit) {
        const int64_t digit = fraction / kPow10[d - 1];
        const int64_t rest = fraction % kPow10[d - 1];
        if (integer == kTransferLimit &&
            (digit > 7 || (digit == 7 && d - 1 > 0 && rest * 2 >= kPow10[d - 1])))
            break;
        integer = integer * 10 + digit;
        fraction = rest;
        --d;
        ++places;
    }
    if (d > 0 && fraction * 2 >= kPow10[d])
        ++integer;
    zpFixPoint r;
    r.Set(static_cast<int32_t>(sign * integer), static_cast<uint16_t>(places));
    return r;
}

zpFixPoint zpFixPoint::operator-(const zpFixPoint& other) const
{
    // The markers are symmetric, so negation keeps a marker a marker.
    zpFixPoint negated;
    negated.mValue = -other.mValue;
    negated.mPlaces = other.mPlaces;
    return *this + negated;
}

zpFixPoint zpFixPoint::operator*(const zpFixPoint& other) const
{
    const bool positive = (mValue >= 0) == (other.mValue >= 0);
    if (IsOverflow() || other.IsOverflow())
        return Marker(positive);
    int places = mPlaces + other.mPlaces;
    uint64_t product = uint64_t(Abs64(mValue)) * uint64_t(Abs64(other.mValue));
    uint64_t last = 0;
    while (places > 9 || (places > 0 && product > uint64_t(kMax))) {
        last = product % 10;
        product /= 10;
        --places;
    }
    if (product == uint64_t(kMax) && last >= 5 && places > 0) {
        last = product % 10;
        product /= 10;
        --places;
    }
    if (last >= 5)
        ++product;
    if (product > uint64_t(kMax)) {
        Report(9);
        return Marker(positive);
    }
    if (product == 0)
        return zpFixPoint();
    zpFixPoint r;
    r.Set(static_cast<int32_t>(positive ? int64_t(product) : -int64_t(product)),
          static_cast<uint16_t>(places));
    return r;
}

zpFixPoint zpFixPoint::operator/(const zpFixPoint& other) const
{
    const bool positive = (mValue >= 0) == (other.mValue >= 0);
    if (other.mValue == 0) {
        Report(8);
        return Marker(positive);
    }
    if (IsOverflow() || other.IsOverflow())
        return Marker(positive);
    if (mValue == 0)
        return zpFixPoint();
    uint64_t n = uint64_t(Abs64(mValue));
    uint64_t m = uint64_t(Abs64(other.mValue));
    int p = int(mPlaces) - int(other.mPlaces);
    while (p < 9 && m % 10 == 0) {
        m /= 10;
        ++p;
    }
    while (p < 9 && n <= uint64_t(kTransferLimit)) {
        n *= 10;
        ++p;
    }
    uint64_t q = n / m;
    uint64_t r = n % m;
    while (r != 0 && p < 9 && q <= uint64_t(kTransferLimit)) {
        const uint64_t digit = (10 * r) / m;
        const uint64_t rest = (10 * r) % m;
        if (q == uint64_t(kTransferLimit) && (digit > 7 || (digit == 7 && 2 * rest >= m)))
            break;
        q = q * 10 + digit;
        r = rest;
        ++p;
    }
    if (2 * r >= m)
        ++q;
    while (p < 0) {
        if (q > uint64_t(kTransferLimit)) {
            Report(9);
            return Marker(positive);
        }
        q *= 10;
        ++p;
    }
    if (q > uint64_t(kMax)) {
        Report(9);
        return Marker(positive);
    }
    zpFixPoint result;
    result.Set(static_cast<int32_t>(positive ? int64_t(q) : -int64_t(q)), static_cast<uint16_t>(p));
    return result;
}

zpFixPoint zpFixPoint::Modulo(const zpFixPoint& other) const
{
    zpFixPoint q = *this / other;
    if (q.mValue < 0)
        q.Ceil(0);
    else
        q.Floor(0);
    return *this - q * other;
}

bool zpFixPoint::operator==(const zpFixPoint& other) const noexcept
{
    if (mPlaces == other.mPlaces)
        return mValue == other.mValue;
    if (mPlaces < other.mPlaces)
        return double(mValue) * kPow10Double[other.mPlaces - mPlaces] == double(other.mValue);
    return double(mValue) == double(other.mValue) * kPow10Double[mPlaces - other.mPlaces];
}

bool zpFixPoint::operator<(const zpFixPoint& other) const noexcept
{
    if (mPlaces == other.mPlaces)
        return mValue < other.mValue;
    if (mPlaces < other.mPlaces)
        return double(mValue) * kPow10Double[other.mPlaces - mPlaces] < double(other.mValue);
    return double(mValue) < double(other.mValue) * kPow10Double[mPlaces - other.mPlaces];
}

zpFixPoint zpFixPoint::Abs() const
{
    zpFixPoint r;
    r.mValue = mValue < 0 ? -mValue : mValue;
    r.mPlaces = mPlaces;
    return r;
}

zpFixPoint zpFixPoint::Floor(uint16_t places)
{
    if (places > mPlaces)
        return Round(places);
    const int64_t div = kPow10[mPlaces - places];
    int64_t q = mValue / div;
    if (mValue < 0 && mValue % div != 0)
        --q;
    Set(static_cast<int32_t>(q), places);
    return *this;
}

zpFixPoint zpFixPoint::Ceil(uint16_t places)
{
    if (places > mPlaces)
        return Round(places);
    const int64_t div = kPow10[mPlaces - places];
    int64_t q = mValue / div;
    if (mValue > 0 && mValue % div != 0)
        ++q;
    Set(static_cast<int32_t>(q), places);
    return *this;
}

zpFixPoint zpFixPoint::Round(uint16_t places)
{
    if (places <= mPlaces) {
        const int64_t div = kPow10[mPlaces - places];
        int64_t q = mValue / div;
        const int64_t rem = mValue % div;
        if (Abs64(rem) * 2 >= div && rem != 0)
            q += mValue < 0 ? -1 : 1;
        Set(static_cast<int32_t>(q), places);
        return *this;
    }
    const int up = places - mPlaces;
    if (places > kMaxPlaces || up > 18 || Abs64(mValue) > kMax / kPow10[up]) {
        SetOverflow(true);
        return *this;
    }
    Set(static_cast<int32_t>(int64_t(mValue) * kPow10[up]), places);
    return *this;
}

zpFixPoint zpFixPoint::RoundedTo(uint16_t& direction, uint16_t places) const
{
    zpFixPoint copy(*this);
    direction = 0;
    if (places < mPlaces) {
        copy.Round(places);
        const int64_t back = int64_t(copy.mValue) * kPow10[mPlaces - places];
        direction = back < mValue ? 1 : back > mValue ? 2 : 0;
    }
    return copy;
}

int32_t zpFixPoint::GetScaledValue(uint16_t places, uint16_t* direction) const
{
    uint16_t dir = 0;
    int32_t result = mValue;
    if (places > mPlaces) {
        const int up = places - mPlaces;
        if (up > 18 || Abs64(mValue) > kMax / kPow10[up]) {
            Report(9);
            result = kPositiveOverflow;
        } else {
            result = static_cast<int32_t>(int64_t(mValue) * kPow10[up]);
        }
    } else if (places < mPlaces) {
        const int64_t div = kPow10[mPlaces - places];
        int64_t q = mValue / div;
        const int64_t rem = mValue % div;
        if (rem != 0 && Abs64(rem) * 2 >= div)
            q += mValue < 0 ? -1 : 1;
        const int64_t back = q * div;
        dir = back < mValue ? 1 : back > mValue ? 2 : 0;
        result = static_cast<int32_t>(q);
    }
    if (direction != nullptr)
        *direction = dir;
    return result;
}

zpFixPoint zpFixPoint::GetDigit(const zpFixPoint& n) const
{
    const int32_t k = n.mValue;
    int64_t digit = 0;
    if (k >= 1 && k <= 9)
        digit = (int64_t(mValue) % kPow10[k]) / kPow10[k - 1];
    else if (k == 10)
        digit = mValue / kPow10[9];
    return zpFixPoint(static_cast<int32_t>(digit), 0);
}

zpFixPoint zpFixPoint::RatioClamped(const zpFixPoint& other) const
{
    const zpFixPoint r = *this / other;
    if (r.IsOverflow())
        return r;
    if (r > zpFixPoint(1, 0))
        return zpFixPoint(1, 0);
    if (r < zpFixPoint(0, 0))
        return zpFixPoint(0, 0);
    return r;
}

zpFixPoint zpFixPoint::BracketMidpoint(const zpFixPoint& width) const
{
    if (width.mValue == 0)
        return zpFixPoint();
    zpFixPoint m = width.Abs();
    m.Floor(0);
    zpFixPoint brackets = Abs() / m;
    brackets.Floor(0);
    zpFixPoint result = brackets * m + m / zpFixPoint(2, 0);
    result.Ceil(mPlaces);
    if (mValue < 0)
        result = zpFixPoint(0, 0) - result;
    return result;
}
