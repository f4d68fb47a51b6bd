// The whole of ExplanationGenerator: templates, lookup tables and friendly names loaded and used.

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "System/XML/src/XmlDepth.h"

#include <cstring>
#include <pugixml.hpp>

namespace qkn {

// Both filters must let the node through, and 0 lets everything through. A null value counts as
// blank: with the value filter at 2 it gives false at once, while at 1 it goes on to the template
// test.
bool ExplanationNodeFilter::Matches(const Value* value, bool hasSpecificTemplate) const
{
    const bool blank = value == nullptr || value->IsBlank();
    if ((mValueFilter == 1 && !blank) || (mValueFilter == 2 && blank)) {
        return false;
    }
    return !((mTemplateFilter == 1 && !hasSpecificTemplate) || (mTemplateFilter == 2 && hasSpecificTemplate));
}

} // namespace qkn

namespace qkn::explanation {

namespace {

// The caller picks the options because templates and lookup tables treat whitespace differently.
// The depth is tested here, before a caller walks the tree, and reported with the same exception
// type as broken XML.
void Parse(pugi::xml_document& document, const std::string& xml, unsigned int options)
{
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), options);
    if (!parsed) {
        throw ExplanationInvalidConfigurationException(
            DescribeParseFailure("Cannot parse explanation template XML\n", parsed, xml));
    }
    if (XmlNestsTooDeep(document))
        throw ExplanationInvalidConfigurationException(std::string("Cannot parse explanation template XML\n") +
                                                       kXmlTooDeepText + "\n");
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// Both keys must match exactly; widening the search to another table or to a fallback is up to the
// callers. The table keeps ownership of the result.
const ExplanationTemplate* Find(const ExplanationGenerator::TemplateTable& table, const std::string& key,
                                const std::string& scenario)
{
    const auto outer = table.find(key);
    if (outer == table.end()) {
        return nullptr;
    }
    const auto inner = outer->second.find(scenario);
    return inner == outer->second.end() ? nullptr : inner->second.get();
}

} // namespace

// Text tables hold bare pointers and are freed by hand, while the other tables own their contents.
// Lists handed out by LookupText share these pointers, so they must not be used once the generator
// is gone.
ExplanationGenerator::~ExplanationGenerator()
{
    for (auto& [name, table] : mTextTables) {
        for (auto& [key, templates] : table) {
            DeleteTemplates(templates);
        }
    }
}

// The text is parsed twice because the two readers need different whitespace options. If the
// second one throws, the templates added by the first stay in place.
void ExplanationGenerator::LoadExplanationTemplates(const std::string& xml)
{
    ReadExplanationTemplates(xml);
    ReadLookupTables(xml);
}

void ExplanationGenerator::ReadExplanationTemplates(const std::string& xml)
{
    pugi::xml_document document;
    // A template holding a single blank keeps it.
    Parse(document, xml, pugi::parse_default | pugi::parse_ws_pcdata_single);
    const pugi::xml_node root = document.document_element();
    if (!root) {
        return;
    }
    for (pugi::xml_node entry = root.child("Explanation"); entry; entry = entry.next_sibling("Explanation")) {
        // An entry with both children is filed by its NodeID, and its Gist is not read.
        pugi::xml_node keyNode = entry.child("NodeID");
        const bool byGist = !keyNode;
        if (byGist) {
            keyNode = entry.child("Gist");
        }
        if (!keyNode) {
            throw ExplanationInvalidConfigurationException(
                "There is an <Explanation> node missing a <Gist> or <NodeID> child node.");
        }
        // The key is stored as written, but FindSpecificTemplate strips instance predicates from
        // the id it looks for, so a NodeID has to be given in that stripped form to match.
        const std::string key = ElementText(keyNode);
        const pugi::xml_node scenarioNode = entry.child("Scenario");
        if (!scenarioNode) {
            throw ExplanationInvalidConfigurationException("There is an <Explanation> node for " + key +
                                                           " missing a <Scenario> child node.");
        }
        const std::string scenario = ElementText(scenarioNode);
        const pugi::xml_node templateNode = entry.child("Template");
        if (!templateNode) {
            throw ExplanationInvalidConfigurationException("The <Explanation> node for " + key + " in scenario " +
                                                           scenario + " is missing a <Template> child node.");
        }
        // The type attribute counts only for entries keyed by gist. pugixml gives an empty string
        // for an absent attribute, so strcmp gets a valid pointer and the entry goes to the
        // ordinary gist table.
        const bool errorCheck = byGist && std::strcmp(entry.attribute("type").value(), "errorCheck") == 0;
        // Compiling comes before the duplicate test in AddTemplate, so a malformed template stops
        // the load even when its key and scenario are already taken.
        auto compiled = std::make_unique<ExplanationTemplate>(templateNode);
        TemplateTable& table = !byGist ? mTemplatesByNode : errorCheck ? mErrorCheckTemplatesByGist : mTemplatesByGist;
        AddTemplate(table, key, scenario, std::move(compiled));
    }
}

