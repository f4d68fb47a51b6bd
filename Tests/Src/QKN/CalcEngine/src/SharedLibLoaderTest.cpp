// Finding the calc shared library only where it is trusted, the loader's
// failures and the log fallback.
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"

#include "Interface/ILogger.h"
#include "Platform/Win32/MessageBox.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctGistLib.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Vmo = Velanor::Osk::Vmo;
using Vmo::GenericValue;
using Vmo::Logging::ILogger;

using fvtest::RecordingLogger;

// Installs a logger (or none) for the length of a test and restores the one before.
class LoggerScope {
public:
    // Unregister hands back the logger it takes off the bus, and mPrevious keeps it for the
    // destructor. A null argument leaves the bus with no logger at all, which the fallback test
    // needs. The scope does not own the logger, so the logger must be declared before the scope:
    // locals die in reverse order, and the bus then lets go of it first.
    explicit LoggerScope(ILogger* logger) : mPrevious(Vmo::ApiBus::Unregister<ILogger>())
    {
        if (logger != nullptr)
            Vmo::ApiBus::Register<ILogger>(logger);
    }
    ~LoggerScope()
    {
        // The test's logger comes off before the earlier one is put back. The returned pointer is
        // dropped because the test still owns that object.
        Vmo::ApiBus::Unregister<ILogger>();
        if (mPrevious != nullptr)
            Vmo::ApiBus::Register<ILogger>(mPrevious);
    }

private:
    // Null when no logger was registered on entry; the destructor then leaves the bus empty.
    ILogger* mPrevious;
};

// Sets or clears an environment variable and restores it afterwards.
class EnvScope {
public:
    // The two kinds of nothing differ here: nullopt removes the variable, while an empty string
    // sets it to an empty text. The search treats them differently too, since an empty GISTDLLPATH
    // is logged as not absolute and an unset one logs nothing.
    EnvScope(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        // The old text is copied into a string before the change, because the pointer from getenv
        // need not survive a later setenv or unsetenv.
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }

private:
    std::string mName;
    // Stays empty when the variable was not set on entry, so the destructor removes it instead of
    // leaving an empty one behind.
    std::optional<std::string> mOld;
};

// Gives each test a temporary folder of its own and global options with no library folder.
// TearDown puts the whole options object back, so a test may change mLibraryFolder or mCalcFlag
// without restoring it.
class SharedLibLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string patternText = fvtest::TempPattern("fvgist");
        // mkdtemp writes the chosen name over the pattern in place, so it needs a writable buffer,
        // and mRoot can be taken only after the call.
        char* pattern = patternText.data();
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mRoot = pattern;
        mOptions = *zctGetGlobalOptions();
        zctGetGlobalOptions()->mLibraryFolder.clear();
    }
    void TearDown() override
    {
        *zctGetGlobalOptions() = mOptions;
        // With an error code remove_all does not throw for a file system error, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    // folder/Gist_libs/win-x86/Gist.dll with the given mode, a copy of source when given.
    std::string PlaceLibrary(const std::string& folder, mode_t mode, const std::string& source = "")
    {
        // The file is made with forward slashes, while the provider returns the same place spelled
        // with backslashes (see kRelative). The opener and the loader are given that returned
        // spelling, so they have to cope with it.
        fs::path dir = fs::path(folder) / "Gist_libs" / "win-x86";
        fs::create_directories(dir);
        fs::path file = dir / "Gist.dll";
        // The plain text is enough where only the file's place, mode and owner matter. Tests that
        // really load the library pass a source.
        if (source.empty())
            std::ofstream(file) << "not really a library";
        else
            fs::copy_file(source, file, fs::copy_options::overwrite_existing);
        ::chmod(file.c_str(), mode);
        // The mode was set with chmod after the file was written because the creation mode is cut
        // by the umask; a 0666 asked for at creation could end up as 0644.
        return file.string();
    }

    // A folder that is already there is no error: create_directories leaves it alone, so the same
    // name gives the same folder again.
    std::string Folder(const std::string& name)
    {
        fs::path dir = fs::path(mRoot) / name;
        fs::create_directories(dir);
        return dir.string();
    }

    std::string mRoot;
    zctGlobalOptions mOptions;
};

