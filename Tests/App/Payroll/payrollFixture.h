// Test support: a payroll application per test, a scratch folder and the headless window system.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfViewer.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32HtmlHelp.h"
#include "Tests/App/Payroll/MockHost.h"

namespace fvtest {

// Gives each test its own application, headless window system and scratch folder, and takes them
// down afterwards. SetUp creates the harness first and the application last; TearDown goes the
// other way, so documents and windows close while the window system still exists. Help requests
// are caught in helpCalls instead of opening a viewer. The application's Init is not called here,
// so a test or derived fixture that needs it calls it after this SetUp.
class PayrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        // Process id and test name keep parallel runs apart; a folder left behind under the same
        // name is removed first.
        folder = (std::filesystem::temp_directory_path() /
                  ("fvpayroll-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The callback captures this, so TearDown has to put the previous viewer back before the
        // fixture is gone. Command 15 with no file is recorded as "15:".
        previousHelp = fvplatform::SetHelpViewer([this](HWND, LPCSTR file, UINT command, DWORD_PTR) -> HWND {
            helpCalls.push_back(std::to_string(command) + ":" + (file ? file : ""));
            return nullptr;
        });
        app = std::make_unique<TestPayrollApp>();
        app->InitInstance();
    }
    void TearDown() override
    {
        if (app) {
            // Documents a test added are the application's to close.
            app->CloseAllDocuments();
            app->ExitInstance();
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app.reset();
        }
        fvplatform::SetHelpViewer(previousHelp);
        harness.reset();
        std::error_code ignored;
        // Owner rights come back first, because a folder that a test made read-only could not be
        // emptied. Both calls report into ignored rather than throw.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    // The framework's spelling of a path under the scratch folder.
    std::string Framework(const std::string& tail = "") const
    {
        return fvplatform::ToFrameworkPath(tail.empty() ? folder : folder + "/" + tail);
    }
    static std::string ReadFile(const std::string& path)
    {
        // A file that can't be opened gives an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A payroll document made current.
    zQsfTaxDoc* OpenDocument()
    {
        auto* document = new zQsfTaxDoc;
        EXPECT_TRUE(app->AddDocument(document).IsOK());
        app->SetCurrentDocument(document);
        return document;
    }
    // A viewer as CreateEditableViewer hands it out (one reference).
    IEditableViewer* MakeViewer(MockHost* host, HWND parent = nullptr)
    {
        uint32_t error = 0;
        IEditableViewer* viewer = CreateEditableViewer(&error, host, parent);
        EXPECT_EQ(error, 0u);
        return viewer;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<TestPayrollApp> app;
    std::string folder;
    std::vector<std::string> helpCalls;
    fvplatform::HelpViewer previousHelp;
};

} // namespace fvtest
