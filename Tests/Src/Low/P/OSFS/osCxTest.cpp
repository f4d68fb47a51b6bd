// The Cx codec: check value, argument checks, exact bit layouts written by
// hand from the format description, round trips at every level, and corrupt
// input that must come back as 65535 without touching memory it should not.
#include "Src/Low/P/OSFS/osCx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A bit string written least significant bit first, the way the format reads.
class Bits {
public:
    Bits& Put(uint32_t value, unsigned count)
    {
        for (unsigned k = 0; k < count; ++k)
            Bit((value >> k) & 1);
        return *this;
    }
    // "0110": the bits in the order they are sent.
    Bits& Seq(const char* bits)
    {
        for (; *bits; ++bits)
            if (*bits == '0' || *bits == '1')
                Bit(*bits == '1');
        return *this;
    }
    // The universal code of the current format.
    Bits& Universal(unsigned v)
    {
        if (v == 0)
            return Bit(1);
        unsigned n = 1;
        while ((2u << n) - 2 < v)
            ++n;
        Bit(0);
        Put(0, n - 1);
        Bit(1);
        return Put(v - ((1u << n) - 1), n);
    }
    Bits& Bit(bool b)
    {
        if (mCount % 8 == 0)
            mBytes.push_back(0);
        if (b)
            mBytes.back() |= static_cast<uint8_t>(1u << (mCount % 8));
        ++mCount;
        return *this;
    }
    const Bytes& bytes() const { return mBytes; }

private:
    Bytes mBytes;
    size_t mCount = 0;
};

struct Work {
    std::vector<uint8_t> area = std::vector<uint8_t>(kCxDefaultWork);
    void* data() { return area.data(); }
};

Bytes Compress(int level, const Bytes& in, uint16_t& result)
{
    Work work;
    Bytes out(65300);
    result = CxCompress(static_cast<uint16_t>(level), out.data(), 65000, in.data(),
                        static_cast<uint16_t>(in.size()), work.data(), kCxDefaultWork);
    out.resize(CxIsError(result) ? 0 : result);
    return out;
}

// Expands into an area with a guard band behind outSize that must stay intact.
uint16_t Expand(const Bytes& in, uint16_t outSize, Bytes& out)
{
    Work work;
    Bytes area(static_cast<size_t>(outSize) + 64, 0xA5);
    const uint16_t r = CxExpand(area.data(), outSize, in.data(), static_cast<uint16_t>(in.size()),
                                work.data(), kCxDefaultWork);
    for (size_t k = outSize; k < area.size(); ++k)
        EXPECT_EQ(area[k], 0xA5) << "write behind the output at " << k;
    out.assign(area.begin(), area.begin() + (CxIsError(r) ? 0 : r));
    return r;
}

Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

// Words from a small vocabulary: many matches, skewed literals.
Bytes TextLike(size_t n, uint32_t seed)
{
    static const char* const kWords[] = {"payroll ", "form ", "W-2 ", "wages, ", "tips ",
                                         "federal ", "income ", "tax ", "withheld\n", "state ",
                                         "employer ", "EIN ", "box 12", "social security ",
                                         "Medicare ", "1099 "};
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        const char* w = kWords[rng() % 16];
        b.insert(b.end(), w, w + std::strlen(w));
        if (rng() % 7 == 0)
            b.push_back(static_cast<uint8_t>('0' + rng() % 10));
    }
    b.resize(n);
    return b;
}

// Fixed records of little-endian numbers with slowly varying fields.
Bytes BinaryLike(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b;
    uint32_t id = 1000;
    while (b.size() < n) {
        id += 1 + rng() % 3;
        const uint32_t fields[4] = {id, static_cast<uint32_t>(0x00010000u | (rng() % 4)),
                                    static_cast<uint32_t>(rng() % 256), 0};
        for (uint32_t f : fields)
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<uint8_t>(f >> (8 * k)));
    }
    b.resize(n);
    return b;
}

// Triples from a pool of 2000: above 5000 matches of length 3 with offsets
// all over the buffer, so the offset model (B) freezes mid-buffer.
Bytes ManyShortMatches(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes pool = RandomBytes(6000, seed + 1);
    Bytes b;
    while (b.size() < n) {
        const size_t k = 3 * (rng() % 2000);
        b.insert(b.end(), pool.begin() + k, pool.begin() + k + 3);
    }
    b.resize(n);
    return b;
}

