// zosFile: naming, opening, comparing and the file's status.

#include "Src/Low/P/OSFS/osFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/zosFileException.h"
#include "Src/Low/P/Primary/pExcept.h"

// Ties a directory and a file name to at most one open FILE and turns failures of the run-time and
// the file system into framework errors. Open checks the mode, and TryOpen then builds the full
// name and obtains the handle that the transfers use. Read, Write and Printf pass through
// ReadyFor, which decides from the open mode and the last operation whether a positioning call
// must come first. Methods that take an error by reference leave the file alone when it already
// holds one, so calls can be chained and checked once. Lower-case copies of the names serve
// Compare and are rebuilt when next needed after a name changes.
static const char kThisFile[] = "Src/Low/P/OSFS/osFile";

namespace {

// Indexed by the access value, so the order must match the kAccess constants; TryOpen adds the
// data mode letter.
const char* const kAccessTexts[] = {"w+", "r", "r+", "w", "a+"};
// Share flags of the run-time's shared open for the share indexes 0-3.
const int kShareFlags[] = {fvplatform::kShareDenyNone, fvplatform::kShareDenyRead,
                           fvplatform::kShareDenyReadWrite, fvplatform::kShareDenyWrite};

// An error with code and place but no description of the file, for failures where no file
// exception is built.
zpError PlainError(Error_t_t code, uint32_t line, bool record = true)
{
    return zosMakeError(code, kThisFile, line, record);
}

} // namespace

// The other constructors, except the copy, delegate here first, so an early return on error still
// leaves a closed file with an invalid lower-case cache.
zosFile::zosFile() : mHandle(nullptr), mLowerValid(false), mLastOperation(kLastNone) {}

zosFile::zosFile(zpError& rError, const zosPath& path) : zosFile()
{
    SetPath(rError, path);
}

zosFile::zosFile(zpError& rError, const zpString& fullName) : zosFile()
{
    if (rError.IsError())
        return;
    zosPath path;
    // A name that can't be parsed puts its error into rError, and SetPath then returns at once,
    // leaving both names empty.
    rError = path.Set(fullName.GetText());
    SetPath(rError, path);
}

zosFile::zosFile(zpError& rError, const zosDirectory& directory, const zpString& fileName) : zosFile()
{
    if (rError.IsError())
        return;
    rError = directory.GetFullPath(mDirectory);
    if (rError.IsOK())
        rError = mFileName.Assign(fileName);
}

// Takes over names and mode but starts closed; the lower-case names are not copied, as Refresh
// rebuilds them on demand.
zosFile::zosFile(const zosFile& other)
    : zpBase(),
      mHandle(nullptr),
      mFileName(other.mFileName),
      mDirectory(other.mDirectory),
      mLowerValid(false),
      mLastOperation(kLastNone),
      mMode(other.mMode)
{
}

zosFile& zosFile::operator=(const zosFile& other)
{
    // Without this test, assigning a file to itself would close it.
    if (this != &other) {
        if (mHandle != nullptr)
            CloseHandle();
        mFileName = other.mFileName;
        mDirectory = other.mDirectory;
        mMode = other.mMode;
        mLastOperation = kLastNone;
        Invalidate();
    }
    return *this;
}

zosFile::~zosFile()
{
    if (mHandle != nullptr)
        CloseHandle();
}

// Fills the lower-case copies once and keeps them until Invalidate. Any code that changes
// mDirectory or mFileName must invalidate, or Compare goes on using the old names.
void zosFile::Refresh() const
{
    if (mLowerValid)
        return;
    mLowerDirectory.Assign(mDirectory.GetText());
    mLowerDirectory.MakeLower();
    mLowerFileName.Assign(mFileName.GetText());
    mLowerFileName.MakeLower();
    mLowerValid = true;
}

// Objects that are not files fall back to the base class ordering.
int zosFile::Compare(const zpBase& other) const
{
    if (const auto* file = dynamic_cast<const zosFile*>(&other))
        return Compare(file);
    return zpBase::Compare(other);
}