// The tail the provider adds to a folder, 26 characters long: 9 for Gist_libs, 7 for win-x86, 8
// for Gist.dll and two backslashes.
const std::string kRelative = "Gist_libs\\win-x86\\Gist.dll";

// Runs the provider once per row with the option and GISTDLLPATH set as the row says, then
// compares both the returned name and the first logged line. The option is tried first; when it
// fails, its reason is logged and the setting still gets its turn.
TEST_F(SharedLibLoaderTest, TheSearchTakesOnlyTrustedFilesFromTheOptionOrAnAbsoluteSetting)
{
    const std::string optionDir = Folder("option");
    PlaceLibrary(optionDir, 0644);
    const std::string envDir = Folder("env");
    PlaceLibrary(envDir, 0644);
    const std::string emptyDir = Folder("empty");
    const std::string writableDir = Folder("writable");
    // Only the mode differs from the accepted folders: 0666 lets group and others write, which is
    // enough to refuse the file.
    PlaceLibrary(writableDir, 0666);

    struct Case {
        const char* what;
        std::optional<std::string> option;
        std::optional<std::string> env;
        std::string expected;
        // Matched as a part of the first line only, so a row does not fix the full wording or what
        // is logged after it.
        const char* logged; // a piece of the logged reason, or nullptr for nothing logged
    };
    // A folder that already ends in a separator keeps it, and one without gets a backslash. So
    // /t/option/ gives /t/option/Gist_libs\win-x86\Gist.dll, and /t/option gives
    // /t/option\Gist_libs\win-x86\Gist.dll. A refused or missing file gives an empty name, not an
    // exception.
    const std::vector<Case> cases = {
        {"option folder with separator wins", optionDir + "/", envDir, optionDir + "/" + kRelative, nullptr},
        {"option folder without separator", optionDir, std::nullopt, optionDir + "\\" + kRelative, nullptr},
        {"option names a missing file", optionDir + "/missing.so", std::nullopt, "", "no such file"},
        {"option folder without the file", emptyDir, std::nullopt, "", "no such file"},
        {"missing option file falls to the setting", optionDir + "/missing.so", envDir, envDir + "\\" + kRelative,
         "no such file"},
        {"setting folder without the file", std::nullopt, emptyDir, "", "no such file"},
        {"relative setting", std::nullopt, std::string("env"), "", "not an absolute path"},
        {"empty setting", std::nullopt, std::string(""), "", "not an absolute path"},
        {"relative option file", std::string("lib/Gist.dll"), std::nullopt, "", "not absolute"},
        {"file others can write", std::nullopt, writableDir, "", "group or others can write"},
        {"option file others can write", writableDir + "/Gist_libs/win-x86/Gist.dll", std::nullopt, "",
         "group or others can write"},
        {"nothing set", std::nullopt, std::nullopt, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new logger for each row, so that lines[0] belongs to this row and not to an earlier
        // one.
        RecordingLogger logger;
        LoggerScope scope(&logger);
        EnvScope env("GISTDLLPATH", c.env);
        // The option is a plain string, so no option and an empty option are the same thing here,
        // unlike the environment variable.
        zctGetGlobalOptions()->mLibraryFolder = c.option.value_or("");
        qkn::qknSharedLibFilenameProvider provider;
        EXPECT_EQ(provider.GetFilename(), c.expected);
        if (c.logged == nullptr) {
            EXPECT_TRUE(logger.lines.empty());
        } else {
            // A fatal check, because the next ones read lines[0]; a failure here ends the
            // remaining rows as well.
            ASSERT_FALSE(logger.lines.empty());
            // rfind with position 0 can match only at the start, so this is a starts-with check: 0
            // on a match, npos otherwise.
            EXPECT_EQ(logger.lines[0].rfind("ERROR QKN.Calc.SharedLib ", 0), 0u);
            EXPECT_NE(logger.lines[0].find(c.logged), std::string::npos) << logger.lines[0];
        }
    }
}

// Every place someone else could change the library, or swap it under the
// loader, is refused; the same library in a plain 0755 place is taken.
TEST_F(SharedLibLoaderTest, ALibraryOthersCouldChangeOrSwapIsRefused)
{
    // Root can give files away but needs extra steps to get a link that is not root's own, so the
    // cases below are arranged differently for it.
    const bool root = ::geteuid() == 0;
    // It only has to differ from root, as it is used where root gives something away. No such
    // account need exist, since chown takes the bare number.
    const uid_t other = 65534;
    struct Case {
        const char* what;
        bool byEnvironment;
        const char* logged; // nullptr: the library is taken
        // Gets a fresh folder with an acceptable library in it and changes one thing. The folder
        // it returns may be a link to the one it was given.
        std::function<std::string(const std::string& folder)> arrange; // returns the folder to name
        bool needsRoot = false;
    };
    const auto libs = [](const std::string& folder) { return folder + "/Gist_libs/win-x86"; };
    // A link of a user's own: root's links in root's folders are followed, so root gives it away.
    const auto usersLink = [&](const std::string& link) {
        // Without root the link already belongs to the user running the test. lchown changes the
        // link itself; chown would follow it and give away the target instead.
        if (root)
            (void)::lchown(link.c_str(), other, other);
    };
    // Each refused row spoils one thing in a place that the first two rows show to be accepted, so
    // the logged reason can be tied to that change. The sticky row shows that the sticky bit does
    // not excuse a folder others can write.
    const std::vector<Case> cases = {
        {"the plain 0755 place", false, nullptr, [](const std::string& f) { return f; }},
        {"the same through GISTDLLPATH", true, nullptr, [](const std::string& f) { return f; }},
        {"the library's folder others can write", false, "group or others can write the folder",
         [&](const std::string& f) { ::chmod(libs(f).c_str(), 0777); return f; }},
        {"a sticky library folder others can write", false, "group or others can write the folder",
         [&](const std::string& f) { ::chmod(libs(f).c_str(), 01777); return f; }},
        {"a parent others can write", false, "group or others can write the folder",
         [&](const std::string& f) { ::chmod(f.c_str(), 0777); return f; }},
        {"a parent the group can write", false, "group or others can write the folder",
         [&](const std::string& f) { ::chmod((f + "/Gist_libs").c_str(), 0775); return f; }},
        {"GISTDLLPATH naming a folder others can write", true, "group or others can write the folder",
         [&](const std::string& f) { ::chmod(f.c_str(), 0777); return f; }},
        {"a symbolic link to a trusted folder", false, "symbolic link",
         [&](const std::string& f) {
             // The link stands next to the folder, for example case7-link beside case7. The target
             // would pass by itself, so only the link can be the cause of the refusal.
             fs::create_directory_symlink(f, f + "-link");
             usersLink(f + "-link");
             return f + "-link";
         }},
        {"GISTDLLPATH through a symbolic link", true, "symbolic link",
         [&](const std::string& f) {
             fs::create_directory_symlink(f, f + "-link");
             usersLink(f + "-link");
             return f + "-link";
         }},
        {"the library a symbolic link to a trusted file", false, "symbolic link",
         [&](const std::string& f) {
             // The same file with the same 0755 mode is moved to real.dll, and its old name
             // becomes a link to it. The rename comes first because a link cannot be made over an
             // existing name.
             const std::string file = libs(f) + "/Gist.dll";
             fs::rename(file, f + "/real.dll");
             fs::create_symlink(f + "/real.dll", file);
             usersLink(file);
             return f;
         }},
        {"a library of another user", false, "belongs to another user",
         [&](const std::string& f) {
             (void)::chown((libs(f) + "/Gist.dll").c_str(), other, other);
             return f;
         },
         true},
        {"a folder of another user", false, "belongs to another user",
         [&](const std::string& f) { (void)::chown(libs(f).c_str(), other, other); return f; }, true},
    };
    // Counts only the cases that run. It names the folder and also sets the lowest descriptor
    // number for the load, so neither is shared between cases.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            // Only root can give a file to another user; the case needs it.
            std::cout << "[ SKIPPED  ] " << c.what << ": needs root to give a file to another user\n";
            // The row is passed over with a printed note, since GTEST_SKIP would leave the whole
            // test and drop the rows after it.
            continue;
        }
        // A separate folder per case keeps changed modes, owners and links from reaching the next
        // one.
        const std::string folder = Folder("case" + std::to_string(n++));
        ::chmod(folder.c_str(), 0755);
        PlaceLibrary(folder, 0755, FV_TEST_GIST_LIB);
        // Runs after the library is in place, because the changes act on files and folders that
        // must exist, and placing the library sets the file's mode again.
        const std::string named = c.arrange(folder);
        RecordingLogger logger;
        LoggerScope scope(&logger);
        // Just one of the two routes is filled in: the variable or the option. The other stays
        // empty, so the result comes from the route the row is about.
        EnvScope env("GISTDLLPATH", c.byEnvironment ? std::optional<std::string>(named) : std::nullopt);
        zctGetGlobalOptions()->mLibraryFolder = c.byEnvironment ? std::string() : named;
        const std::string path = qkn::qknSharedLibFilenameProvider().GetFilename();
        std::string reason;
        if (c.logged == nullptr) {
            EXPECT_EQ(path, named + "\\" + kRelative);
            EXPECT_TRUE(logger.lines.empty());
            // The name from the search is checked again while it is opened. On success the caller
            // owns the descriptor and has to close it.
            const int opened = OpenTrustedGistLibraryFile(path, reason);
            ASSERT_GE(opened, 0) << reason;
            // A number no earlier load of this process went by.
            const int fd = ::fcntl(opened, F_DUPFD_CLOEXEC, 900 + n);
            ::close(opened);
            // F_DUPFD_CLOEXEC gives the lowest free number not below the one asked for, 901 or
            // higher in the first case. The copy is independent, so closing the first descriptor
            // does not harm it.
            ASSERT_GE(fd, 0);
            // The library is loaded through the descriptor's own path instead of its file name, so
            // the file loaded is the one that was checked. The descriptor must stay open until the
            // load has finished.
            qkn::SharedLibLoader::Handle module =
                qkn::SharedLibLoader::LoadSharedLib(GetGistLibraryDescriptorPath(fd));
            // Needs the descriptor still open, as the module is compared with it. Once loaded, the
            // module does not depend on the descriptor and it can be closed.
            EXPECT_TRUE(IsGistLibraryLoadedFrom(module, fd));
            ::close(fd);
            // No null check is needed: a missing symbol throws. The pointer may be called only
            // until the module is unloaded.
            auto entry = reinterpret_cast<int (*)()>(qkn::SharedLibLoader::FindSymbol(module, "fvTestGistEntry"));
            EXPECT_EQ(entry(), 42);
            qkn::SharedLibLoader::UnloadSharedLib(module);
        } else {
            EXPECT_EQ(path, "");
            ASSERT_FALSE(logger.lines.empty());
            EXPECT_NE(logger.lines[0].find(c.logged), std::string::npos) << logger.lines[0];
            // The opener is asked directly as well, with the real path. It has to refuse for the
            // same reason as the search, so a caller that skips the search gets the same checks. A
            // negative result leaves nothing to close.
            EXPECT_LT(OpenTrustedGistLibraryFile(named + "/" + "Gist_libs/win-x86/Gist.dll", reason), 0);
            EXPECT_NE(reason.find(c.logged), std::string::npos) << reason;
        }
    }
}

