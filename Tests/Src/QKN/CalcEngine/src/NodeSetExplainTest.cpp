/*
 * Checks what a NodeSet answers when asked to explain one node or the whole set, on a graph of W-3
 * totals fed with W-2 copies. Requests for XML go through the fixture's Explain, and the parsed
 * answer is reduced to the ids it lists, so that local, linked and global modes can be compared by
 * those lists. Other tests take the explanations as a map or a single object, walk a small
 * hand-made set of links, or read the log of an explained calculation. Failing requests are
 * checked for their error and for whether the input is parsed before the state check.
 */
#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Tests/Fixtures/Qkn/W3TotalsGraph.h"

#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>

using namespace qkn;
using qkn::test::W2Copy;
using qkn::test::W3Return;

namespace {

// With the fixture's two copies this total is 52345.00 + 1000.00 = 53345.
const std::string kWages = "/Return/ReturnData/IRSW3/WagesAmt";

class NodeSetExplainTest : public ::testing::Test {
protected:
    // The string starts out filled so that a call that writes nothing is noticed: the word stale
    // holds no element and would fail to load in Root.
    std::string Explain(const std::string& id, const ExplanationOptions& options)
    {
        std::string out = "stale";
        graph.set.ExplainNode(input, id, options, out, CalcRequestProperties());
        return out;
    }

    // The node returned is only a handle into document, so the caller must keep the document alive
    // and must not load into it again while the node is in use. A missing root gives a null node,
    // on which child look-ups yield nothing instead of crashing.
    static pugi::xml_node Root(pugi::xml_document& document, const std::string& text)
    {
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        return document.child("NodeExplanations");
    }

    static std::vector<std::string> ExplainedIds(const pugi::xml_node& root)
    {
        std::vector<std::string> ids;
        // Walks the direct children only, so the ids come in document order with duplicates kept;
        // an entry without an ID gives an empty string.
        for (pugi::xml_node e = root.child("NodeExplanation"); e; e = e.next_sibling("NodeExplanation"))
            ids.emplace_back(e.child_value("ID"));
        return ids;
    }

    qkn::test::W3TotalsGraph graph;
    std::string input = W3Return({W2Copy("u1", "52345.00", "6120.00"), W2Copy("u2", "1000.00", "100.00")});
};

} // namespace

TEST_F(NodeSetExplainTest, ALocalRequestAnswersTheNodesExplanationWithItsTexts)
{
    const std::string text = Explain(kWages, ExplanationOptions{});
    pugi::xml_document document;
    const pugi::xml_node root = Root(document, text);
    EXPECT_STREQ(root.child_value("IDAfterSkipProcessing"), kWages.c_str());
    EXPECT_EQ(ExplainedIds(root), std::vector<std::string>{kWages});
    const pugi::xml_node explanation = root.child("NodeExplanation");
    EXPECT_STREQ(explanation.child_value("Gist"), "Sum");
    EXPECT_NE(std::string(explanation.child_value("Value")).find("53345"), std::string::npos) << text;
    EXPECT_TRUE(explanation.child("Phrase"));
    EXPECT_STREQ(explanation.child("ExplanationText").child_value("Text"), "This amount comes from its inputs.");
    EXPECT_TRUE(explanation.child("InputNodes").child("InputNodeEntry"));
    // Saved indented by tabs.
    EXPECT_NE(text.find("\n\t<NodeExplanation>"), std::string::npos) << text;
}

TEST_F(NodeSetExplainTest, WithoutRenderedTextNoTextElementsAreWritten)
{
    ExplanationOptions options;
    options.withoutRenderedText = 1;
    pugi::xml_document document;
    const pugi::xml_node explanation = Root(document, Explain(kWages, options)).child("NodeExplanation");
    EXPECT_FALSE(explanation.child("Phrase"));
    EXPECT_FALSE(explanation.child("ExplanationText"));
}

TEST_F(NodeSetExplainTest, SkipAllForAnIdOutsideTheMapGivesOnlyTheIdAfterSkipProcessing)
{
    ExplanationOptions options;
    options.skipProcessing = 1;
    // With skipProcessing set, an id with a selector that is not in the map leaves only the id in
    // the answer. Without that option such an id is answered with the explanations of the map, as
    // a later test shows.
    const std::string copy = kWages + "[@uuid='nowhere']";
    pugi::xml_document document;
    const pugi::xml_node root = Root(document, Explain(copy, options));
    EXPECT_STREQ(root.child_value("IDAfterSkipProcessing"), copy.c_str());
    EXPECT_FALSE(root.child("NodeExplanation"));

    pugi::xml_document whole;
    EXPECT_EQ(ExplainedIds(Root(whole, Explain(kWages, options))), std::vector<std::string>{kWages});
}

