// Variable per-field-array data.
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

// Looks up one array entry by its index and binds the caller's element to that entry's data.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctVFADt";

zpError zctVarSizeFieldArrayData::GetFieldData(uint16_t arrayIndex, zctAttVarElemBase& element) const
{
    zctVarFieldArrayIndex entry(element);
    return zctFindVarFieldEntry(*this, entry, arrayIndex, kThisFile);
}
