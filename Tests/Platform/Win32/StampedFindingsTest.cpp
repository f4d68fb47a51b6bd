// Findings kept by a file's stamp hold only while the file is as it was.
#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fvplatform;

namespace {

// Gives each test a file holding "first" in a folder of its own. The settling time is zero, so a
// file written a moment ago can already carry a finding. Settling time and findings are shared by
// the process, which is why TearDown resets both.
class StampedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fvtest::TempPattern("fvstamp");
        // mkdtemp writes the final name over the pattern, so it needs a writable string.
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
    // Rewrites the file in place, so it stays the same file under the same name. The temporary
    // stream closes at the end of the statement, and the bytes are on file when this returns.
    void Write(const std::string& bytes) const { std::ofstream(mFile, std::ios::binary | std::ios::trunc) << bytes; }
    // The file's times stand for another tick of the file system's clock.
    void Retimed(int seconds) const
    {
        // The access time is left as it is and the modification time moves into the past by the
        // given seconds.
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
    // A finding is tied to both its name and its file; changing either one finds nothing.
    EXPECT_FALSE(StampedFindings::Holds("sound for another", mFile));
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile + ".other"));

    // Same size, new bytes: the times tell.
    Write("other");
    // "first" and "other" are both five bytes long, so size alone can't show the change, and two
    // quick writes might fall in the same clock tick.
    Retimed(100);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    // Replaced by another file under the name.
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("sound", mFile, before);
    ASSERT_TRUE(StampedFindings::Holds("sound", mFile));
    ASSERT_EQ(::rename(mFile.c_str(), (mFile + ".old").c_str()), 0);
    // With the file moved away nothing is left to compare, and that counts as changed.
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    Write("other");
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));

    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("sound", mFile, before);
    // The file has not been touched since the stamp, so the failing check below is due to Forget
    // alone.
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
    // Recall is given no path: it finds the file through the name it was remembered under.
    ASSERT_TRUE(StampedFindings::Recall("bytes", answer));
    EXPECT_EQ(answer, "first");
    EXPECT_FALSE(StampedFindings::Recall("other", answer));
    Write("later");
    Retimed(100);
    // A failed recall must leave the caller's string as it was.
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
    // The file was written seconds ago at most, well inside the 60 set above.
    EXPECT_FALSE(IsSettled(before));
    // Remember reports nothing back; that the finding was not kept shows at the next check.
    StampedFindings::Remember("sound", mFile, before);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
}

TEST_F(StampedFile, AFileChangedWhileItWasReadKeepsNoFinding)
{
    SetStampSettleSeconds(0);
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    // The stamp is taken before the content is read, so a write in between no longer fits it. The
    // length goes from 5 to 13 bytes, so this shows even within one clock tick.
    Write("a longer text");
    StampedFindings::Remember("sound", mFile, before);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    FindingStamp none;
    EXPECT_FALSE(StampedFindings::Stamp(mFolder + "/missing", none));
    // A stamp that could not be taken must not make a finding for a missing file hold.
    StampedFindings::Remember("sound", mFolder + "/missing", none);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFolder + "/missing"));
}

// An answer of parts reads back part by part, empty and binary parts too, and
// every cut of it fails at the part it cuts.
TEST(AnswerParts, ReadBackAsWrittenAndFailWhereCut)
{
    // The explicit length keeps the zero byte inside the third part, and 300 is more than a
    // one-byte length could hold.
    const std::vector<std::string> parts = {"graph one", "", std::string("a\0b", 3), std::string(300, 'x')};
    std::string answer;
    for (const std::string& part : parts)
        AppendAnswerPart(answer, part);
    std::vector<std::string> read;
    std::string part;
    // ReadAnswerPart moves the position past the part it read, so the loop ends exactly at the end
    // of the answer.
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
        // A part takes 8 bytes more than its content, so the four end at 17, 25, 36 and 344. A cut
        // at 24 leaves one whole part, a cut at 25 leaves two. The count is tested first so the
        // index stays in range.
        for (size_t end = 0; expected < parts.size() && (end += 8 + parts[expected].size()) <= cut;)
            ++expected;
        EXPECT_EQ(whole, expected) << cut;
    }
}

namespace {

// A start's checks of kept findings take the stamps its folder listings saw.
class StartLooksTest : public StampedFile {
protected:
    // The base SetUp must run first: it writes the file and sets the settling time to zero,
    // without which the finding would not be kept.
    void SetUp() override
    {
        StampedFile::SetUp();
        FindingStamp before;
        ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
        StampedFindings::Remember("sound", mFile, before);
        ASSERT_TRUE(StampedFindings::Holds("sound", mFile));
    }
    // The folder listed as the scan lists it: every entry is looked at.
    void List() const
    {
        CrtFindData found;
        const intptr_t handle = CrtFindFirst((mFolder + "/*").c_str(), found);
        ASSERT_NE(handle, -1);
        // What is found is ignored; the listing is run for the stamps it leaves with the start.
        while (CrtFindNext(handle, found) == 0) {
        }
        CrtFindClose(handle);
    }
    // Changed behind the layer's back, as another process would.
    void ChangedElsewhere() const
    {
        // Write and Retimed go straight to the system and not through the Crt calls, so the stamps
        // held by the start are not dropped.
        Write("other");
        Retimed(100);
    }
};

} // namespace