// Duplicates are judged within one table but across all loads so far, so the same name may stand
// in both the node table and a gist table. A refused template is destroyed with its unique_ptr.
void ExplanationGenerator::AddTemplate(TemplateTable& table, const std::string& key, const std::string& scenario,
                                       std::unique_ptr<ExplanationTemplate> newTemplate)
{
    auto& inner = table[key];
    if (inner.count(scenario) != 0) {
        // The first one read stays; say which one was dropped.
        mTracer.CreateEntry(WARN_LEVEL)
            .AddQuotedField("Message", "Duplicate entries for name=" + key + ", scenario=" + scenario)
            .Write();
        return;
    }
    inner.emplace(scenario, std::move(newTemplate));
}

void ExplanationGenerator::ReadLookupTables(const std::string& xml)
{
    pugi::xml_document document;
    // parse_default drops text made of whitespace alone, so a Value holding just a blank has no
    // text here, unlike a blank in a template.
    Parse(document, xml, pugi::parse_default);
    const pugi::xml_node root = document.document_element();
    if (!root) {
        return;
    }
    for (pugi::xml_node table = root.child("StringToStringLookupTable"); table;
         table = table.next_sibling("StringToStringLookupTable")) {
        const std::string name = table.attribute("name").value();
        if (mStringTables.count(name) != 0) {
            throw ExplanationInvalidConfigurationException("Lookup Table " + Quoted(name) +
                                                           " already exists. Duplicate table names are not allowed.");
        }
        // Indexing registers the name at once, so even a string table without entries blocks a
        // later one of the same name.
        auto& entries = mStringTables[name];
        for (pugi::xml_node entry = table.child("Entry"); entry; entry = entry.next_sibling("Entry")) {
            const pugi::xml_node key = entry.child("Key");
            const pugi::xml_node value = entry.child("Value");
            if (!key || !value) {
                throw ExplanationInvalidConfigurationException(
                    "There is an <Entry> missing a <Key> or <Value> in Lookup Table " + Quoted(name));
            }
            // Assignment lets the last entry of a repeated key win: key A with value 1, then key A
            // with value 2, leaves 2. The text tables below keep the first instead.
            entries[ElementText(key)] = ElementText(value);
        }
    }
    for (pugi::xml_node table = root.child("StringToTextLookupTable"); table;
         table = table.next_sibling("StringToTextLookupTable")) {
        const std::string name = table.attribute("name").value();
        if (mTextTables.count(name) != 0) {
            throw ExplanationInvalidConfigurationException("Lookup Table " + Quoted(name) +
                                                           " already exists. Duplicate table names are not allowed.");
        }
        for (pugi::xml_node entry = table.child("Entry"); entry; entry = entry.next_sibling("Entry")) {
            const pugi::xml_node key = entry.child("Key");
            const pugi::xml_node value = entry.child("Value");
            if (!key || !value) {
                throw ExplanationInvalidConfigurationException(
                    "There is an <Entry> missing a <Key> or <Value> in Lookup Table " + Quoted(name));
            }
            const std::string keyText = ElementText(key);
            const auto existing = mTextTables.find(name);
            // This test has to come before the templates are built: emplace would refuse a second
            // list for the same key, and the bare pointers in it would then have no owner.
            if (existing != mTextTables.end() && existing->second.count(keyText) != 0) {
                continue;
            }
            FragmentTemplateList templates = ExplanationFragmentTemplateFactory::Instance().CreateSimpleTextTemplates(value);
            mTextTables[name].emplace(keyText, std::move(templates));
        }
    }
    // Set last, so that after a failed first load the lookups throw instead of answering from
    // half-read tables.
    mLookupTablesLoaded = true;
}

