// CodeSumLocalRange: the sum of one field's values over a range of table rows.
//
// The form images total the hidden rows of an overflowing table with it. The
// sum is exact: the money and number kinds keep their values as scaled 32-bit
// integers, which are added in 64 bits; a total that does not fit 32 bits is
// the fixed-point overflow (9) rather than a wrapped number on a form.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccValue;

class CodeSumLocalRange {
public:
    // A new value the caller owns; null when no row has a value, the form is
    // null, first is above last, or the field is not of a number kind.
    static zccValue* SumFieldRange(zpError& rError, zccForm* form, uint16_t field, uint16_t firstRow,
                                   uint16_t lastRow);
};
