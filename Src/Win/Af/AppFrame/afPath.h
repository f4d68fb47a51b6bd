// zafPath: a path split into drive, directory, name and extension, with the
// compositions the window layer needs; the folder chain and the temporary folder.
#pragma once
#include <string>
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafPath : public zosPath {
public:
    zafPath() = default;
    zafPath(zpError& rError, const zpString& fullPath) : zosPath(rError, fullPath.GetText()) {}
    zafPath(zpError& rError, const char* fullPath) : zosPath(rError, fullPath) {}
    ~zafPath() override;

    using zosPath::Set;
    zpError Set(zpError& rError, const char* text);
    zpError Set(zpError& rError, const std::string& text) { return Set(rError, text.c_str()); }
    // Leading backslashes dropped; the extension from the last dot on.
    zpError SetFileName(zpError& rError, const char* fileName);
    // "X:..." replaces the drive too; otherwise the drive stays.
    zpError SetDriveAndDirectory(zpError& rError, const char* text);
    zafString GetFileName() const;
    zafString GetDriveAndDirectory() const;
    zafString GetFullPath() const;
    // The drive letter in upper case, 0 without a drive.
    char GetDriveLetter() const;
    // Adds hidden (2) and system (4) as asked, never removes one; 124 when the
    // attributes cannot be read or written.
    zpError AddAttributes(zpError& rError, bool hidden, bool system);
};

// Creates the folder and every missing folder above it; failures are silent.
void zafCreateFolderChain(const char* folder);
// The temporary folder (with its trailing backslash), else the Windows folder;
// 122 when neither is there.
zpError zafGetTempDirectory(zpError& rError, zpString& folder);
