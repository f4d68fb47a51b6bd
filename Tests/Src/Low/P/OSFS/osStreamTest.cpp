/*
 * Checks the stream operators, mostly over memory buffers, in binary form, where numbers are
 * stored high byte first, and in text form, where they are decimal characters. Written collects
 * what a lambda writes, and ExpectBinary reads those same bytes back, so one expected list covers
 * both directions. Output waits in a buffer until it is drained, and failures stay in the stream's
 * status, which is why the tests flush first and look at the status afterwards. A stream with a
 * refusing medium covers failing drains, and pseudo-random input covers damaged data.
 */
#include "Src/Low/P/OSFS/osStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each mode joins one form bit with one direction bit. With neither form bit set, numbers and
// strings write nothing, as a later test shows.
constexpr uint32_t kBinOut = zosStream::kBinary | zosStream::kOutput;
constexpr uint32_t kBinIn = zosStream::kBinary | zosStream::kInput;
constexpr uint32_t kTextOut = zosStream::kText | zosStream::kOutput;
constexpr uint32_t kTextIn = zosStream::kText | zosStream::kInput;

// Everything written to a memory output stream, after a Flush.
template <class Write>
Bytes Written(uint32_t mode, Write write)
{
    zpError error(0);
    // The 64 is no limit on the output: a text of 308 characters goes through here as well.
    zosOMStream out(error, 64, mode);
    EXPECT_TRUE(error.IsOK());
    write(out);
    // Has to come before the status and the target are read, since values may still be waiting in
    // the stream's buffer and a failing drain shows only afterwards.
    out.Flush();
    EXPECT_EQ(out.GetStatus().GetCode(), 0);
    zosExpandableBuffer* target = out.GetTarget();
    // The bytes are copied into the result because the stream is destroyed when this function
    // returns.
    return Bytes(target->GetData(), target->GetData() + target->GetLength());
}

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Checks one value both ways: writing it must give the listed bytes, and reading those bytes must
// give the value again with a clean status.
template <class T>
void ExpectBinary(T value, const Bytes& bytes)
{
    SCOPED_TRACE(::testing::PrintToString(value));
    EXPECT_EQ(Written(kBinOut, [&](zosStream& s) { s << value; }), bytes);
    Bytes copy = bytes;
    zosIMStream in(copy.data(), static_cast<uint32_t>(copy.size()), kBinIn);
    T back{};
    in >> back;
    EXPECT_EQ(in.GetStatus().GetCode(), 0);
    // Compares the whole variable in memory, not just the bytes that were stored. For an 8-byte
    // long, which takes four bytes on the stream, this also checks that the upper half is filled
    // correctly on reading.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0);
}

// A stream whose medium refuses every write.
class FailingStream : public zosStream {
public:
    explicit FailingStream(zpError& rError) : zosStream(rError, kBinOut) {}
    zpError SetPosition(uint32_t) override { return 0; }
    uint32_t GetPosition() override { return 0; }
    uint32_t RawRead(void*, uint32_t) override { return 0; }
    // Records the size of each write, including writes of zero bytes, and answers 144 for as long
    // as fails is set.
    zpError RawWrite(const void*, uint32_t count) override
    {
        attempts.push_back(count);
        return zpError(Error_t_t(fails ? 144 : 0));
    }
    // Puts an error on the stream without any write, so that a test can have good bytes in the
    // buffer and a failed status at once.
    void MarkFailed(Error_t_t code) { SetStatus(code, 1, false); }
    bool fails = true;
    // During output mPosition is the number of bytes still waiting in the buffer.
    uint32_t BufferedBytes() const { return mPosition; }
    std::vector<uint32_t> attempts;
};

} // namespace

