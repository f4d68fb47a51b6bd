// Calc graphs loading into a node set: documents, inferred inputs, node
// kinds, set-up, look-ups and cycle reports.
#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/LeafNodes.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NodeVisitor.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Src/QKN/CalcEngine/src/SubGraph.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ElementTypesBuilder.h"
#include "Tests/Fixtures/Qkn/FailureText.h"
#include "Tests/Fixtures/Qkn/TestGistLibrary.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>

namespace {

namespace Vmo = Velanor::Osk::Vmo;


using qkn::test::CapturingLogger;
using qkn::test::ElementSpec;
using qkn::test::ElementTypesBuilder;

// Shared by nearly all the tests, so it is const. A test that needs more attributes copies it
// first, as in ElementSpec(kNumber).Attribute("fixed", "0.25").
const ElementSpec kNumber = ElementSpec().BaseType("xsd:decimal");

// Runs a callable and hands back the text of its failure, which lets a test compare the whole
// message in one EXPECT_EQ.
constexpr auto Failure = &qkn::test::FailureText;

// Each test gets a new node set that has gist definitions but no graph. The usual order in the
// tests is Load, then the type documents, then CompleteSetup, after which the set takes no more
// documents.
class NodeSetTest : public ::testing::Test {
protected:
    NodeSetTest()
    {
        // The gist version range has to be in place before a graph is loaded, so the tests that
        // make a further NodeSet repeat this call on it.
        set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        // A node that names a gist loads it through our gist library.
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        // The logger and the file name provider go on the bus before LoadGistLibrary runs, because
        // the library is found through the provider.
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLibraryLog);
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mProvider);
        qkn::GistMgr& library = qkn::GistMgr::GetInstance();
        library.LoadGistLibrary();
        // The process-wide library manager holds the definitions. They are copied one by one into
        // this fixture's own registry, which is the one LoadFrom is given.
        for (int32_t i = 0; i < library.GetNumberOfGists(); ++i)
            qkn::LoadBaseGistDefinition(library.GetGistDefinition(i), qkn::GistDefinitionParser::GetInstance(), gists);
    }
    // The bus holds plain pointers to members of this fixture, so they must come off before those
    // members are destroyed. The logger that was there before goes back last, and only if there
    // was one.
    ~NodeSetTest() override
    {
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
    }

    // Answers with the path of the test gist library that the build passes in as FV_GIST_TEST_LIB.
    class FixedProvider : public qkn::SharedLibFilenameProvider {
    public:
        std::string GetFilename() override { return FV_GIST_TEST_LIB; }
    };
    fvtest::RecordingLogger mLibraryLog;
    FixedProvider mProvider;
    // The logger that was registered when the test began, or null if there was none. The bus does
    // not own it on our behalf, so it is kept here to be put back.
    Vmo::Logging::ILogger* mPreviousLogger = nullptr;

    void Load(const qkn::test::CalcGraphBuilder& graph) { set.LoadFrom(graph.Text(), gists, settings); }
    void Types(const ElementTypesBuilder& types) { set.LoadElementTypes(types.Text()); }
    // Output types defining top-level calculated nodes, one document per root.
    void Define(std::initializer_list<const char*> ids)
    {
        // Skipping the first character drops the slash, so "/A" gives a document with root A that
        // holds the element /A. This works for ids of one step, where the root is the whole id.
        for (const char* id : ids)
            set.LoadOutputElementTypes(ElementTypesBuilder(id + 1).Element(id, kNumber).Text());
    }
    int32_t Kind(const std::string& id) { return set.GetNodeByName(id).GetNodeKind(); }

    // Declared before the set, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the logger outlives the set.
    CapturingLogger logger;
    qkn::NodeSet set{&logger};
    qkn::GistDefinitionRegistry gists;
    // Held by shared pointer because LoadFrom takes it that way. A test that needs other settings
    // changes this object before it loads its graph.
    std::shared_ptr<qkn::CalcEngineSettings> settings = std::make_shared<qkn::CalcEngineSettings>();
};

using Graph = qkn::test::CalcGraphBuilder;

// A document with another root is passed over without an exception, so a caller learns of it just
// by finding the node absent.
TEST_F(NodeSetTest, ARootOtherThanNodesAddsNothing)
{
    Graph graph("Graph");
    graph.Input("/R/A");
    Load(graph);
    EXPECT_FALSE(set.HasNode("/R/A"));
    EXPECT_TRUE(set.GetInferredNodes().empty());
}

TEST_F(NodeSetTest, ElementNamesPickTheNodeClass)
{
    Graph graph;
    // /R/M names its manipulator /Temporary/T before that node is declared. Loading does not need
    // the two in order, since the reference is checked at set-up.
    graph.Input("/R/In")
        .Constant("/Constant/C")
        .Input("/R/Multi", "MultiCopyInputNode")
        .Manipulated("/R/M", "/Temporary/T")
        .Calculated("/Temporary/T", {"/R/In"}, "", "Anything")
        .ErrorCheck("/Error/E", {"/R/In"});
    Load(graph);
    EXPECT_EQ(Kind("/R/In"), qkn::INPUT_NODE);
    EXPECT_EQ(Kind("/Constant/C"), qkn::CONSTANT_NODE);
    EXPECT_EQ(Kind("/R/Multi"), qkn::INPUT_NODE);
    // A multi-copy input reports the same INPUT_NODE kind as a plain one, so the class itself has
    // to be tested.
    EXPECT_NE(dynamic_cast<qkn::MultiCopyInputNode*>(&set.GetNodeByName("/R/Multi")), nullptr);
    EXPECT_EQ(Kind("/R/M"), qkn::MANIPULATED_NODE);
    EXPECT_EQ(Kind("/Temporary/T"), qkn::CALCULATED_NODE);
    EXPECT_EQ(Kind("/Error/E"), qkn::ERROR_CHECK_NODE);
}

TEST_F(NodeSetTest, ACalculatedNodeReplacesAnInputOfItsIdButNotTheOtherWayRound)
{
    Graph first;
    // /R/A is declared as input first and /R/B as calculated first. Both end up calculated, so the
    // outcome does not depend on the order in the document.
    first.Input("/R/A").Calculated("/R/A", {"/Temporary/X"}).Calculated("/R/B", {"/Temporary/X"}).Input("/R/B");
    Load(first);
    EXPECT_EQ(Kind("/R/A"), qkn::CALCULATED_NODE);
    EXPECT_EQ(Kind("/R/B"), qkn::CALCULATED_NODE);
}

TEST_F(NodeSetTest, TwoCalculatedNodesOfOneIdFail)
{
    Graph graph;
    graph.Calculated("/A/B", {"/Temporary/X"}).Calculated("/A/B", {"/Temporary/Y"}).Input("/A/C");
    // The load stops at the second definition. What came before it stays in the set, so /A/B
    // exists, and /A/C, which follows, was not added. A failed load is not rolled back.
    EXPECT_EQ(Failure([&] { Load(graph); }), "Node /A/B is defined more than once as a calculated node");
    EXPECT_TRUE(set.HasNode("/A/B"));
    EXPECT_FALSE(set.HasNode("/A/C"));
}

TEST_F(NodeSetTest, NodeGroups)
{
    Graph graph;
    graph.Input("/R/A");
    Load(graph);
    // The empty Node element in G is skipped, which leaves one member, and a group without Nodes
    // is accepted as empty.
    set.LoadGroupNodes("<Groups><Group><Name>G</Name><Nodes><Node>/R/A</Node><Node/></Nodes></Group>"
                       "<Group><Name>Empty</Name></Group></Groups>");
    ASSERT_EQ(set.GetGroups().size(), 2u);
    EXPECT_EQ(set.GetGroups().at("G").size(), 1u);
    EXPECT_TRUE(set.GetGroups().at("Empty").empty());
    // Node ids in a group are looked up while the group is loaded, so the graph has to be loaded
    // first.
    EXPECT_EQ(Failure([&] {
                  set.LoadGroupNodes("<Groups><Group><Name>H</Name><Nodes><Node>/X</Node></Nodes></Group></Groups>");
              }),
              "The node: /X does not exist or is not being used in the calc graph.");
    EXPECT_EQ(Failure([&] { set.LoadGroupNodes("<Groups><Group><Name>G</Name></Group></Groups>"); }),
              "Group name: 'G' already exists.");
    EXPECT_EQ(Failure([&] { set.LoadGroupNodes("<Groups><Group/></Groups>"); }), "Group name 'Name' tag missing.");
    EXPECT_THROW(set.LoadGroupNodes("<Groups>"), qkn::InvalidXMLException);
    // None of the four failures left a group behind. H is refused for its unknown node and is not
    // kept as an empty group.
    EXPECT_EQ(set.GetGroups().size(), 2u);
}

