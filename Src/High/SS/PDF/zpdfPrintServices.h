// What PDF pages share with the document: the process-wide print-cancelled
// flag with its check, and the document's watermark settings.
#pragma once

#include "Src/Low/P/Primary/pString.h"

void zpdfSetPrintCancelled(bool cancelled);
bool zpdfIsPrintCancelled();
// Raises the integer 10290 when printing was cancelled; every page operation
// runs it first and reports the error.
void zpdfCheckPrintCancelled();

// Colours 0 to 1, angle in degrees, size a scale factor, position in points.
struct zpdfWatermarkSettings {
    zpString text;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    float angle = 0.0f;
    float size = 1.0f;
    float x = 0.0f, y = 0.0f;
};
