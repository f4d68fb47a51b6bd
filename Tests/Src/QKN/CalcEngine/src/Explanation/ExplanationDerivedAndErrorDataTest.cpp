// A base gist's reports renamed for its derived gist, and the error data
// texts of error-check nodes over the W-3 totals graph.
#include "Src/QKN/CalcEngine/src/Explanation/DerivedNodeExplanationContext.h"

#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"
#include "Src/QKN/CalcEngine/src/Explanation/ErrorCheckEntries.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"
#include "Tests/Fixtures/Qkn/W3TotalsGraph.h"

#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>

namespace {

using qkn::test::Number;

// Runs the callable and hands back the what() text of a std::exception. When nothing is thrown it
// returns a marker, so a comparison with an expected message fails visibly instead of passing. An
// exception of another type is not caught here.
std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// Each test gets a fresh explanation recorded under the derived gist's name, plus a mapping that
// ties its names to those of the base gist "Percentage".
class DerivedContextTest : public ::testing::Test {
protected:
    DerivedContextTest()
    {
        mapping.baseGist = "Percentage";
        // Each pair holds the derived name first and the base name second. "Base" is listed twice
        // on purpose, so the order of the pairs matters: a report under "Base" lands on SSWAGES
        // and OtherWages gets nothing.
        mapping.pertinentDataMappings = {{"SSWAGES", "Base"}, {"OtherWages", "Base"}, {"SSRATE", "Rate"}};
        mapping.scenarioMappings = {{"SS_TAX_DUE", "PERCENT_OF_BASE"}};
        recorded->SetGistName("SocialSecurityTaxDue");
    }

    // Must stay declared ahead of recorded, whose initializer takes its address. Members are
    // initialized in declaration order, and the constructor body then relies on recorded being
    // built already.
    qkn::explanation::ExplanationGenerator generator;
    std::shared_ptr<qkn::NodeExplanationImpl> recorded =
        qkn::test::RecordedExplanation(&generator).Id("/Return/ReturnData/IRSW2/SocialSecurityTaxAmt").Build();
    qkn::DerivedGistMapping mapping;
};

TEST_F(DerivedContextTest, TheBaseGistsNamesBecomeTheDerivedGists)
{
    // The wrapper works on recorded itself, so everything reported below through derived can be
    // read back from recorded.
    qkn::DerivedNodeExplanationContext derived(*recorded, mapping);
    derived.SetScenario("PERCENT_OF_BASE");
    derived.AddPertinentData("Base", "52345.00");
    derived.AddNamedValue("Rate", std::make_shared<qkn::NumericValue>(std::string("6.2"), 1));
    // No pair in the mapping has "Unmapped" as its base name, so the entry is left out without an
    // error. An unmapped scenario, by contrast, throws.
    derived.AddPertinentData("Unmapped", "dropped");
    // The base gist announcing its own name must not replace the one set by the fixture; the
    // recorded gist is still SocialSecurityTaxDue afterwards.
    derived.SetGistName("Percentage");
    derived.SetValue(std::make_shared<qkn::NumericValue>(std::string("3245.39"), 2));

    EXPECT_EQ(recorded->GetScenario(), "SS_TAX_DUE");
    // Reading through the wrapper also gives the derived name, not the PERCENT_OF_BASE that was
    // passed in.
    EXPECT_EQ(derived.GetScenario(), "SS_TAX_DUE");
    EXPECT_EQ(recorded->GetGist(), "SocialSecurityTaxDue");
    // The first mapping of "Base" decides.
    EXPECT_EQ(recorded->GetAllPertinentData(),
              (std::map<std::string, std::string>{{"SSRATE", "6.2"}, {"SSWAGES", "52345.00"}}));
    EXPECT_EQ(recorded->GetValue()->ToString(), "3245.39");
    EXPECT_TRUE(derived.IsExplaining());
    // Node ID lookups are answered as the wrapped context answers them.
    EXPECT_EQ(derived.GetExplanationNodeIDForInputNodeID("/A"), recorded->GetExplanationNodeIDForInputNodeID("/A"));

    // The derived gist's own template reads the derived names.
    generator.LoadExplanationTemplates(
        "<ExplanationTemplates><Explanation><Gist>SocialSecurityTaxDue</Gist><Scenario>SS_TAX_DUE</Scenario>"
        "<Template><PertinentData>SSRATE</PertinentData><Text>% of </Text><PertinentData>SSWAGES</PertinentData>"
        "<Text> is </Text><NodeValue/><Text>.</Text></Template></Explanation></ExplanationTemplates>");
    // The wording is done on recorded, not on the wrapper. The template asks for SSRATE and
    // SSWAGES, so the sentence comes out right only if the values 6.2 and 52345.00 were stored
    // under those names.
    qkn::test::WordingContext wording(&generator, *recorded);
    const auto text = recorded->GenerateExplanationText(
        wording, qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr), qkn::CalcRequestProperties(), "test"));
    EXPECT_EQ(qkn::explanation::GetExplanationPlainText(text->GetFragments()), "6.2% of 52345.00 is 3245.39.");
}

