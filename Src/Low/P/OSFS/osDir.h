// zosDirectory and zosFileStatus: directory listings and file status records.
//
// A directory object keeps its directory as a path and scans it into a sorted
// list of status records (name, directory flag, modification time, size),
// listing either its plain files or its subdirectories. The static operations
// create and remove directories for the path layer and the data subsystems.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osDTime.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosFileStatus : public zpBase {
public:
    zosFileStatus();
    // A failure to store the name is thrown.
    zosFileStatus(const char* name, bool isDirectory, const zosDateTime& time, uint32_t size);
    zosFileStatus(const zosFileStatus& other);
    zosFileStatus& operator=(const zosFileStatus& other);
    ~zosFileStatus() override;

    // The name text into dest, which must have room for it.
    void CopyName(char* dest) const;
    // The name's last '.', or its end.
    const char* GetExtension() const;

    const zpString& GetName() const noexcept { return mName; }
    bool IsDirectory() const noexcept { return mIsDirectory; }
    const zosDateTime& GetModificationTime() const noexcept { return mTime; }
    uint32_t GetSize() const noexcept { return mSize; }

    void SetName(zpError& rError, const char* name);
    void SetDirectoryFlag(bool isDirectory) { mIsDirectory = isDirectory; }
    void SetModificationTime(const zosDateTime& time) { mTime = time; }
    void SetSize(uint32_t size) { mSize = size; }

private:
    zpString mName;
    bool mIsDirectory;
    zosDateTime mTime;
    uint32_t mSize;
};

class zosDirectory : public zpBase {
public:
    zosDirectory();
    // A text that is not absolute is applied to the current directory.
    zosDirectory(zpError& rError, const char* path);
    zosDirectory(zpError& rError, const zosPath& path);
    // Copies the path but no entries.
    zosDirectory(const zosDirectory& other);
    zosDirectory& operator=(const zosDirectory& other);
    ~zosDirectory() override;

    void SetPath(zpError& rError, const zosPath& path);
    void ApplyPath(zpError& rError, const char* text);
    // Error 105 (by default) when the system cannot tell it.
    void SetToCurrentDirectory(zpError& rError);
    void ToParent(zpError& rError);

    // Lists the plain files (or, with directories, the subdirectories) that
    // match pattern ("*.*" when empty), directories first, then by name
    // without case. A missing directory lists nothing.
    zpError Scan(zpError& rError, const zpString& pattern, bool directories);
    // Error 117 before a scan.
    void GetEntries(zpError& rError, zpArrayIterator& iterator) const;
    uint16_t GetEntryCount() const;
    zosFileStatus* GetEntry(uint16_t index) const;
    void ClearEntries();

    bool IsDirectory() const;
    void GetModificationTime(zpError& rError, zosDateTime& out) const;

    const zosPath& GetPath() const noexcept { return mPath; }
    zpError GetDrive(zpString& out) const;
    zpError GetDirectoryText(zpString& out) const;
    zpError GetFullPath(zpString& out) const;

    // The text is resolved against the current directory; an existing
    // directory gives 136, other failures their mapped code (default 4).
    static zpError MakeDirectory(const zpString& path);
    static zpError RemoveDirectory(const zpString& path);

    // The order of the entries.
    static int16_t CompareEntries(const void* element, const void* key, uintptr_t context);

private:
    zosPath mPath;
    zpArrayList* mEntries;
};
