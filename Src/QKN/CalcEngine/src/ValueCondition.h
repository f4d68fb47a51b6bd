// qkn::ValueCondition: a rule of a calculated node that may replace what its
// gist would compute. qkn::BlankCondition blanks the value while one boolean
// input is true, false, or false or blank.
#pragma once

#include "Src/QKN/CalcEngine/src/NodeInput.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qkn {

class CalcInputData;
class IGistProxy;
class NodeExplanationContext;

class ValueCondition {
public:
    virtual ~ValueCondition();
    virtual void GetReplacementValue(ValuePtr& value, const IGistProxy& gist, const CalcInputData& inputs,
                                     NodeExplanationContext& explanation) const = 0;
    virtual bool Applies(const CalcInputData& inputs) const = 0;
    virtual void RegisterInputs(std::vector<NodeInput>& inputs) const = 0;
    virtual void ReadXML(const pugi::xml_node& element) = 0;
};

enum BlankConditionKind : int32_t {
    NO_BLANK_CONDITION = 0,
    BLANK_IF_TRUE = 1,
    BLANK_IF_FALSE_NOT_BLANK = 2,
    BLANK_IF_FALSE_OR_BLANK = 3,
};

class BlankCondition : public ValueCondition {
public:
    void GetReplacementValue(ValuePtr& value, const IGistProxy& gist, const CalcInputData& inputs,
                             NodeExplanationContext& explanation) const override;
    bool Applies(const CalcInputData& inputs) const override;
    void RegisterInputs(std::vector<NodeInput>& inputs) const override;
    void ReadXML(const pugi::xml_node& element) override;

    void AddRoleToInput(NodeInput& input) const;
    void ExplainBlankValue(NodeExplanationContext& explanation) const;
    BlankConditionKind GetKind() const noexcept { return mKind; }
    const std::string& GetConditionNodeID() const noexcept { return mNodeId; }
    // The element and role name of a kind; empty for none.
    static const char* KindName(BlankConditionKind kind);

private:
    BlankConditionKind mKind = NO_BLANK_CONDITION;
    std::string mNodeId;
};

enum ErrorCheckConditionKind : int32_t {
    ERROR_CHECK_IF_TRUE = 0,
    ERROR_CHECK_IF_FALSE_NOT_BLANK = 1,
    ERROR_CHECK_IF_FALSE_OR_BLANK = 2,
};

struct ErrorCheckCondition {
    std::string nodeId;
    ErrorCheckConditionKind kind = ERROR_CHECK_IF_TRUE;
};

// Restricts an error check: it holds only while every listed boolean input is
// as its keyword asks; otherwise the node's value is false (no error).
class ErrorCondition : public ValueCondition {
public:
    // The replacement false, the conditions that held and those that did not explained.
    void GetReplacementValue(ValuePtr& value, const IGistProxy& gist, const CalcInputData& inputs,
                             NodeExplanationContext& explanation) const override;
    // True at the first condition that does not hold.
    bool Applies(const CalcInputData& inputs) const override;
    void RegisterInputs(std::vector<NodeInput>& inputs) const override;
    // Reads the "ErrorCheckConditions" child of an error data element.
    void ReadXML(const pugi::xml_node& element) override;

    const std::vector<ErrorCheckCondition>& GetConditions() const noexcept { return mConditions; }
    // The element and role name of a kind.
    static const char* KindName(ErrorCheckConditionKind kind);

private:
    bool Holds(const ErrorCheckCondition& condition, const CalcInputData& inputs) const;

    std::vector<ErrorCheckCondition> mConditions;
};

} // namespace qkn
