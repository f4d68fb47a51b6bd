// qkn::CalculatedNode: a node whose value a gist computes from its inputs.
// It loads its gist proxy, blank condition, assign statement and iterator
// from its element; at set-up it links its inputs and, for each repeating
// level of its own path, wraps its iterator in one that lines the copies up.
// Its value is computed once per data model, inputs first, depth first.
#pragma once

#include "Src/QKN/CalcEngine/src/LoadFromContext.h"
#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/NodeInput.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

class AssignStatement;
class CalcEngineSettings;
class IGistProxy;
class InputNodeData;
class IterateBy;
class NodeExplanationContext;
class NodeExplanationImpl;
namespace explanation {
class ExplanationGenerator;
}
class Rounder;
class ValueCondition;

// The text of a node kind code, as trace records give it.
const char* NodeKindText(int32_t kind);

class CalculatedNode : public Node, public RoleContext {
public:
    CalculatedNode(std::string id, std::shared_ptr<const CalcEngineSettings> settings);
    ~CalculatedNode() override;

    void ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element) override;
    // Takes the node's value type and levels from the one document that
    // defines it, registering it and its extra values for filing there.
    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    // Links every input through the node set, which records this node as the
    // input's dependent, then the manipulated nodes; then automatic iteration.
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    void ClearLinks() override;
    // Marks the inputs that depend on a manipulated node.
    void FinishSetup() override;
    // Forgets the node's value and what depends on it, then the manipulated nodes' values.
    virtual void InvalidateValues(DataModel& model, const std::string& originId);
    // The value this data model already holds, else the evaluated one, stored.
    void Calculate(ValuePtr& result, DataModel& model) override;
    int32_t GetNodeKind() const override { return CALCULATED_NODE; }
    bool HasSubExplanations() const override;
    // Each node of a shared graph is looked into once per question.
    bool DependsOn(const std::string& nodeId) const override;
    void Accept(NodeVisitor& visitor) override;

    bool HasInput(const std::string& inputId) const override;
    // The first input of the id takes the role.
    void AddRoleToInput(const std::string& inputId, const std::string& role) override;
    std::string GetID() const override { return Node::GetID(); }

    // A blank value of the node's type.
    virtual ValuePtr CreateBlankValue() const;
    // A blank value of the gist's return type.
    ValuePtr CreateGistBlankValue() const;
    // Calculates into a new explanation that the data model keeps under the
    // node's id; the value is left for the caller to store.
    std::shared_ptr<NodeExplanationImpl> CalculateWithExplanation(DataModel& model);
    // The node set's; explanations are made with it.
    void SetExplanationGenerator(explanation::ExplanationGenerator* generator) noexcept { mGenerator = generator; }
    // Computes the value; a failure of the gist run becomes a blank value with the error flag.
    void Evaluate(ValuePtr& result, NodeExplanationContext& explanation, DataModel& model, bool& succeeded);
    // On (the default), the gist library's failed status reaches Evaluate held rather than thrown;
    // off, it is thrown there as every other failure is. For tests that compare the two.
    static void SetHoldingGistFailures(bool on) noexcept;
    static bool HoldingGistFailures() noexcept;
    void SetValueCondition(std::unique_ptr<ValueCondition> condition);
    std::vector<Node*> GetInputNodes() const;
    bool IsInputToIterate(const std::string& inputId) const;
    const std::string& GetGistName() const noexcept { return mGistName; }
    IGistProxy* GetGist() const noexcept { return mGist.get(); }
    const IterateBy* GetIterator() const noexcept { return mIterator.get(); }
    const AssignStatement* GetAssignStatement() const noexcept { return mAssignStatement.get(); }
    const ValueCondition* GetValueCondition() const noexcept { return mValueCondition.get(); }
    bool IsAutoIterate() const noexcept { return mAutoIterate; }
    bool HasExplicitIterateBy() const noexcept { return mExplicitIterateBy; }
    bool GetBlanksValueInd() const noexcept { return mBlanksValueInd; }
    bool GetBlanksExternalValueAttrInd() const noexcept { return mBlanksExternalValueAttrInd; }
    const std::map<std::string, Rounder*>& GetExtraValuesForFiling() const noexcept { return mExtraValuesForFiling; }
    // Deeper chains of calculated nodes fail instead of exhausting the stack.
    static constexpr size_t MAX_CALCULATION_DEPTH = 10000;

    const std::vector<NodeInput>& GetInputs() const noexcept { return mInputs; }
    std::vector<std::string> GetInputIDs() const;
    void AddInput(const std::string& id, const std::string& role);
    void AddLinkedInput(Node& node, const std::string& role);
    std::vector<std::string> GetAliases() const { return mAliases; }
    // The texts of the extra-data-for-filing roles, in role-name order.
    std::vector<std::string> GetExtraDataForFilingRoleValues() const;
    bool IsExplanationOnly() const noexcept { return mExplanationOnly; }
    int32_t GetExplanationOnlyValueType() const noexcept { return mExplanationOnlyValueType; }
    bool IsDefined() const noexcept { return mDefined; }
    bool IsTemporaryNode() const { return IsTemporaryNodeId(ID()); }
    bool IsErrorNode() const { return IsErrorNodeId(ID()); }
    int32_t GetValueType() const noexcept { return mValueType; }
    const std::vector<Node*>& GetManipulatedNodes() const noexcept { return mManipulatedNodes; }
    bool HasManipulatedNodes() const noexcept { return !mManipulatedNodes.empty(); }
    // Equal values, or a blank and a zero of the numeric kind.
    static bool ValuesMatch(const ValuePtr& calculated, const ValuePtr& legacy);
    // An explanation-only node's value: the calculated one when it matches the
    // value the data source holds, else that legacy value, the mismatch traced.
    ValuePtr ChooseExplanationOnlyValue(const ValuePtr& calculated, const ValuePtr& legacy,
                                        NodeExplanationContext& explanation, DataModel& model) const;
    // The same choice copy by copy; a calculated copy the legacy value lacks throws InvalidStateException.
    ValuePtr ChooseExplanationOnlyMultiCopyValue(const ValuePtr& calculated, const ValuePtr& legacy,
                                                 NodeExplanationContext& explanation, DataModel& model) const;
    // The calculated copies, with each copy the overridden value holds overridden in its place.
    static ValuePtr MergeMultiCopyOverride(const ValuePtr& calculated, const ValuePtr& overridden);
    // One input data per input and role, for the inputs whose impacted-by-manipulation
    // flag is as asked; each input calculates its value in the model.
    std::vector<std::shared_ptr<InputNodeData>> GatherInputData(DataModel& model, bool impactedByManipulation);

