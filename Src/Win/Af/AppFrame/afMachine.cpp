// The machine facts of support reports: system, processor, memory, folders, drives and printers.

#include "Src/Win/Af/AppFrame/afMachine.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32Clock.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32System.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afMemStream.h"

namespace {

const char kProcessorKey[] = "Hardware\\Description\\System\\CentralProcessor\\0";

bool ReadProcessorValue(const char* name, DWORD& type, BYTE* data, DWORD& size)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    LONG r = RegQueryValueExA(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool Folder(UINT (*get)(LPSTR, UINT), CString& folder)
{
    char buffer[258] = {};
    UINT n = get(buffer, 257);
    if (n == 0 || n > 257)
        return false;
    folder = buffer;
    return true;
}

UINT TempPath(LPSTR buffer, UINT size) { return GetTempPathA(size, buffer); }

} // namespace

bool zafGetOSVersion(DWORD* platform, DWORD* major, DWORD* minor, DWORD* build, CString* servicePack)
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return false;
    if (platform)
        *platform = info.dwPlatformId;
    if (major)
        *major = info.dwMajorVersion;
    if (minor)
        *minor = info.dwMinorVersion;
    if (build)
        *build = info.dwBuildNumber;
    if (servicePack)
        *servicePack = info.szCSDVersion;
    return true;
}

bool zafIsWindowsNT(bool& isNT)
{
    DWORD platform = 0;
    if (!zafGetOSVersion(&platform, nullptr, nullptr, nullptr, nullptr))
        return false;
    isNT = platform == VER_PLATFORM_WIN32_NT;
    return true;
}

const char* zafOSNameFor(DWORD platform, DWORD major, DWORD minor)
{
    if (platform == 0)
        return "Microsoft\xAE Windows 3.1(TM)";
    if (platform == 1) {
        if (minor == 0)
            return "Microsoft\xAE Windows 95(TM)";
        if (minor == 10)
            return "Microsoft\xAE Windows 98(TM)";
        if (minor == 90)
            return "Microsoft\xAE Windows Millenium(TM)";
    }
    if (platform == 2) {
        if (major == 4)
            return "Microsoft\xAE Windows NT(TM)";
        if (major == 5 && minor == 0)
            return "Microsoft\xAE Windows 2000(TM)";
        if (major == 5 && minor == 1)
            return "Microsoft\xAE Windows XP(TM)";
    }
    return "";
}

bool zafGetOSName(CString& name)
{
    DWORD platform = 0, major = 0, minor = 0;
    if (!zafGetOSVersion(&platform, &major, &minor, nullptr, nullptr))
        return false;
    name = zafOSNameFor(platform, major, minor);
    return true;
}

DWORD zafMeasureProcessorSpeed()
{
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    uint64_t cycles = fvplatform::ReadCycleCounter();
    do {
        QueryPerformanceCounter(&now);
    } while (now.QuadPart - start.QuadPart < frequency.QuadPart);
    uint32_t counted = static_cast<uint32_t>(fvplatform::ReadCycleCounter() - cycles);
    return counted / 1000000u;
}

bool zafGetProcessorSpeed(CString& speed, bool useRegistry)
{
    if (useRegistry) {
        DWORD type = 0, mhz = 0, size = sizeof mhz;
        if (ReadProcessorValue("~MHz", type, reinterpret_cast<BYTE*>(&mhz), size)) {
            speed = (std::to_string(mhz) + " MHz ").c_str();
            return true;
        }
    }
    speed = std::to_string(zafMeasureProcessorSpeed()).c_str();
    return true;
}

