// The process-wide print-cancelled flag and its check.

#include "Src/High/SS/PDF/zpdfPrintServices.h"

namespace {
bool gCancelled = false;
}

void zpdfSetPrintCancelled(bool cancelled) { gCancelled = cancelled; }
bool zpdfIsPrintCancelled() { return gCancelled; }

void zpdfCheckPrintCancelled()
{
    if (gCancelled)
        throw int(10290);
}
