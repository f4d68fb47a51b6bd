// The whole of GistDefinitionParser and GistDefinitionRegistry: definitions read and kept by name.

#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace qkn {

namespace {

// The raw XML of every child, unindented and concatenated.
std::string RawChildren(const pugi::xml_node& node)
{
    // Printing re-escapes the text, so the result is XML rather than a decoded value: children
    // parsed as a&b come out as a&amp;b. The tags of the node itself are left out, and a node
    // without children gives an empty string.
    std::ostringstream out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        child.print(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

// The static is built on the first call and keeps one address for the life of the process;
// LoadDerivedGistDefinition compares against that address to decide whether a result may be kept.
GistDefinitionParser& GistDefinitionParser::GetInstance()
{
    static GistDefinitionParser parser;
    return parser;
}

// pugixml answers a missing child with a null node whose text is empty, so an absent element and
// an empty one both end in the caller's message. Under parse_default a text of nothing but
// whitespace is dropped too and counts as empty, while spaces around other text stay in the
// result.
std::string GistDefinitionParser::GetRequiredChildText(const pugi::xml_node& element, const char* child,
                                                       const std::string& message) const
{
    std::string text = element.child(child).child_value();
    if (text.empty())
        throw InvalidGistDefinitionException(message);
    return text;
}

// A missing attribute reads as an empty string, so absent and empty are refused alike.
std::string GistDefinitionParser::GetRequiredAttribute(const pugi::xml_node& element, const char* name,
                                                       const std::string& message) const
{
    std::string text = element.attribute(name).value();
    if (text.empty())
        throw InvalidGistDefinitionException(message);
    return text;
}

// Scalars give 0 to 3, the list-like types 4, and a single inner gist or AnyType 5. An absent type
// element falls through to the last throw with an empty name in the brackets. The context only
// feeds the error text, which is why callers pass whole phrases in it.
uint32_t GistDefinitionParser::ReadOutputType(const pugi::xml_node& element, const char* child,
                                              const std::string& context) const
{
    pugi::xml_node type = element.child(child);
    if (pugi::xml_node scalar = type.child("ScalarType")) {
        std::string value = FirstChildText(scalar);
        if (value == "Numeric")
            return 2;
        if (value == "String")
            return 1;
        if (value == "Boolean")
            return 3;
        if (value == "Date")
            return 0;
        throw UnknownTypeException("Unrecognized scalar output type [" + value + "] in Gist [" + context + "]");
    }
    std::string name = type.first_child().name();
    if (name == "MultiCopyType" || name == "MultiCopyAnyType" || name == "ListOfInnerGistType")
        return 4;
    if (name == "InnerGistType" || name == "AnyType")
        return 5;
    throw UnknownTypeException("Unrecognized output type [" + name + "] in Gist [" + context + "]");
}

// Two failures are possible: a missing or empty Cardinality throws InvalidGistDefinitionException,
// an unknown word throws UnknownTypeException from ParseCardinality.
Cardinality::Type GistDefinitionParser::ReadCardinality(const std::string& gistName, const pugi::xml_node& element,
                                                        const std::string& itemName) const
{
    return ParseCardinality(GetRequiredChildText(element, "Cardinality", gistName + " missing cardinality for " + itemName),
                            gistName);
}

// Reads the sections in a fixed order and throws at the first problem, so a caller gets a whole
// definition or none. Mapped names are taken as written, because comparing them with the base gist
// needs the other definitions; that happens later, through GistDefinitionRegistry::ValidateAll.
std::unique_ptr<GistDefinition> GistDefinitionParser::Parse(const std::string& text) const
{
    auto definition = std::make_unique<GistDefinition>();
    // The tree lives only as long as this call. What goes into the definition is therefore copied
    // out as strings, numbers and values, and no node is kept.
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!parsed) {
        std::ostringstream message;
        message << "Error parsing input Gist XML:\n"
                << text << "\n"
                << "Error_description=\"" << parsed.description() << "\"\n"
                << "Error_offset=\"" << parsed.offset << "\"\n";
        throw std::runtime_error(message.str());
    }
    // Done before anything walks the tree. Unlike the syntax error above, this message does not
    // repeat the input text.
    if (XmlNestsTooDeep(document))
        throw std::runtime_error(std::string("Error parsing input Gist XML:\n") + kXmlTooDeepText + "\n");
    pugi::xml_node root = document.document_element();
    // Read first because nearly every later message starts with the gist's name.
    const std::string g = GetRequiredChildText(root, "Name", "Missing Name");
    definition->SetName(g);
    definition->SetOutputType(ReadOutputType(root, "OutputType", g));
    // Optional, and only the exact text "true" turns it on; a missing element or "True" leaves it
    // off.
    definition->SetHasSubExplanations(FirstChildText(root.child("HasSubExplanations")) == "true");

    // A missing Inputs element yields null nodes, so the loop simply does not run; the other
    // sections rely on the same behaviour. Roles keep their document order.
    for (pugi::xml_node role = root.child("Inputs").child("Role"); role; role = role.next_sibling("Role")) {
        std::string name = GetRequiredChildText(role, "Name", g + " missing role name");
        Cardinality::Type cardinality = ReadCardinality(g, role, name);
        // The result is dropped; the call is there to throw for a missing or unrecognized type,
        // with the role named in the message.
        ReadOutputType(role, "Type", g + " missing type for " + name);
        pugi::xml_node first = role.child("Type").first_child();
        std::string kind = first.name();
        std::string typeName;
        // InnerGistType and ListOfInnerGistType get past the check above but set no typeName, so
        // such a role ends in the "Value Type unknown:" throw below.
        if (kind == "ScalarType")
            typeName = first.child_value();
        else if (kind == "MultiCopyType" || kind == "MultiCopyAnyType")
            typeName = "xsd:complexType";
        else if (kind == "AnyType")
            typeName = "AnyType";
        // These are value type codes, not the output type codes of ReadOutputType. They agree for
        // 0 to 4 but part at AnyType: a role of that type gets 6 here, although ReadOutputType has
        // just returned 5 for it.
        uint32_t valueType;
        if (typeName == "Date")
            valueType = 0;
        else if (typeName == "String")
            valueType = 1;
        else if (typeName == "Numeric")
            valueType = 2;
        else if (typeName == "Boolean")
            valueType = 3;
        else if (typeName == "xsd:complexType")
            valueType = 4;
        else if (typeName == "AnyType")
            valueType = 6;
        else
            throw UnknownTypeException("Value Type unknown:" + typeName);
        definition->AddInputRole(GistInputRole(name, cardinality, valueType));
    }

    // Configuration has to come before PertinentData and Scenarios, since their variable entries
    // are checked with IsRequiredConfiguration against the items added here.
    for (pugi::xml_node item = root.child("Configuration").child("Item"); item; item = item.next_sibling("Item")) {
        std::string name = GetRequiredChildText(item, "Name", g + " missing configuration name");
        uint32_t type = ParseGistConfigurationType(item, "Type", name);
        GistConfiguration configuration(name, type, ReadCardinality(g, item, name));
        if (type == GistConfiguration::Struct)
            configuration.ReadStructElements(item, g);
        // The definition stores a copy, so the struct elements must already be in place; reading
        // them afterwards would change only the local object.
        definition->AddConfiguration(configuration);
    }

    pugi::xml_node pertinent = root.child("PertinentData");
    for (pugi::xml_node item = pertinent.child("Item"); item; item = item.next_sibling("Item")) {
        std::string name = GetRequiredChildText(item, "Name", g + " missing pertinent data name");
        definition->AddPertinentData(
            GistPertinentData(name, ReadOutputType(item, "Type", g + " missing type for pertinent data " + name)));
    }
    // One entry stands for a family of names that share a prefix. Whatever its tag suggests,
    // ConfigurationCSVString holds the name of a configuration item, not the list itself.
    for (pugi::xml_node item = pertinent.child("VariableItems"); item; item = item.next_sibling("VariableItems")) {
        std::string prefix = GetRequiredChildText(item, "NamePrefix", g + " missing variable pertinent data name prefix");
        std::string csv = GetRequiredChildText(item, "ConfigurationCSVString",
                                               g + " missing pertinent data config csv for the prefix: " + prefix);
        uint32_t type = ReadOutputType(item, "Type", g + " missing type for pertinent data " + prefix);
        // Since the names depend on that item's value, an optional item is refused. By
        // GistConfiguration::IsRequired, One and OneToMany count as required, ZeroOrOne and
        // ZeroToMany do not.
        if (!definition->IsRequiredConfiguration(csv))
            throw InvalidGistDefinitionException(g + " uses " + csv + " for variable pertinent data but " + csv +
                                                 " is not a required configuration.");
        definition->AddVariablePertinentData(GistPertinentData(prefix, type), csv);
    }

    pugi::xml_node scenarios = root.child("Scenarios");
    for (pugi::xml_node scenario = scenarios.child("Scenario"); scenario; scenario = scenario.next_sibling("Scenario")) {
        std::string id = GetRequiredChildText(scenario, "ID", g + " missing scenario ID");
        pugi::xml_node templ = scenario.child("Template");
        if (!templ)
            throw InvalidGistDefinitionException(g + " missing scenario template for scenario " + id);
        // Unlike RawChildren, this keeps the Template element's own tags. The same string serves
        // the template lookup and the definition.
        std::ostringstream xml;
        templ.print(xml, "", pugi::format_raw);
        // The template is built now (and kept for the explanations), so a bad one fails the definition.
        (void)explanation::SharedTemplateFor(xml.str());
        definition->AddScenario(id, xml.str());
    }
    for (pugi::xml_node item = scenarios.child("VariableScenarios"); item;
         item = item.next_sibling("VariableScenarios")) {
        std::string prefix = GetRequiredChildText(item, "NamePrefix", g + " missing variable scenario name prefix");
        std::string csv = GetRequiredChildText(item, "ConfigurationCSVString",
                                               g + " missing variable scenario config csv for the prefix: " + prefix);
        if (!definition->IsRequiredConfiguration(csv))
            throw InvalidGistDefinitionException(g + " uses " + csv + " for variable scenarios but " + csv +
                                                 " is not a required configuration.");
        definition->AddVariableScenario(prefix, csv);
    }

    // Without this element the mapping stays at its default with an empty base name, which is what
    // makes IsDerived false and lets AddBaseDefinition accept the result.
    pugi::xml_node derived = root.child("DerivedGistMapping");
    if (!derived)
        return definition;
    DerivedGistMapping mapping;
    mapping.SetBaseGistName(
        GetRequiredChildText(derived, "BaseGist", g + " must have a base gist if it is a derived gist"));
    // Each input feeds one mapped role from exactly one source, either a role of this gist or a
    // constant; neither or both is an error.
    for (pugi::xml_node input = derived.child("InputMappings").child("Input"); input;
         input = input.next_sibling("Input")) {
        std::string mapped = GetRequiredChildText(input, "MappedRole", g + " is missing mapped role name in input mappings");
        pugi::xml_node role = input.child("Role");
        pugi::xml_node constant = input.child("Constant");
        if (!role && !constant)
            throw InvalidGistDefinitionException(g + " must have a constant or role specified in input mapping for mapped role " + mapped);
        if (role && constant)
            throw InvalidGistDefinitionException(g + " cannot have both constant and role specified in input mapping for mapped role " + mapped);
        if (role) {
            mapping.AddInputMapping(
                GetRequiredChildText(input, "Role", g + " is missing role name in input mapping for mapped role " + mapped),
                mapped);
            continue;
        }
        // Only the node has to exist. Its text may be empty, as may its id.
        pugi::xml_node value = constant.child("Value");
        if (!value)
            throw InvalidGistDefinitionException(g + " must have a value specified for constant input mapping for mapped role " + mapped);
        DerivedGistMapping::ConstantInput entry;
        entry.mappedRole = mapped;
        entry.valueType = ValueTypeFromSchemaType(
            GetRequiredAttribute(value, "baseType",
                                 g + " must have a baseType attribute on the Value node for constant input mapping for mapped role " + mapped),
            "", false);
        // Only the exact text "true" makes the constant blank. A blank one still needs its
        // baseType, because CreateValue is given the type and nothing else; any text is stored in
        // the entry but not used for the value.
        entry.blank = std::string(value.attribute("isBlank").value()) == "true";
        entry.id = value.attribute("id").value();
        entry.text = value.child_value();
        // The value factory's and the post-processing's own failures are the caller's to see.
        NodePostProcessing post;
        // Options must be loaded before the value is made, because post is used twice:
        // CreateGistConstantValue takes it while reading the text, then Apply runs on the finished
        // value. Without options, post stays as constructed.
        if (pugi::xml_node options = constant.child("ConstantPostProcessing"))
            post.LoadFromXML(options);
        entry.value = post.Apply(entry.blank ? CreateValue(entry.valueType)
                                             : CreateGistConstantValue(entry.valueType, entry.text, post));
        mapping.AddConstantInputMapping(std::move(entry));
    }
    // Same either-or rule as for the inputs, but a constant is not turned into a value here: its
    // children are kept as raw XML next to the base type code, which leaves room for struct
    // content.
    for (pugi::xml_node item = derived.child("ConfigurationMappings").child("Configuration"); item;
         item = item.next_sibling("Configuration")) {
        std::string mapped = GetRequiredChildText(item, "MappedName", g + " is missing mapped name in configuration mappings");
        pugi::xml_node constant = item.child("Constant");
        pugi::xml_node name = item.child("Name");
        if (!constant && !name)
            throw InvalidGistDefinitionException(g + " must have a constant or name specified in configuration mapping for mapped configuration " + mapped);
        if (constant && name)
            throw InvalidGistDefinitionException(g + " cannot have both constant and name specified in configuration mapping for mapped configuration " + mapped);
        if (name) {
            mapping.AddConfigurationMapping(
                GetRequiredChildText(item, "Name", g + " is missing Name in configuration mapping for mapped configuration " + mapped),
                mapped);
            continue;
        }
        // The mapped name comes first here, while AddConfigurationMapping takes it second. Both
        // are strings, so the compiler would not notice a swap in that other call.
        mapping.AddConstantConfigurationMapping(
            mapped,
            GistBaseTypeFromName(GetRequiredAttribute(
                constant, "baseType", g + " must have a baseType attribute on constant configuration mapping for mapped configuration " + mapped)),
            RawChildren(constant));
    }
    // Name belongs to this gist and MappedName is its counterpart, passed in that order; the
    // scenario mappings below follow the same pattern with ID and MappedID.
    for (pugi::xml_node item = derived.child("PertinentDataMappings").child("PertinentData"); item;
         item = item.next_sibling("PertinentData")) {
        std::string name = GetRequiredChildText(item, "Name", g + " is missing name in pertinent data mappings");
        mapping.AddPertinentDataMapping(
            name, GetRequiredChildText(item, "MappedName", g + " is missing mapped name in pertinent data mapping for pertinent data " + name));
    }
    for (pugi::xml_node item = derived.child("ScenarioMappings").child("Scenario"); item;
         item = item.next_sibling("Scenario")) {
        std::string id = GetRequiredChildText(item, "ID", g + " is missing ID in scenario mappings");
        mapping.AddScenarioMapping(
            id, GetRequiredChildText(item, "MappedID", g + " is missing mapped ID in scenario mapping for scenario " + id));
    }
    definition->SetDerivedGistMapping(mapping);
    return definition;
}

// The pointer comes by reference so that a refused duplicate stays with the caller; after success
// the caller's pointer is null. The first definition under a name is kept and a second one throws.
void GistDefinitionRegistry::Add(const std::string& name, std::unique_ptr<GistDefinition>& definition)
{
    if (mDefinitions.count(name) != 0)
        throw GistDefinitionException("Duplicate gist definition for " + name);
    mDefinitions.emplace(name, std::move(definition));
}

void GistDefinitionRegistry::AddBaseDefinition(const std::string& name, std::unique_ptr<GistDefinition>& definition)
{
    if (definition->IsDerived())
        throw GistDefinitionException("Expected " + name + " to be a base gist");
    Add(name, definition);
}

void GistDefinitionRegistry::AddDerivedDefinition(const std::string& name, std::unique_ptr<GistDefinition>& definition)
{
    if (!definition->IsDerived())
        throw GistDefinitionException("Expected " + name + " to be a derived gist");
    Add(name, definition);
}

// The registry keeps ownership. The reference stays good while the entry exists, and adding
// further definitions does not move it.
const GistDefinition& GistDefinitionRegistry::GetDefinition(const std::string& name) const
{
    auto found = mDefinitions.find(name);
    if (found == mDefinitions.end())
        throw GistDefinitionException("Missing GIST definition for [" + name + "]");
    return *found->second;
}

// Differs from GetDefinition only in an error that names both gists. The base found may itself be
// derived, as chains are allowed.
const GistDefinition& GistDefinitionRegistry::GetBaseDefinition(const std::string& derivedName,
                                                                const std::string& baseName) const
{
    auto found = mDefinitions.find(baseName);
    if (found == mDefinitions.end())
        throw GistDefinitionException("Derived gist " + derivedName + " has unknown base gist " + baseName);
    return *found->second;
}

// Call this once all definitions are in: adding does not look up the base, so a derived gist may
// be loaded ahead of it. Checks run in name order, and the first failure ends the run.
void GistDefinitionRegistry::ValidateAll() const
{
    for (const auto& [name, definition] : mDefinitions)
        definition->ValidateDerivedGist(mDefinitions);
}

void LoadBaseGistDefinition(const std::string& text, const GistDefinitionParser& parser, GistDefinitionRegistry& registry)
{
    std::unique_ptr<GistDefinition> definition = parser.Parse(text);
    // The name is a reference into the definition itself. That works because the pointer is passed
    // by reference and moved only inside Add, where the object stays at its place on the heap and
    // so does its name.
    registry.AddBaseDefinition(definition->GetName(), definition);
}

namespace {

// The derived definitions texts gave when parsed: each start reads the same
// texts from its templates again. Failures are not kept, so each throws anew.
class ParsedDefinitions {
public:
    std::unique_ptr<GistDefinition> Parse(const std::string& text, const GistDefinitionParser& parser)
    {
        {
            // The lock covers the clone as well as the lookup, since another thread could clear
            // the map and destroy the entry in between. It is released before parsing, so a slow
            // parse does not hold up other threads.
            std::lock_guard<std::mutex> lock(mMutex);
            const auto found = mParsed.find(text);
            if (found != mParsed.end())
                return found->second->Clone();
        }
        // Two threads may reach this with the same text and both parse it. Each returns its own
        // result, and the later one finds the text already stored.
        std::unique_ptr<GistDefinition> definition = parser.Parse(text);
        std::lock_guard<std::mutex> lock(mMutex);
        // Makes room by dropping everything rather than the oldest entries. With 4,000,000 bytes
        // held, a text of 300,000 would pass the limit of 4,194,304, so the map is emptied and the
        // count restarts at 300,000.
        if (mBytes + text.size() > kMostBytes) {
            mParsed.clear();
            mBytes = 0;
        }
        // A text larger than the whole limit is returned but not stored. The size is added only
        // when emplace really inserted, so a text parsed by two threads is counted once.
        if (text.size() <= kMostBytes && mParsed.emplace(text, definition->Clone()).second)
            mBytes += text.size();
        // The caller gets the parsed object and the map holds a clone, so later changes to either
        // do not reach the other.
        return definition;
    }

private:
    // 4 MiB, measured on the texts alone; the parsed definitions take memory beyond that.
    static constexpr size_t kMostBytes = size_t(4) << 20;
    // Guards both mParsed and mBytes, which have to change together.
    std::mutex mMutex;
    // Keyed by the full text, not the gist's name, so an edited definition misses and is parsed
    // afresh.
    std::map<std::string, std::unique_ptr<GistDefinition>> mParsed;
    // Sum of the sizes of the keys in mParsed; it does not exceed kMostBytes.
    size_t mBytes = 0;
};

ParsedDefinitions& Parsed()
{
    static ParsedDefinitions parsed;
    return parsed;
}

} // namespace

void LoadDerivedGistDefinition(const std::string& text, const GistDefinitionParser& parser,
                               GistDefinitionRegistry& registry)
{
    // Only the process's own parser's results are kept.
    std::unique_ptr<GistDefinition> definition =
        &parser == &GistDefinitionParser::GetInstance() ? Parsed().Parse(text, parser) : parser.Parse(text);
    // A kept result passes through the same checks as a fresh one, so loading one text twice into
    // the same registry still throws for the duplicate name.
    registry.AddDerivedDefinition(definition->GetName(), definition);
}

} // namespace qkn
