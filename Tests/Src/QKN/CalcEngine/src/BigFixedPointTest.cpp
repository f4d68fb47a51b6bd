// The engine's exact decimal: arithmetic, rounding, comparison and its texts.
#include "Src/QKN/CalcEngine/src/BigFixedPoint.h"

#include "Src/Low/P/Primary/pString.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bfp = BigFixedPoint;
// With zero places, this value and its negative are the overflow markers, so the largest ordinary
// whole number is kMax - 1.
constexpr int64_t kMax = BigFixedPoint::kMax;

// The handler is a plain function that carries no test state, so the codes are gathered in a
// global, in the order they are reported.
std::vector<Error_t_t> gReports;
void Record(zpError error) { gReports.push_back(error.GetCode()); }

// Installs the recording handler for one test and removes it again.
class BigFixedPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gReports.clear();
        BigFixedPoint::SetOverflowHandler(&Record);
    }
    // The handler is shared by the whole class, so leaving it installed would let later tests
    // record into gReports.
    void TearDown() override { BigFixedPoint::SetOverflowHandler(nullptr); }
};

// A number is its scaled value and its places: 375 with 2 places is 3.75. The calculation is kept
// as a function so that it runs only after gReports is cleared for its own case.
struct ArithmeticCase {
    const char* name;
    std::function<Bfp()> compute;
    int64_t scaled;
    uint16_t places;
    std::vector<Error_t_t> reports;
};

TEST_F(BigFixedPointTest, ArithmeticGivesExactResultsWithTheirPlaces)
{
    // Sums take the larger number of places and quotients have nine. 0.5 x 0.000000005 is 25 at
    // ten places, which rounds to 3 at nine. Division by zero reports 8 and gives the marker with
    // the dividend's sign, positive for 0 / 0. The remainder also follows the dividend, so -7 mod
    // 2 is -1.
    const std::vector<ArithmeticCase> cases = {
        {"1.5 + 2.25", [] { return Bfp(15, 1).Add(Bfp(225, 2)); }, 375, 2, {}},
        {"1.25 - 2", [] { return Bfp(125, 2).Subtract(Bfp(2, 0)); }, -75, 2, {}},
        {"-1.25 + 2", [] { return Bfp(-125, 2).Add(Bfp(2, 0)); }, 75, 2, {}},
        {"0.5 x 0.000000005", [] { return Bfp(5, 1).Multiply(Bfp(5, 9)); }, 3, 9, {}},
        {"-1.5 x 2.5", [] { return Bfp(-15, 1).Multiply(Bfp(25, 1)); }, -375, 2, {}},
        {"0 x 2.5", [] { return Bfp(0, 3).Multiply(Bfp(25, 1)); }, 0, 0, {}},
        {"1 / 3", [] { return Bfp(1, 0).Divide(Bfp(3, 0)); }, 333333333, 9, {}},
        {"2 / 3", [] { return Bfp(2, 0).Divide(Bfp(3, 0)); }, 666666667, 9, {}},
        {"10 / 2", [] { return Bfp(10, 0).Divide(Bfp(2, 0)); }, 5000000000, 9, {}},
        {"-1 / 8", [] { return Bfp(-1, 0).Divide(Bfp(8, 0)); }, -125000000, 9, {}},
        {"5 / 0", [] { return Bfp(5, 0).Divide(Bfp(0, 0)); }, kMax, 0, {8}},
        {"-5 / 0", [] { return Bfp(-5, 0).Divide(Bfp(0, 2)); }, -kMax, 0, {8}},
        {"0 / 0", [] { return Bfp(0, 0).Divide(Bfp(0, 0)); }, kMax, 0, {8}},
        {"-7 mod 2", [] { return Bfp(-7, 0).Modulo(Bfp(2, 0)); }, -1, 0, {}},
        {"7.5 mod 2", [] { return Bfp(75, 1).Modulo(Bfp(2, 0)); }, 15, 1, {}},
        {"abs -2.5", [] { return Bfp(-25, 1).Abs(); }, 25, 1, {}},
    };
    for (const ArithmeticCase& c : cases) {
        gReports.clear();
        const Bfp result = c.compute();
        EXPECT_EQ(result.GetScaledValue(), c.scaled) << c.name;
        EXPECT_EQ(result.GetDecimalPlaces(), c.places) << c.name;
        EXPECT_EQ(gReports, c.reports) << c.name;
    }
}

