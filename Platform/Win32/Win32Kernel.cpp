// Loaded libraries, file attributes, the current drive and folder, version and processor facts.

#include "Platform/Win32/Win32Kernel.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Win32/Win32File.h"

namespace {

fvplatform::VersionInfo& Version()
{
    static fvplatform::VersionInfo info;
    return info;
}

// Counts from 1 for A, and is kept apart from the process's real working folder, which has no
// drive letter.
int& CurrentDrive()
{
    static int drive = 3;
    return drive;
}

// "\x.so", "/x.so" and "c:/x.so" pass; "x.so" and "c:x.so" do not. The tests run left to right, so
// a short string is never read past its terminator.
bool IsAbsoluteFrameworkPath(const char* p)
{
    if (!p || !*p)
        return false;
    if (p[0] == '\\' || p[0] == '/')
        return true;
    char c = static_cast<char>(p[0] | 0x20);
    return c >= 'a' && c <= 'z' && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

// A host path from a framework or host path; empty when it names nothing.
std::string HostPath(const char* path)
{
    // An existing host path is taken as it stands; any other text starting with a slash goes on to
    // ToHostPath as a framework path.
    if (path && path[0] == '/') {
        struct stat st;
        if (::stat(path, &st) == 0)
            return path;
    }
    return fvplatform::ToHostPath(path);
}

} // namespace

HMODULE LoadLibraryA(LPCSTR path)
{
    if (!IsAbsoluteFrameworkPath(path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string host = HostPath(path);
    // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call, and
    // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
    void* handle = host.empty() ? nullptr : ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HMODULE>(handle);
}

HMODULE LoadLibraryExA(LPCSTR path, HANDLE, DWORD) { return LoadLibraryA(path); }

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return FALSE;
    // dlclose answers 0 for success, the reverse of BOOL. dlopen counts its openings, so each
    // successful load needs its own FreeLibrary.
    return ::dlclose(module) == 0;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // An ordinal arrives as a small integer in the pointer, so it has to be turned away before
    // dlsym reads it as a string.
    if (!module || !name || reinterpret_cast<uintptr_t>(name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = ::dlsym(module, name);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc;
    static_assert(sizeof proc == sizeof symbol);
    // The bytes are copied because C++ does not guarantee a cast from an object pointer to a
    // function pointer; the assertion above keeps the sizes equal.
    std::memcpy(&proc, &symbol, sizeof proc);
    return proc;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(fvplatform::kErrorFileNotFound);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string host = HostPath(path);
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0) {
        SetLastError(fvplatform::kErrorFileNotFound);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    // Read-only is the file's own mark (no write bit at all), whoever asks,
    // root included; a file the caller may not write reads as read-only too.
    if ((st.st_mode & 0222) == 0 || ::access(host.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Hidden (2) and system (4) live in an extended attribute (see Win32Folders.h).
    char extra = 0;
    // A missing attribute, a file system without them or a value longer than one byte does not
    // answer 1, and the file then gets neither flag.
    if (::getxattr(host.c_str(), "user.fv.attributes", &extra, 1) == 1)
        attributes |= static_cast<DWORD>(extra) & 6u;
    // NORMAL is reported only when no other flag is set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

int _heapmin()
{
    (void)malloc_trim(0);
    return 0;
}

int _getdrive() { return CurrentDrive(); }

int _chdrive(int drive)
{
    if (drive < 1 || drive > 26) {
        errno = EACCES;
        return -1;
    }
    CurrentDrive() = drive;
    return 0;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char host[4096];
    if (::getcwd(host, sizeof host) == nullptr) {
        fvplatform::SetErrorFromErrno(errno);
        return 0;
    }
    std::string text = fvplatform::ToFrameworkPath(host);
    // The letter from the file layer is replaced by the current drive's: with drive 4, "C:\data"
    // reads "D:\data".
    if (text.size() >= 2 && text[1] == ':')
        text[0] = static_cast<char>('A' + CurrentDrive() - 1);
    // The two results differ by the terminator. For "C:\data", 7 characters, a size of 7 answers 8
    // and writes nothing, while a size of 8 answers 7. A result below the given size therefore
    // means success.
    if (!buffer || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(fvplatform::kErrorPathNotFound);
        return FALSE;
    }
    std::string host = fvplatform::ToHostPath(path);
    if (host.empty() || ::chdir(host.c_str()) != 0) {
        // An empty host path means chdir never ran, so errno would be stale and ENOENT is passed
        // instead.
        fvplatform::SetErrorFromErrno(host.empty() ? ENOENT : errno);
        return FALSE;
    }
    // Reached only after chdir succeeded, so a failed call leaves the drive alone. Clearing bit
    // 0x20 makes the letter upper case: "d:\x" gives 'D' and drive 4.
    char c = static_cast<char>(path[0] & ~0x20);
    if (c >= 'A' && c <= 'Z' && path[1] == ':')
        CurrentDrive() = c - 'A' + 1;
    return TRUE;
}

int _chdir(const char* path) { return SetCurrentDirectoryA(path) ? 0 : -1; }

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    const fvplatform::VersionInfo& v = Version();
    if (!info || v.fails)
        return FALSE;
    // The caller fills in the size before the call; it decides how many bytes may be written.
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA))
        return FALSE;
    // Clears everything after the size field but no more than the caller's structure holds, which
    // also leaves the service pack text empty.
    std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    info->dwBuildNumber = v.build;
    info->dwPlatformId = v.platformId;
    // wProductType lies beyond the shorter structure, so it is written only when the caller gave
    // the longer one.
    if (size == sizeof(OSVERSIONINFOEXA))
        reinterpret_cast<OSVERSIONINFOEXA*>(info)->wProductType = v.productType;
    return TRUE;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
#if defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#endif
    long page = ::sysconf(_SC_PAGESIZE);
    long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 when it can't tell; the fallbacks keep both the page size and the
    // processor count above zero.
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    info->dwAllocationGranularity = 65536;
    info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    // Four processors give (1 << 4) - 1 = 15, one bit each. From 64 on, the shift would be as wide
    // as the type, which is undefined, so all bits are set directly.
    info->dwActiveProcessorMask =
        info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFFull));
}

namespace fvplatform {

VersionInfo SetVersionInfo(const VersionInfo& info)
{
    // Copied before the assignment, so the caller can hand the result back later to restore the
    // setting.
    VersionInfo previous = Version();
    Version() = info;
    return previous;
}

VersionInfo GetVersionInfo() { return Version(); }

} // namespace fvplatform

std::string fvplatform::ModuleFileOfAddress(const void* address)
{
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    char resolved[PATH_MAX];
    // The loader may know the file by a relative name or through a link; realpath makes it
    // absolute, against the working folder of this moment.
    if (info.dli_fname[0] != '\0' && ::realpath(info.dli_fname, resolved) != nullptr)
        return ToFrameworkPath(resolved);
    // The program itself may be named by a relative or empty path.
    ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length < 0)
        return std::string();
    // readlink writes no terminator; the call above left one byte free for it.
    resolved[length] = '\0';
    return ToFrameworkPath(resolved);
}
