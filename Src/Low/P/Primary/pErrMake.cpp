// zpCodedError and zpRaisedError.

#include "Src/Low/P/Primary/pErrMake.h"

#include <new>

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

zpError zpCodedError(Error_t_t code, const char* sourceFile, uint32_t line, const char* text)
{
    zpError error(code);
    if (text != nullptr)
        error.AddContext(zpCStringContext(sourceFile, line, text));
    return error;
}

zpError zpRaisedError(Error_t_t code, const char* sourceFile, uint32_t line, bool record, const char* text)
{
    zpError error(code);
    try {
        error = zpError(zpExceptionBase(code, sourceFile, line, record));
    } catch (const std::bad_alloc&) {
        // The plain code still tells the caller what failed.
    }
    if (text != nullptr)
        error.AddContext(zpCStringContext(sourceFile, line, text));
    return error;
}
