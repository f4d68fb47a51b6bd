// The whole of DateValue: parsed, compared, shown and date arithmetic.

#include "Src/QKN/CalcEngine/src/DateValue.h"

#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>

#include <exception>

namespace qkn {

namespace bg = boost::gregorian;

namespace {

// Twelve months a year without overflowing: any count this large lands
// outside the calendar and makes the month arithmetic refuse it.
bg::months YearsAsMonths(int32_t count)
{
    const int64_t months = int64_t(count) * 12;
    return bg::months(int(months > 1000000 ? 1000000 : (months < -1000000 ? -1000000 : months)));
}

} // namespace

DateValue::DateValue() : mDate(boost::date_time::not_a_date_time) {}

DateValue::DateValue(const std::string& text) : mDate(boost::date_time::not_a_date_time)
{
    Parse(text);
}

DateValue::DateValue(const bg::date& date) : mDate(date)
{
    mBlank = false;
}

DateValue::DateValue(int year, int month, int day) : mDate(boost::date_time::not_a_date_time)
{
    Parse(std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
}

DateValue& DateValue::operator=(const DateValue& other)
{
    Value::operator=(other);
    mDate = other.mDate;
    return *this;
}

DateValue& DateValue::operator=(const std::string& text)
{
    Parse(text);
    return *this;
}

DateValue& DateValue::operator=(const bg::date& date)
{
    mDate = date;
    mBlank = false;
    return *this;
}

DateValue::~DateValue() = default;

namespace {

// The date parser's number conversion overflows (undefined behaviour the sanitizer stops at) on
// texts with runs longer than a year's, even where its later tokens would be ignored; such a
// text is taken as no date.
bool HasDateShape(const std::string& text)
{
    if (text.size() > 32)
        return false;
    size_t run = 0;
    for (const char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 4)
            return false;
    }
    return true;
}

} // namespace

void DateValue::Parse(const std::string& text)
{
    try {
        if (!HasDateShape(text))
            throw std::invalid_argument("not a date");
        mDate = bg::from_string(text);
        mBlank = false;
    } catch (const std::exception&) {
        // Not a date: a blank value, never an error to the caller.
        mDate = bg::date(boost::date_time::not_a_date_time);
        mBlank = true;
    }
}

uint32_t DateValue::DayNumber() const
{
    return mDate.day_count().as_number();
}

ValuePtr DateValue::Clone() const
{
    return std::make_shared<DateValue>(*this);
}

std::string DateValue::ToString() const
{
    if (mBlank)
        return std::string();
    return bg::to_iso_extended_string(mDate);
}

bool DateValue::Equals(const Value& other) const
{
    return other.IsDate() && DayNumber() == other.AsDate().DayNumber();
}

bool DateValue::Compare(const Value& other) const
{
    if (!other.IsDate() || mBlank)
        return false;
    const DateValue& date = other.AsDate();
    if (date.mBlank)
        return true;
    return DayNumber() > date.DayNumber();
}

uint16_t DateValue::GetYear() const
{
    return IsBlank() ? 0 : uint16_t(mDate.year());
}

uint16_t DateValue::GetMonth() const
{
    return IsBlank() ? 0 : uint16_t(mDate.month());
}

uint16_t DateValue::GetDay() const
{
    return IsBlank() ? 0 : uint16_t(mDate.day());
}

uint16_t DateValue::GetDayOfWeek() const
{
    return IsBlank() ? 0 : uint16_t(mDate.day_of_week());
}

DateValue DateValue::AddDays(int32_t count) const
{
    return IsBlank() ? DateValue() : DateValue(mDate + bg::days(count));
}

DateValue DateValue::AddMonths(int32_t count) const
{
    return IsBlank() ? DateValue() : DateValue(mDate + bg::months(count));
}

DateValue DateValue::AddYears(int32_t count) const
{
    return IsBlank() ? DateValue() : DateValue(mDate + YearsAsMonths(count));
}

DateValue DateValue::SubtractDays(int32_t count) const
{
    return IsBlank() ? DateValue() : DateValue(mDate - bg::days(count));
}

DateValue DateValue::SubtractMonths(int32_t count) const
{
    return IsBlank() ? DateValue() : DateValue(mDate - bg::months(count));
}

DateValue DateValue::SubtractYears(int32_t count) const
{
    return IsBlank() ? DateValue() : DateValue(mDate - YearsAsMonths(count));
}

bool DateValue::operator<(const DateValue& other) const
{
    if (other.mBlank)
        return false;
    if (mBlank)
        return true;
    return DayNumber() < other.DayNumber();
}

bool DateValue::operator<=(const DateValue& other) const
{
    if (mBlank)
        return true;
    if (other.mBlank)
        return false;
    return DayNumber() <= other.DayNumber();
}

bool DateValue::operator>=(const DateValue& other) const
{
    if (mBlank)
        return other.mBlank;
    if (other.mBlank)
        return true;
    return DayNumber() >= other.DayNumber();
}

} // namespace qkn
