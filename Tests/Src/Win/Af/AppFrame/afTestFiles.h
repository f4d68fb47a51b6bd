// A private drive for the frame's file tests: every drive letter maps to a
// fresh temporary folder, the current directory and drive are put back
// afterwards, and file dialogs are answered from a script.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Platform/Win32/Win32CommDlg.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace aftest {

class FileFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        namespace fs = std::filesystem;
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders.
        root = fs::temp_directory_path() / ("affiles-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "DATA");
        fs::create_directories(root / "RETURNS");
        // Read before the directory changes, since TearDown must leave root before it can delete
        // it.
        before = fs::current_path();
        previousRoot = fvplatform::SetDriveRoot(root.string());
        previousDrive = _getdrive();
        fs::current_path(root);
        script = std::make_unique<fvplatform::CommonDialogScript>();
    }
    void TearDown() override
    {
        script.reset();
        std::filesystem::current_path(before);
        // The test's drive root is still set here; it is put back only after the drive.
        _chdrive(previousDrive);
        fvplatform::SetDriveRoot(previousRoot);
        std::error_code ignored;
        // A test may have taken rights away from DATA, which would stop remove_all. The error code
        // keeps a failure from throwing during the clean-up.
        std::filesystem::permissions(root / "DATA", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
        AppFixture::TearDown();
    }
    std::string HostPath(const std::string& relative) const { return (root / relative).string(); }
    void Put(const std::string& relative, const std::string& contents) const
    {
        // The temporary stream closes at the end of the statement, so the contents are on disk
        // when Put returns. The folder must exist already.
        std::ofstream(HostPath(relative), std::ios::binary) << contents;
    }
    std::string Get(const std::string& relative) const
    {
        // A missing file gives an empty string, just like an empty file; Exists tells them apart.
        std::ifstream in(HostPath(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(HostPath(relative)); }
    static std::string Current()
    {
        char current[512] = {};
        ::GetCurrentDirectoryA(sizeof current, current);
        return current;
    }

    std::filesystem::path root;
    std::filesystem::path before;
    std::string previousRoot;
    // Drives count from 1 for A, so 3 is C.
    int previousDrive = 3;
    std::unique_ptr<fvplatform::CommonDialogScript> script;
};

} // namespace aftest
