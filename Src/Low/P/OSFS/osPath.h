// zosPath: a Windows-style file path held in four parts.
//
// Every file operation takes its name from a path: drive ("C:", "\" for a
// network path, or empty), directory ("\" for the root, else components joined
// by backslashes, never ending in one), name and extension (with its dot).
// Only the backslash separates components; a forward slash is an ordinary
// character. Parsing applies a text onto the current path, so relative texts
// join onto it; comparisons ignore the case of A-Z through cached lower-case
// copies. zosExePath is the running program's executable.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosPath : public zpBase {
public:
    static constexpr uint32_t kMaxText = 512;

    zosPath();
    zosPath(zpError& rError, const char* text);
    // Null parts are empty.
    zosPath(zpError& rError, const zpString* drive, const zpString* directory, const zpString* name,
            const zpString* extension);
    // fileName is split at its last dot; a failure is thrown.
    zosPath(const zpString& drive, const zpString& directory, const zpString& fileName);
    zosPath(const zosPath& other);
    zosPath& operator=(const zosPath& other);
    ~zosPath() override;

    // Ordered as Compare (const zosPath*) when other is a path.
    int Compare(const zpBase& other) const override;
    // 1 for a null other; else the lower-case drives, directories, names and
    // extensions compared in turn: -1, 0 or 1.
    int16_t Compare(const zosPath* other) const;
    // Null-safe: a null first path is 0 against null and -1 otherwise.
    static int16_t ComparePaths(const zosPath* a, const zosPath* b);
    bool operator==(const zosPath& other) const { return Compare(&other) == 0; }

    // Copies the four parts (a failure is thrown).
    void Assign(const zosPath& other);

    // --- the parts ---
    zpError Set(const char* text);
    zpError SetParts(const zpString* drive, const zpString* directory, const zpString* name,
                     const zpString* extension);
    // The directory part replaced by text as it is (drive included, say).
    zpError SetDirectory(const char* text);
    // Name and extension from fileName, split at its last dot; null is error 6.
    zpError SetFileName(const char* fileName);
    const zpString& GetDrive() const noexcept { return mDrive; }
    const zpString& GetDirectory() const noexcept { return mDirectory; }
    const zpString& GetName() const noexcept { return mName; }
    const zpString& GetExtension() const noexcept { return mExtension; }
    zpError GetFullPath(zpString& out) const;
    // As much of the full path as fits, always terminated (size 0 writes nothing).
    char* GetFullPathText(char* buffer, uint16_t size) const;
    uint16_t CountDirectoryComponents() const;
    zpString GetDirectoryComponent(zpError& rError, uint16_t index) const;

    // --- composition and resolution ---
    zpError Parse(const char* text);
    zpError AppendNameToDirectory(bool clearName);
    zpError ToDirectoryPath() { return AppendNameToDirectory(true); }
    // Drops the name, or the last directory component (101 at the root).
    zpError ToParent();
    bool IsAbsolute(bool requireName) const;
    // Examines the directory part only: no "X:" and no "\\" at its start.
    bool IsRelative() const;
    // The absolute form of the directory part (name and extension dropped).
    zpError MakeAbsolute();
    // The whole path made absolute against the current drive and directory.
    zpError ResolveDirectory();
    // Creates every directory of the path (its name counting as one).
    zpError CreateDirectories();
    // Flags of an existing file; a missing one is no error.
    zpError Stat(uint8_t& exists, uint8_t& isDirectory) const;
    zpError GetFileType(uint16_t& exists, uint16_t& isDirectory) const;

private:
    void Invalidate() noexcept { mLowerValid = 0; }
    void Refresh() const;

    zpString mDrive;
    zpString mDirectory;
    zpString mName;
    zpString mExtension;
    mutable zpString mLowerDrive;
    mutable zpString mLowerDirectory;
    mutable zpString mLowerName;
    mutable zpString mLowerExtension;
    mutable uint8_t mLowerValid = 0; // one bit per part
};

std::ostream& operator<<(std::ostream& out, const zosPath& path);
// One blank-delimited word, parsed onto the path's current value.
std::istream& operator>>(std::istream& in, zosPath& path);

class zosExePath : public zosPath {
public:
    explicit zosExePath(zpError& rError);
};

// Splits *cursor at the first of delimiters: returns the text before it (ended
// there) and moves *cursor behind it; *cursor becomes null after the last token.
char* zosSplitToken(char** cursor, const char* delimiters);
