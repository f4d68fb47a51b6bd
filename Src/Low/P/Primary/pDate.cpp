// zpDate: Julian days, today, month and year arithmetic, parsing and formatting.

#include "Src/Low/P/Primary/pDate.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>

#include "Src/Low/P/Primary/pFmtPat.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Converts between calendar fields and a Julian day number, which orders dates, while year, month
// and day act as a cache of it. Set stores both sides at once; SetJulianDay zeroes the fields, and
// the getters refill them through ComputeMonthDayYear on first need. AddMonths, AddYears, SetToday
// and Parse all end in Set, so one check decides what a valid date is, and a refused date leaves
// the object unchanged. Errors are made by DateError; Parse also attaches the text and the
// layout's name.
static const char kThisFile[] = "Src/Low/P/Primary/pDate";

uint16_t zpDefaultDateYear = 1984;

namespace {

// The line is a parameter so that __LINE__ at the call names the failing return, not this helper.
zpError DateError(Error_t_t code, uint32_t line, bool record)
{
    return zpRaisedError(code, kThisFile, line, record);
}

struct FormatName {
    InputFormat_t format;
    const char* name;
};

const FormatName kNames[] = {
    {kYY, "kYY"},           {kYYMM, "kYYMM"},         {kYYMMDD, "kYYMMDD"},     {kYYDDMM, "kYYDDMM"},
    {kMM, "kMM"},           {kMMYY, "kMMYY"},         {kMMYYDD, "kMMYYDD"},     {kMMDD, "kMMDD"},
    {kMMDDYY, "kMMDDYY"},   {kDDYYMM, "kDDYYMM"},     {kDDMM, "kDDMM"},         {kDDMMYY, "kDDMMYY"},
    {kYYYY, "kYYYY"},       {kYYYYMM, "kYYYYMM"},     {kYYYYMMDD, "kYYYYMMDD"}, {kYYYYDDMM, "kYYYYDDMM"},
    {kMMYYYY, "kMMYYYY"},   {kMMYYYYDD, "kMMYYYYDD"}, {kMMDDYYYY, "kMMDDYYYY"}, {kDDYYYYMM, "kDDYYYYMM"},
    {kDDMMYYYY, "kDDMMYYYY"}, {kPunctY, "kPunctY"},   {kPunctYM, "kPunctYM"},   {kPunctYMD, "kPunctYMD"},
    {kPunctYDM, "kPunctYDM"}, {kPunctM, "kPunctM"},   {kPunctMY, "kPunctMY"},   {kPunctMD, "kPunctMD"},
    {kPunctMDY, "kPunctMDY"}, {kPunctDYM, "kPunctDYM"}, {kPunctDM, "kPunctDM"}, {kPunctDMY, "kPunctDMY"},
};

// An unsigned decimal number the way strtoul reads one (leading white space, a
// sign); false without digits or above 65535 (a minus sign wraps above it).
bool ReadNumber(const char*& p, uint16_t& value)
{
    // Works on a copy of p, so a refused number leaves the caller's position where it was.
    const char* q = p;
    while (std::isspace(static_cast<unsigned char>(*q)))
        ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (*q < '0' || *q > '9')
        return false;
    unsigned long long number = 0;
    while (*q >= '0' && *q <= '9') {
        // Adding stops once the number passes 65535, so a long run of digits cannot overflow; the
        // remaining digits are still skipped.
        if (number <= 65535)
            number = number * 10 + static_cast<unsigned>(*q - '0');
        ++q;
    }
    // "-0" is accepted as 0, while "-5" is refused.
    if (number > 65535 || (negative && number != 0))
        return false;
    value = static_cast<uint16_t>(number);
    p = q;
    return true;
}

} // namespace

// An error already in rError is kept, so several constructions can share one rError and be checked
// once at the end.
zpDate::zpDate(zpError& rError, uint16_t month, uint16_t day, uint16_t year) : mJulianDay(0)
{
    if (rError.IsError())
        return;
    rError = Set(month, day, year);
}

zpDate::~zpDate() = default;

