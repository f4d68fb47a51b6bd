// Length-prefixed lines: round trips, the buffer limit on both sides, and cut lines.
#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

TEST(StreamReadLine, LinesKeepLineFeedsAndEmptyLinesRoundTrip)
{
    zouMemFile file;
    zpError err(0);
    const zpcStreamReadLine lines(2000);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        lines.WriteLine(err, out, "two\nlines");
        lines.WriteLine(err, out, "");
        lines.WriteLine(err, out, std::string(2000, 'w').c_str());
        out.Flush();
    }
    ASSERT_TRUE(err.IsOK());
    zouMemFileIStream in(err, file, zosStream::kText);
    zpString a, b, c;
    lines.ReadLine(err, in, a);
    lines.ReadLine(err, in, b);
    lines.ReadLine(err, in, c);
    ASSERT_TRUE(err.IsOK()) << "the end of the stream right after the last character is no error";
    EXPECT_EQ(std::string(a.GetText()), "two\nlines");
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(c.GetLength(), 2000u);
}

TEST(StreamReadLine, CountedLinesAreBoundedByTheirLengthNotByTheBuffer)
{
    zouMemFile file;
    zpError err(0);
    const zpcStreamReadLine lines(2000);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        lines.WriteLine(err, out, std::string(2001, 'x').c_str());
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        out.Flush();
    }
    zpError readErr(0);
    zouMemFileIStream in(readErr, file, zosStream::kText);
    zpString text;
    lines.ReadLine(readErr, in, text);
    EXPECT_TRUE(readErr.IsOK()) << readErr.GetCode();
    EXPECT_EQ(text.GetLength(), 2001u);

    // More than a 16-bit length can say is refused and writes nothing.
    zouMemFile big;
    zpError tooLong(0);
    {
        zouMemFileOStream out(tooLong, big, zosStream::kText);
        lines.WriteLine(tooLong, out, std::string(70000, 'y').c_str());
        out.Flush();
    }
    EXPECT_EQ(tooLong.GetCode(), 120);
    EXPECT_EQ(big.GetLength(), 0u);

    zpError nullText(0);
    zouMemFileOStream out(nullText, file, zosStream::kText);
    lines.WriteLine(nullText, out, nullptr);
    EXPECT_EQ(nullText.GetCode(), 6);
}

TEST(StreamReadLine, ANulByteOfACountedLineAddsNothing)
{
    zouMemFile file;
    zpError err(0);
    const char stored[] = "3\na\0b";
    file.Write(err, stored, 6);
    zouMemFileIStream in(err, file, zosStream::kText);
    zpString text;
    zpcStreamReadLine(2000).ReadLine(err, in, text);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_STREQ(text.GetText(), "ab");
}

TEST(StreamReadLine, CutLinesAreErrors)
{
    for (const char* stored : {"5\nabc", "5", "x\nabc"}) {
        zouMemFile file;
        zpError err(0);
        file.Write(err, stored, static_cast<uint32_t>(std::string(stored).size()));
        zouMemFileIStream in(err, file, zosStream::kText);
        zpString text;
        text.Assign("earlier");
        zpcStreamReadLine(2000).ReadLine(err, in, text);
        EXPECT_TRUE(err.IsError()) << stored;
        EXPECT_TRUE(text.IsEmpty()) << stored;
    }
}

} // namespace
