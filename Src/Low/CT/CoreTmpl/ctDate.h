// Template date formats.
//
// Date fields come in three kinds (4 Date, 5 Day, 6 Month), each with a small
// format number that fixes how a typed text is parsed and how a date is shown.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pString.h"

// Field kinds of date fields.
inline constexpr uint8_t kDateFieldKind = 4;   // day, month and year
inline constexpr uint8_t kDayFieldKind = 5;    // month and day
inline constexpr uint8_t kMonthFieldKind = 6;  // month and year

// Parses text into date with the layout of (kind, format); error 6 for an unknown pair.
// For Day fields the default year becomes 1984 first, so that 29 February parses.
zpError ParseTemplateDate(zpDate& date, const char* text, uint8_t fieldKind, int8_t format,
                          const char** end = nullptr);
// Shows date with the pattern of (kind, format); error 6 for an unknown pair.
zpError FormatTemplateDate(const zpDate& date, zpString& out, uint8_t fieldKind, int8_t format);
