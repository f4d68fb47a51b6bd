// Memory status, drives, volumes, free space, the error mode and critical sections.

#include "Platform/Win32/Win32System.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

std::mutex gLock;
std::vector<fvplatform::DriveEntry> gDrives;
UINT gErrorMode = 0;

bool FindDrive(LPCSTR root, fvplatform::DriveEntry& out)
{
    if (!root || !root[0] || root[1] != ':')
        return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    std::lock_guard<std::mutex> hold(gLock);
    for (const auto& d : gDrives)
        if (std::toupper(static_cast<unsigned char>(d.letter)) == letter) {
            out = d;
            return true;
        }
    return false;
}

} // namespace

namespace fvplatform {

std::vector<DriveEntry> SetDrives(std::vector<DriveEntry> drives)
{
    std::lock_guard<std::mutex> hold(gLock);
    std::swap(gDrives, drives);
    return drives;
}

} // namespace fvplatform

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    std::ifstream in("/proc/meminfo");
    std::string line;
    unsigned long long total = 0, available = 0, swapTotal = 0, swapFree = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        unsigned long long kb = 0;
        fields >> key >> kb;
        if (key == "MemTotal:")
            total = kb * 1024;
        else if (key == "MemAvailable:")
            available = kb * 1024;
        else if (key == "SwapTotal:")
            swapTotal = kb * 1024;
        else if (key == "SwapFree:")
            swapFree = kb * 1024;
    }
    status->dwTotalPhys = total;
    status->dwAvailPhys = available;
    status->dwTotalPageFile = total + swapTotal;
    status->dwAvailPageFile = available + swapFree;
    status->dwTotalVirtual = total + swapTotal;
    status->dwAvailVirtual = available + swapFree;
    status->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
}

UINT GetDriveTypeA(LPCSTR root)
{
    fvplatform::DriveEntry d;
    return FindDrive(root, d) ? d.type : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serial,
                           LPDWORD maxComponent, LPDWORD flags, LPSTR fileSystem, DWORD fileSystemSize)
{
    fvplatform::DriveEntry d;
    if (!FindDrive(root, d))
        return FALSE;
    if (volumeName && volumeNameSize)
        volumeName[0] = 0;
    if (serial)
        *serial = 0;
    if (maxComponent)
        *maxComponent = 255;
    if (flags)
        *flags = 0;
    if (fileSystem && fileSystemSize)
        std::snprintf(fileSystem, fileSystemSize, "%s", d.fileSystem.c_str());
    return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR root, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total, ULARGE_INTEGER* free)
{
    fvplatform::DriveEntry d;
    struct statvfs st;
    if (!FindDrive(root, d) || ::statvfs(d.hostFolder.c_str(), &st) != 0)
        return FALSE;
    if (freeToCaller)
        freeToCaller->QuadPart = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    if (total)
        total->QuadPart = static_cast<unsigned long long>(st.f_blocks) * st.f_frsize;
    if (free)
        free->QuadPart = static_cast<unsigned long long>(st.f_bfree) * st.f_frsize;
    return TRUE;
}

UINT SetErrorMode(UINT mode)
{
    std::lock_guard<std::mutex> hold(gLock);
    UINT previous = gErrorMode;
    gErrorMode = mode;
    return previous;
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    if (section)
        section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    if (!section)
        return;
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    if (section && section->lock)
        static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    if (section && section->lock)
        static_cast<std::recursive_mutex*>(section->lock)->unlock();
}
