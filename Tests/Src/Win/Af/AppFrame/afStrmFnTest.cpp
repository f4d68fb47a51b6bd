/*
 * Pins down the stored form of short texts and form ids: one length byte, then that many
 * characters, with a lone zero byte for an empty one. Written runs a writer on a memory stream and
 * returns the bytes; ReadFrom runs a reader on given bytes through a zosStreamByteSwapper. Both
 * keep errors of their own setup in a separate zpError, so a test sees only the result of the
 * function it checks. Most expectations are literal bytes, so writer and reader cannot change the
 * format together unnoticed.
 */
#include "Src/Win/Af/AppFrame/afStrmFn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <class Write>
Bytes Written(Write write, zpError& result)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    write(out, result);
    // Must come before the target is read, or bytes still held by the stream could be missing.
    out.Flush();
    Bytes bytes;
    // Without a target the result is empty, the same as when nothing was written.
    if (zosExpandableBuffer* target = out.GetTarget())
        bytes.assign(target->GetData(), target->GetData() + target->GetLength());
    return bytes;
}

Bytes WrittenText(const std::string& text, zpError& result)
{
    return Written(
        [&](zosStream& out, zpError& r) {
            zpError e(0);
            zpString s(e, text.c_str());
            ztbWriteString(r, out, s);
        },
        result);
}

Bytes WrittenId(const char* text, zpError& result)
{
    return Written([&](zosStream& out, zpError& r) { ztbWriteFormID(r, out, zctFormID(text)); }, result);
}

// Runs read over a processor on bytes; the position after it into position.
template <class Read>
zpError ReadFrom(Bytes bytes, Read read, uint32_t* position = nullptr)
{
    zpError e(0);
    // The stream reads from the by-value parameter, which lives until this function returns.
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor(e, in, false);
    zpError result;
    read(result, processor);
    // Taken after a failed read too, which shows how far the reader got.
    if (position)
        *position = processor.GetPosition();
    return result;
}

zpError ReadText(Bytes bytes, std::string& text)
{
    zpError e(0);
    // A starting text that is not empty tells "left alone" from "read as empty".
    zpString s(e, "unchanged");
    zpError result = ReadFrom(bytes, [&](zpError& r, zosStreamProcessor& in) { ztbReadString(r, in, s); });
    text = s.GetText();
    return result;
}

zpError ReadId(Bytes bytes, std::string& chars, uint32_t* position = nullptr)
{
    zctFormID id("OLD");
    zpError result = ReadFrom(bytes, [&](zpError& r, zosStreamProcessor& in) { ztbReadFormID(r, in, id); }, position);
    // Takes all eight characters, so the padding blanks are compared as well.
    chars.assign(id.GetChars(), 8);
    return result;
}

TEST(StreamTexts, AnEmptyTextIsTheSingleByteZeroAndReadsBackEmpty)
{
    zpError result;
    Bytes bytes = WrittenText("", result);
    EXPECT_EQ(result.GetCode(), 0);
    EXPECT_EQ(bytes, Bytes{0});
    std::string text;
    EXPECT_EQ(ReadText(bytes, text).GetCode(), 0);
    EXPECT_EQ(text, "");
}

TEST(StreamTexts, TextsUpTo255CharactersRoundTrip)
{
    for (size_t length : {1u, 17u, 254u, 255u}) {
        std::string original;
        for (size_t i = 0; i < length; ++i)
            original += static_cast<char>('a' + i % 26);
        zpError result;
        Bytes bytes = WrittenText(original, result);
        ASSERT_EQ(result.GetCode(), 0) << length;
        ASSERT_EQ(bytes.size(), length + 1);
        EXPECT_EQ(bytes[0], length);
        std::string text;
        EXPECT_EQ(ReadText(bytes, text).GetCode(), 0) << length;
        EXPECT_EQ(text, original);
    }
}