// Slices of 3 to 300 bytes of an early pool among random bytes: matches of
// every length up to the longest, from offsets of up to the whole buffer.
Bytes FarAndLongMatches(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    const Bytes pool = RandomBytes(600, seed + 1);
    Bytes b(pool);
    while (b.size() < n) {
        const size_t length = 3 + rng() % 298;
        const size_t from = rng() % (pool.size() - length);
        b.insert(b.end(), pool.begin() + from, pool.begin() + from + length);
        for (uint32_t k = rng() % 40; k > 0; --k)
            b.push_back(static_cast<uint8_t>(rng()));
    }
    b.resize(n);
    return b;
}

// Literals with counts in a Fibonacci-like spread: the frozen literal model
// would be deeper than 16 levels without its halving.
Bytes SkewedLiterals(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> weight;
    uint32_t a = 1, c = 1;
    for (int k = 0; k < 24; ++k) {
        weight.push_back(a);
        const uint32_t t = a + c;
        a = c;
        c = t;
    }
    std::discrete_distribution<int> pick(weight.begin(), weight.end());
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(pick(rng) * 7 + rng() % 2);
    return b;
}

} // namespace

TEST(CxCrc16, KnownValues)
{
    EXPECT_EQ(CxCrc16("abc", 3), 0x1EE4);
    EXPECT_EQ(CxCrc16("abc\0\0", 5), 0x9DD6);
    EXPECT_EQ(CxCrc16("", 0), 0);
    EXPECT_EQ(CxCrc16(nullptr, 0), 0);
}

// Eight bytes at a time, and the carry-less folding of 16 and 64 bytes at a
// time where the processor has it, must give what the register gives bit by
// bit, at every length around their steps and from any start address.
TEST(CxCrc16, SlicedMatchesBitwiseAtEveryLengthAndAlignment)
{
    auto bitwise = [](const uint8_t* p, uint32_t n) {
        uint16_t reg = 0;
        for (uint32_t k = 0; k < n; ++k) {
            for (int b = 7; b >= 0; --b) {
                const bool top = reg & 0x8000;
                reg = static_cast<uint16_t>((reg << 1) | ((p[k] >> b) & 1));
                if (top)
                    reg ^= 0x1021;
            }
        }
        return reg;
    };
    std::mt19937 rng(7);
    Bytes data(300);
    for (auto& x : data)
        x = static_cast<uint8_t>(rng());
    for (uint32_t start = 0; start < 8; ++start)
        for (uint32_t n = 0; n <= 290; ++n)
            ASSERT_EQ(CxCrc16(data.data() + start, static_cast<uint16_t>(n)), bitwise(data.data() + start, n))
                << "start " << start << " length " << n;
    const Bytes ones(65535, 0xFF);
    EXPECT_EQ(CxCrc16(ones.data(), 65535), bitwise(ones.data(), 65535));
    Bytes noise(65000);
    for (auto& x : noise)
        x = static_cast<uint8_t>(rng());
    EXPECT_EQ(CxCrc16(noise.data(), 65000), bitwise(noise.data(), 65000));
    EXPECT_EQ(CxCrc16(noise.data() + 3, 64999 - 3), bitwise(noise.data() + 3, 64999 - 3));
}

TEST(CxCompress, ArgumentChecksInOrder)
{
    Work work;
    Bytes out(65300);
    struct Case {
        uint16_t level, limit, size, workSize, expected;
    } cases[] = {
        {4, 65000, 100, 18431, kCxErrWorkSize}, {4, 65000, 100, 65501, kCxErrWorkSize},
        {0, 65001, 100, 18431, kCxErrWorkSize}, // work checked first
        {4, 65001, 100, 18432, kCxErrSize},     {4, 65000, 65001, 18432, kCxErrSize},
        {0, 65001, 100, 18432, kCxErrSize},     // sizes before level
        {0, 65000, 100, 18432, kCxErrLevel},    {6, 65000, 100, 65500, kCxErrLevel},
    };
    for (const Case& c : cases) {
        Bytes big(65001, 'y');
        EXPECT_EQ(CxCompress(c.level, out.data(), c.limit, big.data(), c.size, work.data(), c.workSize),
                  c.expected)
            << "level " << c.level << " limit " << c.limit << " size " << c.size << " work " << c.workSize;
    }
}

