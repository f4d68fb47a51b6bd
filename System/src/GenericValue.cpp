#include "System/src/GenericValue.h"

#include <cmath>
#include <ios>
#include <limits>
#include <sstream>

namespace Velanor { namespace Osk { namespace Vmo {

namespace {

bool IsIntegerKind(int32_t type)
{
    return type == 30 || type == 40 || type == 50 || type == 60;
}

bool IsRealKind(int32_t type)
{
    return type == 100 || type == 110 || type == 120;
}

// Truncation toward zero that stays defined outside the 64-bit range and for NaN.
int64_t TruncateToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

int GenericValue::RealTextPrecision(size_t byteSize) noexcept
{
    switch (byteSize) {
    case 4: return 6;
    case 8: return 14;
    case 12: return 23;
    case 16: return 35;
    default: return 6;
    }
}

void GenericValue::Assign(bool value)
{
    fText = value ? "true" : "false";
    fInteger = value ? 1 : 0;
    fReal = value ? 1.0 : 0.0;
    fType = kBoolean;
}

void GenericValue::Assign(long long value)
{
    fText = std::to_string(value);
    fInteger = value;
    fReal = static_cast<double>(value);
    fType = kInteger;
    fIsSigned = true;
}

void GenericValue::Assign(unsigned long long value)
{
    fText = std::to_string(value);
    fInteger = static_cast<int64_t>(value);
    fReal = static_cast<double>(value);
    fType = kInteger;
    fIsSigned = false;
}

void GenericValue::AssignReal(double value, int precision)
{
    std::ostringstream text;
    text << std::scientific;
    text.precision(precision);
    text << value;
    fText = text.str();
    fInteger = TruncateToInteger(value);
    fReal = value;
    fType = kReal;
    fIsSigned = false;
}

void GenericValue::AssignText(const std::string& text)
{
    fText = text;
    fInteger = 0;
    fReal = 0.0;
    fType = kString;
}

GenericValue& GenericValue::Set(ValueType type, const std::string& text)
{
    fText = text;
    fType = type;
    fInteger = 0;
    fReal = 0.0;
    if (type == kNone) {
        fText.clear();
    } else if (type == kBoolean) {
        if (text == "true") {
            fInteger = 1;
            fReal = 1.0;
        }
    } else if (IsIntegerKind(type)) {
        std::istringstream in(text);
        if (text.size() > 1 && text[0] == '-') {
            long long value = 0;
            if (!(in >> value))
                value = 0;
            fInteger = value;
            fReal = static_cast<double>(value);
            fIsSigned = true;
        } else {
            unsigned long long value = 0;
            // Stream extraction of an unsigned accepts a sign; a lone "-" reads nothing.
            if (!(in >> value))
                value = 0;
            fInteger = static_cast<int64_t>(value);
            fReal = static_cast<double>(value);
            fIsSigned = false;
        }
    } else if (IsRealKind(type)) {
        std::istringstream in(text);
        double value = 0.0;
        if (!(in >> value))
            value = 0.0;
        fReal = value;
        fInteger = TruncateToInteger(value);
    }
    return *this;
}

void GenericValue::ClearNumbers() noexcept
{
    fInteger = 0;
    fReal = 0.0;
    fType = kNone;
    fIsSigned = false;
}

const GenericValue& GenericValue::Empty()
{
    static const GenericValue* empty = new GenericValue();
    return *empty;
}

}}} // namespace Velanor::Osk::Vmo
