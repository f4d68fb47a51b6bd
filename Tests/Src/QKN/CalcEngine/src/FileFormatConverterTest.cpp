// The conversion chain and the steps from format 1 to format 5.
#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"

#include "FileFormatTestSupport.h"
#include "Interface/ILogger.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using namespace qkn::Versioning::FileFormat;
using fvtest::AfterStep;
using fvtest::GraphText;
using fvtest::Normalized;
using Vmo::GenericValue;
using Vmo::Logging::ILogger;

// Keeps "domain message", whatever the level.
class WarnLogger : public fvtest::RecordingLogger {
public:
    void Record(const char*, const GenericValue& m, const std::string& d) override
    {
        lines.push_back(d + " " + m.ToString());
    }
};

// Two loggers are kept apart here: mLogger takes the place of the process-wide ILogger, while
// mCalcLogger is handed to Convert directly. A test can thus tell which of them a message reached.
class FileFormatConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unregister hands back the logger that was registered before, or null if there was none.
        // It is kept so that TearDown can restore it for the tests that follow.
        mPrevious = Vmo::ApiBus::Unregister<ILogger>();
        Vmo::ApiBus::Register<ILogger>(&mLogger);
    }
    void TearDown() override
    {
        // mLogger is a member of the fixture and dies with it, so its registration must be gone
        // before the fixture is destroyed, even when there is no earlier logger to put back.
        Vmo::ApiBus::Unregister<ILogger>();
        if (mPrevious != nullptr)
            Vmo::ApiBus::Register<ILogger>(mPrevious);
    }
    std::string Convert(const std::string& graph)
    {
        std::istringstream in(graph);
        std::ostringstream out;
        FileFormatConverter().Convert(in, out, &mCalcLogger);
        return out.str();
    }
    // "domain message" of each warning the converter's own logger got.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> out;
        // Records of another level are skipped, so an empty result means no warnings and not
        // necessarily an empty log.
        for (const auto& record : mCalcLogger.records)
            if (record.level == 3)
                out.push_back(record.domain + " " + record.text);
        return out;
    }

    WarnLogger mLogger;
    // Records pile up over all Convert calls of one test; a test that converts twice has to clear
    // them in between to see only the second run.
    qkn::test::CapturingLogger mCalcLogger;
    ILogger* mPrevious = nullptr;
};

TEST_F(FileFormatConverterTest, AFormatSixGraphComesBackUnchangedAndNothingIsLogged)
{
    const std::string graph = "<?xml version=\"1.0\"?>\n<!-- kept -->" +
                              GraphText("6", "<Node name='/A'><Gist><Sum><InputRoles><X>/b</X></InputRoles></Sum>"
                                             "</Gist></Node>");
    // Unchanged means equal after parsing and saving, not byte for byte. The declaration and the
    // comment still count, because Normalized parses with parse_full, which keeps both.
    EXPECT_EQ(Convert(graph), Normalized(graph));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(mLogger.lines.empty());
}

TEST_F(FileFormatConverterTest, TheGraphIsWrittenInTheEncodingItCameIn)
{
    const std::string graph = GraphText("6", "<Node name='/A'/>");
    // FF FE is the UTF-16 little-endian byte order mark. Each ASCII character then becomes its own
    // byte followed by a zero byte.
    std::string wide = "\xFF\xFE";
    for (char c : graph)
        wide += std::string{c, '\0'};
    const std::string out = Convert(wide);
    ASSERT_EQ(out.size() % 2, 0u);
    std::string narrow;
    // Reading starts at byte 0 and the joined low bytes must equal the plain text, so the output
    // has to come without a byte order mark.
    for (size_t i = 0; i < out.size(); i += 2) {
        EXPECT_EQ(out[i + 1], '\0') << i;
        narrow += out[i];
    }
    EXPECT_EQ(narrow, Normalized(graph)) << "UTF-16 in, UTF-16 out";

    // In Latin-1 this character is the single byte E9, while UTF-8 would write it as C3 A9.
    // Finding E9 right after the slash therefore shows that the output was not turned into UTF-8.
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + GraphText("6", "<Node name='/\xE9'/>");
    EXPECT_NE(Convert(latin).find("/\xE9"), std::string::npos) << "Latin-1 stays Latin-1";
}

