// Kernel services beside the files: loaded libraries, file attributes, the
// current drive and folder, the version and the processor facts.
//
// Libraries are shared objects opened by dlopen, and only by an absolute path:
// a bare name would let the loader's search pick some other file. The version
// that GetVersionExA reports is configurable, so that code which branches on
// the operating-system family can be tested on each branch; by default it is
// the NT family, version 6.1. Every drive letter maps to the one drive root
// of the file layer, so changing the drive changes only the letter that the
// current directory is reported with.
#pragma once

#include <string>

#include "Platform/Win32/Win32Types.h"

using FARPROC = void (*)();

#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127

// A framework path ("C:\lib\x.so", "\lib\x.so") or a host path ("/lib/x.so");
// null with the last error 126 for a relative name or a file that does not load.
HMODULE LoadLibraryA(LPCSTR path);
// Flags are accepted and ignored.
HMODULE LoadLibraryExA(LPCSTR path, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// The named entry point; an ordinal (a name below 65536) finds nothing here.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// INVALID_FILE_ATTRIBUTES when the file does not exist.
DWORD GetFileAttributesA(LPCSTR path);

// Gives the heap's unused memory back to the system, as the C runtime's _heapmin does; 0.
// The process's peak then holds what a later phase uses, not what an earlier one freed.
int _heapmin();

// The current drive, 1 for A to 26 for Z (3, C, at start).
int _getdrive();
// 0 when drive is 1 to 26, else -1 (errno EACCES).
int _chdrive(int drive);
// The current folder with the current drive's letter; the length written, or
// the size needed (with the terminator) when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// A framework path through the drive root (components matched without regard
// to case); a drive letter in the path becomes the current drive.
BOOL SetCurrentDirectoryA(LPCSTR path);
// _chdir: 0 on success, -1 otherwise.
int _chdir(const char* path);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1
#define VER_NT_SERVER 3

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOA) == 148);
// The size field says which structure is given (148 or 156 bytes); FALSE for another.
BOOL GetVersionExA(OSVERSIONINFOA* info);

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_AMD64 9
void GetSystemInfo(SYSTEM_INFO* info);

namespace fvplatform {

struct VersionInfo {
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    DWORD major = 6;
    DWORD minor = 1;
    DWORD build = 7601;
    BYTE productType = VER_NT_WORKSTATION;
    bool fails = false; // GetVersionExA answers FALSE
};
// What GetVersionExA reports from now on; returns the previous setting.
VersionInfo SetVersionInfo(const VersionInfo& info);
VersionInfo GetVersionInfo();

// The framework path of the loaded file (a library or the program) whose code
// or data holds address; empty when no loaded file does. A library finds its
// own folder this way.
std::string ModuleFileOfAddress(const void* address);

} // namespace fvplatform