TEST_F(StartLooksTest, ListedStampsAnswerTheStartsChecksAndTheNextStartLooksAgain)
{
    {
        StartLooks start;
        List();
        ChangedElsewhere();
        // As if checked at the listing, a moment before the change.
        EXPECT_TRUE(StampedFindings::Holds("sound", mFile));
        {
            // Opens and ends a nested start at once; its end must not clear what the outer one
            // holds.
            StartLooks inner;
        }
        EXPECT_TRUE(StampedFindings::Holds("sound", mFile)) << "the looks go with the outermost scope";
        // Starts as true, so the check below passes only if the thread really got the answer
        // false.
        bool other = true;
        std::thread([&] { other = StampedFindings::Holds("sound", mFile); }).join();
        EXPECT_FALSE(other) << "another thread looks for itself";
    }
    // The scope has ended, so the file itself is looked at and the change made earlier shows.
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    {
        // The next start has not listed yet: the last start's looks do not count.
        StartLooks next;
        EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    }

    // Outside a start a listing keeps nothing.
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
    StampedFindings::Remember("sound", mFile, before);
    List();
    Write("third");
    // 200 and not 100, since the stamp just taken already has the time set by ChangedElsewhere and
    // the size is again five bytes.
    Retimed(200);
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
}

TEST_F(StartLooksTest, AFreshLookInsideAStartReplacesTheListedOne)
{
    StartLooks start;
    List();
    ChangedElsewhere();
    FindingStamp now;
    // A direct call for a stamp looks at the file even inside a start, and its result takes the
    // place of the listed one, so the old finding stops holding.
    ASSERT_TRUE(StampedFindings::Stamp(mFile, now));
    EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
    StampedFindings::Remember("fresh", mFile, now);
    EXPECT_TRUE(StampedFindings::Holds("fresh", mFile));
    // Gone since: the start's look goes with it.
    ASSERT_EQ(::unlink(mFile.c_str()), 0);
    // A stamp that fails drops the look as well; otherwise "fresh" would still hold for a file
    // that is gone.
    EXPECT_FALSE(StampedFindings::Stamp(mFile, now));
    EXPECT_FALSE(StampedFindings::Holds("fresh", mFile));
}

TEST_F(StartLooksTest, OnlyRegularFilesAreAnsweredFromTheListing)
{
    const std::string sub = mFolder + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    FindingStamp before;
    ASSERT_TRUE(StampedFindings::Stamp(sub, before));
    StampedFindings::Remember("folder", sub, before);
    StartLooks start;
    List();
    // A new entry changes the folder's own times. The change shows at once although the folder was
    // listed, so folders are looked at again on each check.
    ASSERT_EQ(::mkdir((sub + "/inner").c_str(), 0700), 0);
    EXPECT_FALSE(StampedFindings::Holds("folder", sub));
}

// Every write through the layer, to any file, forgets what the start saw.
TEST_F(StartLooksTest, AWriteThroughTheLayerForgetsTheStartsLooks)
{
    const std::string other = mFolder + "/other.bin";
    // The entries cover writes to the watched file through the open handle and writes to an
    // unrelated one. Both kinds must drop the looks, so the check after each has to see the change
    // made behind the layer.
    const struct {
        const char* name;
        std::function<void(FILE*)> write; // given a file opened "r+" on mFile before the listing
    } writes[] = {
        {"opened for writing", [&](FILE*) { CrtClose(CrtOpen(other.c_str(), "w")); }},
        {"written", [&](FILE* f) { ASSERT_EQ(CrtWrite("x", 1, 1, f), 1u); }},
        {"flushed", [&](FILE* f) { CrtFlush(f); }},
        {"closed", [&](FILE* f) { CrtClose(f); }},
        {"resized", [&](FILE* f) { ASSERT_EQ(CrtChangeSize(f, 2), 0); }},
        {"saved", [&](FILE*) { ASSERT_TRUE(ReplaceFileContents(other, "saved")); }},
        {"retimed", [&](FILE*) { ASSERT_EQ(CrtSetModifiedTime(other.c_str(), 1000), 0); }},
        {"renamed", [&](FILE*) { ASSERT_EQ(CrtRename(other.c_str(), (other + ".moved").c_str()), 0); }},
        {"removed", [&](FILE*) { ASSERT_EQ(CrtRemove(other.c_str()), 0); }},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.name);
        Write("first");
        // 300 seconds back here against 100 in ChangedElsewhere, so the two stamps differ although
        // both contents are five bytes long.
        Retimed(300);
        std::ofstream(other) << "o";
        FindingStamp before;
        ASSERT_TRUE(StampedFindings::Stamp(mFile, before));
        StampedFindings::Remember("sound", mFile, before);
        // Opened before the start begins, because opening a file for writing drops the looks by
        // itself and would hide what the entry under test does.
        FILE* file = CrtOpen(mFile.c_str(), "r+");
        ASSERT_NE(file, nullptr);
        bool closed = false;
        {
            StartLooks start;
            List();
            ChangedElsewhere();
            // Proves that the listed stamp is in use: the file has already changed, yet the
            // finding holds until the write.
            ASSERT_TRUE(StampedFindings::Holds("sound", mFile));
            write.write(file);
            closed = std::string(write.name) == "closed";
            EXPECT_FALSE(StampedFindings::Holds("sound", mFile));
        }
        // The "closed" entry has closed the handle itself, and closing it twice is not allowed.
        if (!closed)
            CrtClose(file);
        (void)::unlink(other.c_str());
        (void)::unlink((other + ".moved").c_str());
    }
}
