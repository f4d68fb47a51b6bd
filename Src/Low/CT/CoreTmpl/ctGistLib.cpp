// Finding the gist library: its relative path, folders tried and the executable's folder.

#include "Src/Low/CT/CoreTmpl/ctGistLib.h"

#include <fcntl.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <system_error>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"

namespace {

// Builds candidate paths for the gist library and opens a path after checking the whole way to it.
// The candidate getters take a folder from the options, an environment variable or the
// executable's path, add the fixed relative name and return an empty text when the file does not
// pass. Options and GISTDLLPATH candidates go through the full walk of OpenTrustedGistLibraryFile,
// the others through FileExists. That walk yields an open descriptor; GetGistLibraryDescriptorPath
// names it for loading, and IsGistLibraryLoadedFrom compares the loaded library with it, so the
// descriptor must stay open until then.
bool EndsWithSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

// Accepts a leading separator or a drive letter, colon and separator: "C:\x" and "/x" pass, while
// "C:x" fails because it depends on the drive's current folder.
bool IsAbsolute(const std::string& p)
{
    if (p.empty())
        return false;
    if (p[0] == '\\' || p[0] == '/')
        return true;
    // Setting bit 0x20 turns 'C' (0x43) into 'c' (0x63), so one range test covers both cases.
    char c = static_cast<char>(p[0] | 0x20);
    return p.size() >= 3 && c >= 'a' && c <= 'z' && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

std::string Host(const std::string& path)
{
    return fvplatform::ToHostPath(path.c_str());
}

// Unset and set-but-empty both give an empty text; set tells them apart.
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
    bool missing = false;
    const std::string host = fvplatform::ToHostPath(path.c_str(), missing);
    if (missing)
        return false;
    // Opening is the test, so a file the process may not read counts as absent.
    std::ifstream in(host, std::ios::in | std::ios::binary);
    return in.is_open();
}

bool IsDirectoryStatus(const std::filesystem::file_status& status)
{
    return status.type() == std::filesystem::file_type::directory;
}

bool IsDirectory(const std::filesystem::path& path)
{
    // With an error code, status does not throw; a failed lookup gives a type other than directory
    // and so false.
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
    // A path that does not fit comes back cut with the buffer's size as length, so that value is
    // treated like a failure.
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    std::string name(buffer, length);
    size_t last = name.find_last_of("\\/");
    if (last == std::string::npos)
        return std::string();
    // "C:\prog" and "\prog" keep the root's separator.
    bool root = last == 0 || (last == 2 && name[1] == ':');
    // "C:\bin\prog" has its last separator at 6 and gives "C:\bin"; "C:\prog" has it at 2 and
    // gives "C:\", since a bare "C:" would mean the drive's current folder.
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
    // A DEVROOT of "D:\dev" gives "D:\dev\tools", then "D:\dev\tools\Gist_libs\win-x86\Gist.dll".
    std::string tools = EndsWithSeparator(root) ? root + "tools" : root + GetPathSeparator() + "tools";
    std::string candidate = AppendGistLibraryRelativePath(tools);
    return FileExists(candidate) ? candidate : std::string();
}

namespace {

// Owner and write bits of one step of the path: root's or ours, and closed to
// group and others. A sticky folder others may write (such as /tmp) is taken
// above the library's own folder only, where no one else can rename or
// remove what is ours inside it.
bool TrustedStep(const struct stat& st, bool sticky, const std::string& what, const std::string& path,
                 std::string& reason)
{
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        reason = what + " belongs to another user: " + path;
        return false;
    }
    // With sticky set, mode 1777 passes and 0777 fails; without it both fail.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(sticky && (st.st_mode & S_ISVTX) != 0)) {
        reason = "group or others can write the " + what + ": " + path;
        return false;
    }
    return true;
}

// Owns one descriptor, -1 meaning none, and closes it on destruction, so the early returns of the
// walk leak nothing. Declaring the moves removes copying: two owners would close the same number
// twice, and by then it might belong to another file.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    Descriptor(Descriptor&& other) noexcept : fd(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Without this test a self-move would close the descriptor and then keep its dead number.
        if (this != &other) {
            if (fd >= 0)
                ::close(fd);
            fd = other.Release();
        }
        return *this;
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Ends ownership without closing; whoever takes the number must close it.
    int Release()
    {
        int out = fd;
        fd = -1;
        return out;
    }
};

// The links followed on one path at most, as the system's own limit.
constexpr int kMaxLinks = 40;

// Root's, and writable by no one else: what a link, the folder holding it and
// what it names must be for the link to be followed.
bool RootsAlone(const struct stat& st) { return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

// The text of the link name in the folder.
bool ReadLink(int folder, const std::string& name, std::string& text)
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    // readlinkat cuts a long text silently and adds no terminating zero, so a full buffer is
    // refused as possibly cut. Refusing length 0 also lets the caller read text[0].
    if (length <= 0 || size_t(length) >= buffer.size())
        return false;
    text.assign(buffer.data(), size_t(length));
    return true;
}

} // namespace