TEST_F(NodeSetTest, FriendlyNamesOfIdsComeFromTheGenerator)
{
    set.LoadFriendlyNames("<FriendlyNames><Versions/><NameDefinition><ID>/R/A</ID><Name>box a</Name>"
                          "</NameDefinition></FriendlyNames>");
    // /R/Other has no definition, so its name is made from the last step of its path. The repeated
    // /R/A collapses into one map entry.
    const auto names = set.GetFriendlyNames({"/R/A", "/R/Other", "/R/A"});
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"/R/A", "box a"}, {"/R/Other", "Other"}}));
    EXPECT_TRUE(set.GetFriendlyNames({}).empty());
}

TEST_F(NodeSetTest, InferredNamesFollowTheDocuments)
{
    Graph graph;
    // /R/Later is used before it is declared, and its later declaration takes it off the inferred
    // list. /Temporary/X is not declared either, but a /Temporary name is not inferred to be an
    // input. That leaves /R/Missing.
    graph.Calculated("/Temporary/C", {"/R/Later", "/Temporary/X", "/R/Missing"}).Input("/R/Later");
    Load(graph);
    EXPECT_EQ(set.GetInferredNodes(), (qkn::InferredNodeSet{"/R/Missing"}));
}

TEST_F(NodeSetTest, InferredNamesLeftOverAreListedAtSetUp)
{
    Graph graph;
    // The inputs are given as /b, /a and reported as /a, /b, so the message does not depend on the
    // order of use.
    graph.Calculated("/Temporary/C", {"/b", "/a"});
    Load(graph);
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }),
              "The Inferred Node(s): /a, /b were not found in any of the Element Types\n");
    // This failure leaves the set uninitialized.
    EXPECT_FALSE(set.IsInitialized());
}

TEST_F(NodeSetTest, AnInferredNameBecomesANodeWhenAnElementTypesDocumentHoldsIt)
{
    Graph graph;
    graph.Calculated("/Temporary/C", {"/Return/A", "/Return/W2/Wages", "/Constant/Rate"});
    Load(graph);
    // This document holds none of the three names, which is no error: they stay inferred and wait
    // for a later document.
    Types(ElementTypesBuilder().Element("/Return/Other", kNumber));
    EXPECT_EQ(set.GetInferredNodes().size(), 3u);
    // /Return/W2 is marked as repeating, and that alone makes the inferred /Return/W2/Wages a
    // MultiCopyInputNode. /Return/A has no repeating parent and becomes a plain input.
    Types(ElementTypesBuilder()
              .Element("/Return/A", kNumber)
              .Element("/Return/W2", ElementSpec().MultiCopy())
              .Element("/Return/W2/Wages", kNumber));
    EXPECT_EQ(set.GetInferredNodes(), (qkn::InferredNodeSet{"/Constant/Rate"}));
    EXPECT_EQ(Kind("/Return/A"), qkn::INPUT_NODE);
    EXPECT_NE(dynamic_cast<qkn::MultiCopyInputNode*>(&set.GetNodeByName("/Return/W2/Wages")), nullptr);
    // The name comes from a document with root Constant and carries a fixed value, so the inferred
    // name turns into a constant node and not an input.
    Types(ElementTypesBuilder("Constant").Element("/Constant/Rate", ElementSpec(kNumber).Attribute("fixed", "0.25")));
    EXPECT_EQ(Kind("/Constant/Rate"), qkn::CONSTANT_NODE);
    set.CompleteSetup();
    EXPECT_TRUE(set.IsInitialized());
    // A top node is one that no other node uses. The three inferred nodes are inputs of
    // /Temporary/C, so it is the single top node.
    EXPECT_EQ(set.GetTopNodes().size(), 1u);
    EXPECT_EQ(set.GetTopNodes()[0]->ID(), "/Temporary/C");
}

TEST_F(NodeSetTest, InputTypes)
{
    Graph graph;
    graph.Input("/Return/X[@covered]").Input("/Return/Y").Input("/Return/Z");
    Load(graph);
    // The [@covered] selector asks whether the field is covered, so the input is Boolean as soon
    // as the graph is loaded, before a types document is seen.
    auto& covered = static_cast<qkn::InputNode&>(set.GetNodeByName("/Return/X[@covered]"));
    EXPECT_EQ(covered.GetValueType(), qkn::BOOLEAN_TYPE);
    Types(ElementTypesBuilder().Element("/Return/Y", kNumber));
    // A later document that does not mention /Return/Y leaves the type it already has. One that
    // gives it a different type is refused, as the next check shows.
    Types(ElementTypesBuilder().Element("/Return/Other", kNumber));
    EXPECT_EQ(static_cast<qkn::InputNode&>(set.GetNodeByName("/Return/Y")).GetValueType(), qkn::NUMERIC_TYPE);
    EXPECT_THROW(Types(ElementTypesBuilder().Element("/Return/Y", ElementSpec().BaseType("xsd:date"))),
                 qkn::MismatchTypeException);
    EXPECT_THROW(Types(ElementTypesBuilder().Element("/Return/X", ElementSpec(kNumber).Attribute("covered", "1"))),
                 qkn::MismatchTypeException);
    // /Return/Z was in none of the documents. A missing type can still arrive with a later
    // document, so it is not an error until set-up.
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }), "The type for /Return/Z was not found in any of the Element Types");
}

TEST_F(NodeSetTest, StructInputMembers)
{
    qkn::MultiCopyStructInputNode node("/R/S(A | B(C | D))");
    std::vector<std::string> paths;
    // The members include the struct itself and the inner level B as well as the leaves, and their
    // types are unknown until element types are loaded.
    for (const auto& [path, type] : node.GetMembers()) {
        paths.push_back(path);
        EXPECT_EQ(type, qkn::UNKNOWN_TYPE);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/R/S", "/R/S/A", "/R/S/B", "/R/S/B/C", "/R/S/B/D"}));
    // Here only leaves come back: B has members of its own, so B/C and B/D stand in for it.
    EXPECT_EQ(qkn::MultiCopyStructInputNode::ExpandMemberPaths("/R/S(A | B(C | D))"),
              (std::vector<std::string>{"/R/S/A", "/R/S/B/C", "/R/S/B/D"}));
    EXPECT_EQ(qkn::MultiCopyStructInputNode::SplitMembers("S(A|B|C)"), (std::vector<std::string>{"A", "", ""}));
    // A struct needs a name before its member list, so both a bare list and an empty string are
    // refused.
    for (const char* unnamed : {"(A | B)", ""})
        EXPECT_THROW(qkn::MultiCopyStructInputNode{unnamed}, std::out_of_range) << unnamed;
    // Builds "/R/S(A | B(A | B..." with a hundred levels opened and none closed. It has to end in
    // the XML exception.
    std::string deep = "/R/S";
    for (int i = 0; i < 100; ++i)
        deep += "(A | B";
    EXPECT_THROW(qkn::MultiCopyStructInputNode{deep}, qkn::InvalidCalcNodeXMLException);
}

TEST_F(NodeSetTest, StructInputsNeedATypeForEveryMember)
{
    Graph graph;
    graph.Input("/Return/S(A | B)", "MultiCopyStructInputNode");
    Load(graph);
    // The struct itself and member A are typed and B is left out. One untyped member is enough to
    // stop set-up, and the message names the full member path.
    Types(ElementTypesBuilder()
              .Element("/Return/S", ElementSpec().MultiCopy().BaseType("xsd:string"))
              .Element("/Return/S/A", kNumber));
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }), "The type for /Return/S/B was not found in Element Types.");
}

