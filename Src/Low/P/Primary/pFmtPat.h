// zccFormatNumberPattern: strftime-style expansion of a date-time pattern.
//
// Dates and values are shown through patterns such as "%m/%d/%Y". The common
// directives are expanded here with fixed widths, the same on every machine;
// any other directive goes to the run-time library's strftime in the current
// locale.
#pragma once

#include <cstddef>
#include <ctime>

// Expands pattern with the fields of record into buffer. Returns the number
// of characters written (no NUL counted); 0 when the text would not fit in
// capacity - 1 characters or the pattern is empty or null. Unless capacity is
// 0, the buffer is always terminated.
size_t zccFormatNumberPattern(char* buffer, size_t capacity, const char* pattern, const std::tm& record);
