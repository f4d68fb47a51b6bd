// The conditional explanation templates: cases, conditions and value expressions.

#include "Src/QKN/CalcEngine/src/Explanation/ConditionalText.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"
#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qkn::explanation {

namespace {

// Builds the branching part of an explanation from XML and evaluates it against what was recorded
// for a node. Constructors check the structure and throw when a child element is missing or
// contradictory, so evaluation can rely on keys and operands being there; the types of operands
// are checked only on evaluation. Nested expressions and templates are created through the shared
// factory, so construction recurses through it. When text is generated, the cases are tried in
// order, their conditions compare the results of value expressions, and the first match supplies
// the fragments. The instance key travels down the calls so that multi-copy inputs can be narrowed
// to one copy.
const ExplanationFragmentTemplateFactory& Factory()
{
    return ExplanationFragmentTemplateFactory::Instance();
}

std::string Upper(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Used for exception texts only. The range check keeps an unexpected type number from indexing
// outside the name table.
const char* TypeName(int32_t type)
{
    return type >= 0 && type <= BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE ? VALUE_TYPE_NAMES[type].c_str() : "Unknown";
}

// Any source but Role is taken as a datum that names an input node.
// MultiCopyListSizeValueExpression therefore handles ExpressionSource::PertinentData itself and
// does not come here with it.
InputNodeDataPtr InputFor(const NodeExplanation& explanation, ExpressionSource source, const std::string& key)
{
    return source == ExpressionSource::Role ? explanation.GetInputByRole(key)
                                            : GetInputByPertinentData(explanation, key);
}

// Takes each child in document order, which later becomes the order of evaluation.
std::vector<ConditionalExpressionPtr> ReadParts(const pugi::xml_node& element, const char* name)
{
    std::vector<ConditionalExpressionPtr> parts;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        parts.push_back(Factory().CreateConditionalExpression(child));
    }
    // An empty list is refused because it would still give an answer: std::all_of is true and
    // std::any_of is false for no elements.
    if (parts.empty()) {
        throw ExplanationInvalidConfigurationException(std::string(name) + " expression has 0 subexpressions");
    }
    return parts;
}

// The level decides which set of templates the factory accepts inside a case; a level without its
// own branch gets the general set. Only the unknown-template exception is caught, to add where the
// element stood; others pass through unchanged.
FragmentTemplateList CreateCaseTemplates(const pugi::xml_node& templateElement, int32_t level)
{
    try {
        switch (level) {
        case TextWithLinksLevel:
            return Factory().CreateTextWithLinksTemplates(templateElement);
        case SimpleTextLevel:
            return Factory().CreateSimpleTextTemplates(templateElement);
        case FriendlyNameLevel:
            return Factory().CreateFriendlyNameTemplates(templateElement);
        default:
            return Factory().CreateTemplates(templateElement);
        }
    } catch (const UnknownExplanationTemplate& e) {
        // A level outside the known range is reported as TopLevel, so TemplateLevelText is asked
        // only about levels within it.
        const int32_t named = level >= TopLevel && level <= FriendlyNameLevel ? level : TopLevel;
        throw UnknownExplanationTemplate(std::string("Explanation element unknown or not allowed within ConditionalText ") +
                                         TemplateLevelText(named) + ": " + e.what());
    }
}

} // namespace

ValueExpression::~ValueExpression() = default;
ConditionalExpression::~ConditionalExpression() = default;

DoesInputValueExistExpression::DoesInputValueExistExpression(const pugi::xml_node& element)
{
    const pugi::xml_node role = element.child("Role");
    if (!role) {
        throw ExplanationInvalidConfigurationException("Does Input Value Exist expression must have a Role");
    }
    mRole = ElementText(role);
}

ValuePtr DoesInputValueExistExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext&,
                                                 const std::string&) const
{
    // Counting answers the question without fetching an input, and several inputs of the same role
    // still give a plain true.
    return std::make_shared<BooleanValue>(explanation.CountInputsWithRole(mRole) >= 1);
}