bool zafGetProcessorInfo(zafProcessorInfo& info)
{
    char vendor[257] = {};
    DWORD type = 0, size = 256;
    if (ReadProcessorValue("VendorIdentifier", type, reinterpret_cast<BYTE*>(vendor), size))
        info.vendor = vendor;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    switch (system.dwProcessorType) {
    case 386: info.model = "Intel 386"; break;
    case 486: info.model = "Intel 486"; break;
    case 586: info.model = "Intel Pentium"; break;
    case 4000: info.model = "MIPS"; break;
    case 21064: info.model = "Alpha"; break;
    default: info.model = ""; break;
    }
    info.count = std::to_string(system.dwNumberOfProcessors).c_str();
    return zafGetProcessorSpeed(info.speed, true);
}

bool zafGetAvailablePhysicalMemory(SIZE_T& bytes)
{
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    bytes = s.dwAvailPhys;
    return true;
}

bool zafGetTotalPhysicalMemory(SIZE_T& bytes)
{
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    bytes = s.dwTotalPhys;
    return true;
}

bool zafGetAvailableVirtualMemory(SIZE_T& bytes)
{
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    bytes = s.dwAvailVirtual;
    return true;
}

bool zafGetTotalVirtualMemory(SIZE_T& bytes)
{
    MEMORYSTATUS s{};
    GlobalMemoryStatus(&s);
    bytes = s.dwTotalVirtual;
    return true;
}

bool zafGetSystemDirectory(CString& folder) { return Folder(GetSystemDirectoryA, folder); }
bool zafGetTempPath(CString& folder) { return Folder(TempPath, folder); }
bool zafGetWindowsDirectory(CString& folder) { return Folder(GetWindowsDirectoryA, folder); }

uint32_t zafGetPageSize() { return zafGrowableBuffer::PageSize(); }
uint32_t zafGetAllocationGranularity() { return zafGrowableBuffer::Granularity(); }
uint32_t zafRoundDownToPage(uint32_t size) { return size / zafGetPageSize() * zafGetPageSize(); }

uint32_t zafRoundUpToPage(uint32_t size)
{
    uint64_t r = (uint64_t(size) + zafGetPageSize() - 1) / zafGetPageSize() * zafGetPageSize();
    return r > 0xFFFFFFFFu ? zafRoundDownToPage(size) : static_cast<uint32_t>(r);
}

uint32_t zafRoundUpToGranularity(uint32_t size)
{
    uint32_t g = zafGetAllocationGranularity();
    uint64_t r = (uint64_t(size) + g - 1) / g * g;
    return r > 0xFFFFFFFFu ? size / g * g : static_cast<uint32_t>(r);
}

int zafGetCDROMDrives(std::vector<zafDriveRecord>& drives)
{
    drives.clear();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        char root[4] = {letter, ':', '\\', 0};
        if (GetDriveTypeA(root) == DRIVE_CDROM) {
            zafDriveRecord record;
            record.root = root;
            drives.push_back(record);
        }
    }
    return 1;
}

bool zafGetDriveInfo(int drive, UINT& type, CString& fileSystem, uint64_t& total, uint64_t& free)
{
    type = 0;
    fileSystem = "";
    total = free = 0;
    if (drive < 0 || drive >= 26)
        zpCodedError(6, "afMachine", __LINE__, "a drive number runs from 0 to 25").Throw();
    char root[4] = {static_cast<char>('A' + drive), ':', '\\', 0};
    type = GetDriveTypeA(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
        zpCodedError(6, "afMachine", __LINE__, "the drive is not there").Throw();
    if (type == DRIVE_REMOTE)
        return true;
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    char name[261] = {};
    if (GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, name, 260))
        fileSystem = name;
    ULARGE_INTEGER toCaller{}, all{}, left{};
    if (GetDiskFreeSpaceExA(root, &toCaller, &all, &left)) {
        total = all.QuadPart;
        free = toCaller.QuadPart;
    }
    SetErrorMode(mode);
    return true;
}

int zafGetDisplayAdapters(std::vector<zafAdapterRecord>& adapters)
{
    adapters.clear();
    adapters.push_back(zafAdapterRecord{});
    return 1;
}

