// qkn::AssignStatement: lets a calculated node keep a value already stored for
// it. A DefaultAssign calculates only a default that an entered value beats;
// a DropAssign calculates once and keeps the value from then on. The
// condition kind, optionally driven by a boolean input, says when the rule holds.
#pragma once

#include "Src/QKN/CalcEngine/src/NodeInput.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

class CalcContext;
class CalcInputData;
class IGistProxy;
class NodeExplanationContext;
class ValueCondition;
struct AssignmentInputs;

enum AssignStatementKind : int32_t { DROP_ASSIGN = 1, DEFAULT_ASSIGN = 2 };

enum AssignConditionKind : int32_t {
    NO_ASSIGN_CONDITION = 0,
    ASSIGN = 1,
    ASSIGN_IF_TRUE = 2,
    REASSIGN_IF_TRUE = 3,
    ASSIGN_IF_TRUE_ELSE_NORMAL = 4,
};

class AssignStatement {
public:
    virtual ~AssignStatement();
    // None when the node element has no Assign child.
    static std::unique_ptr<AssignStatement> CreateFromXML(const pugi::xml_node& nodeElement);

    void ReadConditionXML(const pugi::xml_node& assign, const std::string& nodeName);
    void RegisterInputs(std::vector<NodeInput>& inputs) const;
    void AddRoleToInput(NodeInput& input) const;
    ValuePtr Evaluate(IGistProxy& gist, const CalcInputData& inputs, CalcContext& context,
                      NodeExplanationContext& explanation, const AssignmentInputs& assignment,
                      const std::unique_ptr<ValueCondition>& condition) const;
    void ExplainCondition(NodeExplanationContext& explanation) const;

    AssignStatementKind GetStatementKind() const noexcept { return mStatementKind; }
    AssignConditionKind GetConditionKind() const noexcept { return mConditionKind; }
    const std::string& GetConditionNodeID() const noexcept { return mConditionNodeId; }

protected:
    explicit AssignStatement(AssignStatementKind kind) : mStatementKind(kind) {}

    // What each handler is given.
    struct Run {
        IGistProxy& gist;
        const CalcInputData& inputs;
        CalcContext& context;
        NodeExplanationContext& explanation;
        const std::string& nodeId;
        const AssignmentInputs& assignment;
        const std::unique_ptr<ValueCondition>& condition;
    };
    virtual ValuePtr EvaluateAssign(const Run& run) const = 0;
    virtual ValuePtr EvaluateAssignIfTrue(const Run& run) const = 0;
    virtual ValuePtr EvaluateReassignIfTrue(const Run& run) const = 0;
    virtual ValuePtr EvaluateAssignIfTrueElseNormal(const Run& run) const = 0;
    // The statement's own marks on a calculated value.
    virtual ValuePtr MarkedCalculation(const Run& run) const = 0;

    bool Cond(const Run& run) const;
    static ValuePtr PlainCalculation(const Run& run);
    // The value condition's replacement when it applies, else the marked calculation.
    ValuePtr GuardedCalculation(const Run& run) const;
    static ValuePtr ReplacementOrPlain(const Run& run);

private:
    AssignStatementKind mStatementKind;
    AssignConditionKind mConditionKind = NO_ASSIGN_CONDITION;
    std::string mConditionNodeId;
};

class DefaultAssignStatement : public AssignStatement {
public:
    DefaultAssignStatement() : AssignStatement(DEFAULT_ASSIGN) {}

protected:
    ValuePtr EvaluateAssign(const Run& run) const override;
    ValuePtr EvaluateAssignIfTrue(const Run& run) const override;
    ValuePtr EvaluateReassignIfTrue(const Run& run) const override;
    ValuePtr EvaluateAssignIfTrueElseNormal(const Run& run) const override;
    ValuePtr MarkedCalculation(const Run& run) const override;
    // The plain calculation; a value that is not blank is marked Computed and DefaultAssigned.
    ValuePtr CalculateDefault(const Run& run) const;
};

class DropAssignStatement : public AssignStatement {
public:
    DropAssignStatement() : AssignStatement(DROP_ASSIGN) {}

protected:
    ValuePtr EvaluateAssign(const Run& run) const override;
    ValuePtr EvaluateAssignIfTrue(const Run& run) const override;
    ValuePtr EvaluateReassignIfTrue(const Run& run) const override;
    ValuePtr EvaluateAssignIfTrueElseNormal(const Run& run) const override;
    ValuePtr MarkedCalculation(const Run& run) const override;
    // The plain calculation; a value that is not blank loses Computed and is marked DropAssigned.
    ValuePtr CalculateDrop(const Run& run) const;
};

} // namespace qkn
