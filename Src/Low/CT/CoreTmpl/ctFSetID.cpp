// The form-set-id section cursor.
#include "Src/Low/CT/CoreTmpl/ctFSetID.h"

#include "Src/Low/P/Primary/pExcept.h"

// Fetches one string of the section by an index from 0, which must lie below the count before the
// base cursor runs.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFSetID";

zpError zctFormSetIDSection::GetAt(uint16_t index, zctAttString& element) const
{
    if (index >= GetCount())
        return zpError(zpExceptionBase(5, kThisFile, 149, false));
    return zctAttVarListPartBase::GetAt(index, element);
}
