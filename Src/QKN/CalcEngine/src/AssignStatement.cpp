// The whole of AssignStatement and its default and drop kinds: conditions read, evaluated and explained.

#include "Src/QKN/CalcEngine/src/AssignStatement.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcContext.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/IterateBy.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/ValueCondition.h"

namespace qkn {

namespace {

// Decides whether a node keeps its prior value, is calculated or stays uncomputed. CreateFromXML
// builds a default or drop statement, RegisterInputs adds the condition node as an input under the
// role name from ConditionName, and Evaluate picks the derived class's method for the condition
// kind. Cond reads the condition back by that same role name, so registration has to come first.
// Calculations let a ValueCondition supply a replacement before the gist runs, and the default or
// drop marks set on a result decide how it is treated when it returns as a prior value.
const char* ConditionName(AssignConditionKind kind)
{
    switch (kind) {
    case ASSIGN: return "Assign";
    case ASSIGN_IF_TRUE: return "AssignIfTrue";
    case REASSIGN_IF_TRUE: return "ReassignIfTrue";
    case ASSIGN_IF_TRUE_ELSE_NORMAL: return "AssignIfTrueElseNormal";
    default: return "";
    }
}


bool IsBlank(const ValuePtr& value) { return !value || value->IsBlank(); }

// What a statement that did not compute leaves: nothing of its own earlier result.
ValuePtr Untouched(const ValuePtr& prior, bool ownEarlierResult, const IGistProxy& gist)
{
    // With no prior value the gist makes the output value, so the caller does not get the null
    // prior back.
    if (!prior) {
        ValuePtr blank;
        gist.CreateOutputValue(blank);
        return blank;
    }
    // An earlier result of this statement is replaced by a new value of the same type; any other
    // prior value is passed on as it is.
    return ownEarlierResult ? CreateValue(prior->GetType()) : prior;
}

} // namespace

AssignStatement::~AssignStatement() = default;

std::unique_ptr<AssignStatement> AssignStatement::CreateFromXML(const pugi::xml_node& nodeElement)
{
    const pugi::xml_node assign = nodeElement.child("Assign");
    // A node without an Assign element is normal: null tells the caller that it has no statement.
    if (!assign)
        return nullptr;
    const std::string name = nodeElement.attribute("name").value();
    // A prefix test: "/Temporary/A" is refused, "/A/Temporary" is not.
    if (name.rfind("/Temporary", 0) == 0)
        throw InvalidCalcNodeXMLException("Drop and Default Assigns cannot be declared in a temporary node. Node: " +
                                          name);
    const pugi::xml_node statement = assign.child("Statement");
    if (!statement)
        throw InvalidCalcNodeXMLException("No assign statement has been defined for node: " + name);
    const std::string text = FirstChildText(statement);
    std::unique_ptr<AssignStatement> made;
    if (text == "DefaultAssign")
        made = std::make_unique<DefaultAssignStatement>();
    else if (text == "DropAssign")
        made = std::make_unique<DropAssignStatement>();
    else
        throw InvalidCalcNodeXMLException("Unknown assign statement: " + text + " in node: " + name);
    // Called on the finished object because the check for ReassignIfTrue depends on its statement
    // kind.
    made->ReadConditionXML(assign, name);
    return made;
}

void AssignStatement::ReadConditionXML(const pugi::xml_node& assign, const std::string& nodeName)
{
    const std::string type = FirstChildText(assign.child("Type"));
    const std::string condition = FirstChildText(assign.child("Condition"));
    if (type == "Assign")
        mConditionKind = ASSIGN;
    else if (type == "AssignIfTrue")
        mConditionKind = ASSIGN_IF_TRUE;
    else if (type == "ReassignIfTrue") {
        if (mStatementKind == DEFAULT_ASSIGN)
            throw InvalidCalcNodeXMLException("The assign type DefaultAssign does not support ReassignIfTrue condition.");
        mConditionKind = REASSIGN_IF_TRUE;
    } else if (type == "AssignIfTrueElseNormal")
        mConditionKind = ASSIGN_IF_TRUE_ELSE_NORMAL;
    else
        throw InvalidCalcNodeXMLException("The assign type " + type + " does not have a recognized condition in Node: " +
                                          nodeName + ".");
    mConditionNodeId = condition;
    // Only the plain Assign type can do without a condition node. If it names one, the id is kept,
    // but RegisterInputs ignores it.
    if (mConditionKind != ASSIGN && mConditionNodeId.empty())
        throw InvalidCalcNodeXMLException("No condition node exists in The assign type " + type +
                                          " in Node: " + nodeName + ".");
}

void AssignStatement::AddRoleToInput(NodeInput& input) const
{
    // Relies on the conditional kinds standing next to each other in the enum. A new one must fall
    // inside this range and get a name in ConditionName, or its condition cannot be found by role.
    if (mConditionKind >= ASSIGN_IF_TRUE && mConditionKind <= ASSIGN_IF_TRUE_ELSE_NORMAL)
        input.AddRole(ConditionName(mConditionKind));
}

void AssignStatement::RegisterInputs(std::vector<NodeInput>& inputs) const
{
    if (mConditionNodeId.empty() || mConditionKind == ASSIGN)
        return;
    // The condition node may already be an input of the calculation. It then gets the role as
    // well, and no second entry is made for the same id.
    for (NodeInput& input : inputs)
        if (input.GetID() == mConditionNodeId) {
            AddRoleToInput(input);
            return;
        }
    inputs.emplace_back(mConditionNodeId);
    AddRoleToInput(inputs.back());
}

// Changes nothing in the statement itself; the outcome lies in the returned value and in the
// context and explanation passed in. The result can be null, for one when the context holds a gist
// failure after the calculation.
ValuePtr AssignStatement::Evaluate(IGistProxy& gist, const CalcInputData& inputs, CalcContext& context,
                                   NodeExplanationContext& explanation, const AssignmentInputs& assignment,
                                   const std::unique_ptr<ValueCondition>& condition) const
{
    const std::string nodeId = context.GetNodeID();
    const Run run{gist, inputs, context, explanation, nodeId, assignment, condition};
    switch (mConditionKind) {
    case ASSIGN: return EvaluateAssign(run);
    case ASSIGN_IF_TRUE: return EvaluateAssignIfTrue(run);
    case REASSIGN_IF_TRUE: return EvaluateReassignIfTrue(run);
    case ASSIGN_IF_TRUE_ELSE_NORMAL: return EvaluateAssignIfTrueElseNormal(run);
    default: throw InvalidCalcNodeXMLException("No condition exists in the node: " + nodeId);
    }
}

void AssignStatement::ExplainCondition(NodeExplanationContext& explanation) const
{
    explanation.SetExplanationSkipTo(mConditionNodeId);
}

// Meant for the conditional kinds only: for ASSIGN no role was registered that could be looked up.
bool AssignStatement::Cond(const Run& run) const
{
    const ValuePtr value = run.inputs.GetInputValueForRole(ConditionName(mConditionKind));
    return value->AsBoolean().GetBool();
}

ValuePtr AssignStatement::PlainCalculation(const Run& run)
{
    ValuePtr value;
    CalcContext& context = run.context;
    RunGist(
        run.gist, value, run.nodeId, run.inputs,
        [&context](const std::string& id, ValuePtr extra) { context.AddExtraValueForFiling(id, std::move(extra)); },
        &run.explanation, context);
    return value;
}

// The path for a normal calculation: the result gets no default or drop mark here.
ValuePtr AssignStatement::ReplacementOrPlain(const Run& run)
{
    if (run.condition->Applies(run.inputs)) {
        ValuePtr value;
        run.condition->GetReplacementValue(value, run.gist, run.inputs, run.explanation);
        return value;
    }
    return PlainCalculation(run);
}

// Like ReplacementOrPlain, but a calculated result is marked by the derived class through
// MarkedCalculation. A replacement value is returned without that marking.
ValuePtr AssignStatement::GuardedCalculation(const Run& run) const
{
    if (run.condition->Applies(run.inputs)) {
        ValuePtr value;
        run.condition->GetReplacementValue(value, run.gist, run.inputs, run.explanation);
        return value;
    }
    return MarkedCalculation(run);
}

ValuePtr DefaultAssignStatement::MarkedCalculation(const Run& run) const { return CalculateDefault(run); }

ValuePtr DefaultAssignStatement::CalculateDefault(const Run& run) const
{
    ValuePtr value = PlainCalculation(run);
    // Checked before the marks are set, so that after a failure no value is passed on as a result.
    if (HoldsGistFailure(run.context))
        return nullptr;
    // A blank result stays unmarked; it is no default that a later evaluation would have to
    // recognize.
    if (!IsBlank(value)) {
        value->SetCalculated(true);
        value->SetDefaultAssigned(true);
    }
    return value;
}

namespace {

// A value that was itself default-assigned does not count as user input. It is calculated again,
// so a default follows changes in its inputs.
bool DefaultPriorUsable(const ValuePtr& prior) { return !IsBlank(prior) && !prior->IsDefaultAssigned(); }

ValuePtr TakeDefaultPrior(const ValuePtr& prior, NodeExplanationContext& explanation)
{
    explanation.SetScenario("USED_USER_INPUT_DEFAULT_ASSIGN");
    return prior;
}

// The prior value must not be null; the callers test it with IsBlank first. Unlike a default, an
// earlier drop value is kept, and only the scenario tells it from user input.
ValuePtr TakeDropPrior(const ValuePtr& prior, NodeExplanationContext& explanation)
{
    explanation.SetScenario(prior->IsDropAssigned() ? "USED_PREVIOUS_DROP_ASSIGN_VALUE" : "USED_USER_INPUT_DROP_ASSIGN");
    return prior;
}

} // namespace

ValuePtr DefaultAssignStatement::EvaluateAssign(const Run& run) const
{
    const ValuePtr& prior = run.assignment.priorValue;
    return DefaultPriorUsable(prior) ? TakeDefaultPrior(prior, run.explanation) : GuardedCalculation(run);
}

ValuePtr DefaultAssignStatement::EvaluateAssignIfTrue(const Run& run) const
{
    // Read before the prior value is looked at, so the condition input is fetched on every path.
    const bool cond = Cond(run);
    const ValuePtr& prior = run.assignment.priorValue;
    if (DefaultPriorUsable(prior))
        return TakeDefaultPrior(prior, run.explanation);
    if (cond)
        return GuardedCalculation(run);
    run.explanation.SetScenario("DID_NOT_COMPUTE_DEFAULT_ASSIGN");
    // Here the prior value is null, blank or an earlier default. Say the condition was true and
    // left a default of 5, and is now false: the 5 is not carried on, and a new value of its type
    // is returned.
    return Untouched(prior, prior && prior->IsDefaultAssigned(), run.gist);
}

ValuePtr DefaultAssignStatement::EvaluateReassignIfTrue(const Run&) const
{
    throw InvalidCalcNodeXMLException("ReassignIfTrue condition is not supported in DefaultAssign.");
}

ValuePtr DefaultAssignStatement::EvaluateAssignIfTrueElseNormal(const Run& run) const
{
    const bool cond = Cond(run);
    const ValuePtr& prior = run.assignment.priorValue;
    // User input wins only while the condition is true. With a false condition the node is
    // calculated as usual, even over a value the user entered.
    if (DefaultPriorUsable(prior) && cond)
        return TakeDefaultPrior(prior, run.explanation);
    // Applies is tested again inside and leads to the replacement, which skips the marks below.
    if (run.condition->Applies(run.inputs))
        return ReplacementOrPlain(run);
    ValuePtr value = PlainCalculation(run);
    if (HoldsGistFailure(run.context))
        return nullptr;
    value->SetCalculated(true);
    // The default mark belongs to the true condition alone; under a false one the result is an
    // ordinary calculated value.
    if (cond)
        value->SetDefaultAssigned(true);
    return value;
}

ValuePtr DropAssignStatement::MarkedCalculation(const Run& run) const { return CalculateDrop(run); }

ValuePtr DropAssignStatement::CalculateDrop(const Run& run) const
{
    ValuePtr value = PlainCalculation(run);
    if (HoldsGistFailure(run.context))
        return nullptr;
    if (!IsBlank(value)) {
        // The opposite of a default, which is marked as calculated: a drop value carries only the
        // drop mark.
        value->SetCalculated(false);
        value->SetDropAssigned(true);
    }
    return value;
}

ValuePtr DropAssignStatement::EvaluateAssign(const Run& run) const
{
    const ValuePtr& prior = run.assignment.priorValue;
    // Once a value is there, from the user or from an earlier drop, it stays; the calculation runs
    // only while the node is blank.
    return !IsBlank(prior) ? TakeDropPrior(prior, run.explanation) : GuardedCalculation(run);
}

ValuePtr DropAssignStatement::EvaluateAssignIfTrue(const Run& run) const
{
    const bool cond = Cond(run);
    const ValuePtr& prior = run.assignment.priorValue;
    if (!IsBlank(prior))
        return TakeDropPrior(prior, run.explanation);
    if (cond)
        return GuardedCalculation(run);
    run.explanation.SetScenario("DID_NOT_COMPUTE_DROP_ASSIGN");
    return Untouched(prior, prior && prior->IsDropAssigned(), run.gist);
}

ValuePtr DropAssignStatement::EvaluateReassignIfTrue(const Run& run) const
{
    const bool cond = Cond(run);
    const ValuePtr& prior = run.assignment.priorValue;
    // The one kind that overwrites a filled node: a true condition calculates again whatever the
    // prior value is. A false one keeps it, but a blank node is calculated either way.
    if (!cond && !IsBlank(prior))
        return TakeDropPrior(prior, run.explanation);
    return GuardedCalculation(run);
}

ValuePtr DropAssignStatement::EvaluateAssignIfTrueElseNormal(const Run& run) const
{
    const bool cond = Cond(run);
    const ValuePtr& prior = run.assignment.priorValue;
    // The prior value matters only under a true condition; otherwise the node is calculated
    // normally and gets no drop mark.
    if (cond)
        return !IsBlank(prior) ? TakeDropPrior(prior, run.explanation) : GuardedCalculation(run);
    return ReplacementOrPlain(run);
}

} // namespace qkn
