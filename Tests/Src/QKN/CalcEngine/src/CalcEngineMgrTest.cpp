// The calc engine manager: engines per year and agency, request kinds,
// request options, failures of construction, and a calculation through it.
#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"

#include "Src/QKN/CalcEngine/src/CalcEngine.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/RequestContext.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ElementTypesBuilder.h"
#include "Tests/Fixtures/Qkn/FakeDataModel.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Binary mode keeps the bytes as they are on disk, without translating line ends. A fixture that
// cannot be opened comes back as an empty string, so a wrong name shows up only in the test that
// uses the text.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns the outcome of a call into text, so a test can compare the whole message. Only exceptions
// derived from std::exception are caught, and a call that returns normally gives a marker that
// matches no expected message.
std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// Contents held in lists: graphs, constants, data types, templates, names, derived gists, configs, groups.
class ListConfig : public qkn::CalcEngineConfig {
public:
    // LISTS is not a list but the count of those before it, and it sizes both arrays below. A new
    // list has to go before it.
    enum List { GRAPHS, CONSTANTS, TYPES, TEMPLATES, NAMES, DERIVED, CONFIGS, GROUPS, LISTS };
    struct Content {
        std::string agency;
        std::string year;
        std::array<std::vector<std::string>, LISTS> lists;
    };

    // The reference points into the vector and is good only until the next Add, which may move the
    // contents. Fill the lists before adding another content.
    Content& Add(const std::string& agency, const std::string& year)
    {
        contents.push_back({agency, year, {}});
        return contents.back();
    }

    // Like GetAgency, this indexes without a check, so it may be called only while ContentsDone is
    // false.
    std::string GetTaxYear() override { return contents[at].year; }
    // Resets the content cursor alone. The list cursors are shared by the contents and keep their
    // old positions, so a reader must call a list's own First method again after each change of
    // content.
    void FirstContent() override { at = 0; }
    // Steps first and then tells whether a content stands at the new place. With two contents the
    // calls give true at 1 and false at 2, after which ContentsDone is true too.
    bool NextContent() override { return ++at < contents.size(); }
    bool ContentsDone() override { return at >= contents.size(); }
    std::string GetAgency() override { return contents[at].agency; }

// Writes the four methods of one list, each working on the current content. FV_LIST(CalcGraph,
// CalcGraphs, GRAPHS) gives FirstCalcGraph, NextCalcGraph, CalcGraphsDone and GetCalcGraph. An
// empty list is done as soon as it is started, and Get may be called only while the list is not
// done.
#define FV_LIST(Name, Plural, Index)                                                                   \
    void First##Name() override { positions[Index] = 0; }                                             \
    bool Next##Name() override { return ++positions[Index] < contents[at].lists[Index].size(); }       \
    bool Plural##Done() override { return positions[Index] >= contents[at].lists[Index].size(); }      \
    std::string Get##Name() override { return contents[at].lists[Index][positions[Index]]; }
    // The index ties each family of methods to the list a test fills; a wrong pairing would still
    // compile and feed the engine the wrong kind of document.
    FV_LIST(CalcGraph, CalcGraphs, GRAPHS)
    FV_LIST(MefConstants, MefConstants, CONSTANTS)
    FV_LIST(MefDataTypes, MefDataTypes, TYPES)
    FV_LIST(ExplanationTemplate, ExplanationTemplates, TEMPLATES)
    FV_LIST(FriendlyNames, FriendlyNames, NAMES)
    FV_LIST(DerivedGistDefinition, DerivedGistDefinitions, DERIVED)
    FV_LIST(CalcConfig, CalcConfigs, CONFIGS)
    FV_LIST(GroupNodes, GroupNodes, GROUPS)
#undef FV_LIST

    std::vector<Content> contents;
    size_t at = 0;
    std::array<size_t, LISTS> positions{};
};

// Reaches the manager through the bus, not through its constructor, so it has to be registered
// before a manager is built from content with a graph.
class FixedProvider : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_TEST_LIB; }
};

