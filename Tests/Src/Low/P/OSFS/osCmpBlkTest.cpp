// Compressed block records: their exact bytes, the session rules, and damaged
// records read back as coded errors.
#include "Src/Low/P/OSFS/osCmpBlk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osCx.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Session {
    Session() { EXPECT_TRUE(zosCompressedBlock::BeginSession().IsOK()); }
    ~Session() { zosCompressedBlock::EndSession(); }
};

Bytes Compressible(size_t n)
{
    Bytes b(n);
    for (size_t k = 0; k < n; ++k)
        b[k] = static_cast<uint8_t>("form W-2 wages "[k % 15]);
    return b;
}

Bytes Noise(size_t n)
{
    std::mt19937 rng(3);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

// The bytes of one block written to a fresh memory stream.
Bytes Written(Bytes data, zpError& status)
{
    zpError e(0);
    zosOMStream out(e, 1024, zosStream::kBinary);
    zosCompressedBlock block(static_cast<uint32_t>(data.size()), data.empty() ? nullptr : data.data());
    status = block.Write(out);
    out.Flush();
    Bytes bytes;
    if (zosExpandableBuffer* target = out.GetTarget())
        bytes.assign(target->GetData(), target->GetData() + target->GetLength());
    return bytes;
}

// The record of data, which must compress.
Bytes CompressedRecord(const Bytes& data)
{
    zpError status;
    return Written(data, status);
}

struct ReadResult {
    zpError status;
    Bytes data;
    uint32_t position;
};

// Reads (or skips) one block of expected bytes from the record.
ReadResult ReadBack(Bytes record, size_t expected, bool skip = false)
{
    zpError e(0);
    zosIMStream in(record.data(), static_cast<uint32_t>(record.size()), zosStream::kBinary);
    zosStreamByteSwapper processor(e, in, false);
    Bytes data(expected + 16, 0xEE);
    zosCompressedBlock block(static_cast<uint32_t>(expected), data.data());
    ReadResult r{skip ? block.Skip(processor) : block.Read(processor), {}, in.GetPosition()};
    data.resize(block.GetSize());
    r.data = data;
    return r;
}

} // namespace

TEST(zosCompressedBlock, CompressedRecordBytes)
{
    Session session;
    const Bytes data = Compressible(1000);
    zpError status;
    const Bytes record = Written(data, status);
    ASSERT_TRUE(status.IsOK());
    ASSERT_GT(record.size(), 7u);
    EXPECT_EQ(record[0], 0xF0);
    const uint32_t n = static_cast<uint32_t>(record[1]) << 24 | record[2] << 16 | record[3] << 8 | record[4];
    EXPECT_EQ(n, record.size() - 7) << "most significant byte first";
    EXPECT_EQ(n, zosCompressedBlock::GetLastCompressedSize());
    EXPECT_EQ(record[5] << 8 | record[6], CxCrc16(data.data(), 1000));
    Bytes work(kCxDefaultWork), plain(1000);
    EXPECT_EQ(CxExpand(plain.data(), 1000, record.data() + 7, static_cast<uint16_t>(n), work.data(), kCxDefaultWork),
              1000);
    EXPECT_EQ(plain, data);
    const ReadResult r = ReadBack(record, 1000);
    ASSERT_TRUE(r.status.IsOK());
    EXPECT_EQ(r.data, data);
}

