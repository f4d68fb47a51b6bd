/*
 * Checks paths, configuration strings in INI files and registry strings against a private folder.
 * The TempFolder fixture creates that folder, points the platform's profile and registry storage
 * into it and puts the earlier places back afterwards. Files are written through host paths and
 * handed to the tested classes in the framework's form with backslashes. Configuration strings
 * read when they are constructed and write only on request, while registry strings must be opened
 * first.
 */
#include "Src/Win/Af/AppFrame/afConfig.h"
#include "Src/Win/Af/AppFrame/afPath.h"
#include "Src/Win/Af/AppFrame/afRegistry.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32Profile.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A private folder for each test, named in the framework's form too.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvcfg");
        // mkdtemp writes the final name into this buffer, so it has to be the string's own
        // writable text.
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        // Both setters return the earlier folder, which TearDown needs. From here on the tests do
        // not touch the profiles and registry of the user.
        previousProfiles = fvplatform::SetProfileFolder((dir / "profiles").string());
        previousRegistry = fvplatform::SetRegistryFolder((dir / "registry").string());
    }
    void TearDown() override
    {
        // The platform is pointed away from the folder before it is removed.
        fvplatform::SetProfileFolder(previousProfiles);
        fvplatform::SetRegistryFolder(previousRegistry);
        fs::remove_all(dir);
    }
    std::string Framework(const std::string& name) const { return fvplatform::ToFrameworkPath((dir / name).string()); }
    void WriteFile(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // for the next line. An existing file is replaced.
        std::ofstream(dir / name) << text;
    }
    fs::path dir;
    std::string previousProfiles;
    std::string previousRegistry;
};

std::string Full(const zafPath& p) { return p.GetFullPath().GetText(); }

// --- paths ---

TEST(afPath, SetFileNameKeepsTheFolderAndSplitsAtTheLastDot)
{
    zpError e(kNoError);
    zafPath path(e, "C:\\Out\\old.txt");
    // The leading backslashes are dropped, and only the last dot splits the name: "report.final"
    // and ".pdf".
    path.SetFileName(e, "\\\\report.final.pdf");
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(Full(path), "C:\\Out\\report.final.pdf");
    EXPECT_STREQ(path.GetName().GetText(), "report.final");
    EXPECT_STREQ(path.GetExtension().GetText(), ".pdf");
    EXPECT_STREQ(path.GetFileName().GetText(), "report.final.pdf");
    path.SetFileName(e, "README");
    // A name without a dot clears the extension left by the name before it.
    EXPECT_TRUE(path.GetExtension().IsEmpty());
    EXPECT_EQ(Full(path), "C:\\Out\\README");
    EXPECT_EQ(path.GetDriveLetter(), 'C');
}

TEST(afPath, SetDriveAndDirectory)
{
    // A text with a drive replaces drive and folder, one without keeps the C:, and the case of the
    // drive letter stays as given.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"D:\\Out\\", "D:\\Out\\a.txt"}, {"\\Out\\", "C:\\Out\\a.txt"}, {"d:\\", "d:\\a.txt"}};
    for (const Case& c : cases) {
        zpError e(kNoError);
        zafPath path(e, "C:\\In\\a.txt");
        path.SetDriveAndDirectory(e, c.text);
        ASSERT_TRUE(e.IsOK()) << c.text;
        EXPECT_EQ(Full(path), c.expected) << c.text;
    }
    zpError e(kNoError);
    zafPath none(e, "\\In\\a.txt");
    EXPECT_EQ(none.GetDriveLetter(), 0);
}

TEST_F(TempFolder, FolderChainCreatesEachMissingLevelPrivately)
{
    // The first level exists already, so the chain has to pass over it and create only Forms and
    // 2015.
    fs::create_directory(dir / "Data");
    zafCreateFolderChain((Framework("Data") + "\\Forms\\2015\\").c_str());
    EXPECT_TRUE(fs::is_directory(dir / "Data" / "Forms" / "2015"));
    struct stat st;
    ASSERT_EQ(::stat((dir / "Data" / "Forms").c_str(), &st), 0);
    // Only the owner has access to a created level.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // An empty name must simply return.
    zafCreateFolderChain("");
}

