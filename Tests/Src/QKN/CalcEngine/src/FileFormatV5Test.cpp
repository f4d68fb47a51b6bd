// The step from format 5 to 6: iteration from multi-copy mappers and the
// fixed rewiring of the health-coverage nodes.
#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"

#include "FileFormatTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qkn::Versioning::FileFormat;
using fvtest::AfterStep;
using fvtest::GraphText;
using fvtest::Normalized;

// Wraps the nodes in a format 5 graph and runs only the last step; Expect6 builds the matching
// format 6 text.
std::string Convert5(const std::string& nodes)
{
    return AfterStep<FileFormatV5>(GraphText("5", nodes));
}

std::string Expect6(const std::string& nodes)
{
    return Normalized(GraphText("6", nodes));
}

TEST(FileFormatV5Test, APlainGraphOnlyGainsTheGeneralChanges)
{
    // autoIterate is set to false on every Node, even over an existing true in /B, but not on
    // ErrorCheckNode or ConstantNode. BlankIfFalse is renamed in /A; in /B, where it is empty and
    // follows Other, the name stays.
    EXPECT_EQ(Convert5("<Node name='/A'><BlankCondition><BlankIfFalse>/x</BlankIfFalse></BlankCondition></Node>"
                       "<Node name='/B' autoIterate='true'><BlankCondition><Other/><BlankIfFalse/></BlankCondition>"
                       "</Node><ErrorCheckNode name='/E'/><ConstantNode name='/C'/>"),
              Expect6("<Node name='/A' autoIterate='false'><BlankCondition><BlankIfFalseOrBlank>/x"
                      "</BlankIfFalseOrBlank></BlankCondition></Node><Node name='/B' autoIterate='false'>"
                      "<BlankCondition><Other/><BlankIfFalse/></BlankCondition></Node><ErrorCheckNode name='/E'/>"
                      "<ConstantNode name='/C'/>"));
}

TEST(FileFormatV5Test, AMapperBecomesIterationAlignedOnItsLists)
{
    // Each List path is looked up among the input roles, and the name of the matching role is
    // written: /a gives A and /b gives B. The mapper itself is dropped, its inner gist moves up,
    // and IterateBy goes between Gist and PostProcessing.
    EXPECT_EQ(Convert5("<Node name='/M'><Inputs><Input>/a</Input></Inputs><Gist><MultiCopyMapper><List>/a</List>"
                       "<List>/b</List><Gist><Sum><InputRoles><A>/a</A><B>/b</B></InputRoles></Sum></Gist>"
                       "</MultiCopyMapper></Gist><PostProcessing><RoundTo>2</RoundTo></PostProcessing></Node>"),
              Expect6("<Node name='/M' autoIterate='false'><Inputs><Input>/a</Input></Inputs><Gist><Sum><InputRoles>"
                      "<A>/a</A><B>/b</B></InputRoles></Sum></Gist><IterateBy><AlignByIDs><InputToIterate>A"
                      "</InputToIterate><InputToIterate>B</InputToIterate></AlignByIDs></IterateBy><PostProcessing>"
                      "<RoundTo>2</RoundTo></PostProcessing></Node>"));
}

TEST(FileFormatV5Test, RolesOfOneNameAreNumberedAcrossTheMappersLists)
{
    // Since Item and Other occur more than once, a name alone no longer identifies a role. The
    // numbers run on across names: Item gets 0 to 2 and Other 3 and 4, so list /i2 becomes Item
    // with id 1 and /o2 becomes Other with id 4. No role has the path /zz, so it is referred to by
    // nodeID.
    EXPECT_EQ(Convert5("<ErrorCheckNode name='/M'><Gist><MultiCopyMapper><List>/i2</List><List>/o2</List>"
                       "<List>/zz</List><Gist><Copy><InputRoles><Item>/i1</Item><Item>/i2</Item><Item>/i3</Item>"
                       "<Other>/o1</Other><Other>/o2</Other></InputRoles></Copy></Gist></MultiCopyMapper></Gist>"
                       "</ErrorCheckNode>"),
              Expect6("<ErrorCheckNode name='/M'><Gist><Copy><InputRoles><Item id='0'>/i1</Item><Item id='1'>/i2"
                      "</Item><Item id='2'>/i3</Item><Other id='3'>/o1</Other><Other id='4'>/o2</Other></InputRoles>"
                      "</Copy></Gist><IterateBy><AlignByIDs><InputToIterate id='1'>Item</InputToIterate>"
                      "<InputToIterate id='4'>Other</InputToIterate><InputToIterate nodeID='/zz'/></AlignByIDs>"
                      "</IterateBy></ErrorCheckNode>"));
}

