// What the payroll layer's submit, print and stepping commands take from
// navigation: the calculation check, the number of errors and the summary.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zafDocument;

// The check values every submit, print and stepping command waits with.
inline constexpr uint16_t knvCalcCheckThreshold = 25;
inline constexpr uint16_t knvCalcCheckMessage = 10546;
inline constexpr uint32_t knvCalcCheckMinimumDisplay = 500;

// Waits, under a wait cursor, until the queued calculations are done; the
// wait's error when they did not complete.
zpError znvCheckCalculationsDone(zpError& rError);
// The errors the application's error list holds (of its current form set).
uint16_t znvGetErrorCount();
// Opens the document's error summary; false when it has none.
bool znvShowDocumentErrorSummary(zafDocument* document);
