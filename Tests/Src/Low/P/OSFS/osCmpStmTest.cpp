// Compressed streams and the file compression functions: the record layout
// on disk, both byte orders on reading, damaged records, failures of the
// stream underneath, and whole files and streams back byte-exact.
#include "Src/Low/P/OSFS/osCmpStm.h"
#include "Src/Low/P/OSFS/osCompressionStream.h"
#include "Src/Low/P/OSFS/osFCmprs.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osCx.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// A fixed seed makes the bytes the same on each run, and keeping the low eight bits of each
// generator output leaves nothing for the compressor to shorten, so records built from this come
// out stored.
std::string Noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Repeats one phrase around a number taken from the current length, which compresses well without
// being a single repeated run. The first pieces carry 0, 22 and 45. Every shorter result is a
// prefix of a longer one, so Text(10) is "employer E".
std::string Text(size_t n)
{
    std::string s;
    while (s.size() < n)
        s += "employer EIN " + std::to_string(s.size() % 977) + " wages; ";
    s.resize(n);
    return s;
}

// Puts a record's length field together from its least significant byte up: 05 00 00 00 gives 5,
// E8 FD 00 00 gives 65000. The inner cast to uint8_t stops a byte of 0x80 or more from being
// sign-extended over the higher bits. The caller must make sure four bytes exist from the given
// offset.
uint32_t LE32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + k])) << (8 * k);
    return v;
}

// Each test gets its own fixture object, and so its own scratch directory object; file names need
// to be distinct only within a test.
class CompressedStreamTest : public ::testing::Test {
protected:
    zosPath PathOf(const std::string& leaf) const
    {
        zpError e(0);
        zosPath p(e, dir.Name(leaf).c_str());
        return p;
    }
    // Returns the open error if there is one, otherwise the status of Close. The status after the
    // insertion is not looked at here, because data can wait in the stream until Close and a
    // failure may first show there.
    zpError WriteFile(const std::string& leaf, const std::string& bytes)
    {
        zpError e(0);
        zosCompressedOFStream out(e, PathOf(leaf));
        if (e.IsError())
            return e;
        // The block type holds a non-const pointer for both directions, hence the cast; here it is
        // only the source of a write.
        zosRawBlock block{static_cast<uint32_t>(bytes.size()), const_cast<char*>(bytes.data())};
        if (!bytes.empty())
            out << block;
        return out.Close();
    }
    // Everything the file expands to, and the status at the end.
    std::string ReadFile(const std::string& leaf, zpError& status)
    {
        // The chunk is larger than a 65000-byte record, so one extraction has to carry on across a
        // record boundary. The extraction sets block.length to the count it delivered, and that
        // count is appended even when the same read ended the stream: a 65001-byte file arrives
        // whole in one read that already leaves status 146.
        zpError e(0);
        zosCompressedIFStream in(e, PathOf(leaf));
        std::string got;
        std::vector<char> chunk(70000);
        while (in.GetStatus().IsOK()) {
            zosRawBlock block{static_cast<uint32_t>(chunk.size()), chunk.data()};
            in >> block;
            got.append(chunk.data(), block.length);
        }
        status = in.GetStatus();
        return got;
    }

    ScratchDir dir;
};

} // namespace

TEST_F(CompressedStreamTest, NothingWrittenIsAnEmptyFile)
{
    ASSERT_TRUE(WriteFile("empty.cx", "").IsOK());
    EXPECT_TRUE(dir.Exists("empty.cx"));
    EXPECT_EQ(dir.Read("empty.cx"), "") << "not even the byte-order byte";
    zpError e(0);
    // Code 146 is the end-of-data status, and it is expected from the constructor itself, before
    // any extraction: opening already tries to read.
    zosCompressedIFStream in(e, PathOf("empty.cx"));
    EXPECT_EQ(e.GetCode(), 146);
}

