// qkn::CalculatedNode: a node whose value a gist computes from its inputs.
// What the graph needs of it lives here: its inputs (read from "Inputs" and
// linked at set-up), aliases, extra-data-for-filing roles and the
// explanation-only mark. qkn::ErrorCheckNode is a calculated node that
// reports field errors.
#pragma once

#include "Src/QKN/CalcEngine/src/LoadFromContext.h"
#include "Src/QKN/CalcEngine/src/Node.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

class CalcEngineSettings;
class InputNodeData;

// One input of a calculated node: its id, the roles it plays and, once linked, its node.
class NodeInput {
public:
    explicit NodeInput(std::string id) : mId(std::move(id)) {}

    const std::string& GetID() const noexcept { return mId; }
    const std::vector<std::string>& GetRoles() const noexcept { return mRoles; }
    void AddRole(const std::string& role) { mRoles.push_back(role); }
    Node* GetNode() const noexcept { return mNode; }
    void SetNode(Node* node) noexcept { mNode = node; }
    bool IsImpactedByManipulation() const noexcept { return mImpactedByManipulation; }
    void SetImpactedByManipulation(bool on) noexcept { mImpactedByManipulation = on; }

private:
    std::string mId;
    std::vector<std::string> mRoles;
    Node* mNode = nullptr;
    bool mImpactedByManipulation = false;
};

class CalculatedNode : public Node, public RoleContext {
public:
    CalculatedNode(std::string id, std::shared_ptr<const CalcEngineSettings> settings);

    void ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element) override;
    // Takes the node's value type and levels; registers the node in the output types.
    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    // Links every input through the node set, which records this node as the input's dependent.
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    void ClearLinks() override;
    // The value this run already holds; computing one needs the node's gist.
    void Calculate(ValuePtr& result, DataModel& model) override;
    int32_t GetNodeKind() const override { return CALCULATED_NODE; }
    bool DependsOn(const std::string& nodeId) const override;
    void Accept(NodeVisitor& visitor) override;

    bool HasInput(const std::string& inputId) const override;
    // The first input of the id takes the role.
    void AddRoleToInput(const std::string& inputId, const std::string& role) override;
    std::string GetID() const override { return Node::GetID(); }

    // A blank value of the node's type.
    virtual ValuePtr CreateBlankValue() const;

    const std::vector<NodeInput>& GetInputs() const noexcept { return mInputs; }
    std::vector<std::string> GetInputIDs() const;
    void AddInput(const std::string& id, const std::string& role);
    void AddLinkedInput(Node& node, const std::string& role);
    std::vector<std::string> GetAliases() const { return mAliases; }
    // The texts of the extra-data-for-filing roles, in role-name order.
    std::vector<std::string> GetExtraDataForFilingRoleValues() const;
    bool IsExplanationOnly() const noexcept { return mExplanationOnly; }
    bool IsTemporaryNode() const { return IsTemporaryNodeId(ID()); }
    bool IsErrorNode() const { return IsErrorNodeId(ID()); }
    int32_t GetValueType() const noexcept { return mValueType; }
    const std::vector<Node*>& GetManipulatedNodes() const noexcept { return mManipulatedNodes; }
    bool HasManipulatedNodes() const noexcept { return !mManipulatedNodes.empty(); }
    // One input data per input and role, for the inputs whose impacted-by-manipulation
    // flag is as asked; each input calculates its value in the model.
    std::vector<std::shared_ptr<InputNodeData>> GatherInputData(DataModel& model, bool impactedByManipulation);

protected:
    std::vector<NodeInput> mInputs;
    std::vector<Node*> mManipulatedNodes;
    std::vector<std::string> mAliases;
    std::map<std::string, std::string> mExtraDataForFilingRoles;
    std::shared_ptr<const CalcEngineSettings> mSettings;
    bool mExplanationOnly = false;
    int32_t mValueType = UNKNOWN_TYPE;
};

// Reads as a calculated node; its error data comes with the error checks.
class ErrorCheckNode : public CalculatedNode {
public:
    using CalculatedNode::CalculatedNode;

    int32_t GetNodeKind() const override { return ERROR_CHECK_NODE; }
    std::string GetFieldToReportErrorOn() const { return mFieldToReportErrorOn; }

protected:
    std::string mFieldToReportErrorOn;
};

} // namespace qkn