TEST(zosCompressedBlock, StoredRecords)
{
    const Bytes text = Compressible(40);
    const Bytes stored = [&] {
        Bytes b = {0x0F, 0, 0, 0, 40};
        b.insert(b.end(), text.begin(), text.end());
        return b;
    }();
    zpError status;
    EXPECT_EQ(Written(text, status), stored) << "no session: stored";
    {
        Session session;
        zosCompressedBlock::SetCompressionLevel(0);
        EXPECT_EQ(Written(text, status), stored) << "level 0: stored";
        zosCompressedBlock::SetCompressionLevel(9);
        EXPECT_EQ(zosCompressedBlock::GetCompressionLevel(), 0) << "above 5 is ignored";
        zosCompressedBlock::SetCompressionLevel(4);
        const Bytes noise = Noise(300);
        const Bytes record = Written(noise, status);
        EXPECT_EQ(record[0], 0x0F) << "incompressible data is stored in a session too";
        EXPECT_EQ(record.size(), 305u);
        EXPECT_EQ(Written({}, status), (Bytes{0x0F, 0, 0, 0, 0})) << "an empty block without data";
        EXPECT_TRUE(status.IsOK());
        const ReadResult r = ReadBack(record, 300);
        ASSERT_TRUE(r.status.IsOK());
        EXPECT_EQ(r.data, noise);
    }
    const ReadResult r = ReadBack(stored, 40);
    ASSERT_TRUE(r.status.IsOK()) << "stored records read without a session";
    EXPECT_EQ(r.data, text);
}

TEST(zosCompressedBlock, ConstructionChecks)
{
    Bytes big(65001);
    zosCompressedBlock tooBig(65001, big.data());
    EXPECT_EQ(tooBig.GetStatus().GetCode(), 120);
    zosCompressedBlock noData(10, nullptr);
    EXPECT_EQ(noData.GetStatus().GetCode(), 120);
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary);
    EXPECT_EQ(tooBig.Write(out).GetCode(), 120);
    out.Flush();
    EXPECT_EQ(out.GetTarget()->GetLength(), 0u) << "a failed block writes nothing";
}

TEST(zosCompressedBlock, SessionRules)
{
    ASSERT_FALSE(zosCompressedBlock::IsSessionOpen());
    ASSERT_TRUE(zosCompressedBlock::BeginSession().IsOK());
    EXPECT_TRUE(zosCompressedBlock::IsSessionOpen());
    EXPECT_EQ(zosCompressedBlock::BeginSession().GetCode(), 153);
    const Bytes data = Compressible(5000);
    zpError status;
    const Bytes record = Written(data, status);
    zosCompressedBlock::EndSession();
    EXPECT_FALSE(zosCompressedBlock::IsSessionOpen());
    EXPECT_EQ(zosCompressedBlock::GetLastCompressedSize(), 0u);

    const ReadResult without = ReadBack(record, 5000);
    EXPECT_EQ(without.status.GetCode(), 152);
    EXPECT_EQ(without.position, 1u) << "only the marker is consumed";

    // Records carry no reference to the session that wrote them.
    Session again;
    const ReadResult r = ReadBack(record, 5000);
    ASSERT_TRUE(r.status.IsOK());
    EXPECT_EQ(r.data, data);
}

TEST(zosCompressedBlock, DamagedRecords)
{
    Session session;
    const Bytes data = Compressible(3000);
    const Bytes record = CompressedRecord(data);
    ASSERT_EQ(record[0], 0xF0);

    // Every single flipped byte of the compressed data is caught, unless it
    // only chose another copy of the same bytes (the data repeats every 15).
    for (size_t at = 7; at < record.size(); ++at) {
        Bytes damaged = record;
        damaged[at] ^= 0x21;
        const ReadResult r = ReadBack(damaged, 3000);
        const Error_t_t code = r.status.GetCode();
        EXPECT_TRUE(code == 155 || code == 157 || (code == 0 && r.data == data))
            << "byte " << at << " gave " << code;
    }
    Bytes wrongCheck = record;
    wrongCheck[6] ^= 1;
    EXPECT_EQ(ReadBack(wrongCheck, 3000).status.GetCode(), 157);

    Bytes tooLong = record;
    tooLong[1] = 0, tooLong[2] = 0, tooLong[3] = 0xFD, tooLong[4] = 0xE9; // 65001
    EXPECT_EQ(ReadBack(tooLong, 3000).status.GetCode(), 120);
    EXPECT_EQ(zosCompressedBlock::GetLastCompressedSize(), 65001u) << "the length as read, refused or not";

    Bytes cut(record.begin(), record.end() - 3);
    EXPECT_EQ(ReadBack(cut, 3000).status.GetCode(), 146);
    EXPECT_EQ(ReadBack(Bytes(record.begin(), record.begin() + 3), 3000).status.GetCode(), 120)
        << "a length cut short is a truncated value";

    EXPECT_EQ(ReadBack({0x33, 0, 0, 0, 1, 'x'}, 1).status.GetCode(), 156);

    const ReadResult mismatch = ReadBack({0x0F, 0, 0, 0, 3, 'a', 'b', 'c'}, 4);
    EXPECT_EQ(mismatch.status.GetCode(), 120);
    EXPECT_EQ(mismatch.position, 5u) << "the bytes are left unread";
    EXPECT_EQ(ReadBack({0x0F, 0, 0, 0, 3, 'a'}, 3).status.GetCode(), 146);

    // The expected size bounds the expansion: a bigger block is cut there.
    EXPECT_EQ(ReadBack(record, 100).status.GetCode(), 157);
}

