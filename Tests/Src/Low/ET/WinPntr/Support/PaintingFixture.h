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
#include "Tests/Platform/Gdi/GoldenImage.h"
#include "Tests/Platform/Print/PrintOutputFolder.h"

// The print output folder of the printing tests, and a profile folder beside it.
class PaintingFixture : public PrintOutputFolder {
protected:
    void SetUp() override
    {
        PrintOutputFolder::SetUp();
        profiles_ = dir_.string() + "-profiles";
        std::filesystem::remove_all(profiles_);
        std::filesystem::create_directories(profiles_);
        previousProfiles_ = fvplatform::SetProfileFolder(profiles_);
    }
    void TearDown() override
    {
        fvplatform::SetProfileFolder(previousProfiles_);
        std::filesystem::remove_all(profiles_);
        PrintOutputFolder::TearDown();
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

    std::string profiles_;
    std::string previousProfiles_;
};

// The painting golden images are under Tests/Fixtures/Painting; FV_REGENERATE_GOLDEN=1 writes them.
inline void ExpectPaintingGolden(const std::string& name, const fvplatform::gdi::Image& image)
{
    ExpectMatchesGolden(name, image, "Painting");
}
