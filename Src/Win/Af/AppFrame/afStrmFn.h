// Texts and form ids on binary streams as a one-byte length and the characters.
//
// The trial-balance import model stores the text and id fields of its records
// this way. The length byte always equals the number of characters that
// follow: a text that does not fit one byte is refused, never cut.
#pragma once

#include "Src/Low/P/Primary/pError.h"

class zctFormID;
class zosStream;
class zosStreamProcessor;
class zpString;

// Longest text the one-byte length can describe.
inline constexpr uint32_t kztbMaxStringLength = 255;

// The length byte and the characters; code 6 for a text over 255 characters
// (nothing is written), otherwise the stream's status.
zpError ztbWriteString(zpError& result, zosStream& out, const zpString& text);
// Fills text; the stream's status (146 when the stream ends early).
zpError ztbReadString(zpError& result, zosStreamProcessor& in, zpString& text);
// The id's characters up to its first blank; 0 alone for a blank id.
zpError ztbWriteFormID(zpError& result, zosStream& out, const zctFormID& id);
// Fills id (upper-cased, blank-padded); a stored length above 8 is code 120
// and no character is read.
zpError ztbReadFormID(zpError& result, zosStreamProcessor& in, zctFormID& id);
