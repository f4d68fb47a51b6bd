/*
 * Checks the context that explanation templates consult about other nodes: whether a node can be
 * linked to, how it is worded, and how dependents, the spouse and the taxpayer are named. The
 * fixture records a sum with five inputs and gives three of them explanations of their own. Tests
 * build contexts over these shared maps and the shared form data, so a change made after
 * construction shows in later answers. The tracer writes to a capturing logger, which lets a test
 * count what a judgement logs. The switch for showing all links is an environment variable of the
 * whole process, so a scope guard sets and clears it.
 */
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace qkn::explanation;
using qkn::test::Number;
using qkn::test::RecordedExplanation;

namespace {

// Holds the environment variable in a given state for one scope. The destructor removes the
// variable instead of restoring an earlier value, so guards must not be nested: the end of the
// inner one would also end the outer one's setting.
class ShowAllLinks {
public:
    explicit ShowAllLinks(const char* value)
    {
        // A null pointer asks for the unset state, because setenv needs a real string.
        if (value == nullptr) {
            unsetenv("EXPLANATION_SHOW_ALL_LINKS");
        } else {
            setenv("EXPLANATION_SHOW_ALL_LINKS", value, 1);
        }
    }
    ~ShowAllLinks() { unsetenv("EXPLANATION_SHOW_ALL_LINKS"); }
};

// Every input of the total stands for a different outcome of the link test. Mismatch, Failed and
// Untemplated have recorded explanations, Plain has none, and Typed differs from Plain by its node
// kind.
class GenerationContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
        explanation = RecordedExplanation(&generator)
                          .Id("/R/Total")
                          .Gist("Sum")
                          .Scenario("SUM_OF_INPUTS")
                          .Input("/R/Mismatch", "Addends", Number(1), qkn::CALCULATED_NODE_KIND)
                          .Input("/R/Failed", "Addends", Number(2), qkn::CALCULATED_NODE_KIND)
                          .Input("/R/Untemplated", "Addends", Number(3), qkn::CALCULATED_NODE_KIND)
                          .Input("/R/Plain", "Addends", Number(4), qkn::CALCULATED_NODE_KIND)
                          .Input("/R/Typed", "Addends", Number(5), qkn::INPUT_NODE_KIND)
                          .Source(source)
                          .Build();
        // The mismatch judgement reads these two pertinent data. The legacy value is blank and the
        // QKN value is 4, which the log entry reports as IsLegacyValueBlank true and
        // IsQKNValueBlank false.
        explanations["/R/Mismatch"] = RecordedExplanation(&generator)
                                          .Id("/R/Mismatch")
                                          .Gist("Sum")
                                          .Scenario("EXPLANATION_ONLY_MISMATCH")
                                          .Pertinent("ExplanationOnlyLegacyValue", "")
                                          .Pertinent("ExplanationOnlyQKNValue", "4")
                                          .Build();
        explanations["/R/Failed"] =
            RecordedExplanation(&generator).Id("/R/Failed").Gist("Sum").Scenario("ERROR_IN_CALCULATION").Build();
        // The tests rely on the fixture document having no specific template for gist Copy in
        // scenario X.
        explanations["/R/Untemplated"] =
            RecordedExplanation(&generator).Id("/R/Untemplated").Gist("Copy").Scenario("X").Build();
        // Skipped is not an input of the total, so this entry is what makes it known to the
        // context: it leads to Plain.
        skipMap["/R/Skipped"] = {"/R/Plain", qkn::CALCULATED_NODE_KIND};
    }

    // The context works on the fixture's own generator, explanation and maps through pointers, so
    // it must not outlive the test, and SetUp must have filled them first.
    ExplanationGenerationContextImpl Context()
    {
        return ExplanationGenerationContextImpl(&generator, explanation.get(), &skipMap, &explanations, "/R/Total",
                                                tracer);
    }

    qkn::test::CapturingLogger logger;
    // Declared after the logger whose address it takes. Members are built in order and destroyed
    // in reverse, so the logger exists for the tracer's whole life.
    qkn::CalcTracer tracer{&logger, qkn::CalcRequestProperties(), "test"};
    ExplanationGenerator generator;
    // The explanation built in SetUp shares this source. Values added by a test are therefore
    // found by later look-ups, and the asked list tells whether a call reached the form data at
    // all.
    std::shared_ptr<qkn::test::MapSource> source = std::make_shared<qkn::test::MapSource>();
    std::shared_ptr<qkn::NodeExplanationImpl> explanation;
    ExplanationMap explanations;
    SkipMap skipMap;
};

