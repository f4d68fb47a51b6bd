// MeF input XML in, output XML with control bits and errors out.
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include <gtest/gtest.h>

#include "System/XML/src/XmlDepth.h"
#include "Tests/Support/DeepXml.h"

#include <fstream>
#include <sstream>

namespace {

using namespace qkn;
using Record = OutputElementTypes::NodeRecord;

// These must match the uuids of the two IRSW2 copies in MefInputTwoW2.xml, because the tests look
// copies up by them.
const char kW2One[] = "11111111-1111-4111-8111-111111111111";
const char kW2Two[] = "22222222-2222-4222-8222-222222222222";

// Binary mode keeps line endings as they are on disk, which the exact comparison with the golden
// output depends on. A file that cannot be opened yields an empty string, not an error here.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The defaults describe a plain single field, so calls in the tables below spell out type,
// repetition and sort order just where they differ.
Record Node(int64_t sequence, uint32_t type = OutputElementTypes::NODE_FIELD, bool multiCopy = false,
            uint32_t sort = OutputElementTypes::SORT_NONE)
{
    Record record;
    record.sequence = sequence;
    record.nodeType = type;
    record.multiCopy = multiCopy;
    record.sortOrder = sort;
    return record;
}

// The sequence numbers are part of what the tests check: stored results are keyed by sequence and
// path, so TotalWagesAmt must stay 7 and TipsAmt 5 for the keys written out further down. IRSW2
// and the Month inside it both repeat, which gives the two-level copies that several tests need.
OutputElementTypes Types()
{
    OutputElementTypes types("Return", "urn:test");
    types.SetNode("/Return", Node(0, OutputElementTypes::NODE_NONE));
    types.SetNode("/Return/ReturnData", Node(1, OutputElementTypes::NODE_GROUP));
    types.SetNode("/Return/ReturnData/IRSW2", Node(2, OutputElementTypes::NODE_FORM, true));
    types.SetNode("/Return/ReturnData/IRSW2/WagesAmt", Node(3));
    types.SetNode("/Return/ReturnData/IRSW2/Month", Node(4, OutputElementTypes::NODE_GROUP, true,
                                                         OutputElementTypes::SORT_MONTHS));
    types.SetNode("/Return/ReturnData/IRSW2/Month/TipsAmt", Node(5));
    types.SetNode("/Return/ReturnData/IRSW3", Node(6, OutputElementTypes::NODE_FORM));
    types.SetNode("/Return/ReturnData/IRSW3/TotalWagesAmt", Node(7));
    types.SetNode("/Return/ReturnData/IRSW3/Summary", Node(8, OutputElementTypes::NODE_GROUP));
    types.SetNode("/Return/ReturnData/IRSW3/Summary/Count", Node(9));
    types.SetNode("/Return/ReturnData/IRSW3/ThirdPartySickPayInd", Node(10));
    types.SetNode("/Return/ReturnData/X", Node(11, OutputElementTypes::NODE_FORM));
    types.SetNode("/Return/ReturnData/X/Y", Node(12));
    types.SetNode("/Return/ReturnData/F", Node(13, OutputElementTypes::NODE_FORM));
    types.SetNode("/Return/ReturnData/F/Line", Node(14));
    return types;
}

// The markup document is destroyed when this returns, so the rounder is used after the element it
// was built from is gone.
Rounder* Factory(const std::string& markup)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(markup.c_str()));
    return RounderFactory::GetInstance().GetRounder(document.document_element());
}

// Each test gets a fresh source, so values stored by one test cannot reach another. The two
// post-processings differ in their rounder: cents formats amounts with two decimals, while text
// leaves values alone through the no-op rounder.
class XMLSourceTest : public ::testing::Test {
protected:
    XMLSourceTest()
    {
        cents.SetRounder(Factory("<Cents/>"));
        text.SetRounder(RounderFactory::GetInstance().GetNoOpRounder());
    }

    OutputElementTypes types = Types();
    std::shared_ptr<UUIDGenerator::GenerateUUUID> generator = std::make_shared<UUIDGenerator::GenerateUUUID>();
    // Must stay declared after types and generator. Members are initialised in declaration order,
    // and this one takes the address of the first and a copy of the second.
    XMLQKNDataSource source{Fixture("MefInputTwoW2.xml"), &types, ExtraDataForFiling(), generator};
    NodePostProcessing cents, text;
};

