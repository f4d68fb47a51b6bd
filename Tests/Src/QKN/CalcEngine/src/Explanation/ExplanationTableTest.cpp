// Explanation tables over the W-2 copies of a W-3 total, the one-copy view of
// a node explanation, family-member names and progressive reveals.
#include "Src/QKN/CalcEngine/src/Explanation/TableTemplates.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/FamilyNameTemplates.h"
#include "Src/QKN/CalcEngine/src/Explanation/MultiCopyNodeExplanation.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"
#include "Tests/Fixtures/Qkn/W3TotalsGraph.h"

#include <boost/token_functions.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>

using namespace qkn::explanation;
using qkn::test::Number;
using qkn::test::Text;

namespace {

// These two ids have no copy key in them: the copies sit inside the input's value, keyed by the
// two uuids below. Expected rows list copy A before copy B.
const std::string kWages = "/Return/ReturnData/IRSW2/WagesAmt";
const std::string kNames = "/Return/ReturnData/IRSW2/EmployeeName";
const std::string kCopyA = "11111111-1111-4111-8111-111111111111";
const std::string kCopyB = "22222222-2222-4222-8222-222222222222";

// An empty argument is meaningful: it gives a multi-copy value without copies, as used for the
// "Empty" role. Values may themselves be made by this function, which is how the nested case is
// built.
qkn::ValuePtr Copies(const qkn::MultiCopyValue::Copies& copies)
{
    return std::make_shared<qkn::MultiCopyValue>(copies);
}

// Amounts are passed as text so that no binary rounding comes in, and 41876.50 is written back
// with the same digits. The look-up key 52345.00 also relies on that form.
qkn::ValuePtr Amount(const char* text)
{
    return std::make_shared<qkn::NumericValue>(std::string(text), 2);
}

// The text is pasted in without escaping, so callers must pass words that hold no markup
// characters.
std::string Column(int index, const std::string& text)
{
    return "<Column index='" + std::to_string(index) + "'><CellTemplate><Text>" + text + "</Text></CellTemplate></Column>";
}

// The index is a string, unlike the column's, so that a test can hand over the attribute text as
// it stands, for instance "-1".
std::string RowTemplate(const std::string& index, const std::string& columns)
{
    return "<RowTemplate index='" + index + "'><Columns>" + columns + "</Columns></RowTemplate>";
}

// The expected output for a cell made by Column: Column(0, "a") in a template becomes Data("a") in
// the written row. A padded cell has no content and is written as <Data/> instead.
std::string Data(const std::string& text)
{
    return "<Data><Content><Text>" + text + "</Text></Content></Data>";
}

// Fixture for tables over one W-3 total with two W-2 copies. Tests either generate against that
// explanation and compare the markup, or load a broken template and compare the message. The
// family-name tests derive from it to reuse the loading helpers.
class ExplanationTableTest : public ::testing::Test {
protected:
    ExplanationTableTest()
    {
        generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
        // The first key equals the text of copy A's wages, so a look-up by input value succeeds
        // for that copy and finds nothing for copy B's 41876.50. The second key, "low", is there
        // to be looked up by a constant.
        generator.LoadExplanationTemplates("<T><StringToStringLookupTable name='WageBands'>"
                                           "<Entry><Key>52345.00</Key><Value>high</Value></Entry>"
                                           "<Entry><Key>low</Key><Value>muted</Value></Entry>"
                                           "</StringToStringLookupTable></T>");
    }

