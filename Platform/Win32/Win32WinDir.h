// GetWindowsDirectoryA: the folder where the framework keeps its program-wide settings files.
//
// A host configures the folder once; until it does, the folder is the one
// the INI profile layer uses for names without a folder (the current
// directory when that is not set either). The name comes in the framework's
// form (a drive-less absolute path with backslashes).
#pragma once

#include <string>

#include "Platform/Win32/Win32Types.h"

// The folder's length written (without the terminator), the size needed
// (with it) when the buffer is too small, 0 on failure.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

namespace fvplatform {

// A host folder; empty goes back to the default. Returns the previous setting.
std::string SetWindowsFolder(const std::string& hostFolder);
// The host folder GetWindowsDirectoryA reports.
std::string GetWindowsFolder();

// ReplaceFileContents for a settings file that may hold private data: a file
// that does not exist yet is made 0600 (an existing one keeps its mode). On
// failure the old file stays and a file made here is gone again.
bool ReplaceFileContentsPrivately(const std::string& hostPath, const std::string& contents);

} // namespace fvplatform