// A skip takes a record as a read does and fails where the read fails, but for
// the damage only the expansion can see in a compressed record's data.
TEST(zosCompressedBlock, SkipPassesOverARecordUnexpanded)
{
    Session session;
    const Bytes data = Compressible(3000);
    const Bytes record = CompressedRecord(data);
    ASSERT_EQ(record[0], 0xF0);
    Bytes flipped = record;
    flipped[record.size() / 2] ^= 0x21;
    Bytes wrongCheck = record;
    wrongCheck[6] ^= 1;
    Bytes tooLong = record;
    tooLong[1] = 0, tooLong[2] = 0, tooLong[3] = 0xFD, tooLong[4] = 0xE9;

    struct Case {
        const char* name;
        Bytes bytes;
        size_t expected;
        Error_t_t read;
        Error_t_t skip;
    };
    const Case cases[] = {
        {"compressed", record, 3000, 0, 0},
        {"stored", {0x0F, 0, 0, 0, 3, 'a', 'b', 'c'}, 3, 0, 0},
        {"empty stored", {0x0F, 0, 0, 0, 0}, 0, 0, 0},
        {"damaged data", flipped, 3000, 157, 0},
        {"wrong check value", wrongCheck, 3000, 157, 0},
        {"bigger than a block", tooLong, 3000, 120, 120},
        {"cut short", Bytes(record.begin(), record.end() - 3), 3000, 146, 146},
        {"length cut short", Bytes(record.begin(), record.begin() + 3), 3000, 120, 120},
        {"unknown marker", {0x33, 0, 0, 0, 1, 'x'}, 1, 156, 156},
        {"stored of another size", {0x0F, 0, 0, 0, 3, 'a', 'b', 'c'}, 4, 120, 120},
        {"stored cut short", {0x0F, 0, 0, 0, 3, 'a'}, 3, 146, 146},
        {"empty stream", {}, 3, 146, 146},
    };
    for (const Case& c : cases) {
        const ReadResult read = ReadBack(c.bytes, c.expected);
        const ReadResult skipped = ReadBack(c.bytes, c.expected, true);
        const Error_t_t code = read.status.GetCode();
        EXPECT_TRUE(code == c.read || (c.read == 157 && code == 155)) << c.name << " read " << code;
        EXPECT_EQ(skipped.status.GetCode(), c.skip) << c.name;
        if (c.skip == 0) {
            EXPECT_EQ(skipped.position, c.bytes.size()) << c.name << ": the whole record is taken";
        } else if (code == c.skip) {
            EXPECT_EQ(skipped.position, read.position) << c.name;
        }
    }
    zosCompressedBlock::EndSession();
    Bytes out(3000);
    zosCompressedBlock block(3000, out.data());
    zpError e(0);
    zosIMStream in(const_cast<uint8_t*>(record.data()), static_cast<uint32_t>(record.size()), zosStream::kBinary);
    zosStreamByteSwapper processor(e, in, false);
    EXPECT_EQ(block.Skip(processor).GetCode(), 152) << "a compressed record needs a session";
    EXPECT_TRUE(zosCompressedBlock::BeginSession().IsOK());
}

