// The whole of zicUpdDirType and zicUpdDirFile: content folders scanned and compared.

#include "Src/High/SS/Update/upUpdDir.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>

#include "Src/High/SS/Update/upUpdate.h"
#include "Src/Low/P/OSFS/osFile.h"

// Keeps a record for each file of a content folder and turns the records' states into deletions
// and copies on disk. ScanFolder fills mFiles with 's' records, callers change states or hand in
// records through AddFile, and both apply methods pass records to ApplyOne, which copies through
// CopyFile. A record's destructor unlinks the temporary file at its local path, so changes must be
// applied before records are removed, cleared or rescanned.
zicUpdDirFile::~zicUpdDirFile()
{
    if (!mLocalPath.empty())
        unlink(mLocalPath.c_str());
}

zicUpdDirType::zicUpdDirType(const char* typeName, const char* folder)
    : mTypeName(typeName ? typeName : ""), mFolder(folder ? folder : "")
{
    for (char& c : mTypeName)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ScanFolder();
}

// Copies the records with their states as they stand and does not scan the folder again, so
// pending 'n', 'u' and 'd' marks survive.
zicUpdDirType::zicUpdDirType(const zicUpdDirType& other)
    : zpBase(), mTypeName(other.mTypeName), mFolder(other.mFolder)
{
    for (const auto& file : other.mFiles)
        mFiles.push_back(std::make_unique<zicUpdDirFile>(*file));
}

zicUpdDirType::~zicUpdDirType() = default;

void zicUpdDirType::ScanFolder()
{
    // Destroying the old records also unlinks their downloads. The list is emptied before the
    // folder is opened, so a folder that cannot be opened leaves no records.
    mFiles.clear();
    DIR* dir = opendir(mFolder.c_str());
    if (!dir)
        return;
    // The plain files only, in the order of the framework's scan: by name without regard to case.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st{};
        // With flag 0 fstatat follows links, so a link to a plain file is listed as well.
        if (name != "." && name != ".." && fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = strcasecmp(a.c_str(), b.c_str());
        // Names that differ only in case fall back to byte order, so "A.dat" comes before "a.dat"
        // whatever order readdir gave.
        return order != 0 ? order < 0 : a < b;
    });
    for (const std::string& name : names)
        mFiles.push_back(std::make_unique<zicUpdDirFile>(name.c_str(), 's'));
}

// Takes ownership of file; null gives kupErrUpdate and leaves the list alone. Names are not
// compared, so a second record of the same name is kept and FindFile returns the earlier one.
zpError zicUpdDirType::AddFile(zpError& rError, zicUpdDirFile* file)
{
    rError = file ? kNoError : kupErrUpdate;
    if (file)
        mFiles.emplace_back(file);
    return rError;
}

zicUpdDirFile* zicUpdDirType::GetFile(size_t index) const
{
    return index < mFiles.size() ? mFiles[index].get() : nullptr;
}

zicUpdDirFile* zicUpdDirType::FindFile(const char* name) const
{
    for (const auto& file : mFiles)
        if (name && strcasecmp(file->GetName().c_str(), name) == 0)
            return file.get();
    return nullptr;
}

bool zicUpdDirType::HasChanges() const
{
    return std::any_of(mFiles.begin(), mFiles.end(),
                       [](const auto& f) { return f->GetState() == 'n' || f->GetState() == 'u'; });
}

void zicUpdDirType::RemoveUnchanged()
{
    // Runs from the end so that an erase shifts only records already looked at; with three records
    // i takes 2, 1 and 0.
    for (size_t i = mFiles.size(); i-- > 0;)
        if (mFiles[i]->GetState() == 's')
            mFiles.erase(mFiles.begin() + static_cast<std::ptrdiff_t>(i));
}

void zicUpdDirType::RemoveFileAt(size_t index)
{
    if (index < mFiles.size())
        mFiles.erase(mFiles.begin() + static_cast<std::ptrdiff_t>(index));
}

zpError zicUpdDirType::ApplyOne(const zicUpdDirFile& file)
{
    uint32_t state = file.GetState();
    if (state != 'd' && state != 'n' && state != 'u')
        return zpError(kNoError);
    // Only a bare name inside the folder is ever deleted or written.
    std::string target = upJoinInside(mFolder, file.GetName(), kupMaxContentName);
    if (target.empty())
        return zpError(kupErrUpdate);
    // A missing folder is made; when that fails the copy's own failure is the status.
    struct stat st{};
    if ((state == 'n' || state == 'u') && stat(mFolder.c_str(), &st) != 0 && mkdir(mFolder.c_str(), 0700) == 0) {
        // Joined again because upJoinInside can compare the real paths only once the folder
        // exists.
        target = upJoinInside(mFolder, file.GetName(), kupMaxContentName);
        if (target.empty())
            return zpError(kupErrUpdate);
    }
    // The framework's delete gives the status, also for a file the folder does not hold.
    if (state == 'd')
        return zosFile::Remove(zpString(target.c_str()));
    zpError error(kNoError);
    CopyFile(error, file.GetLocalPath().c_str(), target.c_str(), false);
    return error;
}

zpError zicUpdDirType::ApplyChanges(zpError& rError)
{
    zpError first(kNoError);
    for (size_t i = mFiles.size(); i-- > 0;) {
        zpError status = ApplyOne(*mFiles[i]);
        if (status.IsError() && first.IsOK())
            first = status;
    }
    rError = first;
    return rError;
}

// Stops at the first failure, leaving the records before it applied. An error already in rError on
// entry is thrown before anything is touched.
zpError zicUpdDirType::ApplyChangesOrThrow(zpError& rError)
{
    if (rError.IsError())
        rError.Throw();
    for (const auto& file : mFiles) {
        if (!file) {
            rError = kupErrUpdate;
            rError.Throw();
        }
        zpError status = ApplyOne(*file);
        if (status.IsError()) {
            rError = status;
            rError.Throw();
        }
    }
    rError = kNoError;
    return rError;
}

zpError zicUpdDirType::CopyFile(zpError& rError, const char* sourcePath, const char* targetPath, bool failIfExists)
{
    struct stat st{};
    if (!sourcePath || !targetPath || !*sourcePath || (failIfExists && lstat(targetPath, &st) == 0)) {
        rError = kupErrCopyFailed;
        return rError;
    }
    // An empty content file is content too (the patch copy refuses empty files).
    if (stat(sourcePath, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        // mkstemp already creates an empty file, so renaming it over the target is the whole copy.
        std::string temp = std::string(targetPath) + ".XXXXXX";
        int fd = mkstemp(temp.data());
        bool ok = fd >= 0 && close(fd) == 0 && std::rename(temp.c_str(), targetPath) == 0;
        if (!ok && fd >= 0)
            unlink(temp.c_str());
        rError = ok ? zpError(kNoError) : zpError(kupErrCopyFailed);
        return rError;
    }
    zpError copy(kNoError);
    zafUpdate::CopyFileTo(copy, sourcePath, targetPath);
    rError = copy.IsError() ? zpError(kupErrCopyFailed) : zpError(kNoError);
    return rError;
}