// Root's own links are followed as the system's loader follows them: a library under /lib (a
// link to usr/lib on a merged /usr) is the file its target names. A link of a user, or one in a
// folder others can write, is refused, whoever runs the test.
TEST_F(SharedLibLoaderTest, RootsOwnLinksAreFollowedAndNoOtherLink)
{
    std::string system;
    // Taken in this order, the first one that exists is used. Which of them exist depends on the
    // distribution and the processor.
    for (const char* candidate : {"/lib/x86_64-linux-gnu/libz.so.1", "/lib/x86_64-linux-gnu/libc.so.6",
                                  "/lib64/ld-linux-x86-64.so.2"}) {
        struct stat st {};
        // stat follows links, so a candidate counts when the links end at a regular file, even if
        // the name itself is a link.
        if (::stat(candidate, &st) == 0 && S_ISREG(st.st_mode)) {
            system = candidate;
            break;
        }
    }
    if (system.empty())
        GTEST_SKIP() << "no system library under /lib";
    std::string reason;
    const int fd = OpenTrustedGistLibraryFile(system, reason);
    ASSERT_GE(fd, 0) << system << ": " << reason;
    // One is filled from the open descriptor and the other from the name. Equal inode and device
    // numbers prove that the open ended at the file the links lead to; inode numbers alone are
    // unique only within one device.
    struct stat opened {}, named {};
    ASSERT_EQ(::fstat(fd, &opened), 0);
    ::close(fd);
    ASSERT_EQ(::stat(system.c_str(), &named), 0);
    EXPECT_EQ(opened.st_ino, named.st_ino) << "the file the links name";
    EXPECT_EQ(opened.st_dev, named.st_dev);

    const bool root = ::geteuid() == 0;
    const uid_t other = 65534;
    const std::string folder = Folder("links");
    ::chmod(folder.c_str(), 0755);
    // The folder is 0755 and the target is the file just accepted above, so the link's owner is
    // all that is left to refuse.
    const std::string link = folder + "/system.so";
    ASSERT_EQ(::symlink(system.c_str(), link.c_str()), 0);
    // A link of a user who is not root.
    if (root) {
        // Root made the link, so it must be given away first; left as root's own it would be one
        // of the links that are followed.
        ASSERT_EQ(::lchown(link.c_str(), other, other), 0);
    }
    EXPECT_LT(OpenTrustedGistLibraryFile(link, reason), 0);
    EXPECT_NE(reason.find("symbolic link"), std::string::npos) << reason;
    if (!root) {
        std::cout << "[ SKIPPED  ] root's links elsewhere: only root can give a link to root\n";
        // A plain return, not GTEST_SKIP, so the checks already made still count as a run test.
        return;
    }
    // Root's link to root's folder: followed from a folder only root can write, refused from one
    // others can write too (a sticky one such as /tmp).
    const std::string real = Folder("real");
    ::chmod(real.c_str(), 0755);
    // A copy in the test's own folder, so that its mode can be changed further down without
    // touching the system's library.
    fs::copy_file(system, real + "/lib.so");
    ::chmod((real + "/lib.so").c_str(), 0755);
    // Link, target and owner are alike in both rounds and only the mode of the folder holding the
    // link changes. The folder names carry the mode in decimal: 0755 gives holder493 and 01777
    // gives holder1023.
    for (const mode_t mode : {mode_t(0755), mode_t(01777)}) {
        SCOPED_TRACE(mode);
        const std::string holder = Folder("holder" + std::to_string(mode));
        ::chmod(holder.c_str(), mode);
        ASSERT_EQ(::symlink(real.c_str(), (holder + "/dir").c_str()), 0);
        // The refusal above left a text with the same words in it, which could satisfy the check
        // below by itself.
        reason.clear();
        const int opened = OpenTrustedGistLibraryFile(holder + "/dir/lib.so", reason);
        if (mode == 0755) {
            EXPECT_GE(opened, 0) << reason;
        } else {
            EXPECT_LT(opened, 0);
            EXPECT_NE(reason.find("symbolic link"), std::string::npos) << reason;
        }
        // Also covers the round that should be refused: if it were opened after all, the check
        // fails but the descriptor is still closed.
        if (opened >= 0)
            ::close(opened);
    }
    // Root's link in root's own folder, naming a file others can write.
    ::chmod((real + "/lib.so").c_str(), 0666);
    // The old link belongs to the other user, and symlink fails on a name that exists. The new one
    // is made by root and is therefore root's.
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink((real + "/lib.so").c_str(), link.c_str()), 0);
    reason.clear();
    EXPECT_LT(OpenTrustedGistLibraryFile(link, reason), 0);
    // The link itself would be followed now, so the refusal has to come from its target with mode
    // 0666, and it has a wording of its own.
    EXPECT_NE(reason.find("not root's alone"), std::string::npos) << reason;
}

