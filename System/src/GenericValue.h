// GenericValue: the component framework's typed scalar value.
//
// Exception properties and log messages carry their values as GenericValue:
// one value of a small set of kinds, kept at once as text, as a 64-bit integer
// and as a double, so that reading it back never formats or parses. Numbers
// become text the one way the framework prints them everywhere: integers in
// plain decimal, reals in scientific notation (6 digits after the point for
// 4-byte sources, 14 for 8-byte ones).
//
// As<T> is the guarded way back: a conversion to an integer type tests every
// narrowing (CheckCast) and raises InvalidCastException with the offending
// numbers attached as properties; the value itself never changes. The
// constructors from a kind and a number coerce the number to that kind.
//
// On this 64-bit platform long and unsigned long follow their own 64-bit
// width (they are tested as long long and unsigned long long are), and long
// double keeps the width of double: its real form is the double field and its
// text has 14 digits after the point. The messages still use the framework's
// historic names: "long" and "unsigned long" for those two, "__int64" and
// "unsigned __int64" for long long and unsigned long long.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace Velanor { namespace Osk { namespace Vmo {

class GenericValue {
public:
    // The kind numbers are part of the exceptions' JSON form and are fixed.
    enum ValueType : int32_t {
        kNone = 0,
        kString = 10,
        kBoolean = 20,
        kInteger = 30,
        kInteger40 = 40,
        kInteger50 = 50, // elapsed milliseconds of the timers
        kInteger60 = 60,
        kReal = 100,
        kReal110 = 110,
        kReal120 = 120,
        kJsonString = 200,
        kXmlString = 210,
        kTimeStamp = 220,
    };

    GenericValue() = default;
    GenericValue(const GenericValue&) = default;
    GenericValue& operator=(const GenericValue&) = default;

    GenericValue(bool value) { Assign(value); }
    GenericValue(short value) { Assign(value); }
    GenericValue(unsigned short value) { Assign(value); }
    GenericValue(int value) { Assign(value); }
    GenericValue(unsigned int value) { Assign(value); }
    GenericValue(long value) { Assign(value); }
    GenericValue(unsigned long value) { Assign(value); }
    GenericValue(long long value) { Assign(value); }
    GenericValue(unsigned long long value) { Assign(value); }
    GenericValue(float value) { Assign(value); }
    GenericValue(double value) { Assign(value); }
    GenericValue(long double value) { Assign(value); }
    GenericValue(const char* text) { AssignText(text != nullptr ? text : ""); }
    GenericValue(const std::string& text) { AssignText(text); }

    // Text of the given kind: numeric kinds read their numbers from it.
    GenericValue(ValueType type, const std::string& text) { Set(type, text); }
    GenericValue(ValueType type, const char* text) { Set(type, std::string(text != nullptr ? text : "")); }

    // Coercion of a number to a kind: the fields of the number, under the given
    // kind. kNone gives the empty value (a bool leaves the text "false"); the
    // text kinds kJsonString, kXmlString and kTimeStamp raise InvalidCastException.
    GenericValue(ValueType type, bool value);
    GenericValue(ValueType type, short value);
    GenericValue(ValueType type, unsigned short value);
    GenericValue(ValueType type, int value);
    GenericValue(ValueType type, unsigned int value);
    GenericValue(ValueType type, long value);
    GenericValue(ValueType type, unsigned long value);
    GenericValue(ValueType type, long long value);
    GenericValue(ValueType type, unsigned long long value);
    GenericValue(ValueType type, float value);
    GenericValue(ValueType type, double value);
    GenericValue(ValueType type, long double value);

    template <typename T>
    GenericValue& operator=(T value)
    {
        if constexpr (std::is_convertible_v<T, const char*> && !std::is_arithmetic_v<T>)
            AssignText(value != nullptr ? static_cast<const char*>(value) : "");
        else
            Assign(value);
        return *this;
    }
    GenericValue& operator=(const std::string& text)
    {
        AssignText(text);
        return *this;
    }

