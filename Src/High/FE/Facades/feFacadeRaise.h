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

// Runs work; a zpExceptionBase on its way out gets the message as a context and goes on.
template <typename F>
auto WithContext(const char* file, const char* message, unsigned line, F&& work) -> decltype(work())
{
    try {
        return work();
    } catch (zpExceptionBase& e) {
        e.AddContext(zpCStringContext(file, line, "%s", message));
        throw;
    }
}

// The printed form of an error, its parts separated by line breaks.
std::string PrintedError(const zpError& error);

} // namespace fefacade