// Takes the whole way by file name: search, load, look up, call, unload. The backslash path from
// the search goes to the loader unchanged, so the loader has to turn it into a real path.
TEST_F(SharedLibLoaderTest, AFoundLibraryLoadsAndItsEntryPointRuns)
{
    const std::string dir = Folder("lib");
    PlaceLibrary(dir, 0755, FV_TEST_GIST_LIB);
    zctGetGlobalOptions()->mLibraryFolder = dir;
    EnvScope env("GISTDLLPATH", std::nullopt);
    const std::string path = qkn::qknSharedLibFilenameProvider().GetFilename();
    // Fatal, because without a path there is nothing to load and the steps after it mean nothing.
    ASSERT_FALSE(path.empty());
    qkn::SharedLibLoader::Handle module = qkn::SharedLibLoader::LoadSharedLib(path);
    auto entry = reinterpret_cast<int (*)()>(qkn::SharedLibLoader::FindSymbol(module, "fvTestGistEntry"));
    EXPECT_EQ(entry(), 42);
    EXPECT_NO_THROW(qkn::SharedLibLoader::UnloadSharedLib(module));
}

// Each step of the loader has its own exception type, and its message is a fixed beginning with
// the system loader's text after it. FAIL after each call catches the case where nothing is
// thrown.
TEST_F(SharedLibLoaderTest, LoaderFailuresNameWhatFailedAndTheLoadersText)
{
    const std::string notALibrary = PlaceLibrary(Folder("bad"), 0644);
    try {
        qkn::SharedLibLoader::LoadSharedLib(notALibrary);
        FAIL() << "loaded a text file";
    } catch (const qkn::SharedLibLoader::CannotLoadSharedLibException& e) {
        const std::string prefix = "Cannot load shared library: " + notALibrary + ": ";
        EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
        // Only the length is compared, because the wording after the prefix belongs to the
        // system's loader and may differ between systems.
        EXPECT_GT(std::string(e.what()).size(), prefix.size()) << "the loader's text is missing";
    }
    EXPECT_THROW(qkn::SharedLibLoader::LoadSharedLib("Gist.dll"), qkn::SharedLibLoader::CannotLoadSharedLibException);

    // This library loads without trouble and only lacks the entry point, so the failure below can
    // come from the lookup alone.
    qkn::SharedLibLoader::Handle module = qkn::SharedLibLoader::LoadSharedLib(FV_TEST_GIST_NO_ENTRY);
    try {
        qkn::SharedLibLoader::FindSymbol(module, "fvTestGistEntry");
        FAIL() << "found a missing entry point";
    } catch (const qkn::SharedLibLoader::CannotFindSymbolException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Cannot find function: fvTestGistEntry: ", 0), 0u) << text;
        // The fixed beginning is 39 characters long and names the symbol at position 22. A search
        // from 40 therefore skips that one and can match only in the loader's text.
        EXPECT_NE(text.find("fvTestGistEntry", 40), std::string::npos) << "the loader's text names the symbol";
    }
    // A failed lookup leaves the module loaded, so it still has to be closed.
    qkn::SharedLibLoader::UnloadSharedLib(module);
    try {
        // A null handle is reported like any other failed close and not passed over in silence.
        qkn::SharedLibLoader::UnloadSharedLib(nullptr);
        FAIL() << "closed nothing";
    } catch (const qkn::SharedLibLoader::CannotUnloadSharedLibException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot close shared library: ", 0), 0u);
    }
}

