/*
 * Parses date texts with ParseTemplateDate and shows them again with FormatTemplateDate, expecting
 * the same text back for the same kind and format number. The cases use kind 4 for full dates, 5
 * for month and day, and 6 for month and year. Other kinds and format numbers out of range must
 * give error 6 and leave the output argument as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the text is still returned and compared by the caller.
std::string Show(const zpDate& date, uint8_t kind, int8_t format)
{
    zpString out;
    zpError e = FormatTemplateDate(date, out, kind, format);
    EXPECT_TRUE(e.IsOK()) << int(kind) << "/" << int(format) << " code " << e.GetCode();
    return out.GetText();
}

struct DateCase {
    uint8_t kind;
    int8_t format;
    const char* text;  // parsed, and shown again for the same date
    // Parts the text does not carry still have expected values: kind 5 gives the year 1984 and
    // kind 6 gives day 1.
    uint16_t month, day, year;
};

class TemplateDateFormats : public ::testing::TestWithParam<DateCase> {};

TEST_P(TemplateDateFormats, ParseAndShowRoundTrip)
{
    const DateCase& c = GetParam();
    zpDate date;
    zpError e = ParseTemplateDate(date, c.text, c.kind, c.format);
    ASSERT_TRUE(e.IsOK()) << c.text << " code " << e.GetCode();
    EXPECT_EQ(date.GetMonth(), c.month) << c.text;
    EXPECT_EQ(date.GetDay(), c.day) << c.text;
    EXPECT_EQ(date.GetYear(), c.year) << c.text;
    EXPECT_EQ(Show(date, c.kind, c.format), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TemplateDateFormats,
    ::testing::Values(DateCase{4, 0, "12/31/05", 12, 31, 2005}, DateCase{4, 1, "12/31/2005", 12, 31, 2005},
                      DateCase{4, 2, "123105", 12, 31, 2005}, DateCase{4, 4, "12-31-05", 12, 31, 2005},
                      DateCase{4, 5, "31.12.05", 12, 31, 2005}, DateCase{4, 6, "31.12.2005", 12, 31, 2005},
                      DateCase{4, 7, "311205", 12, 31, 2005}, DateCase{4, 9, "31/12/05", 12, 31, 2005},
                      DateCase{4, 10, "31-12-05", 12, 31, 2005}, DateCase{4, 13, "12312005", 12, 31, 2005},
                      DateCase{4, 15, "12-31-2005", 12, 31, 2005}, DateCase{4, 17, "12-31-2005", 12, 31, 2005},
                      DateCase{5, 0, "12/31", 12, 31, 1984}, DateCase{5, 3, "29.02", 2, 29, 1984},
                      DateCase{5, 6, "02-29", 2, 29, 1984}, DateCase{6, 1, "0309", 3, 1, 2009},
                      DateCase{6, 4, "03.09", 3, 1, 2009}, DateCase{6, 6, "032009", 3, 1, 2009},
                      DateCase{6, 8, "03/2009", 3, 1, 2009}, DateCase{6, 12, "03-2009", 3, 1, 2009}));

TEST(TemplateDate, DayFormatSetsDefaultYear)
{
    // The parser has to replace this global before it checks the day, since 29 February does not
    // exist in 2001. It then stays at 1984 for later code.
    zpDefaultDateYear = 2001;  // not a leap year
    zpDate date;
    ASSERT_TRUE(ParseTemplateDate(date, "29.02", 5, 3).IsOK());
    EXPECT_EQ(date.GetDay(), 29);
    EXPECT_EQ(zpDefaultDateYear, 1984);
}

TEST(TemplateDate, ShowsSameDateInEveryFormat)
{
    zpDate date;
    ASSERT_TRUE(date.Set(12, 31, 2005).IsOK());
    EXPECT_EQ(Show(date, 4, 7), "311205");
    EXPECT_EQ(Show(date, 4, 13), "12312005");
    ASSERT_TRUE(date.Set(3, 1, 2009).IsOK());
    EXPECT_EQ(Show(date, 6, 1), "0309");
    EXPECT_EQ(Show(date, 6, 6), "032009");
}

TEST(TemplateDate, UnknownFormatsGiveError6)
{
    // The formats 18, 7 and 13 are the first past the end of kinds 4, 5 and 6; negative numbers
    // test the lower bound, and kinds 3 and 7 lie just outside the known ones.
    struct {
        uint8_t kind;
        int8_t format;
        uint32_t parseLine, formatLine;
    } cases[] = {{4, 18, 71, 203}, {4, -1, 71, 203}, {5, 7, 94, 228}, {5, -3, 94, 228},
                 {6, 13, 125, 267}, {7, 0, 129, 271}, {3, 0, 129, 271}};
    for (const auto& c : cases) {
        // A recognisable start value shows that a refused parse does not touch the caller's date;
        // the text "kept" does the same for formatting.
        zpDate date(1234);
        zpError e = ParseTemplateDate(date, "01/01/01", c.kind, c.format);
        ASSERT_EQ(e.GetCode(), 6);
        EXPECT_EQ(e.GetException()->GetLine(), c.parseLine);
        EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctDate");
        EXPECT_EQ(date.GetJulianDay(), 1234u);
        zpString out("kept");
        e = FormatTemplateDate(date, out, c.kind, c.format);
        ASSERT_EQ(e.GetCode(), 6);
        EXPECT_EQ(e.GetException()->GetLine(), c.formatLine);
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
