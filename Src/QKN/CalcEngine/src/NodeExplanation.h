// qkn::NodeExplanation: why one calculated node has its value: identity and
// kind, value, gist and scenario, the inputs it read, pertinent data, and the
// sub-explanations of the copies of a multi-copy calculation.
// qkn::NodeExplanationImpl records it while the node calculates (the
// recording side is qkn::NodeExplanationContext) and answers the readers.
#pragma once

#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class CalcTracer;
class DataModel;
class NumericValue;
class QKNDataSource;
class Rounder;

namespace explanation {
class ExplanationGenerationContext;
class ExplanationGenerator;
class ExplanationTemplate;
class ExplanationText;
} // namespace explanation

// The node kinds as explanations record them (the values of the graph's kinds).
enum ExplainedNodeKind : int32_t {
    CALCULATED_NODE_KIND = 0,
    CONSTANT_NODE_KIND = 1,
    INPUT_NODE_KIND = 2,
    MANIPULATED_NODE_KIND = 3,
    ERROR_CHECK_NODE_KIND = 4,
    UNDEFINED_NODE_KIND = 5,
};

// The reserved pertinent-data key naming the node shown in place of this one.
inline const std::string EXPLANATION_SKIP_TO_KEY = "ExplanationSkipTo";

class NodeExplanation {
public:
    using MultiCopyLevels = std::vector<std::pair<std::string, std::string>>;

    virtual ~NodeExplanation();
    virtual std::string GetID() const = 0;
    virtual ValuePtr GetValue() const = 0;
    virtual std::string GetSkippedToIDForExplanationData() const = 0;
    virtual ValuePtr GetValueForID() const = 0;
    virtual std::shared_ptr<NodeExplanation> CreateLinkedCopy(const std::shared_ptr<NodeExplanation>& linking) const = 0;
    virtual std::string GetGist() const = 0;
    virtual std::string GetScenario() const = 0;
    virtual bool IsErrorCheckNode() const = 0;
    virtual std::vector<InputNodeDataPtr> GetInputs() const = 0;
    virtual InputNodeDataPtr GetInputByID(const std::string& nodeId) const = 0;
    virtual InputNodeDataPtr GetInputByRole(const std::string& role) const = 0;
    virtual int32_t CountInputsWithRole(const std::string& role) const = 0;
    virtual std::vector<InputNodeDataPtr> GetInputsByRole(const std::string& role) const = 0;
    virtual std::string GetPertinentData(const std::string& key) const = 0;
    virtual std::map<std::string, std::string> GetAllPertinentData() const = 0;
    virtual bool TryGetPertinentData(const std::string& key, std::string& value) const = 0;
    virtual std::string GetTitle() const = 0;
    virtual bool GetPhrase(explanation::ExplanationText& text, explanation::ExplanationGenerationContext& context) const = 0;
    virtual bool GetQuestion(explanation::ExplanationText& text,
                             explanation::ExplanationGenerationContext& context) const = 0;
    virtual bool GetPhraseOrQuestion(explanation::ExplanationText& text,
                                     explanation::ExplanationGenerationContext& context, bool phrase) const = 0;
    virtual std::shared_ptr<explanation::ExplanationText>
    GenerateExplanationText(explanation::ExplanationGenerationContext& context, const CalcTracer& tracer) const = 0;
    virtual bool GetSkipToID(std::string& target) const = 0;
    virtual std::vector<std::shared_ptr<NodeExplanation>> GetSubExplanations() const = 0;
    virtual MultiCopyLevels GetMultiCopyLevels() const = 0;
    virtual std::shared_ptr<NodeExplanation> GetMultiCopyExplanation(std::vector<std::string> path) const = 0;
    virtual void FindMultiCopyExplanation(std::vector<std::string> path,
                                          std::shared_ptr<NodeExplanation>& result) const = 0;
    virtual const explanation::ExplanationTemplate* GetScenarioTemplate() const = 0;
    virtual std::shared_ptr<QKNDataSource> GetDataSource() const = 0;
    virtual explanation::ExplanationGenerator* GetExplanationGenerator() const = 0;
    virtual bool CanUseDefaultTemplate() const = 0;
};

