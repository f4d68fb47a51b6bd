/*
 * Exercises the date class through its public calls: conversion to and from Julian day numbers,
 * validation, month and year arithmetic, parsing by layout and printing by pattern. Most cases sit
 * in tables whose rows hold year, month, day, and are handed to the class in its own order of
 * month, day, year. Parsing reads a global default year, so those tests share a fixture that sets
 * it to 1984 before and after. Failures are checked from two sides, the code returned and the date
 * or text that has to stay as it was. The last test calls the pattern formatter directly, with its
 * own buffer and time record.
 */
#include "Src/Low/P/Primary/pDate.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/Low/P/Primary/pFmtPat.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// The fields run year, month, day, while the constructor, Set and ToJulianDay take month, day,
// year. All are plain numbers, so a swapped argument compiles; name the fields when passing them
// on.
struct Ymd {
    uint16_t year, month, day;
};

Ymd Fields(const zpDate& date)
{
    return {date.GetYear(), date.GetMonth(), date.GetDay()};
}

// Being a macro, it reports a mismatch at the line of the test that used it. The do/while makes it
// one statement and keeps the local variable out of the caller's scope.
#define EXPECT_YMD(date, y, m, d)                   \
    do {                                            \
        Ymd got = Fields(date);                     \
        EXPECT_EQ(got.year, y);                     \
        EXPECT_EQ(got.month, m);                    \
        EXPECT_EQ(got.day, d);                      \
    } while (0)

// The default year is a global that a test may change, so it is put back on both sides of a test
// and cannot leak into the next one. 1984 is a leap year, which is what makes "0229" valid without
// a year.
class ZpDateParse : public ::testing::Test {
protected:
    void SetUp() override { zpDefaultDateYear = 1984; }
    void TearDown() override { zpDefaultDateYear = 1984; }
};

// The context text the parse adds to its error.
std::string MessageOf(const zpError& error)
{
    // Returns the text of the first string context in the chain. A missing exception, a chain
    // without such a context and a null text all come back as the empty string, so a comparison
    // with a real message fails instead of crashing.
    const zpExceptionBase* exception = error.GetException();
    if (exception == nullptr)
        return "";
    for (const zpErrorContextBase* link = exception->GetContexts(); link != nullptr; link = link->GetNext()) {
        if (const auto* text = dynamic_cast<const zpCStringContext*>(link))
            return text->GetText() != nullptr ? text->GetText() : "";
    }
    return "";
}

} // namespace

TEST(ZpDateJulian, KnownDays)
{
    // The error starts at 0 because the date constructor does nothing when it is handed one that
    // already failed; a default zpError counts as failed.
    zpError error(0);
    zpDate y2k(error, 1, 1, 2000);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(y2k.GetJulianDay(), 2451545u);
    EXPECT_EQ(y2k.GetDayOfWeek(), 6); // Saturday
    // The calendar switch: 4 October 1582 is followed directly by 15 October, so the two dates
    // differ by one in day number, 2299160 and 2299161, although ten dates seem to lie between
    // them.
    EXPECT_EQ(zpDate::ToJulianDay(10, 15, 1582), 2299161u);
    EXPECT_EQ(zpDate::ToJulianDay(10, 4, 1582), 2299160u);
    EXPECT_EQ(zpDate::ToJulianDay(12, 31, 1999), 2451544u);
}

TEST(ZpDateJulian, DerivesFieldsBackOnBothSidesOfTheSwitch)
{
    // 1 March 1000 and 4 October 1582 lie before the switch, the other days after it. The century
    // years 1900 and 2000 cover both outcomes of the leap year rule.
    const Ymd days[] = {{2000, 1, 1}, {1582, 10, 15}, {1582, 10, 4}, {1900, 2, 28}, {2000, 2, 29},
                        {2024, 12, 31}, {1000, 3, 1}, {1800, 1, 1}, {2099, 7, 4}};
    for (const Ymd& d : days) {
        SCOPED_TRACE(::testing::Message() << d.year << "-" << d.month << "-" << d.day);
        zpDate date(zpDate::ToJulianDay(d.month, d.day, d.year));
        EXPECT_YMD(date, d.year, d.month, d.day);
    }
    // Every day of four centuries round-trips.
    for (uint32_t j = zpDate::ToJulianDay(1, 1, 1800); j < zpDate::ToJulianDay(1, 1, 2200); ++j) {
        zpDate date(j);
        // An assertion rather than an expectation, so the first bad day ends the test. The loop
        // covers 146097 days, and one wrong rule could otherwise print thousands of failures.
        ASSERT_EQ(zpDate::ToJulianDay(date.GetMonth(), date.GetDay(), date.GetYear()), j);
    }
}