// Gives each test a fresh configuration, its own logger and the library's file name on the bus. A
// test fills config first and then builds a manager, since the engines are made from the content
// during construction.
class CalcEngineMgrTest : public ::testing::Test {
protected:
    CalcEngineMgrTest()
    {
        // Unregistering returns the logger that was there, which is kept so the destructor can put
        // it back for tests that run later in the same process.
        previousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&logger);
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&provider);
    }
    ~CalcEngineMgrTest() override
    {
        // The shared manager goes first, while the logger and provider it may use are still
        // registered. Tests that built only their own manager come through here as well, with no
        // shared one to destroy.
        qkn::CalcEngineMgr::DestroyInstance();
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        // There may have been no logger before this test, and then the place is left empty.
        if (previousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(previousLogger);
    }

    // The W-3 totals over the W-2 copies.
    void AddTotals(const std::string& year)
    {
        ListConfig::Content& content = config.Add("IRSW2", year);
        content.lists[ListConfig::GRAPHS].push_back(Fixture("w3-totals-graph.xml"));
        content.lists[ListConfig::TYPES].push_back(Fixture("w3-totals-types.xml"));
        // The element types of the inputs travel in the CONSTANTS list, whatever its name
        // suggests; TYPES holds the other types document.
        content.lists[ListConfig::CONSTANTS].push_back(Fixture("w3-totals-input-types.xml"));
    }

    // Makes a manager owned by the test and apart from the shared instance, so several can be
    // built in turn. What the constructor throws passes through to the caller.
    std::unique_ptr<qkn::CalcEngineMgr> Make()
    {
        return std::make_unique<qkn::CalcEngineMgr>(config, nullptr, uuids);
    }

    // Runs a request whose only interesting result is how it fails. The bare Return is enough, as
    // the callers expect the request to be turned down for its kind, its options or its missing
    // engine.
    std::string XmlFailure(qkn::CalcEngineMgr& mgr, const std::string& type, const std::string& parameters,
                           const std::string& year = "2026")
    {
        return Failure([&] {
            std::string output;
            int32_t count = 0;
            mgr.ExecuteToXML("IRSW2", type, parameters, "<Return/>", output, count, year);
        });
    }

    fvtest::RecordingLogger logger;
    Vmo::Logging::ILogger* previousLogger = nullptr;
    FixedProvider provider;
    ListConfig config;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
};

// Holds neither an id nor a mode, so it serves the kinds that need no options and makes "explain"
// fail for want of an id.
const char* const kParams = "http://localhost/params?topic=";

TEST_F(CalcEngineMgrTest, WithoutContentEveryRequestFindsNoEngine)
{
    auto mgr = Make();
    // With no content no year is known either, so the year 2026 in the request is not kept: the
    // engine is looked up under 2017, as the messages show.
    EXPECT_EQ(mgr->GetEngineCount(), 0u);
    for (const char* type : {"calc", "geterrors", "geterrorinputids", "getidstofilterforexplanation"})
        EXPECT_EQ(XmlFailure(*mgr, type, kParams), "CalcEngine not found for agency 2017_IRSW2") << type;
    // Explain is asked with an id, because without one it would fail with a different message.
    EXPECT_EQ(XmlFailure(*mgr, "explain", "http://localhost/params?id=/R/A"),
              "CalcEngine not found for agency 2017_IRSW2");
}

TEST_F(CalcEngineMgrTest, RequestsReachTheirOwnYearElseTheNewest)
{
    // Two years and one content without a year make three engines, each under a key of year and
    // agency such as "2026_IRSW2".
    AddTotals("2025");
    AddTotals("2026");
    config.Add("IRSW2", "");
    auto mgr = Make();
    EXPECT_EQ(mgr->GetEngineCount(), 3u);
    qkn::CalcEngine& newest = mgr->GetEngine("IRSW2", "2026");
    EXPECT_NE(&mgr->GetEngine("IRSW2", "2025"), &newest);
    // No engine has the year 2024, so the request goes to the newest year, 2026. An empty year is
    // treated the same way.
    EXPECT_EQ(&mgr->GetEngine("IRSW2", "2024"), &newest);
    EXPECT_EQ(&mgr->GetEngine("IRSW2", ""), &newest);
    // The yearless content is keyed 2017 and reached only when asked for by that year.
    EXPECT_NE(&mgr->GetEngine("IRSW2", "2017"), &newest);
    // Only the year has a fallback. An unknown agency fails even for a known year.
    EXPECT_EQ(Failure([&] { mgr->GetEngine("IRS", "2026"); }), "CalcEngine not found for agency 2026_IRS");
    // Each engine asked the library for its gists at its first graph.
    EXPECT_TRUE(newest.HasLibraryGists());
    EXPECT_GT(newest.GetGistDefinitions().Size(), 0u);
    // This content has no graph, so its engine never came to the point of asking the library.
    EXPECT_FALSE(mgr->GetEngine("IRSW2", "2017").HasLibraryGists());
}

