// hhUtil: the help subsystem's error codes, text styles, stored-record items,
// short strings and the comparisons of its sorted lists.
//
// Help records on streams are line-oriented: every number, id and counted text
// is followed by a line feed, and a reader skips through the end of the line
// after each item. Readers take only the bytes the stream holds: a counted
// text is read byte by byte, so a damaged count ends in a coded error at the
// end of the stream, never in an allocation of the stored size.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// Error codes of help.
inline constexpr Error_t_t khhErrNoMemory = 3;
inline constexpr Error_t_t khhErrNotInTable = 213;
inline constexpr Error_t_t khhErrBadRow = 805;
inline constexpr Error_t_t khhErrExtRefNotFound = 11301;
inline constexpr Error_t_t khhErrExtRefNoList = 11302;
inline constexpr Error_t_t khhErrNoLevels = 11303;
inline constexpr Error_t_t khhErrUnknownContentKind = 11310;
inline constexpr Error_t_t khhErrNoHelp = 11312;
inline constexpr Error_t_t khhErrFormSetWithoutHelp = 11314;
inline constexpr Error_t_t khhErrMalformedRecord = 11315;
inline constexpr Error_t_t khhErrNamePoolFull = 11316;
inline constexpr Error_t_t khhErrUnknownStyle = 11317;
inline constexpr Error_t_t khhErrAmountMode = 11318;
// A text too long for its stored 16-bit count.
inline constexpr Error_t_t khhErrTextTooLong = 5;

// The twenty text styles: 0 "None" ... 19 "Italic"; above 19 an empty name.
inline constexpr uint32_t khhStyleCount = 20;
const char* zhhStyleName(uint32_t style) noexcept;
// The keyword of a style ("none" ... "italic"); empty above 19.
const char* zhhStyleKeyword(uint32_t style) noexcept;

// --- stored-record items; each does nothing once rError holds an error and
// leaves the stream's error (or a coded one) in rError ---
void zhhWriteNumber(zpError& rError, zosStream& out, uint16_t value);
void zhhReadNumber(zpError& rError, zosStream& in, uint16_t& value);
void zhhWriteMarker(zpError& rError, zosStream& out, int16_t value);
void zhhReadMarker(zpError& rError, zosStream& in, int16_t& value);
// Eight bytes exactly as held (blank-padded).
void zhhWriteId(zpError& rError, zosStream& out, const char* chars8);
void zhhReadId(zpError& rError, zosStream& in, char* chars8);
// Count (16 bits), line feed, the characters, line feed. A text over 65,535
// characters is refused (error 5) before anything is written.
void zhhWriteText(zpError& rError, zosStream& out, const zpStringBase& text);
void zhhReadText(zpError& rError, zosStream& in, zpString& text);

// Short strings of help-cache records: a 16-bit length and the characters,
// no separator. The reader takes the stored length, bounded by the bytes the
// stream holds.
zpError zhhWriteString(zosStream& out, const zpStringBase& text);
zpError zhhReadString(zosStream& in, zpString& text);

// Three-way comparisons of the sorted help lists.
int zhhCompareFormIDs(const char* a8, const char* b8) noexcept;
int zhhCompareNameNoCase(const zpStringBase& a, const zpStringBase& b) noexcept;

// A coded help error with the place that raised it.
zpError zhhError(Error_t_t code, const char* sourceFile, uint32_t line);

// A numeric text as a dollar amount: mode 0 leaves it, 1 "$1,234", 2
// "$1,234.50", 3 as 1 with "zero" for no dollars, 4 as 2 with "zero" for
// nothing at all. A text that is no number stays as it is; a mode above 4 is
// 11318 for a text that is one.
zpError zhhFormatAmount(zpString& text, uint32_t mode);