// A data source that has nothing: reads give null and writes are dropped. A value seen in a test
// that uses it must come from the model, from a constant or from a node's own blank.
class NullSource : public qkn::QKNDataSource {
public:
    bool IsInput(const std::string&) override { return false; }
    bool IsOverridable(const std::string&) override { return false; }
    qkn::ValuePtr GetValue(const std::string&, int32_t, qkn::PostProcessing&) override { return nullptr; }
    qkn::ValuePtr GetMultiCopyValue(const std::string&, int32_t, qkn::PostProcessing&,
                                    const std::vector<std::string>&) override
    {
        return nullptr;
    }
    qkn::ValuePtr GetMultiCopyPrimitiveValue(const std::string&, int32_t, qkn::PostProcessing&,
                                             qkn::CalcTracer*) override
    {
        return nullptr;
    }
    qkn::ValuePtr GetMultiCopyStructValue(const std::string&, const std::map<std::string, int32_t>&,
                                          qkn::PostProcessing&) override
    {
        return nullptr;
    }
    void SetCalculatedValue(const std::string&, qkn::ValuePtr) override {}
    void SetValueToRestore(const std::string&, qkn::ValuePtr) override {}
    void SetErrors(const std::string&, const qkn::FieldErrorList&) override {}
    void ClearValues() override {}
    qkn::ExtraDataForFiling GetExtraDataForFiling() override { return {}; }
};

TEST_F(NodeSetTest, EveryCalculationOfAConstantGetsItsOwnCopy)
{
    Graph graph;
    graph.Constant("/Constant/Rate");
    Load(graph);
    // A blank definition can still be followed by a fixed value. After 0.25 has been set, a
    // further definition throws, and the value read at the end is still 0.25.
    Types(ElementTypesBuilder("Constant").Element("/Constant/Rate", ElementSpec(kNumber).Attribute("isBlank", "true")));
    Types(ElementTypesBuilder("Constant").Element("/Constant/Rate", ElementSpec(kNumber).Attribute("fixed", "0.25")));
    EXPECT_THROW(
        Types(ElementTypesBuilder("Constant").Element("/Constant/Rate", ElementSpec(kNumber).Attribute("fixed", "1"))),
        qkn::ConstantDefinedMultipleTimesException);
    qkn::CalcOutputSet output;
    qkn::DataModel model(std::make_shared<NullSource>(), output);
    qkn::ValuePtr first, second;
    set.GetNodeByName("/Constant/Rate").Calculate(first, model);
    set.GetNodeByName("/Constant/Rate").Calculate(second, model);
    ASSERT_TRUE(first && second);
    // The pointers must differ. If two calculations shared one value object, a change made to it
    // in one run would show up in another.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->ToString(), second->ToString());
    EXPECT_EQ(first->ToString(), "0.25");
}

TEST_F(NodeSetTest, ConstantsAndManipulatorsAreCheckedAtSetUp)
{
    Graph undefined;
    // A constant without a value loads without complaint, because its definition comes in a
    // separate types document. Set-up is the first point where it can be called missing.
    undefined.Constant("/Constant/None");
    Load(undefined);
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }), "The constant /Constant/None was not defined.");
}

TEST_F(NodeSetTest, AManipulatorMustBeACalculatedNode)
{
    Graph graph;
    // /Return/M names an existing input and /Return/N names nothing. Set-up reports M, with the
    // kind of the node it found in place of a calculated one.
    graph.Input("/Return/In").Manipulated("/Return/M", "/Return/In").Manipulated("/Return/N", "/Return/Nothing");
    Load(graph);
    Types(ElementTypesBuilder().Element("/Return/In", kNumber));
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }),
              "ManipulatedNode [/Return/M] on NodeType [INPUT_NODE] is not allowed.");
    // A blank manipulator needs no other node to be judged, so it fails while loading. The failed
    // set-up above left the set uninitialized, which is why it still takes this graph.
    Graph blank;
    blank.Manipulated("/Return/B", "");
    EXPECT_EQ(Failure([&] { Load(blank); }), "ManipulatedNode [/Return/B] has a blank <Manipulator> entry");
}

TEST_F(NodeSetTest, LeavesRefuseInputs)
{
    Graph graph;
    // An input node gets its value from outside, so an Inputs element on it is an error in the
    // graph and not something to ignore.
    graph.Node("InputNode", "/R/A", "<Inputs><Input>/R/B</Input></Inputs>");
    EXPECT_EQ(Failure([&] { Load(graph); }),
              "Node [/R/A] has <Inputs> defined, but that is not allowed for this type of node.");
    Graph calculated;
    // The opposite rule for calculated nodes: an Inputs element must be there and hold at least
    // one Input.
    calculated.Node("CalculatedNode", "/R/C", "<Inputs/>");
    EXPECT_EQ(Failure([&] { Load(calculated); }), "CalculatedNode [/R/C] does not have any <Input> defined");
}

TEST_F(NodeSetTest, LookUps)
{
    Graph graph;
    graph.Input("/A").Calculated("/Temporary/C", {"/A"},
                                 "<Aliases><Alias>/Alias/C</Alias></Aliases>"
                                 "<Gist><Sum><InputRoles><Addends>/A</Addends></InputRoles>"
                                 "<ExtraDataForFilingRoles><Total>/Filing/Total</Total>"
                                 "</ExtraDataForFilingRoles></Sum></Gist>");
    Load(graph);
    set.LoadElementTypes(ElementTypesBuilder("A").Element("/A", kNumber).Text());
    set.CompleteSetup();
    qkn::Node* node = nullptr;
    // TryGetNode climbs the path until a step matches: /A/B/C and /A/B are unknown, then /A is
    // found. For /Z/Y no step matches, so it returns false.
    ASSERT_TRUE(set.TryGetNode("/A/B/C", node));
    EXPECT_EQ(node->ID(), "/A");
    EXPECT_FALSE(set.TryGetNode("/Z/Y", node));
    // The name under ExtraDataForFilingRoles also leads to the node that produces it, so GetNode
    // accepts names that are not node ids.
    EXPECT_EQ(set.GetNode("/Filing/Total").ID(), "/Temporary/C");
    EXPECT_EQ(set.GetAliases().at("/Alias/C"), "/Temporary/C");
    EXPECT_EQ(Failure([&] { set.GetNode("/Nothing"); }), "Name [/Nothing] does not exist.");
    EXPECT_EQ(Failure([&] { set.GetCalculatedNode("/A"); }),
              "The given node ID [/A] does not refer to a Calculated Node");
    EXPECT_EQ(set.GetNodeByName("/A").GetDependents().size(), 1u);
    // CanReach follows a node's inputs: /Temporary/C reaches /A, which it is calculated from, but
    // not the other way round.
    EXPECT_TRUE(set.CanReach(set.GetNodeByName("/Temporary/C"), "/A"));
    EXPECT_FALSE(set.CanReach(set.GetNodeByName("/A"), "/Temporary/C"));
}

// An alias with copy selectors reports the aliased id with each key back at its own level and selector.
TEST_F(NodeSetTest, AnAliasedCopyKeepsEachLevelsSelector)
{
    Graph graph;
    graph.Input("/R/S/A").Calculated("/R/S/T", {"/R/S/A"},
                                     "<Aliases><Alias>/Q/L/M</Alias></Aliases>"
                                     "<Gist><Sum><InputRoles><Addends>/R/S/A</Addends></InputRoles></Sum></Gist>");
    Load(graph);
    set.LoadElementTypes(ElementTypesBuilder("R").Element("/R/S/A", kNumber).Text());
    set.LoadOutputElementTypes(ElementTypesBuilder("R").Element("/R/S/T", kNumber).Text());
    set.CompleteSetup();
    // Selectors move by level: L is the second step of the alias and S is the second step of the
    // id, so k1 on L lands on S, and u2 on M lands on T. Each selector also keeps its own kind,
    // logicalKey or uuid.
    const std::pair<std::string, std::string> cases[] = {
        {"/Q/L[@logicalKey='k1']/M", "/R/S[@logicalKey='k1']/T"},
        {"/Q/L[@logicalKey='k1']/M[@uuid='u2']", "/R/S[@logicalKey='k1']/T[@uuid='u2']"},
        {"/Q/L/M", "/R/S/T"},
    };
    for (const auto& [requested, reported] : cases) {
        std::string out;
        set.ExplainNode("<R><S><A>1</A></S></R>", requested, qkn::ExplanationOptions{}, out,
                        qkn::CalcRequestProperties());
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(out.c_str())) << out;
        // IDAfterSkipProcessing in the explanation's XML holds the id that was really explained,
        // so it shows the alias already turned into the node id.
        EXPECT_STREQ(document.child("NodeExplanations").child_value("IDAfterSkipProcessing"), reported.c_str())
            << requested;
    }
    // A level beyond the id's last step goes at its end.
    EXPECT_EQ(qkn::MakeCopyXPath("/R/T", qkn::SplitInstanceLevels("/Q/L/M[@uuid='u']"), {"u"}), "/R/T[@uuid='u']");
}

