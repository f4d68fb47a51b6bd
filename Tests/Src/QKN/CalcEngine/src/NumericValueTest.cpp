// Numbers and truth values of the engine, and the decimal-places and no-rounding rounders.
#include "Src/QKN/CalcEngine/src/NumericValue.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <vector>

namespace {

using namespace qkn;

// The precision caps the stored decimal places and sets how many ToString writes. "12.345" with
// precision 2 is rounded to 12.35 and keeps 2 places, while "5." stores 0 places yet is written
// "5.00". Grouping commas are dropped, parentheses make the number negative, and empty text gives
// a zero that is not blank.
TEST(NumericValueTest, ParseKeepsAtMostThePrecision)
{
    struct Case {
        const char* text;
        int precision;
        const char* written;
        uint16_t places;
    };
    const std::vector<Case> cases = {
        {"12.345", 2, "12.35", 2}, {"12.345", 0, "12", 0}, {"5.", 2, "5.00", 0},
        {"1,234", 2, "1234.00", 0}, {"", 2, "0.00", 0},    {"(3.5)", 3, "-3.500", 1},
    };
    for (const Case& c : cases) {
        const NumericValue value(c.text, c.precision);
        EXPECT_FALSE(value.IsBlank()) << c.text;
        EXPECT_EQ(value.ToString(), c.written) << c.text;
        EXPECT_EQ(value.GetValue().GetDecimalPlaces(), c.places) << c.text;
        EXPECT_EQ(value.GetPrecision(), uint32_t(c.precision)) << c.text;
    }
    // BigFixedPoint takes the digits without a point and then the count of places, so (12, 0) is
    // 12 and (25, 1) is 2.5.
    EXPECT_EQ(NumericValue("12.345", 0).GetValue(), BigFixedPoint(12, 0));
}

TEST(NumericValueTest, AFailedParseChangesNothing)
{
    // Starting from 7 rather than zero makes a half-done parse visible: the digits 12 of "12x"
    // must not have reached the value when the exception leaves Parse.
    NumericValue value(7LL);
    try {
        value.Parse("12x", 2);
        ADD_FAILURE();
    } catch (const ConversionException& e) {
        EXPECT_STREQ(e.what(), "Error (code: 510) converting to BigFixedPoint number.");
    }
    EXPECT_EQ(value.ToString(), "7.00");
    // Seventeen digits are refused while parsing, with an exception, unlike arithmetic overflow,
    // which yields a result that carries a flag.
    EXPECT_THROW(NumericValue("12345678901234567", 2), ConversionException);
}

// For + and -, a single blank operand counts as zero, so blank + 5 is 5. For *, / and %, one blank
// operand is enough to make the result blank. When both operands are blank, the sum and the
// difference stay blank too.
TEST(NumericValueTest, BlankOperandsOfTheArithmetic)
{
    const NumericValue blank;
    const NumericValue five(5LL);
    EXPECT_FALSE((blank + 5).IsBlank());
    EXPECT_EQ((blank + 5).ToString(), "5.00");
    EXPECT_EQ((five - blank).ToString(), "5.00");
    EXPECT_TRUE((blank * 5).IsBlank());
    EXPECT_TRUE((five / blank).IsBlank());
    EXPECT_TRUE((blank % five).IsBlank());
    EXPECT_TRUE((blank + blank).IsBlank());
    EXPECT_TRUE((blank - blank).IsBlank());
    EXPECT_TRUE((-blank).IsBlank());
    EXPECT_TRUE(blank.Abs().IsBlank());

    // A blank result keeps the units only for the unary signs.
    NumericValue blankWithUnits;
    blankWithUnits.SetUnits(1);
    EXPECT_EQ((-blankWithUnits).GetUnits(), 1u);
    EXPECT_EQ((+blankWithUnits).GetUnits(), 1u);
    // Ceiling, Floor and Abs hand back a fresh blank here: the units fall to 0, and the precision
    // is 2 even where 0 was passed.
    for (const NumericValue& r : {blankWithUnits.Ceiling(0), blankWithUnits.Floor(0), blankWithUnits.Abs()}) {
        EXPECT_TRUE(r.IsBlank());
        EXPECT_EQ(r.GetUnits(), 0u);
        EXPECT_EQ(r.GetPrecision(), 2u);
    }
}

TEST(NumericValueTest, ResultsHavePrecisionTwoAndClearBits)
{
    // 2.5 rounded to 0 places becomes 3 with units 1 and precision 0. With the overridden bit set
    // as well, the sum below has something to lose in each respect: 3 + 1.25 gives 4.25 with
    // precision 2, units 0 and the bit cleared.
    NumericValue rounded = NumericValue(BigFixedPoint(25, 1), 0).Round(1, 0);
    rounded.SetOverridden(true);
    const NumericValue sum = rounded + NumericValue(BigFixedPoint(125, 2), 2);
    EXPECT_EQ(sum.GetPrecision(), 2u);
    EXPECT_EQ(sum.GetUnits(), 0u);
    EXPECT_FALSE(sum.IsOverridden());
    EXPECT_EQ(sum.ToString(), "4.25");
    // The sign operators keep the units.
    EXPECT_EQ((-rounded).GetUnits(), 1u);
    EXPECT_EQ((-rounded).ToString(), "-3.00");
    EXPECT_EQ((NumericValue(7LL) / 2).ToString(), "3.50");
    // The remainder takes the sign of the dividend: -7 is -3 * 2 - 1, hence -1 and not 1.
    EXPECT_EQ((NumericValue(-7LL) % 2).ToString(), "-1.00");
    // Floor goes toward negative infinity and Ceiling toward positive infinity, so -2.5 splits
    // into -3 and -2. Their argument also sets the written places, which is why no decimals
    // appear.
    EXPECT_EQ(NumericValue(BigFixedPoint(-25, 1), 1).Floor(0).ToString(), "-3");
    EXPECT_EQ(NumericValue(BigFixedPoint(-25, 1), 1).Ceiling(0).ToString(), "-2");
    EXPECT_EQ(NumericValue(BigFixedPoint(-25, 1), 1).Abs().ToString(), "2.50");
}

TEST(NumericValueTest, OverflowShowsOnTheResult)
{
    const NumericValue big(BigFixedPoint(BigFixedPoint::kMax - 1, 0), 0);
    EXPECT_FALSE(big.IsOverflow());
    // Passing kMax does not throw; the result reports it through IsOverflow, and so does a
    // division by zero. Callers have to ask for the flag.
    EXPECT_TRUE((big + 5).IsOverflow());
    EXPECT_TRUE((big / NumericValue(0LL)).IsOverflow());
    EXPECT_TRUE(NumericValue(big + 5).IsOverflow());
}

TEST(NumericValueTest, RoundTakesUnitsAndPlaces)
{
    const NumericValue value(BigFixedPoint(250, 2), 2);
    // The first argument is the units and the second the places. 2.50 lies exactly halfway and
    // goes up to 3.
    const NumericValue rounded = value.Round(1, 0);
    EXPECT_EQ(rounded.ToString(), "3");
    EXPECT_EQ(rounded.GetUnits(), 1u);
    EXPECT_EQ(rounded.GetPrecision(), 0u);

    NumericValue blank;
    blank.SetUnits(4);
    // A blank ignores both arguments: it keeps its own units 4 instead of taking 1, and its
    // precision stays 2 instead of becoming 0.
    const NumericValue stillBlank = blank.Round(1, 0);
    EXPECT_TRUE(stillBlank.IsBlank());
    EXPECT_EQ(stillBlank.GetUnits(), 4u);
    EXPECT_EQ(stillBlank.GetPrecision(), 2u);
}

TEST(NumericValueTest, OrderingIgnoresTheBlankState)
{
    const NumericValue blank;
    // Against plain numbers a blank orders as zero, so it lies between -1 and 1.
    EXPECT_TRUE(blank < 1);
    EXPECT_TRUE(blank > -1);
    EXPECT_TRUE(blank <= 0);
    // The cast selects the comparison declared for Value, which answers differently from the
    // numeric operator: here a blank is not greater than -1.
    EXPECT_FALSE(static_cast<const Value&>(blank) > NumericValue(-1LL));
    // Equality goes by the amount, so 2.5 with one place equals 2.50 with two. A value of another
    // kind is unequal even if its text reads the same.
    EXPECT_TRUE(NumericValue(BigFixedPoint(25, 1), 1).Equals(NumericValue(BigFixedPoint(250, 2), 2)));
    EXPECT_FALSE(NumericValue(1LL).Equals(StringValue("1")));
}

TEST(BooleanValueTest, ParseAcceptsFourWordsInAnyCase)
{
    // Empty text means false, not blank.
    const std::vector<std::pair<const char*, bool>> accepted = {
        {"TRUE", true}, {"True", true}, {"x", true}, {"FALSE", false}, {"", false}};
    for (const auto& [text, flag] : accepted) {
        const BooleanValue value(text);
        EXPECT_FALSE(value.IsBlank()) << text;
        EXPECT_EQ(value.GetBool(), flag) << text;
    }
    // Surrounding spaces are not trimmed, and digits are not taken as truth values.
    for (const char* text : {"yes", "1", "true ", " X"}) {
        // The value starts as true so that a refused text which reset it to false would be noticed
        // after the catch.
        BooleanValue value(true);
        try {
            value = text;
            ADD_FAILURE() << text;
        } catch (const ConversionException& e) {
            EXPECT_STREQ(e.what(), "Error converting string to BooleanValue.");
        }
        EXPECT_TRUE(value.GetBool()) << text;
    }
}

// Blank is a third state: GetBool gives false, yet IsFalse does not hold, so the two are not
// interchangeable. In an "or", a blank side gives way to the other one, and only two blanks leave
// the result blank.
TEST(BooleanValueTest, ABlankTruthValue)
{
    const BooleanValue blank;
    EXPECT_FALSE(blank.GetBool());
    EXPECT_FALSE(blank.IsFalse());
    EXPECT_FALSE(blank.IsFalseNotBlank());
    EXPECT_TRUE(blank.IsFalseOrBlank());
    EXPECT_TRUE(BooleanValue(false).IsFalseNotBlank());
    EXPECT_FALSE(BooleanValue(true).IsFalseNotBlank());
    EXPECT_EQ(blank.ToString(), "");
    EXPECT_TRUE((blank || BooleanValue(true)).GetBool());
    EXPECT_FALSE((blank || BooleanValue(true)).IsBlank());
    EXPECT_TRUE((blank || blank).IsBlank());
    EXPECT_TRUE((BooleanValue(false) || BooleanValue(true)).GetBool());
    EXPECT_EQ(BooleanValue(false).ToString(), "false");
}

// Compare holds when the left side ranks above the right: true over false, and false over blank.
// Against another kind of value it returns false instead of throwing.
TEST(BooleanValueTest, Order)
{
    EXPECT_TRUE(BooleanValue(true).Compare(BooleanValue(false)));
    EXPECT_FALSE(BooleanValue(false).Compare(BooleanValue(true)));
    EXPECT_TRUE(BooleanValue(false).Compare(BooleanValue()));
    EXPECT_FALSE(BooleanValue().Compare(BooleanValue(true)));
    EXPECT_FALSE(BooleanValue(true).Compare(StringValue("a")));
}

TEST(RounderTest, DecRounderRoundsToItsPlaces)
{
    const DecRounder rounder(3);
    auto value = std::make_shared<NumericValue>("1.23456", 5);
    value->SetUnits(1);
    value->SetCalculated(true);
    // Round builds a new value and leaves its argument alone. 1.23456 becomes 1.235 at three
    // places; the calculated mark is carried over, but the units are not.
    const ValuePtr rounded = rounder.Round(value);
    EXPECT_NE(rounded, value);
    EXPECT_EQ(rounded->ToString(), "1.235");
    EXPECT_EQ(rounded->AsNumeric().GetUnits(), 0u);
    EXPECT_TRUE(rounded->IsCalculated());
    EXPECT_EQ(value->ToString(), "1.23456");
    EXPECT_TRUE(rounder.IsDecRounder());
    EXPECT_FALSE(rounder.IsCentsRounder());
    EXPECT_EQ(rounder.GetRounderType(), 4);
}

TEST(RounderTest, NoOpRounderReturnsTheSamePointer)
{
    NoOpRounder rounder;
    const ValuePtr value = std::make_shared<StringValue>("text");
    // This compares the addresses held by the pointers, so an equal copy would not pass. As
    // nothing is converted, a text value goes through too.
    EXPECT_EQ(rounder.Round(value), value);
    EXPECT_EQ(rounder.GetPrecision(), 2);
    EXPECT_EQ(rounder.GetRounderType(), 6);
    EXPECT_FALSE(rounder.IsDecRounder());
    try {
        rounder.GetUnits();
        ADD_FAILURE();
    } catch (const InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "The Rounder does not have any units.");
    }
    EXPECT_THROW(rounder.GetStructRounder(), InvalidStateException);
    EXPECT_THROW(rounder.GetMultiCopyRounder(), InvalidStateException);
}

