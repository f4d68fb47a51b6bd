// The whole of zosDateTime: a file time stamp and its local fields.

#include "Src/Low/P/OSFS/osDTime.h"

#include <cstdio>
#include <ctime>

#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/Primary/pString.h"

// Converts a 32-bit count of seconds to local calendar fields and back under the run-time
// library's time zone rules. The count is the only state: each field getter and Format convert it
// afresh through one helper, so nothing cached can go stale. The tm structure counts years from
// 1900 and months from 0, so both directions adjust for that.
static const char kThisFile[] = "Src/Low/P/OSFS/osDTime";

namespace {

std::tm LocalFields(int32_t time)
{
    std::time_t t = time;
    std::tm fields{};
    // A failed conversion yields zeroed fields, from which GetYear returns 1900, GetMonth 1 and
    // GetDay 0.
    if (localtime_r(&t, &fields) == nullptr)
        fields = std::tm{};
    return fields;
}

} // namespace

zosDateTime::zosDateTime(zpError& rError, uint16_t year, uint8_t month, uint8_t day, uint8_t hour,
                         uint8_t minute, uint8_t second)
{
    if (rError.IsError())
        return;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 makes mktime work out daylight saving for the date; 0 would shift summer times in zones
    // that observe it.
    fields.tm_isdst = -1;
    // mktime normalises out-of-range fields instead of refusing them: 30 February 2017 becomes 2
    // March.
    std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1) || t < INT32_MIN || t > INT32_MAX) {
        rError = zosMakeError(1, kThisFile, __LINE__, false);
        return;
    }
    mTime = static_cast<int32_t>(t);
}

zosDateTime::~zosDateTime() = default;

void zosDateTime::SetNow()
{
    std::time_t t = std::time(nullptr);
    for (int retry = 0; t == static_cast<std::time_t>(-1) && retry < 10; ++retry)
        t = std::time(nullptr);
    mTime = static_cast<int32_t>(t);
}

int zosDateTime::Compare(const zosDateTime& a, const zosDateTime& b)
{
    // Compared, not subtracted, because the difference of two 32-bit stamps can overflow.
    return a.mTime > b.mTime ? 1 : (a.mTime < b.mTime ? -1 : 0);
}

uint16_t zosDateTime::GetYear() const
{
    return static_cast<uint16_t>(LocalFields(mTime).tm_year + 1900);
}

uint16_t zosDateTime::GetMonth() const
{
    return static_cast<uint16_t>(LocalFields(mTime).tm_mon + 1);
}

uint16_t zosDateTime::GetDay() const
{
    return static_cast<uint16_t>(LocalFields(mTime).tm_mday);
}

uint16_t zosDateTime::GetHour() const
{
    return static_cast<uint16_t>(LocalFields(mTime).tm_hour);
}

uint16_t zosDateTime::GetMinute() const
{
    return static_cast<uint16_t>(LocalFields(mTime).tm_min);
}

uint16_t zosDateTime::GetSecond() const
{
    return static_cast<uint16_t>(LocalFields(mTime).tm_sec);
}

void zosDateTime::Format(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    std::tm f = LocalFields(mTime);
    // Hours 0 and 12 both print as 12, and 13 prints as 1; the suffix tells them apart.
    int hour12 = f.tm_hour % 12 == 0 ? 12 : f.tm_hour % 12;
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d %s", f.tm_mon + 1, f.tm_mday,
                  (f.tm_year + 1900) % 100, hour12, f.tm_min, f.tm_sec, f.tm_hour >= 12 ? "pm" : "am");
    rError = out.Assign(text);
}
