// The help phrase glossary: adding, the stored blocks, swapped blocks, growth limits and damaged blocks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/AT/HyperHlp/hhGloss.h"

namespace {

using Block = std::vector<uint8_t>;

std::string Phrase(const zhhGlossary& glossary, uint16_t index)
{
    uint16_t length = 0;
    const char* text = glossary.GetPhrase(index, length);
    return text != nullptr ? std::string(text, length) : std::string("<none>");
}

void Fill(zhhGlossary& glossary, const std::vector<std::string>& phrases)
{
    zpError error(0);
    for (const std::string& p : phrases)
        glossary.Add(error, p.data(), static_cast<uint16_t>(p.size()));
    EXPECT_EQ(error.GetCode(), 0);
}

void SwapWord(Block& b, size_t at)
{
    std::swap(b[at], b[at + 1]);
}

// Uses a fresh error object per call and returns only its code, so one refused load cannot colour
// the next.
Error_t_t Load(zhhGlossary& glossary, const Block& header, const Block& text, bool swap = false)
{
    zpError error(0);
    glossary.LoadFromBuffers(error, header.data(), static_cast<uint32_t>(header.size()), text.data(),
                             static_cast<uint32_t>(text.size()), swap);
    return error.GetCode();
}

// Writes the low byte first, the order in which an unswapped block is read.
void PutWord(Block& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TEST(HelpGlossary, AddsPhrasesAndGrows)
{
    // Both capacities are deliberately too small: the four phrases need 33 text bytes against 20
    // and four offset slots against 2, so both tables have to grow.
    zhhGlossary glossary(20, 10, 2, 2);
    Fill(glossary, {"", "the form", "Box 12 codes", "x"});
    EXPECT_EQ(glossary.GetPhraseCount(), 4);
    EXPECT_EQ(Phrase(glossary, 0), "");
    EXPECT_EQ(Phrase(glossary, 1), "the form");
    EXPECT_EQ(Phrase(glossary, 2), "Box 12 codes");
    EXPECT_EQ(Phrase(glossary, 4), "<none>");
    // An empty phrase is its length word and the zero byte.
    const Block text = glossary.GetTextBlock();
    EXPECT_EQ(Block(text.begin(), text.begin() + 3), (Block{0, 0, 0}));
    // A phrase costs its length plus three bytes, for the length word and the closing zero: "the
    // form" has 8 characters and takes 11, "Box 12 codes" has 12 and takes 15.
    EXPECT_EQ(glossary.GetTextUsed(), 3 + 11 + 15 + 4);
    EXPECT_GE(glossary.GetTextCapacity(), glossary.GetTextUsed());
    // Two slots plus one growth step of 2.
    EXPECT_EQ(glossary.GetOffsetCapacity(), 4);
    glossary.Compact();
    EXPECT_EQ(glossary.GetTextCapacity(), glossary.GetTextUsed());
    glossary.Clear();
    EXPECT_EQ(glossary.GetPhraseCount(), 0);
    zpError error(0);
    glossary.Add(error, "again", 5);
    EXPECT_EQ(Phrase(glossary, 0), "again");
}

TEST(HelpGlossary, StoredBlocksLoadBackPlainAndSwapped)
{
    zhhGlossary source(20, 10, 2, 2);
    Fill(source, {"alpha", "", "gamma delta"});
    const Block header = source.GetHeaderBlock();
    const Block text = source.GetTextBlock();
    zhhGlossary plain(0, 0, 0, 0);
    ASSERT_EQ(Load(plain, header, text), 0);
    for (uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(Phrase(plain, i), Phrase(source, i));

    Block swappedHeader = header;
    // The header consists of words throughout, including the offset table, so it can be swapped
    // pair by pair.
    for (size_t at = 0; at < swappedHeader.size(); at += 2)
        SwapWord(swappedHeader, at);
    Block swappedText = text;
    for (size_t at = 0; at < swappedText.size();) {
        // The length must be read before its bytes are swapped, as it gives the way to the next
        // entry. Characters stay as they are. For these phrases the position goes 0, 8, 11, 25,
        // and 25 is the end.
        const size_t length = swappedText[at] | (swappedText[at + 1] << 8);
        SwapWord(swappedText, at);
        at += 2 + length + 1;
    }
    zhhGlossary swapped(0, 0, 0, 0);
    ASSERT_EQ(Load(swapped, swappedHeader, swappedText, true), 0);
    for (uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(Phrase(swapped, i), Phrase(source, i));
    // Loading turns the length words round, so the block held in memory matches the unswapped
    // source.
    EXPECT_EQ(swapped.GetTextBlock(), text);
    // The swapped length word of "alpha" as it is stored.
    EXPECT_EQ(Block(swappedText.begin(), swappedText.begin() + 2), (Block{0, 5}));
}

TEST(HelpGlossary, AnEmptyHeaderKeepsItsSlots)
{
    // Sixteen bytes of fixed words, then two bytes for each offset slot: 22 bytes for three slots.
    Block header(16 + 2 * 3, 0);
    PutWord(header, 8, 3);  // three slots, no phrase
    // An offset far outside the empty text. It does no harm because the phrase count is 0 and
    // unused slots are not checked.
    PutWord(header, 16, 77);
    zhhGlossary glossary(0, 0, 0, 0);
    EXPECT_EQ(Load(glossary, header, Block()), 0);
    EXPECT_EQ(glossary.GetPhraseCount(), 0);
    EXPECT_EQ(glossary.GetOffsetCapacity(), 3);
    EXPECT_EQ(glossary.GetTextUsed(), 0);
    EXPECT_EQ(Phrase(glossary, 0), "<none>");
}

TEST(HelpGlossary, TheOffsetTableStopsAt32767Phrases)
{
    // 32760 phrases that all name one empty entry, growth 25.
    const uint16_t slots = 32760;
    // Starting just below the limit by loading a block avoids thousands of Add calls. The text
    // block is only three bytes, shared by the phrases, and the announced capacity of 60000 leaves
    // room for what is added.
    Block header(16 + 2 * slots, 0);
    PutWord(header, 0, 60000);
    PutWord(header, 2, 3);
    PutWord(header, 6, 100);
    PutWord(header, 8, slots);
    PutWord(header, 10, slots);
    PutWord(header, 14, 25);
    for (size_t i = 0; i < slots; ++i)
        PutWord(header, 16 + 2 * i, 2);
    // An offset names the first character, after the length word, so the entry at the start of the
    // text has offset 2.
    zhhGlossary glossary(0, 0, 0, 0);
    ASSERT_EQ(Load(glossary, header, Block{0, 0, 0}), 0);
    zpError error(0);
    for (int i = 0; i < 7; ++i)
        glossary.Add(error, "", 0);
    EXPECT_EQ(error.GetCode(), 0);
    // A full growth step would give 32760 + 25 = 32785 slots. The step is cut to 32767, which is
    // exactly enough for the seven additions.
    EXPECT_EQ(glossary.GetOffsetCapacity(), 32767);
    EXPECT_EQ(glossary.GetPhraseCount(), 32767);
    glossary.Add(error, "", 0);
    EXPECT_EQ(error.GetCode(), 2);
    EXPECT_EQ(glossary.GetPhraseCount(), 32767);
}

TEST(HelpGlossary, TheTextStopsAt65535Bytes)
{
    zhhGlossary glossary(0, 0, 4, 4);
    zpError error(0);
    const std::string big(40000, 'p');
    glossary.Add(error, big.data(), 40000);
    EXPECT_EQ(error.GetCode(), 0);
    // The first phrase takes 40003 bytes and this one would take 30003. The refusal must leave the
    // count and the used size as they were.
    glossary.Add(error, big.data(), 30000);  // would need 70006 bytes
    EXPECT_EQ(error.GetCode(), 2);
    EXPECT_EQ(glossary.GetPhraseCount(), 1);
    EXPECT_EQ(glossary.GetTextUsed(), 40003);
}

TEST(HelpGlossary, DamagedBlocksAreRefused)
{
    zhhGlossary source(20, 10, 2, 2);
    Fill(source, {"alpha", "beta"});
    const Block header = source.GetHeaderBlock();
    const Block text = source.GetTextBlock();
    struct Case {
        const char* name;
        Block header;
        Block text;
        bool swap;
    };
    std::vector<Case> cases;
    // Covers an empty header up to one that lacks its last byte; the text gets the same treatment
    // below.
    for (size_t cut = 0; cut < header.size(); ++cut)
        cases.push_back({"header cut", Block(header.begin(), header.begin() + cut), text, false});
    for (size_t cut = 0; cut < text.size(); ++cut)
        cases.push_back({"text cut", header, Block(text.begin(), text.begin() + cut), false});
    Block moreThanSlots = header;
    PutWord(moreThanSlots, 10, 9);
    cases.push_back({"more phrases than slots", moreThanSlots, text, false});
    Block usedAboveCapacity = header;
    // The source capacity is 20, so a used size of 60000 contradicts the header itself.
    PutWord(usedAboveCapacity, 2, 60000);
    cases.push_back({"used above capacity", usedAboveCapacity, text, false});
    Block offsetOutside = header;
    // Byte 18 is the second offset slot, and 500 lies far beyond the 15 bytes of text.
    PutWord(offsetOutside, 18, 500);
    cases.push_back({"offset outside the text", offsetOutside, text, false});
    Block offsetZero = header;
    // With offset 0 the length word would have to start two bytes before the text.
    PutWord(offsetZero, 16, 0);
    cases.push_back({"offset before any length word", offsetZero, text, false});
    Block longLength = text;
    PutWord(longLength, 0, 900);
    cases.push_back({"length beyond the text", header, longLength, false});
    // Sound blocks read with the wrong byte order. The error can show in the header already: the
    // slot count 2 reads as 512, which would need 1040 header bytes where there are 20.
    cases.push_back({"swapped length beyond the text", header, text, true});
    for (const Case& c : cases) {
        zhhGlossary glossary(0, 0, 0, 0);
        EXPECT_EQ(Load(glossary, c.header, c.text, c.swap), 11315) << c.name << " " << c.header.size() << "/"
                                                                   << c.text.size();
        // A refused load must not leave phrases behind that GetPhrase could then hand out.
        EXPECT_EQ(glossary.GetPhraseCount(), 0) << c.name;
    }
}
