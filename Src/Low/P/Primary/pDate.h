// zpDate: a calendar date held as a Julian day number.
//
// Template dates, field values and persistence count days by Julian day
// number (1 January 2000 is 2451545); year, month and day are derived from it
// on first use. Dates before 15 October 1582 are in the Julian calendar. Date
// texts are parsed in 32 fixed layouts (InputFormat_t), in fixed-width digits
// or as numbers between punctuation; a layout without a year takes
// zpDefaultDateYear. Dates are formatted through strftime-style patterns.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// The layouts: bit 7 punctuated, bit 6 four-digit year (fixed width), then the
// first, second and third field in bits 4-5, 2-3, 0-1 (1 year, 2 month, 3 day).
enum InputFormat_t : uint8_t {
    kYY = 16,
    kYYMM = 24,
    kYYMMDD = 27,
    kYYDDMM = 30,
    kMM = 32,
    kMMYY = 36,
    kMMYYDD = 39,
    kMMDD = 44,
    kMMDDYY = 45,
    kDDYYMM = 54,
    kDDMM = 56,
    kDDMMYY = 57,
    kYYYY = 80,
    kYYYYMM = 88,
    kYYYYMMDD = 91,
    kYYYYDDMM = 94,
    kMMYYYY = 100,
    kMMYYYYDD = 103,
    kMMDDYYYY = 109,
    kDDYYYYMM = 118,
    kDDMMYYYY = 121,
    kPunctY = 144,
    kPunctYM = 152,
    kPunctYMD = 155,
    kPunctYDM = 158,
    kPunctM = 160,
    kPunctMY = 164,
    kPunctMD = 172,
    kPunctMDY = 173,
    kPunctDYM = 182,
    kPunctDM = 184,
    kPunctDMY = 185,
};

// The year of a parsed text whose layout has no year; 1984 at start (a leap
// year, so 29 February parses). Process-wide, unguarded.
extern uint16_t zpDefaultDateYear;

class zpDate : public zpBase {
public:
    explicit zpDate(uint32_t julianDay = 0) : mJulianDay(julianDay) {}
    // All fields 0 when rError already holds an error; else Set into rError.
    zpDate(zpError& rError, uint16_t month, uint16_t day, uint16_t year);
    zpDate(const zpDate& other) = default;
    zpDate& operator=(const zpDate& other) = default;
    ~zpDate() override;

    // A year below 100 is expanded; error 1 for an invalid date (unchanged).
    zpError Set(uint16_t month, uint16_t day, uint16_t year);
    void SetJulianDay(uint32_t julianDay);
    zpError SetToday();
    // end, when given, is set after the last character read (at the start on failure).
    zpError Parse(const char* text, InputFormat_t format, const char** end = nullptr);
    // Error 10 when the text is empty or longer than 254 characters.
    zpError Format(zpString& out, const char* pattern) const;

    void GetJulianDay(uint32_t& out) const { out = mJulianDay; }
    uint32_t GetJulianDay() const noexcept { return mJulianDay; }
    uint16_t GetYear() const;
    uint16_t GetMonth() const;
    uint16_t GetDay() const;
    void GetMonthDayYear(uint16_t& month, uint16_t& day, uint16_t& year) const;
    // 1 Monday ... 7 Sunday.
    uint16_t GetDayOfWeek() const { return static_cast<uint16_t>(mJulianDay % 7 + 1); }
    uint16_t GetDaysInMonth() const;
    uint16_t GetDaysInYear() const;

    // The day is cut to the new month's length; a failure leaves the date as it was.
    void AddMonths(int16_t count);
    // 16-bit arithmetic: 65535 subtracts one year.
    void AddYears(uint16_t count);
    // Whole months (years) from the earlier to the later date, in either order.
    uint16_t MonthsBetween(const zpDate& other) const;
    uint16_t YearsBetween(const zpDate& other) const;

    // The layout's name; any other value gives "Invalid InputFormat_t: " and the number.
    static zpString InputFormatName(InputFormat_t format);
    // Below 23: 20xx; 23 to 99: 19xx; 100 and above unchanged.
    static uint16_t ExpandYear(uint16_t year);
    static bool IsLeapYear(uint16_t year);
    // 31 for any month outside 1-12 but April, June, September, November, February.
    static uint16_t DaysInMonth(uint16_t month, uint16_t year);
    static bool IsValidDate(uint16_t month, uint16_t day, uint16_t year);
    static bool IsValidYear(uint16_t year) { return year >= 1800; }
    static uint32_t ToJulianDay(uint16_t month, uint16_t day, uint16_t year);
    // Up to maxCount decimal digits into value (0 when none); the count read.
    static uint16_t ParseDigits(const char* text, uint16_t maxCount, uint16_t& value);

private:
    void ComputeMonthDayYear() const;
    void Derive() const
    {
        if (mYear == 0 || mMonth == 0 || mDay == 0)
            ComputeMonthDayYear();
    }

    uint32_t mJulianDay;
    mutable uint16_t mYear = 0;
    mutable uint16_t mMonth = 0;
    mutable uint16_t mDay = 0;
};