bool zafGetPrinters(std::vector<zafPrinterRecord>& printers)
{
    printers.clear();
    DWORD needed = 0, count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 5, nullptr, 0, &needed, &count);
    if (needed == 0)
        return true;
    std::vector<BYTE> list(needed);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 5, list.data(), needed, &needed,
                       &count))
        return false;
    auto* infos = reinterpret_cast<PRINTER_INFO_5A*>(list.data());
    for (DWORD i = 0; i < count; ++i) {
        zafPrinterRecord record;
        record.name = infos[i].pPrinterName;
        HANDLE printer = nullptr;
        if (OpenPrinterA(infos[i].pPrinterName, &printer, nullptr)) {
            DWORD size = 0;
            GetPrinterA(printer, 2, nullptr, 0, &size);
            std::vector<BYTE> data(size ? size : 1);
            if (size && GetPrinterA(printer, 2, data.data(), size, &size)) {
                auto* info = reinterpret_cast<PRINTER_INFO_2A*>(data.data());
                record.comment = info->pComment;
                record.port = info->pPortName;
                record.driver = info->pDriverName;
                if (info->pDevMode)
                    record.driverVersion = std::to_string(info->pDevMode->dmDriverVersion).c_str();
                record.shared = (info->Attributes & PRINTER_ATTRIBUTE_SHARED) != 0;
                record.local = (info->Attributes & PRINTER_ATTRIBUTE_NETWORK) == 0;
            }
            // The maker: from the driver where the system keeps it, else the first
            // word of the driver name (its blank trimmed).
            DWORD platform = 0, major = 0, minor = 0;
            zafGetOSVersion(&platform, &major, &minor, nullptr, nullptr);
            if ((platform == 2 && major == 5) || (platform == 1 && minor == 90)) {
                DWORD need = 0;
                GetPrinterDriverA(printer, nullptr, 6, nullptr, 0, &need);
                std::vector<BYTE> driver(need ? need : 1);
                if (need && GetPrinterDriverA(printer, nullptr, 6, driver.data(), need, &need))
                    record.manufacturer = reinterpret_cast<DRIVER_INFO_6A*>(driver.data())->pszMfgName;
            } else {
                std::string driver = record.driver.GetString();
                size_t blank = driver.find(' ');
                record.manufacturer = (blank == std::string::npos ? driver : driver.substr(0, blank)).c_str();
            }
            char model[261] = {};
            DWORD type = 0, need = 0;
            if (GetPrinterDataA(printer, const_cast<LPSTR>("Model"), &type, reinterpret_cast<BYTE*>(model), 260,
                                &need) == 0)
                record.model = model;
            else
                record.model = record.driver;
            ClosePrinter(printer);
        }
        printers.push_back(record);
    }
    return true;
}

CString zafCleanOpenerCommand(const char* command)
{
    std::string text;
    for (const char* p = command ? command : ""; *p; ++p)
        if (*p != '"')
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    size_t exe = text.find(".exe");
    if (exe != std::string::npos && exe > 0)
        text.resize(exe + 4);
    return CString(text.c_str());
}

LONG zafReadRegistryDefault(HKEY root, const char* keyPath, CString& text)
{
    HKEY key = nullptr;
    LONG r = RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key);
    if (r != ERROR_SUCCESS)
        return r;
    char buffer[261] = {};
    DWORD size = 260, type = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
        text = buffer;
    RegCloseKey(key);
    return ERROR_SUCCESS;
}

bool zafGetHtmlOpener(CString& program)
{
    CString type;
    if (zafReadRegistryDefault(HKEY_CLASSES_ROOT, ".htm", type) != ERROR_SUCCESS)
        return false;
    CString command;
    std::string path = std::string(type.GetString()) + "\\shell\\open\\command";
    if (zafReadRegistryDefault(HKEY_CLASSES_ROOT, path.c_str(), command) != ERROR_SUCCESS)
        return false;
    program = zafCleanOpenerCommand(command.GetString());
    return true;
}
