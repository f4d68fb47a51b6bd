/*
 * Exercises a growable memory block, the output stream that fills it and the input stream that
 * reads a block of memory. Bytes inserted into the output stream wait in a chunk and reach the
 * block when the chunk drains, so several tests flush, or ask for the position, before they look
 * at the target. Failures come back as numbers in a `zpError` or in the stream's status, and the
 * tests set the error to 0 or move the position before checking the next case. The last test runs
 * the same read plans through two ways of fetching bytes and compares every step.
 */
#include "Src/Low/P/OSFS/osMStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osStrmP.h"

namespace {

constexpr uint32_t kBinIn = zosStream::kBinary | zosStream::kInput;
constexpr uint32_t kBinOut = zosStream::kBinary | zosStream::kOutput;

} // namespace

// A capacity goes up to a multiple of 8 first and then to a multiple of the grow step. With step
// 3, 13 becomes 16 and then 18; rounding to the step alone would give 15. A request for 0 counts
// as 8, which step 10 turns into 10.
TEST(ZosExpandableBuffer, CapacitiesAreRoundedToEightAndTheGrowStep)
{
    struct Case {
        uint32_t growStep;
        uint32_t first;
        uint32_t round13;
        uint32_t round0;
    };
    for (const Case& c : {Case{10, 10, 20, 10}, Case{3, 9, 18, 9}, Case{2048, 2048, 2048, 2048}, Case{1, 8, 16, 8}}) {
        SCOPED_TRACE(c.growStep);
        zpError error(0);
        zosExpandableBuffer buffer(error, c.growStep, 0);
        ASSERT_TRUE(error.IsOK());
        EXPECT_EQ(buffer.GetCapacity(), c.first);
        EXPECT_EQ(buffer.RoundCapacity(13), c.round13);
        EXPECT_EQ(buffer.RoundCapacity(0), c.round0);
        // A limit of 0 passed to the constructor means no limit, and it reads back as the largest
        // 32-bit value.
        EXPECT_EQ(buffer.GetLimit(), 0xFFFFFFFFu);
    }
    // Zero rounds up to 8 rather than staying 0, so a rounded size is never empty.
    EXPECT_EQ(zosExpandableBuffer::RoundUpTo8(0), 8u);
    EXPECT_EQ(zosExpandableBuffer::RoundUpTo8(17), 24u);
}

TEST(ZosExpandableBuffer, LimitIsRoundedAndEnforced)
{
    zpError error(0);
    zosExpandableBuffer buffer(error, 64, 100);
    // The limit takes the same two roundings as a capacity: 100 becomes 104, the next multiple of
    // 8, and then 128, the next multiple of 64.
    EXPECT_EQ(buffer.GetLimit(), 128u);
    std::vector<uint8_t> bytes(129, 7);
    EXPECT_EQ(buffer.WriteAt(error, 0, bytes.data(), 128), 128u);
    EXPECT_TRUE(error.IsOK());
    // One byte over the limit refuses the whole write. The result is 0, not a partial count of
    // 128.
    EXPECT_EQ(buffer.WriteAt(error, 0, bytes.data(), 129), 0u);
    EXPECT_EQ(error.GetCode(), 146);
}

