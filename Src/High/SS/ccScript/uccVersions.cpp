// The script format version read from its text.

#include "Src/High/SS/ccScript/uccVersions.h"

#include "Src/Low/P/Primary/pErrCtx.h"

// Accepts a single character and subtracts '0', so "3" gives 3, while "03" already fails on its
// length.
void zuccVersions::SetFromText(zpError& rError, const zpString& text)
{
    rError = 0;
    if (text.GetLength() == 1 && text.GetAt(0) >= '1' && text.GetAt(0) <= '4') {
        mVersion = uint32_t(text.GetAt(0) - '0');
        return;
    }
    rError = 10265;
    rError.AddContext(zpCStringContext("Src/High/SS/ccScript/uccVersions", __LINE__, "unknown script version"));
}
