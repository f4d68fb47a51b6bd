// zctPrintParameters: the "CWFP" print-parameter text of a form (id string 17).
//
// The text packs two flags and up to five one-digit numbers, one per print
// kind, behind a two-digit version; a full stop ends it.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctPrintParameters {
public:
    zctPrintParameters() { SetDefaults(); }
    void SetDefaults();
    // 10265 for a text that is not a print-parameter text of version 0 to 2.
    zpError Parse(const char* text);
    // Print kinds 1 to 5; 0 for any other kind.
    uint16_t GetNumber(uint16_t printKind) const;

    uint16_t mFlagA = 1;
    uint16_t mFlagB = 1;
    uint16_t mNumbers[5] = {1, 2, 2, 2, 1};
};

// "1": flag set; "2" and a text: flag set and the text; null text: error 4.
zpError zctParsePrintOption(bool& flag, zpString& out, const char* text);
