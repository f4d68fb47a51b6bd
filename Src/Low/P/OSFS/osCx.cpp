// The Cx codec: compressor, current and legacy readers, check value.
#include "Src/Low/P/OSFS/osCx.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FV_CX_FOLDING 1
#endif

namespace {

constexpr unsigned kSymbols = 257; // 0..255, 256 = end mark (or a length/offset alphabet)
constexpr unsigned kEndMark = 256;
constexpr unsigned kModelReserve = 2080; // work bytes reserved per model by the layout
constexpr unsigned kPairEntries = 1024;
constexpr unsigned kMaxMatch = 256;
constexpr unsigned kMaxCodeLength = 16;
constexpr uint16_t kEmptySlot = 65535;

// ---------------------------------------------------------------------------
// Check value

constexpr std::array<uint16_t, 256> MakeCrcTable()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t r = static_cast<uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b)
            r = static_cast<uint16_t>((r & 0x8000) ? (r << 1) ^ 0x1021 : (r << 1));
        t[i] = r;
    }
    return t;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

// The register after a byte is reg * x^8 + byte (mod the polynomial), and
// kCrcTable[i] is i * x^16. Slice k holds i * x^(16 + 8k), so eight bytes
// fold into the register with ten independent look-ups.
struct CrcSlices {
    uint16_t t[8][256];
};

constexpr CrcSlices MakeCrcSlices()
{
    CrcSlices s{};
    for (unsigned i = 0; i < 256; ++i)
        s.t[0][i] = kCrcTable[i];
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t prev = s.t[k - 1][i];
            s.t[k][i] = static_cast<uint16_t>(static_cast<uint16_t>(prev << 8) ^ kCrcTable[prev >> 8]);
        }
    return s;
}
constexpr CrcSlices kCrcSlices = MakeCrcSlices();

// ---------------------------------------------------------------------------
// Bits, least significant first

// Writes whole bytes and never at or beyond the limit; an attempt marks overflow.
class BitWriter {
public:
    BitWriter(uint8_t* out, uint32_t limit) : mOut(out), mLimit(limit) {}

    void Put(uint32_t value, unsigned bits)
    {
        mAcc |= static_cast<uint64_t>(value) << mBits;
        mBits += bits;
        while (mBits >= 8) {
            Emit(static_cast<uint8_t>(mAcc));
            mAcc >>= 8;
            mBits -= 8;
        }
    }
    void Finish()
    {
        if (mBits > 0) {
            Emit(static_cast<uint8_t>(mAcc));
            mAcc = 0;
            mBits = 0;
        }
    }
    // Bytes written completely so far.
    uint32_t Written() const { return mPos; }
    // Bytes touched, a partly filled last byte included.
    uint32_t Size() const { return mPos + (mBits > 0 ? 1 : 0); }
    bool Overflowed() const { return mOverflow; }

private:
    void Emit(uint8_t b)
    {
        if (mPos < mLimit)
            mOut[mPos] = b;
        else
            mOverflow = true;
        ++mPos;
    }

    uint8_t* mOut;
    uint32_t mLimit;
    uint32_t mPos = 0;
    uint64_t mAcc = 0;
    unsigned mBits = 0;
    bool mOverflow = false;
};

// Loads the 8 bytes at p into the bits of buf above count and moves p over
// the whole bytes that fit: 56 to 63 bits are then at hand.
inline __attribute__((always_inline)) void TopUp(const uint8_t*& p, uint64_t& buf, unsigned& count)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    buf |= v << count;
    p += (63 - count) >> 3;
    count |= 56;
}

// Reads from exactly the bytes given; a read past them marks the reader bad.
class BitReader {
public:
    BitReader(const uint8_t* in, uint32_t size) : mP(in), mEnd(in + size) {}

    // The next n (<= 32) bits, zero-padded past the end of the input.
    uint32_t Peek(unsigned n)
    {
        if (mCount < n)
            Refill();
        return static_cast<uint32_t>(mBuf & ((uint64_t{1} << n) - 1));
    }
    void Skip(unsigned n)
    {
        if (mCount < n)
            Refill();
        if (n > mCount) {
            MarkBad();
            return;
        }
        mBuf >>= n;
        mCount -= n;
    }
    uint32_t Get(unsigned n)
    {
        uint32_t v = Peek(n);
        Skip(n);
        return mBad ? 0 : v;
    }
    bool Bad() const { return mBad; }
    void MarkBad()
    {
        mBad = true;
        mBuf = 0;
        mCount = 0;
    }

    // Tops the buffer up to at least 56 bits while input lasts. With 8 bytes
    // at hand it loads them at once and counts the whole bytes that fit; the
    // bits above the count then hold the next input byte, which a later load
    // ORs in again unchanged.
    void Refill()
    {
        if (mEnd - mP >= 8) {
            TopUp(mP, mBuf, mCount);
            return;
        }
        while (mCount <= 56 && mP < mEnd) {
            mBuf |= static_cast<uint64_t>(*mP++) << mCount;
            mCount += 8;
        }
    }
    unsigned Count() const { return mCount; }
    uint64_t Buffer() const { return mBuf; }
    // Drops n bits known to be there.
    void Drop(unsigned n)
    {
        mBuf >>= n;
        mCount -= n;
    }

private:
    const uint8_t* mP;
    const uint8_t* mEnd;
    uint64_t mBuf = 0;
    unsigned mCount = 0;
    bool mBad = false;
};

// ---------------------------------------------------------------------------
// Universal code: 0 is a 1 bit; v > 0 is a 0 bit, n-1 zero bits, a 1 bit and
// the n-bit field v - (2^n - 1), with 2^n - 1 <= v <= 2^(n+1) - 2.

struct UniversalTables {
    uint8_t prefix[kSymbols];
    uint16_t field[kSymbols];
};

constexpr UniversalTables MakeUniversalTables()
{
    UniversalTables t{};
    for (unsigned v = 1; v < kSymbols; ++v) {
        unsigned n = 1;
        while ((2u << n) - 2 < v)
            ++n;
        t.prefix[v] = static_cast<uint8_t>(n);
        t.field[v] = static_cast<uint16_t>(v - ((1u << n) - 1));
    }
    return t;
}
constexpr UniversalTables kUniversal = MakeUniversalTables();