TEST_F(FileFormatConverterTest, AFormatOneGraphPassesEveryStepWithAWarningEach)
{
    const std::string out = Convert(GraphText("1", "<Node name='/A'><RoundTo>2</RoundTo><Gist><Sum><X>/b</X></Sum></Gist>"
                                                   "</Node>",
                                              "W2"));
    std::vector<std::string> expected;
    // One warning is expected per step, in order: 1 to 2, 2 to 3, and so on up to 5 to 6.
    for (int v = 1; v <= 5; ++v)
        expected.push_back("QKN.Calc The graph (topic=\"W2\") required conversion from version " + std::to_string(v) +
                           " to version " + std::to_string(v + 1));
    EXPECT_EQ(Warnings(), expected);
    // The converter's logger takes them, not the process-wide one.
    EXPECT_TRUE(mLogger.lines.empty());
    // The result shows the work of several steps: the first puts X into InputRoles, the third
    // wraps RoundTo in PostProcessing, and the fifth adds autoIterate. The topic passes through
    // unchanged.
    EXPECT_EQ(out, Normalized(GraphText("6", "<Node name='/A' autoIterate='false'><Gist><Sum><InputRoles><X>/b</X>"
                                             "</InputRoles></Sum></Gist><PostProcessing><RoundTo>2</RoundTo>"
                                             "</PostProcessing></Node>",
                                        "W2")));
    mCalcLogger.records.clear();
    Convert(GraphText("5", ""));
    // GraphText writes no topic attribute for an empty topic, and the warning then quotes an empty
    // string. Starting at 5 runs just the last step, hence the single message.
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"QKN.Calc The graph (topic=\"\") required conversion from version 5 to version 6"});
}