void ExplanationGenerator::CheckLookupTablesLoaded() const
{
    if (!mLookupTablesLoaded) {
        throw ExplanationNotPossibleException(
            "The Lookup Tables have not been successfully initialized. Explanation Not Possible");
    }
}

// An unknown table and an unknown key both give an empty string, which a caller cannot tell from
// an entry whose value is empty.
std::string ExplanationGenerator::LookupString(const std::string& table, const std::string& key)
{
    CheckLookupTablesLoaded();
    const auto outer = mStringTables.find(table);
    if (outer == mStringTables.end()) {
        return std::string();
    }
    const auto inner = outer->second.find(key);
    return inner == outer->second.end() ? std::string() : inner->second;
}

// The returned list is a copy, but its pointers are the table's own: callers may run the templates
// and must not delete them.
FragmentTemplateList ExplanationGenerator::LookupText(const std::string& table, const std::string& key)
{
    CheckLookupTablesLoaded();
    const auto outer = mTextTables.find(table);
    if (outer == mTextTables.end()) {
        return {};
    }
    const auto inner = outer->second.find(key);
    return inner == outer->second.end() ? FragmentTemplateList() : inner->second;
}

// The search goes from narrow to wide: node id, then the error-check gist table for error-check
// nodes, then the ordinary gist table. The scenario must match at every step, so a node whose
// templates are all for other scenarios falls through to its gist.
const ExplanationTemplate* ExplanationGenerator::FindSpecificTemplate(const NodeExplanation& explanation) const
{
    const std::string gist = explanation.GetGist();
    const std::string scenario = explanation.GetScenario();
    if (const auto* found =
            Find(mTemplatesByNode, StripInstancePredicates(explanation.GetSkippedToIDForExplanationData()), scenario)) {
        return found;
    }
    if (explanation.IsErrorCheckNode()) {
        if (const auto* found = Find(mErrorCheckTemplatesByGist, gist, scenario)) {
            return found;
        }
    }
    return Find(mTemplatesByGist, gist, scenario);
}

// False does not mean the node has no text: FindTemplate would still supply a fallback. Unlike
// that method, this one writes no log entry.
bool ExplanationGenerator::HasSpecificTemplate(const NodeExplanation& explanation) const
{
    return FindSpecificTemplate(explanation) != nullptr;
}

// The result says whether a specific template was found, not whether chosen is usable; chosen is
// set in both cases.
bool ExplanationGenerator::FindTemplate(const NodeExplanation& explanation, const ExplanationTemplate*& chosen,
                                        const CalcTracer& tracer) const
{
    if (const auto* found = FindSpecificTemplate(explanation)) {
        chosen = found;
        return true;
    }
    tracer.CreateEntry(ERROR_LEVEL)
        .AddQuotedField("NodeID", explanation.GetSkippedToIDForExplanationData())
        .AddQuotedField("Gist", explanation.GetGist())
        .AddQuotedField("Scenario", explanation.GetScenario())
        .AddQuotedField("Message", "Using Any/Any template since we could not find a template.")
        .Write();
    const auto* anyAny = Find(mTemplatesByGist, ANY_GIST, ANY_SCENARIO);
    chosen = anyAny != nullptr ? anyAny : &DefaultExplanationTemplate();
    return false;
}

