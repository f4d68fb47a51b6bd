/*
 * Exercises the buffered file streams: zosIFStream for reading and zosOFStream for writing, in
 * binary and text mode. Input reports its end as status 146 together with the last byte, and a
 * failed read leaves the target variable unchanged. Output collects bytes and drains them on
 * Flush, Close or destruction, so a write error can show up later than the statement that caused
 * it. The tests therefore look at the stream's status or the result of Close, and end an output
 * stream's life before they read its file back.
 */
#include "Src/Low/P/OSFS/osFStream.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Binary mode moves values as raw bytes, high byte first, where text mode uses decimal digits.
constexpr uint32_t kBin = zosStream::kBinary;

} // namespace

TEST(ZosIFStream, EndIsReportedRightAfterTheLastByte)
{
    ScratchDir scratch;
    scratch.Write("two.dat", std::string("\x12\x34", 2));
    zpError error(0);
    // The last argument is the share mode, and 4 stands for a plain open. An output stream takes
    // the access mode in front of it.
    zosIFStream in(error, scratch.Name("two.dat").c_str(), kBin, 4);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
    unsigned short value = 0;
    in >> value;
    EXPECT_EQ(value, 0x1234);
    // The end is known as soon as the last byte is taken. A loop that runs while the status is 0
    // thus handles the last value inside its body.
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    // The 9 must survive, since a read after the end does not touch its target.
    unsigned short next = 9;
    in >> next;
    EXPECT_EQ(next, 9);
}

TEST(ZosIFStream, ValueCutShortByTheEndIsAnError)
{
    ScratchDir scratch;
    scratch.Write("short.dat", std::string("\x12\x34", 2));
    zpError error(0);
    zosIFStream in(error, scratch.Name("short.dat").c_str(), kBin, 4);
    // An int needs four bytes and the file has two. That is a truncated value and not a normal
    // end, so the code differs from 146 and the 5 stays.
    int value = 5;
    in >> value;
    EXPECT_EQ(in.GetStatus().GetCode(), zosStream::kTruncatedValue);
    EXPECT_EQ(value, 5);
}

TEST(ZosIFStream, EmptyFileIsAtTheEndAtOnce)
{
    ScratchDir scratch;
    scratch.Write("empty.dat", "");
    zpError error(0);
    zosPath path(error, scratch.Name("empty.dat").c_str());
    zosIFStream in(error, path, kBin, 4);
    ASSERT_TRUE(error.IsOK());
    // With nothing to read, the end is reported by opening alone, before the first read.
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    char c = 'q';
    in >> c;
    EXPECT_EQ(c, 'q');
}

TEST(ZosIFStream, SetPositionClearsTheEndAndPositionCountsBytesTaken)
{
    ScratchDir scratch;
    std::string data;
    // Byte i holds i & 0xFF, so a byte read back shows which position it came from.
    for (int i = 0; i < 5000; ++i)
        data += static_cast<char>(i & 0xFF);
    scratch.Write("big.dat", data);
    zpError error(0);
    zosIFStream in(error, scratch.Name("big.dat").c_str(), kBin, 4);
    unsigned char c = 0;
    for (int i = 0; i < 10; ++i)
        in >> c;
    // The position counts the ten bytes handed out, however many the stream has fetched into its
    // buffer.
    EXPECT_EQ(in.GetPosition(), 10u);
    EXPECT_EQ(in.GetFileSize(), 5000u);
    // Starts at the ten bytes already taken. The read that sets 146 still delivers a byte and is
    // counted, which gives exactly 5000.
    uint32_t count = 10;
    while (in.GetStatus().GetCode() == 0) {
        in >> c;
        ++count;
    }
    EXPECT_EQ(count, 5000u);
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    // Moving the position clears the end status; without that, the reads below would leave the
    // variable alone.
    ASSERT_TRUE(in.SetPosition(0).IsOK());
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
    in >> c;
    EXPECT_EQ(c, 0);
    ASSERT_TRUE(in.SetPosition(4097).IsOK());
    in >> c;
    // Byte 4097 holds 4097 & 0xFF, which is 1.
    EXPECT_EQ(c, 4097 & 0xFF);
    zpString name;
    ASSERT_TRUE(in.GetName(name).IsOK());
    EXPECT_EQ(name, scratch.Name("big.dat").c_str());
}

TEST(ZosIFStream, OpenFailuresComeBackInTheError)
{
    ScratchDir scratch;
    zpError error(0);
    zosIFStream in(error, scratch.Name("none.dat").c_str(), kBin, 4);
    EXPECT_EQ(error.GetCode(), 117);
    unsigned char c = 1;
    in >> c;
    EXPECT_EQ(c, 1);
    // The failure is kept in the stream's own status as well as in the caller's error, so later
    // reads do nothing.
    EXPECT_NE(in.GetStatus().GetCode(), 0);
}

