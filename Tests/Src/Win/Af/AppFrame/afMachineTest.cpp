#include "Src/Win/Af/AppFrame/afMachine.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Platform/Print/PrintSpooler.h"
#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32Clock.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Platform/Win32/Win32System.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(afMachine, OperatingSystemNames)
{
    struct Case {
        DWORD platform, major, minor;
        const char* name;
    } cases[] = {
        {0, 3, 1, "Microsoft\xAE Windows 3.1(TM)"},  {1, 4, 0, "Microsoft\xAE Windows 95(TM)"},
        {1, 4, 10, "Microsoft\xAE Windows 98(TM)"}, {1, 4, 90, "Microsoft\xAE Windows Millenium(TM)"},
        {2, 4, 0, "Microsoft\xAE Windows NT(TM)"},  {2, 5, 0, "Microsoft\xAE Windows 2000(TM)"},
        {2, 5, 1, "Microsoft\xAE Windows XP(TM)"},  {2, 5, 2, ""},
        {2, 6, 1, ""},                              {1, 4, 50, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(zafOSNameFor(c.platform, c.major, c.minor), c.name) << c.platform << c.major << c.minor;
    fvplatform::VersionInfo info;
    info.major = 5;
    info.minor = 1;
    fvplatform::VersionInfo previous = fvplatform::SetVersionInfo(info);
    CString name;
    ASSERT_TRUE(zafGetOSName(name));
    EXPECT_STREQ(name.GetString(), "Microsoft\xAE Windows XP(TM)");
    bool nt = false;
    EXPECT_TRUE(zafIsWindowsNT(nt));
    EXPECT_TRUE(nt);
    fvplatform::SetVersionInfo(previous);
}

class MachineRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templText = fvtest::TempPattern("fvmach");
        char* templ = templText.data();
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        previous = fvplatform::SetRegistryFolder(dir.string());
    }
    void TearDown() override
    {
        fvplatform::SetRegistryFolder(previous);
        fvplatform::SetPerformanceCounter(nullptr);
        fvplatform::SetCycleCounter(nullptr);
        fs::remove_all(dir);
    }
    void SetDefault(const char* path, const char* text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, path, &key), ERROR_SUCCESS);
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(strlen(text) + 1));
        RegCloseKey(key);
    }
    fs::path dir;
    std::string previous;
};

TEST_F(MachineRegistry, SpeedFromTheRegistryKeepsItsBlankElseItIsMeasured)
{
    // Replaced counters: one second passes in two counter reads, 2.4e9 cycles in it.
    int64_t ticks = 0;
    fvplatform::SetPerformanceCounter([&ticks] { return ticks += 600000000; });
    uint64_t cycles = 0;
    fvplatform::SetCycleCounter([&cycles] { return cycles += 1200000000; });
    CString speed;
    ASSERT_TRUE(zafGetProcessorSpeed(speed, true));
    EXPECT_STREQ(speed.GetString(), "1200");

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Hardware\\Description\\System\\CentralProcessor\\0", &key),
              ERROR_SUCCESS);
    DWORD mhz = 2400;
    RegSetValueExA(key, "~MHz", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mhz), sizeof mhz);
    RegSetValueExA(key, "VendorIdentifier", 0, REG_SZ, reinterpret_cast<const BYTE*>("GenuineTest"), 12);
    RegCloseKey(key);
    ASSERT_TRUE(zafGetProcessorSpeed(speed, true));
    EXPECT_STREQ(speed.GetString(), "2400 MHz ");
    zafProcessorInfo info;
    ASSERT_TRUE(zafGetProcessorInfo(info));
    EXPECT_STREQ(info.vendor.GetString(), "GenuineTest");
    EXPECT_STREQ(info.speed.GetString(), "2400 MHz ");
    EXPECT_FALSE(info.count.IsEmpty());
}

TEST_F(MachineRegistry, WebPageOpener)
{
    CString program("unchanged");
    EXPECT_FALSE(zafGetHtmlOpener(program));
    EXPECT_STREQ(program.GetString(), "unchanged");
    SetDefault(".htm", "htmlfile");
    SetDefault("htmlfile\\shell\\open\\command", "\"C:\\Program Files\\Web\\BROWSE.EXE\" -nohome \"%1\"");
    ASSERT_TRUE(zafGetHtmlOpener(program));
    EXPECT_STREQ(program.GetString(), "c:\\program files\\web\\browse.exe");
    EXPECT_STREQ(zafCleanOpenerCommand(".exe first").GetString(), ".exe first");
}

