// The branching construct of explanation templates: cases tried in order,
// each a condition over value expressions, with a default tried last.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace qkn {
// Declares the parts of conditional explanation text: expressions that yield a value, expressions
// that yield true or false, and the template that chooses between cases with them. Binary
// expressions link the two families by comparing a left and a right value, while And and Or
// combine conditions. Settings come from XML in the constructors and evaluation is const, so what
// varies between calls arrives through the explanation, the context and the instance key. Each
// case owns its fragment templates and deletes them when it is destroyed.
class NumericValue;
}

namespace qkn::explanation {

// Base of whatever can stand as an operand. The instance key tells which copy of a multi-copy
// input is meant; implementations that have no use for it ignore it.
class ValueExpression {
public:
    virtual ~ValueExpression();
    // A value the caller may keep.
    virtual ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                              const std::string& instanceKey) const = 0;
};

using ValueExpressionPtr = std::shared_ptr<ValueExpression>;

// True when an input of the role was recorded; never an error.
class DoesInputValueExistExpression : public ValueExpression {
public:
    // Throws ExplanationInvalidConfigurationException when the element has no "Role" child.
    explicit DoesInputValueExistExpression(const pugi::xml_node& element);
    ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      const std::string& instanceKey) const override;

private:
    std::string mRole;
};

// A literal from the template. Its "type" attribute is matched without regard to case, and an
// unsupported type throws at load.
class ConstantValueExpression : public ValueExpression {
public:
    explicit ConstantValueExpression(const pugi::xml_node& element);
    ValuePtr Evaluate(const NodeExplanation&, ExplanationGenerationContext&, const std::string&) const override
    {
        // Cloned because the expression is evaluated many times: a caller that keeps or changes
        // its result must not alter the constant.
        return mValue->Clone();
    }

private:
    ValuePtr mValue;
};

// The numbers are positions in the name lists passed to ReadOneSource, so reordering them would
// map elements to the wrong source. The first two lead to an input node; the last means the
// datum's own text.
enum class ExpressionSource { Role = 0, PertinentDataNodeID = 1, PertinentData = 2 };

// The value of an input named by role or by a pertinent datum; the copy under
// the key when the value holds one.
class InputValueExpression : public ValueExpression {
public:
    // Exactly one of "Role" and "PertinentDataNodeID" must be present, otherwise this throws.
    explicit InputValueExpression(const pugi::xml_node& element);
    ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      const std::string& instanceKey) const override;

private:
    ExpressionSource mSource;
    // A role name or the key of a pertinent datum, depending on mSource.
    std::string mKey;
};

// The number of copies of a multi-copy input, or of items in a comma-separated datum.
class MultiCopyListSizeValueExpression : public ValueExpression {
public:
    // Accepts "PertinentData" besides the two sources of InputValueExpression, and again requires
    // exactly one of them.
    explicit MultiCopyListSizeValueExpression(const pugi::xml_node& element);
    ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      const std::string& instanceKey) const override;

private:
    ExpressionSource mSource;
    std::string mKey;
    // When set, a blank input or a missing datum gives a default-constructed NumericValue instead
    // of a count.
    bool mBlankIfBlankValue;
};

// Yields the datum's text itself, whereas InputValueExpression uses a datum to find an input node
// and yields that node's value.
class PertinentDataValueExpression : public ValueExpression {
public:
    explicit PertinentDataValueExpression(const pugi::xml_node& element);
    ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      const std::string& instanceKey) const override;

private:
    // Read from the text of the element itself, not from a child.
    std::string mKey;
};

class ScenarioValueExpression : public ValueExpression {
public:
    ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      const std::string& instanceKey) const override;
};

class ReferrerValueExpression : public ValueExpression {
public:
    ValuePtr Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      const std::string& instanceKey) const override;
};

// The true-or-false side of a case. DoesInputValueExistExpression is not one of these: it yields a
// boolean value, so with the classes here it is tested as an operand, for instance by Equals
// against a BOOLEAN constant.
class ConditionalExpression {
public:
    virtual ~ConditionalExpression();
    virtual bool Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                          const std::string& instanceKey) const = 0;
};

using ConditionalExpressionPtr = std::shared_ptr<ConditionalExpression>;

// "Left" and "Right" operands; the display name stands in front of its messages.
class BinaryExpression : public ConditionalExpression {
public:
    // Throws when either operand is missing, so both were present in the XML of a constructed
    // object.
    BinaryExpression(const pugi::xml_node& element, const char* displayName);

protected:
    // Nothing is cached: each call evaluates the operand again, so implementations keep the result
    // in a local.
    ValuePtr Left(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                  const std::string& instanceKey) const
    {
        return mLeft->Evaluate(explanation, context, instanceKey);
    }
    ValuePtr Right(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                   const std::string& instanceKey) const
    {
        return mRight->Evaluate(explanation, context, instanceKey);
    }
    const std::string& DisplayName() const noexcept { return mDisplayName; }

private:
    ValueExpressionPtr mLeft;
    ValueExpressionPtr mRight;
    std::string mDisplayName;
};

