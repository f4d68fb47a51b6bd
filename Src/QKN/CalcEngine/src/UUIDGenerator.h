// UUIDGenerator::GenerateUUUID: the engine's source of new random UUIDs
// (version 4, the 36-character lower-case text), shared by the working
// memory, the data sources and the writers of one run. The bytes come from
// the platform's strong random source (its pooled identifier bytes), never
// from a clock-seeded generator.
#pragma once

#include <cstdint>
#include <string>

namespace UUIDGenerator {

class GenerateUUUID {
public:
    GenerateUUUID() = default;
    GenerateUUUID(const GenerateUUUID&) = delete;
    GenerateUUUID& operator=(const GenerateUUUID&) = delete;

    // Throws qkn::CalcException when the random source fails.
    std::string NewUUID();
    std::string operator()() { return NewUUID(); }
    bool IsSeeded() const noexcept { return mSeeded; }
    // The 36-character lower-case text of sixteen bytes, grouped 8-4-4-4-12.
    static std::string UuidText(const uint8_t* bytes);

private:
    // Set on first use, when the source first answered.
    bool mSeeded = false;
};

} // namespace UUIDGenerator
