// The whole of zxmlconvZLibOMStream and the gzip compression into memory.

#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"

#include <zlib.h>

#include <new>
#include <vector>

#include "Src/Low/P/OSFS/osError.h"

// Compresses each block in one go and appends the result to a stream in memory. RawWrite sizes a
// work buffer with WorkSize, fills it through Compress in the selected framing, and hands the
// finished bytes to mOutput. SetGzip therefore affects only later blocks, and the framing can
// differ from one block to the next. DetachBuffer finally passes on what mOutput has collected.
static const char kThisFile[] = "Src/High/SS/XMLConv/zxmlconvZLibOMStream";

// Makes a single deflate call, so dest must have room for the whole result. On failure *destLength
// keeps the caller's value.
int zxmlconvGzipCompress(uint8_t* dest, unsigned long* destLength, const uint8_t* source, unsigned long sourceLength,
                         int level)
{
    if (dest == nullptr || destLength == nullptr || (source == nullptr && sourceLength != 0))
        return Z_STREAM_ERROR;
    z_stream stream{};
    // Window bits 31: a 32 KB window with the gzip wrapper. deflateInit2 passes
    // this zlib's own version and structure size.
    int result = deflateInit2(&stream, level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    if (result != Z_OK)
        return result;
    static const uint8_t kNothing = 0;
    // An empty source may be null; zlib then gets a valid address that is never read, because
    // avail_in is 0.
    stream.next_in = const_cast<Bytef*>(source != nullptr ? source : &kNothing);
    stream.avail_in = static_cast<uInt>(sourceLength);
    stream.next_out = dest;
    stream.avail_out = static_cast<uInt>(*destLength);
    result = deflate(&stream, Z_FINISH);
    if (result != Z_STREAM_END) {
        deflateEnd(&stream);
        // With Z_FINISH, Z_OK means that the room ran out before the stream was complete, so it
        // must not reach the caller as success.
        return result == Z_OK ? Z_BUF_ERROR : result;
    }
    *destLength = stream.total_out;
    return deflateEnd(&stream);
}

namespace {

// Room for one deflate call with Z_FINISH: zlib's bound for the framing in
// use (compressBound is deflateBound of the zlib wrapper at default settings).
unsigned long WorkSize(unsigned long n, bool gzip)
{
    if (!gzip)
        return compressBound(n);
    z_stream stream{};
    // If no trial stream can be set up, an estimate is used instead; should it prove too small,
    // Compress fails with Z_BUF_ERROR and does not overrun the buffer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return compressBound(n) + 18;
    // The bound depends on the settings above, so they must stay in step with those
    // zxmlconvGzipCompress receives from Compress.
    const unsigned long bound = deflateBound(&stream, n);
    deflateEnd(&stream);
    return bound;
}

} // namespace

zxmlconvZLibOMStream::zxmlconvZLibOMStream(zpError& rError)
    : zosStream(rError, kBinary | kOutput), mOutput(rError, kGrowStep, kBinary | kOutput)
{
}

zxmlconvZLibOMStream::~zxmlconvZLibOMStream()
{
    // Runs while mOutput still exists, since members are destroyed only after this body.
    Flush();
}

zpError zxmlconvZLibOMStream::SetPosition(uint32_t)
{
    return zosMakeError(kErrNoPosition, kThisFile, __LINE__, false, "a compressing stream cannot be positioned");
}

uint32_t zxmlconvZLibOMStream::GetPosition()
{
    return 0;
}

void zxmlconvZLibOMStream::Flush()
{
    mOutput.Flush();
    zosStream::Flush();
}

uint32_t zxmlconvZLibOMStream::RawRead(void*, uint32_t)
{
    return 0;
}

int zxmlconvZLibOMStream::Compress(uint8_t* dest, unsigned long* destLength, const uint8_t* source,
                                   unsigned long sourceLength) const
{
    if (mGzip)
        return zxmlconvGzipCompress(dest, destLength, source, sourceLength, Z_DEFAULT_COMPRESSION);
    static const uint8_t kNothing = 0;
    return compress2(dest, destLength, source != nullptr ? source : &kNothing, sourceLength, Z_DEFAULT_COMPRESSION);
}

// A call with null and 0 is valid and still appends a complete stream with no content.
zpError zxmlconvZLibOMStream::RawWrite(const void* src, uint32_t count)
{
    zpError result(0);
    if ((mMode & kOutput) == 0) {
        result = zosMakeError(kErrNotOutput, kThisFile, __LINE__, false, "the stream is not an output stream");
    } else if (src == nullptr && count != 0) {
        result = zosMakeError(kErrCompression, kThisFile, __LINE__, false, "no bytes to compress");
    } else {
        std::vector<uint8_t> work;
        unsigned long length = WorkSize(count, mGzip);
        try {
            work.resize(length);
        } catch (const std::bad_alloc&) {
            // Length 0 marks the failed allocation and becomes Z_MEM_ERROR below, so the caller
            // gets a coded error and no exception.
            length = 0;
        }
        const int z = length == 0 ? Z_MEM_ERROR
                                  : Compress(work.data(), &length, static_cast<const uint8_t*>(src), count);
        if (z != Z_OK) {
            result = zosMakeError(kErrCompression, kThisFile, __LINE__, false, "the block could not be compressed");
        } else {
            // Only a finished block is appended, cut to the length Compress reported, so a failed
            // compression adds nothing to mOutput.
            const zpError kept = mOutput.RawWrite(work.data(), static_cast<uint32_t>(length));
            if (kept.IsError() || mOutput.GetStatus().IsError())
                result = zosMakeError(kErrCompression, kThisFile, __LINE__, false,
                                      "the compressed bytes could not be kept");
        }
    }
    // Success is stored as well, so mStatus describes the latest block and a good one clears an
    // earlier error.
    mStatus = result;
    return result;
}

zosExpandableBuffer* zxmlconvZLibOMStream::DetachBuffer()
{
    // No flush happens here: bytes still in the base stream's buffer are missing from the result
    // unless Flush was called before.
    return mOutput.DetachBuffer();
}
