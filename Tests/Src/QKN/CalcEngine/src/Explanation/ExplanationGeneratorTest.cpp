/*
 * Checks how the generator loads its XML configuration and picks words from it: templates by node
 * ID or gist and scenario, friendly names, and look-up tables. Most tests load a small document
 * into the fixture's generator, record an explanation and read the first text of the chosen
 * template, so the wording tells which entry won. Templates and tables must be loaded before they
 * are asked for, and a second load adds to the first. The capturing logger shows when a fallback
 * or a duplicate is reported. The last tests cover a node filter and load every seed document of a
 * fuzz corpus.
 */
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace qkn::explanation;
using qkn::test::RecordedExplanation;

namespace {

// Builds one template entry. The key is inserted as raw XML, so it can hold a gist, a node ID or
// both. The extra text follows the element name directly and must start with a blank, as in "
// type='errorCheck'".
std::string Entry(const std::string& key, const std::string& scenario, const std::string& words,
                  const std::string& extra = "")
{
    return "<Explanation" + extra + ">" + key + "<Scenario>" + scenario + "</Scenario><Template><Text>" + words +
           "</Text></Template></Explanation>";
}

std::string Doc(const std::string& body)
{
    return "<ExplanationTemplates>" + body + "</ExplanationTemplates>";
}

class ExplanationGeneratorTest : public ::testing::Test {
protected:
    // The words of the template chosen for the explanation.
    std::string Chosen(const qkn::NodeExplanation& explanation, bool* specific = nullptr)
    {
        // FindTemplate sets this pointer even when it returns false, because it then supplies a
        // fallback. That is why it is used below without a null check.
        const ExplanationTemplate* chosen = nullptr;
        const bool found = generator.FindTemplate(explanation, chosen, tracer);
        if (specific != nullptr) {
            *specific = found;
        }
        // The templates chosen here hold plain text, so the context gets by without a skip map or
        // recorded explanations.
        ExplanationGenerationContextImpl context(&generator, &explanation, nullptr, nullptr, explanation.GetID(),
                                                 tracer);
        const auto text = chosen->GenerateExplanationText(explanation, context);
        // The cast is unchecked, so this helper suits templates whose first part is a text. With
        // no fragment at all, at() throws and the test fails.
        return static_cast<const TextFragment&>(*text->GetFragments().at(0)).GetText();
    }

    // Loads into the fixture's own generator, so what a test loaded before is still there and can
    // cause the failure. It catches the base exception, so callers compare the message and not the
    // type.
    std::string LoadFailure(const std::string& xml)
    {
        try {
            generator.LoadExplanationTemplates(xml);
        } catch (const qkn::CalcException& e) {
            return e.what();
        }
        return "loaded";
    }

