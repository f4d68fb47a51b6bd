// What the form display counts ask of a form.
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"

bool zccForm::HasNoEstimates(zpError& rError)
{
    if (rError.IsError())
        return false;
    constexpr uint16_t kEstimatedOrOverride = 0x90;
    LockValues(rError);
    if (rError.IsError())
        return false;
    bool clean = true;
    const uint16_t count = GetValueCount();
    for (uint16_t i = 0; i < count && clean && rError.IsOK(); ++i) {
        const zccFormValue* value = GetValueAt(rError, i);
        if (value != nullptr && (value->GetStateFlags() & kEstimatedOrOverride) != 0)
            clean = false;
    }
    UnlockValues();
    return rError.IsOK() && clean;
}

bool zccForm::IsCountExempt(zpError& rError)
{
    if (rError.IsError())
        return false;
    const bool data = HasEnteredData(rError);
    const bool marked = !data && rError.IsOK() && HasPORValue(rError);
    return rError.IsOK() && !data && !marked;
}
