// zxmlconvZLibFStream: a zosStream over a gzip file, for compressed conversion output.
//
// Conversion output holds personal data and may be large, so the driver can
// write it deflated into a gzip file (RFC 1952, zlib's gzip layer). The stream
// only adapts that layer to the stream interface and its coded errors: the
// file cannot be positioned (30), an input stream ends with 119, a write on an
// input stream is 140, a write zlib refuses is 107, and a file that cannot be
// opened is 145. An output file is created new, 0600, without following a
// symbolic link; destroying (or closing) the stream writes the buffered bytes
// and the gzip trailer.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// One open gzip file; closed with the holder.
class zxmlconvZLibFileBase {
public:
    enum : Error_t_t { kErrOpen = 145 };

    zxmlconvZLibFileBase() noexcept = default;
    virtual ~zxmlconvZLibFileBase();
    zxmlconvZLibFileBase(const zxmlconvZLibFileBase&) = delete;
    zxmlconvZLibFileBase& operator=(const zxmlconvZLibFileBase&) = delete;

    // Closes an open file first. mode is zlib's text ("rb", "wb", "wb9"); a
    // file opened for writing is created new (145 when it exists, is a link,
    // or its folder is missing), one opened for reading must be a regular file.
    void Open(zpError& rError, const char* name, const char* mode);
    bool IsOpen() const noexcept { return mFile != nullptr; }
    // Bytes inflated into buffer; 0 at the end, -1 on a damaged file.
    int Read(void* buffer, uint32_t count);
    // Bytes taken; 0 when zlib refused them.
    int Write(const void* buffer, uint32_t count);
    // Writes what zlib holds without ending the deflate stream; false on failure.
    bool Flush();
    // Ends the stream (trailer) and closes; false when that failed.
    bool Close();
    // Hands the handle (a gzFile) out and forgets it.
    void* Detach() noexcept;

private:
    void* mFile = nullptr;
};

class zxmlconvZLibFStream : public zosStream {
public:
    enum : Error_t_t {
        kErrNoPosition = 30,
        kErrNotWritten = 107,
        kErrNotRead = 119,
        kErrInputStream = 140,
        kErrOpen = 145,
    };
    static constexpr int kDefaultLevel = -1;

    // mode: kInput or kOutput (binary is always added); level 0-9 or -1 for
    // zlib's default. The open's status is copied into rError.
    zxmlconvZLibFStream(zpError& rError, uint32_t mode, const char* fileName, int level = kDefaultLevel);
    // Output: writes the buffered bytes and the trailer, as Close does.
    ~zxmlconvZLibFStream() override;

    zpError Open(const char* fileName, int level);
    // Output: the buffered bytes and the gzip trailer; the first failure is
    // the result (an earlier failed write included). Closing twice is harmless.
    zpError Close();

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    zpError GetName(zpString& name) override;
    // Output: the buffered bytes to zlib, then zlib's bytes to the file.
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;
    // Hands out a byte and refills only when the next one is asked for, so the
    // last byte of the file reaches a typed read before the status turns 119.
    char GetByte() override;

private:
    bool IsOutput() const noexcept { return (mMode & kOutput) != 0; }

    zxmlconvZLibFileBase mFile;
    zpString mName;
    bool mClosed = false;
};
