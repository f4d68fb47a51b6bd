// File services of the Windows C run-time and kernel, over POSIX.
//
// The framework names files the Windows way (a drive, backslashes) and relies
// on the run-time library's shared opens, find-first/find-next, full-path
// resolution and system error numbers. This layer keeps the framework's path
// form up to the system call, where a drive letter maps to a host folder (by
// default "/") and backslashes become slashes. Stored paths and template names
// are upper-cased, so a lookup that misses retries each component without
// regard to the case of A-Z. Share modes are kept in an in-process registry of
// open files and, across processes, in advisory byte-range locks. Every failed
// call leaves errno, the run-time's system error number (DosErrno) and the
// thread's last error at matching values, so callers map them the Windows way.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "Platform/Win32/Win32Types.h"

// --- the kernel calls ---

// The calling thread's last system error number (Windows numbering).
DWORD GetLastError();
void SetLastError(DWORD error);
// The absolute framework form of path; the length written, or the size
// needed (terminator included) when the buffer is too small; 0 on failure.
// filePart, when not null, receives the start of the last component.
DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart);
// The executable's full name (module null only); the length written, cut to
// size - 1 characters when it does not fit; 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// Creates an empty file named from up to three characters of prefix in
// directory and writes its full name (at most MAX_PATH) into buffer. unique
// must be 0 here. Nonzero on success.
UINT GetTempFileNameA(LPCSTR directory, LPCSTR prefix, UINT unique, LPSTR buffer);

