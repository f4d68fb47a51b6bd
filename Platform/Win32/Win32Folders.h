// Folder services of the kernel and the shell's path helpers: the temporary
// and system folders, folder creation, existence and the file attributes.
//
// Read-only maps to the write permission bits of the file. Hidden and system
// have no POSIX meaning; they are kept in the user extended attribute
// "user.fv.attributes" of the file, so they survive as long as the file does
// and file systems without extended attributes refuse to set them.
#pragma once
#include <string>
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Types.h"
#include "Platform/Win32/Win32WinDir.h"

#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u

struct SECURITY_ATTRIBUTES;

// $TMPDIR, else the system's temporary folder, in the framework's form with
// the trailing backslash Windows gives; the length written, the size needed
// (terminator included) when the buffer is too small, 0 on failure.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
// The configured system folder (by default "System" in the Windows folder);
// lengths as GetWindowsDirectoryA.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
// A new folder, mode 0700; FALSE with the last error 183 when it is there.
BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* security);
BOOL PathFileExistsA(LPCSTR path);
// Read-only, hidden and system; the others are ignored.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

namespace fvplatform {
// The host folder GetSystemDirectoryA reports; empty goes back to the default.
std::string SetSystemFolder(const std::string& hostFolder);
} // namespace fvplatform