zpError zpDate::Set(uint16_t month, uint16_t day, uint16_t year)
{
    if (year < 100)
        year = ExpandYear(year);
    // Nothing is stored before this check has passed, which is what keeps the old date on failure.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return DateError(1, __LINE__, false);
    mJulianDay = ToJulianDay(month, day, year);
    mYear = year;
    mMonth = month;
    mDay = day;
    return 0;
}

void zpDate::SetJulianDay(uint32_t julianDay)
{
    mJulianDay = julianDay;
    // Zero marks a field as not yet derived; leaving old values here would make the getters answer
    // for the previous day number.
    mYear = mMonth = mDay = 0;
}

zpError zpDate::SetToday()
{
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    // localtime_r fills the caller's own struct, where localtime would use a shared one; the
    // result is the date in the local time zone.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &fields) == nullptr)
        return DateError(1, __LINE__, false);
    return Set(static_cast<uint16_t>(fields.tm_mon + 1), static_cast<uint16_t>(fields.tm_mday),
               static_cast<uint16_t>(fields.tm_year + 1900));
}

uint32_t zpDate::ToJulianDay(uint16_t month, uint16_t day, uint16_t year)
{
    int16_t jy;
    int16_t jm;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month > 2) {
        jy = static_cast<int16_t>(year);
        jm = static_cast<int16_t>(month + 1);
    } else {
        jy = static_cast<int16_t>(year - 1);
        jm = static_cast<int16_t>(month + 13);
    }
    // 30.6001 * jm gives the days before the month: March (jm 4) gives 122 and April (jm 5) gives
    // 153, 31 apart. With exactly 30.6, rounding could turn 153 into 152.
    double jd = std::floor(365.25 * jy) + std::floor(30.6001 * jm) + day + 1720995.0;
    auto result = static_cast<int64_t>(jd);
    // The left side grows with the date, and 15 October 1582 gives (10 + 12 * 1582) * 31 + 15 =
    // 588829. From there on the Gregorian century correction applies: for 1 January 2000, jy is
    // 1999 and ja 19, so 2451558 + 2 - 19 + 4 = 2451545.
    if ((int64_t(month) + 12 * int64_t(year)) * 31 + day >= 588829) {
        auto ja = static_cast<int64_t>(0.01 * jy);
        result = result + 2 - ja + static_cast<int64_t>(0.25 * static_cast<double>(ja));
    }
    return static_cast<uint32_t>(result);
}

// The inverse of ToJulianDay. It is const but writes the mutable fields, so a getter on a const
// date can modify the object.
void zpDate::ComputeMonthDayYear() const
{
    int64_t j = mJulianDay;
    int64_t a = j;
    // 2299161 is 15 October 1582. The century days that ToJulianDay took out are put back first:
    // 2451545 gives alpha 15 and a = 2451545 + 1 + 15 - 3 = 2451558.
    if (j >= 2299161) {
        auto alpha = static_cast<int64_t>((static_cast<double>(j) - 1867216.25) / 36524.25);
        a = j + 1 + alpha - alpha / 4;
    }
    int64_t b = a + 1524;
    auto c = static_cast<int64_t>(6680.0 + (static_cast<double>(b - 2439870) - 122.1) / 365.25);
    auto d = static_cast<int64_t>(365.0 * static_cast<double>(c) + 0.25 * static_cast<double>(c));
    auto e = static_cast<int64_t>(static_cast<double>(b - d) / 30.6001);
    int64_t day = b - d - static_cast<int64_t>(30.6001 * static_cast<double>(e));
    int64_t month = e - 1;
    // Undoes the shift of the first two months: 1 January 2000 gives e = 14, so month 13 becomes
    // 1, and the year stays 6715 - 4715 = 2000.
    if (month > 12)
        month -= 12;
    int64_t year = c - 4715;
    if (month > 2)
        --year;
    if (year == 0)
        year = -1;
    mDay = static_cast<uint16_t>(day);
    mMonth = static_cast<uint16_t>(month);
    mYear = static_cast<uint16_t>(year);
}

uint16_t zpDate::GetYear() const
{
    if (mYear == 0)
        ComputeMonthDayYear();
    return mYear;
}

