/*
 * Checks how ShellExecuteA turns a verb, a file and parameters into a launch request, and how user
 * folders and child processes are resolved on the host. The fixture swaps in a recording launcher
 * and a temporary drive root, so a ShellExecuteA test reads its result from the returned code and
 * from recorder->requests. The SpawnLauncher tests go past the recorder and call the
 * process-starting class directly. Environment variables are shared by the whole process, so the
 * tests that change them depend on the order of their setenv, unsetenv and check lines. The last
 * test needs none of this state and uses a folder of its own.
 */
#include "Platform/Win32/Win32Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32UserFolders.h"
#include "Tests/Support/TempFolder.h"

namespace {

// The launcher and the drive root are process-wide settings. SetUp keeps the values it replaces,
// and TearDown must put them back before the next test runs.
class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("fvshell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Docs");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a test looks for it.
        std::ofstream(root / "Docs" / "w2.pdf") << "x";
        previousRoot = fvplatform::SetDriveRoot(root.string());
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* h = std::getenv("HOME"))
            oldHome = h;
        recorder = std::make_shared<fvplatform::RecordingLauncher>();
        previous = fvplatform::SetLauncher(recorder);
    }
    void TearDown() override
    {
        fvplatform::SetLauncher(previous);
        fvplatform::SetDriveRoot(previousRoot);
        if (!oldHome.empty())
            ::setenv("HOME", oldHome.c_str(), 1);
        std::filesystem::remove_all(root);
    }
    // ShellExecuteA packs a status number into its handle: above 32 means started, lower values
    // are error codes.
    static ULONG_PTR Code(HINSTANCE h) { return reinterpret_cast<ULONG_PTR>(h); }
    std::filesystem::path root;
    std::string previousRoot;
    std::string oldHome;
    std::shared_ptr<fvplatform::RecordingLauncher> recorder;
    std::shared_ptr<fvplatform::Launcher> previous;
};

TEST_F(Shell, OpeningAUrlGoesToTheLauncherAsOneArgument)
{
    // The semicolon and the blanks would split or end a command in a shell, so an unchanged target
    // shows that none was involved.
    HINSTANCE h = ShellExecuteA(nullptr, "open", "https://example.com/help?a=1;rm -rf /", nullptr, nullptr, SW_SHOW);
    EXPECT_GT(Code(h), 32u);
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].target, "https://example.com/help?a=1;rm -rf /");
    EXPECT_TRUE(recorder->requests[0].arguments.empty());
    EXPECT_EQ(recorder->requests[0].showCommand, SW_SHOW);
}

TEST_F(Shell, ADocumentIsOpenedByItsHostPath)
{
    // The upper-case drive path has to find Docs/w2.pdf below the root, so the lookup ignores case
    // and hands over the spelling on disk. A null verb opens the document as "open" does.
    HINSTANCE h = ShellExecuteA(nullptr, nullptr, "C:\\DOCS\\W2.PDF", nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_GT(Code(h), 32u);
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].target, (root / "Docs" / "w2.pdf").string());
}

TEST_F(Shell, FailuresAnswerTheShellCodes)
{
    // The second case names a file that exists, so its code comes from the verb and not from the
    // lookup.
    struct Case {
        const char* verb;
        const char* file;
        ULONG_PTR code;
    } cases[] = {
        {"open", "C:\\Docs\\missing.pdf", SE_ERR_FNF},
        {"print", "C:\\Docs\\w2.pdf", SE_ERR_NOASSOC},
        {"open", "", SE_ERR_FNF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Code(ShellExecuteA(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOW)), c.code) << c.file;
    // Each of these failures is decided before the launcher is asked.
    EXPECT_TRUE(recorder->requests.empty());
    recorder->result = SE_ERR_NOASSOC; // the launcher could not start the opener
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://example.com", nullptr, nullptr, SW_SHOW)),
              static_cast<ULONG_PTR>(SE_ERR_NOASSOC));
}

TEST_F(Shell, ParametersAreSplitIntoArgumentsNeverAShellLine)
{
    // Blanks outside quotes separate arguments and the quotes themselves are dropped, giving
    // three. The dollar and backtick forms stay literal text.
    ShellExecuteA(nullptr, "open", "https://example.com", "\"two words\" $(id) `x`", nullptr, SW_SHOW);
    ASSERT_EQ(recorder->requests.size(), 1u);
    std::vector<std::string> expected{"two words", "$(id)", "`x`"};
    EXPECT_EQ(recorder->requests[0].arguments, expected);
}

TEST_F(Shell, TheSpawnLauncherPassesTheTargetAfterTheProgram)
{
    // A target that begins with a dash would look like an option to the opener. Index 0 holds the
    // opener, index 1 the target.
    fvplatform::LaunchRequest request;
    request.target = "-n";
    auto argv = fvplatform::SpawnLauncher::ArgumentVector(request);
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[1], "./-n"); // never read as an option
}

