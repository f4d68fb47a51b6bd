// qkn::DateValue: a calendar date (type code 0).
//
// Texts in are year first: tokens split at "," "-" "." " " "/", the month a
// number or an English name (or its three letters) in any case. A text that is
// no valid date gives a blank value, never an exception. Dates order by their
// day numbers; a blank value holds not-a-date-time.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace qkn {

class DateValue : public Value {
public:
    DateValue();
    explicit DateValue(const std::string& text);
    explicit DateValue(const boost::gregorian::date& date);
    // An impossible date (2017, 2, 29) gives a blank value.
    DateValue(int year, int month, int day);
    DateValue(const DateValue& other) = default;
    DateValue& operator=(const DateValue& other);
    DateValue& operator=(const std::string& text);
    DateValue& operator=(const boost::gregorian::date& date);
    ~DateValue() override;

    ValuePtr Clone() const override;
    // YYYY-MM-DD; blank is "".
    std::string ToString() const override;
    bool Equals(const Value& other) const override;
    bool Compare(const Value& other) const override;
    const DateValue& AsDate() const override { return *this; }
    DateValue& AsDate() override { return *this; }
    bool IsDate() const override { return true; }
    int32_t GetType() const override { return DATE_TYPE; }

    const boost::gregorian::date& GetValue() const noexcept { return mDate; }
    // 0 when blank.
    uint16_t GetYear() const;
    uint16_t GetMonth() const;
    uint16_t GetDay() const;
    // 0 Sunday to 6 Saturday; 0 when blank.
    uint16_t GetDayOfWeek() const;

    // New values (blank for a blank value); the last day of a month moves to
    // the last day of the target month, another day is cut to a shorter month.
    DateValue AddDays(int32_t count) const;
    DateValue AddMonths(int32_t count) const;
    DateValue AddYears(int32_t count) const;
    DateValue SubtractDays(int32_t count) const;
    DateValue SubtractMonths(int32_t count) const;
    DateValue SubtractYears(int32_t count) const;

    // A blank date orders before every non-blank date.
    bool operator<(const DateValue& other) const;
    bool operator<=(const DateValue& other) const;
    bool operator>=(const DateValue& other) const;

private:
    void Parse(const std::string& text);
    uint32_t DayNumber() const;

    boost::gregorian::date mDate;
};

} // namespace qkn
