/*
 * Compresses into memory, takes the buffer out of the stream and inflates it with zlib directly.
 * Each direct write, and each flush of buffered bytes, has to form a complete compressed stream of
 * its own, so InflateAll returns one string per stream found. Bytes detaches the buffer, so it is
 * called once, after the last write.
 */
#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(zxmlconvZLibOMStream& stream)
{
    // Detaching hands the buffer to the caller, who has to delete it; a null buffer counts as no
    // bytes.
    zosExpandableBuffer* buffer = stream.DetachBuffer();
    std::vector<uint8_t> out;
    if (buffer == nullptr)
        return out;
    out.assign(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    delete buffer;
    return out;
}

// Inflates every stream of the block in turn (windowBits 15 zlib, 31 gzip).
std::vector<std::string> InflateAll(const std::vector<uint8_t>& in, int windowBits)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < in.size()) {
        z_stream z{};
        if (inflateInit2(&z, windowBits) != Z_OK)
            break;
        z.next_in = const_cast<Bytef*>(in.data() + at);
        z.avail_in = static_cast<uInt>(in.size() - at);
        std::string text;
        char chunk[4096];
        int r = Z_OK;
        // The loop runs while output is still coming: 5000 bytes take two passes, 4096 and then
        // 904. Truncated input ends it with an error code, so it cannot spin.
        while (r == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            r = inflate(&z, Z_NO_FLUSH);
            text.append(chunk, sizeof chunk - z.avail_out);
        }
        // total_in covers just the stream that ended, so the sum is the start of the next one.
        at += z.total_in;
        inflateEnd(&z);
        if (r != Z_STREAM_END) {
            // Without a proper end the next start is unknown, so the walk stops with a marker that
            // no test expects.
            out.push_back("<damaged>");
            break;
        }
        out.push_back(text);
    }
    return out;
}

std::vector<uint8_t> Random(size_t n)
{
    // The fixed seed gives the same bytes on every run.
    std::mt19937 gen(54);
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out)
        b = uint8_t(gen());
    return out;
}

TEST(ZLibOMStream, EachWriteIsOneCompleteStreamInItsFraming)
{
    const std::string text(5000, 'w');
    for (bool gzip : {false, true}) {
        zpError e(0);
        zxmlconvZLibOMStream stream(e);
        ASSERT_EQ(e.GetCode(), 0);
        stream.SetGzip(gzip);
        ASSERT_EQ(stream.RawWrite(text.data(), uint32_t(text.size())).GetCode(), 0);
        ASSERT_EQ(stream.RawWrite("second", 6).GetCode(), 0);
        const std::vector<uint8_t> bytes = Bytes(stream);
        ASSERT_GE(bytes.size(), 2u);
        if (gzip) {
            // 1F 8B is the gzip signature; 78 9C is the zlib header for a 32 KB window at the
            // default level.
            EXPECT_EQ(bytes[0], 0x1F);
            EXPECT_EQ(bytes[1], 0x8B);
        } else {
            EXPECT_EQ(bytes[0], 0x78);
            EXPECT_EQ(bytes[1], 0x9C);
        }
        const std::vector<std::string> streams = InflateAll(bytes, gzip ? 31 : 15);
        ASSERT_EQ(streams.size(), 2u) << "gzip " << gzip;
        EXPECT_EQ(streams[0], text);
        EXPECT_EQ(streams[1], "second");
    }
}

TEST(ZLibOMStream, EmptyAndIncompressibleBlocksFitTheWorkBuffer)
{
    const std::vector<uint8_t> noise = Random(100);
    // Random bytes grow slightly when deflated, and 70000 exceeds the 65535 bytes that one stored
    // deflate block can hold.
    const std::vector<uint8_t> big = Random(70000);
    for (bool gzip : {false, true}) {
        for (const std::vector<uint8_t>* block : {&noise, &big}) {
            zpError e(0);
            zxmlconvZLibOMStream stream(e);
            stream.SetGzip(gzip);
            // An empty write still has to produce a whole stream, which inflates to an empty
            // string.
            ASSERT_EQ(stream.RawWrite(nullptr, 0).GetCode(), 0);
            ASSERT_EQ(stream.RawWrite(block->data(), uint32_t(block->size())).GetCode(), 0);
            const std::vector<std::string> streams = InflateAll(Bytes(stream), gzip ? 31 : 15);
            ASSERT_EQ(streams.size(), 2u);
            EXPECT_EQ(streams[0], "");
            EXPECT_EQ(streams[1], std::string(block->begin(), block->end()));
        }
    }
}

TEST(ZLibOMStream, BufferedBytesBecomeOneStreamPerFlushAndPositionIsNotSupported)
{
    zpError e(0);
    zxmlconvZLibOMStream stream(e);
    stream << "abc";
    stream.Flush();
    stream << "def";
    // Asked while "def" is still buffered: the refused positioning must not lose or split those
    // bytes.
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.SetPosition(3).GetCode(), 30);
    stream.Flush();
    EXPECT_EQ(InflateAll(Bytes(stream), 15), (std::vector<std::string>{"abc", "def"}));
}

TEST(ZLibOMStream, OneShotCompressUsesTheSelectedFramingAndReportsATooSmallBuffer)
{
    const std::string text = "one shot one shot one shot";
    zpError e(0);
    zxmlconvZLibOMStream stream(e);
    for (bool gzip : {false, true}) {
        stream.SetGzip(gzip);
        std::vector<uint8_t> out(200);
        // length goes in as the room and comes back as the compressed size. Without the resize
        // below, InflateAll would take the unused zero bytes for another stream.
        unsigned long length = out.size();
        ASSERT_EQ(stream.Compress(out.data(), &length, reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                  Z_OK);
        out.resize(length);
        EXPECT_EQ(InflateAll(out, gzip ? 31 : 15), std::vector<std::string>{text});
    }
    uint8_t tiny[4];
    // Four bytes cannot hold even the 10-byte gzip header.
    unsigned long room = sizeof tiny;
    EXPECT_EQ(zxmlconvGzipCompress(tiny, &room, reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1),
              Z_BUF_ERROR);
}

} // namespace