// Records the input lists it is handed, to see that the wrapper passes them on whole.
class InputListRecorder final : public qkn::NodeExplanationContext {
public:
    bool IsExplaining() const override { return true; }
    void SetScenario(const std::string&) override {}
    void SetExplanationSkipTo(const std::string&) override {}
    using qkn::NodeExplanationContext::AddPertinentData;
    // The using declaration above keeps the base class's other AddPertinentData overloads visible,
    // which this override would otherwise hide. Assigning by key means that a later write replaces
    // an earlier one.
    void AddPertinentData(const std::string& key, const std::string& value) override { texts[key] = value; }
    // Kept apart from texts, so a test can tell a list of input IDs that arrived whole from one
    // that was turned into text on the way.
    void AddPertinentDataFromInputs(const std::string& key, const std::vector<std::string>& ids) override
    {
        lists[key] = ids;
    }
    void AddNamedValue(const std::string&, qkn::ValuePtr) override {}
    void SetMultiCopyLevels(const MultiCopyKeys&) override {}
    void SetGistName(const std::string&) override {}
    void SetInputs(const std::vector<qkn::InputNodeDataPtr>&) override {}
    void SetValue(qkn::ValuePtr) override {}
    void CompletedCalculation(qkn::ValuePtr, const qkn::IGistProxy&) override {}
    NodeExplanationContext& GetSubExplanation(const std::string&) override { return *this; }
    NodeExplanationContext& AddSubExplanation(const std::string&, const std::string&,
                                              const std::vector<qkn::InputNodeDataPtr>&) override
    {
        return *this;
    }
    std::string GetExplanationNodeIDForInputNodeID(const std::string& id) const override { return id; }
    std::string GetScenario() const override { return {}; }

    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::string>> lists;
};

// "Base" with two IDs arrives as one SSWAGES entry holding both in order, while the list for
// "Unmapped" never reaches the caller. The empty texts map shows that the wrapper did not resolve
// the IDs itself.
TEST_F(DerivedContextTest, InputListsReachTheCallerUnderTheDerivedName)
{
    InputListRecorder caller;
    qkn::DerivedNodeExplanationContext derived(caller, mapping);
    derived.AddPertinentDataFromInputs("Base", {"/A", "/B"});
    derived.AddPertinentDataFromInputs("Unmapped", {"/C"});
    EXPECT_EQ(caller.lists, (std::map<std::string, std::vector<std::string>>{{"SSWAGES", {"/A", "/B"}}}));
    EXPECT_TRUE(caller.texts.empty());

    // Every other form is renamed the same way; what the derived gist does not map is dropped.
    qkn::NodeExplanationContext& context = derived;
    const qkn::NumericValue amount(std::string("10.6"), 2);
    context.AddPertinentData("Rate", std::make_shared<qkn::NumericValue>(std::string("6.2"), 1));
    // The rounder is applied before the text is stored: 10.6 in whole dollars becomes "11".
    // Without a rounder the same value, having two decimal places, is stored further down as
    // "10.60".
    context.AddPertinentData("Base", amount, *qkn::RounderFactory::GetInstance().GetDollarsRounder());
    context.AddPertinentDataList("Unmapped", {"x"});
    EXPECT_EQ(caller.texts, (std::map<std::string, std::string>{{"SSRATE", "6.2"}, {"SSWAGES", "11"}}));
    // The cast selects the overload that takes a Value by reference. It writes to SSRATE a second
    // time, so "6.2" from above gives way to "10.60".
    context.AddPertinentData("Rate", static_cast<const qkn::Value&>(amount));
    EXPECT_EQ(caller.texts.at("SSRATE"), "10.60") << "the caller keeps the last write of its own";
    // The wrapper has no setting of its own here; it reports whatever the caller's IsExplaining
    // says.
    EXPECT_EQ(context.IsExplanationEnabled(), caller.IsExplaining());
}

