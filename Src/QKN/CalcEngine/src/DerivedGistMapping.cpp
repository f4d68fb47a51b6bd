// The whole of DerivedGistMapping: derived roles, configurations and constants mapped to the base gist.

#include "Src/QKN/CalcEngine/src/DerivedGistMapping.h"

#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"

#include <boost/tokenizer.hpp>

namespace qkn {

namespace {

bool FirstDerivedFor(const std::vector<DerivedGistMapping::NameMapping>& mappings, const std::string& base,
                     std::string& derived)
{
    for (const auto& [mine, theirs] : mappings)
        if (theirs == base) {
            derived = mine;
            return true;
        }
    return false;
}

} // namespace

std::vector<std::string> SplitConfigurationList(const std::string& text)
{
    boost::escaped_list_separator<char> separator('\\', ',', '"');
    boost::tokenizer<boost::escaped_list_separator<char>> tokens(text, separator);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

void DerivedGistMapping::AddConstantInputMapping(ConstantInput entry)
{
    entry.nodeId = DerivedGistConstantValueId(constantInputs.size());
    constantInputs.push_back(std::move(entry));
}

void DerivedGistMapping::AddConstantConfigurationMapping(const std::string& mappedName, int32_t type,
                                                         const std::string& constant)
{
    constantConfigurations.push_back(ConstantConfiguration{mappedName, type, constant});
}

bool DerivedGistMapping::FindDerivedConfigurationFor(const std::string& baseName, std::string& derived) const
{
    return FirstDerivedFor(configurationMappings, baseName, derived);
}

bool DerivedGistMapping::FindDerivedPertinentDataFor(const std::string& baseName, std::string& derived) const
{
    return FirstDerivedFor(pertinentDataMappings, baseName, derived);
}

bool DerivedGistMapping::FindDerivedScenarioFor(const std::string& baseId, std::string& derived) const
{
    return FirstDerivedFor(scenarioMappings, baseId, derived);
}

bool DerivedGistMapping::GetConstantConfigurationFor(const std::string& baseName, std::string& constant) const
{
    for (const ConstantConfiguration& entry : constantConfigurations)
        if (entry.mappedName == baseName) {
            constant = entry.valueText;
            return true;
        }
    return false;
}

bool DerivedGistMapping::GetConstantConfigurationsFor(const std::string& baseName,
                                                      std::vector<std::string>& constants) const
{
    bool found = false;
    for (const ConstantConfiguration& entry : constantConfigurations)
        if (entry.mappedName == baseName) {
            constants.push_back(entry.valueText);
            found = true;
        }
    return found;
}

std::vector<std::string> DerivedGistMapping::GetDerivedInputRolesFor(const std::string& baseRole) const
{
    std::vector<std::string> roles;
    for (const auto& [role, mapped] : inputMappings)
        if (mapped == baseRole)
            roles.push_back(role);
    return roles;
}

std::vector<DerivedGistMapping::ConstantInput> DerivedGistMapping::GetConstantInputsFor(const std::string& baseRole) const
{
    std::vector<ConstantInput> constants;
    for (const ConstantInput& constant : constantInputs)
        if (constant.mappedRole == baseRole)
            constants.push_back(constant);
    return constants;
}

std::vector<std::string> DerivedGistMapping::ExpandVariableScenarios(const GistDefinition& base) const
{
    std::vector<std::string> names;
    for (const auto& [prefix, configuration] : base.GetVariableScenarios())
        for (const ConstantConfiguration& constant : constantConfigurations)
            if (constant.mappedName == configuration)
                for (const std::string& field : SplitConfigurationList(constant.valueText))
                    names.push_back(prefix + field);
    return names;
}

} // namespace qkn
