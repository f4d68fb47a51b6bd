/*
 * Stores texts in compressed form and reads them back, first through a template and attributes,
 * then on a part bound to raw bytes. A stored text is a 4-byte length, low byte first, followed by
 * that many compressed bytes. Decompressing an unbound part succeeds and changes nothing; after a
 * length error or a cut-off stream the caller's text also stays as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class CompressedTexts : public fvtest::TemplateFiles {};

std::string LongText()
{
    std::string text;
    for (int i = 0; i < 1500; ++i)  // about 45 KB: one block of the compressed stream
        text += "<entry key=\"k" + std::to_string(i % 37) + "\">value</entry>\n";
    return text;
}

TEST_F(CompressedTexts, RoundTripThroughATemplate)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(R"(<template><home group="1">
      <compressed id="5017">short text</compressed>
      <compressed id="5018"></compressed>
      <compressedList id="5019"><text>first</text><text>second</text><text></text></compressedList>
    </home></template>)",
                                message))
        << message;
    tbEncode::Bytes big;
    ASSERT_TRUE(tbEncode::Compressed(LongText(), big).IsOK());
    builder.AddResource(5016, 1, big);
    auto set = FormSet(Write("c.tpl", builder), {1});

    std::string text = "untouched";
    zctAttCompressedString shortText(set.get(), 5017);
    ASSERT_TRUE(shortText.Load().IsOK());
    ASSERT_TRUE(shortText.GetText(text).IsOK());
    EXPECT_EQ(text, "short text");

    zctAttCompressedString empty(set.get(), 5018);
    ASSERT_TRUE(empty.Load().IsOK());
    // An empty stored text is still a result: it replaces the old content, unlike an unbound part.
    ASSERT_TRUE(empty.GetText(text).IsOK());
    EXPECT_EQ(text, "");

    zctAttCompressedString large(set.get(), 5016);
    ASSERT_TRUE(large.Load().IsOK());
    EXPECT_LT(large.GetDataSize(), LongText().size() / 4);  // it really is compressed
    ASSERT_TRUE(large.GetText(text).IsOK());
    EXPECT_EQ(text.size(), LongText().size());
    EXPECT_TRUE(text == LongText());

    zctAttCompressedStringList list(set.get(), 5019);
    ASSERT_TRUE(list.Load().IsOK());
    ASSERT_TRUE(list.GetTextAt(1, text).IsOK());
    EXPECT_EQ(text, "second");
    text = "kept";
    EXPECT_TRUE(list.GetTextAt(4, text).IsOK());  // beyond the count: nothing happens
    EXPECT_EQ(text, "kept");
    // With three texts stored, index 3 is an error while index 4 above returned without one.
    EXPECT_EQ(list.GetTextAt(3, text).GetCode(), 5);
    std::vector<std::string> all;
    // The walk hands out the empty third text too, so the end has to be told by the return value.
    while (list.GetNextText(text))
        all.push_back(text);
    EXPECT_EQ(all, (std::vector<std::string>{"first", "second", ""}));
}

TEST(CompressedPart, SizesAndBounds)
{
    zctAttCompressedStringPart part;
    EXPECT_EQ(part.GetSize(), 1u);
    std::string text = "untouched";
    EXPECT_TRUE(part.Decompress(text).IsOK());  // nothing bound
    EXPECT_EQ(text, "untouched");

    std::vector<uint8_t> stored = {3, 0, 0, 0, 1, 2, 3};
    part.SetData(stored.data(), uint32_t(stored.size()));
    // 4 + 3: the size comes from the length field, and the payload need not be valid compressed
    // data.
    EXPECT_EQ(part.GetSize(), 7u);

    // A length past the block, and one above the limit.
    const uint8_t past[] = {200, 0, 0, 0, 1, 2};
    part.SetData(past, sizeof past);
    EXPECT_EQ(part.Decompress(text).GetCode(), 120);
    const uint8_t huge[] = {0x01, 0x28, 0x6B, 0xEE};  // 4,000,000,001
    // This block is also too short for its length, but 149 comes back, so the limit is checked
    // before the bounds.
    part.SetData(huge, sizeof huge);
    zpError e = part.Decompress(text);
    ASSERT_EQ(e.GetCode(), 149);
    EXPECT_EQ(e.GetException()->GetLine(), 127u);
    EXPECT_EQ(text, "untouched");
}

TEST(CompressedPart, DamagedBytesAreAnErrorNotACrash)
{
    zctAttCompressedStringPart part;
    std::vector<uint8_t> compressed;
    ASSERT_TRUE(part.Compress("hello hello hello hello", compressed).IsOK());
    std::vector<uint8_t> stored = {uint8_t(compressed.size()), 0, 0, 0};
    stored.insert(stored.end(), compressed.begin(), compressed.end());
    part.SetData(stored.data(), uint32_t(stored.size()));
    std::string text;
    ASSERT_TRUE(part.Decompress(text).IsOK());
    EXPECT_EQ(text, "hello hello hello hello");
    // Starting at 4 leaves the length intact, so each change reaches the compressed bytes.
    for (size_t i = 4; i < stored.size(); ++i) {
        std::vector<uint8_t> damaged = stored;
        damaged[i] ^= 0x5A;
        part.SetData(damaged.data(), uint32_t(damaged.size()));
        std::string out;
        part.Decompress(out);  // any result, but no crash and no overrun
    }
    std::vector<uint8_t> cut(stored.begin(), stored.end() - 2);
    // Lowering the stored length along with the data keeps the block consistent; the error must
    // then come from the shortened stream, not from the bounds check.
    cut[0] = uint8_t(compressed.size() - 2);
    part.SetData(cut.data(), uint32_t(cut.size()));
    std::string out = "kept";
    EXPECT_TRUE(part.Decompress(out).IsError());
    EXPECT_EQ(out, "kept");
}

}  // namespace
