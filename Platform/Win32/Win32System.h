// Memory status, drives and the error mode of the kernel.
//
// Memory comes from the kernel's /proc/meminfo. Drives are a configured list
// (empty by default, so there is no CD-ROM drive): each names its letter, its
// type, its file system and the host folder whose space it reports.
#pragma once
#include <string>
#include <vector>
#include "Platform/Win32/Win32Types.h"

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    unsigned long long QuadPart;
};

// "X:\" of a configured drive; DRIVE_NO_ROOT_DIR otherwise.
UINT GetDriveTypeA(LPCSTR root);
BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serial,
                           LPDWORD maxComponent, LPDWORD flags, LPSTR fileSystem, DWORD fileSystemSize);
BOOL GetDiskFreeSpaceExA(LPCSTR root, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total, ULARGE_INTEGER* free);

#define SEM_FAILCRITICALERRORS 0x0001u
// The previous mode; the mode has no effect here.
UINT SetErrorMode(UINT mode);

namespace fvplatform {
struct DriveEntry {
    char letter = 'C';
    UINT type = DRIVE_FIXED;
    std::string fileSystem = "ext4";
    std::string hostFolder = "/";
};
// Replaces the drive list; returns the previous one.
std::vector<DriveEntry> SetDrives(std::vector<DriveEntry> drives);
} // namespace fvplatform

// Critical sections: recursive mutexes, as the owning thread may enter again.
struct CRITICAL_SECTION {
    void* lock = nullptr;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
