/*
 * Drives the explanation that a calculated node records: what is reported to it, which inputs and
 * copies it can name, how nested explanations are reached, and which text comes out in the end.
 * The tests build a NodeExplanationImpl directly or through the RecordedExplanation fixture and
 * read back what they put in. The completion tests add a GistProxy, which supplies the template
 * for a scenario once the value is known, and one of them goes through BeginNodeExplanation and
 * EndNodeExplanation with a DataModel. The last test covers the context that drops reports instead
 * of keeping them.
 */
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include "Src/QKN/CalcEngine/src/CalcStatics.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>

using qkn::NodeExplanationImpl;
using qkn::test::Number;
using qkn::test::RecordedExplanation;

namespace {

// Shared by the tests that need no wording of their own. Templates loaded into it would carry over
// into the other tests, so the one test that loads some makes its own generator.
qkn::explanation::ExplanationGenerator generator;

TEST(NodeExplanation, AFreshOneIsUndefinedWithoutValueTemplateOrSource)
{
    NodeExplanationImpl explanation(&generator, false);
    EXPECT_EQ(explanation.GetNodeKind(), qkn::UNDEFINED_NODE_KIND);
    EXPECT_EQ(explanation.GetValue(), nullptr);
    EXPECT_EQ(explanation.GetScenarioTemplate(), nullptr);
    EXPECT_FALSE(explanation.IsErrorCheckNode());
    EXPECT_TRUE(explanation.IsExplaining());
    // The message is checked as well as the type, so the call sits in a try block; FAIL records a
    // missing exception and leaves the test.
    try {
        explanation.GetDataSource();
        FAIL() << "a data source without one set";
    } catch (const qkn::InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "Getting qkn data source from Node Explanation without setting qkn data source.");
    }
}

TEST(NodeExplanation, PertinentDataKeepsTheFirstValueInKeyOrder)
{
    NodeExplanationImpl explanation(&generator, false);
    explanation.AddPertinentData("b", "first");
    explanation.AddPertinentData("b", "second");
    explanation.AddPertinentData("a", *Number(7));
    const auto all = explanation.GetAllPertinentData();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.begin()->first, "a");
    EXPECT_EQ(all.at("b"), "first");
    EXPECT_EQ(explanation.GetPertinentData("a"), "7.00");
    std::string untouched = "x";
    EXPECT_FALSE(explanation.TryGetPertinentData("missing", untouched));
    EXPECT_EQ(untouched, "x");
    EXPECT_THROW(explanation.GetPertinentData("missing"), qkn::InvalidStateException);
}

TEST(NodeExplanation, ListFormsJoinWithCommaAndBlank)
{
    auto explanation = RecordedExplanation(&generator)
                           .Input("/R/W2[@uuid='u1']/Wages", "Wages", Number(1))
                           .Input("/R/Tips", "Tips", Number(2))
                           .Build();
    explanation->AddPertinentDataList("three", {"a", "b", "c"});
    explanation->AddPertinentDataList("none", {});
    // The first id has no selector, yet the entry holds the recorded id with uuid u1. An id that
    // matches no input throws instead of being left out of the list.
    explanation->AddPertinentDataFromInputs("ids", {"/R/W2/Wages", "/R/Tips"});
    EXPECT_EQ(explanation->GetPertinentData("three"), "a, b, c");
    EXPECT_EQ(explanation->GetPertinentData("none"), "");
    EXPECT_EQ(explanation->GetPertinentData("ids"), "/R/W2[@uuid='u1']/Wages, /R/Tips");
    EXPECT_THROW(explanation->AddPertinentDataFromInputs("bad", {"/R/Nope"}), qkn::UnknownInputException);
    // A gist reaches the same look-up through the context it is given.
    qkn::NodeExplanationContext& context = *explanation;
    context.AddPertinentDataFromInputs("through the context", {"/R/W2/Wages"});
    EXPECT_EQ(explanation->GetPertinentData("through the context"), "/R/W2[@uuid='u1']/Wages");
    EXPECT_THROW(context.AddPertinentDataFromInputs("bad too", {"/R/Nope"}), qkn::UnknownInputException);
    EXPECT_TRUE(context.IsExplanationEnabled());
}

TEST(NodeExplanation, ANumberIsRoundedBeforeItIsKept)
{
    NodeExplanationImpl explanation(&generator, false);
    const qkn::NumericValue amount(std::string("10.6"), 2);
    // 10.6 is rounded to whole dollars first, and the text is then 11, without the decimals that
    // the unrounded number would show.
    explanation.AddPertinentData("rounded", amount, *qkn::RounderFactory::GetInstance().GetDollarsRounder());
    EXPECT_EQ(explanation.GetPertinentData("rounded"), "11");
}

