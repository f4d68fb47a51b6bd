// The whole of zafPath, the folder chain and the temporary folder.

#include "Src/Win/Af/AppFrame/afPath.h"

#include <cctype>
#include <cstring>

#include "Platform/Win32/Win32Folders.h"

// Edits single parts of a path by reading the others and handing all four to SetParts, and joins
// parts again for callers. The methods with an rError do nothing when it already holds an error,
// so calls can be chained and checked once at the end. The two free functions work on the disk:
// one creates missing folders from the top down, the other finds a folder for temporary files.
zafPath::~zafPath() = default;

zpError zafPath::Set(zpError& rError, const char* text)
{
    if (rError.IsError())
        return rError;
    rError = zosPath::Set(text);
    return rError;
}

zpError zafPath::SetFileName(zpError& rError, const char* fileName)
{
    if (rError.IsError())
        return rError;
    if (!fileName)
        return rError = 6;
    while (*fileName == '\\')
        ++fileName;
    // The extension keeps its dot, which is why GetFileName can simply join the two: "a.tar.gz"
    // gives "a.tar" and ".gz", and ".cfg" gives an empty name.
    const char* dot = std::strrchr(fileName, '.');
    zpString name;
    zpString extension;
    if (dot) {
        rError = name.Assign(fileName, size_t(dot - fileName));
        if (rError.IsOK())
            rError = extension.Assign(dot);
    } else {
        rError = name.Assign(fileName);
        if (rError.IsOK())
            rError = extension.Assign("");
    }
    if (rError.IsError())
        return rError;
    zpString drive = GetDrive();
    zpString directory = GetDirectory();
    rError = SetParts(&drive, &directory, &name, &extension);
    return rError;
}

zpError zafPath::SetDriveAndDirectory(zpError& rError, const char* text)
{
    if (rError.IsError())
        return rError;
    if (!text)
        return rError = 6;
    zpString drive = GetDrive();
    std::string directory = text;
    // "D:\Work\" gives drive "D:" and directory "\Work"; "\Work" keeps the present drive. Testing
    // text[0] first keeps an empty text from being read past its terminator.
    if (text[0] && text[1] == ':') {
        rError = drive.Assign(text, 2);
        directory = text + 2;
    }
    if (rError.IsError())
        return rError;
    // A directory part never ends in a backslash, except the root.
    while (directory.size() > 1 && directory.back() == '\\')
        directory.pop_back();
    zpString dir;
    rError = dir.Assign(directory.c_str());
    if (rError.IsError())
        return rError;
    zpString name = GetName();
    zpString extension = GetExtension();
    rError = SetParts(&drive, &dir, &name, &extension);
    return rError;
}

zafString zafPath::GetFileName() const
{
    zafString out(GetName());
    out.Append(GetExtension());
    return out;
}

zafString zafPath::GetDriveAndDirectory() const
{
    zafString out(GetDrive());
    out.Append(GetDirectory());
    return out;
}

zafString zafPath::GetFullPath() const
{
    zpString out;
    zosPath::GetFullPath(out);
    return zafString(out);
}

char zafPath::GetDriveLetter() const
{
    if (GetDrive().IsEmpty())
        return 0;
    // The cast matters because toupper is undefined for negative char values.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(GetDrive().GetText()[0])));
}

zpError zafPath::AddAttributes(zpError& rError, bool hidden, bool system)
{
    if (rError.IsError() || (!hidden && !system))
        return rError;
    zafString full = GetFullPath();
    DWORD attributes = GetFileAttributesA(full.GetText());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return rError = 124;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is dropped before others are added:
    // 0x80 with hidden becomes 0x02. It is also left out of the comparison below, which skips the
    // write when nothing would change.
    DWORD wanted = attributes & ~DWORD(FILE_ATTRIBUTE_NORMAL);
    if (hidden)
        wanted |= FILE_ATTRIBUTE_HIDDEN;
    if (system)
        wanted |= FILE_ATTRIBUTE_SYSTEM;
    if (wanted != (attributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) && !SetFileAttributesA(full.GetText(), wanted))
        return rError = 124;
    return rError;
}

void zafCreateFolderChain(const char* folder)
{
    if (!folder || !*folder)
        return;
    std::string text = folder;
    if (text.back() == '\\')
        text.pop_back();
    // An existing path ends the recursion; a file of that name counts as well.
    if (text.empty() || GetFileAttributesA(text.c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    size_t last = text.rfind('\\');
    // CreateDirectoryA makes one level only, so the parent comes first. For C:\A\B\C with only
    // C:\A present, the calls climb to C:\A, then B and C are created on the way back.
    if (last != std::string::npos && last > 0)
        zafCreateFolderChain(text.substr(0, last).c_str());
    CreateDirectoryA(text.c_str(), nullptr);
}

zpError zafGetTempDirectory(zpError& rError, zpString& folder)
{
    if (rError.IsError())
        return rError;
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    // GetTempPathA returns the needed size when the buffer is too small and does not check that
    // the folder exists, so both are tested here.
    if (n == 0 || n >= sizeof buffer || !PathFileExistsA(buffer)) {
        UINT w = GetWindowsDirectoryA(buffer, sizeof buffer);
        if (w == 0 || w >= sizeof buffer)
            return rError = 122;
    }
    rError = folder.Assign(buffer);
    return rError;
}
