/*
 * Checks zafSysInfo and its neighbours against a platform that each test can configure: shared
 * brushes and pens, colour class, system family, special folders and cursors. What zafSysInfo
 * knows is static, so the fixture saves the screen and version settings and drops the cached
 * values before and after each test. A test sets the platform first, then calls Update for screen
 * facts or ResetCachedValues for the system family, and only then asks. Tests that need an
 * application create a TestApp of their own and end it with ExitInstance.
 */
#include "Src/Win/Af/AppFrame/afSysInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Shell.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// Restores the configured platform after each test.
class SysInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        caps = fvplatform::GetScreenCaps();
        version = fvplatform::GetVersionInfo();
        zafSysInfo::ResetCachedValues();
    }
    void TearDown() override
    {
        fvplatform::SetScreenCaps(caps);
        fvplatform::SetVersionInfo(version);
        // Drops what the test cached from its own settings, so the next query sees the restored
        // platform.
        zafSysInfo::ResetCachedValues();
    }
    fvplatform::ScreenCaps caps;
    fvplatform::VersionInfo version;
    // As a member it exists before SetUp and until after TearDown, so the platform calls in both
    // run within its lifetime.
    fvplatform::Harness harness;
};

TEST_F(SysInfo, SharedBrushesLiveUntilTheLastObjectGoes)
{
    // Created with new so that the test decides when each one goes. The brushes belong to all
    // objects together: deleting the one that called Update leaves them in place while the second
    // lives.
    auto* first = new zafSysInfo;
    auto* second = new zafSysInfo;
    first->Update();
    ASSERT_NE(zafSysInfo::GetBtnFaceBrush(), nullptr);
    ASSERT_NE(zafSysInfo::GetWindowTextPen(), nullptr);
    delete first;
    EXPECT_NE(zafSysInfo::GetBtnFaceBrush(), nullptr);
    delete second;
    EXPECT_EQ(zafSysInfo::GetBtnFaceBrush(), nullptr);
    EXPECT_EQ(zafSysInfo::GetWindowBrush(), nullptr);
    EXPECT_EQ(zafSysInfo::GetWindowTextPen(), nullptr);
}

