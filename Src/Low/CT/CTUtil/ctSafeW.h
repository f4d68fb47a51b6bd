// Writing template cache files: little-endian fields, and a save beside the target renamed over it.
//
// The caches are rebuilt from the templates when missing, so a failed write
// must leave no file at all rather than a half-written one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Src/Low/P/OSFS/osFStream.h"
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

// Opens "<path>.tmp", lets write fill it, closes it and renames it over path.
// The target is removed first; on any failure the temporary is removed too.
zpError zctWriteReplacing(const zosPath& path, const std::function<zpError(zosOFStream&)>& write);
