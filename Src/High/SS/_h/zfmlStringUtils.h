// The text functions of the FormML writer: amounts, identification numbers,
// the text filter every free text passes and the escaping of barcode texts.
#pragma once

#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

namespace formml {

// A stored amount (cents, as digits) in units with at least two decimals:
// "12345" becomes "123.45". Worked out from the digits, never through a
// binary float, so large amounts keep every cent. A text that is no number
// stays as it is; throws only when the new text cannot be stored.
void FormatNumber(zpString& text);
std::string FormatNumberText(const std::string& text);

// Nine digits get a dash after the third and the fifth digit (an SSN) or after
// the second (an EIN); anything else stays.
void FormatSsnTin(zpError& rError, zpString& text);
void FormatEinTin(zpError& rError, zpString& text);
// The older writer's names for the same two rules.
inline void FormatSsnText(zpError& rError, zpString& text) { FormatSsnTin(rError, text); }
inline void FormatEinText(zpError& rError, zpString& text) { FormatEinTin(rError, text); }

// True for the bytes above 127 that the code page defines (and the filter keeps).
bool IsFormMLLatinChar(int c);
// The Windows-1252 text as UTF-8 without control characters other than tab,
// line feed and carriage return, and without the bytes the code page leaves undefined.
std::string ToFormMLText(const char* text);
// Carriage return, "&", "<" and ">" as references, for a CDATA section.
std::string EscapeText(const char* text);

}  // namespace formml
