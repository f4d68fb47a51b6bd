// zosFile: one file of the run-time library, with its name and open mode.
//
// The file streams, the resource file and the compressed and encrypted files
// all work through it: it keeps the file's directory and name, opens the file
// with an access index ("w+", "r", "r+", "w", "a+"), a data mode (binary or
// text) and a share index, and reports every failure as a framework error,
// most of them carried by a zosFileException that names the file. It also
// follows the run-time's rule that a switch between reading and writing needs
// a positioning call in between, so callers need not.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosDirectory;
class zosFile;
class zosFileStatus;

struct zosFileMode {
    uint32_t access = 1;  // zosFile::kAccess...
    uint32_t binary = 1;  // 1 binary, anything else text
    uint32_t share = 4;   // zosFile::kShare...
};

// Lets a caller wait and retry an open that failed (a sharing violation, say).
class zosFileOpenRetryHandler {
public:
    virtual ~zosFileOpenRetryHandler() = default;
    virtual void Begin(zpError& result) = 0;
    // True to try the open once more.
    virtual bool Retry(zpError& result) = 0;
    virtual void End(zpError& result) = 0;
    virtual void SetFile(zosFile* file) = 0;
    virtual void SetMode(const zosFileMode& mode) = 0;
};

class zosFile : public zpBase {
public:
    enum : uint32_t {
        kAccessCreateReadWrite = 0, // "w+"
        kAccessRead = 1,            // "r"
        kAccessReadWrite = 2,       // "r+"
        kAccessWrite = 3,           // "w"
        kAccessAppend = 4,          // "a+"
    };
    enum : uint32_t {
        kShareDenyNone = 0,
        kShareDenyRead = 1,
        kShareDenyReadWrite = 2,
        kShareDenyWrite = 3,
        kShareNotRequested = 4,
    };
    enum : uint32_t { kLastNone = 0, kLastRead = 1, kLastWrite = 2 };

    zosFile();
    zosFile(zpError& rError, const zosPath& path);
    zosFile(zpError& rError, const zpString& fullName);
    zosFile(zpError& rError, const zosDirectory& directory, const zpString& fileName);
    // A copy names the same file but never shares the handle: only the
    // original closes it.
    zosFile(const zosFile& other);
    zosFile& operator=(const zosFile& other);
    // Closes an open file (the result is dropped).
    ~zosFile() override;

    int Compare(const zpBase& other) const override;
    // 1 for null; else lower-case directories, then file names: -1, 0, 1.
    int16_t Compare(const zosFile* other) const;
    static int16_t CompareFiles(const zosFile* a, const zosFile* b);
    // Directory and file name compared exactly.
    bool operator==(const zosFile& other) const;

    // Handle null, last operation none.
    void ForgetHandle() noexcept;

    // --- names ---
    void SetPath(zpError& rError, const zosPath& path);
    void SetNameInCurrentDirectory(zpError& rError, const zpString& fileName);
    void CopyName(const zosFile& other);
    zpError GetFullName(zpString& out) const;
    const zpString& GetDirectory() const noexcept { return mDirectory; }
    const zpString& GetFileName() const noexcept { return mFileName; }
    zpString GetName() const;
    zpString GetExtension() const;

    bool IsOpen() const noexcept { return mHandle != nullptr; }
    // The access of the open file (1 when closed).
    void GetOpenMode(bool& isOpen, uint32_t& access) const;
    void GetOpenMode(uint8_t& isOpen, uint32_t& access, uint32_t& share) const;
    void GetOpenMode(uint16_t& isOpen, uint32_t& access, uint32_t& share) const;
    const zosFileMode& GetMode() const noexcept { return mMode; }
    FILE* GetHandle() const noexcept { return mHandle; }

    // --- opening and closing ---
    zpError Open(zpError& rError, const zosFileMode& mode, zosFileOpenRetryHandler* handler);
    zpError Open(zpError& rError, uint32_t access, bool binary);
    // Error 145 when not open.
    zpError Close();
    zpError CloseHandle();
    // Creates the file empty; 136 when it exists.
    zpError Create();

    // --- data ---
    // Fewer bytes than asked: 146 at the end of the file, a mapped error otherwise.
    zpError Read(zpError& rError, void* dest, uint32_t count, uint32_t& countRead);
    uint16_t ReadBytes(void* dest, uint16_t count);
    zpError Write(zpError& rError, const void* src, uint32_t count);
    zpError Printf(zpError& rError, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // origin 0 start, 1 current, 2 end.
    zpError Seek(zpError& rError, int32_t offset, uint32_t origin);
    uint32_t GetPosition() const;
    uint32_t GetSize();
    zpError Flush();
    // Cuts the file at the current position.
    zpError Truncate();
    zpError GetStatus(zpError& rError, zosFileStatus& out) const;

    // --- the file system ---
    // Find-first of the full name: wildcards match anything, a directory counts.
    bool Exists() const;
    static zpError Remove(const zpString& name);
    // Never replaces an existing file.
    static zpError Rename(const zpString& oldName, const zpString& newName);
    // The failure of a save that replaced the named file through a temporary
    // file: when the target could not be created at all (missing folder,
    // access denied, held by another save, bad name) it is what an open for
    // access 3 gives, 113 describing the file; otherwise the mapped OS error
    // with default 107.
    static zpError SaveFailure(const char* fileName);
    // Creates an empty file with a unique name in directory; 117 on failure.
    static void MakeTempFileName(zpError& rError, const zpString& directory, const zpString& prefix,
                                 zpString& result);

    // --- access and share rules ---
    static bool NeedsExistingFile(uint32_t access) { return access == 1 || access == 2 || access == 4; }
    static bool CanRead(uint32_t access) { return access != 3; }
    static bool CanWrite(uint32_t access) { return access != 1; }
    // Whether an open with access is refused by an existing open with share.
    static bool AccessConflicts(uint32_t access, uint32_t share);
    // Whether an existing open with share refuses an open with access.
    static bool ShareConflicts(uint32_t share, uint32_t access);

private:
    zpError TryOpen(const zosFileMode& mode);
    // The mapped OS error (defaultCode when unknown) as a file exception.
    zpError FileError(Error_t_t defaultCode, uint32_t line, bool ferror = false) const;
    zpError NotOpen(uint32_t line) const;
    zpError SeekForSwitch(uint32_t nextOperation);
    // No earlier failure in rError and an open file (else 145 into rError).
    bool CheckOpen(zpError& rError) const;
    // What every transfer checks first: CheckOpen, then the positioning a
    // switch between reading and writing needs. False with the failure in
    // rError.
    bool ReadyFor(zpError& rError, uint32_t nextOperation);
    void Invalidate() noexcept { mLowerValid = false; }
    void Refresh() const;

    FILE* mHandle;
    zpString mFileName;
    zpString mDirectory;
    mutable zpString mLowerFileName;
    mutable zpString mLowerDirectory;
    mutable bool mLowerValid;
    uint32_t mLastOperation;
    zosFileMode mMode;
};