int16_t zosFile::Compare(const zosFile* other) const
{
    if (other == nullptr)
        return 1;
    Refresh();
    other->Refresh();
    // The directory decides first and the file name only breaks ties: "C:\a" with "z.txt" sorts
    // before "C:\b" with "a.txt". Case plays no part, so "C:\Tmp" with "A.TXT" and "c:\tmp" with
    // "a.txt" give 0.
    int result = std::strcmp(mLowerDirectory.GetText(), other->mLowerDirectory.GetText());
    if (result == 0)
        result = std::strcmp(mLowerFileName.GetText(), other->mLowerFileName.GetText());
    return static_cast<int16_t>(result < 0 ? -1 : (result > 0 ? 1 : 0));
}

// Null sorts before every file, and two nulls are equal, so lists with empty entries can be
// ordered.
int16_t zosFile::CompareFiles(const zosFile* a, const zosFile* b)
{
    if (a != nullptr)
        return a->Compare(b);
    return b == nullptr ? 0 : -1;
}

// Stricter than Compare: names that differ only in case compare as 0 there but are unequal here.
bool zosFile::operator==(const zosFile& other) const
{
    return mDirectory == other.mDirectory && mFileName == other.mFileName;
}

// Drops the handle without closing it. Whoever took it through GetHandle must close it, because
// the destructor no longer will.
void zosFile::ForgetHandle() noexcept
{
    mHandle = nullptr;
    mLastOperation = kLastNone;
}

void zosFile::SetPath(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return;
    // Done before the first assignment, so that even a failure halfway can't leave lower-case
    // copies of the old name in use.
    Invalidate();
    rError = mDirectory.Assign(path.GetDrive());
    if (rError.IsOK())
        rError = mDirectory.Append(path.GetDirectory());
    if (rError.IsOK())
        rError = mFileName.Assign(path.GetName());
    // The extension is appended with nothing in between, so any dot has to come from the path's
    // own parts.
    if (rError.IsOK())
        rError = mFileName.Append(path.GetExtension());
}

void zosFile::SetNameInCurrentDirectory(zpError& rError, const zpString& fileName)
{
    if (rError.IsError())
        return;
    char text[zosPath::kMaxText + 1];
    // The directory is taken now and stored, so a later change of the current directory doesn't
    // move this file. On failure the old names stay as they were.
    if (fvplatform::CrtGetCwd(text, sizeof text) == nullptr) {
        rError = MakeOSError(105);
        return;
    }
    Invalidate();
    rError = mDirectory.Assign(text);
    if (rError.IsOK())
        rError = mFileName.Assign(fileName);
}

// Changes the names alone; an open handle and its mode are left in place.
void zosFile::CopyName(const zosFile& other)
{
    mDirectory = other.mDirectory;
    mFileName = other.mFileName;
    Invalidate();
}

zpError zosFile::GetFullName(zpString& out) const
{
    zpError error = out.Assign(mDirectory.GetText());
    uint32_t length = mDirectory.GetLength();
    char last = length > 0 ? mDirectory.GetAt(length - 1) : '\0';
    // A separator is added only where one is needed: "C:\data" and "a.txt" give "C:\data\a.txt",
    // while "C:\" gets no second backslash. "C:" stays drive-relative as "C:a.txt", and an empty
    // directory yields the bare file name.
    if (error.IsOK() && length > 0 && last != ':' && last != '\\')
        error = out.AppendChar('\\');
    if (error.IsOK())
        error = out.Append(mFileName);
    return error;
}

// Splits the stored file name through a zosPath, since name and extension are kept as one string.
zpString zosFile::GetName() const
{
    zosPath path;
    path.SetFileName(mFileName.GetText());
    return path.GetName();
}

zpString zosFile::GetExtension() const
{
    zosPath path;
    path.SetFileName(mFileName.GetText());
    return path.GetExtension();
}

void zosFile::GetOpenMode(bool& isOpen, uint32_t& access) const
{
    isOpen = mHandle != nullptr;
    access = isOpen ? mMode.access : 1;
}

void zosFile::GetOpenMode(uint8_t& isOpen, uint32_t& access, uint32_t& share) const
{
    isOpen = mHandle != nullptr ? 1 : 0;
    access = isOpen ? mMode.access : 1;
    // Unlike access, share is not reset for a closed file: it is the value of the last successful
    // open or of a copied mode.
    share = mMode.share;
}

