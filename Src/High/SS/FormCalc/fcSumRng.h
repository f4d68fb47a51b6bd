// CodeSumLocalRange: the sum of one field's values over a range of table rows.
//
// The FormCalc operator (first and last row on the stack, the field inline)
// and the form images, which total the hidden rows of an overflowing table,
// sum the same way: each row's value is added with the value addition the
// calculation languages share.
#pragma once

#include <cstdint>

#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccValue;

class CodeSumLocalRange : public zCalcCodeOperator {
public:
    // A null bound gives a null sum; the sum is pushed as an owned value.
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t interruptible, uint16_t* counter) override;
    // A new value the caller owns; null when no row has a value, the form is
    // null or first is above last. An error of a read or of an addition ends the
    // walk and rError holds it: after a read error the rows added before it are
    // the sum, after an addition error (an overflow) there is none.
    static zccValue* SumFieldRange(zpError& rError, zccForm* form, uint16_t field, uint16_t firstRow,
                                   uint16_t lastRow);
};
