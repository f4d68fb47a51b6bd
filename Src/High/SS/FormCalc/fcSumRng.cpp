// The sum of a field's values over a row range.
#include "Src/High/SS/FormCalc/fcSumRng.h"

#include <limits>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/FormCalc/fcSumRng";

namespace {
// The kinds whose data word is a scaled signed integer.
bool IsNumberKind(uint8_t type)
{
    return type >= zccValue::kNumber && type <= zccValue::kNumber8;
}
}  // namespace

zccValue* CodeSumLocalRange::SumFieldRange(zpError& rError, zccForm* form, uint16_t field, uint16_t firstRow,
                                           uint16_t lastRow)
{
    if (rError.IsError() || form == nullptr || firstRow > lastRow)
        return nullptr;
    int64_t total = 0;
    bool any = false;
    uint8_t type = 0;
    uint8_t flags = 0;
    form->LockValues(rError);
    if (rError.IsError())
        return nullptr;
    // One field has one kind, so every row's data has the same scale. A read error ends the
    // walk; the rows added before it are the sum.
    zpError read(0);
    for (uint32_t row = firstRow; row <= lastRow && read.IsOK(); ++row) {
        const zccValue* value = form->GetValue(read, field, uint16_t(row), false);
        if (read.IsError() || value == nullptr || !IsNumberKind(value->GetType()))
            continue;
        if (!any) {
            type = value->GetType();
            flags = value->GetFlags();
            any = true;
        }
        total += int32_t(value->GetData());
    }
    form->UnlockValues();
    rError = read;
    if (!any)
        return nullptr;
    if (total > std::numeric_limits<int32_t>::max() || total < std::numeric_limits<int32_t>::min()) {
        rError = zpCodedError(9, kThisFile, __LINE__, nullptr);
        return nullptr;
    }
    zpError made(0);
    auto* sum = new zccValue(made, type, uint32_t(int32_t(total)), flags);
    if (made.IsError()) {
        delete sum;
        rError = made;
        return nullptr;
    }
    return sum;
}
