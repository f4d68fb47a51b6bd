// The whole of zosDirectory and zosFileStatus: folders listed and file status read.

#include "Src/Low/P/OSFS/osDir.h"

#include <cstring>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFSName.h"

// Lists one folder at a time and holds the status of what was found. A zosDirectory pairs a path
// with an entry list that stays null until Scan creates it; Scan fills the list with
// heap-allocated zosFileStatus objects and sorts it, and the entry getters then read it. The
// directory owns the list and its entries, and drops them on assignment, on SetPath or ApplyPath,
// and when a scan fails midway. Methods that take an rError do no work when it already holds an
// error, so calls can be chained and checked once at the end.
static const char kThisFile[] = "Src/Low/P/OSFS/osDir";

// --- zosFileStatus ---

zosFileStatus::zosFileStatus() : mIsDirectory(false), mSize(0) {}

zosFileStatus::zosFileStatus(const char* name, bool isDirectory, const zosDateTime& time, uint32_t size)
    : mIsDirectory(isDirectory), mTime(time), mSize(size)
{
    // There is no error parameter here, so a failed name assignment is thrown. A null name is
    // stored as empty.
    zpError error = mName.Assign(name != nullptr ? name : "");
    if (error.IsError())
        error.Throw();
}

zosFileStatus::zosFileStatus(const zosFileStatus& other)
    : zpBase(), mName(other.mName), mIsDirectory(other.mIsDirectory), mTime(other.mTime), mSize(other.mSize)
{
}

zosFileStatus& zosFileStatus::operator=(const zosFileStatus& other)
{
    mName = other.mName;
    mIsDirectory = other.mIsDirectory;
    mTime = other.mTime;
    mSize = other.mSize;
    return *this;
}

zosFileStatus::~zosFileStatus() = default;

void zosFileStatus::CopyName(char* dest) const
{
    // The terminator is copied too, so dest must have room for the name length plus one; no size
    // is checked.
    if (dest != nullptr)
        std::memcpy(dest, mName.GetText(), mName.GetLength() + 1);
}

const char* zosFileStatus::GetExtension() const
{
    const char* text = mName.GetText();
    const char* dot = std::strrchr(text, '.');
    // The result includes the dot and points into mName: "a.tar.gz" gives ".gz". Without a dot it
    // points at the terminator, so callers get an empty string and never null.
    return dot != nullptr ? dot : text + mName.GetLength();
}

void zosFileStatus::SetName(zpError& rError, const char* name)
{
    if (rError.IsOK())
        rError = mName.Assign(name != nullptr ? name : "");
}

// --- zosDirectory ---

zosDirectory::zosDirectory() : mEntries(nullptr) {}

// mEntries must be null before the body runs, because ApplyPath calls ClearEntries, which tests
// it.
zosDirectory::zosDirectory(zpError& rError, const char* path) : mEntries(nullptr)
{
    if (rError.IsError())
        return;
    rError = mPath.Set(path);
    if (rError.IsError())
        return;
    // A path that is not absolute is applied on top of the current directory. If fetching that
    // directory fails, rError makes ApplyPath do nothing.
    if (!mPath.IsAbsolute(false)) {
        SetToCurrentDirectory(rError);
        ApplyPath(rError, path);
    }
    if (rError.IsOK())
        rError = mPath.ToDirectoryPath();
}

zosDirectory::zosDirectory(zpError& rError, const zosPath& path) : mPath(path), mEntries(nullptr)
{
    if (rError.IsOK())
        rError = mPath.ResolveDirectory();
}

// Only the path is copied. Sharing the list pointer would have both destructors delete the same
// list, so the copy reports no entries until it is scanned itself.
zosDirectory::zosDirectory(const zosDirectory& other) : zpBase(), mPath(other.mPath), mEntries(nullptr) {}

zosDirectory& zosDirectory::operator=(const zosDirectory& other)
{
    // Without this test, assigning an object to itself would throw away its entries.
    if (this != &other) {
        ClearEntries();
        mPath = other.mPath;
    }
    return *this;
}

zosDirectory::~zosDirectory()
{
    ClearEntries();
}

void zosDirectory::ClearEntries()
{
    if (mEntries != nullptr) {
        mEntries->DeleteAll();
        delete mEntries;
        // Null means "not scanned", which the getters test, and it makes a second call harmless.
        mEntries = nullptr;
    }
}

void zosDirectory::SetPath(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return;
    ClearEntries();
    mPath = path;
    rError = mPath.ToDirectoryPath();
    // The directory form is applied again after resolving, so the path ends in that form whatever
    // resolving leaves. On failure the old entries and the old path are already gone.
    if (rError.IsOK())
        rError = mPath.ResolveDirectory();
    if (rError.IsOK())
        rError = mPath.ToDirectoryPath();
}