void zosFile::GetOpenMode(uint16_t& isOpen, uint32_t& access, uint32_t& share) const
{
    uint8_t open = 0;
    GetOpenMode(open, access, share);
    isOpen = open;
}

// Reads the OS error before anything else can change it, then wraps the mapped code in an
// exception that describes this file. If building that exception throws, the bare code is
// returned, so the cause still reaches the caller.
zpError zosFile::FileError(Error_t_t defaultCode, uint32_t line, bool ferror) const
{
    Error_t_t code = MakeOSError(defaultCode).GetCode();
    try {
        if (ferror)
            return zpError(zosFileException_ferror(code, kThisFile, line, *this, code));
        return zpError(zosFileException(code, kThisFile, line, *this));
    } catch (const std::exception&) {
        return zpError(code);
    }
}

// Uses 145 directly instead of mapping the OS error, because no system call has failed here and an
// older error would mislead.
zpError zosFile::NotOpen(uint32_t line) const
{
    try {
        return zpError(zosFileException(145, kThisFile, line, *this));
    } catch (const std::exception&) {
        return zpError(Error_t_t(145));
    }
}

zpError zosFile::Open(zpError& rError, const zosFileMode& mode, zosFileOpenRetryHandler* handler)
{
    if (rError.IsError())
        return rError;
    if (mHandle != nullptr) {
        rError = zpError(zosFileException(106, kThisFile, __LINE__, *this));
        return rError;
    }
    // TryOpen uses both values as table indexes, so they must be in range here. Share 4 passes
    // although the flag table ends at 3, because it selects the open without sharing.
    if (mode.access > kAccessAppend || mode.share > kShareNotRequested) {
        rError = PlainError(5, __LINE__);
        return rError;
    }
    // Access 4 is included because "a+" would otherwise create a missing file. Access 0 and 3 skip
    // the test, as they create the file themselves.
    if (NeedsExistingFile(mode.access) && !Exists()) {
        rError = zpError(zosFileException(117, kThisFile, __LINE__, *this));
        return rError;
    }
    mHandle = nullptr;
    mLastOperation = kLastNone;
    zpError result(0);
    if (handler != nullptr) {
        handler->SetFile(this);
        handler->SetMode(mode);
        // The handler knows the file and mode before Begin runs. An error from Begin prevents the
        // open, but End is still called, so the two stay paired.
        handler->Begin(result);
    }
    if (result.IsOK()) {
        result = TryOpen(mode);
        // The handler alone limits the number of attempts; the loop ends with a success or when
        // Retry returns false.
        while (result.IsError() && handler != nullptr && handler->Retry(result))
            result = TryOpen(mode);
    }
    if (handler != nullptr)
        handler->End(result);
    // Stored only after success, so a failed open leaves the earlier mode in place. SeekForSwitch
    // and GetOpenMode rely on it matching the handle.
    if (result.IsOK())
        mMode = mode;
    rError = result;
    return result;
}

zpError zosFile::Open(zpError& rError, uint32_t access, bool binary)
{
    zosFileMode mode;
    mode.access = access;
    mode.binary = binary ? 1 : 0;
    mode.share = kShareNotRequested;
    return Open(rError, mode, nullptr);
}

zpError zosFile::TryOpen(const zosFileMode& mode)
{
    zpString full;
    zpError error = GetFullName(full);
    if (error.IsError())
        return error;
    // Access 2 in binary becomes "r+b", access 0 in text "w+t".
    std::string text = kAccessTexts[mode.access];
    text += mode.binary == 1 ? "b" : "t";
    bool shared = mode.share < kShareNotRequested;
    FILE* file = shared ? fvplatform::CrtOpenShared(full.GetText(), text.c_str(), kShareFlags[mode.share])
                        : fvplatform::CrtOpen(full.GetText(), text.c_str());
    if (file == nullptr) {
        // The OS error is fetched right after the failed open. Apart from the case below, the
        // mapped code is dropped and the caller sees 113 with the file described.
        zpError result = MakeOSError(113);
        // A sharing violation under a share mode stays 131 so that a retry
        // handler can wait for the other side.
        if (shared && result.GetCode() == 131)
            return result;
        return zpError(zosFileException(113, kThisFile, __LINE__, *this));
    }
    mHandle = file;
    mLastOperation = kLastNone;
    return 0;
}

