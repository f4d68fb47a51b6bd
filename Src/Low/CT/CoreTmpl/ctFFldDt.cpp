// Fixed per-field data.
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

#include "Src/Low/P/Primary/pExcept.h"

// Finds a field by binary search in a fixed list, which must therefore be in ascending key order.
// One template serves both entry types, and GetFieldData turns a miss into error 200.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFFldDt";

namespace {
template <class Entry>
bool SearchFix(const zctAttFixListBase& list, Entry& entry, uint16_t key, zpError& rError)
{
    // Signed 32-bit bounds let an empty list start with high at -1, which skips the loop.
    int32_t low = 0, high = int32_t(list.GetCount()) - 1;
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        zpError error = list.GetAt(uint16_t(mid), entry);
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
}  // namespace

bool zctSearchFixFieldEntry(const zctAttFixListBase& list, zctFixFieldIndex& entry, uint16_t key, zpError& rError)
{
    return SearchFix(list, entry, key, rError);
}

bool zctSearchFixFieldEntry(const zctAttFixListBase& list, zctFixFieldArrayIndex& entry, uint16_t key,
                            zpError& rError)
{
    return SearchFix(list, entry, key, rError);
}

zpError zctFixedSizeFieldData::GetFieldData(uint16_t field, zctAttFixElemBase& element) const
{
    zctFixFieldIndex entry(element);
    zpError error(0);
    // Covers two outcomes: a match returns the untouched 0, and a failed GetAt returns its own
    // error. A plain miss goes on to 200.
    if (zctSearchFixFieldEntry(*this, entry, field, error) || error.IsError())
        return error;
    return zpError(zpExceptionBase(200, kThisFile, 112, false));
}