TEST(ZpDateSet, ValidatesAndExpandsYears)
{
    zpDate date;
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. Set reports code 1 and
    // the empty date keeps day number 0.
    EXPECT_EQ(date.Set(2, 29, 1900).GetCode(), 1);
    EXPECT_EQ(date.GetJulianDay(), 0u); // unchanged
    EXPECT_TRUE(date.Set(2, 29, 2000).IsOK());
    // The year is expanded before the day is checked: 0 becomes 2000, a leap year, so 29 February
    // is accepted.
    EXPECT_TRUE(date.Set(2, 29, 0).IsOK());
    EXPECT_YMD(date, 2000, 2, 29);
    // Two-digit years turn over between 22 and 23: 22 becomes 2022, while 23 becomes 1923.
    EXPECT_TRUE(date.Set(1, 1, 22).IsOK());
    EXPECT_EQ(date.GetYear(), 2022);
    EXPECT_TRUE(date.Set(1, 1, 23).IsOK());
    EXPECT_EQ(date.GetYear(), 1923);
    // Month and day are each tried below and above their range. The date set just before, 1
    // January 1923, has to survive the four refusals.
    for (auto bad : {Ymd{2000, 0, 1}, Ymd{2000, 13, 1}, Ymd{2000, 4, 31}, Ymd{2000, 1, 0}}) {
        zpError error = date.Set(bad.month, bad.day, bad.year);
        EXPECT_EQ(error.GetCode(), 1);
    }
    EXPECT_YMD(date, 1923, 1, 1);
    // An error that already failed makes the constructor skip its work: the date stays empty
    // although 1 January 2000 is valid, and the caller's code 5 is not overwritten.
    zpError held(Error_t_t(5));
    zpDate untouched(held, 1, 1, 2000);
    EXPECT_EQ(untouched.GetJulianDay(), 0u);
    EXPECT_EQ(held.GetCode(), 5);
}

TEST(ZpDateSet, CalendarHelpers)
{
    EXPECT_TRUE(zpDate::IsLeapYear(2000));
    EXPECT_FALSE(zpDate::IsLeapYear(1900));
    EXPECT_TRUE(zpDate::IsLeapYear(1984));
    EXPECT_EQ(zpDate::DaysInMonth(2, 1900), 28);
    EXPECT_EQ(zpDate::DaysInMonth(9, 2000), 30);
    // A month outside 1 to 12 is not refused here but gets 31 days. A validity check therefore has
    // to test the month by itself; the day count alone would let month 13 through.
    EXPECT_EQ(zpDate::DaysInMonth(13, 2000), 31);
    // Two-digit years are expanded here too: 0 stands for the leap year 2000, 99 for 1999, which
    // has no 29 February.
    EXPECT_TRUE(zpDate::IsValidDate(2, 29, 0));
    EXPECT_FALSE(zpDate::IsValidDate(2, 29, 99));
    // The lower bound of this check does not bind parsing, which accepts the year 999 in a test
    // further down.
    EXPECT_TRUE(zpDate::IsValidYear(1800));
    EXPECT_FALSE(zpDate::IsValidYear(1799));
    // Expansion ends at two digits, so 100 is taken as the year 100.
    EXPECT_EQ(zpDate::ExpandYear(100), 100);
    zpDate date(zpDate::ToJulianDay(2, 1, 2024));
    EXPECT_EQ(date.GetDaysInMonth(), 29);
    EXPECT_EQ(date.GetDaysInYear(), 366);
    uint16_t m = 0, d = 0, y = 0;
    date.GetMonthDayYear(m, d, y);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(y, 2024);
    uint16_t value = 0;
    // The second argument caps the number of digits read, and the result tells how many were used:
    // four of "12345" give 1234. With no digit at the start the count is 0 and the value is reset
    // to 0 rather than left at 1234.
    EXPECT_EQ(zpDate::ParseDigits("12345", 4, value), 4);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(zpDate::ParseDigits("x1", 2, value), 0);
    EXPECT_EQ(value, 0);
}