zpError zosFile::Close()
{
    if (mHandle == nullptr)
        return NotOpen(__LINE__);
    return CloseHandle();
}

// Does nothing on a closed file, where Close reports 145 instead.
zpError zosFile::CloseHandle()
{
    if (mHandle == nullptr)
        return 0;
    FILE* file = mHandle;
    // The handle is gone whatever fclose says: it must never be closed twice.
    mHandle = nullptr;
    mLastOperation = kLastNone;
    if (fvplatform::CrtClose(file) != 0)
        return FileError(112, __LINE__);
    return 0;
}

zpError zosFile::Create()
{
    // The mode "wb+" empties an existing file, so this test has to come before the open.
    if (Exists())
        return zpError(zosFileException(136, kThisFile, __LINE__, *this));
    zpString full;
    zpError error = GetFullName(full);
    if (error.IsError())
        return error;
    // Kept in a local variable and closed below: the object itself doesn't become open.
    FILE* file = fvplatform::CrtOpen(full.GetText(), "wb+");
    if (file == nullptr)
        return zpError(zosFileException(113, kThisFile, __LINE__, *this));
    if (fvplatform::CrtClose(file) != 0)
        return zpError(zosFileException(112, kThisFile, __LINE__, *this));
    return 0;
}

// C streams opened for update need a positioning call between reading and writing. After a read
// under access 2, a write makes other equal kLastRead, so the file is sought by 0 from the current
// position, which moves nothing. A second read in a row, or access 1 or 3, needs no seek.
zpError zosFile::SeekForSwitch(uint32_t nextOperation)
{
    bool both = mMode.access == 0 || mMode.access == 2 || mMode.access == 4;
    uint32_t other = nextOperation == kLastRead ? kLastWrite : kLastRead;
    if (!both || mLastOperation != other)
        return 0;
    zpError seek(0);
    return Seek(seek, 0, 1);
}

bool zosFile::CheckOpen(zpError& rError) const
{
    if (rError.IsError())
        return false;
    if (mHandle == nullptr) {
        rError = PlainError(145, __LINE__);
        return false;
    }
    return true;
}

bool zosFile::ReadyFor(zpError& rError, uint32_t nextOperation)
{
    if (!CheckOpen(rError))
        return false;
    zpError result = SeekForSwitch(nextOperation);
    if (result.IsError()) {
        rError = result;
        return false;
    }
    return true;
}

zpError zosFile::Read(zpError& rError, void* dest, uint32_t count, uint32_t& countRead)
{
    // Set before any check, so that every early return reports zero bytes.
    countRead = 0;
    if (!ReadyFor(rError, kLastRead))
        return rError;
    // Comes after ReadyFor and before the null test: a zero count on a closed file still fails,
    // but a null dest is accepted with it.
    if (count == 0)
        return 0;
    if (dest == nullptr) {
        rError = PlainError(103, __LINE__);
        return rError;
    }
    // Successful calls don't reset errno, so an old value would otherwise still stand after this
    // read.
    errno = 0;
    size_t got = fvplatform::CrtRead(dest, 1, count, mHandle);
    countRead = static_cast<uint32_t>(got);
    mLastOperation = kLastRead;
    // Asking for 100 bytes with 40 left delivers those 40, sets countRead to 40 and gives 146, so
    // the caller must look at countRead even on error.
    if (got < count) {
        if (std::ferror(mHandle)) {
            // The stream's error flag stays set until cleared and would make a later short read at
            // the end look like a failure.
            std::clearerr(mHandle);
            rError = FileError(119, __LINE__, true);
        } else {
            rError = PlainError(146, __LINE__, false);
        }
        return rError;
    }
    return 0;
}

// Has no error result: a closed file, a null dest and a failed seek give 0, and a short count is
// the only sign of the end or of a read error.
uint16_t zosFile::ReadBytes(void* dest, uint16_t count)
{
    if (mHandle == nullptr || dest == nullptr)
        return 0;
    if (SeekForSwitch(kLastRead).IsError())
        return 0;
    size_t got = fvplatform::CrtRead(dest, 1, count, mHandle);
    mLastOperation = kLastRead;
    return static_cast<uint16_t>(got);
}

