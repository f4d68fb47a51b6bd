// File streams: zosStream over an owned zosFile, for reading or for writing.
//
// The usual way whole files are read and written. The stream is opened by its
// constructor (open failures come back in rError: 113, 117, 131, 106) and
// reads or writes through a 2048-byte buffer. An input stream reports end of
// stream (146) as soon as its last byte has been taken, so an empty file shows
// 146 right after construction. An output stream's buffered bytes reach the
// file at Flush, at Close and when the stream is destroyed; Close reports a
// failure to write them.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"

class zosIFStream : public zosStream {
public:
    zosIFStream(zpError& rError, const char* fileName, uint32_t mode, uint32_t share,
                zosFileOpenRetryHandler* handler = nullptr);
    zosIFStream(zpError& rError, const zosPath& path, uint32_t mode, uint32_t share,
                zosFileOpenRetryHandler* handler = nullptr);
    ~zosIFStream() override;

    // Seeks the file and refills; clears the end of stream.
    zpError SetPosition(uint32_t position) override;
    // The file's position less the bytes still unread in the buffer.
    uint32_t GetPosition() override;
    zpError GetName(zpString& name) override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    // Error 30: an input stream never writes.
    zpError RawWrite(const void* src, uint32_t count) override;

    uint32_t GetFileSize();
    // Set when the file could not have been opened for writing (informational).
    bool IsReadOnly() const noexcept { return mReadOnly; }
    static bool IsReadOnlyFile(const char* fileName);
    static bool IsBinaryMode(uint32_t mode) { return (mode & kBinary) != 0; }

private:
    void Open(zpError& rError, const zosPath& path, uint32_t share, zosFileOpenRetryHandler* handler);

    zosFile mFile;
    bool mReadOnly;
};

class zosOFStream : public zosStream {
public:
    zosOFStream(zpError& rError, const zosPath& path, uint32_t mode, uint32_t access, uint32_t share,
                zosFileOpenRetryHandler* handler = nullptr);
    zosOFStream(zpError& rError, const char* fileName, uint32_t mode, uint32_t access, uint32_t share,
                zosFileOpenRetryHandler* handler = nullptr);
    // Writes what is buffered and closes (the result is dropped: call Close to see it).
    ~zosOFStream() override;

    // Writes the buffer out, then seeks the file.
    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    zpError GetName(zpString& name) override;
    // Drains the buffer, then flushes the file.
    void Flush() override;
    // Error 30: an output stream never reads.
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

    // Writes what is buffered, then closes the file: the first failure of the
    // two (or of an earlier write) is the result.
    zpError Close();
    uint32_t GetFileSize();

private:
    void Open(zpError& rError, const zosPath& path, uint32_t access, uint32_t share,
              zosFileOpenRetryHandler* handler);

    zosFile mFile;
};
