// qkn::RequestContext: the properties of one engine request (name/value
// pairs in the order they were added) and the generator that makes its
// UUIDs. qkn::ExplanationOptions: how an explanation is to be produced.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class RequestContext {
public:
    using Properties = std::vector<std::pair<std::string, std::string>>;

    RequestContext() = default;
    explicit RequestContext(std::shared_ptr<UUIDGenerator::GenerateUUUID> generator)
        : mGenerator(std::move(generator))
    {
    }

    void AddProperty(const std::string& name, const std::string& value) { mProperties.emplace_back(name, value); }
    // Appends (name, a new UUID); InvalidStateException without a generator.
    void SetNewUuid(const std::string& name);
    const Properties& GetProperties() const noexcept { return mProperties; }
    const std::shared_ptr<UUIDGenerator::GenerateUUUID>& GetGenerator() const noexcept { return mGenerator; }
    // The properties as the node set's requests take them.
    CalcRequestProperties ToRequestProperties() const { return CalcRequestProperties(mProperties); }

private:
    Properties mProperties;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mGenerator;
};

} // namespace qkn