TEST_F(GenerationContextTest, TheLinkTestFollowsTheLinkedScenario)
{
    // The guard comes before the context, so the result holds whether the variable is read at
    // construction or at each judgement.
    const ShowAllLinks unset(nullptr);
    auto context = Context();
    EXPECT_TRUE(context.IsExplainable("/R/Plain"));
    // Judged as Plain through the skip map. Plain has no recorded explanation of its own and still
    // counts as explainable.
    EXPECT_TRUE(context.IsExplainable("/R/Skipped"));
    EXPECT_FALSE(context.IsExplainable("/R/Typed"));
    EXPECT_TRUE(logger.records.empty());

    // A failed calculation is refused without a log entry, unlike the mismatch and the missing
    // template below, which add one each.
    EXPECT_FALSE(context.IsExplainable("/R/Failed"));
    EXPECT_TRUE(logger.records.empty());

    EXPECT_FALSE(context.IsExplainable("/R/Mismatch"));
    ASSERT_EQ(logger.records.size(), 1u);
    EXPECT_EQ(logger.records[0].level, qkn::ERROR_LEVEL);
    EXPECT_NE(logger.records[0].text.find("Message=\"explanation-only-mismatch\""), std::string::npos);
    EXPECT_NE(logger.records[0].text.find("IsLegacyValueBlank=\"true\""), std::string::npos);
    EXPECT_NE(logger.records[0].text.find("IsQKNValueBlank=\"false\""), std::string::npos);

    EXPECT_FALSE(context.IsExplainable("/R/Untemplated"));
    // The records add up over the test, so a count of two means that this judgement logged exactly
    // one entry, found at index 1.
    ASSERT_EQ(logger.records.size(), 2u);
    EXPECT_NE(logger.records[1].text.find("Unable-to-find-explanation-template."), std::string::npos);

    // A mismatch without its two data is a fault of the recording, not a blank.
    explanations["/R/Mismatch"] =
        RecordedExplanation(&generator).Id("/R/Mismatch").Gist("Sum").Scenario("EXPLANATION_ONLY_MISMATCH").Build();
    // The context from the top of the test is used again. It looks into the fixture's map and so
    // meets the replaced entry.
    EXPECT_THROW(context.IsExplainable("/R/Mismatch"), qkn::InvalidStateException);
}

TEST_F(GenerationContextTest, ShowAllLinksWidensOnlyWhenItSaysTrue)
{
    {
        const ShowAllLinks on("TRUE");
        auto context = Context();
        EXPECT_TRUE(context.IsExplainable("/R/Mismatch"));
        EXPECT_TRUE(context.IsExplainable("/R/Failed"));
        EXPECT_TRUE(context.IsExplainable("/R/Untemplated"));
        // Showing all links lifts the refusals that come from a node's recorded explanation, but
        // not the one that comes from its kind.
        EXPECT_FALSE(context.IsExplainable("/R/Typed"));
    }
    // The upper-case TRUE above is accepted, while other affirmative words and a trailing blank
    // leave the ordinary rules in force.
    for (const char* other : {"yes", "1", "true "}) {
        const ShowAllLinks set(other);
        auto context = Context();
        EXPECT_FALSE(context.IsExplainable("/R/Failed")) << other;
    }
}

TEST_F(GenerationContextTest, AnUnknownNodeCannotBeJudged)
{
    auto context = Context();
    try {
        // Nowhere is neither in the skip map nor among the inputs, so there is nothing to judge it
        // by. The answer is an exception and not false, which would read as a considered refusal.
        context.IsExplainable("/R/Nowhere");
        FAIL() << "neither skipped nor an input";
    } catch (const qkn::ErrorGeneratingExplanationTextException& e) {
        EXPECT_STREQ(e.what(), "Error determining if /R/Nowhere is explainable.");
    }
}