// A stream written a little at a time grows its block by half again, not by
// its step: a few dozen blocks for a megabyte in 16-byte steps, and the limit
// still caps the last one.
TEST(ZosExpandableBuffer, GrowsGeometricallyUpToItsLimit)
{
    struct Case {
        uint32_t limit;
        uint32_t written;
    };
    // 1000000 is already a multiple of both 8 and 16, so rounding leaves that limit alone and the
    // loop fills the buffer to its very last byte.
    for (const Case& c : {Case{0, 1u << 20}, Case{1000000, 1000000}}) {
        SCOPED_TRACE(c.limit);
        zpError error(0);
        zosExpandableBuffer buffer(error, 16, c.limit);
        const uint8_t byte = 1;
        // The count starts at 1 because the constructor has already allocated the first block;
        // each change of capacity after that stands for one more.
        uint32_t blocks = 1, capacity = buffer.GetCapacity();
        for (uint32_t at = 0; at < c.written; ++at) {
            buffer.WriteAt(error, at, &byte, 1);
            if (buffer.GetCapacity() != capacity) {
                ++blocks;
                capacity = buffer.GetCapacity();
                EXPECT_EQ(capacity % 16, 0u);
            }
        }
        ASSERT_TRUE(error.IsOK());
        EXPECT_EQ(buffer.GetLength(), c.written);
        // Growing by half from 16 bytes passes a megabyte after roughly 28 blocks, while growing
        // by the 16-byte step would take 65536.
        EXPECT_LT(blocks, 40u);
        if (c.limit != 0) {
            // The last growth by half would overshoot, so it is cut to the limit exactly. The
            // first offset refused is then the limit itself.
            EXPECT_EQ(capacity, buffer.GetLimit());
            EXPECT_EQ(buffer.WriteAt(error, buffer.GetLimit(), &byte, 1), 0u);
            EXPECT_EQ(error.GetCode(), 146);
        }
    }
}

TEST(ZosExpandableBuffer, WriteBeyondTheEndLeavesZerosInTheGap)
{
    zpError error(0);
    zosExpandableBuffer buffer(error, 8, 0);
    uint8_t a = 0xAA;
    buffer.WriteAt(error, 0, &a, 1);
    // The write ends at 41, past the first capacity of 8, so the gap covers both the unused tail
    // of the old block and space gained by growing. Both parts must read as zero.
    buffer.WriteAt(error, 40, &a, 1);
    ASSERT_TRUE(error.IsOK());
    ASSERT_EQ(buffer.GetLength(), 41u);
    for (uint32_t i = 1; i < 40; ++i)
        EXPECT_EQ(buffer.GetData()[i], 0) << i;
    EXPECT_EQ(buffer.GetData()[40], 0xAA);
}

TEST(ZosExpandableBuffer, ReadAtAndTheBlocklessStates)
{
    zpError error(0);
    zosExpandableBuffer buffer(error, 8, 0);
    const char text[] = "abcdef";
    buffer.WriteAt(error, 0, text, 6);
    char out[8] = {};
    // A read that starts inside the data is cut to what is left: 6 bytes minus offset 4 gives 2,
    // although 8 were asked for.
    EXPECT_EQ(buffer.ReadAt(error, 4, out, 8), 2u);
    EXPECT_EQ(std::string(out, 2), "ef");
    // Offset 6 equals the length, so there is no byte to deliver and the read counts as past the
    // end.
    EXPECT_EQ(buffer.ReadAt(error, 6, out, 1), 0u);
    EXPECT_EQ(error.GetCode(), 146);

    error = 0;
    EXPECT_EQ(buffer.WriteAt(error, 0, nullptr, 1), 0u);
    EXPECT_EQ(error.GetCode(), 103);
    error = 0;
    // After `Clear` there is no block, and neither a write nor `Reserve` brings one back: both
    // report 103 until `Allocate` is called.
    buffer.Clear();
    EXPECT_EQ(buffer.WriteAt(error, 0, text, 1), 0u);
    EXPECT_EQ(error.GetCode(), 103);
    error = 0;
    buffer.Reserve(error, 10);
    EXPECT_EQ(error.GetCode(), 103);
    error = 0;
    buffer.Allocate(error);
    EXPECT_EQ(buffer.WriteAt(error, 0, text, 3), 3u);

    // The block now belongs to the caller, who has to release it with `FreeDetached`. The buffer
    // itself goes back to length 0 and its first capacity of 8.
    uint8_t* block = buffer.Detach(error);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[2], 'c');
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    zosExpandableBuffer::FreeDetached(block);
}

