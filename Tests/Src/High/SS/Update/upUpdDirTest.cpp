// Content folders: the scan, the records and applying their changes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/SS/Update/upUpdDir.h"
#include "Src/High/SS/Update/upUpdate.h"
#include "Tests/Src/High/SS/Update/upTestSigner.h"
#include "Tests/Support/LocalHttpsPeer.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Exercises content folders on real files in a temporary directory. Scanning a folder gives one
// record per plain file, tests add records with a state letter ('s' unchanged, 'n' new, 'u'
// updated, 'd' deleted), and applying them copies downloaded files in or deletes old ones. There
// are two ways to apply: one walks last to first and returns an error, the other walks first to
// last and throws. The tests fix which error survives, that names cannot lead out of the folder,
// and that a record removes its downloaded file when it goes.
class UpUpdDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvupdir");
        char* pattern = patternText.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        folder = dir + "/forms";
        mkdir(folder.c_str(), 0700);
    }
    void TearDown() override { fvtest::RunQuiet({"rm", "-rf", "--", dir}); }
    // A downloaded file owned by a record.
    zicUpdDirFile* Downloaded(const char* name, uint32_t state, const std::string& bytes)
    {
        std::string path = dir + "/dl-" + name;
        std::ofstream(path) << bytes;
        // The record is returned as a raw pointer for AddFile. Once added, it goes away together
        // with its zicUpdDirType.
        auto* file = new zicUpdDirFile(name, state);
        file->SetLocalPath(path);
        return file;
    }

    std::string dir;
    std::string folder;
};

TEST_F(UpUpdDirTest, TheScanGivesSortedUnchangedRecords)
{
    // The plain files only, ordered without regard to case as the framework's scan orders them.
    std::ofstream(folder + "/B.TXT") << "b";
    std::ofstream(folder + "/a.txt") << "a";
    ASSERT_EQ(::mkdir((folder + "/Asub").c_str(), 0700), 0);
    // A link to a folder has to be skipped just like the folder itself, leaving two records.
    ASSERT_EQ(::symlink((folder + "/Asub").c_str(), (folder + "/alink").c_str()), 0);
    zicUpdDirType type("Forms", folder.c_str());
    // The type name is stored in lower case.
    EXPECT_EQ(type.GetTypeName(), "forms");
    ASSERT_EQ(type.GetFileCount(), 2u);
    // Plain byte order would put "B.TXT" first, since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(type.GetFile(0)->GetName(), "a.txt");
    EXPECT_EQ(type.GetFile(1)->GetName(), "B.TXT");
    EXPECT_EQ(type.GetFile(1)->GetState(), uint32_t{'s'});
    EXPECT_EQ(type.FindFile("b.txt"), type.GetFile(1));
    EXPECT_EQ(type.FindFile("c.txt"), nullptr);
    // An index equal to the count gives null and not a bad access.
    EXPECT_EQ(type.GetFile(2), nullptr);
    EXPECT_FALSE(type.HasChanges());
    zpError error(kNoError);
    // Deleting a file the folder does not hold leaves HasChanges false, whereas the 'u' record
    // added next turns it on.
    type.AddFile(error, new zicUpdDirFile("c.txt", 'd'));
    EXPECT_FALSE(type.HasChanges());
    type.AddFile(error, new zicUpdDirFile("d.txt", 'u'));
    EXPECT_TRUE(type.HasChanges());
    // A null record is refused with an error code and does not enter the list.
    EXPECT_EQ(type.AddFile(error, nullptr).GetCode(), 10250u);
    // Four records are held by now; the two scanned 's' records go, and the 'd' and 'u' records
    // stay.
    type.RemoveUnchanged();
    EXPECT_EQ(type.GetFileCount(), 2u);
    // A folder that does not exist scans as empty and raises nothing.
    zicUpdDirType missing("x", (dir + "/none").c_str());
    EXPECT_EQ(missing.GetFileCount(), 0u);
}

TEST_F(UpUpdDirTest, ARecordDeletesItsDownloadedFile)
{
    std::string path = dir + "/dl-x";
    {
        zicUpdDirType type("forms", folder.c_str());
        zpError error(kNoError);
        type.AddFile(error, Downloaded("x", 'n', "x"));
        EXPECT_TRUE(uptest::Exists(path));
    }
    EXPECT_FALSE(uptest::Exists(path));
}