using NodeExplanationPtr = std::shared_ptr<NodeExplanation>;

class NodeExplanationImpl : public NodeExplanation, public NodeExplanationContext {
public:
    NodeExplanationImpl(explanation::ExplanationGenerator* generator, bool canUseDefaultTemplate);
    NodeExplanationImpl(const NodeExplanationImpl& other) = default;
    NodeExplanationImpl& operator=(const NodeExplanationImpl&) = delete;
    ~NodeExplanationImpl() override;

    // Reader side.
    std::string GetID() const override { return mId; }
    ValuePtr GetValue() const override { return mValue; }
    std::string GetSkippedToIDForExplanationData() const override { return mSkippedToId; }
    ValuePtr GetValueForID() const override { return mValueForId; }
    std::shared_ptr<NodeExplanation> CreateLinkedCopy(const std::shared_ptr<NodeExplanation>& linking) const override;
    std::string GetGist() const override { return mGist; }
    std::string GetScenario() const override { return mScenario; }
    bool IsErrorCheckNode() const override { return mNodeKind == ERROR_CHECK_NODE_KIND; }
    std::vector<InputNodeDataPtr> GetInputs() const override { return mInputs; }
    InputNodeDataPtr GetInputByID(const std::string& nodeId) const override;
    InputNodeDataPtr GetInputByRole(const std::string& role) const override;
    int32_t CountInputsWithRole(const std::string& role) const override;
    std::vector<InputNodeDataPtr> GetInputsByRole(const std::string& role) const override;
    std::string GetPertinentData(const std::string& key) const override;
    std::map<std::string, std::string> GetAllPertinentData() const override;
    bool TryGetPertinentData(const std::string& key, std::string& value) const override;
    std::string GetTitle() const override;
    bool GetPhrase(explanation::ExplanationText& text, explanation::ExplanationGenerationContext& context) const override;
    bool GetQuestion(explanation::ExplanationText& text,
                     explanation::ExplanationGenerationContext& context) const override;
    bool GetPhraseOrQuestion(explanation::ExplanationText& text, explanation::ExplanationGenerationContext& context,
                             bool phrase) const override;
    std::shared_ptr<explanation::ExplanationText>
    GenerateExplanationText(explanation::ExplanationGenerationContext& context, const CalcTracer& tracer) const override;
    bool GetSkipToID(std::string& target) const override;
    std::vector<std::shared_ptr<NodeExplanation>> GetSubExplanations() const override;
    MultiCopyLevels GetMultiCopyLevels() const override { return mLevels; }
    std::shared_ptr<NodeExplanation> GetMultiCopyExplanation(std::vector<std::string> path) const override;
    void FindMultiCopyExplanation(std::vector<std::string> path,
                                  std::shared_ptr<NodeExplanation>& result) const override;
    const explanation::ExplanationTemplate* GetScenarioTemplate() const override { return mScenarioTemplate; }
    std::shared_ptr<QKNDataSource> GetDataSource() const override;
    explanation::ExplanationGenerator* GetExplanationGenerator() const override { return mGenerator; }
    bool CanUseDefaultTemplate() const override { return mCanUseDefaultTemplate; }
    virtual void SetDataSource(std::shared_ptr<QKNDataSource> dataSource);

