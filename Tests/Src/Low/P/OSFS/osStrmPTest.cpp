#include "Src/Low/P/OSFS/osStrmP.h"

#include <gtest/gtest.h>

#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"

namespace {

constexpr uint32_t kBinIn = zosStream::kBinary | zosStream::kInput;
constexpr uint32_t kBinOut = zosStream::kBinary | zosStream::kOutput;

} // namespace

TEST(ZosByteSwapper, SwapsSixteenAndThirtyTwoBitValuesOnRead)
{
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
    int value = 0;
    swapper >> value;
    EXPECT_EQ(static_cast<uint32_t>(value), 0x78563412u);
    // Past the end the variable stays as it was, unswapped.
    int after = 0x01020304;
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
    EXPECT_EQ(value, 0x1234);
    const uint8_t* data = out.GetTarget()->GetData();
    std::vector<uint8_t> written(data, data + out.GetTarget()->GetLength());
    EXPECT_EQ(written, (std::vector<uint8_t>{0x34, 0x12, 0x44, 0x33, 0x22, 0x11, 0xBF, 0xC0, 0, 0, 'z', 'o', 'k'}));
}

TEST(ZosByteSwapper, FloatsAndDoublesNeverChange)
{
    zpError error(0);
    zosOMStream out(error, 16, kBinOut);
    {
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
    EXPECT_EQ(error.GetCode(), 151);
    EXPECT_FALSE(swapper.HasStream());
    zpError status(0);
    swapper.GetStatus(status);
    EXPECT_EQ(status.GetCode(), 108);
    EXPECT_EQ(swapper.GetPosition(), 0u);
    EXPECT_EQ(swapper.SetPosition(0).GetCode(), 108);
    int value = 7;
    swapper >> value;
    EXPECT_EQ(value, 7);
}

TEST(ZosByteSwapper, ClearStreamErrorLetsAReaderGoOn)
{
    std::vector<uint8_t> bytes{1};
    zosIMStream stream(bytes.data(), 1, kBinIn);
    zpError error(0);
    zosStreamByteSwapper swapper(error, stream, false);
    unsigned char a = 0;
    swapper >> a >> a;
    EXPECT_EQ(stream.GetStatus().GetCode(), 146);
    swapper.ClearStreamError();
    EXPECT_EQ(stream.GetStatus().GetCode(), 0);
    EXPECT_TRUE(swapper.SetPosition(0).IsOK());
    a = 0;
    swapper >> a;
    EXPECT_EQ(a, 1);
}

TEST(ZosSwap, ReversesBytes)
{
    EXPECT_EQ(zosSwap32(0x11223344u), 0x44332211u);
    EXPECT_EQ(zosStreamByteSwapper::Swap16(0x1234), 0x3412);
}