TEST_F(BigFixedPointTest, LargeResultsKeepTheirWholePartAndDropPlaces)
{
    // 9e17 x 0.11 needs 2 places but only one still fits in 64 bits beside the whole part.
    const Bfp product = Bfp(900000000000000000, 0).Multiply(Bfp(11, 2));
    // At two places the scaled value would be 9.9e18, above kMax at about 9.22e18. One place makes
    // it 9.9e17.
    EXPECT_EQ(product.ToString(), "99000000000000000.0");
    // A quotient too large for 9 places has as many as fit.
    const Bfp quotient = Bfp(900000000000000000, 0).Divide(Bfp(7, 0));
    EXPECT_EQ(quotient.ToString(), "128571428571428571.4");
    // A sum keeps the whole part and rounds the places it cannot hold.
    EXPECT_EQ(Bfp(922337203685477580, 0).Add(Bfp(65, 2)).ToString(), "922337203685477580.7");
    // At one place this sum would scale to 9223372036854775808, one more than kMax, so both places
    // go and .75 rounds the whole part up. The sum before it scales to exactly kMax, which still
    // fits and is no marker because it has a place.
    EXPECT_EQ(Bfp(922337203685477580, 0).Add(Bfp(75, 2)).ToString(), "922337203685477581.");
    EXPECT_TRUE(gReports.empty());
}

TEST_F(BigFixedPointTest, SumsOutsideTheRangeBecomeMarkersWithoutWrapping)
{
    const Bfp big(kMax - 1, 0);
    EXPECT_EQ(big.Add(Bfp(5, 0)).GetScaledValue(), kMax);
    EXPECT_EQ(Bfp(-(kMax - 1), 0).Subtract(Bfp(5, 0)).GetScaledValue(), -kMax);
    EXPECT_EQ(gReports, (std::vector<Error_t_t>{9, 9}));
    // With places to spare the sum drops one instead.
    const Bfp half = Bfp(kMax - 1, 1).Add(Bfp(kMax - 1, 1));
    EXPECT_EQ(half.GetDecimalPlaces(), 0);
    // The doubled value is 18446744073709551612 at one place. Dropping that place divides by ten
    // and rounds the .2 away.
    EXPECT_EQ(half.GetScaledValue(), 1844674407370955161);
    gReports.clear();
    // Markers pass on through sums and products (reported again) and quotients (silently).
    EXPECT_TRUE(Bfp(kMax, 0).Add(Bfp(1, 0)).IsOverflow());
    EXPECT_EQ(Bfp(1, 0).Multiply(Bfp(-kMax, 0)).GetScaledValue(), -kMax);
    EXPECT_EQ(Bfp(-kMax, 0).Divide(Bfp(2, 0)).GetScaledValue(), -kMax);
    EXPECT_EQ(gReports, (std::vector<Error_t_t>{9, 9}));
}

TEST_F(BigFixedPointTest, ProductsTooLargeForTheWholePartAreMarkers)
{
    // The whole parts are 1.2e19 and 4e19, so dropping places cannot help and the marker takes the
    // sign of the result.
    EXPECT_EQ(Bfp(4000000000000000000, 0).Multiply(Bfp(-3, 0)).GetScaledValue(), -kMax);
    EXPECT_EQ(Bfp(40000000000, 0).Divide(Bfp(1, 9)).GetScaledValue(), kMax);
    EXPECT_EQ(gReports, (std::vector<Error_t_t>{9, 9}));
}