TEST(CxCompress, TinyInputsAreNotCompressed)
{
    for (int level = 1; level <= 5; ++level) {
        Work work;
        Bytes out(16, 0xEE);
        const uint8_t in[2] = {'a', 'b'};
        EXPECT_EQ(CxCompress(static_cast<uint16_t>(level), out.data(), 16, in, 0, work.data(), kCxDefaultWork), 0);
        EXPECT_EQ(CxCompress(static_cast<uint16_t>(level), out.data(), 16, in, 1, work.data(), kCxDefaultWork), 1);
        EXPECT_EQ(out, Bytes(16, 0xEE)) << "nothing is written below 2 bytes";
        // Two literals and the end mark never beat two bytes.
        EXPECT_EQ(CxCompress(static_cast<uint16_t>(level), out.data(), 16, in, 2, work.data(), kCxDefaultWork), 2);
    }
}

TEST(CxCompress, NeverWritesPastTheLimit)
{
    const Bytes in = TextLike(20000, 3);
    for (int level = 1; level <= 5; ++level) {
        uint16_t full;
        const Bytes packed = Compress(level, in, full);
        ASSERT_LT(full, in.size());
        Work work;
        const uint16_t limit = static_cast<uint16_t>(full - 1);
        Bytes out(static_cast<size_t>(limit) + 400, 0x5A);
        EXPECT_EQ(CxCompress(static_cast<uint16_t>(level), out.data(), limit, in.data(),
                             static_cast<uint16_t>(in.size()), work.data(), kCxDefaultWork),
                  in.size())
            << "a result that does not fit is given up";
        for (size_t k = limit; k < out.size(); ++k)
            ASSERT_EQ(out[k], 0x5A) << "level " << level << " wrote behind its limit at " << k;
    }
}

// "0123456789" twice: ten literals, one match of 8 at distance 10, the last two
// bytes as literals, the end mark. Mode 1 codes the same ranks here, since the
// rank list is still in its initial order when each value is sent.
TEST(CxCompress, ExactBitsOfModesZeroAndOne)
{
    const Bytes in = Text("01234567890123456789");
    for (int level : {4, 5, 1}) {
        Bits b;
        b.Put(level == 1 ? 5 : 4, 3);
        for (int k = 0; k < 10; ++k)
            b.Bit(0).Put('0' + k, 8);
        b.Bit(1).Universal(8 - 2).Universal(0).Put(10, 8);
        b.Bit(0).Put('8', 8).Bit(0).Put('9', 8);
        b.Bit(1).Universal(256);
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        EXPECT_EQ(result, 18);
        EXPECT_EQ(packed, b.bytes()) << "level " << level;
    }
}

TEST(CxCompress, HeaderNamesTheMode)
{
    const Bytes in = TextLike(5000, 1);
    const int header[6] = {0, 5, 6, 7, 4, 4};
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        ASSERT_LT(result, in.size());
        EXPECT_EQ(packed[0] & 7, header[level]) << "level " << level;
    }
}

TEST(CxCompress, RandomDataIsStoredAtEveryLevel)
{
    const Bytes in = RandomBytes(65000, 77);
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        Compress(level, in, result);
        EXPECT_EQ(result, 65000) << "level " << level;
    }
}

TEST(CxCompress, RunOfOneByteMatchesNeverOverlap)
{
    // The reader rejects a move over bytes not yet produced, so a clean round
    // trip shows every distance is at least its length. (Levels that enter the
    // positions inside a match fill the ring with close ones: shorter matches.)
    const Bytes in(10000, 'z');
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        ASSERT_LT(result, 2000) << "level " << level;
        Bytes out;
        EXPECT_EQ(Expand(packed, 10000, out), 10000);
        EXPECT_EQ(out, in);
    }
}

struct RoundTripCase {
    const char* name;
    Bytes (*make)(size_t, uint32_t);
};

class CxRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CxRoundTrip, EveryShapeAndSize)
{
    const int level = GetParam();
    const RoundTripCase shapes[] = {{"random", RandomBytes},       {"text", TextLike},
                                    {"binary", BinaryLike},        {"short matches", ManyShortMatches},
                                    {"skewed literals", SkewedLiterals}};
    const size_t sizes[] = {2, 3, 4, 17, 255, 256, 257, 1000, 4097, 30000, 65000};
    for (const RoundTripCase& shape : shapes) {
        for (size_t n : sizes) {
            const Bytes in = shape.make(n, static_cast<uint32_t>(n * 31 + level));
            uint16_t result;
            const Bytes packed = Compress(level, in, result);
            ASSERT_FALSE(CxIsError(result));
            if (result == n)
                continue; // stored by the caller
            ASSERT_LT(result, n);
            Bytes out;
            ASSERT_EQ(Expand(packed, static_cast<uint16_t>(n), out), n) << shape.name << " " << n;
            ASSERT_EQ(out, in) << shape.name << " " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CxRoundTrip, ::testing::Values(1, 2, 3, 4, 5));

TEST(CxCompress, StructuredDataShrinks)
{
    // Guards against a coder that silently degrades to storing.
    for (int level = 1; level <= 5; ++level) {
        uint16_t text, binary;
        Compress(level, TextLike(65000, 9), text);
        Compress(level, BinaryLike(65000, 9), binary);
        EXPECT_LT(text, 65000 / 2) << "level " << level;
        EXPECT_LT(binary, 65000 / 2) << "level " << level;
    }
}

TEST(CxExpand, StopsWhenTheOutputIsFull)
{
    const Bytes in = TextLike(20000, 5);
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        for (uint16_t room : {0, 1, 7, 1000, 19999}) {
            Bytes out;
            ASSERT_EQ(Expand(packed, room, out), room) << "level " << level;
            EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
        }
    }
}

TEST(CxExpand, ArgumentChecks)
{
    Work work;
    uint8_t out[4];
    const Bytes current = Bits().Put(4, 3).Bit(1).Universal(256).bytes();
    EXPECT_EQ(CxExpand(out, 4, current.data(), 3, work.data(), 7167), kCxErrWorkSize);
    EXPECT_EQ(CxExpandLegacy(out, 4, current.data(), 3, work.data(), 7167), kCxErrWorkSize);
    Bytes big(65001, 0);
    big[0] = 4;
    EXPECT_EQ(CxExpand(out, 4, big.data(), 65001, work.data(), 7168), kCxErrSize);
    EXPECT_EQ(CxExpand(out, 4, current.data(), 0, work.data(), 7168), kCxErrCorrupt);
    EXPECT_EQ(CxExpand(out, 4, current.data(), static_cast<uint16_t>(current.size()), work.data(), 7168), 0);
}

// Model A starts with every count 1 and a total of 257: the literal symbol 255
// halves down to "111111110". It then moves to rank 0 with count 33, so the
// second literal is "0000", and the end mark (rank 256) is nine 1 bits.
TEST(CxExpand, HandMadeModeTwoVector)
{
    Bits b;
    b.Put(6, 3).Seq("111111110").Put('a', 8).Seq("0000").Put('b', 8).Seq("111111111");
    Bytes out;
    EXPECT_EQ(Expand(b.bytes(), 10, out), 2);
    EXPECT_EQ(out, Text("ab"));
}

// Legacy H = 0: raw literals; a match is a 1 flag, a 0 bit (high part 0) or a
// 1 bit and an 8-bit high part (0 = end mark), a 3-bit length code (7 = an
// 8-bit length follows) and the 8-bit low part. A legacy move over its own
// output repeats it.
TEST(CxExpand, HandMadeLegacyHeaderZero)
{
    Bits b;
    b.Put(0, 3);
    for (char ch : std::string("abc"))
        b.Bit(0).Put(static_cast<uint8_t>(ch), 8);
    b.Bit(1).Bit(0).Put(1, 3).Put(3, 8);             // length 3, offset 3
    b.Bit(1).Bit(0).Put(7, 3).Put(4, 8).Put(3, 8);   // length 4 + 2, offset 3
    b.Bit(1).Bit(1).Put(0, 8);                       // end mark
    Bytes out;
    EXPECT_EQ(Expand(b.bytes(), 100, out), 12);
    EXPECT_EQ(out, Text("abcabcabcabc"));
    // A match running past the output fills what fits and ends there.
    EXPECT_EQ(Expand(b.bytes(), 8, out), 8);
    EXPECT_EQ(out, Text("abcabcab"));
}

// Legacy H = 2: model 1 (offset high part) starts with rank 0 boosted by 64
// (total 321), model 2 (length) after four uses of each of ranks 0..3 (counts
// 5, total 273). High part 0 halves to "000", length value 0 to "000000", and
// after the update the end mark (rank 256 of model 1) is nine 1 bits.
TEST(CxExpand, HandMadeLegacyHeaderTwo)
{
    Bits b;
    b.Put(2, 3).Bit(0).Put('a', 8).Bit(0).Put('b', 8);
    b.Bit(1).Seq("000").Seq("000000").Put(2, 8);
    b.Bit(1).Seq("111111111");
    Bytes out;
    EXPECT_EQ(Expand(b.bytes(), 100, out), 4);
    EXPECT_EQ(out, Text("abab"));
    // CxExpandLegacy reads it too; an H of 4 handed to it is read as legacy.
    Work work;
    Bytes area(100);
    EXPECT_EQ(CxExpandLegacy(area.data(), 100, b.bytes().data(), static_cast<uint16_t>(b.bytes().size()),
                             work.data(), kCxMinExpandWork),
              4);
}

TEST(CxExpand, CorruptVectorsGive65535)
{
    auto lit = [](Bits& b, char c) { b.Bit(0).Put(static_cast<uint8_t>(c), 8); };
    struct Case {
        const char* damage;
        Bytes data;
    };
    std::vector<Case> cases;
    {
        Bits b;
        b.Put(4, 3);
        lit(b, 'a');
        cases.push_back({"no end mark", b.bytes()});
    }
    {
        Bits b;
        b.Put(4, 3);
        lit(b, 'a');
        lit(b, 'b');
        b.Bit(1).Universal(0).Put(0, 8);
        cases.push_back({"offset 0", b.bytes()});
    }
    {
        Bits b;
        b.Put(4, 3);
        lit(b, 'a');
        lit(b, 'b');
        b.Bit(1).Universal(0).Put(3, 8);
        cases.push_back({"offset before the start", b.bytes()});
    }
    {
        Bits b;
        b.Put(4, 3);
        lit(b, 'a');
        lit(b, 'b');
        lit(b, 'c');
        b.Bit(1).Universal(2).Universal(0).Put(3, 8); // length 4 at distance 3
        cases.push_back({"move over bytes not yet produced", b.bytes()});
    }
    {
        Bits b;
        b.Put(4, 3).Bit(1).Bit(0).Put(0, 7).Bit(1).Put(2, 8); // length value 257
        cases.push_back({"length value above the end mark", b.bytes()});
    }
    {
        Bits b;
        b.Put(5, 3).Bit(1).Bit(0).Put(0, 7).Bit(1).Put(2, 8); // rank 257
        cases.push_back({"rank beyond the list", b.bytes()});
    }
    {
        Bits b;
        b.Put(4, 3).Bit(1).Bit(0).Put(0, 8).Put(0xFF, 8);
        cases.push_back({"universal prefix without its 1 bit", b.bytes()});
    }
    {
        Bits b;
        b.Put(0, 3);
        lit(b, 'a');
        b.Bit(1).Bit(0).Put(0, 3).Put(0, 8);
        cases.push_back({"legacy offset 0", b.bytes()});
    }
    {
        Bits b;
        b.Put(0, 3);
        lit(b, 'a');
        cases.push_back({"legacy without end mark", b.bytes()});
    }
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Expand(c.data, 100, out), kCxErrCorrupt) << c.damage;
    }
}