TEST_F(TempFolder, MissingTemporaryFolderGivesTheWindowsFolder)
{
    const char* had = getenv("TMPDIR");
    // Copied at once, because the pointer from getenv may no longer hold after setenv.
    std::string saved = had ? had : "";
    std::string windows = fvplatform::SetWindowsFolder((dir / "win").string());
    fs::create_directory(dir / "win");
    // Names a folder that does not exist yet, which makes the first call fall back to the Windows
    // folder.
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    zpString folder;
    zpError e(kNoError);
    zafGetTempDirectory(e, folder);
    EXPECT_TRUE(e.IsOK());
    // The fallback comes without a closing backslash, whereas the temporary folder below ends in
    // one.
    EXPECT_EQ(std::string(folder.GetText()), Framework("win"));
    fs::create_directory(dir / "tmp");
    zafGetTempDirectory(e, folder);
    EXPECT_EQ(std::string(folder.GetText()), Framework("tmp") + "\\");
    // A variable that was not set before is removed again, not left as an empty text.
    if (had)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    fvplatform::SetWindowsFolder(windows);
}

TEST_F(TempFolder, HiddenAndSystemAreAddedNeverRemoved)
{
    WriteFile("a.txt", "x");
    zpError e(kNoError);
    zafPath path(e, Framework("a.txt").c_str());
    path.AddAttributes(e, true, false);
    // The attributes need extended attributes in the file system; where those are lacking, the
    // test is skipped.
    if (e.GetCode() == 124)
        GTEST_SKIP() << "no user extended attributes on this file system";
    ASSERT_TRUE(e.IsOK());
    // Passing false for hidden does not clear it: after the two calls both bits are set, 2 for
    // hidden and 4 for system, together 6.
    path.AddAttributes(e, false, true);
    DWORD attributes = GetFileAttributesA(Framework("a.txt").c_str());
    EXPECT_EQ(attributes & 6u, 6u);
    zafPath missing(e, Framework("none.txt").c_str());
    EXPECT_EQ(missing.AddAttributes(e, true, true).GetCode(), 124);
}

TEST_F(TempFolder, ReadOnlyIsTheWritePermission)
{
    WriteFile("r.txt", "x");
    std::string name = Framework("r.txt");
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(::stat((dir / "r.txt").c_str(), &st), 0);
    // Read-only takes the write permission from owner, group and others; going back to normal is
    // checked for the owner only.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(::stat((dir / "r.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);
}

// --- configuration strings ---

std::string ExeFolder()
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string s = exe;
    // Cuts before the last backslash, so the folder comes without one at its end.
    return s.substr(0, s.rfind('\\'));
}

TEST(afConfigString, EmptyNameWithoutApplicationReadsNothing)
{
    // An empty file name would otherwise be filled in from the application, so the test holds only
    // while there is none.
    ASSERT_EQ(zafGetApplication(), nullptr);
    zafConfigString value(zafString(), zafString("Section"), zafString("Key"));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_TRUE(value.GetFileName().IsEmpty());
}

TEST_F(TempFolder, FileNameCompletion)
{
    std::string exeFolder = ExeFolder();
    // The program's folder is shared by all runs, and the process id keeps two of them from using
    // the same file.
    std::string besideName = "fvcfgbeside" + std::to_string(getpid()) + ".ini";
    std::string beside = exeFolder + "\\" + besideName;
    std::string hostBeside = fvplatform::ToHostPath(beside.c_str());
    std::ofstream(hostBeside) << "[S]\nK=beside\n";
    WriteFile("here.ini", "[S]\nK=here\n");
    // A bare name is looked up beside the program. A full path is used if it exists; if not, its
    // last part is looked up beside the program. When this fails too, the name stays as given.
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        {besideName, beside},                                 // found beside the program
        {"fvcfgnowhere.ini", "fvcfgnowhere.ini"},             // passed on unchanged
        {Framework("here.ini"), Framework("here.ini")},       // an existing full path
        {Framework("gone") + "\\" + besideName, beside},     // a missing full path
        {Framework("gone") + "\\other.ini", Framework("gone") + "\\other.ini"},
    };
    for (const Case& c : cases) {
        zafConfigString value(zafString(c.given.c_str()), zafString("S"), zafString("K"));
        EXPECT_EQ(std::string(value.GetFileName().GetText()), c.expected) << c.given;
    }
    zafConfigString found(zafString(besideName.c_str()), zafString("S"), zafString("K"));
    EXPECT_STREQ(found.GetText(), "beside");
    // This file lies outside the private folder, so TearDown would not remove it.
    fs::remove(hostBeside);
}

class ConfigApp : public aftest::AppFixture {};