void PutUniversal(BitWriter& w, unsigned v)
{
    if (v == 0) {
        w.Put(1, 1);
        return;
    }
    const unsigned n = kUniversal.prefix[v];
    // 0 bit, n-1 zero bits and a 1 bit, then the field.
    w.Put((1u << n) | (static_cast<uint32_t>(kUniversal.field[v]) << (n + 1)), 2 * n + 1);
}

// The universal code at bit 0 of b (at least 17 bits there): its value, and
// its length in used; 65535 when the prefix has no 1 bit among its 8.
inline unsigned UniversalFromBits(uint64_t b, unsigned& used)
{
    if (b & 1) {
        used = 1;
        return 0;
    }
    const unsigned prefix = static_cast<unsigned>(b >> 1) & 0xFF;
    if (prefix == 0) {
        used = 0;
        return 65535;
    }
    const unsigned n = static_cast<unsigned>(__builtin_ctz(prefix)) + 1;
    used = 1 + 2 * n;
    return static_cast<unsigned>((b >> (1 + n)) & ((1u << n) - 1)) + (1u << n) - 1;
}

// Values up to 510 come out; an over-long prefix marks the reader bad.
unsigned GetUniversal(BitReader& r)
{
    if (r.Get(1))
        return 0;
    const uint32_t prefix = r.Peek(8);
    if (prefix == 0) {
        r.MarkBad(); // no 1 bit among the 8 examined
        return 0;
    }
    const unsigned n = static_cast<unsigned>(__builtin_ctz(prefix)) + 1;
    r.Skip(n);
    return r.Get(n) + (1u << n) - 1;
}

// ---------------------------------------------------------------------------
// Adaptive frequency model of the current format (models A, B, C)

constexpr unsigned kTableBits = 10;

// The split of the halving code: from rank lo, counts are added rank by rank
// until the running sum reaches t / 2 (none when that is 0); the result is
// the rank after the last one added, sum the running sum.
template <typename Counts>
unsigned SplitCounts(const Counts& count, unsigned lo, uint32_t t, uint32_t& sum)
{
    const uint32_t half = t / 2;
    unsigned s = lo;
    sum = 0;
    while (sum < half && s < kSymbols)
        sum += count[s++];
    return s;
}

struct Model {
    unsigned Split(unsigned lo, uint32_t t, uint32_t& sum) const { return SplitCounts(count, lo, t, sum); }

    uint16_t total;
    uint16_t freezeLimit;
    uint16_t coded;
    bool adaptive;
    uint16_t root;
    uint16_t count[kSymbols]; // by rank, non-increasing
    uint16_t symToRank[kSymbols];
    uint16_t rankToSym[kSymbols];
    // Frozen prefix code: bits per symbol for the writer, a tree for the
    // reader (internal nodes named by their split rank 1..256, leaves 257 + symbol).
    uint16_t code[kSymbols];
    uint8_t codeLength[kSymbols];
    uint16_t child[kSymbols][2];
    // First kTableBits bits of the frozen code: the node reached and the bits used.
    uint16_t tableNode[1u << kTableBits];
    uint8_t tableBits[1u << kTableBits];
};


void InitModel(Model& m, uint16_t freezeLimit)
{
    m.total = kSymbols;
    m.freezeLimit = freezeLimit;
    m.coded = 0;
    m.adaptive = true;
    m.root = 0;
    for (unsigned s = 0; s < kSymbols; ++s) {
        m.count[s] = 1;
        m.symToRank[s] = static_cast<uint16_t>(s);
        m.rankToSym[s] = static_cast<uint16_t>(s);
    }
}

template <typename M>
void EncodeRank(BitWriter& w, const M& m, uint32_t total, unsigned rank)
{
    unsigned lo = 0;
    uint32_t t = total;
    do {
        uint32_t sum;
        const unsigned split = m.Split(lo, t, sum);
        if (rank < split) {
            w.Put(0, 1);
            t = sum;
        } else {
            w.Put(1, 1);
            lo = split;
            t -= sum;
        }
    } while (lo < kSymbols && m.count[lo] < t);
}

template <typename M>
unsigned DecodeRank(BitReader& r, const M& m, uint32_t total)
{
    unsigned lo = 0;
    uint32_t t = total;
    do {
        uint32_t sum;
        const unsigned split = m.Split(lo, t, sum);
        if (r.Get(1) == 0) {
            t = sum;
        } else {
            lo = split;
            t -= sum;
        }
        if (r.Bad())
            return 0;
    } while (lo < kSymbols && m.count[lo] < t);
    return lo < kSymbols ? lo : kSymbols - 1;
}

void UpdateModel(Model& m, unsigned rank)
{
    m.total = static_cast<uint16_t>(m.total + 32);
    if (m.total >= 65502) {
        uint32_t sum = 0;
        for (unsigned k = 0; k < kSymbols; ++k) {
            m.count[k] = static_cast<uint16_t>((m.count[k] + 1) / 2);
            sum += m.count[k];
        }
        m.total = static_cast<uint16_t>(sum + 32);
    }
    const uint16_t c = static_cast<uint16_t>(m.count[rank] + 32);
    const uint16_t sym = m.rankToSym[rank];
    unsigned k = rank;
    while (k > 0 && m.count[k - 1] < c) {
        m.count[k] = m.count[k - 1];
        m.rankToSym[k] = m.rankToSym[k - 1];
        m.symToRank[m.rankToSym[k]] = static_cast<uint16_t>(k);
        --k;
    }
    m.count[k] = c;
    m.rankToSym[k] = sym;
    m.symToRank[sym] = static_cast<uint16_t>(k);
}

// The halving tree over ranks lo.. with total t; false when a leaf would lie
// deeper than 16 levels.
bool BuildTree(Model& m, unsigned lo, uint32_t t, unsigned depth, uint32_t code, uint16_t& node)
{
    if (m.count[lo] >= t) {
        if (depth > kMaxCodeLength)
            return false;
        const uint16_t sym = m.rankToSym[lo];
        m.code[sym] = static_cast<uint16_t>(code);
        m.codeLength[sym] = static_cast<uint8_t>(depth);
        node = static_cast<uint16_t>(kSymbols + sym);
        return true;
    }
    if (depth >= kMaxCodeLength)
        return false;
    uint32_t sum;
    const unsigned split = m.Split(lo, t, sum);
    if (split <= lo || split >= kSymbols)
        return false; // cannot happen with ordered counts
    uint16_t zero, one;
    if (!BuildTree(m, lo, sum, depth + 1, code, zero))
        return false;
    if (!BuildTree(m, split, t - sum, depth + 1, code | (1u << depth), one))
        return false;
    m.child[split][0] = zero;
    m.child[split][1] = one;
    node = static_cast<uint16_t>(split);
    return true;
}

