// Generic values: the three forms a value keeps, by source and by kind.
#include "System/src/GenericValue.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "System/src/ComponentFrameworkException.h"

namespace {

using Velanor::Osk::Vmo::GenericValue;

// An empty value reads as zero, false or an empty text through each accessor tried here, so
// callers can read it without testing the kind first.
TEST(GenericValue, DefaultIsEmpty)
{
    GenericValue v;
    EXPECT_EQ(v.GetType(), GenericValue::kNone);
    EXPECT_EQ(v.ToString(), "");
    EXPECT_EQ(v.Get<int>(), 0);
    EXPECT_EQ(v.Get<double>(), 0.0);
    EXPECT_FALSE(v.Get<bool>());
    EXPECT_FALSE(v.IsSigned());
}

// The five fields of a value, as read back through the raw accessors.
struct Forms {
    // Holds the value under test next to the expected result of each accessor, so one table row
    // describes one value completely.
    GenericValue value;
    const char* text;
    // Signed 64 bits wide, so an unsigned source above 2^63 - 1 is expected here as its two's
    // complement: 18446744073709551615 reads back as -1.
    int64_t integer;
    double real;
    int type;
    // Expected to be true for sources of signed integer type whatever their value, so 70000 has
    // it. Negative reals do not.
    bool isSigned;
};

// Reads through Get, which returns the stored forms without the checks that As makes, so a form
// can be compared even where a guarded conversion would throw.
void ExpectForms(const Forms& c)
{
    EXPECT_EQ(c.value.ToString(), c.text);
    EXPECT_EQ(c.value.Get<long long>(), c.integer) << c.text;
    EXPECT_EQ(c.value.Get<double>(), c.real) << c.text;
    EXPECT_EQ(c.value.GetType(), c.type) << c.text;
    EXPECT_EQ(c.value.IsSigned(), c.isSigned) << c.text;
}

TEST(GenericValue, FormsByTypedSource)
{
    // Each source type fills all three forms. For the largest unsigned 64-bit value the integer
    // form wraps to -1 while the real form keeps the magnitude. The real -2.75 is cut towards zero
    // to -2. Text given without a numeric kind is not parsed, so "42" has the numbers 0 and 0.0.
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 does not fit
    // a long long literal.
    const Forms cases[] = {
        {GenericValue(true), "true", 1, 1.0, GenericValue::kBoolean, false},
        {GenericValue(false), "false", 0, 0.0, GenericValue::kBoolean, false},
        {GenericValue(short(-7)), "-7", -7, -7.0, GenericValue::kInteger, true},
        {GenericValue(70000), "70000", 70000, 70000.0, GenericValue::kInteger, true},
        {GenericValue(4000000000u), "4000000000", 4000000000LL, 4000000000.0, GenericValue::kInteger, false},
        {GenericValue(18446744073709551615ull), "18446744073709551615", -1, 18446744073709551615.0,
         GenericValue::kInteger, false},
        {GenericValue(-9223372036854775807LL - 1), "-9223372036854775808", INT64_MIN, -9223372036854775808.0,
         GenericValue::kInteger, true},
        {GenericValue(1.5), "1.50000000000000e+00", 1, 1.5, GenericValue::kReal, false},
        {GenericValue(-2.75), "-2.75000000000000e+00", -2, -2.75, GenericValue::kReal, false},
        {GenericValue(0.25f), "2.500000e-01", 0, 0.25, GenericValue::kReal, false},
        {GenericValue(1.5L), "1.50000000000000e+00", 1, 1.5, GenericValue::kReal, false},
        {GenericValue("42"), "42", 0, 0.0, GenericValue::kString, false},
        {GenericValue(std::string("x y")), "x y", 0, 0.0, GenericValue::kString, false},
    };
    for (const auto& c : cases)
        ExpectForms(c);
}

// The argument is a size in bytes and the result the digits after the point in the exponent form.
// A size that is not listed falls back to 6, as 2 does. In the table above, a float source shows 6
// digits and a double shows 14, and so does a long double source.
TEST(GenericValue, RealTextPrecisionBySize)
{
    EXPECT_EQ(GenericValue::RealTextPrecision(4), 6);
    EXPECT_EQ(GenericValue::RealTextPrecision(8), 14);
    EXPECT_EQ(GenericValue::RealTextPrecision(12), 23);
    EXPECT_EQ(GenericValue::RealTextPrecision(16), 35);
    EXPECT_EQ(GenericValue::RealTextPrecision(2), 6);
}

// Assigning an integer sets the mark from the type of that integer, while assigning a text or a
// bool leaves the mark of the previous value. The mark therefore means something only together
// with an integer kind.
TEST(GenericValue, AssignmentKeepsTheSignMarkForTextAndBool)
{
    GenericValue v(short(-1));
    EXPECT_TRUE(v.IsSigned());
    v = "text";
    EXPECT_TRUE(v.IsSigned());
    EXPECT_EQ(v.GetType(), GenericValue::kString);
    // The numbers of the earlier -1 are reset when a text is assigned, even though its sign mark
    // stays.
    EXPECT_EQ(v.Get<int>(), 0);
    v = true;
    EXPECT_TRUE(v.IsSigned());
    v = 18446744073709551615ull;
    EXPECT_FALSE(v.IsSigned());
    v = 2.5;
    EXPECT_EQ(v.GetType(), GenericValue::kReal);
    // A real also fills the integer form, cut towards zero: 2.5 gives 2.
    EXPECT_EQ(v.Get<int>(), 2);
}

// When a kind comes with a text, the kind decides whether the text is parsed. The text itself is
// kept as given, except under kNone, which drops it.
TEST(GenericValue, NumbersFromTextOfAKind)
{
    // The integer rows show the parsing rules. Leading blanks are skipped, and parsing stops at
    // the first character that is no digit, so "12abc" gives 12. A lone "-" gives 0 without the
    // sign mark. Twenty nines exceed 64 bits and give 0, not the largest value.
    struct Case {
        GenericValue::ValueType type;
        const char* text;
        const char* keptText;
        // For a real kind this is the parsed number cut towards zero: "-3.75" gives -3 and "0.5"
        // gives 0.
        int64_t integer;
        // Boolean text counts as true just for the exact "true". Other case or a leading blank
        // gives 0.
        double real;
        // Set for integer text that parses to a negative number. The real "-3.75" stays unmarked.
        bool isSigned;
    } cases[] = {
        {GenericValue::kInteger, "42", "42", 42, 42.0, false},
        {GenericValue::kInteger, "-42", "-42", -42, -42.0, true},
        {GenericValue::kInteger, "-", "-", 0, 0.0, false},
        {GenericValue::kInteger, "12abc", "12abc", 12, 12.0, false},
        {GenericValue::kInteger, "  7", "  7", 7, 7.0, false},
        {GenericValue::kInteger, "abc", "abc", 0, 0.0, false},
        {GenericValue::kInteger, "99999999999999999999", "99999999999999999999", 0, 0.0, false},
        {GenericValue::kInteger50, "1500", "1500", 1500, 1500.0, false},
        {GenericValue::kReal, "0.5", "0.5", 0, 0.5, false},
        {GenericValue::kReal, "-3.75", "-3.75", -3, -3.75, false},
        {GenericValue::kBoolean, "true", "true", 1, 1.0, false},
        {GenericValue::kBoolean, "TRUE", "TRUE", 0, 0.0, false},
        {GenericValue::kBoolean, " true", " true", 0, 0.0, false},
        {GenericValue::kString, "42", "42", 0, 0.0, false},
        {GenericValue::kJsonString, "[1]", "[1]", 0, 0.0, false},
        {GenericValue::ValueType(77), "5", "5", 0, 0.0, false},
        {GenericValue::kNone, "gone", "", 0, 0.0, false},
    };
    // The kind is stored as given, even 77, which is no named kind. Such a value keeps its text
    // and has zero numbers.
    for (const auto& c : cases) {
        GenericValue v(c.type, c.text);
        EXPECT_EQ(v.GetType(), c.type) << c.text;
        EXPECT_EQ(v.ToString(), c.keptText) << c.text;
        EXPECT_EQ(v.Get<long long>(), c.integer) << c.text;
        EXPECT_EQ(v.Get<double>(), c.real) << c.text;
        EXPECT_EQ(v.IsSigned(), c.isSigned) << c.text;
    }
    // Get<bool> looks at the integer form, so a real between -1 and 1 reads as false although it
    // is not zero.
    GenericValue half(GenericValue::kReal, "0.5");
    EXPECT_FALSE(half.Get<bool>()); // the integer form is 0
}

// Get casts the stored integer form and reports no loss: 70000 - 65536 = 4464 for both 16-bit
// types. As<short> on the same value throws.
TEST(GenericValue, GetNarrowsWithoutTesting)
{
    GenericValue v(70000);
    EXPECT_EQ(v.Get<short>(), 4464);
    EXPECT_EQ(v.Get<unsigned short>(), 4464);
    EXPECT_EQ(v.Get<std::string>(), "70000");
    EXPECT_EQ(v.Get<float>(), 70000.0f);
}

// The kind and the sign mark are cleared along with the numbers, so the result is a kNone value
// that still has a text. A kNone kind therefore does not imply an empty text.
TEST(GenericValue, ClearNumbersKeepsTheText)
{
    GenericValue v(12);
    v.ClearNumbers();
    EXPECT_EQ(v.ToString(), "12");
    EXPECT_EQ(v.Get<int>(), 0);
    EXPECT_EQ(v.GetType(), GenericValue::kNone);
    EXPECT_FALSE(v.IsSigned());
}

TEST(GenericValue, NullTextIsEmpty)
{
    // A typed variable selects the const char* overloads. Building a std::string from a null
    // pointer is undefined, so the class must test for null before it does so.
    const char* none = nullptr;
    GenericValue v(none);
    EXPECT_EQ(v.GetType(), GenericValue::kString);
    EXPECT_EQ(v.ToString(), "");
    // Gives the value the text "5" first, so the null assignment below has something to clear.
    v = 5;
    v = none;
    EXPECT_EQ(v.ToString(), "");
}

TEST(GenericValue, EmptyIsShared)
{
    // Compares addresses, not contents: both calls must hand out the same object, so code may
    // recognise it by address.
    EXPECT_EQ(&GenericValue::Empty(), &GenericValue::Empty());
    EXPECT_EQ(GenericValue::Empty().GetType(), GenericValue::kNone);
}

} // namespace

