// GetWindowsDirectoryA and the folder of the program-wide settings files.

#include "Platform/Win32/Win32WinDir.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32SafeSave.h"

namespace {

std::mutex& FolderLock()
{
    static std::mutex lock;
    return lock;
}

std::string& ConfiguredFolder()
{
    static std::string folder;
    return folder;
}

// The profile layer's folder: where a bare profile name lands.
std::string ProfileFolder()
{
    std::string probe = fvplatform::ResolveProfilePath("probe.ini");
    size_t slash = probe.rfind('/');
    if (slash != std::string::npos)
        return slash == 0 ? std::string("/") : probe.substr(0, slash);
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr)
        return std::string();
    return cwd;
}

} // namespace

namespace fvplatform {

std::string SetWindowsFolder(const std::string& hostFolder)
{
    std::lock_guard<std::mutex> guard(FolderLock());
    std::string previous = ConfiguredFolder();
    ConfiguredFolder() = hostFolder;
    return previous;
}

std::string GetWindowsFolder()
{
    {
        std::lock_guard<std::mutex> guard(FolderLock());
        if (!ConfiguredFolder().empty())
            return ConfiguredFolder();
    }
    return ProfileFolder();
}

bool ReplaceFileContentsPrivately(const std::string& hostPath, const std::string& contents)
{
    // The save's temporary is made 0600 and renamed into place only once whole, so the name
    // never stands for an empty or half file; a file made meanwhile by another is replaced.
    for (;;) {
        SaveLock lock;
        if (!lock.Acquire(hostPath, SaveLock::Wait::kNo))
            return false;
        if (ReplaceLockedFileContents(lock, contents))
            return true;
        if (!lock.LostCreation())
            return false;
    }
}

} // namespace fvplatform

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    std::string host = fvplatform::GetWindowsFolder();
    if (host.empty())
        return 0;
    if (host[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return 0;
        host = std::string(cwd) + "/" + host;
    }
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    std::string name = fvplatform::ToFrameworkPath(host);
    if (buffer == nullptr || name.size() + 1 > size)
        return static_cast<UINT>(name.size() + 1);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<UINT>(name.size());
}
