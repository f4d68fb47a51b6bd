// The run-time and kernel file services over POSIX: paths, shared opens, find, errors.
#include "Platform/Win32/Win32File.h"

#include "Platform/Win32/StampedFindings.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Windows-style file calls are answered here with POSIX ones. A framework path such as "C:\data\x"
// is first placed under the drive root by MapText, then CaseFallback looks for names that differ
// only in case. Shared opens end in AdoptWithShare, which records each stream in a registry and
// holds file locks on a second descriptor, so that share modes work within the process and between
// processes; such a stream must be closed with CrtClose. SetCrtError puts a failure into errno and
// both per-thread Windows codes together.
thread_local DWORD tLastError = 0;
thread_local DWORD tDosErrno = 0;

// While this function is empty every write goes through; CrtWrite asks it before touching the
// stream.
fvplatform::CrtWriteFault& WriteFault()
{
    static fvplatform::CrtWriteFault fault;
    return fault;
}

// Kept without a final slash unless it is "/" alone, which FoldBelowRoot and ToFrameworkPath rely
// on. It has no lock, so it must be set before other threads map paths.
std::string& DriveRoot()
{
    static std::string root = "/";
    return root;
}

// Folds A to Z only, whatever the locale, so the bytes of UTF-8 letters outside ASCII compare
// exactly.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    }
    // The loop ends when either text does; they are equal only if both ended, so "abc" and "abcd"
    // differ here.
    return *a == *b;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Does the folder that would hold host exist? Tells "path not found" (3) from
// "file not found" (2) when an open or stat misses.
bool ParentExists(const std::string& host)
{
    // A bare name lies in the current directory, which is taken to exist; for "/x" the parent is
    // "/".
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    std::string parent = slash == 0 ? std::string("/") : host.substr(0, slash);
    struct stat st;
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// errno is ENOENT in both cases; only the Windows code tells a missing folder from a missing file.
void SetErrorForPath(int error, const std::string& host)
{
    if (error == ENOENT && !ParentExists(host)) {
        fvplatform::SetCrtError(ENOENT, fvplatform::kErrorPathNotFound);
        return;
    }
    fvplatform::SetErrorFromErrno(error);
}

// The host form of a path below the drive root: "." and ".." folded away
// first, as Windows does; false when ".." would climb out of the root.
bool FoldBelowRoot(const std::string& rest, std::string& out)
{
    // Built in one pass: each part kept adds "/part", and ".." takes the last one back.
    const std::string& root = DriveRoot();
    // The root "/" is held as an empty text, so that adding "/part" does not double the slash.
    std::string folded = root != "/" ? root : std::string();
    // Nothing shorter than base may be cut. With root "/srv/c", "\a\..\b" grows to "/srv/c/a",
    // falls back to "/srv/c" and ends as "/srv/c/b", while "\.." finds folded at base and fails.
    const size_t base = folded.size();
    folded.reserve(base + rest.size() + 1);
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = pos;
        while (next < rest.size() && !IsSeparator(rest[next]))
            ++next;
        const char* part = rest.data() + pos;
        const size_t length = next - pos;
        pos = next + 1;
        if (length == 0 || (length == 1 && part[0] == '.'))
            continue;
        if (length == 2 && part[0] == '.' && part[1] == '.') {
            if (folded.size() == base)
                return false;
            // folded is longer than base here, so the last slash belongs to a part added by this
            // loop.
            folded.resize(folded.rfind('/'));
            continue;
        }
        folded += '/';
        folded.append(part, length);
    }
    // A final separator is kept, since it makes the system calls insist on a folder. With root
    // "/", "C:\" ends up as "/".
    if (!rest.empty() && IsSeparator(rest.back()))
        folded += '/';
    else if (folded.empty())
        folded = "/";
    out = std::move(folded);
    return true;
}

// The host path of a framework path; false, with access denied, for one that
// leaves its drive root.
bool MapHost(const char* path, std::string& host)
{
    // A path with text in it maps to an empty host only when it leaves the root. A null or empty
    // path passes with an empty host, and the system call that follows fails on it.
    host = fvplatform::ToHostPath(path);
    if (!host.empty() || path == nullptr || *path == '\0')
        return true;
    fvplatform::SetCrtError(EACCES, fvplatform::kErrorAccessDenied);
    return false;
}

// Host text of a framework path, before the case fallback; false for a
// rooted path that leaves the drive root.
bool MapText(const char* path, std::string& host)
{
    std::string text = path != nullptr ? path : "";
    // Any letter counts as the one drive: "D:\x" and "C:\x" map to the same host path.
    bool hasDrive = text.size() >= 2 && text[1] == ':' &&
                    ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    if (hasDrive) {
        std::string rest = text.substr(2);
        // "C:x" is relative to the current directory, which is always on the drive.
        if (!rest.empty() && IsSeparator(rest[0]))
            return FoldBelowRoot(rest, host);
        // "C:x" becomes "x" and "C:" alone becomes ".", both relative to the current directory.
        host = rest.empty() ? std::string(".") : rest;
    } else if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        // One of the two leading separators is dropped, so "\\server\share\f" becomes
        // server/share/f below the drive root.
        return FoldBelowRoot(text.substr(1), host);
    } else if (!text.empty() && IsSeparator(text[0])) {
        return FoldBelowRoot(text, host);
    } else {
        host = text;
    }
    // Only relative forms get here; FoldBelowRoot has already written the others with slashes.
    std::replace(host.begin(), host.end(), '\\', '/');
    return true;
}