// ---- guarded conversions and coercion ----

namespace {

using Velanor::Osk::Vmo::InvalidCastException;

// A failure as "message | name=text(kind) | ...", so that one text pins the
// message, the order of the properties and the kind each was built with.
std::string FailureText(const InvalidCastException& e)
{
    std::string text = e.GetMessage();
    // Converting 70000 to short, for example, gives "Cast to <short> results in loss of precision
    // | fInteger=70000(30) | castedValue=4464(30)". The number in brackets is the kind of the
    // property, which the text alone would not show.
    for (const auto& property : e.GetProperties())
        text += " | " + property.Name + "=" + property.Value.ToString() + "(" +
                std::to_string(property.Value.GetType()) + ")";
    return text;
}

// "= " and the result's text form, or the failure.
template <typename T>
std::string Convert(const GenericValue& value)
{
    // Catches just InvalidCastException, so any other exception escapes and fails the test instead
    // of being turned into a text.
    try {
        // A string result is appended as it is. Other results are wrapped in a new GenericValue,
        // whose text depends on the type: a float prints 6 digits, a double 14 and a bool a word,
        // so the text also shows that As returned the right type.
        if constexpr (std::is_same_v<T, std::string>)
            return "= " + value.As<T>();
        else
            return "= " + GenericValue(value.As<T>()).ToString();
    } catch (const InvalidCastException& e) {
        return FailureText(e);
    }
}

using Converter = std::string (*)(const GenericValue&);

// Taking a short makes the call pick the short constructor. A bare -5 in the table would be an int
// and go through another one.
GenericValue Coerced(GenericValue::ValueType type, short value) { return GenericValue(type, value); }

} // namespace

