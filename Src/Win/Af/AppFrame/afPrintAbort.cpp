// The process-wide print-cancel flag.

#include "Src/Win/Af/AppFrame/afPrintAbort.h"

// Holds the one flag through which a cancel reaches the running print job.
int32_t gPrintUserAbort = 0;

int32_t zafGetPrintUserAbort() { return gPrintUserAbort; }
void zafSetPrintUserAbort() { gPrintUserAbort = 1; }
void zafClearPrintUserAbort() { gPrintUserAbort = 0; }
