// The safe save: save locks, the exclusive temporary, the rename and the flushes.
#include "Platform/Win32/Win32SafeSave.h"

#include "Platform/Win32/StampedFindings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Win32/Win32File.h"

namespace fvplatform {
namespace {

// The shared opens hold the four bytes from 2^62 on; the save lock is the next.
constexpr off_t kLockSave = (off_t(1) << 62) + 4;

std::mutex& FaultLock()
{
    static std::mutex lock;
    return lock;
}

ProfileWriteFault& WriteFault()
{
    static ProfileWriteFault fault;
    return fault;
}

// The contents into the temporary in chunks, the test hook asked before each and
// at the end; 0, or the errno that failed the write (ENOSPC where the hook said no).
int WriteAll(int fd, const char* data, size_t size)
{
    ProfileWriteFault fault;
    {
        std::lock_guard<std::mutex> guard(FaultLock());
        fault = WriteFault();
    }
    const size_t kChunk = 4096;
    size_t written = 0;
    while (written < size) {
        if (fault && !fault(written))
            return ENOSPC;
        const size_t n = std::min(kChunk, size - written);
        const ssize_t w = ::write(fd, data + written, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<size_t>(w);
    }
    return fault && !fault(written) ? ENOSPC : 0;
}

bool LockRange(int fd, off_t start, off_t length, bool wait)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void SplitPath(const std::string& path, std::string& folder, std::string& base)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        base.assign(path);
        return;
    }
    folder.assign(path, 0, slash == 0 ? 1 : slash);
    base.assign(path, slash + 1, std::string::npos);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// ".<base>.XXXXXX": the name mkstemp gives a temporary of base.
bool IsTemporaryOf(const std::string& name, const std::string& base)
{
    if (name.size() != base.size() + 8 || name[0] != '.' || name.compare(1, base.size(), base) != 0 ||
        name[base.size() + 1] != '.')
        return false;
    return std::all_of(name.end() - 6, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes the temporaries of base that saves killed half-way left. A live
// save locks its temporary as soon as it exists, so one that can be locked
// has no writer any more.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (IsTemporaryOf(name, base))
            stale.push_back(Join(folder, name));
    }
    ::closedir(dir);
    for (const std::string& path : stale) {
        int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            LockRange(fd, 0, 0, false) && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Flushes a folder's entries (the rename) to the disk. Folders that cannot be
// flushed on their file system are taken as flushed.
int FlushFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error == EINVAL || error == EROFS || error == ENOTSUP ? 0 : error;
}

// Renames temp to path only where path does not exist: 0, or the errno.
int RenameNoReplace(const char* temp, const char* path)
{
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, path, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails just as atomically.
    if (::link(temp, path) == 0) {
        ::unlink(temp);
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    return ::rename(temp, path) == 0 ? 0 : errno;
}

} // namespace

bool SaveLock::Acquire(const std::string& path, Wait wait)
{
    Release();
    mPath = path;
    mLostCreation = false;
    if (path.empty()) {
        SetCrtError(EACCES, kErrorAccessDenied);
        return false;
    }
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            int error = errno;
            if (error == ENOENT) {
                mHeld = mAbsent = true;
                return true;
            }
            if (error == ELOOP || error == EISDIR || error == ENXIO)
                SetCrtError(EACCES, kErrorAccessDenied);
            else
                SetErrorFromErrno(error);
            return false;
        }
        struct stat held;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            SetCrtError(EACCES, kErrorAccessDenied);
            return false;
        }
        if (!LockRange(fd, kLockSave, 1, wait == Wait::kYes)) {
            int error = errno;
            // A file system without open-file locks saves as it did before them.
            if (error != EINVAL && error != ENOLCK && error != ENOTSUP) {
                ::close(fd);
                if (error == EAGAIN || error == EACCES)
                    SetCrtError(EACCES, kErrorSharingViolation);
                else
                    SetErrorFromErrno(error);
                return false;
            }
        }
        // Another save may have renamed its file over the one locked: lock that one.
        struct stat named;
        if (::lstat(path.c_str(), &named) != 0 || !SameFile(held, named)) {
            ::close(fd);
            continue;
        }
        mFd = fd;
        mHeld = true;
        mAbsent = false;
        mOwnRegular = held.st_uid == ::geteuid();
        mMode = held.st_mode & 0777;
        return true;
    }
}

void SaveLock::Release()
{
    if (mFd >= 0) {
        int saved = errno;
        ::close(mFd);
        errno = saved;
    }
    mFd = -1;
    mHeld = mAbsent = mOwnRegular = false;
    mMode = 0600;
}

ProfileWriteFault SetProfileWriteFault(ProfileWriteFault fault)
{
    std::lock_guard<std::mutex> guard(FaultLock());
    ProfileWriteFault previous = std::move(WriteFault());
    WriteFault() = std::move(fault);
    return previous;
}