// The value is built once, at load, and Evaluate hands out clones of it. Without a "type"
// attribute the text is taken as a string.
ConstantValueExpression::ConstantValueExpression(const pugi::xml_node& element)
{
    int32_t type = STRING_TYPE;
    if (const pugi::xml_attribute attribute = element.attribute("type")) {
        // The position in this array is used as the type number, so the order must stay that of
        // the value type constants. For example, "numeric" is upper-cased, found at index 2 and
        // gives type 2.
        static const char* const kinds[] = {"DATE", "STRING", "NUMERIC", "BOOLEAN"};
        const std::string wanted = Upper(attribute.value());
        const auto* found = std::find(std::begin(kinds), std::end(kinds), wanted);
        if (found == std::end(kinds)) {
            // The message quotes the attribute as it was written, not the upper-cased form.
            throw ExplanationInvalidConfigurationException(std::string("Constant Type Attribute '") +
                                                           attribute.value() + "' is not supported");
        }
        type = static_cast<int32_t>(found - std::begin(kinds));
    }
    // No rounding: a number keeps the digits it was written with.
    NodePostProcessing noRounding;
    // Must be set before CreateValue, which receives this object along with the text.
    noRounding.SetRounder(RounderFactory::GetInstance().GetNoOpRounder());
    mValue = CreateValue(type, ElementText(element), noRounding);
}

namespace {

// The one child of the names given, its kind and text; the messages for none and several.
void ReadOneSource(const pugi::xml_node& element, const std::vector<const char*>& names, const char* none,
                   const char* several, ExpressionSource& source, std::string& key)
{
    // Counts how many of the names occur, not how many elements: two children of the same name
    // count once, and the first one's text is used.
    int found = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (const pugi::xml_node child = element.child(names[i])) {
            if (found++ == 0) {
                // The index in the list of names becomes the enum value, so callers must list
                // names in the order of ExpressionSource. A lone "PertinentDataNodeID" is found at
                // index 1 and gives that source.
                source = static_cast<ExpressionSource>(i);
                key = ElementText(child);
            }
        }
    }
    if (found == 0) {
        throw ExplanationInvalidConfigurationException(none);
    }
    // The loop goes on after the first hit just so that this conflict can be seen.
    if (found > 1) {
        throw ExplanationInvalidConfigurationException(several);
    }
}

} // namespace

// The initial source is only a starting value: ReadOneSource either overwrites it or throws.
InputValueExpression::InputValueExpression(const pugi::xml_node& element) : mSource(ExpressionSource::Role)
{
    ReadOneSource(element, {"Role", "PertinentDataNodeID"}, "InputValue expression must have Role or PertinentDataNodeID",
                  "InputValue expression cannot have both Role and PertinentDataNodeID", mSource, mKey);
}

ValuePtr InputValueExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext&,
                                        const std::string& instanceKey) const
{
    // The input is found first by role or datum, and its value is then narrowed to the copy for
    // the instance key.
    return CopyUnderKey(InputFor(explanation, mSource, mKey)->GetValue(), instanceKey);
}

// The flag is on only for the exact text "true"; a missing attribute reads as empty text and
// leaves it off.
MultiCopyListSizeValueExpression::MultiCopyListSizeValueExpression(const pugi::xml_node& element)
    : mSource(ExpressionSource::Role),
      mBlankIfBlankValue(std::strcmp(element.attribute("blankIfBlankValue").value(), "true") == 0)
{
    ReadOneSource(element, {"Role", "PertinentDataNodeID", "PertinentData"},
                  "MultiCopyListSize expression must have Role, PertinentDataNodeID, or PertinentData",
                  "MultiCopyListSize expression cannot have more than one of Role, PertinentDataNodeID, and PertinentData",
                  mSource, mKey);
}

ValuePtr MultiCopyListSizeValueExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext&,
                                                    const std::string& instanceKey) const
{
    long long count = 0;
    bool blank = false;
    if (mSource == ExpressionSource::PertinentData) {
        std::string text;
        if (explanation.TryGetPertinentData(mKey, text)) {
            // Items are commas plus one: "a,b,c" has two commas and counts 3, and "a,,b" also
            // counts 3 because the empty item is included. Empty text counts 0.
            count = text.empty() ? 0 : 1 + static_cast<long long>(std::count(text.begin(), text.end(), ','));
        } else {
            // A missing datum is treated as blank with a count of 0, so the flag decides below
            // whether a blank or a zero comes out.
            blank = true;
        }
    } else {
        ValuePtr value = InputFor(explanation, mSource, mKey)->GetValue();
        const ValuePtr copy = CopyUnderKey(value, instanceKey);
        // The copy replaces the value only if it is a multi-copy itself. For {A: {X, Y}, B: {Z}}
        // and key A the count is 2; for {A: 5, B: 6, C: 7} and key A the outer value stays and the
        // count is 3.
        if (copy != value && copy && copy->IsMultiCopy()) {
            value = copy;
        }
        // A null value ends here too and is named in the message through UNKNOWN_TYPE.
        if (!value || !value->IsMultiCopy()) {
            throw ExplanationNotPossibleException(
                std::string("MultiCopyListSize expected a MultiCopy value for the input referred to by ") +
                (mSource == ExpressionSource::Role ? "role " : "pertinent data ") + mKey + ", but was called with a " +
                TypeName(value ? value->GetType() : UNKNOWN_TYPE) + " value");
        }
        count = static_cast<long long>(value->AsMultiCopy().GetCopies().size());
        // Blankness is kept apart from the count, because a blank multi-copy may still hold
        // copies.
        blank = value->IsBlank();
    }
    // Without the flag, a blank value still reports its count.
    if (blank && mBlankIfBlankValue) {
        return std::make_shared<NumericValue>();
    }
    return std::make_shared<NumericValue>(std::to_string(count), 0);
}

PertinentDataValueExpression::PertinentDataValueExpression(const pugi::xml_node& element) : mKey(ElementText(element))
{
}

ValuePtr PertinentDataValueExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext&,
                                                const std::string&) const
{
    return std::make_shared<StringValue>(explanation.GetPertinentData(mKey));
}

ValuePtr ScenarioValueExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext&,
                                           const std::string&) const
{
    // Wrapped as a string value so that it can stand as an operand, for instance against a
    // constant in an Equals expression.
    return std::make_shared<StringValue>(explanation.GetScenario());
}

ValuePtr ReferrerValueExpression::Evaluate(const NodeExplanation&, ExplanationGenerationContext& context,
                                           const std::string&) const
{
    // Taken from the context rather than the explanation, so the same recorded explanation can
    // take different branches for different referrers.
    return std::make_shared<StringValue>(context.GetReferrerID());
}

// Both operands are checked before either is built, and a missing Left is reported first. The
// display name is set before the body runs because the messages need it.
BinaryExpression::BinaryExpression(const pugi::xml_node& element, const char* displayName) : mDisplayName(displayName)
{
    const pugi::xml_node left = element.child("Left");
    const pugi::xml_node right = element.child("Right");
    if (!left) {
        throw ExplanationInvalidConfigurationException(mDisplayName + " expression missing Left value");
    }
    if (!right) {
        throw ExplanationInvalidConfigurationException(mDisplayName + " expression missing Right value");
    }
    // The factory gets the "Left" and "Right" elements themselves, not their children.
    mLeft = Factory().CreateValueExpression(left);
    mRight = Factory().CreateValueExpression(right);
}

bool EqualsExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                const std::string& instanceKey) const
{
    const ValuePtr left = Left(explanation, context, instanceKey);
    const ValuePtr right = Right(explanation, context, instanceKey);
    // Types play no part: values of different types are equal when their texts match, while the
    // strings "5" and "5.0" are not equal.
    return left->ToString() == right->ToString();
}

bool NotEqualsExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                   const std::string& instanceKey) const
{
    const ValuePtr left = Left(explanation, context, instanceKey);
    const ValuePtr right = Right(explanation, context, instanceKey);
    // Uses the same text forms as EqualsExpression, so the two always disagree for the same pair
    // of texts.
    return left->ToString() != right->ToString();
}

bool BinaryNumericExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                       const std::string& instanceKey) const
{
    const ValuePtr left = Left(explanation, context, instanceKey);
    const ValuePtr right = Right(explanation, context, instanceKey);
    // This can be tested only now, since an operand's type is known once it has been evaluated.
    // The checks must precede the AsNumeric calls below; Left is tested first.
    if (!left->IsNumeric()) {
        throw ExplanationInvalidConfigurationException(DisplayName() + " expression Left value not numeric");
    }
    if (!right->IsNumeric()) {
        throw ExplanationInvalidConfigurationException(DisplayName() + " expression Right value not numeric");
    }
    return Compare(left->AsNumeric(), right->AsNumeric());
}

bool GreaterThanExpression::Compare(const NumericValue& left, const NumericValue& right) const
{
    // Strict: equal amounts give false.
    return left > right;
}

bool GreaterThanOrEqualsExpression::Compare(const NumericValue& left, const NumericValue& right) const
{
    // Equal amounts give true.
    return left >= right;
}