TEST_F(CompressedStreamTest, RecordLayout)
{
    // 65001 compressible bytes: a compressed record of 65000, a stored one of 1.
    const std::string plain = Text(65001);
    ASSERT_TRUE(WriteFile("two.cx", plain).IsOK());
    const std::string file = dir.Read("two.cx");
    // A compressed record needs the byte-order byte, a marker, four length bytes and two check
    // bytes, so its packed data starts at offset 8. Without this guard the indexing below could
    // run past the end.
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(file[0], '\0') << "writers write byte order 0";
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 240);
    const uint32_t n = LE32(file, 2);
    const uint16_t check = static_cast<uint16_t>(static_cast<uint8_t>(file[6]) | static_cast<uint8_t>(file[7]) << 8);
    // The check value covers the 65000 plain bytes, not the packed ones, so it can only be
    // verified after expansion.
    EXPECT_EQ(check, CxCrc16(plain.data(), 65000)) << "least significant byte first";
    const size_t second = 8 + n;
    // A stored record has no check bytes: one marker, four length bytes and the single data byte
    // make 6.
    ASSERT_EQ(file.size(), second + 6);
    // The explicit count of 5 is needed because the literal contains zero bytes; without it the
    // string would end after the second byte.
    EXPECT_EQ(file.substr(second), std::string("\x0F\x01\0\0\0", 5) + plain.back());
    zpError status;
    EXPECT_EQ(ReadFile("two.cx", status), plain);
    EXPECT_EQ(status.GetCode(), 146);

    // Incompressible data goes out stored.
    const std::string noise = Noise(70000, 1);
    ASSERT_TRUE(WriteFile("noise.cx", noise).IsOK());
    const std::string stored = dir.Read("noise.cx");
    EXPECT_EQ(static_cast<uint8_t>(stored[1]), 15);
    EXPECT_EQ(LE32(stored, 2), 65000u);
    // The byte-order byte appears once per file, not per record: 1 + 5 + 65000 + 5 + 5000 = 70011.
    EXPECT_EQ(stored.size(), 1 + 5 + 65000 + 5 + 5000u);
    EXPECT_EQ(ReadFile("noise.cx", status), noise);
}

TEST_F(CompressedStreamTest, MostSignificantFirstFilesRead)
{
    // Byte-order byte 1: a stored record "abc", then a compressed one.
    const std::string text = Text(500);
    std::vector<uint8_t> packed(65300), work(kCxDefaultWork);
    const uint16_t n = CxCompress(4, packed.data(), 65000, text.data(), 500, work.data(), kCxDefaultWork);
    // Guarantees that the hand-built record really is shorter than its text, and that its length
    // fits in the two low bytes written below.
    ASSERT_LT(n, 500);
    const uint16_t check = CxCrc16(text.data(), 500);
    // "abc" is added separately because a, b and c are hex digits, and written straight after \x03
    // they would be taken into the escape. The six bytes are the byte order, the stored marker and
    // the length 3, most significant byte first.
    std::string file = std::string("\x01\x0F\0\0\0\x03", 6) + "abc";
    // The expression starts with a std::string, so each char is appended rather than summed as an
    // integer. The two zero bytes are the upper half of the length; a packed size of 300 would
    // give 00 00 01 2C. The check value follows in the same byte order.
    file += std::string("\xF0\0\0", 3) + static_cast<char>(n >> 8) + static_cast<char>(n) +
            static_cast<char>(check >> 8) + static_cast<char>(check);
    file.append(reinterpret_cast<const char*>(packed.data()), n);
    dir.Write("be.cx", file);
    zpError status;
    EXPECT_EQ(ReadFile("be.cx", status), "abc" + text);
    EXPECT_EQ(status.GetCode(), 146);
}