TEST(ZosOMStream, StagesOneChunkAndGrowsAsItIsWritten)
{
    zpError error(0);
    zosOMStream out(error, 16, kBinOut);
    ASSERT_TRUE(error.IsOK());
    for (int i = 0; i < 40; ++i)
        out << static_cast<unsigned char>(i);
    // Of the 40 bytes, two full chunks of 16 have drained and 8 are still staged. This check has
    // to come before `GetPosition`, which drains the rest and brings the target to 40.
    EXPECT_EQ(out.GetTarget()->GetLength(), 32u);
    EXPECT_EQ(out.GetPosition(), 40u);
    EXPECT_EQ(out.GetTarget()->GetLength(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(out.GetTarget()->GetData()[i], i);
}

// Runs of bytes go out as PutByte one at a time would: through every chunk
// drain, whatever the run's length against the chunk.
TEST(ZosOMStream, PutBytesMatchesPutByte)
{
    std::vector<char> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 1);
    // The run lengths sit around the chunk size of 16: shorter, equal, one more, and several
    // chunks in one call. 7 does not divide 16, so its runs also straddle a drain.
    for (size_t run : {1u, 7u, 16u, 17u, 40u, 100u}) {
        zpError error(0);
        zosOMStream one(error, 16, kBinOut), many(error, 16, kBinOut);
        ASSERT_TRUE(error.IsOK());
        for (size_t at = 0; at < bytes.size(); at += run) {
            // The last run may be short: with runs of 7, fourteen full ones cover 98 bytes and 2
            // remain.
            const size_t n = std::min(run, bytes.size() - at);
            for (size_t k = 0; k < n; ++k)
                one.PutByte(bytes[at + k]);
            many.PutBytes(bytes.data() + at, n);
        }
        // An empty run must leave the position where it was, which the comparison below would
        // show.
        many.PutBytes(bytes.data(), 0);
        EXPECT_EQ(many.GetPosition(), one.GetPosition()) << run;
        one.Flush();
        many.Flush();
        ASSERT_EQ(many.GetTarget()->GetLength(), bytes.size()) << run;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(many.GetTarget()->GetData())))
            << run;
        EXPECT_EQ(one.GetTarget()->GetLength(), bytes.size());
    }
}

TEST(ZosOMStream, CreateInputStreamSeesOnlyWhatWasDrained)
{
    zpError error(0);
    zosOMStream out(error, 16, kBinOut);
    out << "hello";
    // Five bytes do not fill the 16-byte chunk, so the target is still empty and there is nothing
    // to open a stream on. The caller gets null and must check for it.
    EXPECT_EQ(out.CreateInputStream(), nullptr);
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->GetBufferSize(), 5u);
    char line[8];
    // The text holds no newline, so the line ends with the data and must still be terminated.
    in->ReadLine(line, sizeof line);
    EXPECT_STREQ(line, "hello");
}

TEST(ZosOMStream, SizeLimitRefusesTheDrainWith107)
{
    zpError error(0);
    zosOMStream out(error, 8, 16, kBinOut);
    for (int i = 0; i < 16; ++i)
        out << 'a';
    out.Flush();
    EXPECT_EQ(out.GetStatus().GetCode(), 0);
    // The first 16 bytes fill the limit exactly and drain with status 0. The 17th is refused at
    // the drain, where the stream reports its own 107 instead of the 146 that the buffer gives a
    // direct write.
    out << 'b';
    out.Flush();
    EXPECT_EQ(out.GetStatus().GetCode(), 107);
    EXPECT_EQ(out.GetTarget()->GetLength(), 16u);
}

TEST(ZosOMStream, SeekingPastTheEndZeroFills)
{
    zpError error(0);
    zosOMStream out(error, 8, kBinOut);
    out << 'a';
    // Only one byte has been written, so position 5 lies beyond the data. Bytes 1 to 4 become the
    // zero gap once 'b' is drained.
    out.SetPosition(5);
    out << 'b';
    out.Flush();
    const uint8_t* data = out.GetTarget()->GetData();
    EXPECT_EQ(std::vector<uint8_t>(data, data + 6), (std::vector<uint8_t>{'a', 0, 0, 0, 0, 'b'}));
}