TEST(FileFormatV5Test, NestedMappersAndAnExistingChainGiveNestedIteration)
{
    // The outer mapper gives the outer IterateBy and the inner mapper the one nested in it, so the
    // nesting order is kept.
    EXPECT_EQ(Convert5("<Node name='/N'><Gist><MultiCopyMapper><List>/o</List><Gist><MultiCopyMapper><List>/i</List>"
                       "<Gist><Copy><InputRoles><Outer>/o</Outer><Inner>/i</Inner></InputRoles></Copy></Gist>"
                       "</MultiCopyMapper></Gist></MultiCopyMapper></Gist></Node>"),
              Expect6("<Node name='/N' autoIterate='false'><Gist><Copy><InputRoles><Outer>/o</Outer><Inner>/i</Inner>"
                      "</InputRoles></Copy></Gist><IterateBy><AlignByIDs><InputToIterate>Outer</InputToIterate>"
                      "</AlignByIDs><IterateBy><AlignByIDs><InputToIterate>Inner</InputToIterate></AlignByIDs>"
                      "</IterateBy></IterateBy></Node>"));
    // The node already has two nested levels. The mapper's iteration is hung below the innermost
    // one, giving three, and the whole chain moves behind Gist.
    EXPECT_EQ(Convert5("<Node name='/X'><IterateBy><IterateBy/></IterateBy><Gist><MultiCopyMapper><List>/a</List>"
                       "<Gist><Sum><InputRoles><A>/a</A></InputRoles></Sum></Gist></MultiCopyMapper></Gist></Node>"),
              Expect6("<Node name='/X' autoIterate='false'><Gist><Sum><InputRoles><A>/a</A></InputRoles></Sum>"
                      "</Gist><IterateBy><IterateBy><IterateBy><AlignByIDs><InputToIterate>A</InputToIterate>"
                      "</AlignByIDs></IterateBy></IterateBy></IterateBy></Node>"));
}

// A node of the coverage calculations with one gist and the named roles.
std::string CoverageNode(const std::string& name, const std::string& gist, const std::string& roles,
                         const std::string& iterate = "<IterateBy><AlignByIDs/></IterateBy>")
{
    // The empty Inputs gives the step a place to add the generated lists as inputs. Passing an
    // empty iterate text leaves IterateBy out altogether.
    return "<Node name='" + name + "'><Inputs/><Gist><" + gist + "><InputRoles>" + roles + "</InputRoles></" + gist +
           "></Gist>" + iterate + "</Node>";
}

const std::string kDeficit = "/Temporary/IRS8965/DeficitInCoveragePerPersonPerMonth";

std::string DeficitNode()
{
    // Both roles start with /old so that a replaced value can be told from an untouched one. There
    // are two iteration levels because the step fills in each of them.
    return CoverageNode(kDeficit, "ACADeficitInCoveragePerPersonPerMonth",
                        "<AllData>/old</AllData><MultiCopy>/old</MultiCopy>",
                        "<IterateBy><AlignByIDs/><IterateBy><AlignByIDs/></IterateBy></IterateBy>");
}

std::string Select(const pugi::xml_document& document, const std::string& xpath)
{
    // Only the first match is read. The marker text keeps a node that does not exist apart from
    // one that is there but empty, which would give an empty string.
    pugi::xpath_node found = document.select_node(xpath.c_str());
    return found ? found.node().text().get() : "<missing>";
}

