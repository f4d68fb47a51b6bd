// The whole of BigFixedPoint: setting, places, arithmetic, rounding and overflow.

#include "Src/QKN/CalcEngine/src/BigFixedPoint.h"

#include "Src/Low/P/Primary/pString.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <array>
#include <cctype>
#include <limits>

namespace {

// Holds a decimal as an integer value plus a count of places and does its arithmetic on integers.
// Sums and products arrive here when the inline versions decline them, and then places are given
// up before size. Results mostly pass through Assign, which keeps the smallest 64-bit value out,
// so later code may negate a stored value freely. A number that cannot be held becomes a marker,
// which the arithmetic tests for before calculating. The handler is shared by the whole process,
// while text that cannot be read throws instead.
const char kThisFile[] = "BigFixedPoint.cpp";

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

constexpr int64_t kMax = BigFixedPoint::kMax;
constexpr int64_t kTenth = kMax / 10;  // the largest size whose tenfold plus 7 still fits
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

constexpr const auto& kPow10 = BigFixedPointTables::kPowersOfTen;

// Entry k is half of 10^k; entry 0 is 1 so that dropping no digits never rounds up.
constexpr auto kHalf = [] {
    std::array<int64_t, 19> half{};
    half[0] = 1;
    for (size_t k = 1; k < half.size(); ++k)
        half[k] = kPow10[k] / 2;
    return half;
}();

constexpr double kPow10Double[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The exponent is clamped to 0 to 18, so an odd argument cannot index outside the table.
int64_t Pow10(int k) noexcept { return kPow10[k < 0 ? 0 : (k > 18 ? 18 : k)]; }
int64_t Half(int k) noexcept { return kHalf[k < 0 ? 0 : (k > 18 ? 18 : k)]; }

// Negating as unsigned is defined even for the smallest 64-bit value, whose size does not fit in
// int64_t.
uint64_t Magnitude(int64_t v) noexcept { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// While this is null, reports are dropped; the marker stored in the number is then the only sign
// of trouble.
BigFixedPointOverflowHandler gOverflowHandler = nullptr;

[[noreturn]] void ThrowParseFailure(Error_t_t code, const char* format, const std::string& text)
{
    // The context stays with the internal error; the exception names the code only.
    zpError error(code);
    if (format != nullptr)
        error.AddContext(zpCStringContext(kThisFile, __LINE__, format, text.c_str()));
    throw qkn::ConversionException("Error (code: " + std::to_string(code) + ") converting to BigFixedPoint number.");
}

} // namespace

BigFixedPoint::BigFixedPoint(int64_t scaledValue, uint16_t places) : mValue(0), mPlaces(0)
{
    Assign(scaledValue, places);
}

void BigFixedPoint::Report(Error_t_t code)
{
    if (gOverflowHandler != nullptr)
        gOverflowHandler(zpError(code));
}

// Stores without reporting, so that Divide can report code 8 instead of 9, or pass an existing
// marker on silently.
void BigFixedPoint::StoreMarker(bool positive) noexcept
{
    mValue = positive ? kMax : -kMax;
    mPlaces = 0;
}

void BigFixedPoint::Assign(int64_t scaledValue, uint16_t places)
{
    // The smallest 64-bit value has no positive counterpart. Turning it into the negative marker
    // lets Subtract and Abs negate without overflowing.
    if (scaledValue == kMin) {
        StoreMarker(false);
        Report(9);
    } else if (places > kMaxPlaces) {
        StoreMarker(scaledValue >= 0);
        Report(9);
    } else {
        mValue = scaledValue;
        mPlaces = places;
    }
}

void BigFixedPoint::SetScaledValue(int64_t scaledValue)
{
    if (scaledValue == kMin) {
        StoreMarker(false);
        Report(9);
    } else {
        mValue = scaledValue;
    }
}

void BigFixedPoint::SetDecimalPlaces(uint16_t places)
{
    if (places > kMaxPlaces) {
        StoreMarker(mValue >= 0);
        Report(9);
    } else {
        mPlaces = places;
    }
}

void BigFixedPoint::SetOverflow(bool positive)
{
    StoreMarker(positive);
    Report(9);
}

void BigFixedPoint::SetOverflowHandler(BigFixedPointOverflowHandler handler) noexcept
{
    gOverflowHandler = handler;
}

// --- comparison ---

int16_t BigFixedPoint::CompareInt64(int64_t a, int64_t b) noexcept
{
    // Compared rather than subtracted, because the difference of two 64-bit values can wrap.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int16_t BigFixedPoint::Compare(const BigFixedPoint& other) const noexcept
{
    if (mPlaces == other.mPlaces)
        return CompareInt64(mValue, other.mValue);
    // Lining up whole values could overflow, so whole parts are compared first and only fractions
    // are scaled. For 2.5 and 2.50 the wholes are both 2, and the rests 5 and 50 become 50 and 50.
    // Division cuts toward zero, so the rests keep their sign and -0.5 still sorts below 0.25.
    const int64_t wholeA = mValue / Pow10(mPlaces);
    const int64_t wholeB = other.mValue / Pow10(other.mPlaces);
    if (wholeA != wholeB)
        return CompareInt64(wholeA, wholeB);
    int64_t restA = mValue % Pow10(mPlaces);
    int64_t restB = other.mValue % Pow10(other.mPlaces);
    if (mPlaces < other.mPlaces)
        restA *= Pow10(other.mPlaces - mPlaces);
    else
        restB *= Pow10(mPlaces - other.mPlaces);
    return CompareInt64(restA, restB);
}

// --- arithmetic ---

BigFixedPoint BigFixedPoint::AddSlowly(const BigFixedPoint& other) const
{
    BigFixedPoint result;
    if (IsOverflow() || other.IsOverflow()) {
        // When markers of opposite sign meet, the positive one wins.
        const bool positive = (IsOverflow() && mValue > 0) || (other.IsOverflow() && other.mValue > 0);
        result.SetOverflow(positive);
        return result;
    }
    // The sum is built at the smaller number of places, and the extra digits of the longer number
    // are kept apart in r until it is known how many fit.
    const BigFixedPoint& high = mPlaces >= other.mPlaces ? *this : other;
    const BigFixedPoint& low = mPlaces >= other.mPlaces ? other : *this;
    int d = high.mPlaces - low.mPlaces;
    const int m = low.mPlaces;
    const int64_t q = high.mValue / Pow10(d);
    const int64_t r = high.mValue % Pow10(d);  // the d fraction digits that do not line up
    // The whole sum is exact here: 64-bit addition could wrap.
    const SignedWide t = SignedWide(q) + low.mValue;

    int sign;
    Wide size;     // |T|
    int64_t rest;  // |r|
    if (high.mValue >= 0 && low.mValue >= 0) {
        sign = 1;
        size = Wide(t);
        rest = r;
    } else if (high.mValue < 0 && low.mValue < 0) {
        sign = -1;
        size = Wide(-t);
        rest = -r;
    } else {
        // With mixed signs the whole sum decides the sign, and the leftover digits decide it only
        // when that sum is zero.
        sign = t != 0 ? (t < 0 ? -1 : 1) : (r < 0 ? -1 : 1);
        size = Wide(t < 0 ? -t : t);
        rest = r < 0 ? -r : r;
        // Whole and rest pull in opposite directions here. In small numbers, 5 plus -2.3 gives t =
        // 3 and r = -3; borrowing one leaves 2 and a rest of 10 - 3 = 7, so 2.7.
        if ((t > 0 && r < 0) || (t < 0 && r > 0)) {
            size -= 1;  // borrow one whole unit
            rest = Pow10(d) - rest;
        }
    }

    // Rounding could push a size of exactly kMax past the limit, so that case counts as too large
    // as well.
    if (size > Wide(kMax) || (size == Wide(kMax) && rest >= Half(d))) {
        if (m == 0) {
            result.SetOverflow(sign > 0);
            return result;
        }
        // One place is given up. The sum of two 64-bit sizes divided by ten fits again, and rest
        // cannot alter the rounding, since the last digit of size settles it. 922337203685477580.7
        // plus 0.05 becomes 922337203685477581 with 0 places.
        const Wide tenth = size / 10 + (size % 10 >= 5 ? 1 : 0);
        result.Assign(sign * int64_t(tenth), uint16_t(m - 1));
        return result;
    }

    int64_t whole = int64_t(size);
    int places = m;
    // Takes the leftover digits back one at a time while they fit. For 900000000000000000 plus
    // 0.123 the digit 1 is taken, then whole exceeds kTenth, and the rest 23 is below 50, giving
    // 900000000000000000.1.
    while (d > 0 && whole <= kTenth) {
        const int64_t digit = rest / Pow10(d - 1);
        const int64_t remainder = rest % Pow10(d - 1);
        // Ten times kTenth plus 7 is kMax, so a larger digit, or a 7 that would later round up,
        // must not be appended.
        if (whole == kTenth && (digit > 7 || (digit == 7 && remainder >= Half(d - 1))))
            break;
        whole = whole * 10 + digit;
        rest = remainder;
        --d;
        ++places;
    }
    if (rest >= Half(d))
        ++whole;
    result.Assign(sign * whole, uint16_t(places));
    return result;
}

BigFixedPoint BigFixedPoint::Subtract(const BigFixedPoint& other) const
{
    // A marker on the right changes sign here, so subtracting a positive overflow gives a negative
    // one.
    return Add(BigFixedPoint(-other.mValue, other.mPlaces));
}

BigFixedPoint BigFixedPoint::MultiplySlowly(const BigFixedPoint& other) const
{
    BigFixedPoint result;
    const int sign = (mValue >= 0) == (other.mValue >= 0) ? 1 : -1;
    // Tested before the zero shortcut, so a marker times zero stays a marker.
    if (IsOverflow() || other.IsOverflow()) {
        result.SetOverflow(sign > 0);
        return result;
    }
    if (mValue == 0 || other.mValue == 0)
        return result;
    const int s = mPlaces + other.mPlaces;
    const Wide product = Wide(Magnitude(mValue)) * Magnitude(other.mValue);
    Wide q = product;
    int rest = s;
    // Starts with the fewest digits that must go to leave 9 places. 1.23456 times itself has 10
    // places and the product 15241383936; dropping one digit rounds it to 1524138394, which is
    // 1.524138394.
    int k = s <= 9 ? 1 : s - 9;
    while (rest > 0) {
        if (rest <= 9 && q <= Wide(kMax))
            break;
        // Every candidate rounds the exact product, never an earlier rounding.
        const Wide divisor = Wide(Pow10(k));
        q = product / divisor + (product % divisor >= Wide(Half(k)) ? 1 : 0);
        rest = s - k;
        ++k;
    }
    // kMax with no places left would read as a marker, so it is reported as an overflow; with
    // places left it is an ordinary number.
    if (q < Wide(kMax) || (q == Wide(kMax) && rest > 0))
        result.Assign(sign * int64_t(q), uint16_t(rest));
    else
        result.SetOverflow(sign > 0);
    return result;
}

BigFixedPoint BigFixedPoint::Divide(const BigFixedPoint& other) const
{
    BigFixedPoint result;
    const int sign = (mValue >= 0) == (other.mValue >= 0) ? 1 : -1;
    // Comes before the marker test, so a marker divided by zero also reports 8. Zero counts as
    // positive, which makes 0 / 0 the positive marker.
    if (other.mValue == 0) {
        result.StoreMarker(sign > 0);
        Report(8);
        return result;
    }
    if (IsOverflow() || other.IsOverflow()) {
        result.StoreMarker(sign > 0);
        return result;
    }
    if (mValue == 0)
        return result;
    uint64_t a = Magnitude(mValue);
    uint64_t b = Magnitude(other.mValue);
    int e = int(mPlaces) - int(other.mPlaces);
    if (e < 9) {
        // Removing a zero from the divisor makes the quotient ten times larger, which one more
        // place in e balances. This gains places without enlarging the dividend.
        while (b % 10 == 0 && e < 9) {
            b /= 10;
            ++e;
        }
        while (e < 9 && a <= uint64_t(kTenth)) {
            a *= 10;
            ++e;
        }
    }
    uint64_t q = a / b;
    uint64_t r = a % b;
    // Long division adds digits until nothing remains, 9 places are reached or the next digit
    // would not fit. The 128-bit product is needed because ten times the remainder can exceed 64
    // bits.
    while (r != 0 && e < 9 && q <= uint64_t(kTenth)) {
        const Wide tenfold = Wide(r) * 10;
        const uint64_t digit = uint64_t(tenfold / b);
        const uint64_t next = uint64_t(tenfold % b);
        if (q == uint64_t(kTenth) && (digit > 7 || (digit == 7 && Wide(next) * 2 >= b)))
            break;
        q = q * 10 + digit;
        r = next;
        ++e;
    }
    // Rounds half away from zero on the size. 2 / 3 scales to 2000000000 / 3, giving 666666666
    // with remainder 2; since 4 >= 3 it becomes 0.666666667.
    if (Wide(r) * 2 >= b)
        ++q;
    // A negative e means the quotient still lacks zeros before the point. If q is small enough to
    // pad, the division came out exact, so padding does not magnify a rounding error.
    while (e < 0) {
        if (q > uint64_t(kTenth)) {
            result.SetOverflow(sign > 0);
            return result;
        }
        q *= 10;
        ++e;
    }
    result.Assign(sign * int64_t(q), uint16_t(e));
    return result;
}

BigFixedPoint BigFixedPoint::Modulo(const BigFixedPoint& other) const
{
    // The quotient is cut toward zero on either side. For -7 and 2 it is -3.5, cut to -3, and -7
    // minus -6 leaves -1. A zero divisor yields a marker that carries through to the result.
    BigFixedPoint q = Divide(other);
    if (q < BigFixedPoint())
        q.Ceiling(0);
    else
        q.Floor(0);
    return Subtract(q.Multiply(other));
}

BigFixedPoint BigFixedPoint::Abs() const
{
    BigFixedPoint result(*this);
    if (result.mValue < 0)
        result.SetScaledValue(-result.mValue);
    return result;
}

// --- scaling and rounding ---

int64_t BigFixedPoint::ScaleDown(int64_t value, uint16_t drop, uint16_t& direction) noexcept
{
    const int64_t divisor = Pow10(drop);
    int64_t q = value / divisor;
    const int64_t r = value % divisor;
    // Direction compares the result with the signed number, not its size. Dropping one digit from
    // -25 gives -3, which lies below (1), while -24 gives -2, which lies above (2).
    direction = 0;
    if (r > 0) {
        const bool up = 2 * r >= divisor;
        if (up)
            ++q;
        direction = up ? 2 : 1;
    } else if (r < 0) {
        const bool down = 2 * r <= -divisor;
        if (down)
            --q;
        direction = down ? 1 : 2;
    }
    return q;
}

BigFixedPoint BigFixedPoint::SetScale(uint16_t places)
{
    if (places > mPlaces) {
        const int k = places - mPlaces;
        // Padding is exact at any number of places (a twelve-place rounder shows 5 as 5.000000000000);
        // only a value whose padded form does not fit overflows.
        if (Magnitude(mValue) > uint64_t(kMax / Pow10(k))) {
            SetOverflow(mValue > 0);
        } else {
            // Written directly, because SetDecimalPlaces would turn more than 9 places into a
            // marker.
            mValue *= Pow10(k);
            mPlaces = places;
        }
    } else if (places < mPlaces) {
        uint16_t direction = 0;
        mValue = ScaleDown(mValue, uint16_t(mPlaces - places), direction);
        mPlaces = places;
    }
    return *this;
}

BigFixedPoint BigFixedPoint::Round(uint16_t places, uint16_t& direction) const
{
    BigFixedPoint result(*this);
    direction = 0;
    // Unlike SetScale this does not pad: asking for as many or more places returns the number
    // unchanged with direction 0.
    if (places < mPlaces) {
        result.mValue = ScaleDown(mValue, uint16_t(mPlaces - places), direction);
        result.mPlaces = places;
    }
    return result;
}

int64_t BigFixedPoint::GetScaledValue(uint16_t places, uint16_t* direction) const
{
    uint16_t dir = 0;
    int64_t value = mValue;
    if (places > mPlaces) {
        const int k = places - mPlaces;
        // A value that does not fit is returned as the limit of its sign and reported; the number
        // itself stays as it was, and direction remains 0.
        if (Magnitude(mValue) > uint64_t(kMax / Pow10(k))) {
            value = mValue > 0 ? kMax : -kMax;
            Report(9);
        } else {
            value = mValue * Pow10(k);
        }
    } else if (places < mPlaces) {
        value = ScaleDown(mValue, uint16_t(mPlaces - places), dir);
    }
    if (direction != nullptr)
        *direction = dir;
    return value;
}

BigFixedPoint BigFixedPoint::Ceiling(uint16_t places)
{
    if (places > mPlaces)
        return SetScale(places);
    const int64_t divisor = Pow10(mPlaces - places);
    int64_t q = mValue / divisor;
    // Division cuts toward zero, which already is the ceiling of a negative number: -25 / 10 gives
    // -2, while 21 / 10 gives 2 and must rise to 3.
    if (mValue > 0 && mValue % divisor != 0)
        ++q;
    mValue = q;
    mPlaces = places;
    return *this;
}

BigFixedPoint BigFixedPoint::Floor(uint16_t places)
{
    if (places > mPlaces)
        return SetScale(places);
    const int64_t divisor = Pow10(mPlaces - places);
    int64_t q = mValue / divisor;
    // The mirror of Ceiling: only negative numbers need the extra step, so -2.5 becomes -3.
    if (mValue < 0 && mValue % divisor != 0)
        --q;
    mValue = q;
    mPlaces = places;
    return *this;
}

double BigFixedPoint::ToDouble() const noexcept
{
    return double(mValue) / kPow10Double[mPlaces > 19 ? 19 : mPlaces];
}

// --- helpers of the calculations' built-in functions ---

BigFixedPoint BigFixedPoint::GetDigit(const BigFixedPoint& position) const
{
    // Places are ignored on both numbers; only scaled values count. Position 2 of 12345 takes 45,
    // then 4. A position outside 1 to 10 gives 0, and a negative number gives a digit with its
    // sign.
    const int64_t n = position.mValue;
    int64_t digit = 0;
    if (n == 10)
        digit = mValue / Pow10(9);
    else if (n >= 1 && n < 10)
        digit = (mValue % Pow10(int(n))) / Pow10(int(n) - 1);
    return BigFixedPoint(digit, 0);
}

BigFixedPoint BigFixedPoint::RatioClamped(const BigFixedPoint& divisor) const
{
    const BigFixedPoint q = Divide(divisor);
    // Must come first, or the positive marker would compare above 1 and be clamped to it, hiding
    // the failure.
    if (q.IsOverflow())
        return q;
    if (q > BigFixedPoint(1, 0))
        return BigFixedPoint(1, 0);
    if (q < BigFixedPoint())
        return BigFixedPoint();
    return q;
}

BigFixedPoint BigFixedPoint::BracketMidpoint(const BigFixedPoint& width) const
{
    if (width.mValue == 0)
        return BigFixedPoint();
    BigFixedPoint w = width.Abs();
    w.Floor(0);
    // Works on the size and restores the sign at the end, so brackets mirror around zero. For 1234
    // and width 25 the quotient 49.36 is cut to 49, and 1225 plus 12.5 is 1237.5, which Ceiling
    // lifts to 1238 at 0 places.
    BigFixedPoint m = Abs().Divide(w);
    m.Floor(0);
    m = m.Multiply(w).Add(w.Divide(BigFixedPoint(2, 0)));
    m.Ceiling(mPlaces);
    if (mValue < 0)
        return BigFixedPoint().Subtract(m);
    return m;
}

// --- text ---

bool BigFixedPoint::IntegerPartExceeds(uint16_t precision, int64_t scaledValue, uint16_t places, int64_t& limit)
{
    // Returns before limit is written, so the caller's value stays untouched in this case.
    if (precision > kMaxPlaces)
        return true;
    const int64_t largest = Pow10(18 - precision) - 1;
    limit = scaledValue < 0 ? -largest : largest;
    const uint64_t whole = places == 0 ? Magnitude(scaledValue) : Magnitude(scaledValue) / uint64_t(Pow10(places));
    return whole > uint64_t(largest);
}

BigFixedPoint BigFixedPoint::Parse(const std::string& text, uint16_t maxPlaces)
{
    int64_t m = 0;
    int whole = 0;
    unsigned fraction = 0;
    bool inFraction = false;
    bool signSeen = false;
    bool positive = true;
    int parentheses = 0;
    const size_t length = text.size();
    auto isDigit = [&](size_t i) { return i < length && text[i] >= '0' && text[i] <= '9'; };

    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // A blank after the point counts as the digit 0 and so adds a place: "1.5 " read with two
        // places is 1.50.
        if (inFraction && c == ' ')
            c = '0';
        if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            if (inFraction) {
                if (fraction < maxPlaces) {
                    // Only a precision above 9 lets this grow past 64 bits; such a text fails anyway.
                    if (m > (kMax - digit) / 10)
                        ThrowParseFailure(9, nullptr, text);
                    m = m * 10 + digit;
                    ++fraction;
                } else if (fraction == maxPlaces) {
                    // Only the first digit beyond the limit rounds. Counting it moves fraction
                    // past maxPlaces, so later digits are ignored: 1.2349 at two places is 1.23.
                    if (digit >= 5)
                        ++m;
                    ++fraction;
                }
            } else if (digit != 0 || m != 0) {
                // Whole digits and places share 18 digits, so with two places the seventeenth
                // whole digit fails. Leading zeros are not counted.
                if (whole >= 18 - int(maxPlaces))
                    ThrowParseFailure(9, nullptr, text);
                m = m * 10 + digit;
                ++whole;
            }
            continue;
        }
        const char upper = char(std::toupper(static_cast<unsigned char>(c)));
        switch (upper) {
        case '\t':
        case ' ':
        case ',':
            break;
        case '(':
        case ')':
        case '+':
        case '-':
        case 'M':
        case 'N':
        case 'P':
            if (upper == '(' || upper == ')')
                ++parentheses;
            // The first sign character decides, wherever it stands, and later ones are ignored;
            // "5-" is therefore negative.
            if (!signSeen) {
                signSeen = true;
                positive = upper == '+' || upper == 'P';
            }
            break;
        case '.':
            if (inFraction)
                ThrowParseFailure(510,
                                  "The number value you are trying to set has multiple decimal fields. Value = '%s'",
                                  text);
            inFraction = true;
            break;
        case 'A':
        case 'E':
        case 'S':
        case 'T':
        case 'U':
        case '?':
            // Ignored, except between two digits: "1e5" is no number.
            if (i > 0 && isDigit(i - 1) && isDigit(i + 1))
                ThrowParseFailure(510, "The value you are trying to set is not a number. Value = '%s'", text);
            break;
        default:
            ThrowParseFailure(510, "The value you are trying to set is not a number. Value = '%s'", text);
        }
    }
    if (fraction > maxPlaces)
        fraction = maxPlaces;
    // A single parenthesis does not make a number negative: "(5)" counts two and gives -5, while
    // "(5" counts one and stays 5.
    if (parentheses != 1 && signSeen && !positive)
        m = -m;
    int64_t limit = 0;
    // Checked again because rounding can add a digit: 999999999999999999.5 read with 0 places
    // becomes a 19-digit number and fails.
    if (IntegerPartExceeds(maxPlaces, m, uint16_t(fraction), limit))
        ThrowParseFailure(9, nullptr, text);
    return BigFixedPoint(m, uint16_t(fraction));
}

zpError BigFixedPoint::Format(zpString& out, int64_t scaledValue, uint16_t places, bool parentheses,
                              bool thousands, bool dropLeadingZero)
{
    out.AssignInt64(scaledValue);
    const uint32_t signLength = scaledValue < 0 ? 1 : 0;
    uint32_t digits = out.GetLength() - signLength;
    // Zeros go in after the sign until one digit stands before the point: 5 with 2 places becomes
    // 005, then 0.05.
    if (digits <= places) {
        const uint32_t zeros = places - digits + 1;
        for (uint32_t i = 0; i < zeros; ++i)
            out.InsertChar('0', signLength);
        digits += zeros;
    }
    out.InsertChar('.', out.GetLength() - places);
    const uint32_t wholeDigits = digits - places;
    if (thousands && wholeDigits >= 4) {
        const uint32_t commas = (wholeDigits - 4) / 3 + 1;
        // Positions count from the end, each group taking three digits plus one comma or the
        // point. 1234567. becomes 1234,567. and then 1,234,567. This has to precede the closing
        // parenthesis, which would shift the count.
        for (uint32_t i = 1; i <= commas; ++i)
            out.InsertChar(',', out.GetLength() - 4 * i - places);
    }
    if (parentheses && scaledValue < 0) {
        out.SetAt('(', 0);
        out.AppendChar(')');
    }
    // Only text without a sign can begin with "0.", so a negative fraction keeps its zero.
    if (dropLeadingZero && out.GetLength() >= 2 && out.GetAt(0) == '0' && out.GetAt(1) == '.')
        return out.Delete(0, 0);
    return zpError(0);
}

std::string BigFixedPoint::ToString() const
{
    zpString out;
    const zpError error = Format(out, mValue, mPlaces, false, false, false);
    if (error.IsError())
        throw qkn::ConversionException("Error (code: " + std::to_string(error.GetCode()) +
                                       ") converting to BigFixedPoint number.");
    return std::string(out.GetText(), out.GetLength());
}

std::string BigFixedPoint::ToString(uint16_t places) const
{
    // Scaling a copy leaves this number alone. If padding does not fit, the text is that of the
    // overflow marker.
    BigFixedPoint copy(*this);
    copy.SetScale(places);
    return copy.ToString();
}
