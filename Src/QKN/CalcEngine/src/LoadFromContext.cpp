// The whole of LoadFromContextImpl: a node's roles, configuration and extras read for its gist.

#include "Src/QKN/CalcEngine/src/LoadFromContext.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

namespace qkn {

namespace {

// Reads a node's gist element as named sections of child elements, where an entry's tag is a role
// or setting name and its text is the value. The role loaders check how many entries a role has,
// hand the inputs to the owning node and record the count. IsRolePresent and GetRoleCount answer
// from those counts, so a role must be loaded before either is asked about it. The other readers
// of the element go back to the XML at call time and need no earlier load. Required lookups throw
// through Fail when a section or entry is missing, while optional ones return false.
std::vector<pugi::xml_node> Entries(const pugi::xml_node& section, const std::string& name)
{
    std::vector<pugi::xml_node> entries;
    // A null section is a valid pugixml handle without children, so the loop ends at once and the
    // result is empty. Callers that must tell a missing section from a missing entry test the
    // section themselves.
    for (pugi::xml_node entry = section.child(name.c_str()); entry; entry = entry.next_sibling(name.c_str()))
        entries.push_back(entry);
    return entries;
}

// Text after the last slash: A/B/C gives C, C stays C, and A/ gives an empty string.
std::string LastStep(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

RoleContext::~RoleContext() = default;

LoadFromContextImpl::LoadFromContextImpl(RoleContext& owner, const GistDefinitionRegistry& gists,
                                         pugi::xml_node gistElement)
    : mOwner(&owner), mGistElement(gistElement), mGists(&gists)
{
}

void LoadFromContextImpl::Fail(const std::string& text) const { throw InvalidCalcNodeXMLException(text); }

// Throws for a role no loader has recorded, so a misspelled name is not mistaken for an absent
// role. A role loaded with zero entries is known and gives false.
bool LoadFromContextImpl::IsRolePresent(const std::string& role) const
{
    const auto found = mRoleCounts.find(role);
    if (found == mRoleCounts.end())
        Fail("Inquiring about presence of undefined role [" + role + "] " + GetID());
    return found->second > 0;
}

int32_t LoadFromContextImpl::GetRoleCount(const std::string& role) const
{
    const auto found = mRoleCounts.find(role);
    if (found == mRoleCounts.end())
        Fail("Inquiring about count of undefined role [" + role + "] " + GetID());
    return found->second;
}

// The loaders get the section through here, so even those that accept zero entries need an
// InputRoles element to exist.
pugi::xml_node LoadFromContextImpl::InputRoles() const
{
    const pugi::xml_node section = mGistElement.child("InputRoles");
    if (!section)
        Fail("There is no <InputRoles> tag for: " + GetID());
    return section;
}

// The count goes back to the calling loader, which stores it in mRoleCounts. A blank entry throws
// part way, when the entries before it have already been added to the owner.
int32_t LoadFromContextImpl::LoadRole(const std::string& role)
{
    int32_t count = 0;
    for (const pugi::xml_node& entry : Entries(InputRoles(), role)) {
        const std::string input = FirstChildText(entry);
        if (input.empty())
            Fail("Role [" + role + "] has a blank entry " + GetID());
        AddRoleToInput(input, role);
        ++count;
    }
    return count;
}

void LoadFromContextImpl::LoadOneRole(const std::string& role)
{
    // Counting before LoadRole runs means that a role with zero or several entries throws without
    // an input being added to the owner.
    const size_t found = Entries(InputRoles(), role).size();
    if (found > 1)
        Fail("More than one Role [" + role + "] was found " + GetID());
    if (found == 0)
        Fail("Role [" + role + "] was not found " + GetID());
    mRoleCounts[role] = LoadRole(role);
}

bool LoadFromContextImpl::LoadZeroOrOneRole(const std::string& role)
{
    if (Entries(InputRoles(), role).size() > 1)
        Fail("More than one Role [" + role + "] was found " + GetID());
    const int32_t count = LoadRole(role);
    // Zero is stored as well, so later IsRolePresent calls for the role give false and do not
    // throw.
    mRoleCounts[role] = count;
    return count == 1;
}

void LoadFromContextImpl::LoadZeroToManyRole(const std::string& role) { mRoleCounts[role] = LoadRole(role); }

void LoadFromContextImpl::LoadOneToManyRole(const std::string& role)
{
    const int32_t count = LoadRole(role);
    // Checking after the load is enough here, because a count of zero means nothing was added to
    // the owner. The throw comes before the count is stored, so the role stays undefined.
    if (count == 0)
        Fail("Role [" + role + "] was not found " + GetID());
    mRoleCounts[role] = count;
}

std::string LoadFromContextImpl::SingleEntry(const char* section, const std::string& name) const
{
    const pugi::xml_node element = mGistElement.child(section);
    if (!element)
        Fail(std::string("There is no <") + section + "> tag for: " + GetID());
    const std::vector<pugi::xml_node> entries = Entries(element, name);
    if (entries.size() != 1)
        Fail(std::string("The ") + section + " value node should contain one and only one <" + name + "> in " +
             GetID());
    return FirstChildText(entries.front());
}

// An absent section or entry gives false and leaves value as the caller set it, so a default can
// be put there beforehand. A repeated entry still throws, because there is no rule for choosing
// between two.
bool LoadFromContextImpl::OptionalSingleEntry(const char* section, const std::string& name, std::string& value) const
{
    const pugi::xml_node element = mGistElement.child(section);
    if (!element)
        return false;
    const std::vector<pugi::xml_node> entries = Entries(element, name);
    if (entries.size() > 1)
        Fail(std::string("The ") + section + " value node cannot contain more than 1  <" + name + "> nodes in " +
             GetID());
    if (entries.empty())
        return false;
    value = FirstChildText(entries.front());
    return true;
}

std::string LoadFromContextImpl::GetInputForRole(const std::string& role) const
{
    return SingleEntry("InputRoles", role);
}

std::vector<std::string> LoadFromContextImpl::GetInputsForRole(const std::string& role) const
{
    const std::vector<pugi::xml_node> entries = Entries(InputRoles(), role);
    // A caller that gets a list back can rely on it having at least one input, since a role
    // without entries ends here.
    if (entries.empty())
        Fail("There is no InputRoles value node with the name <" + role + "> in the gist's xml definition for" +
             GetID());
    std::vector<std::string> inputs;
    for (const pugi::xml_node& entry : entries)
        inputs.push_back(FirstChildText(entry));
    return inputs;
}

// Pairs hold the input id first and the role name second, in document order. An input listed under
// two roles appears twice.
std::vector<std::pair<std::string, std::string>> LoadFromContextImpl::GetInputRoles() const
{
    std::vector<std::pair<std::string, std::string>> roles;
    // Children that are not elements, such as text between tags, name no role and are passed over.
    for (pugi::xml_node entry = InputRoles().first_child(); entry; entry = entry.next_sibling())
        if (entry.type() == pugi::node_element)
            roles.emplace_back(FirstChildText(entry), entry.name());
    return roles;
}

// Goes through GetInputsForRole, so a role without entries throws instead of giving false.
bool LoadFromContextImpl::IsInputInRole(const std::string& inputId, const std::string& role) const
{
    for (const std::string& input : GetInputsForRole(role))
        if (input == inputId)
            return true;
    return false;
}

bool LoadFromContextImpl::GetOptionalExtraDataForFiling(const std::string& name, std::string& value) const
{
    return OptionalSingleEntry("ExtraDataForFilingRoles", name, value);
}

std::string LoadFromContextImpl::GetExtraDataForFiling(const std::string& name) const
{
    return SingleEntry("ExtraDataForFilingRoles", name);
}

bool LoadFromContextImpl::GetOptionalConfiguration(const std::string& name, std::string& value) const
{
    return OptionalSingleEntry("Configuration", name, value);
}

std::string LoadFromContextImpl::GetConfiguration(const std::string& name) const
{
    return SingleEntry("Configuration", name);
}

bool LoadFromContextImpl::GetOptionalConfigurationList(const std::string& name, std::vector<std::string>& values) const
{
    // Repeated names are the items of the list, so no upper limit is checked. A missing
    // Configuration section yields no entries and ends as false, the same as a missing name.
    const std::vector<pugi::xml_node> entries = Entries(mGistElement.child("Configuration"), name);
    if (entries.empty())
        return false;
    for (const pugi::xml_node& entry : entries)
        values.push_back(FirstChildText(entry));
    return true;
}

std::vector<std::string> LoadFromContextImpl::GetConfigurationList(const std::string& name) const
{
    // Tested here because GetOptionalConfigurationList answers false both for a missing section
    // and for a missing name, and the two get different messages.
    const pugi::xml_node section = mGistElement.child("Configuration");
    if (!section)
        Fail("There is no <Configuration> tag for: " + GetID());
    std::vector<std::string> values;
    if (!GetOptionalConfigurationList(name, values))
        Fail("The Configuration value node should contain at least one <" + name + "> in " + GetID());
    return values;
}

std::string LoadFromContextImpl::GetManipulatedValue(const std::string& role) const
{
    return SingleEntry("ManipulatedValueRoles", role);
}

std::string LoadFromContextImpl::GetMultiCopyOutputMapping(const std::string& name) const
{
    const pugi::xml_node section = mGistElement.child("MultiCopyOutputMappings");
    if (!section)
        Fail("There is no <MultiCopyOutputMappings> tag in the gist's xml definition for" + GetID());
    // The first entry of that name is taken; a second one would not be looked at.
    const pugi::xml_node entry = section.child(name.c_str());
    if (!entry)
        Fail("There is no child node with the name <" + name +
             "> within a <MultiCopyOutputMappings> tag in the gist's xml definition for" + GetID());
    // The entry may hold a whole path, of which the last step is the mapping: X/Y/Z gives Z.
    return LastStep(FirstChildText(entry));
}

std::map<std::string, std::string> LoadFromContextImpl::GetMultiCopyOutputMappings() const
{
    const pugi::xml_node section = mGistElement.child("MultiCopyOutputMappings");
    if (!section)
        Fail("There is no <MultiCopyOutputMappings> tag in the gist's xml definition for" + GetID());
    std::map<std::string, std::string> mappings;
    // Entries are stored by element name, so a repeated name ends up with the last entry's step.
    for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling())
        if (entry.type() == pugi::node_element)
            mappings[entry.name()] = LastStep(FirstChildText(entry));
    return mappings;
}

const GistDefinition& LoadFromContextImpl::GetGistDefinition(const std::string& gistName) const
{
    return mGists->GetDefinition(gistName);
}

} // namespace qkn
