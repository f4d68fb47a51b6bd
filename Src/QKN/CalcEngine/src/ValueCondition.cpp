#include "Src/QKN/CalcEngine/src/ValueCondition.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"

namespace qkn {

ValueCondition::~ValueCondition() = default;

const char* BlankCondition::KindName(BlankConditionKind kind)
{
    switch (kind) {
    case BLANK_IF_TRUE: return "BlankIfTrue";
    case BLANK_IF_FALSE_NOT_BLANK: return "BlankIfFalseNotBlank";
    case BLANK_IF_FALSE_OR_BLANK: return "BlankIfFalseOrBlank";
    default: return "";
    }
}

void BlankCondition::ReadXML(const pugi::xml_node& element)
{
    const pugi::xml_node condition = element.child("BlankCondition");
    if (!condition)
        return;
    for (BlankConditionKind kind : {BLANK_IF_TRUE, BLANK_IF_FALSE_NOT_BLANK, BLANK_IF_FALSE_OR_BLANK}) {
        const pugi::xml_node child = condition.child(KindName(kind));
        if (child) {
            mKind = kind;
            mNodeId = child.first_child().value();
            return;
        }
    }
    throw InvalidCalcNodeXMLException(
        "<BlankCondition> has neither a BlankIfTrue or a BlankIfFalseNotBlank or BlankIfFalseOrBlank child in Node : " +
        std::string(element.attribute("name").value()));
}

void BlankCondition::AddRoleToInput(NodeInput& input) const
{
    if (mKind != NO_BLANK_CONDITION)
        input.AddRole(KindName(mKind));
}

void BlankCondition::RegisterInputs(std::vector<NodeInput>& inputs) const
{
    if (mKind == NO_BLANK_CONDITION)
        return;
    for (NodeInput& input : inputs)
        if (input.GetID() == mNodeId) {
            AddRoleToInput(input);
            return;
        }
    inputs.emplace_back(mNodeId);
    AddRoleToInput(inputs.back());
}

bool BlankCondition::Applies(const CalcInputData& inputs) const
{
    if (mKind == NO_BLANK_CONDITION)
        return false;
    const BooleanValue& value = inputs.GetBooleanInputForRole(KindName(mKind));
    switch (mKind) {
    case BLANK_IF_TRUE: return value.GetBool();
    case BLANK_IF_FALSE_NOT_BLANK: return !value.IsBlank() && !value.GetBool();
    case BLANK_IF_FALSE_OR_BLANK: return value.IsFalseOrBlank();
    default: return false;
    }
}

void BlankCondition::ExplainBlankValue(NodeExplanationContext& explanation) const
{
    explanation.SetScenario(mKind == BLANK_IF_TRUE ? "BLANK_DUE_TO_TRUE_VALUE" : "BLANK_DUE_TO_FALSE_VALUE");
}

void BlankCondition::GetReplacementValue(ValuePtr& value, const IGistProxy& gist, const CalcInputData&,
                                         NodeExplanationContext& explanation) const
{
    ExplainBlankValue(explanation);
    explanation.SetExplanationSkipTo(mNodeId);
    gist.CreateOutputValue(value);
}

} // namespace qkn
