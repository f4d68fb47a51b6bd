// System error numbers mapped to the framework's error codes.

#include "Src/Low/P/OSFS/osError.h"

#include <cerrno>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns a failed run-time or system call into a framework error: errno decides where the system
// number comes from, a fixed table translates it, and the matching code is raised under this
// module's name. The number is read from state the failed call left behind, so ask for it before
// another call can overwrite that state.
static const char kThisFile[] = "Src/Low/P/OSFS/osError";

zpError zosMakeError(Error_t_t code, const char* sourceFile, uint32_t line, bool record)
{
    return zpRaisedError(code, sourceFile, line, record);
}

zpError zosMakeError(Error_t_t code, const char* sourceFile, uint32_t line, bool record, const char* text)
{
    return zpRaisedError(code, sourceFile, line, record, text);
}

uint32_t GetOSErrorNumber()
{
    int error = errno;
    switch (error) {
    case 2:
    case 9:
    case 13:
    case 17:
    case 28: {
        // A recorded value of 0 carries no reason, so the system's last error is used instead.
        uint32_t recorded = fvplatform::DosErrno();
        return recorded != 0 ? recorded : GetLastError();
    }
    case 24:
        // errno 24 skips both sources: it becomes system number 4, which MapOSError turns into
        // code 123.
        return 4;
    default:
        return GetLastError();
    }
}

zpError MakeOSError(uint16_t defaultCode)
{
    return MapOSError(GetOSErrorNumber(), defaultCode);
}

zpError MakeSaveError(uint16_t writeCode)
{
    // MapOSError answers 0 with success, which would hide the failed save, so writeCode is raised
    // in that case.
    const zpError error = MakeOSError(writeCode);
    return error.IsError() ? error : zosMakeError(writeCode, kThisFile, __LINE__, true);
}

zpError MapOSError(uint32_t osError, uint16_t defaultCode)
{
    Error_t_t code = 0;
    switch (osError) {
    case 0: return zpError(0);
    case 2: code = 117; break;
    case 3: code = 122; break;
    case 4: code = 123; break;
    case 5: code = 124; break;
    case 8: code = 3; break;
    case 15: code = 125; break;
    case 16: code = 126; break;
    case 19: code = 127; break;
    case 21: code = 128; break;
    case 25: code = 111; break;
    case 26: code = 129; break;
    case 28: code = 130; break;
    case 32: code = 131; break;
    case 33: code = 132; break;
    case 34: code = 133; break;
    case 61: code = 134; break;
    case 63: code = 135; break;
    case 65: code = 124; break;
    case 80: code = 136; break;
    case 112: code = 144; break;
    case 183: code = 136; break;
    // An unlisted number returns the caller's code with no exception attached.
    default: return zpError(defaultCode);
    }
    // Missing files and paths are ordinary answers: no "ErrorCode" property.
    return zosMakeError(code, kThisFile, __LINE__, code != 117 && code != 122);
}