void Freeze(Model& m, bool forReading)
{
    while (!BuildTree(m, 0, m.total, 0, 0, m.root)) {
        uint32_t sum = 0;
        for (unsigned k = 0; k < kSymbols; ++k) {
            m.count[k] = static_cast<uint16_t>((m.count[k] + 1) / 2);
            sum += m.count[k];
        }
        m.total = static_cast<uint16_t>(sum);
    }
    m.adaptive = false;
    if (!forReading)
        return;
    for (unsigned v = 0; v < (1u << kTableBits); ++v) {
        uint16_t node = m.root;
        unsigned used = 0;
        while (node < kSymbols && used < kTableBits) {
            node = m.child[node][(v >> used) & 1];
            ++used;
        }
        m.tableNode[v] = node;
        m.tableBits[v] = static_cast<uint8_t>(used);
    }
}

// Both sides run this after every symbol, so they freeze at the same one.
void AfterSymbol(Model& m, unsigned rank, bool forReading)
{
    if (!m.adaptive)
        return;
    if (m.coded < m.freezeLimit) {
        UpdateModel(m, rank);
        ++m.coded;
    } else {
        ++m.coded;
        Freeze(m, forReading);
    }
}

void EncodeSymbol(BitWriter& w, Model& m, unsigned sym)
{
    if (!m.adaptive) {
        w.Put(m.code[sym], m.codeLength[sym]);
        return;
    }
    const unsigned rank = m.symToRank[sym];
    EncodeRank(w, m, m.total, rank);
    AfterSymbol(m, rank, false);
}

unsigned DecodeSymbol(BitReader& r, Model& m)
{
    if (!m.adaptive) {
        const uint32_t v = r.Peek(kTableBits);
        uint16_t node = m.tableNode[v];
        r.Skip(m.tableBits[v]);
        while (node < kSymbols && !r.Bad())
            node = m.child[node][r.Get(1)];
        return r.Bad() ? 0 : node - kSymbols;
    }
    const unsigned rank = DecodeRank(r, m, m.total);
    if (r.Bad())
        return 0;
    const unsigned sym = m.rankToSym[rank];
    AfterSymbol(m, rank, true);
    return sym;
}

// ---------------------------------------------------------------------------
// Adaptive rank list of mode 1, and the legacy models: +1 per use and a swap
// with the highest entry of a smaller count, no freezing, no halving.

struct RankList {
    unsigned Split(unsigned lo, uint32_t t, uint32_t& sum) const { return SplitCounts(count, lo, t, sum); }

    uint32_t total;
    uint32_t count[kSymbols]; // 32 bits: corrupt input may use one entry very often
    uint16_t symToRank[kSymbols];
    uint16_t rankToSym[kSymbols];
};

void InitRankList(RankList& l)
{
    l.total = kSymbols;
    for (unsigned s = 0; s < kSymbols; ++s) {
        l.count[s] = 1;
        l.symToRank[s] = static_cast<uint16_t>(s);
        l.rankToSym[s] = static_cast<uint16_t>(s);
    }
}

void UseRank(RankList& l, unsigned rank)
{
    const uint32_t c = ++l.count[rank];
    ++l.total;
    // The counts are ordered, so the entries below c above rank form a run
    // ending at rank - 1: find where it starts.
    unsigned r = 0, b = rank;
    while (r < b) {
        const unsigned mid = (r + b) / 2;
        if (l.count[mid] < c)
            b = mid;
        else
            r = mid + 1;
    }
    if (r == rank)
        return;
    std::swap(l.count[r], l.count[rank]);
    std::swap(l.rankToSym[r], l.rankToSym[rank]);
    l.symToRank[l.rankToSym[r]] = static_cast<uint16_t>(r);
    l.symToRank[l.rankToSym[rank]] = static_cast<uint16_t>(rank);
}

// A symbol sent as its rank in the move-to-front list.
unsigned SymbolOfRank(RankList& ranks, unsigned rank)
{
    const unsigned sym = ranks.rankToSym[rank];
    UseRank(ranks, rank);
    return sym;
}

unsigned DecodeLegacySymbol(BitReader& r, RankList& m)
{
    const unsigned rank = DecodeRank(r, m, m.total);
    if (r.Bad())
        return 0;
    return SymbolOfRank(m, rank);
}

// ---------------------------------------------------------------------------
// Compressor

struct LevelSetting {
    unsigned search;
    unsigned buckets;
    unsigned mode;
};
constexpr LevelSetting kLevels[6] = {
    {0, 0, 0},    // unused
    {1, 1487, 1}, // level 1
    {2, 911, 2},  // level 2
    {3, 711, 3},  // level 3
    {0, 4013, 0}, // level 4, the default
    {3, 711, 0},  // level 5
};

// The work area carries no alignment promise: 16-bit slots go through memcpy.
inline uint16_t Load16(const uint8_t* base, uint32_t index)
{
    uint16_t v;
    std::memcpy(&v, base + 2 * index, 2);
    return v;
}
inline void Store16(uint8_t* base, uint32_t index, uint16_t v) { std::memcpy(base + 2 * index, &v, 2); }

class Compressor {
public:
    Compressor(unsigned mode, uint8_t* out, uint32_t limit) : mMode(mode), mW(out, limit)
    {
        if (mode == 1)
            InitRankList(mRanks);
        if (mode >= 2) {
            InitModel(mA, 3000);
            InitModel(mB, 5000);
        }
        if (mode == 3)
            InitModel(mC, 3000);
        mW.Put(4 + mode, 3);
    }

    void Literal(uint8_t b)
    {
        switch (mMode) {
        case 0:
        case 1:
            mW.Put(static_cast<uint32_t>(b) << 1, 9); // flag 0, then the byte
            break;
        case 2:
            EncodeSymbol(mW, mA, 255);
            mW.Put(b, 8);
            break;
        default:
            EncodeSymbol(mW, mA, 255);
            EncodeSymbol(mW, mC, b);
            break;
        }
    }

    void Match(unsigned length, unsigned distance)
    {
        LengthValue(length - 2);
        if (length > 2) {
            if (mMode <= 1)
                PutUniversal(mW, distance >> 8);
            else
                EncodeSymbol(mW, mB, distance >> 8);
        }
        mW.Put(distance & 0xFF, 8);
    }

    void End() { LengthValue(kEndMark); }

