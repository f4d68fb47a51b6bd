// A painting test with its own profile folder (for "Printers.INI") and print output folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32Profile.h"

class PaintingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("fvpaint-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "profiles");
        std::filesystem::create_directories(dir_ / "print");
        previousProfiles_ = fvplatform::SetProfileFolder((dir_ / "profiles").string());
        fvplatform::print::SetOutputFolder((dir_ / "print").string());
        fvplatform::print::SetCupsEnabled(false);
        fvplatform::print::ClearFinishedFiles();
        fvplatform::print::SetDefaultPrinterName("");
    }
    void TearDown() override
    {
        fvplatform::print::ClearTestPrinters();
        fvplatform::print::SetOutputFolder("");
        fvplatform::SetProfileFolder(previousProfiles_);
        std::filesystem::remove_all(dir_);
    }

    static fvplatform::print::PrinterInfo TestPrinter(const std::string& name, int dpi = 150, int margin = 250)
    {
        fvplatform::print::PrinterInfo p;
        p.name = name;
        p.driver = "winspool";
        p.driverPath = "/drivers/" + name + ".drv";
        p.port = "PNG:";
        p.kind = fvplatform::print::PrinterKind::Png;
        p.attributes = PRINTER_ATTRIBUTE_LOCAL;
        p.dpi = dpi;
        p.marginX = p.marginY = margin;
        return p;
    }

    // Lines of a recording that start with a prefix.
    static std::vector<std::string> Calls(HDC dc, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const auto& line : fvplatform::gdi::GetRecording(dc))
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    std::filesystem::path dir_;
    std::string previousProfiles_;
};

// Comparison with the small golden PNGs under Tests/Fixtures/Painting; FV_REGENERATE_GOLDEN=1 writes them.
inline void ExpectPaintingGolden(const std::string& name, const fvplatform::gdi::Image& image)
{
    using namespace fvplatform::gdi;
    std::string path = std::string(FV_FIXTURES_DIR) + "/Painting/" + name + ".png";
    const char* regen = std::getenv("FV_REGENERATE_GOLDEN");
    if (regen && std::string(regen) == "1") {
        ASSERT_TRUE(WriteImagePng(image, path)) << path;
        return;
    }
    Image want;
    ASSERT_TRUE(ReadImagePng(path, want)) << "no golden image " << path << " (make it with FV_REGENERATE_GOLDEN=1)";
    ASSERT_EQ(want.width, image.width) << name;
    ASSERT_EQ(want.height, image.height) << name;
    int differ = 0;
    for (size_t i = 0; i < want.pixels.size(); ++i)
        differ += want.pixels[i] != image.pixels[i];
    if (differ)
        WriteImagePng(image, ::testing::TempDir() + name + ".actual.png");
    EXPECT_EQ(differ, 0) << name << ": pixels differ; drawn image in " << ::testing::TempDir();
}
