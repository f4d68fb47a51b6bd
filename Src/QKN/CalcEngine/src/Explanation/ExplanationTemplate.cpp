// Explanation templates, the fragment template factory and the template parser.

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"

#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/Explanation/ConditionalText.h"
#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/FamilyNameTemplates.h"
#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"
#include "Src/QKN/CalcEngine/src/Explanation/NodeFragments.h"
#include "Src/QKN/CalcEngine/src/Explanation/TableTemplates.h"
#include "System/XML/src/XmlDepth.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace qkn::explanation {

namespace {

const char* const kUnknownTemplate = "Cannot recognize the explanation template by name : ";

// The whole name is compared, case included. pugixml gives text nodes an empty name, so stray text
// matches no row and ends up in the callers' unknown-name errors.
bool Is(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

// The class of a name at one level; null when the level does not know it.
template <typename Base>
using Maker = Base* (*)(const pugi::xml_node&);

// Gives every class the same function signature, so that constructors can be listed in a table.
// The caller owns the new object; if the constructor throws, the language releases the memory.
template <typename Base, typename Made>
Base* Make(const pugi::xml_node& node)
{
    return new Made(node);
}

// Base is the fragment type a level may produce, so a class that does not derive from it cannot be
// entered in that level's table.
template <typename Base>
struct NameRow {
    const char* name;
    Maker<Base> make;
};

// Null means that this level does not know the name, which lets the caller try the next level
// before it gives up. The array size is deduced, so rows can be added without keeping a count.
template <typename Base, size_t N>
Base* Lookup(const NameRow<Base> (&rows)[N], const pugi::xml_node& node)
{
    for (const auto& row : rows) {
        if (Is(node, row.name)) {
            return row.make(node);
        }
    }
    return nullptr;
}

// These elements are accepted only as direct parts of a level read through CreateTemplate. A Table
// inside text with links misses kLinkRows, falls through to the simple text level and is refused
// there.
const NameRow<ExplanationFragmentTemplate> kTopRows[] = {
    {"BulletedList", Make<ExplanationFragmentTemplate, BulletedListFragmentTemplate>},
    {"PertinentDataInputNodeNameList", Make<ExplanationFragmentTemplate, PertinentDataInputNodeNameListFragmentTemplate>},
    {"PertinentDataInputNodeNameQuestionList",
     Make<ExplanationFragmentTemplate, PertinentDataInputNodeNameQuestionListFragmentTemplate>},
    {"InputNameQuestionList", Make<ExplanationFragmentTemplate, InputNameQuestionListFragmentTemplate>},
    {"InputNameListInline", Make<ExplanationFragmentTemplate, InputNameListInlineFragmentTemplate>},
    {"MultiCopyBulletedList", Make<ExplanationFragmentTemplate, MultiCopyBulletedListFragmentTemplate>},
    {"PertinentDataInputNodeNameAndValueList",
     Make<ExplanationFragmentTemplate, PertinentDataInputNodeNameAndValueListFragmentTemplate>},
    {"ProgressiveReveal", Make<ExplanationFragmentTemplate, ProgressiveRevealFragmentTemplate>},
    {"Table", Make<ExplanationFragmentTemplate, TableFragmentTemplate>},
};

// Reached from the top level and the text with links level, but not from simple text or friendly
// names, so those two cannot contain links.
const NameRow<TextAndLinkFragmentTemplate> kLinkRows[] = {
    {"InputLink", Make<TextAndLinkFragmentTemplate, InputLinkFragmentTemplate>},
    {"InputNameAsLink", Make<TextAndLinkFragmentTemplate, InputNameAsLinkFragmentTemplate>},
    {"InputValueAsLink", Make<TextAndLinkFragmentTemplate, InputValueAsLinkFragmentTemplate>},
    {"InputNameAndValueAsLink", Make<TextAndLinkFragmentTemplate, InputNameAndValueAsLinkFragmentTemplate>},
    {"InputNameAndValueListAsLinks", Make<TextAndLinkFragmentTemplate, InputNameAndValueListAsLinksFragmentTemplate>},
    {"PertinentDataInputNodeNameListInlineAsLinks",
     Make<TextAndLinkFragmentTemplate, PertinentDataInputNodeNameListInlineAsLinksFragmentTemplate>},
    {"MultiCopyListInline", Make<TextAndLinkFragmentTemplate, MultiCopyListInlineFragmentTemplate>},
    {"VariableText", Make<TextAndLinkFragmentTemplate, VariableTextFragmentTemplate>},
    {"ExplanationQuestion", Make<TextAndLinkFragmentTemplate, ExplanationQuestionFragmentTemplate>},
};

// Shared by the simple text and friendly name levels. A row added here becomes valid in both, and
// through the fall-through also at the two levels above simple text.
const NameRow<SimpleTextFragmentTemplate> kCommonRows[] = {
    {"Text", Make<SimpleTextFragmentTemplate, TextFragmentTemplate>},
    {"DependentName", Make<SimpleTextFragmentTemplate, DependentNameFragmentTemplate>},
    {"SpouseName", Make<SimpleTextFragmentTemplate, SpouseNameFragmentTemplate>},
    {"FamilyMemberNameList", Make<SimpleTextFragmentTemplate, FamilyMemberNameListFragmentTemplate>},
    {"InputName", Make<SimpleTextFragmentTemplate, InputNameFragmentTemplate>},
    {"InputValue", Make<SimpleTextFragmentTemplate, InputValueFragmentTemplate>},
    {"InputNameAndValue", Make<SimpleTextFragmentTemplate, InputNameAndValueFragmentTemplate>},
    {"PertinentData", Make<SimpleTextFragmentTemplate, PertinentDataFragmentTemplate>},
    {"PertinentDataInputNodeName", Make<SimpleTextFragmentTemplate, PertinentDataInputNodeNameFragmentTemplate>},
    {"PertinentDataInputNodeValue", Make<SimpleTextFragmentTemplate, PertinentDataInputNodeValueFragmentTemplate>},
    {"PertinentDataInputNodeNameListInline",
     Make<SimpleTextFragmentTemplate, PertinentDataInputNodeNameListInlineFragmentTemplate>},
};

// Kept apart from the other tables: list entries are not valid outside a list, and a list takes
// nothing but these.
const NameRow<ExplanationFragmentTemplate> kEntryRows[] = {
    {"ListEntry", Make<ExplanationFragmentTemplate, BulletedListEntryFragmentTemplate>},
    {"ExplanationQuestionEntry", Make<ExplanationFragmentTemplate, ExplanationQuestionEntryFragmentTemplate>},
};

// Builds one template per child in document order, which is also the order of the generated
// fragments. The list holds bare pointers, so when a later child throws, the templates already
// made are deleted before the exception goes on. An element without children gives an empty list.
template <typename Single>
FragmentTemplateList ReadList(const pugi::xml_node& element, Single single)
{
    FragmentTemplateList list;
    try {
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            list.push_back(single(child));
        }
    } catch (...) {
        DeleteTemplates(list);
        throw;
    }
    return list;
}

// Uses the same whitespace options as the generator's template reader, so a template reads the
// same from either source. The document is destroyed on return, so templates must copy what they
// need and not keep node handles.
std::unique_ptr<ExplanationTemplate> ParseTemplate(const std::string& xml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        throw ExplanationInvalidConfigurationException(
            DescribeParseFailure("Cannot parse explanation template XML\n", parsed, xml));
    }
    if (XmlNestsTooDeep(document))
        throw ExplanationInvalidConfigurationException(std::string("Cannot parse explanation template XML\n") +
                                                       kXmlTooDeepText + "\n");
    return std::make_unique<ExplanationTemplate>(document.document_element());
}

} // namespace