TEST_F(CompressedStreamTest, DamagedFiles)
{
    const std::string plain = Text(20000);
    ASSERT_TRUE(WriteFile("good.cx", plain).IsOK());
    const std::string good = dir.Read("good.cx");
    // Every case must end in 120. E9 FD 00 00 is 65001, one past the record limit; the stored case
    // supplies all 65001 bytes, so it is the limit and not a shortage that trips. The short stored
    // record promises 5 bytes and holds 2, and the last case keeps only two of the four length
    // bytes.
    const struct {
        const char* what;
        std::string bytes;
        Error_t_t code;
    } cases[] = {
        {"unknown marker", std::string("\0\x33\x01\0\0\0x", 7), 120},
        {"stored longer than the room", std::string("\0\x0F\xE9\xFD\0\0", 6) + std::string(65001, 'x'), 120},
        {"stored record cut short", std::string("\0\x0F\x05\0\0\0ab", 8), 120},
        {"compressed longer than 65000", std::string("\0\xF0\xE9\xFD\0\0\0\0", 8), 120},
        {"compressed record cut short", good.substr(0, good.size() - 4), 120},
        {"length cut short", good.substr(0, 4), 120},
    };
    for (const auto& c : cases) {
        dir.Write("bad.cx", c.bytes);
        zpError status;
        ReadFile("bad.cx", status);
        EXPECT_EQ(status.GetCode(), c.code) << c.what;
    }
    // Starting at 8 leaves the byte order, marker, length and check bytes intact, so only packed
    // data is damaged, one bit in every seventh byte. A flip may go unreported only if the
    // expanded text is still exactly right; wrong bytes with a normal end fail the test.
    for (size_t at = 8; at < good.size(); at += 7) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        dir.Write("flip.cx", damaged);
        zpError status;
        const std::string got = ReadFile("flip.cx", status);
        const Error_t_t code = status.GetCode();
        EXPECT_TRUE(code == 155 || code == 157 || (code == 146 && got == plain)) << "byte " << at << ": " << code;
    }
}

TEST_F(CompressedStreamTest, NoPositioningNoWrongDirection)
{
    ASSERT_TRUE(WriteFile("p.cx", Text(100)).IsOK());
    zpError e(0);
    zosCompressedIFStream in(e, PathOf("p.cx"));
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(in.GetPosition(), 0u);
    EXPECT_EQ(in.SetPosition(10).GetCode(), 4);
    EXPECT_EQ(in.RawWrite("x", 1).GetCode(), 30);
    zosCompressedOFStream out(e, PathOf("q.cx"));
    // Position 0 is refused too, although it is where GetPosition reports the stream to be.
    EXPECT_EQ(out.SetPosition(0).GetCode(), 4);
    char c;
    // RawRead returns a byte count, not an error, so the wrong direction shows as 0 here and the
    // reason has to be fetched from GetStatus.
    EXPECT_EQ(out.RawRead(&c, 1), 0u);
    EXPECT_EQ(out.GetStatus().GetCode(), 30);
    zpError missing(0);
    zosCompressedIFStream none(missing, PathOf("missing.cx"));
    EXPECT_TRUE(missing.IsError());
}

