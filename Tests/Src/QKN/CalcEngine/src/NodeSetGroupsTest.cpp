// The node set's value lists over the W-3 totals graph: named groups and ids,
// each W-2 copy under its copy path, filtered by value and explanation, and
// the "Groups" XML they are written as.
#include "Src/QKN/CalcEngine/src/NodeSet.h"

#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Tests/Fixtures/Qkn/W3TotalsGraph.h"

#include <gtest/gtest.h>

namespace {

using Entries = qkn::NodeSet::ValueEntries;

// The W-2 ids name fields of a repeating element, so a request for one can list several entries,
// while each W-3 id stands for a single value.
const std::string kW2Wages = "/Return/ReturnData/IRSW2/WagesAmt";
const std::string kW2Tax = "/Return/ReturnData/IRSW2/WithholdingAmt";
const std::string kW3Wages = "/Return/ReturnData/IRSW3/WagesAmt";
const std::string kW3Tax = "/Return/ReturnData/IRSW3/WithholdingAmt";
const std::string kCopyA = "11111111-1111-4111-8111-111111111111";
const std::string kCopyB = "22222222-2222-4222-8222-222222222222";

// The selector goes on the last step, not on the IRSW2 step that repeats: Copy(kW2Wages, kCopyA)
// ends in "/IRSW2/WagesAmt[@uuid='11111111-1111-4111-8111-111111111111']". Listed ids are compared
// as plain text, so the quotes and the place of the selector matter.
std::string Copy(const std::string& path, const std::string& uuid)
{
    return path + "[@uuid='" + uuid + "']";
}

class NodeSetGroupsTest : public ::testing::Test {
protected:
    // The tests pin these codes. For blank, 0 takes any value, 1 the blank ones and 2 the filled
    // ones. For explanation, 0 takes any node, 1 those with a template and 2 those without. An
    // entry must pass both.
    qkn::ExplanationNodeFilter Filter(int32_t blank, int32_t explanation)
    {
        qkn::ExplanationNodeFilter filter;
        filter.SetValueFilter(blank);
        filter.SetTemplateFilter(explanation);
        return filter;
    }