TEST_F(XMLSourceTest, SingleValuesFollowTheirControlBits)
{
    // Absent, yet estimated by its control bit.
    ValuePtr total = source.GetValue("/Return/ReturnData/IRSW3/TotalWagesAmt", NUMERIC_TYPE, cents);
    EXPECT_TRUE(total->IsBlank());
    EXPECT_TRUE(total->IsEstimated());
    EXPECT_FALSE(total->IsOverridden());
    // An absent Boolean whose Covered bit is on reads false, not blank.
    ValuePtr sick = source.GetValue("/Return/ReturnData/IRSW3/ThirdPartySickPayInd", BOOLEAN_TYPE, text);
    EXPECT_FALSE(sick->IsBlank());
    EXPECT_EQ(sick->ToString(), "false");
    // The [@covered] suffix asks for the control bit itself and not for the field's value, so the
    // answer is true while the field reads false.
    ValuePtr covered = source.GetValue("/Return/ReturnData/IRSW3/ThirdPartySickPayInd[@covered]", BOOLEAN_TYPE, text);
    EXPECT_EQ(covered->ToString(), "true");
    // A path found neither in the input nor among the element types reads as blank and does not
    // throw.
    EXPECT_TRUE(source.GetValue("/Return/ReturnData/IRSW3/Missing", STRING_TYPE, text)->IsBlank());

    // A single read of a path under a repeating form takes the first copy, here the one with
    // 52345.00.
    ValuePtr first = source.GetValue("/Return/ReturnData/IRSW2/WagesAmt", NUMERIC_TYPE, cents);
    EXPECT_EQ(first->ToString(), "52345.00");
    // The first copy's overridden bit answers for the path.
    EXPECT_TRUE(source.IsInput("/Return/ReturnData/IRSW2/WagesAmt"));
    // Being estimated does not make a field an input: TotalWagesAmt has its estimated bit on but
    // is not overridden.
    EXPECT_FALSE(source.IsInput("/Return/ReturnData/IRSW3/TotalWagesAmt"));
    EXPECT_FALSE(source.IsOverridable("/Return/ReturnData/IRSW3/TotalWagesAmt"));
}

TEST_F(XMLSourceTest, CopiesByLevelsAreKeyedByLogicalKeyOrUuid)
{
    // The last argument lists the repeating levels from the outside in. Each becomes one layer of
    // map in the result, so a single level gives a map from copy key to amount.
    ValuePtr wages = source.GetMultiCopyValue("/Return/ReturnData/IRSW2/WagesAmt", NUMERIC_TYPE, cents,
                                              {"Return/ReturnData/IRSW2"});
    const MultiCopyValue::Copies& copies = wages->AsMultiCopy().GetCopies();
    // Stops the test here on a wrong count, since at() below would throw for a missing key.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.at(kW2One)->ToString(), "52345.00");
    // The copy's own control bits, found inside the copy.
    EXPECT_TRUE(copies.at(kW2One)->IsOverridden());
    EXPECT_FALSE(copies.at(kW2Two)->IsOverridden());

    // The second level is written relative to the first. The result nests accordingly: uuid of the
    // IRSW2 copy, then the Month's key, then the amount.
    ValuePtr tips = source.GetMultiCopyValue("/Return/ReturnData/IRSW2/Month/TipsAmt", NUMERIC_TYPE, cents,
                                             {"Return/ReturnData/IRSW2", "Month"});
    const MultiCopyValue& first = tips->AsMultiCopy().GetCopies().at(kW2One)->AsMultiCopy();
    ASSERT_EQ(first.GetCopies().size(), 1u);
    // The Month copy is keyed by its logical key, while the form around it is keyed by its uuid.
    EXPECT_EQ(first.GetCopies().begin()->first, "JANUARY");
    EXPECT_EQ(first.GetCopies().begin()->second->ToString(), "100.00");

    // This form takes no levels. It returns one flat map, in contrast to the nested one above for
    // the same path.
    ValuePtr primitive = source.GetMultiCopyPrimitiveValue("/Return/ReturnData/IRSW2/Month/TipsAmt", NUMERIC_TYPE,
                                                           cents, nullptr);
    // Keyed by the nearest uuid up the ancestors.
    EXPECT_EQ(primitive->AsMultiCopy().GetCopies().count("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"), 1u);

    // Neither C nor R carries a uuid, so the walk up the ancestors ends without a key. That is an
    // error and not an unkeyed copy.
    XMLQKNDataSource bare("<R><C><V>1</V></C></R>", &types, ExtraDataForFiling(), nullptr);
    EXPECT_THROW(bare.GetMultiCopyPrimitiveValue("/R/C/V", STRING_TYPE, text, nullptr), InvalidInputNodeXMLException);
    qkn::test::CapturingLogger logger;
    qkn::CalcTracer tracer(&logger, qkn::CalcRequestProperties(), "QKN.Calc");
    // A tracer adds a log record but does not change the outcome: the same exception is thrown
    // with and without one.
    EXPECT_THROW(bare.GetMultiCopyPrimitiveValue("/R/C/V", STRING_TYPE, text, &tracer), InvalidInputNodeXMLException);
    // Must be an ASSERT, because the lines below index the first record.
    ASSERT_EQ(logger.records.size(), 1u);
    EXPECT_NE(logger.records[0].text.find("No-UUID-Found-In-Input-XML"), std::string::npos) << logger.records[0].text;
    EXPECT_NE(logger.records[0].text.find("\"V\""), std::string::npos) << logger.records[0].text;
    EXPECT_NE(logger.records[0].text.find("\"C\""), std::string::npos) << "the parent's name";
    try {
        // The level-by-level read reports the same lack in its own words, naming the full path of
        // the copy that has no uuid, with a leading slash the level itself did not have.
        bare.GetMultiCopyValue("/R/C/V", STRING_TYPE, text, {"R/C"});
        ADD_FAILURE();
    } catch (const InvalidInputNodeXMLException& e) {
        EXPECT_STREQ(e.what(), "Node [/R/C] is missing required uuid in input XML");
    }
}