// Each component that does not exist is looked up again without regard to
// case; from the first that has no match on, the rest stays as given.
// knownMissing, when given, tells a path known missing below a folder
// unchanged since; listed then names that folder.
std::string CaseFallback(const std::string& host, bool* knownMissing = nullptr, std::string* listed = nullptr)
{
    struct stat st;
    if (host.empty())
        return host;
    // A path that did not resolve below a folder that has not changed since
    // resolves as it did: every name after the folder is still missing.
    const std::string finding = "host path of " + host;
    std::string known;
    fvplatform::FindingStamp folderStamp;
    std::string folder;
    if (fvplatform::StampedFindings::Recall(finding, known, folderStamp, folder)) {
        // Set only for a recalled finding. The walk below leaves the flag alone even when it ends
        // at a missing name, so false does not mean that the file exists.
        if (knownMissing != nullptr)
            *knownMissing = true;
        if (listed != nullptr)
            *listed = folder;
        return known;
    }
    // lstat looks at the name itself, so a link whose target is gone still counts as found.
    if (::lstat(host.c_str(), &st) == 0)
        return host;
    const bool absolute = host[0] == '/';
    // Empty parts are dropped, so "a//b" is walked as "a" and "b".
    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= host.size();) {
        size_t next = host.find('/', pos);
        if (next == std::string::npos)
            next = host.size();
        if (next > pos)
            parts.push_back(host.substr(pos, next - pos));
        pos = next + 1;
    }
    // prefixes[i] is the path through parts[i], joined as the walk joins them.
    std::vector<std::string> prefixes;
    prefixes.reserve(parts.size());
    std::string prefix = absolute ? "/" : "";
    for (const std::string& part : parts) {
        std::string joined = prefix;
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        prefix = joined + part;
        prefixes.push_back(prefix);
    }
    // A path resolves through each of its prefixes, so the first component
    // that does not exist follows the longest prefix that does: a missing
    // file in an existing folder costs one look more, not one per folder.
    size_t first = parts.size();
    // For "/data/New/x.txt" with only "/data" present, first goes from 3 to 1, and the walk starts
    // by looking for "New" in "/data".
    while (first > 0 && ::lstat(prefixes[first - 1].c_str(), &st) != 0)
        --first;
    prefix = first == 0 ? (absolute ? "/" : "") : prefixes[first - 1];
    bool missing = false;
    // The folder the first missing name was looked for in, before it was listed.
    fvplatform::FindingStamp before;
    std::string listedFolder;
    bool stamped = false;
    bool matched = false;
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string joined = prefix;
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        std::string candidate = joined + part;
        // The component at first is already known to be missing and is not looked at again. Once a
        // name has no match, missing stays true and the remaining parts are joined on without
        // further lookups.
        if (!missing && (i == first || ::lstat(candidate.c_str(), &st) != 0)) {
            missing = true;
            const std::string folder = prefix.empty() ? "." : prefix;
            if (i == first) {
                listedFolder = folder;
                // Stamped before the listing starts, so that a change made during the listing is
                // not covered by the stamp.
                stamped = fvplatform::StampedFindings::Stamp(folder, before);
            }
            if (part != "." && part != "..") {
                DIR* dir = ::opendir(folder.c_str());
                if (dir != nullptr) {
                    while (dirent* entry = ::readdir(dir)) {
                        // An exact name would have been found by lstat, so this takes the first
                        // entry in directory order that differs only in case.
                        if (EqualNoCase(entry->d_name, part.c_str())) {
                            candidate = joined + entry->d_name;
                            missing = false;
                            matched = true;
                            break;
                        }
                    }
                    ::closedir(dir);
                }
            }
        }
        prefix = candidate;
    }
    // Splitting into parts lost the final slash; it is put back so the path still has to be a
    // folder.
    if (host.back() == '/' && !prefix.empty() && prefix.back() != '/')
        prefix += '/';
    // Kept only when no name was matched but for case: the answer then
    // depends on the one folder listed alone.
    if (stamped && !matched)
        fvplatform::StampedFindings::Remember(finding, listedFolder, before, prefix);
    return prefix;
}

// --- the share registry ---

struct OpenRecord {
    // Device and inode identify the file itself, so two names or links for one file meet the same
    // share rules.
    dev_t device;
    ino_t inode;
    bool read;
    bool write;
    bool denyRead;
    bool denyWrite;
    int lockFd; // -1 when the file could not carry cross-process locks
};

// Guards the registry. AdoptWithShare holds it from its check to its insertion, so two threads
// cannot both pass with conflicting modes.
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<FILE*, OpenRecord>& Registry()
{
    static std::unordered_map<FILE*, OpenRecord> registry;
    return registry;
}

bool IsOpenInProcess(dev_t device, ino_t inode)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const auto& [file, record] : Registry()) {
        (void)file;
        if (record.device == device && record.inode == inode)
            return true;
    }
    return false;
}

// Byte-range locks far beyond any file's end stand for the opens of all
// processes: one byte each for read access, write access, deny read, deny write.
constexpr off_t kLockBase = off_t(1) << 62;
// Locks may cover bytes that do not exist. An open for reading that denies writing holds bytes 0
// and 3 from the base; a writer in another process asks about byte 3, finds it held and is
// refused.
constexpr off_t kLockRead = kLockBase;
constexpr off_t kLockWrite = kLockBase + 1;
constexpr off_t kLockDenyRead = kLockBase + 2;
constexpr off_t kLockDenyWrite = kLockBase + 3;