TEST_F(NodeSetTest, AnUnknownInputFailsAtSetUp)
{
    Graph graph;
    graph.Calculated("/Temporary/C", {"/Temporary/Missing"});
    Load(graph);
    // The missing name starts with /Temporary, so it was not collected as an inferred input. The
    // check of references at set-up finds it and names both the missing node and the one that uses
    // it.
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }),
              "Name [/Temporary/Missing] referenced as an input to the Node [/Temporary/C], but it does not exist.");
}

TEST(NodeSetAlternatives, GroupsExpandIntoOneIdPerAlternative)
{
    EXPECT_EQ(qkn::NodeSet::ExpandAlternatives("/F/(A|B)"), (std::vector<std::string>{"/F/A", "/F/B"}));
    // Groups may nest: the first alternative A/(X|Y) gives two ids and B gives one, in the order
    // written.
    EXPECT_EQ(qkn::NodeSet::ExpandAlternatives("/F/(A/(X|Y)|B)"),
              (std::vector<std::string>{"/F/A/X", "/F/A/Y", "/F/B"}));
    // A group must be closed and must end the id. The first two are not closed, the third has text
    // after the group, and the last closes the inner group but not the outer one.
    for (const char* bad : {"/F/(A|B", "/F/(A", "/F/(A|B)x", "/F/(A/(X|Y)"})
        EXPECT_EQ(Failure([&] { qkn::NodeSet::ExpandAlternatives(bad); }),
                  std::string("Unable to parse the NodeID:[ ") + bad + "] for filtered get")
            << bad;
}

TEST_F(NodeSetTest, IdLists)
{
    Graph graph;
    graph.Input("/F/(A|B)")
        .Input("/F/Line[@covered]")
        .Calculated("/Temporary/T", {"/F/Line[@covered]"})
        .Node("CalculatedNode", "/F/Only", "<Inputs><Input>/F/(A|B)</Input></Inputs>" + Graph::SumOf({"/F/(A|B)"}))
        .Calculated("/F/Calc", {"/F/(A|B)"})
        .ErrorCheck("/Error/E", {"/F/Calc"});
    Load(graph);
    set.GetNodeByName("/F/Only");
    Graph explanationOnly;
    explanationOnly.Node("Z", "/F/Z", "<Inputs><Input>/Temporary/T</Input></Inputs>" + Graph::SumOf({"/Temporary/T"}));
    std::string text = explanationOnly.Text();
    // The attribute is written into the text by hand: the three characters "<Z " are replaced by
    // the same start plus the attribute. The graph has one Z element, so the first match is the
    // right one.
    text.replace(text.find("<Z "), 3, "<Z ExplanationOnly=\"true\" ");
    set.LoadFrom(text, gists, settings);
    // The first flag adds explanation-only nodes and the second adds temporary ones. With both
    // off, /F/Z and /Temporary/T are left out. The error check /Error/E is in neither list.
    EXPECT_EQ(set.GetCalculatedNodeIDs(false, false), (std::vector<std::string>{"/F/Calc", "/F/Only"}));
    EXPECT_EQ(set.GetCalculatedNodeIDs(true, true),
              (std::vector<std::string>{"/F/Calc", "/F/Only", "/F/Z", "/Temporary/T"}));
    // Input ids come back as the graph writes them, with alternatives and selectors still in
    // place.
    EXPECT_EQ(set.GetInputNodeIDs(), (std::vector<std::string>{"/F/(A|B)", "/F/Line[@covered]"}));
    // For the filter the ids are prepared further: /F/(A|B) is split into /F/A and /F/B, and the
    // [@covered] selector is cut from /F/Line. The explanation-only node /F/Z is listed too, while
    // the other calculated nodes are not.
    EXPECT_EQ(set.GetIDsToFilterForExplanation(),
              "<?xml version=\"1.0\"?>\n<InputIDs>\n\t<InputID>/F/A</InputID>\n\t<InputID>/F/B</InputID>\n"
              "\t<InputID>/F/Line</InputID>\n\t<InputID>/F/Z</InputID>\n</InputIDs>\n");
}

TEST_F(NodeSetTest, ExplanationOnlyIsIgnoredWhenTheSettingsSaySo)
{
    settings->LoadFromXML("<QKNCalcSettings><DisableExplanationOnlyChecking>true</DisableExplanationOnlyChecking>"
                          "</QKNCalcSettings>");
    std::string text = Graph().Node("Z", "/F/Z", "<Inputs><Input>/F/A</Input></Inputs>" + Graph::SumOf({"/F/A"})).Text();
    // "maybe" is no Boolean. While the setting turns the check off, the attribute is not read at
    // all, so the load succeeds and the node counts as an ordinary one.
    text.replace(text.find("<Z "), 3, "<Z ExplanationOnly=\"maybe\" ");
    set.LoadFrom(text, gists, settings);
    EXPECT_FALSE(set.GetCalculatedNode("/F/Z").IsExplanationOnly());
    // Loading settings without the element puts the check back on. A second set is needed since
    // /F/Z is already defined in the first, and there the same text fails on the bad attribute.
    settings->LoadFromXML("<QKNCalcSettings/>");
    qkn::NodeSet other(&logger);
    other.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    EXPECT_THROW(other.LoadFrom(text, gists, settings), qkn::ConversionException);
}