    // The XML document goes out of scope on return, so the template has to be complete in itself
    // by then. Malformed XML is recorded as a failure, and the factory is called all the same.
    std::unique_ptr<ExplanationFragmentTemplate> Read(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return std::unique_ptr<ExplanationFragmentTemplate>(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
    }
    // Makes a fresh wording context for the explanation passed in, so that tests with their own
    // recorded explanation can use it as well as those on the W-3 total.
    std::string Generate(const qkn::NodeExplanation& recorded, const std::string& xml)
    {
        qkn::test::WordingContext wording(&generator, recorded);
        return qkn::test::WriteFragment(Read(xml)->GenerateFragment(recorded, wording));
    }
    std::string Table(const std::string& rows) { return Generate(*w3, "<Table>" + rows + "</Table>"); }
    // Stops after loading, so a message seen here proves that the mistake is found before any data
    // is involved. Exceptions of another type pass through and fail the test; "loaded" means that
    // the template was accepted.
    template <typename Exception = qkn::ExplanationInvalidConfigurationException>
    std::string LoadFailure(const std::string& xml)
    {
        try {
            Read(xml);
        } catch (const Exception& e) {
            return e.what();
        }
        return "loaded";
    }

    // Declared before the explanation because the explanation's initialiser takes its address. The
    // constructor body loads the templates later, when both members exist.
    ExplanationGenerator generator;
    // The W-3 wages total over two W-2 copies, each with its employee's name.
    std::shared_ptr<qkn::NodeExplanationImpl> w3 =
        qkn::test::RecordedExplanation(&generator)
            .Id("/Return/ReturnData/IRSW3/WagesAmt")
            .Gist("Sum")
            .Input(kWages, "Addends", Copies({{kCopyA, Amount("52345.00")}, {kCopyB, Amount("41876.50")}}))
            .Input(kNames, "Names", Copies({{kCopyA, Text("Ann")}, {kCopyB, Text("Bo")}}))
            .Input("/Return/ReturnData/IRSW3/Kind", "Kind", Text("941"))
            .Input("/Return/ReturnData/IRSW2/None", "Empty", Copies({}))
            .Pertinent("WagesNode", kWages)
            .Value(Amount("94221.50"))
            .Build();
};

TEST_F(ExplanationTableTest, RowsAreOrderedByIndexAndPaddedToTheWidestRow)
{
    // Rows are brought to one width: with 2, 3 and 1 columns the widest has 3, so the first row
    // gains one empty cell and the last gains two. Gaps inside a row are filled the same way, so
    // columns 0 and 3 give empty cells at 1 and 2. A group whose input has no copies still writes
    // its header row, while a group without iterated inputs or headers writes nothing.
    const struct {
        const char* what;
        std::string rows;
        std::string written;
    } cases[] = {
        {"rows of 2, 3 and 1 columns",
         RowTemplate("0", Column(0, "a") + Column(1, "b")) + RowTemplate("1", Column(0, "c") + Column(1, "d") +
                                                                                  Column(2, "e")) +
             RowTemplate("2", Column(0, "f")),
         "<Row>" + Data("a") + Data("b") + "<Data/></Row><Row>" + Data("c") + Data("d") + Data("e") + "</Row><Row>" +
             Data("f") + "<Data/><Data/></Row>"},
        {"columns 0 and 3 only", RowTemplate("0", Column(3, "d") + Column(0, "a")),
         "<Row>" + Data("a") + "<Data/><Data/>" + Data("d") + "</Row>"},
        {"rows in document order 2, 0, 1",
         RowTemplate("2", Column(0, "two")) + RowTemplate("0", Column(0, "zero")) + RowTemplate("1", Column(0, "one")),
         "<Row>" + Data("zero") + "</Row><Row>" + Data("one") + "</Row><Row>" + Data("two") + "</Row>"},
        {"a repeated column index keeps the first", RowTemplate("0", Column(0, "first") + Column(0, "second")),
         "<Row>" + Data("first") + "</Row>"},
        {"a row group over inputs without copies",
         "<RowGroup index='0'><RowTemplate><Columns><Column index='0'><Header><Text>Wages</Text></Header>"
         "<CellTemplate><Text>x</Text></CellTemplate></Column></Columns></RowTemplate>"
         "<IteratedInputs><Input><Role>Empty</Role></Input></IteratedInputs></RowGroup>",
         "<Row><Header><Text>Wages</Text></Header></Row>"},
        {"a row group with nothing to iterate",
         "<RowGroup index='0'><RowTemplate>" + std::string("<Columns>") + Column(0, "x") +
             "</Columns></RowTemplate><IteratedInputs/></RowGroup>",
         ""},
    };
    for (const auto& c : cases) {
        // A table without rows is written as a self-closing element, so an empty expectation
        // cannot simply be wrapped in the two tags.
        EXPECT_EQ(Table(c.rows), c.written.empty() ? "<Table/>" : "<Table>" + c.written + "</Table>") << c.what;
    }
}

// Reading is lenient: leading blanks are passed over, digits are taken up to the first other
// character, and text without digits gives 0. A 0x or 0X prefix means hexadecimal, so 0X1f is 16 +
// 15 = 31, but a leading zero does not mean octal, so 010 is 10.
TEST_F(ExplanationTableTest, IndexTextsAreReadAsNumbers)
{
    const struct {
        const char* text;
        int32_t index;
    } cases[] = {{"2", 2}, {" 2", 2}, {"0x2", 2}, {"2abc", 2}, {"abc", 0}, {"010", 10}, {"0X1f", 31}};
    for (const auto& c : cases) {
        pugi::xml_document document;
        document.load_string(("<Table><RowTemplate index='" + std::string(c.text) + "'/></Table>").c_str());
        EXPECT_EQ(ReadIndexAttribute(document.document_element().first_child()), c.index) << c.text;
    }
    pugi::xml_document group;
    // Inside a row group the index may be absent and then reads as -1. A negative index comes back
    // as written; the reader does no range check, and rejecting negative rows of a table happens
    // elsewhere during loading.
    group.load_string("<RowGroup><RowTemplate index='-3'/><RowTemplate/></RowGroup>");
    EXPECT_EQ(ReadIndexAttribute(group.document_element().first_child()), -3);
    EXPECT_EQ(ReadIndexAttribute(group.document_element().last_child()), -1);
}

TEST_F(ExplanationTableTest, ConfigurationErrors)
{
    // A valid column, used where the mistake under test lies outside the columns, so that the
    // expected message is the one raised.
    const std::string one = Column(0, "x");
    const struct {
        std::string xml;
        const char* message;
    } cases[] = {
        {"<Table>" + RowTemplate("1", one) + RowTemplate("1", one) + "</Table>",
         "Duplicate entries for 1 from node name=Table"},
        {"<Table><Header/></Table>", "Node with name of: 'Header' is not supported."},
        {"<Table>" + RowTemplate("-1", one) + "</Table>", "RowTemplate index should be a nonnegative number, but was: -1."},
        {"<Table><RowTemplate><Columns>" + one + "</Columns></RowTemplate></Table>",
         "Missing index attribute on node: 'RowTemplate'."},
        {"<Table><RowTemplate index='0'/></Table>", "Columns node does not exist in RowTemplate."},
        {"<Table><RowTemplate index='0'><Columns><Other/></Columns></RowTemplate></Table>",
         "No columns exist in the Columns node."},
        {"<Table>" + RowTemplate("0", "<Column index='0'><Header/></Column>") + "</Table>",
         "Expected a Text element inside table column header."},
        {"<Table>" + RowTemplate("0", "<Column index='0'/>") + "</Table>", "Missing CellTemplate element for table column."},
        {"<Table>" + RowTemplate("0", "<Column index='0'><CellTemplate/><CellTypes><Header/></CellTypes></Column>") +
             "</Table>",
         "Expected a CellType element inside CellTypes, but found Header."},
        {"<Table>" + RowTemplate("0", "<Column index='0'><CellTemplate/><CellTypes><CellType><LookUpString>T"
                                      "</LookUpString></CellType></CellTypes></Column>") +
             "</Table>",
         "Value node cannot be empty."},
        {"<Table>" + RowTemplate("0", "<Column index='0'><CellTemplate/><CellTypes><CellType/></CellTypes></Column>") +
             "</Table>",
         "Invalid child element in CellType. Expected 'LookUpString' or 'Constant'."},
        {"<Table>" + RowTemplate("0", "<Column index='0'><CellTemplate/><CellTypes><CellType><LookUpString>T"
                                      "</LookUpString><Value><Calculated><Input/></Calculated></Value></CellType>"
                                      "</CellTypes></Column>") +
             "</Table>",
         "Invalid child element in Calculated. Expected 'Role' or 'PertinentDataNodeID'."},
        {"<Table><RowGroup index='0'><IteratedInputs/></RowGroup></Table>", "Missing RowTemplate element in RowGroup."},
        {"<Table>" + RowTemplate("0", Column(99999999, "far")) + "</Table>",
         "Column index 99999999 is above the largest allowed, 1023."},
        {"<Table><RowGroup index='0'>" + RowTemplate("0", one) + "</RowGroup></Table>",
         "Missing IteratedInputs element in RowGroup."},
        {"<Table><RowGroup index='0'>" + RowTemplate("0", one) + "<IteratedInputs><Input/></IteratedInputs></RowGroup></Table>",
         "Missing Role or PertinentDataNodeID for Input."},
    };
    // Messages are compared in full, including the node name or number they quote. The limit of
    // 1023 on column indexes matters because gaps are padded: an index of 99999999 would otherwise
    // ask for that many cells.
    for (const auto& c : cases) {
        EXPECT_EQ(LoadFailure(c.xml), c.message) << c.xml;
    }
    // An unknown name inside a cell raises a different exception type, the one the template
    // factory also gives for lists, so it cannot be a row of the array above.
    EXPECT_EQ(LoadFailure<qkn::UnknownExplanationTemplate>(
                  "<Table>" + RowTemplate("0", "<Column index='0'><CellTemplate><Bogus/></CellTemplate></Column>") +
                  "</Table>"),
              "Cannot recognize the explanation template by name : Bogus");
}

TEST_F(ExplanationTableTest, CellsWriteTypesThenContentThenToolTip)
{
    const auto text = [](const char* t) { return std::make_shared<TextFragment>("", t); };
    // The constructor takes content, tooltip and cell types in that order, but types are written
    // first, then content, then tooltip. Parts that are empty leave no element behind.
    EXPECT_EQ(qkn::test::WriteFragment(std::make_shared<TableRowDataFragment>("", FragmentList{},
                                                                              FragmentList{text("tip")}, FragmentList{})),
              "<Data><ToolTip><Text>tip</Text></ToolTip></Data>");
    EXPECT_EQ(qkn::test::WriteFragment(std::make_shared<TableRowDataFragment>(
                  "", FragmentList{text("c")}, FragmentList{}, FragmentList{std::make_shared<TableCellFragment>("", "bold")})),
              "<Data><CellTypes><CellType>bold</CellType></CellTypes><Content><Text>c</Text></Content></Data>");
    // A row is blank when it has no cells at all. One cell without content is enough to keep it,
    // which is what lets padded cells count.
    EXPECT_TRUE(TableRowFragment("", {}).IsBlank());
    EXPECT_FALSE(TableRowFragment("", {std::make_shared<TableRowDataFragment>("", FragmentList{}, FragmentList{},
                                                                              FragmentList{})})
                     .IsBlank());

    // Constant, looked up by constant, by an input's value and by a pertinent datum's input;
    // a look-up whose table or key is missing, and an empty constant, add nothing.
    const std::string types =
        "<CellTypes><CellType><Constant>bold</Constant></CellType>"
        "<CellType><LookUpString>WageBands</LookUpString><Constant>ignored</Constant><Value><Constant>low</Constant>"
        "</Value></CellType>"
        "<CellType><LookUpString>NoSuchTable</LookUpString><Value><Constant>low</Constant></Value></CellType>"
        "<CellType><LookUpString>WageBands</LookUpString><Value><Constant>absent</Constant></Value></CellType>"
        "<CellType><LookUpString>WageBands</LookUpString><Value><Calculated><Role>Addends</Role></Calculated></Value>"
        "</CellType><CellType><LookUpString>WageBands</LookUpString><Value><Calculated><PertinentDataNodeID>WagesNode"
        "</PertinentDataNodeID></Calculated></Value></CellType><CellType><Constant/></CellType></CellTypes>";
    // Copy A gets four types: bold, muted for "low", and high twice, since the role and the
    // pertinent datum both lead to 52345.00. Copy B's 41876.50 is not a key, so both of those
    // look-ups add nothing and two types remain. In the second type the look-up wins over the
    // constant beside it. The tooltip follows the same copy as the content because Names is
    // iterated too.
    EXPECT_EQ(Table("<RowGroup index='0'><RowTemplate><Columns><Column index='0'><CellTemplate><InputValue>Addends"
                    "</InputValue></CellTemplate><ToolTip><InputValue>Names</InputValue></ToolTip>" +
                    types + "</Column></Columns></RowTemplate><IteratedInputs><Wages><Role>Addends</Role></Wages><Names>"
                            "<Role>Names</Role></Names></IteratedInputs></RowGroup>"),
              "<Table><Row><Data><CellTypes><CellType>bold</CellType><CellType>muted</CellType><CellType>high"
              "</CellType><CellType>high</CellType></CellTypes><Content><InputValue><Number>52345.00</Number>"
              "</InputValue></Content><ToolTip><InputValue><String>Ann</String></InputValue></ToolTip></Data></Row>"
              "<Row><Data><CellTypes><CellType>bold</CellType><CellType>muted</CellType></CellTypes><Content>"
              "<InputValue><Number>41876.50</Number></InputValue></Content><ToolTip><InputValue><String>Bo</String>"
              "</InputValue></ToolTip></Data></Row></Table>");
}

TEST_F(ExplanationTableTest, ARowGroupShowsEachW2CopyUnderItsHeader)
{
    // The plain row comes first by index and shows the node's own value, 52345.00 + 41876.50 =
    // 94221.50. The group then writes its headers once, followed by one row per copy. The order of
    // the iterated inputs does not set the column order: wages are listed first there but shown
    // second. The element names W and N carry no meaning for the result.
    const std::string table =
        "<Table id='W'><RowTemplate index='0'><Columns><Column index='0'><CellTemplate><Text>Total</Text>"
        "</CellTemplate></Column><Column index='1'><CellTemplate><NodeValue/></CellTemplate></Column></Columns>"
        "</RowTemplate><RowGroup index='1'><RowTemplate><Columns><Column index='0'><Header><Text>Employee</Text>"
        "</Header><CellTemplate><InputValue>Names</InputValue></CellTemplate></Column><Column index='1'><Header>"
        "<Text id='h'>Wages</Text></Header><CellTemplate><InputValue>Addends</InputValue></CellTemplate></Column>"
        "</Columns></RowTemplate><IteratedInputs><W><PertinentDataNodeID>WagesNode</PertinentDataNodeID></W>"
        "<N><Role>Names</Role></N></IteratedInputs></RowGroup></Table>";
    EXPECT_EQ(Generate(*w3, table),
              "<Table id=\"W\"><Row>" + Data("Total") +
                  "<Data><Content><NodeValue><Number>94221.50</Number></NodeValue></Content></Data></Row>"
                  "<Row><Header><Text>Employee</Text></Header><Header><Text id=\"h\">Wages</Text></Header></Row>"
                  "<Row><Data><Content><InputValue><String>Ann</String></InputValue></Content></Data><Data><Content>"
                  "<InputValue><Number>52345.00</Number></InputValue></Content></Data></Row>"
                  "<Row><Data><Content><InputValue><String>Bo</String></InputValue></Content></Data><Data><Content>"
                  "<InputValue><Number>41876.50</Number></InputValue></Content></Data></Row></Table>");
}

TEST_F(ExplanationTableTest, OneCopysViewNarrowsOnlyTheIteratedInputs)
{
    // The view takes a copy key, the ids of the inputs to narrow and the explanation beneath it.
    // Kind is listed although it holds a single value, to show that being listed is not enough for
    // an input to change.
    const qkn::MultiCopyNodeExplanationImpl copy(kCopyB, {kWages, "/Return/ReturnData/IRSW3/Kind"}, *w3);
    EXPECT_EQ(copy.GetInputByRole("Addends")->GetValue()->ToString(), "41876.50");
    // Just the value is narrowed: the id keeps its plain form without the copy key, so look-ups by
    // id or role work on the view as on the full explanation.
    EXPECT_EQ(copy.GetInputByRole("Addends")->GetID(), kWages);
    EXPECT_EQ(copy.GetInputByRole("Addends")->GetRole(), "Addends");
    // Outside the list, a single value, and a value without the key: unchanged.
    EXPECT_EQ(copy.GetInputByRole("Names"), w3->GetInputByRole("Names"));
    EXPECT_EQ(copy.GetInputByRole("Kind"), w3->GetInputByRole("Kind"));
    // With a key that the value lacks, the full multi-copy input comes back instead of an error or
    // an empty value.
    const qkn::MultiCopyNodeExplanationImpl absent("no-such-copy", {kWages}, *w3);
    EXPECT_EQ(absent.GetInputByID(kWages), w3->GetInputByID(kWages));

    const auto inputs = copy.GetInputs();
    // The view keeps the number and the order of the inputs. The size is asserted, not just
    // expected, because the loop indexes both lists.
    ASSERT_EQ(inputs.size(), w3->GetInputs().size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(inputs[i]->GetID(), w3->GetInputs()[i]->GetID());
    }
    EXPECT_EQ(copy.GetInputsByRole("Addends").at(0)->GetValue()->ToString(), "41876.50");
    EXPECT_EQ(copy.GetID(), w3->GetID());
    EXPECT_EQ(copy.GetPertinentData("WagesNode"), kWages);
    // Unknown roles still throw, as narrowing does not hide a missing input.
    EXPECT_THROW(copy.GetInputByRole("Nobody"), qkn::UnknownInputException);

    // The linked copy must remain a one-copy view. If it fell back to the plain explanation, the
    // cast below would give null and the narrowing would be lost.
    const auto linked = copy.CreateLinkedCopy(nullptr);
    const auto* again = dynamic_cast<const qkn::MultiCopyNodeExplanationImpl*>(linked.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCopyKey(), kCopyB);
    EXPECT_EQ(again->GetInputByRole("Addends")->GetValue()->ToString(), "41876.50");
}

TEST_F(ExplanationTableTest, NestedRowGroupsNarrowInTwoSteps)
{
    // State wages per W-2 copy, then per state within the copy.
    const auto nested = qkn::test::RecordedExplanation(&generator)
                            .Input("/W2/State/Wages", "StateWages",
                                   Copies({{"a", Copies({{"CA", Number(10)}, {"NY", Number(20)}})},
                                           {"b", Copies({{"CA", Number(30)}, {"NY", Number(40)}})}}))
                            .Build();
    // The outer view picks b and leaves the state values CA 30 and NY 40; the inner view is laid
    // over the outer one and picks NY, giving 40. The order matters, because NY is not a key of
    // the outermost value. Both steps name the same input id.
    const qkn::MultiCopyNodeExplanationImpl outer("b", {"/W2/State/Wages"}, *nested);
    const qkn::MultiCopyNodeExplanationImpl inner("NY", {"/W2/State/Wages"}, outer);
    EXPECT_EQ(inner.GetInputByRole("StateWages")->GetValue()->ToString(), "40.00");
    // Both groups iterate the same role, once for the copies and once for the states within the
    // current copy. Copy a therefore gives 10 and 20, then copy b gives 30 and 40. The inner group
    // needs no index.
    EXPECT_EQ(Generate(*nested, "<Table><RowGroup index='0'><RowGroup><RowTemplate><Columns>"
                                "<Column index='0'><CellTemplate><InputValue>StateWages</InputValue></CellTemplate>"
                                "</Column></Columns></RowTemplate><IteratedInputs><S><Role>StateWages</Role></S>"
                                "</IteratedInputs></RowGroup><IteratedInputs><C><Role>StateWages</Role></C>"
                                "</IteratedInputs></RowGroup></Table>"),
              "<Table><Row><Data><Content><InputValue><Number>10.00</Number></InputValue></Content></Data></Row>"
              "<Row><Data><Content><InputValue><Number>20.00</Number></InputValue></Content></Data></Row>"
              "<Row><Data><Content><InputValue><Number>30.00</Number></InputValue></Content></Data></Row>"
              "<Row><Data><Content><InputValue><Number>40.00</Number></InputValue></Content></Data></Row></Table>");
}

// Family members read from a small return of our own, with the fallback tables.
class FamilyNamesTest : public ExplanationTableTest {
protected:
    FamilyNamesTest()
    {
        // The paths are configuration, not code. A dependent's path is put together from the
        // detail path, a [@uuid='...'] part and a suffix, for example
        // /Return/Dependent[@uuid='...']/FirstName, and has to equal a key of the source filled
        // below.
        generator.LoadExplanationTemplates(
            "<T><StringToStringLookupTable name='FamilyMemberDetails'>"
            "<Entry><Key>TAXPAYER_PERSON_ID</Key><Value>tp-1</Value></Entry>"
            "<Entry><Key>SPOUSE_PERSON_ID</Key><Value>sp-1</Value></Entry>"
            "<Entry><Key>XPATH_TO_SPOUSE_FIRST_NAME</Key><Value>/Return/Spouse/FirstName</Value></Entry>"
            "<Entry><Key>XPATH_TO_SPOUSE_LAST_NAME</Key><Value>/Return/Spouse/LastName</Value></Entry>"
            "<Entry><Key>XPATH_TO_DEPENDENT_DETAIL</Key><Value>/Return/Dependent</Value></Entry>"
            "<Entry><Key>XPATH_SUFFIX_TO_DEPENDENT_DETAIL_FIRST_NAME</Key><Value>/FirstName</Value></Entry>"
            "<Entry><Key>XPATH_SUFFIX_TO_DEPENDENT_DETAIL_LAST_NAME</Key><Value>/LastName</Value></Entry>"
            "<Entry><Key>POSSESSIVE_SUFFIX_TO_NAME</Key><Value>'s</Value></Entry>"
            "</StringToStringLookupTable><StringToStringLookupTable name='TaxpayerPronouns'>"
            "<Entry><Key>TAXPAYER_PRONOUN_HE_SHE</Key><Value>you</Value></Entry>"
            "<Entry><Key>TAXPAYER_PRONOUN_HIS_HER</Key><Value>your</Value></Entry></StringToStringLookupTable>"
            "<StringToStringLookupTable name='SpouseFallBackNames'>"
            "<Entry><Key>SPOUSE_FALLBACK_FOR_FIRST_NAME</Key><Value>your spouse</Value></Entry>"
            "<Entry><Key>SPOUSE_HIS_HER</Key><Value>your spouse's</Value></Entry></StringToStringLookupTable></T>");
        // No taxpayer name is stored, since the taxpayer appears as a pronoun from the tables. The
        // spouse has one fixed path, while a dependent's values are stored under the person's
        // uuid.
        source->values["/Return/Spouse/FirstName"] = "Lee";
        source->values["/Return/Spouse/LastName"] = "Park";
        source->values["/Return/Dependent[@uuid='" + kSam + "']/FirstName"] = "Sam";
        source->values["/Return/Dependent[@uuid='" + kSam + "']/LastName"] = "Park";
    }
    // The three ways to name people all meet here: the node's own id contains Sam's uuid, "People"
    // is a pertinent datum holding the given ids, and "People" is also the role of an input whose
    // copies are keyed by person. The key argument is passed on when the fragment is generated.
    std::string Names(const std::string& xml, const std::string& ids, const std::string& key = std::string())
    {
        const auto recorded = qkn::test::RecordedExplanation(&generator)
                                  .Id("/Return/Dependent[@uuid='" + kSam + "']/Age")
                                  .Pertinent("People", ids)
                                  .Input("/Return/Person/Income", "People",
                                         Copies({{"sp-1", Number(1)}, {kSam, Number(2)}, {"tp-1", Number(3)}}))
                                  .Source(source)
                                  .Build();
        qkn::test::WordingContext wording(&generator, *recorded);
        return GetExplanationPlainText({Read(xml)->GenerateFragment(*recorded, wording, key)});
    }

