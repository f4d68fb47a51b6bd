// Feeds the bytes to the Cx readers (current and legacy) as one compressed
// buffer, then compresses them at a level from the first byte and checks that
// they expand back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Src/Low/P/OSFS/osCx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kCxMaxSize)
        return 0;
    static std::vector<uint8_t> work(kCxDefaultWork), out(kCxMaxSize), packed(65300);
    const uint16_t n = static_cast<uint16_t>(size);
    // The output size comes from the input too, so that short outputs are tried.
    const uint16_t room = size > 1 && (data[size - 1] & 1) ? static_cast<uint16_t>(data[size - 1] * 97) : kCxMaxSize;
    // An output area of exactly that size, so that a write past it shows.
    std::vector<uint8_t> exact(room);
    uint16_t r = CxExpand(exact.data(), room, data, n, work.data(), kCxDefaultWork);
    if (r != kCxErrCorrupt && r > room)
        std::abort();
    r = CxExpandLegacy(exact.data(), room, data, n, work.data(), kCxDefaultWork);
    if (r != kCxErrCorrupt && r > room)
        std::abort();

    const uint16_t level = static_cast<uint16_t>(1 + data[0] % 5);
    const uint16_t c = CxCompress(level, packed.data(), kCxMaxSize, data, n, work.data(), kCxDefaultWork);
    if (CxIsError(c) || c > n)
        std::abort();
    if (c < n) {
        if (CxExpand(out.data(), n, packed.data(), c, work.data(), kCxDefaultWork) != n ||
            std::memcmp(out.data(), data, n) != 0)
            std::abort();
    }
    return 0;
}
