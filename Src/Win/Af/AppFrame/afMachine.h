// Machine information for support reports: the operating system, processor,
// memory, folders, drives, printers and the program that opens web pages.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/Mfc/AfxCore.h"
#include "Platform/Win32/Win32Registry.h"

struct zafDriveRecord {
    CString root;
    CString type;
    CString fileSystem;
    CString label;
    int32_t total = -1;
    int32_t free = -1;
    int32_t flags = 0;
};

struct zafAdapterRecord {
    int32_t number = 0;
    CString name;
    CString driver;
    CString memory;
};

struct zafPrinterRecord {
    CString name;
    CString port;
    CString driver;
    CString driverVersion;
    CString manufacturer;
    CString model;
    CString comment;
    bool shared = false;
    bool local = false;
};

struct zafProcessorInfo {
    CString vendor;
    CString model;
    CString count;
    CString speed;
};

bool zafGetOSVersion(DWORD* platform, DWORD* major, DWORD* minor, DWORD* build, CString* servicePack);
bool zafIsWindowsNT(bool& isNT);
bool zafGetOSName(CString& name);
// The name for a platform id and version ("" for one not in the table).
const char* zafOSNameFor(DWORD platform, DWORD major, DWORD minor);
bool zafGetProcessorInfo(zafProcessorInfo& info);
bool zafGetProcessorSpeed(CString& speed, bool useRegistry);
// Busy-waits one second of the performance counter: only when asked.
DWORD zafMeasureProcessorSpeed();
bool zafGetAvailablePhysicalMemory(SIZE_T& bytes);
bool zafGetTotalPhysicalMemory(SIZE_T& bytes);
bool zafGetAvailableVirtualMemory(SIZE_T& bytes);
bool zafGetTotalVirtualMemory(SIZE_T& bytes);
bool zafGetSystemDirectory(CString& folder);
bool zafGetTempPath(CString& folder);
bool zafGetWindowsDirectory(CString& folder);
uint32_t zafGetPageSize();
uint32_t zafGetAllocationGranularity();
uint32_t zafRoundDownToPage(uint32_t size);
uint32_t zafRoundUpToPage(uint32_t size);
uint32_t zafRoundUpToGranularity(uint32_t size);
int zafGetCDROMDrives(std::vector<zafDriveRecord>& drives);
// Raises a framework error (6) for a drive number of 26 or more or a drive that is not there.
bool zafGetDriveInfo(int drive, UINT& type, CString& fileSystem, uint64_t& total, uint64_t& free);
int zafGetDisplayAdapters(std::vector<zafAdapterRecord>& adapters);
bool zafGetPrinters(std::vector<zafPrinterRecord>& printers);
bool zafGetHtmlOpener(CString& program);
// The web-page command cleaned: no quotes, lower case, cut after ".exe".
CString zafCleanOpenerCommand(const char* command);
LONG zafReadRegistryDefault(HKEY root, const char* keyPath, CString& text);
