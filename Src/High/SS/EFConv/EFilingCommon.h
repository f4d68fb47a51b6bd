// Checks shared by the XML conversion and the e-file conversion: whether a
// form set's amounts are unusable for filing, and which error codes the
// conversions pass over.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zccFormSet;
class zpString;

// A form set refused for filing; the message holds the calculation error's text.
inline constexpr Error_t_t kefErrNotReady = 11688;

// The text of the calculation error that makes a form set's amounts unusable.
inline constexpr const char kefTooLargeText[] = "The amounts are too large!  Some of the computed results are incorrect";

// True (with 11688 in rError) when the calculation error list holds the
// too-large error for this form set; text then receives that error's detailed
// text, when it is not empty. A form set whose entity list has no error list
// never has one.
bool zefHasTooLargeAmounts(zpError& rError, zccFormSet* formSet, zpString* text);

// 1 for the codes the conversions pass over: 501, 510, 11650 to 11660 and 11678.
uint16_t zefIsIgnorableFormError(zpError error);