TEST_F(Shell, TheSpawnLauncherStartsTheConfiguredOpener)
{
    // /bin/true stands in for xdg-open: it is started and not waited for.
    ::setenv("FV_OPEN_COMMAND", "true", 1);
    fvplatform::SpawnLauncher launcher;
    fvplatform::LaunchRequest request;
    request.target = "https://example.com";
    EXPECT_EQ(launcher.Launch(request), 0);
    ::setenv("FV_OPEN_COMMAND", "fv-no-such-opener", 1);
    // The same launcher object now gives a different answer, so the variable is read at each
    // launch and not when the object is built.
    EXPECT_EQ(launcher.Launch(request), SE_ERR_NOASSOC);
    ::unsetenv("FV_OPEN_COMMAND");
}

TEST_F(Shell, SpecialFoldersFollowTheXdgVariables)
{
    // This folder is not created here; the S_FALSE answer further down depends on that.
    std::string home = (root / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_DATA_HOME", (root / "data").string().c_str(), 1);
    // With its variable unset the folder falls back to a place below HOME, while a variable
    // holding an absolute path is taken as it stands.
    EXPECT_EQ(fvplatform::SpecialFolderPath(CSIDL_APPDATA), home + "/.config");
    EXPECT_EQ(fvplatform::SpecialFolderPath(CSIDL_LOCAL_APPDATA), (root / "data").string());
    EXPECT_EQ(fvplatform::SpecialFolderPath(CSIDL_PERSONAL), home + "/Documents");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative value counts as unset, so the fallback applies again.
    EXPECT_EQ(fvplatform::SpecialFolderPath(CSIDL_APPDATA), home + "/.config");
    EXPECT_EQ(fvplatform::SpecialFolderPath(0x7777), "");

    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_FALSE); // not there yet
    // The create flag travels in the same argument as the folder id and turns the S_FALSE case
    // into S_OK.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(home + "/.config"));
    EXPECT_STREQ(path, "C:\\home\\.config"); // under the drive root, in the framework's form
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(Shell, WithoutHomeTheFoldersComeFromThePasswordDatabaseNeverTheTemporaryFolder)
{
    ::unsetenv("HOME");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    struct passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    // The entry lies in static storage that another password lookup may overwrite, so the path is
    // copied before HomeFolder is called.
    const std::string home = entry->pw_dir;
    EXPECT_EQ(fvplatform::HomeFolder(), home);
    EXPECT_EQ(fvplatform::SpecialFolderPath(CSIDL_PERSONAL), home + "/Documents");
    EXPECT_EQ(fvplatform::SpecialFolderPath(CSIDL_PROFILE), home);
    EXPECT_EQ(fvplatform::UserConfigFolder(), home + "/.config/formovar");
    const std::string temp = std::filesystem::temp_directory_path().string();
    // A nonzero comparison means the path does not begin with the temporary folder. An account
    // whose home lies in there would fail this check.
    EXPECT_NE(fvplatform::SpecialFolderPath(CSIDL_PERSONAL).compare(0, temp.size(), temp), 0);
}

// The return value tells whether the program ran (33) or could not be started (2); the program's
// own exit status comes back through the pointer.
TEST(ShellProgram, RunProgramAndWaitWaitsForItsChildAndPassesEachArgumentWhole)
{
    std::string patternText = fvtest::TempPattern("fvrunwait");
    // mkdtemp writes the final name into the buffer it is given, so it needs the string's own
    // writable storage.
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::string out = dir + "/out";
    // Starting away from 0 shows that the 0 checked below was written by the call.
    int code = -2;
    // "touch" receives the name with its blank and quote as one argument.
    std::string named = dir + "/a \"b\" c";
    ASSERT_EQ(fvplatform::RunProgramAndWait({"/usr/bin/touch", named}, &code), 33u);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(std::filesystem::exists(named));
    // A program that fails has still run, so the return value stays 33 and only the exit status
    // differs.
    EXPECT_EQ(fvplatform::RunProgramAndWait({"/bin/false"}, &code), 33u);
    EXPECT_NE(code, 0);
    // A bare name is not searched for along PATH. A missing file and an empty argument list get
    // the same answer.
    EXPECT_EQ(fvplatform::RunProgramAndWait({"false"}, &code), 2u);
    EXPECT_EQ(fvplatform::RunProgramAndWait({dir + "/missing"}, &code), 2u);
    EXPECT_EQ(fvplatform::RunProgramAndWait({}, &code), 2u);
    std::filesystem::remove_all(dir);
}

} // namespace