namespace {

// What a read of record into room bytes gives, found the plain way: the
// record taken apart here and expanded every time.
ReadResult PlainRead(const Bytes& record, size_t room)
{
    ReadResult r{zpError(0), {}, 0};
    if (record.size() < 7 || record[0] != 0xF0)
        return ReadBack(record, room); // not a compressed record: nothing is kept for it
    const uint32_t n = static_cast<uint32_t>(record[1]) << 24 | record[2] << 16 | record[3] << 8 | record[4];
    const uint16_t check = static_cast<uint16_t>(record[5] << 8 | record[6]);
    Bytes work(kCxDefaultWork), plain(room + 16);
    const uint16_t got = CxExpand(plain.data(), static_cast<uint16_t>(room), record.data() + 7,
                                  static_cast<uint16_t>(n), work.data(), kCxDefaultWork);
    r.position = static_cast<uint32_t>(record.size());
    if (CxIsError(got)) {
        r.status = zpError(155);
        return r;
    }
    plain.resize(got);
    r.data = plain;
    if (CxCrc16(plain.data(), got) != check)
        r.status = zpError(157);
    return r;
}

} // namespace

// Records read again are answered from the expansions kept (issue #234): a
// long run of reads over records of many shapes, repeated, damaged, and read
// into more or less room than they hold, each against the plain expansion.
TEST(zosCompressedBlock, KeptExpansionsReadAsThePlainExpansion)
{
    std::mt19937 rng(234);
    std::vector<Bytes> records;
    std::vector<size_t> sizes; // of the data each record was written from
    auto add = [&](const Bytes& data) {
        Session writing;
        zpError status;
        records.push_back(Written(data, status));
        sizes.push_back(data.size());
    };
    for (size_t size : {6u, 40u, 96u, 310u, 640u, 1000u, 4090u, 4096u, 4200u, 9000u}) {
        add(Compressible(size));
        Bytes varied = Compressible(size);
        varied[size / 2] ^= 0x5A; // the same length, other bytes
        add(varied);
        Bytes runs(size);
        for (size_t k = 0; k < size; ++k)
            runs[k] = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 'a' + k % 3);
        add(runs);
    }
    add(Noise(300)); // stored
    const size_t good = records.size();
    ASSERT_EQ(records[3 * 5][0], 0xF0) << "a session was open for the writes";
    // The same records damaged: a wrong check value, or a byte of the data changed.
    for (size_t k = 0; k < good; ++k) {
        if (records[k][0] != 0xF0)
            continue;
        Bytes wrongCheck = records[k];
        wrongCheck[6] ^= 1;
        records.push_back(wrongCheck);
        sizes.push_back(sizes[k]);
        // Same length and check value as the good record, other bytes.
        for (int copies = 0; copies < 2; ++copies) {
            Bytes flipped = records[k];
            flipped[7 + rng() % (flipped.size() - 7)] ^= static_cast<uint8_t>(1 + rng() % 255);
            records.push_back(flipped);
            sizes.push_back(sizes[k]);
        }
    }

    // Rounds of fewer and of more records read over and over than are kept.
    for (size_t hotCount : {3u, 8u, 12u, 30u}) {
        Session session;
        std::vector<size_t> hot(hotCount);
        for (size_t& h : hot)
            h = rng() % records.size();
        for (int step = 0; step < 3000; ++step) {
            // Mostly the round's records, as a form set's forms repeat theirs; sometimes any.
            const size_t pick = rng() % 4 != 0 ? hot[rng() % hot.size()] : rng() % records.size();
            const Bytes& record = records[pick];
            size_t room = sizes[pick];
            switch (rng() % 5) {
            case 0: room = room > 0 ? room - 1 - rng() % room : 0; break; // less room than the data
            case 1: room += 1 + rng() % 64; break;                      // more room
            default: break;                                             // the exact room
            }
            const ReadResult expected = PlainRead(record, room);
            const ReadResult got = ReadBack(record, room);
            ASSERT_EQ(got.status.GetCode(), expected.status.GetCode()) << "record " << pick << " room " << room;
            ASSERT_EQ(got.position, expected.position) << "record " << pick;
            if (got.status.IsOK()) {
                ASSERT_EQ(got.data, expected.data) << "record " << pick << " room " << room;
            }
        }
    }
}

