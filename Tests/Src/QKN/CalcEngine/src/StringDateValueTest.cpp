// Text and calendar-date values: blank states, order, cutting and padding,
// the date texts read and written, and moving dates by days, months and years.
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qkn;

// A value built from an empty text is a real, empty text; assigning the same text makes the value
// blank. Code that swaps one for the other changes the blank state.
TEST(StringValueTest, TheEmptyTextIsBlankOnlyWhenAssigned)
{
    // Braces are needed: with round brackets this line would declare a function, not a value.
    StringValue value{std::string()};
    EXPECT_FALSE(value.IsBlank());
    value = std::string();
    EXPECT_TRUE(value.IsBlank());
    value = std::string("a");
    EXPECT_FALSE(value.IsBlank());

    StringValue target("old");
    target.SetOverridden(true);
    // Assignment takes over the blank state of the source but leaves the target's own overridden
    // mark alone.
    target = StringValue();
    EXPECT_TRUE(target.IsBlank());
    EXPECT_TRUE(target.IsOverridden());
}

// Compare is true when the value it is called on is the greater one; it is not a three-way result.
// Two equal values therefore give false both ways.
TEST(StringValueTest, OrderIsByteOrderAndBlankIsLeast)
{
    const struct {
        const char* greater;
        // The last row shows that bytes are compared, not the alphabet: 'a' is 97 and 'B' is 66.
        // In the second row the longer text wins after an equal beginning.
        const char* less;
    } cases[] = {{"abd", "abc"}, {"abc", "ab"}, {"a", "B"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(StringValue(c.greater).Compare(StringValue(c.less))) << c.greater;
        EXPECT_FALSE(StringValue(c.less).Compare(StringValue(c.greater))) << c.less;
    }
    const StringValue blank;
    EXPECT_FALSE(blank.Compare(StringValue("a")));
    EXPECT_FALSE(blank.Compare(blank));
    // An empty text that is not blank still ranks above blank.
    EXPECT_TRUE(StringValue(std::string()).Compare(blank));
    // A value of another type gives false and does not throw.
    EXPECT_FALSE(StringValue("a").Compare(DateValue(2017, 1, 1)));
    EXPECT_TRUE(StringValue("a").Equals(StringValue("a")));
    EXPECT_FALSE(StringValue("a").Equals(StringValue("A")));
}

TEST(StringValueTest, SubStringAndItsBounds)
{
    const StringValue hello("Hello");
    // The offset counts from 0, so 1 and 3 take the second to fourth letters.
    EXPECT_EQ(hello.SubString(1, 3).ToString(), "ell");
    EXPECT_EQ(hello.SubString(1, StringValue::TO_END).ToString(), "ello");
    EXPECT_EQ(hello.SubString(4, 1).ToString(), "o");
    // Offset 5 is refused because the last valid one in a text of 5 is 4. In the second row the
    // offset is fine but 2 + 4 = 6 passes the end, and this is refused instead of being cut short.
    const struct {
        const StringValue& text;
        uint32_t offset;
        uint32_t length;
        const char* message;
    } refused[] = {
        {hello, 5, 1, "Index Out of Bounds : SubString (0-based) offset (5) is invalid. Full string length is 5"},
        {hello, 2, 4,
         "Index Out of Bounds : SubString input combination is invalid. (0-based) offset = 2, subString length = 4 "
         "and full string length = 5."},
    };
    for (const auto& c : refused) {
        try {
            c.text.SubString(c.offset, c.length);
            // Unlike FAIL this goes on to the next row.
            ADD_FAILURE() << c.offset;
        } catch (const CalcException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Every offset is refused on an empty text.
    EXPECT_THROW(StringValue(std::string()).SubString(0, StringValue::TO_END), CalcException);
}

TEST(StringValueTest, PadLeft)
{
    const StringValue number("42");
    EXPECT_EQ(number.PadLeft(5, StringValue("0")).ToString(), "00042");
    // Only the first character of the padding text is used, so "*-" fills with stars alone.
    EXPECT_EQ(number.PadLeft(5, StringValue("*-")).ToString(), "***42");
    EXPECT_EQ(number.PadLeft(2, StringValue("0")).ToString(), "42");
    // With nothing to pad with, the text comes back at its old length.
    EXPECT_EQ(number.PadLeft(5, StringValue(std::string())).ToString(), "42");
    // Padding turns a blank into a real text.
    EXPECT_FALSE(StringValue().PadLeft(3, StringValue("x")).IsBlank());
}

TEST(DateValueTest, TextsReadYearFirst)
{
    // Separators may vary and a month may be a name in either case, as long as the year comes
    // first.
    for (const char* text : {"2017-11-13", "2017/11/13", "2017.11.13", "2017 Nov 13", "2017-nov-13", "2017,11,13"}) {
        const DateValue date(text);
        EXPECT_FALSE(date.IsBlank()) << text;
        EXPECT_EQ(date.ToString(), "2017-11-13") << text;
        EXPECT_EQ(date.GetYear(), 2017) << text;
        EXPECT_EQ(date.GetMonth(), 11) << text;
        EXPECT_EQ(date.GetDay(), 13) << text;
    }
    // Long digit runs are no date (the parser would overflow on them).
    for (const char* text : {"11/13/2017", "2017-02-30", "", "2017-13-01", "today", "2017", "2017-11-0000013",
                             "99999999999-1-1"}) {
        // A text that is no date gives a blank value instead of an exception, so callers have to
        // ask IsBlank.
        const DateValue date(text);
        EXPECT_TRUE(date.IsBlank()) << text;
        EXPECT_EQ(date.ToString(), "") << text;
    }
    EXPECT_EQ(DateValue(2017, 3, 5).ToString(), "2017-03-05");
    // 2017 is no leap year. Parts that form no date give a blank, just as an unreadable text does.
    EXPECT_TRUE(DateValue(2017, 2, 29).IsBlank());
    EXPECT_EQ(DateValue(2017, 11, 13).GetDayOfWeek(), 1);  // a Monday
}

TEST(DateValueTest, MonthsKeepTheLastDayAndCutToShorterMonths)
{
    // The last day of a month stays the last day: 28 February 2017 plus one month is 31 March, not
    // the 28th. A day the target month lacks is cut to its end, so 30 March minus one month is 28
    // February.
    const struct {
        DateValue result;
        const char* expected;
    } cases[] = {
        {DateValue(2017, 1, 31).AddMonths(1), "2017-02-28"},
        {DateValue(2017, 2, 28).AddMonths(1), "2017-03-31"},
        {DateValue(2017, 3, 30).SubtractMonths(1), "2017-02-28"},
        {DateValue(2016, 2, 29).AddYears(1), "2017-02-28"},
        {DateValue(2017, 12, 15).AddMonths(2), "2018-02-15"},
        {DateValue(2017, 1, 15).SubtractYears(2), "2015-01-15"},
        {DateValue(2017, 12, 31).AddDays(1), "2018-01-01"},
        {DateValue(2017, 3, 1).SubtractDays(1), "2017-02-28"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result.ToString(), c.expected);
    DateValue source(2017, 1, 31);
    source.SetEstimated(true);
    // Moving gives a new value without the estimated mark and leaves the source as it was.
    EXPECT_FALSE(source.AddDays(1).IsEstimated());
    EXPECT_EQ(source.ToString(), "2017-01-31");
    // The calendar's end refuses the month arithmetic.
    EXPECT_THROW(DateValue(9999, 1, 1).AddYears(5000), std::out_of_range);
}

TEST(DateValueTest, ABlankDate)
{
    const DateValue blank;
    // The parts of a blank date read as 0 instead of throwing, so a caller must not take them for
    // a real date.
    EXPECT_EQ(blank.GetYear(), 0);
    EXPECT_EQ(blank.GetMonth(), 0);
    EXPECT_EQ(blank.GetDay(), 0);
    EXPECT_EQ(blank.GetDayOfWeek(), 0);
    EXPECT_EQ(blank.ToString(), "");
    // A blank stays blank however it is moved; it is not treated as some starting date.
    for (const DateValue& moved : {blank.AddDays(1), blank.AddMonths(1), blank.AddYears(1), blank.SubtractDays(1),
                                   blank.SubtractMonths(1), blank.SubtractYears(1)})
        EXPECT_TRUE(moved.IsBlank());
}

TEST(DateValueTest, OrderPutsBlankFirst)
{
    const DateValue blank;
    const DateValue early(2017, 1, 1);
    const DateValue late(2017, 6, 1);
    EXPECT_TRUE(early < late);
    EXPECT_FALSE(late < early);
    EXPECT_TRUE(blank < early);
    EXPECT_FALSE(early < blank);
    // Two blanks count as equal: strictly less is false, while both "or equal" forms are true.
    EXPECT_FALSE(blank < blank);
    EXPECT_TRUE(blank <= blank);
    EXPECT_FALSE(early <= blank);
    EXPECT_TRUE(early >= blank);
    EXPECT_TRUE(blank >= blank);
    EXPECT_FALSE(blank >= early);
    // Like the text values, true means the left one is later.
    EXPECT_TRUE(late.Compare(early));
    EXPECT_TRUE(early.Compare(blank));
    EXPECT_FALSE(blank.Compare(early));
    EXPECT_TRUE(early.Equals(DateValue("2017-01-01")));
    // Reserved dates order after every date.
    EXPECT_TRUE(DateValue(boost::gregorian::date(boost::date_time::pos_infin)).Compare(late));
}

} // namespace