TEST(NodeExplanation, SkipToKeepsTheFirstAndAnEmptyIdRemovesIt)
{
    NodeExplanationImpl explanation(&generator, false);
    explanation.SetExplanationSkipTo("/R/A");
    explanation.SetExplanationSkipTo("/R/B");
    std::string target;
    EXPECT_TRUE(explanation.GetSkipToID(target));
    EXPECT_EQ(target, "/R/A");
    // An empty id is a command here, not a target: it removes the stored key itself, so the
    // pertinent data no longer lists it.
    explanation.SetExplanationSkipTo("");
    EXPECT_FALSE(explanation.GetSkipToID(target));
    EXPECT_EQ(explanation.GetAllPertinentData().count(qkn::EXPLANATION_SKIP_TO_KEY), 0u);
}

TEST(NodeExplanation, SkipToNamesTheQualifiedInputWhenOneMatches)
{
    auto explanation = RecordedExplanation(&generator).Input("/R/W2[@uuid='u1']/Wages", "Wages", Number(1)).Build();
    // The target is matched against the recorded inputs, so it can be given without a selector. In
    // the test above, which has no inputs, the id is kept as it was given.
    explanation->SetExplanationSkipTo("/R/W2/Wages");
    std::string target;
    ASSERT_TRUE(explanation->GetSkipToID(target));
    EXPECT_EQ(target, "/R/W2[@uuid='u1']/Wages");
}

TEST(NodeExplanation, InputsByRole)
{
    auto explanation = RecordedExplanation(&generator)
                           .Input("/R/A", "Addends", Number(1))
                           .Input("/R/B", "Addends", Number(2))
                           .Input("/R/C", "Limit", Number(3))
                           .Build();
    EXPECT_EQ(explanation->GetInputByRole("Limit")->GetID(), "/R/C");
    // Counting is the form that accepts a missing role: it gives 0 for Other, whereas
    // GetInputsByRole throws on it. GetInputByRole throws as soon as two inputs share the role.
    EXPECT_EQ(explanation->CountInputsWithRole("Addends"), 2);
    EXPECT_EQ(explanation->CountInputsWithRole("Other"), 0);
    EXPECT_EQ(explanation->GetInputsByRole("Addends").size(), 2u);
    try {
        explanation->GetInputByRole("Addends");
        FAIL() << "two inputs of one role";
    } catch (const qkn::InvalidStateException& e) {
        EXPECT_STREQ(e.what(),
                     "Multiple inputs with the role Addends encountered during NodeExplanationImpl::GetInputByRole()");
    }
    try {
        explanation->GetInputsByRole("Other");
        FAIL() << "no input of the role";
    } catch (const qkn::UnknownInputException& e) {
        EXPECT_STREQ(e.what(), "NodeExplanationImpl cannot find an input with the role of Other");
    }
}

TEST(NodeExplanation, InputsById)
{
    qkn::MultiCopyValue::Copies copies{{"u1", Number(5)}, {"u2", Number(6)}};
    auto explanation = RecordedExplanation(&generator)
                           .Input("/R/W2[@uuid='u1']/Wages", "Wages", Number(5))
                           .Input("/R/Jobs", "Jobs", std::make_shared<qkn::MultiCopyValue>(copies),
                                  qkn::CALCULATED_NODE_KIND, true)
                           .Build();
    EXPECT_EQ(explanation->GetInputByID("/R/W2/Wages")->GetID(), "/R/W2[@uuid='u1']/Wages");
    // This copy was not recorded as an input. It is taken out of the multi-copy value of /R/Jobs:
    // u2 selects 6, and the answer carries the asked id with the role of the whole.
    const auto copy = explanation->GetInputByID("/R/Jobs[@uuid='u2']");
    EXPECT_EQ(copy->GetID(), "/R/Jobs[@uuid='u2']");
    EXPECT_EQ(copy->GetRole(), "Jobs");
    EXPECT_EQ(copy->GetValue()->ToString(), "6.00");
    EXPECT_TRUE(copy->HasSubExplanations());
    try {
        // Without its selector the path would match, but the entry is the copy u1 and has no
        // sub-explanations to look further in, so u9 counts as unknown.
        explanation->GetInputByID("/R/W2[@uuid='u9']/Wages");
        FAIL() << "an unrecorded copy of an input without sub-explanations";
    } catch (const qkn::UnknownInputException& e) {
        EXPECT_STREQ(e.what(), "NodeExplanationImpl cannot find an input with the ID of /R/W2[@uuid='u9']/Wages");
    }
    EXPECT_EQ(explanation->GetExplanationNodeIDForInputNodeID("/R/W2/Wages"), "/R/W2[@uuid='u1']/Wages");
    // An id without a matching input comes back unchanged, where GetInputByID would throw.
    EXPECT_EQ(explanation->GetExplanationNodeIDForInputNodeID("/R/Other"), "/R/Other");

    // A copy of an input that holds no multi-copy value is asked of the value as one.
    auto single = RecordedExplanation(&generator).Input("/R/One", "One", Number(5), qkn::CALCULATED_NODE_KIND, true)
                      .Build();
    // This entry has sub-explanations, so the look-up gets as far as the value; the error is
    // therefore about the type of the value and names no id.
    try {
        single->GetInputByID("/R/One[@uuid='u1']");
        FAIL() << "a single value taken as copies";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Trying to convert a non MultiCopyValue to a MultiCopyValue");
    }
}