TEST_F(NodeSetTest, NothingLoadsOnceSetUp)
{
    Graph graph;
    graph.Input("/A");
    Load(graph);
    set.LoadElementTypes(ElementTypesBuilder("A").Element("/A", kNumber).Text());
    set.CompleteSetup();
    // The documents here are little more than a root tag. The state check comes before the text is
    // looked at, so the message is about initialization and not about their content.
    const struct {
        const char* operation;
        std::function<void()> run;
    } cases[] = {
        {"LoadFrom", [&] { Load(Graph().Input("/B")); }},
        {"LoadCalcConfiguration", [&] { set.LoadCalcConfiguration("<C/>"); }},
        {"LoadExplanationTemplates", [&] { set.LoadExplanationTemplates("<T/>"); }},
        {"LoadFriendlyNames", [&] { set.LoadFriendlyNames("<N/>"); }},
        {"LoadGroupNodes", [&] { set.LoadGroupNodes("<Groups/>"); }},
        {"CompleteSetup", [&] { set.CompleteSetup(); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Failure(c.run), std::string("NodeSet is already initialized when calling ") + c.operation + "().");
        // A refused call must leave no trace: /B was not added, and the one top node is unchanged.
        EXPECT_FALSE(set.HasNode("/B"));
        EXPECT_EQ(set.GetTopNodes().size(), 1u);
    }
}

TEST_F(NodeSetTest, OutputElementTypesAreChosenByTheCalculatedIds)
{
    Graph graph;
    graph.Input("/Return/A").Calculated("/Return/C", {"/Return/A"});
    Load(graph);
    // The set may be given several output documents. This one does not hold /Return/C, so set-up
    // passes over it and takes the next, whose root gives the reported name.
    set.LoadOutputElementTypes(ElementTypesBuilder("Other").Element("/Other/C", kNumber).Text());
    set.LoadOutputElementTypes(ElementTypesBuilder().Element("/Return/C", kNumber).Text());
    Types(ElementTypesBuilder().Element("/Return/A", kNumber));
    set.CompleteSetup();
    EXPECT_EQ(set.GetOutputElementTypesName(), "Return");

    qkn::NodeSet none(&logger);
    none.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    none.LoadFrom(graph.Text(), gists, settings);
    // /Return/C is described here, but in the element types for inputs. A calculated node must be
    // in an output document, so set-up fails.
    none.LoadElementTypes(ElementTypesBuilder().Element("/Return/A", kNumber).Element("/Return/C", kNumber).Text());
    EXPECT_EQ(Failure([&] { none.CompleteSetup(); }),
              "The Node ID \"/Return/C\" was not found in the output Element Types.");
    // Unlike a missing input or a cycle, this failure leaves the set initialized. IsInitialized
    // alone does not tell that CompleteSetup returned normally.
    EXPECT_TRUE(none.IsInitialized());
    EXPECT_EQ(none.GetOutputElementTypesName(), "");
}

// What the XML data source is given of the chosen output types, by every id it may ask about.
std::string OutputTypesText(const qkn::OutputElementTypes* types, const std::vector<std::string>& ids)
{
    if (types == nullptr)
        return "none";
    std::string text = types->GetOutputRoot() + "|" + types->GetNamespace() + "|" + types->GetNamespaceDeclaration();
    for (const std::string& id : ids) {
        text += "\n" + id + ":";
        if (!types->HasNode(id))
            continue;
        text += std::to_string(types->GetSequence(id)) + "," + std::to_string(types->IsMultiCopy(id)) + "," +
                std::to_string(types->GetSortOrder(id)) + "," + std::to_string(types->GetNodeType(id)) + "," +
                std::to_string(types->HasLogicalKey(id)) + "," + types->GetInstancePredicatePrefix(id);
    }
    return text;
}

// The output types are made once when set-up chooses them and shared by every request (issue #234):
// they answer as the ones made afresh from the chosen element types, over generated graphs and types.
TEST_F(NodeSetTest, TheKeptOutputTypesAnswerAsTypesMadeAfresh)
{
    // The fixed seed makes each run go through the same sixty rounds, so the round number in a
    // failure message is enough to repeat it.
    std::mt19937 random(20270103);
    const char* const sorts[] = {"", "Months", "Alphabetical", "People"};
    const char* const structures[] = {"", "group", "field", "form"};
    for (int round = 0; round < 60; ++round) {
        qkn::NodeSet made(&logger);
        qkn::NodeSet& set = made; // a set of its own each round
        set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        Graph graph;
        graph.Input("/Return/G/In");
        // Starts with an input, a name in no document and a name from the other root, so answers
        // for ids outside the chosen types are compared too.
        std::vector<std::string> ids = {"/Return/G/In", "/Return/Unknown", "/Other/C0"};
        const int calculated = 1 + int(random() % 6);
        for (int i = 0; i < calculated; ++i) {
            ids.push_back("/Return/G/C" + std::to_string(i));
            graph.Calculated(ids.back(), {"/Return/G/In"});
        }
        set.LoadFrom(graph.Text(), gists, settings);
        // A document of another root first, now and then, and the one holding the calculated ids.
        if (random() % 2 == 0)
            set.LoadOutputElementTypes(ElementTypesBuilder("Other").Element("/Other/C0", kNumber).Text());
        ElementTypesBuilder types;
        if (random() % 2 == 0)
            types.RootAttribute("namespace", "urn:round" + std::to_string(round));
        if (random() % 3 == 0)
            types.RootAttribute("outputRoot", "Out" + std::to_string(round));
        qkn::test::ElementSpec group;
        // In half of the rounds, on average, the group repeats. One of the four sort names is
        // empty and means no sort order, so repeating groups with and without one both occur.
        if (random() % 2 == 0) {
            group.MultiCopy();
            const char* sort = sorts[random() % 4];
            if (*sort != '\0')
                group.Children(std::string("<MultiCopyLogicalKey><SortOrder><") + sort + "/></SortOrder></MultiCopyLogicalKey>");
        }
        if (const char* structure = structures[random() % 4]; *structure != '\0')
            group.Attribute("structure", structure);
        types.Element("/Return/G", group.Sequence(int64_t(random() % 50)));
        for (int i = 0; i < calculated; ++i) {
            qkn::test::ElementSpec field = kNumber;
            // Gives sequences from -10 to 989, so negative numbers and, at times, equal ones are
            // covered.
            field.Sequence(int64_t(random() % 1000) - 10);
            if (const char* structure = structures[random() % 4]; *structure != '\0')
                field.Attribute("structure", structure);
            types.Element("/Return/G/C" + std::to_string(i), field);
        }
        set.LoadOutputElementTypes(types.Text());
        // The output document is loaded at this point, but none has been chosen yet, so there is
        // nothing to hand out.
        EXPECT_EQ(set.GetOutputTypesForXML(), nullptr); // before set-up
        set.LoadElementTypes(ElementTypesBuilder().Element("/Return/G", group).Element("/Return/G/In", kNumber).Text());
        set.CompleteSetup();
        ASSERT_NE(set.GetOutputTypesForXML(), nullptr);
        // Two calls must return the same object. Building the types for each request would fail
        // here even if the content were equal.
        EXPECT_EQ(set.GetOutputTypesForXML(), set.GetOutputTypesForXML());
        // Adds each path of the chosen types, so group elements are compared as well as fields. An
        // id that is already in the list is simply compared twice.
        for (const auto& [path, info] : set.GetOutputElementTypes()->GetNodeInfo())
            ids.push_back(path);
        EXPECT_EQ(OutputTypesText(set.GetOutputTypesForXML().get(), ids),
                  OutputTypesText(qkn::NodeSet::MakeOutputTypesForXML(set.GetOutputElementTypes()).get(), ids))
            << "round " << round;
    }
}

TEST_F(NodeSetTest, ASelfCycleIsReported)
{
    Graph graph;
    graph.Calculated("/A", {"/A"});
    Load(graph);
    // /A is not a temporary node, so it needs an output type. It is given one here so that set-up
    // has just the cycle to report.
    Define({"/A"});
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }),
              "Cycle found in QKN calc graph:\n    /A depends on\n    /A");
    EXPECT_FALSE(set.IsInitialized());
}

TEST_F(NodeSetTest, SeparateCyclesAreReportedInTheOrderFound)
{
    Graph graph;
    graph.Input("/In")
        .Calculated("/A", {"/In", "/B"})
        .Calculated("/B", {"/A"})
        .Calculated("/C", {"/D", "/In"})
        .Calculated("/D", {"/C"});
    Load(graph);
    Define({"/A", "/B", "/C", "/D"});
    set.LoadElementTypes(ElementTypesBuilder("In").Element("/In", kNumber).Text());
    // /A and /B form one cycle and /C and /D another, and a single exception carries both reports,
    // one directly after the other. /In feeds both cycles but is in neither, so it is not named.
    EXPECT_EQ(Failure([&] { set.CompleteSetup(); }),
              "Cycle found in QKN calc graph:\n    /A depends on\n    /B depends on\n    /A"
              "Cycle found in QKN calc graph:\n    /C depends on\n    /D depends on\n    /C");
}

TEST_F(NodeSetTest, ADeepChainLoadsAndIsChecked)
{
    // Deep enough that a walk calling itself once for each node would risk running out of stack.
    // Loading, the cycle check, DependsOn and InvalidateValue all have to cope with this depth.
    constexpr int kDepth = 100000;
    Graph graph;
    for (int i = 0; i < kDepth; ++i)
        graph.Calculated("/Temporary/N" + std::to_string(i), {"/Temporary/N" + std::to_string(i + 1)});
    // The last node uses the first, which closes the loop. The report then runs over the whole
    // chain, so only its start is compared.
    graph.Calculated("/Temporary/N" + std::to_string(kDepth), {"/Temporary/N0"});
    Load(graph);
    const std::string report = Failure([&] { set.CompleteSetup(); });
    EXPECT_EQ(report.rfind("Cycle found in QKN calc graph:\n    /Temporary/N0 depends on\n", 0), 0u);

    qkn::NodeSet chain(&logger);
    chain.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    Graph open;
    for (int i = 0; i < kDepth; ++i)
        open.Calculated("/Temporary/N" + std::to_string(i), {"/Temporary/N" + std::to_string(i + 1)});
    // The same chain ends in a constant here, so there is no cycle and set-up goes through. The
    // constant gets its value from the document with root Temporary.
    open.Constant("/Temporary/N" + std::to_string(kDepth));
    chain.LoadFrom(open.Text(), gists, settings);
    chain.LoadElementTypes(ElementTypesBuilder("Temporary")
                               .Element("/Temporary/N" + std::to_string(kDepth), ElementSpec(kNumber).Attribute("fixed", "1"))
                               .Text());
    chain.CompleteSetup();
    EXPECT_TRUE(chain.GetCalculatedNode("/Temporary/N0").DependsOn("/Temporary/N" + std::to_string(kDepth)));
    qkn::CalcOutputSet output;
    qkn::DataModel model(std::make_shared<NullSource>(), output);
    // Starts at the bottom of the chain, where each node has one dependent, so the walk goes up
    // through all of them to /Temporary/N0.
    chain.GetNodeByName("/Temporary/N" + std::to_string(kDepth)).InvalidateValue(model, "");
}

