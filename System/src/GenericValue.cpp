#include "System/src/GenericValue.h"

#include <cmath>
#include <ios>
#include <limits>
#include <sstream>

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo {

namespace {

const char kThisFile[] = "System/src/GenericValue";

// The word of each source type in the coercion messages.
template <typename T>
constexpr const char* CoercionWord()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, short>)
        return "short";
    else if constexpr (std::is_same_v<T, unsigned short>)
        return "unsigned short";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, unsigned int>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, long>)
        return "long";
    else if constexpr (std::is_same_v<T, unsigned long>)
        return "unsigned long";
    else if constexpr (std::is_same_v<T, long long>)
        return "long long";
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return "unsigned long long";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "long double";
}

// The name of an integer type in the conversion messages: the framework's
// historic one, which differs from the coercion word for the 64-bit pair.
template <typename T>
constexpr const char* ConversionName()
{
    if constexpr (std::is_same_v<T, long long>)
        return "__int64";
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return "unsigned __int64";
    else
        return CoercionWord<T>();
}

// The loss-of-precision failure shared by the three fit tests.
[[noreturn]] void ThrowLossOfPrecision(const char* typeName, const char* firstName, GenericValue first,
                                       const char* secondName, GenericValue second, int line)
{
    InvalidCastException e(std::string("Cast to <") + typeName + "> results in loss of precision", kThisFile,
                           line);
    e.AddProperty(firstName, std::move(first), kThisFile, line);
    e.AddProperty(secondName, std::move(second), kThisFile, line);
    throw e;
}

// The real truncated toward zero into T, reporting whether it came back exact.
// Outside T's range (and for NaN) the result is T's nearest bound (0 for NaN).
template <typename T>
bool RealFits(double real, T& converted)
{
    const double low = static_cast<double>(std::numeric_limits<T>::min()); // 0 or -2^(n-1), exact
    const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);  // one past the maximum, exact
    if (std::isnan(real)) {
        converted = 0;
        return false;
    }
    if (real < low) {
        converted = std::numeric_limits<T>::min();
        return false;
    }
    if (real >= high) {
        converted = std::numeric_limits<T>::max();
        return false;
    }
    converted = static_cast<T>(real);
    return static_cast<double>(converted) == real;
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
    } else if (IsIntegerGroup(type)) {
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
    } else if (IsRealGroup(type)) {
        std::istringstream in(text);
        double value = 0.0;
        if (!(in >> value))
            value = 0.0;
        fReal = value;
        fInteger = TruncateToInteger(value);
    }
    return *this;
}

template <typename T>
void GenericValue::CheckCast(bool targetIsSignedType) const
{
    const char* name = ConversionName<T>();
    // Negative zero and NaN are not below zero; a text kind coerced from a
    // negative number is caught here too, since only the real form is read.
    if (!targetIsSignedType && fReal < 0.0) {
        InvalidCastException e(std::string("Can't cast negative value to <") + name + ">", kThisFile, __LINE__);
        e.AddProperty("targetIsSignedType", GenericValue(false), kThisFile, __LINE__);
        e.AddProperty("fReal", GenericValue(fReal), kThisFile, __LINE__);
        throw e;
    }
    constexpr bool narrow = sizeof(T) < sizeof(int64_t);
    if (IsIntegerGroup(fType) && fIsSigned) {
        if constexpr (narrow) {
            const T narrowed = static_cast<T>(fInteger);
            if (static_cast<int64_t>(narrowed) != fInteger)
                ThrowLossOfPrecision(name, "fInteger", GenericValue(static_cast<long long>(fInteger)),
                                     "castedValue", GenericValue(narrowed), __LINE__);
        }
    } else if (IsIntegerGroup(fType)) {
        const uint64_t u = static_cast<uint64_t>(fInteger);
        if constexpr (narrow) {
            const T narrowed = static_cast<T>(u);
            // Sign-extended back for a signed T, zero-extended for an unsigned one.
            const uint64_t back = std::is_signed_v<T> ? static_cast<uint64_t>(static_cast<int64_t>(narrowed))
                                                      : static_cast<uint64_t>(narrowed);
            if (back != u)
                ThrowLossOfPrecision(name, "unsignedInteger", GenericValue(static_cast<unsigned long long>(u)),
                                     "castedValue", GenericValue(narrowed), __LINE__);
        }
        if (targetIsSignedType && u >= (uint64_t(1) << 63))
            ThrowLossOfPrecision(name, "fInteger", GenericValue(static_cast<long long>(fInteger)),
                                 "targetIsSignedType", GenericValue(true), __LINE__);
    } else if (IsRealGroup(fType)) {
        T converted = 0;
        if (!RealFits(fReal, converted))
            ThrowLossOfPrecision(name, "fReal", GenericValue(fReal), "castedValue", GenericValue(converted),
                                 __LINE__);
    }
}

template void GenericValue::CheckCast<short>(bool) const;
template void GenericValue::CheckCast<unsigned short>(bool) const;
template void GenericValue::CheckCast<int>(bool) const;
template void GenericValue::CheckCast<unsigned int>(bool) const;
template void GenericValue::CheckCast<long>(bool) const;
template void GenericValue::CheckCast<unsigned long>(bool) const;
template void GenericValue::CheckCast<long long>(bool) const;
template void GenericValue::CheckCast<unsigned long long>(bool) const;

template <typename T>
void GenericValue::Coerce(ValueType type, T value)
{
    if (type == kJsonString || type == kXmlString || type == kTimeStamp) {
        const char* kindWord = type == kJsonString ? "kJsonString" : type == kXmlString ? "XmlString" : "kTimeStamp";
        InvalidCastException e(std::string("GenericValue: Can't coerce <") + CoercionWord<T>() + "> value to " +
                                   kindWord,
                               kThisFile, __LINE__);
        e.AddProperty("type", GenericValue(static_cast<int>(type)), kThisFile, __LINE__);
        e.AddProperty("value", GenericValue(value), kThisFile, __LINE__);
        throw e;
    }
    if (type == kNone) {
        // The value stays empty; only a bool leaves its text behind, always "false".
        if constexpr (std::is_same_v<T, bool>)
            fText = "false";
        return;
    }
    Assign(value);
    fType = type;
}

GenericValue::GenericValue(ValueType type, bool value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, short value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, unsigned short value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, int value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, unsigned int value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, long value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, unsigned long value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, long long value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, unsigned long long value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, float value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, double value) { Coerce(type, value); }
GenericValue::GenericValue(ValueType type, long double value) { Coerce(type, value); }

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
