// Fixed per-field-array data.
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

#include "Src/Low/P/Primary/pExcept.h"

// Finds one field array's record; error 200 means the search ended without a match, while a
// failure of the search itself is returned unchanged.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctFFADt";

zpError zctFixSizeFieldArrayData::GetFieldData(uint16_t arrayIndex, zctAttFixElemBase& element) const
{
    zctFixFieldArrayIndex entry(element);
    zpError error(0);
    if (zctSearchFixFieldEntry(*this, entry, arrayIndex, error) || error.IsError())
        return error;
    return zpError(zpExceptionBase(200, kThisFile, 140, false));
}