// Writes down each call with the node's id, in order. PreVisit returns true, which lets the walk
// go on into the node's inputs.
struct CountingVisitor : qkn::NodeVisitorAdapter {
    bool PreVisit(qkn::CalculatedNode& node) override
    {
        seen.push_back("pre " + node.ID());
        return true;
    }
    void PostVisit(qkn::CalculatedNode& node) override { seen.push_back("post " + node.ID()); }
    void VisitInputNode(qkn::InputNode& node) override { seen.push_back("input " + node.ID()); }
    void VisitManipulatedNode(qkn::ManipulatedNode& node) override { seen.push_back("manipulated " + node.ID()); }
    std::vector<std::string> seen;
};

TEST_F(NodeSetTest, TheUniqueFilterShowsANodeReachedTwiceOnce)
{
    Graph graph;
    graph.Input("/In")
        .Calculated("/Temporary/Shared", {"/In"})
        .Calculated("/Temporary/Top", {"/Temporary/Shared", "/Temporary/Shared", "/In", "/M"})
        .Manipulated("/M", "/Temporary/Shared");
    Load(graph);
    set.LoadElementTypes(ElementTypesBuilder("In").Element("/In", kNumber).Text());
    set.CompleteSetup();
    CountingVisitor plain;
    set.VisitNode("/Temporary/Top", plain, false);
    // Top lists Shared twice as an input, and without the filter it is entered both times.
    EXPECT_EQ(std::count(plain.seen.begin(), plain.seen.end(), "pre /Temporary/Shared"), 2);
    CountingVisitor counted;
    set.VisitTopNodes(counted, true);
    // With the filter, the second arrival at Shared brings no "pre" and does not go into its
    // inputs, but "post" still comes, so pre and post calls do not pair up. /In is shown once
    // although Top uses it too, and the walk does not go from /M into its manipulator.
    EXPECT_EQ(counted.seen,
              (std::vector<std::string>{"pre /Temporary/Top", "pre /Temporary/Shared", "input /In",
                                        "post /Temporary/Shared", "post /Temporary/Shared", "manipulated /M",
                                        "post /Temporary/Top"}));
    EXPECT_THROW(set.VisitNode("/Nothing", counted, true), qkn::UnknownNodeException);
}

TEST_F(NodeSetTest, ManipulatedValuesComeFromTheRunOrAsTheManipulatorsBlank)
{
    Graph graph;
    graph.Input("/In").Calculated("/Temporary/Maker", {"/In"}).Manipulated("/M", "/Temporary/Maker");
    Load(graph);
    Types(ElementTypesBuilder("In").Element("/In", kNumber));
    set.CompleteSetup();
    qkn::Node& manipulated = set.GetNodeByName("/M");
    qkn::CalcOutputSet output;
    qkn::DataModel model(std::make_shared<NullSource>(), output);
    const qkn::ValuePtr held = std::make_shared<qkn::StringValue>("held");
    // Stands for a manipulator that has already run and left a value for /M. Calculating /M then
    // returns that value and leaves it available in the model.
    model.SetManipulatedValue("/M", held);
    qkn::ValuePtr result;
    manipulated.Calculate(result, model);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ToString(), "held");
    qkn::ValuePtr still;
    EXPECT_TRUE(model.TryGetValue("/M", still));

    qkn::CalcOutputSet other;
    qkn::DataModel fresh(std::make_shared<NullSource>(), other);
    // The manipulator's own output is already held, so it has no need to run and nothing is left
    // for /M. The node then answers with a blank and not with null.
    fresh.SetOutputValue("/Temporary/Maker", std::make_shared<qkn::NumericValue>());
    manipulated.Calculate(result, fresh);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsBlank());
}

TEST_F(NodeSetTest, AnUnwrittenManipulatedValueIsTheBlankOfTheManipulatorsGist)
{
    Graph graph;
    graph.Input("/In")
        .Calculated("/Temporary/Maker", {"/In"},
                    "<Gist><Compare><InputRoles><Left>/In</Left><Right>/In</Right></InputRoles>"
                    "<Configuration><Operator>NE</Operator><Tolerance>1</Tolerance></Configuration></Compare></Gist>")
        .Manipulated("/M", "/Temporary/Maker");
    Load(graph);
    Types(ElementTypesBuilder("In").Element("/In", kNumber));
    set.CompleteSetup();
    qkn::CalcOutputSet output;
    qkn::DataModel model(std::make_shared<NullSource>(), output);
    // Held already, so the manipulator writes nothing for /M.
    model.SetOutputValue("/Temporary/Maker", std::make_shared<qkn::BooleanValue>(false));
    qkn::ValuePtr result;
    set.GetNodeByName("/M").Calculate(result, model);
    ASSERT_TRUE(result);
    // The value held for the manipulator is false, but /M does not take it over: it is blank, and
    // shares just the kind.
    EXPECT_TRUE(result->IsBlank());
    EXPECT_TRUE(result->IsBoolean());
}

TEST_F(NodeSetTest, InvalidatingKeepsTheOriginAndDropsWhatIsDownstream)
{
    Graph graph;
    graph.Input("/In").Calculated("/Temporary/A", {"/In"}).Calculated("/Temporary/B", {"/Temporary/A", "/In"});
    Load(graph);
    Types(ElementTypesBuilder("In").Element("/In", kNumber));
    set.CompleteSetup();
    qkn::CalcOutputSet output;
    qkn::DataModel model(std::make_shared<NullSource>(), output);
    for (const char* id : {"/In", "/Temporary/A", "/Temporary/B"})
        model.SetOutputValue(id, std::make_shared<qkn::NumericValue>());
    // The second argument names the node where the change began, and its value is kept.
    // /Temporary/A and /Temporary/B are dropped, so they will be calculated again from the new
    // input.
    set.GetNodeByName("/In").InvalidateValue(model, "/In");
    qkn::ValuePtr value;
    EXPECT_TRUE(model.TryGetValue("/In", value));
    EXPECT_FALSE(model.TryGetValue("/Temporary/A", value));
    EXPECT_FALSE(model.TryGetValue("/Temporary/B", value));
    // DependsOn looks from a node towards its inputs, so /Temporary/B depends on /In but
    // /Temporary/A does not depend on /Temporary/B.
    EXPECT_TRUE(set.GetCalculatedNode("/Temporary/B").DependsOn("/In"));
    EXPECT_FALSE(set.GetCalculatedNode("/Temporary/A").DependsOn("/Temporary/B"));
}

// Records the visit through the base class, then returns false to keep the walk out of the node's
// inputs.
struct RefusingVisitor : CountingVisitor {
    bool PreVisit(qkn::CalculatedNode& node) override
    {
        CountingVisitor::PreVisit(node);
        return false;
    }
};

TEST_F(NodeSetTest, AVisitorThatRefusesStillSeesThePostVisit)
{
    Graph graph;
    graph.Input("/In").Calculated("/Temporary/A", {"/In"});
    Load(graph);
    Types(ElementTypesBuilder("In").Element("/In", kNumber));
    set.CompleteSetup();
    RefusingVisitor visitor;
    set.VisitNode("/Temporary/A", visitor, false);
    // /In is absent because its parent was refused, yet the "post" call comes all the same. A
    // PostVisit must not assume that the inputs have been visited.
    EXPECT_EQ(visitor.seen, (std::vector<std::string>{"pre /Temporary/A", "post /Temporary/A"}));
}

// Keeps order and repeats, because the sub-graph tests check both.
std::vector<std::string> Ids(const std::vector<qkn::Node*>& nodes)
{
    std::vector<std::string> ids;
    for (const qkn::Node* node : nodes)
        ids.push_back(node->ID());
    return ids;
}