TEST_F(BigFixedPointTest, RoundReportsItsDirectionAndLeavesTheNumber)
{
    struct Case {
        Bfp number;
        uint16_t places;
        int64_t scaled;
        uint16_t direction;
    };
    // Halves round away from zero. Direction compares the result with the number, sign included: 2
    // is higher, 1 lower and 0 exact, so -2.345 to -2.35 gives 1. Asking 5 for two places leaves
    // it at zero places, since Round does not pad.
    const std::vector<Case> cases = {
        {Bfp(2345, 3), 2, 235, 2},  {Bfp(-2345, 3), 2, -235, 1}, {Bfp(2344, 3), 2, 234, 1},
        {Bfp(230, 2), 1, 23, 0},    {Bfp(-2344, 3), 2, -234, 2}, {Bfp(5, 0), 2, 5, 0},
    };
    for (const Case& c : cases) {
        // 99 is none of the three directions, so a call that fails to set the value is noticed.
        uint16_t direction = 99;
        const Bfp rounded = c.number.Round(c.places, direction);
        EXPECT_EQ(rounded.GetScaledValue(), c.scaled) << c.number.ToString();
        EXPECT_EQ(direction, c.direction) << c.number.ToString();
    }
    uint16_t direction = 0;
    const Bfp number(2345, 3);
    number.Round(2, direction);
    EXPECT_EQ(number.GetScaledValue(), 2345);
    EXPECT_EQ(number.GetScaledValue(2, &direction), 235);
    EXPECT_EQ(direction, 2);
    // Unlike Round, this pads: 2.345 at five places is 234500. The direction pointer may be null.
    EXPECT_EQ(number.GetScaledValue(5, nullptr), 234500);
}

TEST_F(BigFixedPointTest, CeilingAndFloorChangeTheNumberItself)
{
    // Two objects are needed because each call changes its own number. Towards higher values -2.5
    // becomes -2, and towards lower ones -3.
    Bfp up(-25, 1);
    Bfp down(-25, 1);
    EXPECT_EQ(up.Ceiling(0).GetScaledValue(), -2);
    EXPECT_EQ(down.Floor(0).GetScaledValue(), -3);
    EXPECT_EQ(up.GetScaledValue(), -2);
    EXPECT_EQ(down.GetScaledValue(), -3);
    Bfp positive(21, 1);
    EXPECT_EQ(positive.Ceiling(0).GetScaledValue(), 3);
    Bfp widened(21, 1);
    // Floor with more places than the number has pads it, so 2.1 becomes 2100 at three places.
    EXPECT_EQ(widened.Floor(3).GetScaledValue(), 2100);
}

TEST_F(BigFixedPointTest, AssignGuardsPlacesAndTheSmallestValue)
{
    EXPECT_EQ(Bfp(5, 10).GetScaledValue(), kMax);
    // Ten places are refused whatever the value is, even for zero, which counts as positive.
    EXPECT_EQ(Bfp(0, 10).GetScaledValue(), kMax);
    EXPECT_EQ(Bfp(-5, 10).GetScaledValue(), -kMax);
    // The smallest int64_t has no positive counterpart, so it is turned into the negative marker
    // and loses its places.
    const Bfp smallest(std::numeric_limits<int64_t>::min(), 3);
    EXPECT_EQ(smallest.GetScaledValue(), -kMax);
    EXPECT_EQ(smallest.GetDecimalPlaces(), 0);
    EXPECT_TRUE(smallest.IsOverflow());
    EXPECT_EQ(gReports, (std::vector<Error_t_t>{9, 9, 9, 9}));
    // The marker's scaled value with places is an ordinary number.
    EXPECT_FALSE(Bfp(kMax, 2).IsOverflow());
    Bfp scaled(5, 2);
    // Setting the places directly has the same limit of nine as the constructor, while SetScale
    // accepts twelve.
    scaled.SetDecimalPlaces(12);
    EXPECT_TRUE(scaled.IsOverflow());
}

TEST_F(BigFixedPointTest, SetScaleRoundsOrPadsOrOverflows)
{
    Bfp number(125, 2);
    EXPECT_EQ(number.SetScale(1).GetScaledValue(), 13);
    Bfp negative(-125, 2);
    EXPECT_EQ(negative.SetScale(1).GetScaledValue(), -13);
    Bfp padded(125, 2);
    EXPECT_EQ(padded.SetScale(5).GetScaledValue(), 125000);
    Bfp five(5, 0);
    EXPECT_EQ(five.SetScale(12).ToString(), "5.000000000000") << "more than nine places pad exactly";
    EXPECT_EQ(Bfp(5, 0).ToString(12), "5.000000000000");
    EXPECT_TRUE(gReports.empty());
    // Two places would need about 9.2e19, so padding ends in the marker and one report.
    Bfp large(kMax / 10, 0);
    EXPECT_TRUE(large.SetScale(2).IsOverflow());
    EXPECT_EQ(gReports, (std::vector<Error_t_t>{9}));
}