    BitWriter& Writer() { return mW; }

private:
    void LengthValue(unsigned value)
    {
        switch (mMode) {
        case 0:
            mW.Put(1, 1);
            PutUniversal(mW, value);
            break;
        case 1: {
            mW.Put(1, 1);
            const unsigned rank = mRanks.symToRank[value];
            PutUniversal(mW, rank);
            UseRank(mRanks, rank);
            break;
        }
        default:
            EncodeSymbol(mW, mA, value);
            break;
        }
    }

    unsigned mMode;
    BitWriter mW;
    RankList mRanks;
    Model mA, mB, mC;
};

// Hash chains and the pair table live in the caller's work area.
class MatchFinder {
public:
    MatchFinder(const uint8_t* in, uint8_t* work, unsigned models, unsigned buckets, uint32_t workSize)
        : mIn(in), mBuckets(buckets)
    {
        const uint32_t used = kModelReserve * models + 2 * kPairEntries;
        mSlots = (workSize - used) / (2 * buckets) - 1;
        mPairs = work + kModelReserve * models;
        mHeads = mPairs + 2 * kPairEntries;
        mChains = mHeads + 2 * buckets;
        std::memset(mPairs, 0, 2 * kPairEntries + 2 * buckets);
        std::memset(mChains, 0xFF, 2 * static_cast<size_t>(buckets) * mSlots);
    }

    uint32_t Hash(uint32_t i) const
    {
        return ((static_cast<uint32_t>(mIn[i + 2]) << 4) ^ (mIn[i] + 256u * mIn[i + 1])) % mBuckets;
    }
    uint32_t PairIndex(uint32_t i) const { return (static_cast<uint32_t>(mIn[i]) << 2) ^ mIn[i + 1]; }

    // Longest earlier match at i (never reaching i, never past endPos, at most
    // 256), the most recent among equals.
    unsigned Search(uint32_t i, uint32_t h, uint32_t endPos, uint32_t& from) const
    {
        unsigned best = 0;
        uint32_t slot = Load16(mHeads, h);
        const uint32_t chain = h * mSlots;
        for (uint32_t k = 0; k < mSlots; ++k) {
            slot = slot == 0 ? mSlots - 1 : slot - 1;
            const uint32_t c = Load16(mChains, chain + slot);
            if (c == kEmptySlot)
                break;
            if (mIn[c + best] != mIn[i + best] || mIn[c] != mIn[i])
                continue;
            uint32_t limit = i - c;
            if (endPos - i < limit)
                limit = endPos - i;
            if (limit > kMaxMatch)
                limit = kMaxMatch;
            unsigned length = 0;
            while (length < limit && mIn[c + length] == mIn[i + length])
                ++length;
            if (length > best) {
                best = length;
                from = c;
                if (best == kMaxMatch)
                    break;
            }
        }
        return best;
    }

    uint32_t PairAt(uint32_t i) const { return Load16(mPairs, PairIndex(i)); }

    void Enter(uint32_t i, uint32_t h)
    {
        const uint32_t head = Load16(mHeads, h);
        Store16(mChains, h * mSlots + head, static_cast<uint16_t>(i));
        Store16(mHeads, h, static_cast<uint16_t>(head + 1 == mSlots ? 0 : head + 1));
        Store16(mPairs, PairIndex(i), static_cast<uint16_t>(i));
    }

private:
    const uint8_t* mIn;
    uint32_t mBuckets;
    uint32_t mSlots;
    uint8_t* mPairs;
    uint8_t* mHeads;
    uint8_t* mChains;
};

// ---------------------------------------------------------------------------
// Readers

// The end mark of the current format ends the data: nothing after it is read,
// since stored records and callers may hand in a larger area. The mark itself
// must lie inside the input (a cut one reads as zero padding).
uint16_t EndMark(const BitReader& r, uint32_t pos)
{
    return r.Bad() ? kCxErrCorrupt : static_cast<uint16_t>(pos);
}