TEST_F(NodeSetTest, TheSubGraphOfTwoOutputsCalculatesWhatTheyShare)
{
    Graph graph;
    graph.Input("/In")
        .Calculated("/Temporary/Shared", {"/In"})
        .Calculated("/R/Regular", {"/In"})
        .Calculated("/R/Out1", {"/Temporary/Shared", "/R/Regular"})
        .Calculated("/R/Out2", {"/Temporary/Shared", "/R/Out1"});
    Load(graph);
    Types(ElementTypesBuilder("In").Element("/In", kNumber));
    ElementTypesBuilder outputs("R");
    outputs.Element("/R/Regular", kNumber).Element("/R/Out1", kNumber).Element("/R/Out2", kNumber);
    set.LoadOutputElementTypes(outputs.Text());
    set.CompleteSetup();

    qkn::SubGraph sub;
    // The unknown id /Nothing is ignored when it stands beside known ones.
    set.FindSubGraph({{"/R/Out2", false}, {"/R/Out1", false}, {"/Nothing", false}}, "", sub);
    // The regular node is taken from outside once and not walked into.
    EXPECT_EQ(Ids(sub.GetInputNodes()), (std::vector<std::string>{"/In", "/R/Regular"}));
    // Out1 is met as an output and again as an input of Out2.
    EXPECT_EQ(Ids(sub.GetOutputNodes()), (std::vector<std::string>{"/R/Out1", "/R/Out2", "/R/Out1"}));
    // Starting at 99 makes it visible that a failed look-up leaves its argument alone, which is
    // checked for unused below.
    uint32_t shared = 99, out1 = 99, out2 = 99, unused = 99;
    ASSERT_TRUE(sub.GetCalculationIndex(set.GetNode("/Temporary/Shared"), shared));
    ASSERT_TRUE(sub.GetCalculationIndex(set.GetNode("/R/Out1"), out1));
    ASSERT_TRUE(sub.GetCalculationIndex(set.GetNode("/R/Out2"), out2));
    // The three are Shared, Out1 and Out2. Out1 appears twice among the outputs but is calculated
    // once, and a node's number is higher than those of the nodes it needs.
    EXPECT_EQ(sub.GetCalculationOrder().size(), 3u);
    EXPECT_LT(shared, out1);
    EXPECT_LT(out1, out2);
    EXPECT_FALSE(sub.GetCalculationIndex(set.GetNode("/R/Regular"), unused));
    EXPECT_EQ(unused, 99u);
    // Without a multicopy path nothing is narrowed to the current copy.
    for (const char* id : {"/In", "/Temporary/Shared", "/R/Regular", "/R/Out1", "/R/Out2"})
        EXPECT_FALSE(sub.GetCurrentCopyOnly(set.GetNode(id))) << id;

    qkn::SubGraph none;
    set.FindSubGraph({{"/Nothing", true}}, "", none);
    EXPECT_TRUE(none.GetInputNodes().empty());
    EXPECT_TRUE(none.GetOutputNodes().empty());
    // With no known output the sub-graph stays empty, and asking it about a node it does not hold
    // throws instead of answering false.
    EXPECT_EQ(Failure([&] { (void)none.GetCurrentCopyOnly(set.GetNode("/In")); }),
              "CurrentCopyOnly flag not set for node: /In");
}

TEST_F(NodeSetTest, ErrorChecksAndMetadataNodesAreWalkedButOnlyErrorPathsGetANumber)
{
    Graph graph;
    graph.Input("/In")
        .Calculated("/R/Calc", {"/In"})
        .ErrorCheck("/R/Check", {"/R/Calc"})
        .ErrorCheck("/Error/Check", {"/In"})
        .Calculated("/R/QKNMetaData/Out/Attributes/Error", {"/In"})
        .Calculated("/R/Out", {"/R/Check", "/Error/Check", "/R/QKNMetaData/Out/Attributes/Error"});
    Load(graph);
    Types(ElementTypesBuilder("In").Element("/In", kNumber));
    ElementTypesBuilder outputs("R");
    outputs.Element("/R/Calc", kNumber)
        .Element("/R/Check", kNumber)
        .Element("/R/Out", kNumber)
        .Element("/R/QKNMetaData/Out/Attributes/Error", kNumber);
    set.LoadOutputElementTypes(outputs.Text());
    set.CompleteSetup();
    qkn::SubGraph sub;
    set.FindSubGraph({{"/R/Out", false}}, "", sub);
    // The walk passes through /R/Check and stops at /R/Calc, a regular node with its own output,
    // which is taken as given. /In comes in through the other two inputs of /R/Out.
    EXPECT_EQ(Ids(sub.GetInputNodes()), (std::vector<std::string>{"/R/Calc", "/In"}));
    uint32_t number = 0;
    // Being walked through does not earn a place in the calculation order: the check under /R and
    // the metadata node have none, while the check under /Error and the output itself do.
    EXPECT_FALSE(sub.GetCalculationIndex(set.GetNode("/R/Check"), number));
    EXPECT_FALSE(sub.GetCalculationIndex(set.GetNode("/R/QKNMetaData/Out/Attributes/Error"), number));
    EXPECT_TRUE(sub.GetCalculationIndex(set.GetNode("/Error/Check"), number));
    EXPECT_TRUE(sub.GetCalculationIndex(set.GetNode("/R/Out"), number));
}

TEST_F(NodeSetTest, ASubGraphBoundToAMultiCopyNarrowsOnlyTheIteratedInputs)
{
    const std::string sum = "<Gist><Sum><InputRoles><Addends>/R/F/L/A</Addends></InputRoles></Sum></Gist>";
    Graph graph;
    graph.Input("/R/F/L/A")
        .Calculated("/R/F/L/T", {"/R/F/L/A"}, sum)
        .Node("CalculatedNode", "/R/F/L/V", Graph::Inputs({"/R/F/L/A"}) + sum)
        .Calculated("/R/Other", {"/R/F/L/A"});
    pugi::xml_document document;
    document.load_string(graph.Text().c_str());
    // The attribute is added to the finished graph by parsing it, changing the one node and
    // writing it out again.
    document.document_element().find_child_by_attribute("name", "/R/F/L/V").append_attribute("autoIterate") = "false";
    std::ostringstream text;
    document.save(text, "", pugi::format_raw);
    set.LoadFrom(text.str(), gists, settings);
    ElementTypesBuilder types("R");
    types.Element("/R/F", ElementSpec().MultiCopy())
        .Element("/R/F/L", ElementSpec().MultiCopy())
        .Element("/R/F/L/A", kNumber)
        .Element("/R/F/L/T", kNumber)
        .Element("/R/F/L/V", kNumber)
        .Element("/R/Other", kNumber);
    // The calculated nodes are the output types' alone.
    set.LoadElementTypes(qkn::test::WithoutElements(types.Text(), [](const std::string& path) {
        return path == "/R/F/L/T" || path == "/R/F/L/V" || path == "/R/Other";
    }));
    set.LoadOutputElementTypes(types.Text());
    set.CompleteSetup();
    qkn::Node& a = set.GetNode("/R/F/L/A");

    qkn::SubGraph iterated;
    // T iterates over A copy by copy, so when one copy of /R/F/L is calculated, both T and A can
    // be narrowed to that copy.
    set.FindSubGraph({{"/R/F/L/T", false}}, "/R/F/L", iterated);
    EXPECT_TRUE(iterated.GetCurrentCopyOnly(set.GetNode("/R/F/L/T")));
    EXPECT_TRUE(iterated.GetCurrentCopyOnly(a));

    // V does not iterate over A, so A is needed whole; Other lies outside the multi-copy.
    qkn::SubGraph sub;
    EXPECT_EQ(Failure([&] {
                  // One call shows both rules. /R/Other is refused with an exception, but the two
                  // valid outputs have still been put into the sub-graph, so its content can be
                  // checked after the failure.
                  set.FindSubGraph({{"/R/Other", false}, {"/R/F/L/V", false}, {"/R/F/L/T", false}}, "/R/F/L", sub);
              }),
              "Output node [/R/Other] was assigned to a subgraph that is supposed to calculate [/R/F/L] but isn't "
              "within the same multicopy");
    EXPECT_EQ(Ids(sub.GetOutputNodes()), (std::vector<std::string>{"/R/F/L/T", "/R/F/L/V"}));
    EXPECT_TRUE(sub.GetCurrentCopyOnly(set.GetNode("/R/F/L/V")));
    // T would be content with the current copy of A, but V needs all of them. The wider need wins,
    // because narrowing A would give V an incomplete sum.
    EXPECT_FALSE(sub.GetCurrentCopyOnly(a));
    // HasCurrentCopyOnly tells whether a flag was set at all. The refused node has none, so
    // reading its flag throws.
    EXPECT_FALSE(sub.HasCurrentCopyOnly(set.GetNode("/R/Other")));
    EXPECT_THROW(sub.GetCurrentCopyOnly(set.GetNode("/R/Other")), qkn::InvalidStateException);
}