// Input XML nested past the shared limit is refused when it is read and when the outputs are
// written over it (the indented writer would write the square of its depth).
TEST_F(XMLSourceTest, InputNestedPastTheLimitIsRefused)
{
    // Far deeper than the limit, so that the refusal comes from the depth check; the expected text
    // is the shared one for too deep XML.
    const std::string deep = fvtest::NestedXml(100000, "Return", "ReturnData");
    try {
        XMLQKNDataSource source(deep, &types, ExtraDataForFiling(), nullptr);
        ADD_FAILURE() << "read";
    } catch (const InvalidInputNodeXMLException& e) {
        EXPECT_NE(std::string(e.what()).find(kXmlTooDeepText), std::string::npos) << e.what();
    }
    // A source built from harmless input isolates the second check, since WriteOutputs parses the
    // text it is given anew.
    XMLQKNDataSource shallow("<Return/>", &types, ExtraDataForFiling(), nullptr);
    std::string written;
    try {
        shallow.WriteOutputs(written, deep);
        ADD_FAILURE() << "written";
    } catch (const InvalidInputNodeXMLException& e) {
        EXPECT_NE(std::string(e.what()).find(kXmlTooDeepText), std::string::npos) << e.what();
    }
    // The refusal comes before anything is put into the caller's string.
    EXPECT_TRUE(written.empty());
    // The limit is inclusive: a document nested exactly kXmlDepthLimit deep must be accepted.
    // There is no assertion, because a throw from the constructor fails the test by itself.
    XMLQKNDataSource limit(fvtest::NestedXml(kXmlDepthLimit, "Return", "ReturnData"), &types, ExtraDataForFiling(),
                           nullptr);
}

TEST_F(XMLSourceTest, RepeatingStructuresNeedAStructRounder)
{
    // The first S has two inner copies of B and the second has none, which covers both the nested
    // case and the empty one.
    XMLQKNDataSource structs("<R><S uuid='u1'><A>1</A><B uuid='b1'><C>x</C></B><B uuid='b2'><C>y</C></B></S>"
                             "<S uuid='u2'><A>2</A></S></R>",
                             &types, ExtraDataForFiling(), nullptr);
    // Value types are looked up by full path. The repeating B needs an entry of its own besides
    // those of its fields.
    const std::map<std::string, int32_t> members{{"/R/S/A", STRING_TYPE},
                                                 {"/R/S/B", MULTICOPY_TYPE},
                                                 {"/R/S/B/C", STRING_TYPE},
                                                 {"/R/S/B/D", STRING_TYPE}};
    // The rounder is what marks a read as structural, so the no-op rounder is turned down even
    // though the path and types are right.
    EXPECT_THROW(structs.GetMultiCopyStructValue("/R/S(A | B(C | D))", members, text), InvalidStateException);
    NodePostProcessing structural;
    structural.SetRounder(Factory("<Struct/>"));
    // Z has no entry in the members map, and a field of unknown type is refused instead of being
    // read as text.
    EXPECT_THROW(structs.GetMultiCopyStructValue("/R/S(A | Z)", members, structural), InvalidInputNodeXMLException);
    // For the first S this gives u1, then A as 1 and B as a map of b1 and b2, each holding C and
    // D.
    ValuePtr read = structs.GetMultiCopyStructValue("/R/S(A | B(C | D))", members, structural);
    const MultiCopyValue::Copies& copies = read->AsMultiCopy().GetCopies();
    ASSERT_EQ(copies.size(), 2u);
    const MultiCopyValue& first = copies.at("u1")->AsMultiCopy();
    EXPECT_EQ(first.GetCopies().at("A")->ToString(), "1");
    // An inner structure has every copy, keyed by uuid, each a map of its fields.
    const MultiCopyValue::Copies& inner = first.GetCopies().at("B")->AsMultiCopy().GetCopies();
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner.at("b1")->AsMultiCopy().GetCopies().at("C")->ToString(), "x");
    // D appears in neither inner copy but is still present in the map with a blank value, so a
    // caller can look up a requested field without testing for it first.
    EXPECT_TRUE(inner.at("b1")->AsMultiCopy().GetCopies().at("D")->IsBlank());
    EXPECT_EQ(inner.at("b2")->AsMultiCopy().GetCopies().at("C")->ToString(), "y");
    // With no B in the second S, the entry is there as a map without copies. It is neither missing
    // nor a plain blank.
    EXPECT_TRUE(copies.at("u2")->AsMultiCopy().GetCopies().at("B")->AsMultiCopy().GetCopies().empty());
    // The inner structure needs its own value type, as its fields do.
    const std::map<std::string, int32_t> untyped{{"/R/S/A", STRING_TYPE}, {"/R/S/B/C", STRING_TYPE},
                                                 {"/R/S/B/D", STRING_TYPE}};
    EXPECT_THROW(structs.GetMultiCopyStructValue("/R/S(A | B(C | D))", untyped, structural),
                 InvalidInputNodeXMLException);
    std::string base;
    std::vector<std::string> fields;
    // The split accepts a slash before the opening parenthesis. It cuts at bars of the outer level
    // alone, so B(C | D) stays one field and can be split again in turn.
    ASSERT_TRUE(SplitStructNodeId("/R/S/(A | B(C | D))", base, fields));
    EXPECT_EQ(base, "/R/S");
    EXPECT_EQ(fields, (std::vector<std::string>{"A", "B(C | D)"}));
}