TEST_F(BigFixedPointTest, CompareIsByValueAcrossPlaces)
{
    // Equal values compare equal even when their scaled values differ, as 25 and 250 do here.
    EXPECT_EQ(Bfp(25, 1).Compare(Bfp(250, 2)), 0);
    EXPECT_TRUE(Bfp(25, 1) == Bfp(250, 2));
    EXPECT_TRUE(Bfp(251, 2) > Bfp(25, 1));
    EXPECT_TRUE(Bfp(-251, 2) < Bfp(-25, 1));
    EXPECT_TRUE(Bfp(3, 0) > Bfp(2999, 3));
    EXPECT_TRUE(Bfp(-1, 9) < Bfp(0, 0));
    EXPECT_EQ(BigFixedPoint::CompareInt64(-5, 3), -1);
}

TEST_F(BigFixedPointTest, HelpersOfTheBuiltInFunctions)
{
    // Digits are counted from 1 at the right of the scaled value, decimals included: in 123456 the
    // third is 4. The digit keeps the number's sign, and a position past the front gives 0.
    EXPECT_EQ(Bfp(123456, 2).GetDigit(Bfp(3, 0)).GetScaledValue(), 4);
    EXPECT_EQ(Bfp(-123456, 2).GetDigit(Bfp(1, 0)).GetScaledValue(), -6);
    EXPECT_EQ(Bfp(123456, 2).GetDigit(Bfp(11, 0)).GetScaledValue(), 0);
    // The ratio is held between 0 and 1: 3 / 2 becomes 1 and -3 / 2 becomes 0, both without
    // places. A ratio in between keeps the nine places of a quotient.
    EXPECT_EQ(Bfp(3, 0).RatioClamped(Bfp(2, 0)).ToString(), "1.");
    EXPECT_EQ(Bfp(-3, 0).RatioClamped(Bfp(2, 0)).ToString(), "0.");
    EXPECT_EQ(Bfp(1, 0).RatioClamped(Bfp(4, 0)).ToString(), "0.250000000");
    // 1234.56 lies in the bracket from 1200 to 1250, whose middle is 1225. Negative numbers mirror
    // this.
    EXPECT_EQ(Bfp(123456, 2).BracketMidpoint(Bfp(50, 0)).ToString(), "1225.00");
    EXPECT_EQ(Bfp(-123456, 2).BracketMidpoint(Bfp(50, 0)).ToString(), "-1225.00");
    EXPECT_DOUBLE_EQ(Bfp(-125, 2).ToDouble(), -1.25);
}

std::string Formatted(int64_t value, uint16_t places, bool parentheses, bool thousands, bool dropLeadingZero)
{
    zpString out;
    EXPECT_TRUE(BigFixedPoint::Format(out, value, places, parentheses, thousands, dropLeadingZero).IsOK());
    return out.GetText();
}

TEST_F(BigFixedPointTest, TextOut)
{
    // The point is written even when no decimals follow, so whole numbers end in one.
    EXPECT_EQ(Formatted(0, 0, false, false, false), "0.");
    EXPECT_EQ(Formatted(5, 2, false, false, false), "0.05");
    EXPECT_EQ(Formatted(-5, 2, false, false, false), "-0.05");
    EXPECT_EQ(Formatted(12345675, 1, false, true, false), "1,234,567.5");
    // Parentheses stand in place of the minus sign, not beside it.
    EXPECT_EQ(Formatted(-123450, 2, true, true, false), "(1,234.50)");
    EXPECT_EQ(Formatted(5, 1, false, false, true), ".5");
    EXPECT_EQ(Formatted(1234, 0, false, true, false), "1,234.");
    EXPECT_EQ(Formatted(123, 0, false, true, false), "123.");
    EXPECT_EQ(Formatted(-kMax, 0, false, true, false), "-9,223,372,036,854,775,807.");
    EXPECT_EQ(Bfp(375, 2).ToString(), "3.75");
    // Fewer places round, with 3.75 giving 3.8, and more places pad with zeros.
    EXPECT_EQ(Bfp(375, 2).ToString(1), "3.8");
    EXPECT_EQ(Bfp(-375, 2).ToString(4), "-3.7500");
}