TEST(afMachine, PrintersOfTheSpooler)
{
    fvplatform::print::SetCupsEnabled(false);
    fvplatform::print::PrinterInfo shared;
    shared.name = "Shared Test";
    shared.driver = "Acme LaserJet 9";
    shared.port = "LPT9:";
    shared.comment = "upstairs";
    shared.attributes = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
    fvplatform::print::AddTestPrinter(shared);
    std::vector<zafPrinterRecord> printers;
    ASSERT_TRUE(zafGetPrinters(printers));
    fvplatform::print::ClearTestPrinters();
    const zafPrinterRecord* found = nullptr;
    for (const auto& p : printers)
        if (p.name == "Shared Test")
            found = &p;
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->port.GetString(), "LPT9:");
    EXPECT_STREQ(found->driver.GetString(), "Acme LaserJet 9");
    EXPECT_STREQ(found->manufacturer.GetString(), "Acme");
    EXPECT_STREQ(found->model.GetString(), "Acme LaserJet 9");
    EXPECT_STREQ(found->comment.GetString(), "upstairs");
    EXPECT_STREQ(found->driverVersion.GetString(), "256");
    EXPECT_TRUE(found->shared);
    EXPECT_FALSE(found->local);
    ASSERT_FALSE(printers.empty());
    EXPECT_TRUE(printers[0].local);
}

TEST(afMachine, ManufacturerFromTheDriverAndModelFromThePrinterData)
{
    fvplatform::print::SetCupsEnabled(false);
    fvplatform::print::PrinterInfo p;
    p.name = "Model Test";
    p.driver = "Acme Generic";
    p.manufacturer = "Acme Corp";
    p.model = "Acme 5000";
    fvplatform::print::AddTestPrinter(p);
    fvplatform::VersionInfo info;
    info.major = 5;
    info.minor = 1;
    fvplatform::VersionInfo previous = fvplatform::SetVersionInfo(info);
    std::vector<zafPrinterRecord> printers;
    ASSERT_TRUE(zafGetPrinters(printers));
    fvplatform::SetVersionInfo(previous);
    fvplatform::print::ClearTestPrinters();
    const zafPrinterRecord* found = nullptr;
    for (const auto& r : printers)
        if (r.name == "Model Test")
            found = &r;
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->manufacturer.GetString(), "Acme Corp");
    EXPECT_STREQ(found->model.GetString(), "Acme 5000");
}

TEST(afMachine, PagesDrivesAndMemory)
{
    EXPECT_EQ(zafGetPageSize(), 4096u);
    EXPECT_EQ(zafGetAllocationGranularity(), 65536u);
    EXPECT_EQ(zafRoundUpToPage(5000), 8192u);
    EXPECT_EQ(zafRoundDownToPage(5000), 4096u);
    EXPECT_EQ(zafRoundUpToGranularity(5000), 65536u);
    EXPECT_EQ(zafRoundUpToPage(0xFFFFFFFFu), 0xFFFFF000u);

    std::vector<zafDriveRecord> drives;
    EXPECT_EQ(zafGetCDROMDrives(drives), 1);
    EXPECT_TRUE(drives.empty());
    fvplatform::DriveEntry cd;
    cd.letter = 'E';
    cd.type = DRIVE_CDROM;
    fvplatform::DriveEntry fixed;
    fixed.hostFolder = ::testing::TempDir();
    auto previous = fvplatform::SetDrives({cd, fixed});
    zafGetCDROMDrives(drives);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_STREQ(drives[0].root.GetString(), "E:\\");
    EXPECT_EQ(drives[0].total, -1);
    UINT type = 0;
    CString fileSystem;
    uint64_t total = 0, free = 0;
    ASSERT_TRUE(zafGetDriveInfo(2, type, fileSystem, total, free));
    EXPECT_EQ(type, static_cast<UINT>(DRIVE_FIXED));
    EXPECT_STREQ(fileSystem.GetString(), "ext4");
    EXPECT_GT(total, 0u);
    for (int drive : {3, 26, -1}) {
        try {
            zafGetDriveInfo(drive, type, fileSystem, total, free);
            ADD_FAILURE() << "drive " << drive << " gave no error";
        } catch (const zpExceptionBase& e) {
            EXPECT_EQ(zpError(e).GetCode(), 6) << drive;
        }
        EXPECT_EQ(total, 0u) << drive;
    }
    fvplatform::SetDrives(previous);

    SIZE_T all = 0, available = 0;
    zafGetTotalPhysicalMemory(all);
    zafGetAvailablePhysicalMemory(available);
    EXPECT_GT(all, 0u);
    EXPECT_LE(available, all);
    std::vector<zafAdapterRecord> adapters;
    EXPECT_EQ(zafGetDisplayAdapters(adapters), 1);
    EXPECT_EQ(adapters.size(), 1u);
    CString folder;
    EXPECT_TRUE(zafGetTempPath(folder));
    EXPECT_EQ(folder.GetString()[folder.GetLength() - 1], '\\');
}

} // namespace