TEST(NodeExplanation, ALinkedCopyTakesTheLinkingIdAndValue)
{
    auto shown = RecordedExplanation(&generator).Id("/R/Shown").Value(Number(5)).Build();
    auto linking = RecordedExplanation(&generator).Id("/R/Linking").Value(Number(5)).Build();
    // Both values are 5, so the copy takes the title of the linking node along with its id. With 5
    // against 6, as further down, it keeps the title Shown. The id of the shown node stays
    // readable as the one that was skipped to.
    const auto copy = shown->CreateLinkedCopy(linking);
    EXPECT_EQ(copy->GetID(), "/R/Linking");
    EXPECT_EQ(copy->GetSkippedToIDForExplanationData(), "/R/Shown");
    EXPECT_EQ(copy->GetTitle(), "Linking");
    auto different = RecordedExplanation(&generator).Id("/R/Linking").Value(Number(6)).Build();
    EXPECT_EQ(shown->CreateLinkedCopy(different)->GetTitle(), "Shown");
    EXPECT_EQ(shown->GetID(), "/R/Shown");
}

TEST(NodeExplanation, SubExplanationsAreFoundByInstanceAndPath)
{
    auto parent = RecordedExplanation(&generator).Id("/R/Jobs").Kind(qkn::CALCULATED_NODE_KIND).Build();
    // The reference is to the stored object, not to a copy of it: the scenario set on it
    // afterwards is what the later look-ups by path find.
    auto& first = parent->AddSubExplanation("u1", "Sum", {});
    first.SetScenario("ONE");
    auto& grandchild = first.AddSubExplanation("g1", "Sum", {});
    grandchild.SetScenario("DEEP");
    EXPECT_EQ(&parent->GetSubExplanation("u1"), &first);
    EXPECT_THROW(parent->GetSubExplanation("u9"), qkn::InvalidStateException);
    // Each element of the path goes one level down: u1 below the parent, then g1 below u1.
    EXPECT_EQ(parent->GetMultiCopyExplanation({"u1", "g1"})->GetScenario(), "DEEP");
    try {
        parent->GetMultiCopyExplanation({"u9"});
        FAIL() << "an unknown copy";
    } catch (const qkn::UnknownNodeException& e) {
        EXPECT_STREQ(e.what(), "Cannot find the multi copy explanation for [/R/Jobs[@uuid='u9']] within [/R/Jobs].");
    }
    // This form does not throw for an unknown copy: result goes in as the starting point and comes
    // out as the deepest explanation reached. With u9 the first step fails and the parent stays;
    // with u1 and g9 the walk stops at u1.
    std::shared_ptr<qkn::NodeExplanation> result = parent;
    parent->FindMultiCopyExplanation({"u9"}, result);
    EXPECT_EQ(result, parent);
    parent->FindMultiCopyExplanation({"u1", "g9"}, result);
    EXPECT_EQ(result->GetScenario(), "ONE");
    parent->RemoveSubExplanations();
    EXPECT_TRUE(parent->GetSubExplanations().empty());
}

TEST(NodeExplanation, CompletingSetsBothValuesAndTheScenarioTemplate)
{
    qkn::GistProxy proxy("Sum");
    // No scenario is set, so completing keeps the value but leaves the template null, without an
    // error.
    NodeExplanationImpl blankScenario(&generator, true);
    blankScenario.CompletedCalculation(Number(3), proxy);
    EXPECT_EQ(blankScenario.GetValueForID()->ToString(), "3.00");
    EXPECT_EQ(blankScenario.GetScenarioTemplate(), nullptr);

    NodeExplanationImpl mismatch(&generator, true);
    mismatch.SetScenario("EXPLANATION_ONLY_MISMATCH");
    mismatch.CompletedCalculation(Number(3), proxy);
    ASSERT_NE(mismatch.GetScenarioTemplate(), nullptr);
    // The proxy hands over the template itself: the built-in one for a fixed scenario.
    EXPECT_EQ(mismatch.GetScenarioTemplate(), &qkn::ExplanationOnlyMismatchTemplate());
}

