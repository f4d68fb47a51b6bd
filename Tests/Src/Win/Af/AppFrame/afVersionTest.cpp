/*
 * Checks the version list of an installation from a single line up to the path of its file. Lines
 * go through Parse into a zafVersion, which Format turns back into text in a normalised form.
 * zafVersionFile does the same for a whole file: its constructor reads entries up to an empty or
 * malformed line and reports through a zpError, UpdateVersion changes an entry in memory, and
 * Write puts the list on disk. The fixture gives its tests a temporary folder, known both by its
 * host path and by its framework path. The last test derives the list's path from an ini file.
 */
#include "Src/Win/Af/AppFrame/afVersion.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Six fields parted by tabs, written untidily on purpose: the file list has a blank after a
// semicolon and repeats a.dll in capitals, and the kind mixes cases. Tests that compare output
// therefore expect a different text from this one.
const char* kCoreLine = "Core:05-3\ta.dll; b.dll;A.DLL\tx\t1\tUpdaterFile:Upd.exe\ty";

TEST(afVersion, ParsesEveryField)
{
    zafVersion v;
    ASSERT_TRUE(v.Parse(kCoreLine).IsOK());
    EXPECT_STREQ(v.GetName().GetText(), "Core");
    EXPECT_STREQ(v.GetVersion().GetText(), "05-3");
    EXPECT_EQ(v.GetMajor(), 5u);
    EXPECT_EQ(v.GetMinor(), 3u);
    // Three names are given but two are kept, since A.DLL equals a.dll when case is ignored. The
    // first spelling stays, and index 2 is already out of range.
    ASSERT_EQ(v.GetFileCount(), 2u);
    zpString file;
    v.GetFile(0, file);
    EXPECT_STREQ(file.GetText(), "a.dll");
    v.GetFile(1, file);
    EXPECT_STREQ(file.GetText(), "b.dll");
    EXPECT_EQ(v.GetFile(2, file).GetCode(), kafVersionFileError);
    EXPECT_STREQ(v.GetThird().GetText(), "x");
    EXPECT_EQ(v.GetFlag(), 1);
    // The whole kind is put in lower case, the file name after the colon included, so the
    // updater's name comes out as upd.exe.
    EXPECT_STREQ(v.GetKind().GetText(), "updaterfile:upd.exe");
    EXPECT_TRUE(v.IsUpdaterFile());
    EXPECT_STREQ(v.GetUpdaterFileName(), "upd.exe");
    EXPECT_STREQ(v.GetLast().GetText(), "y");
    zpString line;
    v.Format(line);
    // Format writes the parsed fields, not the source line: the blank and the duplicate file are
    // gone and the kind is in lower case.
    EXPECT_STREQ(line.GetText(), "Core:05-3\ta.dll;b.dll\tx\t1\tupdaterfile:upd.exe\ty");
}

TEST(afVersion, MalformedLinesAndOddFields)
{
    zafVersion v;
    // The first line has no colon between name and version, the second has five fields instead of
    // six, and the third is empty.
    for (const char* bad : {"Core 05-3\ta\tx\t1\tk\ty", "Core:05-3\ta\tx\t1\tk", ""})
        EXPECT_EQ(v.Parse(bad).GetCode(), kafVersionFileError) << bad;
    // Empty fields are accepted as long as all five tabs are there. Text that is no number gives
    // 0, both for the version v1 and for the flag abc.
    ASSERT_TRUE(v.Parse("Plain:v1\t\t\tabc\tdll\t").IsOK());
    EXPECT_EQ(v.GetMajor(), 0u);
    EXPECT_EQ(v.GetMinor(), 0u);
    EXPECT_EQ(v.GetFlag(), 0);
    EXPECT_FALSE(v.IsUpdaterFile());
    EXPECT_EQ(v.GetUpdaterFileName(), nullptr);
    // A negative flag reads as 0 too, while the version beside it is valid.
    ASSERT_TRUE(v.Parse("Minus:01-1\t\t\t-1\tdll\t").IsOK());
    EXPECT_EQ(v.GetFlag(), 0);
    // Setting the numbers rebuilds the version text, with the major number padded to two digits.
    v.SetVersionNumbers(7, 2);
    EXPECT_STREQ(v.GetVersion().GetText(), "07-2");
}

