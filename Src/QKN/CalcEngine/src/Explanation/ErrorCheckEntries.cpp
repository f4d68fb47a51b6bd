// The error-check node's named entries: fixed texts, node values and plain texts.

#include "Src/QKN/CalcEngine/src/Explanation/ErrorCheckEntries.h"

#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

namespace qkn {

namespace {

// Supplies the text of an error-check node's named entries, which is fixed, taken from another
// node's value, or the plain text of the node's own explanation. CreateErrorCheckNodeMetaDataEntry
// picks the kind from the XML item, and GetValueText then produces the text, narrowed by copy keys
// where it can be. Only the entry that refers to a node has an input node, which must be set
// before its text is requested; the other kinds refuse input-node calls by throwing.
[[noreturn]] void Refuse(const char* operation, const char* entry)
{
    throw ErrorCheckNodeException(std::string(operation) + " not supported in " + entry);
}

} // namespace

ErrorCheckNodeMetaDataEntry::~ErrorCheckNodeMetaDataEntry() = default;

std::string ErrorCheckNodeMetaDataEntryValue::GetInputNodeID() const
{
    // Refuse is declared noreturn, so no return statement is needed after it.
    Refuse("GetInputNodeID", "ErrorCheckNodeMetaDataEntryValue");
}

Node* ErrorCheckNodeMetaDataEntryValue::GetInputMetaDataPtr() const
{
    Refuse("GetInputMetaDataPtr", "ErrorCheckNodeMetaDataEntryValue");
}

void ErrorCheckNodeMetaDataEntryValue::SetInputMetaDataPtr(Node*)
{
    Refuse("SetInputMetaDataPtr", "ErrorCheckNodeMetaDataEntryValue");
}

// Throws instead of returning null, so GetValueText can use the result without a check of its own.
Node* ErrorCheckNodeMetaDataEntryValueId::GetInputMetaDataPtr() const
{
    if (mNode == nullptr) {
        throw ErrorCheckNodeException("Unable to find the Error Check Input Node: " + mNodeId);
    }
    return mNode;
}

std::string ErrorCheckNodeMetaDataEntryValueId::GetValueText(DataModel& model, CalculatedNode&,
                                                             const std::vector<std::string>& copyKeys)
{
    ValuePtr value;
    GetInputMetaDataPtr()->Calculate(value, model);
    if (!value) {
        throw ErrorCheckNodeException("Unable to find the Error Check Node Input Value from node: " + mNodeId);
    }
    // Follows the keys one level at a time and stops at the first that leads nowhere, keeping the
    // value reached. With keys A, X and a value whose copy A is a plain 5, A leads to 5, X is not
    // used, and the text is that of 5. If A is missing, the whole value is shown.
    for (const auto& key : copyKeys) {
        if (!value->IsMultiCopy()) {
            break;
        }
        const auto& copies = value->AsMultiCopy().GetCopies();
        const auto copy = copies.find(key);
        if (copy == copies.end() || !copy->second) {
            break;
        }
        // The new value sits in a map owned by the old one. The shared pointer takes its share
        // before releasing the old value, but copies and copy may dangle afterwards, so they are
        // looked up anew on each pass.
        value = copy->second;
    }
    return value->ToString();
}

std::string ErrorCheckNodeMetaDataEntryExplanation::GetValueText(DataModel& model, CalculatedNode& errorCheckNode,
                                                                 const std::vector<std::string>& copyKeys)
{
    // A run that records explanations already holds the node's; explaining it again would clash with it.
    const auto held = model.GetExplanations();
    const auto found = held.find(errorCheckNode.ID());
    std::shared_ptr<NodeExplanation> explanation =
        found != held.end() ? found->second : errorCheckNode.CalculateWithExplanation(model);
    if (!copyKeys.empty()) {
        std::shared_ptr<NodeExplanation> copy;
        // If no explanation exists for the copy, that of the whole node is used.
        explanation->FindMultiCopyExplanation(copyKeys, copy);
        if (copy) {
            explanation = copy;
        }
    }
    const explanation::SkipMap skipMap;
    // Fetched again after a possible calculation instead of reusing the earlier result. The
    // context receives the addresses of this map and the skip map, so both are declared before it
    // and outlive it.
    const explanation::ExplanationMap explanations = model.GetExplanations();
    explanation::ExplanationGenerationContextImpl context(explanation->GetExplanationGenerator(), explanation.get(),
                                                          &skipMap, &explanations, explanation->GetID(),
                                                          model.GetTracer());
    const auto text = explanation->GenerateExplanationText(context, model.GetTracer());
    return explanation::GetExplanationPlainText(text->GetFragments());
}

std::string ErrorCheckNodeMetaDataEntryExplanation::GetInputNodeID() const
{
    Refuse("GetInputNodeID", "ErrorCheckNodeMetaDataEntryExplanation");
}

Node* ErrorCheckNodeMetaDataEntryExplanation::GetInputMetaDataPtr() const
{
    Refuse("GetInputMetaDataPtr", "ErrorCheckNodeMetaDataEntryExplanation");
}

void ErrorCheckNodeMetaDataEntryExplanation::SetInputMetaDataPtr(Node*)
{
    Refuse("SetInputMetaDataPtr", "ErrorCheckNodeMetaDataEntryExplanation");
}

// A child element wins over an attribute of the same name. Being present is enough for true, even
// with empty text; on false, text is left as it was.
bool ErrorCheckItemPart(const pugi::xml_node& item, const char* name, std::string& text)
{
    if (const pugi::xml_node child = item.child(name)) {
        text = FirstChildText(child);
        return true;
    }
    if (const pugi::xml_attribute attribute = item.attribute(name)) {
        text = attribute.value();
        return true;
    }
    return false;
}

bool ErrorCheckItemName(const pugi::xml_node& item, std::string& name)
{
    return ErrorCheckItemPart(item, "Name", name);
}

// Returns null for an item without a name or without a known kind, so the caller must check. The
// name is only a condition here: text is overwritten by the next part found. Kinds are tried in
// order, so an item with both Value and ValueId becomes a fixed text.
std::unique_ptr<ErrorCheckNodeMetaDataEntry> CreateErrorCheckNodeMetaDataEntry(const pugi::xml_node& item)
{
    std::string text;
    if (!ErrorCheckItemName(item, text)) {
        return nullptr;
    }
    if (ErrorCheckItemPart(item, "Value", text)) {
        return std::make_unique<ErrorCheckNodeMetaDataEntryValue>(text);
    }
    if (ErrorCheckItemPart(item, "ValueId", text)) {
        return std::make_unique<ErrorCheckNodeMetaDataEntryValueId>(text);
    }
    // Presence alone selects this kind; the text read is not used.
    if (ErrorCheckItemPart(item, "UseExplanationAsValue", text)) {
        return std::make_unique<ErrorCheckNodeMetaDataEntryExplanation>();
    }
    return nullptr;
}

} // namespace qkn
