// The whole of GistDefinition and GistConfiguration: roles, items, pertinent data and scenarios.

#include "Src/QKN/CalcEngine/src/GistDefinition.h"

#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <pugixml.hpp>

#include <cctype>
#include <set>

namespace qkn {

namespace {

// Reads gist configuration structures and their items from XML, keeps what a gist declares, and
// checks that a derived gist fits its base. ReadStructElements builds a tree of element
// definitions, which ReadItems later uses to turn a node's XML into typed elements and to count
// them against their cardinalities. The Add and Find methods fill and search a definition's own
// tables. ValidateDerivedGist compares those tables with the base's through the derived gist's
// mapping, so the definitions must be filled before it runs. Errors are reported as exceptions,
// and the first one ends the work.
Cardinality::Type ReadStructCardinality(const pugi::xml_node& element, const std::string& gistName,
                                        const std::string& name)
{
    std::string text = element.child("Cardinality").child_value();
    // pugixml gives an empty string for an absent element as well as for an empty one, so both end
    // here, with a message that names the item.
    if (text.empty())
        throw InvalidGistDefinitionException(gistName + " missing cardinality for " + name);
    return ParseCardinality(text, gistName);
}

// The value kind a scalar configuration item is read as; a node id is text.
int32_t ItemValueType(uint32_t configurationType)
{
    // The cast relies on the scalar configuration codes being equal to the value type codes; a new
    // scalar configuration type has to keep to that.
    return configurationType == GistConfiguration::NodeID ? STRING_TYPE : static_cast<int32_t>(configurationType);
}

// Counts the digits after the first point, trailing zeros included: "12.50" gives 2, "12." and
// "12" give 0. Other characters are passed over, and the count stops at 0xFFFF.
int PlacesWritten(const std::string& text)
{
    const size_t point = text.find('.');
    int places = 0;
    if (point != std::string::npos)
        for (size_t i = point + 1; i < text.size() && places < 0xFFFF; ++i)
            places += std::isdigit(static_cast<unsigned char>(text[i])) ? 1 : 0;
    return places;
}

// Builds the path from the element upwards, for example /Nodes/Node/Gist. It holds names without
// positions, so siblings of the same name give the same path.
std::string NodePath(pugi::xml_node node)
{
    std::string path;
    for (; node && node.type() != pugi::node_document; node = node.parent())
        path = "/" + std::string(node.name()) + path;
    return path;
}

const char* CardinalityName(Cardinality::Type cardinality)
{
    switch (cardinality) {
    case Cardinality::One:
        return "One";
    case Cardinality::ZeroOrOne:
        return "ZeroOrOne";
    case Cardinality::OneToMany:
        return "OneToMany";
    default:
        return "ZeroToMany";
    }
}

// Single-valued and required are separate questions: ZeroOrOne is single but not required,
// OneToMany is required but not single, and One is both.
bool IsSingleValued(Cardinality::Type cardinality)
{
    return cardinality == Cardinality::One || cardinality == Cardinality::ZeroOrOne;
}

bool IsRequiredCardinality(Cardinality::Type cardinality)
{
    return cardinality == Cardinality::One || cardinality == Cardinality::OneToMany;
}

// Type codes by name in the validation texts; 6 is the role that takes any value.
std::string TypeName(uint32_t code)
{
    // The bound guards the table index; since the code is unsigned, a negative number cast to it
    // is large and also comes out as Any.
    return code < 6 ? VALUE_TYPE_NAMES[code] : std::string("Any");
}

} // namespace

// The match is exact, with no trimming or change of case, so "one" or " One" throws.
Cardinality::Type ParseCardinality(const std::string& text, const std::string& gistName)
{
    if (text == "One")
        return Cardinality::One;
    if (text == "ZeroOrOne")
        return Cardinality::ZeroOrOne;
    if (text == "OneToMany")
        return Cardinality::OneToMany;
    if (text == "ZeroToMany")
        return Cardinality::ZeroToMany;
    throw UnknownTypeException("Cardinality unknown [" + text + "] in Gist [" + gistName + "]");
}

ValuePtr CreateGistConstantValue(int32_t type, const std::string& text, PostProcessing& postProcessing)
{
    const Rounder* rounder = postProcessing.GetRounder();
    // Without rounding, the number keeps the precision it was written with: "2.50" becomes a value
    // with 2 places. With a real rounder, CreateValue gets the post-processing instead. The null
    // test must come first, as the rounder is dereferenced after it.
    if (type == NUMERIC_TYPE && (rounder == nullptr || rounder->GetRounderType() == NO_ROUNDING))
        return std::make_shared<NumericValue>(text, PlacesWritten(text));
    return CreateValue(type, text, postProcessing);
}

uint32_t ParseGistConfigurationType(const pugi::xml_node& item, const char* typeChild, const std::string& context)
{
    pugi::xml_node type = item.child(typeChild);
    // A ScalarType child decides the type by its text; without one, the name of the first child
    // does. If the type element is missing or empty that name is empty, which falls through to the
    // exception.
    if (pugi::xml_node scalar = type.child("ScalarType")) {
        std::string text = FirstChildText(scalar);
        if (text == "Numeric")
            return GistConfiguration::Numeric;
        if (text == "String")
            return GistConfiguration::String;
        if (text == "Boolean")
            return GistConfiguration::Boolean;
        if (text == "Date")
            return GistConfiguration::Date;
        throw UnknownTypeException("Unrecognized scalar output type [" + text + "] in Gist [" + context + "]");
    }
    std::string name = type.first_child().name();
    if (name == "Struct")
        return GistConfiguration::Struct;
    if (name == "NodeID")
        return GistConfiguration::NodeID;
    throw UnknownTypeException("Unrecognized output type [" + name + "] in Gist [" + context + "]");
}

int32_t GistBaseTypeFromName(const std::string& name)
{
    if (name == "xsd:string")
        return 1;
    if (name == "xsd:date")
        return 0;
    if (name == "xsd:boolean")
        return 3;
    if (name == "xsd:integer")
        return 2;
    if (name == "xsd:complexType")
        return 4;
    // An unrecognised name is no error here. It yields 6, the code that ValidateDerivedGist lets a
    // base role use to accept an input of another type.
    return 6;
}

// Calls itself for an element that is a Struct, so the definitions form a tree as deep as the XML.
// Without any Element children mElements stays as it was.
void GistConfiguration::ReadStructElements(const pugi::xml_node& item, const std::string& gistName)
{
    pugi::xml_node structNode = item.child("Type").child("Struct");
    for (pugi::xml_node element = structNode.child("Element"); element; element = element.next_sibling("Element")) {
        std::string name = element.child("Name").child_value();
        uint32_t type = ParseGistConfigurationType(element, "Type", name);
        GistConfiguration record(name, type, ReadStructCardinality(element, gistName, name));
        // The nested elements are read before the record is moved into mElements, since the local
        // record must not be relied on after the move.
        if (type == Struct)
            record.ReadStructElements(element, gistName);
        mElements.emplace(name, std::move(record));
    }
}

// Returns a copy, so the caller may keep it independently of this definition.
GistConfiguration GistConfiguration::FindStructElement(const std::string& name, const std::string& gistName) const
{
    auto found = mElements.find(name);
    if (found == mElements.end())
        throw GistDefinitionException("Unknown configuration within Gist (" + gistName + ") for (" + name +
                                      "), within Struct type Configuration (" + mName + ")");
    return found->second;
}

// Works in two passes: first each child becomes an element, then the elements are counted by name.
// items should be empty on entry, because whatever it already holds is counted as well. Order and
// duplicates of the children are kept in items.
void GistConfiguration::ReadItems(std::vector<ElementPtr>& items, const pugi::xml_node& value,
                                  const std::string& gistName) const
{
    for (pugi::xml_node child = value.first_child(); child; child = child.next_sibling()) {
        const std::string name = child.name();
        const GistConfiguration definition = FindStructElement(name, gistName);
        if (definition.GetType() == Struct) {
            // A nested struct gets its own vector, so its elements are counted against its own
            // definition and not against the outer one's.
            std::vector<ElementPtr> inner;
            definition.ReadItems(inner, child, gistName);
            items.push_back(std::make_shared<StructElement>(name, std::move(inner)));
            continue;
        }
        // Only the reading of a scalar is wrapped. The recursive call lies outside, so an error in
        // a nested item keeps the message and path from its own level instead of being wrapped
        // again at each level above.
        try {
            // The item is read with a local post-processing and the no-op rounder, so no rounding
            // set on a node plays a part.
            NodePostProcessing noRounding;
            noRounding.SetRounder(RounderFactory::GetInstance().GetNoOpRounder());
            ValuePtr item = CreateGistConstantValue(ItemValueType(definition.GetType()), child.text().get(), noRounding);
            items.push_back(std::make_shared<ScalarElement>(name, std::move(item)));
        } catch (const CalcException& e) {
            throw InvalidCalcNodeXMLException("Error reading config item " + name + " : " + e.what() + "\n" +
                                              "XPath to the item in error : " + NodePath(child) + "\n");
        }
    }
    // Goes through the declared elements rather than the items, so a required element that is
    // absent is noticed with a count of 0. For One, 0 and 2 both fail; for OneToMany only 0 does;
    // ZeroToMany cannot fail.
    for (const auto& [name, definition] : mElements) {
        size_t count = 0;
        for (const ElementPtr& item : items)
            count += item->GetName() == name ? 1 : 0;
        const Cardinality::Type cardinality = definition.GetCardinality();
        const bool broken = (cardinality == Cardinality::ZeroOrOne && count > 1) ||
                            (cardinality == Cardinality::One && count != 1) ||
                            (cardinality == Cardinality::OneToMany && count == 0);
        if (broken)
            throw InvalidCalcNodeXMLException("Cardinality for (" + name + ") should be " + CardinalityName(cardinality) +
                                              " but instead has (" + std::to_string(count) + ") elements.");
    }
}

// The name of the data serves as a prefix here. The full names come from the values of the given
// configuration, which a derived gist fixes as a constant; ResolveVariablePertinentData joins the
// two.
void GistDefinition::AddVariablePertinentData(const GistPertinentData& data, const std::string& configuration)
{
    mVariablePertinentData.emplace(data.GetName(), std::make_pair(data.GetOutputType(), configuration));
}

void GistDefinition::AddScenario(const std::string& id, const std::string& templateXml)
{
    // A second scenario with the same id is refused and the first one's template stays.
    if (!mScenarios.emplace(id, templateXml).second)
        throw InvalidGistDefinitionException("Duplication scenario (" + id + ") in gist " + mName);
}

void GistDefinition::AddVariableScenario(const std::string& prefix, const std::string& configuration)
{
    mVariableScenarios.emplace(prefix, configuration);
}

// Returns a reference into this definition, so it must not outlive it. An unknown name throws,
// which lets ValidateDerivedGist use the result directly and makes a mapping to an undeclared role
// an error.
const GistInputRole& GistDefinition::FindInputRole(const std::string& name) const
{
    for (const GistInputRole& role : mRoles)
        if (role.GetName() == name)
            return role;
    throw InvalidGistDefinitionException("No input role exists with name " + name + " in gist " + mName);
}

const GistConfiguration& GistDefinition::FindConfiguration(const std::string& name) const
{
    for (const GistConfiguration& configuration : mConfigurations)
        if (configuration.GetName() == name)
            return configuration;
    throw InvalidGistDefinitionException("No configuration exists with name " + name + " in gist " + mName);
}

// out is written only when the name is found; on false it keeps what the caller put in it.
bool GistDefinition::FindPertinentData(const std::string& name, GistPertinentData& out) const
{
    for (const GistPertinentData& data : mPertinentData) {
        if (data.GetName() == name) {
            out = data;
            return true;
        }
    }
    return false;
}

// Unlike FindConfiguration, an unknown name is not an error but counts as not required.
bool GistDefinition::IsRequiredConfiguration(const std::string& name) const
{
    for (const GistConfiguration& configuration : mConfigurations)
        if (configuration.GetName() == name)
            return configuration.IsRequired();
    return false;
}

// Called on the derived gist, whose constants supply the second half of the name. If the base has
// the prefix Amount tied to a configuration, and this gist sets that configuration to a list of A
// and B, then AmountA and AmountB are found and AmountC is not.
bool GistDefinition::ResolveVariablePertinentData(const std::string& name, const GistDefinition& base,
                                                  GistPertinentData& out) const
{
    for (const auto& [prefix, entry] : base.GetVariablePertinentData())
        for (const DerivedGistMapping::ConstantConfiguration& constant : mMapping.constantConfigurations)
            if (constant.mappedName == entry.second)
                for (const std::string& field : SplitConfigurationList(constant.valueText))
                    if (prefix + field == name) {
                        // out is named after the prefix alone, not the full name asked for; what
                        // the caller uses is the type.
                        out = GistPertinentData(prefix, entry.first);
                        return true;
                    }
    return false;
}

// Throws at the first mismatch and does nothing for a gist that is not derived. Mappings are
// compared with the direct base only; ancestors further up are visited just to prove that the
// chain ends, so each derived gist needs its own call.
void GistDefinition::ValidateDerivedGist(const std::map<std::string, std::unique_ptr<GistDefinition>>& definitions) const
{
    if (!IsDerived())
        return;
    auto lookUp = [&](const std::string& derived, const std::string& baseName) -> const GistDefinition& {
        const auto found = definitions.find(baseName);
        // An entry with a null pointer counts as missing, so the reference returned refers to a
        // real definition.
        if (found == definitions.end() || !found->second)
            throw GistDefinitionException("Derived gist " + derived + " has unknown base gist " + baseName);
        return *found->second;
    };
    const std::string& D = mName;
    const std::string& B = mMapping.baseGist;
    auto fail = [](const std::string& text) { throw InvalidGistDefinitionException(text); };

    // The chain of bases ends in a base gist.
    {
        std::set<std::string> visited;
        std::string current = D, next = B;
        for (;;) {
            // With A based on B and B based on A, the walk visits A, then B, and stops when A
            // comes up again. Without the set it would never end.
            if (!visited.insert(current).second)
                fail("Derived gist " + D + " is part of an inheritance cycle between " + current + " and " + next);
            const GistDefinition& nextDefinition = lookUp(current, next);
            if (!nextDefinition.IsDerived())
                break;
            current = next;
            next = nextDefinition.GetDerivedGistMapping().baseGist;
        }
    }
    const GistDefinition& base = lookUp(D, B);

    // Input roles.
    {
        // unmet starts with the base roles that must receive input and shrinks as something
        // certain to supply them is found; mapped collects the base roles that have a source, for
        // the single-value checks.
        std::set<std::string> unmet, mapped;
        for (const GistInputRole& role : base.GetInputRoles())
            if (IsRequiredCardinality(role.GetCardinality()))
                unmet.insert(role.GetName());
        for (const auto& [d, b] : mMapping.inputMappings) {
            const GistInputRole& mine = FindInputRole(d);
            const GistInputRole& theirs = base.FindInputRole(b);
            // The allowance goes one way: a base role of unknown or any type accepts each derived
            // type, but a derived role of any type does not fit a base role that wants a number.
            if (mine.GetValueType() != theirs.GetValueType() && theirs.GetValueType() != UNKNOWN_TYPE &&
                theirs.GetValueType() != 6)
                fail("Role " + d + " of type " + TypeName(mine.GetValueType()) + " in derived gist " + D +
                     " is not compatible with role " + b + " of type " + TypeName(theirs.GetValueType()) +
                     " in base gist " + B);
            if (!IsSingleValued(mine.GetCardinality()) && IsSingleValued(theirs.GetCardinality()))
                fail("Role " + d + " in derived gist " + D + " may contain too many inputs for role " + b +
                     " in base gist " + B);
            if (IsSingleValued(theirs.GetCardinality()) && mapped.count(b) != 0)
                fail("Too many inputs mapped to role " + b + " in derived gist " + D);
            // An optional derived role may turn out empty, so it does not settle a required base
            // role. A OneToMany base role fed only by a ZeroOrOne role stays unmet; a constant
            // mapped to it as well settles it.
            if (IsRequiredCardinality(mine.GetCardinality()))
                unmet.erase(b);
            mapped.insert(b);
        }
        for (const DerivedGistMapping::ConstantInput& constant : mMapping.constantInputs) {
            const std::string& b = constant.mappedRole;
            const GistInputRole& theirs = base.FindInputRole(b);
            const ValuePtr copy = constant.GetValue();
            // The value itself, when there is one, decides the type; the declared type is used
            // only when there is none.
            const uint32_t type = copy ? static_cast<uint32_t>(copy->GetType()) : static_cast<uint32_t>(constant.valueType);
            if (type == MULTICOPY_TYPE)
                fail("MultiCopy constant role values are not supported in derived gists (used by " + D + ")");
            if (type == UNKNOWN_TYPE)
                fail("Unknown type for constant role value in derived gist " + D + " (mapped to role " + b +
                     " in base gist " + B);
            if (type != theirs.GetValueType() && theirs.GetValueType() != UNKNOWN_TYPE && theirs.GetValueType() != 6)
                fail("Constant role value of type " + TypeName(type) + " in derived gist " + D +
                     " is not compatible with role " + b + " of type " + TypeName(theirs.GetValueType()) +
                     " in base gist " + B);
            if (IsSingleValued(theirs.GetCardinality()) && mapped.count(b) != 0)
                fail("Too many inputs mapped to role " + b + " in derived gist " + D);
            // A constant is present in each calculation, so it satisfies a required role without
            // further conditions.
            unmet.erase(b);
            mapped.insert(b);
        }
        // Walking the base's roles instead of the set reports the first gap in the base's order,
        // not alphabetically.
        for (const GistInputRole& role : base.GetInputRoles())
            if (IsRequiredCardinality(role.GetCardinality()) && unmet.count(role.GetName()) != 0)
                fail("Derived gist " + D + " may not map to required input role " + role.GetName() + " in base gist " + B);
    }

    // Configurations.
    {
        // Shared by the two loops below, so a base configuration has at most one source, be it a
        // mapping or a constant. Unlike roles, configuration types must match exactly.
        std::set<std::string> mapped;
        for (const auto& [d, b] : mMapping.configurationMappings) {
            const GistConfiguration& mine = FindConfiguration(d);
            const GistConfiguration& theirs = base.FindConfiguration(b);
            if (mine.GetType() != theirs.GetType())
                fail("Configuration " + d + " of type " + TypeName(mine.GetType()) + " in derived gist " + D +
                     " is not compatible with configuration " + b + " of type " + TypeName(theirs.GetType()) +
                     " in base gist " + B);
            if (!mine.IsRequired() && theirs.IsRequired())
                fail("Configuration " + d + " in derived gist " + D + " is optional but maps to required configuration " +
                     b + " in base gist " + B);
            if (!mapped.insert(b).second)
                fail("Too many configurations mapped to " + b + " in derived gist " + D);
        }
        for (const DerivedGistMapping::ConstantConfiguration& constant : mMapping.constantConfigurations) {
            const std::string& b = constant.mappedName;
            const GistConfiguration& theirs = base.FindConfiguration(b);
            const uint32_t type = static_cast<uint32_t>(constant.valueType);
            if (type == 6)
                fail("Unknown type for constant configuration value in derived gist " + D + " (mapped to configuration " +
                     b + " in base gist " + B);
            if (type != theirs.GetType())
                fail("Constant configuration value of type " + TypeName(type) + " in derived gist " + D +
                     " is not compatible with configuration " + b + " of type " + TypeName(theirs.GetType()) +
                     " in base gist " + B);
            if (!mapped.insert(b).second)
                fail("Too many configurations mapped to " + b + " in derived gist " + D);
        }
        for (const GistConfiguration& configuration : base.GetConfigurations())
            if (configuration.IsRequired() && mapped.count(configuration.GetName()) == 0)
                fail("Derived gist " + D + " does not map to required configuration " + configuration.GetName() +
                     " in base gist " + B);
        // Variable names are formed from configuration values, so those values have to be known
        // when the gist is defined. A configuration merely passed through from the derived gist
        // would leave the names open.
        auto constantFor = [&](const std::string& configuration) {
            for (const DerivedGistMapping::ConstantConfiguration& constant : mMapping.constantConfigurations)
                if (constant.mappedName == configuration)
                    return true;
            return false;
        };
        for (const auto& [prefix, entry] : base.GetVariablePertinentData())
            if (!constantFor(entry.second))
                fail(entry.second + " is used for variable pertinent data in the base gist : " + B +
                     " but is not mapped to a constant config in the derived gist: " + D);
        for (const auto& [prefix, configuration] : base.GetVariableScenarios())
            if (!constantFor(configuration))
                fail(configuration + " is used for variable scenario in the base gist : " + B +
                     " but is not mapped to a constant config in the derived gist: " + D);
    }

    if (mOutputType != base.GetOutputType())
        fail("Output type " + TypeName(mOutputType) + " of derived gist " + D + " is not compatible with output type " +
             TypeName(base.GetOutputType()) + " of base gist " + B);

    // Pertinent data.
    {
        // Holds derived names, where the earlier sections hold base names, because pertinent data
        // flows from the base to the derived gist. Each derived item needs exactly one source,
        // while one base item may feed several derived ones.
        std::set<std::string> mapped;
        for (const auto& [d, b] : mMapping.pertinentDataMappings) {
            GistPertinentData mine("", 0), theirs("", 0);
            if (!FindPertinentData(d, mine))
                fail("No pertinent data exists with name " + d + " in gist " + D);
            // Declared data is tried first; only if that fails is the name sought among those
            // formed from a prefix and a constant.
            if (!base.FindPertinentData(b, theirs) && !ResolveVariablePertinentData(b, base, theirs))
                fail("No pertinent data exists with name " + b + " in base gist " + B + ". The derived gist: " + D +
                     " is mapping to it.");
            if (mine.GetOutputType() != theirs.GetOutputType())
                fail("Pertinent data " + d + " of type " + TypeName(mine.GetOutputType()) + " in derived gist " + D +
                     " is not compatible with pertinent data " + b + " of type " + TypeName(theirs.GetOutputType()) +
                     " in base gist " + B);
            if (!mapped.insert(d).second)
                fail("Pertinent data " + d + " in derived gist " + D + " has more than one pertinent data from base gist " +
                     B + " mapped to it");
        }
        for (const GistPertinentData& data : mPertinentData)
            if (mapped.count(data.GetName()) == 0)
                fail("Pertinent data " + data.GetName() + " in derived gist " + D + " has no mappings from base gist " + B);
    }

    // Scenarios.
    {
        const std::vector<std::string> variable = mMapping.ExpandVariableScenarios(base);
        // The set serves the lookups in the loop below; the vector is kept for the final check,
        // which reports in its order.
        const std::set<std::string> variableNames(variable.begin(), variable.end());
        std::set<std::string> mapped;
        for (const auto& [d, b] : mMapping.scenarioMappings) {
            if (!HasScenario(d))
                fail("Derived gist " + D + " cannot map nonexistent scenario " + d);
            if (!base.HasScenario(b) && variableNames.count(b) == 0)
                fail("Base gist " + B + " does not have scenario " + b + " for derived gist " + D + " to map");
            // mapped holds base names, so each base scenario leads to one derived scenario, while
            // two base scenarios may share the same derived one.
            if (!mapped.insert(b).second)
                fail("Scenario " + b + " in base gist " + B + " has more than one mapping in derived gist " + D);
        }
        // A base scenario left unmapped would have no counterpart in the derived gist, so declared
        // ones are checked here and those formed from prefixes in the loop after.
        for (const auto& [id, scenario] : base.GetScenarios())
            if (mapped.count(id) == 0)
                fail("Scenario " + id + " in base gist " + B + " is not mapped by derived gist " + D);
        for (const std::string& name : variable)
            if (mapped.count(name) == 0)
                fail("The variable scenario : " + name + " formed by concatinating the variable prefix from the base gist:" +
                     B + " and a config value from the derived gist : " + D + " was not mapped.");
    }

    // The two flags must be equal in both directions; the base's flag only selects the wording.
    if (mHasSubExplanations != base.HasSubExplanations())
        fail(base.HasSubExplanations()
                 ? "Derived gist " + D + " must have subexplanations since base gist " + B + " has subexplanations"
                 : "Derived gist " + D + " cannot have subexplanations if base gist " + B +
                       " does not have subexplanations");
}

std::unique_ptr<GistDefinition> GistDefinition::Clone() const
{
    std::unique_ptr<GistDefinition> copy(new GistDefinition(*this));
    // Each constant value is replaced by its own clone, so the copy and this definition do not
    // share value objects. A constant without a value stays null.
    for (DerivedGistMapping::ConstantInput& constant : copy->mMapping.constantInputs)
        if (constant.value)
            constant.value = constant.value->Clone();
    return copy;
}

} // namespace qkn