// An empty value is neither negative nor of a numeric kind, so none of the loss checks applies and
// each type receives its zero.
TEST(GenericValueAs, DefaultConvertsToEveryTypeWithoutFailing)
{
    const GenericValue empty;
    // Each entry is a separate instantiation of Convert. They share one signature, which lets a
    // plain table hold conversions to different types.
    const std::pair<Converter, const char*> cases[] = {
        {Convert<short>, "= 0"},
        {Convert<unsigned short>, "= 0"},
        {Convert<int>, "= 0"},
        {Convert<unsigned int>, "= 0"},
        {Convert<long>, "= 0"},
        {Convert<unsigned long>, "= 0"},
        {Convert<long long>, "= 0"},
        {Convert<unsigned long long>, "= 0"},
        {Convert<bool>, "= false"},
        {Convert<float>, "= 0.000000e+00"},
        {Convert<double>, "= 0.00000000000000e+00"},
        {Convert<long double>, "= 0.00000000000000e+00"},
        {Convert<std::string>, "= "},
    };
    for (const auto& [convert, expected] : cases)
        EXPECT_EQ(convert(empty), expected);
}

// As works in a fixed order. A negative value with an unsigned target is refused first, whatever
// the kind. After that the kind picks the check: integers are cast and compared with the source,
// reals must also be whole and within range, and the remaining kinds are cast without a further
// test.
TEST(GenericValueAs, ConversionTable)
{
    // NaN is unequal to everything, itself included, and has to end in a failure. The table
    // expects 0 as its casted value, not an unpredictable cast result.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A character array cannot be added to another one, which is why the rows that use it start
    // from a std::string.
    const char kLoss[] = " results in loss of precision";
    // Unsigned sources need two checks. 4000000000 as int becomes -294967296, which does not
    // convert back, so the fit fails. 18446744073709551615 as short becomes -1, which does convert
    // back to the same 64 bits. The fit passes, and just the sign bit test for signed targets
    // catches it.
    struct Case {
        // For reals the cast saturates. 2^63 becomes 9223372036854775807 as long long, and that
        // rounds back to 2^63 as a double, so comparing the two would see no loss. The range check
        // has to exclude the upper bound itself. The lower bound -2^63 is exact and passes, and so
        // does -0.0 for an unsigned target, because it is not less than zero.
        GenericValue source;
        // The type names in the messages are fixed texts: long long appears as __int64, on
        // whatever platform the test runs. A bool target has no loss check, so 1e10 becomes true
        // and 0.5, whose integer form is 0, becomes false.
        Converter convert;
        // The properties show which check failed: targetIsSignedType comes from a sign check,
        // castedValue from the comparison. The kind matters more than the source type: 70000
        // stored as kString converts to 4464 unchecked, while 2.5 stored as kReal110 is still
        // checked as a real.
        std::string expected;
    } cases[] = {
        // The negative-value test comes first, for every kind.
        {GenericValue(-1), Convert<unsigned short>,
         "Can't cast negative value to <unsigned short> | targetIsSignedType=false(20) | "
         "fReal=-1.00000000000000e+00(100)"},
        {GenericValue(-1), Convert<unsigned long long>,
         "Can't cast negative value to <unsigned __int64> | targetIsSignedType=false(20) | "
         "fReal=-1.00000000000000e+00(100)"},
        {GenericValue(-1.5), Convert<unsigned int>,
         "Can't cast negative value to <unsigned int> | targetIsSignedType=false(20) | "
         "fReal=-1.50000000000000e+00(100)"},
        {GenericValue(-1L), Convert<unsigned long>,
         "Can't cast negative value to <unsigned long> | targetIsSignedType=false(20) | "
         "fReal=-1.00000000000000e+00(100)"},
        {GenericValue(-1), Convert<long long>, "= -1"},
        // Signed integers.
        {GenericValue(70000), Convert<short>,
         std::string("Cast to <short>") + kLoss + " | fInteger=70000(30) | castedValue=4464(30)"},
        {GenericValue(70000), Convert<unsigned short>,
         std::string("Cast to <unsigned short>") + kLoss + " | fInteger=70000(30) | castedValue=4464(30)"},
        {GenericValue(4294967296LL), Convert<unsigned int>,
         std::string("Cast to <unsigned int>") + kLoss + " | fInteger=4294967296(30) | castedValue=0(30)"},
        {GenericValue(-32768), Convert<short>, "= -32768"},
        {GenericValue(4294967296LL), Convert<long>, "= 4294967296"},
        // Unsigned integers: the fit, then the sign bit.
        {GenericValue(4000000000u), Convert<int>,
         std::string("Cast to <int>") + kLoss + " | unsignedInteger=4000000000(30) | castedValue=-294967296(30)"},
        {GenericValue(4000000000u), Convert<unsigned int>, "= 4000000000"},
        {GenericValue(18446744073709551615ull), Convert<short>,
         std::string("Cast to <short>") + kLoss + " | fInteger=-1(30) | targetIsSignedType=true(20)"},
        {GenericValue(18446744073709551615ull), Convert<long long>,
         std::string("Cast to <__int64>") + kLoss + " | fInteger=-1(30) | targetIsSignedType=true(20)"},
        {GenericValue(18446744073709551615ull), Convert<long>,
         std::string("Cast to <long>") + kLoss + " | fInteger=-1(30) | targetIsSignedType=true(20)"},
        {GenericValue(18446744073709551615ull), Convert<unsigned int>,
         std::string("Cast to <unsigned int>") + kLoss +
             " | unsignedInteger=18446744073709551615(30) | castedValue=4294967295(30)"},
        {GenericValue(18446744073709551615ull), Convert<unsigned long long>, "= 18446744073709551615"},
        {GenericValue(18446744073709551615ull), Convert<unsigned long>, "= 18446744073709551615"},
        // Reals: whole and within range, and never NaN.
        {GenericValue(2.5), Convert<int>,
         std::string("Cast to <int>") + kLoss + " | fReal=2.50000000000000e+00(100) | castedValue=2(30)"},
        {GenericValue(2.5f), Convert<int>,
         std::string("Cast to <int>") + kLoss + " | fReal=2.50000000000000e+00(100) | castedValue=2(30)"},
        {GenericValue(3.0), Convert<int>, "= 3"},
        {GenericValue(-0.0), Convert<unsigned int>, "= 0"},
        {GenericValue(nan), Convert<int>,
         std::string("Cast to <int>") + kLoss + " | fReal=nan(100) | castedValue=0(30)"},
        {GenericValue(1e10), Convert<int>,
         std::string("Cast to <int>") + kLoss + " | fReal=1.00000000000000e+10(100) | castedValue=2147483647(30)"},
        {GenericValue(1e10), Convert<long long>, "= 10000000000"},
        {GenericValue(-9223372036854775808.0), Convert<long long>, "= -9223372036854775808"},
        // 2^63 and 2^64 are one past the largest values; the saturated result must not pass.
        {GenericValue(9223372036854775808.0), Convert<long long>,
         std::string("Cast to <__int64>") + kLoss +
             " | fReal=9.22337203685478e+18(100) | castedValue=9223372036854775807(30)"},
        {GenericValue(18446744073709551616.0), Convert<unsigned long long>,
         std::string("Cast to <unsigned __int64>") + kLoss +
             " | fReal=1.84467440737096e+19(100) | castedValue=18446744073709551615(30)"},
        {GenericValue(9223372036854775808.0), Convert<unsigned long long>, "= 9223372036854775808"},
        {GenericValue(1e10), Convert<bool>, "= true"},
        // Texts carry numbers only when a numeric kind is given.
        {GenericValue(GenericValue::kString, "42"), Convert<int>, "= 0"},
        {GenericValue(GenericValue::kInteger, "42"), Convert<int>, "= 42"},
        {GenericValue(GenericValue::kInteger, "-42"), Convert<int>, "= -42"},
        {GenericValue(GenericValue::kInteger, "-42"), Convert<unsigned int>,
         "Can't cast negative value to <unsigned int> | targetIsSignedType=false(20) | "
         "fReal=-4.20000000000000e+01(100)"},
        {GenericValue(GenericValue::kBoolean, "TRUE"), Convert<bool>, "= false"},
        {GenericValue(GenericValue::kBoolean, "true"), Convert<bool>, "= true"},
        {GenericValue(GenericValue::kReal, "0.5"), Convert<bool>, "= false"},
        {GenericValue(GenericValue::kReal, "0.5"), Convert<double>, "= 5.00000000000000e-01"},
        {GenericValue(GenericValue::kReal, "0.5"), Convert<std::string>, "= 0.5"},
        // Kinds outside the numeric groups are not tested beyond the sign.
        {GenericValue(true), Convert<short>, "= 1"},
        {Coerced(GenericValue::kString, -5), Convert<unsigned int>,
         "Can't cast negative value to <unsigned int> | targetIsSignedType=false(20) | "
         "fReal=-5.00000000000000e+00(100)"},
        {Coerced(GenericValue::kString, -5), Convert<short>, "= -5"},
        {GenericValue(GenericValue::kString, 70000), Convert<short>, "= 4464"},
        {GenericValue(GenericValue::kInteger50, 1500), Convert<short>, "= 1500"},
        {GenericValue(GenericValue::kReal110, 2.5), Convert<int>,
         std::string("Cast to <int>") + kLoss + " | fReal=2.50000000000000e+00(100) | castedValue=2(30)"},
    };
    // The source text is printed on a mismatch because several rows share a target type and the
    // two result strings alone would not name the row.
    for (const auto& c : cases)
        EXPECT_EQ(c.convert(c.source), c.expected) << c.source.ToString();
}

