// INI profile files: the Windows private-profile functions over our own reader and writer.
//
// Settings of the framework live in INI files read and written through these
// calls, with the behaviours callers rely on: a missing file, section or key
// reads as the default; a null section lists the section names and a null key
// the keys of a section (each name zero-terminated, the list ended by a second
// zero); a write with a null key removes the section and one with a null value
// removes the key; a write with all three null only flushes. Names compare
// without regard to case and values lose surrounding blanks and one pair of
// matching quotes. Nothing is cached: every write rewrites the file through a
// temporary file in the same folder and a rename, so a failure part way leaves
// the old file whole. Backslashes in file names are the host's slashes; a name
// without a folder is looked for in the profile folder (the current directory
// unless set).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Platform/Win32/Win32Types.h"

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// "key=value" lines of a section, each zero-terminated, ended by a second zero.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
// Replaces a section by the "key=value" lines of a double-zero-terminated list.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);

// The shared profile ("win.ini" in the profile folder).
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

namespace fvplatform {

// Folder in which a profile name without a folder is found; empty means the
// current directory. Returns the previous folder.
std::string SetProfileFolder(const std::string& folder);

// The host path a profile name maps to.
std::string ResolveProfilePath(const char* fileName);

// Test hook: called before each chunk of a profile rewrite goes to the
// temporary file with the number of bytes written so far; false makes the
// write fail there, as a full disk or a crash would. Empty removes the hook.
using ProfileWriteFault = std::function<bool(size_t written)>;
ProfileWriteFault SetProfileWriteFault(ProfileWriteFault fault);

// Writes a whole file through a temporary file beside it and a rename (shared
// with the registry and other stores of this layer). False on any failure, with
// the old file left as it was and no temporary file left behind.
bool ReplaceFileContents(const std::string& path, const std::string& contents);

} // namespace fvplatform
