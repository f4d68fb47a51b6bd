// Numbers as PDF text whatever the locale: fixed, tenths, general, and the matrix product.

#include "Platform/ClibPdf/cpdfNumber.h"

#include <charconv>
#include <cmath>

// Formats numbers with std::to_chars, which ignores the locale, and holds the float splitting and
// matrix product used beside it. cpdf_Num trims what cpdf_Fixed produces; the other routines stand
// alone.
std::string cpdf_Fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    char buf[64];
    // A value too long for the buffer, such as 1e70 with its 71 digits, fails here and is written
    // as "0".
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return "0";
    std::string s(buf, r.ptr);
    // With two decimals -0.001 comes out as "-0.00" and is returned as "0.00".
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);  // no "-0.00"
    return s;
}

std::string cpdf_Num(double value, int decimals)
{
    std::string s = cpdf_Fixed(value, decimals);
    if (s.find('.') != std::string::npos) {
        // Zeros are trimmed after a point alone, so "100" stays whole, while "2.5000" becomes
        // "2.5" and "3.0000" becomes "3".
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0" || s.empty())
        s = "0";
    return s;
}

std::string cpdf_Tenths(long tenths)
{
    std::string s;
    // The sign is taken off first because -3 / 10 is 0 and would lose it; -3 gives "-0.3".
    if (tenths < 0) {
        s = "-";
        tenths = -tenths;
    }
    s += std::to_string(tenths / 10);
    if (tenths % 10)
        s += "." + std::to_string(tenths % 10);
    return s;
}

std::string cpdf_General(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (r.ec != std::errc())
        return "0";
    return std::string(buf, r.ptr);
}

void cpdf_SplitFloat(float value, float& mantissa, int& exponent)
{
    mantissa = 0.0f;
    exponent = 0;
    if (value == 0.0f || std::isnan(value) || std::isinf(value))
        return;
    float a = std::fabs(value);
    int e = int(std::floor(std::log10(a)));
    float m = a / std::pow(10.0f, float(e));
    // log10 and pow round, so the quotient can land just outside [1, 10); one step brings it back.
    // 250 gives 2.5 and 2.
    if (m >= 10.0f) {
        m /= 10.0f;
        ++e;
    } else if (m < 1.0f) {
        m *= 10.0f;
        --e;
    }
    mantissa = value < 0 ? -m : m;
    exponent = e;
}

void cpdf_ConcatMatrix(float a[6], const float b[6])
{
    // The product is built aside because the old a[0] to a[3] are still needed for later elements.
    float r[6];
    r[0] = b[0] * a[0] + b[1] * a[2];
    r[1] = b[0] * a[1] + b[1] * a[3];
    r[2] = b[2] * a[0] + b[3] * a[2];
    r[3] = b[2] * a[1] + b[3] * a[3];
    r[4] = b[4] * a[0] + b[5] * a[2] + a[4];
    r[5] = b[4] * a[1] + b[5] * a[3] + a[5];
    for (int i = 0; i < 6; ++i)
        a[i] = r[i];
}