TEST(CxExpand, EveryTruncationIsCorrupt)
{
    const Bytes in = TextLike(3000, 11);
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        ASSERT_LT(result, in.size());
        for (size_t cut = 1; cut < packed.size(); cut += 1 + cut / 16) {
            Bytes shortened(packed.begin(), packed.begin() + cut);
            Bytes out;
            EXPECT_EQ(Expand(shortened, 3000, out), kCxErrCorrupt) << "level " << level << " cut " << cut;
        }
    }
}

TEST(CxExpand, FlippedBytesNeverOverrun)
{
    const Bytes in = BinaryLike(8000, 13);
    std::mt19937 rng(5);
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        for (int round = 0; round < 200; ++round) {
            Bytes damaged = packed;
            damaged[rng() % damaged.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
            Bytes out;
            const uint16_t r = Expand(damaged, 8000, out);
            EXPECT_TRUE(r == kCxErrCorrupt || r <= 8000);
        }
    }
}

TEST(CxExpand, NothingAfterTheEndMarkIsRead)
{
    // A literal and the end mark of mode 0: 3 + 9 + 18 = 30 bits, two spare.
    Bits b;
    b.Put(4, 3).Bit(0).Put('q', 8).Bit(1).Universal(256);
    Bytes good = b.bytes();
    ASSERT_EQ(good.size(), 4u);
    Bytes out;
    EXPECT_EQ(Expand(good, 10, out), 1);
    Bytes padded = good;
    padded[3] |= 0x80;
    EXPECT_EQ(Expand(padded, 10, out), 1) << "a set bit after the end mark";
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_EQ(Expand(longer, 10, out), 1) << "a byte after the end mark";
}

