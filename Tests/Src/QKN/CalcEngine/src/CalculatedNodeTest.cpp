// Calculated nodes computing through our own gist library: the W-3 totals
// graph over MeF copies, loading, evaluation, iteration, conditions and
// assignments, and the node set's requests.
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"

#include "Src/QKN/CalcEngine/src/AssignStatement.h"
#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcContext.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/IterateBy.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"
#include "Src/QKN/CalcEngine/src/ValueCondition.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"
#include "Interface/IPropertyMap.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ElementTypesBuilder.h"
#include "Tests/Fixtures/Qkn/FakeDataModel.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <random>

#include <dlfcn.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using qkn::test::CalcGraphBuilder;
using qkn::test::ElementSpec;
using qkn::test::ElementTypesBuilder;

// The graphs below share two element kinds: decimals for amounts and booleans for the nodes that
// conditions read.
const ElementSpec kNumber = ElementSpec().BaseType("xsd:decimal");
const ElementSpec kFlag = ElementSpec().BaseType("xsd:boolean");

// Reads a fixture byte for byte. If the file cannot be opened the result is an empty string, so
// the problem shows up later, when the text is parsed.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns an expected exception into its message, so one comparison covers both "it threw" and "with
// this text". The "(no failure)" result also serves as the expected value in tables where a row
// should succeed.
std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// The input types of a graph: its calculated nodes are the output types' alone.
std::string InputTypes(const std::string& types, const qkn::NodeSet& set)
{
    // Removes the elements whose path names a calculated or error check node of the set. Set-up
    // refuses a calculated node found in both the input and the output types, so tests use this to
    // derive the input types from one full list. The graph must be loaded first; before that the
    // set has no nodes to recognize.
    return qkn::test::WithoutElements(types, [&](const std::string& path) {
        qkn::Node* node = nullptr;
        return set.TryGetNode(path, node) && node != nullptr &&
               (node->GetNodeKind() == qkn::CALCULATED_NODE || node->GetNodeKind() == qkn::ERROR_CHECK_NODE);
    });
}

// Hands the test gist library's path to whoever asks the bus for the library's file name.
class FixedProvider : public qkn::SharedLibFilenameProvider {
public:
    explicit FixedProvider(std::string path) : mPath(std::move(path)) {}
    std::string GetFilename() override { return mPath; }

private:
    std::string mPath;
};

class Properties : public qkn::IPropertyMap {
public:
    explicit Properties(bool cascade) : mCascade(cascade) {}
    // Answers true for a single key and false for other keys, so a test switches error cascading
    // without touching other settings.
    bool GetBool(const std::string& key) override { return key == "CascadeCalcErrorsToApp" && mCascade; }
    int32_t GetInt(const std::string&) override { return 0; }

private:
    bool mCascade;
};

// Every gist call frees one output; the library counts them.
int32_t GistCalls()
{
    // RTLD_NOLOAD returns the library that is already loaded instead of loading it, so the counter
    // read is the one the engine's calls increase. The handle still adds a reference, which
    // dlclose gives back. The count runs on across tests, so callers compare it with a value taken
    // before; -1 stands for a missing counter function.
    void* library = dlopen(FV_GIST_TEST_LIB, RTLD_NOW | RTLD_NOLOAD);
    auto count = reinterpret_cast<int32_t (*)()>(dlsym(library, "FvGist_FreedOutputCount"));
    const int32_t calls = count != nullptr ? count() : -1;
    if (library != nullptr)
        dlclose(library);
    return calls;
}

// Writes one W-2 copy and leaves out the elements whose argument is empty. A copy can thus exist
// with its uuid alone, which differs from one with zero amounts.
std::string W2(const std::string& uuid, const std::string& ssn, const std::string& wages, const std::string& tax)
{
    std::string copy = "<IRSW2 uuid=\"" + uuid + "\">";
    if (!ssn.empty())
        copy += "<EmployeeSSN>" + ssn + "</EmployeeSSN>";
    if (!wages.empty())
        copy += "<WagesAmt>" + wages + "</WagesAmt>";
    if (!tax.empty())
        copy += "<WithholdingAmt>" + tax + "</WithholdingAmt>";
    return copy + "</IRSW2>";
}

std::string Return(const std::string& copies)
{
    // The empty IRSW3 element gives the calculated totals their place in the return.
    return "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>" + copies + "<IRSW3/></ReturnData></Return>";
}

std::string ElementText(const std::string& xml, const std::string& name)
{
    pugi::xml_document document;
    document.load_string(xml.c_str());
    // The return has a default namespace, so the search goes by local-name(); a plain path would
    // find nothing. An element that is missing gives "(absent)", which keeps it apart from one
    // with empty text.
    const pugi::xml_node found =
        document.select_node(("//*[local-name()='IRSW3']/*[local-name()='" + name + "']").c_str()).node();
    return found ? found.text().get() : "(absent)";
}

// Prepares a node set that can load graphs using the gists of the test library. The bus is shared
// by the whole process, so the constructor puts its own logger and file name provider there, and
// the destructor takes them off and restores the earlier logger.
class CalculatedNodeTest : public ::testing::Test {
protected:
    CalculatedNodeTest() : mProvider(FV_GIST_TEST_LIB)
    {
        // Unregister returns the logger that was registered, or null, and it is kept for the
        // destructor. Without this a logger installed by other code would be lost after the first
        // test.
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLogger);
        // The provider goes on the bus before LoadGistLibrary, so the file name can be asked for
        // while the library loads.
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mProvider);
        qkn::GistMgr& gists = qkn::GistMgr::GetInstance();
        gists.LoadGistLibrary();
        // Fills this fixture's own registry with the definitions of the loaded gists. LoadFrom is
        // given that registry to resolve the gist named in each node.
        for (int32_t i = 0; i < gists.GetNumberOfGists(); ++i)
            qkn::LoadBaseGistDefinition(gists.GetGistDefinition(i), qkn::GistDefinitionParser::GetInstance(),
                                        mRegistry);
        set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    }
    ~CalculatedNodeTest() override
    {
        // The Requests test leaves its property map registered when it ends, so it is removed
        // here. In tests that register none the call has nothing of theirs to remove.
        Vmo::ApiBus::Unregister<qkn::IPropertyMap>("CalcEngineProperties");
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
    }

    void LoadW3Totals()
    {
        // The graph comes first, then input types, then output types, and CompleteSetup last,
        // because it checks the nodes against the types loaded before it.
        set.LoadFrom(Fixture("w3-totals-graph.xml"), mRegistry, settings);
        set.LoadElementTypes(Fixture("w3-totals-input-types.xml"));
        set.LoadOutputElementTypes(Fixture("w3-totals-types.xml"));
        set.CompleteSetup();
    }

    void Load(const CalcGraphBuilder& graph, const ElementTypesBuilder& types)
    {
        set.LoadFrom(graph.Text(), mRegistry, settings);
        // InputTypes looks up node kinds in the set, so this line depends on LoadFrom having run.
        // The full list then goes in as the output types, which gives each calculated node one
        // definition.
        set.LoadElementTypes(InputTypes(types.Text(), set));
        set.LoadOutputElementTypes(types.Text());
        set.CompleteSetup();
    }

    static std::string Sum(const std::vector<std::string>& addends) { return CalcGraphBuilder::SumOf(addends); }

    fvtest::RecordingLogger mLogger;
    FixedProvider mProvider;
    Vmo::Logging::ILogger* mPreviousLogger = nullptr;
    qkn::GistDefinitionRegistry mRegistry;
    // Declared before the node set, which keeps this logger's address: it is built earlier and
    // destroyed later than the set that writes to it.
    qkn::test::CapturingLogger engineLog{0};
    qkn::NodeSet set{&engineLog};
    std::shared_ptr<qkn::CalcEngineSettings> settings = std::make_shared<qkn::CalcEngineSettings>();
    qkn::CalcRequestProperties properties;
};

TEST_F(CalculatedNodeTest, W3TotalsOverTheW2Copies)
{
    LoadW3Totals();
    // The amounts add up to 52345.00 + 41876.50 + 61200.00 = 155421.50 in wages and 6120 + 4550 +
    // 8015 = 18685 in tax. The fourth copy has neither SSN nor amounts; it adds nothing to the
    // sums and the form count stays at 3.
    const std::string input =
        Return(W2("11111111-1111-4111-8111-111111111111", "123-45-6789", "52345.00", "6120.00") +
               W2("22222222-2222-4222-8222-222222222222", "234-56-7890", "41876.50", "4550.00") +
               W2("33333333-3333-4333-8333-333333333333", "345-67-8901", "61200.00", "8015.00") +
               W2("44444444-4444-4444-8444-444444444444", "", "", ""));
    std::string output;
    qkn::CalcOutputSet store;
    // False means that no calculation error is reported to the caller. The store passed last
    // receives the typed values, so the total can be checked both there and in the output text.
    EXPECT_FALSE(set.Calculate(input, output, set.GetTopNodes(), true, properties, &store));
    EXPECT_EQ(store.calculatedValues.at("/Return/ReturnData/IRSW3/WagesAmt")->ToString(), "155421.50");
    EXPECT_EQ(ElementText(output, "WagesAmt"), "155421.50");
    EXPECT_EQ(ElementText(output, "WithholdingAmt"), "18685.00");
    EXPECT_EQ(ElementText(output, "TotalFormsCnt"), "3");
}

