// The safe save: a whole file replaced through a temporary file beside it.
//
// Every store that rewrites a file (data files, encrypted files, caches, INI
// profiles, the registry) saves through here. The contents go to an exclusive
// temporary file (0600) in the target's folder, are flushed and renamed over
// the target, and the folder is flushed after the rename: after a crash the
// target holds the old or the new contents whole. A new file keeps 0600; a
// replaced one passes on its mode only when it is a regular file of ours.
//
// While a save runs, its target carries an advisory lock (an open-file lock,
// as the shared opens use, on a byte of its own far past the end), so a second
// saver of the same file, in this process or another, is refused with a
// sharing violation (32) instead of silently replacing the first one's file.
// Two savers creating the same new file are told apart at the rename, which
// never replaces a file that appeared meanwhile. A read-modify-write of a
// settings file waits for the lock instead and holds it from the read to the
// rename. Holding the lock, a save first removes the temporaries of that
// target that a killed save left behind.
//
// Failures leave errno, DosErrno and the last error at matching values, as
// the rest of this layer does.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

struct stat;

namespace fvplatform {

// What tells one version of a file from another on disk: a save renames a new
// file into place, so its inode changes, and a write in place changes its size
// or time.
struct FileStamp {
    bool present = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The save lock of one file (host path).
class SaveLock {
public:
    enum class Wait { kNo, kYes };

    SaveLock() = default;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock() { Release(); }

    // True when the lock is held, and when there is no file yet (a save then
    // creates it only if no other save has meanwhile). False with the error
    // set: 32 when another save holds it and wait is kNo, 5 for a target that
    // is a symbolic link or not a regular file, or a path that was refused.
    bool Acquire(const std::string& path, Wait wait);
    void Release();

    // After a failed replace of a file that did not exist: another save
    // created it first (a read-modify-write reads again and retries).
    bool LostCreation() const { return mLostCreation; }
    // The lock is on a file there is, a regular file of ours (a replace keeps its mode and owner).
    bool HoldsOwnFile() const { return mHeld && !mAbsent && mOwnRegular; }

private:
    friend bool ReplaceLockedFileWith(SaveLock& lock, const std::function<int(int fd)>& write, FileStamp* stamp);

    std::string mPath;
    int mFd = -1;
    bool mHeld = false;
    bool mAbsent = false;
    bool mLostCreation = false;
    bool mOwnRegular = false; // the file replaced is a regular file of ours
    mode_t mMode = 0600;
};

// The stamp of the file at path as it is now (not present when there is none).
FileStamp ReadFileStamp(const std::string& path);
// The stamp of what stat found.
FileStamp FileStampOf(const struct stat& info);

// Writes the contents under a lock already held. False on any failure, with
// the old file left as it was and no temporary file left behind. stamp,
// when given, receives the stamp of the file the save put in place (taken
// before its rename, so no later save's file is mistaken for it).
bool ReplaceLockedFileContents(SaveLock& lock, const std::string& contents, FileStamp* stamp = nullptr);

// The same with the contents written by write into the temporary's descriptor, for
// contents too large to hold whole first (a large employer's PDF). write answers 0,
// or the errno that fails the save; the old file then stays as it was. What write
// throws goes on to the caller, with the temporary removed and the old file kept.
bool ReplaceLockedFileWith(SaveLock& lock, const std::function<int(int fd)>& write, FileStamp* stamp = nullptr);

// Removes the temporaries of the file at path (host path) that saves killed
// half-way left beside it: only those of this layer's naming, of ours, and
// locked by no live save. Opening a file to read it calls this, so a killed
// save's temporary goes with the next open and not only with the next save.
void RemoveStaleSaveTemporaries(const std::string& path);

// Takes the save lock without waiting and writes the contents.
bool ReplaceFileContents(const std::string& path, const std::string& contents);

// Takes the save lock without waiting and writes the contents through write.
bool ReplaceFileWith(const std::string& path, const std::function<int(int fd)>& write);

// Takes the save lock, waiting out a save of another process, and writes the
// contents; a file another process made first is replaced. For files that many
// processes rewrite with equal right, such as caches.
bool ReplaceSharedFileContents(const std::string& path, const std::string& contents);

// Test hook: called before each chunk of a save goes to the temporary file,
// with the number of bytes written so far; false makes the save fail there as
// a full disk would (112). A hook may also stop there, as a crash would. Empty
// removes the hook; the previous one is returned.
using ProfileWriteFault = std::function<bool(size_t written)>;
ProfileWriteFault SetProfileWriteFault(ProfileWriteFault fault);

} // namespace fvplatform
