// Fixed per-field data.
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFFldDt";

bool zctFixedSizeFieldData::Search(uint16_t key, zctAttFixElemBase& element, zpError& rError) const
{
    zctFixFieldIndex entry(element);
    int32_t low = 0, high = int32_t(GetCount()) - 1;
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        zpError error = GetAt(uint16_t(mid), entry);
        if (error.IsError()) {
            rError = error;
            return false;
        }
        if (entry.GetKey() == key) {
            entry.BindInner();
            return true;
        }
        if (entry.GetKey() < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return false;
}

zpError zctFixedSizeFieldData::FindEntry(uint16_t key, zctAttFixElemBase& element, const char* file,
                                         uint32_t line) const
{
    zpError error(0);
    if (Search(key, element, error) || error.IsError())
        return error;
    return zpError(zpExceptionBase(200, file, line, false));
}

zpError zctFixedSizeFieldData::GetFieldData(uint16_t field, zctAttFixElemBase& element) const
{
    return FindEntry(field, element, kThisFile, 112);
}
