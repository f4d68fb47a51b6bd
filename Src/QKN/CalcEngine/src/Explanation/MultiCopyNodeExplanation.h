// One copy's view of a node explanation: everything is the wrapped
// explanation's, except that the inputs being iterated are handed out with
// their value for the current copy only. Table row groups generate each copy's
// rows through it, so row templates need not know they see one copy.
#pragma once

#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include <string>
#include <vector>

namespace qkn {

class MultiCopyNodeExplanationImpl : public NodeExplanation {
public:
    // The wrapped explanation must outlive this one and every copy made of it.
    MultiCopyNodeExplanationImpl(std::string copyKey, std::vector<std::string> iteratedInputIds,
                                 const NodeExplanation& wrapped);

    std::string GetID() const override { return mWrapped.GetID(); }
    ValuePtr GetValue() const override { return mWrapped.GetValue(); }
    std::string GetSkippedToIDForExplanationData() const override { return mWrapped.GetSkippedToIDForExplanationData(); }
    ValuePtr GetValueForID() const override { return mWrapped.GetValueForID(); }
    // Another view of the same copy, whatever input is given.
    std::shared_ptr<NodeExplanation> CreateLinkedCopy(const std::shared_ptr<NodeExplanation>& linking) const override;
    std::string GetGist() const override { return mWrapped.GetGist(); }
    std::string GetScenario() const override { return mWrapped.GetScenario(); }
    bool IsErrorCheckNode() const override { return mWrapped.IsErrorCheckNode(); }
    std::vector<InputNodeDataPtr> GetInputs() const override { return NarrowAll(mWrapped.GetInputs()); }
    InputNodeDataPtr GetInputByID(const std::string& nodeId) const override
    {
        return Narrow(mWrapped.GetInputByID(nodeId));
    }
    InputNodeDataPtr GetInputByRole(const std::string& role) const override
    {
        return Narrow(mWrapped.GetInputByRole(role));
    }
    int32_t CountInputsWithRole(const std::string& role) const override { return mWrapped.CountInputsWithRole(role); }
    std::vector<InputNodeDataPtr> GetInputsByRole(const std::string& role) const override
    {
        return NarrowAll(mWrapped.GetInputsByRole(role));
    }
    std::string GetPertinentData(const std::string& key) const override { return mWrapped.GetPertinentData(key); }
    std::map<std::string, std::string> GetAllPertinentData() const override { return mWrapped.GetAllPertinentData(); }
    bool TryGetPertinentData(const std::string& key, std::string& value) const override
    {
        return mWrapped.TryGetPertinentData(key, value);
    }
    std::string GetTitle() const override { return mWrapped.GetTitle(); }
    bool GetPhrase(explanation::ExplanationText& text, explanation::ExplanationGenerationContext& context) const override
    {
        return mWrapped.GetPhrase(text, context);
    }
    bool GetQuestion(explanation::ExplanationText& text,
                     explanation::ExplanationGenerationContext& context) const override
    {
        return mWrapped.GetQuestion(text, context);
    }
    bool GetPhraseOrQuestion(explanation::ExplanationText& text, explanation::ExplanationGenerationContext& context,
                             bool phrase) const override
    {
        return mWrapped.GetPhraseOrQuestion(text, context, phrase);
    }
    std::shared_ptr<explanation::ExplanationText>
    GenerateExplanationText(explanation::ExplanationGenerationContext& context, const CalcTracer& tracer) const override
    {
        return mWrapped.GenerateExplanationText(context, tracer);
    }
    bool GetSkipToID(std::string& target) const override { return mWrapped.GetSkipToID(target); }
    std::vector<std::shared_ptr<NodeExplanation>> GetSubExplanations() const override
    {
        return mWrapped.GetSubExplanations();
    }
    MultiCopyLevels GetMultiCopyLevels() const override { return mWrapped.GetMultiCopyLevels(); }
    std::shared_ptr<NodeExplanation> GetMultiCopyExplanation(std::vector<std::string> path) const override
    {
        return mWrapped.GetMultiCopyExplanation(std::move(path));
    }
    void FindMultiCopyExplanation(std::vector<std::string> path,
                                  std::shared_ptr<NodeExplanation>& result) const override
    {
        mWrapped.FindMultiCopyExplanation(std::move(path), result);
    }
    const explanation::ExplanationTemplate* GetScenarioTemplate() const override
    {
        return mWrapped.GetScenarioTemplate();
    }
    std::shared_ptr<QKNDataSource> GetDataSource() const override { return mWrapped.GetDataSource(); }
    explanation::ExplanationGenerator* GetExplanationGenerator() const override
    {
        return mWrapped.GetExplanationGenerator();
    }
    bool CanUseDefaultTemplate() const override { return mWrapped.CanUseDefaultTemplate(); }

    const std::string& GetCopyKey() const noexcept { return mCopyKey; }

private:
    // An iterated input whose multi-copy value holds the key, as that copy
    // under the input's own id (so a nested view narrows it again); any other
    // input unchanged.
    InputNodeDataPtr Narrow(const InputNodeDataPtr& input) const;
    std::vector<InputNodeDataPtr> NarrowAll(const std::vector<InputNodeDataPtr>& inputs) const;

    std::string mCopyKey;
    std::vector<std::string> mIteratedInputIds;
    const NodeExplanation& mWrapped;
};

} // namespace qkn