void zosDirectory::ApplyPath(zpError& rError, const char* text)
{
    if (rError.IsError())
        return;
    ClearEntries();
    // Parses onto the existing mPath instead of starting from an empty path, which is how the
    // constructor combines relative text with the current directory.
    rError = mPath.Parse(text);
    if (rError.IsOK())
        rError = mPath.ToDirectoryPath();
}

void zosDirectory::SetToCurrentDirectory(zpError& rError)
{
    if (rError.IsError())
        return;
    char text[zosPath::kMaxText + 1];
    if (fvplatform::CrtGetCwd(text, sizeof text) == nullptr) {
        // On failure the path is reset, so the previous folder is not mistaken for the current
        // one.
        mPath = zosPath();
        rError = MakeOSError(105);
        return;
    }
    rError = mPath.Set(text);
    if (rError.IsOK())
        rError = mPath.ToDirectoryPath();
}

void zosDirectory::ToParent(zpError& rError)
{
    if (rError.IsOK())
        rError = mPath.ToParent();
}

// Sort order of the entry list: null first, then directories before files, then by leaf name. Scan
// collects only one kind per call, so within its lists the name decides.
int16_t zosDirectory::CompareEntries(const void* element, const void* key, uintptr_t context)
{
    (void)context;
    const auto* a = static_cast<const zosFileStatus*>(element);
    const auto* b = static_cast<const zosFileStatus*>(key);
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    if (a->IsDirectory() != b->IsDirectory())
        return a->IsDirectory() ? -1 : 1;
    // A name too long for a leaf compares as empty.
    zosFSLeafName left;
    zosFSLeafName right;
    zpError ignored(0);
    left.Set(ignored, a->GetName().GetText());
    // Reset so that a failure on the left name does not carry over into setting the right one.
    ignored = 0;
    right.Set(ignored, b->GetName().GetText());
    return static_cast<int16_t>(left.Compare(right));
}

// Collects either the subdirectories or the files that match the pattern, never both. The outcome
// is both returned and stored in rError. An error on entry, or a path that cannot be resolved,
// leaves an earlier list untouched; any failure after the list is prepared discards it.
zpError zosDirectory::Scan(zpError& rError, const zpString& pattern, bool directories)
{
    if (rError.IsError())
        return rError;
    zpError result = mPath.ResolveDirectory();
    if (result.IsError()) {
        rError = result;
        return result;
    }
    if (mEntries == nullptr) {
        mEntries = new (std::nothrow) zpArrayList(true, 10, 10, &CompareEntries, 0);
        if (mEntries == nullptr) {
            rError = zosMakeError(3, kThisFile, __LINE__);
            return rError;
        }
    } else {
        mEntries->DeleteAll();
    }

    result = mPath.ToDirectoryPath();
    // The pattern is parsed into a copy, so mPath remains the plain folder path.
    zosPath search(mPath);
    if (result.IsOK())
        result = search.Parse(pattern.IsEmpty() ? "*.*" : pattern.GetText());
    char text[zosPath::kMaxText + 1];
    search.GetFullPathText(text, sizeof text);

    fvplatform::CrtFindData found;
    intptr_t handle = result.IsOK() ? fvplatform::CrtFindFirst(text, found) : -1;
    // A search that cannot start counts as no matches: the list exists but is empty, and
    // GetEntries succeeds on it.
    if (handle != -1) {
        int more = 0;
        while (more == 0 && result.IsOK()) {
            bool isDirectory = (found.attrib & fvplatform::kFindSubdir) != 0;
            // The folder's links to itself and its parent arrive as subdirectories and must not be
            // listed.
            bool dots = std::strcmp(found.name, ".") == 0 || std::strcmp(found.name, "..") == 0;
            if (isDirectory == directories && !dots) {
                zosPath entryPath(mPath);
                // The found name is bare, so it is joined to the folder path before its status can
                // be read. The time comes from that status, the size from the search record.
                result = entryPath.Parse(found.name);
                zpString full;
                if (result.IsOK())
                    result = entryPath.GetFullPath(full);
                fvplatform::CrtStatData status;
                // One entry whose status cannot be read, for example because it was deleted
                // meanwhile, ends the whole scan.
                if (result.IsOK() && fvplatform::CrtStat(full.GetText(), status) != 0)
                    result = MakeOSError(117);
                if (result.IsOK()) {
                    auto* entry = new (std::nothrow) zosFileStatus();
                    if (entry == nullptr) {
                        result = zosMakeError(3, kThisFile, __LINE__);
                    } else {
                        entry->SetName(result, found.name);
                        entry->SetDirectoryFlag(isDirectory);
                        entry->SetModificationTime(zosDateTime(static_cast<int32_t>(status.modified)));
                        entry->SetSize(found.size);
                        if (result.IsOK())
                            result = mEntries->Append(entry);
                        // The list takes over the entry only when Append succeeds; if naming or
                        // appending failed, it must be freed here.
                        if (result.IsError())
                            delete entry;
                    }
                }
            }
            if (result.IsOK())
                more = fvplatform::CrtFindNext(handle, found);
        }
        // Errors inside the loop end it through its condition, not by returning, so the search
        // handle is closed on that path too.
        fvplatform::CrtFindClose(handle);
    }
    if (result.IsOK())
        mEntries->Sort();
    if (result.IsError()) {
        // A partial list is not kept: afterwards GetEntryCount returns 0 and GetEntries reports
        // error 117.
        ClearEntries();
        result.AddContext(zpCStringContext(kThisFile, __LINE__, "scanning the directory"));
        rError = result;
    }
    return result;
}