protected:
    void ReadGist(const GistDefinitionRegistry& gists, const pugi::xml_node& element);
    void ReadExtraValuesForFiling(const pugi::xml_node& element);
    void ReadIterateBy(const pugi::xml_node& element);
    void ReadDataRelevancy(const pugi::xml_node& element);
    void IterateAutomatically(NodeSet& nodeSet);
    void TraceStart(DataModel& model, const std::vector<std::shared_ptr<InputNodeData>>& inputs) const;

    std::string mGistName;
    std::unique_ptr<IGistProxy> mGist;
    std::vector<NodeInput> mInputs;
    std::vector<Node*> mManipulatedNodes;
    std::vector<std::string> mManipulatedNodeIds;
    std::vector<std::string> mAliases;
    std::map<std::string, std::string> mExtraDataForFilingRoles;
    std::map<std::string, Rounder*> mExtraValuesForFiling;
    std::shared_ptr<const CalcEngineSettings> mSettings;
    explanation::ExplanationGenerator* mGenerator = nullptr;
    bool mExplanationOnly = false;
    int32_t mValueType = UNKNOWN_TYPE;
    int32_t mExplanationOnlyValueType = UNKNOWN_TYPE;
    bool mDefined = false;
    std::unique_ptr<ValueCondition> mValueCondition;
    std::unique_ptr<AssignStatement> mAssignStatement;
    std::shared_ptr<IterateBy> mIterator;
    bool mAutoIterate = true;
    bool mBlanksValueInd = false;
    bool mBlanksExternalValueAttrInd = false;
    bool mExplicitIterateBy = false;
};

} // namespace qkn