TEST(ZosIFStream, NeverWrites)
{
    ScratchDir scratch;
    scratch.Write("r.dat", "abc");
    EXPECT_FALSE(zosIFStream::IsReadOnlyFile(scratch.Name("r.dat").c_str()));
    zpError error(0);
    zosIFStream in(error, scratch.Name("r.dat").c_str(), kBin, 4);
    // IsReadOnly does not mean "opened for input": it is false for this input stream on a writable
    // file.
    EXPECT_FALSE(in.IsReadOnly());
    EXPECT_EQ(in.RawWrite("x", 1).GetCode(), 30);
    EXPECT_EQ(scratch.Read("r.dat"), "abc");
}

// Writing into an input stream or reading from an output stream is error 30,
// raised by the file streams themselves, not by their base.
TEST(ZosFStream, WrongDirectionNamesTheFileStreams)
{
    ScratchDir scratch;
    scratch.Write("r.dat", "abc");
    zpError error(0);
    zosIFStream in(error, scratch.Name("r.dat").c_str(), kBin, 4);
    ASSERT_TRUE(error.IsOK());
    zosOFStream out(error, scratch.Name("w.dat").c_str(), kBin, 3, 4);
    ASSERT_TRUE(error.IsOK());
    char byte = 0;
    // The failed read returns 0 bytes and leaves error 30 in the status of the output stream,
    // which the loop below picks up.
    EXPECT_EQ(out.RawRead(&byte, 1), 0u);
    // A braced list is evaluated from left to right, so RawWrite has already failed when the
    // status of the input stream is copied.
    for (const zpError& e : {in.RawWrite("x", 1), in.GetStatus(), out.GetStatus()}) {
        EXPECT_EQ(e.GetCode(), 30);
        ASSERT_NE(e.GetException(), nullptr);
        EXPECT_STREQ(e.GetException()->GetSourceFile(), "Src/Low/P/OSFS/osFStream");
    }
}

TEST(ZosOFStream, EveryByteReachesTheFile)
{
    ScratchDir scratch;
    {
        zpError error(0);
        zosOFStream out(error, scratch.Name("o.dat").c_str(), kBin, 3, 4);
        ASSERT_TRUE(error.IsOK());
        // 3000 values of two bytes make 6000, and the int after them adds four more.
        for (int i = 0; i < 3000; ++i)
            out << static_cast<unsigned short>(i);
        EXPECT_EQ(out.GetPosition(), 6000u);
        out << 1;
        ASSERT_TRUE(out.Close().IsOK());
    }
    std::string data = scratch.Read("o.dat");
    ASSERT_EQ(data.size(), 6004u);
    // The last short is 2999, or 0x0BB7: its high byte 0x0B is at 5998 and its low byte 0xB7 at
    // 5999.
    EXPECT_EQ(static_cast<uint8_t>(data[5998]), 2999 >> 8);
    EXPECT_EQ(static_cast<uint8_t>(data[5999]), 2999 & 0xFF);
    EXPECT_EQ(data.substr(6000), std::string("\0\0\0\1", 4));
}

TEST(ZosOFStream, BufferedBytesAreWrittenWhenTheStreamGoes)
{
    ScratchDir scratch;
    {
        zpError error(0);
        zosOFStream out(error, scratch.Name("d.dat").c_str(), kBin, 3, 4);
        // There is no Close here, so the destructor at the end of the block has to write the
        // buffer out.
        out << "last bytes";
    }
    EXPECT_EQ(scratch.Read("d.dat"), "last bytes");
}

TEST(ZosOFStream, SetPositionWritesOverAndLeavesZerosInAGap)
{
    ScratchDir scratch;
    {
        zpError error(0);
        zosOFStream out(error, scratch.Name("g.dat").c_str(), kBin, 0, 4);
        out << "abcdef";
        // Going back to 2 overwrites "cd" only. Going on to 10 leaves bytes 6 to 9 unwritten, and
        // they read as zeros; with the 'z' the file has 11 bytes.
        ASSERT_TRUE(out.SetPosition(2).IsOK());
        out << "XY";
        ASSERT_TRUE(out.SetPosition(10).IsOK());
        out << 'z';
        ASSERT_TRUE(out.Close().IsOK());
    }
    EXPECT_EQ(scratch.Read("g.dat"), std::string("abXYef\0\0\0\0z", 11));
}

TEST(ZosOFStream, CloseReportsAFailureToWrite)
{
    zpError error(0);
    // The device /dev/full can be opened but fails each write as a full disk would, so opening
    // succeeds and the error comes with the drain.
    zosOFStream out(error, "C:\\dev\\full", kBin, 3, 4);
    ASSERT_TRUE(error.IsOK());
    out << "lost";
    zpError result = out.Close();
    EXPECT_EQ(result.GetCode(), 144); // disk full
    // Closing again returns the same failure, so a caller that closes twice cannot mistake the
    // second result for success.
    EXPECT_EQ(out.Close().GetCode(), 144); // and it stays reported
}