// A base gist may only report through the wrapper. It can't name a scenario the derived gist has
// no name for, nor set inputs or build sub-explanations.
TEST_F(DerivedContextTest, UnmappedScenariosAndTreeBuildingAreRefused)
{
    qkn::DerivedNodeExplanationContext derived(*recorded, mapping);
    // Set directly on recorded as a marker. Finding it unchanged after the refused call shows that
    // the mapping is looked up before anything is written.
    recorded->SetScenario("BEFORE");
    // Caught by hand, not through Failure, so that the exception's type is checked along with its
    // text. FAIL leaves the test at once if nothing is thrown.
    try {
        derived.SetScenario("NOT_MAPPED");
        FAIL() << "an unmapped scenario";
    } catch (const qkn::UnknownScenarioException& e) {
        EXPECT_STREQ(e.what(), "Scenario NOT_MAPPED of base gist Percentage is not mapped");
    }
    EXPECT_EQ(recorded->GetScenario(), "BEFORE");
    EXPECT_EQ(Failure([&] { derived.SetInputs({}); }), "SetInputs not supported on DerivedNodeExplanationContext");
    EXPECT_EQ(Failure([&] { derived.GetSubExplanation("c"); }),
              "GetSubExplanation not supported on DerivedNodeExplanationContext");
    EXPECT_EQ(Failure([&] { derived.AddSubExplanation("c", "Sum", {}); }),
              "AddSubExplanation not supported on DerivedNodeExplanationContext");
    // Failure compares only the message, so the exception type is checked separately.
    EXPECT_THROW(derived.SetInputs({}), qkn::InvalidStateException);

    // Wrapping does not turn explaining on: around a context that does not explain, the wrapper
    // says false as well.
    qkn::NoExplanationContext none;
    qkn::DerivedNodeExplanationContext quiet(none, mapping);
    EXPECT_FALSE(quiet.IsExplaining());
}

// RunWithDerivedNames either passes the caller's context straight to the callback or puts a
// wrapper in between. The callback reports a scenario missing from the mapping, which makes the
// two paths easy to tell apart: one stores the name, the other throws.
TEST_F(DerivedContextTest, OnlyAnExplainingCallerIsWrapped)
{
    const auto base = [](qkn::NodeExplanationContext& context) {
        context.SetScenario("NOT_MAPPED");
        context.AddPertinentData("Base", "1.00");
    };
    // This context is handed to the callback as it is. NOT_MAPPED and "Base" therefore arrive
    // under the base gist's names, and the mapping is not consulted.
    qkn::ScenarioRecorder quiet;
    qkn::RunWithDerivedNames(quiet, mapping, base);
    EXPECT_EQ(quiet.GetScenario(), "NOT_MAPPED");
    // Has to stop the test on a wrong size, since the next line indexes the first entry.
    ASSERT_EQ(quiet.GetPertinentData().size(), 1u);
    EXPECT_EQ(quiet.GetPertinentData()[0].first, "Base");

    // The same callback now meets an explaining caller, gets the wrapper, and fails on its first
    // call.
    EXPECT_THROW(qkn::RunWithDerivedNames(*recorded, mapping, base), qkn::UnknownScenarioException);
    qkn::RunWithDerivedNames(*recorded, mapping, [](qkn::NodeExplanationContext& context) {
        // Confirms the type of context the callback receives; the scenario check after the run
        // then shows that its writes reach recorded.
        EXPECT_NE(dynamic_cast<qkn::DerivedNodeExplanationContext*>(&context), nullptr);
        context.SetScenario("PERCENT_OF_BASE");
    });
    EXPECT_EQ(recorded->GetScenario(), "SS_TAX_DUE");
}