TEST_F(CompressedStreamTest, CompressionStreamOverMemory)
{
    const std::string plain = Text(150000);
    zpError e(0);
    zosOMStream memory(e, 4096, zosStream::kBinary);
    {
        // The direction comes from the stream underneath: over an output stream this one packs,
        // over an input stream, further down, the same class unpacks. The inner scope ends it
        // before the memory is examined.
        zosCompressionStream packing(e, memory);
        ASSERT_TRUE(e.IsOK());
        EXPECT_EQ(packing.GetMode(), memory.GetMode() | zosStream::kOwnsBuffer);
        zosRawBlock block{static_cast<uint32_t>(plain.size()), const_cast<char*>(plain.data())};
        packing << block;
        ASSERT_TRUE(packing.Close().IsOK());
    }
    // The memory stream is flushed before its target is taken, so that the buffer's length covers
    // everything packed.
    memory.Flush();
    zosExpandableBuffer* bytes = memory.GetTarget();
    ASSERT_NE(bytes, nullptr);
    EXPECT_LT(bytes->GetLength(), plain.size() / 2);

    // This reads straight from the buffer owned by the output stream above, which therefore has to
    // stay alive and unchanged until the unpacking is done.
    zosIMStream in(bytes->GetData(), bytes->GetLength(), zosStream::kBinary);
    zosCompressionStream unpacking(e, in);
    ASSERT_TRUE(e.IsOK());
    // The borrowed-block bit of the memory stream comes along.
    EXPECT_EQ(unpacking.GetMode(), in.GetMode() | zosStream::kOwnsBuffer);
    EXPECT_NE(unpacking.GetMode() & zosStream::kExternalBuffer, 0u);
    std::string got(plain.size(), '\0');
    zosRawBlock block{static_cast<uint32_t>(got.size()), got.data()};
    unpacking >> block;
    EXPECT_EQ(block.length, plain.size());
    EXPECT_EQ(got, plain);
    // Still 0 after 150000 bytes were delivered: the position does not follow the data.
    EXPECT_EQ(unpacking.GetPosition(), 0u);

    // A record cut short names the stream underneath.
    std::string cut(reinterpret_cast<const char*>(bytes->GetData()), 40);
    zosIMStream shortIn(cut.data(), static_cast<uint32_t>(cut.size()), zosStream::kBinary);
    zpError shortError(0);
    zosCompressionStream failing(shortError, shortIn);
    EXPECT_EQ(shortError.GetCode(), 120);
    std::ostringstream printed;
    shortError.Print(printed, "\n");
    EXPECT_NE(printed.str().find("zosCompressionStream::RawRead nRead!=length, nRead="), std::string::npos)
        << printed.str();
    EXPECT_NE(printed.str().find("fFileName=(memory stream)"), std::string::npos);
}

