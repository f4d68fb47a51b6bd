// Content folders kept in step with the update server: zicUpdDirType is one
// folder of content files with a record per file; zicUpdDirFile says what
// applying does with the file ('s' nothing, 'n'/'u' copy the downloaded file
// in, 'd' delete) and owns the downloaded temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

inline constexpr uint32_t kupErrCopyFailed = 107;
// The longest file name of a content folder.
inline constexpr size_t kupMaxContentName = 58;

class zicUpdDirFile : public zpBase {
public:
    zicUpdDirFile(const char* name, uint32_t state) : mName(name ? name : ""), mState(state) {}
    // The copy shares the temporary file; whichever goes last finds it gone.
    zicUpdDirFile(const zicUpdDirFile& other) = default;
    zicUpdDirFile& operator=(const zicUpdDirFile&) = delete;
    // Deletes the downloaded temporary file.
    ~zicUpdDirFile() override;

    const std::string& GetName() const { return mName; }
    uint32_t GetState() const { return mState; }
    const std::string& GetLocalPath() const { return mLocalPath; }
    void SetState(uint32_t state) { mState = state; }
    void SetLocalPath(const std::string& path) { mLocalPath = path; }

private:
    std::string mName;
    uint32_t mState;
    std::string mLocalPath;
};

class zicUpdDirType : public zpBase {
public:
    // The type name is kept in lower case; the folder is scanned.
    zicUpdDirType(const char* typeName, const char* folder);
    zicUpdDirType(const zicUpdDirType& other);
    zicUpdDirType& operator=(const zicUpdDirType&) = delete;
    ~zicUpdDirType() override;

    const std::string& GetTypeName() const { return mTypeName; }
    const std::string& GetFolder() const { return mFolder; }
    size_t GetFileCount() const { return mFiles.size(); }

    void ScanFolder();
    zpError AddFile(zpError& rError, zicUpdDirFile* file);
    zicUpdDirFile* GetFile(size_t index) const;
    zicUpdDirFile* FindFile(const char* name) const;
    bool HasChanges() const;
    void RemoveUnchanged();
    void RemoveFileAt(size_t index);
    void DeleteFiles() { mFiles.clear(); }
    // Carries out every record's change (last to first) and reports the
    // first failure; a later success does not hide it.
    zpError ApplyChanges(zpError& rError);
    // First to last, throwing the first failure.
    zpError ApplyChangesOrThrow(zpError& rError);
    static zpError CopyFile(zpError& rError, const char* sourcePath, const char* targetPath, bool failIfExists);

private:
    zpError ApplyOne(const zicUpdDirFile& file);

    std::string mTypeName;
    std::string mFolder;
    std::vector<std::unique_ptr<zicUpdDirFile>> mFiles;
};
