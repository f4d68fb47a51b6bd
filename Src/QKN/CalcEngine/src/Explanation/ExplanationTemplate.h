// Explanation templates (the compiled form of one <Template> element), the
// explanation texts they generate, and the factory that turns template
// elements into fragment templates by name and level.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"

#include <memory>
#include <pugixml.hpp>
#include <string>

namespace qkn::explanation {

class ConditionalExpression;
class ValueExpression;

class ExplanationText {
public:
    FragmentList& GetFragments() noexcept { return mFragments; }
    const FragmentList& GetFragments() const noexcept { return mFragments; }

private:
    FragmentList mFragments;
};

using ExplanationTextPtr = std::shared_ptr<ExplanationText>;

class ExplanationTemplate {
public:
    // Every child node of the element becomes one top-level fragment template.
    explicit ExplanationTemplate(const pugi::xml_node& element);
    ExplanationTemplate(const ExplanationTemplate&) = delete;
    ExplanationTemplate& operator=(const ExplanationTemplate&) = delete;
    virtual ~ExplanationTemplate();

    ExplanationTextPtr GenerateExplanationText(const NodeExplanation& explanation,
                                               ExplanationGenerationContext& context) const;
    const FragmentTemplateList& GetFragmentTemplates() const noexcept { return mTemplates; }

private:
    FragmentTemplateList mTemplates;
};

// head + the parser's description, offset and the whole text, one per line.
std::string DescribeParseFailure(const char* head, const pugi::xml_parse_result& parsed, const std::string& xml);

// The process-wide built-in template: "We can't get any more details right now."
const ExplanationTemplate& DefaultExplanationTemplate();
// One template per distinct template text for the whole process, parsed on
// first use (the fixed and scenario templates of gists are kept as text).
const ExplanationTemplate& SharedTemplateFor(const std::string& templateXml);

enum TemplateLevel : int32_t {
    TopLevel = 0,
    TextWithLinksLevel = 1,
    SimpleTextLevel = 2,
    FriendlyNameLevel = 3,
};

// The one table of template element names. Names are exact and case-sensitive;
// a level accepts its own names and those of every level below it (the
// friendly name level only the common names and its own).
class ExplanationFragmentTemplateFactory {
public:
    static const ExplanationFragmentTemplateFactory& Instance();

    FragmentTemplateList CreateTemplates(const pugi::xml_node& element) const;
    ExplanationFragmentTemplate* CreateTemplate(const pugi::xml_node& node) const;
    FragmentTemplateList CreateTextWithLinksTemplates(const pugi::xml_node& element) const;
    TextAndLinkFragmentTemplate* CreateTextWithLinksTemplate(const pugi::xml_node& node) const;
    FragmentTemplateList CreateSimpleTextTemplates(const pugi::xml_node& element) const;
    SimpleTextFragmentTemplate* CreateSimpleTextTemplate(const pugi::xml_node& node) const;
    FragmentTemplateList CreateFriendlyNameTemplates(const pugi::xml_node& element) const;
    SimpleTextFragmentTemplate* CreateFriendlyNameTemplate(const pugi::xml_node& node) const;
    // The names shared by the simple text and friendly name levels; null otherwise.
    SimpleTextFragmentTemplate* CreateCommonTextTemplate(const pugi::xml_node& node) const;
    FragmentTemplateList CreateListEntryTemplates(const pugi::xml_node& element) const;
    std::shared_ptr<ConditionalExpression> CreateConditionalExpression(const pugi::xml_node& wrapper) const;
    std::shared_ptr<ValueExpression> CreateValueExpression(const pugi::xml_node& wrapper) const;

private:
    ExplanationFragmentTemplateFactory() = default;
};

// How the messages name a level ("at the top level", ...).
const char* TemplateLevelText(int32_t level);

} // namespace qkn::explanation