TEST_F(NodeSetExplainTest, LinkedModeWithoutRenderedTextFollowsNoLink)
{
    ExplanationOptions options;
    // The wages explanation alone is expected: with the texts left out, linked mode adds nothing
    // to it.
    options.mode = LINKED_EXPLANATIONS;
    options.withoutRenderedText = 1;
    pugi::xml_document document;
    EXPECT_EQ(ExplainedIds(Root(document, Explain(kWages, options))), std::vector<std::string>{kWages});
}

TEST_F(NodeSetExplainTest, RequestFailures)
{
    std::string out = "kept";
    EXPECT_THROW(graph.set.ExplainNode(input, "/Return/Nothing", ExplanationOptions{}, out, CalcRequestProperties()),
                 UnknownNodeException);
    // This id gives a different exception from one that is not in the graph at all, so callers can
    // tell an unknown node from one that cannot be explained.
    EXPECT_THROW(graph.set.ExplainNode(input, "/Return/ReturnData/IRSW2/WagesAmt", ExplanationOptions{}, out,
                                       CalcRequestProperties()),
                 CannotExplainNodeException);
    EXPECT_EQ(out, "kept");

    qkn::test::CapturingLogger log;
    // Constructed and nothing more, so it counts as not initialized for all the calls that follow.
    NodeSet empty(&log);
    try {
        empty.ExplainNode(input, kWages, ExplanationOptions{}, out, CalcRequestProperties());
        FAIL() << "no state check";
    } catch (const InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "NodeSet is not initialized when calling ExplainNode.");
    }
    NodeSet::ExplanationMap map;
    try {
        empty.ExplainAllCalcs(map, input, 0, CalcRequestProperties(), true);
        FAIL() << "no state check";
    } catch (const InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "NodeSet is not initialized when calling ExplainAllCalcs.");
    }

    // The entries that read the input parse it before the state check; the whole-set documents check first.
    const std::string damaged = "<Return>";
    // Turns an outcome into a string that fits a table: a parse failure becomes a fixed word, a
    // state failure its own message. An exception of another type is not caught here and fails the
    // test.
    const auto failure = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const InvalidInputNodeXMLException&) {
            return "parse";
        } catch (const InvalidStateException& e) {
            return e.what();
        }
        return "none";
    };
    const ExplanationOptions none;
    const CalcRequestProperties properties;
    // The last two rows need the well-formed input: ExplainCalc parses first, so damaged text
    // would end in a parse failure and not reach the state check. The whole-set rows can use
    // damaged text because they check the state before reading it.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"parse", [&] { empty.ExplainNode(damaged, kWages, none, out, properties); }},
        {"parse", [&] { empty.ExplainCalc(map, damaged, kWages, none, properties); }},
        {"parse", [&] { empty.ExplainCalc(damaged, kWages, none, properties); }},
        {"parse", [&] { empty.ExplainAllCalcs(map, damaged, 0, properties, true); }},
        {"NodeSet is not initialized when calling ExplainAllCalcs.",
         [&] { empty.ExplainAllCalcsToXML(damaged, out, none, properties); }},
        {"NodeSet is not initialized when calling ExplainAllCalcs.",
         [&] { empty.ExplainAllCalcsToPlainXML(damaged, out, 0, properties); }},
        {"NodeSet is not initialized when calling ExplainCalc.",
         [&] { empty.ExplainCalc(map, input, kWages, none, properties); }},
        {"NodeSet is not initialized when calling ExplainCalc.",
         [&] { empty.ExplainCalc(input, kWages, none, properties); }},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(failure(cases[i].second), cases[i].first) << i;
}

