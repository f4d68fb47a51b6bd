// The whole of the value conditions: blank and error conditions read, applied and explained.

#include "Src/QKN/CalcEngine/src/ValueCondition.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <algorithm>

namespace qkn {

// Lets a node's result be replaced depending on the boolean values of other nodes. ReadXML takes
// the conditions from the node's element, RegisterInputs adds the nodes they name to the input
// list, Applies decides from the input values, and GetReplacementValue supplies the substitute and
// records the reason in the explanation. The kind names link these steps, as they are both the XML
// element names and the input roles. The blank condition finds its value by role, so its input
// must be registered before Applies runs.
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
    // The order of this list decides, not the order in the XML: with both BlankIfFalseOrBlank and
    // BlankIfTrue present, BLANK_IF_TRUE is taken and the other ignored.
    for (BlankConditionKind kind : {BLANK_IF_TRUE, BLANK_IF_FALSE_NOT_BLANK, BLANK_IF_FALSE_OR_BLANK}) {
        const pugi::xml_node child = condition.child(KindName(kind));
        if (child) {
            mKind = kind;
            // The value of the first child node: a leading element gives the empty id.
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
    // A node that is already an input gets the role added to its entry, so it is not listed twice.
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
    // Must precede the lookup, since KindName gives an empty role when there is no condition.
    if (mKind == NO_BLANK_CONDITION)
        return false;
    const BooleanValue& value = inputs.GetBooleanInputForRole(KindName(mKind));
    switch (mKind) {
    case BLANK_IF_TRUE: return value.GetBool();
    case BLANK_IF_FALSE_NOT_BLANK: return value.IsFalseNotBlank();
    case BLANK_IF_FALSE_OR_BLANK: return value.IsFalseOrBlank();
    default: return false;
    }
}

void BlankCondition::ExplainBlankValue(NodeExplanationContext& explanation) const
{
    // Both false kinds share one scenario, so the explanation does not tell a false flag from a
    // blank one.
    explanation.SetScenario(mKind == BLANK_IF_TRUE ? "BLANK_DUE_TO_TRUE_VALUE" : "BLANK_DUE_TO_FALSE_VALUE");
}

void BlankCondition::GetReplacementValue(ValuePtr& value, const IGistProxy& gist, const CalcInputData&,
                                         NodeExplanationContext& explanation) const
{
    ExplainBlankValue(explanation);
    explanation.SetExplanationSkipTo(mNodeId);
    gist.CreateOutputValue(value);
}

// The default stands for ERROR_CHECK_IF_TRUE, as it does in Holds; a new kind needs a case in both
// switches and a place in the list ReadXML tries.
const char* ErrorCondition::KindName(ErrorCheckConditionKind kind)
{
    switch (kind) {
    case ERROR_CHECK_IF_FALSE_NOT_BLANK: return "ErrorCheckIfFalseNotBlank";
    case ERROR_CHECK_IF_FALSE_OR_BLANK: return "ErrorCheckIfFalseOrBlank";
    default: return "ErrorCheckIfTrue";
    }
}

void ErrorCondition::ReadXML(const pugi::xml_node& element)
{
    const pugi::xml_node list = element.child("ErrorCheckConditions");
    if (!list)
        return;
    for (const pugi::xml_node& child : list.children()) {
        // Comments and text between the elements are passed over; otherwise they would be refused
        // as unknown conditions.
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        const std::string id = child.child_value();
        bool known = false;
        for (ErrorCheckConditionKind kind :
             {ERROR_CHECK_IF_TRUE, ERROR_CHECK_IF_FALSE_NOT_BLANK, ERROR_CHECK_IF_FALSE_OR_BLANK})
            if (name == KindName(kind)) {
                mConditions.push_back({id, kind});
                known = true;
                break;
            }
        if (!known)
            throw InvalidCalcNodeXMLException("Unknown ErrorCheckCondition " + name + " in Node : " + id);
    }
}

void ErrorCondition::RegisterInputs(std::vector<NodeInput>& inputs) const
{
    for (const ErrorCheckCondition& condition : mConditions) {
        auto found = std::find_if(inputs.begin(), inputs.end(),
                                  [&](const NodeInput& input) { return input.GetID() == condition.nodeId; });
        if (found == inputs.end()) {
            inputs.emplace_back(condition.nodeId);
            // Adding to the vector may move its elements, so the iterator is taken anew.
            found = inputs.end() - 1;
        }
        found->AddRole(KindName(condition.kind));
    }
}

bool ErrorCondition::Holds(const ErrorCheckCondition& condition, const CalcInputData& inputs) const
{
    // Looked up by id because a role is not unique here: two ErrorCheckIfTrue conditions on
    // different nodes carry the same role name.
    const ValuePtr value = inputs.GetInputValueByID(condition.nodeId);
    const BooleanValue blank;
    // A missing input counts as a blank boolean; an input of another kind makes AsBoolean throw.
    const BooleanValue& flag = value ? value->AsBoolean() : blank;
    switch (condition.kind) {
    case ERROR_CHECK_IF_FALSE_NOT_BLANK: return flag.IsFalseNotBlank();
    case ERROR_CHECK_IF_FALSE_OR_BLANK: return flag.IsFalseOrBlank();
    default: return flag.GetBool();
    }
}

// The sense is the reverse of the blank condition's: the replacement applies as soon as one
// condition fails. If A holds and B does not, the answer is true; with no conditions it is false.
bool ErrorCondition::Applies(const CalcInputData& inputs) const
{
    for (const ErrorCheckCondition& condition : mConditions)
        if (!Holds(condition, inputs))
            return true;
    return false;
}

void ErrorCondition::GetReplacementValue(ValuePtr& value, const IGistProxy&, const CalcInputData& inputs,
                                         NodeExplanationContext& explanation) const
{
    explanation.SetScenario("FALSE_DUE_TO_ERROR_CONDITIONS");
    std::vector<std::string> applied;
    std::vector<std::string> notApplied;
    // Tests every condition again, without stopping at the first failure as Applies does, so that
    // the explanation lists all that held and all that did not.
    for (const ErrorCheckCondition& condition : mConditions)
        (Holds(condition, inputs) ? applied : notApplied).push_back(condition.nodeId);
    explanation.AddPertinentDataFromInputs("ErrorCheckConditionsApplied", applied);
    explanation.AddPertinentDataFromInputs("ErrorCheckConditionsNotApplied", notApplied);
    // Points the caller's pointer at a new object, so a value shared with others is not changed.
    value = std::make_shared<BooleanValue>(false);
}

} // namespace qkn