TEST(ZosOFStream, FailedDrainIsNotHiddenByALaterOne)
{
    zpError error(0);
    zosOFStream out(error, "C:\\dev\\full", kBin, 3, 4);
    std::string block(5000, 'x');
    out << zosRawBlock{static_cast<uint32_t>(block.size()), block.data()};
    out.Flush();
    EXPECT_NE(out.GetStatus().GetCode(), 0);
    // A later small write and flush must not reset the status, or the loss of the 5000 bytes would
    // go unnoticed.
    out << 'y';
    out.Flush();
    EXPECT_NE(out.GetStatus().GetCode(), 0);
}

TEST(ZosOFStream, AccessAndShareComeFromTheCaller)
{
    ScratchDir scratch;
    scratch.Write("a.dat", "keep");
    zpError error(0);
    {
        // Access 4 appends to an existing file and share 2 denies others both reading and writing.
        zosOFStream out(error, scratch.Name("a.dat").c_str(), kBin, 4, 2);
        ASSERT_TRUE(error.IsOK());
        // A separate error object keeps the expected refusal away from the one used by the output
        // stream.
        zpError second(0);
        zosIFStream in(second, scratch.Name("a.dat").c_str(), kBin, 4);
        EXPECT_EQ(second.GetCode(), 113); // denied, and a plain open says 113
        out << "+more";
    }
    EXPECT_EQ(scratch.Read("a.dat"), "keep+more");
    zosOFStream missing(error, scratch.Name("b.dat").c_str(), kBin, 4, 4);
    // Appending does not create a file: a missing one is 117.
    EXPECT_EQ(error.GetCode(), 117);
}

TEST(ZosFStreamText, LinesAndNumbersInTextMode)
{
    ScratchDir scratch;
    {
        zpError error(0);
        zosOFStream out(error, scratch.Name("t.txt").c_str(), zosStream::kText, 3, 4);
        out << 12 << "\n" << -3 << "\n";
        ASSERT_TRUE(out.Close().IsOK());
    }
    EXPECT_EQ(scratch.Read("t.txt"), "12\n-3\n");
    zpError error(0);
    zosIFStream in(error, scratch.Name("t.txt").c_str(), zosStream::kText, 4);
    int a = 0;
    int b = 0;
    in >> a;
    // Passes the rest of the first line, so the next number is read from the start of the second.
    in.SkipLine();
    in >> b;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
}

TEST(ZosOFStream, EveryWriteFailureOfASaveIsReported)
{
    // The n-th write to the file fails, for each n a save of 5000 bytes reaches.
    ScratchDir scratch;
    for (int failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        int writes = 0;
        // The hook counts the writes and returns false for number failAt alone, so the others go
        // through.
        fvplatform::SetCrtWriteFault([&](size_t) { return ++writes != failAt; });
        zpError error(0);
        zpError result(0);
        {
            zosOFStream out(error, scratch.Name("save.dat").c_str(), kBin, 3, 4);
            ASSERT_TRUE(error.IsOK());
            // 1250 ints of four bytes make the 5000 bytes.
            for (int i = 0; i < 1250; ++i)
                out << i;
            result = out.Close();
        }
        // The hook refers to local variables and is shared by all files, so it must be removed
        // before they go. It stays until the stream is destroyed, which covers a write from the
        // destructor too.
        fvplatform::SetCrtWriteFault(nullptr);
        // Proves that the failing write was really reached and that the save did not finish with
        // fewer writes.
        EXPECT_GE(writes, failAt);
        EXPECT_EQ(result.GetCode(), 107); // a drain the file refused
    }
}

TEST(ZosIFStream, RawBlockServedFromTheBufferKeepsTheBytesBehindIt)
{
    // The first byte fills the buffer; a small raw block comes from it, and
    // the bytes after the block must still be read, not skipped.
    ScratchDir scratch;
    scratch.Write("six.dat", std::string("\x01\x02\x03\x04\x05\x06", 6));
    zpError error(0);
    zosIFStream in(error, scratch.Name("six.dat").c_str(), kBin, 4);
    ASSERT_TRUE(error.IsOK());
    unsigned char first = 0;
    in >> first;
    char got[2] = {};
    // The length says how many bytes are wanted and, after the read, how many arrived.
    zosRawBlock block{2, got};
    in >> block;
    ASSERT_EQ(block.length, 2u);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], 3);
    unsigned char next = 0;
    in >> next;
    // Bytes 2 and 3 went into the block. A stream that dropped its buffer after serving the block
    // would not deliver 4 here.
    EXPECT_EQ(next, 4);
}
