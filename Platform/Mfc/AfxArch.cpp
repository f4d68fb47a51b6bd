// CFile and CArchive: the file object's operations, the buffered archive and their exceptions.

#include "Platform/Mfc/AfxArch.h"

#include <cstring>

// Implements the exception helpers, the base file object and a buffered archive over it. The
// archive's operators pass through Put and Take to Write and Read, which share one buffer; its
// direction is fixed at construction. The base file raises not-supported for its operations, so an
// archive needs a derived file that overrides Read or Write.
void AfxThrowFileException(int cause, LONG osError) { throw new CFileException(cause, osError); }
void AfxThrowArchiveException(int cause) { throw new CArchiveException(cause); }

// ---- CFile ----

CFile::~CFile() = default;
UINT CFile::Read(void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::Write(const void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::Flush() { AfxThrowNotSupportedException(); }
ULONGLONG CFile::Seek(LONGLONG, UINT) { AfxThrowNotSupportedException(); }
ULONGLONG CFile::GetLength() const { AfxThrowNotSupportedException(); }
void CFile::SetLength(ULONGLONG) { AfxThrowNotSupportedException(); }
CFile* CFile::Duplicate() const { AfxThrowNotSupportedException(); }
void CFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CFile::Abort() { AfxThrowNotSupportedException(); }
// Does nothing rather than throwing, so closing a file without a medium is harmless.
void CFile::Close() {}

// ---- CArchive ----

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode), m_buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 4096))
{
}

// Writes nothing: call Close first, or bytes still buffered are lost. The file object is not
// deleted either.
CArchive::~CArchive() = default;

void CArchive::Flush()
{
    if (m_nMode == store && m_used != 0 && m_pFile) {
        size_t count = m_used;
        // Cleared before the write, so if the file throws, a later Flush does not send the same
        // bytes again.
        m_used = 0;
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(count));
    }
}

void CArchive::Close()
{
    if (m_closed)
        return;
    // Set before flushing, so a second Close after a failed one does nothing.
    m_closed = true;
    Flush();
}

// Fills the buffer and flushes as soon as it is full: 5000 bytes through a 4096-byte buffer write
// 4096 and leave 904 waiting.
void CArchive::Write(const void* buffer, UINT count)
{
    if (m_nMode != store)
        AfxThrowArchiveException(CArchiveException::readOnly);
    const auto* from = static_cast<const uint8_t*>(buffer);
    while (count != 0) {
        size_t room = m_buffer.size() - m_used;
        size_t part = count < room ? count : room;
        std::memcpy(m_buffer.data() + m_used, from, part);
        m_used += part;
        from += part;
        count -= static_cast<UINT>(part);
        if (m_used == m_buffer.size())
            Flush();
    }
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (m_nMode != load)
        AfxThrowArchiveException(CArchiveException::writeOnly);
    auto* to = static_cast<uint8_t*>(buffer);
    UINT delivered = 0;
    while (delivered < count) {
        if (m_taken == m_used) {
            m_taken = 0;
            m_used = m_pFile ? m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size())) : 0;
            // Only a read of zero bytes means the end; a shorter read than asked for just leads to
            // another round.
            if (m_used == 0)
                break;
        }
        size_t part = count - delivered < m_used - m_taken ? count - delivered : m_used - m_taken;
        std::memcpy(to + delivered, m_buffer.data() + m_taken, part);
        m_taken += part;
        delivered += static_cast<UINT>(part);
    }
    return delivered;
}

CArchive& CArchive::Put(const void* data, UINT count)
{
    Write(data, count);
    return *this;
}

CArchive& CArchive::Take(void* data, UINT count)
{
    if (Read(data, count) != count)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return *this;
}

CArchive& CArchive::operator<<(WORD value)
{
    // Bytes are split by shifting, so the stored order does not depend on the machine: 0x1234 is
    // written as 34 12.
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return Put(b, 2);
}

CArchive& CArchive::operator<<(DWORD value)
{
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 24)};
    return Put(b, 4);
}

CArchive& CArchive::operator<<(LONG value) { return *this << static_cast<DWORD>(value); }

CArchive& CArchive::operator>>(WORD& value)
{
    uint8_t b[2];
    Take(b, 2);
    value = static_cast<WORD>(b[0] | (b[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& value)
{
    uint8_t b[4];
    Take(b, 4);
    value = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
            (static_cast<DWORD>(b[3]) << 24);
    return *this;
}

CArchive& CArchive::operator>>(LONG& value)
{
    DWORD raw = 0;
    *this >> raw;
    // Goes through DWORD so that negative numbers keep their bits: -2 is stored as FE FF FF FF.
    value = static_cast<LONG>(raw);
    return *this;
}
