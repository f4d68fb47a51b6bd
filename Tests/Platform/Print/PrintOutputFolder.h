// A test that prints on the built-in printers into a folder of its own, emptied after it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/Print/PrintSpooler.h"

// The folder name joins the process id and the test name, so tests run in parallel processes don't
// share files. A derived fixture that overrides SetUp or TearDown must call these.
class PrintOutputFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("fvprint-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        fvplatform::print::SetOutputFolder(dir_.string());
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("");
    }
    void TearDown() override
    {
        fvplatform::print::ClearTestPrinters();
        // The output folder is a setting of the whole process and would otherwise outlive the
        // directory removed next.
        fvplatform::print::SetOutputFolder("");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};
