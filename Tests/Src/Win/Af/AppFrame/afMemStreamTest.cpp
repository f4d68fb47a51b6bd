#include "Src/Win/Af/AppFrame/afMemStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Put(zosStream& s, const std::string& text)
{
    for (char c : text)
        s.PutByte(c);
}

TEST(afGrowableBuffer, GrowsInWholePagesDoublingOrJumping)
{
    zpError e(kNoError);
    zafGrowableBuffer buffer(e);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(buffer.GetMaxSize(), 0xFFFFFFFFu);
    EXPECT_EQ(buffer.GetData(), nullptr);
    std::string block(70000, 'g');
    EXPECT_EQ(buffer.Write(e, 0, block.data(), 70000), 70000u);
    EXPECT_EQ(buffer.GetAllocatedSize(), 73728u); // 70000 in whole pages
    EXPECT_EQ(buffer.Write(e, 70000, block.data(), 1), 1u);
    EXPECT_EQ(buffer.GetSize(), 70001u);
    // Past the raised maximum (twice 65536): it doubles, in whole pages.
    std::string more(70000, 'h');
    EXPECT_EQ(buffer.Write(e, 70001, more.data(), 70000), 70000u);
    EXPECT_EQ(buffer.GetSize(), 140001u);
    EXPECT_EQ(buffer.GetAllocatedSize() % 4096, 0u);
    EXPECT_EQ(buffer.GetData()[70001], 'h');
    // A jump past twice the maximum goes straight to the size needed.
    zafGrowableBuffer jump(e);
    std::string huge(300000, 'j');
    EXPECT_EQ(jump.Write(e, 0, huge.data(), 300000), 300000u);
    EXPECT_EQ(jump.GetAllocatedSize(), 303104u);
    EXPECT_TRUE(e.IsOK());
}

TEST(afGrowableBuffer, ReadsAreCutAtTheDataLength)
{
    zpError e(kNoError);
    zafGrowableBuffer buffer(e);
    buffer.Write(e, 0, "abcdef", 6);
    char out[8] = {};
    EXPECT_EQ(buffer.Read(e, 4, out, 8), 2u);
    EXPECT_STREQ(out, "ef");
    EXPECT_EQ(buffer.Read(e, 6, out, 1), 0u);
    EXPECT_EQ(e.GetCode(), 146);
    zpError e2(kNoError);
    uint8_t* block = buffer.DetachData();
    EXPECT_EQ(std::memcmp(block, "abcdef", 6), 0);
    std::free(block);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.Write(e2, 0, "x", 1), 1u);
}

TEST(afOutMemoryStream, AFixedBufferTakesOneGranularityUnit)
{
    zpError e(kNoError);
    zafOutMemoryStream out(e, 100, zosStream::kBinary);
    ASSERT_TRUE(e.IsOK());
    Put(out, std::string(65536, 'f'));
    out.Flush();
    EXPECT_TRUE(out.GetStatus().IsOK());
    EXPECT_EQ(out.GetBufferSize(), 65536u);
    out.PutByte('!');
    out.Flush();
    EXPECT_EQ(out.GetStatus().GetCode(), 107);
    EXPECT_EQ(out.GetBufferSize(), 65536u);
}

TEST(afOutMemoryStream, TellCountsUnflushedBytesAndTheSizeDoesNot)
{
    zpError e(kNoError);
    zafOutMemoryStream out(e, zosStream::kBinary);
    Put(out, "hello");
    EXPECT_EQ(out.GetBufferSize(), 0u);
    EXPECT_EQ(out.GetPosition(), 5u);
    EXPECT_EQ(out.GetBufferSize(), 5u);
    char c;
    uint32_t n = 9;
    out.Read(&c, 1, n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(out.GetStatus().GetCode(), 4);
}

TEST(afOutMemoryStream, ASharedBufferIsAppendedUntilASeekBack)
{
    zpError e(kNoError);
    zafGrowableBuffer buffer(e);
    buffer.Write(e, 0, "abc", 3);
    {
        zafOutMemoryStream out(e, &buffer, zosStream::kBinary, zafOutMemoryStream::kShare);
        Put(out, "de");
        out.Flush();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.GetData()), buffer.GetSize()), "abcde");
        out.SetPosition(0);
        Put(out, "XY");
        out.Flush();
        EXPECT_EQ(out.Detach(), nullptr);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.GetData()), buffer.GetSize()), "XYcde");

    auto* given = new zafGrowableBuffer(e);
    given->Write(e, 0, "old", 3);
    zafOutMemoryStream owner(e, given, zosStream::kBinary, zafOutMemoryStream::kTakeOver);
    Put(owner, "n");
    zafGrowableBuffer* back = owner.Detach();
    ASSERT_EQ(back, given);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back->GetData()), back->GetSize()), "nld");
    delete back;
}

TEST(afInMemoryStream, EndsAtTheBlockAndSeeksBack)
{
    zafInMemoryStream empty(nullptr, 0, zosStream::kBinary);
    EXPECT_EQ(empty.GetByte(), 0);
    EXPECT_EQ(empty.GetStatus().GetCode(), 146);

    const char data[] = "xyz";
    zafInMemoryStream in(data, 3, zosStream::kBinary);
    std::string seen;
    for (int i = 0; i < 3; ++i)
        seen += in.GetByte();
    EXPECT_EQ(seen, "xyz");
    EXPECT_EQ(in.GetByte(), 0);
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    in.SetPosition(0);
    EXPECT_EQ(in.GetByte(), 'x');
    EXPECT_EQ(in.PeekByte(), 'y');
    in.PutByte('Q');
    EXPECT_EQ(in.RawWrite("Q", 1).GetCode(), 4);
    EXPECT_STREQ(data, "xyz");
    EXPECT_EQ(in.GetBufferSize(), 3u);
    EXPECT_EQ(in.Detach(), data);

    // Typed reads work over memory as over a file.
    const unsigned char number[] = {0, 0, 1, 2};
    zafInMemoryStream typed(number, 4, zosStream::kBinary);
    int value = 0;
    typed >> value;
    EXPECT_EQ(value, 258);
}

} // namespace