    // Replaces the text and the kind; numeric kinds read their numbers from the text.
    GenericValue& Set(ValueType type, const std::string& text);

    // The raw forms, narrowed to T without any test.
    template <typename T>
    T Get() const
    {
        if constexpr (std::is_same_v<T, std::string>)
            return fText;
        else if constexpr (std::is_same_v<T, bool>)
            return fInteger != 0;
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(fReal);
        else
            return static_cast<T>(fInteger);
    }

    // The guarded conversion. Integer targets pass CheckCast first and raise
    // InvalidCastException when the value does not fit; bool, the reals and
    // text never raise.
    template <typename T>
    T As() const
    {
        static_assert(IsCheckedInteger<T>() || std::is_same_v<T, bool> || std::is_floating_point_v<T> ||
                          std::is_same_v<T, std::string>,
                      "GenericValue converts to the twelve arithmetic types and text");
        if constexpr (IsCheckedInteger<T>()) {
            CheckCast<T>(std::is_signed_v<T>);
            // A real has passed the test only when the conversion is exact.
            if (IsRealGroup(fType))
                return static_cast<T>(fReal);
        }
        return Get<T>();
    }

    // Raises InvalidCastException when the value does not fit the integer type T
    // (short .. unsigned long long); targetIsSignedType tells whether T is signed.
    template <typename T>
    void CheckCast(bool targetIsSignedType) const;

    std::string ToString() const { return fText; }
    ValueType GetType() const noexcept { return fType; }
    bool IsSigned() const noexcept { return fIsSigned; }

    // Keeps the text, forgets the numbers and the kind.
    void ClearNumbers() noexcept;

    // The shared empty value (kind kNone), alive until the program ends.
    static const GenericValue& Empty();

    // Digits after the point in a real's text, by the source type's byte size.
    static int RealTextPrecision(size_t byteSize) noexcept;

    static constexpr bool IsIntegerGroup(int32_t type) noexcept
    {
        return type == kInteger || type == kInteger40 || type == kInteger50 || type == kInteger60;
    }
    static constexpr bool IsRealGroup(int32_t type) noexcept
    {
        return type == kReal || type == kReal110 || type == kReal120;
    }

private:
    template <typename T>
    static constexpr bool IsCheckedInteger()
    {
        return std::is_same_v<T, short> || std::is_same_v<T, unsigned short> || std::is_same_v<T, int> ||
               std::is_same_v<T, unsigned int> || std::is_same_v<T, long> || std::is_same_v<T, unsigned long> ||
               std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>;
    }
    template <typename T>
    void Coerce(ValueType type, T value);

    void Assign(bool value);
    void Assign(long long value);
    void Assign(unsigned long long value);
    void Assign(short value) { Assign(static_cast<long long>(value)); }
    void Assign(int value) { Assign(static_cast<long long>(value)); }
    void Assign(long value) { Assign(static_cast<long long>(value)); }
    void Assign(unsigned short value) { Assign(static_cast<unsigned long long>(value)); }
    void Assign(unsigned int value) { Assign(static_cast<unsigned long long>(value)); }
    void Assign(unsigned long value) { Assign(static_cast<unsigned long long>(value)); }
    void AssignReal(double value, int precision);
    void Assign(float value) { AssignReal(value, RealTextPrecision(sizeof(float))); }
    void Assign(double value) { AssignReal(value, RealTextPrecision(sizeof(double))); }
    // long double keeps the width of double, as the framework has always had it.
    void Assign(long double value) { AssignReal(static_cast<double>(value), RealTextPrecision(sizeof(double))); }
    void AssignText(const std::string& text);

    std::string fText;
    int64_t fInteger = 0;
    double fReal = 0.0;
    ValueType fType = kNone;
    bool fIsSigned = false;
};

}}} // namespace Velanor::Osk::Vmo
