// The printer device context: creation by name, the eight settings and their file, and the printer list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Platform/Print/Win32Print.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Tests/Src/Low/ET/WinPntr/Support/PaintingFixture.h"

namespace {

class PrintDeviceContextTest : public PaintingFixture {};

std::vector<int16_t> Settings(const zwPrintDeviceContext& dc)
{
    std::vector<int16_t> v;
    for (uint16_t i = 0; i < 8; ++i)
        v.push_back(dc.GetSetting(i));
    return v;
}

TEST_F(PrintDeviceContextTest, MissingSectionLeavesTheDefaults)
{
    fvplatform::print::AddTestPrinter(TestPrinter("Desk Laser"));
    zwPrintDeviceContext dc;
    ASSERT_TRUE(dc.CreateForPrinterName(0, "Desk Laser"));
    EXPECT_EQ(Settings(dc), (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(dc.GetSetting(8), 0);
    EXPECT_NE(dc.GetSafeHdc(), nullptr);
    zpString device, port, driver;
    dc.GetDeviceName(device);
    dc.GetPortName(port);
    dc.GetDriverName(driver);
    EXPECT_STREQ(device.GetText(), "Desk Laser");
    EXPECT_STREQ(port.GetText(), "PNG:");
    EXPECT_STREQ(driver.GetText(), "/drivers/Desk Laser.drv");
}

TEST_F(PrintDeviceContextTest, UnknownPrinterCreatesNothing)
{
    zwPrintDeviceContext dc;
    EXPECT_EQ(dc.CreateForPrinterName(0, "No Such Printer"), 0);
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
}

TEST_F(PrintDeviceContextTest, SettingsSavedForOnePrinterAreReadByAnotherContext)
{
    fvplatform::print::AddTestPrinter(TestPrinter("Desk Laser"));
    fvplatform::print::AddTestPrinter(TestPrinter("Other"));
    {
        zwPrintDeviceContext dc;
        ASSERT_TRUE(dc.CreateForPrinterName(0, "Desk Laser"));
        dc.SetSetting(zwPrintDeviceContext::kUseBanding, 0);
        dc.SetSetting(zwPrintDeviceContext::kCondensation, 1);
        dc.SetSetting(zwPrintDeviceContext::kDrawBitmaps, 0);
        ASSERT_TRUE(dc.SaveSettings().IsOK());
    }
    zwPrintDeviceContext again;
    ASSERT_TRUE(again.CreateForPrinterName(0, "Desk Laser"));
    EXPECT_EQ(Settings(again), (std::vector<int16_t>{1, 0, 1, 0, 0, 1, 0, 1}));
    zwPrintDeviceContext other;
    ASSERT_TRUE(other.CreateForPrinterName(0, "Other"));
    EXPECT_EQ(Settings(other), (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 1, 1}));

    std::string file = fvplatform::ResolveProfilePath(kPrinterSettingsFile);
    char value[16] = {};
    GetPrivateProfileStringA("Desk Laser", "Use Banding Support", "", value, sizeof value, kPrinterSettingsFile);
    EXPECT_STREQ(value, "0");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrintDeviceContextTest, ForcedQualityGoesIntoTheDeviceMode)
{
    fvplatform::print::AddTestPrinter(TestPrinter("Desk Laser"));
    struct Case {
        const char* low;
        const char* medium;
        short quality;
    };
    for (const Case& c : {Case{"1", "1", DMRES_LOW}, Case{"1", "0", DMRES_LOW}, Case{"0", "1", DMRES_MEDIUM}}) {
        WritePrivateProfileStringA("Desk Laser", "Force Low Resolution", c.low, kPrinterSettingsFile);
        WritePrivateProfileStringA("Desk Laser", "Force Medium Resolution", c.medium, kPrinterSettingsFile);
        zwPrintDeviceContext dc;
        ASSERT_TRUE(dc.CreateForPrinterName(0, "Desk Laser"));
        DEVMODEA* dm = dc.LockDevMode();
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->dmPrintQuality, c.quality) << c.low << c.medium;
        dc.UnlockDevMode();
    }
}

TEST_F(PrintDeviceContextTest, OrientationOnCreationAndBetweenPages)
{
    fvplatform::print::AddTestPrinter(TestPrinter("Desk Laser"));
    zwPrintDeviceContext dc;
    ASSERT_TRUE(dc.CreateForPrinterName(DMORIENT_LANDSCAPE, "Desk Laser"));
    EXPECT_EQ(dc.IsPortrait(), 0);
    int wideWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    dc.SetOrientation(1);
    EXPECT_EQ(dc.IsPortrait(), 1);
    EXPECT_LT(dc.GetDeviceCaps(PHYSICALWIDTH), wideWidth);

    dc.SetSetting(zwPrintDeviceContext::kPageOrientation, 0);
    int width = dc.GetDeviceCaps(PHYSICALWIDTH);
    dc.SetOrientation(0);
    EXPECT_EQ(dc.IsPortrait(), 1);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), width);
}

