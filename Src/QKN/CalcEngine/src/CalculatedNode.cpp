#include "Src/QKN/CalcEngine/src/CalculatedNode.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NodeVisitor.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <set>

namespace qkn {

CalculatedNode::CalculatedNode(std::string id, std::shared_ptr<const CalcEngineSettings> settings)
    : Node(std::move(id)), mSettings(std::move(settings))
{
}

void CalculatedNode::ReadXML(const GistDefinitionRegistry&, const pugi::xml_node& element)
{
    const std::string context = "CalculatedNode [" + ID() + "]";
    if (!(mSettings && mSettings->IsExplanationOnlyCheckingDisabled())) {
        const pugi::xml_attribute only = element.attribute("ExplanationOnly");
        if (only) {
            try {
                mExplanationOnly = BooleanValue(std::string(only.value())).GetBool();
            } catch (const ConversionException& e) {
                throw ConversionException(std::string("Error reading ExplanationOnlyattribute:\n") + e.what());
            }
        }
    }
    const pugi::xml_node inputs = element.child("Inputs");
    if (!inputs)
        throw InvalidCalcNodeXMLException(context + " does not have an <Inputs> child");
    for (pugi::xml_node input = inputs.child("Input"); input; input = input.next_sibling("Input")) {
        const std::string id = FirstChildText(input);
        if (id.empty())
            throw InvalidCalcNodeXMLException(context + " has a blank <Input> entry");
        mInputs.emplace_back(id);
    }
    if (mInputs.empty())
        throw InvalidCalcNodeXMLException(context + " does not have any <Input> defined");
    for (pugi::xml_node alias = element.child("Aliases").child("Alias"); alias; alias = alias.next_sibling("Alias")) {
        const std::string text = FirstChildText(alias);
        if (text.empty())
            throw InvalidCalcNodeXMLException(context + " has a blank <Alias> entry");
        mAliases.push_back(text);
    }
    const pugi::xml_node gist = FirstChildElement(element.child("Gist"));
    if (gist)
        for (pugi::xml_node role = gist.child("ExtraDataForFilingRoles").first_child(); role;
             role = role.next_sibling())
            if (role.type() == pugi::node_element)
                mExtraDataForFilingRoles[role.name()] = FirstChildText(role);
}

void CalculatedNode::ResolveType(NodeSet&, ElementTypesDocument& types)
{
    const bool temporary = IsTemporaryNode() || IsErrorNode();
    if (!temporary && types.HasNode(ID())) {
        types.GetNodeValueType(ID(), mValueType);
        // Registers the node in the output types' cache.
        types.LoadNodeInfo(ID());
        mMultiCopyLevels = types.GetMultiCopyPathParts(ID());
    }
}

void CalculatedNode::CheckDefinedInSchema(NodeSet& nodeSet)
{
    for (NodeInput& input : mInputs)
        input.SetNode(&nodeSet.GetInputNode(input.GetID(), *this));
}

void CalculatedNode::ClearLinks()
{
    for (NodeInput& input : mInputs)
        input.SetNode(nullptr);
}

void CalculatedNode::Calculate(ValuePtr& result, DataModel& model)
{
    if (model.TryGetValue(ID(), result))
        return;
    throw InvalidStateException("CalculatedNode [" + ID() + "] has no gist to run.");
}

bool CalculatedNode::DependsOn(const std::string& nodeId) const
{
    // Explicit stack: graphs may be deep; each node is looked into once.
    std::vector<const CalculatedNode*> pending{this};
    std::set<const Node*> seen{this};
    while (!pending.empty()) {
        const CalculatedNode* node = pending.back();
        pending.pop_back();
        for (const NodeInput& input : node->mInputs) {
            if (input.GetID() == nodeId)
                return true;
            const Node* linked = input.GetNode();
            if (linked == nullptr || !seen.insert(linked).second)
                continue;
            const int32_t kind = linked->GetNodeKind();
            if (kind == CALCULATED_NODE || kind == ERROR_CHECK_NODE)
                pending.push_back(static_cast<const CalculatedNode*>(linked));
            else if (linked->DependsOn(nodeId))
                return true;
        }
    }
    return false;
}

void CalculatedNode::Accept(NodeVisitor& visitor) { WalkFrom(*this, visitor); }

ValuePtr CalculatedNode::CreateBlankValue() const
{
    switch (mValueType) {
    case DATE_TYPE: return std::make_shared<DateValue>();
    case STRING_TYPE: return std::make_shared<StringValue>();
    case BOOLEAN_TYPE: return std::make_shared<BooleanValue>();
    case MULTICOPY_TYPE: return std::make_shared<MultiCopyValue>();
    default: return std::make_shared<NumericValue>();
    }
}

std::vector<std::shared_ptr<InputNodeData>> CalculatedNode::GatherInputData(DataModel& model,
                                                                             bool impactedByManipulation)
{
    std::vector<std::shared_ptr<InputNodeData>> data;
    for (const NodeInput& input : mInputs) {
        if (input.IsImpactedByManipulation() != impactedByManipulation || input.GetNode() == nullptr)
            continue;
        Node& node = *input.GetNode();
        ValuePtr value;
        node.Calculate(value, model);
        for (const std::string& role : input.GetRoles())
            data.push_back(std::make_shared<InputNodeDataImpl>(input.GetID(), role, value,
                                                               static_cast<uint32_t>(node.GetNodeKind()),
                                                               node.GetMultiCopyKeys(), node.HasSubExplanations()));
    }
    return data;
}

std::vector<std::string> CalculatedNode::GetInputIDs() const
{
    std::vector<std::string> ids;
    ids.reserve(mInputs.size());
    for (const NodeInput& input : mInputs)
        ids.push_back(input.GetID());
    return ids;
}

bool CalculatedNode::HasInput(const std::string& inputId) const
{
    for (const NodeInput& input : mInputs)
        if (input.GetID() == inputId)
            return true;
    return false;
}

void CalculatedNode::AddRoleToInput(const std::string& inputId, const std::string& role)
{
    for (NodeInput& input : mInputs)
        if (input.GetID() == inputId) {
            input.AddRole(role);
            return;
        }
    throw InvalidCalcNodeXMLException("In CalculatedNode [" + ID() + "] the input does not match the role for NodeID: " +
                                      inputId + " and role: " + role);
}

void CalculatedNode::AddInput(const std::string& id, const std::string& role)
{
    mInputs.emplace_back(id);
    mInputs.back().AddRole(role);
}

void CalculatedNode::AddLinkedInput(Node& node, const std::string& role)
{
    AddInput(node.ID(), role);
    mInputs.back().SetNode(&node);
}

std::vector<std::string> CalculatedNode::GetExtraDataForFilingRoleValues() const
{
    std::vector<std::string> values;
    for (const auto& [role, text] : mExtraDataForFilingRoles)
        values.push_back(text);
    return values;
}

} // namespace qkn