    qkn::test::CapturingLogger logger;
    qkn::CalcTracer tracer{&logger, qkn::CalcRequestProperties(), "test"};
    ExplanationGenerator generator;
};

TEST_F(ExplanationGeneratorTest, ANodeIdWinsOverAGist)
{
    // The first entry carries both keys but is filed under the node ID alone. Were it also filed
    // under Sum, it would come first there and /R/Other would read "by node".
    generator.LoadExplanationTemplates(
        Doc(Entry("<NodeID>/R/T</NodeID><Gist>Sum</Gist>", "S", "by node") + Entry("<Gist>Sum</Gist>", "S", "by gist")));
    // The key is dropped before the match, so /R/T[@uuid='u1'] finds the entry for /R/T.
    const auto byNode = RecordedExplanation(&generator).Id("/R/T[@uuid='u1']").Gist("Sum").Scenario("S").Build();
    const auto other = RecordedExplanation(&generator).Id("/R/Other").Gist("Sum").Scenario("S").Build();
    EXPECT_EQ(Chosen(*byNode), "by node");
    EXPECT_EQ(Chosen(*other), "by gist");
    // Finding a specific template, by node or by gist, leaves no trace entry.
    EXPECT_TRUE(logger.records.empty());
}

TEST_F(ExplanationGeneratorTest, TheFirstOfTwoEntriesCountsAndTheSecondIsLogged)
{
    // Loading takes no tracer argument, so the generator needs one beforehand to report a
    // duplicate.
    generator.SetTracer(tracer);
    generator.LoadExplanationTemplates(
        Doc(Entry("<Gist>Sum</Gist>", "S", "first") + Entry("<Gist>Sum</Gist>", "S", "second")));
    EXPECT_EQ(Chosen(*RecordedExplanation(&generator).Id("/R/T").Gist("Sum").Scenario("S").Build()), "first");
    ASSERT_EQ(logger.records.size(), 1u);
    EXPECT_EQ(logger.records[0].level, qkn::WARN_LEVEL);
    EXPECT_NE(logger.records[0].text.find("Duplicate entries for name=Sum, scenario=S"), std::string::npos);
}

TEST_F(ExplanationGeneratorTest, OtherScenariosFallBackToAnyAnyWithATraceEntry)
{
    generator.LoadExplanationTemplates(Doc(Entry("<Gist>Sum</Gist>", "S", "sum") +
                                           Entry("<Gist>ANY_GIST</Gist>", "ANY_SCENARIO", "any")));
    // Starts as true so that the false checked below must have come from the search.
    bool specific = true;
    const auto explanation = RecordedExplanation(&generator).Id("/R/T").Gist("Sum").Scenario("OTHER").Build();
    EXPECT_EQ(Chosen(*explanation, &specific), "any");
    EXPECT_FALSE(specific);
    EXPECT_FALSE(generator.HasSpecificTemplate(*explanation));
    // The one entry belongs to the search made by Chosen. Asking HasSpecificTemplate, which also
    // found nothing, added none.
    ASSERT_EQ(logger.records.size(), 1u);
    EXPECT_EQ(logger.records[0].level, qkn::ERROR_LEVEL);
    EXPECT_NE(logger.records[0].text.find("NodeID=\"/R/T\""), std::string::npos);
    EXPECT_NE(logger.records[0].text.find("Using Any/Any template since we could not find a template."),
              std::string::npos);
}

TEST_F(ExplanationGeneratorTest, WithoutAnyAnyTheBuiltInDefaultSpeaks)
{
    // The document has no ANY_GIST entry, so the search for scenario OTHER ends at wording that
    // the generator brings along itself.
    generator.LoadExplanationTemplates(Doc(Entry("<Gist>Sum</Gist>", "S", "sum")));
    EXPECT_EQ(Chosen(*RecordedExplanation(&generator).Id("/R/T").Gist("Sum").Scenario("OTHER").Build()),
              "We can't get any more details right now.");
}

TEST_F(ExplanationGeneratorTest, AnErrorCheckFallsBackToItsGistsOrdinaryTemplate)
{
    // Entries for error checks are kept apart from ordinary ones of the same gist. The type
    // attribute is matched without regard to the case of its letters, as the third entry shows.
    generator.LoadExplanationTemplates(Doc(Entry("<Gist>Check</Gist>", "S", "ordinary") +
                                           Entry("<Gist>Check</Gist>", "E", "error check", " type='errorCheck'") +
                                           Entry("<Gist>Check</Gist>", "L", "letter case", " type='ErrorCheck'")));
    const auto check = [&](const std::string& scenario) {
        return RecordedExplanation(&generator)
            .Id("/R/C")
            .Gist("Check")
            .Scenario(scenario)
            .Kind(qkn::ERROR_CHECK_NODE_KIND)
            .Build();
    };
    // Scenario S has no error check entry, so the node takes the ordinary one for its gist. For E
    // and L it finds its own.
    EXPECT_EQ(Chosen(*check("S")), "ordinary");
    EXPECT_EQ(Chosen(*check("E")), "error check");
    EXPECT_EQ(Chosen(*check("L")), "letter case");
    // The fallback does not work the other way round: an ordinary node with the same gist and
    // scenario does not see the entry for error checks and ends at the built-in default.
    EXPECT_EQ(Chosen(*RecordedExplanation(&generator).Id("/R/C").Gist("Check").Scenario("E").Build()),
              "We can't get any more details right now.");
}

TEST_F(ExplanationGeneratorTest, WithADefaultTemplateOnlyASpecificTemplateWins)
{
    // A general template is loaded on purpose, to show that it does not count as specific and
    // gives way to the default passed in by the caller.
    generator.LoadExplanationTemplates(Doc(Entry("<Gist>ANY_GIST</Gist>", "ANY_SCENARIO", "any")));
    pugi::xml_document document;
    document.load_string("<Template><Text>scenario</Text></Template>");
    const ExplanationTemplate scenario(document.document_element());
    const auto explanation = RecordedExplanation(&generator).Id("/R/T").Gist("Sum").Scenario("X").Build();
    ExplanationGenerationContextImpl context(&generator, explanation.get(), nullptr, nullptr, "/R/T", tracer);
    const auto text = generator.GenerateExplanationText(*explanation, context, scenario, tracer);
    EXPECT_EQ(static_cast<const TextFragment&>(*text->GetFragments().at(0)).GetText(), "scenario");
    // The search for a specific template is still traced, although the caller's default then
    // supplies the words.
    EXPECT_EQ(logger.records.size(), 1u);
}

TEST_F(ExplanationGeneratorTest, FriendlyNamesWithoutDefinitionsAreTheLastStep)
{
    EXPECT_EQ(generator.GetFriendlyName("/Return/Income/Wages"), "Wages");
    EXPECT_EQ(generator.GetFriendlyName("Wages"), "Wages");
    // The name starts after the last slash, wherever that stands. A slash inside the key therefore
    // leaves b'], while a key without one stays part of the name, as the next line shows.
    EXPECT_EQ(generator.GetFriendlyName("/R/W2[@uuid='a/b']"), "b']");
    EXPECT_EQ(generator.GetFriendlyName("/R/Jobs[@uuid='u1']"), "Jobs[@uuid='u1']");
    const auto fragments = generator.GetFriendlyNameFragments("/Return/Income/Wages");
    ASSERT_EQ(fragments.size(), 1u);
    // A text made from the path has no ID, since no definition stands behind it.
    EXPECT_EQ(fragments[0]->GetID(), "");
    EXPECT_EQ(static_cast<const TextFragment&>(*fragments[0]).GetText(), "Wages");
}

// Which friendly text a node gets, and whether the list given is replaced,
// extended or left alone.
TEST_F(ExplanationGeneratorTest, FriendlyTextByFormAndWording)
{
    // Said has a name and phrases but no question, Quiet has a name alone, and Lost points to a
    // name template that does not exist. Loading accepts all three.
    generator.LoadFriendlyNames(
        "<FriendlyNames><NameDefinition><ID>/R/Said</ID><Name>said</Name>"
        "<Phrases><Standard><Text>the said amount</Text></Standard><Blank><Text>no amount</Text></Blank></Phrases>"
        "</NameDefinition><NameDefinition><ID>/R/Quiet</ID><Name>quiet</Name></NameDefinition>"
        "<NameDefinition><ID>/R/Lost</ID><Template>Gone</Template></NameDefinition></FriendlyNames>");
    const auto caller = RecordedExplanation(&generator)
                            .Id("/R/Total")
                            .Input("/R/Said", "A", qkn::test::Number(1))
                            .Input("/R/Quiet", "B", qkn::test::Number(2))
                            .Input("/R/Lost", "C", qkn::test::Number(3))
                            .Source(std::make_shared<qkn::test::MapSource>())
                            .Build();
    ExplanationGenerationContextImpl context(&generator, caller.get(), nullptr, nullptr, "/R/Total", tracer);
    // A phrase is added to the list, a name replaces it, and a form without an answer leaves it as
    // it was. Quiet has a definition but no question, so the answer is false. Undefined has no
    // definition at all, so even a question is answered with the last step of its path.
    struct Case {
        const char* id;
        int32_t form;
        bool answered;
        const char* words; // the list's texts after the call, which starts it as "old"
    } cases[] = {
        {"/R/Said", Phrase, true, "old|the said amount"},
        {"/R/Said", BaseName, true, "said"},
        {"/R/Said", Question, false, "old"},
        {"/R/Quiet", Phrase, true, "quiet"},
        {"/R/Quiet", Question, false, "old"},
        {"/R/Undefined", Question, true, "Undefined"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that the old text shows what this one call did to the list.
        FragmentList fragments{std::make_shared<TextFragment>("", "old")};
        EXPECT_EQ(generator.GetFriendlyText(c.id, *caller, context, c.form, fragments), c.answered) << c.id;
        std::string words;
        for (const auto& fragment : fragments)
            words += (words.empty() ? "" : "|") + static_cast<const TextFragment&>(*fragment).GetText();
        EXPECT_EQ(words, c.words) << c.id << " form " << c.form;
    }
    FragmentList fragments;
    try {
        // The unknown template is noticed when the name is used, not when the definitions are
        // loaded.
        generator.GetFriendlyText("/R/Lost", *caller, context, Phrase, fragments);
        FAIL() << "a missing name template was used";
    } catch (const qkn::InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "Unknown template Gone used by friendly name definition for /R/Lost");
    }
}

TEST_F(ExplanationGeneratorTest, LookupTables)
{
    // The two look-ups return different types, so they are wrapped in functions to pass through
    // the same check.
    const std::function<void()> lookups[] = {
        [&] { generator.LookupString("FilingStatusNames", "1"); },
        [&] { generator.LookupText("ExplanationInfrastructureStrings", "x"); },
    };
    for (const auto& lookup : lookups) {
        try {
            lookup();
            ADD_FAILURE() << "a look-up before the tables loaded";
        } catch (const qkn::ExplanationNotPossibleException& e) {
            EXPECT_STREQ(e.what(), "The Lookup Tables have not been successfully initialized. Explanation Not Possible");
        }
    }
    // Two loads in a row: the tables of the first document still answer after the second has added
    // its own.
    generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
    generator.LoadExplanationTemplates(Doc(
        "<StringToStringLookupTable name='Dup'><Entry><Key>k</Key><Value>one</Value></Entry>"
        "<Entry><Key>k</Key><Value>two</Value></Entry></StringToStringLookupTable>"
        "<StringToTextLookupTable name='DupText'><Entry><Key>k</Key><Value><Text>one</Text></Value></Entry>"
        "<Entry><Key>k</Key><Value><Text>two</Text></Value></Entry></StringToTextLookupTable>"
        "<StringToTextLookupTable name='Empty'/><StringToTextLookupTable name='Empty'/>"));
    EXPECT_EQ(generator.LookupString("FilingStatusNames", "2"), "married filing jointly");
    // An unknown key and an unknown table both give an empty string. An exception is kept for
    // tables that were not loaded.
    EXPECT_EQ(generator.LookupString("FilingStatusNames", "9"), "");
    EXPECT_EQ(generator.LookupString("NoTable", "1"), "");
    // Repeated keys are settled differently by the two kinds of table. The string table keeps the
    // last value, two, and the text table checked below keeps the first, one.
    EXPECT_EQ(generator.LookupString("Dup", "k"), "two");
    const auto text = generator.LookupText("DupText", "k");
    ASSERT_EQ(text.size(), 1u);
    const auto explanation = RecordedExplanation(&generator).Id("/R/T").Build();
    ExplanationGenerationContextImpl context(&generator, explanation.get(), nullptr, nullptr, "/R/T", tracer);
    // A text table returns fragment templates and not finished words, so an explanation and a
    // context are needed to read them.
    EXPECT_EQ(static_cast<const TextFragment&>(*text[0]->GenerateFragment(*explanation, context)).GetText(), "one");
    // A text table may be declared twice, as Empty is. A second string table of a known name is
    // refused, even when it is empty and comes from a later document.
    EXPECT_TRUE(generator.LookupText("Empty", "k").empty());
    EXPECT_EQ(LoadFailure(Doc("<StringToStringLookupTable name='Dup'/>")),
              "Lookup Table \"Dup\" already exists. Duplicate table names are not allowed.");
}

TEST_F(ExplanationGeneratorTest, ATemplateBlankStaysButATableTextsBlankGoes)
{
    // The same lone blank stands in a template and in a table entry, so the results differ by
    // place alone.
    generator.LoadExplanationTemplates(
        Doc("<Explanation><Gist>G</Gist><Scenario>S</Scenario><Template><Text> </Text></Template></Explanation>"
            "<StringToTextLookupTable name='T'><Entry><Key>k</Key><Value><Text> </Text></Value></Entry>"
            "</StringToTextLookupTable>"));
    EXPECT_EQ(Chosen(*RecordedExplanation(&generator).Id("/R/T").Gist("G").Scenario("S").Build()), " ");
    const auto explanation = RecordedExplanation(&generator).Id("/R/T").Build();
    ExplanationGenerationContextImpl context(&generator, explanation.get(), nullptr, nullptr, "/R/T", tracer);
    const auto text = generator.LookupText("T", "k");
    // The table's text keeps its fragment and loses just the blank inside it, so the list has one
    // empty text and is not empty.
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(static_cast<const TextFragment&>(*text[0]->GenerateFragment(*explanation, context)).GetText(), "");
}

// A gist definition is read with the parser's default options: a lone blank of its scenario template is no text
// (the loaded templates of the explanation document keep theirs).
TEST_F(ExplanationGeneratorTest, AGistScenarioTemplateDropsALoneBlank)
{
    const auto definition = qkn::GistDefinitionParser::GetInstance().Parse(
        "<G><Name>G</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType>"
        "<Scenarios><Scenario><ID>S</ID><Template><Text> </Text></Template></Scenario></Scenarios></G>");
    // The template is reached by reference through a scenario of the definition, so the definition
    // stays in scope until the text has been generated.
    const ExplanationTemplate& scenario = SharedTemplateFor(definition->GetScenarios().at("S"));
    const auto explanation = RecordedExplanation(&generator).Id("/R/T").Build();
    ExplanationGenerationContextImpl context(&generator, explanation.get(), nullptr, nullptr, "/R/T", tracer);
    const auto text = scenario.GenerateExplanationText(*explanation, context);
    ASSERT_EQ(text->GetFragments().size(), 1u);
    EXPECT_EQ(static_cast<const TextFragment&>(*text->GetFragments()[0]).GetText(), "");
}

TEST_F(ExplanationGeneratorTest, ConfigurationErrors)
{
    // Each row leaves out one required child. The messages name the entry by its gist or node ID,
    // or the table by its name, which is empty when the attribute is missing.
    struct Case {
        std::string xml;
        std::string message;
    };
    const Case cases[] = {
        {Doc("<Explanation><Scenario>S</Scenario><Template/></Explanation>"),
         "There is an <Explanation> node missing a <Gist> or <NodeID> child node."},
        {Doc("<Explanation><Gist>Sum</Gist><Template/></Explanation>"),
         "There is an <Explanation> node for Sum missing a <Scenario> child node."},
        {Doc("<Explanation><NodeID>/R/T</NodeID><Scenario>S</Scenario></Explanation>"),
         "The <Explanation> node for /R/T in scenario S is missing a <Template> child node."},
        {Doc("<StringToStringLookupTable name='T'><Entry><Key>k</Key></Entry></StringToStringLookupTable>"),
         "There is an <Entry> missing a <Key> or <Value> in Lookup Table \"T\""},
        {Doc("<StringToTextLookupTable><Entry><Value/></Entry></StringToTextLookupTable>"),
         "There is an <Entry> missing a <Key> or <Value> in Lookup Table \"\""},
    };
    for (const auto& c : cases) {
        // A new generator for each row keeps the entries of one document from affecting the next.
        ExplanationGenerator fresh;
        try {
            fresh.LoadExplanationTemplates(c.xml);
            ADD_FAILURE() << c.xml;
        } catch (const qkn::ExplanationInvalidConfigurationException& e) {
            // The expected message is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(ExplanationGeneratorTest, AFailedTemplatePartLeavesTheTablesUnread)
{
    // The unknown part stops the load before the table is read, although the table itself is well
    // formed.
    EXPECT_EQ(LoadFailure(Doc("<Explanation><Gist>G</Gist><Scenario>S</Scenario><Template><Bogus/></Template>"
                              "</Explanation><StringToStringLookupTable name='T'/>")),
              "Cannot recognize the explanation template by name : Bogus");
    EXPECT_FALSE(generator.AreLookupTablesLoaded());
    // After a failed load a look-up throws. An empty string would be mistaken for a missing key.
    EXPECT_THROW(generator.LookupString("T", "k"), qkn::ExplanationNotPossibleException);
}

TEST_F(ExplanationGeneratorTest, DamagedDocumentsFailWithTheParsersDetails)
{
    const std::string whole = qkn::test::ReadQknFixture("ExplanationTemplates.xml");
    // The cuts range from the first ten characters to all but the last five, so a loader that
    // accepted a nearly complete document would be noticed as well.
    for (const size_t cut : {size_t(10), whole.size() / 3, whole.size() / 2, whole.size() - 5}) {
        const std::string damaged = whole.substr(0, cut);
        ExplanationGenerator fresh;
        try {
            fresh.LoadExplanationTemplates(damaged);
            ADD_FAILURE() << "loaded a document cut at " << cut;
        } catch (const qkn::ExplanationInvalidConfigurationException& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match nowhere but at the start, so this
            // checks the prefix of the message.
            EXPECT_EQ(message.rfind("Cannot parse explanation template XML\nError description: ", 0), 0u) << message;
            EXPECT_NE(message.find("\nError offset: "), std::string::npos);
            // The message repeats the whole damaged document, so a reader can apply the reported
            // offset to it.
            EXPECT_NE(message.find("\nxml:\n" + damaged + "\n"), std::string::npos);
        }
    }
    // The description is the one pugixml gives for a closing tag that does not match its opening
    // tag.
    EXPECT_NE(LoadFailure("<A><B></A>").find("Start-end tags mismatch"), std::string::npos);
}

TEST(ExplanationNodeFilter, MatchesByValueAndTemplate)
{
    // A new filter lets a blank value without a template through. The settings then build on each
    // other, so the value filter still applies when the template filter is added.
    qkn::ExplanationNodeFilter filter;
    const auto blank = std::make_shared<qkn::StringValue>();
    const auto filled = qkn::test::Text("x");
    EXPECT_TRUE(filter.Matches(blank.get(), false));
    // This setting refuses the blank value and accepts the filled one, although both are passed
    // with the same second argument.
    filter.SetValueFilter(2);
    EXPECT_FALSE(filter.Matches(blank.get(), true));
    EXPECT_TRUE(filter.Matches(filled.get(), true));
    // The filled value passed a moment ago with the same arguments, so its refusal now comes from
    // the template filter.
    filter.SetTemplateFilter(2);
    EXPECT_FALSE(filter.Matches(filled.get(), true));
    filter.SetTemplateFilter(7);
    EXPECT_TRUE(filter.Matches(filled.get(), false));
}

} // namespace

namespace {

TEST(ExplanationTemplateSeeds, EverySeedOfTheFuzzTargetLoads)
{
    // The corpus is reached by going up two levels from the fixtures directory. If it is missing,
    // the directory iterator throws and the test fails.
    const std::filesystem::path corpus =
        std::filesystem::path(FV_FIXTURES_DIR) / ".." / ".." / "Fuzz" / "corpus" / "QknExplanationTemplatesFuzz";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Binary mode hands the bytes to the loader unchanged, with no translation of line ends.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // One generator for each seed, because a string table name used by two seeds would be
        // refused as a duplicate.
        ExplanationGenerator generator;
        EXPECT_NO_THROW(generator.LoadExplanationTemplates(text)) << entry.path();
        EXPECT_TRUE(generator.AreLookupTablesLoaded());
        ++seeds;
    }
    // With an empty directory the loop would check nothing and the test would pass, so at least
    // one seed is required.
    EXPECT_GT(seeds, 0);
}

} // namespace
