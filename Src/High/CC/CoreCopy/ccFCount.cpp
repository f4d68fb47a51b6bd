// What the form display counts ask of a form.
#include "Src/High/CC/CoreCopy/ccForm1.h"

bool zccForm::HasNoEstimates(zpError& rError)
{
    // The estimated (16) and overridden (128) value flags: the marked-values test.
    return rError.IsOK() && HasNoMarkedValues(rError);
}

bool zccForm::IsCountExempt(zpError& rError)
{
    if (rError.IsError())
        return false;
    const bool data = HasEnteredData(rError);
    const bool marked = !data && rError.IsOK() && HasPORValue(rError);
    return rError.IsOK() && !data && !marked;
}