TEST(NodeExplanation, ACalculatedNodesExplanationIsMadeAndCompletedButStoredByItsCaller)
{
    qkn::CalcOutputSet output;
    auto source = std::make_shared<qkn::test::MapSource>();
    qkn::DataModel model(source, output);
    qkn::GistProxy proxy("Sum");
    model.SetCanUseDefaultTemplate(true);
    auto explanation = qkn::BeginNodeExplanation(model, &generator, "/R/T", qkn::CALCULATED_NODE_KIND, "Sum", {});
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(explanation->CanUseDefaultTemplate());
    EXPECT_EQ(explanation->GetDataSource(), source);
    // Sub-explanation and scenario are put in between begin and end. Ending sets the template for
    // the scenario and drops the sub-explanation; the model's own map stays empty, so a caller
    // that wants the explanation later has to store it.
    explanation->AddSubExplanation("u1", "Sum", {});
    explanation->SetScenario("EXPLANATION_ONLY_MISMATCH");
    qkn::EndNodeExplanation(model, explanation, true, Number(4), proxy);
    EXPECT_TRUE(explanation->GetSubExplanations().empty());
    EXPECT_NE(explanation->GetScenarioTemplate(), nullptr);
    EXPECT_TRUE(model.GetExplanations().empty());
}

TEST(NodeExplanation, TheScenarioTemplateStandsInOnlyWhenAllowed)
{
    qkn::explanation::ExplanationGenerator texts;
    texts.LoadExplanationTemplates("<T><Explanation><Gist>Sum</Gist><Scenario>S</Scenario>"
                                   "<Template><Text>specific</Text></Template></Explanation></T>");
    qkn::GistProxy proxy("Sum");
    // Takes one explanation from building to text. Scenario S has a loaded template and is not
    // completed, so its words must come from the generator; the other scenario has no loaded
    // template and depends on completing to get the built-in one.
    const auto words = [&](bool canUseDefault, const std::string& scenario) {
        auto explanation = RecordedExplanation(&texts, canUseDefault).Id("/R/T").Gist("Sum").Scenario(scenario).Build();
        if (scenario != "S") {
            explanation->CompletedCalculation(Number(1), proxy);
        }
        const qkn::CalcTracer tracer(static_cast<qknLogging::IQKNLogger*>(nullptr), qkn::CalcRequestProperties(), "t");
        qkn::explanation::ExplanationGenerationContextImpl context(&texts, explanation.get(), nullptr, nullptr, "/R/T",
                                                                   tracer);
        const auto text = explanation->GenerateExplanationText(context, tracer);
        // The cast is unchecked, so the first fragment has to be a TextFragment: a template used
        // here must begin with plain text. An empty fragment list throws from at instead.
        return static_cast<const qkn::explanation::TextFragment&>(*text->GetFragments().at(0)).GetText();
    };
    EXPECT_EQ(words(true, "S"), "specific");
    EXPECT_EQ(words(true, "EXPLANATION_ONLY_MISMATCH"), "Unable to provide further explanation.");
    // The scenario and the steps are those of the line above; the flag alone decides between the
    // template's words and this general sentence.
    EXPECT_EQ(words(false, "EXPLANATION_ONLY_MISMATCH"), "We can't get any more details right now.");
}

// Stands in for a rounding that fails: a context that drops the report must not get that far.
struct FailingRounder : qkn::NoOpRounder {
    qkn::ValuePtr Round(qkn::ValuePtr) const override { throw qkn::InvalidStateException("rounded"); }
};

TEST(NoExplanationContext, DropsEveryReportWithoutReadingIt)
{
    qkn::NoExplanationContext none;
    EXPECT_FALSE(none.IsExplaining());
    EXPECT_FALSE(none.WantsExplanation());
    // Every copy is this same context, so a walk over copies needs none of its own.
    EXPECT_EQ(&none.GetSubExplanation("JANUARY"), &none);
    EXPECT_EQ(&none.GetSubExplanation(""), &none);
    EXPECT_EQ(&none.AddSubExplanation("u1", "Sum", {}), &none);
    EXPECT_EQ(none.GetExplanationNodeIDForInputNodeID("/R/F/Line"), "/R/F/Line");
    const qkn::NumericValue amount(std::string("10.6"), 2);
    // A null value, a rounder that throws and ids without inputs would each cause trouble if the
    // report were read before being dropped.
    EXPECT_NO_THROW(none.AddPertinentData("absent", qkn::ValuePtr()));
    EXPECT_NO_THROW(none.AddPertinentData("amount", amount, FailingRounder()));
    EXPECT_NO_THROW(none.AddPertinentDataFromInputs("inputs", {"/A", "/B"}));
}

} // namespace