struct flock OneByteLock(short type, off_t byte)
{
    // The empty braces also zero l_pid, which the open-file-description lock commands require.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

// Whether another open description holds the byte (a write lock is asked, so
// that any read lock shows).
bool OthersHold(int fd, off_t byte)
{
    struct flock lock = OneByteLock(F_WRLCK, byte);
    // Only asks and takes nothing. A failed query counts as not held, so on a file system without
    // these locks the registry alone decides.
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

void Hold(int fd, off_t byte)
{
    // Read locks can be shared, so several openers with the same access can hold the same byte at
    // once.
    struct flock lock = OneByteLock(F_RDLCK, byte);
    (void)::fcntl(fd, F_OFD_SETLK, &lock);
}

bool Conflicts(const OpenRecord& a, const OpenRecord& b)
{
    // Symmetric, so it does not matter which open came first. Two readers that both deny writing
    // get along; either of them conflicts with a writer.
    return (a.denyRead && b.read) || (a.denyWrite && b.write) || (b.denyRead && a.read) ||
           (b.denyWrite && a.write);
}

// The mode's open flags, its fdopen text and the record's read/write; false for a mode the run-time refuses.
bool ParseMode(const char* mode, char& base, int& flags, const char*& fdMode, OpenRecord& record)
{
    base = mode[0];
    // The plus may stand anywhere, so "rb+" and "r+b" mean the same. An empty mode has a zero as
    // base and is refused below.
    bool plus = std::strchr(mode, '+') != nullptr;
    switch (base) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; fdMode = plus ? "r+" : "r"; break;
    // O_TRUNC is left out on purpose: AdoptWithShare empties the file once the share check has
    // passed.
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT; fdMode = plus ? "w+" : "w"; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; fdMode = plus ? "a+" : "a"; break;
    default: return false;
    }
    // Clears the whole record, so ParseShare has to run after this or its deny flags would be
    // lost.
    record = OpenRecord{};
    record.read = base == 'r' || plus;
    record.write = base != 'r' || plus;
    return true;
}

bool ParseShare(int shareFlag, OpenRecord& record)
{
    switch (shareFlag) {
    // CrtOpen passes -1, which denies nothing, like kShareDenyNone.
    case -1:
    case fvplatform::kShareDenyNone: return true;
    case fvplatform::kShareDenyReadWrite: record.denyRead = record.denyWrite = true; return true;
    case fvplatform::kShareDenyWrite: record.denyWrite = true; return true;
    case fvplatform::kShareDenyRead: record.denyRead = true; return true;
    default: return false;
    }
}

// Gives an open descriptor its share record and a stream; the descriptor is the
// stream's, or closed when refused. The lock descriptor is a second open of that
// very file (lockFd, or -1 for none), read-only since read locks need read access.
FILE* AdoptWithShare(int fd, int lockFd, OpenRecord record, char base, const char* fdMode)
{
    struct stat st;
    // POSIX lets a folder be opened for reading, so it has to be turned away here; Windows answers
    // access denied.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (lockFd >= 0)
            ::close(lockFd);
        ::close(fd);
        fvplatform::SetCrtError(EACCES, fvplatform::kErrorAccessDenied);
        return nullptr;
    }
    record.device = st.st_dev;
    record.inode = st.st_ino;
    record.lockFd = lockFd;

    // Held until the stream is registered or abandon lets go of it.
    std::unique_lock<std::mutex> lock(RegistryMutex());
    bool refused = false;
    for (const auto& [file, other] : Registry()) {
        (void)file;
        if (other.device == record.device && other.inode == record.inode && Conflicts(other, record))
            refused = true;
    }
    if (!refused && record.lockFd >= 0) {
        int l = record.lockFd;
        // Each access is checked against the others' denial of it, and each denial against the
        // others' access. These locks belong to an open description, so other streams of this
        // process show up as well.
        refused = (record.read && OthersHold(l, kLockDenyRead)) ||
                  (record.write && OthersHold(l, kLockDenyWrite)) ||
                  (record.denyRead && OthersHold(l, kLockRead)) ||
                  (record.denyWrite && OthersHold(l, kLockWrite));
    }
    // Undoes the open: the registry is let go first, then both descriptors.
    auto abandon = [&](int error, DWORD windowsError) -> FILE* {
        // errno is set last, because closing the descriptors could change it.
        lock.unlock();
        if (record.lockFd >= 0)
            ::close(record.lockFd);
        ::close(fd);
        fvplatform::SetCrtError(error, windowsError);
        return nullptr;
    };
    if (refused)
        return abandon(EACCES, fvplatform::kErrorSharingViolation);
    // The locks live on the lock descriptor, not on the stream's, and last until CrtClose closes
    // it.
    if (record.lockFd >= 0) {
        if (record.read)
            Hold(record.lockFd, kLockRead);
        if (record.write)
            Hold(record.lockFd, kLockWrite);
        if (record.denyRead)
            Hold(record.lockFd, kLockDenyRead);
        if (record.denyWrite)
            Hold(record.lockFd, kLockDenyWrite);
    }
    // Emptied only now that the open is granted, so a refused "w" leaves the content intact. Other
    // kinds of file, such as pipes and devices, cannot be truncated and are skipped.
    if (base == 'w' && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        return abandon(error, fvplatform::WindowsErrorFromErrno(error));
    }
    // fdopen with "w" does not truncate, so the step above is what empties the file. On success
    // the stream owns fd.
    FILE* file = ::fdopen(fd, fdMode);
    if (file == nullptr) {
        int error = errno;
        return abandon(error, fvplatform::WindowsErrorFromErrno(error));
    }
    Registry()[file] = record;
    return file;
}

