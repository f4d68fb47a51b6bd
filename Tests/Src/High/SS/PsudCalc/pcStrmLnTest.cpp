// Length-prefixed lines: round trips, the buffer limit on both sides, and cut lines.
#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Lines are stored as a count, a line feed and then the characters. A line feed inside the text is
// therefore no end mark, and an empty line still takes a place of its own. The third line fills
// the limit of 2000 exactly.
TEST(StreamReadLine, LinesKeepLineFeedsAndEmptyLinesRoundTrip)
{
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        zpcStreamReadLine lines(err, out, 2000);
        lines.WriteLine(err, "two\nlines");
        lines.WriteLine(err, "");
        lines.WriteLine(err, std::string(2000, 'w').c_str());
        // The writer is flushed and gone before a second stream reads the same file.
        out.Flush();
    }
    ASSERT_TRUE(err.IsOK());
    zouMemFileIStream in(err, file, zosStream::kText);
    zpcStreamReadLine lines(err, in, 2000);
    const zpString a = lines.ReadLine(err);
    const zpString b = lines.ReadLine(err);
    const zpString c = lines.ReadLine(err);
    ASSERT_TRUE(err.IsOK()) << "the end of the stream right after the last character is no error";
    EXPECT_EQ(std::string(a.GetText()), "two\nlines");
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(c.GetLength(), 2000u);
}

// One character more than the 2000 passed to the reader and writer goes through in both
// directions.
TEST(StreamReadLine, CountedLinesAreBoundedByTheirLengthNotByTheBuffer)
{
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        zpcStreamReadLine(err, out, 2000).WriteLine(err, std::string(2001, 'x').c_str());
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        out.Flush();
    }
    zpError readErr(0);
    zouMemFileIStream in(readErr, file, zosStream::kText);
    const zpString text = zpcStreamReadLine(readErr, in, 2000).ReadLine(readErr);
    EXPECT_TRUE(readErr.IsOK()) << readErr.GetCode();
    EXPECT_EQ(text.GetLength(), 2001u);

    // More than a 16-bit length can say is refused and writes nothing.
    zouMemFile big;
    // 70000 is above 65535, the largest number 16 bits hold.
    zpError tooLong(0);
    {
        zouMemFileOStream out(tooLong, big, zosStream::kText);
        zpcStreamReadLine(tooLong, out, 2000).WriteLine(tooLong, std::string(70000, 'y').c_str());
        out.Flush();
    }
    EXPECT_EQ(tooLong.GetCode(), 120);
    // Zero bytes means the length is checked before anything goes out; not even the count is left
    // behind.
    EXPECT_EQ(big.GetLength(), 0u);

    // A null text has an error code of its own, 6 and not the 120 of a line that is too long.
    zpError nullText(0);
    zouMemFileOStream out(nullText, file, zosStream::kText);
    zpcStreamReadLine(nullText, out, 2000).WriteLine(nullText, nullptr);
    EXPECT_EQ(nullText.GetCode(), 6);
}

TEST(StreamReadLine, ANulByteOfACountedLineAddsNothing)
{
    zouMemFile file;
    zpError err(0);
    // The count 3 covers a, the NUL and b. The size 6 is written out because a length taken from
    // the text would stop at the NUL; it includes the closing NUL of the literal, which lies
    // behind the counted characters.
    const char stored[] = "3\na\0b";
    file.Write(err, stored, 6);
    zouMemFileIStream in(err, file, zosStream::kText);
    const zpString text = zpcStreamReadLine(err, in, 2000).ReadLine(err);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_STREQ(text.GetText(), "ab");
}

TEST(StreamReadLine, CutLinesAreErrors)
{
    // The first promises five characters and has three, the second ends right after its count, and
    // the third has no count at all.
    for (const char* stored : {"5\nabc", "5", "x\nabc"}) {
        zouMemFile file;
        zpError err(0);
        file.Write(err, stored, static_cast<uint32_t>(std::string(stored).size()));
        zouMemFileIStream in(err, file, zosStream::kText);
        zpString text;
        // Filled beforehand, so that an empty text afterwards can only come from what ReadLine
        // returned.
        text.Assign("earlier");
        text = zpcStreamReadLine(err, in, 2000).ReadLine(err);
        EXPECT_TRUE(err.IsError()) << stored;
        EXPECT_TRUE(text.IsEmpty()) << stored;
        // A line cut short inside its characters is the stream's own end of stream.
        if (std::string(stored) == "5\nabc") {
            EXPECT_EQ(err.GetCode(), 146) << stored;
        }
    }
}

// With the stream already failed the reader takes its status and reads nothing.
TEST(StreamReadLine, AFailedStreamIsTheReadersError)
{
    zouMemFile file;
    zpError err(0);
    zouMemFileIStream in(err, file, zosStream::kText);
    unsigned char c = 0;
    in >> c;  // nothing there: the stream fails
    ASSERT_TRUE(in.GetStatus().IsError());
    zpError taken(0);
    // Constructing the reader is enough to put the stream's code into taken; no read has been
    // tried yet.
    zpcStreamReadLine reader(taken, in, 2000);
    EXPECT_EQ(taken.GetCode(), in.GetStatus().GetCode());
    EXPECT_TRUE(reader.ReadTextLine(taken).IsEmpty());
}

} // namespace
