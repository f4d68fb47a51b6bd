/*
 * Runs the directory classes against real files in a scratch directory and checks names, order,
 * sizes and numeric error codes. A scan fills a zosDirectory with zosFileStatus entries, which are
 * then read by index or through an iterator that GetEntries attaches. The later tests cover the
 * values such an entry is built from: the status record, zosDateTime and the leaf name. Errors
 * travel in a zpError that the caller passes in and, in several tests, sets back to 0 between
 * steps. The date tests depend on a fixture that switches the process to UTC and back.
 */
#include "Src/Low/P/OSFS/osDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osFSName.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Keeps the order of the entries, so comparing the result checks sorting as well as content.
std::vector<std::string> Names(const zosDirectory& directory)
{
    std::vector<std::string> names;
    for (uint16_t i = 0; i < directory.GetEntryCount(); ++i)
        names.push_back(directory.GetEntry(i)->GetName().GetText());
    return names;
}

} // namespace

TEST(ZosDirectoryScan, ListsFilesOrSubdirectoriesInOrder)
{
    ScratchDir scratch;
    // The files are made in the order b, A, c, so a listing in creation order would fail the
    // comparison below.
    scratch.Write("b.txt", "bb");
    scratch.Write("A.txt", "a");
    scratch.Write("c.dat", "");
    ASSERT_EQ(::mkdir(scratch.HostName("sub").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(scratch.HostName("Other").c_str(), 0777), 0);
    zpError error(0);
    zosDirectory directory(error, scratch.Path().c_str());
    ASSERT_TRUE(error.IsOK());
    ASSERT_TRUE(directory.Scan(error, zpString(), false).IsOK());
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"A.txt", "b.txt", "c.dat"}));
    // Entry 1 is "b.txt", and its content "bb" gives the size 2.
    EXPECT_EQ(directory.GetEntry(1)->GetSize(), 2u);
    EXPECT_FALSE(directory.GetEntry(1)->IsDirectory());
    // The pattern ignores case, as "*.TXT" finds two names ending in ".txt". A new scan replaces
    // the entries of the one before, so two names are left and not five.
    ASSERT_TRUE(directory.Scan(error, zpString("*.TXT"), false).IsOK());
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"A.txt", "b.txt"}));
    // With true as the last argument the scan lists subdirectories in place of files.
    ASSERT_TRUE(directory.Scan(error, zpString(), true).IsOK());
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"Other", "sub"}));
    EXPECT_TRUE(directory.GetEntry(0)->IsDirectory());

    zpArrayIterator iterator(nullptr);
    // The iterator walks the result of the latest scan, here the subdirectories, so its first
    // element is "Other".
    directory.GetEntries(error, iterator);
    ASSERT_TRUE(error.IsOK());
    auto* first = static_cast<zosFileStatus*>(iterator.First());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Other");
}

TEST(ZosDirectoryScan, MissingDirectoryListsNothing)
{
    ScratchDir scratch;
    zpError error(0);
    zosDirectory directory(error, scratch.Name("none").c_str());
    zpArrayIterator iterator(nullptr);
    // No scan has run yet, so asking for entries reports the missing directory as 117.
    directory.GetEntries(error, iterator);
    EXPECT_EQ(error.GetCode(), 117);
    error = 0;
    // Scanning a missing directory succeeds with no entries. After it GetEntries succeeds too,
    // unlike the call above.
    ASSERT_TRUE(directory.Scan(error, zpString(), false).IsOK());
    EXPECT_EQ(directory.GetEntryCount(), 0);
    directory.GetEntries(error, iterator);
    EXPECT_TRUE(error.IsOK());
    EXPECT_FALSE(directory.IsDirectory());
    zosDateTime time;
    directory.GetModificationTime(error, time);
    EXPECT_EQ(error.GetCode(), 117);
}

TEST(ZosDirectoryScan, RelativeTextIsAppliedToTheCurrentDirectory)
{
    zpError error(0);
    zosDirectory directory(error, "sub\\leaf");
    ASSERT_TRUE(error.IsOK());
    char cwd[512];
    ASSERT_NE(fvplatform::CrtGetCwd(cwd, sizeof cwd), nullptr);
    zpString full;
    ASSERT_TRUE(directory.GetFullPath(full).IsOK());
    // The relative text is resolved when the full path is asked for or earlier, and the working
    // directory is joined to it with one backslash.
    EXPECT_EQ(std::string(full.GetText()), std::string(cwd) + "\\sub\\leaf");
    // ToParent changes the object itself by dropping the last part, so "sub\leaf" becomes "sub".
    directory.ToParent(error);
    ASSERT_TRUE(directory.GetFullPath(full).IsOK());
    EXPECT_EQ(std::string(full.GetText()), std::string(cwd) + "\\sub");
}

TEST(ZosDirectoryMake, CreatesAndRemoves)
{
    ScratchDir scratch;
    zpString name(scratch.Name("made").c_str());
    ASSERT_TRUE(zosDirectory::MakeDirectory(name).IsOK());
    // Making a directory that exists is an error, 136, and not a silent success.
    EXPECT_EQ(zosDirectory::MakeDirectory(name).GetCode(), 136);
    zpError error(0);
    zosDirectory directory(error, name.GetText());
    EXPECT_TRUE(directory.IsDirectory());
    zosDateTime time;
    directory.GetModificationTime(error, time);
    EXPECT_TRUE(error.IsOK());
    EXPECT_GT(time.GetTime(), 0);
    // One file inside is enough to make the removal fail, and it has to be unlinked before the
    // directory can go.
    scratch.Write("made/x", "");
    EXPECT_EQ(zosDirectory::RemoveDirectory(name).GetCode(), 4); // not empty
    ::unlink(scratch.HostName("made/x").c_str());
    EXPECT_TRUE(zosDirectory::RemoveDirectory(name).IsOK());
    EXPECT_EQ(zosDirectory::RemoveDirectory(name).GetCode(), 117);
}