    // Recording side. Every form inserts without replacing: the first value of a key stays.
    bool IsExplaining() const override { return true; }
    void AddPertinentData(const std::string& key, const std::string& text) override;
    void AddPertinentData(const std::string& key, ValuePtr value) override;
    void AddPertinentData(const std::string& key, const Value& value) override;
    // Rounds a copy of the number first.
    void AddPertinentData(const std::string& key, const NumericValue& number, const Rounder& rounder) override;
    // The ids of the matching inputs (GetInputByID, so an unknown id throws), with their instance
    // qualifiers, joined by ", ".
    void AddPertinentDataFromInputs(const std::string& key, const std::vector<std::string>& nodeIds) override;
    void AddPertinentDataList(const std::string& key, const std::vector<std::string>& texts) override;
    void AddNamedValue(const std::string& name, ValuePtr value) override { AddPertinentData(name, std::move(value)); }
    // An empty id removes the entry.
    void SetExplanationSkipTo(const std::string& nodeId) override;
    void SetScenario(const std::string& scenario) override { mScenario = scenario; }
    void SetMultiCopyLevels(const MultiCopyKeys& levels) override { mLevels = levels; }
    NodeExplanationContext& AddSubExplanation(const std::string& instanceName, const std::string& gistName,
                                              const std::vector<InputNodeDataPtr>& inputs) override;
    NodeExplanationContext& GetSubExplanation(const std::string& instanceName) override;
    void CompletedCalculation(ValuePtr value, const IGistProxy& gist) override;
    std::string GetExplanationNodeIDForInputNodeID(const std::string& nodeId) const override;
    void SetGistName(const std::string& gist) override { mGist = gist; }
    void SetInputs(const std::vector<InputNodeDataPtr>& inputs) override { mInputs = inputs; }
    // Both the value and the value for the id.
    void SetValue(ValuePtr value) override;

    void SetID(std::string nodeId);
    void SetNodeKind(int32_t kind) { mNodeKind = kind; }
    int32_t GetNodeKind() const noexcept { return mNodeKind; }
    void SetScenarioTemplate(const explanation::ExplanationTemplate* scenarioTemplate)
    {
        mScenarioTemplate = scenarioTemplate;
    }
    void RemoveSubExplanations() { mSubExplanations.clear(); }

private:
    // The id the node is named by: the id while both values agree, else the skipped-to id.
    std::string GetTitleID() const;
    std::shared_ptr<NodeExplanationImpl> FindSubExplanation(const std::string& instanceId) const;

    std::string mId;
    std::string mSkippedToId;
    int32_t mNodeKind = UNDEFINED_NODE_KIND;
    std::string mGist;
    std::string mScenario;
    const explanation::ExplanationTemplate* mScenarioTemplate = nullptr;
    ValuePtr mValue;
    ValuePtr mValueForId;
    std::vector<InputNodeDataPtr> mInputs;
    std::map<std::string, std::string> mPertinentData;
    std::vector<std::shared_ptr<NodeExplanationImpl>> mSubExplanations;
    explanation::ExplanationGenerator* mGenerator;
    bool mCanUseDefaultTemplate;
    std::shared_ptr<QKNDataSource> mDataSource;
    MultiCopyLevels mLevels;
};

// A calculated node's explanation: made with the memory's default-template
// flag and data source and the node's identity, before the node calculates into it.
std::shared_ptr<NodeExplanationImpl> BeginNodeExplanation(const DataModel& model,
                                                          explanation::ExplanationGenerator* generator,
                                                          const std::string& nodeId, int32_t nodeKind,
                                                          const std::string& gist,
                                                          const NodeExplanation::MultiCopyLevels& levels);
// After the calculation: drops the sub-explanations of failed statements,
// completes the explanation with the value and the gist's scenario template.
// Storing it is the caller's: a node explained on its own request keeps it out of the memory.
void EndNodeExplanation(DataModel& model, const std::shared_ptr<NodeExplanationImpl>& explanation,
                        bool statementsFailed, ValuePtr value, const IGistProxy& gist);

// The first input the id names: its own id, its id without copy selectors
// when the id has none, or, for an id with a copy selector, the copy of a
// multi-copy input of that generic id (a new record under the asked id).
// UnknownInputException when none matches.
InputNodeDataPtr FindInputByID(const std::vector<InputNodeDataPtr>& inputs, const std::string& nodeId);
// The texts joined by ", ", as lists are stored in pertinent data.
std::string JoinPertinentTexts(const std::vector<std::string>& texts);

// The input named by the text of a pertinent-data entry.
InputNodeDataPtr GetInputByPertinentData(const NodeExplanation& explanation, const std::string& key);

} // namespace qkn
