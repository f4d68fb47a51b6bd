// Fixed-point arithmetic: exact results, dropped places, markers, rounding.
#include "Src/Low/P/Primary/pFixPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using F = zpFixPoint;

struct Raw {
    int32_t value;
    uint16_t places;
};

void ExpectRaw(const F& f, Raw expected, const char* what)
{
    EXPECT_EQ(f.GetValue(), expected.value) << what;
    EXPECT_EQ(f.GetPlaces(), expected.places) << what;
}

std::vector<Error_t_t> gReports;
void Record(zpError e)
{
    gReports.push_back(e.GetCode());
}

class FixPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gReports.clear();
        F::SetOverflowHandler(&Record);
    }
    void TearDown() override { F::SetOverflowHandler(nullptr); }
};

constexpr Raw kPos{2147483647, 0};
constexpr Raw kNeg{-2147483647, 0};

} // namespace

TEST_F(FixPointTest, Arithmetic)
{
    struct Case {
        const char* what;
        F result;
        Raw expected;
    };
    const Case cases[] = {
        {"1.50 + 0.5", F(150, 2) + F(5, 1), {200, 2}},
        {"1 + -0.25", F(1, 0) + F(-25, 2), {75, 2}},
        {"0.1 + 0.2", F(1, 1) + F(2, 1), {3, 1}},
        {"-1 + 0.25", F(-1, 0) + F(25, 2), {-75, 2}},
        {"0.5 - 1.5", F(5, 1) - F(15, 1), {-10, 1}},
        {"sum dropping places", F(2147483647, 2) + F(1, 2), {214748365, 1}},
        {"sum beyond 32 bits", F(2147483640, 0) + F(100, 0), kPos},
        {"negative sum beyond 32 bits", F(-2147483640, 0) - F(100, 0), kNeg},
        {"fine sum keeps what fits", F(214748364, 0) + F(7, 1), {2147483647, 1}},
        {"a digit that would not fit is rounded", F(214748364, 0) + F(75, 2), {214748365, 0}},
        {"1.5 x 1.5", F(15, 1) * F(15, 1), {225, 2}},
        {"0.05 x 0.5", F(5, 2) * F(5, 1), {25, 3}},
        {"-2 x 3", F(-2, 0) * F(3, 0), {-6, 0}},
        {"0 x 5.5", F(0, 0) * F(55, 1), {0, 0}},
        {"99999.99 x 99999.99", F(9999999, 2) * F(9999999, 2), kPos},
        {"places beyond 9 dropped", F(123456, 6) * F(1, 5), {1235, 9}},
        {"1 / 3", F(1, 0) / F(3, 0), {333333333, 9}},
        {"2 / 3", F(2, 0) / F(3, 0), {666666667, 9}},
        {"1.00 / 2", F(100, 2) / F(2, 0), {500000000, 9}},
        {"-1 / 4", F(-1, 0) / F(4, 0), {-250000000, 9}},
        {"1 / 0", F(1, 0) / F(0, 0), kPos},
        {"-1 / 0", F(-1, 0) / F(0, 0), kNeg},
        {"0 / 0", F(0, 0) / F(0, 0), kPos},
        {"0 / 7", F(0, 0) / F(7, 0), {0, 0}},
        {"big / small places", F(2000000000, 0) / F(1, 3), kPos},
        {"7 mod 3", F(7, 0).Modulo(F(3, 0)), {1, 0}},
        {"-7 mod 3", F(-7, 0).Modulo(F(3, 0)), {-1, 0}},
        {"7 mod -3", F(7, 0).Modulo(F(-3, 0)), {1, 0}},
        {"7.5 mod 2", F(75, 1).Modulo(F(2, 0)), {15, 1}},
    };
    for (const Case& c : cases)
        ExpectRaw(c.result, c.expected, c.what);
}

TEST_F(FixPointTest, MarkersPropagateAndReport)
{
    F pos;
    pos.SetOverflow(true);
    EXPECT_TRUE(pos.IsOverflow());
    EXPECT_EQ(gReports, std::vector<Error_t_t>{9});
    gReports.clear();
    ExpectRaw(pos + F(1, 0), kPos, "marker + 1");
    ExpectRaw(F(-5, 0) - pos, kNeg, "-5 - marker");
    EXPECT_EQ(gReports, (std::vector<Error_t_t>{9, 9}));
    gReports.clear();
    ExpectRaw(pos * F(-2, 0), kNeg, "marker x -2");
    ExpectRaw(pos / F(2, 0), kPos, "marker / 2");
    EXPECT_TRUE(gReports.empty());  // products and quotients do not report again
    F(1, 0) / F(0, 0);
    EXPECT_EQ(gReports, std::vector<Error_t_t>{8});
    // Not markers: the same raw value with places.
    EXPECT_FALSE(F(2147483647, 2).IsOverflow());
    ExpectRaw(F(1, 10), kPos, "Set with 10 places");
    ExpectRaw(F(-1, 10), kNeg, "negative with 10 places");
    ExpectRaw(F(INT32_MIN, 3), kNeg, "the value never stored");
    F f(5, 2);
    f.SetPlaces(12);
    ExpectRaw(f, kPos, "SetPlaces above 9");
    F g(5, 2);
    g.SetPlaces(1);
    ExpectRaw(g, {5, 1}, "SetPlaces rescales");
    g.SetValue(INT32_MIN);
    ExpectRaw(g, kNeg, "SetValue of the unstored value");
    ExpectRaw(F(kNeg.value, 0).Abs(), kPos, "Abs of the negative marker");
}