// Reads the whole file unchanged, in binary mode so that line ends are not translated.
// FV_SAMPLE_QKN_DIR has to be defined by the build. A file that can't be opened yields an empty
// string here, so the trouble shows up only in later steps.
std::string SampleTemplates()
{
    std::ifstream in(std::string(FV_SAMPLE_QKN_DIR) + "/explanation-templates.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Words an explanation with a fixed set of node phrases. The phrases cover only the /R/ nodes of
// the list cases; the tax cases use other IDs and get their sentences from the sample's templates.
std::string Worded(qkn::explanation::ExplanationGenerator& generator, const qkn::NodeExplanationImpl& explanation)
{
    qkn::test::WordingContext wording(&generator, explanation);
    wording.phrases = {{"/R/Total", "Total"}, {"/R/A", "A"}, {"/R/B", "B"}, {"/R/C", "C"}};
    const auto text = explanation.GenerateExplanationText(
        wording, qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr), qkn::CalcRequestProperties(), "test"));
    return qkn::explanation::GetExplanationPlainText(text->GetFragments());
}

// The tax defaults and the amounts kept as entered over them, in the sample's words, and inline
// lists joined with the sample's separators.
TEST(SampleExplanations, TaxDefaultsAmountsAsEnteredAndInlineSeparators)
{
    qkn::explanation::ExplanationGenerator generator;
    generator.LoadExplanationTemplates(SampleTemplates());
    struct Case {
        std::string gist;
        std::string scenario;
        std::string expected;
    };
    // Shared by the first two cases. The other two use a scenario named like the gist, which
    // selects the sentence with the rate and the wages.
    const std::string entered = "USED_USER_INPUT_DEFAULT_ASSIGN";
    // The plain text of the wages' link runs its target and its value together.
    for (const Case& c : {Case{"SocialSecurityTaxDue", entered, "Box 4 is the amount as entered, 3245.39."},
                          Case{"MedicareTaxDue", entered, "Box 6 is the amount as entered, 3245.39."},
                          Case{"SocialSecurityTaxDue", "SocialSecurityTaxDue",
                               "Box 4 is 6.2% of box 3, /Return/ReturnData/IRSW2/WagesAmt52345.00: 3245.39."},
                          Case{"MedicareTaxDue", "MedicareTaxDue",
                               "Box 6 is 1.45% of box 5, /Return/ReturnData/IRSW2/WagesAmt52345.00: 3245.39."}}) {
        // Node ID, wages input and value are the same for all four cases, so any difference in the
        // text comes from the gist and scenario alone.
        const auto kept = qkn::test::RecordedExplanation(&generator)
                              .Id("/Return/ReturnData/IRSW2/TaxAmt")
                              .Gist(c.gist)
                              .Scenario(c.scenario)
                              .Input("/Return/ReturnData/IRSW2/WagesAmt", "Wages",
                                     std::make_shared<qkn::NumericValue>(std::string("52345.00"), 2))
                              .Value(std::make_shared<qkn::NumericValue>(std::string("3245.39"), 2))
                              .Build();
        EXPECT_EQ(Worded(generator, *kept), c.expected) << c.gist << " " << c.scenario;
    }

    // Loaded into the same generator after the sample. This document defines no separators, so the
    // ones loaded before must still be in force for the lists below.
    generator.LoadExplanationTemplates("<ExplanationTemplates><Explanation><Gist>Sum</Gist><Scenario>Sum</Scenario>"
                                       "<Template><NodeName/><Text> is the sum of </Text><InputNameListInline>Addends"
                                       "</InputNameListInline><Text>.</Text></Template></Explanation>"
                                       "</ExplanationTemplates>");
    struct ListCase {
        std::vector<std::string> inputs;
        std::string expected;
    };
    // One input needs no separator, two are joined by "and" alone, and from three on there are
    // commas with one before the "and".
    for (const ListCase& c : {ListCase{{"/R/A"}, "Total is the sum of A."},
                              ListCase{{"/R/A", "/R/B"}, "Total is the sum of A and B."},
                              ListCase{{"/R/A", "/R/B", "/R/C"}, "Total is the sum of A, B, and C."}}) {
        qkn::test::RecordedExplanation sum(&generator);
        // The value is the same for every list length because the Sum template does not print it.
        sum.Id("/R/Total").Gist("Sum").Scenario("Sum").Value(Number(3));
        for (const std::string& input : c.inputs)
            sum.Input(input, "Addends", Number(1));
        EXPECT_EQ(Worded(generator, *sum.Build()), c.expected);
    }
}

