// The whole of DerivedNodeExplanationContext: base-gist reports renamed for the derived gist.

#include "Src/QKN/CalcEngine/src/Explanation/DerivedNodeExplanationContext.h"


namespace qkn {

// Stands between a base gist and the caller's context, looking up the names the base gist reports
// in the mapping and forwarding the call under the derived name. Calls that carry no such name go
// straight through, while setting inputs or touching sub-explanations throws. RunWithDerivedNames
// is the way in: it puts the adapter in place only when the caller is explaining.
DerivedNodeExplanationContext::DerivedNodeExplanationContext(NodeExplanationContext& wrapped,
                                                             const DerivedGistMapping& mapping)
    : mWrapped(wrapped), mMapping(mapping)
{
}

// Unlike pertinent data, a scenario without a mapping is not dropped: the call throws before the
// wrapped context is touched.
void DerivedNodeExplanationContext::SetScenario(const std::string& id)
{
    std::string derived;
    if (!mMapping.FindDerivedScenarioFor(id, derived)) {
        throw UnknownScenarioException("Scenario " + id + " of base gist " + mMapping.baseGist + " is not mapped");
    }
    mWrapped.SetScenario(derived);
}

// The overloads share one pattern: look the key up, forward under the derived key if found,
// otherwise do nothing. The reporting gist gets no sign that its data was dropped.
void DerivedNodeExplanationContext::AddPertinentData(const std::string& key, const std::string& value)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(key, derived)) {
        mWrapped.AddPertinentData(derived, value);
    }
}

void DerivedNodeExplanationContext::AddPertinentData(const std::string& key, ValuePtr value)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(key, derived)) {
        // The value is moved only once a mapping is found.
        mWrapped.AddPertinentData(derived, std::move(value));
    }
}

void DerivedNodeExplanationContext::AddPertinentData(const std::string& key, const Value& value)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(key, derived)) {
        mWrapped.AddPertinentData(derived, value);
    }
}

void DerivedNodeExplanationContext::AddPertinentData(const std::string& key, const NumericValue& number,
                                                     const Rounder& rounder)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(key, derived)) {
        mWrapped.AddPertinentData(derived, number, rounder);
    }
}

void DerivedNodeExplanationContext::AddPertinentDataList(const std::string& key, const std::vector<std::string>& texts)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(key, derived)) {
        mWrapped.AddPertinentDataList(derived, texts);
    }
}

// Named values have no mapping of their own; their names are looked up among the pertinent-data
// names, and unmapped ones are dropped as well.
void DerivedNodeExplanationContext::AddNamedValue(const std::string& name, ValuePtr value)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(name, derived)) {
        mWrapped.AddNamedValue(derived, std::move(value));
    }
}

// Only the key is renamed; the input ids are passed on unchanged.
void DerivedNodeExplanationContext::AddPertinentDataFromInputs(const std::string& key,
                                                              const std::vector<std::string>& inputIds)
{
    std::string derived;
    if (mMapping.FindDerivedPertinentDataFor(key, derived)) {
        mWrapped.AddPertinentDataFromInputs(derived, inputIds);
    }
}

// Throws rather than ignoring the call, so a base gist that tries to replace the caller's inputs
// fails at once.
void DerivedNodeExplanationContext::SetInputs(const std::vector<InputNodeDataPtr>&)
{
    throw InvalidStateException("SetInputs not supported on DerivedNodeExplanationContext");
}

NodeExplanationContext& DerivedNodeExplanationContext::GetSubExplanation(const std::string&)
{
    throw InvalidStateException("GetSubExplanation not supported on DerivedNodeExplanationContext");
}

NodeExplanationContext& DerivedNodeExplanationContext::AddSubExplanation(const std::string&, const std::string&,
                                                                         const std::vector<InputNodeDataPtr>&)
{
    throw InvalidStateException("AddSubExplanation not supported on DerivedNodeExplanationContext");
}

void RunWithDerivedNames(NodeExplanationContext& caller, const DerivedGistMapping& mapping,
                         const std::function<void(NodeExplanationContext&)>& run)
{
    // Without an explanation the names serve no purpose here, so the mapping is not consulted and
    // an unmapped scenario does not throw from this adapter.
    if (!caller.IsExplaining()) {
        run(caller);
        return;
    }
    // Lives on the stack for this one run, so the callback must not keep a reference to the
    // context it is given.
    DerivedNodeExplanationContext derived(caller, mapping);
    run(derived);
}

} // namespace qkn