zpError zosFile::Write(zpError& rError, const void* src, uint32_t count)
{
    if (!ReadyFor(rError, kLastWrite))
        return rError;
    if (count == 0)
        return 0;
    if (src == nullptr) {
        rError = PlainError(103, __LINE__);
        return rError;
    }
    size_t put = fvplatform::CrtWrite(src, 1, count, mHandle);
    // Recorded even if the write falls short, since part of the data may already be in the stream.
    mLastOperation = kLastWrite;
    if (put < count) {
        std::clearerr(mHandle);
        rError = FileError(107, __LINE__);
        return rError;
    }
    return 0;
}

zpError zosFile::Printf(zpError& rError, const char* format, ...)
{
    if (!ReadyFor(rError, kLastWrite))
        return rError;
    va_list arguments;
    va_start(arguments, format);
    // A null format is replaced by an empty one, so the call prints nothing instead of reading
    // through null.
    int written = fvplatform::CrtPrintf(mHandle, format != nullptr ? format : "", arguments);
    va_end(arguments);
    mLastOperation = kLastWrite;
    if (written < 0) {
        std::clearerr(mHandle);
        rError = FileError(109, __LINE__, true);
        return rError;
    }
    return 0;
}

zpError zosFile::Seek(zpError& rError, int32_t offset, uint32_t origin)
{
    if (!CheckOpen(rError))
        return rError;
    if (origin > 2) {
        // No run-time call has failed yet, so the error is set by hand; FileError would otherwise
        // map whatever was left from before.
        fvplatform::SetErrorFromErrno(EINVAL);
        rError = FileError(111, __LINE__);
        return rError;
    }
    int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
    if (fvplatform::CrtSeek(mHandle, offset, whence) != 0) {
        rError = FileError(111, __LINE__);
        return rError;
    }
    // The positioning satisfies the switching rule, so the next transfer may go either way without
    // another seek.
    mLastOperation = kLastNone;
    return 0;
}

