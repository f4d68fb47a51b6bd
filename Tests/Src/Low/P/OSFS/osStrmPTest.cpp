/*
 * Checks a wrapper around a binary stream that can reverse the bytes of 16- and 32-bit integers as
 * they pass, while single bytes, strings, raw blocks and floating-point values go through
 * unchanged. Status and position belong to the attached stream, so many tests look at the stream
 * after reading through the wrapper. Plain swappers may decode values in place, without their
 * virtual Process hooks. A subclass that overrides some hooks forces the longer way, and its
 * results serve as the reference for the in-place reads.
 */
#include "Src/Low/P/OSFS/osStrmP.h"

#include <gtest/gtest.h>

#include <vector>

#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

constexpr uint32_t kBinIn = zosStream::kBinary | zosStream::kInput;
constexpr uint32_t kBinOut = zosStream::kBinary | zosStream::kOutput;

} // namespace

TEST(ZosByteSwapper, SwapsSixteenAndThirtyTwoBitValuesOnRead)
{
    // With swap off the values must come out in the stream's own order, high byte first: 12 34 is
    // 0x1234, and 0x3412 with swap on.
    for (bool swap : {true, false}) {
        SCOPED_TRACE(swap);
        std::vector<uint8_t> bytes{0x12, 0x34, 0x11, 0x22, 0x33, 0x44, 0xAB, 0xCD, 0x00, 0x01};
        zosIMStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), kBinIn);
        zpError error(0);
        zosStreamByteSwapper swapper(error, stream, swap);
        ASSERT_TRUE(error.IsOK());
        unsigned short u16 = 0;
        unsigned int u32 = 0;
        short s16 = 0;
        unsigned char a = 0;
        char b = 0;
        swapper >> u16 >> u32 >> s16 >> a >> b;
        EXPECT_EQ(u16, swap ? 0x3412 : 0x1234);
        EXPECT_EQ(u32, swap ? 0x44332211u : 0x11223344u);
        // The cast is needed because 0xABCD is negative as a short and would be widened to a
        // negative int, which never equals 0xABCD.
        EXPECT_EQ(static_cast<uint16_t>(s16), swap ? 0xCDAB : 0xABCD);
        EXPECT_EQ(a, 0x00);
        EXPECT_EQ(b, 0x01);
    }
}

TEST(ZosByteSwapper, TheLastValueOfAStreamIsSwappedToo)
{
    std::vector<uint8_t> bytes{0x12, 0x34, 0x56, 0x78};
    zpError error(0);
    zosOMStream staging(error, 16, kBinOut);
    staging << zosRawBlock{4, bytes.data()};
    staging.Flush();
    std::unique_ptr<zosIMStream> stream(staging.CreateInputStream());
    ASSERT_NE(stream, nullptr);
    zosStreamByteSwapper swapper(error, *stream, true);
    // The read takes exactly the bytes there are. A swapper that skipped its work whenever the
    // stream had reached its end would return 0x12345678.
    int value = 0;
    swapper >> value;
    EXPECT_EQ(static_cast<uint32_t>(value), 0x78563412u);
    // Past the end the variable stays as it was, unswapped.
    int after = 0x01020304;
    // The first of these reads meets the end; the second finds a stream that has already failed.
    swapper >> after;
    swapper >> after;
    EXPECT_EQ(after, 0x01020304);
    EXPECT_EQ(stream->GetStatus().GetCode(), 146);
}

TEST(ZosByteSwapper, WritesSwappedCopies)
{
    zpError error(0);
    zosOMStream out(error, 16, kBinOut);
    zosStreamByteSwapper swapper(error, out, true);
    unsigned short value = 0x1234;
    long l = 0x11223344;
    float f = -1.5f;
    swapper << value << l << f << 'z' << "ok";
    out.Flush();
    // The swap is done on a copy, so the caller's variable keeps its value.
    EXPECT_EQ(value, 0x1234);
    const uint8_t* data = out.GetTarget()->GetData();
    std::vector<uint8_t> written(data, data + out.GetTarget()->GetLength());
    // The short gives 34 12, and the long, cut to four bytes, gives 44 33 22 11. The float keeps
    // the order BF C0 00 00, and the character and the string follow as they are.
    EXPECT_EQ(written, (std::vector<uint8_t>{0x34, 0x12, 0x44, 0x33, 0x22, 0x11, 0xBF, 0xC0, 0, 0, 'z', 'o', 'k'}));
}

TEST(ZosByteSwapper, FloatsAndDoublesNeverChange)
{
    zpError error(0);
    zosOMStream out(error, 16, kBinOut);
    {
        // The block ends this swapper before the stream is flushed and read: destroying the
        // wrapper leaves the stream usable.
        zosStreamByteSwapper swapper(error, out, true);
        swapper << 2.5 << 0.5f;
    }
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    zosStreamByteSwapper swapper(error, *in, true);
    double d = 0;
    float f = 0;
    swapper >> d >> f;
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 0.5f);
}

