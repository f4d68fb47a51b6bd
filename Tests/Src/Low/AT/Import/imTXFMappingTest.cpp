/*
 * Builds mapping blocks from XML with the template builder and reads them back in place through a
 * mapping list. Build wraps a fragment in a template and returns the bytes of the one resource
 * that matters; the tests bind a list to them, find a mapping by reference number, step through
 * its statements and take a target and a source from each. All of these objects look into the same
 * bytes, which must stay alive throughout. Further tests hand altered and cut blocks to the same
 * binding, and one gives the builder XML that it has to refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/Import/imTXFMapping.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"

namespace {

// The 4460 block of an APPLICATION home holding block.
std::vector<uint8_t> Build(const std::string& block)
{
    TemplateBuilder builder;
    std::string message;
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    // After a failure the code runs on and may return an empty vector.
    EXPECT_TRUE(builder.LoadXml(
        "<template><home group=\"1\"><formSet id=\"18500\" set=\"APPLICATION\" number=\"1\"/>" + block +
            "</home></template>",
        message))
        << message;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == zimAttTXFMappingList::kType)
            return r.data;
    // Reached when the builder produced no mapping resource. The empty vector then fails the
    // caller's size check or its BindData.
    return {};
}

std::string Text(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

// Each target has one path part but two merges: one for the target's own name and one for the
// part. The codes 7 1 and 6 5 are out of order on purpose, and the mappings stand with 487 before
// 287.
const char kList[] = R"(<txfMappings lowVersion="20" highVersion="42">
  <mapping ref="487">
    <assign><target name="AMT"><part name="DIV" repeating="1"/></target>
      <merge codes="7 1"/><merge codes="6 5"/><source>-AMOUNT AMOUNTPAID</source></assign>
  </mapping>
  <mapping ref="287">
    <assign><target name="KIND"><part name="INT" repeating="1"/></target>
      <merge><code n="3" text=""/></merge><merge/><literal type="text">bank</literal></assign>
    <assign><target name="NONE"><part name="INT" repeating="1"/></target><merge/><merge/><source/></assign>
  </mapping>
</txfMappings>)";

TEST(TXFMappingListTest, ReadsTheRangeAndFindsMappingsByReferenceNumber)
{
    const std::vector<uint8_t> bytes = Build(kList);
    ASSERT_GE(bytes.size(), 8u);
    zimAttTXFMappingList list(nullptr, 0);
    // The list starts with no data, and BindData checks the whole block before the list can be
    // used.
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    uint16_t low = 0, high = 0;
    list.GetVersionRange(low, high);
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 42);
    zimAttTXFMapping mapping;
    // 288 lies next to the existing 287, so the lookup must match exactly and not settle for a
    // neighbour.
    EXPECT_FALSE(list.FindMapping(288, mapping));
    EXPECT_FALSE(mapping.IsBound());
    ASSERT_TRUE(list.FindMapping(487, mapping));
    EXPECT_EQ(mapping.GetReferenceNumber(), 487);
    ASSERT_EQ(mapping.GetStatementCount(), 1);

    zimAttTXFMappingStatement statement;
    // The mapping keeps its own position: each call moves on one statement, and the call after the
    // last returns false, as checked at the end of this test.
    ASSERT_TRUE(mapping.GetNextStatement(statement));
    zimAttTXFMappingTarget target;
    ASSERT_TRUE(statement.GetTarget(target));
    zpString name;
    target.GetValueRef().GetValuePart().GetName(name);
    EXPECT_STREQ(name.GetText(), "AMT");
    ASSERT_EQ(target.GetCount(), 2);
    // The builder sorts each merge info's codes.
    zimAttTXFMergeInfo info;
    zimAttTXFMergeInfoElement code;
    ASSERT_TRUE(target.GetAt(0, info).IsOK());
    ASSERT_EQ(info.GetList().GetCount(), 2);
    ASSERT_TRUE(info.GetList().GetAt(0, code).IsOK());
    EXPECT_EQ(code.GetCode(), 1);
    ASSERT_TRUE(info.GetList().GetAt(1, code).IsOK());
    EXPECT_EQ(code.GetCode(), 7);
    zctAttString text;
    // A code from the codes attribute has no text at all, which is different from a text of length
    // zero: here GetText returns false.
    EXPECT_FALSE(code.GetText(text));

    zimAttTXFMappingSourceData source;
    ASSERT_TRUE(statement.GetSourceData(source));
    const zctAttVarListPartBase* names = nullptr;
    const zimAttLiteralExpression* literal = nullptr;
    // A source holds either names or a literal, and the getter for the other form returns false.
    EXPECT_FALSE(source.GetLiteral(literal));
    ASSERT_TRUE(source.GetNames(names));
    ASSERT_EQ(names->GetCount(), 2);
    ASSERT_TRUE(names->GetAt(0, text).IsOK());
    // The leading minus stays part of the name; the reader does not split it off.
    EXPECT_EQ(Text(text), "-AMOUNT");
    EXPECT_FALSE(mapping.GetNextStatement(statement));
}

TEST(TXFMappingListTest, AConstantCodeAndALiteralAndAnEmptyNameList)
{
    const std::vector<uint8_t> bytes = Build(kList);
    zimAttTXFMappingList list(nullptr, 0);
    ASSERT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
    zimAttTXFMapping mapping;
    ASSERT_TRUE(list.FindMapping(287, mapping));
    zimAttTXFMappingStatement statement;
    ASSERT_TRUE(mapping.GetNextStatement(statement));
    zimAttTXFMappingTarget target;
    ASSERT_TRUE(statement.GetTarget(target));
    zimAttTXFMergeInfo info;
    zimAttTXFMergeInfoElement code;
    ASSERT_TRUE(target.GetAt(0, info).IsOK());
    ASSERT_TRUE(info.GetList().GetAt(0, code).IsOK());
    // Code 3 with an empty text: the code and a zero length.
    EXPECT_EQ(code.GetCode(), 3);
    EXPECT_EQ(code.GetSize(), 2u);
    zctAttString text;
    // The call succeeds with an empty string, so callers have to look at the result and not at the
    // length to tell an empty text from none.
    ASSERT_TRUE(code.GetText(text));
    EXPECT_EQ(text.GetLength(), 0u);
    zimAttTXFMappingSourceData source;
    ASSERT_TRUE(statement.GetSourceData(source));
    const zimAttLiteralExpression* literal = nullptr;
    ASSERT_TRUE(source.GetLiteral(literal));
    EXPECT_EQ(Text(literal->GetString()), "bank");

    // Moves to the mapping's second statement, and the same source object is then bound anew.
    ASSERT_TRUE(mapping.GetNextStatement(statement));
    ASSERT_TRUE(statement.GetSourceData(source));
    const zctAttVarListPartBase* names = nullptr;
    // An empty source element still counts as the names form, with a list of zero entries.
    ASSERT_TRUE(source.GetNames(names));
    EXPECT_EQ(names->GetCount(), 0);
}

TEST(TXFMappingListTest, AnotherFormatWordOrDataPastTheEndIsRefused)
{
    std::vector<uint8_t> bytes = Build(kList);
    ASSERT_GE(bytes.size(), 8u);
    zimAttTXFMappingList list(nullptr, 0);
    // The format word byte-swapped.
    std::vector<uint8_t> swapped = bytes;
    // Swapping the outer pair and then the inner pair reverses the four bytes of the word, as data
    // of the other byte order would have it.
    std::swap(swapped[0], swapped[3]);
    std::swap(swapped[1], swapped[2]);
    EXPECT_EQ(list.BindData(swapped.data(), uint32_t(swapped.size())).GetCode(), kimErrTXFMappingFormat);
    // Every cut of the block is refused, never read past.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(list.BindData(bytes.data(), uint32_t(cut)).GetCode(), kimErrTXFMappingFormat) << cut;
    // An offset table entry that names another place.
    std::vector<uint8_t> moved = bytes;
    // The block keeps its length and only one offset moves by 1, so a length check alone would let
    // it through; the offsets have to be compared with where the entries really lie.
    moved[10] = uint8_t(moved[10] + 1);
    EXPECT_EQ(list.BindData(moved.data(), uint32_t(moved.size())).GetCode(), kimErrTXFMappingFormat);
    // The same list object binds the untouched block after all the refusals, so a failed bind
    // leaves nothing behind that blocks a later one.
    EXPECT_TRUE(list.BindData(bytes.data(), uint32_t(bytes.size())).IsOK());
}

TEST(TXFMappingListTest, TheBuilderRefusesMismatchedMergeInfos)
{
    TemplateBuilder builder;
    std::string message;
    // Target A has one part and so needs two merges, but only one is given.
    EXPECT_FALSE(builder.LoadXml(R"(<template><home group="1"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
      <txfMappings lowVersion="1" highVersion="2"><mapping ref="1">
        <assign><target name="A"><part name="I"/></target><merge/><source>AMOUNT</source></assign>
      </mapping></txfMappings></home></template>)",
                                 message));
    // Looking for this text makes sure the template was refused for its merges and not for
    // something else in the XML.
    EXPECT_NE(message.find("one <merge> per <part>"), std::string::npos) << message;
}

}  // namespace