TEST_F(XMLSourceTest, ResultsAreKeptBySequenceFirstOneWins)
{
    source.SetCalculatedValue("/Return/ReturnData/IRSW3/TotalWagesAmt", std::make_shared<NumericValue>(1LL));
    // The second value for the same node is dropped, not merged or reported, which is why 1.00 is
    // expected below.
    source.SetCalculatedValue("/Return/ReturnData/IRSW3/TotalWagesAmt", std::make_shared<NumericValue>(2LL));
    // Paths under /Temporary and /Error are accepted but not kept among the results. Neither has
    // an element type, yet neither throws, unlike the untyped path under /Return further down.
    source.SetCalculatedValue("/Temporary/Never/Typed", std::make_shared<NumericValue>(3LL));
    source.SetCalculatedValue("/Error/Never/Typed", std::make_shared<NumericValue>(3LL));
    ASSERT_EQ(source.GetCalculatedValues().size(), 1u);
    // The key is the pair of sequence and path; the entry repeats the path beside the value.
    EXPECT_EQ(source.GetCalculatedValues().at({7, "/Return/ReturnData/IRSW3/TotalWagesAmt"}).second->ToString(),
              "1.00");
    EXPECT_THROW(source.SetCalculatedValue("/Return/Untyped", std::make_shared<NumericValue>(1LL)),
                 ElementTypesNodeIDNotFoundException);
    auto error = std::make_shared<FieldError>();
    source.SetErrors("/N", {error});
    // Errors follow the same rule as results: the first list for a node stays, so the size is 1
    // and not 2 or 3.
    source.SetErrors("/N", {error, error});
    EXPECT_EQ(source.GetErrors().at("/N").size(), 1u);
    source.ClearValues();
    EXPECT_TRUE(source.GetCalculatedValues().empty());
}

TEST(XMLSourceSharedSequence, NodesSharingASequenceKeepEveryValue)
{
    OutputElementTypes types("Return", "urn:test");
    // A and B share sequence 0 on purpose. If the sequence alone were the key, one of them would
    // push the other out.
    types.SetNode("/Return/ReturnData/F/A", Node(0));
    types.SetNode("/Return/ReturnData/F/B", Node(0));
    types.SetNode("/Return/ReturnData/F/C", Node(5));
    XMLQKNDataSource shared("<Return/>", &types, ExtraDataForFiling(), std::make_shared<UUIDGenerator::GenerateUUUID>());
    // Stored in the reverse of the expected order, so that the order read back can come from the
    // keys alone.
    shared.SetCalculatedValue("/Return/ReturnData/F/C", std::make_shared<NumericValue>(3LL));
    shared.SetCalculatedValue("/Return/ReturnData/F/B", std::make_shared<NumericValue>(2LL));
    shared.SetCalculatedValue("/Return/ReturnData/F/A", std::make_shared<NumericValue>(1LL));
    shared.SetCalculatedValue("/Return/ReturnData/F/A", std::make_shared<NumericValue>(9LL));
    // Values to restore must keep nodes with a shared sequence apart too, hence two entries at the
    // end.
    shared.SetValueToRestore("/Return/ReturnData/F/A", std::make_shared<NumericValue>());
    shared.SetValueToRestore("/Return/ReturnData/F/B", std::make_shared<NumericValue>());
    std::vector<std::string> order;
    for (const auto& [key, entry] : shared.GetCalculatedValues())
        order.push_back(entry.first + "=" + entry.second->ToString());
    // Sorted by sequence and then by path: A and B at 0, then C at 5. The 9 offered for A came
    // second and is gone.
    EXPECT_EQ(order, (std::vector<std::string>{"/Return/ReturnData/F/A=1.00", "/Return/ReturnData/F/B=2.00",
                                               "/Return/ReturnData/F/C=3.00"}));
    EXPECT_EQ(shared.GetValuesToRestore().size(), 2u);
}