// n bytes (one to two words) as a first and a last word that may overlap.
template <class Word>
inline __attribute__((always_inline)) void CopyEnds(uint8_t* to, const uint8_t* from, uint32_t n)
{
    Word head, tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + n - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies a match of length bytes from offset back, cut at the end of out.
// False for what the writer never makes: an offset of 0, one before the
// start, or a move over bytes it has not produced yet.
inline __attribute__((always_inline)) bool CopyMatch(uint8_t* out, uint32_t outSize, uint32_t& pos, uint32_t offset, uint32_t length)
{
    if (offset == 0 || offset > pos || offset < length)
        return false;
    const uint32_t n = length < outSize - pos ? length : outSize - pos;
    uint8_t* to = out + pos;
    const uint8_t* from = to - offset;
    // Source and target never overlap (offset >= length): short matches, the
    // most of them, copy as two overlapping words instead of a call.
    if (n >= 8 && n <= 16)
        CopyEnds<uint64_t>(to, from, n);
    else if (n >= 4 && n < 8)
        CopyEnds<uint32_t>(to, from, n);
    else if (n >= 2 && n < 4)
        CopyEnds<uint16_t>(to, from, n);
    else
        std::memcpy(to, from, n);
    pos += n;
    return true;
}

inline __attribute__((always_inline)) void Copy16(uint8_t* to, const uint8_t* from)
{
    uint8_t chunk[16];
    std::memcpy(chunk, from, 16);
    std::memcpy(to, chunk, 16);
}

// The heads of short matches: the flag, the length's code and the high
// part's code when all lie within the flag and the kHeadBits bits after it.
// Indexed by those bits; used 0 for a head that does not fit: long codes, the
// end mark, a prefix without a 1 bit. The fields are read one by one, so
// each is a load of its own size rather than a word taken apart.
constexpr unsigned kHeadBits = 12;
// A head behind four literals: their 36 bits, the head and the offset's low
// byte lie within the 57 bits of one load.
static_assert(4 * 9 + 1 + kHeadBits + 8 <= 57);

struct MatchHead {
    uint8_t used;   // bits of the head, flag included
    uint8_t length; // of the match, at most 64 here
    uint16_t high;  // the high part's share of the offset
};

struct MatchHeads {
    MatchHead entry[1u << kHeadBits];
};

// The universal code at bit 0 of v if it lies within its first budget bits.
constexpr bool ShortUniversal(uint32_t v, unsigned budget, unsigned& value, unsigned& used)
{
    if (v & 1) {
        value = 0;
        used = 1;
        return budget >= 1;
    }
    unsigned n = 1;
    while (n <= 8 && ((v >> n) & 1) == 0)
        ++n;
    if (n > 8 || 2 * n + 1 > budget)
        return false;
    value = ((v >> (n + 1)) & ((1u << n) - 1)) + (1u << n) - 1;
    used = 2 * n + 1;
    return true;
}

constexpr MatchHeads MakeMatchHeads()
{
    MatchHeads t{};
    for (uint32_t v = 0; v < (1u << kHeadBits); ++v) {
        unsigned value = 0, used = 0, high = 0, more = 0;
        if (!ShortUniversal(v, kHeadBits, value, used) || value >= kEndMark)
            continue;
        if (value != 0) {
            if (!ShortUniversal(v >> used, kHeadBits - used, high, more))
                continue;
            used += more;
        }
        t.entry[v] = MatchHead{static_cast<uint8_t>(1 + used), static_cast<uint8_t>(value + 2),
                               static_cast<uint16_t>(high * 256)};
    }
    return t;
}
constexpr MatchHeads kMatchHeads = MakeMatchHeads();

// The last bits of mode 0 (at most 8 input bytes) as one word: no token
// needs a load, and a token that reaches past them was cut.
class LastBits {
public:
    // The bytes from p to end, skip bits of the first left out. The input
    // holds 8 bytes up to end: they are loaded as one word, the wanted ones
    // at its top.
    LastBits(const uint8_t* p, const uint8_t* end, unsigned skip)
    {
        const unsigned bytes = static_cast<unsigned>(end - p);
        uint64_t v;
        std::memcpy(&v, end - 8, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        mBits = bytes == 0 ? 0 : v >> (64 - 8 * bytes + skip);
        mLeft = 8 * bytes - skip;
    }
    uint64_t Peek() const { return mBits; }
    unsigned Left() const { return mLeft; }
    // Drops 1..63 bits, no more than are left.
    void Drop(unsigned n)
    {
        mBits >>= n;
        mLeft -= n;
    }

private:
    uint64_t mBits = 0;
    unsigned mLeft;
};

// Gives what the bit-by-bit reading gives for the tokens in bits.
uint16_t ExpandUniversalTail(LastBits bits, uint8_t* out, uint32_t outSize, uint32_t pos)
{
    for (;;) {
        const uint64_t b = bits.Peek();
        if ((b & 1) == 0) {
            if (bits.Left() < 9)
                return kCxErrCorrupt;
            if (pos >= outSize)
                return static_cast<uint16_t>(pos);
            out[pos++] = static_cast<uint8_t>(b >> 1);
            bits.Drop(9);
            continue;
        }
        unsigned used;
        const unsigned value = UniversalFromBits(b >> 1, used);
        if (value > kEndMark)
            return kCxErrCorrupt;
        used += 1;
        if (value == kEndMark)
            return used <= bits.Left() ? static_cast<uint16_t>(pos) : kCxErrCorrupt;
        const uint32_t length = value + 2;
        uint32_t high = 0;
        if (value != 0) {
            unsigned more;
            high = UniversalFromBits(b >> used, more);
            if (more == 0)
                return kCxErrCorrupt;
            used += more;
        }
        const uint32_t offset = high * 256 + static_cast<uint32_t>((b >> used) & 0xFF);
        used += 8;
        if (used > bits.Left() || !CopyMatch(out, outSize, pos, offset, length))
            return kCxErrCorrupt;
        if (pos >= outSize)
            return static_cast<uint16_t>(pos);
        bits.Drop(used);
    }
}


// Mode 0 for an input of at least 8 bytes and an output of at least 6. Before
// each token (or a run of literals) the 8 bytes at the token's byte are
// loaded and shifted to its bit: at least 57 bits are then at hand, so up to
// six literals come out unrolled, and a match's 43 bits at most need no
// check. A short match's head comes from one table look-up, and one right
// behind up to four literals needs no new load. A match with 15 bytes of
// room behind it moves as whole 16-byte pieces, which may write past it
// bytes that later tokens overwrite. The last bits go through
// ExpandUniversalTail.
__attribute__((noinline)) uint16_t ExpandUniversalFast(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize)
{
    size_t bit = 3; // behind the header
    const size_t lastLoad = 8 * static_cast<size_t>(inSize - 8);
    uint8_t* op = out;
    uint8_t* const outEnd = out + outSize;
    // Where six literals still fit, as a number.
    const uintptr_t literalsEnd = reinterpret_cast<uintptr_t>(outEnd) - 6;
    while (bit <= lastLoad) {
        uint64_t buf;
        std::memcpy(&buf, in + (bit >> 3), 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        buf = __builtin_bswap64(buf);
#endif
        buf >>= bit & 7;
        bool full = true; // all 57 bits at hand, not just a short head's 21
        if ((buf & 1) == 0) {
            if (reinterpret_cast<uintptr_t>(op) > literalsEnd) {
                if (op == outEnd)
                    return static_cast<uint16_t>(outSize);
                *op++ = static_cast<uint8_t>(buf >> 1);
                bit += 9;
                continue;
            }
            // Literal flags at bits 0, 9, .. 45 and their bytes lie among the 57 bits.
            op[0] = static_cast<uint8_t>(buf >> 1);
            unsigned n = 1;
            // Unrolled, each shift a constant.
#pragma GCC unroll 5
            for (unsigned k = 1; k < 6; ++k) {
                if ((buf & (uint64_t{1} << (9 * k))) != 0)
                    break;
                op[k] = static_cast<uint8_t>(buf >> (9 * k + 1));
                n = k + 1;
            }
            op += n;
            bit += 9 * n;
            // Fewer than five stopped at a match's flag with 21 bits or more behind it.
            if (n > 4)
                continue;
            buf >>= 9 * n;
            full = n == 1;
        }
        // A match or the end mark.
        // The index is the bits after the flag; as (buf & mask) >> 1 it scales into one address.
        const MatchHead& head = kMatchHeads.entry[(buf & (((1u << kHeadBits) - 1) << 1)) >> 1];
        uint32_t length, high;
        unsigned used;
        if (head.used != 0) {
            used = head.used;
            length = head.length;
            high = head.high;
        } else {
            if (!full)
                continue; // a long head behind literals: load again
            const unsigned value = UniversalFromBits(buf >> 1, used);
            if (value >= kEndMark)
                return value == kEndMark ? static_cast<uint16_t>(op - out) : kCxErrCorrupt;
            used += 1;
            length = value + 2;
            high = 0;
            if (value != 0) {
                unsigned more;
                high = UniversalFromBits(buf >> used, more) * 256;
                if (more == 0)
                    return kCxErrCorrupt;
                used += more;
            }
        }
        const uint32_t offset = high + static_cast<uint32_t>((buf >> used) & 0xFF);
        bit += used + 8;
        // Before the start, or a move over bytes not yet produced (offset 0
        // among them, as every length is at least 2). Addresses as numbers:
        // a bad offset must not make a pointer before the output.
        const uintptr_t fromAt = reinterpret_cast<uintptr_t>(op) - offset;
        if (fromAt < reinterpret_cast<uintptr_t>(out) || offset < length)
            return kCxErrCorrupt;
        const uint8_t* from = op - offset;
        if (reinterpret_cast<uintptr_t>(op) + length + 15 <= reinterpret_cast<uintptr_t>(outEnd)) {
            // Most matches are short and near: a wide load over bytes just
            // stored byte by byte waits for the stores, single bytes do not.
            if (length <= 3) {
                op[0] = from[0];
                op[1] = from[1];
                op[2] = from[2];
                op += length;
                continue;
            }
            // Source and target are offset >= length apart: whole 16-byte
            // moves give the length's bytes right, whatever they write past it.
            Copy16(op, from);
            for (uint32_t k = 16; k < length; k += 16)
                Copy16(op + k, from + k);
            op += length;
            continue;
        }
        // Near the end of the output: what fits, and the output ends when full.
        const size_t room = static_cast<size_t>(outEnd - op);
        const uint32_t n = length < room ? length : static_cast<uint32_t>(room);
        std::memcpy(op, from, n);
        op += n;
        if (op == outEnd)
            return static_cast<uint16_t>(outSize);
    }
    // The loop ends with at most 8 bytes left: bit > 8 * (inSize - 8).
    return ExpandUniversalTail(LastBits(in + (bit >> 3), in + inSize, static_cast<unsigned>(bit & 7)), out, outSize,
                               static_cast<uint32_t>(op - out));
}

// Every mode through the bit reader, the models set up as the mode needs them.
__attribute__((noinline)) uint16_t ExpandCurrentByBits(uint8_t* out, uint32_t outSize, const uint8_t* in,
                                                       uint32_t inSize)
{
    BitReader r(in, inSize);
    const unsigned mode = r.Get(3) - 4;
    RankList ranks;
    Model a, b, c;
    if (mode == 1)
        InitRankList(ranks);
    if (mode >= 2) {
        InitModel(a, 3000);
        InitModel(b, 5000);
    }
    if (mode == 3)
        InitModel(c, 3000);

    uint32_t pos = 0;
    for (;;) {
        unsigned length;
        uint32_t high = 0;
        if (mode <= 1) {
            // The longest token (flag, two universal codes, low part) is 43
            // bits: with that many at hand it is taken from the buffer directly.
            r.Refill();
            if (r.Count() >= 43) {
                uint64_t bits = r.Buffer();
                if ((bits & 1) == 0) {
                    // A run of literals, 9 bits each, out of the one buffer load.
                    unsigned taken = 0;
                    const unsigned count = r.Count();
                    do {
                        if (pos >= outSize)
                            return static_cast<uint16_t>(pos);
                        out[pos++] = static_cast<uint8_t>(bits >> 1);
                        bits >>= 9;
                        taken += 9;
                    } while ((bits & 1) == 0 && taken + 9 <= count);
                    r.Drop(taken);
                    continue;
                }
                unsigned used, more;
                unsigned value = UniversalFromBits(bits >> 1, used);
                if (value > kEndMark)
                    return kCxErrCorrupt;
                used += 1;
                if (mode == 1)
                    value = SymbolOfRank(ranks, value);
                if (value == kEndMark) {
                    r.Drop(used);
                    return EndMark(r, pos);
                }
                length = value + 2;
                if (length > 2) {
                    high = UniversalFromBits(bits >> used, more);
                    if (more == 0)
                        return kCxErrCorrupt;
                    used += more;
                }
                const uint32_t offset = high * 256 + static_cast<uint32_t>((bits >> used) & 0xFF);
                r.Drop(used + 8);
                if (!CopyMatch(out, outSize, pos, offset, length))
                    return kCxErrCorrupt;
                if (pos >= outSize)
                    return static_cast<uint16_t>(pos);
                continue;
            }
            if (r.Get(1) == 0) {
                const uint32_t byte = r.Get(8);
                if (r.Bad())
                    return kCxErrCorrupt;
                if (pos >= outSize)
                    return static_cast<uint16_t>(pos);
                out[pos++] = static_cast<uint8_t>(byte);
                continue;
            }
            unsigned value = GetUniversal(r);
            if (r.Bad() || value > kEndMark)
                return kCxErrCorrupt;
            if (mode == 1)
                value = SymbolOfRank(ranks, value);
            if (value == kEndMark)
                return EndMark(r, pos);
            length = value + 2;
            if (length > 2)
                high = GetUniversal(r);
        } else {
            const unsigned sym = DecodeSymbol(r, a);
            if (r.Bad())
                return kCxErrCorrupt;
            if (sym == 255) {
                const unsigned byte = mode == 3 ? DecodeSymbol(r, c) : r.Get(8);
                if (r.Bad() || byte > 255)
                    return kCxErrCorrupt;
                if (pos >= outSize)
                    return static_cast<uint16_t>(pos);
                out[pos++] = static_cast<uint8_t>(byte);
                continue;
            }
            if (sym == kEndMark)
                return EndMark(r, pos);
            length = sym + 2;
            if (length > 2)
                high = DecodeSymbol(r, b);
        }
        const uint32_t offset = high * 256 + r.Get(8);
        if (r.Bad() || !CopyMatch(out, outSize, pos, offset, length))
            return kCxErrCorrupt;
        if (pos >= outSize)
            return static_cast<uint16_t>(pos);
    }
}

// Mode 0, what the framework writes, goes straight to its own reader, whose
// frame holds none of the models.
inline uint16_t ExpandCurrent(uint8_t* out, uint32_t outSize, const uint8_t* in, uint32_t inSize)
{
    if ((in[0] & 7) == 4 && inSize >= 8 && outSize >= 6)
        return ExpandUniversalFast(in, inSize, out, outSize);
    return ExpandCurrentByBits(out, outSize, in, inSize);
}

uint16_t ExpandLegacy(uint8_t* out, uint32_t outSize, const uint8_t* in, uint32_t inSize)
{
    BitReader r(in, inSize);
    const unsigned h = r.Get(3);
    if (r.Bad())
        return kCxErrCorrupt;
    RankList m1, m2, m3;
    if (h != 0) {
        InitRankList(m1);
        InitRankList(m2);
    }
    if (h == 3)
        InitRankList(m3);
    if (h == 1) {
        for (int k = 0; k < 4; ++k)
            UseRank(m1, 1);
        for (int k = 0; k < 3; ++k)
            UseRank(m1, 2);
        for (int k = 0; k < 2; ++k)
            UseRank(m1, 3);
    } else if (h >= 2) {
        m1.count[0] += 64;
        m1.total += 64;
        for (unsigned rank = 0; rank < 4; ++rank)
            for (int k = 0; k < 4; ++k)
                UseRank(m2, rank);
    }

    uint32_t pos = 0;
    for (;;) {
        const uint32_t flag = r.Get(1);
        if (r.Bad())
            return kCxErrCorrupt;
        if (flag == 0) {
            if (pos >= outSize)
                return static_cast<uint16_t>(pos);
            const unsigned byte = h == 3 ? DecodeLegacySymbol(r, m3) : r.Get(8);
            if (r.Bad() || byte > 255)
                return kCxErrCorrupt;
            out[pos++] = static_cast<uint8_t>(byte);
            continue;
        }
        uint32_t high = 0;
        uint32_t length;
        if (h <= 1) {
            if (r.Get(1)) {
                high = h == 0 ? r.Get(8) : DecodeLegacySymbol(r, m1);
                if (r.Bad())
                    return kCxErrCorrupt;
                if ((h == 0 && high == 0) || (h == 1 && high == kEndMark))
                    return static_cast<uint16_t>(pos);
            }
            const uint32_t k = r.Get(3);
            if (k < 7)
                length = k + 2;
            else
                length = (h == 0 ? r.Get(8) : DecodeLegacySymbol(r, m2)) + 2;
        } else {
            high = DecodeLegacySymbol(r, m1);
            if (r.Bad())
                return kCxErrCorrupt;
            if (high == kEndMark)
                return static_cast<uint16_t>(pos);
            length = DecodeLegacySymbol(r, m2) + 2;
        }
        const uint32_t offset = high * 256 + r.Get(8);
        if (r.Bad() || offset == 0 || offset > pos)
            return kCxErrCorrupt;
        uint32_t n = length;
        if (n > outSize - pos)
            n = outSize - pos;
        // Front to back, one byte at a time: a move over the bytes it produces
        // repeats them, and never reads what is not there yet.
        const uint8_t* src = out + pos - offset;
        for (uint32_t k = 0; k < n; ++k)
            out[pos + k] = src[k];
        pos += n;
        if (n < length)
            return static_cast<uint16_t>(pos);
    }
}

} // namespace

namespace {

// The register after length more bytes.
uint16_t CrcBytes(uint16_t reg, const uint8_t* p, uint32_t length)
{
    uint32_t k = 0;
    const auto& t = kCrcSlices.t;
    for (; k + 8 <= length; k += 8) {
        const uint8_t* b = p + k;
        reg = static_cast<uint16_t>(t[7][reg >> 8] ^ t[6][reg & 0xFF] ^ t[5][b[0]] ^ t[4][b[1]] ^ t[3][b[2]] ^
                                    t[2][b[3]] ^ t[1][b[4]] ^ t[0][b[5]] ^ (b[6] << 8) ^ b[7]);
    }
    for (; k < length; ++k)
        reg = static_cast<uint16_t>((static_cast<uint16_t>(reg << 8) ^ kCrcTable[reg >> 8]) ^ p[k]);
    return reg;
}

#ifdef FV_CX_FOLDING

// x^n modulo the polynomial.
constexpr uint16_t PowerOfX(unsigned n)
{
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if ((r & 0x10000) != 0)
            r ^= 0x11021;
    }
    return static_cast<uint16_t>(r);
}

// A 128-bit block A of the message is A_hi * x^64 + A_lo; moved n bits on
// (A * x^n) it is congruent to A_hi * (x^(n+64) mod P) + A_lo * (x^n mod P),
// two carry-less products of under 80 bits. So 16 bytes at a time fold
// into a 128-bit value of the same remainder, four such values side by side
// over 64 bytes, and the last value folds into 64 bits for the byte tables.
#define FV_CX_FOLD_TARGET __attribute__((target("pclmul,ssse3")))

// 16 bytes as a 128-bit number, the first byte most significant.
FV_CX_FOLD_TARGET inline __m128i LoadReversed(const uint8_t* at, __m128i reverse)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

// a * x^n for the pair (x^(n+64), x^n) in by.
FV_CX_FOLD_TARGET inline __m128i Fold(__m128i a, __m128i by)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(a, by, 0x00), _mm_clmulepi64_si128(a, by, 0x11));
}

