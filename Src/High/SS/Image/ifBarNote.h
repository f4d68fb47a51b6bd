// zifBarcodeNotice: a 2-D symbol that was left out or printed with records dropped.
//
// The page prints on either way, but a filing form that carries part of its
// data, or none, must not pass as complete: the print image keeps one notice
// per such field and the print run hands them to its outcome.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

struct zifBarcodeNotice {
    zpString formId;              // as the painter was told it
    uint16_t fieldNumber = 0;
    Error_t_t error = 0;          // 0 when the symbol printed
    uint32_t droppedRecords = 0;  // records left out from the end
};
