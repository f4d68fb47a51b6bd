// CFile and CArchive of our class library: a file object whose operations a
// derived class supplies, and the buffered archive that objects serialize
// through.
//
// The base file has no medium of its own here: every operation raises the
// not-supported exception until a derived class overrides it. Failures are
// thrown as pointers to exception objects (CFileException, CArchiveException,
// CNotSupportedException), which the catcher deletes.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Mfc/AfxCore.h"
#include "Platform/Mfc/AfxFile.h"

class CDocument;

class CArchiveException : public CException {
public:
    enum { none = 0, genericException = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5,
           badClass = 6, badSchema = 7 };
    explicit CArchiveException(int cause = none) : m_cause(cause) {}
    int m_cause;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1);
[[noreturn]] void AfxThrowArchiveException(int cause);

class CFile : public CObject {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();
    virtual ULONGLONG Seek(LONGLONG offset, UINT origin);
    virtual ULONGLONG GetPosition() { return Seek(0, current); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual CFile* Duplicate() const;
    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);
    virtual void Abort();
    virtual void Close();
    virtual void SetFilePath(LPCSTR path) { m_strFileName = path ? path : ""; }
    CString GetFilePath() const { return m_strFileName; }

    HANDLE m_hFile = nullptr;

protected:
    CString m_strFileName;
};

// Buffered reads and writes over a file; numbers little-endian, as the class
// library stores them.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }
    // Reads up to count bytes; fewer only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    void Flush();
    // Flushes a storing archive; the archive is unusable afterwards.
    void Close();
    CFile* GetFile() const { return m_pFile; }

    CArchive& operator<<(BYTE value) { return Put(&value, 1); }
    CArchive& operator<<(WORD value);
    CArchive& operator<<(LONG value);
    CArchive& operator<<(DWORD value);
    // Each raises the end-of-file exception when the value is cut short.
    CArchive& operator>>(BYTE& value) { return Take(&value, 1); }
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(LONG& value);
    CArchive& operator>>(DWORD& value);

    CDocument* m_pDocument = nullptr;

private:
    CArchive& Put(const void* data, UINT count);
    CArchive& Take(void* data, UINT count);
    CFile* m_pFile;
    UINT m_nMode;
    std::vector<uint8_t> m_buffer;
    size_t m_used = 0;  // bytes waiting to be written, or bytes read into the buffer
    size_t m_taken = 0; // loading: bytes of the buffer already handed out
    bool m_closed = false;
};