TEST_F(CalcEngineMgrTest, CalculatesMefInputThroughTheEngine)
{
    AddTotals("2026");
    auto mgr = Make();
    // Two W-2 copies, told apart by their uuid, with wages of 52345.00 and 41876.50, which add up
    // to the 94221.50 expected in the W-3.
    const std::string input =
        "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>"
        "<IRSW2 uuid=\"11111111-1111-4111-8111-111111111111\"><WagesAmt>52345.00</WagesAmt></IRSW2>"
        "<IRSW2 uuid=\"22222222-2222-4222-8222-222222222222\"><WagesAmt>41876.50</WagesAmt></IRSW2>"
        "<IRSW3/></ReturnData></Return>";
    std::string output = "stale";
    int32_t count = 0;
    EXPECT_EQ(mgr->ExecuteToXML("IRSW2", "calc", kParams, input, output, count, "2026"), 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(output.c_str()));
    // local-name() finds the elements whatever namespace prefix the output gives them.
    EXPECT_STREQ(document.select_node("//*[local-name()='IRSW3']/*[local-name()='WagesAmt']").node().text().get(),
                 "94221.50");
    // The graph's input nodes, in id order.
    EXPECT_EQ(mgr->ExecuteToXML("IRSW2", "geterrorinputids", kParams, input, output, count, "2026"), 0);
    // The same string receives the result of each request. Searching backwards from position 0
    // matches only at the very start, so this also shows that the earlier output was replaced and
    // not added to.
    EXPECT_EQ(output.rfind("<ErrorInputIDs>\n\t<ErrorInputID>/Return/ReturnData/IRSW2/EmployeeSSN</ErrorInputID>\n", 0), 0u)
        << output;
    EXPECT_NE(output.find("\t<ErrorInputID>/Return/ReturnData/IRSW2/WagesAmt</ErrorInputID>\n"), std::string::npos)
        << output;
    // The closing tag is 16 characters long and ends the text, with no line break after it. The 9
    // characters compared below are "</Errors>" in the same way.
    EXPECT_EQ(output.substr(output.size() - 16), "</ErrorInputIDs>");
    EXPECT_EQ(mgr->ExecuteToXML("IRSW2", "geterrors", kParams, input, output, count, "2026"), 0);
    EXPECT_EQ(output.rfind("<Errors>\n", 0), 0u) << output;
    EXPECT_EQ(output.substr(output.size() - 9), "</Errors>");
}

// A request of one W-2 copy whose result lies outside the copies (the W-3's
// total) still reads every copy: the copy confines only results within copies.
TEST_F(CalcEngineMgrTest, AResultOutsideTheCopiesReadsEveryCopy)
{
    AddTotals("2026");
    auto mgr = Make();
    const std::string first = "11111111-1111-4111-8111-111111111111";
    const std::string second = "22222222-2222-4222-8222-222222222222";
    qkn::test::FakeDataModel model;
    // Each copy is entered twice: its wages under a path with the uuid in brackets, and the path
    // of the copy itself. The request below names the field without any uuid.
    for (const auto& [uuid, wages] : {std::pair{first, "52345.00"}, std::pair{second, "41876.50"}}) {
        qkn::data::InstanceValue value("/Return/ReturnData/IRSW2[" + uuid + "]/WagesAmt");
        value.SetValue(wages);
        model.repeating.push_back(value);
        model.copies.push_back("/Return/ReturnData/IRSW2[" + uuid + "]");
    }
    std::string output;
    int32_t count = 0;
    // The request is confined to the first copy by its uuid. If that applied to the W-3 total, the
    // result would be 52345.00 and not 94221.50.
    ASSERT_EQ(mgr->Execute("IRSW2", model, "calc", kParams, {"/Return/ReturnData/IRSW2/WagesAmt"},
                           {"/Return/ReturnData/IRSW3/WagesAmt"}, {}, {{1, {first}}}, output, count, "2026"),
              0);
    // One question, for the path without a uuid, brings the wages of both copies.
    EXPECT_EQ(model.asked, std::vector<std::string>{"/Return/ReturnData/IRSW2/WagesAmt"});
    ASSERT_EQ(model.set.size(), 1u);
    EXPECT_EQ(model.set[0].GetXPath(), "/Return/ReturnData/IRSW3/WagesAmt");
    EXPECT_EQ(model.set[0].GetValue(), "94221.50");
}

