// The temporary and system folders, folder creation, existence and file attributes.

#include "Platform/Win32/Win32Folders.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/Win32/Win32File.h"

namespace {

// Turns each incoming path into a host path, makes the POSIX calls on it, and hands folder names
// back in the framework's form. The functions that report a folder share one copy routine, so
// their length results follow one convention. The configured system folder is the only state kept
// here, and the mutex guards each read and write of it. The calls that change the file system set
// the last error before they return FALSE.
std::mutex gLock;
std::string gSystemFolder;

// The two kinds of result differ by the terminator: a text of 3 characters returns 3 when copied,
// but 4 when size is 3 or less. A buffer that is too small is left untouched.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

std::string HostOf(LPCSTR path)
{
    if (!path || !*path)
        return {};
    // A leading slash marks a path already in host form, which skips the drive mapping and the
    // search for another case.
    if (path[0] == '/')
        return path;
    return fvplatform::ToHostPath(path);
}

} // namespace

namespace fvplatform {

std::string SetSystemFolder(const std::string& hostFolder)
{
    std::lock_guard<std::mutex> hold(gLock);
    std::string previous = gSystemFolder;
    gSystemFolder = hostFolder;
    return previous;
}

} // namespace fvplatform

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    const char* env = std::getenv("TMPDIR");
    std::string host = env && *env ? env : "/tmp";
    // A lone "/" is kept, so the root folder does not shrink to an empty string.
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    std::string name = fvplatform::ToFrameworkPath(host);
    if (name.empty() || name.back() != '\\')
        name += '\\';
    return CopyOut(name, buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(gLock);
        // Copied under the lock, so the work below uses a private string even if SetSystemFolder
        // runs meanwhile.
        folder = gSystemFolder;
    }
    if (folder.empty()) {
        char windows[MAX_PATH];
        UINT n = GetWindowsDirectoryA(windows, sizeof windows);
        // A result as large as the buffer is a needed size, not a length, and then there is no
        // name to extend.
        if (n == 0 || n >= sizeof windows)
            return 0;
        std::string name = windows;
        if (name.back() != '\\')
            name += '\\';
        return CopyOut(name + "System", buffer, size);
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return CopyOut(fvplatform::ToFrameworkPath(folder), buffer, size);
}

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES*)
{
    std::string host = HostOf(path);
    if (host.empty()) {
        SetLastError(fvplatform::kErrorPathNotFound);
        return FALSE;
    }
    if (::mkdir(host.c_str(), 0700) != 0) {
        // EEXIST is singled out because the general mapping would give 80, while callers expect
        // 183 for a folder.
        SetLastError(errno == EEXIST ? fvplatform::kErrorAlreadyExists : fvplatform::WindowsErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL PathFileExistsA(LPCSTR path)
{
    std::string host = HostOf(path);
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes)
{
    std::string host = HostOf(path);
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0) {
        SetLastError(fvplatform::kErrorFileNotFound);
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears the write bit of owner, group and others (0644 becomes 0444);
    // clearing it gives write back to the owner alone (0444 becomes 0644).
    mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t(0222) : mode | S_IWUSR;
    if (wanted != mode && ::chmod(host.c_str(), wanted) != 0) {
        SetLastError(fvplatform::WindowsErrorFromErrno(errno));
        return FALSE;
    }
    // Both flags fit in one byte: hidden and system together are stored as 6.
    char extra = static_cast<char>(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    char had = 0;
    bool present = ::getxattr(host.c_str(), "user.fv.attributes", &had, 1) == 1;
    // With neither flag wanted, a missing attribute already means the right thing, so file systems
    // without extended attributes succeed here.
    if (extra == 0) {
        if (present)
            ::removexattr(host.c_str(), "user.fv.attributes");
        return TRUE;
    }
    if (::setxattr(host.c_str(), "user.fv.attributes", &extra, 1, 0) != 0) {
        SetLastError(fvplatform::WindowsErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