TEST_F(FixPointTest, RoundingDirections)
{
    struct Case {
        const char* what;
        F start;
        int op;  // 0 Floor, 1 Ceil, 2 Round
        uint16_t places;
        Raw expected;
    };
    const Case cases[] = {
        {"-1.5 floor", F(-15, 1), 0, 0, {-2, 0}},
        {"-1.5 ceil", F(-15, 1), 1, 0, {-1, 0}},
        {"1.5 floor", F(15, 1), 0, 0, {1, 0}},
        {"1.5 ceil", F(15, 1), 1, 0, {2, 0}},
        {"2.0 ceil", F(20, 1), 1, 0, {2, 0}},
        {"-1.005 round 2", F(-1005, 3), 2, 2, {-101, 2}},
        {"1.004 round 2", F(1004, 3), 2, 2, {100, 2}},
        {"1.5 round 0", F(15, 1), 2, 0, {2, 0}},
        {"1.5 round 3 widens", F(15, 1), 2, 3, {1500, 3}},
        {"floor to more places widens", F(15, 1), 0, 2, {150, 2}},
        {"widening that does not fit", F(-300000000, 0), 2, 1, kPos},
    };
    for (const Case& c : cases) {
        F f = c.start;
        F copy = c.op == 0 ? f.Floor(c.places) : c.op == 1 ? f.Ceil(c.places) : f.Round(c.places);
        ExpectRaw(f, c.expected, c.what);
        ExpectRaw(copy, c.expected, c.what);
    }
}

TEST_F(FixPointTest, ScaledValuesAndDirections)
{
    struct Case {
        F number;
        uint16_t places;
        int32_t scaled;
        uint16_t direction;
    };
    const Case cases[] = {
        {F(12345, 2), 1, 1235, 2},
        {F(12345, 2), 0, 123, 1},
        {F(12345, 2), 4, 1234500, 0},
        {F(-12345, 2), 1, -1235, 1},
        {F(-12344, 2), 1, -1234, 2},
        {F(12345, 2), 2, 12345, 0},
        {F(-300000000, 0), 1, 2147483647, 0},
    };
    for (const Case& c : cases) {
        uint16_t direction = 99;
        EXPECT_EQ(c.number.GetScaledValue(c.places, &direction), c.scaled) << c.number.GetValue();
        EXPECT_EQ(direction, c.direction) << c.number.GetValue();
    }
    uint16_t direction = 99;
    ExpectRaw(F(12345, 2).RoundedTo(direction, 1), {1235, 1}, "RoundedTo");
    EXPECT_EQ(direction, 2);
    ExpectRaw(F(12345, 2).RoundedTo(direction, 3), {12345, 2}, "RoundedTo more places");
    EXPECT_EQ(direction, 0);
}

TEST_F(FixPointTest, ComparisonsAcrossPlaces)
{
    EXPECT_TRUE(F(10, 1) == F(1, 0));
    EXPECT_TRUE(F(15, 1) > F(1, 0));
    EXPECT_TRUE(F(-15, 1) < F(-1, 0));
    EXPECT_TRUE(F(100, 2) <= F(1, 0));
    EXPECT_TRUE(F(3, 0) != F(3, 1));
    EXPECT_DOUBLE_EQ(F(-12345, 2).ToDouble(), -123.45);
}

TEST_F(FixPointTest, DigitsRatiosAndBrackets)
{
    const F raw(12345, 0);
    ExpectRaw(raw.GetDigit(F(1, 0)), {5, 0}, "digit 1");
    ExpectRaw(raw.GetDigit(F(3, 0)), {3, 0}, "digit 3");
    ExpectRaw(raw.GetDigit(F(0, 0)), {0, 0}, "digit 0");
    ExpectRaw(raw.GetDigit(F(11, 0)), {0, 0}, "digit 11");
    ExpectRaw(F(-2012345678, 0).GetDigit(F(10, 0)), {-2, 0}, "digit 10");
    EXPECT_TRUE(F(3, 0).RatioClamped(F(4, 0)) == F(75, 2));
    ExpectRaw(F(5, 0).RatioClamped(F(4, 0)), {1, 0}, "ratio above 1");
    ExpectRaw(F(-1, 0).RatioClamped(F(4, 0)), {0, 0}, "ratio below 0");
    ExpectRaw(F(1, 0).RatioClamped(F(0, 0)), kPos, "ratio marker");

    struct Case {
        F a;
        F width;
        Raw expected;
    };
    const Case cases[] = {
        {F(52370, 0), F(50, 0), {52375, 0}},
        {F(5237000, 2), F(50, 0), {5237500, 2}},
        {F(-52370, 0), F(50, 0), {-52375, 0}},
        {F(7, 0), F(5, 0), {8, 0}},
        {F(7, 0), F(0, 0), {0, 0}},
    };
    for (const Case& c : cases)
        ExpectRaw(c.a.BracketMidpoint(c.width), c.expected, "BracketMidpoint");
}
