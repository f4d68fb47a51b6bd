/*
 * Checks the folder, clock and system calls against real state: a temporary directory, the
 * environment and the running machine. The fixture gives each of its tests a fresh directory, and
 * Framework turns a host path inside it into the spelling the Win32-style calls take. TMPDIR, the
 * system folder, the time source, the cycle counter and the error mode belong to the whole
 * process, so a test that changes one puts it back before it ends.
 */
#include "Platform/Win32/Win32Folders.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Win32/Win32Clock.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32System.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvfolders");
        // mkdtemp writes the final name over the pattern, so it needs the string's own writable
        // buffer.
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Framework(const char* name) const { return fvplatform::ToFrameworkPath((dir / name).string()); }
    fs::path dir;
};

TEST_F(Folders, TempPathEndsInABackslashAndFollowsTmpdir)
{
    const char* had = getenv("TMPDIR");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = had ? had : "";
    // TMPDIR is given with a trailing slash, and the result must still end in exactly one
    // backslash.
    setenv("TMPDIR", (dir.string() + "/").c_str(), 1);
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer, n), fvplatform::ToFrameworkPath(dir.string()) + "\\");
    // Success returns the length without the terminator; a buffer that is too small gets the size
    // needed with it, hence n + 1.
    EXPECT_EQ(GetTempPathA(2, buffer), n + 1);
    if (had)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(Folders, CreateDirectoryIsPrivateAndRefusesAnExistingOne)
{
    std::string name = Framework("made");
    ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
    struct stat st;
    ASSERT_EQ(::stat((dir / "made").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(CreateDirectoryA(name.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), 183u);
    EXPECT_TRUE(PathFileExistsA(name.c_str()));
    EXPECT_FALSE(PathFileExistsA(Framework("none").c_str()));
    // The parent "none" does not exist, and the call makes one level only.
    EXPECT_FALSE(CreateDirectoryA(Framework("none\\deeper").c_str(), nullptr));
}

TEST_F(Folders, SystemFolderIsConfigured)
{
    std::string previous = fvplatform::SetSystemFolder(dir.string());
    char buffer[MAX_PATH];
    UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), fvplatform::ToFrameworkPath(dir.string()));
    fvplatform::SetSystemFolder(previous);
}

TEST_F(Folders, HiddenAndSystemSurviveInTheFile)
{
    std::ofstream(dir / "f.txt") << "x";
    std::string name = Framework("f.txt");
    if (!SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "no user extended attributes on this file system";
    // The mask 6 keeps bits 2 and 4; hidden alone must leave 2.
    EXPECT_EQ(GetFileAttributesA(name.c_str()) & 6u, 2u);
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(name.c_str()) & 6u, 0u);
    EXPECT_FALSE(SetFileAttributesA(Framework("none").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(Clock, LocalTimeAndCountersCanBeSet)
{
    // SYSTEMTIME puts the day of the week before the day: 2 is Tuesday and 15 the day in March
    // 2011.
    fvplatform::SetLocalTimeSource([] { return SYSTEMTIME{2011, 3, 2, 15, 23, 59, 58, 999}; });
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2011);
    EXPECT_EQ(t.wMilliseconds, 999);
    // A null source brings back the real clock, so the year jumps from 2011 to the present.
    fvplatform::SetLocalTimeSource(nullptr);
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2024);
    LARGE_INTEGER a{}, b{}, f{};
    QueryPerformanceCounter(&a);
    QueryPerformanceCounter(&b);
    QueryPerformanceFrequency(&f);
    // Two quick reads may fall on the same tick, so equal values pass.
    EXPECT_LE(a.QuadPart, b.QuadPart);
    EXPECT_EQ(f.QuadPart, 1000000000);
    fvplatform::SetCycleCounter([] { return uint64_t(7); });
    EXPECT_EQ(fvplatform::ReadCycleCounter(), 7u);
    fvplatform::SetCycleCounter(nullptr);
}

TEST(SystemFacts, MemoryDrivesAndErrorMode)
{
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    EXPECT_EQ(s.dwLength, sizeof s);
    EXPECT_GT(s.dwTotalPhys, 0u);
    EXPECT_LE(s.dwAvailPhys, s.dwTotalPhys);
    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    EXPECT_FALSE(GetDiskFreeSpaceExA("D:\\", nullptr, nullptr, nullptr));
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    // SetErrorMode returns the mode it replaces, so this one call both checks the first and
    // restores the old mode.
    EXPECT_EQ(SetErrorMode(previous), SEM_FAILCRITICALERRORS);
}

TEST(SystemFacts, ACriticalSectionIsReenteredByItsThread)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // A lock that did not count entries by its owner would hang here; the two leaves below balance
    // the two entries.
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
    EXPECT_EQ(section.lock, nullptr);
}

} // namespace