    const std::string kSam = "0f8fad5b-d9cb-469f-a165-70867728950e";
    std::shared_ptr<qkn::test::MapSource> source = std::make_shared<qkn::test::MapSource>();
};

TEST_F(FamilyNamesTest, SpouseAndDependentNames)
{
    // Without a type the first name is used.
    EXPECT_EQ(Names("<SpouseName/>", ""), "Lee");
    EXPECT_EQ(Names("<SpouseName type='lastName'/>", ""), "Park");
    // The possessive form comes from the fallback table, not from the stored name Lee, and
    // capitalising changes just its first letter.
    EXPECT_EQ(Names("<SpouseName type='his-her' capitalize='true'/>", ""), "Your spouse's");
    // No key is given here, so the person is found through the uuid in the explanation's own id.
    // An explicit key takes precedence: the unknown one below gives the general wording, although
    // the id still names Sam.
    EXPECT_EQ(Names("<DependentName/>", ""), "Sam");
    EXPECT_EQ(Names("<DependentName type='lastName'/>", "", kSam), "Park");
    EXPECT_EQ(Names("<DependentName/>", "", "not-a-person"), "your dependent");
    // Type names are case-sensitive, and a wrong one is rejected at load, before any name is
    // looked up.
    EXPECT_EQ(LoadFailure<qkn::InvalidExplanationTemplate>("<SpouseName type='His-Her'/>"),
              "The value His-Her is not a valid Type on SpouseName or DependentName node.");
    EXPECT_EQ(LoadFailure<qkn::InvalidExplanationTemplate>("<DependentName type='her'/>"),
              "The value her is not a valid Type on SpouseName or DependentName node.");
}

TEST_F(FamilyNamesTest, AFamilyListNamesTheTaxpayerFirstAndTheSpouseSecond)
{
    const std::string list = "<FamilyMemberNameList><PertinentData>People</PertinentData></FamilyMemberNameList>";
    // The ids arrive as spouse, dependent, taxpayer and are put in a fixed order, so the sentence
    // begins with "you". Three names are joined with commas and a final ", and ".
    EXPECT_EQ(Names(list, "sp-1," + kSam + ",tp-1"), "you, Lee, and Sam");
    // The datum is empty here, so the people come from the keys of the copies held by the input
    // with that role.
    EXPECT_EQ(Names("<FamilyMemberNameList capitalize='true'><Role>People</Role></FamilyMemberNameList>", ""),
              "You, Lee, and Sam");
    // The datum holds an input id instead of person ids, and the people are again the keys of that
    // input's copies. The possessives come from different places: pronoun table, spouse fallback
    // table, and Sam's name with the configured suffix.
    EXPECT_EQ(Names("<FamilyMemberNameList type='his-her'><PertinentDataNodeID>People</PertinentDataNodeID>"
                    "</FamilyMemberNameList>",
                    "/Return/Person/Income"),
              "your, your spouse's, and Sam's");
    // A quoted field is one id; the taxpayer named twice is a dependant the second time.
    EXPECT_EQ(Names(list, "\"a,b\""), "this dependent");
    // Two names are joined by " and " without a comma.
    EXPECT_EQ(Names(list, "tp-1,tp-1"), "you and this dependent");
    // Having nobody to name gives empty text rather than an error, both for an empty datum and for
    // an element that names no datum.
    EXPECT_EQ(Names(list, ""), "");
    EXPECT_EQ(Names("<FamilyMemberNameList><PertinentData/></FamilyMemberNameList>", "tp-1"), "");
    // The ids are parsed as an escaped list, in which a backslash followed by q is not a known
    // escape. The parser's exception reaches the caller unchanged.
    EXPECT_THROW(Names(list, "a\\qb"), boost::escaped_list_error);

    // The last name is a valid type for a spouse or dependent on their own but is refused for the
    // list.
    EXPECT_EQ(LoadFailure<qkn::InvalidExplanationTemplate>(
                  "<FamilyMemberNameList type='lastName'><Role>People</Role></FamilyMemberNameList>"),
              "firstName, his-her, and his-hersare the only 3 types supported for FamilyMemberNameList");
    EXPECT_EQ(LoadFailure("<FamilyMemberNameList/>"), "Missing input Role for Family Member Name List.");
    // Naming two sources at once is refused at load. Just the refusal is checked here, not its
    // wording.
    EXPECT_NE(LoadFailure("<FamilyMemberNameList><Role>A</Role><PertinentData>B</PertinentData></FamilyMemberNameList>"),
              "loaded");
}

TEST_F(ExplanationTableTest, ProgressiveReveal)
{
    // The link text is checked first, so a template lacking both parts reports that one. An empty
    // element satisfies the check, because presence counts and not content.
    EXPECT_EQ(LoadFailure("<ProgressiveReveal><RevealedText/></ProgressiveReveal>"),
              "No LinkText defined for ProgressiveReveal fragment");
    EXPECT_EQ(LoadFailure("<ProgressiveReveal/>"), "No LinkText defined for ProgressiveReveal fragment");
    EXPECT_EQ(LoadFailure("<ProgressiveReveal><LinkText/></ProgressiveReveal>"),
              "No RevealedText defined for ProgressiveReveal fragment");
    // A table may not stand inside the link text, though the revealed text below accepts one.
    EXPECT_EQ(LoadFailure<qkn::UnknownExplanationTemplate>(
                  "<ProgressiveReveal><LinkText><Table/></LinkText><RevealedText/></ProgressiveReveal>"),
              "Cannot recognize the explanation template by name : Table");

    // Mixes a text, a link and a table in the revealed part. The table's cell does not depend on
    // the data, so the word "row" is written twice simply because the iterated input has two
    // copies.
    const auto reveal = Read("<ProgressiveReveal id='p'><LinkText/><RevealedText><Text>Wages by employee:</Text>"
                             "<InputLink><Role>Addends</Role><LinkText><Text>W-2 wages</Text></LinkText></InputLink>"
                             "<Table><RowGroup index='0'><RowTemplate><Columns>" +
                             Column(0, "row") +
                             "</Columns></RowTemplate><IteratedInputs><W><Role>Addends</Role></W></IteratedInputs>"
                             "</RowGroup></Table></RevealedText></ProgressiveReveal>");
    qkn::test::WordingContext wording(&generator, *w3);
    const FragmentPtr fragment = reveal->GenerateFragment(*w3, wording);
    EXPECT_EQ(qkn::test::WriteFragment(fragment),
              "<ProgressiveReveal id=\"p\"><LinkText/><RevealedText><Text>Wages by employee:</Text><InputLink><Ref>" +
                  kWages + "</Ref><LinkText><Text>W-2 wages</Text></LinkText></InputLink><Table><Row>" + Data("row") +
                  "</Row><Row>" + Data("row") + "</Row></Table></RevealedText></ProgressiveReveal>");
    // The input linked in the revealed text is reported by its plain id. Merely iterating an input
    // in the table does not add a copy-specific id to the set.
    EXPECT_EQ(fragment->GetLinkedInputIDs(), std::set<std::string>{kWages});

    // The same kind of link is put into the link text this time, with nothing revealed. The result
    // is empty, so links there do not count towards the linked inputs.
    const FragmentPtr link = std::make_shared<InputLinkFragment>("", kWages, FragmentList{}, wording);
    EXPECT_EQ(ProgressiveRevealFragment("", {link}, {}).GetLinkedInputIDs(), std::set<std::string>{});
}

} // namespace

namespace {

// The W-3 wages total calculated over two W-2 copies, explained as a table.
TEST(ExplanationTableOverTheW3Totals, EachW2CopyIsOneRow)
{
    qkn::test::W3TotalsGraph graph;
    // Here the explanation comes from running the graph on a return with two copies instead of
    // being recorded by hand, so the roles and copy keys used by the table are those of a real
    // calculation.
    const auto run = graph.Explain(qkn::test::W3Return({qkn::test::W2Copy(kCopyA, "52345.00", "6120.00"),
                                                        qkn::test::W2Copy(kCopyB, "41876.50", "4550.00")}),
                                   "/Return/ReturnData/IRSW3/WagesAmt");
    // Asserted first because the table is meaningless over a wrong total: 52345.00 + 41876.50 =
    // 94221.50.
    ASSERT_EQ(run.value->ToString(), "94221.50");
    pugi::xml_document document;
    // The group has index 0 and the plain row index 1, so the total stands below the copies, the
    // reverse of the recorded table test.
    document.load_string("<Table id='W3Wages'><RowGroup index='0'><RowTemplate><Columns><Column index='0'><Header>"
                         "<Text>W-2 wages</Text></Header><CellTemplate><InputValue>Addends</InputValue></CellTemplate>"
                         "</Column></Columns></RowTemplate><IteratedInputs><W2><Role>Addends</Role></W2>"
                         "</IteratedInputs></RowGroup><RowTemplate index='1'><Columns><Column index='0'><CellTemplate>"
                         "<Text>Total: </Text><NodeValue/></CellTemplate></Column></Columns></RowTemplate></Table>");
    const TableFragmentTemplate table(document.document_element());
    // Uses the generation context itself in place of the test wording context, with null for the
    // parts this table does not need. The generator belongs to the graph, which therefore has to
    // stay alive until the fragment is generated.
    ExplanationGenerationContextImpl context(
        &graph.set.GetExplanationGenerator(), run.explanation.get(), nullptr, nullptr, run.explanation->GetID(),
        qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr), qkn::CalcRequestProperties(), "test"));
    // One header, one row per copy and the total make four rows. In the last one the text and the
    // node value share a single cell, as both stand in the same cell template.
    EXPECT_EQ(qkn::test::WriteFragment(table.GenerateFragment(*run.explanation, context)),
              "<Table id=\"W3Wages\"><Row><Header><Text>W-2 wages</Text></Header></Row>"
              "<Row><Data><Content><InputValue><Number>52345.00</Number></InputValue></Content></Data></Row>"
              "<Row><Data><Content><InputValue><Number>41876.50</Number></InputValue></Content></Data></Row>"
              "<Row><Data><Content><Text>Total: </Text><NodeValue><Number>94221.50</Number></NodeValue></Content>"
              "</Data></Row></Table>");
}

} // namespace