TEST(ZosStreamBinary, EveryTypeIsBigEndianOnTheStream)
{
    ExpectBinary<char>('A', {0x41});
    ExpectBinary<signed char>(-1, {0xFF});
    ExpectBinary<unsigned char>(0x80, {0x80});
    ExpectBinary<short>(-2, {0xFF, 0xFE});
    ExpectBinary<unsigned short>(0x1234, {0x12, 0x34});
    ExpectBinary<int>(-2, {0xFF, 0xFF, 0xFF, 0xFE});
    ExpectBinary<unsigned int>(0x11223344u, {0x11, 0x22, 0x33, 0x44});
    // A long is stored in four bytes, although it has eight in memory here.
    ExpectBinary<long>(-2L, {0xFF, 0xFF, 0xFF, 0xFE});
    ExpectBinary<unsigned long>(0x89ABCDEFul, {0x89, 0xAB, 0xCD, 0xEF});
    ExpectBinary<long long>(-2LL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
    ExpectBinary<unsigned long long>(0x0102030405060708ull, {1, 2, 3, 4, 5, 6, 7, 8});
    // -1.5 has the sign bit set, the exponent field 127 and the fraction one half, which gives
    // 0xBFC00000.
    ExpectBinary<float>(-1.5f, {0xBF, 0xC0, 0x00, 0x00});
    ExpectBinary<double>(1.0, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0});
}

