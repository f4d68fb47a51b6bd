// zosDateTime: a file time stamp, seconds since 1970 UTC in 32 bits.
//
// Directory listings and file status records carry it; it converts to and
// from local time through the run-time library and prints as
// "MM/DD/YY hh:mm:ss am".
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zpString;

class zosDateTime {
public:
    zosDateTime() = default;
    explicit zosDateTime(int32_t time) : mTime(time) {}
    // Local time; a value mktime cannot represent (or beyond 32 bits) is error 1.
    zosDateTime(zpError& rError, uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                uint8_t second);
    zosDateTime(const zosDateTime&) = default;
    zosDateTime& operator=(const zosDateTime&) = default;
    virtual ~zosDateTime();

    void SetTime(int32_t time) { mTime = time; }
    int32_t GetTime() const noexcept { return mTime; }
    // The current time (the clock is asked up to 11 times).
    void SetNow();
    // 1 when a is later, -1 when earlier, 0 when equal.
    static int Compare(const zosDateTime& a, const zosDateTime& b);

    // Fields of the local time.
    uint16_t GetYear() const;
    uint16_t GetMonth() const;
    uint16_t GetDay() const;
    uint16_t GetHour() const;
    uint16_t GetMinute() const;
    uint16_t GetSecond() const;
    // "07/04/17 01:05:09 pm"
    void Format(zpError& rError, zpString& out) const;

private:
    int32_t mTime = 0;
};