std::shared_ptr<ExplanationText> ExplanationGenerator::GenerateExplanationText(const NodeExplanation& explanation,
                                                                               ExplanationGenerationContext& context,
                                                                               const CalcTracer& tracer) const
{
    const ExplanationTemplate* chosen = nullptr;
    FindTemplate(explanation, chosen, tracer);
    return chosen->GenerateExplanationText(explanation, context);
}

std::shared_ptr<ExplanationText> ExplanationGenerator::GenerateExplanationText(
    const NodeExplanation& explanation, ExplanationGenerationContext& context,
    const ExplanationTemplate& defaultTemplate, const CalcTracer& tracer) const
{
    const ExplanationTemplate* chosen = nullptr;
    const bool found = FindTemplate(explanation, chosen, tracer);
    // When nothing specific was found, the fallback in chosen is passed over for the caller's
    // default, so this overload does not use the any-gist template as a fallback.
    return (found ? *chosen : defaultTemplate).GenerateExplanationText(explanation, context);
}

void ExplanationGenerator::LoadFriendlyNames(const std::string& xml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        throw ExplanationInvalidConfigurationException(
            DescribeParseFailure("Cannot parse friendly name XML\n", parsed, xml));
    }
    if (XmlNestsTooDeep(document))
        throw ExplanationInvalidConfigurationException(std::string("Cannot parse friendly name XML\n") +
                                                       kXmlTooDeepText + "\n");
    const pugi::xml_node root = document.document_element();
    if (!root) {
        return;
    }
    pugi::xml_node child = root.first_child();
    // Versions is skipped only as the first child; in any other place it is handed to the
    // definition like the rest.
    if (child && std::strcmp(child.name(), "Versions") == 0) {
        child = child.next_sibling();
    }
    // Stray text is a child too, and the definition refuses it.
    for (; child; child = child.next_sibling()) {
        auto definition = std::make_unique<FriendlyNameDefinition>(child);
        auto& table = definition->IsNameTemplate() ? mNameTemplates : mNameDefinitions;
        // The key is copied before the definition is moved away. emplace drops a later definition
        // of the same key without a log entry, unlike AddTemplate.
        const std::string key = definition->IsNameTemplate() ? definition->GetTemplateName() : definition->GetId();
        table.emplace(key, std::move(definition));
    }
}

// Call this after the last friendly-name load, since a definition may use a name template that
// comes from a later document.
void ExplanationGenerator::ValidateFriendlyNames(const NodeSet& nodeSet) const
{
    for (const auto& [id, definition] : mNameDefinitions) {
        if (definition->UsesNameTemplate() && mNameTemplates.count(definition->GetTemplateName()) == 0) {
            throw ExplanationInvalidConfigurationException("Unknown template " + definition->GetTemplateName() +
                                                           " used by friendly name definition for " + id);
        }
        definition->ValidateSkipToScenarios(nodeSet);
    }
}

// The id is looked up without its instance predicates, so copies of one node share a definition.
// The map keeps ownership.
const FriendlyNameDefinition* ExplanationGenerator::FindDefinition(const std::string& nodeId) const
{
    const auto found = mNameDefinitions.find(StripInstancePredicates(nodeId));
    return found == mNameDefinitions.end() ? nullptr : found->second.get();
}

std::string ExplanationGenerator::GetFriendlyName(const std::string& nodeId)
{
    if (const FriendlyNameDefinition* definition = FindDefinition(nodeId)) {
        return definition->GetName();
    }
    // In A/B/Wages the last slash is at index 3, so substr(4) gives Wages. An id without a slash
    // is returned whole.
    const size_t slash = nodeId.rfind('/');
    return slash == std::string::npos ? nodeId : nodeId.substr(slash + 1);
}