TEST_F(CompressedStreamTest, ByteReadsAcrossRecords)
{
    // A short record between full ones: every refill takes a whole record,
    // whatever the one before it held.
    const std::string first = Text(10), second = Text(65000);
    zpError e(0);
    {
        zosCompressedOFStream out(e, PathOf("bytes.cx"));
        zosRawBlock a{10, const_cast<char*>(first.data())};
        out << a;
        // Flushing ends the record early; otherwise the 10 bytes would share a record with the
        // start of the next block.
        out.Flush(); // a record of 10 bytes
        zosRawBlock b{65000, const_cast<char*>(second.data())};
        out << b;
        ASSERT_TRUE(out.Close().IsOK());
    }
    zosCompressedIFStream in(e, PathOf("bytes.cx"));
    std::string got;
    unsigned char c;
    while (in.GetStatus().IsOK()) {
        in >> c;
        // Reading the final byte may already set the end status, so that byte is accepted by
        // count: with 65009 bytes collected, the next one is number 65010 and is kept whatever the
        // status. If the status were still good then, one more read would end the loop and its
        // byte would be dropped, as 65011 is not the total.
        if (in.GetStatus().GetCode() == 0 || got.size() + 1 == first.size() + second.size())
            got.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(in.GetStatus().GetCode(), 146);
    EXPECT_EQ(got, first + second);
}

TEST_F(CompressedStreamTest, FailureUnderneathIsReported)
{
    zpError e(0);
    zosOMStream limited(e, 64, 100, zosStream::kBinary); // takes at most 100 bytes
    ASSERT_TRUE(e.IsOK());
    zosCompressionStream packing(e, limited);
    const std::string noise = Noise(5000, 2);
    zosRawBlock block{5000, const_cast<char*>(noise.data())};
    // 5000 bytes are less than one record, so they can wait in the stream until Close, which then
    // has to fit a stored record of 5005 bytes into the 100 allowed.
    packing << block;
    EXPECT_TRUE(packing.Close().IsError()) << "the last record did not fit";
    EXPECT_TRUE(packing.Close().IsError()) << "and stays reported";
}

TEST_F(CompressedStreamTest, FilesCompressAndExpandBackExactly)
{
    // The sizes sit on the record edges: none, one byte, exactly one record, one byte more, and
    // four records (3 x 65000 + 5000). Odd sizes use noise and even ones text, so both stored and
    // compressed records make the round trip.
    for (size_t n : {size_t{0}, size_t{1}, size_t{65000}, size_t{65001}, size_t{200000}}) {
        const std::string plain = n % 2 ? Noise(n, 7) : Text(n);
        dir.Write("plain", plain);
        ASSERT_TRUE(zosCompressFile(dir.Name("plain").c_str(), dir.Name("packed").c_str()).IsOK()) << n;
        if (n == 0) {
            EXPECT_EQ(dir.Read("packed"), "") << "an empty source gives an empty target";
        }
        if (n == 65000) {
            EXPECT_EQ(dir.Read("packed").size(), 8 + LE32(dir.Read("packed"), 2)) << "one record";
        }
        ASSERT_TRUE(zosDecompressFile(dir.Name("packed").c_str(), dir.Name("back").c_str()).IsOK()) << n;
        EXPECT_EQ(dir.Read("back"), plain) << n;
    }
    EXPECT_TRUE(zosCompressFile(dir.Name("missing").c_str(), dir.Name("out").c_str()).IsError());
    // A valid byte order followed by a marker that is neither 15 nor 240.
    dir.Write("junk", std::string("\0\x77", 2));
    EXPECT_EQ(zosDecompressFile(dir.Name("junk").c_str(), dir.Name("out").c_str()).GetCode(), 120);
    // A target that cannot be created is the file layer's cannot-open.
    EXPECT_EQ(zosCompressFile(dir.Name("plain").c_str(), dir.Name("no/such/folder/out").c_str()).GetCode(), 113);
    // Both sources are left from the loop's last round and are good, so the 113 can only come from
    // the target.
    EXPECT_EQ(zosDecompressFile(dir.Name("packed").c_str(), dir.Name("no/such/folder/out").c_str()).GetCode(), 113);
}

TEST_F(CompressedStreamTest, ADamagedSourceLeavesTheTargetAsItWas)
{
    // Two records: the second is cut short, after the first expanded fine.
    const std::string plain = Noise(70000, 3);
    dir.Write("plain", plain);
    ASSERT_TRUE(zosCompressFile(dir.Name("plain").c_str(), dir.Name("packed").c_str()).IsOK());
    const std::string packed = dir.Read("packed");
    // Noise is stored as records of 65000 and 5000 bytes, so the cut leaves the second one
    // promising 5000 and holding 4990.
    dir.Write("cut", packed.substr(0, packed.size() - 10));
    dir.Write("back", "earlier contents");
    const zpError e = zosDecompressFile(dir.Name("cut").c_str(), dir.Name("back").c_str());
    EXPECT_EQ(e.GetCode(), 120);
    EXPECT_EQ(dir.Read("back"), "earlier contents");
    EXPECT_TRUE(zosDecompressFile(dir.Name("cut").c_str(), dir.Name("never").c_str()).IsError());
    EXPECT_FALSE(dir.Exists("never")) << "nothing is made for a source that fails";
    // A good source replaces the target whole.
    ASSERT_TRUE(zosDecompressFile(dir.Name("packed").c_str(), dir.Name("back").c_str()).IsOK());
    EXPECT_EQ(dir.Read("back"), plain);
}

TEST_F(CompressedStreamTest, StreamsCompressAndExpandBackExactly)
{
    // 130001 is two full records and one byte, so the last record holds a single byte.
    for (size_t n : {size_t{0}, size_t{65000}, size_t{130001}}) {
        const std::string plain = Text(n);
        dir.Write("source", plain);
        zpError e(0);
        zosIFStream source(e, dir.Name("source").c_str(), zosStream::kBinary, zosFile::kShareNotRequested);
        zosOMStream packed(e, 4096, zosStream::kBinary);
        ASSERT_TRUE(zosCompressStreamToBuffer(source, packed).IsOK()) << n;
        packed.Flush();
        zosExpandableBuffer* bytes = packed.GetTarget();
        // With nothing written the memory stream may have no target at all, so a null buffer
        // counts as length 0.
        const uint32_t length = bytes != nullptr ? bytes->GetLength() : 0;
        if (n == 0) {
            EXPECT_EQ(length, 0u) << "an empty source gives an empty target";
        }
        zosIMStream in(length ? bytes->GetData() : nullptr, length, zosStream::kBinary);
        zosOMStream back(e, 4096, zosStream::kBinary);
        ASSERT_TRUE(zosDecompressStream(in, back).IsOK()) << n;
        // There is no Flush before this call, so the test also relies on zosDecompressStream
        // leaving all its output in the target.
        zosExpandableBuffer* out = back.GetTarget();
        std::string got;
        if (out != nullptr && out->GetLength() != 0)
            got.assign(reinterpret_cast<const char*>(out->GetData()), out->GetLength());
        EXPECT_EQ(got, plain) << n;
    }
}

// Scratch blocks go back to the thread for the next stream: streams alive at once,
// more of them than are kept, still each expand to their own bytes, written and
// read interleaved.
TEST_F(CompressedStreamTest, StreamsOpenTogetherKeepTheirOwnScratch)
{
    constexpr int kStreams = 7;
    std::vector<std::string> plain;
    // The compression streams refer to these memory streams. Holding them by pointer keeps their
    // addresses fixed as the vector grows, and declaring them first means they are destroyed after
    // the streams that use them.
    std::vector<std::unique_ptr<zosOMStream>> memory;
    std::vector<std::unique_ptr<zosCompressionStream>> packing;
    zpError e(0);
    for (int i = 0; i < kStreams; ++i) {
        // Each stream has its own seed and length, so bytes from another stream's scratch would
        // show up as a mismatch.
        plain.push_back(Noise(70000 + 1000 * i, 11 + i) + Text(5000));
        memory.push_back(std::make_unique<zosOMStream>(e, 4096, zosStream::kBinary));
        packing.push_back(std::make_unique<zosCompressionStream>(e, *memory.back()));
        ASSERT_TRUE(e.IsOK());
    }
    // The first half of every stream is written before the second half of any. For stream 0 that
    // is 37500 of 75000 bytes, less than a record, so each stream has unfinished data waiting
    // while the others write.
    for (size_t half : {size_t{0}, size_t{1}})
        for (int i = 0; i < kStreams; ++i) {
            const size_t from = half == 0 ? 0 : plain[i].size() / 2;
            const size_t to = half == 0 ? plain[i].size() / 2 : plain[i].size();
            zosRawBlock block{static_cast<uint32_t>(to - from), plain[i].data() + from};
            *packing[i] << block;
        }
    std::vector<std::unique_ptr<zosIMStream>> in;
    std::vector<std::unique_ptr<zosCompressionStream>> unpacking;
    for (int i = 0; i < kStreams; ++i) {
        ASSERT_TRUE(packing[i]->Close().IsOK()) << i;
        memory[i]->Flush();
        zosExpandableBuffer* bytes = memory[i]->GetTarget();
        ASSERT_NE(bytes, nullptr);
        in.push_back(std::make_unique<zosIMStream>(bytes->GetData(), bytes->GetLength(), zosStream::kBinary));
        unpacking.push_back(std::make_unique<zosCompressionStream>(e, *in.back()));
        ASSERT_TRUE(e.IsOK());
    }
    std::vector<std::string> got(kStreams);
    for (int i = 0; i < kStreams; ++i)
        got[i].assign(plain[i].size(), '\0');
    // Reading alternates in the same way: after its first half each stream still has part of a
    // 65000-byte record left to deliver while the other six load theirs.
    for (size_t half : {size_t{0}, size_t{1}})
        for (int i = 0; i < kStreams; ++i) {
            const size_t from = half == 0 ? 0 : plain[i].size() / 2;
            const size_t to = half == 0 ? plain[i].size() / 2 : plain[i].size();
            zosRawBlock block{static_cast<uint32_t>(to - from), got[i].data() + from};
            *unpacking[i] >> block;
            EXPECT_EQ(block.length, to - from) << i;
        }
    for (int i = 0; i < kStreams; ++i)
        EXPECT_EQ(got[i], plain[i]) << i;
}
