// Fixed per-field-array data.
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctFFADt";

zpError zctFixSizeFieldArrayData::GetFieldData(uint16_t arrayIndex, zctAttFixElemBase& element) const
{
    return FindEntry(arrayIndex, element, kThisFile, 140);
}