// The places field is what the result has, which may be fewer than maxPlaces allows: "5." read
// with two allowed gives none.
struct ParseCase {
    const char* text;
    uint16_t maxPlaces;
    int64_t scaled;
    uint16_t places;
};

TEST_F(BigFixedPointTest, TextIn)
{
    // Decimals past the limit round with carry, so 9.995 at two places becomes 1000. Of several
    // leading signs the first one counts, and parentheses make a number negative only as a pair.
    // The two blanks after 1.5 count as places, giving 1500 at three.
    const std::vector<ParseCase> cases = {
        {"", 2, 0, 0},          {"1,234.5", 2, 12345, 1}, {"(12.50)", 2, -1250, 2}, {"12.50-", 2, -1250, 2},
        {"(12.5", 2, 125, 1},   {"--5", 2, -5, 0},        {"+-5", 2, 5, 0},         {"1.005", 2, 101, 2},
        {"9.995", 2, 1000, 2},  {"5.", 2, 5, 0},          {"1.5  ", 4, 1500, 3},    {"12.345", 0, 12, 0},
        {"1,000 US", 2, 1000, 0}, {"0.05", 2, 5, 2},   {"P7", 2, 7, 0},          {"007", 2, 7, 0},
        {"1 e", 2, 1, 0},
    };
    for (const ParseCase& c : cases) {
        const Bfp number = BigFixedPoint::Parse(c.text, c.maxPlaces);
        EXPECT_EQ(number.GetScaledValue(), c.scaled) << '"' << c.text << '"';
        EXPECT_EQ(number.GetDecimalPlaces(), c.places) << '"' << c.text << '"';
    }
}

TEST_F(BigFixedPointTest, TextInFailuresNameTheirCode)
{
    const std::string kNotANumber = "Error (code: 510) converting to BigFixedPoint number.";
    const std::string kTooLong = "Error (code: 9) converting to BigFixedPoint number.";
    // The message member is a reference, so the two strings above must outlive the table.
    const struct {
        const char* text;
        uint16_t maxPlaces;
        const std::string& message;
    } cases[] = {
        {"1.2.3", 2, kNotANumber},
        {"12x", 2, kNotANumber},
        {"N/A", 2, kNotANumber},
        {"1e5", 2, kNotANumber},
        {"12345678901234567", 2, kTooLong},
        {"5", 10, kTooLong},
        {"0.11111111111111111111111111", 40, kTooLong},
        {"9999999999999999.995", 2, kTooLong},
    };
    // 9999999999999999.995 has sixteen whole digits, but rounding at two places carries it to
    // seventeen, which is too long. "5" fails on its limit of ten places alone, although it has no
    // decimals. ADD_FAILURE is reached only when Parse returns without throwing.
    for (const auto& c : cases) {
        try {
            BigFixedPoint::Parse(c.text, c.maxPlaces);
            ADD_FAILURE() << c.text << " was read";
        } catch (const qkn::ConversionException& e) {
            EXPECT_EQ(e.what(), c.message) << c.text;
        }
    }
    // Sixteen whole digits still fit beside two places.
    EXPECT_EQ(BigFixedPoint::Parse("1234567890123456", 2).GetScaledValue(), 1234567890123456);
}

TEST_F(BigFixedPointTest, OwnTextOutReadsBack)
{
    // All three options are on, so Parse must undo text such as "(1,234.50)" and ".000000005".
    // Each number's own places serve as the limit, which keeps rounding out of the comparison.
    for (const Bfp& number : {Bfp(-123450, 2), Bfp(5, 9), Bfp(123456789012345, 3), Bfp(-7, 0)}) {
        zpString out;
        ASSERT_TRUE(BigFixedPoint::Format(out, number.GetScaledValue(), number.GetDecimalPlaces(), true, true, true)
                        .IsOK());
        EXPECT_EQ(BigFixedPoint::Parse(out.GetText(), number.GetDecimalPlaces()), number) << out.GetText();
    }
}

} // namespace