// Picks the first n (< 16) of 16 loaded bytes as a number, the first most
// significant: the window at 16 - n gives byte j the index n - 1 - j below n
// and a cleared one above.
constexpr uint8_t kLeadingBytes[32] = {15,   14,   13,   12,   11,   10,   9,    8,    7,    6,    5,
                                       4,    3,    2,    1,    0,    0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                       0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The body of both versions below: with AVX the same steps take the
// three-operand forms, without the register copies and separate loads.
FV_CX_FOLD_TARGET inline __attribute__((always_inline)) uint16_t CrcFoldedSteps(const uint8_t* p, uint32_t length)
{
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    const __m128i by512 = _mm_set_epi64x(PowerOfX(576), PowerOfX(512));
    // Zero bytes in front leave the remainder as it is: the first length % 16
    // bytes are a block with zeros before them, folded into the whole one
    // behind them, and only whole blocks follow.
    const uint32_t lead = length % 16;
    const __m128i leading = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingBytes + 16 - lead)));
    p += lead;
    length -= lead;
    const __m128i first = _mm_xor_si128(Fold(leading, by128), LoadReversed(p, reverse));
    uint32_t k = 0;
    __m128i x;
    if (length >= 128) {
        __m128i x0 = first;
        __m128i x1 = LoadReversed(p + 16, reverse);
        __m128i x2 = LoadReversed(p + 32, reverse);
        __m128i x3 = LoadReversed(p + 48, reverse);
        for (k = 64; k + 64 <= length; k += 64) {
            x0 = _mm_xor_si128(Fold(x0, by512), LoadReversed(p + k, reverse));
            x1 = _mm_xor_si128(Fold(x1, by512), LoadReversed(p + k + 16, reverse));
            x2 = _mm_xor_si128(Fold(x2, by512), LoadReversed(p + k + 32, reverse));
            x3 = _mm_xor_si128(Fold(x3, by512), LoadReversed(p + k + 48, reverse));
        }
        x1 = _mm_xor_si128(Fold(x0, by128), x1);
        x2 = _mm_xor_si128(Fold(x1, by128), x2);
        x = _mm_xor_si128(Fold(x2, by128), x3);
    } else {
        x = first;
        k = 16;
    }
    for (; k < length; k += 16)
        x = _mm_xor_si128(Fold(x, by128), LoadReversed(p + k, reverse));
    // Its high half moved down 64 bits, twice, leaves 64 bits of the same
    // remainder: their bytes, most significant first, through one table step.
    const __m128i by64 = _mm_set_epi64x(0, PowerOfX(64));
    x = _mm_xor_si128(_mm_clmulepi64_si128(x, by64, 0x01), _mm_move_epi64(x));
    x = _mm_xor_si128(_mm_clmulepi64_si128(x, by64, 0x01), _mm_move_epi64(x));
    alignas(16) uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), x);
    const uint64_t z = halves[0];
    const auto& t = kCrcSlices.t;
    return static_cast<uint16_t>(t[5][z >> 56] ^ t[4][(z >> 48) & 0xFF] ^ t[3][(z >> 40) & 0xFF] ^
                                 t[2][(z >> 32) & 0xFF] ^ t[1][(z >> 24) & 0xFF] ^ t[0][(z >> 16) & 0xFF] ^
                                 (z & 0xFFFF));
}