TEST_F(SysInfo, UpdateTwiceDeletesTheFirstSet)
{
    zafSysInfo info;
    info.Update();
    // The old handles must be noted before the second Update, which replaces them.
    HBRUSH firstFace = zafSysInfo::GetBtnFaceBrush();
    HPEN firstPen = zafSysInfo::GetWindowTextPen();
    info.Update();
    EXPECT_NE(zafSysInfo::GetBtnFaceBrush(), nullptr);
    // The first set is gone: deleting it again fails (unless its handle was reused).
    if (firstFace != zafSysInfo::GetBtnFaceBrush()) {
        EXPECT_FALSE(DeleteObject(firstFace));
    }
    if (firstPen != zafSysInfo::GetWindowTextPen()) {
        EXPECT_FALSE(DeleteObject(firstPen));
    }
    EXPECT_EQ(zafSysInfo::GetColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
}

TEST_F(SysInfo, ColourClassFromTheScreen)
{
    struct Case {
        fvplatform::ScreenCaps caps;
        // The colour count does not decide alone: 16 colours give class 2, but with a palette of
        // 512 they give 4. A count of -1, which Windows reports above 8 bits per pixel, gives 4 as
        // well.
        int colorClass;
    } cases[] = {
        {{-1, 0, false, 24}, 4},  // true colour
        {{256, 256, true, 8}, 3}, // a 256-entry palette
        {{20, 0, false, 8}, 3},   // 8 bits without palette
        {{16, 0, false, 4}, 2},   // 16 colours
        {{300, 0, false, 8}, 4},  // more than 256 colours
        {{16, 512, true, 4}, 4},  // a palette above 256
    };
    zafSysInfo info;
    for (const Case& c : cases) {
        fvplatform::SetScreenCaps(c.caps);
        // Update reads the screen anew each time, so the cases need no reset between them.
        info.Update();
        EXPECT_EQ(zafSysInfo::GetColorClass(), c.colorClass) << c.caps.numColors << " " << c.caps.bitsPixel;
    }
}

TEST_F(SysInfo, OperatingSystemFamily)
{
    struct Case {
        DWORD platform, major, minor, build;
        // Within the VER_PLATFORM_WIN32_WINDOWS cases the minor version separates 3 from 4. An
        // unknown platform such as 7 gives 0.
        int family;
    } cases[] = {
        {VER_PLATFORM_WIN32s, 3, 1, 0, 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 1690, 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, 4},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x00010000 | 1690, 3}, // only the low 16 bits count
        {VER_PLATFORM_WIN32_NT, 6, 1, 7601, 5},
        {7, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Without this, every case would get the family found for the first one, 2.
        zafSysInfo::ResetCachedValues();
        fvplatform::VersionInfo v;
        v.platformId = c.platform;
        v.major = c.major;
        v.minor = c.minor;
        v.build = c.build;
        fvplatform::SetVersionInfo(v);
        EXPECT_EQ(zafSysInfo::GetOSFamily(), c.family) << c.platform << " " << c.build;
    }
    // Known once, kept: a changed platform is not asked again.
    zafSysInfo::ResetCachedValues();
    fvplatform::SetVersionInfo({VER_PLATFORM_WIN32_NT, 5, 1, 2600, VER_NT_WORKSTATION, false});
    EXPECT_EQ(zafSysInfo::GetOSFamily(), 5);
    EXPECT_TRUE(zafSysInfo::IsWindowsXP());
    EXPECT_FALSE(zafSysInfo::IsWindowsVista());
    // Set without a reset on purpose: the family must stay 5.
    fvplatform::SetVersionInfo({VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950, 0, false});
    EXPECT_EQ(zafSysInfo::GetOSFamily(), 5);
    // Vista: NT 6.0 on a workstation only.
    zafSysInfo::ResetCachedValues();
    fvplatform::SetVersionInfo({VER_PLATFORM_WIN32_NT, 6, 0, 6002, VER_NT_WORKSTATION, false});
    EXPECT_TRUE(zafSysInfo::IsWindowsVista());
    zafSysInfo::ResetCachedValues();
    // Differs from the settings before it only in the product type, which alone turns the answer.
    fvplatform::SetVersionInfo({VER_PLATFORM_WIN32_NT, 6, 0, 6002, VER_NT_SERVER, false});
    EXPECT_FALSE(zafSysInfo::IsWindowsVista());
    // The default platform: the NT family.
    zafSysInfo::ResetCachedValues();
    fvplatform::SetVersionInfo(fvplatform::VersionInfo{});
    EXPECT_EQ(zafSysInfo::GetOSFamily(), 5);
}

TEST_F(SysInfo, SpecialFolders)
{
    namespace fs = std::filesystem;
    const char* home = std::getenv("HOME");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string savedHome = home ? home : "";
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("afhome-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("HOME", folder.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");

    // A folder that can be found wins over the fallback; an id without a folder yields the
    // fallback, or an empty path when that is null.
    zafSpecialFolderPath appData(CSIDL_APPDATA, "fallback");
    EXPECT_FALSE(appData.IsEmpty());
    EXPECT_STRNE(appData.GetText(), "fallback");
    zafSpecialFolderPath unknown(0x7777, "fallback");
    EXPECT_STREQ(unknown.GetText(), "fallback");
    zafSpecialFolderPath none(0x7777, nullptr);
    EXPECT_TRUE(none.IsEmpty());

    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    fs::remove_all(folder);
}

TEST_F(SysInfo, HandCursorWaitsForTheApplication)
{
    // The test only means something while no application exists, so one left over by another test
    // stops it here.
    ASSERT_EQ(zafGetApplication(), nullptr);
    EXPECT_EQ(zafGetHandCursor(), nullptr);
    {
        aftest::TestApp app;
        HCURSOR hand = zafGetHandCursor();
        EXPECT_NE(hand, nullptr); // tried again, now found
        // Once found, the same handle is returned again.
        EXPECT_EQ(zafGetHandCursor(), hand);
        EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(8001)), nullptr); // no such cursor resource
        app.ExitInstance();
    }
}

TEST_F(SysInfo, CursorSize)
{
    SetCursor(nullptr);
    // With no cursor set the size is zero in both directions, not an error.
    EXPECT_EQ(zafSysInfo::GetCursorSize(), CSize(0, 0));
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(zafSysInfo::GetCursorSize(), CSize(32, 32));
    SetCursor(nullptr);
}

TEST_F(SysInfo, AppDataFolderForTheSharedFolder)
{
    aftest::TestApp app;
    zpString own, shared;
    app.GetAppDataFolder(own, false);
    fvplatform::SetVersionInfo({VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998, 0, false});
    // The call above may already have cached the family of the earlier version, so the new one
    // counts only after a reset.
    zafSysInfo::ResetCachedValues();
    app.GetAppDataFolder(shared, true);
    // The expected paths come from the same folder lookup without a fallback, so the test does not
    // depend on the machine's own paths.
    EXPECT_STREQ(shared.GetText(), zafSpecialFolderPath(CSIDL_COMMON_APPDATA, nullptr).GetText());
    zpString documents;
    EXPECT_STREQ(app.GetDocumentsFolder(documents).GetText(), zafSpecialFolderPath(CSIDL_PERSONAL, nullptr).GetText());
    app.ExitInstance();
}

} // namespace