// Splits the mapped path into names, then walks them with a queue of names still to visit and a
// stack of opened folders. On success the caller owns the returned descriptor; on -1 the local
// descriptors have been closed.
int OpenTrustedGistLibraryFile(const std::string& path, std::string& reason)
{
    if (!IsAbsolute(path)) {
        reason = "the path is not absolute: " + path;
        return -1;
    }
    const std::string host = Host(path);
    if (host.empty() || host[0] != '/') {
        reason = "no such file: " + path;
        return -1;
    }
    std::vector<std::string> steps;
    // "/usr//lib/./x" yields usr, lib and x. After the last name, at is size + 1, which ends the
    // loop.
    for (size_t at = 0; at < host.size();) {
        size_t end = host.find('/', at);
        if (end == std::string::npos)
            end = host.size();
        std::string step = host.substr(at, end - at);
        if (step == "..") {
            reason = "the path steps back up a folder: " + path;
            return -1;
        }
        if (!step.empty() && step != ".")
            steps.push_back(std::move(step));
        at = end + 1;
    }
    if (steps.empty()) {
        reason = "not a regular file: " + path;
        return -1;
    }
    // Walked from the root one opened folder at a time: each step is checked
    // on what was opened, and the file loaded is the file checked. A symbolic
    // link is followed only as the system's loader trusts one (root's own
    // /lib, say): its steps take its place on the way.
    struct Step {
        std::string name;
        bool linkTarget = false; // what a followed link names
    };
    std::deque<Step> pending;
    for (std::string& step : steps)
        pending.push_back(Step{std::move(step)});
    std::vector<Descriptor> folders;
    // Stays one shorter than folders, whose first element is the root; pushes, pops and the
    // restart at the root change both together.
    std::vector<std::string> names; // the folders' names below the root
    folders.emplace_back();
    // O_PATH gives a handle good for fstat and openat without needing read permission on the
    // folder.
    folders.back().fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (folders.back().fd < 0 || ::fstat(folders.back().fd, &st) != 0) {
        reason = "no such file: " + path;
        return -1;
    }
    if (!TrustedStep(st, false, "folder", "/", reason))
        return -1;
    auto walkedTo = [&](const std::string& last) {
        std::string text;
        for (const std::string& name : names)
            text += "/" + name;
        return text + "/" + last;
    };
    // Bounds the walk: a link naming itself would otherwise put itself back in the queue forever.
    int linksFollowed = 0;
    while (!pending.empty()) {
        Step step = std::move(pending.front());
        // Taken off before the checks, so pending counts what follows this step. In
        // "/tmp/a/Gist.dll", two names remain at tmp, which may be sticky, but one remains at a,
        // which may not.
        pending.pop_front();
        const int folder = folders.back().fd;
        if (step.name == "." || step.name == "..") {
            // Only a followed link's own text steps back up.
            if (step.name == ".." && folders.size() > 1) {
                // Going back reuses the parent already opened and checked instead of looking it up
                // again. At the root ".." stays put.
                folders.pop_back();
                names.pop_back();
            }
            // A link text ending in "." or ".." names a folder that is already open, so its target
            // check has to happen here; the one after openat is not reached.
            if (step.linkTarget && (::fstat(folders.back().fd, &st) != 0 || !RootsAlone(st))) {
                reason = "a symbolic link on the way to the library names what is not root's alone: " + path;
                return -1;
            }
            continue;
        }
        const std::string walked = walkedTo(step.name);
        struct stat named {};
        // Looks at the entry itself, so a link shows up as a link instead of as its target.
        if (::fstatat(folder, step.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            reason = "no such file: " + path;
            return -1;
        }
        if (S_ISLNK(named.st_mode)) {
            struct stat holder {};
            std::string text;
            // The link's own mode bits say nothing on Linux; who can replace it depends on the
            // folder holding it, hence the check of holder. The 41st link is refused.
            if (++linksFollowed > kMaxLinks || named.st_uid != 0 || ::fstat(folder, &holder) != 0 ||
                !RootsAlone(holder) || !ReadLink(folder, step.name, text)) {
                reason = "a symbolic link on the way to the library: " + walked;
                return -1;
            }
            std::vector<Step> target;
            for (size_t at = 0; at < text.size();) {
                size_t end = text.find('/', at);
                if (end == std::string::npos)
                    end = text.size();
                if (end > at)
                    target.push_back(Step{text.substr(at, end - at)});
                at = end + 1;
            }
            // A text of "/" holds no names; "." stands in so that the root still gets the target
            // check.
            if (target.empty())
                target.push_back(Step{"."});
            // Marks the final name alone, as that is what the link names; folders before it get
            // the ordinary step check.
            target.back().linkTarget = true;
            // With x.so pending, a link lib to "usr/lib" makes the queue usr, lib, x.so, the
            // second one marked as the target.
            pending.insert(pending.begin(), target.begin(), target.end());
            // An absolute text starts again at the root, whose descriptor is kept; a relative one
            // goes on from the folder holding the link.
            if (text[0] == '/') {
                folders.resize(1);
                names.clear();
            }
            continue;
        }
        // Links have been replaced by their steps before this point, so an empty queue means this
        // entry is the library file itself.
        const bool last = pending.empty();
        Descriptor next;
        // O_NONBLOCK keeps a pipe from stalling the open before the regular-file test rejects it.
        // O_NOFOLLOW refuses an entry that turned into a link after fstatat.
        next.fd = last ? ::openat(folder, step.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                       : ::openat(folder, step.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next.fd < 0 || ::fstat(next.fd, &st) != 0) {
            reason = errno == ELOOP ? "a symbolic link on the way to the library: " + walked
                                    : (last ? "not a regular file: " : "no such file: ") + path;
            return -1;
        }
        if (step.linkTarget && !RootsAlone(st)) {
            reason = "a symbolic link on the way to the library names what is not root's alone: " + walked;
            return -1;
        }
        if (last) {
            if (!S_ISREG(st.st_mode)) {
                reason = "not a regular file: " + path;
                return -1;
            }
            if (!TrustedStep(st, false, "file", path, reason))
                return -1;
            // Released so that next's destructor does not close the descriptor being returned; the
            // folders close here.
            return next.Release();
        }
        // A sticky folder is taken only above the library's own folder.
        if (!TrustedStep(st, pending.size() >= 2, "folder", walked, reason))
            return -1;
        folders.push_back(std::move(next));
        names.push_back(step.name);
    }
    // Reached when the names run out on a folder, as when the last link's text ends in "..".
    reason = "not a regular file: " + path;
    return -1;
}

// Opening this name leads to the file already open instead of walking the path again. It is valid
// in this process while fd stays open.
std::string GetGistLibraryDescriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

bool IsGistLibraryLoadedFrom(void* handle, int fd)
{
    // The dynamic loader hands back a library loaded before under the same
    // name without opening the file (descriptor numbers come back once
    // closed): the mapping of the library's dynamic section must be the file.
    struct link_map* map = nullptr;
    struct stat opened {};
    if (handle == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        ::fstat(fd, &opened) != 0)
        return false;
    // l_ld is where the library's dynamic section lies in memory, so the mapping around it shows
    // which file was loaded.
    const auto address = reinterpret_cast<uintptr_t>(map->l_ld);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long from = 0, to = 0, offset = 0, inode = 0;
        unsigned major = 0, minor = 0;
        char perms[8] = {};
        // Reads the range, permissions, offset, device and inode; the numbers are hexadecimal
        // except the inode. The %7s leaves room for the terminating zero in perms.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %x:%x %llu", &from, &to, perms, &offset, &major, &minor,
                        &inode) != 7)
            continue;
        if (address < from || address >= to)
            continue;
        // Device and inode together identify a file, as inode numbers repeat across file systems.
        // Mappings do not overlap, so the first one holding the address decides.
        return inode == opened.st_ino && major == major(opened.st_dev) && minor == minor(opened.st_dev);
    }
    return false;
}