// A small return: /R/A, /R/B (a flag) and whatever /R/T holds, with its marks.
std::string Small(const std::string& a, const std::string& t = "", const std::string& marks = "",
                  const std::string& b = "")
{
    // A is written even when empty, while the other parts are left out if their argument is empty.
    // The marks describe how the value in T came about and sit apart from it, under QKNMetaData.
    std::string xml = "<R><A>" + a + "</A>";
    if (!b.empty())
        xml += "<B>" + b + "</B>";
    if (!t.empty())
        xml += "<T>" + t + "</T>";
    if (!marks.empty())
        xml += "<QKNMetaData><T><Attributes>" + marks + "</Attributes></T></QKNMetaData>";
    return xml + "</R>";
}

// Runs the single node /R/T directly on a data model instead of sending a whole request, so a test
// can look at stored values, explanations and gist calls afterwards.
class EvaluationTest : public CalculatedNodeTest {
protected:
    void LoadNode(const std::string& markup)
    {
        // /R/A is a number, /R/B a flag, and /R/T holds the markup under test. The set is complete
        // after this call, so explanation templates have to be loaded earlier.
        CalcGraphBuilder graph;
        graph.Input("/R/A").Input("/R/B").Node("CalculatedNode", "/R/T", markup);
        ElementTypesBuilder types("R");
        types.Element("/R/A", kNumber).Element("/R/B", kFlag).Element("/R/T", kNumber);
        Load(graph, types);
    }
    qkn::ValuePtr Calculate(const std::string& input, bool calculateSupplied = true)
    {
        // Starts from an empty output set and a new data model, so nothing stored by an earlier
        // call can answer for this one. The types are kept in a member because the source receives
        // only a raw pointer to them and does not share ownership.
        types = set.GetOutputTypesForXML();
        source = std::make_shared<qkn::XMLQKNDataSource>(input, types.get(), qkn::ExtraDataForFiling(), uuids);
        output = qkn::CalcOutputSet();
        model = std::make_unique<qkn::DataModel>(source, uuids, output);
        // With false, values that the input already supplies are kept instead of being calculated
        // again.
        model->SetRecalculateSupplied(calculateSupplied);
        qkn::ValuePtr value;
        set.GetCalculatedNode("/R/T").Calculate(value, *model);
        return value;
    }

    std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    std::shared_ptr<const qkn::OutputElementTypes> types;
    std::shared_ptr<qkn::XMLQKNDataSource> source;
    qkn::CalcOutputSet output;
    // Declared last so that it is destroyed first, while the output set, source and types it was
    // built on still exist.
    std::unique_ptr<qkn::DataModel> model;
};

TEST_F(EvaluationTest, EachDataModelRunsTheGistOnce)
{
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    const int32_t before = GistCalls();
    const qkn::ValuePtr first = Calculate(Small("5"));
    EXPECT_EQ(first->ToString(), "5.00");
    EXPECT_TRUE(first->IsCalculated());
    qkn::ValuePtr second;
    set.GetCalculatedNode("/R/T").Calculate(second, *model);
    // The second call on the same data model returns the stored object itself, and the gist
    // counter has risen by one in total.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(GistCalls(), before + 1);
}

TEST_F(EvaluationTest, AnInputWithoutARoleIsNotCalculatedThroughTheNode)
{
    CalcGraphBuilder graph;
    // /R/C is listed among the inputs but the gist's roles name /R/A alone. Calculating /R/T must
    // therefore leave /R/C untouched, which shows as no stored value for it.
    graph.Input("/R/A")
        .Calculated("/R/C", {"/R/A"}, Sum({"/R/A"}))
        .Node("CalculatedNode", "/R/T", "<Inputs><Input>/R/A</Input><Input>/R/C</Input></Inputs>" + Sum({"/R/A"}));
    ElementTypesBuilder elementTypes("R");
    elementTypes.Element("/R/A", kNumber).Element("/R/C", kNumber).Element("/R/T", kNumber);
    Load(graph, elementTypes);
    EXPECT_EQ(Calculate(Small("5"))->ToString(), "5.00");
    qkn::ValuePtr c;
    EXPECT_FALSE(model->GetOutputValue("/R/C", c));
}

TEST_F(EvaluationTest, AFailingGistGivesAStoredBlankWithTheErrorFlag)
{
    // The Fail gist reports the configured status instead of a result. The node turns that into a
    // blank value with the error flag, and no exception reaches the caller.
    LoadNode("<Inputs><Input>/R/A</Input></Inputs><Gist><Fail><InputRoles/><Configuration><Status>4</Status>"
             "<Message>no good</Message></Configuration></Fail></Gist>");
    const qkn::ValuePtr value = Calculate(Small("5"));
    EXPECT_TRUE(value->IsBlank());
    EXPECT_TRUE(value->HasError());
    qkn::ValuePtr stored;
    ASSERT_TRUE(model->GetOutputValue("/R/T", stored));
    // The failed result is stored like a good one, so later readers on this data model get the
    // same blank object.
    EXPECT_EQ(stored.get(), value.get());
    qkn::ScenarioRecorder explanation;
    bool succeeded = true;
    qkn::ValuePtr again;
    // Evaluate reports what Calculate hides: the success flag turns false and the scenario names
    // the error. The flag starts as true so that the change is visible.
    set.GetCalculatedNode("/R/T").Evaluate(again, explanation, *model, succeeded);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(explanation.GetScenario(), "ERROR_IN_CALCULATION");
}

TEST_F(EvaluationTest, OverriddenAndSuppliedNodesKeepTheirValues)
{
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    // The input gives T the value 42.00 with the Overridden mark, while A would sum to 5.00.
    // Whichever value comes out shows which path was taken.
    const std::string input = Small("5", "42.00", "<Overridden>true</Overridden>");
    const int32_t before = GistCalls();
    EXPECT_EQ(Calculate(input, false)->ToString(), "42.00");
    qkn::ValuePtr a;
    // No value for /R/A in the output set shows that the supplied value was used before the inputs
    // were even read.
    EXPECT_FALSE(model->GetOutputValue("/R/A", a));

    qkn::ScenarioRecorder explanation;
    bool succeeded = true;
    qkn::ValuePtr value;
    // An ordinary run in between accounts for the single gist call counted at the end: neither the
    // supplied run before it nor the overridden one after it calls the gist.
    Calculate(Small("5"));
    source = std::make_shared<qkn::XMLQKNDataSource>(input, types.get(), qkn::ExtraDataForFiling(), uuids);
    output = qkn::CalcOutputSet();
    model = std::make_unique<qkn::DataModel>(source, uuids, output);
    // On a fresh data model without the supplied-value setting, the override alone has to keep the
    // 42.00, and the scenario says so.
    set.GetCalculatedNode("/R/T").Evaluate(value, explanation, *model, succeeded);
    EXPECT_EQ(value->ToString(), "42.00");
    EXPECT_EQ(explanation.GetScenario(), "OVERRIDDEN");
    EXPECT_EQ(GistCalls(), before + 1);
}

TEST_F(EvaluationTest, AnExplanationOnlyNodeKeepsTheValueTheSourceHolds)
{
    CalcGraphBuilder graph;
    graph.Input("/R/A").Input("/R/B").Node("CalculatedNode", "/R/T", "<Inputs><Input>/R/A</Input></Inputs>" +
                                                                          Sum({"/R/A"}));
    std::string text = graph.Text();
    const std::string name = "name=\"/R/T\"";
    // The attribute is spliced into the generated graph right behind the node's name, and LoadFrom
    // reads the changed text.
    text.replace(text.find(name), name.size(), name + " ExplanationOnly=\"true\"");
    ElementTypesBuilder types("R");
    types.Element("/R/A", kNumber).Element("/R/B", kFlag).Element("/R/T", kNumber);
    set.LoadFrom(text, mRegistry, settings);
    set.LoadElementTypes(InputTypes(types.Text(), set));
    set.LoadOutputElementTypes(types.Text());
    set.CompleteSetup();
    ASSERT_TRUE(set.GetCalculatedNode("/R/T").IsExplanationOnly());

    // The gist calculates 5.00 in both rows. A source value of 5.00 matches and leaves the
    // scenario empty; 7.00 does not match, so the source's value is returned with the mismatch
    // scenario, and the evaluation still counts as successful.
    struct Case {
        const char* legacy;
        const char* expected;
        const char* scenario;
    } cases[] = {{"5.00", "5.00", ""}, {"7.00", "7.00", "EXPLANATION_ONLY_MISMATCH"}};
    for (const Case& c : cases) {
        // The local types builder hides the fixture's member of the same name, hence the explicit
        // this.
        this->types = set.GetOutputTypesForXML();
        source = std::make_shared<qkn::XMLQKNDataSource>(Small("5", c.legacy), this->types.get(),
                                                         qkn::ExtraDataForFiling(), uuids);
        output = qkn::CalcOutputSet();
        model = std::make_unique<qkn::DataModel>(source, uuids, output);
        qkn::ScenarioRecorder explanation;
        bool succeeded = false;
        qkn::ValuePtr value;
        set.GetCalculatedNode("/R/T").Evaluate(value, explanation, *model, succeeded);
        EXPECT_TRUE(succeeded);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->ToString(), c.expected) << c.legacy;
        EXPECT_EQ(explanation.GetScenario(), c.scenario) << c.legacy;
    }
}

TEST_F(EvaluationTest, ForgettingValuesMakesTheNextCalculationRunTheGist)
{
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    const int32_t before = GistCalls();
    Calculate(Small("5"));
    qkn::CalculatedNode& node = set.GetCalculatedNode("/R/T");
    // Drops what the node stored in this data model. The lookup below then fails, and the next
    // Calculate runs the gist a second time although the input has not changed.
    node.InvalidateValues(*model, "");
    qkn::ValuePtr stored;
    EXPECT_FALSE(model->GetOutputValue("/R/T", stored));
    qkn::ValuePtr again;
    node.Calculate(again, *model);
    EXPECT_EQ(again->ToString(), "5.00");
    EXPECT_EQ(GistCalls(), before + 2);
}