// A conversion that throws must not have changed the text, the numbers or the kind. The value can
// still be read as int, where 70000 fits.
TEST(GenericValueAs, AFailedConversionLeavesTheValueAlone)
{
    GenericValue v(70000);
    EXPECT_THROW(v.As<short>(), InvalidCastException);
    EXPECT_EQ(v.ToString(), "70000");
    EXPECT_EQ(v.As<int>(), 70000);
    EXPECT_EQ(v.GetType(), GenericValue::kInteger);
}

// The integer form of this unsigned value is -1. If the mark of the earlier short stayed behind,
// the value would look like a signed -1 and could pass as an int, so each integer assignment has
// to set the mark anew.
TEST(GenericValueAs, TheSignMarkFollowsTheLastIntegerAssigned)
{
    GenericValue v(short(-1));
    v = 18446744073709551615ull;
    EXPECT_FALSE(v.IsSigned());
    // Comparing with a freshly built value shows that nothing of the earlier short influences the
    // failure text.
    EXPECT_EQ(Convert<int>(v), Convert<int>(GenericValue(18446744073709551615ull)));
    EXPECT_EQ(v.As<unsigned long long>(), 18446744073709551615ull);
}

// The mark follows the parsed number here, not a source type: the text "42" is unmarked, although
// the int 42 would be marked. A real read from text also keeps its own spelling and is not
// rewritten in exponent form.
TEST(GenericValueAs, TextsReadWithAKindKeepTheirSignMark)
{
    EXPECT_FALSE(GenericValue(GenericValue::kInteger, "42").IsSigned());
    EXPECT_TRUE(GenericValue(GenericValue::kInteger, "-42").IsSigned());
    EXPECT_EQ(GenericValue(GenericValue::kReal, "0.5").ToString(), "0.5");
}

