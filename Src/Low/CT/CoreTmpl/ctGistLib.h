// Where the gist library, our own calculation library, may be found.
//
// The candidates are built from the template options' library folder, the
// "GISTDLLPATH" setting, the executable's folder and a development root. Only
// the first two are ever searched (FindGistLibrary): a library is code, so it
// is taken only from an absolute path that names a regular file which only
// root or the running user can change, through folders only they can change.
// The executable-folder and development-root candidates exist for tools that
// list them; nothing loads from them.
//
// Paths are framework texts; the relative name keeps its backslashes and the
// platform layer maps them.
#pragma once

#include <filesystem>
#include <string>

// "Gist_libs\win-x86\Gist.dll".
const std::string& GetGistLibraryRelativePath();
// "\".
const std::string& GetPathSeparator();

// True when the file opens for reading.
bool FileExists(const std::string& path);
// False for an empty path; otherwise whether the file system reports a directory.
bool DirectoryExists(const std::string& path);
bool IsDirectory(const std::filesystem::path& path);
bool IsDirectoryStatus(const std::filesystem::file_status& status);

// The folder of the running executable, without a closing separator (a drive
// root keeps its own); empty when the platform cannot tell.
std::string GetExecutableDirectory();
// "DEVROOT" + separator + "tools" + separator + the relative name when that
// file exists; empty otherwise or when "DEVROOT" is not set.
std::string GetDevRootCandidate();

// folder, a separator unless it ends with one ("\" or "/"), the relative name.
std::string AppendGistLibraryRelativePath(const std::string& folder);

// Opens the library for loading: an absolute path, the file regular, and it
// and every folder from the root down owned by root or the running user and
// closed to writing by group and others (a sticky folder such as /tmp only
// above the library's own folder). A symbolic link on the way is followed only
// as the system's loader trusts one: the link, the folder holding it and what
// it names root's and writable by no one else (/lib on a merged /usr, say);
// any other link is refused. The
// descriptor (close-on-exec), or -1 with the reason. Load the opened file
// (GetGistLibraryDescriptorPath), so that the file checked is the one loaded.
int OpenTrustedGistLibraryFile(const std::string& path, std::string& reason);
// The name that reaches the file open on fd: "/proc/self/fd/<fd>".
std::string GetGistLibraryDescriptorPath(int fd);
// Whether the loaded library of handle is the file open on fd: a library
// loaded before under the same name is handed back without a look at the file.
bool IsGistLibraryLoadedFrom(void* handle, int fd);
// OpenTrustedGistLibraryFile's check alone.
bool IsTrustedGistLibraryFile(const std::string& path, std::string& reason);

// The option folder (with the relative name) or the option file itself; empty
// when no option is set, or, with a reason, when that file is not trusted.
std::string GetOptionsGistLibraryCandidate(std::string& reason);
// "GISTDLLPATH" with the relative name; empty when not set, or, with a
// reason, when the value is relative or the file missing or not trusted.
std::string GetEnvironmentGistLibraryCandidate(std::string& reason);
// The executable's folder with the relative name, when that file exists.
std::string GetExecutableGistLibraryCandidate();
