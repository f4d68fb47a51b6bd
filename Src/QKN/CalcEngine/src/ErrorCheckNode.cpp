// The whole of ErrorCheckNode and ErrorData: true results raised as field errors.

#include "Src/QKN/CalcEngine/src/ErrorCheckNode.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <charconv>

namespace qkn {

namespace {

// Turns a calculated node's true results into errors on a field. Loading reads the error data from
// XML, adds the nodes it refers to as inputs and installs its condition. CheckDefinedInSchema then
// binds entries to their input nodes, which has to happen before Calculate, because multi-copy
// errors are built through those bindings. Calculate stores errors only on the run that first
// computes the value. The builders read that value back from the model and carry a path of copy
// keys, which fills numbered placeholders and picks the matching copy of an input.
const char* const kPlaceholderStart = "{UUID";

// Numbers count from 1, so Placeholder(2) gives "{UUID2}". The closing brace keeps number 1 from
// matching the front of "{UUID12}".
std::string Placeholder(size_t number) { return kPlaceholderStart + std::to_string(number) + "}"; }

// Replaces from left to right; `from` must not be empty, which the placeholder passed by
// SubstituteKeys ensures.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not expanded again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Set before any XML is read, so that an item named "Message" overrides it through SetEntry.
ErrorData::ErrorData() { SetEntry("Message", std::make_unique<ErrorCheckNodeMetaDataEntryExplanation>()); }

void ErrorData::ReadXML(const pugi::xml_node& nodeElement)
{
    const pugi::xml_node data = nodeElement.child("ErrorData");
    if (!data)
        return;
    // Without this element the field stays empty, and Calculate then raises no errors at all.
    if (const pugi::xml_node field = data.child("FieldToReportErrorOn"))
        mFieldToReportErrorOn = FirstChildText(field);
    for (pugi::xml_node item = data.child("Item"); item; item = item.next_sibling("Item")) {
        std::string name;
        if (!ErrorCheckItemName(item, name))
            continue;
        std::unique_ptr<ErrorCheckNodeMetaDataEntry> entry = CreateErrorCheckNodeMetaDataEntry(item);
        // A null entry is dropped, so an earlier entry of that name survives, and the loops over
        // the entries can call through the pointers unchecked.
        if (entry)
            SetEntry(name, std::move(entry));
    }
    mCondition.ReadXML(data);
}

void ErrorData::SetEntry(const std::string& name, std::unique_ptr<ErrorCheckNodeMetaDataEntry> entry)
{
    mEntries[name] = std::move(entry);
}

ErrorCheckNode::ErrorCheckNode(std::string id, std::shared_ptr<const CalcEngineSettings> settings)
    : CalculatedNode(std::move(id), std::move(settings))
{
}

ErrorCheckNode::~ErrorCheckNode() = default;

void ErrorCheckNode::ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element)
{
    CalculatedNode::ReadXML(gists, element);
    // Must come before the steps below, which take their inputs and the condition from it.
    mErrorData.ReadXML(element);
    const std::string& field = mErrorData.GetFieldToReportErrorOn();
    if (!field.empty())
        AddInput(field, "FieldToReportErrorOn");
    // Inputs are registered by id without predicates. CheckDefinedInSchema strips the ids the same
    // way to find them again.
    for (const auto& [name, entry] : mErrorData.GetEntries())
        if (entry->ReferencesInputNode())
            AddInput(RemoveAllPredicates(entry->GetInputNodeID()), "ErrorCheck");
    // The node hands over a copy of the condition; the error data keeps its own.
    SetValueCondition(std::make_unique<ErrorCondition>(mErrorData.GetErrorCondition()));
}

void ErrorCheckNode::ResolveType(NodeSet& nodeSet, ElementTypesDocument& types)
{
    CalculatedNode::ResolveType(nodeSet, types);
    const std::string& field = mErrorData.GetFieldToReportErrorOn();
    if (!field.empty() && types.HasNode(field))
        types.LoadNodeInfo(field);
}

void ErrorCheckNode::CheckDefinedInSchema(NodeSet& nodeSet)
{
    // Has to run first, because the input nodes read on the next line are linked by it.
    CalculatedNode::CheckDefinedInSchema(nodeSet);
    const std::vector<Node*> inputs = GetInputNodes();
    for (const auto& [name, entry] : mErrorData.GetEntries()) {
        if (!entry->ReferencesInputNode())
            continue;
        // The id as written is kept for the exception text; only the stripped id is compared.
        const std::string written = entry->GetInputNodeID();
        const std::string id = RemoveAllPredicates(written);
        Node* bound = nullptr;
        for (Node* input : inputs)
            if (input != nullptr && input->ID() == id) {
                bound = input;
                break;
            }
        if (bound == nullptr)
            throw CalcException("Unable to find the input node: " + written + " for ErrorCheckNode: " + ID());
        // The loop's const covers the owning pointer, not the entry it points to, so the entry can
        // be bound here.
        entry->SetInputMetaDataPtr(bound);
    }
}

void ErrorCheckNode::Calculate(ValuePtr& result, DataModel& model)
{
    ValuePtr held;
    // Errors are raised by the run that computes the value, not by later look-ups of it.
    const bool computed = model.TryGetValue(ID(), held) || model.GetBlankingValue(ID(), held);
    CalculatedNode::Calculate(result, model);
    // Nothing is raised when the value was already there, when no field is named, or when the
    // result holds no true.
    if (computed || mErrorData.GetFieldToReportErrorOn().empty() || !ContainsTrue(result))
        return;
    const FieldErrorList errors = BuildFieldErrors(model);
    model.SetErrorOutputValue(ID(), errors);
}

// A null value or a value of another type counts as false. A multi-copy {A: false, B: {C: true}}
// gives true through the recursion into B, and the search stops at the first true.
bool ErrorCheckNode::ContainsTrue(const ValuePtr& value)
{
    if (!value)
        return false;
    if (value->IsMultiCopy()) {
        for (const auto& [key, copy] : value->AsMultiCopy().GetCopies())
            if (ContainsTrue(copy))
                return true;
        return false;
    }
    return value->IsBoolean() && value->AsBoolean().GetValue();
}

bool ErrorCheckNode::HasErrorValue(DataModel& model) const
{
    ValuePtr value;
    return model.GetOutputValue(ID(), value) && ContainsTrue(value);
}

// Works on the value stored in the model, not on one passed in, so the node must have been
// calculated; otherwise the list is empty. The check for a true lets BuildSingleFieldError skip
// testing the boolean again.
FieldErrorList ErrorCheckNode::BuildFieldErrors(DataModel& model)
{
    FieldErrorList list;
    ValuePtr value;
    if (!model.GetOutputValue(ID(), value) || !ContainsTrue(value))
        return list;
    if (value->IsBoolean())
        BuildSingleFieldError(list, model);
    else if (value->IsMultiCopy())
        BuildMultiCopyFieldErrors(list, model, *value);
    return list;
}

// There is no copy here, so the entries get an empty key path and no placeholder is substituted.
void ErrorCheckNode::BuildSingleFieldError(FieldErrorList& list, DataModel& model)
{
    std::map<std::string, std::string> texts;
    for (const auto& [name, entry] : mErrorData.GetEntries())
        texts[name] = entry->GetValueText(model, *this, {});
    list.push_back(MakeFieldError(texts));
}

void ErrorCheckNode::BuildMultiCopyFieldErrors(FieldErrorList& list, DataModel& model, const Value& value)
{
    std::vector<std::string> keyPath;
    BuildCopyFieldErrors(value.AsMultiCopy(), keyPath, list, model);
}

// The path is shared by all levels: each key is pushed before its copy is handled and popped
// afterwards, so it is unchanged on return. For {A: {X: true, Y: false}, B: true} this adds two
// errors, with keys [A, X] and [B].
void ErrorCheckNode::BuildCopyFieldErrors(const MultiCopyValue& copies, std::vector<std::string>& keyPath,
                                          FieldErrorList& list, DataModel& model)
{
    for (const auto& [key, copy] : copies.GetCopies()) {
        keyPath.push_back(key);
        // False, null and other non-boolean leaves add no error.
        if (copy && copy->IsBoolean() && copy->AsBoolean().GetValue()) {
            std::map<std::string, std::string> texts;
            for (const auto& [name, entry] : mErrorData.GetEntries()) {
                if (!entry->ReferencesInputNode()) {
                    texts[name] = SubstituteKeys(entry->GetValueText(model, *this, keyPath), keyPath);
                    continue;
                }
                ValuePtr input;
                // The input is calculated here so that its whole value is at hand and can be
                // narrowed to the copy that belongs to this path.
                entry->GetInputMetaDataPtr()->Calculate(input, model);
                texts[name] = input && input->IsMultiCopy() ? GetCopyText(input, entry->GetInputNodeID(), keyPath)
                                                            : entry->GetValueText(model, *this, keyPath);
            }
            FieldErrorPtr error = MakeFieldError(texts);
            error->SetKeys(keyPath);
            list.push_back(std::move(error));
        } else if (copy && copy->IsMultiCopy()) {
            BuildCopyFieldErrors(copy->AsMultiCopy(), keyPath, list, model);
        }
        keyPath.pop_back();
    }
}

FieldErrorPtr ErrorCheckNode::MakeFieldError(const std::map<std::string, std::string>& texts) const
{
    auto error = std::make_shared<FieldError>();
    // The node's id is the default; an entry named "ErrorId" replaces it in the loop below.
    error->SetErrorId(ID());
    error->SetFieldToReportErrorOn(mErrorData.GetFieldToReportErrorOn());
    for (const auto& [name, text] : texts) {
        // Names are matched exactly, including case, and an unmatched name becomes metadata. The
        // two flags are set only by the exact text "true".
        if (name == "ErrorId")
            error->SetErrorId(text);
        else if (name == "FormCd")
            error->SetFormCd(text);
        else if (name == "Level")
            error->SetLevel(text);
        else if (name == "Source")
            error->SetSource(text);
        else if (name == "Entity")
            error->SetEntity(text);
        else if (name == "Category")
            error->SetCategory(text);
        else if (name == "Message")
            error->SetMessage(text);
        else if (name == "Interactive")
            error->SetInteractive(text == "true");
        else if (name == "OnlyBlockEF")
            error->SetOnlyBlockEF(text == "true");
        else
            error->SetMetaData(name, text);
    }
    return error;
}

std::string ErrorCheckNode::SubstituteKeys(const std::string& text, const std::vector<std::string>& keyPath)
{
    std::string result = text;
    // With the path [A, B], "{UUID1}/{UUID2}" becomes "A/B", while "{UUID3}" stays as it is.
    for (size_t i = 0; i < keyPath.size(); ++i)
        result = ReplaceAll(result, Placeholder(i + 1), keyPath[i]);
    return result;
}

// With the path [A, B], a text holding "{UUID2}" and then "{UUID1}" gives [B, A]. Repeated
// references are kept, and unusable ones are left out.
std::vector<std::string> ErrorCheckNode::GetReferencedKeys(const std::string& text,
                                                           const std::vector<std::string>& keyPath)
{
    std::vector<std::string> keys;
    const std::string start = kPlaceholderStart;
    size_t at = 0;
    while ((at = text.find(start, at)) != std::string::npos) {
        const size_t digits = at + start.size();
        const size_t close = text.find('}', digits);
        if (close == std::string::npos) {
            at = digits;
            continue;
        }
        // Zero marks an unusable number: not digits, trailing characters as in "1a", or a value
        // too large for 16 bits such as 65536.
        uint16_t number = 0;
        const char* first = text.data() + digits;
        const char* last = text.data() + close;
        const auto [end, failure] = std::from_chars(first, last, number);
        if (failure != std::errc() || end != last)
            number = 0;
        if (number >= 1 && number <= keyPath.size())
            keys.push_back(keyPath[number - 1]);
        at = close;
    }
    return keys;
}

// The value must not be null. Each referenced key goes one level down: for {A: {X: 5}}, path [A,
// X] and references 1 and 2, the copy 5 is rendered. If a level has no such copy, the descent
// stops and the value reached so far is rendered.
std::string ErrorCheckNode::GetCopyText(const ValuePtr& value, const std::string& inputNodeId,
                                        const std::vector<std::string>& keyPath)
{
    ValuePtr current = value;
    for (const std::string& key : GetReferencedKeys(inputNodeId, keyPath)) {
        ValuePtr copy;
        if (!current->IsMultiCopy() || !current->AsMultiCopy().TryGetValue(key, copy) || !copy)
            break;
        current = copy;
    }
    return current->ToString();
}

} // namespace qkn