TEST_F(XMLSourceTest, DamagedInputGivesCodedErrors)
{
    const std::string input = Fixture("MefInputTwoW2.xml");
    // Tries prefixes of 1, 8, 15 and so on characters. Each must either be read or give the coded
    // parse error; an exception of another type escapes the catch and fails the test.
    for (size_t cut = 1; cut < input.size(); cut += 7) {
        try {
            XMLQKNDataSource damaged(input.substr(0, cut), &types, ExtraDataForFiling(), nullptr);
            damaged.GetValue("/Return/ReturnData/IRSW3/TotalWagesAmt", NUMERIC_TYPE, cents);
        } catch (const InvalidInputNodeXMLException& e) {
            // A result of 0 from rfind with start position 0 means that the message begins with
            // this text. The description that follows varies with the cut.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot parse MeF Input XML\nError description: ", 0), 0u);
        }
    }
    // A path that is not valid XPath is an error of its own, not a blank value. The next line
    // shows the same for a malformed level.
    EXPECT_THROW(source.GetValue("/Return/ReturnData[1/X", NUMERIC_TYPE, cents), InvalidXPathException);
    EXPECT_THROW(source.GetMultiCopyValue("/Return/X", NUMERIC_TYPE, cents, {"Return[@uuid='"}), InvalidXPathException);
    // Text that is no number.
    XMLQKNDataSource words("<R><N>lots</N></R>", &types, ExtraDataForFiling(), nullptr);
    // Text that cannot be read as a number throws; it does not become blank or zero.
    EXPECT_THROW(words.GetValue("/R/N", NUMERIC_TYPE, cents), CalcException);
}

TEST(CalcXMLWriterTest, MissingElementsAreCreatedAndGroupsAndFormsMarked)
{
    const OutputElementTypes types = Types();
    CalcXMLWriter writer(nullptr, "Return", &types, "");
    const std::vector<pugi::xml_node> created = writer.WriteNode("/Return/ReturnData/X/Y", "5", false);
    // The created nodes come back from the outermost inwards. Return is not among them, because
    // the writer already has its root element.
    ASSERT_EQ(created.size(), 3u);
    EXPECT_STREQ(created[0].name(), "ReturnData");
    EXPECT_STREQ(created[1].name(), "X");
    EXPECT_STREQ(created[2].name(), "Y");
    EXPECT_STREQ(created[0].attribute("createdByQKN").value(), "true");
    EXPECT_STREQ(created[1].attribute("createdByQKN").value(), "true");
    // The mark goes on the group and the form, by their node type. Y is a field and gets none,
    // although it was created as well.
    EXPECT_FALSE(created[2].attribute("createdByQKN"));
    EXPECT_STREQ(created[2].text().get(), "5");

    try {
        // The root alone leaves no step to write to, so it is rejected. A path that starts from
        // another root name is rejected too, as checked next.
        writer.WriteNode("/Return", "x", false);
        ADD_FAILURE();
    } catch (const CalcUtilities::InvalidXpathException& e) {
        EXPECT_STREQ(e.what(), "Invalid xpath [/Return]");
    }
    EXPECT_THROW(writer.WriteNode("/Other/A", "x", false), CalcUtilities::InvalidXpathException);

    // Predicates become attributes; an empty text writes no text.
    writer.WriteNode("/Return/ReturnData/Copy[@uuid='u'and @logicalKey=\"L\"]/Z", "", false);
    const pugi::xml_node copy = writer.GetDocument().select_node("/Return/ReturnData/Copy").node();
    EXPECT_STREQ(copy.attribute("uuid").value(), "u");
    EXPECT_STREQ(copy.attribute("logicalKey").value(), "L");
    EXPECT_FALSE(copy.child("Z").first_child());

    // An element's content is kept when text is written to it.
    writer.WriteNode("/Return/ReturnData/X", "over", false);
    EXPECT_TRUE(writer.GetDocument().select_node("/Return/ReturnData/X/Y").node());
}

TEST(CalcXMLWriterTest, ARemovedPathIsWrittenAgain)
{
    const OutputElementTypes types = Types();
    CalcXMLWriter writer(nullptr, "Return", &types, "");
    writer.WriteNode("/Return/ReturnData/X/Y", "1", false);
    ASSERT_TRUE(writer.RemoveNodes("/Return/ReturnData/X"));
    // The path has to be built anew after its form was removed. Text written to the detached nodes
    // would not be found in the document, and the check below would read an empty string.
    writer.WriteNode("/Return/ReturnData/X/Y", "2", false);
    EXPECT_STREQ(writer.GetDocument().select_node("/Return/ReturnData/X/Y").node().text().get(), "2");
}

TEST(CalcXMLWriterTest, ErrorsLandBesideTheirFieldUnderErrors)
{
    const OutputElementTypes types = Types();
    CalcXMLWriter writer(nullptr, "Return", &types, "");
    FieldError error;
    // The last step names the field and the rest its parent. The error goes into the parent's
    // Errors element, under an element named after the field, so F/Line becomes
    // F/Errors/Line/Error.
    error.SetFieldToReportErrorOn("/Return/ReturnData/F/Line");
    error.SetMessage("Line is wrong");
    writer.WriteErrorNode(error);
    const pugi::xml_node written = writer.GetDocument().select_node("/Return/ReturnData/F/Errors/Line/Error").node();
    ASSERT_TRUE(written);
    EXPECT_STREQ(written.child("Message").text().get(), "Line is wrong");

    FieldError copyError;
    copyError.SetFieldToReportErrorOn("/Return/ReturnData/IRSW2/WagesAmt");
    // The key picks the copy of the repeating form, here as a uuid predicate on the IRSW2 step.
    // Without it the error could not be tied to one copy.
    copyError.SetKeys({kW2One});
    writer.WriteErrorNode(copyError);
    EXPECT_TRUE(writer.GetDocument()
                    .select_node(("/Return/ReturnData/IRSW2[@uuid='" + std::string(kW2One) + "']/Errors/WagesAmt/Error").c_str())
                    .node());
    FieldError bad;
    // With no slash there is no parent to put the Errors element in, so the error is refused.
    bad.SetFieldToReportErrorOn("NoSlash");
    EXPECT_THROW(writer.WriteErrorNode(bad), InvalidStateException);
}