// Follows one failure through its outputs: the type name, the source file, the readable
// description and the JSON text. Each must carry the same two properties in the same order.
TEST(GenericValueAs, FailurePropertiesPrintAsTheirKinds)
{
    try {
        GenericValue(2.5).As<int>();
        FAIL() << "2.5 converted to int";
    } catch (const InvalidCastException& e) {
        EXPECT_EQ(e.GetType(), "class Velanor::Osk::Vmo::InvalidCastException");
        EXPECT_STREQ(e.GetSourceFile(), "System/src/GenericValue");
        const std::string text = e.Describe();
        // In the description each property has its own line, indented by two tabs. The search
        // covers both lines at once, so it also fixes their order.
        EXPECT_NE(text.find("\t\tfReal: 2.50000000000000e+00\n\t\tcastedValue: 2\n"), std::string::npos) << text;

        Json::Value json;
        Json::Reader reader;
        // Parsing instead of comparing the raw text keeps the test independent of JSON spacing and
        // member order.
        ASSERT_TRUE(reader.parse(e.ToJsonText(), json));
        const Json::Value& properties = json["Properties"];
        ASSERT_EQ(properties.size(), 2u);
        EXPECT_EQ(properties[0]["Name"].asString(), "fReal");
        // The kind is written as a number, while the value below is a JSON string even for
        // numbers, so a reader needs ValueType to interpret it.
        EXPECT_EQ(properties[0]["ValueType"].asInt(), 100);
        EXPECT_EQ(properties[0]["Value"].asString(), "2.50000000000000e+00");
        EXPECT_EQ(properties[1]["Name"].asString(), "castedValue");
        EXPECT_EQ(properties[1]["ValueType"].asInt(), 30);
        EXPECT_EQ(properties[1]["Value"].asString(), "2");
        EXPECT_STREQ(properties[1]["SourceFile"].asCString(), "System/src/GenericValue");
    }
}