FragmentList ExplanationGenerator::GetFriendlyNameFragments(const std::string& nodeId)
{
    return {std::make_shared<TextFragment>(std::string(), GetFriendlyName(nodeId))};
}

// nodeId must be the caller itself or one of its inputs, since the value is read from one or the
// other. Plain-name results replace the list in fragments, while generated ones are appended to
// it. False is returned only for a Question that has no matching phrase.
bool ExplanationGenerator::GetFriendlyText(const std::string& nodeId, const NodeExplanation& caller,
                                           ExplanationGenerationContext& context, int32_t form,
                                           FragmentList& fragments)
{
    const FriendlyNameDefinition* definition = form == BaseName ? nullptr : FindDefinition(nodeId);
    if (definition == nullptr) {
        fragments = GetFriendlyNameFragments(nodeId);
        return true;
    }
    const bool own = nodeId == caller.GetID() || nodeId == caller.GetSkippedToIDForExplanationData();
    const ValuePtr value = own ? caller.GetValue() : caller.GetInputByID(nodeId)->GetValue();
    const FriendlyNameDefinition* source = definition;
    if (definition->UsesNameTemplate()) {
        const auto found = mNameTemplates.find(definition->GetTemplateName());
        if (found == mNameTemplates.end()) {
            throw InvalidStateException("Unknown template " + definition->GetTemplateName() +
                                        " used by friendly name definition for " + definition->GetId());
        }
        source = found->second.get();
    }
    FragmentTemplateList templates;
    // No phrase fits this value. A Phrase can fall back to the plain name, but a Question reports
    // false and leaves fragments untouched.
    if (!source->SelectPhrases(form, value, templates)) {
        if (form == Phrase) {
            fragments = GetFriendlyNameFragments(nodeId);
            return true;
        }
        return form != Question;
    }
    // This pointer must live to the end of the method, because subject refers to the explanation
    // without owning it.
    std::shared_ptr<NodeExplanation> named;
    if (!context.FindExplanation(nodeId, named) || !named) {
        // Without an explanation from the run, a minimal one carries the id, the value and the
        // caller's data source for the phrase templates to read.
        auto bare = std::make_shared<NodeExplanationImpl>(this, false);
        bare->SetID(nodeId);
        bare->SetValue(value);
        bare->SetDataSource(caller.GetDataSource());
        named = bare;
    }
    // Say the caller's id is A and skip processing led to B. Asking for B speaks of the caller,
    // asking for A speaks of A's own explanation, and asking for input C speaks of C. The level
    // below depends on own alone, so it is 1 for A and B and 2 for C.
    const bool speaksOfNamed =
        !own || (caller.GetID() != caller.GetSkippedToIDForExplanationData() && nodeId == caller.GetID());
    const NodeExplanation& subject = speaksOfNamed ? *named : caller;
    const std::shared_ptr<ExplanationGenerationContext> child = context.CreateChildContext(subject, own ? 1 : 2);
    for (const ExplanationFragmentTemplate* entry : templates) {
        fragments.push_back(entry->GenerateFragment(subject, *child));
    }
    return true;
}

bool ExplanationGenerator::IsDoNotExplain(const std::string& nodeId) const
{
    const FriendlyNameDefinition* definition = FindDefinition(nodeId);
    return definition != nullptr && definition->DoNotExplain();
}

// Without a definition the answer is false and target keeps the value it was passed with.
bool ExplanationGenerator::FindSkipToTarget(const std::string& nodeId, const NodeExplanation& explanation,
                                            std::string& target) const
{
    const FriendlyNameDefinition* definition = FindDefinition(nodeId);
    return definition != nullptr && definition->FindSkipToTarget(explanation, target);
}

} // namespace qkn::explanation