void RemoveStaleSaveTemporaries(const std::string& path)
{
    std::string folder, base;
    SplitPath(path, folder, base);
    if (base.empty())
        return;
    // Under the folder's lock, as a save sweeps: a save's new temporary is
    // locked before the folder is let go, so it is never taken for stale.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    int saved = errno;
    while (::flock(folderFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    RemoveStaleTemporaries(folder, base);
    ::close(folderFd);
    errno = saved;
}

bool ReplaceLockedFileContents(SaveLock& lock, const std::string& contents, FileStamp* stamp)
{
    return ReplaceLockedFileWith(
        lock, [&contents](int fd) { return WriteAll(fd, contents.data(), contents.size()); }, stamp);
}

bool ReplaceLockedFileWith(SaveLock& lock, const std::function<int(int fd)>& write, FileStamp* stamp)
{
    if (!lock.mHeld) {
        SetCrtError(EINVAL, kErrorInvalidParameter);
        return false;
    }
    StartLooks::Forget();
    std::string folder, base;
    SplitPath(lock.mPath, folder, base);
    if (base.empty()) {
        SetCrtError(EACCES, kErrorAccessDenied);
        return false;
    }
    // The sweep and the making of this save's temporary happen under the
    // folder's lock, so that no sweep ever sees a live temporary before its
    // maker has locked it (saves of a file that does not exist yet hold no
    // lock of the target between them).
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        while (::flock(folderFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    RemoveStaleTemporaries(folder, base);

    std::string tempName = Join(folder, "." + base + ".XXXXXX");
    std::vector<char> temp(tempName.begin(), tempName.end());
    temp.push_back('\0');
    int fd = ::mkstemp(temp.data());
    int makeError = errno;
    // Locked before the folder is let go: the sweep of another save leaves it alone.
    if (fd >= 0)
        (void)LockRange(fd, 0, 0, false);
    if (folderFd >= 0)
        ::close(folderFd);
    if (fd < 0) {
        SetErrorFromErrno(makeError);
        return false;
    }
    int error = 0;
    DWORD windowsError = 0;
    auto fail = [&](int e, DWORD w) {
        if (error == 0) {
            error = e;
            windowsError = w;
        }
    };
    // mkstemp made it 0600; only a file of ours passes its own mode on.
    if (lock.mOwnRegular && lock.mMode != 0600 && ::fchmod(fd, lock.mMode) != 0)
        fail(errno, WindowsErrorFromErrno(errno));
    if (error == 0) {
        int e = 0;
        try {
            e = write(fd);
        } catch (...) {
            // What the writer throws fails the save as an error it answers would.
            ::unlink(temp.data());
            ::close(fd);
            throw;
        }
        if (e != 0)
            fail(e, e == ENOSPC ? kErrorDiskFull : WindowsErrorFromErrno(e));
    }
    if (error == 0 && ::fsync(fd) != 0)
        fail(errno, WindowsErrorFromErrno(errno));
    // A rename keeps the inode, size and time: this is the stamp of the file in place.
    FileStamp made;
    if (struct stat info {}; error == 0 && ::fstat(fd, &info) == 0) {
        made.present = true;
        made.device = info.st_dev;
        made.inode = info.st_ino;
        made.size = info.st_size;
        made.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    }
    // The temporary stays open, and so locked, until it has its final name:
    // a sweep of another save must never take it for a stale one.
    bool renamed = false;
    if (error == 0) {
        int e = lock.mAbsent ? RenameNoReplace(temp.data(), lock.mPath.c_str())
                             : (::rename(temp.data(), lock.mPath.c_str()) == 0 ? 0 : errno);
        if (e == EEXIST) {
            // Another save created the file after this one found none.
            lock.mLostCreation = true;
            fail(EACCES, kErrorSharingViolation);
        } else if (e != 0) {
            fail(e, WindowsErrorFromErrno(e));
        } else {
            renamed = true;
        }
    }
    if (!renamed)
        ::unlink(temp.data());
    if (::close(fd) != 0)
        fail(errno, WindowsErrorFromErrno(errno));
    if (renamed) {
        // The new contents are in place; a folder that cannot be flushed still
        // fails the save, since the rename may not outlive a power loss.
        if (int e = FlushFolder(folder); e != 0)
            fail(e, WindowsErrorFromErrno(e));
    }
    if (error != 0) {
        SetCrtError(error, windowsError);
        return false;
    }
    if (stamp != nullptr)
        *stamp = made;
    return true;
}

FileStamp ReadFileStamp(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return FileStamp();
    return FileStampOf(info);
}

FileStamp FileStampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.present = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

bool ReplaceFileContents(const std::string& path, const std::string& contents)
{
    SaveLock lock;
    return lock.Acquire(path, SaveLock::Wait::kNo) && ReplaceLockedFileContents(lock, contents);
}

bool ReplaceFileWith(const std::string& path, const std::function<int(int fd)>& write)
{
    SaveLock lock;
    return lock.Acquire(path, SaveLock::Wait::kNo) && ReplaceLockedFileWith(lock, write);
}

bool ReplaceSharedFileContents(const std::string& path, const std::string& contents)
{
    for (;;) {
        SaveLock lock;
        if (!lock.Acquire(path, SaveLock::Wait::kYes))
            return false;
        if (ReplaceLockedFileContents(lock, contents))
            return true;
        // Another process made the file first: this save replaces it.
        if (!lock.LostCreation())
            return false;
    }
}

} // namespace fvplatform