TEST(ZosOMStream, BorrowedBufferIsAppendedToAndNotDetached)
{
    zpError error(0);
    zosExpandableBuffer buffer(error, 8, 0);
    buffer.WriteAt(error, 0, "ab", 2);
    {
        zosOMStream out(error, &buffer, kBinOut);
        out << "cd";
        // The stream does not own this buffer, so it has nothing to give away. Writing starts
        // after the bytes already there, which turns "ab" into "abcd".
        EXPECT_EQ(out.DetachBuffer(), nullptr);
        out.Flush();
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.GetData()), buffer.GetLength()), "abcd");

    auto* owned = new zosExpandableBuffer(error, 8, 0);
    owned->WriteAt(error, 0, "zz", 2);
    // With the last argument true the stream owns the buffer, and writing starts at 0, so 'x'
    // replaces the first 'z'. No `Flush` is called: `DetachBuffer` has to drain the staged byte
    // before it hands the buffer over.
    zosOMStream out(error, owned, kBinOut, true);
    out << 'x';
    std::unique_ptr<zosExpandableBuffer> detached(out.DetachBuffer());
    ASSERT_EQ(detached.get(), owned);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(owned->GetData()), owned->GetLength()), "xz");
}

TEST(ZosIMStream, EndOnlyOnTheReadPastTheLastByte)
{
    uint8_t bytes[2] = {0x12, 0x34};
    zosIMStream in(bytes, 2, kBinIn);
    unsigned short value = 0;
    in >> value;
    // Values are stored high byte first, so 0x12, 0x34 reads as 0x1234. Taking the last byte does
    // not yet mark the end; only the peek after it does, and that leaves the position at 2.
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
    EXPECT_EQ(in.PeekByte(), static_cast<char>(-1));
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    EXPECT_EQ(in.GetPosition(), 2u);
}

TEST(ZosIMStream, GetByteDeliversThePositionsByteAfterAnEarlierError)
{
    // Puts an error into the stream before the first read, so that the bytes below are fetched
    // while the status is already bad.
    struct Marked : zosIMStream {
        Marked(void* block, uint32_t length) : zosIMStream(block, length, kBinIn) { SetStatus(103, 1, false); }
    };
    uint8_t bytes[2] = {0x41, 0x42};
    Marked in(bytes, 2);
    EXPECT_EQ(in.GetByte(), 0x41);
    EXPECT_EQ(in.GetByte(), 0x42);
    EXPECT_EQ(in.GetStatus().GetCode(), 103);
    // Past the last byte `GetByte` returns 0, which looks like a real zero byte, and the position
    // stays at the end.
    EXPECT_EQ(in.GetByte(), 0);
    EXPECT_EQ(in.GetPosition(), 2u);
}

TEST(ZosIMStream, FlushRewinds)
{
    uint8_t bytes[3] = {1, 2, 3};
    zosIMStream in(bytes, 3, kBinIn);
    unsigned char c = 0;
    in >> c >> c >> c >> c;
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    // On an input stream `Flush` goes back to position 0 and clears the end status left by the
    // fourth read.
    in.Flush();
    in >> c;
    EXPECT_EQ(c, 1);
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
}

TEST(ZosIMStream, SetPositionLeavesTheEndBehindAsAFileStreamDoes)
{
    uint8_t bytes[2] = {7, 8};
    zosIMStream in(bytes, 2, kBinIn);
    unsigned char c = 0;
    in >> c >> c >> c;
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    in.SetPosition(1);
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
    in >> c;
    EXPECT_EQ(c, 8);
    // A value the end cut short clears too.
    unsigned short wide = 0;
    // From position 1 a two-byte value finds only one byte. That sets `kTruncatedValue`, which is
    // kept apart from the 146 of a read that finds none.
    in.SetPosition(1);
    in >> wide;
    EXPECT_EQ(in.GetStatus().GetCode(), zosStream::kTruncatedValue);
    in.SetPosition(0);
    in >> wide;
    EXPECT_EQ(wide, 0x0708);
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
}