TEST_F(EvaluationTest, AnExplainedRunRecordsTheNodesExplanation)
{
    // Both template sets must be loaded before LoadNode, which completes the set-up and closes it
    // for templates. The second set adds a template for exactly this node and scenario.
    set.LoadExplanationTemplates(Fixture("ExplanationTemplates.xml"));
    set.LoadExplanationTemplates("<ExplanationTemplates><Explanation><NodeID>/R/T</NodeID><Scenario>Sum</Scenario>"
                                 "<Template><Text>The total of A.</Text></Template></Explanation>"
                                 "</ExplanationTemplates>");
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    types = set.GetOutputTypesForXML();
    source = std::make_shared<qkn::XMLQKNDataSource>(Small("5"), types.get(), qkn::ExtraDataForFiling(), uuids);
    model = std::make_unique<qkn::DataModel>(source, uuids, output);
    // Has to be switched on before the calculation, because the explanation is recorded while the
    // node runs.
    model->SetGenerateExplanations(true);
    qkn::ValuePtr value;
    set.GetCalculatedNode("/R/T").Calculate(value, *model);
    EXPECT_EQ(value->ToString(), "5.00");
    qkn::ValuePtr stored;
    ASSERT_TRUE(model->GetOutputValue("/R/T", stored));
    EXPECT_EQ(stored.get(), value.get());

    const auto explanations = model->GetExplanations();
    ASSERT_EQ(explanations.count("/R/T"), 1u);
    const qkn::NodeExplanation& explanation = *explanations.at("/R/T");
    // The explanation holds the same value object as the output set, not a copy, so the two cannot
    // drift apart.
    EXPECT_EQ(explanation.GetValue().get(), value.get());
    EXPECT_EQ(explanation.GetGist(), "Sum");
    EXPECT_FALSE(explanation.IsErrorCheckNode());
    EXPECT_EQ(explanation.GetExplanationGenerator(), &set.GetExplanationGenerator());
    ASSERT_EQ(explanation.GetInputs().size(), 1u);
    EXPECT_EQ(explanation.GetInputs()[0]->GetID(), "/R/A");

    EXPECT_EQ(explanation.GetScenario(), "Sum");
    EXPECT_TRUE(set.GetExplanationGenerator().HasSpecificTemplate(explanation));
    struct Case {
        int32_t valueFilter, templateFilter;
        bool listed;
    };
    // The node has the value 5.00 and a template of its own. Apart from the first row, each row
    // changes one of the two filters and leaves the other at 0, so a failing row points to a
    // single filter.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{2, 0, true}, Case{0, 1, true},
                          Case{0, 2, false}}) {
        qkn::ExplanationNodeFilter filter;
        filter.SetValueFilter(c.valueFilter);
        filter.SetTemplateFilter(c.templateFilter);
        EXPECT_EQ(set.GetExplainedNodeIDs(*model, filter),
                  c.listed ? std::vector<std::string>{"/R/T"} : std::vector<std::string>{})
            << c.valueFilter << "/" << c.templateFilter;
    }

    // The assignment empties the output set and passes that same object on, so the new model
    // starts without stored values. It was not told to generate explanations and therefore records
    // none, even though the templates are still loaded.
    model = std::make_unique<qkn::DataModel>(source, uuids, output = qkn::CalcOutputSet());
    set.GetCalculatedNode("/R/T").Calculate(value, *model);
    EXPECT_TRUE(model->GetExplanations().empty());
}

TEST_F(EvaluationTest, ANodeExplainedOnItsOwnKeepsItsExplanationOutOfTheDataModel)
{
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    types = set.GetOutputTypesForXML();
    source = std::make_shared<qkn::XMLQKNDataSource>(Small("5"), types.get(), qkn::ExtraDataForFiling(), uuids);
    model = std::make_unique<qkn::DataModel>(source, uuids, output);
    qkn::CalculatedNode& node = set.GetCalculatedNode("/R/T");
    // Returns the explanation to the caller and leaves the data model as it was: neither an
    // explanation nor the value is recorded there. The call can therefore be repeated on the same
    // model.
    const auto first = node.CalculateWithExplanation(*model);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetValue()->ToString(), "5.00");
    EXPECT_TRUE(model->GetExplanations().empty());
    qkn::ValuePtr stored;
    EXPECT_FALSE(model->GetOutputValue("/R/T", stored));
    // Asked again on the same data model: no clash with an earlier record.
    EXPECT_EQ(node.CalculateWithExplanation(*model)->GetValue()->ToString(), "5.00");
}

TEST_F(EvaluationTest, AnExplainedSumNamesItsAddends)
{
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    types = set.GetOutputTypesForXML();
    source = std::make_shared<qkn::XMLQKNDataSource>(Small("5"), types.get(), qkn::ExtraDataForFiling(), uuids);
    model = std::make_unique<qkn::DataModel>(source, uuids, output);
    model->SetGenerateExplanations(true);
    qkn::ValuePtr value;
    set.GetCalculatedNode("/R/T").Calculate(value, *model);
    const qkn::NodeExplanation& explanation = *model->GetExplanations().at("/R/T");
    // The context is built by hand from the set's generator and the recorded explanation. Its
    // tracer gets a null logger, since the generated text is what counts here.
    qkn::explanation::ExplanationGenerationContextImpl context(
        &set.GetExplanationGenerator(), &explanation, nullptr, nullptr, "/R/T",
        qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr), qkn::CalcRequestProperties(), "test"));
    pugi::xml_document document;
    // The template is independent of the loaded ones and mixes text with computed parts. NodeName
    // gives "T", the inline list gives the inputs in role Addends, here "A", and NodeValue gives
    // "5.00".
    document.load_string("<Template><NodeName/><Text> is the sum of </Text><InputNameListInline>Addends"
                         "</InputNameListInline><Text>: </Text><NodeValue/><Text>.</Text></Template>");
    const qkn::explanation::ExplanationTemplate sum(document.document_element());
    const auto text = sum.GenerateExplanationText(explanation, context);
    EXPECT_EQ(qkn::explanation::GetExplanationPlainText(text->GetFragments()), "T is the sum of A: 5.00.");
}