TEST_F(PrintDeviceContextTest, CreationFromANamesBlockAndACopiedDeviceMode)
{
    fvplatform::print::AddTestPrinter(TestPrinter("Desk Laser"));
    HGLOBAL names = fvplatform::print::MakeDevNames("winspool", "Desk Laser", "PNG:", false);
    zwPrintDeviceContext first;
    ASSERT_TRUE(first.CreateForPrinterName(DMORIENT_LANDSCAPE, "Desk Laser"));
    HGLOBAL mode = first.CopyDevMode();
    ASSERT_NE(mode, nullptr);
    zwPrintDeviceContext dc;
    ASSERT_TRUE(dc.CreateForPrinter(0, names, mode));
    EXPECT_EQ(dc.IsPortrait(), 0);
    zpString device;
    dc.GetDeviceName(device);
    EXPECT_STREQ(device.GetText(), "Desk Laser");
    GlobalFree(mode);
    GlobalFree(names);
}

TEST_F(PrintDeviceContextTest, NamesBlockWithAnOffsetOutsideIsRefused)
{
    HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES) + 4);
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(names));
    std::memset(dn, 'x', sizeof(DEVNAMES) + 4);
    dn->wDriverOffset = 8;
    dn->wDeviceOffset = 400;
    dn->wOutputOffset = 8;
    GlobalUnlock(names);
    zwPrintDeviceContext dc;
    EXPECT_EQ(dc.CreateForPrinter(0, names, nullptr), 0);
    GlobalFree(names);
}

TEST_F(PrintDeviceContextTest, HiddenPrintersAreNotListed)
{
    auto hidden = TestPrinter("Hidden Fax");
    hidden.attributes |= PRINTER_ATTRIBUTE_HIDDEN;
    fvplatform::print::AddTestPrinter(hidden);
    fvplatform::print::AddTestPrinter(TestPrinter("Desk Laser"));
    zpError status(kNoError);
    std::vector<zpString> list;
    zwEnumeratePrinters(status, list);
    ASSERT_TRUE(status.IsOK());
    std::vector<std::string> names;
    for (const auto& n : list)
        names.emplace_back(n.GetText());
    EXPECT_NE(std::find(names.begin(), names.end(), "Desk Laser"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Hidden Fax"), names.end());
}

TEST_F(PrintDeviceContextTest, LookupReportsTheCodesOfAMissingPrinter)
{
    zpError status(kNoError);
    zpString driver;
    zwGetPrinterInfo(status, "No Such Printer", &driver, nullptr, nullptr, nullptr);
    EXPECT_EQ(status.GetCode(), 10250);

    zpError defaults(kNoError);
    zpString device, port;
    HGLOBAL mode = nullptr;
    zwGetPrinterInfo(defaults, nullptr, &driver, &device, &port, &mode);
    ASSERT_TRUE(defaults.IsOK());
    EXPECT_STREQ(device.GetText(), fvplatform::print::DefaultPrinterName().c_str());
    ASSERT_NE(mode, nullptr);
    GlobalFree(mode);
}

}  // namespace