// Without a logger on the bus LogError and LogInfo take their fallback, which silences message
// boxes while it runs and then puts the quiet state back as it was. Both starting states are
// tried.
TEST_F(SharedLibLoaderTest, WithoutALoggerTheFallbackKeepsMessagesQuietOnlyForItsCall)
{
    LoggerScope none(nullptr);
    int boxes = 0;
    // One box per message: no debug prompt after it.
    const bool previousPrompt = zpSetDebugPrompt(false);
    // The sink counts boxes instead of showing them and answers each with IDOK. It refers to a
    // local variable, so the previous sink must be back before the test returns.
    auto previous = fvplatform::SetMessageBoxSink([&](const fvplatform::MessageBoxRequest&) {
        ++boxes;
        return IDOK;
    });
    zctGetGlobalOptions()->mCalcFlag = 0;
    // Messages must start out not quiet, or the check after the two log calls would prove nothing.
    ASSERT_FALSE(zpSetMessagesQuiet(false));
    qkn::SharedLibLoader::LogError("No shared library found.");
    qkn::SharedLibLoader::LogInfo("loaded");
    EXPECT_FALSE(zpAreMessagesQuiet());
    EXPECT_EQ(boxes, 0);
    // Now the caller has asked for quiet itself. A fallback that simply switched quiet off at its
    // end would pass the first round and fail this one.
    zpSetMessagesQuiet(true);
    qkn::SharedLibLoader::LogError("again");
    EXPECT_TRUE(zpAreMessagesQuiet());
    zpSetMessagesQuiet(false);
    // The sink does see an ordinary message, so the silence above is the fallback's.
    zpShowError("shown", zpError(24));
    EXPECT_EQ(boxes, 1);
    fvplatform::SetMessageBoxSink(previous);
    zpSetDebugPrompt(previousPrompt);
}

