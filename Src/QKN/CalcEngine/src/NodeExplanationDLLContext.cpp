// The whole of the explanation contexts a calculation library rebuilds from the boundary records.

#include "Src/QKN/CalcEngine/src/NodeExplanationDLLContext.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <stdexcept>

namespace qkn {

namespace {

// Implements two contexts with the same interface but opposite answers.
// NodeExplanationContextDllImpl funnels its reports into one map, mPertinentData, from which the
// lookups and the skip-to id are read back; operations it cannot serve end in Unsupported with a
// CalcException naming the operation. NoExplanationDLLContext has only its queries here, and they
// end in NotSupported with a std::runtime_error.
[[noreturn]] void Unsupported(const char* operation)
{
    throw CalcException(std::string("NodeExplanationContextDllImpl does not support the function: ") + operation + ".");
}

// Being [[noreturn]] lets the value-returning queries below consist of this call alone. The
// exception is a plain std::runtime_error, so a handler for CalcException does not catch it.
[[noreturn]] void NotSupported()
{
    throw std::runtime_error("This call is not supported by NoExplanationDLLContext");
}

} // namespace

// Copies the list of input pointers, so a later SetInputs replaces this context's list and leaves
// that of the input data as it was.
NodeExplanationContextDllImpl::NodeExplanationContextDllImpl(const CalcInputData& inputs)
    : mInputs(inputs.GetInputNodeData())
{
}

void NodeExplanationContextDllImpl::AddPertinentData(const std::string& name, const std::string& text)
{
    // emplace does nothing when the name is already there: storing "1" and then "2" under one name
    // leaves "1". Assigning through operator[] would let later reports overwrite earlier ones.
    mPertinentData.emplace(name, text);
}

void NodeExplanationContextDllImpl::AddPertinentData(const std::string& name, ValuePtr value)
{
    // Unlike the base class form, this one checks for null before dereferencing and names the key
    // in the error. AddNamedValue passes through here too, so a null named value is refused in the
    // same way.
    if (!value)
        throw InvalidStateException("No value given for the pertinent data " + name);
    AddPertinentData(name, *value);
}

void NodeExplanationContextDllImpl::AddPertinentData(const std::string& name, const Value& value)
{
    AddPertinentData(name, value.ToString());
}

void NodeExplanationContextDllImpl::AddPertinentData(const std::string& name, const NumericValue& number,
                                                     const Rounder& rounder)
{
    // Round takes a shared value, so the caller's number is copied first and stays unrounded.
    const ValuePtr rounded = rounder.Round(std::make_shared<NumericValue>(number));
    // The cast selects the Value overload explicitly, which stores the text form.
    AddPertinentData(name, static_cast<const Value&>(rounded->AsNumeric()));
}

void NodeExplanationContextDllImpl::AddPertinentDataFromInputs(const std::string& name,
                                                               const std::vector<std::string>& inputIds)
{
    std::vector<std::string> found;
    found.reserve(inputIds.size());
    // The loop finishes before anything is stored, so an id whose lookup throws leaves
    // mPertinentData unchanged. The text is built from the ids the found inputs report, not from
    // the ids passed in.
    for (const std::string& id : inputIds)
        found.push_back(GetInputByID(id)->GetID());
    AddPertinentData(name, JoinPertinentTexts(found));
}

void NodeExplanationContextDllImpl::AddPertinentDataList(const std::string& name,
                                                         const std::vector<std::string>& texts)
{
    AddPertinentData(name, JoinPertinentTexts(texts));
}

void NodeExplanationContextDllImpl::SetExplanationSkipTo(const std::string& nodeId)
{
    // The skip-to id shares the map with ordinary pertinent data, so GetAllPertinentData returns
    // it as well. To replace it, clear it first: "A" then "B" keeps "A", whereas "A", "" and "B"
    // ends with "B".
    if (nodeId.empty())
        mPertinentData.erase(EXPLANATION_SKIP_TO_KEY);
    else
        mPertinentData.emplace(EXPLANATION_SKIP_TO_KEY, nodeId);
}

std::string NodeExplanationContextDllImpl::GetPertinentData(const std::string& name) const
{
    const auto found = mPertinentData.find(name);
    if (found == mPertinentData.end())
        throw InvalidStateException("Pertinent data with key " + name + " does not exist");
    return found->second;
}

bool NodeExplanationContextDllImpl::FindPertinentData(const std::string& name, std::string& text) const
{
    // On a miss text keeps whatever the caller had in it; only the return value tells the two
    // cases apart, and no exception is thrown as in GetPertinentData.
    const auto found = mPertinentData.find(name);
    if (found == mPertinentData.end())
        return false;
    text = found->second;
    return true;
}

bool NodeExplanationContextDllImpl::GetExplanationSkipTo(std::string& nodeId) const
{
    return FindPertinentData(EXPLANATION_SKIP_TO_KEY, nodeId);
}

InputNodeDataPtr NodeExplanationContextDllImpl::GetInputByID(const std::string& inputId) const
{
    return FindInputByID(mInputs, inputId);
}

// The context without explanations accepts this call and drops it, so code that works with that
// one can still throw here.
void NodeExplanationContextDllImpl::SetMultiCopyLevels(const MultiCopyKeys&) { Unsupported("SetMultiCopyLevels"); }

NodeExplanationContext& NodeExplanationContextDllImpl::AddSubExplanation(const std::string&, const std::string&,
                                                                         const std::vector<InputNodeDataPtr>&)
{
    Unsupported("AddSubExplanation");
}

NodeExplanationContext& NodeExplanationContextDllImpl::GetSubExplanation(const std::string&)
{
    Unsupported("GetSubExplanation");
}

void NodeExplanationContextDllImpl::CompletedCalculation(ValuePtr, const IGistProxy&)
{
    Unsupported("CompletedCalculation");
}

std::string NodeExplanationContextDllImpl::GetExplanationNodeIDForInputNodeID(const std::string&) const
{
    Unsupported("GetExplanationNodeIDForInputNodeID");
}

void NodeExplanationContextDllImpl::SetValue(ValuePtr) { Unsupported("SetValue"); }
void NodeExplanationContextDllImpl::SetID(const std::string&) { Unsupported("SetID"); }
void NodeExplanationContextDllImpl::RemoveSubExplanations() { Unsupported("RemoveSubExplanations"); }
bool NodeExplanationContextDllImpl::CanUseDefaultTemplate() const { Unsupported("CanUseDefaultTemplate"); }

std::vector<NodeExplanationDLLContextPtr> NodeExplanationContextDllImpl::GetSubExplanations() const
{
    Unsupported("GetSubExplanations");
}

// NoExplanationContext answers this with itself; here it throws, so callers have to test
// IsExplanationEnabled before they descend into copies.
NodeExplanationContext& NoExplanationDLLContext::AddSubExplanation(const std::string&, const std::string&,
                                                                   const std::vector<InputNodeDataPtr>&)
{
    NotSupported();
}

NodeExplanationContext& NoExplanationDLLContext::GetSubExplanation(const std::string&) { NotSupported(); }
std::string NoExplanationDLLContext::GetExplanationNodeIDForInputNodeID(const std::string&) const { NotSupported(); }
std::string NoExplanationDLLContext::GetNodeID() const { NotSupported(); }
ValuePtr NoExplanationDLLContext::GetNodeValue() const { NotSupported(); }
std::string NoExplanationDLLContext::GetGistName() const { NotSupported(); }
std::string NoExplanationDLLContext::GetScenario() const { NotSupported(); }
std::string NoExplanationDLLContext::GetPertinentData(const std::string&) const { NotSupported(); }
std::map<std::string, std::string> NoExplanationDLLContext::GetAllPertinentData() const { NotSupported(); }
bool NoExplanationDLLContext::FindPertinentData(const std::string&, std::string&) const { NotSupported(); }
bool NoExplanationDLLContext::GetExplanationSkipTo(std::string&) const { NotSupported(); }
bool NoExplanationDLLContext::CanUseDefaultTemplate() const { NotSupported(); }
std::vector<NodeExplanationDLLContextPtr> NoExplanationDLLContext::GetSubExplanations() const { NotSupported(); }
InputNodeDataPtr NoExplanationDLLContext::GetInputByID(const std::string&) const { NotSupported(); }

} // namespace qkn