// The text, numbers and sign mark come from the source, and just the kind comes from the first
// argument. So -2.5 under kInteger keeps its real text and real form, and 7u under kReal still
// prints "7". An unnamed kind such as 999 is stored as it is. kNone is the exception and discards
// the source: a bool leaves the text "false", a number leaves no text.
TEST(GenericValueCoercion, FieldsUnderTheGivenKind)
{
    const Forms cases[] = {
        {GenericValue(GenericValue::kString, 5), "5", 5, 5.0, 10, true},
        {GenericValue(GenericValue::kNone, true), "false", 0, 0.0, 0, false},
        {GenericValue(GenericValue::kNone, short(7)), "", 0, 0.0, 0, false},
        {GenericValue(GenericValue::kNone, 2.5), "", 0, 0.0, 0, false},
        {GenericValue(GenericValue::kInteger, -2.5), "-2.50000000000000e+00", -2, -2.5, 30, false},
        {GenericValue(GenericValue::kReal, 7u), "7", 7, 7.0, 100, false},
        {GenericValue(GenericValue::kBoolean, true), "true", 1, 1.0, 20, false},
        {GenericValue(GenericValue::ValueType(999), 5), "5", 5, 5.0, 999, true},
        {GenericValue(GenericValue::kInteger50, 0.25f), "2.500000e-01", 0, 0.25, 50, false},
    };
    for (const auto& c : cases)
        ExpectForms(c);
}