TEST_F(SharedLibLoaderTest, WithALoggerTheLogCallsUseTheLibraryDomain)
{
    RecordingLogger logger;
    LoggerScope scope(&logger);
    qkn::SharedLibLoader::LogError("failed\n");
    qkn::SharedLibLoader::LogInfo("loaded\n");
    // The text goes through unchanged, line end included, with only the level and the domain in
    // front.
    EXPECT_EQ(logger.lines,
              (std::vector<std::string>{"ERROR QKN.Calc.SharedLib failed\n", "INFO QKN.Calc.SharedLib loaded\n"}));
}

TEST_F(SharedLibLoaderTest, TheFolderChecksAndTheUnsearchedCandidates)
{
    // An empty path is simply no folder; neither check throws for it.
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_FALSE(IsDirectory(fs::path()));
    EXPECT_TRUE(DirectoryExists(mRoot));
    EXPECT_FALSE(DirectoryExists(mRoot + "/nothing"));
    EXPECT_EQ(GetGistLibraryRelativePath().size(), 26u);
    // The separator is a backslash on this platform too, which is why the expected names in these
    // tests mix both kinds.
    EXPECT_EQ(GetPathSeparator(), "\\");

    const std::string exe = qknGetExecutableDirectory();
    ASSERT_FALSE(exe.empty());
    // The folder comes without a trailing backslash, so whoever adds a file name must add the
    // separator.
    EXPECT_NE(exe.back(), '\\');
    EXPECT_EQ(exe, GetExecutableDirectory());
    EXPECT_EQ(qknGetDefaultCalcLibraryPath(), "");

    const std::string dev = Folder("dev");
    PlaceLibrary(dev + "/tools", 0644);
    // With or without its own trailing backslash the root gives the same candidate: the separator
    // is added only when it is missing, never doubled.
    for (const std::string& root : {dev, dev + "\\"}) {
        EnvScope env("DEVROOT", root);
        EXPECT_EQ(GetDevRootCandidate(), dev + "\\tools\\" + kRelative);
    }
    {
        EnvScope env("DEVROOT", mRoot);
        // The root exists but has no tools folder with the library, so the candidate is dropped
        // instead of being returned as a name that leads nowhere.
        EXPECT_EQ(GetDevRootCandidate(), "");
    }
    EnvScope unset("DEVROOT", std::nullopt);
    EXPECT_EQ(GetDevRootCandidate(), "");
}

} // namespace
