// The sum of a field's values over a row range.
#include "Src/High/SS/FormCalc/fcSumRng.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/cpEval.h"

zccValue* CodeSumLocalRange::SumFieldRange(zpError& rError, zccForm* form, uint16_t field, uint16_t firstRow,
                                           uint16_t lastRow)
{
    if (rError.IsError() || form == nullptr || firstRow > lastRow)
        return nullptr;
    // Each row's copy is added as the calculation languages add two fields: the first value
    // found is the first sum, and kinds, places, flags and overflow follow that addition.
    zccValue* sum = nullptr;
    zpError walk(0);
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        std::unique_ptr<zccValue> copy(form->CreateValueCopy(walk, field, uint16_t(row), false));
        if (walk.IsError())
            break;
        if (!copy)
            continue;
        zccValue* next = zcpEvaluator::OperatorMath(walk, 1, sum, copy.get());
        if (walk.IsError()) {
            // A total past what a value holds is no total: the rows before it would stand on the
            // form as the sum of all (issue #233), and the calculation operator drops the error.
            delete next;
            delete sum;
            sum = nullptr;
            break;
        }
        delete sum;
        sum = next;
    }
    rError = walk;
    return sum;
}
