// The engine's UUIDs drawn from the pooled identifier bytes (issue #234): each
// text is the source's next sixteen bytes, formatted as the plain snprintf did.
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include "Platform/Win32/Win32Random.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string PlainText(const uint8_t* from)
{
    uint8_t b[16];
    std::memcpy(b, from, sizeof b);
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

// Restores the system's source whatever the test does.
struct SourceGuard {
    ~SourceGuard() { fvplatform::SetStrongRandomSource({}); }
};

TEST(UUIDGenerator, EachTextIsTheSourcesNextBytesAsThePlainFormatGivesThem)
{
    SourceGuard guard;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        std::vector<uint8_t> given;
        // Some seeds give bytes of one value, so every nibble and the fixed bits are seen alone.
        fvplatform::SetStrongRandomSource([&](void* buffer, size_t length) {
            auto* out = static_cast<uint8_t*>(buffer);
            for (size_t i = 0; i < length; ++i)
                out[i] = seed % 3 == 0 ? uint8_t(0xFF * (seed % 2)) : uint8_t(random());
            given.insert(given.end(), out, out + length);
            return true;
        });
        UUIDGenerator::GenerateUUUID generator;
        // Past the end of one pool, so a refill is met in the middle of the run.
        const size_t count = 300 + seed * 37;
        for (size_t i = 0; i < count; ++i) {
            const std::string text = generator.NewUUID();
            ASSERT_GE(given.size(), (i + 1) * 16) << "seed " << seed << " uuid " << i;
            ASSERT_EQ(text, PlainText(given.data() + i * 16)) << "seed " << seed << " uuid " << i;
        }
        EXPECT_TRUE(generator.IsSeeded());
    }
}

TEST(UUIDGenerator, AFailingSourceThrowsAndLeavesTheGeneratorUnseeded)
{
    SourceGuard guard;
    fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    UUIDGenerator::GenerateUUUID generator;
    EXPECT_THROW((void)generator.NewUUID(), qkn::CalcException);
    EXPECT_FALSE(generator.IsSeeded());
}

} // namespace
