#include "Src/Low/CT/CoreTmpl/ctGistLib.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"

namespace {

bool EndsWithSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

bool IsAbsolute(const std::string& p)
{
    if (p.empty())
        return false;
    if (p[0] == '\\' || p[0] == '/')
        return true;
    char c = static_cast<char>(p[0] | 0x20);
    return p.size() >= 3 && c >= 'a' && c <= 'z' && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

std::string Host(const std::string& path)
{
    return fvplatform::ToHostPath(path.c_str());
}

std::string Environment(const char* name, bool& set)
{
    const char* value = std::getenv(name);
    set = value != nullptr;
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

const std::string& GetGistLibraryRelativePath()
{
    static const std::string path = "Gist_libs\\win-x86\\Gist.dll";
    return path;
}

const std::string& GetPathSeparator()
{
    static const std::string separator = "\\";
    return separator;
}

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::ifstream in(Host(path), std::ios::in | std::ios::binary);
    return in.is_open();
}

bool IsDirectoryStatus(const std::filesystem::file_status& status)
{
    return status.type() == std::filesystem::file_type::directory;
}

bool IsDirectory(const std::filesystem::path& path)
{
    std::error_code error;
    return IsDirectoryStatus(std::filesystem::status(path, error));
}

bool DirectoryExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::string host = Host(path);
    return !host.empty() && IsDirectory(host);
}

std::string GetExecutableDirectory()
{
    char buffer[4096];
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    std::string name(buffer, length);
    size_t last = name.find_last_of("\\/");
    if (last == std::string::npos)
        return std::string();
    // "C:\prog" and "\prog" keep the root's separator.
    bool root = last == 0 || (last == 2 && name[1] == ':');
    return name.substr(0, root ? last + 1 : last);
}

std::string AppendGistLibraryRelativePath(const std::string& folder)
{
    return EndsWithSeparator(folder) ? folder + GetGistLibraryRelativePath()
                                     : folder + GetPathSeparator() + GetGistLibraryRelativePath();
}

std::string GetDevRootCandidate()
{
    bool set = false;
    std::string root = Environment("DEVROOT", set);
    if (!set)
        return std::string();
    std::string tools = EndsWithSeparator(root) ? root + "tools" : root + GetPathSeparator() + "tools";
    std::string candidate = AppendGistLibraryRelativePath(tools);
    return FileExists(candidate) ? candidate : std::string();
}

bool IsTrustedGistLibraryFile(const std::string& path, std::string& reason)
{
    if (!IsAbsolute(path)) {
        reason = "the path is not absolute: " + path;
        return false;
    }
    std::string host = Host(path);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0) {
        reason = "no such file: " + path;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file: " + path;
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "group or others can write the file: " + path;
        return false;
    }
    return true;
}

std::string GetOptionsGistLibraryCandidate(std::string& reason)
{
    std::string text = zctGetGlobalOptions()->mLibraryFolder;
    if (text.empty())
        return std::string();
    std::string candidate = DirectoryExists(text) ? AppendGistLibraryRelativePath(text) : text;
    return IsTrustedGistLibraryFile(candidate, reason) ? candidate : std::string();
}

std::string GetEnvironmentGistLibraryCandidate(std::string& reason)
{
    bool set = false;
    std::string folder = Environment("GISTDLLPATH", set);
    if (!set)
        return std::string();
    if (!IsAbsolute(folder)) {
        reason = "GISTDLLPATH is not an absolute path: " + folder;
        return std::string();
    }
    std::string candidate = AppendGistLibraryRelativePath(folder);
    return IsTrustedGistLibraryFile(candidate, reason) ? candidate : std::string();
}

std::string GetExecutableGistLibraryCandidate()
{
    std::string folder = GetExecutableDirectory();
    if (folder.empty())
        return std::string();
    std::string candidate = AppendGistLibraryRelativePath(folder);
    return FileExists(candidate) ? candidate : std::string();
}
