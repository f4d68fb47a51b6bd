#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"

#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace qkn::explanation {

namespace {

const char* const kUnknownTemplate = "Cannot recognize the explanation template by name : ";

bool Is(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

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

std::unique_ptr<ExplanationTemplate> ParseTemplate(const std::string& xml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(xml.c_str());
    if (!parsed) {
        throw ExplanationInvalidConfigurationException(
            DescribeParseFailure("Cannot parse explanation template XML\n", parsed, xml));
    }
    return std::make_unique<ExplanationTemplate>(document.document_element());
}

} // namespace

std::string DescribeParseFailure(const char* head, const pugi::xml_parse_result& parsed, const std::string& xml)
{
    return std::string(head) + "Error description: " + parsed.description() + "\n" +
           "Error offset: " + std::to_string(parsed.offset) + "\n" + "xml:\n" + xml + "\n";
}

ExplanationTemplate::ExplanationTemplate(const pugi::xml_node& element)
    : mTemplates(ExplanationFragmentTemplateFactory::Instance().CreateTemplates(element))
{
}

ExplanationTemplate::~ExplanationTemplate()
{
    DeleteTemplates(mTemplates);
}

ExplanationTextPtr ExplanationTemplate::GenerateExplanationText(const NodeExplanation& explanation,
                                                                ExplanationGenerationContext& context) const
{
    auto text = std::make_shared<ExplanationText>();
    for (const auto* fragmentTemplate : mTemplates) {
        text->GetFragments().push_back(fragmentTemplate->GenerateFragment(explanation, context));
    }
    return text;
}

const ExplanationTemplate& DefaultExplanationTemplate()
{
    static const std::unique_ptr<ExplanationTemplate> instance = ParseTemplate(DEFAULT_EXPLANATION_TEMPLATE_TEXT);
    return *instance;
}

const ExplanationTemplate& SharedTemplateFor(const std::string& templateXml)
{
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<ExplanationTemplate>> templates;
    const std::lock_guard<std::mutex> lock(guard);
    auto it = templates.find(templateXml);
    if (it == templates.end()) {
        it = templates.emplace(templateXml, ParseTemplate(templateXml)).first;
    }
    return *it->second;
}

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

ExplanationFragmentTemplate* ExplanationFragmentTemplateFactory::CreateTemplate(const pugi::xml_node& node) const
{
    // Names that stand only at the top level join here.
    return CreateTextWithLinksTemplate(node);
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateTextWithLinksTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [this](const pugi::xml_node& n) { return CreateTextWithLinksTemplate(n); });
}

TextAndLinkFragmentTemplate* ExplanationFragmentTemplateFactory::CreateTextWithLinksTemplate(const pugi::xml_node& node) const
{
    // Names of the top and text with links levels join here.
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
    throw UnknownExplanationTemplate(std::string(kUnknownTemplate) + node.name());
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateFriendlyNameTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [this](const pugi::xml_node& n) { return CreateFriendlyNameTemplate(n); });
}

SimpleTextFragmentTemplate* ExplanationFragmentTemplateFactory::CreateFriendlyNameTemplate(const pugi::xml_node& node) const
{
    if (auto* common = CreateCommonTextTemplate(node)) {
        return common;
    }
    throw UnknownExplanationTemplate(std::string("Cannot recognize the Friendly Name template by name : ") +
                                     node.name());
}

SimpleTextFragmentTemplate* ExplanationFragmentTemplateFactory::CreateCommonTextTemplate(const pugi::xml_node& node) const
{
    if (Is(node, "Text")) {
        return new TextFragmentTemplate(node);
    }
    return nullptr;
}

FragmentTemplateList ExplanationFragmentTemplateFactory::CreateListEntryTemplates(const pugi::xml_node& element) const
{
    return ReadList(element, [](const pugi::xml_node& n) -> ExplanationFragmentTemplate* {
        throw UnknownExplanationTemplate(std::string(kUnknownTemplate) + n.name() + "inside a bulleted list");
    });
}

std::shared_ptr<ConditionalExpression>
ExplanationFragmentTemplateFactory::CreateConditionalExpression(const pugi::xml_node& wrapper) const
{
    const pugi::xml_node child = wrapper.first_child();
    if (!child || child.type() != pugi::node_element) {
        throw ExplanationInvalidConfigurationException("Missing conditional expression node inside condition");
    }
    throw ExplanationInvalidConfigurationException(std::string("Unknown conditional expression type: ") +
                                                   child.name());
}

std::shared_ptr<ValueExpression>
ExplanationFragmentTemplateFactory::CreateValueExpression(const pugi::xml_node& wrapper) const
{
    const pugi::xml_node child = wrapper.first_child();
    if (!child || child.type() != pugi::node_element) {
        throw ExplanationInvalidConfigurationException("Missing value expression node inside value");
    }
    throw ExplanationInvalidConfigurationException(std::string("Unknown value expression type: ") + child.name());
}

} // namespace qkn::explanation