TEST(ZosByteSwapper, TextStreamIsRefused)
{
    char text[] = "12";
    zosIMStream stream(text, 2, zosStream::kText | zosStream::kInput);
    zpError error(0);
    zosStreamByteSwapper swapper(error, stream, true);
    // The refusal is reported through the constructor's error argument, and the object that
    // remains has no stream. It still keeps the swap flag it was given.
    EXPECT_EQ(error.GetCode(), 151);
    EXPECT_FALSE(swapper.HasStream());
    EXPECT_TRUE(swapper.IsSwapping());
    zpError status(0);
    swapper.GetStatus(status);
    // Without a stream, asking for the status and setting the position both give 108, the position
    // reads as 0, and an extraction leaves its variable alone.
    EXPECT_EQ(status.GetCode(), 108);
    EXPECT_EQ(swapper.GetPosition(), 0u);
    EXPECT_EQ(swapper.SetPosition(0).GetCode(), 108);
    int value = 7;
    swapper >> value;
    EXPECT_EQ(value, 7);

    // An error brought in attaches nothing and leaves the flag as it was.
    std::vector<uint8_t> bytes{1, 2};
    zosIMStream binary(bytes.data(), 2, kBinIn);
    zpError earlier(5);
    zosStreamByteSwapper untouched(earlier, binary, true);
    // The code that came in is kept, not replaced, and the constructor does no work, so the flag
    // stays false although true was passed.
    EXPECT_EQ(earlier.GetCode(), 5);
    EXPECT_FALSE(untouched.HasStream());
    EXPECT_FALSE(untouched.IsSwapping());
}

TEST(ZosByteSwapper, ClearStreamErrorLetsAReaderGoOn)
{
    std::vector<uint8_t> bytes{1};
    zosIMStream stream(bytes.data(), 1, kBinIn);
    zpError error(0);
    zosStreamByteSwapper swapper(error, stream, false);
    unsigned char a = 0;
    // The first read takes the only byte and the second meets the end.
    swapper >> a >> a;
    EXPECT_EQ(stream.GetStatus().GetCode(), 146);
    // An extraction from a failed stream does nothing, so the status has to be cleared before the
    // byte can be read again.
    swapper.ClearStreamError();
    EXPECT_EQ(stream.GetStatus().GetCode(), 0);
    EXPECT_TRUE(swapper.SetPosition(0).IsOK());
    // Reset so that the 1 checked below can only come from the new read.
    a = 0;
    swapper >> a;
    EXPECT_EQ(a, 1);
}

