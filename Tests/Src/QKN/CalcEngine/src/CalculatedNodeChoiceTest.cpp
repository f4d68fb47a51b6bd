// What an evaluation combines: explanation-only values against the data
// source's, overridden copies merged into calculated ones, and the error
// condition that restricts an error check.
#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/ValueCondition.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <memory>
#include <string>
#include <vector>

namespace {

using qkn::ValuePtr;

// Two decimals are fixed here, so Number("1") prints as "1.00" and Number("0") as "0.00" in the
// expectations below.
ValuePtr Number(const char* text) { return std::make_shared<qkn::NumericValue>(text, 2); }
ValuePtr BlankNumber() { return std::make_shared<qkn::NumericValue>(); }
// An empty text and a default-built StringValue are different inputs to the matching test: the
// first is made from a string, the second has no text given at all.
ValuePtr Text(const char* text) { return std::make_shared<qkn::StringValue>(text); }
ValuePtr Flag(bool on) { return std::make_shared<qkn::BooleanValue>(on); }
ValuePtr BlankFlag() { return std::make_shared<qkn::BooleanValue>(); }

// Builds a multi-copy value from pairs, which may hold further multi-copy values as nested levels.
// A key given twice keeps its last value, because the map entry is assigned.
ValuePtr Copies(const std::vector<std::pair<std::string, ValuePtr>>& copies)
{
    qkn::MultiCopyValue::Copies map;
    for (const auto& [key, value] : copies)
        map[key] = value;
    return std::make_shared<qkn::MultiCopyValue>(map);
}

// Marks the passed object itself and returns the same pointer, so a marked value can be written
// inline. A value shared with another holder would be marked there too.
ValuePtr Overridden(ValuePtr value)
{
    value->SetOverridden(true);
    return value;
}

// Renders a value for comparison, descending into nested copies. A level {A: {x: 0}} becomes
// "A=x=0.00", and null and blank get their own marks so that they differ from an empty text in a
// failure message.
std::string Shown(const ValuePtr& value)
{
    if (!value)
        return "<null>";
    if (!value->IsMultiCopy())
        return value->IsBlank() ? "<blank>" : value->ToString();
    std::string out;
    for (const auto& [key, copy] : value->AsMultiCopy().GetCopies())
        out += (out.empty() ? "" : " ") + key + "=" + Shown(copy);
    return out;
}

class ChoiceTest : public ::testing::Test {
protected:
    // The model is initialized from uuids, noTypes and output, and members are built in
    // declaration order. These three therefore have to stay above it.
    qkn::CalcOutputSet output;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    qkn::OutputElementTypes noTypes;
    qkn::DataModel model{std::make_shared<qkn::XMLQKNDataSource>("<R/>", &noTypes, qkn::ExtraDataForFiling(), uuids), uuids,
                         output};
    qkn::CalculatedNode node{"/R/T", nullptr};
    qkn::ScenarioRecorder explanation;
};

TEST(ExplanationOnlyMatch, ABlankAndAZeroMatchOnlyWhenBothAreNumbers)
{
    // The calculated and the legacy side are not interchangeable in type: blank and zero match
    // when both are numbers, but an empty, blank or "0" string does not match the number zero.
    // Between numbers the amounts must agree, so 0 and 0.01 differ.
    struct Case {
        ValuePtr calculated;
        ValuePtr legacy;
        bool match;
    } cases[] = {
        {Number("0"), BlankNumber(), true},
        {BlankNumber(), Number("0"), true},
        {Number("12.50"), Number("12.50"), true},
        {BlankNumber(), BlankNumber(), true},
        {Number("1"), Number("2"), false},
        {Text(""), Number("0"), false},
        {std::make_shared<qkn::StringValue>(), Number("0"), false},
        {Text("0"), Number("0"), false},
        {Number("0"), Number("0.01"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qkn::CalculatedNode::ValuesMatch(c.calculated, c.legacy), c.match)
            << Shown(c.calculated) << " / " << Shown(c.legacy);
}

TEST_F(ChoiceTest, AMatchKeepsTheCalculatedValueAMismatchTheLegacyOne)
{
    const ValuePtr zero = Number("0");
    // Comparing shared pointers checks identity: the calculated object itself comes back, not an
    // equal copy. No scenario is set on a match.
    EXPECT_EQ(node.ChooseExplanationOnlyValue(zero, BlankNumber(), explanation, model), zero);
    EXPECT_EQ(explanation.GetScenario(), "");

    const ValuePtr legacy = Number("0");
    // The blank string does not match the legacy zero, so the legacy object is returned and the
    // mismatch is recorded as the scenario.
    EXPECT_EQ(node.ChooseExplanationOnlyValue(std::make_shared<qkn::StringValue>(), legacy, explanation, model), legacy);
    EXPECT_EQ(explanation.GetScenario(), "EXPLANATION_ONLY_MISMATCH");
    EXPECT_EQ(explanation.GetSkipTo(), "");
}

TEST_F(ChoiceTest, CopiesAreChosenOneByOneAndLegacyOnlyCopiesDropped)
{
    const ValuePtr chosen = node.ChooseExplanationOnlyMultiCopyValue(
        Copies({{"A", Number("1")}, {"B", Number("2")}}),
        Copies({{"A", Number("1")}, {"B", Number("3")}, {"C", Number("4")}}), explanation, model);
    // Copy A matches (1 and 1) and keeps the calculated value; B differs (2 and 3) and takes the
    // legacy 3. C has no calculated counterpart and is left out.
    EXPECT_EQ(Shown(chosen), "A=1.00 B=3.00");
    EXPECT_EQ(explanation.GetScenario(), "EXPLANATION_ONLY_MISMATCH");

    // Nested copies are chosen level by level.
    const ValuePtr nested = node.ChooseExplanationOnlyMultiCopyValue(
        Copies({{"A", Copies({{"x", Number("0")}})}}), Copies({{"A", Copies({{"x", BlankNumber()}})}}), explanation,
        model);
    // At the inner level the calculated 0 matches the legacy blank, so the calculated 0.00 stands.
    EXPECT_EQ(Shown(nested), "A=x=0.00");

    try {
        // The reverse case is an error: calculated copy D has no legacy copy to be compared with,
        // and the whole choice throws.
        node.ChooseExplanationOnlyMultiCopyValue(Copies({{"A", Number("1")}, {"D", Number("2")}}),
                                                 Copies({{"A", Number("1")}}), explanation, model);
        ADD_FAILURE() << "no failure";
    } catch (const qkn::InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "ExplanationOnly failed to find multicopy value in the corresponding legacy results.");
    }
}

TEST(OverrideMerge, OverriddenCopiesStandTheRestAreCalculated)
{
    // Calculated copies decide which keys the result has, and the override flag decides whose
    // value stands. For C the merge goes one level deeper, although C itself is flagged: x is not
    // in the override and keeps 5, while y is flagged and becomes 60.
    const ValuePtr merged = qkn::CalculatedNode::MergeMultiCopyOverride(
        Copies({{"A", Number("1")}, {"B", Number("2")}, {"C", Copies({{"x", Number("5")}, {"y", Number("6")}})}}),
        Copies({{"A", Number("10")},               // flag clear: the calculated copy stays
                {"B", Overridden(Number("20"))},   // overridden: it stands
                {"C", Overridden(Copies({{"y", Overridden(Number("60"))}}))},
                {"Z", Overridden(Number("99"))}}));  // no calculated copy: dropped
    EXPECT_EQ(Shown(merged), "A=1.00 B=20.00 C=x=5.00 y=60.00");
}

// Inputs by id, as the error condition reads them.
qkn::CalcInputDataImpl Inputs(const std::vector<std::pair<std::string, ValuePtr>>& values)
{
    // Wraps each pair as an input with one fixed role, no repeating levels and no
    // sub-explanations, since the conditions below look inputs up by id.
    std::vector<qkn::InputNodeDataPtr> list;
    for (const auto& [id, value] : values)
        list.push_back(std::make_shared<qkn::InputNodeDataImpl>(id, "Role", value, 2, qkn::InputNodeData::MultiCopyKeys(),
                                                                false));
    return qkn::CalcInputDataImpl(list);
}

qkn::ErrorCondition Read(const std::string& markup)
{
    // ReadXML gets the element that contains the conditions, so the markup is wrapped in a parent
    // first. Empty markup then gives a condition object without any condition.
    pugi::xml_document document;
    document.load_string(("<ErrorData>" + markup + "</ErrorData>").c_str());
    qkn::ErrorCondition condition;
    condition.ReadXML(document.child("ErrorData"));
    return condition;
}

TEST(ErrorConditionTest, TheCheckHoldsWhileEveryConditionDoes)
{
    const qkn::ErrorCondition condition = Read("<ErrorCheckConditions><ErrorCheckIfTrue>/R/A</ErrorCheckIfTrue>"
                                               "<ErrorCheckIfFalseOrBlank>/R/B</ErrorCheckIfFalseOrBlank>"
                                               "</ErrorCheckConditions>");
    // Applies tells whether the check is switched off, not whether the conditions hold. Here A is
    // true and B is blank, both conditions hold, and the result is false.
    EXPECT_FALSE(condition.Applies(Inputs({{"/R/A", Flag(true)}, {"/R/B", BlankFlag()}})));
    const qkn::CalcInputDataImpl failing = Inputs({{"/R/A", BlankFlag()}, {"/R/B", BlankFlag()}});
    // One failing condition is enough: a blank A does not satisfy ErrorCheckIfTrue, although B
    // still satisfies its own condition.
    EXPECT_TRUE(condition.Applies(failing));

    qkn::ScenarioRecorder explanation;
    ValuePtr value;
    const qkn::GistProxy unused("Unused");
    // The replacement is a real false and not a blank, so the check reads as "no error found". The
    // proxy has no definition here, because this scenario needs none.
    condition.GetReplacementValue(value, unused, failing, explanation);
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->IsBlank());
    EXPECT_FALSE(value->AsBoolean().GetBool());
    EXPECT_EQ(explanation.GetScenario(), "FALSE_DUE_TO_ERROR_CONDITIONS");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The first entry lists the ids whose condition held (B) and the second those whose condition
    // failed (A), so an explanation can name the input that switched the check off.
    EXPECT_EQ(explanation.GetPertinentData(),
              (Pairs{{"ErrorCheckConditionsApplied", "/R/B"}, {"ErrorCheckConditionsNotApplied", "/R/A"}}));

    // No conditions: the check always stands; a false not blank input is its own kind.
    EXPECT_FALSE(Read("").Applies(Inputs({})));
    const qkn::ErrorCondition notBlank =
        Read("<ErrorCheckConditions><ErrorCheckIfFalseNotBlank>/R/A</ErrorCheckIfFalseNotBlank></ErrorCheckConditions>");
    // ErrorCheckIfFalseNotBlank is met by false and not by blank. ErrorCheckIfFalseOrBlank in the
    // first condition above was met by the blank B.
    EXPECT_FALSE(notBlank.Applies(Inputs({{"/R/A", Flag(false)}})));
    EXPECT_TRUE(notBlank.Applies(Inputs({{"/R/A", BlankFlag()}})));
}

TEST(ErrorConditionTest, KeywordsBecomeRolesOfTheFirstRecordOfAnId)
{
    const qkn::ErrorCondition condition = Read("<ErrorCheckConditions><ErrorCheckIfTrue>/R/A</ErrorCheckIfTrue>"
                                               "<ErrorCheckIfFalseNotBlank>/R/A</ErrorCheckIfFalseNotBlank>"
                                               "<ErrorCheckIfTrue>/R/C</ErrorCheckIfTrue></ErrorCheckConditions>");
    // The same id is listed twice on purpose: registration must add its keywords to the first
    // record and leave the second one alone.
    std::vector<qkn::NodeInput> inputs;
    inputs.emplace_back("/R/A");
    inputs.back().AddRole("Addends");
    inputs.emplace_back("/R/A");
    condition.RegisterInputs(inputs);
    ASSERT_EQ(inputs.size(), 3u);
    // Existing roles stay in front and the keywords follow in document order. An id not listed
    // before, such as /R/C, is appended as a new input with its keyword as the role.
    EXPECT_EQ(inputs[0].GetRoles(),
              (std::vector<std::string>{"Addends", "ErrorCheckIfTrue", "ErrorCheckIfFalseNotBlank"}));
    EXPECT_TRUE(inputs[1].GetRoles().empty());
    EXPECT_EQ(inputs[2].GetID(), "/R/C");
    EXPECT_EQ(inputs[2].GetRoles(), std::vector<std::string>{"ErrorCheckIfTrue"});

    // Element names are matched with their case, so a lower-case first letter is an unknown
    // condition. The message closes with the text of that element.
    try {
        Read("<ErrorCheckConditions><errorCheckIfTrue>/R/A</errorCheckIfTrue></ErrorCheckConditions>");
        ADD_FAILURE() << "no failure";
    } catch (const qkn::InvalidCalcNodeXMLException& e) {
        EXPECT_STREQ(e.what(), "Unknown ErrorCheckCondition errorCheckIfTrue in Node : /R/A");
    }
}

} // namespace