TEST_F(ConfigApp, AProfileNameWithABackslashIsKeptEvenWhenMissing)
{
    app->SetProfileName("C:\\nowhere\\fvcfg.ini");
    // With an empty file name the application's profile name is used. Its backslash marks it as a
    // path, which is not replaced when the file is missing.
    zafConfigString value(zafString(), zafString("S"), zafString("K"));
    EXPECT_STREQ(value.GetFileName().GetText(), "C:\\nowhere\\fvcfg.ini");
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(TempFolder, ReadWriteRemoveAndRepoint)
{
    std::string file = Framework("c.ini");
    WriteFile("c.ini", "[S]\nK=" + std::string(300, 'v') + "\nuntitled.tax=other\n");
    zafConfigString value(zafString(file.c_str()), zafString("S"), zafString("K"));
    // Of the 300 characters stored, a read brings back no more than 254.
    EXPECT_EQ(value.GetLength(), 254u);

    // An assignment changes only the text in memory; Write puts it into the file.
    value = "first";
    EXPECT_EQ(value.Write(), 1);
    value = "second";
    EXPECT_EQ(value.Write(), 1);
    // Emptied first, so that "second" must come from the file. It also shows that the second Write
    // replaced the first.
    value = "";
    value.Read();
    EXPECT_STREQ(value.GetText(), "second");

    // 9002 is the frame's "untitled.tax"
    value.Read(9002);
    EXPECT_STREQ(value.GetKey().GetText(), "untitled.tax");
    EXPECT_STREQ(value.GetText(), "other");

    // Removes the entry of the current key, which since Read(9002) is "untitled.tax" and no longer
    // K.
    EXPECT_EQ(value.RemoveEntry(), 1);
    // The first argument keeps the key and the second names the default, which is returned because
    // the entry is gone. The plain Read after it is empty, so the default holds for one call only.
    value.Read(kafNoStringId, 9002);
    EXPECT_STREQ(value.GetText(), "untitled.tax");
    value.Read();
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_NE(value.Flush(), 0);

    value = "elsewhere";
    // The key comes first and the section second, the other way round than in the constructor. The
    // object keeps its own key.
    EXPECT_TRUE(value.WriteValueAs(zafString("Other"), zafString("T")));
    EXPECT_STREQ(value.GetKey().GetText(), "untitled.tax");
    zafConfigString other(zafString(file.c_str()), zafString("T"), zafString("Other"));
    EXPECT_STREQ(other.GetText(), "elsewhere");
    // A line break in the key would split the entry in the file, so nothing is written and the
    // answer is false.
    EXPECT_FALSE(value.WriteValueAs(zafString("Bad\nKey"), zafString("T")));
}

// Without a key the platform's remover would drop the whole section.
TEST_F(TempFolder, RemovingWithoutAKeyKeepsTheSection)
{
    std::string file = Framework("k.ini");
    WriteFile("k.ini", "[S]\nA=1\nB=2\n");
    zafConfigString names(zafString(file.c_str()), zafString("S"), zafString());
    // An empty key is refused with 0, and both entries must still be readable afterwards.
    EXPECT_EQ(names.RemoveEntry(), 0);
    zafConfigString a(zafString(file.c_str()), zafString("S"), zafString("A"));
    zafConfigString b(zafString(file.c_str()), zafString("S"), zafString("B"));
    EXPECT_STREQ(a.GetText(), "1");
    EXPECT_STREQ(b.GetText(), "2");
}

TEST_F(TempFolder, NumberAssignments)
{
    zafConfigString value(zafString(Framework("n.ini").c_str()), zafString("S"), zafString("K"));
    // The assignment returns the number read back from the text as an int, not the object.
    EXPECT_EQ(value = int16_t(-5), -5);
    EXPECT_STREQ(value.GetText(), "-5");
    EXPECT_EQ(value = uint16_t(65535), 65535);
    EXPECT_STREQ(value.GetText(), "65535");
    EXPECT_EQ(value = int32_t(-70000), -70000);
    EXPECT_EQ(value = uint32_t(70000u), 70000);
    EXPECT_EQ(value = uint32_t(4000000000u), 2147483647); // the leading number, held to an int
    EXPECT_STREQ(value.GetText(), "4000000000");
    // Six assignments and still no file, as none of them was followed by a Write.
    EXPECT_FALSE(fs::exists(dir / "n.ini"));
}

TEST_F(TempFolder, SuffixesAreTriedBeforeThePlainKey)
{
    std::string file = Framework("e.ini");
    // The suffixes are shared by all objects of the class, so the list is emptied before the test
    // and again at its end.
    zafEnumeratedConfigString::ClearSuffixes();
    WriteFile("e.ini", "[S]\nKA=fromA\nKB=fromB\nK=plain\n");
    {
        zafEnumeratedConfigString value(zafString(file.c_str()), zafString("S"), zafString("K"));
        EXPECT_STREQ(value.GetText(), "plain");
    }
    zafEnumeratedConfigString::AddSuffix("A");
    zafEnumeratedConfigString::AddSuffix("B");
    // Adding A again does not move it behind B: KA still wins below.
    zafEnumeratedConfigString::AddSuffix("A");
    {
        zafEnumeratedConfigString value(zafString(file.c_str()), zafString("S"), zafString("K"));
        EXPECT_STREQ(value.GetText(), "fromA");
        // The key becomes the one that was found, so a caller can tell which suffix matched.
        EXPECT_STREQ(value.GetKey().GetText(), "KA");
    }
    WriteFile("e.ini", "[S]\nKB=fromB\nK=plain\n");
    {
        zafEnumeratedConfigString value(zafString(file.c_str()), zafString("S"), zafString("K"));
        // KA is gone from the file, so the search moves on to the next suffix and does not fall
        // straight to K.
        EXPECT_STREQ(value.GetText(), "fromB");
        EXPECT_STREQ(value.GetKey().GetText(), "KB");
    }
    // A suffixed value equal to the default does not count.
    WriteFile("e.ini", "[S]\nKA=untitled.tax\nK=plain\n");
    {
        // String 9002 is "untitled.tax", the very text stored under KA. That entry counts as not
        // found, there is no KB, and the plain key answers.
        zafEnumeratedConfigString value(zafString(file.c_str()), zafString("S"), zafString("K"), 9002);
        EXPECT_STREQ(value.GetText(), "plain");
        EXPECT_STREQ(value.GetKey().GetText(), "K");
    }
    zafEnumeratedConfigString::ClearSuffixes();
}

// --- registry strings ---

TEST_F(TempFolder, RegistryOpenReadWriteDelete)
{
    zafRegistryString value;
    // The results of an unopened string differ by method: reading gives 0, deleting gives 1 as
    // nothing remains to delete, and writing gives the error 6. Success of Write is exactly 1, so
    // a test for non-zero would take the 6 for success.
    EXPECT_EQ(value.Read(), 0);
    EXPECT_EQ(value.DeleteValue(), 1);
    EXPECT_EQ(value.Write(), 6);

    zafString name("Flag");
    // With 0 as the last argument a missing key is an error and the string stays closed; with 1
    // the key is created.
    EXPECT_EQ(value.Open(HKEY_CURRENT_USER, zafString("Soft\\Fv\\Test"), &name, 0).GetCode(), 6);
    EXPECT_FALSE(value.IsOpen());
    ASSERT_TRUE(value.Open(HKEY_CURRENT_USER, zafString("Soft\\Fv\\Test"), &name, 1).IsOK());
    EXPECT_TRUE(value.IsOpen());
    value = "on";
    EXPECT_EQ(value.Write(), 1);

    zafRegistryString again;
    // A closing backslash leads to the same key.
    ASSERT_TRUE(again.Open(HKEY_CURRENT_USER, zafString("Soft\\Fv\\Test\\"), &name, 0).IsOK());
    EXPECT_EQ(again.Read(), 1);
    EXPECT_STREQ(again.GetText(), "on");

    // The text is not a number, yet WriteAsDWord stores 1 for it, and ReadAsDWord turns that into
    // the text "1".
    again = "whatever";
    EXPECT_EQ(again.WriteAsDWord(), 1);
    EXPECT_EQ(again.ReadAsDWord(), 1);
    EXPECT_STREQ(again.GetText(), "1");

    zafString longName("Long");
    std::string text(300, 'x');
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Soft\\Fv\\Test", &key), ERROR_SUCCESS);
    // Stored through the registry call itself; the 301 bytes are the 300 characters and the
    // closing zero.
    RegSetValueExA(key, "Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), 301);
    RegCloseKey(key);
    zafRegistryString tooLong;
    ASSERT_TRUE(tooLong.Open(HKEY_CURRENT_USER, zafString("Soft\\Fv\\Test"), &longName, 0).IsOK());
    // A value that is too long reads as a failure and is not cut short, unlike in the INI file.
    // ReadWithDefault then answers 1 and supplies the default.
    EXPECT_EQ(tooLong.Read(), 0);
    EXPECT_EQ(tooLong.ReadWithDefault("dflt"), 1);
    EXPECT_STREQ(tooLong.GetText(), "dflt");

    zafString missing("Missing");
    zafRegistryString gone;
    ASSERT_TRUE(gone.Open(HKEY_CURRENT_USER, zafString("Soft\\Fv\\Test"), &missing, 0).IsOK());
    // Deleting a value that does not exist counts as success, the same as deleting one that does.
    EXPECT_EQ(gone.DeleteValue(), 1);
    EXPECT_EQ(again.DeleteValue(), 1);
    EXPECT_EQ(again.Read(), 0);
    // An empty key path is refused even when creating is allowed.
    EXPECT_EQ(value.Open(HKEY_CURRENT_USER, zafString(), &name, 1).GetCode(), 6);
}

} // namespace
