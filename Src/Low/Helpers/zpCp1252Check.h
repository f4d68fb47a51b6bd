// The checks for the five bytes that Windows-1252 leaves undefined, and the option to strip them.
//
// The framework's texts are Windows-1252; a byte 129, 141, 143, 144 or 157 in
// one means the text is not what it claims to be. The converters refuse such a
// text (error 1300) unless option key 0 of the process-wide Cp1252Options is
// set, in which case those bytes are dropped. The options are process state,
// read by copying, and not changed while conversions run.
#pragma once

#include <cstdint>
#include <map>
#include <string>

using Cp1252OptionMap = std::map<int, uint8_t>;

// Key 0: strip undefined bytes instead of failing.
inline constexpr int kCp1252StripInvalid = 0;

// True when a byte of the NUL-terminated text is undefined; false for null.
bool HasInvalidCp1252Chars(const char* text);
// The text without its undefined bytes; "" for null.
std::string StripInvalidCp1252Chars(const char* text);

// A copy of the process-wide options (created with key 0 = 0).
Cp1252OptionMap GetCp1252Options();
void SetCp1252Options(const Cp1252OptionMap& options);
// The key's value, inserting it with 0 when absent.
uint8_t GetCp1252Option(Cp1252OptionMap& options, int key);
void SetCp1252Option(Cp1252OptionMap& options, int key, uint8_t value);
