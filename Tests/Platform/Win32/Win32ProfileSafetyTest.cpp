// Settings files that outside text cannot reshape: line breaks refused, the
// profile folder private and never the current directory, and writers in
// several processes that keep each other's changes.
#include "Platform/Win32/Win32Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Registry.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that line endings compare exactly. A missing file gives the same empty text
// as an empty one, which is why absence is checked with fs::exists.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh temporary folder that is also the profile folder, and removes it with
// everything in it afterwards.
class ProfileSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvinisafe");
        char* templ = templText.data();
        // mkdtemp writes the final name into the buffer it is given, so it needs the writable text
        // above and not a temporary's characters.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        previousFolder = fvplatform::SetProfileFolder(dir.string());
        file = (dir / "app.ini").string();
    }
    void TearDown() override
    {
        fvplatform::SetProfileFolder(previousFolder);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string previousFolder;
    std::string file;
};

TEST_F(ProfileSafety, LineBreaksInSectionsKeysAndValuesAreRefusedAndNothingIsWritten)
{
    const std::string before = "[Recent]\r\nFile1=a.fvd\r\n";
    std::ofstream(file, std::ios::binary) << before;
    // The last two rows are removals: a null value removes a key and a null key a whole section.
    // The names are checked for line breaks there too.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Recent", "File1", "b.fvd\n[Templates]\nFolder=C:\\planted"},
        {"Recent", "File1", "b.fvd\rFolder=x"},
        {"Recent", "File2\nFolder", "x"},
        {"Recent\r\n[Templates]", "Folder", "x"},
        {"Recent", "\n", nullptr},
        {"Re\ncent", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Names the row by its first text that is not null; the last row has only its section.
        SCOPED_TRACE(c.value ? c.value : c.key ? c.key : c.section);
        // Cleared first so that the error code checked below can only come from this call.
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, file.c_str()));
        EXPECT_EQ(GetLastError(), fvplatform::kErrorInvalidParameter);
        EXPECT_EQ(Contents(file), before);
    }
    // The written zero and the literal's own form the double zero that ends the list, so this is a
    // single entry with a line break inside it.
    EXPECT_FALSE(WritePrivateProfileSectionA("Recent", "File1=x\nFolder=y\0", file.c_str()));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorInvalidParameter);
    EXPECT_EQ(Contents(file), before);
    // Nothing is made for a refused write of a new file either.
    const std::string fresh = (dir / "fresh.ini").string();
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "a\nb", fresh.c_str()));
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(ProfileSafety, ProfilesLiveInThePrivateConfigurationFolderNeverTheCurrentOne)
{
    const fs::path config = dir / "config";
    const fs::path cwd = dir / "cwd";
    fs::create_directories(cwd);
    // A planted win.ini in the current folder.
    std::ofstream(cwd / "win.ini", std::ios::binary) << "[Templates]\nFolder=C:\\planted\n";
    // Copied at once, because the setenv below may invalidate the pointer getenv returned. An
    // unset and an empty variable look alike here, and both are restored by unsetting.
    std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Replaces the folder SetUp installed, so that the names below are expected under the
    // configuration folder. TearDown puts back the one from before the test.
    fvplatform::SetProfileFolder("");
    char oldCwd[4096];
    ASSERT_NE(::getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);

    char buffer[64];
    GetProfileStringA("Templates", "Folder", "default", buffer, sizeof buffer);
    // Had the current folder been searched, the planted C:\planted would be read here.
    EXPECT_STREQ(buffer, "default");
    EXPECT_TRUE(WriteProfileStringA("Templates", "Folder", "C:\\mine"));
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", "app.ini"));

    // The current folder and the environment belong to the whole process, so both are put back
    // before the results are checked.
    ASSERT_EQ(::chdir(oldCwd), 0);
    if (oldConfig.empty())
        ::unsetenv("XDG_CONFIG_HOME");
    else
        ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);

    // The planted file must be unchanged byte for byte, which shows that the write of C:\mine went
    // elsewhere as well.
    EXPECT_EQ(Contents(cwd / "win.ini"), "[Templates]\nFolder=C:\\planted\n");
    EXPECT_FALSE(fs::exists(cwd / "app.ini"));
    const fs::path folder = config / "formovar";
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds. The
    // folder is open to its owner alone, and the file below is readable and writable by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(Contents(folder / "win.ini").find("Folder=C:\\mine"), std::string::npos);
    ASSERT_EQ(::stat((folder / "app.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfileSafety, AProfileNameWithAFolderIsAFrameworkPathInsideTheRoot)
{
    std::string previous = fvplatform::SetDriveRoot(dir.string());
    fs::create_directories(dir / "Settings");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", "C:\\Settings\\app.ini"));
    EXPECT_TRUE(fs::exists(dir / "Settings" / "app.ini"));
    SetLastError(0);
    // One step up from the root would land in the temporary folder's parent. The write is refused
    // with access denied, and the last check looks for the file at that very place.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "C:\\..\\escaped.ini"));
    EXPECT_EQ(GetLastError(), fvplatform::kErrorAccessDenied);
    fvplatform::SetDriveRoot(previous);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.ini"));
}

// Children that each write their own keys into one settings file at once.
std::vector<int> RunWriters(int children, const std::function<bool(int child, int round)>& write, int rounds)
{
    // All children are started before any is waited for, so that their writes overlap.
    std::vector<pid_t> pids;
    for (int c = 0; c < children; ++c) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // One failed round makes the result false for good, yet the later rounds still run
            // because write stands before the &&. The child leaves through _exit, so it runs
            // neither the rest of the tests nor the exit handlers it inherited.
            bool ok = true;
            for (int r = 0; r < rounds; ++r)
                ok = write(c, r) && ok;
            ::_exit(ok ? 0 : 1);
        }
        pids.push_back(pid);
    }
    std::vector<int> codes;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code; -1 keeps it apart from the 0 of success.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

// Four children write 25 keys each, 100 different keys in one section. A change overwritten by
// another process would read back as "lost".
TEST_F(ProfileSafety, WritersInSeveralProcessesKeepEachOthersChanges)
{
    const int kChildren = 4, kRounds = 25;
    std::vector<int> codes = RunWriters(kChildren, [&](int c, int r) {
        std::string key = "k" + std::to_string(c) + "_" + std::to_string(r);
        return WritePrivateProfileStringA("S", key.c_str(), "v", file.c_str()) == TRUE;
    }, kRounds);
    EXPECT_EQ(codes, std::vector<int>(kChildren, 0));
    for (int c = 0; c < kChildren; ++c)
        for (int r = 0; r < kRounds; ++r) {
            std::string key = "k" + std::to_string(c) + "_" + std::to_string(r);
            char buffer[8];
            GetPrivateProfileStringA("S", key.c_str(), "lost", buffer, sizeof buffer, file.c_str());
            EXPECT_STREQ(buffer, "v") << key;
        }
    // Only app.ini may remain in the folder, so the writers leave no helper file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The same race for registry values: each child opens the key anew in every round, and the parent
// opens it only after all children have ended.
TEST_F(ProfileSafety, RegistryWritersInSeveralProcessesKeepEachOthersChanges)
{
    std::string previous = fvplatform::SetRegistryFolder((dir / "registry").string());
    const int kChildren = 4, kRounds = 25;
    std::vector<int> codes = RunWriters(kChildren, [&](int c, int r) {
        HKEY key = nullptr;
        if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Maker", &key) != ERROR_SUCCESS)
            return false;
        std::string name = "v" + std::to_string(c) + "_" + std::to_string(r);
        // Gives each child and round its own number: child 2 in round 7 writes 207. The ranges
        // stay apart as long as there are at most 100 rounds.
        DWORD value = static_cast<DWORD>(c * 100 + r);
        LONG rc = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }, kRounds);
    EXPECT_EQ(codes, std::vector<int>(kChildren, 0));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Maker", &key), ERROR_SUCCESS);
    for (int c = 0; c < kChildren; ++c)
        for (int r = 0; r < kRounds; ++r) {
            std::string name = "v" + std::to_string(c) + "_" + std::to_string(r);
            // The size goes in as the room available and comes back as the bytes stored, so it is
            // set again for each value.
            DWORD value = 0, size = 4;
            EXPECT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(value, static_cast<DWORD>(c * 100 + r));
        }
    RegCloseKey(key);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "registry").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir / "registry" / "HKEY_CURRENT_USER.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // TearDown restores only the profile folder, so the registry folder is put back here.
    fvplatform::SetRegistryFolder(previous);
}

} // namespace
