// zxmlconvZLibOMStream: an output stream that deflates what it is given into memory.
//
// The forms-print request carries its FormML deflated, and the e-file code
// sends compressed payloads; both build the bytes in memory. Each RawWrite is
// one complete, independent zlib (RFC 1950) or gzip (RFC 1952) stream, so a
// caller that wants one stream writes its text with one RawWrite call: the
// buffered operators of zosStream give one stream per 2,048-byte flush.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pError.h"

// One-shot gzip compression into dest (destLength in: room, out: bytes
// written); zlib's result code (Z_OK when done, Z_BUF_ERROR when it did not fit).
int zxmlconvGzipCompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source, unsigned long sourceLength,
                         int level);

class zxmlconvZLibOMStream : public zosStream {
public:
    enum : Error_t_t {
        kErrNoPosition = 30,
        kErrCompression = 107,
        kErrNotOutput = 140,
    };
    static constexpr uint32_t kGrowStep = 65536;

    explicit zxmlconvZLibOMStream(zpError& rError);
    // Flushes what is buffered first.
    ~zxmlconvZLibOMStream() override;

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

    // true: gzip framing; false (the default): zlib framing.
    void SetGzip(bool gzip) noexcept { mGzip = gzip; }
    bool IsGzip() const noexcept { return mGzip; }
    // One-shot compression into the caller's buffer with the selected framing;
    // zlib's result code.
    int Compress(uint8_t* dest, unsigned long* destLength, const uint8_t* source, unsigned long sourceLength) const;
    // The compressed bytes so far; the caller deletes the buffer (null when it
    // cannot be had).
    zosExpandableBuffer* DetachBuffer();

private:
    zosOMStream mOutput;
    bool mGzip = false;
};