TEST(afVersion, UpToDate)
{
    zafVersion v;
    v.Parse(kCoreLine);
    // The entry stands at 05-3. The major number decides first, so 04-9 counts as reached although
    // 9 is above 3, and 06-0 does not although 0 is below 3. A foreign name fails whatever its
    // version, and case in the name does not matter.
    struct Case {
        const char* given;
        bool upToDate;
    } cases[] = {{"core:05-3", true}, {"Core:05-2", true}, {"Core:04-9", true},
                 {"Core:05-4", false}, {"Core:06-0", false}, {"Other:01-0", false}};
    for (const Case& c : cases)
        EXPECT_EQ(v.IsUpToDate(c.given), c.upToDate) << c.given;
}

class VersionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final folder name into the buffer it is given, so the pattern has to
        // sit in a writable string.
        std::string templText = fvtest::TempPattern("fvver");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        path = fvplatform::ToFrameworkPath((dir / "group.ver").string());
    }
    void TearDown() override
    {
        // Full owner rights come back first, because a folder without them could not be emptied.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    // Reads through the host path with a standard stream, so the tests see what is on disk and not
    // what the framework makes of it.
    std::string Contents() const
    {
        std::ifstream in(dir / "group.ver");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    // The same group.ver in the form the framework's file calls take; dir is for the host's own
    // calls.
    std::string path;
};

TEST_F(VersionFile, ReadsUpdatesAndWritesBack)
{
    // CR LF ends one line; the empty line after the second ends the list.
    std::ofstream(dir / "group.ver") << kCoreLine << "\r\nForms:06-0\tf.tpl\t\t0\tdata\t\r\n\r\n"
                                     << "Late:01-0\tl.dll\t\t0\tdata\t\n";
    // A constructor has no return value, so the outcome of reading arrives in this error object.
    zpError e(kNoError);
    zafVersionFile file(e, path.c_str());
    ASSERT_TRUE(e.IsOK());
    ASSERT_EQ(file.GetEntryCount(), 2u);
    EXPECT_EQ(file.FindEntry("late"), nullptr);
    EXPECT_TRUE(file.HasVersion("core:05-3"));
    EXPECT_TRUE(file.IsUpToDate("Forms:05-9"));
    EXPECT_FALSE(file.IsUpToDate("None:01-0"));
    // An older version is refused and the entry keeps 05-3; a newer one, as 06-1 below, replaces
    // it.
    EXPECT_FALSE(file.UpdateVersion("core:05-1"));
    EXPECT_STREQ(file.FindEntry("CORE")->GetVersion().GetText(), "05-3");
    EXPECT_TRUE(file.UpdateVersion("core:06-1"));
    EXPECT_STREQ(file.FindEntry("Core")->GetVersion().GetText(), "06-1");

    // With the owner's write right taken away, Write must still succeed, and the file has to be
    // writable again afterwards (octal 0200 is the owner's write bit).
    fs::permissions(dir / "group.ver", fs::perms::owner_read);
    ASSERT_TRUE(file.Write().IsOK());
    // The new file ends its lines with LF alone and lacks Late, which was never read.
    EXPECT_EQ(Contents(), "Core:06-1\ta.dll;b.dll\tx\t1\tupdaterfile:upd.exe\ty\n"
                          "Forms:06-0\tf.tpl\t\t0\tdata\t\n");
    struct stat st;
    ASSERT_EQ(::stat((dir / "group.ver").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);

    // Reading by names ignores case, and asking for Forms twice gives two entries. The first is
    // Forms although Core comes first in the file.
    zafVersionFile some(e, path.c_str(), {"forms", "FORMS"});
    EXPECT_EQ(some.GetEntryCount(), 2u);
    EXPECT_STREQ(some.GetEntry(0)->GetName().GetText(), "Forms");
}

TEST_F(VersionFile, AMalformedLineKeepsTheEntriesBeforeIt)
{
    // The third line is valid but is not reached: the count stays at 1.
    std::ofstream(dir / "group.ver") << kCoreLine << "\nbroken line\n" << kCoreLine << "\n";
    zpError e(kNoError);
    zafVersionFile file(e, path.c_str());
    EXPECT_EQ(e.GetCode(), kafVersionFileError);
    EXPECT_EQ(file.GetEntryCount(), 1u);
    // A file that does not exist is no error, just an empty list.
    zpError missing(kNoError);
    zafVersionFile none(missing, (path + ".none").c_str());
    EXPECT_TRUE(missing.IsOK());
    EXPECT_EQ(none.GetEntryCount(), 0u);
}

// A line is trimmed of white space at its start, tabs included; a line of
// tabs and blanks only is an empty line and ends the list quietly.
TEST_F(VersionFile, LeadingTabsAreTrimmedAndABlankLineEndsTheList)
{
    std::ofstream(dir / "group.ver") << "\t " << kCoreLine << "\n\t \t\n" << kCoreLine << "\n";
    zpError e(kNoError);
    zafVersionFile file(e, path.c_str());
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_EQ(file.GetEntryCount(), 1u);
    EXPECT_NE(file.FindEntry("Core"), nullptr);
}

// A write whose file cannot be made gives what the file's open gives.
TEST_F(VersionFile, AWriteIntoAMissingFolderGivesTheOpenError)
{
    std::ofstream(dir / "group.ver") << kCoreLine << "\n";
    zpError e(kNoError);
    zafVersionFile file(e, path.c_str());
    ASSERT_TRUE(e.IsOK());
    fs::remove_all(dir);
    EXPECT_EQ(file.Write().GetCode(), 113);
    // TearDown sets rights on this folder and would throw if it were missing.
    fs::create_directory(dir);
}

// Something that exists but cannot be opened as a file is the file layer's error, not an empty list.
TEST_F(VersionFile, AnUnopenableFileGivesTheOpenError)
{
    fs::create_directory(dir / "group.ver");
    zpError e(kNoError);
    zafVersionFile file(e, path.c_str());
    EXPECT_TRUE(e.IsError());
    EXPECT_NE(e.GetCode(), kafVersionFileError);
    EXPECT_EQ(file.GetEntryCount(), 0u);
}

TEST_F(VersionFile, PathFromTheInstallationIni)
{
    // The path is passed without an extension, while the file on disk is Setup.INI.
    std::string ini = fvplatform::ToFrameworkPath((dir / "Setup").string());
    std::ofstream(dir / "Setup.INI") << "[UninstallInfo]\nInstDir=C:\\Prog\\Fv\\\n";
    zpString out;
    ASSERT_TRUE(zafGetVersionFilePath(ini.c_str(), out));
    // The trailing backslash of InstDir is not doubled; the second ini has none and gets one.
    EXPECT_STREQ(out.GetText(), "C:\\Prog\\Fv\\group.ver");
    std::ofstream(dir / "Other.ini") << "[UninstallInfo]\nInstDir=C:\\Prog\n";
    // Dropping five characters removes the word Setup and leaves the folder with its separator.
    ASSERT_TRUE(zafGetVersionFilePath((ini.substr(0, ini.size() - 5) + "Other.ini").c_str(), out));
    EXPECT_STREQ(out.GetText(), "C:\\Prog\\group.ver");
    // An empty InstDir gives no path, and the call reports false.
    std::ofstream(dir / "Empty.ini") << "[UninstallInfo]\nInstDir=\n";
    EXPECT_FALSE(zafGetVersionFilePath((ini.substr(0, ini.size() - 5) + "Empty.ini").c_str(), out));
}

} // namespace