TEST_F(UpUpdDirTest, ApplyingBringsTheFolderToTheRecords)
{
    std::ofstream(folder + "/keep.txt") << "keep";
    std::ofstream(folder + "/old.txt") << "old";
    std::ofstream(folder + "/gone.txt") << "gone";
    zicUpdDirType type("forms", folder.c_str());
    // Drops the scanned records, not the files on disk: keep.txt is still there at the end. The
    // list then holds just the records added below.
    type.DeleteFiles();
    zpError error(kNoError);
    type.AddFile(error, new zicUpdDirFile("keep.txt", 's'));
    type.AddFile(error, Downloaded("old.txt", 'u', "new content"));
    type.AddFile(error, new zicUpdDirFile("gone.txt", 'd'));
    type.AddFile(error, Downloaded("added.txt", 'n', "added"));
    // An empty download is still a file and must be created, not taken for a failed copy.
    type.AddFile(error, Downloaded("empty.txt", 'n', ""));
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kNoError);
    EXPECT_TRUE(uptest::Exists(folder + "/empty.txt"));
    EXPECT_EQ(uptest::ReadAll(folder + "/keep.txt"), "keep");
    EXPECT_EQ(uptest::ReadAll(folder + "/old.txt"), "new content");
    EXPECT_EQ(uptest::ReadAll(folder + "/added.txt"), "added");
    EXPECT_FALSE(uptest::Exists(folder + "/gone.txt"));
}

TEST_F(UpUpdDirTest, AFileThatCannotBeDeletedGivesTheDeletesError)
{
    // A folder in the file's place cannot be deleted as a file.
    ASSERT_EQ(::mkdir((folder + "/stuck.txt").c_str(), 0700), 0);
    // The entry inside keeps the folder from being removed even by a call that deletes empty
    // folders.
    std::ofstream(folder + "/stuck.txt/inside") << "x";
    zicUpdDirType type("forms", folder.c_str());
    type.DeleteFiles();
    zpError error(kNoError);
    type.AddFile(error, new zicUpdDirFile("stuck.txt", 'd'));
    const zpError applied = type.ApplyChanges(error);
    EXPECT_TRUE(applied.IsError());
    EXPECT_NE(applied.GetCode(), 5);
}

TEST_F(UpUpdDirTest, DeletingAFileTheFolderDoesNotHoldIsTheDeletesError)
{
    // The framework's code for a file that is not there.
    constexpr Error_t_t kNoSuchFile = 117;
    std::ofstream(folder + "/gone.txt") << "gone";
    zicUpdDirType type("forms", folder.c_str());
    type.DeleteFiles();
    zpError error(kNoError);
    type.AddFile(error, new zicUpdDirFile("gone.txt", 'd'));
    // The walk goes from last to first, so this failing delete runs before the one that succeeds.
    // Its code must outlast that later success.
    type.AddFile(error, new zicUpdDirFile("never.txt", 'd'));
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kNoSuchFile);
    // The code is both returned and left in the caller's error object.
    EXPECT_EQ(error.GetCode(), kNoSuchFile);
    // The walk still visits every record.
    EXPECT_FALSE(uptest::Exists(folder + "/gone.txt"));
    // A clean error object, so the exception comes from this run. gone.txt was deleted above, so
    // either record now fails with the same code.
    zpError fresh(kNoError);
    try {
        type.ApplyChangesOrThrow(fresh);
        // Reached only if nothing was thrown; without it a silent return would pass.
        ADD_FAILURE() << "nothing was raised";
    } catch (const zpExceptionBase& raised) {
        EXPECT_EQ(raised.GetErrorCode(), kNoSuchFile);
    }
}

TEST_F(UpUpdDirTest, AFailingCopyIsNotHiddenByALaterSuccess)
{
    std::ofstream(folder + "/gone.txt") << "gone";
    zicUpdDirType type("forms", folder.c_str());
    type.DeleteFiles();
    zpError error(kNoError);
    // Walked last to first: the delete succeeds after the copy failed.
    type.AddFile(error, new zicUpdDirFile("gone.txt", 'd'));
    // No local path is set, so the copy has no source and must fail.
    type.AddFile(error, new zicUpdDirFile("broken.txt", 'n'));  // no downloaded file
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kupErrCopyFailed);
    EXPECT_FALSE(uptest::Exists(folder + "/gone.txt"));
    // First to last: the delete runs, then the failing copy is thrown.
    std::ofstream(folder + "/gone.txt") << "gone";
    zpError fresh(kNoError);
    EXPECT_THROW(type.ApplyChangesOrThrow(fresh), zpExceptionBase);
    EXPECT_FALSE(uptest::Exists(folder + "/gone.txt"));
    // Here the error is already set on entry, and the call must still end in an exception.
    zpError held(kupErrUpdate);
    EXPECT_THROW(type.ApplyChangesOrThrow(held), zpExceptionBase);
}