    // The W-3 wages total has a template of its own; the withholding total has none.
    qkn::test::W3TotalsGraph graph{"<ExplanationTemplates><Explanation><NodeID>" + kW3Wages +
                                       "</NodeID><Scenario>Sum</Scenario><Template><Text>W-3 wages.</Text></Template>"
                                       "</Explanation></ExplanationTemplates>",
                                   "<Groups><Group><Name>Totals</Name><Nodes><Node>" + kW3Wages + "</Node><Node>" +
                                       kW3Tax + "</Node></Nodes></Group><Group><Name>W2</Name><Nodes><Node>" +
                                       kW2Wages + "</Node></Nodes></Group><Group><Name>None</Name></Group></Groups>"};
    // The second copy's wages are blank.
    const std::string input = qkn::test::W3Return(
        {qkn::test::W2Copy(kCopyA, "52345.00", "6120.00"), "<IRSW2 uuid=\"" + kCopyB + "\"><WithholdingAmt>4550.00</WithholdingAmt></IRSW2>"});
};

TEST_F(NodeSetGroupsTest, WithoutInputEveryNodeIsListedByItsFriendlyName)
{
    // W2 is already in the map, so its entry stays as it is and the group's real node is not
    // added. Totals is asked for twice but listed once, and the unknown name Missing gets an empty
    // list instead of an exception.
    std::map<std::string, Entries> groups{{"W2", {{"kept", "first"}}}};
    graph.set.GetGroupValues({"Totals", "Missing", "W2", "Totals"}, groups);
    EXPECT_EQ(groups, (std::map<std::string, Entries>{
                          {"Totals", {{kW3Wages, "WagesAmt"}, {kW3Tax, "WithholdingAmt"}}},
                          {"Missing", {}},
                          {"W2", {{"kept", "first"}}},
                      }));
    Entries entries;
    // The wages id has no template, so Filter(1, 1) would drop it if it were applied. With an
    // empty input there are no values to judge, and the plain id is listed without a copy
    // selector.
    graph.set.GetNodeValues({kW2Wages}, "", entries, Filter(1, 1));
    EXPECT_EQ(entries, (Entries{{kW2Wages, "WagesAmt"}}));
}

TEST_F(NodeSetGroupsTest, WithInputEveryCopyIsListedAndTheFilterChooses)
{
    // Copy B's wages are blank, and of the three ids just the W-3 wages have a template. Under {2,
    // 2} copy B falls out as blank and the W-3 wages fall out for their template, which leaves
    // copy A and the W-3 tax.
    const struct {
        int32_t blank, explanation;
        Entries listed;
    } cases[] = {
        {0, 0,
         {{Copy(kW2Wages, kCopyA), "WagesAmt"},
          {Copy(kW2Wages, kCopyB), "WagesAmt"},
          {kW3Wages, "WagesAmt"},
          {kW3Tax, "WithholdingAmt"}}},
        {1, 0, {{Copy(kW2Wages, kCopyB), "WagesAmt"}}},
        {2, 0, {{Copy(kW2Wages, kCopyA), "WagesAmt"}, {kW3Wages, "WagesAmt"}, {kW3Tax, "WithholdingAmt"}}},
        {0, 1, {{kW3Wages, "WagesAmt"}}},
        {1, 2, {{Copy(kW2Wages, kCopyB), "WagesAmt"}}},
        {2, 2, {{Copy(kW2Wages, kCopyA), "WagesAmt"}, {kW3Tax, "WithholdingAmt"}}},
    };
    for (const auto& c : cases) {
        // The list starts empty for each case because GetNodeValues adds to what it is given.
        // Entries follow the order of the ids asked for, and the copies of one id follow their
        // order in the return.
        Entries entries;
        graph.set.GetNodeValues({kW2Wages, kW3Wages, kW3Tax}, input, entries, Filter(c.blank, c.explanation));
        EXPECT_EQ(entries, c.listed) << c.blank << "/" << c.explanation;
    }
    std::map<std::string, Entries> groups;
    // The filter applies inside groups too: Totals loses its tax node, which has no template. None
    // is a known group without nodes and still gets its empty list.
    graph.set.GetGroupValues({"Totals", "None"}, input, groups, Filter(0, 1));
    EXPECT_EQ(groups, (std::map<std::string, Entries>{{"Totals", {{kW3Wages, "WagesAmt"}}}, {"None", {}}}));
}

TEST_F(NodeSetGroupsTest, AnUnknownIdFailsAndKeepsWhatWasListed)
{
    Entries entries;
    try {
        // The bad id stands in the middle on purpose. The tax before it has been listed when the
        // exception comes, and the wages after it are not reached, so a caller that catches the
        // failure holds a partial list.
        graph.set.GetNodeValues({kW3Tax, "/Return/ReturnData/IRSW3/Nothing", kW3Wages}, input, entries, Filter(0, 0));
        FAIL() << "no such node";
    } catch (const qkn::MissingNodeException& e) {
        EXPECT_STREQ(e.what(),
                     "The node: /Return/ReturnData/IRSW3/Nothing does not exist or is not being used in the calc graph.");
    }
    EXPECT_EQ(entries, (Entries{{kW3Tax, "WithholdingAmt"}}));
}

TEST_F(NodeSetGroupsTest, GroupsXML)
{
    EXPECT_EQ(qkn::WriteGroupsXML({}), "<?xml version=\"1.0\"?>\n<Groups />\n");
    EXPECT_EQ(qkn::WriteElementsXML({}), "<?xml version=\"1.0\"?>\n<Elements />\n");

    // One id gives two entries here, one for each W-2 copy, and both carry the same friendly name,
    // so the copy selector in NodeID is what tells them apart.
    Entries tax;
    graph.set.GetNodeValues({kW2Tax}, input, tax, Filter(0, 0));
    EXPECT_EQ(qkn::WriteElementsXML(tax), "<?xml version=\"1.0\"?>\n"
                                          "<Elements>\n"
                                          "\t<Element>\n"
                                          "\t\t<NodeID>" + Copy(kW2Tax, kCopyA) + "</NodeID>\n"
                                          "\t\t<FriendlyName>WithholdingAmt</FriendlyName>\n"
                                          "\t</Element>\n"
                                          "\t<Element>\n"
                                          "\t\t<NodeID>" + Copy(kW2Tax, kCopyB) + "</NodeID>\n"
                                          "\t\t<FriendlyName>WithholdingAmt</FriendlyName>\n"
                                          "\t</Element>\n"
                                          "</Elements>\n");
    // Groups come out in name order, so Empty precedes W2 tax although it is given second. A group
    // without entries keeps its name and writes a self-closed Elements tag.
    EXPECT_EQ(qkn::WriteGroupsXML({{"W2 tax", {tax.front()}}, {"Empty", {}}}),
              "<?xml version=\"1.0\"?>\n"
              "<Groups>\n"
              "\t<Group>\n"
              "\t\t<Name>Empty</Name>\n"
              "\t\t<Elements />\n"
              "\t</Group>\n"
              "\t<Group>\n"
              "\t\t<Name>W2 tax</Name>\n"
              "\t\t<Elements>\n"
              "\t\t\t<Element>\n"
              "\t\t\t\t<NodeID>" + Copy(kW2Tax, kCopyA) + "</NodeID>\n"
              "\t\t\t\t<FriendlyName>WithholdingAmt</FriendlyName>\n"
              "\t\t\t</Element>\n"
              "\t\t</Elements>\n"
              "\t</Group>\n"
              "</Groups>\n");
}

} // namespace
