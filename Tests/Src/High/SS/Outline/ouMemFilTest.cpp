// The paged memory file: pages, reads past the data, its streams and its stored block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

namespace {

std::vector<uint8_t> Bytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    // The step 7 is odd, so the values modulo 256 repeat only after 256 bytes: 1, 8, 15 and so on,
    // with index 37 giving 260, kept as 4. Bytes 128 apart differ by 128, so pages swapped or read
    // twice would show in a comparison.
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// The bytes a stream wrote into its own buffer.
std::string Written(zosOMStream& out)
{
    // Flushed first, so that bytes the stream still holds back are there for the reader made from
    // it.
    out.Flush();
    zosIMStream* in = out.CreateInputStream();
    std::string text;
    if (in == nullptr)
        return text;
    for (;;) {
        unsigned char c = 0;
        *in >> c;
        // The end shows only once a read has failed, so the status is tested after the read and
        // before the append; otherwise the text would gain one byte that was never written.
        if (in->GetStatus().IsError())
            break;
        text.push_back(static_cast<char>(c));
    }
    // The reader belongs to the caller of CreateInputStream and is released here.
    delete in;
    return text;
}

TEST(MemFile, WriteOfOnePageLeavesAnEmptySecondPageAndReadsBackExactly)
{
    zouMemFile file;
    zpError err(0);
    const auto bytes = Bytes(128);
    file.Write(err, bytes.data(), 128);
    ASSERT_TRUE(err.IsOK());
    // 128 bytes fill page 0 exactly, and the file has opened page 1 by then: the page count runs
    // ahead of the data, while the length stays 128.
    EXPECT_EQ(file.GetPageCount(), 2);
    EXPECT_EQ(file.GetPage(1)->GetUsed(), 0);
    EXPECT_EQ(file.GetLength(), 128u);

    file.Rewind();
    std::vector<uint8_t> back(128);
    EXPECT_EQ(file.Read(err, back.data(), 128), 128u);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(back, bytes);
    uint8_t extra = 0;
    EXPECT_EQ(file.Read(err, &extra, 1), 0u);
    EXPECT_EQ(err.GetCode(), 146);
}

TEST(MemFile, ReadAcrossPagesAndShortReadAnswersWhatWasCopied)
{
    zouMemFile file;
    zpError err(0);
    const auto bytes = Bytes(300);
    file.Write(err, bytes.data(), 100);
    // This write starts inside a page: 28 bytes finish page 0, 128 fill page 1 and 44 go to page
    // 2, hence three pages.
    file.Write(err, bytes.data() + 100, 200);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(file.GetPageCount(), 3);
    file.Rewind();
    std::vector<uint8_t> back(400);
    EXPECT_EQ(file.Read(err, back.data(), 400), 300u);
    // The error does not void the read: the 300 bytes are delivered, and the code only tells that
    // the 400 asked for were not there.
    EXPECT_EQ(err.GetCode(), 146);
    back.resize(300);
    EXPECT_EQ(back, bytes);
}

TEST(MemFile, OutputStreamEmptiesTheFileAndInputStreamReadsItBack)
{
    zouMemFile file;
    zpError err(0);
    const auto old = Bytes(50);
    file.Write(err, old.data(), 50);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        ASSERT_TRUE(err.IsOK());
        EXPECT_EQ(file.GetLength(), 0u) << "opening an output stream empties the file";
        out << static_cast<unsigned short>(4321) << static_cast<unsigned char>('\n') << "title";
        out.Flush();
        EXPECT_TRUE(out.GetStatus().IsOK());
    }
    // Text mode writes the number as digits: 4 for 4321, 1 for the line feed and 5 for the title.
    EXPECT_EQ(file.GetLength(), 10u);
    zouMemFileIStream in(err, file, zosStream::kText);
    unsigned short number = 0;
    in >> number;
    // Moves past the rest of the number's line, so that ReadLine starts at the title.
    in.SkipLine();
    char line[16] = {};
    in.ReadLine(line, sizeof line);
    EXPECT_EQ(number, 4321);
    EXPECT_STREQ(line, "title");
    unsigned char c = 0;
    in >> c;
    EXPECT_EQ(in.GetStatus().GetCode(), 146) << "reading past the data is the end of the stream";
}

