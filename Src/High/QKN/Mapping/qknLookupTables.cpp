// The key shape of the read's look-up tables.
#include "Src/High/QKN/Mapping/qknLookupTables.h"

#include <cstdint>

namespace qkn {

size_t ShapeHash(std::string_view key) noexcept
{
    // FNV-1a over the characters outside the brackets; each "[]" pair still counts, so
    // "A[1]B" and "AB" differ.
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    };
    for (size_t i = 0; i < key.size(); ++i) {
        mix(key[i]);
        if (key[i] != '[')
            continue;
        const size_t close = key.find(']', i + 1);
        if (close == std::string_view::npos)
            break;
        i = close;
        mix(']');
    }
    return static_cast<size_t>(hash);
}

} // namespace qkn
