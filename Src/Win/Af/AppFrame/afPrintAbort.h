// The process-wide print-cancel flag: set by the print-abort dialog's Cancel,
// cleared when a print run starts, read by the printing loops and painters.
//
// Every print run of the process shares this one flag; printing happens on
// the user-interface thread, so it needs no lock.
#pragma once

#include <cstdint>

// Non-zero once the user cancelled printing.
extern int32_t gPrintUserAbort;

int32_t zafGetPrintUserAbort();
void zafSetPrintUserAbort();
void zafClearPrintUserAbort();
