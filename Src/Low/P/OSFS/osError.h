// OS error mapping: system error numbers become the framework's error codes.
//
// The file layer meets the run-time library's errno and the system's last
// error; callers want one code that says what went wrong (not found, access
// denied, sharing violation, disk full). MapOSError turns a system error
// number into that code through a fixed table and falls back to a code the
// caller chooses for numbers it does not know.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

// The error number of the last failed run-time or system call.
uint32_t GetOSErrorNumber();
// MapOSError (GetOSErrorNumber (), defaultCode).
zpError MakeOSError(uint16_t defaultCode);
// The table's code carried by an exception of this module; 0 for 0; any other
// number gives defaultCode as a bare code.
zpError MapOSError(uint32_t osError, uint16_t defaultCode);
// After a failed safe save: the code a file stream would have reported for
// it, writeCode when the system left no number; never success.
zpError MakeSaveError(uint16_t writeCode);

// An error whose exception names the raising source file and line; record
// takes a back trace and stores the code as the "ErrorCode" property. Falls
// back to the bare code when no memory is left for the exception.
zpError zosMakeError(Error_t_t code, const char* sourceFile, uint32_t line, bool record = true);
// The same with a message context.
zpError zosMakeError(Error_t_t code, const char* sourceFile, uint32_t line, bool record, const char* text);
