// zctAttStringListPart: a string list nested inside other template data.
//
// A kind-0 variable list of length-prefixed strings, read in place; the string
// accessors copy into caller buffers and say when a text does not fit.
#pragma once

#include <cstddef>

#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pString.h"

class zctAttStringListPart : public zctAttVarListPartBase {
public:
    zctAttStringListPart() : zctAttVarListPartBase(0, 0, 0) {}

    // Next string into buffer (with a terminator) when it fits, 1; else an empty buffer and 0.
    bool GetNextString(char* buffer, size_t size);
    bool GetNextString(zpString& text);
    // An index beyond the count gives the empty text; a text that does not fit is 116.
    zpError GetStringChars(uint16_t index, char* buffer, size_t size) const;
    zpError GetString(uint16_t index, zpString& text) const;
};

// Copies element's text and a terminator when size allows; otherwise empties buffer.
bool zctCopyAttString(const zctAttString& element, char* buffer, size_t size);