FV_CX_FOLD_TARGET uint16_t CrcFolded(const uint8_t* p, uint32_t length) { return CrcFoldedSteps(p, length); }

__attribute__((target("pclmul,avx"))) uint16_t CrcFoldedAvx(const uint8_t* p, uint32_t length)
{
    return CrcFoldedSteps(p, length);
}

// 0: the byte tables; 1: folding; 2: folding with AVX.
int FoldingLevel()
{
    static const int level = !(__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3")) ? 0
                             : __builtin_cpu_supports("avx")                                      ? 2
                                                                                                  : 1;
    return level;
}

#endif

} // namespace

uint16_t CxCrc16(const void* data, uint16_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
#ifdef FV_CX_FOLDING
    // Below 32 bytes the tables are as quick as the folding's last step alone.
    if (length >= 32) {
        const int level = FoldingLevel();
        if (level == 2)
            return CrcFoldedAvx(p, length);
        if (level == 1)
            return CrcFolded(p, length);
    }
#endif
    return CrcBytes(0, p, length);
}

uint16_t CxCompress(uint16_t level, void* output, uint16_t outputLimit, const void* input,
                    uint16_t inputSize, void* work, uint16_t workSize)
{
    if (workSize < kCxMinCompressWork || workSize > kCxMaxCompressWork)
        return kCxErrWorkSize;
    if (inputSize > kCxMaxSize || outputLimit > kCxMaxSize)
        return kCxErrSize;
    if (level == 0 || level > 5)
        return kCxErrLevel;
    if (inputSize < 2)
        return inputSize;
    if (!output || !input || !work)
        return kCxErrSize;

    const LevelSetting& setting = kLevels[level];
    const unsigned models = setting.mode; // mode 1: A; mode 2: A, B; mode 3: A, B, C
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* out = static_cast<uint8_t*>(output);
    MatchFinder finder(in, static_cast<uint8_t*>(work), models, setting.buckets, workSize);
    std::memset(out, 0, outputLimit);
    Compressor coder(setting.mode, out, outputLimit);
    BitWriter& w = coder.Writer();

    const uint32_t endPos = inputSize - 2u;
    uint32_t i = 0;
    while (i < endPos) {
        if (w.Written() >= outputLimit)
            return inputSize; // no room left: the caller stores the data
        const uint32_t h = finder.Hash(i);
        uint32_t from = 0;
        unsigned length = finder.Search(i, h, endPos, from);
        uint32_t distance = i - from;
        if (length < 3) {
            length = 0;
            const uint32_t p = finder.PairAt(i);
            const uint32_t d = i - p;
            if (p < i && in[p] == in[i] && in[p + 1] == in[i + 1] && d >= 2 && d <= 255 && i + 1 < endPos) {
                length = 2;
                distance = d;
            }
        }
        if (length == 0)
            coder.Literal(in[i]);
        else
            coder.Match(length, distance);
        finder.Enter(i, h);
        if (length == 0) {
            ++i;
            continue;
        }
        if (setting.search != 0)
            for (uint32_t j = i + 1; j < i + length; ++j)
                finder.Enter(j, finder.Hash(j));
        i += length;
    }
    coder.Literal(in[endPos]);
    coder.Literal(in[endPos + 1]);
    coder.End();
    w.Finish();
    if (w.Overflowed() || w.Size() > outputLimit || w.Size() >= inputSize)
        return inputSize;
    return static_cast<uint16_t>(w.Size());
}

uint16_t CxExpand(void* output, uint16_t outputSize, const void* input, uint16_t inputSize,
                  void* work, uint16_t workSize)
{
    (void)work; // the readers' models fit in their own frame
    if (workSize < kCxMinExpandWork)
        return kCxErrWorkSize;
    if (inputSize == 0 || !input || (!output && outputSize != 0))
        return kCxErrCorrupt;
    const uint8_t* in = static_cast<const uint8_t*>(input);
    if ((in[0] & 7) < 4)
        return ExpandLegacy(static_cast<uint8_t*>(output), outputSize, in, inputSize);
    if (inputSize > kCxMaxSize)
        return kCxErrSize;
    return ExpandCurrent(static_cast<uint8_t*>(output), outputSize, in, inputSize);
}

uint16_t CxExpandLegacy(void* output, uint16_t outputSize, const void* input, uint16_t inputSize,
                        void* work, uint16_t workSize)
{
    (void)work;
    if (workSize < kCxMinExpandWork)
        return kCxErrWorkSize;
    if (inputSize == 0 || !input || (!output && outputSize != 0))
        return kCxErrCorrupt;
    return ExpandLegacy(static_cast<uint8_t*>(output), outputSize, static_cast<const uint8_t*>(input),
                        inputSize);
}
