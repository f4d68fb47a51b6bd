// The whole of DerivedLoadFromContext: the base gist's questions answered through the mapping.

#include "Src/QKN/CalcEngine/src/DerivedLoadFromContext.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"

namespace qkn {

// Stores handles and reads nothing yet. Each answer is worked out from the mapping and the outer
// context when it is asked for.
DerivedLoadFromContext::DerivedLoadFromContext(LoadFromContext& outer, const GistDefinition& derivedDefinition,
                                               pugi::xml_node baseGistElement)
    : mOuter(&outer), mDerived(&derivedDefinition), mBaseGistElement(baseGistElement)
{
}

// This is the mapping of the derived gist, whose pairs lead from derived to base names. The
// methods below mostly look it up in the other direction.
const DerivedGistMapping& DerivedLoadFromContext::Mapping() const { return mDerived->GetDerivedGistMapping(); }

// Starts with a space and the word mapped, so that it can follow a role name as well as the word
// "not" in the configuration messages.
std::string DerivedLoadFromContext::MappedBy() const
{
    return " mapped by derived gist " + mDerived->GetName() + " (used by " + GetID() + ")";
}

// One derived role present in the outer context is enough. A constant makes the base role present
// even when the node supplies no input for it.
bool DerivedLoadFromContext::IsRolePresent(const std::string& role) const
{
    for (const std::string& derived : Mapping().GetDerivedInputRolesFor(role))
        if (mOuter->IsRolePresent(derived))
            return true;
    return !Mapping().GetConstantInputsFor(role).empty();
}

// Adds up all sources of the base role. If two derived roles map to it with 2 and 1 inputs and
// there is one constant, the count is 4. The Load methods below check their limits against this
// sum.
int32_t DerivedLoadFromContext::GetRoleCount(const std::string& role) const
{
    int32_t count = 0;
    for (const std::string& derived : Mapping().GetDerivedInputRolesFor(role))
        count += mOuter->GetRoleCount(derived);
    return count + static_cast<int32_t>(Mapping().GetConstantInputsFor(role).size());
}

// Checks the count and records nothing, because the outer context already holds the inputs under
// their derived roles.
void DerivedLoadFromContext::LoadOneRole(const std::string& role)
{
    if (GetRoleCount(role) != 1)
        throw InvalidCalcNodeXMLException("Expected exactly one input for role " + role + MappedBy());
}

// Returns whether there is an input: false for none, true for one. A constant together with one
// real input counts as two and throws.
bool DerivedLoadFromContext::LoadZeroOrOneRole(const std::string& role)
{
    const int32_t count = GetRoleCount(role);
    if (count >= 2)
        throw InvalidCalcNodeXMLException("Expected at most one input for role " + role + MappedBy());
    return count == 1;
}

// Any count will do, so the result is dropped. What remains of the call is that an exception from
// the outer context about a derived role still reaches the caller.
void DerivedLoadFromContext::LoadZeroToManyRole(const std::string& role) { GetRoleCount(role); }

void DerivedLoadFromContext::LoadOneToManyRole(const std::string& role)
{
    if (GetRoleCount(role) < 1)
        throw InvalidCalcNodeXMLException("Expected at least one input for role " + role + MappedBy());
}

// Requires one source in the mapping, whatever the number of inputs present. Two derived roles
// mapped to the same base role throw even if one of them has no input; GetInputsForRole is the
// method that accepts several sources.
std::string DerivedLoadFromContext::GetInputForRole(const std::string& role) const
{
    const std::vector<std::string> derived = Mapping().GetDerivedInputRolesFor(role);
    const std::vector<ConstantInputMapping> constants = Mapping().GetConstantInputsFor(role);
    if (derived.size() + constants.size() != 1)
        throw GistDefinitionException("Expected unique role mapping for role " + role + " by derived gist " +
                                      mDerived->GetName() + " (used by " + GetID() + ")");
    // The sum above is 1, so a constant here means that there is no derived role, and without a
    // constant derived.front() exists.
    if (!constants.empty())
        return constants.front().GetNodeId(GetID());
    return mOuter->GetInputForRole(derived.front());
}

// Lists the inputs of the derived roles first and the ids of the constants after them. A role with
// neither gives an empty list.
std::vector<std::string> DerivedLoadFromContext::GetInputsForRole(const std::string& role) const
{
    std::vector<std::string> inputs;
    for (const std::string& derived : Mapping().GetDerivedInputRolesFor(role))
        if (mOuter->IsRolePresent(derived))
            for (std::string& input : mOuter->GetInputsForRole(derived))
                inputs.push_back(std::move(input));
    for (const ConstantInputMapping& constant : Mapping().GetConstantInputsFor(role))
        inputs.push_back(constant.GetNodeId(GetID()));
    return inputs;
}

// Pairs run from input id to base role. An input that stands in two mapped derived roles gives two
// pairs, and derived roles outside the mapping do not show up.
std::vector<std::pair<std::string, std::string>> DerivedLoadFromContext::GetInputRoles() const
{
    std::vector<std::pair<std::string, std::string>> roles;
    for (const auto& [derived, mapped] : Mapping().inputMappings)
        if (mOuter->IsRolePresent(derived))
            for (const std::string& input : mOuter->GetInputsForRole(derived))
                roles.emplace_back(input, mapped);
    for (const ConstantInputMapping& constant : Mapping().constantInputs)
        roles.emplace_back(constant.GetNodeId(GetID()), constant.GetMappedRole());
    return roles;
}

// Searches the ids from GetInputsForRole, so the id of a constant input is found as well.
bool DerivedLoadFromContext::IsInputInRole(const std::string& inputId, const std::string& role) const
{
    for (const std::string& input : GetInputsForRole(role))
        if (input == inputId)
            return true;
    return false;
}

// A mapped derived configuration takes precedence over a constant. If the mapping exists but the
// node has no value, the outer context's answer stands and the constant is not consulted.
bool DerivedLoadFromContext::GetOptionalConfiguration(const std::string& name, std::string& value) const
{
    std::string derived;
    if (Mapping().FindDerivedConfigurationFor(name, derived))
        return mOuter->GetOptionalConfiguration(derived, value);
    return Mapping().GetConstantConfigurationFor(name, value);
}

// Follows the same precedence, but a value is required. With a mapping, a missing value is left to
// the outer context to deal with. With neither mapping nor constant the definition itself is
// incomplete, hence the GistDefinitionException.
std::string DerivedLoadFromContext::GetConfiguration(const std::string& name) const
{
    std::string derived;
    if (Mapping().FindDerivedConfigurationFor(name, derived))
        return mOuter->GetConfiguration(derived);
    std::string value;
    if (!Mapping().GetConstantConfigurationFor(name, value))
        throw GistDefinitionException("Required configuration " + name + " not" + MappedBy());
    return value;
}

// The list form of the optional lookup: either the mapped derived configuration or the constants
// supply the values, and the two are not merged.
bool DerivedLoadFromContext::GetOptionalConfigurationList(const std::string& name,
                                                          std::vector<std::string>& values) const
{
    std::string derived;
    if (Mapping().FindDerivedConfigurationFor(name, derived))
        return mOuter->GetOptionalConfigurationList(derived, values);
    return Mapping().GetConstantConfigurationsFor(name, values);
}

// Throws when the definition offers no source for the name, as GetConfiguration does.
std::vector<std::string> DerivedLoadFromContext::GetConfigurationList(const std::string& name) const
{
    std::string derived;
    if (Mapping().FindDerivedConfigurationFor(name, derived))
        return mOuter->GetConfigurationList(derived);
    std::vector<std::string> values;
    if (!Mapping().GetConstantConfigurationsFor(name, values))
        throw GistDefinitionException("Required configuration " + name + " not" + MappedBy());
    return values;
}

} // namespace qkn