TEST(RounderTest, ANumericRounderRefusesOtherKinds)
{
    const DecRounder rounder(2);
    try {
        // The text is not parsed, although it reads as a number; the kind of the value decides.
        rounder.Round(std::make_shared<StringValue>("1.5"));
        ADD_FAILURE();
    } catch (const WrongValueTypeException& e) {
        EXPECT_STREQ(e.what(), "Trying to convert a non NumericValue to a NumericValue");
    }
}

TEST(RounderTest, LoadPrecisionReadsTheNodesText)
{
    pugi::xml_document document;
    // The assertion ends the test if the XML does not load, since the child lookups below would
    // then find only empty nodes.
    ASSERT_TRUE(document.load_string("<r><Dec4>4</Dec4><Dec>7 places</Dec><DecX>x</DecX><DecN>-1</DecN>"
                                     "<DecC><![CDATA[3]]></DecC></r>"));
    const pugi::xml_node root = document.child("r");
    DecRounder rounder;
    EXPECT_EQ(rounder.GetPrecision(), 0);
    rounder.LoadPrecision(root.child("Dec4"));
    EXPECT_EQ(rounder.GetPrecision(), 4);
    // Reading stops after the leading digits, so "7 places" gives 7. Text in a CDATA section
    // counts as well.
    rounder.LoadPrecision(root.child("Dec"));
    EXPECT_EQ(rounder.GetPrecision(), 7);
    rounder.LoadPrecision(root.child("DecC"));
    EXPECT_EQ(rounder.GetPrecision(), 3);
    try {
        rounder.LoadPrecision(root.child("DecX"));
        ADD_FAILURE();
    } catch (const InvalidCalcNodeXMLException& e) {
        EXPECT_STREQ(e.what(), "The precision mentioned should be a number. Wrong precision mentioned in DecX node");
    }
    EXPECT_THROW(rounder.LoadPrecision(root.child("DecN")), InvalidCalcNodeXMLException);
    // Neither the text without digits nor the negative number replaced the 3 loaded from DecC, so
    // a failed load keeps the last good precision.
    EXPECT_EQ(rounder.GetPrecision(), 3);
}

} // namespace
