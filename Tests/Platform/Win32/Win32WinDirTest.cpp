// GetWindowsDirectoryA: the configured folder, else the profile folder; small buffers.
#include "Platform/Win32/Win32WinDir.h"

#include <string>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32Profile.h"

// Checks the folder GetWindowsDirectoryA reports, using process-wide settings that each setter
// swaps and hands back, so the test can restore them at the end. An empty setting falls back to
// the profile folder. "/etc/formovar/" comes back as "C:\etc\formovar", 15 characters, so a 4-byte
// buffer gets 16, terminator included.
TEST(WindowsDirectoryTest, ConfiguredFolderElseTheProfileFolder)
{
    const std::string previousProfile = fvplatform::SetProfileFolder("/srv/profiles");
    const std::string previous = fvplatform::SetWindowsFolder(std::string());
    char buffer[260] = {};
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "C:\\srv\\profiles");
    EXPECT_EQ(length, std::string(buffer).size());

    fvplatform::SetWindowsFolder("/etc/formovar/");
    length = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "C:\\etc\\formovar");

    char small[4] = {};
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), length + 1);  // the size needed
    fvplatform::SetWindowsFolder(previous);
    fvplatform::SetProfileFolder(previousProfile);
}
