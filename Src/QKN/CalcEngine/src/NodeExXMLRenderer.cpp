// NodeExXMLRenderer: one node explanation written as a "NodeExplanation" element.

#include "Src/QKN/CalcEngine/src/NodeExXMLRenderer.h"

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include <sstream>
#include <vector>

namespace qkn {

namespace {

// A value never set cannot be written; it is written empty.
std::string ValueText(const ValuePtr& value) { return value ? value->ToString() : std::string(); }

} // namespace

NodeExRenderer::~NodeExRenderer() = default;

// Only stores the pointers, so the explanation, context and tracer must outlive the renderer. The
// explanation is dereferenced on every build, the context and tracer when texts are written.
NodeExXMLRenderer::NodeExXMLRenderer(const NodeExplanation* explanation,
                                     explanation::ExplanationGenerationContext* context, const CalcTracer* tracer)
    : mExplanation(explanation), mContext(context), mTracer(tracer)
{
}

// The document serves as parent, so the root element is created like any other. Printing the
// element instead of saving the document leaves out the XML declaration. The options have no
// effect.
std::string NodeExXMLRenderer::Render(int32_t /*options*/)
{
    pugi::xml_document document;
    BuildNodeExplanationElement(document, true);
    std::ostringstream out;
    document.child("NodeExplanation").print(out, "\t", pugi::format_indent, pugi::encoding_auto, 0);
    return out.str();
}

// No text gives an element without a text child, while an empty string still adds an empty one.
// pugixml reports failure through a null node or a false result, so each step is checked and
// turned into an exception that names the element and its parent.
pugi::xml_node NodeExXMLRenderer::AddElement(pugi::xml_node& parent, const std::string& name,
                                             const std::optional<std::string>& text)
{
    pugi::xml_node element = parent.append_child(name.c_str());
    if (!element)
        throw ErrorGeneratingExplanationXMLException("Failed to create XML node '" + name +
                                                     "' as a child of node: " + parent.name());
    if (!text)
        return element;
    pugi::xml_node data = element.append_child(pugi::node_pcdata);
    if (!data)
        throw ErrorGeneratingExplanationXMLException("Failed to create text node for '" + name +
                                                     "' as a child of node: " + parent.name());
    // The text is passed as a C string and ends at the first zero byte; markup characters are
    // escaped when the document is printed.
    if (!data.set_value(text->c_str()))
        throw ErrorGeneratingExplanationXMLException("Failed to set the text for '" + name +
                                                     "' as a child of node: " + parent.name());
    return element;
}

// The numbers are those of NodeKind, but the texts are not all its enumerator names: 3 gives
// "Manipulated" and 5 gives "UNDEFINED".
std::string NodeExXMLRenderer::NodeTypeName(int64_t kind)
{
    switch (kind) {
    case 0:
        return "CALCULATED_NODE";
    case 1:
        return "CONSTANT_NODE";
    case 2:
        return "INPUT_NODE";
    case 3:
        return "Manipulated";
    case 4:
        return "ERROR_CHECK_NODE";
    case 5:
        return "UNDEFINED";
    default:
        return "UNKNOWN_NODE_TYPE";
    }
}

// Appends the elements in a fixed order. The lists from PertinentData on are left out when empty,
// while Phrase, Question and ExplanationText appear even without content as long as withTexts is
// set. Returns the generated explanation text, null when there is none or texts were not asked
// for.
std::shared_ptr<explanation::ExplanationText> NodeExXMLRenderer::BuildNodeExplanationElement(pugi::xml_node& parent,
                                                                                             bool withTexts)
{
    const NodeExplanation& ex = *mExplanation;
    pugi::xml_node element = AddElement(parent, "NodeExplanation");
    AddElement(element, "ID", ex.GetID());
    AddElement(element, "SkippedToIDForExplanationData", ex.GetSkippedToIDForExplanationData());
    AddElement(element, "Value", ValueText(ex.GetValue()));
    AddElement(element, "Gist", ex.GetGist());
    AddElement(element, "Scenario", ex.GetScenario());
    AddElement(element, "Title", ex.GetTitle());

    std::shared_ptr<explanation::ExplanationText> text;
    if (withTexts) {
        WritePhraseOrQuestion(element, "Phrase", true);
        WritePhraseOrQuestion(element, "Question", false);
        // An exception thrown here leaves the method and ends the rendering, whereas a failure to
        // get the phrase or question is traced and replaced by an empty element.
        text = ex.GenerateExplanationText(*mContext, *mTracer);
        if (text)
            WriteText(element, "ExplanationText", *text);
        else
            AddElement(element, "ExplanationText");
    }

    const std::map<std::string, std::string> pertinent = ex.GetAllPertinentData();
    if (!pertinent.empty()) {
        pugi::xml_node list = AddElement(element, "PertinentData");
        // The map hands out its entries in key order, so the output order does not depend on how
        // the data was added.
        for (const auto& [key, value] : pertinent) {
            pugi::xml_node entry = AddElement(list, "PertinentDataEntry");
            AddElement(entry, "Name", key);
            AddElement(entry, "Value", value);
        }
    }
    const std::vector<InputNodeDataPtr> inputs = ex.GetInputs();
    std::vector<std::string> children;
    if (!inputs.empty()) {
        pugi::xml_node list = AddElement(element, "InputNodes");
        for (const InputNodeDataPtr& input : inputs) {
            pugi::xml_node entry = AddElement(list, "InputNodeEntry");
            AddElement(entry, "ID", input->GetID());
            AddElement(entry, "Role", input->GetRole());
            AddElement(entry, "Value", ValueText(input->GetValue()));
            AddElement(entry, "Type", NodeTypeName(input->GetNodeKind()));
            AddElement(entry, "HasSubExplanations", input->HasSubExplanations() ? "true" : "false");
            const uint32_t kind = input->GetNodeKind();
            // Collected here and written after the loop, because Children is a sibling of
            // InputNodes and not part of an entry. Input order is kept, and an id that occurs
            // twice is listed twice.
            if (kind == CALCULATED_NODE_KIND || kind == ERROR_CHECK_NODE_KIND)
                children.push_back(input->GetID());
        }
    }
    if (!children.empty()) {
        pugi::xml_node list = AddElement(element, "Children");
        for (const std::string& id : children)
            AddElement(list, "ID", id);
    }
    const auto subs = ex.GetSubExplanations();
    if (!subs.empty()) {
        pugi::xml_node list = AddElement(element, "SubExplanations");
        // Only the ids are written; the sub-explanations are not rendered in place.
        for (const auto& sub : subs)
            AddElement(list, "ID", sub->GetID());
    }
    return text;
}

// Adds exactly one element of the given name whether a text is found, none exists or the lookup
// throws. WriteText stays outside the try block, so a failure there cannot lead to a second
// element from the handler.
void NodeExXMLRenderer::WritePhraseOrQuestion(pugi::xml_node& parent, const std::string& name, bool phrase)
{
    explanation::ExplanationText text;
    bool found = false;
    try {
        found = mExplanation->GetPhraseOrQuestion(text, *mContext, phrase);
    } catch (const std::exception& failure) {
        TraceFailure(name, failure);
        AddElement(parent, name);
        return;
    }
    if (found)
        WriteText(parent, name, text);
    else
        AddElement(parent, name);
}

void NodeExXMLRenderer::WriteText(pugi::xml_node& parent, const std::string& name,
                                  const explanation::ExplanationText& text)
{
    pugi::xml_node element = AddElement(parent, name);
    // The element is created before the try block, so it remains when a fragment throws, along
    // with what earlier fragments wrote; the fragments after the failing one are skipped.
    try {
        for (const auto& fragment : text.GetFragments())
            fragment->WriteXML(element);
    } catch (const std::exception& failure) {
        TraceFailure(name, failure);
    }
}

void NodeExXMLRenderer::TraceFailure(const std::string& name, const std::exception& failure) const
{
    if (mTracer == nullptr)
        return;
    CalcTraceEntry entry = mTracer->CreateEntry(3);
    // The element name completes the action, for example "generating-explanation-Phrase".
    entry.AddQuotedField("Action", "generating-explanation-" + name);
    entry.AddQuotedField("Message", failure.what());
    entry.Write();
}

} // namespace qkn
