// Generic values: the three forms a value keeps, by source and by kind.
#include "System/src/GenericValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Velanor::Osk::Vmo::GenericValue;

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

TEST(GenericValue, FormsByTypedSource)
{
    struct Case {
        GenericValue value;
        const char* text;
        int64_t integer;
        double real;
        GenericValue::ValueType type;
        bool isSigned;
    } cases[] = {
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
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.text);
        EXPECT_EQ(c.value.Get<long long>(), c.integer) << c.text;
        EXPECT_EQ(c.value.Get<double>(), c.real) << c.text;
        EXPECT_EQ(c.value.GetType(), c.type) << c.text;
        EXPECT_EQ(c.value.IsSigned(), c.isSigned) << c.text;
    }
}

TEST(GenericValue, RealTextPrecisionBySize)
{
    EXPECT_EQ(GenericValue::RealTextPrecision(4), 6);
    EXPECT_EQ(GenericValue::RealTextPrecision(8), 14);
    EXPECT_EQ(GenericValue::RealTextPrecision(12), 23);
    EXPECT_EQ(GenericValue::RealTextPrecision(16), 35);
    EXPECT_EQ(GenericValue::RealTextPrecision(2), 6);
}

TEST(GenericValue, AssignmentKeepsTheSignMarkForTextAndBool)
{
    GenericValue v(short(-1));
    EXPECT_TRUE(v.IsSigned());
    v = "text";
    EXPECT_TRUE(v.IsSigned());
    EXPECT_EQ(v.GetType(), GenericValue::kString);
    EXPECT_EQ(v.Get<int>(), 0);
    v = true;
    EXPECT_TRUE(v.IsSigned());
    v = 18446744073709551615ull;
    EXPECT_FALSE(v.IsSigned());
    v = 2.5;
    EXPECT_EQ(v.GetType(), GenericValue::kReal);
    EXPECT_EQ(v.Get<int>(), 2);
}

TEST(GenericValue, NumbersFromTextOfAKind)
{
    struct Case {
        GenericValue::ValueType type;
        const char* text;
        const char* keptText;
        int64_t integer;
        double real;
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
    for (const auto& c : cases) {
        GenericValue v(c.type, c.text);
        EXPECT_EQ(v.GetType(), c.type) << c.text;
        EXPECT_EQ(v.ToString(), c.keptText) << c.text;
        EXPECT_EQ(v.Get<long long>(), c.integer) << c.text;
        EXPECT_EQ(v.Get<double>(), c.real) << c.text;
        EXPECT_EQ(v.IsSigned(), c.isSigned) << c.text;
    }
    GenericValue half(GenericValue::kReal, "0.5");
    EXPECT_FALSE(half.Get<bool>()); // the integer form is 0
}

TEST(GenericValue, GetNarrowsWithoutTesting)
{
    GenericValue v(70000);
    EXPECT_EQ(v.Get<short>(), 4464);
    EXPECT_EQ(v.Get<unsigned short>(), 4464);
    EXPECT_EQ(v.Get<std::string>(), "70000");
    EXPECT_EQ(v.Get<float>(), 70000.0f);
}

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
    const char* none = nullptr;
    GenericValue v(none);
    EXPECT_EQ(v.GetType(), GenericValue::kString);
    EXPECT_EQ(v.ToString(), "");
    v = 5;
    v = none;
    EXPECT_EQ(v.ToString(), "");
}

TEST(GenericValue, EmptyIsShared)
{
    EXPECT_EQ(&GenericValue::Empty(), &GenericValue::Empty());
    EXPECT_EQ(GenericValue::Empty().GetType(), GenericValue::kNone);
}

} // namespace