TEST(ZosIMStream, PositionPastTheEndReadsAsTheEnd)
{
    uint8_t bytes[3] = {1, 2, 3};
    zosIMStream in(bytes, 3, kBinIn);
    // The move itself is accepted; the read afterwards meets the end. The target variable keeps
    // its 9, so callers must look at the status and not at the value.
    in.SetPosition(1000);
    unsigned char c = 9;
    in >> c;
    EXPECT_EQ(c, 9);
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    uint8_t dest[4];
    EXPECT_EQ(in.RawRead(dest, 4), 0u);
}

TEST(ZosIMStream, NeverWrites)
{
    uint8_t bytes[2] = {1, 2};
    zosIMStream in(bytes, 2, kBinIn);
    EXPECT_EQ(in.RawWrite(bytes, 1).GetCode(), 4);
    in.PutByte('x');
    EXPECT_EQ(bytes[0], 1);
}

TEST(ZosIMStream, SuccessiveRawBlocksReadTheWholeBlock)
{
    // Two raw reads over a block larger than one read: the second must carry on
    // where the first stopped, not find the stream at its end.
    std::vector<uint8_t> data(105000);
    // The pattern repeats every 256 bytes, and 65000 is not a multiple of 256. A second read that
    // wrongly restarted at 0 would therefore not match.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    zosIMStream in(data.data(), static_cast<uint32_t>(data.size()), kBinIn);
    std::vector<uint8_t> got(65000);
    // The length field works both ways: it holds the size wanted before the read and the size
    // delivered after it. It must be set again for each read, as `second` does.
    zosRawBlock first{65000, got.data()};
    in >> first;
    ASSERT_EQ(first.length, 65000u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
    zosRawBlock second{65000, got.data()};
    in >> second;
    // 105000 minus 65000 leaves 40000, so the second block comes back short.
    ASSERT_EQ(second.length, 40000u);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 40000, data.begin() + 65000));
    uint8_t tail = 0;
    in >> tail;
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
}

TEST(ZosIMStream, RawBlockServedFromTheBufferKeepsTheRest)
{
    const uint8_t data[] = {1, 2, 3, 4, 5, 6};
    zosIMStream in(const_cast<uint8_t*>(data), sizeof data, kBinIn);
    uint8_t got[2] = {};
    zosRawBlock block{2, got};
    in >> block;
    ASSERT_EQ(block.length, 2u);
    uint8_t next = 0;
    in >> next;
    EXPECT_EQ(next, 3);
    EXPECT_TRUE(in.GetStatus().IsOK());
}

TEST(ZosIMStream, RawBlockOnAStreamThatCannotReadDeliversNothing)
{
    const uint8_t data[] = {1};
    zosIMStream in(const_cast<uint8_t*>(data), sizeof data, kBinIn);
    // The end status is already set before the raw read, so the request for 4 bytes must come back
    // with its length set to 0, not left at 4.
    uint8_t byte = 0;
    in >> byte >> byte; // the second read meets the end
    ASSERT_EQ(in.GetStatus().GetCode(), 146);
    uint8_t got[4] = {};
    zosRawBlock block{4, got};
    in >> block;
    EXPECT_EQ(block.length, 0u);
}