TEST(ZosStreamBinary, LongKeepsFourBytesAndItsLow32Bits)
{
    static_assert(sizeof(long) == 8, "the point of this test is an 8-byte long");
    // The long long keeps all eight bytes. The long 0x1122334455 loses its top byte 0x11 and
    // leaves 22 33 44 55.
    EXPECT_EQ(Written(kBinOut, [](zosStream& s) { s << 0x123456789ALL << 0x1122334455L; }),
              (Bytes{0, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x22, 0x33, 0x44, 0x55}));
    Bytes bytes{0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    zosIMStream in(bytes.data(), 8, kBinIn);
    long signedValue = 0;
    unsigned long unsignedValue = 0;
    in >> signedValue >> unsignedValue;
    // The signed value is widened with its sign, so 80 00 00 00 becomes -2147483648. The unsigned
    // one is filled with zeros and stays 4294967295.
    EXPECT_EQ(signedValue, -2147483647L - 1);
    EXPECT_EQ(unsignedValue, 0xFFFFFFFFul);
}

TEST(ZosStreamBinary, TextAndRawBlocksGoAsTheyAre)
{
    uint8_t raw[3] = {9, 8, 7};
    zosRawBlock block{3, raw};
    // Neither a length nor a terminator is written: two characters and three raw bytes give
    // exactly five bytes.
    EXPECT_EQ(Written(kBinOut, [&](zosStream& s) { s << "ab" << block; }), (Bytes{'a', 'b', 9, 8, 7}));
}

TEST(ZosStreamBinary, ValueCutShortIsAnErrorAndLeavesTheVariable)
{
    Bytes bytes{0x12, 0x34};
    zosIMStream in(bytes.data(), 2, kBinIn);
    int value = 77;
    in >> value;
    // Two of the four bytes are there. A value cut in the middle has its own code, apart from the
    // 146 of a read that finds nothing left.
    EXPECT_EQ(in.GetStatus().GetCode(), zosStream::kTruncatedValue);
    EXPECT_EQ(value, 77);
}

TEST(ZosStreamBinary, ReadAfterTheEndChangesNothing)
{
    Bytes bytes{0x12, 0x34};
    zosIMStream in(bytes.data(), 2, kBinIn);
    unsigned short first = 0;
    in >> first;
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(in.GetStatus().GetCode(), 0); // memory streams: no eager end
    unsigned short second = 5;
    in >> second;
    EXPECT_EQ(in.GetStatus().GetCode(), 146); // nothing at all was left: the plain end
    EXPECT_EQ(second, 5);
    int third = 6;
    in >> third;
    EXPECT_EQ(third, 6);
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
}

TEST(ZosStreamBinary, RawBlockInTextModeIsError30)
{
    zpError error(0);
    zosOMStream out(error, 16, kTextOut);
    uint8_t raw[1] = {1};
    out << zosRawBlock{1, raw};
    // A raw block has no text form, so a text stream refuses it.
    EXPECT_EQ(out.GetStatus().GetCode(), 30);
}

TEST(ZosStreamBinary, RawBlockReadDeliversWhatIsThere)
{
    Bytes bytes{1, 2, 3};
    zosIMStream in(bytes.data(), 3, kBinIn);
    uint8_t first = 0;
    in >> first;
    uint8_t dest[8] = {};
    zosRawBlock block{8, dest};
    in >> block;
    // The length is both request and result: eight bytes are asked for and two are left after the
    // first read. Unlike a number, a short block is delivered as far as it goes.
    EXPECT_EQ(block.length, 2u);
    EXPECT_EQ(dest[0], 2);
    EXPECT_EQ(dest[1], 3);
}

TEST(ZosStreamText, WritesBareDecimals)
{
    // Nothing is put between values, so 12 and 34 run together. A caller who wants to read them
    // back has to write a separator. Floating-point values always get six decimals.
    EXPECT_EQ(Text(Written(kTextOut, [](zosStream& s) { s << 12 << 34; })), "1234");
    EXPECT_EQ(Text(Written(kTextOut, [](zosStream& s) { s << short(-5) << "\n" << 7u << 'x' << 1.5; })),
              "-5\n7x1.500000");
    EXPECT_EQ(Text(Written(kTextOut, [](zosStream& s) { s << -9000000000LL << ' ' << 18000000000ULL; })),
              "-9000000000 18000000000");
    // The largest double needs far more than the 80-character token area.
    EXPECT_EQ(Text(Written(kTextOut, [](zosStream& s) { s << 1e300; })).size(), 308u);
}

TEST(ZosStreamText, ScansNumbersWithoutSkippingAnything)
{
    // One scan: the text, the type to read, the value and status expected, and the characters that
    // must still be unread afterwards.
    struct Case {
        const char* text;
        const char* kind;
        double value;
        Error_t_t status;
        const char* rest;
    };
    // A lone "-" is consumed before the missing digit is noticed, while "x1", "+5" and a leading
    // blank stay in the stream. Failed scans store 0. Exponents are not read, so "1e5" stops at
    // the 'e'. Too large an int is held at 2147483647 without an error, but an unsigned short
    // keeps its low 16 bits: 70000 becomes 4464.
    const Case cases[] = {
        {"1234", "int", 1234, 0, ""},
        {"-", "int", 0, 114, ""},
        {"x1", "int", 0, 114, "x1"},
        {"-5", "uint", 0, 114, "-5"},
        {"+5", "int", 0, 114, "+5"},
        {"-.5x", "double", -0.5, 0, "x"},
        {"1e5", "double", 1, 0, "e5"},
        {" 7", "int", 0, 114, " 7"},
        {"99999999999", "int", 2147483647, 0, ""},
        {"70000", "ushort", 70000 & 0xFFFF, 0, ""},
        {"2.5", "float", 2.5, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        zosIMStream in(text.data(), static_cast<uint32_t>(text.size()), kTextIn);
        double value = -1;
        std::string kind = c.kind;
        if (kind == "int") {
            // Starts at -1 so that the 0 stored by a failed scan can be told from a variable left
            // alone.
            int v = -1;
            in >> v;
            value = v;
        } else if (kind == "uint") {
            unsigned int v = 0;
            in >> v;
            value = v;
        } else if (kind == "ushort") {
            unsigned short v = 0;
            in >> v;
            value = v;
        } else if (kind == "float") {
            float v = 0;
            in >> v;
            value = v;
        } else {
            in >> value;
        }
        EXPECT_EQ(value, c.value);
        Error_t_t status = in.GetStatus().GetCode();
        // A number that runs up to the end of the text may leave 146, the plain end, behind. That
        // is no scan failure here and counts as 0.
        EXPECT_EQ(status == 146 ? 0 : status, c.status);
        EXPECT_EQ(text.substr(in.GetPosition()), c.rest);
    }
}

TEST(ZosStreamText, LeavesTheEndingCharacterInTheStream)
{
    std::string text = "-.5x|12|-5";
    zosIMStream in(text.data(), static_cast<uint32_t>(text.size()), kTextIn);
    double d = 0;
    in >> d;
    EXPECT_EQ(d, -0.5);
    EXPECT_EQ(in.GetByte(), 'x');
    EXPECT_EQ(in.GetByte(), '|');
    int i = 0;
    in >> i;
    EXPECT_EQ(i, 12);
    EXPECT_EQ(in.GetByte(), '|');
    unsigned int u = 3;
    in >> u;
    EXPECT_EQ(in.GetStatus().GetCode(), 114);
    EXPECT_EQ(u, 0u);
    // "-.5x" takes offsets 0 to 3, the bars are at 4 and 7 and "12" is at 5 and 6, so 8 is the
    // start of "-5". The unsigned scan refused the minus sign without consuming it.
    EXPECT_EQ(in.GetPosition(), 8u); // "-5" is still there
}

TEST(ZosStreamText, TokenOf80DigitsIsError115)
{
    std::string text(85, '7');
    zosIMStream in(text.data(), 85, kTextIn);
    long long value = 0;
    in >> value;
    // The scan takes 79 digits and then gives up, leaving six of the 85 unread. The value is still
    // stored, held at the largest long long.
    EXPECT_EQ(in.GetStatus().GetCode(), 115);
    EXPECT_EQ(value, INT64_MAX);
    EXPECT_EQ(in.GetPosition(), 79u);
}

TEST(ZosStreamText, ReadsBackWhatItWrites)
{
    Bytes bytes = Written(kTextOut, [](zosStream& s) { s << -42 << "\n" << 4000000000u << "\n" << 0.25 << "\n"; });
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), kTextIn);
    int a = 0;
    unsigned int b = 0;
    double c = 0;
    in >> a;
    // The scan leaves the newline in the stream and does not skip blanks, so without this the next
    // number would start at the newline and fail with 114.
    in.SkipLine();
    in >> b;
    in.SkipLine();
    in >> c;
    EXPECT_EQ(a, -42);
    EXPECT_EQ(b, 4000000000u);
    // 0.25 is written as "0.250000" and is exact in binary, so a plain comparison works.
    EXPECT_EQ(c, 0.25);
}