TEST(FileFormatV5Test, TheCoverageDeficitNodesAreRewiredToGeneratedLists)
{
    const std::string months = "/Temporary/IRS8965/ListOfMonthIDsAddedByFileFormatter";
    pugi::xml_document document;
    // The deficit node comes with the three count and amount nodes, because the step looks those
    // up as well and throws when one is not found.
    ASSERT_TRUE(document.load_string(
        GraphText("5", DeficitNode() +
                           CoverageNode("/Temporary/IRS8965/AdultCount", "ACAFlatDollarCount", "<Month>/m</Month>") +
                           CoverageNode("/Temporary/IRS8965/FlatDollarAmt", "ACAFlatDollarAmount", "<Month>/m</Month>") +
                           CoverageNode("/Temporary/IRS8965/HalfMinorCount", "ACAFlatDollarCount", "<Month>/m</Month>",
                                        ""))
            .c_str()));
    FileFormatV5().Convert(document);
    const std::string d = "//Node[@name='" + kDeficit + "']";
    EXPECT_EQ(Select(document, d + "/Gist/*/InputRoles/AllData"),
              "/Temporary/IRS8965/CopyOfCoveragePerPersonPerMonthAddedByFileFormatter");
    EXPECT_EQ(Select(document, d + "/Gist/*/InputRoles/MultiCopy"),
              "/Temporary/IRS8965/ListOfMultiCopyIDsAddedByFileFormatter");
    // Both the outer and the nested level must iterate over MultiCopy.
    EXPECT_EQ(Select(document, d + "/IterateBy/AlignByIDs/InputToIterate"), "MultiCopy");
    EXPECT_EQ(Select(document, d + "/IterateBy/IterateBy/AlignByIDs/InputToIterate"), "MultiCopy");
    EXPECT_EQ(Select(document, "//Node[@name='/Temporary/IRS8965/ListOfMultiCopyIDsAddedByFileFormatter']"
                               "/Gist/MultiCopyCreateFromIDs/Configuration/DoRecursion"),
              "true");
    // The month list is generated from the deficit node itself, and the other nodes then take
    // their Month role from this list.
    EXPECT_EQ(Select(document, "//Node[@name='" + months + "']/Gist/MultiCopyCreateFromIDs/InputRoles/MultiCopy"),
              kDeficit);
    for (const char* node : {"AdultCount", "FlatDollarAmt", "HalfMinorCount"}) {
        const std::string n = std::string("//Node[@name='/Temporary/IRS8965/") + node + "']";
        // The gist is matched with * because the three nodes do not share one gist name. The list
        // must appear both as the role and as an input of the node.
        EXPECT_EQ(Select(document, n + "/Gist/*/InputRoles/Month"), months) << node;
        EXPECT_EQ(Select(document, n + "/Inputs/Input"), months) << node;
    }
    EXPECT_EQ(Select(document, "//Node[@name='/Temporary/IRS8965/AdultCount']/IterateBy/AlignByIDs/InputToIterate"),
              "Month");
    // Without an IterateBy the iteration input is silently left out.
    EXPECT_EQ(Select(document, "//Node[@name='/Temporary/IRS8965/HalfMinorCount']/IterateBy"), "<missing>");
}

// The graph has the deficit node and AdultCount but no FlatDollarAmt, so the step stops partway
// through the rewiring.
TEST(FileFormatV5Test, AMissingDeficitNodeFailsAfterTheEarlierOnesAreRewired)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        GraphText("5", DeficitNode() +
                           CoverageNode("/Temporary/IRS8965/AdultCount", "ACAFlatDollarCount", "<Month>/m</Month>"))
            .c_str()));
    try {
        FileFormatV5().Convert(document);
        FAIL() << "converted";
    } catch (const FileFormatConverterXMLParsingException& e) {
        EXPECT_STREQ(e.what(), "Trying to convert graph file to format : 6. Unable to find node with id:"
                               "/Temporary/IRS8965/FlatDollarAmt");
    }
    // Convert changes the document in place and does not undo anything when it throws. AdultCount
    // already points to the generated month list here, so after an exception the document is half
    // converted and no longer fit for use.
    EXPECT_EQ(Select(document, "//Node[@name='/Temporary/IRS8965/AdultCount']/Gist/*/InputRoles/Month"),
              "/Temporary/IRS8965/ListOfMonthIDsAddedByFileFormatter");
}

TEST(FileFormatV5Test, MissingGistsAndRolesOfTheRewiredNodesFailWithTheirNames)
{
    struct Case {
        std::string nodes;
        const char* message;
    };
    const std::string p = "/Temporary/IRS8962/";
    // In the first case the deficit node has another gist; in the second the gist is right but has
    // only MultiCopy, so AllData is reported. Both graphs also lack AdultCount, yet that is not
    // what the message names, so the deficit node is checked before the nodes that depend on it.
    const std::vector<Case> cases = {
        {CoverageNode(kDeficit, "OtherGist", ""),
         "Trying to convert graph file to format : 6. Unable to find gist with name:"
         "ACADeficitInCoveragePerPersonPerMonth in node with id:/Temporary/IRS8965/DeficitInCoveragePerPersonPerMonth"},
        {CoverageNode(kDeficit, "ACADeficitInCoveragePerPersonPerMonth", "<MultiCopy/>"),
         "Trying to convert graph file to format : 6. Unable to find role with name:AllData in node with "
         "id:/Temporary/IRS8965/DeficitInCoveragePerPersonPerMonth"},
        {CoverageNode(p + "AllocatedMonthlyAdvancedPTCAmt", "ACA1095AAllocation", "<Month/>"),
         "Trying to convert graph file to format : 6. Unable to find gist with name:"
         "ACAMonthlyPTCContributionForChoiceGrp in node with id:"},
        {CoverageNode(p + "AllocatedMonthlyPremiumSLCSPAmt", "ACA1095AAllocation", "<Month/>"),
         "Trying to convert graph file to format : 6. Unable to find gist with name:ACA1095AAllocation in node "
         "with id:"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh document, because a failed conversion may leave changes behind.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(GraphText("5", c.nodes).c_str()));
        try {
            FileFormatV5().Convert(document);
            ADD_FAILURE() << "converted " << c.nodes;
        } catch (const FileFormatConverterXMLParsingException& e) {
            // The whole message is compared, so a change in its wording or spacing has to be made
            // here too.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