namespace {

// A processor of a class of its own takes the long way: its hooks may change
// what it reads, so each block is copied out of the stream, never taken where
// the stream's buffer holds it.
class CopyingProcessor : public zosStreamByteSwapper {
public:
    CopyingProcessor(zpError& rError, zosStream& stream) : zosStreamByteSwapper(rError, stream, false) {}
};

struct Step {
    Error_t_t code;
    uint32_t position;
    Bytes data;
};

// Each record of one stream read (or skipped) in turn into its room, until one fails.
std::vector<Step> ReadInTurn(Bytes stream, const std::vector<size_t>& rooms, const std::vector<bool>& skips,
                             bool copying)
{
    zpError e(0);
    zosIMStream in(stream.data(), static_cast<uint32_t>(stream.size()), zosStream::kBinary);
    zosStreamByteSwapper plain(e, in, false);
    CopyingProcessor copier(e, in);
    zosStreamProcessor& processor = copying ? static_cast<zosStreamProcessor&>(copier) : plain;
    std::vector<Step> steps;
    for (size_t k = 0; k < rooms.size(); ++k) {
        Bytes data(rooms[k] + 16, 0xEE);
        zosCompressedBlock block(static_cast<uint32_t>(rooms[k]), data.data());
        const zpError status = skips[k] ? block.Skip(processor) : block.Read(processor);
        data.resize(skips[k] ? 0 : block.GetSize());
        steps.push_back({status.GetCode(), in.GetPosition(), status.IsOK() ? data : Bytes()});
        if (status.IsError())
            break;
    }
    return steps;
}

} // namespace

// Records the stream's buffer holds are expanded where they lie (issue #234):
// streams of many records of every shape, damaged or cut, read and skipped in
// turn, give what the same reads give with every record copied out first.
TEST(zosCompressedBlock, RecordsReadInPlaceReadAsCopiedRecords)
{
    std::mt19937 rng(2341);
    Session session;
    for (int round = 0; round < 300; ++round) {
        Bytes stream;
        std::vector<size_t> rooms;
        std::vector<bool> skips;
        const int count = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < count; ++k) {
            const size_t size = rng() % 3 == 0 ? rng() % 40 : rng() % 6000;
            Bytes data = rng() % 5 == 0 ? Noise(size) : Compressible(size);
            for (size_t j = 0; j < size / 20; ++j)
                data[rng() % size] = static_cast<uint8_t>(rng());
            zpError status;
            Bytes record = Written(data, status);
            if (rng() % 8 == 0 && record.size() > 7)
                record[7 + rng() % (record.size() - 7)] ^= static_cast<uint8_t>(1 + rng() % 255);
            if (rng() % 10 == 0 && record.size() > 6)
                record[6] ^= 1; // the check value
            stream.insert(stream.end(), record.begin(), record.end());
            size_t room = size;
            if (rng() % 4 == 0)
                room = rng() % 2 == 0 ? room + rng() % 50 : (room > 0 ? rng() % room : 0);
            rooms.push_back(room);
            skips.push_back(rng() % 6 == 0);
        }
        if (rng() % 4 == 0 && !stream.empty())
            stream.resize(rng() % stream.size()); // cut anywhere, a record's bytes too
        const std::vector<Step> copied = ReadInTurn(stream, rooms, skips, true);
        const std::vector<Step> inPlace = ReadInTurn(stream, rooms, skips, false);
        ASSERT_EQ(inPlace.size(), copied.size()) << "round " << round;
        for (size_t k = 0; k < copied.size(); ++k) {
            ASSERT_EQ(inPlace[k].code, copied[k].code) << "round " << round << " record " << k;
            ASSERT_EQ(inPlace[k].position, copied[k].position) << "round " << round << " record " << k;
            ASSERT_EQ(inPlace[k].data, copied[k].data) << "round " << round << " record " << k;
        }
    }
}