// These three kinds promise a text in a certain format, which a bare number or bool does not
// supply, so the constructor throws for each source type listed.
TEST(GenericValueCoercion, TextKindsRefuseEveryType)
{
    // The second member is the word used in the message. It is not derived from the enumerator:
    // the one for kXmlString has no leading k.
    const std::pair<GenericValue::ValueType, const char*> kinds[] = {
        {GenericValue::kJsonString, "kJsonString"},
        {GenericValue::kXmlString, "XmlString"},
        {GenericValue::kTimeStamp, "kTimeStamp"},
    };
    // The parameter is auto, so each call keeps the exact type of its sample and reaches the
    // matching constructor. A fixed parameter type would convert the samples and test one overload
    // repeatedly.
    auto check = [&](auto sample, const char* word) {
        for (const auto& [kind, kindWord] : kinds) {
            try {
                GenericValue coerced(kind, sample);
                ADD_FAILURE() << word << " coerced to " << kindWord;
            } catch (const InvalidCastException& e) {
                // The value property is expected in the form its own source type gives: 0.25f
                // appears as 2.500000e-01 with kind 100, and the short -5 as -5 with kind 30.
                EXPECT_EQ(FailureText(e), std::string("GenericValue: Can't coerce <") + word + "> value to " +
                                              kindWord + " | type=" + std::to_string(int(kind)) +
                                              "(30) | value=" + GenericValue(sample).ToString() + "(" +
                                              std::to_string(GenericValue(sample).GetType()) + ")");
            }
        }
    };
    check(true, "bool");
    check(short(-5), "short");
    // There is no literal suffix for unsigned short, hence the cast.
    check((unsigned short)5, "unsigned short");
    check(5, "int");
    check(5u, "unsigned int");
    check(5L, "long");
    check(5UL, "unsigned long");
    // These messages say "long long", unlike those of As, which say "__int64".
    check(5LL, "long long");
    check(5ULL, "unsigned long long");
    check(0.25f, "float");
    check(1.5, "double");
    check(1.5L, "long double");
}

// The test above builds part of its expectation with GenericValue itself, so a mistake there could
// hide on both sides. Here the whole message is written out.
TEST(GenericValueCoercion, OneMessageInFull)
{
    try {
        GenericValue coerced(GenericValue::kJsonString, 5);
        FAIL();
    } catch (const InvalidCastException& e) {
        EXPECT_EQ(FailureText(e), "GenericValue: Can't coerce <int> value to kJsonString | type=200(30) | value=5(30)");
    }
}