TEST(MemFile, SavedEmptyFileIsLengthAndLineFeedAndLoadsWithoutPages)
{
    zouMemFile file;
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kText | zosStream::kOutput);
    file.SaveToStream(err, out);
    ASSERT_TRUE(err.IsOK());
    const std::string text = Written(out);
    EXPECT_EQ(text, std::string("0\n"));

    zouMemFile back;
    const auto old = Bytes(10);
    // The file holds data before the load, so the page count of 0 below proves that loading an
    // empty block drops the former content.
    back.Write(err, old.data(), 10);
    std::string copy = text;
    zosIMStream in(copy.data(), static_cast<uint32_t>(copy.size()), zosStream::kText | zosStream::kInput);
    back.LoadFromStream(err, in);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(back.GetPageCount(), 0);
}

TEST(MemFile, BlockRoundTripsInBothModes)
{
    for (uint32_t mode : {zosStream::kText, zosStream::kBinary}) {
        zouMemFile file;
        zpError err(0);
        const auto bytes = Bytes(2500);
        file.Write(err, bytes.data(), 2500);
        zosOMStream out(err, 512, mode | zosStream::kOutput);
        file.SaveToStream(err, out);
        ASSERT_TRUE(err.IsOK());
        std::string block = Written(out);
        if (mode == zosStream::kBinary) {
            // 2500 is 0x09C4, stored in four bytes with the high byte first, then the line feed.
            // The size 5 is passed because the literal begins with zero bytes, where a plain
            // conversion would stop.
            EXPECT_EQ(block.substr(0, 5), std::string("\x00\x00\x09\xC4\n", 5));
        }
        zosIMStream in(block.data(), static_cast<uint32_t>(block.size()), mode | zosStream::kInput);
        zouMemFile back;
        back.LoadFromStream(err, in);
        ASSERT_TRUE(err.IsOK()) << "mode " << mode;
        ASSERT_EQ(back.GetLength(), 2500u);
        std::vector<uint8_t> read(2500);
        back.Rewind();
        back.Read(err, read.data(), 2500);
        EXPECT_EQ(read, bytes);
    }
}

// Loaded through a processor, the block's values pass its hooks: a swapping one
// reads a length stored in the other byte order.
TEST(MemFile, ALoadThroughAProcessorReadsThroughItsHooks)
{
    for (bool swap : {false, true}) {
        // Read without the swap, 03 00 00 00 would announce over 50 million bytes with only three
        // following. The letters have the same order in both blocks, since data bytes are not
        // swapped.
        std::string block = swap ? std::string("\x03\x00\x00\x00\nabc", 8) : std::string("\x00\x00\x00\x03\nabc", 8);
        zosIMStream in(block.data(), static_cast<uint32_t>(block.size()), zosStream::kBinary | zosStream::kInput);
        zpError err(0);
        zosStreamByteSwapper swapper(err, in, swap);
        ASSERT_TRUE(err.IsOK());
        zouMemFile file;
        file.LoadFromStream(err, swapper);
        ASSERT_TRUE(err.IsOK()) << "swap " << swap << " code " << err.GetCode();
        ASSERT_EQ(file.GetLength(), 3u);
        char read[3] = {};
        file.Rewind();
        file.Read(err, read, 3);
        EXPECT_EQ(std::string(read, 3), "abc");
    }
}

// Damaged blocks: the load is error 120 and the file stays empty.
TEST(MemFile, DamagedBlocksAreRefusedAndLeaveTheFileEmpty)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first block announces 16 bytes and has 3; the second announces 4294967280 and has 6, so
    // the length can't be taken as an amount to reserve up front. The third has an X where the
    // line feed belongs. The last two end before the length is complete.
    const std::vector<Case> cases = {
        {"data stops before the announced length", std::string("\x00\x00\x00\x10\nabc", 8)},
        {"a huge length with a few bytes", std::string("\xFF\xFF\xFF\xF0\nabcdef", 11)},
        {"no line feed after the length", std::string("\x00\x00\x00\x02Xab", 7)},
        {"length cut short", std::string("\x00\x00", 2)},
        {"nothing at all", std::string()},
    };
    for (const Case& c : cases) {
        std::string copy = c.bytes;
        zosIMStream in(copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(copy.size()),
                       zosStream::kBinary | zosStream::kInput);
        zouMemFile file;
        zpError err(0);
        file.LoadFromStream(err, in);
        EXPECT_EQ(err.GetCode(), 120) << c.what;
        // Bytes that were there before the damage showed must not stay behind as a partly loaded
        // file.
        EXPECT_EQ(file.GetPageCount(), 0) << c.what;
    }
}

} // namespace