TEST_F(UpUpdDirTest, AMissingFolderIsMadeForANewFile)
{
    std::string fresh = dir + "/fresh";
    // The folder does not exist yet. Constructing the type is allowed, and applying the new file
    // has to create the folder.
    zicUpdDirType type("forms", fresh.c_str());
    zpError error(kNoError);
    type.AddFile(error, Downloaded("n.txt", 'n', "n"));
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kNoError);
    EXPECT_EQ(uptest::ReadAll(fresh + "/n.txt"), "n");
    struct stat st{};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    // The created folder is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UpUpdDirTest, AFolderThatCannotBeMadeGivesTheCopysFailure)
{
    // The folder would lie below a plain file: it cannot be made, and the copy then fails.
    std::ofstream(dir + "/plain") << "x";
    // A path below a plain file cannot be created, whatever the permissions are. The failure to
    // make the folder is reported as the failed copy.
    zicUpdDirType type("forms", (dir + "/plain/forms").c_str());
    zpError error(kNoError);
    type.AddFile(error, Downloaded("n.txt", 'n', "n"));
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kupErrCopyFailed);
    EXPECT_EQ(uptest::ReadAll(dir + "/plain"), "x");
}

TEST_F(UpUpdDirTest, NamesWithBlanksAreFilesOfTheFolder)
{
    std::ofstream(folder + "/old form.txt") << "old";
    zicUpdDirType type("forms", folder.c_str());
    zpError error(kNoError);
    // The scan already gave an 's' record for this name and it is not cleared here. The added 'd'
    // record must still delete the file.
    type.AddFile(error, new zicUpdDirFile("old form.txt", 'd'));
    type.AddFile(error, Downloaded("new form (2).txt", 'n', "new"));
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kNoError);
    EXPECT_FALSE(uptest::Exists(folder + "/old form.txt"));
    EXPECT_EQ(uptest::ReadAll(folder + "/new form (2).txt"), "new");
}

TEST(UpBareNameTest, ABareNameNamesAFileOfItsFolderOnly)
{
    // Blanks, brackets and three dots are ordinary characters in a name; only "." and ".." have a
    // special meaning as folders.
    for (const char* name : {"a.txt", "a b.txt", "Form (1).pdf", "...", "x"})
        EXPECT_TRUE(upIsBareName(name, 58)) << name;
    // Backslash and colon are refused on every platform, along with control characters and the
    // empty name.
    for (const char* name : {"", ".", "..", "a/b", "..\\x", "c:x", "a\nb", "a\tb"})
        EXPECT_FALSE(upIsBareName(name, 58)) << name;
    // The second argument is the longest length allowed, so 59 characters are one too many.
    EXPECT_FALSE(upIsBareName(std::string(59, 'x'), 58));
    // A separator is added where the folder lacks one and not doubled where it has one. A refused
    // name gives an empty path, which callers must check before use.
    EXPECT_EQ(upJoinInside("/f", "a b", 58), "/f/a b");
    EXPECT_EQ(upJoinInside("C:\\f\\", "a", 58), "C:\\f\\a");
    EXPECT_EQ(upJoinInside("/f", "../a", 58), "");
}

TEST_F(UpUpdDirTest, NamesThatLeaveTheFolderAreNeverTouched)
{
    // This file lies one level above the folder, exactly where "../Formov.ini" would lead.
    std::ofstream(dir + "/Formov.ini") << "settings";
    zicUpdDirType type("forms", folder.c_str());
    zpError error(kNoError);
    type.AddFile(error, new zicUpdDirFile("../Formov.ini", 'd'));
    type.AddFile(error, Downloaded("a/b", 'n', "evil"));
    // A refused name ends in an error and is not passed over in silence.
    EXPECT_EQ(type.ApplyChanges(error).GetCode(), kupErrUpdate);
    EXPECT_EQ(uptest::ReadAll(dir + "/Formov.ini"), "settings");
    EXPECT_FALSE(uptest::Exists(folder + "/a"));
}

} // namespace
