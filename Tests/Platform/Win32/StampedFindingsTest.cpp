// Findings kept by a file's stamp hold only while the file is as it was.
#include "Platform/Win32/StampedFindings.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fvplatform;

namespace {

class StampedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fvtest::TempPattern("fvstamp");
        mFolder = ::mkdtemp(pattern.data());
        mFile = mFolder + "/cache.bin";
        mSettle = SetStampSettleSeconds(0);
        Write("first");
    }
    void TearDown() override
    {
        SetStampSettleSeconds(mSettle);
        StampedFindings::ForgetAll();
        (void)std::system(("rm -rf '" + mFolder + "'").c_str());
    }
    void Write(const std::string& bytes) const { std::ofstream(mFile, std::ios::binary | std::ios::trunc) << bytes; }
    // The file's times stand for another tick of the file system's clock.
    void Retimed(int seconds) const
    {
        struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, mFile.c_str(), times, 0), 0);
    }
    std::string mFolder;
    std::string mFile;
    int mSettle = 0;
};

} // namespace

TEST_F(StampedFile, AFindingHoldsUntilTheFileChanges)
{
    SetStampSettleSeconds(0);
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("sound", mFile, before);
    EXPECT_TRUE(StampedFindings::Holds("sound", mFile));
    EXPECT_FALSE(StampedFindings::Holds("sound for another", mFile));
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile + ".other"));

    // Same size, new bytes: the times tell.
    Write("other");
    Retimed(100);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    // Replaced by another file under the name.
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("sound", mFile, before);
    ASSERT_TRUE(StampedFindings::Holds("sound", mFile));
    ASSERT_EQ(::rename(mFile.c_str(), (mFile + ".old").c_str()), 0);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    Write("other");
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));

    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("sound", mFile, before);
    StampedFindings::Forget("sound");
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
}

TEST_F(StampedFile, AnAnswerIsGivenBackWhileTheFileIsAsItWas)
{
    SetStampSettleSeconds(0);
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("bytes", mFile, before, "first");
    std::string answer;
    ASSERT_TRUE(StampedFindings::Recall("bytes", answer));
    EXPECT_EQ(answer, "first");
    EXPECT_FALSE(StampedFindings::Recall("other", answer));
    Write("later");
    Retimed(100);
    answer = "unchanged";
    EXPECT_FALSE(StampedFindings::Recall("bytes", answer));
    EXPECT_EQ(answer, "unchanged");
}

TEST_F(StampedFile, AFileJustWrittenKeepsNoFinding)
{
    // Written within the settling time: a second change in the same tick would not show.
    SetStampSettleSeconds(60);
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    EXPECT_FALSE(IsSettled(before));
    StampedFindings::Remember("sound", mFile, before);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
}

TEST_F(StampedFile, AFileChangedWhileItWasReadKeepsNoFinding)
{
    SetStampSettleSeconds(0);
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    Write("a longer text");
    StampedFindings::Remember("sound", mFile, before);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    FindingStamp none;
    EXPECT_FALSE(StampedFindings::Stamp(mFolder + "/missing", none));
    StampedFindings::Remember("sound", mFolder + "/missing", none);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFolder + "/missing"));
}

// An answer of parts reads back part by part, empty and binary parts too, and
// every cut of it fails at the part it cuts.
TEST(AnswerParts, ReadBackAsWrittenAndFailWhereCut)
{
    const std::vector<std::string> parts = {"graph one", "", std::string("a\0b", 3), std::string(300, 'x')};
    std::string answer;
    for (const std::string& part : parts)
        AppendAnswerPart(answer, part);
    std::vector<std::string> read;
    std::string part;
    for (size_t at = 0; at < answer.size();) {
        ASSERT_TRUE(ReadAnswerPart(answer, at, part));
        read.push_back(part);
    }
    EXPECT_EQ(read, parts);
    for (size_t cut = 0; cut < answer.size(); ++cut) {
        const std::string shorter = answer.substr(0, cut);
        size_t at = 0;
        size_t whole = 0;
        while (ReadAnswerPart(shorter, at, part))
            ++whole;
        size_t expected = 0;
        for (size_t end = 0; expected < parts.size() && (end += 8 + parts[expected].size()) <= cut;)
            ++expected;
        EXPECT_EQ(whole, expected) << cut;
    }
}
