// Help text blocks from the parsed units of a help attribute text.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/Low/AT/Help/hhAtCont.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

namespace {

using Block = std::vector<uint8_t>;

// A parsed element over text stored as is; storage keeps the bytes alive.
std::unique_ptr<zhhAttContent> Parsed(const std::string& text, Block& storage)
{
    // Two lengths of four bytes, low byte first, stand before the text; they are equal because the
    // text is stored as it is. A text of 300 bytes starts with 2C 01 00 00 twice.
    storage.clear();
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b)
            storage.push_back(static_cast<uint8_t>(text.size() >> (8 * b)));
    storage.insert(storage.end(), text.begin(), text.end());
    auto content = std::make_unique<zhhAttContent>();
    // Given only after the last insert, since a vector that grows may move its bytes. Each test
    // declares storage before the content, so the content is destroyed first.
    content->SetData(storage.data(), static_cast<uint32_t>(storage.size()));
    zpError error(0);
    content->Expand(error, nullptr);
    content->Parse(error);
    EXPECT_EQ(error.GetCode(), 0);
    return content;
}

std::string Plain(zhbTextBlock& block)
{
    zpError error(0);
    zpString text;
    block.GetPlainText(error, text);
    return text.GetText();
}

}  // namespace

TEST(HelpAttributeText, VariablesTakeTheirFormattedValue)
{
    // The literal below is given its length of 9 because it holds zero bytes, and a plain C string
    // would end at the first of them.
    Block storage;
    // "Wages: " then variable 2 (index 0) in format 2, then a line end.
    const std::string text = std::string("Wages: ") + std::string("\x07\x02\x00\x00\x00\x00\x03\x02\x08", 9);
    auto content = Parsed(text, storage);
    zhhExtRefList refs;
    zpError made(0);
    // The id 2 ties this value to the variable in the text. Format 2 shows 1234 as $1,234.00,
    // while the web address test below gets 1,234 from the same value.
    refs.Add(new zhhExternalReference(2, new zccValue(made, 10, 1234, 0), 0, 0));
    zhbTextBlock block;
    zpError error(0);
    block.AddAttributeContent(error, *content, &refs, 1);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Plain(block), "Wages: $1,234.00\n");

    struct Case {
        zhhExtRefList* refs;
        Error_t_t code;
    };
    zhhExtRefList empty;
    // The codes keep two failures apart: 11302 for no list at all, 11301 for a list that lacks the
    // id. The content is parsed once and added to a new block for each case.
    for (const Case& c : {Case{nullptr, 11302}, Case{&empty, 11301}}) {
        zhbTextBlock other;
        zpError e(0);
        other.AddAttributeContent(e, *content, c.refs, 1);
        EXPECT_EQ(e.GetCode(), c.code);
    }
}

TEST(HelpAttributeText, LinksAndReferencesByKind)
{
    Block storage;
    std::string text = "See ";
    // Each part of the link ends at a \x01: the target, the form set, then the text to show.
    text += "\x05Wages\x01W2W3\x01\x08the wages\x01";
    // A goto line to W2[].WAGES.
    text += std::string("\x04\x01\x02W2      \x00\x00\x01WAGES   \x00\x00", 24);
    auto content = Parsed(text, storage);
    ASSERT_EQ(content->GetUnitCount(), 3);
    zhbTextBlock live;
    zpError error(0);
    live.AddAttributeContent(error, *content, nullptr, 1);
    EXPECT_EQ(error.GetCode(), 0);
    ASSERT_GE(live.GetContentUnitCount(), 2);
    // Unit 0 is the text "See ", so the link is unit 1; the goto line comes last.
    auto* link = dynamic_cast<zhbHyperTo*>(live.GetContentUnit(1));
    ASSERT_NE(link, nullptr);
    zpString target;
    link->GetTargetName(error, target);
    EXPECT_STREQ(target.GetText(), "Wages");
    EXPECT_STREQ(link->GetTargetFormSet().GetText(), "W2W3");
    EXPECT_EQ(live.GetContentUnit(live.GetContentUnitCount() - 1)->GetClassID(), khbGotoLineID);
    // Any other kind keeps no references.
    zhbTextBlock flat;
    // The last argument is what differs from the live block: with 0 the same content gives no goto
    // line, with 1 it does.
    flat.AddAttributeContent(error, *content, nullptr, 0);
    EXPECT_EQ(error.GetCode(), 0);
    for (uint16_t i = 0; i < flat.GetContentUnitCount(); ++i)
        EXPECT_NE(flat.GetContentUnit(i)->GetClassID(), khbGotoLineID);
}

