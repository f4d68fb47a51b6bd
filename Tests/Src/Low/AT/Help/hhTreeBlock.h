// Test support: the block of a help code tree as attribute 8002 lays it out.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace hhtest {

// Dictionary id, the inner nodes (child on a 1 bit, child on a 0 bit) and the phrase count.
inline std::vector<uint8_t> Tree(uint32_t dictionary, const std::vector<std::pair<uint16_t, uint16_t>>& nodes,
                                 uint16_t phrases)
{
    std::vector<uint8_t> b;
    auto put = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    put(static_cast<uint16_t>(dictionary & 0xFFFF));
    put(static_cast<uint16_t>(dictionary >> 16));
    put(static_cast<uint16_t>(nodes.size()));
    for (const auto& n : nodes) {
        put(n.first);
        put(n.second);
    }
    put(phrases);
    return b;
}

}  // namespace hhtest