// A block whose area lies over its own record in the stream's buffer expands
// as one whose area lies elsewhere.
TEST(zosCompressedBlock, AnAreaOverItsOwnRecordExpandsAsAnother)
{
    Session session;
    const Bytes data = Compressible(700);
    const Bytes record = CompressedRecord(data);
    ASSERT_EQ(record[0], 0xF0);
    Bytes buffer(record);
    buffer.resize(record.size() + data.size());
    zpError e(0);
    zosIMStream in(buffer.data(), static_cast<uint32_t>(record.size()), zosStream::kBinary);
    zosStreamByteSwapper processor(e, in, false);
    zosCompressedBlock block(static_cast<uint32_t>(data.size()), buffer.data() + 3);
    ASSERT_TRUE(block.Read(processor).IsOK());
    EXPECT_EQ(Bytes(buffer.begin() + 3, buffer.begin() + 3 + 700), data);
}

// A record met once is not kept, one met again is (issue #234): the reads of
// forms that each repeat a few shared records among records of their own, with
// more records of their own between repeats than are remembered, and a damaged
// copy of one (its length and check value, other bytes), each against the plain expansion.
TEST(zosCompressedBlock, RecordsKeptOnlyWhenMetAgainReadAsThePlainExpansion)
{
    std::mt19937 rng(2342);
    auto record = [&](size_t size, uint32_t seed) {
        Bytes data(size);
        for (size_t k = 0; k < size; ++k)
            data[k] = static_cast<uint8_t>(k % 7 == 0 ? (seed >> (k % 24)) + k : 'a' + k % 5);
        zpError status;
        return Written(data, status);
    };
    using Read = std::pair<Bytes, size_t>;
    std::vector<std::vector<Read>> forms;
    {
        Session writing;
        std::vector<Read> shared;
        for (size_t size : {128u, 600u, 2000u})
            shared.push_back({record(size, static_cast<uint32_t>(size)), size});
        const Bytes twin = record(300, 77);
        EXPECT_EQ(twin[0], 0xF0);
        Bytes damaged = twin;
        damaged[twin.size() - 2] ^= 0x10;
        for (int form = 0; form < 400; ++form) {
            std::vector<Read> reads;
            for (const Read& r : shared)
                reads.push_back({r.first, r.second + (rng() % 3 == 0 ? rng() % 40 : 0)});
            const int own = form % 50 == 0 ? 20 : 1 + static_cast<int>(rng() % 3);
            for (int k = 0; k < own; ++k) {
                const size_t size = 50 + rng() % 3000;
                reads.push_back({record(size, static_cast<uint32_t>(rng())), size});
            }
            reads.push_back({rng() % 2 ? twin : damaged, 300});
            std::shuffle(reads.begin(), reads.end(), rng);
            forms.push_back(std::move(reads));
        }
    }
    Session session;
    for (size_t form = 0; form < forms.size(); ++form)
        for (const auto& [bytes, room] : forms[form]) {
            const ReadResult expected = PlainRead(bytes, room);
            const ReadResult got = ReadBack(bytes, room);
            ASSERT_EQ(got.status.GetCode(), expected.status.GetCode()) << "form " << form << " room " << room;
            ASSERT_EQ(got.position, expected.position) << "form " << form;
            if (got.status.IsOK()) {
                ASSERT_EQ(got.data, expected.data) << "form " << form << " room " << room;
            }
        }
}