// The offset counts from the start of the XML text, which is appended in full so the position can
// be found. The head supplies its own line break.
std::string DescribeParseFailure(const char* head, const pugi::xml_parse_result& parsed, const std::string& xml)
{
    return std::string(head) + "Error description: " + parsed.description() + "\n" +
           "Error offset: " + std::to_string(parsed.offset) + "\n" + "xml:\n" + xml + "\n";
}

// If creation throws, this destructor does not run, but nothing is left over because ReadList has
// already deleted the partial list.
ExplanationTemplate::ExplanationTemplate(const pugi::xml_node& element)
    : mTemplates(ExplanationFragmentTemplateFactory::Instance().CreateTemplates(element))
{
}

ExplanationTemplate::~ExplanationTemplate()
{
    DeleteTemplates(mTemplates);
}

// Each template gives one fragment, in order. The template itself stays unchanged and every call
// fills a new text, so one shared instance can serve many explanations.
ExplanationTextPtr ExplanationTemplate::GenerateExplanationText(const NodeExplanation& explanation,
                                                                ExplanationGenerationContext& context) const
{
    auto text = std::make_shared<ExplanationText>();
    for (const auto* fragmentTemplate : mTemplates) {
        text->GetFragments().push_back(fragmentTemplate->GenerateFragment(explanation, context));
    }
    return text;
}

