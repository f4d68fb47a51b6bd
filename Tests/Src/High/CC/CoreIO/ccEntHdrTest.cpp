// The entity header: its bytes, its checks in order, and the byte order it announces.
#include "Src/High/CC/CoreIO/ccEntHdr.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// Writes through the real class, so the tests below start from a valid header and change single
// bytes of it.
Bytes WrittenHeader(uint32_t checksum, uint16_t word)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    zccEntityHeader header(checksum, word);
    EXPECT_EQ(header.Write(err, out).GetCode(), 0);
    return BytesOf(out);
}

// Returns the code alone; what was read stays in the caller's header for further checks.
Error_t_t ReadCode(const Bytes& bytes, zccEntityHeader& header)
{
    InStream in(bytes);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    header.Read(err, ps);
    return err.GetCode();
}

} // namespace

TEST(EntityHeaderTest, BytesAsStored)
{
    Bytes b = WrittenHeader(0x01020304, 0xABCD);
    const char banner[] = "2017.2.1 (Vkr-Compatibility-Version: 2017.003) - 2017.2.1";
    ASSERT_EQ(std::strlen(banner), 57u);
    ASSERT_EQ(b.size(), 10u + 57u + 2u);
    // In order: the start byte, the second marker byte, kind 1, version 100, level 14, the
    // checksum with its high byte first, and the banner length 57. The banner then fills bytes 10
    // to 66 and the word takes 67 and 68, 69 bytes in all.
    EXPECT_EQ((Bytes{b.begin(), b.begin() + 10}), (Bytes{192, 69, 1, 100, 14, 1, 2, 3, 4, 57}));
    EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 67), banner);
    EXPECT_EQ(b[67], 0xAB);
    EXPECT_EQ(b[68], 0xCD);
}

TEST(EntityHeaderTest, RoundTrip)
{
    zccEntityHeader header;
    ASSERT_EQ(ReadCode(WrittenHeader(77, 5), header), 0);
    EXPECT_EQ(header.GetKind(), 1);
    EXPECT_EQ(header.GetVersion(), 100);
    EXPECT_EQ(header.GetFormatLevel(), 14);
    EXPECT_EQ(header.GetChecksum(), 77u);
    EXPECT_EQ(header.GetHeaderWord(), 5);
    EXPECT_TRUE(header.IsNativeByteOrder());
    EXPECT_FALSE(header.IsOlderVersion());
    EXPECT_EQ(std::string(header.GetBanner().GetText()), zccEntityHeader::kBanner);
}

TEST(EntityHeaderTest, ChecksInTheirOrder)
{
    // The rows with several wrong values fix the order. 70/9/50/50 gives 507, so marker and kind
    // come before version and level; 101 with level 9 gives 548, so too new is found before too
    // old. Version 95 and level 10 are the lowest accepted here, and 94 or 9 gives 511.
    struct Case {
        uint8_t magic, kind, version, level;
        Error_t_t code;
    } cases[] = {
        {69, 1, 95, 10, 0},    {69, 1, 94, 14, 511},  {69, 1, 100, 15, 548}, {69, 1, 101, 9, 548},
        {69, 1, 100, 9, 511},  {70, 9, 50, 50, 507},  {69, 2, 94, 9, 507},   {69, 8, 100, 14, 507},
        {69, 3, 100, 14, 0},   {69, 7, 100, 14, 0},   {69, 0, 100, 14, 507},
    };
    for (const Case& c : cases) {
        // A fresh header for each case, so that one case cannot spoil the next; byte 0 stays valid
        // throughout.
        Bytes b = WrittenHeader(0, 0);
        b[1] = c.magic;
        b[2] = c.kind;
        b[3] = c.version;
        b[4] = c.level;
        zccEntityHeader header;
        EXPECT_EQ(ReadCode(b, header), c.code) << int(c.magic) << "/" << int(c.kind) << "/" << int(c.version)
                                                << "/" << int(c.level);
    }
}

