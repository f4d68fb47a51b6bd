// qkn::DerivedGistMapping: how a derived gist feeds its base gist (which
// derived role or configuration stands in which base one, the constants the
// base gets, and how base scenarios and pertinent data are renamed), with the
// look-ups its proxy, load context and explanation context make from the
// base gist's side. Every list keeps document order; look-ups take the first
// match.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class GistDefinition;

// The fields of a comma-separated configuration constant (backslash escapes,
// double quotes; empty fields count). A malformed escape throws
// boost::escaped_list_error.
std::vector<std::string> SplitConfigurationList(const std::string& text);

// A name in the derived gist and the base gist's name it stands for.
struct GistNameMapping {
    std::string name;
    std::string mappedName;

    const std::string& GetName() const { return name; }
    const std::string& GetMappedName() const { return mappedName; }
    bool operator==(const GistNameMapping&) const = default;
};

struct DerivedGistMapping {
    struct ConstantInput {
        std::string mappedRole;
        int32_t valueType = 0;
        bool blank = false;
        std::string id;
        std::string text;
        // The constant as read and post-processed; shared between copies of the mapping.
        ValuePtr value;
        // "/DerivedGistConstantValue" and the position among the constant inputs.
        std::string nodeId;

        const std::string& GetMappedRole() const { return mappedRole; }
        const std::string& GetId() const { return id; }
        // A fresh copy, never the shared one.
        ValuePtr GetValue() const { return value ? value->Clone() : ValuePtr(); }
        std::string GetNodeId(const std::string& prefix) const { return prefix + nodeId; }
    };
    struct ConstantConfiguration {
        std::string mappedName;
        int32_t valueType = 0;
        std::string valueText;

        const std::string& GetMappedName() const { return mappedName; }
        int32_t GetType() const { return valueType; }
        const std::string& GetConstant() const { return valueText; }
    };
    using NameMapping = GistNameMapping;

    std::string baseGist;
    std::vector<NameMapping> inputMappings;
    std::vector<ConstantInput> constantInputs;
    std::vector<NameMapping> configurationMappings;
    std::vector<ConstantConfiguration> constantConfigurations;
    std::vector<NameMapping> pertinentDataMappings;
    std::vector<NameMapping> scenarioMappings;

    void SetBaseGistName(const std::string& name) { baseGist = name; }
    const std::string& GetBaseGistName() const { return baseGist; }
    void AddInputMapping(const std::string& role, const std::string& mappedRole)
    {
        inputMappings.push_back(NameMapping{role, mappedRole});
    }
    void AddConfigurationMapping(const std::string& name, const std::string& mappedName)
    {
        configurationMappings.push_back(NameMapping{name, mappedName});
    }
    void AddPertinentDataMapping(const std::string& name, const std::string& mappedName)
    {
        pertinentDataMappings.push_back(NameMapping{name, mappedName});
    }
    void AddScenarioMapping(const std::string& id, const std::string& mappedId)
    {
        scenarioMappings.push_back(NameMapping{id, mappedId});
    }
    // Appends the constant with the node id of its position.
    void AddConstantInputMapping(ConstantInput entry);
    void AddConstantConfigurationMapping(const std::string& mappedName, int32_t type, const std::string& constant);

    // From the base gist's side: the derived name of the first mapping of a
    // base name; false when none maps it.
    bool FindDerivedConfigurationFor(const std::string& baseName, std::string& derived) const;
    bool FindDerivedPertinentDataFor(const std::string& baseName, std::string& derived) const;
    bool FindDerivedScenarioFor(const std::string& baseId, std::string& derived) const;
    bool GetConstantConfigurationFor(const std::string& baseName, std::string& constant) const;
    // Appends every constant given to the base configuration.
    bool GetConstantConfigurationsFor(const std::string& baseName, std::vector<std::string>& constants) const;
    std::vector<std::string> GetDerivedInputRolesFor(const std::string& baseRole) const;
    std::vector<ConstantInput> GetConstantInputsFor(const std::string& baseRole) const;

    // The names the base gist's variable scenarios take here: each prefix
    // followed by each field of the constants given to its configuration.
    std::vector<std::string> ExpandVariableScenarios(const GistDefinition& base) const;
};

using ConstantInputMapping = DerivedGistMapping::ConstantInput;
using ConstantConfigurationMapping = DerivedGistMapping::ConstantConfiguration;

} // namespace qkn