TEST(ZosFileStatusRecord, NameAndExtension)
{
    zosFileStatus status("report.final.txt", false, zosDateTime(5), 9);
    // The extension starts at the last dot and includes it, so ".final" stays part of the name.
    EXPECT_STREQ(status.GetExtension(), ".txt");
    // The name needs 16 characters and a terminator, 17 of these 32 bytes.
    char name[32];
    status.CopyName(name);
    EXPECT_STREQ(name, "report.final.txt");
    zosFileStatus copy;
    copy = status;
    EXPECT_EQ(copy.GetSize(), 9u);
    EXPECT_EQ(copy.GetModificationTime().GetTime(), 5);
    zosFileStatus bare("README", false, zosDateTime(), 0);
    // A name without a dot gives an empty string, not a null pointer.
    EXPECT_STREQ(bare.GetExtension(), "");
}

// Pins the time zone to UTC for each date test, so the expected seconds and fields do not depend
// on the machine. The zone belongs to the whole process, which is why TearDown puts the old one
// back.
class ZosDateTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // The text is copied before setenv runs, because setenv may invalidate the pointer that
        // getenv returned.
        mSaved = tz != nullptr ? tz : "";
        // Tells an unset TZ from one set to an empty text; TearDown must unset the variable in the
        // first case.
        mHad = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (mHad)
            ::setenv("TZ", mSaved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::string mSaved;
    bool mHad = false;
};

TEST_F(ZosDateTimeTest, FormatsTwelveHourTime)
{
    struct Case {
        uint8_t hour, minute, second;
        const char* text;
    };
    // Hours 0 and 12 both print as 12 and differ only in am and pm, while 13 prints as 01 pm.
    for (const Case& c : {Case{13, 5, 9, "07/04/17 01:05:09 pm"}, Case{12, 0, 0, "07/04/17 12:00:00 pm"},
                          Case{0, 0, 0, "07/04/17 12:00:00 am"}, Case{11, 59, 59, "07/04/17 11:59:59 am"}}) {
        zpError error(0);
        zosDateTime time(error, 2017, 7, 4, c.hour, c.minute, c.second);
        ASSERT_TRUE(error.IsOK());
        zpString text;
        time.Format(error, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ZosDateTimeTest, FieldsAreNormalisedByTheRunTime)
{
    zpError error(0);
    // February 2017 has 28 days, so day 30 runs two days over and becomes 2 March.
    zosDateTime time(error, 2017, 2, 30, 0, 0, 0);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(time.GetYear(), 2017);
    EXPECT_EQ(time.GetMonth(), 3);
    EXPECT_EQ(time.GetDay(), 2);
    EXPECT_EQ(time.GetTime(), 1488412800);
    // The first second of 2100 is 4102444800, above the signed 32-bit limit of 2147483647.
    zosDateTime beyond(error, 2100, 1, 1, 0, 0, 0); // past 32-bit time
    EXPECT_EQ(error.GetCode(), 1);
}

TEST_F(ZosDateTimeTest, CompareAndNow)
{
    // The results are exactly 1, -1 and 0, not just any positive or negative number.
    EXPECT_EQ(zosDateTime::Compare(zosDateTime(5), zosDateTime(4)), 1);
    EXPECT_EQ(zosDateTime::Compare(zosDateTime(4), zosDateTime(5)), -1);
    EXPECT_EQ(zosDateTime::Compare(zosDateTime(4), zosDateTime(4)), 0);
    zosDateTime now;
    now.SetNow();
    EXPECT_GT(now.GetYear(), 2020);
}

TEST(ZosFSLeafNameTest, LengthsAndCaseInsensitiveOrder)
{
    zosFSLeafName leaf;
    zpError error(0);
    leaf.Set(error, "Name.TXT");
    ASSERT_TRUE(error.IsOK());
    EXPECT_TRUE(leaf == "name.txt");
    EXPECT_STREQ(leaf.GetExtension(), ".TXT");
    // A leaf name has 1 to 255 characters. A refused Set reports 141 and leaves the earlier text
    // in place.
    leaf.Set(error, "");
    EXPECT_EQ(error.GetCode(), 141);
    EXPECT_STREQ(leaf.GetText(), "Name.TXT");
    error = 0;
    std::string longName(256, 'a');
    leaf.Set(error, longName.c_str());
    EXPECT_EQ(error.GetCode(), 141);
    error = 0;
    leaf.Set(error, std::string(255, 'b').c_str());
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(leaf.GetLength(), 255);
    // The first byte is the length, so 3 takes "abc" and the 'd' behind it is ignored.
    const uint8_t counted[] = {3, 'a', 'b', 'c', 'd'};
    leaf.SetCounted(error, counted);
    EXPECT_STREQ(leaf.GetText(), "abc");
    const uint8_t empty[] = {0};
    leaf.SetCounted(error, empty);
    EXPECT_EQ(error.GetCode(), 141);
    zosFSLeafName other;
    error = 0;
    other.Set(error, "ABD");
    // The refused empty name left "abc" in the leaf, and "abc" sorts before "ABD" once case is
    // ignored.
    EXPECT_EQ(leaf.Compare(other), -1);
    leaf.Clear();
    EXPECT_TRUE(leaf.IsEmpty());
}