// Gives 0 for a closed file and for a failed query too, so 0 doesn't prove that the file is at its
// start.
uint32_t zosFile::GetPosition() const
{
    if (mHandle == nullptr)
        return 0;
    long position = fvplatform::CrtTell(mHandle);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t zosFile::GetSize()
{
    // A closed file is measured by its name through GetStatus.
    if (mHandle == nullptr) {
        zosFileStatus status;
        zpError error(0);
        GetStatus(error, status);
        return error.IsOK() ? status.GetSize() : 0;
    }
    // The position is saved, the end is read and the position restored: at 40 in a file of 100
    // bytes, the result is 100 and the file is back at 40. If any step fails, the result is 0.
    long here = fvplatform::CrtTell(mHandle);
    if (here < 0 || fvplatform::CrtSeek(mHandle, 0, SEEK_END) != 0)
        return 0;
    long end = fvplatform::CrtTell(mHandle);
    if (fvplatform::CrtSeek(mHandle, here, SEEK_SET) != 0 || end < 0)
        return 0;
    return static_cast<uint32_t>(end);
}

zpError zosFile::Flush()
{
    if (mHandle == nullptr)
        return PlainError(145, __LINE__);
    if (fvplatform::CrtFlush(mHandle) != 0) {
        std::clearerr(mHandle);
        return FileError(110, __LINE__);
    }
    // Flushing permits a read after a write but not a write after a read, so only kLastWrite is
    // cleared.
    if (mLastOperation == kLastWrite)
        mLastOperation = kLastNone;
    return 0;
}

zpError zosFile::Truncate()
{
    if (mHandle == nullptr)
        return PlainError(145, __LINE__);
    long here = fvplatform::CrtTell(mHandle);
    if (here < 0 || fvplatform::CrtChangeSize(mHandle, here) != 0)
        return FileError(4, __LINE__);
    return 0;
}

zpError zosFile::GetStatus(zpError& rError, zosFileStatus& out) const
{
    if (rError.IsError())
        return rError;
    try {
        zpString full;
        rError = GetFullName(full);
        if (rError.IsError())
            return rError;
        fvplatform::CrtStatData data;
        if (fvplatform::CrtStat(full.GetText(), data) != 0) {
            rError = FileError(4, __LINE__);
            return rError;
        }
        // An error from SetName stays in rError and is returned, though the remaining fields are
        // filled in as well.
        out.SetName(rError, mFileName.GetText());
        out.SetDirectoryFlag(false);
        out.SetModificationTime(zosDateTime(static_cast<int32_t>(data.modified)));
        out.SetSize(static_cast<uint32_t>(data.size));
        // Framework exceptions are converted directly; other standard ones are first wrapped with
        // this place.
        return rError;
    } catch (const zpExceptionBase& exception) {
        rError = zpError(exception);
    } catch (const std::exception& exception) {
        rError = zpError(zpStdException(exception, kThisFile, __LINE__));
    }
    return rError;
}

bool zosFile::Exists() const
{
    zpString full;
    if (GetFullName(full).IsError() || full.IsEmpty())
        return false;
    fvplatform::CrtFindData found;
    intptr_t handle = fvplatform::CrtFindFirst(full.GetText(), found);
    if (handle == -1)
        return false;
    // A successful search holds a system handle that would leak without this call.
    fvplatform::CrtFindClose(handle);
    return true;
}

zpError zosFile::SaveFailure(const char* fileName)
{
    // Read first, because building the file object below may make system calls that change it.
    const uint32_t os = GetOSErrorNumber();
    // File or path not found, access denied, sharing violation, bad name.
    if (os == 2 || os == 3 || os == 5 || os == 32 || os == 123) {
        // The file object only describes the target in the error, so a failure to parse its name
        // is ignored.
        zpError ignored(0);
        zosFile file(ignored, zpString(fileName != nullptr ? fileName : ""));
        return zpError(zosFileException(113, kThisFile, __LINE__, file));
    }
    return MakeOSError(107);
}

zpError zosFile::Remove(const zpString& name)
{
    if (fvplatform::CrtRemove(name.GetText()) == 0)
        return 0;
    // The OS error is mapped before the context text is built. The name goes into the context, as
    // this static method has no file object to describe.
    zpError error = MakeOSError(138);
    std::string text = std::string("Name: ") + name.GetText();
    error.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
    return error;
}

zpError zosFile::Rename(const zpString& oldName, const zpString& newName)
{
    if (fvplatform::CrtRename(oldName.GetText(), newName.GetText()) == 0)
        return 0;
    zpError error = MakeOSError(137);
    std::string text = std::string("Old name: ") + oldName.GetText() + " New name: " + newName.GetText();
    error.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
    return error;
}

void zosFile::MakeTempFileName(zpError& rError, const zpString& directory, const zpString& prefix,
                               zpString& result)
{
    if (rError.IsError())
        return;
    char name[MAX_PATH + 1] = {};
    // With 0 as the number, Windows picks a unique name and creates the file, which reserves it.
    // The caller has to remove the file when done.
    if (GetTempFileNameA(directory.GetText(), prefix.GetText(), 0, name) == 0) {
        rError = PlainError(117, __LINE__);
        return;
    }
    rError = result.Assign(name);
}

// Read and write access together conflict with any share value from 1 to 3; a single direction
// conflicts only where that direction is denied. Access 3 against kShareDenyRead is therefore
// allowed.
bool zosFile::AccessConflicts(uint32_t access, uint32_t share)
{
    if (share == kShareNotRequested)
        return false;
    switch (access) {
    case 0:
    case 2:
    case 4: return share != kShareDenyNone;
    case 1: return share == kShareDenyRead || share == kShareDenyReadWrite;
    case 3: return share == kShareDenyReadWrite || share == kShareDenyWrite;
    default: return false;
    }
}

// The same table seen from the share side: for access 0 to 4 and share 0 to 4 it agrees with
// AccessConflicts, so a change to one must be made in both.
bool zosFile::ShareConflicts(uint32_t share, uint32_t access)
{
    switch (share) {
    case kShareDenyRead: return access != 3;
    case kShareDenyReadWrite: return true;
    case kShareDenyWrite: return access != 1;
    default: return false;
    }
}
