// How the window-free facades raise their failures: a zpError exception with
// a context naming the facade's source file.
#pragma once

#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace fefacade {

[[noreturn]] inline void RaiseCoded(const char* file, Error_t_t code, unsigned line, const std::string& message)
{
    zpError error(zpExceptionBase(code, file, line, true));
    error.AddContext(zpCStringContext(file, line, "%s", message.c_str()));
    error.Throw();
}

inline void RaiseIfError(const char* file, zpError& error, unsigned line)
{
    if (error.IsOK())
        return;
    error.AddContext(zpErrorContextBase(file, line));
    error.Throw();
}

// The printed form of an error, its parts separated by line breaks.
std::string PrintedError(const zpError& error);

} // namespace fefacade
