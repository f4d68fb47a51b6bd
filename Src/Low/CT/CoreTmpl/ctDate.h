// Template date formats and the checks for the bytes Windows-1252 leaves undefined.
//
// Date fields come in three kinds (4 Date, 5 Day, 6 Month), each with a small
// format number that fixes how a typed text is parsed and how a date is shown.
// Texts converted to Windows-1252 may still carry bytes 81, 8D, 8F, 90 and 9D
// (hexadecimal); the conversion either fails on them or, when option key 0 is
// set, strips them.
#pragma once

#include <cstdint>
#include <map>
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

using Cp1252OptionMap = std::map<int, uint8_t>;

bool HasInvalidCp1252Chars(const char* text);
std::string StripInvalidCp1252Chars(const char* text);

// The process-wide options; created with key 0 (strip instead of fail) = 0.
Cp1252OptionMap GetCp1252Options();
void SetCp1252Options(const Cp1252OptionMap& options);
// The key's value; an absent key is inserted with 0.
uint8_t GetCp1252Option(Cp1252OptionMap& options, int key);
void SetCp1252Option(Cp1252OptionMap& options, int key, uint8_t value);