TEST_F(FileFormatConverterTest, AVersionTextWithoutAStepIsPassedThrough)
{
    // Steps are chosen by the exact version text, not by its number, so neither "03" nor " 3"
    // starts step 3. RoundTo would move into PostProcessing if that step ran, so its unchanged
    // place proves that it did not. An unknown version such as 7 is no error either.
    for (const char* version : {"03", " 3", "7", ""}) {
        const std::string graph = GraphText(version, "<Node name='/A'><RoundTo>2</RoundTo></Node>");
        EXPECT_EQ(Convert(graph), Normalized(graph)) << version;
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(FileFormatConverterTest, DamagedGraphsFailWithACodedErrorAndWriteNothing)
{
    struct Case {
        std::string graph;
        bool parse; // a parse failure, else the version is missing
    };
    // The parse failures include empty input and a byte order mark followed by half a character.
    // In the last three the XML is well formed, but the version is absent, sits under a root other
    // than Nodes, or is present only for another id.
    const std::vector<Case> cases = {
        {"<Nodes><Versions>", true},
        {"<Nodes><Node></Nodes>", true},
        {"", true},
        {"\xff\xfe<", true},
        {"<Nodes/>", false},
        {"<Other>" + fvtest::VersionsBlock("1") + "</Other>", false},
        {"<Nodes><Versions><Version id='QKN.MeF'>1</Version></Versions></Nodes>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph);
        std::istringstream in(c.graph);
        std::ostringstream out;
        try {
            FileFormatConverter().Convert(in, out, &mCalcLogger);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "converted";
        } catch (const FileFormatConverterXMLParsingException& e) {
            EXPECT_TRUE(c.parse);
            const std::string text = e.what();
            // rfind with position 0 can match only at the start, which makes this a prefix check.
            // The offset is looked for without its value.
            EXPECT_EQ(text.rfind("Error parsing input XML graph:", 0), 0u) << text;
            EXPECT_NE(text.find(" offset:"), std::string::npos);
            EXPECT_EQ(text.back(), '\n');
        } catch (const FileFormatConverterVersionMissingException& e) {
            EXPECT_FALSE(c.parse);
            EXPECT_STREQ(e.what(), "Cound not find QKN.Calc.FileFormat in input XML graph. "
                                   "Xpath:/Nodes/Versions/Version[@id='QKN.Calc.FileFormat']\n");
        }
        // The output stream must still be untouched after a failure, so nothing may be written
        // before parsing and the version lookup have succeeded.
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(FileFormatStepTest, OneToTwoSortsGistChildrenMovesRoundToAndTypesNodes)
{
    // The children of Sum are deliberately mixed so that each falls into a different group, and X
    // comes after ValueType to show that InputRoles is still written first. The inner gists check
    // that the step works recursively, also inside a MultiCopyMapper.
    const std::string before = GraphText(
        "1", "<Node name='/A'><Gist><Sum><ValueType>Numeric</ValueType><X>/b</X><Config><Precision>2</Precision>"
             "</Config><PenaltyX12>/p</PenaltyX12><SelfEmploymentExchangeInsuranceDeductionID>/s"
             "</SelfEmploymentExchangeInsuranceDeductionID><Gist><Inner/></Gist></Sum><MultiCopyMapper><List>/l</List>"
             "<Gist><Copy><Y>/y</Y></Copy></Gist></MultiCopyMapper></Gist><RoundTo>2</RoundTo><Inputs><Input>/b"
             "</Input></Inputs></Node><Node name='/C' type='constant'/><Node name='/D' type='other'/>"
             "<Node name='/E' type='multiCopyStructInput'/>");
    // ValueType and the content of Config each get a Configuration of their own. Inner had no
    // children but still receives an empty InputRoles, while MultiCopyMapper keeps List and Gist
    // ungrouped. RoundTo moves to the end of the node. The types constant and multiCopyStructInput
    // become element names and lose the attribute; the unknown type other stays as it was.
    const std::string after = GraphText(
        "2", "<Node name='/A'><Gist><Sum><InputRoles><X>/b</X></InputRoles><Configuration><ValueType>Numeric"
             "</ValueType></Configuration><Configuration><Precision>2</Precision></Configuration>"
             "<ExtraDataForFilingRoles><PenaltyX12>/p</PenaltyX12></ExtraDataForFilingRoles><ManipulatedValueRoles>"
             "<SelfEmploymentExchangeInsuranceDeductionID>/s</SelfEmploymentExchangeInsuranceDeductionID>"
             "</ManipulatedValueRoles><Gist><Inner><InputRoles/></Inner></Gist></Sum><MultiCopyMapper><List>/l</List>"
             "<Gist><Copy><InputRoles><Y>/y</Y></InputRoles></Copy></Gist></MultiCopyMapper></Gist><Inputs><Input>/b"
             "</Input></Inputs><RoundTo>2</RoundTo></Node><ConstantNode name='/C'/><Node name='/D' type='other'/>"
             "<MultiCopyStructInputNode name='/E'/>");
    EXPECT_EQ(AfterStep<FileFormatV1>(before), Normalized(after));
}

TEST(FileFormatStepTest, TwoToThreeMakesTheBlankConditionOfTheNode)
{
    const std::string before = GraphText(
        "2", "<Node name='/A'><Gist><BlankIfApplicable><InputRoles><BlankIfTrue>/t</BlankIfTrue><BlankIfFalse>/f"
             "</BlankIfFalse></InputRoles><Gist><Sum><InputRoles/></Sum></Gist></BlankIfApplicable></Gist>"
             "<RoundTo>2</RoundTo></Node><Node name='/B'><Gist><BlankIfApplicable><InputRoles><BlankIfFalse>/f"
             "</BlankIfFalse></InputRoles></BlankIfApplicable><Other/></Gist></Node>");
    // In /A both roles are set and only BlankIfTrue reaches the BlankCondition, with the inner Sum
    // taking the place of the wrapper. /B has no inner gist, so the wrapper just disappears, Other
    // stays, and BlankIfFalse is used because there is no BlankIfTrue.
    const std::string after = GraphText(
        "3", "<Node name='/A'><BlankCondition><BlankIfTrue>/t</BlankIfTrue></BlankCondition><Gist><Sum><InputRoles/>"
             "</Sum></Gist><RoundTo>2</RoundTo></Node><Node name='/B'><Gist><Other/></Gist><BlankCondition>"
             "<BlankIfFalse>/f</BlankIfFalse></BlankCondition></Node>");
    EXPECT_EQ(AfterStep<FileFormatV2>(before), Normalized(after));
}

TEST(FileFormatStepTest, ThreeToFourWrapsRoundToOutsideAnElement)
{
    // Only the RoundTo directly under the node is wrapped, and it moves behind Gist. The one
    // inside Element keeps its place.
    const std::string before = GraphText("3", "<Node name='/A'><RoundTo>2</RoundTo><Gist/></Node><Node name='/B'>"
                                              "<Element><RoundTo>1</RoundTo></Element></Node>");
    const std::string after = GraphText("4", "<Node name='/A'><Gist/><PostProcessing><RoundTo>2</RoundTo>"
                                             "</PostProcessing></Node><Node name='/B'><Element><RoundTo>1</RoundTo>"
                                             "</Element></Node>");
    EXPECT_EQ(AfterStep<FileFormatV3>(before), Normalized(after));
    // For this graph the step from 4 to 5 changes nothing but the version number.
    EXPECT_EQ(AfterStep<FileFormatV4>(GraphText("4", "<Node name='/A'/>")), Normalized(GraphText("5", "<Node name='/A'/>")));
}

TEST(FileFormatStepTest, TheStepsDescribeThemselves)
{
    FileFormatV1 v1;
    FileFormatV5 v5;
    EXPECT_EQ(v1.GetDescription(), "QKN File Format from v1 to v2 Converter");
    EXPECT_EQ(v5.GetDescription(), "QKN File Format from v5 to v6 Converter");
    // Versions are texts, so + joins "5" and "6" and does not add them.
    EXPECT_EQ(v5.GetSourceVersion() + v5.GetTargetVersion(), "56");
    pugi::xml_document missing;
    missing.load_string("<Nodes/>");
    // A single step checks for the version entry by itself, without relying on the converter to
    // have done so.
    EXPECT_THROW(v1.Convert(missing), FileFormatConverterVersionMissingException);
}

} // namespace
