// Findings kept by a file's stamp hold only while the file is as it was.
#include "Platform/Win32/StampedFindings.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