namespace {

// The memory stream with its typed reads going byte by byte through GetByte,
// as every stream read before they took buffered bytes directly.
class ByteByByteStream : public zosIMStream {
public:
    // The flag is the sole difference from `zosIMStream`, so any mismatch between the two streams
    // comes from the way bytes are fetched.
    ByteByByteStream(void* block, uint32_t length) : zosIMStream(block, length, kBinIn) { mDirectBytes = false; }
};

enum class Read { kByte, kShort, kInt, kLongLong, kDouble, kSwapped16, kSwapped32, kRewindTo1 };

// What one read left behind: the value's bits, the status and the position.
struct Seen {
    uint64_t value;
    Error_t_t status;
    uint32_t position;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> ReadAll(zosIMStream& in, const std::vector<Read>& plan)
{
    zpError error(0);
    // The swapper works on the same stream, so swapped and plain reads share one position and one
    // status.
    zosStreamByteSwapper swapper(error, in, true);
    std::vector<Seen> seen;
    for (Read r : plan) {
        // This filler is what a rewind step records as its value, since it reads nothing.
        uint64_t value = 0xA5A5A5A5A5A5A5A5u;
        switch (r) {
        case Read::kByte: {
            // Each variable starts with a known value, so the comparison also covers what a failed
            // read leaves in it.
            unsigned char v = 0xEE;
            in >> v;
            value = v;
            break;
        }
        case Read::kShort: {
            short v = 0x5EE;
            in >> v;
            // Going through the unsigned type stops sign extension: 0x99AA would otherwise fill
            // the upper 48 bits with ones.
            value = static_cast<uint16_t>(v);
            break;
        }
        case Read::kInt: {
            unsigned int v = 0xEEEEEEEE;
            in >> v;
            value = v;
            break;
        }
        case Read::kLongLong: {
            long long v = 0x0EEEEEEEEEEEEEEE;
            in >> v;
            value = static_cast<uint64_t>(v);
            break;
        }
        case Read::kDouble: {
            double v = 0.5;
            in >> v;
            // The raw bits are compared because a NaN does not equal itself as a double.
            std::memcpy(&value, &v, sizeof v);
            break;
        }
        case Read::kSwapped16: {
            unsigned short v = 0xEEEE;
            swapper >> v;
            value = v;
            break;
        }
        case Read::kSwapped32: {
            unsigned int v = 0xEEEEEEEE;
            swapper >> v;
            value = v;
            break;
        }
        case Read::kRewindTo1:
            in.SetPosition(1);
            break;
        }
        seen.push_back(Seen{value, in.GetStatus().GetCode(), in.GetPosition()});
    }
    return seen;
}

} // namespace

TEST(ZosIMStream, TypedReadsTakeBufferedBytesAsTheByteReaderDoes)
{
    using R = Read;
    // Mixing widths moves the wide reads to odd offsets. In the fourth plan the int starts at
    // offset 1, so with a length of 4 it finds just three bytes.
    const std::vector<std::vector<Read>> plans = {
        {R::kByte, R::kByte, R::kByte, R::kByte, R::kByte, R::kByte, R::kByte, R::kByte, R::kByte, R::kByte,
         R::kByte, R::kByte, R::kByte},
        {R::kShort, R::kShort, R::kShort, R::kShort, R::kShort, R::kShort, R::kShort},
        {R::kInt, R::kInt, R::kInt, R::kInt},
        {R::kByte, R::kInt, R::kShort, R::kLongLong, R::kByte},
        {R::kDouble, R::kByte, R::kDouble},
        {R::kSwapped16, R::kSwapped32, R::kSwapped32, R::kSwapped16, R::kSwapped16},
        // Reading on after the end, and after a rewind that clears it.
        {R::kInt, R::kInt, R::kInt, R::kInt, R::kRewindTo1, R::kShort, R::kInt, R::kLongLong, R::kLongLong},
    };
    // Every length from the empty stream to past the longest plan, so that each
    // read meets the end at each of its bytes.
    for (uint32_t length = 0; length <= 13; ++length) {
        std::vector<uint8_t> bytes(length);
        // The bytes run 0x11, 0x22 up to 0xDD and all differ, so a byte taken from the wrong place
        // or in the wrong order changes the value.
        for (uint32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(0x11 * (i + 1));
        for (size_t p = 0; p < plans.size(); ++p) {
            SCOPED_TRACE("length " + std::to_string(length) + ", plan " + std::to_string(p));
            std::vector<uint8_t> a = bytes, b = bytes;
            zosIMStream direct(a.data(), length, kBinIn);
            ByteByByteStream byByte(b.data(), length);
            EXPECT_EQ(ReadAll(direct, plans[p]), ReadAll(byByte, plans[p]));
        }
    }
}
