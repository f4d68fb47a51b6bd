// The engine's version 4 UUIDs.

#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include "Platform/Win32/Win32Random.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <cstdint>
#include <cstdio>

namespace UUIDGenerator {

std::string GenerateUUUID::NewUUID()
{
    uint8_t b[16];
    if (!fvplatform::GetStrongRandomBytes(b, sizeof b))
        throw qkn::CalcException("No random source for a new UUID");
    mSeeded = true;
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace UUIDGenerator