// A node that calculates no value.
class SilentNode : public qkn::Node {
public:
    SilentNode() : Node("/Return/ReturnData/Silent") {}
    // Leaves the result empty, which lets a test tell a node without a value from an entry that
    // has no node at all.
    void Calculate(qkn::ValuePtr& result, qkn::DataModel&) override { result.reset(); }
    void Accept(qkn::NodeVisitor&) override {}
};

// Walks through the three kinds of entry: a fixed text, the value of another node, and a node's
// explanation. Calls that make no sense for a kind throw an error naming the method and the class.
TEST(ErrorDataEntries, EachKindGivesItsText)
{
    const std::string wages = "/Return/ReturnData/IRSW2/WagesAmt";
    const std::string copyA = "11111111-1111-4111-8111-111111111111";
    const std::string copyB = "22222222-2222-4222-8222-222222222222";
    qkn::test::W3TotalsGraph graph;
    const auto run = graph.Explain(qkn::test::W3Return({qkn::test::W2Copy(copyA, "52345.00", "6120.00"),
                                                        qkn::test::W2Copy(copyB, "41876.50", "4550.00")}),
                                   "/Return/ReturnData/IRSW3/WagesAmt");
    // A reference into run, which must therefore live as long as the model is used.
    qkn::DataModel& model = *run.model;
    // Taken from the graph's node set, not from the run. That is why the same node can be used
    // further down with the model of a second run.
    qkn::CalculatedNode& total = graph.set.GetCalculatedNode("/Return/ReturnData/IRSW3/WagesAmt");

    qkn::ErrorCheckNodeMetaDataEntryValue fixed("Box 1 is wrong.");
    EXPECT_EQ(fixed.GetValueText(model, total, {}), "Box 1 is wrong.");
    // A fixed text ignores the copy it is asked for.
    EXPECT_EQ(fixed.GetValueText(model, total, {copyA}), "Box 1 is wrong.");
    EXPECT_FALSE(fixed.ReferencesInputNode());
    EXPECT_EQ(Failure([&] { fixed.GetInputNodeID(); }), "GetInputNodeID not supported in ErrorCheckNodeMetaDataEntryValue");
    EXPECT_EQ(Failure([&] { fixed.SetInputMetaDataPtr(nullptr); }),
              "SetInputMetaDataPtr not supported in ErrorCheckNodeMetaDataEntryValue");

    qkn::ErrorCheckNodeMetaDataEntryValueId byId(wages);
    EXPECT_TRUE(byId.ReferencesInputNode());
    EXPECT_EQ(byId.GetInputNodeID(), wages);
    // The entry starts out knowing only an ID. Until SetInputMetaDataPtr gives it the node, asking
    // for the text throws, even though the ID is valid in the graph.
    EXPECT_EQ(Failure([&] { byId.GetValueText(model, total, {}); }), "Unable to find the Error Check Input Node: " + wages);
    byId.SetInputMetaDataPtr(&graph.set.GetNodeByName(wages));
    // The copy ID picks the instance of the repeated wages node: copyB is the second W-2, with
    // 41876.50.
    EXPECT_EQ(byId.GetValueText(model, total, {copyB}), "41876.50");
    // An unknown copy ID is no error; it gives the same text as passing no copy.
    EXPECT_EQ(byId.GetValueText(model, total, {"no-such-copy"}), byId.GetValueText(model, total, {}));
    qkn::ErrorCheckNodeMetaDataEntryValueId total3(total.ID());
    total3.SetInputMetaDataPtr(&total);
    // The error check's own node can serve as its input too. The text is the sum over both copies:
    // 52345.00 + 41876.50 = 94221.50.
    EXPECT_EQ(total3.GetValueText(model, total, {}), "94221.50");
    SilentNode silent;
    qkn::ErrorCheckNodeMetaDataEntryValueId none(silent.ID());
    // The node is set this time but calculates nothing, so the message differs from the one for an
    // entry without a node.
    none.SetInputMetaDataPtr(&silent);
    EXPECT_EQ(Failure([&] { none.GetValueText(model, total, {}); }),
              "Unable to find the Error Check Node Input Value from node: /Return/ReturnData/Silent");

    qkn::ErrorCheckNodeMetaDataEntryExplanation explained;
    EXPECT_EQ(explained.GetValueText(model, total, {}), "This amount comes from its inputs.");
    EXPECT_EQ(explained.GetValueText(model, total, {"no-such-copy"}), "This amount comes from its inputs.");
    // A run without explanations explains the node afresh.
    const auto quiet = graph.Explain(qkn::test::W3Return({qkn::test::W2Copy(copyA, "1.00", "0.00")}),
                                     "/Return/ReturnData/IRSW3/WagesAmt", false);
    EXPECT_EQ(explained.GetValueText(*quiet.model, total, {}), "This amount comes from its inputs.");
    EXPECT_EQ(Failure([&] { explained.GetInputMetaDataPtr(); }),
              "GetInputMetaDataPtr not supported in ErrorCheckNodeMetaDataEntryExplanation");
}