TEST(CxExpand, AreaLargerThanTheDataExpandsAtEveryLevel)
{
    const Bytes in = TextLike(2000, 21);
    const Bytes tails[] = {Bytes{0}, Bytes(37, 0), Bytes{0xFF}, RandomBytes(300, 4)};
    for (int level = 1; level <= 5; ++level) {
        uint16_t result;
        const Bytes packed = Compress(level, in, result);
        ASSERT_LT(result, in.size()) << "level " << level;
        for (size_t t = 0; t < std::size(tails); ++t) {
            Bytes longer = packed;
            longer.insert(longer.end(), tails[t].begin(), tails[t].end());
            Bytes out;
            EXPECT_EQ(Expand(longer, 2000, out), 2000) << "level " << level << " tail " << t;
            EXPECT_EQ(out, in) << "level " << level << " tail " << t;
        }
    }
}

namespace {

// Modes 0 and 1 read one bit at a time, straight from the format: the yardstick
// of the reader's word-at-a-time road.
class ReferenceReader {
public:
    ReferenceReader(const Bytes& in) : mIn(in) {}
    bool Bit(uint32_t& b)
    {
        if (mBit >= 8 * mIn.size())
            return false;
        b = (mIn[mBit / 8] >> (mBit % 8)) & 1;
        ++mBit;
        return true;
    }
    bool Get(unsigned n, uint32_t& v)
    {
        v = 0;
        for (unsigned k = 0; k < n; ++k) {
            uint32_t b;
            if (!Bit(b))
                return false;
            v |= b << k;
        }
        return true;
    }
    bool Universal(uint32_t& v)
    {
        uint32_t b;
        if (!Bit(b))
            return false;
        if (b) {
            v = 0;
            return true;
        }
        unsigned n = 1;
        for (;; ++n) {
            if (n > 8 || !Bit(b))
                return false;
            if (b)
                break;
        }
        if (!Get(n, v))
            return false;
        v += (1u << n) - 1;
        return true;
    }

private:
    const Bytes& mIn;
    size_t mBit = 0;
};

uint16_t ReferenceExpand(const Bytes& in, uint16_t outSize, Bytes& out)
{
    out.clear();
    ReferenceReader r(in);
    uint32_t header;
    if (!r.Get(3, header) || (header != 4 && header != 5))
        return 0; // not for the reference
    std::vector<uint32_t> count(257, 1), rankToSym(257);
    for (uint32_t s = 0; s < 257; ++s)
        rankToSym[s] = s;
    for (;;) {
        uint32_t flag;
        if (!r.Bit(flag))
            return kCxErrCorrupt;
        if (flag == 0) {
            uint32_t byte;
            if (!r.Get(8, byte))
                return kCxErrCorrupt;
            if (out.size() >= outSize)
                return static_cast<uint16_t>(out.size());
            out.push_back(static_cast<uint8_t>(byte));
            continue;
        }
        uint32_t value;
        if (!r.Universal(value) || value > 256)
            return kCxErrCorrupt;
        if (header == 5) {
            // The rank's entry counts one more and trades places with the first of a smaller count.
            const uint32_t rank = value;
            value = rankToSym[rank];
            const uint32_t c = ++count[rank];
            uint32_t first = 0;
            while (first < rank && count[first] >= c)
                ++first;
            std::swap(count[first], count[rank]);
            std::swap(rankToSym[first], rankToSym[rank]);
        }
        if (value == 256)
            return static_cast<uint16_t>(out.size());
        const uint32_t length = value + 2;
        uint32_t high = 0, low;
        if (length > 2 && !r.Universal(high))
            return kCxErrCorrupt;
        if (!r.Get(8, low))
            return kCxErrCorrupt;
        const uint32_t offset = high * 256 + low;
        if (offset == 0 || offset > out.size() || offset < length)
            return kCxErrCorrupt;
        for (uint32_t k = 0; k < length && out.size() < outSize; ++k)
            out.push_back(out[out.size() - offset]);
        if (out.size() >= outSize)
            return static_cast<uint16_t>(out.size());
    }
}

void ExpectSameAsReference(const Bytes& packed, uint16_t room, const std::string& what)
{
    Bytes expected, actual;
    const uint16_t want = ReferenceExpand(packed, room, expected);
    const uint16_t got = Expand(packed, room, actual);
    ASSERT_EQ(got, want) << what;
    if (!CxIsError(got)) {
        ASSERT_EQ(actual, expected) << what;
    }
}

} // namespace