uint16_t zpDate::GetMonth() const
{
    if (mMonth == 0)
        ComputeMonthDayYear();
    return mMonth;
}

uint16_t zpDate::GetDay() const
{
    if (mDay == 0)
        ComputeMonthDayYear();
    return mDay;
}

void zpDate::GetMonthDayYear(uint16_t& month, uint16_t& day, uint16_t& year) const
{
    // The fields are read directly below, so they must be derived first.
    Derive();
    month = mMonth;
    day = mDay;
    year = mYear;
}

uint16_t zpDate::GetDaysInMonth() const
{
    Derive();
    return DaysInMonth(mMonth, mYear);
}

uint16_t zpDate::GetDaysInYear() const
{
    return IsLeapYear(GetYear()) ? 366 : 365;
}

void zpDate::AddMonths(int16_t count)
{
    Derive();
    // Months count from 0 here so that division and remainder work. January minus one month gives
    // t = -1, a year shift of -1 and month 12; the extra terms round toward the earlier year,
    // where plain C++ division would give 0.
    int32_t t = (int32_t(mMonth) - 1) + count;
    int32_t yearShift = t >= 0 ? t / 12 : -((-t + 11) / 12);
    int32_t month = ((t % 12) + 12) % 12 + 1;
    auto year = static_cast<uint16_t>(int32_t(mYear) + yearShift);
    uint16_t length = DaysInMonth(static_cast<uint16_t>(month), year);
    // 31 January 2023 plus one month becomes 28 February; going back one month then gives 28
    // January, not the 31st.
    uint16_t day = mDay < length ? mDay : length;
    (void)Set(static_cast<uint16_t>(month), day, year);
}

void zpDate::AddYears(uint16_t count)
{
    Derive();
    auto year = static_cast<uint16_t>(mYear + count);
    // Only 29 February can be cut here: 2024 plus one year gives 28 February 2025.
    uint16_t length = DaysInMonth(mMonth, year);
    uint16_t day = mDay < length ? mDay : length;
    (void)Set(mMonth, day, year);
}

uint16_t zpDate::MonthsBetween(const zpDate& other) const
{
    // Ordering by Julian day first gives the same count whichever date is the argument.
    const zpDate& earlier = mJulianDay <= other.mJulianDay ? *this : other;
    const zpDate& later = mJulianDay <= other.mJulianDay ? other : *this;
    earlier.Derive();
    later.Derive();
    int32_t months = 12 * (int32_t(later.mYear) - earlier.mYear) - earlier.mMonth + later.mMonth;
    // An unfinished month does not count: 31 January to 28 February 2023 is 0 months, although
    // AddMonths(1) joins the same two dates.
    if (later.mDay < earlier.mDay)
        --months;
    return static_cast<uint16_t>(months);
}

uint16_t zpDate::YearsBetween(const zpDate& other) const
{
    const zpDate& earlier = mJulianDay <= other.mJulianDay ? *this : other;
    const zpDate& later = mJulianDay <= other.mJulianDay ? other : *this;
    earlier.Derive();
    later.Derive();
    int32_t years = int32_t(later.mYear) - earlier.mYear;
    // The last year counts only once its month and day are reached: 29 February 2000 to 28
    // February 2001 is 0 years.
    if (later.mMonth < earlier.mMonth || (later.mMonth == earlier.mMonth && later.mDay < earlier.mDay))
        --years;
    return static_cast<uint16_t>(years);
}

zpString zpDate::InputFormatName(InputFormat_t format)
{
    for (const FormatName& entry : kNames) {
        if (entry.format == format)
            return zpString(entry.name);
    }
    char text[48];
    std::snprintf(text, sizeof text, "Invalid InputFormat_t: %u", static_cast<unsigned>(format));
    return zpString(text);
}

// An expanded year is at least 1923, so Set can test a year that Parse already expanded without
// changing it again.
uint16_t zpDate::ExpandYear(uint16_t year)
{
    if (year < 23)
        return static_cast<uint16_t>(year + 2000);
    if (year < 100)
        return static_cast<uint16_t>(year + 1900);
    return year;
}