TEST(ZosSwap, ReversesBytes)
{
    EXPECT_EQ(zosSwap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(zosStreamByteSwapper::Swap16(0x1234), 0x3412);
}

namespace {

// The swapper's hooks, reached the long way: a class of its own is never read in place.
class HookedSwapper : public zosStreamByteSwapper {
public:
    HookedSwapper(zpError& rError, zosStream& stream, bool swap) : zosStreamByteSwapper(rError, stream, swap) {}
    using zosStreamByteSwapper::Process;
    // Counts the call and passes it to the swapper's own version, which does the swap. Overriding
    // any Process would hide the base overloads for the other types, hence the using line above.
    zpError Process(zpError& result, unsigned short& value) override
    {
        ++hooked;
        return zosStreamByteSwapper::Process(result, value);
    }
    // One byte has nothing to swap, so this goes to the processor base class, as the raw block
    // hook does.
    zpError Process(zpError& result, unsigned char& value) override
    {
        ++hooked;
        return zosStreamProcessor::Process(result, value);
    }
    zpError Process(zpError& result, zosRawBlock& value) override
    {
        ++hooked;
        return zosStreamProcessor::Process(result, value);
    }
    int hooked = 0;
};

// One read of each kind the processor decodes in place, then a look at the stream.
struct Step {
    // The state of the stream just after a read, with the value that was read widened to 64 bits.
    uint32_t position;
    Error_t_t code;
    uint64_t value;
};

std::vector<Step> ReadAll(zosStreamProcessor& in, zosStream& stream)
{
    std::vector<Step> steps;
    // Asks the stream itself, not the processor, so that an in-place read which failed to move the
    // stream or set its status would show.
    auto note = [&](uint64_t value) { steps.push_back({stream.GetPosition(), stream.GetStatus().GetCode(), value}); };
    // The variables start with filler patterns that differ from the test data, so one that is left
    // unread shows up in the recorded value.
    unsigned char u8 = 0xEE;
    signed char s8 = 0x11;
    char c = 0x22;
    unsigned short u16 = 0xEEEE;
    short s16 = 0x1111;
    unsigned int u32 = 0xEEEEEEEE;
    int s32 = 0x11111111;
    uint8_t raw[3] = {0xEE, 0xEE, 0xEE};
    zosRawBlock block{3, raw};
    in >> u8;
    note(u8);
    in >> u16;
    note(u16);
    in >> u32;
    note(u32);
    in >> block;
    // Packs the delivered length above the three bytes. With the full input the block is 01 02 03,
    // which gives 0x03010203; a shorter block shows its smaller length and the filler that
    // remains.
    note(uint64_t(block.length) << 24 | uint64_t(raw[0]) << 16 | uint64_t(raw[1]) << 8 | raw[2]);
    in >> s16;
    // The unsigned cast keeps a negative value from filling the upper bits of the 64-bit field.
    note(static_cast<uint16_t>(s16));
    in >> s32;
    note(static_cast<uint32_t>(s32));
    in >> s8 >> c;
    note(uint64_t(static_cast<uint8_t>(s8)) << 8 | static_cast<uint8_t>(c));
    zpError status(0);
    // The last step records the status as the processor reports it, next to the one read from the
    // stream.
    in.GetStatus(status);
    note(status.GetCode());
    return steps;
}

} // namespace

TEST(ZosByteSwapper, ReadsInPlaceAsTheLongWayDoes)
{
    // Every length cuts the run of fields somewhere else: inside a value, at its end, or not at all.
    const std::vector<uint8_t> all{0x81, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0x01, 0x02, 0x03,
                                   0xF1, 0xF2, 0x7A, 0x6B, 0x5C, 0x4D, 0x90, 0x91, 0x55};
    // The fields take 18 bytes, so length 18 ends exactly with the last one and length 19 leaves
    // one byte over. Length 0 makes even the first read fail.
    for (size_t length = 0; length <= all.size(); ++length) {
        for (bool swap : {false, true}) {
            SCOPED_TRACE(testing::Message() << "length " << length << " swap " << swap);
            // Each reader gets its own bytes and its own stream, so the reads of one cannot move
            // the other.
            std::vector<uint8_t> a(all.begin(), all.begin() + static_cast<long>(length));
            std::vector<uint8_t> b = a;
            zosIMStream fastStream(a.data(), static_cast<uint32_t>(a.size()), kBinIn);
            zosIMStream slowStream(b.data(), static_cast<uint32_t>(b.size()), kBinIn);
            zpError error(0);
            zosStreamByteSwapper fast(error, fastStream, swap);
            HookedSwapper slow(error, slowStream, swap);
            ASSERT_TRUE(error.IsOK());
            // The hooked reader gives the expected steps. Both runs are recorded in full before
            // they are compared one by one.
            const std::vector<Step> expected = ReadAll(slow, slowStream);
            const std::vector<Step> got = ReadAll(fast, fastStream);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(got[i].position, expected[i].position);
                EXPECT_EQ(got[i].code, expected[i].code);
                EXPECT_EQ(got[i].value, expected[i].value);
            }
        }
    }
}

TEST(ZosByteSwapper, AHookOfItsOwnSeesEveryValue)
{
    std::vector<uint8_t> bytes(64, 0x42);
    zosIMStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), kBinIn);
    zpError error(0);
    HookedSwapper in(error, stream, true);
    unsigned short u16 = 0;
    unsigned char u8 = 0;
    uint8_t raw[4] = {};
    zosRawBlock block{4, raw};
    for (int i = 0; i < 5; ++i)
        in >> u16 >> u8 >> block;
    // Five rounds of three values make 15 calls. They use 35 of the 64 bytes, so the end of the
    // data plays no part.
    EXPECT_EQ(in.hooked, 15);
    EXPECT_FALSE(in.HasSwapOnlyHooks());
    zosStreamByteSwapper plain(error, stream, false);
    // The answer depends on the class and not on the flag: a plain swapper says yes even with
    // swapping off.
    EXPECT_TRUE(plain.HasSwapOnlyHooks());
}

TEST(ZosByteSwapper, StatusIsTheStreamsWhateverItReplaces)
{
    std::vector<uint8_t> bytes{1, 2, 3};
    zosIMStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), kBinIn);
    zpError error(0);
    zosStreamByteSwapper in(error, stream, false);
    // An error with its context, then a bare code, then the stream's own error with its context.
    zpError status = zosMakeError(107, "here", 1, true, "an older failure");
    in.GetStatus(status);
    // The stream has no error, so the old code and its context must both be gone from the
    // variable, not just one of them.
    EXPECT_EQ(status.GetCode(), 0);
    EXPECT_EQ(status.GetException(), nullptr);
    // Needs four bytes where three are left, which puts the truncation error on the stream.
    unsigned int cut = 0;
    in >> cut;
    ASSERT_EQ(stream.GetStatus().GetCode(), zosStream::kTruncatedValue);
    in.GetStatus(status);
    EXPECT_EQ(status.GetCode(), zosStream::kTruncatedValue);
    // Does not require a context, only that the copy has one exactly when the stream's status
    // does.
    EXPECT_EQ(status.GetException() != nullptr, stream.GetStatus().GetException() != nullptr);
    // Asking again, with the same error already in the variable, must not change the result.
    in.GetStatus(status);
    EXPECT_EQ(status.GetCode(), zosStream::kTruncatedValue);
}
