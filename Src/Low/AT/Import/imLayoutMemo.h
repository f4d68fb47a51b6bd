// Layouts measured before, for bytes that are bound again and again.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// A mapping's statements are bound anew for every imported instance, and each
// bind walks the same stored bytes. An entry keeps a copy of the bytes it
// found sound, so it answers only for the very same bytes: a template that is
// unloaded, changed or loaded elsewhere is walked again.
class zimLayoutMemo {
public:
    // True when the total bytes at p were found sound before.
    bool Knows(const uint8_t* p, uint32_t total) const
    {
        const Entry& e = mEntries[Slot(p)];
        return e.at == p && e.bytes.size() == total && std::memcmp(e.bytes.data(), p, total) == 0;
    }
    // Keeps the total bytes at p as sound (silently not, without memory).
    void Remember(const uint8_t* p, uint32_t total) noexcept
    {
        Entry& e = mEntries[Slot(p)];
        try {
            e.bytes.assign(p, p + total);
            e.at = p;
        } catch (...) {
            e.at = nullptr;
            e.bytes.clear();
        }
    }

private:
    static constexpr size_t kSlots = 256;  // a mapping list's statements, with room
    struct Entry {
        const uint8_t* at = nullptr;
        std::vector<uint8_t> bytes;
    };
    static size_t Slot(const uint8_t* p)
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> 56) % kSlots;
    }
    std::array<Entry, kSlots> mEntries;
};