TEST(CalcXMLWriterTest, BlankValuesLeaveTheNodeButWriteTheirControlBits)
{
    const OutputElementTypes types = Types();
    std::istringstream in("<Return><ReturnData><IRSW3><TotalWagesAmt>9</TotalWagesAmt></IRSW3></ReturnData></Return>");
    CalcXMLWriter writer(nullptr, in, "Return", &types);
    // A blank value that has two control bits set. The old 9 must survive, since there is no text
    // to replace it, while the bits still go to the QKNMetaData element beside the field.
    ValuePtr blank = std::make_shared<NumericValue>();
    blank->SetEstimated(true);
    blank->SetOverridden(true);
    // The sequence in the key must be given by hand here, because this call skips
    // SetCalculatedValue, which would look it up in the types.
    WriteStoredValues({{{7, "/Return/ReturnData/IRSW3/TotalWagesAmt"}, {"/Return/ReturnData/IRSW3/TotalWagesAmt", blank}}},
                      writer);
    pugi::xml_document& document = writer.GetDocument();
    EXPECT_STREQ(document.select_node("/Return/ReturnData/IRSW3/TotalWagesAmt").node().text().get(), "9");
    EXPECT_STREQ(document.select_node("/Return/ReturnData/IRSW3/QKNMetaData/TotalWagesAmt/Attributes/Estimated")
                     .node().text().get(),
                 "true");
    EXPECT_TRUE(document.select_node("/Return/ReturnData/IRSW3/QKNMetaData/TotalWagesAmt/Attributes/Overridden").node());
    // Bits that are not set write no element at all, so absence is how an unset bit shows.
    EXPECT_FALSE(document.select_node("/Return/ReturnData/IRSW3/QKNMetaData/TotalWagesAmt/Attributes/Error").node());
}

TEST(CalcXMLWriterTest, RepeatingValuesAreWrittenCopyByCopy)
{
    const OutputElementTypes types = Types();
    CalcXMLWriter writer(nullptr, "Return", &types, "");
    // Seeds the document with a January copy that has both a uuid and a logical key, so the write
    // below has something to match.
    writer.WriteNode("/Return/ReturnData/IRSW2[@uuid='w1']/Month[@uuid='m1'and @logicalKey='JANUARY']/TipsAmt", "1",
                     false);
    // January matches the seeded copy by logical key; May has no counterpart and must be created.
    MultiCopyValue::Copies months{{"JANUARY", std::make_shared<NumericValue>(5LL)},
                                  {"MAY", std::make_shared<NumericValue>(6LL)}};
    MultiCopyValue value({{"w1", std::make_shared<MultiCopyValue>(months)}});
    writer.WriteValue("/Return/ReturnData/IRSW2/Month/TipsAmt", value);
    pugi::xml_document& document = writer.GetDocument();
    // The January copy keeps the uuid the document gave it and takes the new amount.
    EXPECT_STREQ(document.select_node("/Return/ReturnData/IRSW2[@uuid='w1']/Month[@uuid='m1']/TipsAmt").node().text().get(),
                 "5.00");
    // Two and not three: January was updated in place and May added beside it.
    EXPECT_EQ(document.select_nodes("/Return/ReturnData/IRSW2/Month").size(), 2u);
    const pugi::xml_node may = document.select_node("/Return/ReturnData/IRSW2/Month[@logicalKey='MAY']").node();
    ASSERT_TRUE(may);
    // A new copy gets a generated uuid in the usual form of 36 characters, next to its logical
    // key.
    EXPECT_EQ(std::string(may.attribute("uuid").value()).size(), 36u);
    // Keys are placed in single-quoted predicates, so a key with an apostrophe would end the quote
    // early. It is refused before it can change the meaning of the path.
    EXPECT_THROW(writer.WriteValue("/Return/ReturnData/IRSW2/WagesAmt",
                                   MultiCopyValue({{"x'y", std::make_shared<NumericValue>(1LL)}})),
                 InvalidXPathException);
}

