// zcpNewValue and zcpCompressSeparators: small value and text helpers of the calc-code interpreters.
//
// Operators of every interpreter that stands on the calc-code base make new
// result values and tidy name texts the same way; these are the shared forms.
#pragma once

#include "Src/Low/P/Primary/pError.h"

class zccValue;
class zpString;

// A new empty value the caller owns; null with error 3 when none can be had.
zccValue* zcpNewValue(zpError& rError);

// Removes leading and trailing runs of the separator characters and reduces
// each inner run to its first character. Does nothing when rError holds an error.
void zcpCompressSeparators(zpError& rError, const char* separators, zpString& text);