FILE* OpenWithShare(const char* path, const char* mode, int shareFlag)
{
    if (path == nullptr || mode == nullptr) {
        fvplatform::SetErrorFromErrno(EINVAL);
        return nullptr;
    }
    char base = 0;
    int flags = 0;
    const char* fdMode = nullptr;
    OpenRecord record{};
    if (!ParseMode(mode, base, flags, fdMode, record) || !ParseShare(shareFlag, record)) {
        fvplatform::SetErrorFromErrno(EINVAL);
        return nullptr;
    }
    // CrtFindFirst notes stat results in StartLooks; once a file may be written or created they
    // can no longer be relied on.
    if (record.write)
        fvplatform::StartLooks::Forget();

    std::string host;
    if (!MapHost(path, host))
        return nullptr;
    // "x" with "w": the file must not exist yet (created private, never
    // through a link), as C11's exclusive mode.
    bool exclusive = base == 'w' && std::strchr(mode, 'x') != nullptr;
    // O_EXCL works together with the O_CREAT that "w" has already put in the flags.
    if (exclusive)
        flags |= O_EXCL | O_NOFOLLOW;
    // Opened without truncation: a refused open must leave the file as it was.
    // A file this opens into being is private: data files hold SSNs and EINs.
    int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetErrorForPath(errno, host);
        return nullptr;
    }
    // If this second open fails, say for a file that may be written but not read, the lock
    // descriptor is -1 and the share rules hold within this process only.
    return AdoptWithShare(fd, ::open(host.c_str(), O_RDONLY | O_CLOEXEC), record, base, fdMode);
}

// --- calls on one path ---

// The run-time's answer to a null path: EINVAL.
bool IsNullPath(const char* path)
{
    if (path != nullptr)
        return false;
    fvplatform::SetErrorFromErrno(EINVAL);
    return true;
}

// A system call on host that failed with error: -1, the error set for that path.
int PathFailure(int error, const std::string& host)
{
    SetErrorForPath(error, host);
    return -1;
}

// text into the caller's buffer of size bytes, terminated; null with ERANGE
// when it does not fit.
char* CopyOut(const std::string& text, char* buffer, size_t size)
{
    // The terminator counts: "C:\a" needs a buffer of 5.
    if (text.size() + 1 > size) {
        fvplatform::SetErrorFromErrno(ERANGE);
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// --- find ---

struct FindState {
    // All matches are gathered by CrtFindFirst, so files added or removed during a search do not
    // disturb it.
    std::vector<fvplatform::CrtFindData> matches;
    size_t next = 0;
};

std::mutex& FindMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<intptr_t, std::unique_ptr<FindState>>& FindHandles()
{
    static std::map<intptr_t, std::unique_ptr<FindState>> handles;
    return handles;
}

// The absolute framework form of path, or false.
bool FullPathText(const char* path, std::string& out)
{
    // Works on the text alone, apart from asking for the current directory, so the path need not
    // exist.
    if (path == nullptr || *path == '\0')
        return false;
    std::string text = path;
    std::string prefix;
    std::string rest;
    bool relative = false;
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        prefix = "\\\\";
        rest = text.substr(2);
    } else if (text.size() >= 2 && text[1] == ':') {
        char drive = text[0];
        if (drive >= 'a' && drive <= 'z')
            drive = static_cast<char>(drive - 'a' + 'A');
        prefix = std::string(1, drive) + ":\\";
        rest = text.substr(2);
        // "C:x" has a drive but no leading separator, so it continues from the current directory.
        relative = rest.empty() || !IsSeparator(rest[0]);
    } else if (IsSeparator(text[0])) {
        prefix = "C:\\";
        rest = text;
    } else {
        relative = true;
        rest = text;
    }
    std::vector<std::string> parts;
    if (relative) {
        char cwd[4096];
        if (fvplatform::CrtGetCwd(cwd, sizeof cwd) == nullptr)
            return false;
        std::string current = cwd;
        // The current directory counts only when its drive is the one asked for: with "C:\data"
        // current, "C:x" becomes "C:\data\x" but "D:x" becomes "D:\x".
        if (prefix.empty() || (current.size() >= 2 && LowerAscii(current[0]) == LowerAscii(prefix[0]))) {
            prefix = current.substr(0, 3);
            std::string tail = current.size() > 3 ? current.substr(3) : "";
            size_t pos = 0;
            while (pos < tail.size()) {
                size_t next = tail.find('\\', pos);
                if (next == std::string::npos)
                    next = tail.size();
                if (next > pos)
                    parts.push_back(tail.substr(pos, next - pos));
                pos = next + 1;
            }
        }
    }
    bool trailing = !rest.empty() && IsSeparator(rest.back());
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = pos;
        while (next < rest.size() && !IsSeparator(rest[next]))
            ++next;
        std::string part = rest.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // A ".." at the root is dropped, so "C:\..\a" gives "C:\a"; FoldBelowRoot refuses the
            // same path.
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    out = prefix;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '\\';
        out += parts[i];
    }
    // With "C:\data" current, "..\x\" gives "C:\x\". A root gets no second separator, since its
    // prefix already ends in one.
    if (trailing && !parts.empty())
        out += '\\';
    return true;
}

} // namespace

// --- the kernel calls ---

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}

DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    std::string full;
    if (!FullPathText(path, full)) {
        fvplatform::SetCrtError(EINVAL, fvplatform::kErrorInvalidParameter);
        return 0;
    }
    // The size returned here counts the terminator, while the length returned on success does not,
    // so a result below size means that the path was stored.
    if (buffer == nullptr || full.size() + 1 > size)
        return static_cast<DWORD>(full.size() + 1);
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    if (filePart != nullptr) {
        // A path that ends in a separator has no file part, and the caller gets null.
        char* last = std::strrchr(buffer, '\\');
        *filePart = (last != nullptr && last[1] != '\0') ? last + 1 : nullptr;
    }
    return static_cast<DWORD>(full.size());
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (module != nullptr || buffer == nullptr || size == 0) {
        fvplatform::SetCrtError(EINVAL, fvplatform::kErrorInvalidParameter);
        return 0;
    }
    // The program's file is the one it was started from, as a module's name is
    // the one it was loaded under: asked of the kernel once a process.
    struct Program {
        std::string host;
        int error = 0;
    };
    // Initialised once even when threads race for it. A failure is kept as well, so later calls
    // report the same error.
    static const Program program = [] {
        Program found;
        char text[4096];
        // readlink writes no terminator, so the text is taken by its length.
        const ssize_t length = ::readlink("/proc/self/exe", text, sizeof text - 1);
        if (length < 0)
            found.error = errno;
        else
            found.host.assign(text, static_cast<size_t>(length));
        return found;
    }();
    if (program.error != 0) {
        fvplatform::SetErrorFromErrno(program.error);
        return 0;
    }
    std::string name = fvplatform::ToFrameworkPath(program.host);
    if (name.size() + 1 > size) {
        // A short buffer gets as much as fits plus a terminator. The result is then size itself,
        // which a success, being shorter, cannot return.
        std::memcpy(buffer, name.c_str(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(122); // insufficient buffer
        return size;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}

UINT GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT unique, LPSTR buffer)
{
    if (directory == nullptr || buffer == nullptr) {
        fvplatform::SetCrtError(EINVAL, fvplatform::kErrorInvalidParameter);
        return 0;
    }
    // At most three characters of the prefix are used.
    std::string leadIn = prefix != nullptr ? std::string(prefix).substr(0, 3) : std::string();
    std::string folder = directory;
    std::string joined = folder;
    // No separator is put after a colon, since "C:" and "C:\" name different folders.
    if (!joined.empty() && !IsSeparator(joined.back()) && joined.back() != ':')
        joined += '\\';
    // With a number given, only the name is built and no file is made: prefix "abc" and 0x1A2B
    // give "abc1A2B.TMP".
    if (unique != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", unique & 0xFFFFu);
        std::string name = joined + leadIn + hex + ".TMP";
        // Equality is already too long, because the terminator must fit in MAX_PATH too.
        if (name.size() >= MAX_PATH) {
            fvplatform::SetCrtError(ENAMETOOLONG, fvplatform::kErrorFileNameTooLong);
            return 0;
        }
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        return unique;
    }
    std::string hostFolder;
    if (!MapHost(folder.empty() ? "." : folder.c_str(), hostFolder))
        return 0;
    std::string pattern = hostFolder + (hostFolder.empty() || hostFolder.back() == '/' ? "" : "/") + leadIn +
                          "XXXXXX.TMP";
    std::vector<char> templ(pattern.begin(), pattern.end());
    templ.push_back('\0');
    // Replaces the six X characters and creates the file, which reserves the name; 4 is the length
    // of ".TMP", which stays as it is.
    int fd = ::mkstemps(templ.data(), 4);
    if (fd < 0) {
        // The added "/x" makes the parent check look at the folder itself, so a missing folder is
        // reported as path not found.
        SetErrorForPath(errno, hostFolder + "/x");
        return 0;
    }
    ::close(fd);
    // Only the last part comes from the host path. Joined to the caller's own folder text, it
    // gives a name in the form the caller used.
    std::string leaf = std::strrchr(templ.data(), '/') + 1;
    std::string name = joined + leaf;
    if (name.size() >= MAX_PATH) {
        ::unlink(templ.data());
        fvplatform::SetCrtError(ENAMETOOLONG, fvplatform::kErrorFileNameTooLong);
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    // The value only says success and is not the number in the name. The file exists now, and it
    // is up to the caller to delete it.
    return 1;
}

namespace fvplatform {

DWORD WindowsErrorFromErrno(int error)
{
    switch (error) {
    case 0: return 0;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EXDEV: return kErrorNotSameDevice;
    case EROFS: return kErrorWriteProtect;
    case ESPIPE: return kErrorSeek;
    case EBUSY:
    case ETXTBSY: return kErrorSharingViolation;
    case EAGAIN: return kErrorLockViolation;
    case EEXIST: return kErrorFileExists;
    case EINVAL: return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENAMETOOLONG: return kErrorFileNameTooLong;
    case EIO: return kErrorIoDevice;
    // Codes without an entry still get a nonzero value, so a failure cannot look like success.
    default: return 31; // a device that does not work
    }
}

// Call this after any clean-up, since a later system call may overwrite errno.
void SetCrtError(int error, DWORD windowsError)
{
    errno = error;
    tDosErrno = windowsError;
    tLastError = windowsError;
}

void SetErrorFromErrno(int error)
{
    SetCrtError(error, WindowsErrorFromErrno(error));
}

// A reference, so callers can set the value as well as read it.
DWORD& DosErrno()
{
    return tDosErrno;
}

std::string SetDriveRoot(const std::string& root)
{
    std::string previous = DriveRoot();
    std::string normal = root;
    // "/srv/c/" is stored as "/srv/c", and an empty root becomes "/". The old root is returned so
    // that it can be put back.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    DriveRoot() = normal.empty() ? std::string("/") : normal;
    return previous;
}

const std::string& GetDriveRoot()
{
    return DriveRoot();
}

// Empty both for a null or empty path and for one that leaves the drive root; MapHost tells the
// two apart.
std::string ToHostPath(const char* path)
{
    std::string host;
    if (!MapText(path, host))
        return std::string();
    return CaseFallback(host);
}

// Maps by text only and does not look at the disk, so a name whose case differs from the one on
// disk keeps its spelling.
std::string ToHostPathAsGiven(const char* path)
{
    std::string host;
    return MapText(path, host) ? host : std::string();
}

std::string ToHostPath(const char* path, bool& knownMissing)
{
    knownMissing = false;
    std::string host;
    if (!MapText(path, host))
        return std::string();
    return CaseFallback(host, &knownMissing);
}

std::string ToFrameworkPath(const std::string& hostPath)
{
    const std::string& root = DriveRoot();
    std::string rest;
    bool inside = false;
    if (!hostPath.empty() && hostPath[0] == '/') {
        if (root == "/") {
            rest = hostPath;
            // The comparison includes the slash after the root, so with root "/srv/c" the path
            // "/srv/cd/x" is outside. Outside paths get no drive, only backslashes; the root
            // itself becomes "C:\".
            inside = true;
        } else if (hostPath == root || hostPath.compare(0, root.size() + 1, root + "/") == 0) {
            rest = hostPath.substr(root.size());
            inside = true;
        }
    }
    std::string out = inside ? "C:" + (rest.empty() ? std::string("/") : rest) : hostPath;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

FILE* CrtOpen(const char* path, const char* mode)
{
    return OpenWithShare(path, mode, -1);
}

FILE* CrtOpenShared(const char* path, const char* mode, int shareFlag)
{
    return OpenWithShare(path, mode, shareFlag);
}

FILE* CrtOpenDescriptorShared(int fd, const char* mode, int shareFlag)
{
    char base = 0;
    int flags = 0;
    const char* fdMode = nullptr;
    OpenRecord record{};
    // The descriptor belongs to this call from the start and is closed on failure too, so the
    // caller must not close it again.
    if (fd < 0 || mode == nullptr || !ParseMode(mode, base, flags, fdMode, record) || !ParseShare(shareFlag, record)) {
        if (fd >= 0)
            ::close(fd);
        fvplatform::SetErrorFromErrno(EINVAL);
        return nullptr;
    }
    if (record.write)
        fvplatform::StartLooks::Forget();
    // The lock descriptor reopens the descriptor's own file, never the name, which may
    // have changed since; a file of another kind gets no cross-process locks.
    struct stat st;
    int lockFd = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // Opening through /proc makes a new open description that can be read. A duplicate would
        // share the stream's own, which may be write-only and then could not carry read locks.
        lockFd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat again;
        // Device and inode must match, otherwise the locks would stand for another file.
        if (lockFd >= 0 && (::fstat(lockFd, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino)) {
            ::close(lockFd);
            lockFd = -1;
        }
    }
    return AdoptWithShare(fd, lockFd, record, base, fdMode);
}

int CrtClose(FILE* file)
{
    if (file == nullptr) {
        SetErrorFromErrno(EINVAL);
        return EOF;
    }
    // Buffered bytes reach the file now.
    StartLooks::Forget();
    int lockFd = -1;
    {
        // The record goes before fclose frees the stream: another thread could be given the same
        // address for a new one, and its record would be erased instead. A stream that is not in
        // the registry is simply closed.
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto found = Registry().find(file);
        if (found != Registry().end()) {
            lockFd = found->second.lockFd;
            Registry().erase(found);
        }
    }
    int result = std::fclose(file);
    // Saved because closing the lock descriptor may change errno. That descriptor goes last, so
    // other processes see the file as held until its buffered bytes are written.
    int error = errno;
    if (lockFd >= 0)
        ::close(lockFd);
    if (result != 0)
        SetErrorFromErrno(error);
    return result;
}

size_t CrtRead(void* buffer, size_t size, size_t count, FILE* file)
{
    size_t got = std::fread(buffer, size, count, file);
    // Fewer items at the end of the file are no error; only the stream's error flag makes it one.
    if (got < count && std::ferror(file))
        SetErrorFromErrno(errno != 0 ? errno : EIO);
    return got;
}

CrtWriteFault SetCrtWriteFault(CrtWriteFault fault)
{
    CrtWriteFault previous = std::move(WriteFault());
    WriteFault() = std::move(fault);
    return previous;
}

size_t CrtWrite(const void* buffer, size_t size, size_t count, FILE* file)
{
    // The fault function is given the byte count; when it answers false, nothing is written and
    // the caller sees a full disk.
    if (WriteFault() && !WriteFault()(size * count)) {
        SetErrorFromErrno(ENOSPC);
        return 0;
    }
    StartLooks::Forget();
    size_t put = std::fwrite(buffer, size, count, file);
    // The stream is buffered, so a disk error may show up only in CrtFlush or CrtClose.
    if (put < count)
        SetErrorFromErrno(errno != 0 ? errno : EIO);
    return put;
}

int CrtPrintf(FILE* file, const char* format, va_list arguments)
{
    StartLooks::Forget();
    int result = std::vfprintf(file, format, arguments);
    if (result < 0)
        SetErrorFromErrno(errno != 0 ? errno : EIO);
    return result;
}

int CrtSeek(FILE* file, long offset, int origin)
{
    int result = std::fseek(file, offset, origin);
    if (result != 0)
        SetErrorFromErrno(errno);
    return result;
}

long CrtTell(FILE* file)
{
    long result = std::ftell(file);
    if (result < 0)
        SetErrorFromErrno(errno);
    return result;
}

int CrtFlush(FILE* file)
{
    StartLooks::Forget();
    int result = std::fflush(file);
    if (result != 0)
        SetErrorFromErrno(errno);
    return result;
}

int CrtChangeSize(FILE* file, long size)
{
    if (file == nullptr || size < 0) {
        SetErrorFromErrno(EINVAL);
        return -1;
    }
    StartLooks::Forget();
    // Flushed first, because bytes still in the buffer would otherwise be written after the cut
    // and could make the file longer again.
    if (std::fflush(file) != 0 || ::ftruncate(fileno(file), size) != 0) {
        SetErrorFromErrno(errno);
        return -1;
    }
    return 0;
}

int CrtStat(const char* path, CrtStatData& out)
{
    if (path == nullptr || *path == '\0') {
        SetErrorFromErrno(ENOENT);
        return -1;
    }
    std::string mapped;
    // Maps in two steps instead of through MapHost, because the shortcut below needs to know what
    // CaseFallback recalled.
    if (!MapText(path, mapped) || mapped.empty()) {
        fvplatform::SetCrtError(EACCES, fvplatform::kErrorAccessDenied);
        return -1;
    }
    bool missing = false;
    std::string listed;
    const std::string host = CaseFallback(mapped, &missing, &listed);
    // Known missing in a folder unchanged since: the file is not there, and its folder is.
    const size_t slash = host.find_last_of('/');
    // Holds only when the folder listed is the direct parent: "/data" for "/data/x.txt", both 5
    // long. A path that is missing higher up goes on to stat, which lets SetErrorForPath report
    // path not found.
    if (missing && slash != std::string::npos && slash > 0 && slash + 1 < host.size() &&
        host.compare(0, slash, listed) == 0 && listed.size() == slash) {
        fvplatform::SetErrorFromErrno(ENOENT);
        return -1;
    }
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        SetErrorForPath(errno, host);
        return -1;
    }
    // Something that is neither a folder nor a regular file gets no type bit, only its
    // permissions.
    out.mode = S_ISDIR(st.st_mode) ? kStatDirectory : (S_ISREG(st.st_mode) ? kStatRegular : 0);
    out.mode |= static_cast<uint32_t>(st.st_mode & 0777);
    out.size = static_cast<int64_t>(st.st_size);
    out.modified = static_cast<int64_t>(st.st_mtime);
    return 0;
}

int CrtAccess(const char* path, int mode)
{
    if (IsNullPath(path))
        return -1;
    // The mode uses the run-time's bits, 2 for writing and 4 for reading; 0 asks only whether the
    // path exists.
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    std::string host;
    if (!MapHost(path, host))
        return -1;
    return ::access(host.c_str(), how) == 0 ? 0 : PathFailure(errno, host);
}

int CrtRemove(const char* path)
{
    if (IsNullPath(path))
        return -1;
    std::string host;
    if (!MapHost(path, host))
        return -1;
    StartLooks::Forget();
    struct stat st;
    if (::stat(host.c_str(), &st) == 0) {
        // Windows refuses to delete a directory this way, or a file that is open.
        if (S_ISDIR(st.st_mode)) {
            SetCrtError(EACCES, kErrorAccessDenied);
            return -1;
        }
        // Looks at this process's registry, so it covers streams opened through these calls and
        // not yet closed.
        if (IsOpenInProcess(st.st_dev, st.st_ino)) {
            SetCrtError(EACCES, kErrorSharingViolation);
            return -1;
        }
    }
    return ::unlink(host.c_str()) == 0 ? 0 : PathFailure(errno, host);
}

int CrtRename(const char* oldPath, const char* newPath)
{
    if (IsNullPath(oldPath) || IsNullPath(newPath))
        return -1;
    std::string from, to;
    if (!MapHost(oldPath, from) || !MapHost(newPath, to))
        return -1;
    StartLooks::Forget();
    struct stat st;
    if (::stat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && IsOpenInProcess(st.st_dev, st.st_ino)) {
        SetCrtError(EACCES, kErrorSharingViolation);
        return -1;
    }
    // Windows never replaces an existing target.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        // These errors come from a kernel or file system that does not know RENAME_NOREPLACE, so
        // the target is looked up first and a plain rename follows.
        if (error == EINVAL || error == ENOSYS) {
            if (::lstat(to.c_str(), &st) == 0) {
                error = EEXIST;
            } else if (::rename(from.c_str(), to.c_str()) == 0) {
                return 0;
            } else {
                error = errno;
            }
        }
        if (error == EEXIST) {
            // errno says access denied while the Windows code says that the target exists.
            SetCrtError(EACCES, kErrorAlreadyExists);
            return -1;
        }
        // ENOENT can concern either path. If the source is there, the target's folder must be the
        // missing one, so the error is judged by the target.
        SetErrorForPath(error, error == ENOENT && ::lstat(from.c_str(), &st) == 0 ? to : from);
        return -1;
    }
    return 0;
}

int CrtMakeDir(const char* path)
{
    if (IsNullPath(path))
        return -1;
    std::string host;
    if (!MapHost(path, host))
        return -1;
    // Private, as the files made in it.
    if (::mkdir(host.c_str(), 0700) == 0)
        return 0;
    if (errno != EEXIST)
        return PathFailure(errno, host);
    // Set by hand because the errno table would give kErrorFileExists, the code for files.
    SetCrtError(EEXIST, kErrorAlreadyExists);
    return -1;
}

int CrtRemoveDir(const char* path)
{
    if (IsNullPath(path))
        return -1;
    std::string host;
    if (!MapHost(path, host))
        return -1;
    return ::rmdir(host.c_str()) == 0 ? 0 : PathFailure(errno, host);
}

char* CrtGetCwd(char* buffer, int size)
{
    char host[4096];
    if (buffer == nullptr || size <= 0 || ::getcwd(host, sizeof host) == nullptr) {
        SetErrorFromErrno(buffer == nullptr || size <= 0 ? EINVAL : errno);
        return nullptr;
    }
    return CopyOut(ToFrameworkPath(host), buffer, static_cast<size_t>(size));
}

char* CrtFullPath(char* buffer, const char* path, size_t size)
{
    std::string full;
    if (buffer == nullptr || !FullPathText(path, full)) {
        SetErrorFromErrno(EINVAL);
        return nullptr;
    }
    return CopyOut(full, buffer, size);
}

bool MatchWildcard(const char* pattern, const char* name)
{
    // "*.*" also matches names without a dot, as on Windows; the general loop would demand one.
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0)
        return true;
    // Iterative glob with one back-track point for the latest '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern != '\0' && LowerAscii(*pattern) == LowerAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // On a mismatch the latest star takes one more character. For "a*b" and "axbb" it
            // first takes "x", the pattern then ends one character early, and with "xb" taken the
            // match succeeds.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty rest, so "a*" accepts "a".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

intptr_t CrtFindFirst(const char* pattern, CrtFindData& out)
{
    if (IsNullPath(pattern))
        return -1;
    std::string text = pattern;
    size_t cut = text.find_last_of("\\/");
    std::string folder;
    std::string leaf;
    if (cut != std::string::npos) {
        // The separator stays with the folder, so "C:\*.txt" searches the root and not the current
        // directory.
        folder = text.substr(0, cut + 1);
        leaf = text.substr(cut + 1);
    } else if (text.size() >= 2 && text[1] == ':') {
        folder = text.substr(0, 2);
        leaf = text.substr(2);
    } else {
        leaf = text;
    }
    std::string hostFolder;
    if (!MapHost(folder.empty() ? "." : folder.c_str(), hostFolder))
        return -1;
    if (leaf.empty()) {
        SetErrorFromErrno(ENOENT);
        return -1;
    }
    DIR* dir = ::opendir(hostFolder.c_str());
    if (dir == nullptr) {
        // A file in the place of the folder is treated like a missing folder. The added "/x" makes
        // the parent check test the folder itself.
        SetErrorForPath(errno == ENOTDIR ? ENOENT : errno, hostFolder + "/x");
        // Fixes errno at ENOENT while keeping the Windows code just set.
        SetCrtError(ENOENT, DosErrno());
        return -1;
    }
    auto state = std::make_unique<FindState>();
    std::string base = hostFolder.empty() || hostFolder.back() == '/' ? hostFolder : hostFolder + "/";
    while (dirent* entry = ::readdir(dir)) {
        if (!MatchWildcard(leaf.c_str(), entry->d_name))
            continue;
        CrtFindData data;
        std::snprintf(data.name, sizeof data.name, "%s", entry->d_name);
        struct stat st;
        const std::string found = base + entry->d_name;
        // An entry whose stat fails, such as a link without a target, is still listed, as a plain
        // file.
        if (::stat(found.c_str(), &st) == 0) {
            StartLooks::Note(found, st);
            data.attrib = S_ISDIR(st.st_mode) ? kFindSubdir : kFindArchive;
            // Read-only means that neither owner, group nor others have write permission.
            if ((st.st_mode & 0222) == 0)
                data.attrib |= kFindReadOnly;
            data.timeWrite = static_cast<int64_t>(st.st_mtime);
            data.size = static_cast<uint32_t>(st.st_size);
        } else {
            data.attrib = kFindArchive;
        }
        state->matches.push_back(data);
    }
    ::closedir(dir);
    if (state->matches.empty()) {
        SetCrtError(ENOENT, kErrorFileNotFound);
        return -1;
    }
    // readdir gives no useful order. Names are sorted by byte value, so "B" comes before "a".
    std::sort(state->matches.begin(), state->matches.end(),
              [](const CrtFindData& a, const CrtFindData& b) { return std::strcmp(a.name, b.name) < 0; });
    out = state->matches[0];
    state->next = 1;
    std::lock_guard<std::mutex> lock(FindMutex());
    static intptr_t nextHandle = 1;
    // Counted up under the mutex from 1, so a handle differs from the -1 of a failure and is not
    // used twice.
    intptr_t handle = nextHandle++;
    FindHandles()[handle] = std::move(state);
    return handle;
}

int CrtFindNext(intptr_t handle, CrtFindData& out)
{
    std::lock_guard<std::mutex> lock(FindMutex());
    auto found = FindHandles().find(handle);
    if (found == FindHandles().end()) {
        SetErrorFromErrno(EINVAL);
        return -1;
    }
    FindState& state = *found->second;
    if (state.next >= state.matches.size()) {
        // The handle stays valid after the last match and still has to go to CrtFindClose, which
        // frees the list.
        SetCrtError(ENOENT, 18); // no more files
        return -1;
    }
    out = state.matches[state.next++];
    return 0;
}

int CrtFindClose(intptr_t handle)
{
    std::lock_guard<std::mutex> lock(FindMutex());
    if (FindHandles().erase(handle) == 0) {
        SetErrorFromErrno(EINVAL);
        return -1;
    }
    return 0;
}

} // namespace fvplatform

namespace fvplatform {

int CrtSetModifiedTime(const char* path, int64_t modified)
{
    if (path == nullptr) {
        SetErrorFromErrno(EINVAL);
        return -1;
    }
    const std::string host = ToHostPath(path);
    StartLooks::Forget();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    // A negative time stands for the present moment.
    if (modified < 0) {
        times[1].tv_sec = 0;
        times[1].tv_nsec = UTIME_NOW;
    } else {
        times[1].tv_sec = static_cast<time_t>(modified);
        times[1].tv_nsec = 0;
    }
    if (::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) {
        SetErrorFromErrno(errno);
        return -1;
    }
    return 0;
}

} // namespace fvplatform

namespace fvplatform {

std::string GetOwnModulePath()
{
    Dl_info info{};
    // The address of an object in this very code, so dladdr names the module that contains it,
    // whether the program or a shared library.
    static const int anchor = 0;
    if (::dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return std::string();
    std::string host = info.dli_fname;
    // The program itself may be named as it was started (relative to a
    // folder that is no longer current): the kernel knows its real name.
    if (host[0] != '/') {
        char exe[4096];
        const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length <= 0)
            return std::string();
        // The kernel's link names the running program and has no terminator, so its length is
        // used.
        host.assign(exe, static_cast<size_t>(length));
    }
    return host;
}

int OpenOwnModule()
{
    const std::string host = GetOwnModulePath();
    if (host.empty()) {
        SetErrorFromErrno(ENOENT);
        return -1;
    }
    // Opened by its host path without a share record; the caller owns the descriptor and closes
    // it.
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        SetErrorFromErrno(errno);
    return fd;
}

} // namespace fvplatform
