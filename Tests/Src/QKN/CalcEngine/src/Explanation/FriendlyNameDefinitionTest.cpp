/*
 * Checks friendly name definitions from a single XML element up to the output of a whole node set.
 * The first tests load one definition or name template through small string builders and ask which
 * wording list it picks for a value, using the number of pieces in the list as its mark. The next
 * ones cover skip-to records, both resolved against a recorded explanation and validated against a
 * node graph. The last ones load complete documents into a generator, where definitions and name
 * templates are joined, and finally read the title and phrase from an explained node.
 */
#include "Src/QKN/CalcEngine/src/Explanation/FriendlyNameDefinition.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"
#include "Tests/Fixtures/Qkn/W3TotalsGraph.h"

#include <gtest/gtest.h>

using namespace qkn;
using namespace qkn::explanation;

namespace {

// Each wording list has its own number of text pieces, so the count tells which was chosen.
std::string Pieces(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "<Text>w</Text>";
    return text;
}

// These constants are initialised from top to bottom, and the boolean and numeric sets append the
// blank list, so it has to come first.
const std::string kBlank = "<Blank>" + Pieces(1) + "</Blank>";
const std::string kStandard = "<Standard>" + Pieces(2) + "</Standard>";
const std::string kBoolean = "<True>" + Pieces(3) + "</True><False>" + Pieces(4) + "</False>" + kBlank;
const std::string kNumeric =
    "<Zero>" + Pieces(5) + "</Zero><One>" + Pieces(6) + "</One><Many>" + Pieces(7) + "</Many>" + kBlank;

// The XML document is destroyed on return while the definition lives on, so a definition must not
// depend on its nodes after construction. The parse check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value.
std::unique_ptr<FriendlyNameDefinition> Load(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    return std::make_unique<FriendlyNameDefinition>(document.first_child());
}

// Catching the base type lets one helper report several kinds of load failure by message. The
// result "loaded" makes an unexpected success show up as a mismatch.
std::string Failure(const std::string& xml)
{
    try {
        Load(xml);
    } catch (const CalcException& e) {
        return e.what();
    }
    return "loaded";
}

// The attributes are placed directly after the tag name, so the caller has to start them with a
// space.
std::string Definition(const std::string& body, const std::string& attributes = std::string())
{
    return "<NameDefinition" + attributes + "><ID>/R/N</ID>" + body + "</NameDefinition>";
}

// The number of the chosen list's templates; 0 when none is chosen.
size_t Chosen(const FriendlyNameDefinition& definition, int32_t form, const ValuePtr& value)
{
    FragmentTemplateList out;
    // A list that is chosen but empty also counts as 0, so this number alone does not tell it
    // apart from no choice.
    return definition.SelectPhrases(form, value, out) ? out.size() : 0;
}

} // namespace