TEST_F(GenerationContextTest, LookupsSkipsAndExplanationsComeFromTheRun)
{
    auto context = Context();
    EXPECT_EQ(context.LookupString("FilingStatusNames", "1"), "single");
    EXPECT_EQ(context.GetIDAfterSkipProcessing("/R/Skipped"), "/R/Plain");
    EXPECT_EQ(context.GetIDAfterSkipProcessing("/R/Plain"), "/R/Plain");
    std::shared_ptr<qkn::NodeExplanation> found;
    // An input without a recorded explanation gives false and leaves the pointer null, so callers
    // must test the result before using it.
    EXPECT_FALSE(context.FindExplanation("/R/Plain", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(context.FindExplanation("/R/Failed", found));
    EXPECT_EQ(found->GetScenario(), "ERROR_IN_CALCULATION");
    // A child context has its own level but keeps the root node of its parent. The parent's level
    // stays 0.
    const auto child = context.CreateChildContext(*found, 2);
    EXPECT_EQ(child->GetLevel(), 2);
    EXPECT_EQ(child->GetRootNodeID(), "/R/Total");
    EXPECT_EQ(context.GetLevel(), 0);
    FragmentList fragments;
    // No friendly names are loaded here, so the phrase falls back to the last step of the path:
    // /R/Plain reads Plain.
    EXPECT_TRUE(context.GetFriendlyTextFragments("/R/Plain", Phrase, fragments));
    ASSERT_EQ(fragments.size(), 1u);
    EXPECT_EQ(static_cast<const TextFragment&>(*fragments[0]).GetText(), "Plain");
    EXPECT_THROW(context.GetFriendlyTextFragments("/R/Nowhere", Question, fragments),
                 qkn::ErrorGeneratingExplanationTextException);
}

TEST_F(GenerationContextTest, ABlankDependentIsNamedByTheFallBackTable)
{
    auto context = Context();
    EXPECT_EQ(context.GetDependentText(FirstName, "0f8fad5b-d9cb-469f-a165-70867728950e", false), "your dependent");
    EXPECT_EQ(context.GetDependentText(FirstName, "0f8fad5b-d9cb-469f-a165-70867728950e", true), "this dependent");
    // The form data was asked first. The wording above is the fallback for a name that was not
    // found there.
    EXPECT_FALSE(source->asked.empty());
    // Every form the UUID parser takes is read from the form data.
    for (const char* uuid : {"0f8fad5bd9cb469fa16570867728950e", "{0f8fad5b-d9cb-469f-a165-70867728950e}"}) {
        // Cleared so that the check below speaks for this form of the UUID alone.
        source->asked.clear();
        EXPECT_EQ(context.GetDependentText(FirstName, uuid, false), "your dependent");
        EXPECT_FALSE(source->asked.empty()) << uuid;
    }
    // Without a configured dependent area a keyed reference reads like a bare UUID: no error.
    EXPECT_EQ(context.GetDependentText(FirstName, "/Elsewhere[@uuid='d1']/Age", false), "your dependent");
    source->asked.clear();
    // Text that is no UUID gets the same wording, but without any question to the form data.
    EXPECT_EQ(context.GetDependentText(HeShe, "not a uuid", false), "your dependent");
    EXPECT_TRUE(source->asked.empty());
    // An unknown form gives an empty text and no exception.
    EXPECT_EQ(context.GetDependentText(99, "not a uuid", false), "");
}

TEST_F(GenerationContextTest, FamilyMembersAreReadFromTheFormData)
{
    // Unlike the fixture's templates, this document says where dependents and the spouse stand in
    // the form data, and that changes how a keyed reference is treated.
    ExplanationGenerator family;
    family.LoadExplanationTemplates(
        "<T><StringToStringLookupTable name='FamilyMemberDetails'>"
        "<Entry><Key>XPATH_TO_DEPENDENT_DETAIL</Key><Value>/Return/Dependent</Value></Entry>"
        "<Entry><Key>XPATH_TO_DEPENDENT_WORKSHEET</Key><Value>/Return/DependentWorksheet</Value></Entry>"
        "<Entry><Key>XPATH_SUFFIX_TO_DEPENDENT_DETAIL_FIRST_NAME</Key><Value>/FirstName</Value></Entry>"
        "<Entry><Key>XPATH_SUFFIX_TO_DEPENDENT_DETAIL_RELATIONSHIP</Key><Value>/Relationship</Value></Entry>"
        "<Entry><Key>XPATH_TO_SPOUSE_FIRST_NAME</Key><Value>/Return/Spouse/FirstName</Value></Entry>"
        "<Entry><Key>POSSESSIVE_SUFFIX_TO_NAME</Key><Value>'s</Value></Entry>"
        "</StringToStringLookupTable><StringToStringLookupTable name='RelationshipDetailsTable'>"
        "<Entry><Key>SON_GENDER</Key><Value>Male</Value></Entry></StringToStringLookupTable>"
        "<StringToStringLookupTable name='DependentFallBackNames'>"
        "<Entry><Key>MALE_DEPENDENT_HE_SHE</Key><Value>he</Value></Entry></StringToStringLookupTable>"
        "<StringToStringLookupTable name='SpouseFallBackNames'>"
        "<Entry><Key>SPOUSE_FALLBACK_FOR_FIRST_NAME</Key><Value>your spouse</Value></Entry>"
        "<Entry><Key>SPOUSE_HIS_HER</Key><Value>their</Value></Entry></StringToStringLookupTable>"
        "<StringToStringLookupTable name='TaxpayerPronouns'>"
        "<Entry><Key>TAXPAYER_PRONOUN_HE_SHE</Key><Value>you</Value></Entry></StringToStringLookupTable></T>");
    // The name is found by joining the dependent's path, the key from the reference and the
    // configured suffix. A reference to /Return/Dependent[@uuid='d1']/Age thus leads to
    // /Return/Dependent[@uuid='d1']/FirstName.
    source->values["/Return/Dependent[@uuid='d1']/FirstName"] = "Sam";
    source->values["/Return/Dependent[@uuid='d1']/Relationship"] = "son";
    ExplanationGenerationContextImpl context(&family, explanation.get(), &skipMap, &explanations, "/R/Total", tracer);
    const std::string sam = "/Return/Dependent[@uuid='d1']/Age";
    EXPECT_EQ(context.GetDependentText(FirstName, sam, false), "Sam");
    // The pronoun takes three steps: the relationship son selects SON_GENDER, which gives Male,
    // and that selects MALE_DEPENDENT_HE_SHE, which gives he.
    EXPECT_EQ(context.GetDependentText(HeShe, sam, false), "he");
    // With the last argument true the name replaces the pronoun, and the possessive form adds the
    // configured suffix to it.
    EXPECT_EQ(context.GetDependentText(HeShe, sam, true), "Sam");
    EXPECT_EQ(context.GetDependentText(HisHer, sam, true), "Sam's");
    try {
        // Once a dependent area is configured, a keyed reference outside it is an error. Without
        // one, the same reference reads "your dependent".
        context.GetDependentText(FirstName, "/Elsewhere[@uuid='d1']/Age", false);
        FAIL() << "a uuid outside the dependent areas";
    } catch (const qkn::InvalidStateException& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid Node ID used to look up dependent name. NodeID used is : /Elsewhere[@uuid='d1']/Age");
    }
    EXPECT_EQ(context.GetSpouseText(FirstName), "your spouse");
    // The fallback above is not remembered: a name entered later is found by the next call on the
    // same context.
    source->values["/Return/Spouse/FirstName"] = "Lee";
    EXPECT_EQ(context.GetSpouseText(FirstName), "Lee");
    EXPECT_EQ(context.GetSpouseText(HisHer), "their");
    // The table holds one entry, the one for he/she, and LastName is answered from it too. The
    // unknown form 42 gives an empty text.
    EXPECT_EQ(context.LookupTaxpayerPronoun(LastName), "you");
    EXPECT_EQ(context.LookupTaxpayerPronoun(42), "");
}

// A friendly phrase's "Value" shows the node's own value as a node value and an
// input's as an input value, each the value of the node it names.
TEST_F(GenerationContextTest, AFriendlyValueIsTheNodesOrTheInputs)
{
    ExplanationGenerator named;
    named.LoadExplanationTemplates("<T/>");
    // Both nodes get identical phrases, so a difference in the output can come from nothing but
    // the kind of value fragment.
    const std::string phrases = "<Phrases><Standard><Text>worth </Text><Value/></Standard><Blank><Text>none</Text></Blank>"
                                "</Phrases>";
    named.LoadFriendlyNames("<FriendlyNames><NameDefinition><ID>/R/Total</ID>" + phrases +
                            "</NameDefinition><NameDefinition><ID>/R/Plain</ID>" + phrases +
                            "</NameDefinition></FriendlyNames>");
    const auto total = RecordedExplanation(&named)
                           .Id("/R/Total")
                           .Value(Number(10))
                           .Input("/R/Plain", "Addends", Number(4), qkn::CALCULATED_NODE_KIND)
                           .Source(source)
                           .Build();
    ExplanationGenerationContextImpl context(&named, total.get(), &skipMap, &explanations, "/R/Total", tracer);
    EXPECT_EQ(context.GetValueFragmentKind(), 0) << "the node set's own context words no friendly text";
    // Joins the XML of the fragments. It uses EXPECT because the bare return inside ASSERT does
    // not compile in a function that returns a string.
    const auto words = [&](const std::string& id) {
        FragmentList fragments;
        EXPECT_TRUE(context.GetFriendlyTextFragments(id, Phrase, fragments)) << id;
        std::string xml;
        for (const auto& fragment : fragments)
            xml += qkn::test::WriteFragment(fragment);
        return xml;
    };
    // The total is the explained node itself, so its 10 is written as a NodeValue. Plain is one of
    // its inputs, so its 4 becomes an InputValue.
    EXPECT_EQ(words("/R/Total"), "<Text>worth </Text><NodeValue><Number>10.00</Number></NodeValue>");
    EXPECT_EQ(words("/R/Plain"), "<Text>worth </Text><InputValue><Number>4.00</Number></InputValue>");
}

} // namespace
