// The engine's version 4 UUIDs.

#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include "Platform/Win32/Win32Random.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <cstdint>

namespace UUIDGenerator {

std::string GenerateUUUID::NewUUID()
{
    uint8_t b[16];
    // Pooled: a run makes two a copy, and one system call each was a tenth of a request.
    if (!fvplatform::GetRandomIdentifierBytes(b, sizeof b))
        throw qkn::CalcException("No random source for a new UUID");
    mSeeded = true;
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(36, '-');
    size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            ++at;
        text[at++] = kHex[b[i] >> 4];
        text[at++] = kHex[b[i] & 0x0F];
    }
    return text;
}

} // namespace UUIDGenerator