TEST(FriendlyNameDefinition, WordingsChosenByValue)
{
    const auto boolean = Load(Definition("<BooleanPhrases>" + kBoolean + "</BooleanPhrases>"));
    const auto numeric = Load(Definition("<NumericPhrases>" + kNumeric + "</NumericPhrases>"));
    struct Case {
        const FriendlyNameDefinition* definition;
        ValuePtr value;
        size_t chosen;
        const char* what;
    };
    // Zero and One match exactly those values, so 0.5 and -1 both go to Many with its 7 pieces. A
    // blank value takes the blank list of 1 piece. A value of another type than the wordings gets
    // nothing, not a nearest match.
    const Case cases[] = {
        {boolean.get(), std::make_shared<BooleanValue>(true), 3, "true"},
        {boolean.get(), std::make_shared<BooleanValue>(false), 4, "false"},
        {boolean.get(), std::make_shared<BooleanValue>(), 1, "blank boolean"},
        {boolean.get(), std::make_shared<NumericValue>(5LL), 0, "a filled number with only boolean wordings"},
        {numeric.get(), std::make_shared<NumericValue>(0LL), 5, "0"},
        {numeric.get(), std::make_shared<NumericValue>(1LL), 6, "1"},
        {numeric.get(), std::make_shared<NumericValue>(2LL), 7, "2"},
        {numeric.get(), std::make_shared<NumericValue>("0.5", 2), 7, "0.5"},
        {numeric.get(), std::make_shared<NumericValue>(-1LL), 7, "-1"},
        {numeric.get(), std::make_shared<NumericValue>(), 1, "blank number"},
        {numeric.get(), std::make_shared<StringValue>("x"), 0, "a string on numeric wordings"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chosen(*c.definition, Phrase, c.value), c.chosen) << c.what;
    // Phrases and questions are separate forms, and a definition with phrases alone does not lend
    // them to a question.
    EXPECT_EQ(Chosen(*boolean, Question, std::make_shared<BooleanValue>(true)), 0u) << "no questions";
}

TEST(FriendlyNameDefinition, EmptyNumericWordingsFallToTheStandardChoice)
{
    // The three value elements are present but empty, and that is enough for the template to load.
    const auto definition = Load(
        "<NameTemplate><Name>T</Name><NumericQuestions><Zero/><One/><Many/>" + kBlank +
        "</NumericQuestions><Phrases>" + kStandard + kBlank + "</Phrases></NameTemplate>");
    EXPECT_TRUE(definition->IsNameTemplate());
    EXPECT_EQ(definition->GetTemplateName(), "T");
    // The value 3 belongs to Many, which is empty, and the question does not borrow the standard
    // list of the phrases: that would give 2. A blank value still finds its one piece.
    EXPECT_EQ(Chosen(*definition, Question, std::make_shared<NumericValue>(3LL)), 0u);
    EXPECT_EQ(Chosen(*definition, Question, std::make_shared<NumericValue>()), 1u);
    EXPECT_EQ(Chosen(*definition, Phrase, std::make_shared<NumericValue>(3LL)), 2u);
}

TEST(FriendlyNameDefinition, PhrasesAndQuestionsOfDifferentFamiliesMayStandTogether)
{
    const auto definition = Load(Definition("<Phrases>" + kStandard + kBlank + "</Phrases><NumericQuestions>" +
                                            kNumeric + "</NumericQuestions>"));
    // The same value 1 gives 2 pieces as a phrase, from the standard list, and 6 as a question,
    // from One. Mixing families is refused when both serve the same form, as the failure below
    // shows.
    EXPECT_EQ(Chosen(*definition, Phrase, std::make_shared<NumericValue>(1LL)), 2u);
    EXPECT_EQ(Chosen(*definition, Question, std::make_shared<NumericValue>(1LL)), 6u);
    EXPECT_EQ(Failure(Definition("<Phrases>" + kStandard + kBlank + "</Phrases><NumericPhrases>" + kNumeric +
                                 "</NumericPhrases>")),
              "The id /R/N has more than one type of phrase defined in the friendly name file");
}

TEST(FriendlyNameDefinition, ReadingRules)
{
    // Naming a template switches off the definition's own wordings, so the two standard pieces are
    // not found, though its own name is kept.
    const auto templated = Load(Definition("<Name>box 4</Name><Template>Amounts</Template><Phrases>" + kStandard +
                                           kBlank + "</Phrases>"));
    EXPECT_TRUE(templated->UsesNameTemplate());
    EXPECT_EQ(templated->GetName(), "box 4");
    EXPECT_EQ(Chosen(*templated, Phrase, std::make_shared<NumericValue>(1LL)), 0u) << "the phrases are ignored";

    // An empty ID element is accepted and gives an empty id. Leaving the element out is an error,
    // as in the first row of the table below.
    EXPECT_EQ(Load("<NameDefinition><ID/></NameDefinition>")->GetId(), "");
    // The attribute is read as a flag: "X" is true and an empty value is false. Other words such
    // as "yes" are not taken as false but throw a conversion error, checked at the end of this
    // test.
    EXPECT_TRUE(Load(Definition("", " doNotExplain=\"X\""))->DoNotExplain());
    EXPECT_FALSE(Load(Definition("", " doNotExplain=\"\""))->DoNotExplain());

    // A wording group must be complete: the standard list without a blank one fails, and so does a
    // blank list without True and False. A skip-to scenario needs an ID and a target, and the
    // target may be a role or a pertinent node but not both.
    const std::pair<std::string, std::string> failures[] = {
        {"<NameDefinition><Name>n</Name></NameDefinition>",
         "There is an <NameDefinition> missing a <ID> tag in the friendly name file"},
        {"<NameTemplate/>", "There is a <NameTemplate> missing a <Name> tag in the friendly name file"},
        {"<Other/>", "Unexpected tag in the friendly name file: Other"},
        {Definition("<Phrases>" + kStandard + "</Phrases>"),
         "The id /R/N is missing phrases in <Phrases> in the friendly name file"},
        {Definition("<BooleanQuestions>" + kBlank + "</BooleanQuestions>"),
         "The id /R/N is missing questions in <BooleanQuestions> in the friendly name file"},
        {Definition("<SkipToScenarios><Scenario><SkipTo><Role>A</Role></SkipTo></Scenario></SkipToScenarios>"),
         "The id /R/N is missing an ID for a SkipTo Scenario in the friendly names file"},
        {Definition("<SkipToScenarios><Scenario><ID>S</ID></Scenario></SkipToScenarios>"),
         "The id /R/N is missing a SkipTo for scenario S in the friendly names file"},
        {Definition("<SkipToScenarios><Scenario><ID>S</ID><SkipTo><Role>A</Role><PertinentDataNodeID>P"
                    "</PertinentDataNodeID></SkipTo></Scenario></SkipToScenarios>"),
         "The id /R/N cannot have both Role and PertinentDataNodeID in SkipTo in the friendly names file"},
    };
    for (const auto& [xml, message] : failures)
        EXPECT_EQ(Failure(xml), message) << xml;
    EXPECT_THROW(Load(Definition("", " doNotExplain=\"yes\"")), ConversionException);
}

TEST(FriendlyNameDefinition, TheFirstSkipToRecordOfAScenarioIsUsed)
{
    // Scenario S has two records on purpose. Role First leads to /R/A and role Second to /R/B, so
    // the target shows which record was used.
    const auto definition = Load(Definition(
        "<SkipToScenarios><Scenario><ID>S</ID><SkipTo><Role>First</Role></SkipTo></Scenario>"
        "<Scenario><ID>S</ID><SkipTo><Role>Second</Role></SkipTo></Scenario>"
        "<Scenario><ID>P</ID><SkipTo><PertinentDataNodeID>Chosen</PertinentDataNodeID></SkipTo></Scenario>"
        "</SkipToScenarios>"));
    auto explanation = qkn::test::RecordedExplanation(nullptr)
                           .Id("/R/N")
                           .Scenario("S")
                           .Input("/R/A", "First", qkn::test::Number(1))
                           .Input("/R/B", "Second", qkn::test::Number(2))
                           .Pertinent("Chosen", "/R/B")
                           .Build();
    std::string target;
    ASSERT_TRUE(definition->FindSkipToTarget(*explanation, target));
    EXPECT_EQ(target, "/R/A");
    // The scenario is read from the explanation at each call, so changing it is enough to reach
    // the record for P, which goes through the pertinent node instead of a role.
    explanation->SetScenario("P");
    ASSERT_TRUE(definition->FindSkipToTarget(*explanation, target));
    EXPECT_EQ(target, "/R/B");
    explanation->SetScenario("Other");
    EXPECT_FALSE(definition->FindSkipToTarget(*explanation, target));
}

TEST(FriendlyNameDefinition, SkipToRecordsAreCheckedAgainstTheGist)
{
    qkn::test::W3TotalsGraph graph;
    // The text is left open after the SkipToScenarios tag, and the lambda below closes both
    // elements.
    const std::string wages = "<NameDefinition><ID>/Return/ReturnData/IRSW3/WagesAmt</ID><SkipToScenarios>";
    // The explicit return type copies the message into a string. A deduced type would be a plain
    // character pointer into an exception that is gone once the handler ends.
    const auto check = [&](const std::string& scenarios) -> std::string {
        try {
            Load(wages + scenarios + "</SkipToScenarios></NameDefinition>")->ValidateSkipToScenarios(graph.set);
        } catch (const ExplanationInvalidConfigurationException& e) {
            return e.what();
        }
        return "valid";
    };
    // Addends is a known role of scenario Sum, but it may hold several inputs or none, and a skip
    // needs a single target. Loading cannot see this, so it is found by validating against the
    // graph.
    EXPECT_EQ(check("<Scenario><ID>Sum</ID><SkipTo><Role>Addends</Role></SkipTo></Scenario>"),
              "Role Addends referenced in SkipToScenarios for node /Return/ReturnData/IRSW3/WagesAmt in the "
              "friendly names file may not have exactly one input");
    EXPECT_EQ(check("<Scenario><ID>Nothing</ID><SkipTo><Role>Addends</Role></SkipTo></Scenario>"),
              "Unknown scenario Nothing referenced in SkipToScenarios for node /Return/ReturnData/IRSW3/WagesAmt in "
              "the friendly names file");
    EXPECT_EQ(check("<Scenario><ID>Sum</ID><SkipTo><Role>Nope</Role></SkipTo></Scenario>"),
              "Unknown role Nope referenced in SkipToScenarios for node /Return/ReturnData/IRSW3/WagesAmt in the "
              "friendly names file");
    EXPECT_EQ(check(""), "valid");
}

namespace {

const std::string kBox4 = "/Return/ReturnData/IRSW3/SocialSecurityTaxAmt";

// Puts one Versions element in front of the entries, so callers supply just definitions and
// templates.
std::string FriendlyNames(const std::string& entries)
{
    return "<FriendlyNames><Versions/>" + entries + "</FriendlyNames>";
}

// The first definition uses a template that appears later in the document, and a second definition
// repeats the same ID. The tests below expect the first name to win and the template to be found
// regardless of order.
const std::string kBox4Names = FriendlyNames(
    "<NameDefinition><ID>" + kBox4 + "</ID><Name>social security tax withheld (box 4)</Name>"
    "<Template>Amount</Template></NameDefinition>"
    "<NameDefinition><ID>" + kBox4 + "</ID><Name>second</Name></NameDefinition>"
    "<NameTemplate><Name>Amount</Name><NumericPhrases><Zero><Text>no tax</Text></Zero>"
    "<One><Text>one dollar</Text></One><Many><Text>the tax withheld</Text></Many><Blank><Text>no entry</Text></Blank>"
    "</NumericPhrases></NameTemplate>");

} // namespace

TEST(FriendlyNames, TheGeneratorWordsANodeByItsDefinitionAndTemplate)
{
    ExplanationGenerator generator;
    generator.LoadFriendlyNames(kBox4Names);
    // The lookup ignores the instance predicate in square brackets. A path without a definition
    // falls back to its last step, so /R/Other becomes "Other".
    EXPECT_EQ(generator.GetFriendlyName(kBox4 + "[@uuid='u1']"), "social security tax withheld (box 4)");
    EXPECT_EQ(generator.GetFriendlyName("/R/Other"), "Other");
    const auto explanation =
        qkn::test::RecordedExplanation(&generator)
            .Id(kBox4)
            .Value(qkn::test::Number(3794))
            .Source(std::make_shared<qkn::test::MapSource>())
            .Build();
    qkn::test::WordingContext context(&generator, *explanation);
    ExplanationText phrase;
    // The last argument selects the phrase when true and the question when false. The value 3794
    // is neither 0 nor 1, so the template's Many wording is expected. The template has no
    // questions, so the second call returns false.
    ASSERT_TRUE(explanation->GetPhraseOrQuestion(phrase, context, true));
    ASSERT_EQ(phrase.GetFragments().size(), 1u);
    EXPECT_EQ(qkn::test::WriteFragment(phrase.GetFragments()[0]), "<Text>the tax withheld</Text>");
    ExplanationText question;
    EXPECT_FALSE(explanation->GetPhraseOrQuestion(question, context, false)) << "no questions";
}

TEST(FriendlyNames, DocumentFailures)
{
    ExplanationGenerator generator;
    try {
        generator.LoadFriendlyNames("<FriendlyNames>");
        FAIL() << "parsed";
    } catch (const ExplanationInvalidConfigurationException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot parse friendly name XML\n", 0), 0u) << e.what();
    }
    // The helper has already written a Versions element at the front, so this document has another
    // one after a template, and that is refused.
    EXPECT_THROW(generator.LoadFriendlyNames(FriendlyNames("<NameTemplate><Name>A</Name></NameTemplate><Versions/>")),
                 ExplanationInvalidConfigurationException);
    try {
        generator.LoadFriendlyNames(FriendlyNames("stray<NameTemplate><Name>B</Name></NameTemplate>"));
        FAIL() << "stray text accepted";
    } catch (const ExplanationInvalidConfigurationException& e) {
        // Stray text is a node without a name, so nothing follows the colon.
        EXPECT_STREQ(e.what(), "Unexpected tag in the friendly name file: ");
    }

    qkn::test::W3TotalsGraph graph;
    ExplanationGenerator unknown;
    // Loading accepts a reference to a template that does not exist. The error appears when the
    // names are validated, which is why this call stands outside the try block.
    unknown.LoadFriendlyNames(FriendlyNames("<NameDefinition><ID>/R/N</ID><Template>Missing</Template></NameDefinition>"));
    try {
        unknown.ValidateFriendlyNames(graph.set);
        FAIL() << "unknown template accepted";
    } catch (const ExplanationInvalidConfigurationException& e) {
        EXPECT_STREQ(e.what(), "Unknown template Missing used by friendly name definition for /R/N");
    }
}

TEST(FriendlyNames, TheNodeSetExplainsWithThem)
{
    qkn::test::W3TotalsGraph graph("", "", kBox4Names);
    std::string out;
    graph.set.ExplainNode(qkn::test::W3Return({"<IRSW2 uuid=\"u1\"><SocialSecurityTaxAmt>3794.40</SocialSecurityTaxAmt></IRSW2>"}),
                          kBox4, ExplanationOptions{}, out, CalcRequestProperties());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(out.c_str())) << out;
    // In pugixml a missing child gives an empty node whose values are empty strings, so an absent
    // element fails the comparisons below instead of crashing.
    const pugi::xml_node explanation = document.child("NodeExplanations").child("NodeExplanation");
    // The title starts with a capital although the name is defined in lower case. The amount
    // 3794.40 again takes the Many wording for the phrase.
    EXPECT_STREQ(explanation.child_value("Title"), "Social security tax withheld (box 4)") << out;
    EXPECT_STREQ(explanation.child("Phrase").child_value("Text"), "the tax withheld") << out;
}
