// What a base gist reports while a derived gist runs it: the base gist's
// scenario and pertinent-data names turned into the derived gist's own through
// the derived gist's mapping and passed to the caller's context. Pertinent data
// the derived gist does not map is dropped; an unmapped scenario is an error;
// the base gist may not build an explanation tree of its own.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"

#include <functional>
#include <string>
#include <vector>

namespace qkn {

class UnknownScenarioException : public CalcException {
public:
    using CalcException::CalcException;
};

class DerivedNodeExplanationContext : public NodeExplanationContext {
public:
    // Both must outlive the context: it lives for one calculation call.
    DerivedNodeExplanationContext(NodeExplanationContext& wrapped, const DerivedGistMapping& mapping);

    bool IsExplaining() const override { return mWrapped.IsExplaining(); }
    void SetScenario(const std::string& id) override;
    void SetExplanationSkipTo(const std::string& id) override { mWrapped.SetExplanationSkipTo(id); }
    void AddPertinentData(const std::string& key, const std::string& value) override;
    void AddPertinentData(const std::string& key, ValuePtr value) override;
    void AddPertinentData(const std::string& key, const Value& value) override;
    void AddPertinentData(const std::string& key, const NumericValue& number, const Rounder& rounder) override;
    void AddPertinentDataList(const std::string& key, const std::vector<std::string>& texts) override;
    void AddNamedValue(const std::string& name, ValuePtr value) override;
    // Handed on whole, so the caller's context resolves the inputs itself.
    void AddPertinentDataFromInputs(const std::string& key, const std::vector<std::string>& inputIds) override;
    void SetMultiCopyLevels(const MultiCopyKeys& keys) override { mWrapped.SetMultiCopyLevels(keys); }
    // The caller's context keeps the derived gist's name.
    void SetGistName(const std::string&) override {}
    void SetInputs(const std::vector<InputNodeDataPtr>& inputs) override;
    void SetValue(ValuePtr value) override { mWrapped.SetValue(std::move(value)); }
    void CompletedCalculation(ValuePtr value, const IGistProxy& gist) override
    {
        mWrapped.CompletedCalculation(std::move(value), gist);
    }
    NodeExplanationContext& GetSubExplanation(const std::string& copyId) override;
    NodeExplanationContext& AddSubExplanation(const std::string& copyId, const std::string& gistName,
                                              const std::vector<InputNodeDataPtr>& inputs) override;
    std::string GetExplanationNodeIDForInputNodeID(const std::string& inputId) const override
    {
        return mWrapped.GetExplanationNodeIDForInputNodeID(inputId);
    }
    std::string GetScenario() const override { return mWrapped.GetScenario(); }

private:
    NodeExplanationContext& mWrapped;
    const DerivedGistMapping& mMapping;
};

// How a derived gist runs its base gist: with the caller's context renamed,
// or with the caller's context itself when it records no explanation.
void RunWithDerivedNames(NodeExplanationContext& caller, const DerivedGistMapping& mapping,
                         const std::function<void(NodeExplanationContext&)>& run);

} // namespace qkn
