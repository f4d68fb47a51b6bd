// Import utilities: the stored text of import objects and two operations on
// copy numbers.
//
// A stored text is a 16-bit length and the characters without terminator;
// every stored import object writes its texts so.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormAddress;
class zosStream;
class zosStreamProcessor;
class zpString;

// Nothing when the stream holds an error already; the stream's status.
zpError zimWriteString(zosStream& stream, const zpString& text);
// An end of stream in place of an empty text's length reads as the empty text.
zpError zimReadString(zosStream& stream, zpString& text);
// The same through a processor; false with rError set when it cannot be read.
bool zimReadText(zpError& rError, zosStreamProcessor& in, zpString& text);
// Fixed-width numbers through a processor; false with rError set when one cannot be read.
bool zimReadU8(zpError& rError, zosStreamProcessor& in, uint8_t& value);
bool zimReadI16(zpError& rError, zosStreamProcessor& in, int16_t& value);
bool zimReadU32(zpError& rError, zosStreamProcessor& in, uint32_t& value);
// Whether count records of at least minBytes each can still follow in the
// stream (the position is kept); else false with 146 in rError, so that a
// damaged count never allocates what the stream cannot hold.
bool zimCountFits(zpError& rError, zosStreamProcessor& in, uint32_t count, uint32_t minBytes);
// The copy number of the first form from start up through its parents whose
// template names form's template (the first of strings 14 and 15); 0 when none.
uint16_t zimGetAncestorCopyNumber(zpError& rError, const zccForm* form, const zccForm* start);
// The innermost level with a copy number gets that number plus 1; 532 when no level has one.
zpError zimIncrementLastCopy(zccFormAddress& address);