TEST(HelpAttributeText, AVariableEndingAWebAddressAddsItsTextAsItStands)
{
    Block storage;
    // A web link to "https://example.org/a b?x=" and variable 2, shown as "site".
    const std::string text = std::string("\x0Ehttps://example.org/a b?x=\x01", 28) +
                             std::string("\x07\x02\x00\x00\x00\x00", 6) + std::string("\x01site\x01", 6);
    // The variable stands between the address and the shown text, and so its value lands at the
    // end of the address.
    auto content = Parsed(text, storage);
    zhhExtRefList refs;
    zpError made(0);
    refs.Add(new zhhExternalReference(2, new zccValue(made, 10, 1234, 0), 0, 0));

    zhbTextBlock block;
    zpError error(0);
    block.AddAttributeContent(error, *content, &refs, 1);
    ASSERT_EQ(error.GetCode(), 0);
    zhbHyperToUrl* link = nullptr;
    for (uint16_t i = 0; i < block.GetContentUnitCount() && link == nullptr; ++i)
        link = dynamic_cast<zhbHyperToUrl*>(block.GetContentUnit(i));
    ASSERT_NE(link, nullptr);
    zpString url;
    link->GetUrl(error, url);
    // The value's text in mode 1, the comma and all.
    EXPECT_STREQ(url.GetText(), "https://example.org/a b?x=1,234");
}

// A table reference of a block without a form set is resolved in none: its row list is there, empty.
TEST(HelpAttributeText, ATableReferenceWithoutAFormSetKeepsAnEmptyRowList)
{
    Block storage;
    std::string text("\x0F\x01", 2);
    text += std::string("\x00W2      \x01\x00", 11);          // level: kind 0, W2, copy 1
    text += std::string("\x01T1      \x00\x00", 11);          // field part: table T1
    text += std::string("\x00\x00", 2);                       // no external address
    text += std::string("\x01", 1);                           // one column
    // Ids are padded with blanks to eight characters, so ROWA takes 8 bytes and the rest of the
    // column 8 more, 16 in all.
    text += std::string("ROWA    \x32\x00\x00\x00\x00\x00\x00\x00", 16);
    auto content = Parsed(text, storage);
    zhbTextBlock block;
    zpError error(0);
    block.AddAttributeContent(error, *content, nullptr, 1);
    ASSERT_EQ(error.GetCode(), 0);
    zhbTableReference* table = nullptr;
    for (uint16_t i = 0; i < block.GetContentUnitCount() && table == nullptr; ++i)
        table = dynamic_cast<zhbTableReference*>(block.GetContentUnit(i));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->GetColumnSpecs(), nullptr);
    EXPECT_EQ(table->GetColumnSpecs()->size(), 1u);
    EXPECT_EQ(table->GetRowCount(), 0);
    // A row count of 0 does not prove that the list exists. The stored record does: it has to
    // change once the list is taken away.
    const std::string withRows = hbtest::UnitRecord(*table, hbtest::kBinary);
    table->SetRows(nullptr);
    EXPECT_NE(hbtest::UnitRecord(*table, hbtest::kBinary), withRows) << "the stored record marks the empty row list";
}