TEST(ZosStreamLines, ReadLineCutsAndConsumes)
{
    std::string text = "hello world\r\nnext\nlast";
    zosIMStream in(text.data(), static_cast<uint32_t>(text.size()), kTextIn);
    char line[6];
    // Six bytes hold five characters and the terminator. The rest of the line, " world", is
    // consumed and lost, so the next call starts after the CR.
    EXPECT_EQ(in.ReadLine(line, sizeof line), 5u);
    EXPECT_STREQ(line, "hello");
    // CR ended the line; the LF is an empty line of its own.
    EXPECT_EQ(in.ReadLine(line, sizeof line), 0u);
    EXPECT_STREQ(line, "");
    char one[1] = {'z'};
    // A size of 1 stores only the terminator, yet the whole line "next" is consumed.
    EXPECT_EQ(in.ReadLine(one, 1), 0u);
    EXPECT_EQ(one[0], '\0');
    char none[1] = {'z'};
    EXPECT_EQ(in.ReadLine(none, 0), 0u);
    EXPECT_EQ(none[0], 'z');
    EXPECT_EQ(in.ReadLine(line, sizeof line), 0u); // that consumed "last" with destSize 0
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
}

TEST(ZosStreamLines, LastLineWithoutEndKeepsNoStrayByte)
{
    std::string text = "ab";
    zosIMStream in(text.data(), 2, kTextIn);
    char line[8];
    // The end of the data closes the line as a line end would, and the end marker is not counted
    // or stored as a character.
    EXPECT_EQ(in.ReadLine(line, sizeof line), 2u);
    EXPECT_STREQ(line, "ab");
}

TEST(ZosStreamBuffer, FailedDrainIs107AndDropsTheBytes)
{
    zpError error(0);
    FailingStream stream(error);
    ASSERT_TRUE(error.IsOK());
    // The two ints only fill the buffer with eight bytes; the medium sees nothing until the Flush.
    stream << 1 << 2;
    stream.Flush();
    EXPECT_EQ(stream.GetStatus().GetCode(), 107);
    EXPECT_EQ(stream.BufferedBytes(), 0u);
    // The insertions of a failed stream add nothing; its drain still runs.
    stream << 3;
    stream.Flush();
    // The 8 is the two ints in one write. The 0 is the second drain: the first eight bytes were
    // dropped, not kept for another try, and the 3 was never buffered.
    EXPECT_EQ(stream.attempts, (std::vector<uint32_t>{8, 0}));
    EXPECT_EQ(stream.GetStatus().GetCode(), 107);
}

TEST(ZosStreamBuffer, DrainWritesTheBytesAfterAnEarlierError)
{
    zpError error(0);
    FailingStream stream(error);
    stream.fails = false;
    stream << 1;
    stream.MarkFailed(103);
    stream.Flush();
    EXPECT_EQ(stream.attempts, (std::vector<uint32_t>{4}));
    // The write succeeds, but the earlier error stays: a good drain does not clear the status.
    EXPECT_EQ(stream.GetStatus().GetCode(), 103);
}