// Compares the text forms, byte for byte.
class EqualsExpression : public BinaryExpression {
public:
    explicit EqualsExpression(const pugi::xml_node& element) : BinaryExpression(element, "Equals") {}
    bool Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                  const std::string& instanceKey) const override;
};

// Has its own Evaluate on the same text forms instead of negating EqualsExpression.
class NotEqualsExpression : public BinaryExpression {
public:
    explicit NotEqualsExpression(const pugi::xml_node& element) : BinaryExpression(element, "Not Equals") {}
    bool Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                  const std::string& instanceKey) const override;
};

// Both operands must be numbers; their fixed-point amounts are compared.
class BinaryNumericExpression : public BinaryExpression {
public:
    using BinaryExpression::BinaryExpression;
    // Evaluates and type-checks both operands, then leaves the relation to Compare, so a new
    // numeric comparison needs only that one method.
    bool Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                  const std::string& instanceKey) const override;

protected:
    // Reached only after both operands have proved numeric; implementations need no check of their
    // own.
    virtual bool Compare(const NumericValue& left, const NumericValue& right) const = 0;
};

class GreaterThanExpression : public BinaryNumericExpression {
public:
    explicit GreaterThanExpression(const pugi::xml_node& element) : BinaryNumericExpression(element, "Greater Than") {}

protected:
    bool Compare(const NumericValue& left, const NumericValue& right) const override;
};

class GreaterThanOrEqualsExpression : public BinaryNumericExpression {
public:
    explicit GreaterThanOrEqualsExpression(const pugi::xml_node& element)
        : BinaryNumericExpression(element, "Greater Than Or Equals")
    {
    }

protected:
    bool Compare(const NumericValue& left, const NumericValue& right) const override;
};

class LessThanExpression : public BinaryNumericExpression {
public:
    explicit LessThanExpression(const pugi::xml_node& element) : BinaryNumericExpression(element, "Less Than") {}

protected:
    bool Compare(const NumericValue& left, const NumericValue& right) const override;
};

class LessThanOrEqualsExpression : public BinaryNumericExpression {
public:
    explicit LessThanOrEqualsExpression(const pugi::xml_node& element)
        : BinaryNumericExpression(element, "Less Than Or Equals")
    {
    }

protected:
    bool Compare(const NumericValue& left, const NumericValue& right) const override;
};

// Every child a condition wrapper; evaluation stops at the first deciding result.
class AndExpression : public ConditionalExpression {
public:
    explicit AndExpression(const pugi::xml_node& element);
    bool Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                  const std::string& instanceKey) const override;

private:
    // Never empty, since the constructor throws for an element without children. The order is that
    // of the document and decides which parts get evaluated.
    std::vector<ConditionalExpressionPtr> mParts;
};

// Holds when at least one part does. It is built like AndExpression, including the refusal of an
// empty element.
class OrExpression : public ConditionalExpression {
public:
    explicit OrExpression(const pugi::xml_node& element);
    bool Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                  const std::string& instanceKey) const override;

private:
    std::vector<ConditionalExpressionPtr> mParts;
};

// Copying is disabled because two copies would hold the same template pointers and delete them
// twice.
struct ConditionalTextCase {
    ConditionalTextCase() = default;
    ConditionalTextCase(const ConditionalTextCase&) = delete;
    ConditionalTextCase& operator=(const ConditionalTextCase&) = delete;
    // Also runs when the constructor of the enclosing template throws midway, so templates already
    // read are released.
    ~ConditionalTextCase() { DeleteTemplates(templates); }

    // Null for the default case; test isDefault before using it.
    ConditionalExpressionPtr condition;
    // Raw pointers owned by this case; nothing else may delete them.
    FragmentTemplateList templates;
    bool isDefault = false;
};

// One element with its cases. Generating text evaluates conditions only up to the first match and
// then runs that case's templates alone.
class ConditionalTextFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    // The cases' templates are read at the level where the element stands.
    ConditionalTextFragmentTemplate(const pugi::xml_node& element, int32_t level);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                 const std::string& instanceKey) const override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;

private:
    // Document order with the default, if any, at the end; never empty after construction. The
    // cases are held by pointer because they can be neither copied nor moved.
    std::vector<std::unique_ptr<ConditionalTextCase>> mCases;
};

} // namespace qkn::explanation