bool LessThanExpression::Compare(const NumericValue& left, const NumericValue& right) const
{
    // Strict: with 5 on both sides the result is false.
    return left < right;
}

bool LessThanOrEqualsExpression::Compare(const NumericValue& left, const NumericValue& right) const
{
    // With 5 on both sides the result is true.
    return left <= right;
}

AndExpression::AndExpression(const pugi::xml_node& element) : mParts(ReadParts(element, "And")) {}

bool AndExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                             const std::string& instanceKey) const
{
    // Parts after the first false one are not evaluated, so they cannot throw either. A part that
    // needs a certain input can therefore stand behind one that tests for it.
    return std::all_of(mParts.begin(), mParts.end(),
                       [&](const ConditionalExpressionPtr& part) { return part->Evaluate(explanation, context, instanceKey); });
}

OrExpression::OrExpression(const pugi::xml_node& element) : mParts(ReadParts(element, "Or")) {}

bool OrExpression::Evaluate(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                            const std::string& instanceKey) const
{
    // Parts after the first true one are not evaluated; with the results false, true, false the
    // third is never asked for.
    return std::any_of(mParts.begin(), mParts.end(),
                       [&](const ConditionalExpressionPtr& part) { return part->Evaluate(explanation, context, instanceKey); });
}

ConditionalTextFragmentTemplate::ConditionalTextFragmentTemplate(const pugi::xml_node& element, int32_t level)
    : SimpleTextFragmentTemplate(element)
{
    // Cases keep their document order, which matters because the first match wins and a later one
    // is then never reached.
    for (pugi::xml_node child = element.child("Case"); child; child = child.next_sibling("Case")) {
        const pugi::xml_node condition = child.child("Condition");
        const pugi::xml_node templates = child.child("Template");
        if (!condition) {
            throw ExplanationInvalidConfigurationException("Missing Condition for Case in ConditionalText");
        }
        if (!templates) {
            throw ExplanationInvalidConfigurationException("Missing Template for Case in ConditionalText");
        }
        // Created before its contents, so the entry owns the templates as soon as they are
        // assigned and frees them if a later step throws.
        auto entry = std::make_unique<ConditionalTextCase>();
        entry->condition = Factory().CreateConditionalExpression(condition);
        entry->templates = CreateCaseTemplates(templates, level);
        mCases.push_back(std::move(entry));
    }
    // Read after the loop, so the default is tried last wherever it stands in the element. Only
    // the first "Default" is looked up.
    if (const pugi::xml_node fallback = element.child("Default")) {
        const pugi::xml_node templates = fallback.child("Template");
        if (!templates) {
            throw ExplanationInvalidConfigurationException("Missing Template for Default case in ConditionalText");
        }
        auto entry = std::make_unique<ConditionalTextCase>();
        entry->templates = CreateCaseTemplates(templates, level);
        // Must be set, because the condition of this entry stays null and GenerateFragment would
        // otherwise call through it.
        entry->isDefault = true;
        mCases.push_back(std::move(entry));
    }
    // A default alone is enough; the element is refused only when it has neither a case nor a
    // default.
    if (mCases.empty()) {
        throw ExplanationInvalidConfigurationException("No cases found for ConditionalText");
    }
}

FragmentPtr ConditionalTextFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                              ExplanationGenerationContext& context,
                                                              const std::string& instanceKey) const
{
    for (const auto& entry : mCases) {
        // The flag is tested first, which keeps the default's null condition from being used.
        if (entry->isDefault || entry->condition->Evaluate(explanation, context, instanceKey)) {
            FragmentList fragments;
            for (const auto* caseTemplate : entry->templates) {
                fragments.push_back(caseTemplate->GenerateFragment(explanation, context, instanceKey));
            }
            // The fragments go out as one list under this element's id. A matching case with no
            // templates gives an empty list and still ends the search.
            return std::make_shared<ListOfExplanationFragmentsFragment>(GetID(), std::move(fragments));
        }
    }
    // With no match and no default the caller gets a blank fragment, not a null pointer.
    return std::make_shared<BlankExplanationFragment>();
}

// Forwards with an empty instance key, so both overloads choose their case by the same code.
FragmentPtr ConditionalTextFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                              ExplanationGenerationContext& context) const
{
    return GenerateFragment(explanation, context, std::string());
}

} // namespace qkn::explanation