TEST(ZpDateArithmetic, MonthsAndYears)
{
    struct Case {
        Ymd from;
        int months;
        int years;
        Ymd to;
    };
    // A day that the target month lacks is cut back to its last day: 31 January 2001 plus one
    // month is 28 February. Months carry into the year in both directions, so 13 months before
    // January 2000 is December 1998. The year count is an unsigned 16-bit number and wraps, so
    // 65535 acts as minus one: 2000 + 65535 - 65536 = 1999.
    const Case cases[] = {
        {{2000, 2, 29}, 0, 1, {2001, 2, 28}},   {{2001, 1, 31}, 1, 0, {2001, 2, 28}},
        {{2000, 1, 15}, -1, 0, {1999, 12, 15}}, {{2000, 1, 15}, -13, 0, {1998, 12, 15}},
        {{2000, 1, 15}, 12, 0, {2001, 1, 15}},  {{2000, 11, 30}, 3, 0, {2001, 2, 28}},
        {{2000, 3, 1}, 0, 65535, {1999, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day << " "
                                          << c.months << "m " << c.years << "y");
        zpError error(0);
        zpDate date(error, c.from.month, c.from.day, c.from.year);
        if (c.months != 0)
            date.AddMonths(static_cast<int16_t>(c.months));
        if (c.years != 0)
            date.AddYears(static_cast<uint16_t>(c.years));
        EXPECT_YMD(date, c.to.year, c.to.month, c.to.day);
    }
}

TEST(ZpDateArithmetic, BetweenInEitherOrder)
{
    struct Case {
        Ymd a, b;
        uint16_t months, years;
    };
    // Only completed months and years count. From 1 March 1980 to 28 February 2000 is 239 months
    // and 19 years; one day short of March, the last month is not finished. From 31 January to 29
    // February gives 0, as day 29 is before day 31, even though both end their month.
    const Case cases[] = {
        {{2000, 1, 31}, {2000, 2, 29}, 0, 0},
        {{2000, 1, 15}, {2001, 3, 15}, 14, 1},
        {{1980, 3, 1}, {2000, 2, 28}, 239, 19},
        {{1980, 3, 1}, {2000, 3, 1}, 240, 20},
    };
    for (const Case& c : cases) {
        zpError error(0);
        zpDate a(error, c.a.month, c.a.day, c.a.year);
        zpDate b(error, c.b.month, c.b.day, c.b.year);
        // The results are unsigned, so both orders have to give the same distance instead of a
        // negative one.
        EXPECT_EQ(a.MonthsBetween(b), c.months);
        EXPECT_EQ(b.MonthsBetween(a), c.months);
        EXPECT_EQ(a.YearsBetween(b), c.years);
        EXPECT_EQ(b.YearsBetween(a), c.years);
    }
}

TEST_F(ZpDateParse, EveryLayout)
{
    struct Case {
        InputFormat_t format;
        const char* text;
        Ymd date;
    };
    // Parts the layout leaves out are filled in: day and month become 1, the year becomes the
    // default 1984. Two-digit years are expanded as in Set, so "05" reads as 2005 and "99" as
    // 1999.
    const Case cases[] = {
        {kYY, "99", {1999, 1, 1}},
        {kYYMM, "9912", {1999, 12, 1}},
        {kYYMMDD, "991231", {1999, 12, 31}},
        {kYYDDMM, "993112", {1999, 12, 31}},
        {kMM, "12", {1984, 12, 1}},
        {kMMYY, "1299", {1999, 12, 1}},
        {kMMYYDD, "129931", {1999, 12, 31}},
        {kMMDD, "0229", {1984, 2, 29}},
        {kMMDDYY, "123105", {2005, 12, 31}},
        {kDDYYMM, "319912", {1999, 12, 31}},
        {kDDMM, "3112", {1984, 12, 31}},
        {kDDMMYY, "311299", {1999, 12, 31}},
        {kYYYY, "1999", {1999, 1, 1}},
        {kYYYYMM, "199912", {1999, 12, 1}},
        {kYYYYMMDD, "19991231", {1999, 12, 31}},
        {kYYYYDDMM, "19993112", {1999, 12, 31}},
        {kMMYYYY, "121999", {1999, 12, 1}},
        {kMMYYYYDD, "12199931", {1999, 12, 31}},
        {kMMDDYYYY, "12311999", {1999, 12, 31}},
        {kDDYYYYMM, "31199912", {1999, 12, 31}},
        {kDDMMYYYY, "31121999", {1999, 12, 31}},
        {kPunctY, "1999", {1999, 1, 1}},
        {kPunctYM, "1999-12", {1999, 12, 1}},
        {kPunctYMD, "1999-12-31", {1999, 12, 31}},
        {kPunctYDM, "1999.31.12", {1999, 12, 31}},
        {kPunctM, "12", {1984, 12, 1}},
        {kPunctMY, "12/1999", {1999, 12, 1}},
        {kPunctMD, "12/31", {1984, 12, 31}},
        {kPunctMDY, "1/2/05", {2005, 1, 2}},
        {kPunctDYM, "31/1999/12", {1999, 12, 31}},
        {kPunctDM, "31.12", {1984, 12, 31}},
        {kPunctDMY, "31.12.1999", {1999, 12, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << zpDate::InputFormatName(c.format).GetText() << " " << c.text);
        zpDate date;
        const char* end = nullptr;
        zpError error = date.Parse(c.text, c.format, &end);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        EXPECT_YMD(date, c.date.year, c.date.month, c.date.day);
        // The end pointer has to stand on the terminating null, which proves that the whole text
        // was consumed.
        EXPECT_EQ(end, c.text + std::char_traits<char>::length(c.text));
    }
}

TEST_F(ZpDateParse, DefaultYearDecidesTheTwentyNinthOfFebruary)
{
    zpDate date;
    EXPECT_TRUE(date.Parse("0229", kMMDD).IsOK());
    EXPECT_YMD(date, 1984, 2, 29);
    // 1985 is not a leap year, so the text that was valid a moment ago now fails, and the new date
    // stays empty.
    zpDefaultDateYear = 1985;
    zpDate other;
    EXPECT_EQ(other.Parse("0229", kMMDD).GetCode(), 1);
    EXPECT_EQ(other.GetJulianDay(), 0u);
}

TEST_F(ZpDateParse, FailuresNameTheTextAndTheLayout)
{
    struct Case {
        const char* text;
        InputFormat_t format;
        const char* message;
    };
    // The rows cover a day the month lacks, an empty field, a minus sign, a year too large for 16
    // bits (70000 would wrap to 4464), a non-digit, a missing day and a null text. The null is
    // printed as NULL in the message.
    const Case cases[] = {
        {"2/30/2000", kPunctMDY, "<2/30/2000> is not a valid date for InputFormat_t <kPunctMDY>"},
        {"12//31/99", kPunctMDY, "<12//31/99> is not a valid date for InputFormat_t <kPunctMDY>"},
        {"1/-2/05", kPunctMDY, "<1/-2/05> is not a valid date for InputFormat_t <kPunctMDY>"},
        {"70000", kPunctY, "<70000> is not a valid date for InputFormat_t <kPunctY>"},
        {"x1", kMMDD, "<x1> is not a valid date for InputFormat_t <kMMDD>"},
        {"12", kMMDD, "<12> is not a valid date for InputFormat_t <kMMDD>"},
        {nullptr, kYY, "<NULL> is not a valid date for InputFormat_t <kYY>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starting from a real date shows that a failed parse leaves it alone. The end pointer
        // starts elsewhere, so the check below proves that failure sets it back to the start of
        // the text, or to null for a null text.
        zpDate date(zpDate::ToJulianDay(7, 4, 2017));
        const char* end = "untouched";
        zpError error = date.Parse(c.text, c.format, &end);
        EXPECT_EQ(error.GetCode(), 1);
        EXPECT_EQ(MessageOf(error), c.message);
        EXPECT_EQ(end, c.text);
        EXPECT_YMD(date, 2017, 7, 4);
    }
}

TEST_F(ZpDateParse, SeparatorsAndWidths)
{
    zpDate date;
    EXPECT_TRUE(date.Parse("12 31 99", kPunctMDY).IsOK());
    EXPECT_YMD(date, 1999, 12, 31);
    // Leading blanks and a plus sign are accepted in a punctuated layout, whereas a minus sign is
    // refused.
    EXPECT_TRUE(date.Parse(" +3/4/2010", kPunctMDY).IsOK());
    EXPECT_YMD(date, 2010, 3, 4);
    // Fixed fields are filled from the left, so seven digits split into 12, 31 and 999. The last
    // field is one digit short, and a three-digit year is not expanded.
    EXPECT_TRUE(date.Parse("1231999", kMMDDYYYY).IsOK());
    EXPECT_YMD(date, 999, 12, 31);
    const char* text = "12/31/1999 and more";
    const char* end = nullptr;
    EXPECT_TRUE(date.Parse(text, kPunctMDY, &end).IsOK());
    // Parsing stops after the last field it needs, and trailing text is no error. A caller that
    // wants the whole text used has to look at the end pointer.
    EXPECT_STREQ(end, " and more");
    EXPECT_TRUE(date.Parse("1", kMM).IsOK()); // a shorter fixed field is accepted
    EXPECT_YMD(date, 1984, 1, 1);
    EXPECT_EQ(date.Parse("1-5", kMMDD).GetCode(), 1); // but no separators are read
}

TEST(ZpDateNames, InvalidLayoutNamesItsNumber)
{
    EXPECT_EQ(zpDate::InputFormatName(kPunctMDY), "kPunctMDY");
    EXPECT_EQ(zpDate::InputFormatName(static_cast<InputFormat_t>(17)), "Invalid InputFormat_t: 17");
}

TEST(ZpDateFormat, PatternsAndErrors)
{
    zpError error(0);
    zpDate date(error, 1, 1, 2000);
    zpString text;
    ASSERT_TRUE(date.Format(text, "%Y-%m-%d").IsOK());
    EXPECT_EQ(text, "2000-01-01");
    // A date carries no time of day, so the clock fields print midnight, which is 12 on the
    // twelve-hour clock. %e pads with a blank where %j pads with zeros.
    ASSERT_TRUE(date.Format(text, "%j|%w|%e|%y|%H:%M:%S|%I|%%").IsOK());
    EXPECT_EQ(text, "001|6| 1|00|00:00:00|12|%");
    zpDate late(error, 12, 31, 2024);
    ASSERT_TRUE(late.Format(text, "%j").IsOK());
    EXPECT_EQ(text, "366");
    zpError empty = date.Format(text, "");
    EXPECT_EQ(empty.GetCode(), 10);
    // An empty pattern and one of 300 characters both give code 10, and the output keeps the "366"
    // of the last successful call.
    std::string longPattern(300, 'x');
    EXPECT_EQ(date.Format(text, longPattern.c_str()).GetCode(), 10);
    EXPECT_EQ(text, "366");
}

TEST(ZccFormatNumberPatternTest, FitsOrFailsWhole)
{
    std::tm record{};
    // The record counts years from 1900 and months from 0, so these values stand for 4 July 2017.
    record.tm_year = 117;
    record.tm_mon = 6;
    record.tm_mday = 4;
    record.tm_hour = 13;
    // Ten characters and the terminating null fit exactly. With a size of 10 there is no room for
    // the null, so the result is 0 and an empty string, not a shortened date.
    char buffer[11];
    EXPECT_EQ(zccFormatNumberPattern(buffer, sizeof buffer, "%m/%d/%Y", record), 10u);
    EXPECT_STREQ(buffer, "07/04/2017");
    EXPECT_EQ(zccFormatNumberPattern(buffer, 10, "%m/%d/%Y", record), 0u);
    EXPECT_STREQ(buffer, "");
    // A lone percent sign at the end of the pattern adds nothing, so only the hour is written: 13
    // becomes "01".
    EXPECT_EQ(zccFormatNumberPattern(buffer, sizeof buffer, "%I%", record), 2u);
    EXPECT_STREQ(buffer, "01");
    EXPECT_EQ(zccFormatNumberPattern(buffer, 0, "%Y", record), 0u);
    EXPECT_EQ(zccFormatNumberPattern(buffer, sizeof buffer, nullptr, record), 0u);
}