bool zpDate::IsLeapYear(uint16_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint16_t zpDate::DaysInMonth(uint16_t month, uint16_t year)
{
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

bool zpDate::IsValidDate(uint16_t month, uint16_t day, uint16_t year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, ExpandYear(year));
}

uint16_t zpDate::ParseDigits(const char* text, uint16_t maxCount, uint16_t& value)
{
    value = 0;
    uint16_t count = 0;
    if (text == nullptr)
        return 0;
    // A maxCount of 5 or more could exceed 16 bits; Parse asks for at most 4 digits.
    while (count < maxCount && text[count] >= '0' && text[count] <= '9') {
        value = static_cast<uint16_t>(value * 10 + (text[count] - '0'));
        ++count;
    }
    return count;
}

zpError zpDate::Parse(const char* text, InputFormat_t format, const char** end)
{
    if (end != nullptr)
        *end = text;
    // Layouts without a month or day take 1, so "2024" in kYYYY is 1 January 2024.
    uint16_t fields[4] = {0, zpDefaultDateYear, 1, 1}; // by code: -, year, month, day
    bool punctuated = (format & 0x80) != 0;
    bool longYear = (format & 0x40) != 0;
    const char* p = text;
    bool ok = text != nullptr;
    bool first = true;
    for (int shift = 4; ok && shift >= 0; shift -= 2) {
        // Each 2-bit code is an index into fields. kMMDD is 44, binary 10 11 00: month, day, then
        // nothing, so "0229" gives 29 February of the default year.
        int code = (format >> shift) & 3;
        if (code == 0)
            continue;
        uint16_t value = 0;
        if (punctuated) {
            // One punctuation character is skipped between fields. In "2024-03-05" this takes the
            // hyphen, which ReadNumber would otherwise read as a minus sign.
            if (!first && std::ispunct(static_cast<unsigned char>(*p)))
                ++p;
            ok = ReadNumber(p, value);
            if (ok && code == 1 && value < 100)
                value = ExpandYear(value);
        } else {
            uint16_t width = (code == 1 && longYear) ? 4 : 2;
            // Fewer digits than the width are accepted, so "123" in kMMDD is month 12, day 3; a
            // field without digits fails.
            uint16_t count = ParseDigits(p, width, value);
            ok = count > 0;
            p += count;
            if (ok && code == 1 && !longYear && value < 100)
                value = ExpandYear(value);
        }
        first = false;
        fields[code] = value;
    }
    zpError result(0);
    if (ok) {
        // Set runs on a separate date, and *this is replaced only on success.
        zpDate parsed;
        result = parsed.Set(fields[2], fields[3], fields[1]);
        if (result.IsOK())
            *this = parsed;
    } else {
        result = DateError(1, __LINE__, false);
    }
    if (result.IsError()) {
        zpString name = InputFormatName(format);
        result.AddContext(zpCStringContext(kThisFile, __LINE__, "<%s> is not a valid date for InputFormat_t <%s>",
                                           text != nullptr ? text : "NULL", name.GetText()));
        return result;
    }
    // Text after the last field is no error; a caller that wants the whole text consumed checks
    // *end.
    if (end != nullptr)
        *end = p;
    return 0;
}

zpError zpDate::Format(zpString& out, const char* pattern) const
{
    Derive();
    std::tm record{};
    record.tm_mday = mDay;
    record.tm_mon = mMonth - 1;
    record.tm_year = int(mYear) - 1900;
    // tm counts Sunday as 0: day 2451545 gives 2451546 % 7 = 6, a Saturday.
    record.tm_wday = static_cast<int>((mJulianDay + 1) % 7);
    record.tm_yday = static_cast<int>(int64_t(mJulianDay) - int64_t(ToJulianDay(1, 1, mYear)));
    record.tm_isdst = 0;
    char buffer[255];
    size_t length = zccFormatNumberPattern(buffer, sizeof buffer, pattern, record);
    if (length == 0)
        return DateError(10, __LINE__, true);
    return out.Assign(buffer);
}