// Under the level-by-level forms a key of other characters goes on the parent step; a key of UUID
// characters alone counts as a UUID in the output XML, whatever its shape.
TEST(CalcXMLWriterTest, LevelByLevelFormsPutOtherKeysOnTheParentStep)
{
    OutputElementTypes types = Types();
    // The form repeats, but the Month and Share groups below do not. That leaves two steps on
    // which a single key could go.
    types.SetNode("/Return/ReturnData/IRS8962", Node(20, OutputElementTypes::NODE_FORM, true));
    for (const char* group : {"Month", "Share"}) {
        types.SetNode(std::string("/Return/ReturnData/IRS8962/") + group, Node(21, OutputElementTypes::NODE_GROUP));
        types.SetNode(std::string("/Return/ReturnData/IRS8962/") + group + "/Amt", Node(22));
    }
    CalcXMLWriter writer(nullptr, "Return", &types, "");
    // The letter k is no hexadecimal digit, so k1 is not taken for a UUID and goes on the Month
    // step.
    writer.WriteValue("/Return/ReturnData/IRS8962/Month/Amt",
                      MultiCopyValue({{"k1", std::make_shared<NumericValue>(5LL)}}));
    // The digit 1 is a UUID character, so this key counts as a UUID despite its length and does
    // not go on the Share step. The amount is written all the same, as the last check shows.
    writer.WriteValue("/Return/ReturnData/IRS8962/Share/Amt",
                      MultiCopyValue({{"1", std::make_shared<NumericValue>(6LL)}}));
    pugi::xml_document& document = writer.GetDocument();
    EXPECT_STREQ(document.select_node("/Return/ReturnData/IRS8962/Month[@uuid='k1']/Amt").node().text().get(), "5.00");
    EXPECT_FALSE(document.select_node("/Return/ReturnData/IRS8962/Share[@uuid='1']").node());
    EXPECT_TRUE(document.select_node("/Return/ReturnData/IRS8962/Share/Amt").node());
}

TEST(CalcXMLWriterTest, StoredRepeatingValuesKeepTheUuidsOfTheirLogicalKeys)
{
    const OutputElementTypes types = Types();
    std::istringstream in("<Return><ReturnData><IRSW2 uuid='w1'><Month uuid='m1' logicalKey='JANUARY'>"
                          "<TipsAmt>1</TipsAmt></Month></IRSW2></ReturnData></Return>");
    CalcXMLWriter writer(nullptr, in, "Return", &types);
    // The value knows the month by its logical key alone. The uuid m1 appears nowhere in it and
    // can come from the input document only.
    MultiCopyValue::Copies months{{"JANUARY", std::make_shared<NumericValue>(5LL)}};
    ValuePtr value = std::make_shared<MultiCopyValue>(MultiCopyValue::Copies{{"w1", std::make_shared<MultiCopyValue>(months)}});
    WriteStoredValues({{{5, "/Return/ReturnData/IRSW2/Month/TipsAmt"}, {"/Return/ReturnData/IRSW2/Month/TipsAmt", value}}},
                      writer);
    pugi::xml_document& document = writer.GetDocument();
    // The uuid is learnt before the old copy goes, so the rewritten copy keeps it.
    EXPECT_STREQ(document.select_node("/Return/ReturnData/IRSW2[@uuid='w1']/Month[@logicalKey='JANUARY']").node()
                     .attribute("uuid").value(),
                 "m1");
    EXPECT_STREQ(document.select_node("/Return/ReturnData/IRSW2/Month[@uuid='m1']/TipsAmt").node().text().get(), "5.00");
}

TEST_F(XMLSourceTest, RoundTripGivesTheGoldenOutput)
{
    CalcOutputSet output;
    // The model and the test share this source. The model delivers its results into it, and the
    // test then writes them out from it.
    auto shared = std::make_shared<XMLQKNDataSource>(Fixture("MefInputTwoW2.xml"), &types, ExtraDataForFiling(), generator);
    DataModel model(shared, generator, output);
    ValuePtr total = std::make_shared<NumericValue>(94221LL);
    total->SetEstimated(true);
    // The value carries an estimated bit as well as an amount, so the round trip covers the
    // control bits too.
    model.SetOutputValue("/Return/ReturnData/IRSW3/TotalWagesAmt", total);
    model.SetOutputValue("/Return/ReturnData/IRSW3/Summary/Count", std::make_shared<NumericValue>(2LL));
    model.SetOutputValue("/Temporary/Scratch", std::make_shared<NumericValue>(1LL));
    auto error = std::make_shared<FieldError>();
    error->SetFieldToReportErrorOn("/Return/ReturnData/IRSW3/TotalWagesAmt");
    error->SetMessage("Totals differ");
    error->SetLevel("Warning");
    // The error is stored under the node that raised it, but it is reported on the field set
    // above, and the two paths differ.
    model.SetErrorOutputValue("/Check/Totals", {error});
    // Results and errors are first gathered in the model and reach the source through these calls.
    // They must come before WriteOutputs, which writes what the source holds by then.
    model.WriteResultsToDataSource();
    model.WriteErrorsToDataSource();
    model.CarryTemporaryValues();
    std::string written;
    // The input is passed a second time as the text to write over, so parts without a result come
    // from it.
    shared->WriteOutputs(written, Fixture("MefInputTwoW2.xml"));
    // Compares the whole text, so indentation, attribute order and line ends count as well. The
    // actual output is printed on failure.
    EXPECT_EQ(written, Fixture("MefOutputTwoW2.xml")) << written;
}