// Keeps no hold on the file: the answer describes it at the time of the check.
bool IsTrustedGistLibraryFile(const std::string& path, std::string& reason)
{
    const int fd = OpenTrustedGistLibraryFile(path, reason);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string GetOptionsGistLibraryCandidate(std::string& reason)
{
    std::string text = zctGetGlobalOptions()->mLibraryFolder;
    // Returns with reason untouched, so a caller that passes it in empty can tell "not set" from
    // "refused".
    if (text.empty())
        return std::string();
    // An existing folder gets the relative name added; other texts are taken as the library file's
    // own path.
    std::string candidate = DirectoryExists(text) ? AppendGistLibraryRelativePath(text) : text;
    return IsTrustedGistLibraryFile(candidate, reason) ? candidate : std::string();
}

std::string GetEnvironmentGistLibraryCandidate(std::string& reason)
{
    bool set = false;
    std::string folder = Environment("GISTDLLPATH", set);
    if (!set)
        return std::string();
    // Tested before the name is added, so the reason points at the variable; a value that is set
    // but empty also ends here.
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
    // Adding the relative name to an empty folder would give "\Gist_libs\...", a path from the
    // root.
    if (folder.empty())
        return std::string();
    std::string candidate = AppendGistLibraryRelativePath(folder);
    return FileExists(candidate) ? candidate : std::string();
}
