// INI profile files: the Windows private-profile functions over our own reader and writer.
//
// Settings of the framework live in INI files read and written through these
// calls, with the behaviours callers rely on: a missing file, section or key
// reads as the default; a null section lists the section names and a null key
// the keys of a section (each name zero-terminated, the list ended by a second
// zero); a write with a null key removes the section and one with a null value
// removes the key; a write with all three null only flushes. Names compare
// without regard to case and values lose surrounding blanks and one pair of
// matching quotes. Nothing is cached: every write rewrites the file through the
// safe save, holding the file's save lock from the read to the rename, so a
// failure part way leaves the old file whole and writers in other processes
// never lose each other's changes. A section, key or value with a line break
// is refused (ERROR_INVALID_PARAMETER) and nothing is written. A name with a
// folder is a framework path; a name without one is found in the profile
// folder, by default "formovar" in the user's XDG configuration folder (made
// 0700), never the current directory.
#pragma once

#include <string>

#include "Platform/Win32/Win32SafeSave.h"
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

// As WritePrivateProfileStringA, but a file of ours that already holds the very bytes the write
// would give is left as it is (no new file, no flush), and the answer is TRUE: for a caller that
// only wants the entry to read so, and does not use the answer.
BOOL WritePrivateProfileStringUnlessSame(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// Folder in which a profile name without a folder is found; empty means the
// user's configuration folder. Returns the previous folder.
std::string SetProfileFolder(const std::string& folder);

// The host path a profile name maps to; empty when it cannot be placed (a
// drive path that leaves its root, or no home folder to hold the profiles).
std::string ResolveProfilePath(const char* fileName);

} // namespace fvplatform