TEST(EntityHeaderTest, SwappedKindsAndEmptyBanner)
{
    // Banner of length 0: the header word follows the length byte directly.
    Bytes b{192, 69, 4, 100, 14, 0, 0, 0, 9, 0, 0x12, 0x34};
    zccEntityHeader header;
    ASSERT_EQ(ReadCode(b, header), 0);
    // Kind 4 announces data in the other byte order. The bytes 0, 0, 0, 9 still read as 9, so the
    // announcement applies to what follows the header.
    EXPECT_FALSE(header.IsNativeByteOrder());
    // The header itself is never reversed.
    EXPECT_EQ(header.GetChecksum(), 9u);
    EXPECT_EQ(header.GetHeaderWord(), 0x1234);
    EXPECT_TRUE(header.GetBanner().IsEmpty());
}

TEST(EntityHeaderTest, NoStartByteIsNoErrorButAnEmptyHeader)
{
    zccEntityHeader header;
    // The first byte is 7 and not 192. The code is 0 all the same, so a caller has to look at the
    // kind to know whether there was a header.
    EXPECT_EQ(ReadCode(Bytes{7, 69, 1}, header), 0);
    EXPECT_EQ(header.GetKind(), 0);
}

TEST(EntityHeaderTest, TruncatedHeadersFailWithACode)
{
    const Bytes whole = WrittenHeader(1, 2);
    // Covers each cut from one byte up to one byte short of the whole.
    for (size_t n = 1; n < whole.size(); ++n) {
        zccEntityHeader header;
        // The stream's own error, wherever the cut falls (the banner included): its end,
        // or a number the end cut in two.
        const Error_t_t code = ReadCode(Bytes(whole.begin(), whole.begin() + n), header);
        EXPECT_TRUE(code == 146 || code == zosStream::kTruncatedValue) << n << ": " << code;
    }
}

TEST(EntityHeaderTest, CompressedStartIsRecognised)
{
    // The two bytes are the first of the stream. The last check uses 192 and 69, which begin a
    // plain entity header and must not be taken for compressed data.
    EXPECT_TRUE(zccIsCompressedStreamStart(0, 240));
    EXPECT_TRUE(zccIsCompressedStreamStart(240, 0));
    // A container whose first block was stored because it would not shrink.
    EXPECT_TRUE(zccIsCompressedStreamStart(0, 15));
    EXPECT_FALSE(zccIsCompressedStreamStart(192, 69));
}

namespace {

// A reader of entity data that looks at every number it reads.
class CountingProcessStream : public zccProcessStream {
public:
    CountingProcessStream(zpError& rError, zosStream& stream, uint16_t swap) : zccProcessStream(rError, stream, swap) {}
    using zccProcessStream::Process;
    // The using line above keeps the other overloads visible, which this override would otherwise
    // hide.
    zpError Process(zpError& result, unsigned short& value) override
    {
        ++hooked;
        return zccProcessStream::Process(result, value);
    }
    int hooked = 0;
};

} // namespace

TEST(ProcessStreamTest, OnlyTheClassItselfIsReadInPlace)
{
    const Bytes bytes(40, 0x12);
    InStream in(bytes);
    zpError err(0);
    zccProcessStream plain(err, in.stream, 1);
    EXPECT_TRUE(plain.HasSwapOnlyHooks());
    InStream again(bytes);
    CountingProcessStream counting(err, again.stream, 1);
    // A derived class may watch each number, so it must not be treated as one whose numbers can be
    // read in place.
    EXPECT_FALSE(counting.HasSwapOnlyHooks());
    unsigned short value = 0;
    for (int i = 0; i < 10; ++i)
        counting >> value;
    // Ten numbers read and ten calls counted, so none went round the override. Both bytes are
    // 0x12, so swapping does not change the value.
    EXPECT_EQ(counting.hooked, 10);
    EXPECT_EQ(value, 0x1212);
}