TEST(ZosStreamBuffer, ModeWithoutBitsDoesNothingButBytes)
{
    zpError error(0);
    zosOMStream out(error, 16, 0);
    // With neither text nor binary set, the number and the string write nothing. Only the single
    // character goes out, as one byte.
    out << 5 << "x" << 'c';
    out.Flush();
    EXPECT_EQ(out.GetTarget()->GetLength(), 1u);
    // The output and buffer bits are added by the constructor; the caller passed 0.
    EXPECT_EQ(out.GetMode(), zosStream::kOutput | zosStream::kOwnsBuffer | zosStream::kExternalBuffer);
}

TEST(ZosStreamBuffer, ConstructedAfterAnErrorIsInert)
{
    zpError error(Error_t_t(9));
    FailingStream stream(error);
    stream << 1;
    stream.Flush();
    // Flush does not reach the medium at all here, unlike on a stream that failed later, where a
    // drain of zero bytes still runs.
    EXPECT_TRUE(stream.attempts.empty());
    EXPECT_NE(stream.GetStatus().GetCode(), 0);
}

TEST(ZosStreamStd, CopiesToAndFromStandardStreams)
{
    // The length is given because the text has a zero byte inside and would otherwise end after
    // "abc".
    std::istringstream source(std::string("abc\0def", 7));
    zpError error(0);
    zosOMStream out(error, 4, kBinOut);
    out << source;
    // No Flush is needed after this copy: all seven bytes are in the target already, which has
    // grown past its starting size of 4.
    EXPECT_EQ(out.GetTarget()->GetLength(), 7u);
    // The caller owns the new input stream, so it goes straight into a unique_ptr.
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    ASSERT_NE(in, nullptr);
    std::ostringstream sink;
    *in >> sink;
    EXPECT_EQ(sink.str(), std::string("abc\0def", 7));
}

TEST(ZosStreamName, OnlyFilesHaveNames)
{
    zpError error(0);
    zosOMStream out(error, 4, kBinOut);
    zpString name;
    EXPECT_EQ(out.GetName(name).GetCode(), 4);
}

TEST(ZosStreamDamage, ArbitraryBytesGiveCodedStatusesOnly)
{
    // Every reader meets damaged input with a code, never an overrun (run under ASan).
    uint32_t seed = 12345;
    // The seed is fixed and the arithmetic wraps at 32 bits, so every run makes the same bytes and
    // a failing round can be repeated. The upper half is used because the low bits of such a
    // generator repeat after short periods.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const char alphabet[] = "0123456789-+.e \n\rx";
    for (int round = 0; round < 3000; ++round) {
        // Gives 0 to 39 bytes, so empty input is tried as well.
        std::vector<uint8_t> bytes(next() % 40);
        // Even rounds read text made of digits, signs, blanks and line ends, so scans often get
        // past the first character. Odd rounds read arbitrary bytes in binary form.
        bool text = round % 2 == 0;
        for (uint8_t& b : bytes)
            b = text ? static_cast<uint8_t>(alphabet[next() % (sizeof alphabet - 1)]) : static_cast<uint8_t>(next());
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), text ? kTextIn : kBinIn);
        // Makes at most 12 reads and stops at the first status other than 0.
        for (int step = 0; step < 12 && in.GetStatus().GetCode() == 0; ++step) {
            switch (next() % 7) {
            case 0: { int v; in >> v; break; }
            case 1: { double v; in >> v; break; }
            case 2: { unsigned short v; in >> v; break; }
            case 3: { long long v; in >> v; break; }
            case 4: { char line[5]; in.ReadLine(line, sizeof line); break; }
            case 5: { uint8_t raw[7]; zosRawBlock block{7, raw}; in >> block; EXPECT_LE(block.length, 7u); break; }
            default: { float v; in >> v; break; }
            }
        }
        Error_t_t code = in.GetStatus().GetCode();
        // The 30 comes from a raw block read in a text round.
        EXPECT_TRUE(code == 0 || code == 30 || code == 114 || code == 115 || code == 120 || code == 146) << code;
    }
}