TEST(CxExpand, UniversalModesMatchTheBitwiseReading)
{
    const Bytes inputs[] = {TextLike(3000, 31), BinaryLike(2500, 32), ManyShortMatches(4000, 33),
                            RandomBytes(40, 34), Text("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"),
                            TextLike(17, 35), FarAndLongMatches(40000, 37)};
    std::mt19937 rng(36);
    for (int level : {1, 4, 5}) {
        for (size_t i = 0; i < std::size(inputs); ++i) {
            const Bytes& in = inputs[i];
            uint16_t result;
            Bytes packed = Compress(level, in, result);
            if (result >= in.size())
                continue;
            const std::string what = "level " + std::to_string(level) + " input " + std::to_string(i);
            // Every room, short and long, in front of and behind the data's size.
            for (uint32_t room : {0u, 1u, 5u, 6u, 7u, 13u, 100u, uint32_t(in.size()) - 1, uint32_t(in.size()),
                                  uint32_t(in.size()) + 9})
                ExpectSameAsReference(packed, static_cast<uint16_t>(room), what + " room " + std::to_string(room));
            // Bytes behind the end mark, so that it is read with plenty of
            // input and output left.
            for (const Bytes& tail : {Bytes(8, 0), Bytes(64, 0xFF), RandomBytes(300, 38)}) {
                Bytes longer = packed;
                longer.insert(longer.end(), tail.begin(), tail.end());
                ExpectSameAsReference(longer, 65000, what + " tail " + std::to_string(tail.size()));
            }
            // Every cut of the last 24 bytes, where the word road hands over.
            for (size_t cut = packed.size() > 24 ? packed.size() - 24 : 1; cut < packed.size(); ++cut)
                ExpectSameAsReference(Bytes(packed.begin(), packed.begin() + cut), 65000,
                                      what + " cut " + std::to_string(cut));
            // Damage anywhere: the same result or the same refusal.
            for (int round = 0; round < 100; ++round) {
                Bytes damaged = packed;
                damaged[rng() % damaged.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
                damaged[0] = packed[0]; // keep the mode
                ExpectSameAsReference(damaged, static_cast<uint16_t>(in.size()),
                                      what + " round " + std::to_string(round));
            }
        }
    }
}

namespace {

// Ends a hand-made mode 0 stream with a literal and the end mark, then reads
// it whole and cut in each of its last 12 bytes beside the bitwise reading.
Bytes FinishAndCompare(Bits& b, const std::string& what)
{
    b.Bit(0).Put(0x5A, 8);
    b.Bit(1).Universal(256);
    const Bytes& bytes = b.bytes();
    ExpectSameAsReference(bytes, 65000, what);
    for (size_t cut = bytes.size() > 12 ? bytes.size() - 12 : 1; cut < bytes.size(); ++cut)
        ExpectSameAsReference(Bytes(bytes.begin(), bytes.begin() + cut), 65000, what + " cut " + std::to_string(cut));
    return bytes;
}

} // namespace

// Hand-made mode 0 streams: every length code up to 70 (short heads come from
// a table, longer ones are counted out) with high parts 0 to 9, each behind
// 0 to 8 literals so that the head lands on every bit position of the
// reader's word and after a match as well as after literals, read whole, cut
// inside the match and with the output ending inside it.
TEST(CxExpand, EveryMatchHeadMatchesTheBitwiseReading)
{
    for (unsigned value = 0; value <= 70; ++value) {
        for (unsigned high : {0u, 1u, 2u, 6u, 9u}) {
            if (value == 0 && high != 0)
                continue; // length 2 has no high part
            const unsigned length = value + 2;
            const unsigned offset = high * 256 + (value == 0 ? 3 : 77);
            for (unsigned lead = 0; lead <= 8; ++lead) {
                Bits b;
                b.Put(4, 3);
                for (unsigned k = 0; k < offset + lead; ++k)
                    b.Bit(0).Put(k * 7 + 1, 8);
                for (int twice = 0; twice < 2; ++twice) {
                    b.Bit(1).Universal(value);
                    if (value != 0)
                        b.Universal(high);
                    b.Put(offset & 0xFF, 8);
                }
                const std::string what = "value " + std::to_string(value) + " high " + std::to_string(high) +
                                         " lead " + std::to_string(lead);
                const Bytes bytes = FinishAndCompare(b, what);
                const uint32_t before = offset + lead;
                for (uint32_t room : {before, before + 1, before + length - 1, before + length + 5,
                                      before + 2 * length})
                    ExpectSameAsReference(bytes, static_cast<uint16_t>(room), what + " room " + std::to_string(room));
            }
        }
    }
}

// Runs of 1 to 20 literals between matches, at every bit position, with the
// output ending on each byte of the last run: the reader takes up to six
// literals at once while six bytes of room are left.
TEST(CxExpand, LiteralRunsMatchTheBitwiseReading)
{
    for (unsigned run = 1; run <= 20; ++run) {
        for (unsigned lead = 0; lead <= 8; ++lead) {
            Bits b;
            b.Put(4, 3);
            for (unsigned k = 0; k < 4 + lead; ++k)
                b.Bit(0).Put(k + 0x30, 8);
            for (int round = 0; round < 3; ++round) {
                for (unsigned k = 0; k < run; ++k)
                    b.Bit(0).Put(0x41 + k, 8);
                b.Bit(1).Universal(1).Universal(0).Put(3, 8); // length 3 from 3 back
            }
            b.Bit(1).Universal(256);
            const std::string what = "run " + std::to_string(run) + " lead " + std::to_string(lead);
            const uint32_t total = 4 + lead + 3 * (run + 3);
            for (uint32_t room = total > run + 12 ? total - run - 12 : 0; room <= total + 1; ++room)
                ExpectSameAsReference(b.bytes(), static_cast<uint16_t>(room), what + " room " + std::to_string(room));
        }
    }
}

// The longest tokens (codes of up to 17 bits for the length and the high
// part) behind 0 to 8 literals, so that one follows a short run of literals
// at every bit position: 256 literals and long matches make the output far
// enough for offsets up to 64,077 first.
TEST(CxExpand, LongMatchTokensMatchTheBitwiseReading)
{
    for (unsigned value : {100u, 200u, 254u, 255u}) {
        for (unsigned high : {0u, 64u, 200u, 250u}) {
            const unsigned offset = high * 256 + 77;
            for (unsigned lead = 0; lead <= 8; ++lead) {
                Bits b;
                b.Put(4, 3);
                for (unsigned k = 0; k < 256; ++k)
                    b.Bit(0).Put(k * 37 + 5, 8);
                for (unsigned made = 256; made < offset; made += 256)
                    b.Bit(1).Universal(254).Universal(1).Put(0, 8); // 256 bytes from 256 back
                for (unsigned k = 0; k < lead; ++k)
                    b.Bit(0).Put(k + 0x61, 8);
                for (int twice = 0; twice < 2; ++twice)
                    b.Bit(1).Universal(value).Universal(high).Put(offset & 0xFF, 8);
                FinishAndCompare(b, "value " + std::to_string(value) + " high " + std::to_string(high) + " lead " +
                                        std::to_string(lead));
            }
        }
    }
}

// Chains of the shortest matches (lengths 2 and 3) from right behind, the source ending where the
// match starts or overlapping bytes the match before made, between single literals, with the output
// ending on every byte near the end: the reader copies these byte by byte.
TEST(CxExpand, ShortNearMatchesMatchTheBitwiseReading)
{
    for (unsigned length : {2u, 3u}) {
        for (unsigned offset : {length, length + 1, 4u, 5u, 7u}) {
            for (unsigned literalsBetween : {0u, 1u, 2u}) {
                Bits b;
                b.Put(4, 3);
                for (unsigned k = 0; k < 8; ++k)
                    b.Bit(0).Put(0x61 + k, 8);
                uint32_t total = 8;
                for (int round = 0; round < 40; ++round) {
                    for (unsigned k = 0; k < literalsBetween; ++k)
                        b.Bit(0).Put(0x30 + round + k, 8);
                    b.Bit(1).Universal(length - 2);
                    if (length > 2)
                        b.Universal(0);
                    b.Put(offset, 8);
                    total += literalsBetween + length;
                }
                const std::string what = "length " + std::to_string(length) + " offset " + std::to_string(offset) +
                                         " literals " + std::to_string(literalsBetween);
                const Bytes bytes = FinishAndCompare(b, what);
                for (uint32_t room = total - 20; room <= total + 2; ++room)
                    ExpectSameAsReference(bytes, static_cast<uint16_t>(room), what + " room " + std::to_string(room));
            }
        }
    }
}