// Where several attributes are present, a fixed Value goes ahead of ValueId. UseExplanationAsValue
// counts by being there, as even 'no' gives an explanation entry. An item with no source for its
// text, or with no name, gives a null pointer.
TEST(ErrorDataEntries, ItemsChooseTheirKindByAttribute)
{
    pugi::xml_document document;
    document.load_string("<ErrorData><Item Name='Message' Value='fixed' ValueId='/A'/><Item Name='Code' ValueId='/A'/>"
                         "<Item Name='Text' UseExplanationAsValue='no'/><Item Name='Nothing'/><Item Value='nameless'/>"
                         "</ErrorData>");
    std::vector<std::unique_ptr<qkn::ErrorCheckNodeMetaDataEntry>> entries;
    // Null results are stored too, so each index in entries matches the position of its item in
    // the XML.
    for (pugi::xml_node item = document.document_element().first_child(); item; item = item.next_sibling())
        entries.push_back(qkn::CreateErrorCheckNodeMetaDataEntry(item));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_NE(dynamic_cast<qkn::ErrorCheckNodeMetaDataEntryValue*>(entries[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<qkn::ErrorCheckNodeMetaDataEntryValueId*>(entries[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<qkn::ErrorCheckNodeMetaDataEntryExplanation*>(entries[2].get()), nullptr);
    EXPECT_EQ(entries[3], nullptr);
    EXPECT_EQ(entries[4], nullptr);
}

// The element form reads each part's text past a leading child element.
TEST(ErrorDataEntries, ElementPartsReadTheirText)
{
    pugi::xml_document document;
    document.load_string("<Item><Name><b/>Code</Name><ValueId><b/>/A</ValueId></Item>");
    // Only a handle into document, which has to stay alive while item is used.
    const pugi::xml_node item = document.document_element();
    std::string name;
    // The empty b element comes first inside Name, so taking the first child's text would find
    // nothing; the name must still be read as "Code".
    ASSERT_TRUE(qkn::ErrorCheckItemName(item, name));
    EXPECT_EQ(name, "Code");
    const auto entry = qkn::CreateErrorCheckNodeMetaDataEntry(item);
    ASSERT_NE(dynamic_cast<qkn::ErrorCheckNodeMetaDataEntryValueId*>(entry.get()), nullptr);
    EXPECT_EQ(entry->GetInputNodeID(), "/A");
}

} // namespace
