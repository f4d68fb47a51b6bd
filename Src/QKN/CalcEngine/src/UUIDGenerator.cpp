// The engine's version 4 UUIDs.

#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include "Platform/Win32/Win32Random.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <cstdint>

namespace UUIDGenerator {

// Written digit by digit: a formatted print of sixteen bytes costs more than the whole UUID's other work.
std::string GenerateUUUID::UuidText(const uint8_t* bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(36, '-');
    size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (at == 8 || at == 13 || at == 18 || at == 23)
            ++at;
        text[at++] = kDigits[bytes[i] >> 4];
        text[at++] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string GenerateUUUID::NewUUID()
{
    uint8_t b[16];
    // Pooled: a run makes two a copy, and one system call each was a tenth of a request.
    if (!fvplatform::GetRandomIdentifierBytes(b, sizeof b))
        throw qkn::CalcException("No random source for a new UUID");
    mSeeded = true;
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    return UuidText(b);
}

} // namespace UUIDGenerator
