// The kit's error reporting: one installed handler receives every report.
//
// Levels below 0 are serious (-2 failed memory requests); 1 to 3 are warnings
// and errors the operation also answers with a return value. Without a
// handler reports are dropped; the kit never stops the process itself.
#pragma once

#include <cstdarg>

using CPDFerrorHandler = void (*)(int level, const char* module, const char* format, va_list args);

// Writes serious reports to stderr, the rest nowhere.
void cpdf_DefaultErrorHandler(int level, const char* module, const char* format, va_list args);
// Installs the handler (null drops reports) and returns the previous one.
CPDFerrorHandler cpdf_InstallErrorHandler(CPDFerrorHandler handler);
CPDFerrorHandler cpdf_CurrentErrorHandler();
void cpdf_GlobalError(int level, const char* module, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
