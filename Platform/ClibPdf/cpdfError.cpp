// The kit's error reporting: the default handler, installing one and the global report.

#include "Platform/ClibPdf/cpdfError.h"

#include <cstdio>

namespace {
// Passes each error report to the one handler kept in gHandler. It starts null, so reports are
// dropped until a handler is installed, and that includes cpdf_DefaultErrorHandler.
CPDFerrorHandler gHandler = nullptr;
}

void cpdf_DefaultErrorHandler(int level, const char* module, const char* format, va_list args)
{
    if (level >= 0)
        return;
    std::fprintf(stderr, "%s: ", module ? module : "");
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

CPDFerrorHandler cpdf_InstallErrorHandler(CPDFerrorHandler handler)
{
    // Returned so that a caller can put the old handler back later.
    CPDFerrorHandler previous = gHandler;
    gHandler = handler;
    return previous;
}

CPDFerrorHandler cpdf_CurrentErrorHandler() { return gHandler; }

void cpdf_GlobalError(int level, const char* module, const char* format, ...)
{
    if (!gHandler)
        return;
    va_list args;
    va_start(args, format);
    gHandler(level, module, format, args);
    va_end(args);
}