TEST_F(NodeSetExplainTest, ExplainAllCalcsCoversEveryTotal)
{
    NodeSet::ExplanationMap map;
    graph.set.ExplainAllCalcs(map, input, 0, CalcRequestProperties(), true);
    EXPECT_EQ(map.count(kWages), 1u);
    EXPECT_EQ(map.count("/Return/ReturnData/IRSW3/TotalFormsCnt"), 1u);

    std::string plain;
    graph.set.ExplainAllCalcsToPlainXML(input, plain, 0, CalcRequestProperties());
    pugi::xml_document document;
    const std::vector<std::string> ids = ExplainedIds(Root(document, plain));
    EXPECT_EQ(ids.size(), map.size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST_F(NodeSetExplainTest, TheSingleFormAnswersTheNodesOwnExplanation)
{
    const auto explanation = graph.set.ExplainCalc(input, kWages, ExplanationOptions{}, CalcRequestProperties());
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->GetID(), kWages);
    EXPECT_EQ(explanation->GetGist(), "Sum");
}

TEST(WalkLinkedExplanations, EachOnceInAscendingOrderAroundALoop)
{
    NodeSet::ExplanationMap map;
    // No generator is given, as the walk needs only ids and links and no text is made.
    for (const char* id : {"/A", "/B", "/C", "/D"})
        map.emplace(id, qkn::test::RecordedExplanation(nullptr).Id(id).Build());
    // A links to B and C, both link back to A, and D is linked by nobody. From A the set yields B
    // before C; B leads back to A, and C to A and B, which are already taken. The walk therefore
    // ends with A, B, C and leaves out D.
    const std::map<std::string, std::set<std::string>> links{
        {"/A", {"/C", "/B"}}, {"/B", {"/A"}}, {"/C", {"/A", "/B"}}, {"/D", {}}};
    const auto order = WalkLinkedExplanations("/A", map, [&](const std::shared_ptr<NodeExplanation>& e) {
        return links.at(e->GetID());
    });
    EXPECT_EQ(order, (std::vector<std::string>{"/A", "/B", "/C"}));

    // The links still name C, so the walk now meets an id without an explanation and has to report
    // it rather than skip it.
    map.erase("/C");
    try {
        WalkLinkedExplanations("/A", map,
                               [&](const std::shared_ptr<NodeExplanation>& e) { return links.at(e->GetID()); });
        FAIL() << "missing link not reported";
    } catch (const InvalidStateException& e) {
        EXPECT_STREQ(e.what(), "Explanation for /C is linked to, but does not exist");
    }
}

TEST_F(NodeSetExplainTest, GlobalAndWholeSetDocumentsListEveryExplanationInIdOrder)
{
    ExplanationOptions options;
    options.mode = GLOBAL_EXPLANATIONS;
    pugi::xml_document global;
    EXPECT_EQ(ExplainedIds(Root(global, Explain(kWages, options))), std::vector<std::string>{kWages});

    std::string all;
    graph.set.ExplainAllCalcsToXML(input, all, ExplanationOptions{}, CalcRequestProperties());
    pugi::xml_document document;
    const pugi::xml_node root = Root(document, all);
    EXPECT_FALSE(root.child("IDAfterSkipProcessing"));
    const std::vector<std::string> ids = ExplainedIds(root);
    // One explanation for each calculated node: the count is taken from the set itself, so the
    // check follows the graph when nodes are added.
    EXPECT_EQ(ids.size(), graph.set.GetCalculatedNodeIDs(false, false).size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_TRUE(root.child("NodeExplanation").child("ExplanationText"));
}

// An id with copy selectors explains its node: local and global requests render every explanation of the map.
TEST_F(NodeSetExplainTest, ARequestForACopyRendersEveryExplanationOfTheMap)
{
    const std::string copy = kWages + "[@uuid='u1']";
    pugi::xml_document document;
    const pugi::xml_node root = Root(document, Explain(copy, ExplanationOptions{}));
    EXPECT_STREQ(root.child_value("IDAfterSkipProcessing"), copy.c_str());
    EXPECT_EQ(ExplainedIds(root), std::vector<std::string>{kWages});
    ExplanationOptions global;
    global.mode = GLOBAL_EXPLANATIONS;
    pugi::xml_document all;
    // Loading into document again discards the tree behind root, so root must not be used after
    // this.
    EXPECT_EQ(ExplainedIds(Root(all, Explain(copy, global))), ExplainedIds(Root(document, Explain(kWages, global))));
}

namespace {

TEST(CalculatedNodeTrace, TheExplainedCalculationNamesItsStepsUnderAction)
{
    qkn::test::W3TotalsGraph graph;
    qkn::test::CapturingLogger logger(qkn::DEBUG_LEVEL);
    const qkn::CalcTracer tracer(&logger, qkn::CalcRequestProperties(), "QKN.Calc");
    graph.Explain(W3Return({W2Copy("11111111-1111-4111-8111-111111111111", "52345.00", "6120.00")}), kWages, true,
                  &tracer);
    std::vector<std::string> steps;
    for (const auto& record : logger.records) {
        // Both spellings are needed, since find is case-sensitive and the ending action is written
        // with a capital E. With only one of them the count below would be 1.
        if (record.text.find("calc-explanation") != std::string::npos ||
            record.text.find("calc-Explanation") != std::string::npos) {
            EXPECT_EQ(record.level, qkn::DEBUG_LEVEL) << record.text;
            EXPECT_EQ(record.text.find("Message="), std::string::npos) << record.text;
            steps.push_back(record.text);
        }
    }
    // This check must be fatal, because the next lines index into steps.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NE(steps[0].find("Action=\"starting-calc-explanation\""), std::string::npos) << steps[0];
    EXPECT_NE(steps[1].find("Action=\"ending-calc-Explanation\"; Gist_Scenario=\""), std::string::npos) << steps[1];
}

} // namespace
