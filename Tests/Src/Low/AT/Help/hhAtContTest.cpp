// Help content elements: their layout, binding against the block, expanding plain and coded texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/Help/hhCmprss.h"
#include "Tests/Src/Low/AT/Help/hhTreeBlock.h"

namespace {

using Block = std::vector<uint8_t>;

// Low byte first, so 277 (0x115) is written as the hex bytes 15 01 00 00.
void Put32(Block& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An element: L, U, the seven counts when L is 255 or more, the text.
Block Element(const std::string& text, uint32_t expanded, uint16_t countBase = 0)
{
    Block b;
    Put32(b, static_cast<uint32_t>(text.size()));
    Put32(b, expanded);
    // The seven counts are 16-bit values between the two lengths and the text, 14 bytes in all.
    // Their high byte is written as 0, so countBase + 6 has to stay below 256.
    if (text.size() >= 255)
        for (uint16_t i = 0; i < 7; ++i) {
            b.push_back(static_cast<uint8_t>(countBase + i));
            b.push_back(0);
        }
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

std::string Text(const zhhAttContent& c)
{
    return std::string(c.GetExpandedText().begin(), c.GetExpandedText().end());
}

}  // namespace

TEST(HelpContentElement, ShortAndLongLayouts)
{
    // 254 is the longest text stored without counts: 4 + 4 + 254 = 262 bytes, with the text at 8.
    const Block shortOne = Element(std::string(254, 's'), 254);
    zhhAttContent element;
    element.SetData(shortOne.data(), static_cast<uint32_t>(shortOne.size()));
    EXPECT_EQ(element.GetSize(), 262u);
    EXPECT_EQ(element.GetTextOffset(), 8u);
    EXPECT_TRUE(element.FitsBlock());

    // One more byte brings in the counts: the text moves to 8 + 14 = 22 and the size is 22 + 255 =
    // 277. Base 10 gives the counts 10 to 16.
    const Block longOne = Element(std::string(255, 'l'), 255, 10);
    element.SetData(longOne.data(), static_cast<uint32_t>(longOne.size()));
    EXPECT_EQ(element.GetSize(), 277u);
    EXPECT_EQ(element.GetTextOffset(), 22u);
    uint16_t counts[7];
    element.GetUnitCounts(counts);
    EXPECT_EQ(counts[0], 10);
    EXPECT_EQ(counts[6], 16);
    zpError error(0);
    // Without a code the text is taken as plain. Getting back nothing but 'l' shows that the copy
    // starts behind the counts and not at 8.
    element.Expand(error, nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Text(element), std::string(255, 'l'));
}

TEST(HelpContentElement, PlainTextIsTheStoredBytes)
{
    // U says more than L: only the stored bytes are the text.
    const Block b = Element("Box 1 wages", 500);
    zhhAttContent element;
    element.SetData(b.data(), static_cast<uint32_t>(b.size()));
    zpError error(0);
    element.Expand(error, nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_TRUE(element.IsExpanded());
    EXPECT_EQ(Text(element), "Box 1 wages");
}

TEST(HelpContentElement, PlainTextStopsAtTheExpandedLength)
{
    // 3 cuts the 11 stored bytes short, 0 gives an empty text that still counts as expanded, and
    // 11 takes them all.
    const struct {
        uint32_t expanded;
        const char* text;
    } cases[] = {{3, "Box"}, {0, ""}, {11, "Box 1 wages"}};
    const Block b = Element("Box 1 wages", 0);
    for (const auto& c : cases) {
        Block element = b;
        // Only U, in bytes 4 to 7, is replaced; L stays 11.
        for (int i = 0; i < 4; ++i)
            element[4 + i] = static_cast<uint8_t>(c.expanded >> (8 * i));
        zhhAttContent content;
        content.SetData(element.data(), static_cast<uint32_t>(element.size()));
        zpError error(0);
        content.Expand(error, nullptr);
        EXPECT_EQ(error.GetCode(), 0) << c.expanded;
        EXPECT_TRUE(content.IsExpanded()) << c.expanded;
        EXPECT_EQ(Text(content), c.text) << c.expanded;
    }
}

TEST(HelpContentElement, CodedTextDecodesToItsLength)
{
    const Block tree = hhtest::Tree(0, {{65, 66}}, 0);  // one node over 'A' (1) and 'B' (0)
    zpError error(0);
    zhhAttCompression code(error, tree.data(), static_cast<uint32_t>(tree.size()), nullptr);
    ASSERT_EQ(error.GetCode(), 0);
    // 0xA0 is 1010 0000, read from the top bit: 1, 0, 1 give A, B, A. The other five bits are
    // ignored because U is 3.
    const Block b = Element("\xA0", 3);
    zhhAttContent element;
    element.SetData(b.data(), static_cast<uint32_t>(b.size()));
    element.Expand(error, &code);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Text(element), "ABA");

    const Block tooLong = Element("\xA0", 9);  // the bits run out first
    // The element was expanded successfully just before, so this also checks that IsExpanded does
    // not carry over to a new text that fails.
    element.SetData(tooLong.data(), static_cast<uint32_t>(tooLong.size()));
    element.Expand(error, &code);
    EXPECT_EQ(error.GetCode(), 11315);
    EXPECT_FALSE(element.IsExpanded());
}

TEST(HelpContentElement, ElementsCutShortAreRefused)
{
    const Block b = Element(std::string(300, 'x'), 300, 1);
    // The whole element is 8 + 14 + 300 = 322 bytes, so the cuts fall in the lengths, the counts
    // and the text.
    for (size_t cut = 0; cut < b.size(); ++cut) {
        zhhAttContent element;
        element.SetData(b.data(), static_cast<uint32_t>(cut));
        EXPECT_FALSE(element.FitsBlock()) << cut;
        zpError error(0);
        element.Expand(error, nullptr);
        EXPECT_EQ(error.GetCode(), 11315) << cut;
        uint16_t counts[7];
        // The stored first count is 1, so a 0 shows that no counts are given for an element that
        // does not fit, even where the cut leaves them whole.
        element.GetUnitCounts(counts);
        EXPECT_EQ(counts[0], 0);
    }
    // A huge expanded length is refused before anything is allocated.
    const Block tree = hhtest::Tree(0, {{65, 66}}, 0);
    zpError error(0);
    zhhAttCompression code(error, tree.data(), static_cast<uint32_t>(tree.size()), nullptr);
    // One stored byte has eight bits, and with this tree a bit yields one character, so this
    // length can never be reached.
    const Block huge = Element("\xA0", 0xFFFFFFF0u);
    zhhAttContent element;
    element.SetData(huge.data(), static_cast<uint32_t>(huge.size()));
    element.Expand(error, &code);
    EXPECT_EQ(error.GetCode(), 11315);
}
