// The version check of the compiled diagnostics code.
//
// Every diagnostics attribute starts with two big-endian words: the version
// of the code and the lowest engine version that can read it; the body
// follows at offset 8. A version number packs a major version in BCD (bits
// 31-24), minor (23-20), patch (19-16), a stage (15-8: below 0x20 e, 0x20 d,
// 0x40 a, 0x60 b, 0x80 and above final) and a revision (7-0).
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zpString;

inline constexpr Error_t_t kdgErrCodeTooOld = 1109;
inline constexpr Error_t_t kdgErrEngineTooOld = 1110;
inline constexpr uint32_t kdgVersionHeaderSize = 8;

// What this engine reads.
inline constexpr uint32_t kdgReviewCodeVersion = 0x01700000;   // 3400
inline constexpr uint32_t kdgBlockIndexVersion = 0x01008000;   // 3401
inline constexpr uint32_t kdgCodeVersion = 0x03608001;         // 3402
inline constexpr uint32_t kdgReviewRoutineVersion = 0x02008000; // 15000 + index

struct zdgVersionFailure {
    uint32_t engine = 0;
    uint32_t oldestAccepted = 0;
    uint32_t attribute = 0;
    uint32_t needed = 0;
};

// 1109 when the attribute is older than the oldest accepted, 1110 when it
// needs a newer engine (with the "Engine version is too old." context).
// Every check records its numbers as the last failure (zeros on success).
void CheckAttributeVersion(zpError& rError, uint32_t engine, uint32_t oldestAccepted, uint32_t attribute,
                           uint32_t needed, const char* name);
// The last failed check; false when the last check succeeded.
bool GetLastVersionFailure(zdgVersionFailure& out);
// "3.6", "1.7e", "1.2a5", "2.1.5".
void FormatVersion(uint32_t version, zpString& out);

// Reads the header of an attribute block (8 bytes at least) and checks it
// against the engine's version; 203 for a block too short to hold it.
void CheckAttributeHeader(zpError& rError, const uint8_t* data, uint32_t size, uint32_t engine, const char* name,
                          const char* sourceFile);