TEST(StreamTexts, ATextOver255CharactersIsRefusedAndNothingIsWritten)
{
    zpError result;
    Bytes bytes = WrittenText(std::string(256, 'x'), result);
    // 256 does not fit in the length byte, and the refusal comes before that byte is written.
    EXPECT_EQ(result.GetCode(), 6);
    EXPECT_TRUE(bytes.empty());
}

TEST(StreamTexts, AStreamThatEndsEarlyReports146)
{
    struct Case {
        const char* damage;
        Bytes bytes;
    };
    const Case cases[] = {
        {"nothing at all", {}},
        {"ends after the length byte", {3}},
        {"two of three characters", {3, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        std::string text;
        zpError result = ReadText(c.bytes, text);
        // When some characters are there but too few, either code is accepted; only a text with
        // none after its length is pinned to 146, below.
        EXPECT_TRUE(result.GetCode() == 146 || result.GetCode() == 120) << c.damage << ": " << result.GetCode();
        EXPECT_NE(text, "ab") << c.damage;
    }
    std::string text;
    EXPECT_EQ(ReadText({3}, text).GetCode(), 146);
}

TEST(StreamTexts, TwoTextsFollowEachOther)
{
    zpError result;
    Bytes bytes = Written(
        [](zosStream& out, zpError& r) {
            zpError e(0);
            zpString a(e, "Acme"), b(e, "");
            ztbWriteString(r, out, a);
            ztbWriteString(r, out, b);
            ztbWriteString(r, out, a);
        },
        result);
    // The empty text takes one byte, so the third starts right after it: 5 + 1 + 5 bytes.
    EXPECT_EQ(bytes, (Bytes{4, 'A', 'c', 'm', 'e', 0, 4, 'A', 'c', 'm', 'e'}));
}

TEST(StreamFormIds, ABlankIdIsTheByteZeroAndReadsBackAsEightBlanks)
{
    zpError result;
    Bytes bytes = WrittenId("", result);
    EXPECT_EQ(result.GetCode(), 0);
    EXPECT_EQ(bytes, Bytes{0});
    std::string chars;
    EXPECT_EQ(ReadId(bytes, chars).GetCode(), 0);
    EXPECT_EQ(chars, "        ");
}

TEST(StreamFormIds, IdsAreStoredUpToTheirFirstBlankAndReadUpperCased)
{
    zpError result;
    // The id is padded to eight characters in memory, but only the three before the first blank
    // are stored. An id of eight has no blank and is stored whole.
    EXPECT_EQ(WrittenId("W2C", result), (Bytes{3, 'W', '2', 'C'}));
    EXPECT_EQ(WrittenId("W3SUMMRY", result), (Bytes{8, 'W', '3', 'S', 'U', 'M', 'M', 'R', 'Y'}));
    std::string chars;
    EXPECT_EQ(ReadId({2, 'w', '2'}, chars).GetCode(), 0);
    EXPECT_EQ(chars, "W2      ");
    EXPECT_EQ(ReadId({8, 'W', '3', 'S', 'U', 'M', 'M', 'R', 'Y'}, chars).GetCode(), 0);
    EXPECT_EQ(chars, "W3SUMMRY");
}

TEST(StreamFormIds, AStoredLengthAbove8IsRefusedWithoutReadingTheCharacters)
{
    std::string chars;
    uint32_t position = 0;
    EXPECT_EQ(ReadId({9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}, chars, &position).GetCode(), 120);
    EXPECT_EQ(chars, "OLD     ");
    // Only the length byte was consumed, and the id keeps its old value.
    EXPECT_EQ(position, 1u);
}

TEST(StreamFormIds, AnIdCutShortReportsTheEndOfTheStream)
{
    std::string chars;
    EXPECT_EQ(ReadId({5, 'W', '2'}, chars).GetCode() != 0, true);
    EXPECT_EQ(ReadId({4}, chars).GetCode(), 146);
}

} // namespace