void zosDirectory::GetEntries(zpError& rError, zpArrayIterator& iterator) const
{
    if (rError.IsError())
        return;
    if (mEntries == nullptr) {
        rError = zosMakeError(117, kThisFile, __LINE__, false);
        return;
    }
    // The iterator gets the live list, not a copy, so it must not be used after another Scan or
    // anything that clears the entries.
    iterator.SetList(mEntries);
}

uint16_t zosDirectory::GetEntryCount() const
{
    return mEntries != nullptr ? mEntries->GetCount() : 0;
}

// The entry still belongs to the directory; the pointer is good only until the next scan or
// clearing. Null if nothing was scanned.
zosFileStatus* zosDirectory::GetEntry(uint16_t index) const
{
    return mEntries != nullptr ? static_cast<zosFileStatus*>(mEntries->GetAt(index)) : nullptr;
}

bool zosDirectory::IsDirectory() const
{
    uint8_t exists = 0;
    uint8_t isDirectory = 0;
    // A failed status call also gives false, so false does not prove that the path is missing.
    return mPath.Stat(exists, isDirectory).IsOK() && exists != 0 && isDirectory != 0;
}

void zosDirectory::GetModificationTime(zpError& rError, zosDateTime& out) const
{
    if (rError.IsError())
        return;
    zpString full;
    rError = mPath.GetFullPath(full);
    if (rError.IsError())
        return;
    fvplatform::CrtStatData status;
    if (fvplatform::CrtStat(full.GetText(), status) != 0) {
        rError = zosMakeError(117, kThisFile, __LINE__, false);
        return;
    }
    // out is written only on success; on error the caller's value is unchanged.
    out.SetTime(static_cast<int32_t>(status.modified));
}

zpError zosDirectory::GetDrive(zpString& out) const
{
    return out.Assign(mPath.GetDrive());
}

zpError zosDirectory::GetDirectoryText(zpString& out) const
{
    return out.Assign(mPath.GetDirectory());
}

zpError zosDirectory::GetFullPath(zpString& out) const
{
    return mPath.GetFullPath(out);
}

namespace {

// Turns caller text into the resolved full path used for creating and removing folders. Each step
// runs only if the one before succeeded, and out is filled by the last.
zpError ResolvedDirectoryText(const zpString& path, zpString& out)
{
    zosPath resolved;
    zpError error = resolved.Set(path.GetText());
    if (error.IsOK())
        error = resolved.ResolveDirectory();
    if (error.IsOK())
        error = resolved.ToDirectoryPath();
    if (error.IsOK())
        error = resolved.GetFullPath(out);
    return error;
}

} // namespace

zpError zosDirectory::MakeDirectory(const zpString& path)
{
    zpString text;
    zpError error = ResolvedDirectoryText(path, text);
    if (error.IsError())
        return error;
    if (fvplatform::CrtMakeDir(text.GetText()) != 0)
        return MakeOSError(4);
    // 0 converts to a zpError that holds no error.
    return 0;
}

zpError zosDirectory::RemoveDirectory(const zpString& path)
{
    zpString text;
    zpError error = ResolvedDirectoryText(path, text);
    if (error.IsError())
        return error;
    // The system call's failure is reported as error 4, the same code as for a failed creation.
    if (fvplatform::CrtRemoveDir(text.GetText()) != 0)
        return MakeOSError(4);
    return 0;
}