// Parsed on first use and kept until the program ends, so the generator can hand out its address.
// The language makes this initialization happen once even with several threads, and tries again on
// the next call if parsing throws.
const ExplanationTemplate& DefaultExplanationTemplate()
{
    static const std::unique_ptr<ExplanationTemplate> instance = ParseTemplate(DEFAULT_EXPLANATION_TEMPLATE_TEXT);
    return *instance;
}

// The cache is keyed by the full XML text, so any difference in it, even in spacing, makes a
// separate entry. Entries are not removed, which keeps returned references valid to the end of the
// program.
const ExplanationTemplate& SharedTemplateFor(const std::string& templateXml)
{
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<ExplanationTemplate>> templates;
    // The lock also covers parsing, so two threads cannot build the same text twice. The mutex is
    // not recursive, so constructing a template must not lead back into this function.
    const std::lock_guard<std::mutex> lock(guard);
    auto it = templates.find(templateXml);
    if (it == templates.end()) {
        // ParseTemplate runs before emplace, so text that fails to parse leaves no entry behind
        // and is parsed again on the next request.
        it = templates.emplace(templateXml, ParseTemplate(templateXml)).first;
    }
    return *it->second;
}

// Worded to be placed inside a sentence; an unknown level gives an empty string, not null.
const char* TemplateLevelText(int32_t level)
{
    switch (level) {
    case TopLevel:
        return "at the top level";
    case TextWithLinksLevel:
        return "at the text with links level";
    case SimpleTextLevel:
        return "at the simple text level";
    case FriendlyNameLevel:
        return "at the friendly name level";
    default:
        return "";
    }
}

const ExplanationFragmentTemplateFactory& ExplanationFragmentTemplateFactory::Instance()
{
    static const ExplanationFragmentTemplateFactory instance;
    return instance;
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [this](const pugi::xml_node& n) { return CreateTemplate(n); });
}

// The levels are tried from widest to narrowest. InputName, for example, misses kTopRows and
// kLinkRows and is found in kCommonRows, so plain text elements work at the top level too.
ExplanationFragmentTemplate* ExplanationFragmentTemplateFactory::CreateTemplate(const pugi::xml_node& node) const
{
    if (auto* made = Lookup(kTopRows, node)) {
        return made;
    }
    // This has to be tested before falling through: the next level also knows the name, but would
    // build the conditional with TextWithLinksLevel instead of TopLevel.
    if (Is(node, "ConditionalText")) {
        return new ConditionalTextFragmentTemplate(node, TopLevel);
    }
    return CreateTextWithLinksTemplate(node);
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateTextWithLinksTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [this](const pugi::xml_node& n) { return CreateTextWithLinksTemplate(n); });
}

TextAndLinkFragmentTemplate* ExplanationFragmentTemplateFactory::CreateTextWithLinksTemplate(const pugi::xml_node& node) const
{
    if (auto* made = Lookup(kLinkRows, node)) {
        return made;
    }
    // Tested here for the same reason as at the top level, since the simple text level would
    // otherwise claim the element with its own level.
    if (Is(node, "ConditionalText")) {
        return new ConditionalTextFragmentTemplate(node, TextWithLinksLevel);
    }
    return CreateSimpleTextTemplate(node);
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateSimpleTextTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [this](const pugi::xml_node& n) { return CreateSimpleTextTemplate(n); });
}

SimpleTextFragmentTemplate* ExplanationFragmentTemplateFactory::CreateSimpleTextTemplate(const pugi::xml_node& node) const
{
    if (auto* common = CreateCommonTextTemplate(node)) {
        return common;
    }
    if (Is(node, "NewLine") || Is(node, "InputNameValueList") || Is(node, "InputNameList")) {
        return new NewLineFragmentTemplate(node);
    }
    if (Is(node, "NodeName")) {
        return new NodeNameFragmentTemplate(node);
    }
    if (Is(node, "NodeValue")) {
        return new NodeValueFragmentTemplate(node);
    }
    if (Is(node, "ConditionalText")) {
        return new ConditionalTextFragmentTemplate(node, SimpleTextLevel);
    }
    // The last stop for names that came down from the two wider levels as well, so the message
    // does not tell at which level the element stood.
    throw UnknownExplanationTemplate(std::string(kUnknownTemplate) + node.name());
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateFriendlyNameTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [this](const pugi::xml_node& n) { return CreateFriendlyNameTemplate(n); });
}