TEST_F(NodeSetTest, InferredInputsTakeTheConfiguredDefaultRounder)
{
    // The configuration is loaded before the types documents, since the inferred nodes are made,
    // with their rounders, while those are read.
    set.LoadCalcConfiguration("<QKNCalcConfiguration><DefaultRounders><DefaultRounder><BaseType>xsd:decimal</BaseType>"
                              "<RoundTo><Dollars/></RoundTo></DefaultRounder></DefaultRounders></QKNCalcConfiguration>");
    Graph graph;
    graph.Calculated("/Temporary/C", {"/Return/A", "/Return/B"});
    Load(graph);
    Types(ElementTypesBuilder()
              .Element("/Return/A", kNumber)
              .Element("/Return/B", ElementSpec().BaseType("xsd:string")));
    qkn::RounderFactory& factory = qkn::RounderFactory::GetInstance();
    // A is a decimal and takes the whole-dollar rounder configured for that base type. B is a
    // string, for which no default is given, so its rounder changes nothing.
    EXPECT_EQ(set.GetNodeByName("/Return/A").GetPostProcessing()->GetRounder(), factory.GetDollarsRounder());
    EXPECT_EQ(set.GetNodeByName("/Return/B").GetPostProcessing()->GetRounder(), factory.GetNoOpRounder());
    EXPECT_THROW(set.LoadCalcConfiguration("<QKNCalcConfiguration"), qkn::CalcException);
}

TEST_F(NodeSetTest, DamagedDocumentsFailWithCodedErrors)
{
    const std::string good = Graph().Input("/A").Calculated("/Temporary/B", {"/A"}).Text();
    // Cuts the document after 1, 8, 15 characters and so on, which breaks it inside tags, names
    // and text alike.
    for (size_t cut = 1; cut < good.size(); cut += 7) {
        // A new set for each cut, so nodes left by one damaged load cannot affect the next.
        qkn::NodeSet fresh(&logger);
        fresh.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        try {
            fresh.LoadFrom(good.substr(0, cut), gists, settings);
        } catch (const qkn::CalcException&) {
        } catch (const qkn::Versioning::Exception&) {
        } catch (const qkn::Versioning::FileFormat::Exception&) {
        }
    }
    // The two directions of a version mismatch: a graph that asks for a newer runtime than this
    // one, and a graph whose content is older than is still supported.
    EXPECT_THROW(Load(Graph().Input("/A").Version("QKN.Calc.Runtime", "9")), qkn::Versioning::RuntimeTooOldException);
    EXPECT_THROW(Load(Graph().Input("/A").Version("QKN.MeF", "0")), qkn::Versioning::ContentTooOldException);
    EXPECT_EQ(Failure([&] { set.LoadFrom("<Nodes><Versions>", gists, settings); }).rfind("Error parsing input XML graph:", 0),
              0u);
    EXPECT_THROW(set.LoadFrom("<Nodes><Versions>", gists, settings), qkn::InvalidCalcNodeXMLException);
    // An empty text is accepted and adds nothing. The two graphs refused for their versions also
    // held /A, so its absence shows that versions are checked before nodes are added.
    set.LoadFrom("", gists, settings);
    EXPECT_FALSE(set.HasNode("/A"));
}

TEST_F(NodeSetTest, LoadingIsTraced)
{
    Load(Graph().Input("/A"));
    // The fixture's own set-up work goes to the other log, so these two records come from this
    // load alone, one at its start and one at its end.
    ASSERT_EQ(logger.records.size(), 2u);
    EXPECT_EQ(logger.records[0].text, "Starting_Load_From");
    EXPECT_EQ(logger.records[1].text, "Ending_Load_From");
    EXPECT_EQ(logger.records[1].domain, "QKN.Calc");
}

// The format converter's warnings go to the node set's logger, not the process-wide log.
TEST_F(NodeSetTest, AnOlderGraphFormatIsReportedToTheNodeSetsLogger)
{
    // Empties the process-wide log first, so the check at the end looks at lines from this load
    // and not at those written while the gist library was loaded.
    mLibraryLog.lines.clear();
    Load(Graph().Version("QKN.Calc.FileFormat", "5").Input("/A"));
    std::vector<std::string> warnings;
    for (const auto& record : logger.records)
        if (record.level == 3)
            warnings.push_back(record.domain + " " + record.text);
    EXPECT_EQ(warnings, std::vector<std::string>{"QKN.Calc The graph (topic=\"\") required conversion from version 5 "
                                                 "to version 6"});
    for (const std::string& line : mLibraryLog.lines)
        EXPECT_EQ(line.find("required conversion"), std::string::npos) << line;
}

} // namespace

namespace {

// The handle brings its own gist registry and settings, so its LoadFrom takes the text alone. The
// test therefore runs without the NodeSetTest fixture and fills the handle's registry itself.
TEST(NodeSetHandle, LoadsWithItsOwnGistsAndSettings)
{
    CapturingLogger logger;
    qkn::NodeSetHandle handle(&logger);
    qkn::test::TestGistLibrary library(handle.GetGistDefinitions());
    handle.GetNodeSet().SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    // The settings must come before the graph, because the ExplanationOnly attribute is judged
    // while nodes are loaded.
    handle.LoadSettings("<QKNCalcSettings><DisableExplanationOnlyChecking>true</DisableExplanationOnlyChecking>"
                        "</QKNCalcSettings>");
    std::string text = Graph()
                           .Input("/In")
                           .Node("Z", "/Temporary/Z", "<Inputs><Input>/In</Input></Inputs>" + Graph::SumOf({"/In"}))
                           .Text();
    text.replace(text.find("<Z "), 3, "<Z ExplanationOnly=\"true\" ");
    handle.LoadFrom(text);
    handle.LoadElementTypes(ElementTypesBuilder("In").Element("/In", kNumber).Text());
    handle.CompleteSetup();
    // The first flag leaves out explanation-only nodes, yet /Temporary/Z is listed although its
    // XML sets the attribute. This shows that the handle's settings reached the load.
    EXPECT_EQ(handle.GetCalculatedNodeIDs(false, true), (std::vector<std::string>{"/Temporary/Z"}));
    EXPECT_EQ(handle.GetInputNodeIDs(), (std::vector<std::string>{"/In"}));
    EXPECT_EQ(handle.GetOutputElementTypesName(), "");
    EXPECT_THROW(handle.LoadFrom(text), qkn::InvalidStateException);
}

} // namespace

namespace {

TEST_F(NodeSetTest, SortIndexNodesAreRegisteredForTheCalculatedNodesOfTheirLevels)
{
    Graph graph;
    graph.Input("/R/W2/A")
        .Calculated("/R/W2/T", {"/R/W2/A"})
        .Calculated("/R/Single", {"/R/W2/A"})
        .Calculated("/R/QKNMetaData/W2/SortIndex", {"/R/W2/A"});
    Load(graph);
    ElementTypesBuilder types("R");
    types.Element("/R/W2", ElementSpec().MultiCopy())
        .Element("/R/W2/A", kNumber)
        .Element("/R/W2/T", kNumber)
        .Element("/R/Single", kNumber)
        .Element("/R/QKNMetaData/W2/SortIndex", kNumber);
    // A sort-index path is described by its repeating element, so one document serves.
    set.LoadOutputElementTypes(types.Text());
    set.CompleteSetup();
    qkn::Node& sortNode = set.GetNode("/R/QKNMetaData/W2/SortIndex");
    std::vector<qkn::Node*> nodes;
    ASSERT_TRUE(set.GetSortIndex().GetSortNodes("/R/W2/T", nodes));
    // The same node object is expected, not another one with an equal id, so the pointers are
    // compared.
    EXPECT_EQ(nodes, std::vector<qkn::Node*>{&sortNode});
    // A node outside the repeating level gets no sort node.
    EXPECT_FALSE(set.GetSortIndex().GetSortNodes("/R/Single", nodes));

    qkn::SubGraph with;
    // The flag beside each output id asks for its sort nodes. With true the sort index joins the
    // outputs although it was not named, and with false /R/W2/T stands alone.
    set.FindSubGraph({{"/R/W2/T", true}}, "", with);
    qkn::SubGraph without;
    set.FindSubGraph({{"/R/W2/T", false}}, "", without);
    EXPECT_EQ(Ids(with.GetOutputNodes()), (std::vector<std::string>{"/R/QKNMetaData/W2/SortIndex", "/R/W2/T"}));
    EXPECT_EQ(Ids(without.GetOutputNodes()), (std::vector<std::string>{"/R/W2/T"}));
}

} // namespace