TEST_F(XMLSourceTest, AnEmptyInputIsNoDocument)
{
    // Stays empty if nothing is thrown, so the one comparison at the end catches both a missing
    // exception and a wrong message.
    std::string text;
    try {
        XMLQKNDataSource none("", &types, ExtraDataForFiling(), generator);
    } catch (const InvalidInputNodeXMLException& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "Cannot parse MeF Input XML\nError description: No document element found\nError offset: 0\n");
}

// Before set-up there are no element types: reading works, storing a result names the node id.
TEST_F(XMLSourceTest, WithoutElementTypesValuesAreReadButNoResultIsStored)
{
    XMLQKNDataSource bare("<Return><ReturnData><IRSW3><TotalWagesAmt>4</TotalWagesAmt></IRSW3></ReturnData></Return>",
                          nullptr, ExtraDataForFiling(), generator);
    EXPECT_EQ(bare.GetValue("/Return/ReturnData/IRSW3/TotalWagesAmt", NUMERIC_TYPE, cents)->ToString(), "4.00");
    EXPECT_THROW(bare.SetCalculatedValue("/Return/ReturnData/IRSW3/TotalWagesAmt", std::make_shared<NumericValue>(1LL)),
                 ElementTypesNodeIDNotFoundException);
    // Temporary paths are set aside before element types are needed, so this does not throw even
    // without them.
    bare.SetCalculatedValue("/Temporary/X", std::make_shared<NumericValue>(1LL));
    std::string written;
    // A new document takes its root and namespace from the element types, and without them it
    // cannot be started.
    EXPECT_THROW(bare.WriteOutputsToNewDocument(written), InvalidStateException);
}

TEST_F(XMLSourceTest, AFreshDocumentHoldsOnlyTheOutputs)
{
    XMLQKNDataSource empty("<Return/>", &types, ExtraDataForFiling(), generator);
    empty.SetCalculatedValue("/Return/ReturnData/IRSW3/TotalWagesAmt", std::make_shared<NumericValue>(7LL));
    std::string viaInput = "unchanged", fresh;
    // Returns the caller's own string, not a copy. An empty input text means starting from a new
    // document, so the result must equal that of WriteOutputsToNewDocument below.
    EXPECT_EQ(&empty.WriteOutputs(viaInput, ""), &viaInput);
    empty.WriteOutputsToNewDocument(fresh);
    EXPECT_EQ(viaInput, fresh);
    // The root has the namespace from the types and no mark. The created group and form have the
    // mark, the field has none, and each level is indented by one tab.
    EXPECT_EQ(fresh, "<?xml version=\"1.0\"?>\n<Return xmlns=\"urn:test\">\n\t<ReturnData createdByQKN=\"true\">\n"
                     "\t\t<IRSW3 createdByQKN=\"true\">\n\t\t\t<TotalWagesAmt>7.00</TotalWagesAmt>\n\t\t</IRSW3>\n"
                     "\t</ReturnData>\n</Return>\n");
    // A whole declaration set on the types is used as it stands.
    OutputElementTypes declared = Types();
    // Types() gives a bare URI, which is wrapped as xmlns="urn:test" above. Text that already is a
    // full declaration must not be wrapped again.
    declared.SetNamespaceDeclaration("xmlns=\"urn:other\"");
    XMLQKNDataSource other("<Return/>", &declared, ExtraDataForFiling(), generator);
    other.WriteOutputsToNewDocument(fresh);
    // No result was stored in this source, so the root is all there is and closes itself.
    EXPECT_NE(fresh.find("<Return xmlns=\"urn:other\" />"), std::string::npos) << fresh;
}

TEST_F(XMLSourceTest, AnInputKeepsWhatTheOutputsDoNotTouch)
{
    // The namespace differs from the urn:test of the types, which shows whose declaration wins
    // when there is an input: the input's own.
    const std::string input = "<Return xmlns=\"urn:mine\"><ReturnData><X><Y>kept</Y></X>"
                              "<IRSW3><TotalWagesAmt>1</TotalWagesAmt></IRSW3></ReturnData></Return>";
    XMLQKNDataSource mine(input, &types, ExtraDataForFiling(), generator);
    mine.SetCalculatedValue("/Return/ReturnData/IRSW3/TotalWagesAmt", std::make_shared<NumericValue>(9LL));
    std::string written;
    mine.WriteOutputs(written, input);
    EXPECT_NE(written.find("<Return xmlns=\"urn:mine\">"), std::string::npos) << written;
    // X has no result and keeps its content; just the indentation is new.
    EXPECT_NE(written.find("\t\t<X>\n\t\t\t<Y>kept</Y>\n\t\t</X>"), std::string::npos) << written;
    EXPECT_NE(written.find("<TotalWagesAmt>9.00</TotalWagesAmt>"), std::string::npos) << written;
    // The old amount is replaced and not joined by a second element of the same name.
    EXPECT_EQ(written.find("<TotalWagesAmt>1</TotalWagesAmt>"), std::string::npos) << written;
    // A known starting text shows that a failed write leaves the caller's string alone, so a
    // caller does not end up with half a document.
    written = "unchanged";
    EXPECT_THROW(mine.WriteOutputs(written, "<Return><ReturnData>"), InvalidInputNodeXMLException);
    EXPECT_EQ(written, "unchanged");
}

} // namespace
