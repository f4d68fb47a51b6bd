// Writing template cache files: little-endian fields, a check record, and a save beside the target renamed over it.
//
// The caches are rebuilt from the templates when missing, so a failed write
// must leave no file at all rather than a half-written one. A cache is trusted
// in place of the templates it describes, so every cache file ends with a check
// record (the characters "CK32" and the CRC-32 of every byte before it, low
// byte first): a reader refuses a file whose record is missing or wrong, and
// the cache is made anew.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pError.h"

// The caches store their numbers low byte first.
inline void zctPutLE16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void zctPutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The check record that ends every cache file.
constexpr uint32_t kZctCheckRecordSize = 8;
// Appends the check record over the bytes so far.
void zctAppendCheckRecord(std::vector<uint8_t>& bytes);
// Whether the last 8 of size bytes are the check record of the bytes before them.
bool zctHasCheckRecord(const uint8_t* data, size_t size);

// Lets write fill the file's image, appends the check record, then replaces
// path with it in one step (an exclusive temporary beside it, renamed over it).
// On any failure the target is removed, so that a stale cache is never read.
zpError zctWriteReplacing(const zosPath& path, const std::function<zpError(zosStream&)>& write);
