/*
 * Checks the channels that status text is read through, one over a string in memory and one over a
 * file, together with the parser that holds a file channel and its records. Both channels share a
 * base whose Open and Close flip an open mark. Calls answer 1 or 0, and the file channel also
 * stores a failure, which GetStatus returns and which blocks a later Open. A file is opened, read
 * in pieces and closed, by Close or by the destructor; the buffer can be read without being
 * opened.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zefOVTFile.h"
#include "Src/High/SS/EFiling/zOVTStatusParser.h"
#include "Tests/Support/TempFolder.h"

namespace {

TEST(OvtChannelTest, BaseOpenAndCloseOnlyMoveTheMark)
{
    zpString text;
    zefOVTBuf buf(&text);
    uint16_t status = 9;
    EXPECT_EQ(buf.IsOpenMark(), 0);
    EXPECT_EQ(buf.Open(&status), 1);
    EXPECT_EQ(buf.IsOpenMark(), 1);
    EXPECT_EQ(buf.Close(&status), 1);
    EXPECT_EQ(buf.IsOpenMark(), 0);
}

TEST(OvtChannelTest, BufferShortReadCopiesWhatIsLeft)
{
    zpError error(0);
    zpString text(error, "abcdefgh");
    zefOVTBuf buf(&text);
    char out[16] = {};
    uint16_t status = 7;
    ASSERT_EQ(buf.Read(out, 4, &status), 1);
    EXPECT_EQ(status, 0);
    // Only four of the ten bytes asked for are left. They are copied all the same and the position
    // moves to 8, while the result is 0, so 0 does not mean that nothing arrived. The zeroed array
    // ends the string.
    char rest[16] = {};
    EXPECT_EQ(buf.Read(rest, 10, &status), 0);
    EXPECT_STREQ(rest, "efgh");
    EXPECT_EQ(buf.GetPosition(), 8u);
    EXPECT_EQ(buf.BytesLeft(), 0u);
    char none[4] = {};
    EXPECT_EQ(buf.Read(none, 1, &status), 0);
    EXPECT_EQ(none[0], 0);
    status = 5;
    // Writing is refused and the caller's status keeps its 5.
    EXPECT_EQ(buf.Write("x", 1, &status), 0);
    EXPECT_EQ(status, 5);
}

struct CountingClose : zBaseIO {
    explicit CountingClose(int& closes) : mCloses(closes) {}
    uint16_t Close(uint16_t* status) override
    {
        ++mCloses;
        return zBaseIO::Close(status);
    }
    uint16_t Read(void*, uint16_t, uint16_t*) override { return 0; }
    uint16_t Write(const void*, uint16_t, uint16_t*) override { return 0; }
    // A reference to the test's counter, which can still be read after the channel is gone.
    int& mCloses;
};

TEST(OvtChannelTest, DestroyingAnOpenChannelDoesNotCloseItThroughTheBase)
{
    int closes = 0;
    {
        CountingClose io(closes);
        uint16_t status = 0;
        ASSERT_EQ(io.Open(&status), 1);
    }
    EXPECT_EQ(closes, 0);
}

class OvtFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvovt");
        // mkdtemp replaces the end of the pattern in place, so it needs the string's own writable
        // buffer.
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + mDir + "'").c_str()); }
    std::string mDir;
};

TEST_F(OvtFileTest, MissingFileFailsOnceAndIsNotCreated)
{
    std::string name = mDir + "/missing.txt";
    zpError error(0);
    zosPath path(error, name.c_str());
    zefOVTFile file(path);
    uint16_t status = 0;
    EXPECT_EQ(file.Open(&status), 0);
    EXPECT_EQ(file.GetStatus().GetCode(), 117);
    EXPECT_FALSE(file.IsOpen());
    struct stat st;
    EXPECT_NE(stat(name.c_str(), &st), 0);
    // Created now, but the stored failure keeps the channel from trying again.
    std::ofstream(name) << "x";
    EXPECT_EQ(file.Open(&status), 0);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(OvtFileTest, ReadsAndReportsTheEndOfTheFile)
{
    std::string name = mDir + "/status.txt";
    std::ofstream(name) << "[1][NO]";
    zpError error(0);
    zosPath path(error, name.c_str());
    {
        zefOVTFile file(path);
        uint16_t status = 0;
        ASSERT_EQ(file.Open(&status), 1);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.BytesLeft(), 7u);
        char out[8] = {};
        EXPECT_EQ(file.Read(out, 3, &status), 1);
        EXPECT_STREQ(out, "[1]");
        EXPECT_EQ(file.BytesLeft(), 4u);
        // Four bytes remain of the seven, so asking for eight returns 0 and stores code 146.
        EXPECT_EQ(file.Read(out, 8, &status), 0);
        EXPECT_EQ(file.GetStatus().GetCode(), 146);
        // The destructor closes the still-open file.
    }
    zefOVTFile again(path);
    uint16_t status = 0;
    ASSERT_EQ(again.Open(&status), 1);
    EXPECT_EQ(again.Close(&status), 1);
    EXPECT_FALSE(again.IsOpen());
}

struct CountedRecord : zpBase {
    explicit CountedRecord(int& alive) : mAlive(alive) { ++mAlive; }
    ~CountedRecord() override { --mAlive; }
    int& mAlive;
};

TEST_F(OvtFileTest, StatusParserOwnsItsRecordsAndOpensNothing)
{
    std::string name = mDir + "/never.txt";
    // Starts with 5 to show that the parser's constructor resets the error it is given; the path
    // has an error of its own.
    zpError error(5);
    zpError pathError(0);
    zosPath path(pathError, name.c_str());
    int alive = 0;
    {
        zOVTStatusParser parser(error, path);
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_FALSE(parser.GetFile().IsOpen());
        EXPECT_EQ(parser.GetRecords().GetCount(), 0);
        // The list takes the record over: leaving the block destroys the parser, which deletes it
        // and brings alive back to 0.
        ASSERT_FALSE(parser.GetRecords().Add(new CountedRecord(alive)).IsError());
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    struct stat st;
    EXPECT_NE(stat(name.c_str(), &st), 0);
}

} // namespace