namespace fvplatform {

// Share flags of CrtOpenShared.
inline constexpr int kShareDenyReadWrite = 0x10;
inline constexpr int kShareDenyWrite = 0x20;
inline constexpr int kShareDenyRead = 0x30;
inline constexpr int kShareDenyNone = 0x40;

// The Windows system error numbers this layer reports.
inline constexpr DWORD kErrorFileNotFound = 2;
inline constexpr DWORD kErrorPathNotFound = 3;
inline constexpr DWORD kErrorTooManyOpenFiles = 4;
inline constexpr DWORD kErrorAccessDenied = 5;
inline constexpr DWORD kErrorInvalidHandle = 6;
inline constexpr DWORD kErrorNotEnoughMemory = 8;
inline constexpr DWORD kErrorWriteProtect = 19;
inline constexpr DWORD kErrorNotSameDevice = 17;
inline constexpr DWORD kErrorSeek = 25;
inline constexpr DWORD kErrorSharingViolation = 32;
inline constexpr DWORD kErrorLockViolation = 33;
inline constexpr DWORD kErrorFileExists = 80;
inline constexpr DWORD kErrorInvalidParameter = 87;
inline constexpr DWORD kErrorDiskFull = 112;
inline constexpr DWORD kErrorDirNotEmpty = 145;
inline constexpr DWORD kErrorAlreadyExists = 183;
inline constexpr DWORD kErrorFileNameTooLong = 206;
inline constexpr DWORD kErrorIoDevice = 1117;

// The Windows number for a POSIX errno (ENOENT 2, EACCES 5, EEXIST 80,
// ENOSPC 112, ...); 0 for 0, an unknown errno gives 31 (general failure).
DWORD WindowsErrorFromErrno(int error);
// errno = error, DosErrno and the last error = its Windows number.
void SetErrorFromErrno(int error);
// Sets errno, DosErrno and the last error to the given numbers.
void SetCrtError(int error, DWORD windowsError);
// The run-time's record of the system error number of the last failed
// run-time call (the C run-time's _doserrno); per thread.
DWORD& DosErrno();

// --- paths ---

// The host folder that every drive letter maps to; returns the previous one.
std::string SetDriveRoot(const std::string& root);
const std::string& GetDriveRoot();
// The host path for a framework path: drive to root, backslash to slash, and
// each component that does not exist matched without regard to case.
std::string ToHostPath(const char* path);
// The host path with every name as given (no look for another case): where a
// file found there is the file ToHostPath names.
std::string ToHostPathAsGiven(const char* path);
// The same as ToHostPath; knownMissing tells that the path was found missing below a folder
// unchanged since, so that the file need not be looked for again.
std::string ToHostPath(const char* path, bool& knownMissing);
// The framework form of a host path under the root ("/a/b" is "C:\a\b");
// a path outside the root keeps its text with backslashes.
std::string ToFrameworkPath(const std::string& hostPath);
// The host path of the file this code was loaded from (the shared library,
// or the program when linked in), of any length; empty when unknown.
std::string GetOwnModulePath();
// Opens that file for reading (close-on-exec); -1 with the last error set.
int OpenOwnModule();

// --- the run-time library's file calls (framework paths) ---

// fopen: mode is the run-time's text ("r", "w+b", "at", ...); a plain open
// requests no share mode but is refused by the deny modes of other opens.
// "wx" (and "wbx", "w+x") creates the file only when it does not exist, 0600.
FILE* CrtOpen(const char* path, const char* mode);
// _fsopen with a share flag (kShareDeny...).
FILE* CrtOpenShared(const char* path, const char* mode, int shareFlag);
// The same over a descriptor already open in a matching mode (one a caller opened
// with checks of its own), so that the name is never opened twice: the stream owns
// the descriptor, which is closed when refused.
FILE* CrtOpenDescriptorShared(int fd, const char* mode, int shareFlag);
// fclose; releases the file's share record.
int CrtClose(FILE* file);
size_t CrtRead(void* buffer, size_t size, size_t count, FILE* file);
size_t CrtWrite(const void* buffer, size_t size, size_t count, FILE* file);
int CrtPrintf(FILE* file, const char* format, va_list arguments);
int CrtSeek(FILE* file, long offset, int origin);
long CrtTell(FILE* file);
int CrtFlush(FILE* file);
// _chsize: the file becomes size bytes long (flushed first).
int CrtChangeSize(FILE* file, long size);

struct CrtStatData {
    uint32_t mode = 0;   // 0x4000 directory, 0x8000 regular file
    int64_t size = 0;
    int64_t modified = 0;  // seconds since 1970 UTC
};
inline constexpr uint32_t kStatDirectory = 0x4000;
inline constexpr uint32_t kStatRegular = 0x8000;
int CrtStat(const char* path, CrtStatData& out);
// Sets a file's modification time (seconds since 1970 UTC; negative: now)
// without opening it; 0 on success, -1 with errno set (a missing file: ENOENT).
int CrtSetModifiedTime(const char* path, int64_t modified);
// _access: mode 0 exists, 2 write, 4 read, 6 both; 0 when allowed.
int CrtAccess(const char* path, int mode);
int CrtRemove(const char* path);
int CrtRename(const char* oldPath, const char* newPath);
int CrtMakeDir(const char* path);
int CrtRemoveDir(const char* path);
// _getcwd: the current directory in framework form; null when it does not fit.
char* CrtGetCwd(char* buffer, int size);
// _fullpath: like GetFullPathNameA; null on failure or when it does not fit.
char* CrtFullPath(char* buffer, const char* path, size_t size);

// _findfirst/_findnext over a pattern with * and ? in its last component
// (compared without regard to case; "*.*" matches every name).
struct CrtFindData {
    uint32_t attrib = 0;  // kFindSubdir, kFindArchive, kFindReadOnly
    int64_t timeWrite = 0;
    uint32_t size = 0;
    char name[260] = {};
};
inline constexpr uint32_t kFindReadOnly = 0x01;
inline constexpr uint32_t kFindSubdir = 0x10;
inline constexpr uint32_t kFindArchive = 0x20;
// A handle, or -1 with errno ENOENT when nothing matches.
intptr_t CrtFindFirst(const char* pattern, CrtFindData& out);
// 0, or -1 with errno ENOENT after the last match.
int CrtFindNext(intptr_t handle, CrtFindData& out);
int CrtFindClose(intptr_t handle);

// Test hook: called before each CrtWrite with the number of bytes asked for;
// false makes that write fail as a full disk would (errno ENOSPC, system error
// 112). Empty removes the hook; the previous hook is returned.
using CrtWriteFault = std::function<bool(size_t count)>;
CrtWriteFault SetCrtWriteFault(CrtWriteFault fault);

// Case-insensitive wildcard match of the find calls.
bool MatchWildcard(const char* pattern, const char* name);

} // namespace fvplatform
