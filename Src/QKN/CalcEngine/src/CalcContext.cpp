// The whole of CalcContextImpl: node id, filing extras, UUIDs and manipulated values of one calculation.

#include "Src/QKN/CalcEngine/src/CalcContext.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

namespace qkn {

CalcContext::~CalcContext() = default;

CalcContextImpl::CalcContextImpl(DataModel& model, CalculatedNode& node, const std::vector<Node*>& manipulatedNodes,
                                 const std::map<std::string, Rounder*>& rounders)
    : mModel(&model), mNode(&node), mManipulatedNodes(manipulatedNodes), mRounders(rounders),
      mPostProcessing(node.GetPostProcessing())
{
    // Null pointers are refused here as well, with an empty id in the message, so
    // SetManipulatedValues can use the nodes without testing them.
    for (const Node* manipulated : mManipulatedNodes)
        if (manipulated == nullptr || manipulated->GetNodeKind() != MANIPULATED_NODE)
            throw InvalidNodeType("Expected a manipulated node.But " + (manipulated ? manipulated->GetID() : "") +
                                  " is not a manipulated node");
}

void CalcContextImpl::AddExtraValuesForFiling(const std::map<std::string, ValuePtr>& values)
{
    // Each value goes through the single form, so it is rounded in the same way.
    for (const auto& [id, value] : values)
        AddExtraValueForFiling(id, value);
}

void CalcContextImpl::AddExtraValueForFiling(const std::string& id, ValuePtr value)
{
    // An id without a rounder, or with a null one, is filed unrounded. The model files the value
    // under the calculated node's id and then its own.
    const auto rounder = mRounders.find(id);
    if (rounder != mRounders.end() && rounder->second != nullptr)
        value = rounder->second->Round(value);
    mModel->AddExtraDataForFiling(mNode->ID(), id, std::move(value));
}

std::map<std::string, ValuePtr> CalcContextImpl::GetExtraValuesForFiling() const
{
    // These come from the model under the same node id, so they are the values after rounding.
    return mModel->GetNodeExtraDataForFiling(mNode->ID());
}

std::string CalcContextImpl::GenerateUUID() { return mModel->NewUUID(); }

std::string CalcContextImpl::GetNodeID() const { return mNode->GetID(); }

std::shared_ptr<CalcInputData> CalcContextImpl::GetManipulatedInputData() const
{
    if (mManipulatedInputData)
        return mManipulatedInputData;
    return std::make_shared<CalcInputDataImpl>(std::vector<InputNodeDataPtr>());
}

std::shared_ptr<CalcInputData> CalcContextImpl::SetManipulatedValues(const std::map<std::string, ValuePtr>& values)
{
    // The ids are taken in key order, and each value is in the model before the next id is looked
    // up. An id that no manipulated node has therefore throws with the earlier values already set,
    // while the stored input data is still that of the previous call.
    for (const auto& [id, value] : values) {
        Node* found = nullptr;
        for (Node* manipulated : mManipulatedNodes)
            if (manipulated->ID() == id) {
                found = manipulated;
                break;
            }
        if (found == nullptr)
            throw InvalidStateException("Manipulated nodeID under roles does not match the Input in " + mNode->ID());
        // The node's old value is invalidated before the replacement is set below, so the
        // invalidation cannot touch the new one.
        found->InvalidateValue(*mModel, mNode->ID());
        CreateTraceEntry(DEBUG_LEVEL)
            .AddQuotedField("Action", "Manipulation")
            .AddQuotedField("Manipulator_id", mNode->ID())
            .AddQuotedField("Manipulated_id", id)
            .AddQuotedField("Manipulated_value", value ? value->ToString() : std::string())
            .Write();
        mModel->SetManipulatedValue(id, value);
    }
    // The inputs are gathered once, after the last value is set, so that they reflect all of the
    // values together. The result replaces the stored one, which GetManipulatedInputData hands out
    // from then on.
    mManipulatedInputData = std::make_shared<CalcInputDataImpl>(mNode->GatherInputData(*mModel, true));
    return mManipulatedInputData;
}

CalcTraceEntry CalcContextImpl::CreateTraceEntry(int32_t level) const { return mModel->CreateTraceEntry(level); }

CalcTracer CalcContextImpl::GetTracer() const { return mModel->GetTracer(); }

} // namespace qkn