// Only the common rows are shared with simple text. NodeName, NodeValue and NewLine are refused
// here, while Value and Name are known at this level alone.
SimpleTextFragmentTemplate* ExplanationFragmentTemplateFactory::CreateFriendlyNameTemplate(const pugi::xml_node& node) const
{
    if (auto* common = CreateCommonTextTemplate(node)) {
        return common;
    }
    if (Is(node, "Value")) {
        return new FriendlyNameValueFragmentTemplate(node);
    }
    if (Is(node, "Name")) {
        return new FriendlyNameNameFragmentTemplate(node);
    }
    if (Is(node, "ConditionalText")) {
        return new ConditionalTextFragmentTemplate(node, FriendlyNameLevel);
    }
    throw UnknownExplanationTemplate(std::string("Cannot recognize the Friendly Name template by name : ") +
                                     node.name());
}

SimpleTextFragmentTemplate* ExplanationFragmentTemplateFactory::CreateCommonTextTemplate(const pugi::xml_node& node) const
{
    return Lookup(kCommonRows, node);
}

// There is no fall-through and no ConditionalText at this level, so a Text placed directly in a
// list throws; it has to stand inside an entry.
FragmentTemplateList ExplanationFragmentTemplateFactory::CreateListEntryTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [](const pugi::xml_node& n) -> ExplanationFragmentTemplate* {
        if (auto* made = Lookup(kEntryRows, n)) {
            return made;
        }
        throw UnknownExplanationTemplate(std::string(kUnknownTemplate) + n.name() + "inside a bulleted list");
    });
}

// Reads only the first child of the wrapper and ignores any siblings after it. The child must be
// an element, so text ahead of the expression is reported as a missing expression.
std::shared_ptr<ConditionalExpression>
ExplanationFragmentTemplateFactory::CreateConditionalExpression(const pugi::xml_node& wrapper) const
{
    const pugi::xml_node child = wrapper.first_child();
    if (!child || child.type() != pugi::node_element) {
        throw ExplanationInvalidConfigurationException("Missing conditional expression node inside condition");
    }
    // Whole names are compared, so GreaterThan does not catch GreaterThanOrEquals and the order of
    // these tests does not matter.
    if (Is(child, "Equals")) {
        return std::make_shared<EqualsExpression>(child);
    }
    if (Is(child, "GreaterThan")) {
        return std::make_shared<GreaterThanExpression>(child);
    }
    if (Is(child, "GreaterThanOrEquals")) {
        return std::make_shared<GreaterThanOrEqualsExpression>(child);
    }
    if (Is(child, "LessThan")) {
        return std::make_shared<LessThanExpression>(child);
    }
    if (Is(child, "LessThanOrEquals")) {
        return std::make_shared<LessThanOrEqualsExpression>(child);
    }
    if (Is(child, "NotEquals")) {
        return std::make_shared<NotEqualsExpression>(child);
    }
    if (Is(child, "And")) {
        return std::make_shared<AndExpression>(child);
    }
    if (Is(child, "Or")) {
        return std::make_shared<OrExpression>(child);
    }
    throw ExplanationInvalidConfigurationException(std::string("Unknown conditional expression type: ") +
                                                   child.name());
}

// Follows the same rule as the conditions: the first child decides and has to be an element. The
// result is shared-owned, so it needs no DeleteTemplates.
std::shared_ptr<ValueExpression>
ExplanationFragmentTemplateFactory::CreateValueExpression(const pugi::xml_node& wrapper) const
{
    const pugi::xml_node child = wrapper.first_child();
    if (!child || child.type() != pugi::node_element) {
        throw ExplanationInvalidConfigurationException("Missing value expression node inside value");
    }
    if (Is(child, "Input")) {
        return std::make_shared<InputValueExpression>(child);
    }
    if (Is(child, "Constant")) {
        return std::make_shared<ConstantValueExpression>(child);
    }
    if (Is(child, "PertinentData")) {
        return std::make_shared<PertinentDataValueExpression>(child);
    }
    // Scenario and Referrer are built without the node, so attributes or content written on those
    // elements have no effect.
    if (Is(child, "Scenario")) {
        return std::make_shared<ScenarioValueExpression>();
    }
    if (Is(child, "Referrer")) {
        return std::make_shared<ReferrerValueExpression>();
    }
    if (Is(child, "MultiCopyListSize")) {
        return std::make_shared<MultiCopyListSizeValueExpression>(child);
    }
    if (Is(child, "DoesInputExist")) {
        return std::make_shared<DoesInputValueExistExpression>(child);
    }
    throw ExplanationInvalidConfigurationException(std::string("Unknown value expression type: ") + child.name());
}

} // namespace qkn::explanation