TEST_F(CalcEngineMgrTest, RejectsKindsAndBadOptions)
{
    AddTotals("2026");
    auto mgr = Make();
    struct Case {
        const char* type;
        const char* parameters;
        const char* failure;
    };
    // The rows also fix the order of the checks. Kinds are matched with their case, so "Calc" is
    // unknown. An empty id counts as none and is reported before a bad mode, and a bad mode before
    // a bad SkipProcessing. "Global" is refused although "global" is a valid mode.
    const Case cases[] = {
        {"getids", kParams, "Unknown CalcEngineExecuteType encountered getids"},
        {"Calc", kParams, "Unknown CalcEngineExecuteType encountered Calc"},
        {"explain", kParams, "Need to provide a id to explain"},
        {"explain", "http://localhost/params?id=&mode=Global", "Need to provide a id to explain"},
        {"explain", "http://localhost/params?id=/R/A&mode=Global",
         "Invalid mode provided. Must be either linked, local, or global"},
        {"explain", "http://localhost/params?id=/R/A&mode=Global&SkipProcessing=some",
         "Invalid mode provided. Must be either linked, local, or global"},
        {"explain", "http://localhost/params?id=/R/A&SkipProcessing=some",
         "Invalid SkipProcessing provided. Must be either all or none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlFailure(*mgr, c.type, c.parameters), c.failure) << c.type << " " << c.parameters;
}

TEST_F(CalcEngineMgrTest, ExplanationOptionsFromTheQuery)
{
    using Query = std::map<std::string, std::string>;
    qkn::ExplanationOptions options = qkn::ReadExplanationOptions({});
    EXPECT_EQ(options.mode, qkn::ExplanationOptions::LOCAL);
    // Joined with "or", this one check holds only if all three switches are off; the "and" further
    // down holds only if all three are on.
    EXPECT_FALSE(options.skipProcessing || options.withoutRenderedText || options.useDefaultText);
    // Empty values count as absent. The two last options are compared with exact words, so "no"
    // and "TRUE" change nothing and raise no error, unlike an unknown mode or SkipProcessing.
    options = qkn::ReadExplanationOptions(Query{{"mode", ""}, {"SkipProcessing", ""}, {"includeRenderedText", "no"},
                                                {"useDefaultText", "TRUE"}});
    EXPECT_EQ(options.mode, qkn::ExplanationOptions::LOCAL);
    EXPECT_FALSE(options.skipProcessing || options.withoutRenderedText || options.useDefaultText);
    // includeRenderedText is stored the other way round: "false" turns withoutRenderedText on.
    options = qkn::ReadExplanationOptions(Query{{"mode", "linked"}, {"SkipProcessing", "all"},
                                                {"includeRenderedText", "false"}, {"useDefaultText", "true"}});
    EXPECT_EQ(options.mode, qkn::ExplanationOptions::LINKED);
    EXPECT_TRUE(options.skipProcessing && options.withoutRenderedText && options.useDefaultText);
    EXPECT_EQ(qkn::ReadExplanationOptions(Query{{"mode", "global"}}).mode, qkn::ExplanationOptions::GLOBAL);
}

TEST_F(CalcEngineMgrTest, ErrorInputIdsAreEscaped)
{
    // An empty list still gives both tags on their own lines. Each id adds one line indented by a
    // tab, and the characters < and & are written as entities so the result stays well-formed.
    EXPECT_EQ(qkn::WriteErrorInputIDs({}), "<ErrorInputIDs>\n</ErrorInputIDs>");
    EXPECT_EQ(qkn::WriteErrorInputIDs({"/R/A", "/R/B<&C"}),
              "<ErrorInputIDs>\n\t<ErrorInputID>/R/A</ErrorInputID>\n"
              "\t<ErrorInputID>/R/B&lt;&amp;C</ErrorInputID>\n</ErrorInputIDs>");
}

TEST_F(CalcEngineMgrTest, MalformedGraphLeavesNoManagerAndPassesOnUnlogged)
{
    config.Add("IRSW2", "2026").lists[ListConfig::GRAPHS].push_back("<Nodes><Unclosed></Nodes>");
    const std::string text = Failure([&] { qkn::CalcEngineMgr::GetInstance(config, nullptr, uuids); });
    EXPECT_EQ(text.rfind("Error parsing input Graph XML\nError_description=\"", 0), 0u) << text;
    // The offset counts from 0: "<Nodes>" takes 0 to 6 and "<Unclosed>" 7 to 16, so "</Nodes>"
    // starts at 17 and the name that does not match starts at 19.
    EXPECT_NE(text.find("\"Start-end tags mismatch\nError_offset=\"19\n"), std::string::npos) << text;
    EXPECT_EQ(qkn::CalcEngineMgr::Instance(), nullptr);
    // The engine's own exception needs no log: whoever catches it has its text.
    bool logged = false;
    // Both texts must stand in the same line to count, so other log lines from the start do not
    // disturb the test.
    for (const std::string& line : logger.lines)
        logged = logged || (line.find("QKN.Calc.SharedLib") != std::string::npos &&
                            line.find("Error parsing input Graph XML") != std::string::npos);
    EXPECT_FALSE(logged);
    // The next call tries again with its own arguments.
    ListConfig empty;
    // Had the failed call left a manager behind, this one would return it. The manager made here
    // is removed by the fixture's destructor.
    EXPECT_NE(qkn::CalcEngineMgr::GetInstance(empty, nullptr, uuids), nullptr);
}

// Creation with no factory installed makes the engine's own manager; what the making throws passes.
TEST_F(CalcEngineMgrTest, CreateInstanceMakesTheManagerItselfAndPassesItsFailures)
{
    ListConfig empty;
    qkn::CalcEngineMgr* made = qkn::CalcEngineMgr::CreateInstance(empty, nullptr, uuids);
    ASSERT_NE(made, nullptr);
    // While a manager exists it is returned as it is, and the arguments of the later call are not
    // used.
    EXPECT_EQ(qkn::CalcEngineMgr::CreateInstance(config, nullptr, uuids), made);
    // Without this the next call would return the existing manager, and the broken graph would
    // never be read.
    qkn::CalcEngineMgr::DestroyInstance();
    config.Add("IRSW2", "2026").lists[ListConfig::GRAPHS].push_back("<Nodes><Unclosed></Nodes>");
    const std::string text = Failure([&] { qkn::CalcEngineMgr::CreateInstance(config, nullptr, uuids); });
    EXPECT_EQ(text.rfind("Error parsing input Graph XML", 0), 0u) << text;
    EXPECT_EQ(qkn::CalcEngineMgr::Instance(), nullptr);
}

// Graph texts found sound are known as sound at later starts; a broken one
// fails at every start, whatever sound texts came before it.
TEST_F(CalcEngineMgrTest, AMalformedGraphFailsAtEveryStart)
{
    AddTotals("2026");
    // Two sound starts come first, so the graph's text is already known when the broken one joins
    // it.
    ASSERT_NE(Make(), nullptr);
    ASSERT_NE(Make(), nullptr);
    // Added behind the sound graph of the same content, so the known text is met first and must
    // not carry the broken one through.
    config.contents[0].lists[ListConfig::GRAPHS].push_back("<Nodes><Unclosed></Nodes>");
    // The second round shows that a text which failed once is not remembered as sound. No instance
    // may remain after a round, or the next call would return it instead of starting again.
    for (int start = 0; start < 2; ++start) {
        const std::string text = Failure([&] { qkn::CalcEngineMgr::GetInstance(config, nullptr, uuids); });
        EXPECT_EQ(text.rfind("Error parsing input Graph XML\nError_description=\"", 0), 0u) << start << text;
        EXPECT_EQ(qkn::CalcEngineMgr::Instance(), nullptr);
    }
}

TEST_F(CalcEngineMgrTest, SecondContentOfACompletedEngineFails)
{
    // Both contents have the same agency and year and so lead to the same engine, which is already
    // complete when the second arrives.
    AddTotals("2026");
    AddTotals("2026");
    EXPECT_THROW(Make(), qkn::CalcException);
}

TEST_F(CalcEngineMgrTest, ReloadReplacesTheEnginesAndKeepsTheYears)
{
    AddTotals("2026");
    auto mgr = Make();
    ListConfig other;
    other.Add("IRSW2", "");
    // Works on the existing manager: the engine for 2026 goes, and the single engine left is the
    // one without a year.
    mgr->Reload(other, nullptr);
    EXPECT_EQ(mgr->GetEngineCount(), 1u);
    // 2026 stays known, so the yearless engine is not what a request reaches.
    EXPECT_EQ(Failure([&] { mgr->GetEngine("IRSW2", ""); }), "CalcEngine not found for agency 2026_IRSW2");
}

// Social security tax defaulted from the wages on the form data: 6.2% of the wages unless entered.
class DataModelCalcTest : public CalcEngineMgrTest {
protected:
    // The base constructor has already run, so the logger and provider are in place; the content
    // added here is read when a test calls Make. Wages of 61200.00 are in the model from the
    // start, while the tax has no entry and is therefore blank.
    DataModelCalcTest()
    {
        qkn::test::CalcGraphBuilder graph;
        graph.Input("/R/F/Wages")
            .Node("CalculatedNode", "/R/F/Tax",
                  "<Assign><Statement>DefaultAssign</Statement><Type>Assign</Type></Assign>"
                  "<Inputs><Input>/R/F/Wages</Input></Inputs><Gist><Percentage><InputRoles><Base>/R/F/Wages</Base>"
                  "</InputRoles><Configuration><Rate>0.062</Rate></Configuration></Percentage></Gist>"
                  "<PostProcessing><RoundTo><Cents/></RoundTo></PostProcessing>");
        const qkn::test::ElementSpec money = qkn::test::ElementSpec().BaseType("xsd:decimal");
        qkn::test::ElementTypesBuilder inputs("R");
        inputs.Element("/R/F/Wages", money);
        qkn::test::ElementTypesBuilder outputs("R");
        // The output types describe the wages as well as the tax, while the input types hold the
        // wages alone.
        outputs.Element("/R/F/Wages", money).Element("/R/F/Tax", money);
        ListConfig::Content& content = config.Add("IRSW2", "2026");
        content.lists[ListConfig::GRAPHS].push_back(graph.Text());
        content.lists[ListConfig::CONSTANTS].push_back(inputs.Text());
        content.lists[ListConfig::TYPES].push_back(outputs.Text());
        model.values.emplace("/R/F/Wages", Stored("/R/F/Wages", "61200.00"));
    }

    // Builds a value as the form data would hold it. The overridden mark says that the value was
    // entered and not calculated.
    static qkn::data::InstanceValue Stored(const std::string& path, const std::string& text, bool overridden = false)
    {
        qkn::data::InstanceValue value(path);
        value.SetValue(text);
        qkn::data::ValueAttributes bits;
        bits.SetOverridden(overridden);
        value.SetValueAttributes(bits);
        return value;
    }

    // Asks for the tax from the wages. The output text and count are dropped, because the tests
    // look at what the engine set or deleted in the model. Ids of entered fields have to be passed
    // in as well as marked in the model.
    int32_t Calc(qkn::CalcEngineMgr& mgr, const qkn::CalcEngineMgr::IdSet& overridden = {})
    {
        std::string output;
        int32_t count = 0;
        return mgr.Execute("IRSW2", model, "calc", kParams, {"/R/F/Wages"}, {"/R/F/Tax"}, overridden, {}, output,
                           count, "2026");
    }

    qkn::test::FakeDataModel model;
};

TEST_F(DataModelCalcTest, ABlankTaxIsDefaultedFromTheWages)
{
    auto mgr = Make();
    EXPECT_EQ(Calc(*mgr), 0);
    ASSERT_EQ(model.set.size(), 1u);
    EXPECT_EQ(model.set[0].GetXPath(), "/R/F/Tax");
    EXPECT_EQ(model.set[0].GetValue(), "3794.40");
    // The mark lets a later reader tell a default apart from an entered amount.
    EXPECT_TRUE(model.set[0].GetValueAttributes().IsDefaultAssigned());
    EXPECT_TRUE(model.deleted.empty());
}

TEST_F(DataModelCalcTest, AnEnteredTaxIsNeverOverwritten)
{
    // The tax is marked as entered in the model here and named as overridden in the request below.
    // The 3794.40 from the wages must then not be written over it, and the entry must not be
    // deleted either.
    model.values["/R/F/Tax"] = Stored("/R/F/Tax", "4000.00", true);
    auto mgr = Make();
    EXPECT_EQ(Calc(*mgr, {"/R/F/Tax"}), 0);
    EXPECT_TRUE(model.set.empty());
    EXPECT_TRUE(model.deleted.empty());
}

TEST_F(DataModelCalcTest, ExplainNeedsAnIdBeforeTheEngine)
{
    auto mgr = Make();
    std::string output;
    int32_t count = 0;
    // The lists of ids are empty and no id is in the query, so the request stops at its options.
    EXPECT_EQ(Failure([&] {
                  mgr->Execute("IRSW2", model, "explain", kParams, {}, {}, {}, {}, output, count, "2026");
              }),
              "Need to provide a id to explain");
    // ExecuteToXML accepts "geterrors", but a request on a data model does not and reports it as
    // an unknown kind.
    EXPECT_EQ(Failure([&] {
                  mgr->Execute("IRSW2", model, "geterrors", kParams, {}, {}, {}, {}, output, count, "2026");
              }),
              "Unknown CalcEngineExecuteType encountered geterrors");
}

// Stands outside the fixture, so no library provider is registered by it. The definition added by
// hand has to be enough for the engine to count its gists as present.
TEST(CalcEngineGists, ABaseDefinitionLoadedOnItsOwnStandsForTheLibrarys)
{
    qkn::CalcEngine engine(nullptr);
    EXPECT_FALSE(engine.HasLibraryGists());
    engine.AddBaseGistDefinition("<GistDefinition><Name>Only</Name><OutputType><ScalarType>Numeric</ScalarType>"
                                 "</OutputType></GistDefinition>");
    EXPECT_TRUE(engine.HasLibraryGists());
    EXPECT_EQ(engine.GetGistDefinitions().Size(), 1u);
    // No library is asked for: without one the load still goes ahead.
    std::string absence;
    // Even an empty graph text loads here, and the count below shows that the load added no
    // further definitions.
    EXPECT_TRUE(engine.LoadGraph("", absence)) << absence;
    EXPECT_EQ(engine.GetGistDefinitions().Size(), 1u);
}

TEST(RequestContextTest, PropertiesInOrderWithNewUuids)
{
    qkn::RequestContext context(std::make_shared<UUIDGenerator::GenerateUUUID>());
    context.AddProperty("A", "1");
    context.SetNewUuid("RequestID");
    ASSERT_EQ(context.GetProperties().size(), 2u);
    EXPECT_EQ(context.GetProperties()[0], std::make_pair(std::string("A"), std::string("1")));
    const std::string uuid = context.GetProperties()[1].second;
    ASSERT_EQ(uuid.size(), 36u);
    // Index 14 is the first character of the third group, after 8 digits, a hyphen, 4 digits and a
    // hyphen. It holds the UUID's version, and 4 stands for a random one.
    EXPECT_EQ(uuid[14], '4');
    // A context built without a generator can still hold properties, but it throws when asked for
    // a new UUID.
    EXPECT_THROW(qkn::RequestContext().SetNewUuid("RequestID"), qkn::CalcException);
}

} // namespace
