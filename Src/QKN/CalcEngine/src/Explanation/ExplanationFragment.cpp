// Explanation fragments, text processors and the fragment templates' XML.

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"

#include <cctype>
#include <cstring>

namespace qkn::explanation {

// Turns template elements into explanation fragments and fragments into XML. A template reads its
// id and text from its element once, in its constructor; GenerateFragment then yields a fresh
// fragment carrying both, and WriteXML appends that fragment to a parent element and lets
// WriteContent fill it in. A TextProcessor built from the same kind of element can change the
// first fragment of a list, which has to happen before the list is written, since writing takes
// the text as it then stands.
TextProcessor::TextProcessor(const pugi::xml_node& element)
    : mCapitalize(std::strcmp(element.attribute("capitalize").value(), "true") == 0)
{
}

TextProcessor::~TextProcessor() = default;

// Only the first byte changes: "total tax" becomes "Total tax". The cast to unsigned char is
// needed because toupper has undefined behaviour for negative values, which bytes above 127 can
// be.
std::string TextProcessor::Process(const std::string& text) const
{
    std::string result = text;
    if (mCapitalize && !result.empty()) {
        result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    }
    return result;
}

ExplanationFragment::~ExplanationFragment() = default;

void ExplanationFragment::WriteXML(pugi::xml_node& parent) const
{
    const char* name = GetElementName();
    pugi::xml_node element = parent.append_child(name);
    // pugixml reports a refused append through an empty handle, not an exception, so the test is
    // what keeps content from being lost silently.
    if (!element) {
        throw ErrorGeneratingExplanationTextException(std::string("Unable to create explanation node for ") + name +
                                                      "[" + mId + "]");
    }
    if (!mId.empty()) {
        element.append_attribute("id").set_value(mId.c_str());
    }
    WriteContent(element);
}

void ExplanationFragment::WriteContent(pugi::xml_node&) const {}

// By default a fragment ignores text processing; fragments with text of their own override this.
void ExplanationFragment::ProcessText(const TextProcessor&) {}

void TextFragment::WriteContent(pugi::xml_node& element) const
{
    SetElementText(element, mText);
}

void WriteFragmentsXML(const FragmentList& fragments, pugi::xml_node& parent)
{
    for (const auto& fragment : fragments) {
        fragment->WriteXML(parent);
    }
}

std::set<std::string> CollectLinkedInputIDs(const FragmentList& fragments)
{
    std::set<std::string> ids;
    for (const auto& fragment : fragments) {
        auto linked = fragment->GetLinkedInputIDs();
        ids.insert(linked.begin(), linked.end());
    }
    return ids;
}

// Only the front fragment is offered to the processor. If it ignores the call, as a new line does,
// the capital is not passed on to the next one.
void ProcessFirstFragment(const TextProcessor& processor, const FragmentList& fragments)
{
    if (processor.Capitalizes() && !fragments.empty()) {
        fragments.front()->ProcessText(processor);
    }
}

void DeleteTemplates(FragmentTemplateList& templates)
{
    for (auto* t : templates) {
        delete t;
    }
    // Emptying the list leaves no dangling pointers behind, so a second call does nothing.
    templates.clear();
}

ExplanationFragmentTemplate::ExplanationFragmentTemplate(const pugi::xml_node& element)
    : mId(element.attribute("id").value())
{
}

ExplanationFragmentTemplate::~ExplanationFragmentTemplate() = default;

FragmentPtr ExplanationFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                          ExplanationGenerationContext& context,
                                                          const std::string& /*instanceKey*/) const
{
    // The copy's key is dropped here; a template that needs it overrides this overload.
    return GenerateFragment(explanation, context);
}

// Id "a" and part "b" give "a.b". Without an own id the result stays empty, so that WriteXML
// leaves out the attribute instead of writing ".b".
std::string ExplanationFragmentTemplate::MakeChildID(const std::string& part) const
{
    return mId.empty() ? std::string() : mId + "." + part;
}

std::string ExplanationFragmentTemplate::MakeChildID(const std::string& first, const std::string& second) const
{
    return mId.empty() ? std::string() : mId + "." + first + "." + second;
}

// Stops at the first text child: for "ab", a child element and then "cd", the result is "ab".
std::string ElementText(const pugi::xml_node& element)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            return child.value();
        }
    }
    return std::string();
}

InputFragmentTemplate::InputFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mRole(ElementText(element))
{
}

TextFragmentTemplate::TextFragmentTemplate(const pugi::xml_node& element)
    : SimpleTextFragmentTemplate(element), mText(ElementText(element))
{
}

FragmentPtr TextFragmentTemplate::GenerateFragment(const NodeExplanation&, ExplanationGenerationContext&) const
{
    return std::make_shared<TextFragment>(GetID(), mText);
}

FragmentPtr NewLineFragmentTemplate::GenerateFragment(const NodeExplanation&, ExplanationGenerationContext&) const
{
    return std::make_shared<NewLineFragment>(GetID());
}

} // namespace qkn::explanation