TEST_F(EvaluationTest, TheNodeSetsGeneratorReportsToItsLoggerAndClosesWithSetup)
{
    const std::string twice = "<ExplanationTemplates><Explanation><Gist>Sum</Gist><Scenario>Sum</Scenario>"
                              "<Template><Text>first</Text></Template></Explanation></ExplanationTemplates>";
    set.LoadExplanationTemplates(twice);
    // Loading the same gist and scenario a second time does not throw; the duplicate is reported
    // through the logger given to the node set.
    set.LoadExplanationTemplates(twice);
    bool reported = false;
    for (const auto& record : engineLog.records)
        reported = reported || record.text.find("Duplicate entries for name=Sum, scenario=Sum") != std::string::npos;
    EXPECT_TRUE(reported);
    LoadNode("<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
    // LoadNode has completed the set-up, so a further template load is refused with an exception.
    EXPECT_EQ(Failure([&] { set.LoadExplanationTemplates(twice); }),
              "NodeSet is already initialized when calling LoadExplanationTemplates().");
}

TEST_F(EvaluationTest, AnInputInErrorMarksTheResult)
{
    CalcGraphBuilder graph;
    // /R/B fails and yields a blank with the error flag, and /R/T adds A and B. The blank adds
    // nothing, so the sum is 5.00, but the flag is passed on: a plausible amount can still rest on
    // a failed input.
    graph.Input("/R/A")
        .Node("CalculatedNode", "/R/B", "<Inputs><Input>/R/A</Input></Inputs><Gist><Fail><InputRoles/><Configuration>"
                                        "<Status>4</Status></Configuration></Fail></Gist>")
        .Node("CalculatedNode", "/R/T", "<Inputs><Input>/R/A</Input><Input>/R/B</Input></Inputs>" +
                                            Sum({"/R/A", "/R/B"}));
    ElementTypesBuilder elementTypes("R");
    elementTypes.Element("/R/A", kNumber).Element("/R/B", kNumber).Element("/R/T", kNumber);
    Load(graph, elementTypes);
    const qkn::ValuePtr value = Calculate(Small("5"));
    EXPECT_TRUE(value->HasError());
    EXPECT_EQ(value->ToString(), "5.00");
}

TEST_F(EvaluationTest, ConditionsAndAssignments)
{
    // One row is the statement under test, then what the source holds for T, its marks and the
    // flag in /R/B, followed by the expected outcome. A is 3 throughout, so 3.00 means the gist's
    // result was used and another number means the earlier value stayed.
    struct Case {
        std::string statement;
        std::string prior;
        std::string marks;
        std::string flag;
        std::string value;
        std::string scenario;
        bool defaultAssigned;
        bool dropAssigned;
    };
    const std::string assignOnly = "<Type>Assign</Type>";
    // DefaultAssign keeps an unmarked 5 as the user's own input. With no earlier value, or with a
    // 7 marked as an earlier default, it assigns 3.00 again. If its condition is false, the marked
    // 7 is not kept either and the result is blank.
    const std::vector<Case> cases = {
        {"<Assign><Statement>DefaultAssign</Statement>" + assignOnly + "</Assign>", "5", "", "", "5.00",
         "USED_USER_INPUT_DEFAULT_ASSIGN", false, false},
        {"<Assign><Statement>DefaultAssign</Statement>" + assignOnly + "</Assign>", "", "", "", "3.00", "", true, false},
        {"<Assign><Statement>DefaultAssign</Statement>" + assignOnly + "</Assign>", "7", "<DefaultAssigned/>", "", "3.00",
         "", true, false},
        {"<Assign><Statement>DefaultAssign</Statement><Type>AssignIfTrue</Type><Condition>/R/B</Condition></Assign>",
         "7", "<DefaultAssigned/>", "false", "", "DID_NOT_COMPUTE_DEFAULT_ASSIGN", false, false},
        {"<Assign><Statement>DropAssign</Statement>" + assignOnly + "</Assign>", "", "", "", "3.00", "", false, true},
        {"<Assign><Statement>DropAssign</Statement>" + assignOnly + "</Assign>", "3", "<DropAssigned/>", "", "3.00",
         "USED_PREVIOUS_DROP_ASSIGN_VALUE", false, true},
        {"<Assign><Statement>DropAssign</Statement><Type>ReassignIfTrue</Type><Condition>/R/B</Condition></Assign>",
         "9", "", "true", "3.00", "", false, true},
        {"<BlankCondition><BlankIfFalseOrBlank>/R/B</BlankIfFalseOrBlank></BlankCondition>", "", "", "", "",
         "BLANK_DUE_TO_FALSE_VALUE", false, false},
    };
    // DropAssign without an earlier value assigns 3.00, and a marked earlier 3 is reused under its
    // own scenario. ReassignIfTrue with a true flag replaces an unmarked 9. The last row has no
    // /R/B at all, which the blank condition treats like false.
    for (const Case& c : cases) {
        // Each row changes the graph, and a completed set takes no further set-up, so a new set is
        // built. It needs the gist versions that the fixture gave to its own set.
        qkn::NodeSet fresh(&engineLog);
        fresh.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        CalcGraphBuilder graph;
        graph.Input("/R/A").Input("/R/B").Node("CalculatedNode", "/R/T",
                                               c.statement + "<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}));
        ElementTypesBuilder elementTypes("R");
        elementTypes.Element("/R/A", kNumber).Element("/R/B", kFlag).Element("/R/T", kNumber);
        fresh.LoadFrom(graph.Text(), mRegistry, settings);
        fresh.LoadElementTypes(InputTypes(elementTypes.Text(), fresh));
        fresh.LoadOutputElementTypes(elementTypes.Text());
        fresh.CompleteSetup();
        // Held in a local for the whole row, because the data source works with the raw pointer.
        const auto outputTypes = fresh.GetOutputTypesForXML();
        auto input = std::make_shared<qkn::XMLQKNDataSource>(Small("3", c.prior, c.marks, c.flag), outputTypes.get(),
                                                             qkn::ExtraDataForFiling(), uuids);
        qkn::CalcOutputSet store;
        qkn::DataModel data(input, uuids, store);
        qkn::ScenarioRecorder explanation;
        bool succeeded = true;
        qkn::ValuePtr value;
        fresh.GetCalculatedNode("/R/T").Evaluate(value, explanation, data, succeeded);
        ASSERT_TRUE(value) << c.statement;
        // Blank is mapped to an empty text, so the table can state an expected blank as "".
        EXPECT_EQ(value->IsBlank() ? "" : value->ToString(), c.value) << c.statement << " prior " << c.prior;
        EXPECT_EQ(explanation.GetScenario(), c.scenario) << c.statement << " prior " << c.prior;
        EXPECT_EQ(value->IsDefaultAssigned(), c.defaultAssigned) << c.statement << " prior " << c.prior;
        EXPECT_EQ(value->IsDropAssigned(), c.dropAssigned) << c.statement << " prior " << c.prior;
    }
}

TEST_F(CalculatedNodeTest, Requests)
{
    std::string output;
    // Before set-up the node set's own check answers, after the starting record; an empty input is no
    // document, set up or not.
    EXPECT_EQ(Failure([&] { set.Calculate("<A/>", output, properties); }),
              "NodeSet is not initialized when calling Calculate.");
    ASSERT_FALSE(engineLog.records.empty());
    // The starting record is written even though the request is then refused, so the log shows the
    // attempt.
    EXPECT_NE(engineLog.records.front().text.find("Starting-NodeSet-Calc-Method"), std::string::npos);
    // Finding the text at position 0 is a "starts with" test; the remainder of the message comes
    // from the parser and is left open.
    EXPECT_EQ(Failure([&] { set.Calculate("", output, properties); }).rfind("Cannot parse MeF Input XML\n", 0), 0u);
    engineLog.records.clear();
    // The form data entry point makes the same set-up check and also writes its starting record
    // first. The log was cleared above, so the record found here belongs to this call.
    qkn::test::FakeDataModel unset;
    EXPECT_EQ(Failure([&] { set.CalculateNodes(&unset, {}, {}, {}, {}, properties); }),
              "NodeSet is not initialized when calling Calculate.");
    bool started = false;
    for (const auto& record : engineLog.records)
        started = started || record.text.find("Starting-NodeSet-Calc-Method") != std::string::npos;
    EXPECT_TRUE(started);

    CalcGraphBuilder graph;
    // /A/B fails whenever it is calculated, which gives the requests below an error to report or
    // to hold back.
    graph.Input("/A/X").Node("CalculatedNode", "/A/B",
                             "<Inputs><Input>/A/X</Input></Inputs><Gist><Fail><InputRoles/><Configuration><Status>4"
                             "</Status></Configuration></Fail></Gist>");
    ElementTypesBuilder elementTypes("A");
    elementTypes.Element("/A/X", kNumber).Element("/A/B", kNumber);
    Load(graph, elementTypes);
    Properties noCascade(false);
    Vmo::ApiBus::Register<qkn::IPropertyMap>(&noCascade, "CalcEngineProperties");
    // The failure occurs in both requests; the property decides what the caller sees. Without
    // cascading the result is false, and with it the same input gives true.
    EXPECT_FALSE(set.Calculate("<A><X>1</X></A>", output, properties));
    Vmo::ApiBus::Unregister<qkn::IPropertyMap>("CalcEngineProperties");
    Properties cascade(true);
    Vmo::ApiBus::Register<qkn::IPropertyMap>(&cascade, "CalcEngineProperties");
    EXPECT_TRUE(set.Calculate("<A><X>1</X></A>", output, properties));

    // Input the data source refuses ends the request before its starting record.
    engineLog.records.clear();
    // The closing tag of A is missing, so the request throws while the input is read. The loop
    // then makes sure that no starting record was written.
    EXPECT_ANY_THROW(set.Calculate("<A><X>1</X>", output, properties));
    for (const auto& record : engineLog.records)
        EXPECT_EQ(record.text.find("Starting-NodeSet-Calc-Method"), std::string::npos) << record.text;

    const int32_t before = GistCalls();
    qkn::test::FakeDataModel form;
    // The fake form answers reads from its values map and collects written results in set, so a
    // test can see both directions.
    qkn::data::InstanceValue x("/A/X");
    x.SetValue("1");
    form.values.emplace("/A/X", x);
    // A write path inside a node names that node: both ids calculate it once.
    EXPECT_TRUE(set.CalculateNodes(&form, {"/A/X"}, {"/A/B", "/A/B/C"}, {}, {}, properties));
    // /A/B/C lies below the node /A/B, so the two write paths lead to one node and one gist call.
    EXPECT_EQ(GistCalls(), before + 1);
    // An id that names no node fails the request, and nothing is written back.
    form.set.clear();
    // The valid /A/B does not save the request: the unknown /Q fails it as a whole, and the
    // emptied set shows that no partial result reached the form.
    EXPECT_EQ(Failure([&] { set.CalculateNodes(&form, {"/A/X"}, {"/A/B", "/Q"}, {}, {}, properties); }),
              "Name [/Q] does not exist.");
    EXPECT_TRUE(form.set.empty());

    // Starts with other content to show that the text is replaced rather than appended to. The
    // graph has no error check node, so the result is empty.
    std::string errors = "old";
    set.GetErrorsText("<A><X>1</X></A>", errors, properties);
    EXPECT_EQ(errors, "");
}

TEST_F(CalculatedNodeTest, FormDataResultsAreWrittenBackBeforeTheRequestEnds)
{
    CalcGraphBuilder graph;
    graph.Input("/A/X").Node("CalculatedNode", "/A/T", "<Inputs><Input>/A/X</Input></Inputs>" + Sum({"/A/X"}));
    ElementTypesBuilder elementTypes("A");
    elementTypes.Element("/A/X", kNumber).Element("/A/T", kNumber);
    Load(graph, elementTypes);
    qkn::test::FakeDataModel form;
    qkn::data::InstanceValue x("/A/X");
    x.SetValue("2");
    form.values.emplace("/A/X", x);
    engineLog.records.clear();
    set.CalculateNodes(&form, {"/A/X"}, {"/A/T"}, {}, {}, properties);

    // Just the requested /A/T is written back. The input /A/X, which the form supplied, is not
    // returned to it.
    ASSERT_EQ(form.set.size(), 1u);
    EXPECT_EQ(form.set[0].GetXPath(), "/A/T");
    // The write-back is traced by the request, ahead of its ending record.
    size_t writing = SIZE_MAX, ending = SIZE_MAX;
    for (size_t i = 0; i < engineLog.records.size(); ++i) {
        if (engineLog.records[i].text.find("Writing values to IDataModel") != std::string::npos)
            writing = std::min(writing, i);
        if (engineLog.records[i].text.find("Ending-NodeSet-Calc-Method") != std::string::npos)
            ending = std::min(ending, i);
    }
    ASSERT_NE(writing, SIZE_MAX);
    ASSERT_NE(ending, SIZE_MAX);
    EXPECT_LT(writing, ending);
}

TEST_F(CalculatedNodeTest, LoadingFailures)
{
    struct Case {
        std::string markup;
        std::string message;
    };
    // Each row breaks one part of the node's markup and LoadFrom alone must refuse it, before
    // types are loaded. Aliases do not replace a gist, and plain text inside Gist is not a gist
    // type. The two DataRelevancy children exclude each other, and an iterated id has to be among
    // the node's inputs. A missing assign type shows up as an empty name in its message.
    const std::vector<Case> cases = {
        {"<Inputs><Input>/R/A</Input></Inputs>", "CalculatedNode [/R/T] does not have an <Gist> child"},
        {"<Inputs><Input>/R/A</Input></Inputs><Aliases><Alias>/R/U</Alias></Aliases>",
         "CalculatedNode [/R/T] does not have an <Gist> child"},
        {"<Inputs><Input>/R/A</Input></Inputs><Gist>text</Gist>",
         "CalculatedNode [/R/T] does not have an type of Gist within <Gist>."},
        {"<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}) +
             "<DataRelevancy><BlanksValueInd>1</BlanksValueInd><BlanksExternalValueAttrInd>1"
             "</BlanksExternalValueAttrInd></DataRelevancy>",
         "Invalid DataRelevancy node for: /R/T. Should have either BlanksValueInd OR BlanksExternalValueAttrInd child."},
        {"<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}) + "<IterateBy><Sideways/></IterateBy>",
         "Error creating IterateBy for CalculatedNode [/R/T] :Unknown Iterator Name: Sideways"},
        {"<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}) +
             "<IterateBy><AlignByIDs><InputToIterate nodeID=\"/R/B\"/></AlignByIDs></IterateBy>",
         "Error creating IterateBy for CalculatedNode [/R/T]. /R/B is an input to iterate on but not in the list of "
         "inputs to the node."},
        {"<Assign><Statement>DefaultAssign</Statement></Assign><Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}),
         "The assign type  does not have a recognized condition in Node: /R/T."},
        {"<Assign><Statement><b/>Sideways</Statement></Assign><Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}),
         "Unknown assign statement: Sideways in node: /R/T"},
        {"<BlankCondition><Other/></BlankCondition><Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}),
         "<BlankCondition> has neither a BlankIfTrue or a BlankIfFalseNotBlank or BlankIfFalseOrBlank child in Node : "
         "/R/T"},
    };
    for (const Case& c : cases) {
        CalcGraphBuilder graph;
        graph.Input("/R/A").Node("CalculatedNode", "/R/T", c.markup);
        // A new set for each row, so nothing left from a failed load can influence the next one.
        qkn::NodeSet fresh(&engineLog);
        EXPECT_EQ(Failure([&] { fresh.LoadFrom(graph.Text(), mRegistry, settings); }), c.message) << c.markup;
    }
    // An error check is read as a calculated node first.
    CalcGraphBuilder check;
    check.Input("/R/A").Node("ErrorCheckNode", "/Error/E", "<Inputs><Input>/R/A</Input></Inputs>");
    qkn::NodeSet checks(&engineLog);
    EXPECT_EQ(Failure([&] { checks.LoadFrom(check.Text(), mRegistry, settings); }),
              "CalculatedNode [/Error/E] does not have an <Gist> child");
    // Loads the same graph again to check the exception's type, which the message comparison above
    // does not see. It uses another set because the first one has already been through a failed
    // load.
    qkn::NodeSet typed(&engineLog);
    EXPECT_THROW(typed.LoadFrom(check.Text(), mRegistry, settings), qkn::InvalidCalcNodeXMLException);
    CalcGraphBuilder temporary;
    // The markup is valid for an ordinary node, as the assignment table above uses it; the
    // /Temporary path is what makes it fail.
    temporary.Input("/R/A").Node("CalculatedNode", "/Temporary/T",
                                 "<Assign><Statement>DropAssign</Statement><Type>Assign</Type></Assign>"
                                 "<Inputs><Input>/R/A</Input></Inputs>" +
                                     Sum({"/R/A"}));
    EXPECT_EQ(Failure([&] { set.LoadFrom(temporary.Text(), mRegistry, settings); }),
              "Drop and Default Assigns cannot be declared in a temporary node. Node: /Temporary/T");
}

TEST_F(CalculatedNodeTest, SetUpWantsExactlyOneDefinitionOfANodeAndItsExtraValues)
{
    // An extra value for filing names a further element, /R/X, that must itself be found in the
    // element types.
    const std::string extra = Sum({"/R/A"}) + "<ExtraValuesForFiling><ExtraValue><ID>/R/X</ID></ExtraValue>"
                                               "</ExtraValuesForFiling>";
    // Builds the type list with or without /R/X, so the last two rows of the table differ in that
    // element alone.
    const auto types = [](bool withX) {
        ElementTypesBuilder b("R");
        b.Element("/R/A", kNumber).Element("/R/T", kNumber);
        if (withX)
            b.Element("/R/X", kNumber);
        return b.Text();
    };
    struct Case {
        std::string markup;
        std::function<void(qkn::NodeSet&)> load;
        std::string message;
    };
    // The rows in turn define the node in both type files, in none, in one but without its extra
    // value, and in one together with the extra value. The last arrangement is the one that
    // passes.
    const std::vector<Case> cases = {
        {"<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}),
         [&](qkn::NodeSet& s) {
             s.LoadElementTypes(types(false));
             s.LoadOutputElementTypes(types(false));
         },
         "The calculated node /R/T was defined in multiple Element Types file."},
        {"<Inputs><Input>/R/A</Input></Inputs>" + Sum({"/R/A"}),
         [&](qkn::NodeSet& s) { s.LoadElementTypes(ElementTypesBuilder("R").Element("/R/A", kNumber).Text()); },
         "The calculated node /R/T was not defined in a schema."},
        {"<Inputs><Input>/R/A</Input></Inputs>" + extra,
         [&](qkn::NodeSet& s) {
             s.LoadElementTypes(ElementTypesBuilder("R").Element("/R/A", kNumber).Text());
             s.LoadOutputElementTypes(types(false));
         },
         "Extra filing Node ID \"/R/X\" was not found in the Element Types file."},
        {"<Inputs><Input>/R/A</Input></Inputs>" + extra,
         [&](qkn::NodeSet& s) {
             s.LoadElementTypes(ElementTypesBuilder("R").Element("/R/A", kNumber).Text());
             s.LoadOutputElementTypes(types(true));
         },
         "(no failure)"},
    };
    for (const Case& c : cases) {
        CalcGraphBuilder graph;
        graph.Input("/R/A").Node("CalculatedNode", "/R/T", c.markup);
        qkn::NodeSet fresh(&engineLog);
        fresh.LoadFrom(graph.Text(), mRegistry, settings);
        // Loading and completing run inside one call, so a row does not depend on which of the two
        // steps finds the problem.
        EXPECT_EQ(Failure([&] {
                      c.load(fresh);
                      fresh.CompleteSetup();
                  }),
                  c.message);
    }
}

TEST_F(CalculatedNodeTest, ATemporaryNodeTheElementTypesHoldIsDefinedLikeAnyOther)
{
    CalcGraphBuilder graph;
    graph.Input("/Temporary/A").Calculated("/Temporary/T", {"/Temporary/A"}, Sum({"/Temporary/A"}));
    const std::string types =
        ElementTypesBuilder("Temporary").Element("/Temporary/A", kNumber).Element("/Temporary/T", kNumber).Text();
    qkn::NodeSet fresh(&engineLog);
    fresh.LoadFrom(graph.Text(), mRegistry, settings);
    // CompleteSetup is not called: loading the types is enough to find the double definition. A
    // /Temporary path gives no exemption once the element types list the node.
    EXPECT_EQ(Failure([&] {
                  fresh.LoadElementTypes(types);
                  fresh.LoadOutputElementTypes(types);
              }),
              "The calculated node /Temporary/T was defined in multiple Element Types file.");
}

TEST_F(CalculatedNodeTest, AutoIterationWrapsOneAlignerPerRepeatingLevel)
{
    CalcGraphBuilder graph;
    graph.Input("/R/F/L/A")
        .Calculated("/R/F/L/T", {"/R/F/L/A"}, Sum({"/R/F/L/A"}))
        .Node("CalculatedNode", "/R/F/L/U", "<Inputs><Input>/R/F/L/A</Input></Inputs>" + Sum({"/R/F/L/A"}))
        .Node("CalculatedNode", "/R/F/L/V",
              "<Inputs><Input>/R/F/L/A</Input></Inputs>" + Sum({"/R/F/L/A"}));
    pugi::xml_document document;
    document.load_string(graph.Text().c_str());
    // The two spellings differ on purpose: "False" is not recognized and U is iterated like T,
    // while the lower-case "false" switches the iteration off for V.
    document.document_element().find_child_by_attribute("name", "/R/F/L/U").append_attribute("autoIterate") = "False";
    document.document_element().find_child_by_attribute("name", "/R/F/L/V").append_attribute("autoIterate") = "false";
    // The attributes are added to a parsed copy of the builder's text, which is then written out
    // unformatted and loaded as the graph.
    std::ostringstream text;
    document.save(text, "", pugi::format_raw);
    set.LoadFrom(text.str(), mRegistry, settings);
    ElementTypesBuilder types("R");
    types.Element("/R/F", ElementSpec().MultiCopy())
                                          .Element("/R/F/L", ElementSpec().MultiCopy())
                                          .Element("/R/F/L/A", kNumber)
                                          .Element("/R/F/L/T", kNumber)
                                          .Element("/R/F/L/U", kNumber)
                                          .Element("/R/F/L/V", kNumber);
    set.LoadElementTypes(InputTypes(types.Text(), set));
    set.LoadOutputElementTypes(types.Text());
    set.CompleteSetup();

    for (const char* id : {"/R/F/L/T", "/R/F/L/U"}) {
        // Two elements on the path repeat, /R/F and /R/F/L, so two aligners are nested and the
        // chain ends in an iterator of kind 0. The kind is asserted before each cast, because
        // static_cast does not check the type.
        const qkn::IterateBy* outer = set.GetCalculatedNode(id).GetIterator();
        ASSERT_EQ(outer->GetIterationKind(), 1) << id;
        const auto& inner = static_cast<const qkn::AlignByIDs*>(outer)->GetSubIterator();
        ASSERT_EQ(inner->GetIterationKind(), 1) << id;
        EXPECT_EQ(static_cast<const qkn::AlignByIDs&>(*inner).GetSubIterator()->GetIterationKind(), 0) << id;
        EXPECT_EQ(static_cast<const qkn::AlignByIDs&>(*inner).GetIdsToIterate(), std::vector<std::string>{"/R/F/L/A"});
        EXPECT_TRUE(set.GetCalculatedNode(id).IsInputToIterate("/R/F/L/A"));
    }
    // With automatic iteration switched off the node has no aligner at all, although its path
    // repeats in the same way.
    EXPECT_EQ(set.GetCalculatedNode("/R/F/L/V").GetIterator()->GetIterationKind(), 0);
    // The levels run from the innermost outwards, /R/F/L before /R/F. The text beside each path
    // opens the predicate that a copy's id will complete.
    const qkn::Node::MultiCopyKeys keys = {{"/R/F/L", "[@uuid='"}, {"/R/F", "[@uuid='"}};
    EXPECT_EQ(set.GetCalculatedNode("/R/F/L/T").GetMultiCopyKeys(), keys);
}

TEST_F(CalculatedNodeTest, TemporaryAndErrorNodesRepeatLikeTheNearestElement)
{
    CalcGraphBuilder graph;
    // Neither node appears in the element types. Their paths without the prefix lead to /R/F/L,
    // and from there they take their repeating levels.
    graph.Input("/R/F/L/A")
        .Calculated("/Temporary/R/F/L/X", {"/R/F/L/A"}, Sum({"/R/F/L/A"}))
        .Calculated("/Error/R/F/L/Y", {"/R/F/L/A"}, Sum({"/R/F/L/A"}));
    set.LoadFrom(graph.Text(), mRegistry, settings);
    ElementTypesBuilder types("R");
    types.Element("/R/F", ElementSpec().MultiCopy())
        .Element("/R/F/L", ElementSpec().MultiCopy())
        .Element("/R/F/L/A", kNumber);
    set.LoadElementTypes(InputTypes(types.Text(), set));
    set.LoadOutputElementTypes(types.Text());
    set.CompleteSetup();

    for (const std::string prefix : {"/Temporary", "/Error"}) {
        const std::string id = prefix + (prefix == "/Error" ? "/R/F/L/Y" : "/R/F/L/X");
        const qkn::CalculatedNode& node = set.GetCalculatedNode(id);
        // The levels must be the same as those of the ordinary input /R/F/L/A, which lies at the
        // same place in the tree.
        EXPECT_EQ(node.GetMultiCopyLevels(), set.GetNodeByName("/R/F/L/A").GetMultiCopyLevels()) << id;
        // Innermost level first, each in the node's own form.
        const qkn::Node::MultiCopyKeys keys = {{prefix + "/R/F/L", "[@uuid='"}, {prefix + "/R/F", "[@uuid='"}};
        EXPECT_EQ(node.GetMultiCopyKeys(), keys) << id;
        const qkn::IterateBy* outer = node.GetIterator();
        ASSERT_EQ(outer->GetIterationKind(), 1) << id;
        EXPECT_EQ(static_cast<const qkn::AlignByIDs*>(outer)->GetSubIterator()->GetIterationKind(), 1) << id;
        EXPECT_TRUE(node.IsInputToIterate("/R/F/L/A")) << id;
    }
}

// A gist that answers the first input's value and records the order of its runs.
class EchoGist : public qkn::GistProxy {
public:
    EchoGist() : qkn::GistProxy("Echo") { SetOutputType(qkn::NUMERIC_TYPE); }
    void Calculate(qkn::ValuePtr& result, const std::string&, const qkn::CalcInputData& inputs,
                   const qkn::GistNamedValueSink&, qkn::GistExplanationReceiver*) override
    {
        // The first input's value is cloned as the result, and without inputs a new numeric value
        // is returned. The second input is kept as a pointer, so a test can tell a shared value
        // from an equal copy.
        const auto data = inputs.GetInputNodeData();
        result = data.empty() ? qkn::CreateValue(qkn::NUMERIC_TYPE) : data.front()->GetValue()->Clone();
        seen.push_back(result->ToString());
        wholeInputs.push_back(data.size() > 1 ? data[1]->GetValue() : nullptr);
    }
    std::vector<std::string> seen;
    std::vector<qkn::ValuePtr> wholeInputs;
};

// Creates the numbers without decimals, so "1" is printed as "1" in the records of the gist.
qkn::ValuePtr Copies(const std::vector<std::pair<std::string, std::string>>& copies)
{
    auto value = std::make_shared<qkn::MultiCopyValue>();
    for (const auto& [id, number] : copies)
        value->Insert(id, std::make_shared<qkn::NumericValue>(number, 0));
    return value;
}

// Drives an aligner directly, without a graph or a loaded node. The members supply what Iterate
// asks for: an empty data model, a node, a condition that was not read from XML, and a recorder
// for the scenario.
class IterationTest : public ::testing::Test {
protected:
    qkn::ValuePtr Run(const std::vector<qkn::InputNodeDataPtr>& inputs, const std::vector<std::string>& iterated)
    {
        auto aligner = std::make_shared<qkn::AlignByIDs>();
        for (const std::string& id : iterated)
            aligner->AddInputToIterate(id);
        // The no-op iterator closes the chain; below the aligner there are no further levels, so
        // the gist runs once for each copy.
        aligner->AddSubIterator(qkn::IterateByFactory::GetInstance().Create("NoOpIterator"));
        qkn::CalcInputDataImpl data(inputs);
        qkn::CalcContextImpl context(model, node, {}, {});
        return aligner->Iterate(gist, condition, qkn::AssignmentInputs{}, post, data, context, explanation);
    }
    // Inputs made here have no repeating levels and no sub-explanations, so no copy predicate has
    // to be built for them.
    static qkn::InputNodeDataPtr In(const std::string& id, qkn::ValuePtr value)
    {
        return std::make_shared<qkn::InputNodeDataImpl>(id, "Addends", std::move(value), qkn::INPUT_NODE,
                                                        qkn::Node::MultiCopyKeys(), false);
    }

    qkn::CalcOutputSet output;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    qkn::OutputElementTypes noTypes;
    qkn::DataModel model{std::make_shared<qkn::XMLQKNDataSource>("<R/>", &noTypes, qkn::ExtraDataForFiling(), uuids), uuids,
                         output};
    qkn::CalculatedNode node{"/R/T", nullptr};
    EchoGist gist;
    std::unique_ptr<qkn::ValueCondition> condition = std::make_unique<qkn::BlankCondition>();
    qkn::NodePostProcessing post;
    qkn::ScenarioRecorder explanation;
};

TEST_F(IterationTest, CopiesMustCorrespond)
{
    // The first pair has two copies on each side but different ids, B and C. In the second pair
    // the ids agree but one side has a third copy. Equal counts alone are not enough, and surplus
    // copies are not skipped.
    EXPECT_EQ(Failure([&] {
                  Run({In("/A", Copies({{"A", "1"}, {"B", "2"}})), In("/B", Copies({{"A", "1"}, {"C", "2"}}))},
                      {"/A", "/B"});
              }),
              "IterateBy cannot iterate over non-corresponding lists");
    EXPECT_EQ(Failure([&] {
                  Run({In("/A", Copies({{"A", "1"}, {"B", "2"}})),
                       In("/B", Copies({{"A", "1"}, {"B", "2"}, {"C", "3"}}))},
                      {"/A", "/B"});
              }),
              "IterateBy cannot iterate over non-corresponding lists");
}

TEST_F(IterationTest, CopiesRunInCopyIdOrderAndOtherInputsReachEveryCopyWhole)
{
    auto added = std::make_shared<qkn::MultiCopyValue>();
    // B is inserted before A, yet the gist sees 1 and then 2: the runs follow the copy ids and not
    // the order of insertion.
    added->Insert("B", std::make_shared<qkn::NumericValue>("2", 0));
    added->Insert("A", std::make_shared<qkn::NumericValue>("1", 0));
    const qkn::ValuePtr whole = std::make_shared<qkn::NumericValue>("9", 0);
    const qkn::ValuePtr result = Run({In("/A", added), In("/W", whole)}, {"/A"});
    EXPECT_EQ(gist.seen, (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(gist.wholeInputs.size(), 2u);
    // The input that is not iterated reaches both runs as the same object; it is neither split nor
    // cloned.
    EXPECT_EQ(gist.wholeInputs[0].get(), whole.get());
    EXPECT_EQ(gist.wholeInputs[1].get(), whole.get());
    EXPECT_EQ(result->AsMultiCopy().GetKeys(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(explanation.GetScenario(), "ITERATE");
}

// The iterated ids are listed as the explanation knows its inputs: a copy under its own id.
TEST_F(IterationTest, TheIteratedIdsAreTheExplanationsInputs)
{
    qkn::NodeExplanationImpl recorded(nullptr, false);
    // The explanation knows the first input under the id of one copy, while the aligner iterates
    // the plain /A. The recorded list must use the explanation's id. /B is not iterated and
    // therefore not listed.
    recorded.SetInputs({In("/A[@uuid='u']", Copies({{"A", "1"}})), In("/B", Copies({{"A", "2"}}))});
    auto aligner = std::make_shared<qkn::AlignByIDs>();
    aligner->AddInputToIterate("/A");
    aligner->AddSubIterator(qkn::IterateByFactory::GetInstance().Create("NoOpIterator"));
    qkn::CalcInputDataImpl data({In("/A", Copies({{"A", "1"}})), In("/B", Copies({{"A", "2"}}))});
    qkn::CalcContextImpl context(model, node, {}, {});
    aligner->Iterate(gist, condition, qkn::AssignmentInputs{}, post, data, context, recorded);
    EXPECT_EQ(recorded.GetPertinentData("IDsToIterate"), "/A[@uuid='u']");
}

TEST_F(IterationTest, NoCopiesGiveAnEmptyMultiCopyValue)
{
    const qkn::ValuePtr result = Run({In("/A", Copies({})), In("/B", Copies({}))}, {"/A", "/B"});
    // The result is still a multi-copy value, so a consumer can treat it like other iterated
    // results. The gist is not called.
    EXPECT_TRUE(result->IsMultiCopy());
    EXPECT_TRUE(result->AsMultiCopy().GetCopies().empty());
    EXPECT_TRUE(gist.seen.empty());
}

// Without explanations the copies' explanation inputs are not built, except where building them can fail.
TEST_F(IterationTest, AnUnexplainedRunStillRefusesACopyKeyThatCannotNameAnExplainedCopy)
{
    qkn::AlignByIDs aligner;
    aligner.AddInputToIterate("/A");
    aligner.AddSubIterator(qkn::IterateByFactory::GetInstance().Create("NoOpIterator"));
    qkn::CalcContextImpl context(model, node, {}, {});
    qkn::NoExplanationContext none;
    // Runs one copy whose key contains an apostrophe, which is also the quote character of the
    // predicate. The flag decides whether the input has sub-explanations and so would need that
    // predicate.
    const auto run = [&](bool subExplanations) {
        auto input = std::make_shared<qkn::InputNodeDataImpl>("/A", "Addends", Copies({{"it's", "1"}}),
                                                              qkn::CALCULATED_NODE, qkn::Node::MultiCopyKeys(),
                                                              subExplanations);
        const qkn::CalcInputDataImpl data({input});
        return aligner.Iterate(gist, condition, qkn::AssignmentInputs{}, post, data, context, none);
    };
    EXPECT_EQ(Failure([&] { run(true); }), "The copy key cannot stand in an XPath predicate: it's");
    // Without sub-explanations no predicate is needed, so the same key is accepted and appears
    // unchanged in the result.
    EXPECT_EQ(run(false)->AsMultiCopy().GetKeys(), std::vector<std::string>{"it's"});
}

TEST_F(IterationTest, ExplainedCopyOfAnInputWithSubExplanationsIsNamedAtItsRepeatingLevel)
{
    qkn::AlignByIDs aligner;
    aligner.AddInputToIterate("/R/F[@uuid='P']/L/Box");
    aligner.AddInputToIterate("/S/Box");
    aligner.AddSubIterator(qkn::IterateByFactory::GetInstance().Create("NoOpIterator"));
    // Outer level already picked, so the copy goes at the inner one; without levels it closes the path.
    // A node keeps its levels innermost first.
    const qkn::Node::MultiCopyKeys levels{{"/R/F/L", "[@uuid='"}, {"/R/F", "[@uuid='"}};
    auto nested = std::make_shared<qkn::InputNodeDataImpl>("/R/F[@uuid='P']/L/Box", "Addends", Copies({{"A", "1"}}),
                                                           qkn::CALCULATED_NODE, levels, true);
    auto plain = std::make_shared<qkn::InputNodeDataImpl>("/S/Box", "Addends", Copies({{"A", "2"}}),
                                                          qkn::CALCULATED_NODE, qkn::Node::MultiCopyKeys(), true);
    const qkn::CalcInputDataImpl data({nested, plain});
    const auto explained = aligner.BuildCopyInputs("A", gist, data, explanation, true);
    ASSERT_EQ(explained.size(), 2u);
    // The path already names copy P of /R/F, so the next open level is /R/F/L and A is inserted
    // there, in front of /Box. The second input has no levels, so its predicate goes at the end.
    EXPECT_EQ(explained[0]->GetID(), "/R/F[@uuid='P']/L[@uuid='A']/Box");
    EXPECT_EQ(explained[1]->GetID(), "/S/Box[@uuid='A']");
    EXPECT_EQ(explained[0]->GetMultiCopyKeys(), levels);
    // Built for the calculation, the ids stay as they were; just the value is reduced to the copy,
    // here from {A: 1} to 1.
    const auto calculated = aligner.BuildCopyInputs("A", gist, data, explanation, false);
    EXPECT_EQ(calculated[0]->GetID(), "/R/F[@uuid='P']/L/Box");
    EXPECT_EQ(calculated[0]->GetValue()->ToString(), "1");

    // With no level picked yet, the outer iterator's copy goes at the outer level.
    qkn::AlignByIDs outer;
    outer.AddInputToIterate("/R/F/L/Box");
    outer.AddSubIterator(qkn::IterateByFactory::GetInstance().Create("NoOpIterator"));
    auto open = std::make_shared<qkn::InputNodeDataImpl>("/R/F/L/Box", "Addends", Copies({{"P", "1"}}),
                                                         qkn::CALCULATED_NODE, levels, true);
    const qkn::CalcInputDataImpl openData({open});
    // With neither level chosen, the outermost one comes first: P is placed at /R/F and /L stays
    // open for the inner iterator.
    EXPECT_EQ(outer.BuildCopyInputs("P", gist, openData, explanation, true)[0]->GetID(), "/R/F[@uuid='P']/L/Box");
}

// The iterator's inputs as a loaded node gives them: iterated, optionally iterated, no sub-iterator.
class LoadedInputs : public qkn::IterateByLoadFromContext {
public:
    std::vector<std::string> iterated, optional;
    std::vector<std::string> GetInputsToIterate() const override { return iterated; }
    std::vector<std::string> GetInputsToOptionallyIterate() const override { return optional; }
    void GetSubIterator(std::shared_ptr<qkn::IterateBy>& out) const override
    {
        out = qkn::IterateByFactory::GetInstance().Create("NoOpIterator");
    }
};

// A copy's view shares an input it takes whole, and for the gist reads an iterated input's texts from
// the input itself (issue #234): over generated inputs (whole, iterated, optionally iterated, one copy of
// a multi-copy input, a copy's view from an outer level, with and without levels and sub-explanations)
// every view holds and compares as the plain field-by-field copy, for the gist and for the explanation.
TEST_F(IterationTest, ACopysViewHoldsWhatAFieldByFieldCopyHolds)
{
    // A fixed seed repeats the same generated inputs, so a failing round can be run again by its
    // number.
    std::mt19937 random(20270103);
    qkn::NoExplanationContext none;
    const qkn::Node::MultiCopyKeys levels{{"/R/F/L", "[@uuid='"}, {"/R/F", "[@uuid='"}};
    // Puts the fields of an input into one string. The levels are written twice, from both
    // accessors and with different separators, so a view whose two accessors disagree is noticed.
    const auto text = [](const qkn::InputNodeData& in) {
        std::string keys;
        for (const auto& [path, opener] : in.GetMultiCopyKeys())
            keys += path + opener + ";";
        for (const auto& [path, opener] : in.GetMultiCopyKeysRef())
            keys += path + opener + ",";
        return in.GetID() + "|" + in.GetRole() + "|" + std::to_string(in.GetNodeKind()) + "|" +
               std::to_string(in.HasSubExplanations()) + "|" + std::to_string(in.GetDataKind()) + "|" + keys + "|" +
               (in.GetValue() ? in.GetValue()->ToString() : std::string("null"));
    };
    for (int round = 0; round < 400; ++round) {
        LoadedInputs loaded;
        std::vector<qkn::InputNodeDataPtr> inputs;
        std::vector<bool> iterated;
        const int count = 1 + int(random() % 5);
        for (int i = 0; i < count; ++i) {
            const std::string id = "/R/In" + std::to_string(i);
            // Of six outcomes two make the input iterated, one optionally iterated and three leave
            // it whole.
            const unsigned how = random() % 6;
            const bool iterate = how < 2, optional = how == 2;
            const bool sub = random() % 2 == 0;
            const qkn::Node::MultiCopyKeys keys = random() % 2 == 0 ? levels : qkn::Node::MultiCopyKeys();
            // An iterated value must have the copies A and B, because both are requested below;
            // input 2 gets A=2 and B=12. An input taken whole may be multi-copy or a plain number.
            qkn::ValuePtr value = iterate || optional || random() % 2 == 0
                                      ? Copies({{"A", std::to_string(i)}, {"B", std::to_string(i + 10)}})
                                      : std::make_shared<qkn::NumericValue>(std::to_string(i * 3), 0);
            auto whole = std::make_shared<qkn::InputNodeDataImpl>(id, random() % 2 ? "Addends" : "Base", value,
                                                                  random() % 2 ? qkn::INPUT_NODE : qkn::CALCULATED_NODE,
                                                                  keys, sub);
            // Iterated inputs keep kind 0 and are added as they are. The other two forms carry a
            // single number, which an aligner could not split into copies.
            const unsigned kind = iterate || optional ? 0 : random() % 4;
            if (kind == 1) // one copy of a multi-copy input, taken whole
                inputs.push_back(std::make_shared<qkn::MultiCopyInputNodeData>(id + "[@uuid='A']", whole,
                                                                               std::make_shared<qkn::NumericValue>("7", 0)));
            else if (kind == 2) // an outer level's view of a copy
                inputs.push_back(std::make_shared<qkn::InputCopyView>(whole, std::make_shared<qkn::NumericValue>("8", 0)));
            else
                inputs.push_back(whole);
            if (iterate)
                loaded.iterated.push_back(id);
            if (optional)
                loaded.optional.push_back(id);
            iterated.push_back(iterate || optional);
        }
        qkn::AlignByIDs aligner;
        aligner.Load(loaded);
        const qkn::CalcInputDataImpl data(inputs);
        for (const char* copy : {"A", "B"})
            for (bool forExplanation : {false, true}) {
                // The views are built with a recording context or with the one that records
                // nothing, and the expectations below must hold for both.
                qkn::NodeExplanationContext& context =
                    random() % 2 ? static_cast<qkn::NodeExplanationContext&>(explanation) : none;
                const auto views = aligner.BuildCopyInputs(copy, gist, data, context, forExplanation);
                ASSERT_EQ(views.size(), inputs.size());
                for (size_t i = 0; i < inputs.size(); ++i) {
                    const qkn::InputNodeData& in = *inputs[i];
                    // The expected id is worked out step by step: the explanation's name for the
                    // input, then a copy predicate if the input is iterated and has
                    // sub-explanations. For the gist the id stays unchanged.
                    std::string id = forExplanation ? context.GetExplanationNodeIDForInputNodeID(in.GetID()) : in.GetID();
                    if (forExplanation && iterated[i] && in.HasSubExplanations())
                        id = qkn::InsertCopyPredicate(
                            id, qkn::PredicatePairs(in.GetMultiCopyKeysRef().rbegin(), in.GetMultiCopyKeysRef().rend()),
                            copy);
                    const qkn::ValuePtr value = iterated[i] ? in.GetValue()->AsMultiCopy().GetValue(copy) : in.GetValue();
                    const qkn::InputNodeDataImpl plain(id, in.GetRole(), value, in.GetNodeKind(), in.GetMultiCopyKeys(),
                                                       in.HasSubExplanations());
                    EXPECT_EQ(text(*views[i]), text(plain)) << "round " << round << " input " << i;
                    // Compares pointers: the view must hold the very same value object as the
                    // input or its copy, not just one with the same text.
                    EXPECT_EQ(views[i]->GetValue(), value) << "round " << round << " input " << i;
                    // Equality is checked from both sides, because the view and the plain input
                    // are different classes with their own comparison.
                    EXPECT_TRUE(views[i]->Equals(plain) && plain.Equals(*views[i])) << "round " << round << " input " << i;
                }
            }
    }
}

TEST(IterateByFactory, NamesAndNoOpRefusals)
{
    qkn::IterateByFactory& factory = qkn::IterateByFactory::GetInstance();
    // Iterator names are matched with their case; "AlignByIDs" is accepted below.
    EXPECT_EQ(Failure([&] { factory.Create("alignbyids"); }), "Unknown Iterator Name: alignbyids");
    const auto noOp = factory.Create("NoOpIterator");
    // The no-op iterator ends a chain, so it refuses both ids and a sub-iterator instead of
    // ignoring them.
    EXPECT_EQ(Failure([&] { noOp->AddInputToIterate("/A"); }), "Cannot add inputs to iterate to a No-Op Iterator");
    EXPECT_EQ(Failure([&] { noOp->AddSubIterator(noOp); }), "Cannot add a sub-iterator to a No-Op Iterator");
    EXPECT_FALSE(noOp->IsInputIterated("/A"));
    const auto aligner = factory.Create("AlignByIDs");
    aligner->AddInputToIterate("/A");
    EXPECT_TRUE(aligner->IsInputIterated("/A"));
    EXPECT_EQ(Failure([&] { aligner->GetValueForMissingCopy(EchoGist(), "/A", "Addends"); }),
              "The sub iterator needs an input that the parent iterator is optionally iterating over");
}

// Entries resolve through the gist's role assignments; a child element before the text is not the text.
TEST(IterateByLoadContext, EntriesResolveThroughTheGistsRoles)
{
    struct Case {
        const char* entries;
        const char* expected;
    };
    // A nodeID attribute wins over the role text. Without it the role leads to the node id in
    // InputRoles: Wage to /R/W, and Limit with id "b" to /R/L2. Limit occurs twice, so it needs an
    // id that exists; an unknown role, a missing id and an unknown id each have their own message.
    const Case cases[] = {
        {"<InputToIterate><b/>Wage</InputToIterate>", "/R/W"},
        {"<InputToIterate nodeID=\"/R/X\">Wage</InputToIterate>", "/R/X"},
        {"<InputToIterate id=\"b\">Limit</InputToIterate>", "/R/L2"},
        {"<InputToIterate>Missing</InputToIterate>",
         "Role in the iterate by does not match any role in the Gist for the Calculated Node [/C]"},
        {"<InputToIterate>Limit</InputToIterate>",
         "There are are multiple roles with the same name as mentioned in the inputToIterate attribute,"
         "                                but the inputToItearete does not have a id in node /C"},
        {"<InputToIterate id=\"z\">Limit</InputToIterate>",
         "ID in the iterate by does not match any id in the Gist for the Calculated Node [/C]"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        const std::string xml = std::string("<Node><Gist><Sum><InputRoles><Wage><b/>/R/W</Wage>"
                                            "<Limit id=\"a\">/R/L1</Limit><Limit id=\"b\">/R/L2</Limit>"
                                            "</InputRoles></Sum></Gist><IterateBy><AlignByIDs>") +
                                c.entries + "</AlignByIDs></IterateBy></Node>";
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        const pugi::xml_node node = doc.child("Node");
        const qkn::IterateByLoadFromContextImpl context("/C", node, node.child("IterateBy"));
        // An id and an exception's message end up in the same string, so one expected column
        // serves the good and the failing rows. Each row has a single entry, so joining the ids
        // loses nothing.
        std::string got;
        try {
            for (const std::string& id : context.GetInputsToIterate())
                got += id;
        } catch (const std::exception& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.expected) << c.entries;
    }
}

} // namespace

namespace {

TEST_F(CalculatedNodeTest, ATooDeepChainFailsNamingTheNode)
{
    CalcGraphBuilder graph;
    graph.Input("/Temporary/N0");
    // Five nodes more than the limit. Each node takes the one before it as its input, so
    // calculating the last one has to descend through the whole chain.
    const size_t length = qkn::CalculatedNode::MAX_CALCULATION_DEPTH + 5;
    for (size_t i = 1; i <= length; ++i) {
        const std::string previous = "/Temporary/N" + std::to_string(i - 1);
        graph.Node("CalculatedNode", "/Temporary/N" + std::to_string(i),
                   "<Inputs><Input>" + previous + "</Input></Inputs>" + Sum({previous}));
    }
    set.LoadFrom(graph.Text(), mRegistry, settings);
    ElementTypesBuilder types("Temporary");
    // The input N0 is the one element listed. The calculated /Temporary nodes pass the set-up
    // without a type, whereas an ordinary node such as /R/T would be refused.
    types.Element("/Temporary/N0", kNumber);
    set.LoadElementTypes(types.Text());
    set.CompleteSetup();
    qkn::OutputElementTypes noTypes;
    auto uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    qkn::CalcOutputSet store;
    qkn::DataModel model(std::make_shared<qkn::XMLQKNDataSource>("<R/>", &noTypes, qkn::ExtraDataForFiling(), uuids), uuids,
                         store);
    qkn::ValuePtr value;
    const std::string message =
        Failure([&] { set.GetCalculatedNode("/Temporary/N" + std::to_string(length)).Calculate(value, model); });
    // The number of the node is left open, since it depends on where the descent is stopped. The
    // test asks for a named node and the reason.
    EXPECT_NE(message.find("CalculatedNode [/Temporary/N"), std::string::npos) << message;
    EXPECT_NE(message.find("too deep"), std::string::npos) << message;
}

} // namespace

namespace {

// A blank condition's node id is the value of its element's first child node,
// so a leading child element gives the empty id.
TEST(EngineElementText, ABlankConditionsNodeIdIsItsFirstChildsValue)
{
    // An empty id has two causes here: the first child is an element, which has no value of its
    // own, or there is no child. A CDATA section is a child node with a value and counts like
    // text.
    const struct {
        const char* xml;
        const char* id;
    } cases[] = {
        {"<C><BlankCondition><BlankIfTrue>/R/B</BlankIfTrue></BlankCondition></C>", "/R/B"},
        {"<C><BlankCondition><BlankIfTrue><Note/>/R/B</BlankIfTrue></BlankCondition></C>", ""},
        {"<C><BlankCondition><BlankIfTrue><![CDATA[/R/D]]></BlankIfTrue></BlankCondition></C>", "/R/D"},
        {"<C><BlankCondition><BlankIfTrue/></BlankCondition></C>", ""},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml)) << c.xml;
        qkn::BlankCondition condition;
        // ReadXML is given the parent C and finds the BlankCondition element itself. The kind
        // comes from the name of the inner element, so it is set even when the id stays empty.
        condition.ReadXML(doc.child("C"));
        EXPECT_EQ(condition.GetKind(), qkn::BLANK_IF_TRUE) << c.xml;
        EXPECT_EQ(condition.GetConditionNodeID(), c.id) << c.xml;
    }
}

}  // namespace
