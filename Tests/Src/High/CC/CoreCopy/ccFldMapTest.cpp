// The field id map: one entry per number, lookups, and its stored record.
#include "Src/High/CC/CoreCopy/ccFldMap.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// IDs are fixed at eight characters, padded with blanks; resize would also cut a longer text.
std::string Id(const char* text)
{
    std::string id(text);
    id.resize(8, ' ');
    return id;
}

Bytes Stored(const zccFieldMap& map)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    map.Store(err, out);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    return BytesOf(out);
}

// The error is returned unchecked, because several tests expect the load to fail. With swap set,
// the processor reverses the byte order of the numbers it reads.
zpError LoadInto(zccFieldMap& map, const Bytes& bytes, bool swap = false)
{
    InStream in(bytes);
    zpError err(0);
    zccProcessStream processor(err, in.stream, swap ? 1 : 0);
    map.Load(err, processor);
    return err;
}

// Fields FLD1 to FLD300 under their numbers, stored (compressed inside a session).
Bytes ThreeHundredStored()
{
    zccFieldMap map;
    zpError err(0);
    for (uint16_t n = 1; n <= 300; ++n)
        map.Add(err, Id(("FLD" + std::to_string(n)).c_str()).c_str(), n);
    return Stored(map);
}

// The byte behind a map skipped without error (0 after an error).
uint8_t SkippedTo(const Bytes& bytes)
{
    InStream in(bytes);
    zpError err(0);
    zccProcessStream processor(err, in.stream, 0);
    zccFieldMap::Skip(err, processor);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // Tests put 77 behind the map. Any other result means that the skip stopped too early or too
    // late, or failed.
    uint8_t next = 0;
    if (err.IsOK())
        processor >> next;
    return next;
}

TEST(FieldMapTest, OneEntryPerNumberTheFirstWins)
{
    zccFieldMap map;
    zpError err(0);
    map.Add(err, Id("AMOUNT").c_str(), 12);
    map.Add(err, Id("AMOUNT").c_str(), 12);
    // Number 12 is taken, so this entry is dropped without an error. The next call adds the same
    // ID under 13, and that is why looking up OTHER gives 13 and the count is 2.
    map.Add(err, Id("OTHER").c_str(), 12);
    map.Add(err, Id("OTHER").c_str(), 13);
    ASSERT_TRUE(err.IsOK());
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(std::string(map.FindByNumber(err, 12)->GetID(), 8), Id("AMOUNT"));
    EXPECT_EQ(map.FindByID(err, Id("OTHER").c_str())->GetNumber(), 13);
    // A lookup that finds nothing returns null and sets no error, unlike GetAt with an index past
    // the end.
    EXPECT_EQ(map.FindByID(err, Id("NONE").c_str()), nullptr);
    EXPECT_EQ(map.FindByNumber(err, 99), nullptr);
    EXPECT_TRUE(err.IsOK());
}

TEST(FieldMapTest, GrowsPastItsReserveKeepingOrder)
{
    zpError reserveError(0);
    zccFieldMap map(2, &reserveError);
    EXPECT_TRUE(reserveError.IsOK());
    EXPECT_EQ(map.GetAllocated(), 2);
    zpError err(0);
    // The reserve of 2 is only a starting size. Growing must keep the order of adding, so index i
    // holds number i + 1; sorting by ID takes place only in the stored record.
    for (uint16_t n = 1; n <= 40; ++n)
        map.Add(err, Id(("F" + std::to_string(n)).c_str()).c_str(), n);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(map.GetCount(), 40);
    EXPECT_GE(map.GetAllocated(), 40);
    for (uint16_t i = 0; i < 40; ++i)
        EXPECT_EQ(map.GetAt(err, i)->GetNumber(), i + 1);
}

TEST(FieldMapTest, GetAtPastTheEntriesIsError5)
{
    zccFieldMap map;
    zpError err(0);
    EXPECT_EQ(map.GetAt(err, 0), nullptr);
    EXPECT_EQ(err.GetCode(), 5);
    map.Add(err, Id("A").c_str(), 1);  // nothing while the error is set
    EXPECT_EQ(map.GetCount(), 0);
    // Without this reset the following Add would do nothing, as the one before it did.
    err = 0;
    map.Add(err, Id("A").c_str(), 1);
    EXPECT_NE(map.GetAt(err, 0), nullptr);
    EXPECT_EQ(map.GetAt(err, 1), nullptr);
    EXPECT_EQ(err.GetCode(), 5);
}

TEST(FieldMapTest, StoresEntriesInIdOrder)
{
    zccFieldMap map;
    zpError err(0);
    map.Add(err, Id("ZIP").c_str(), 3);
    map.Add(err, Id("AMOUNT").c_str(), 0x0102);
    map.Add(err, Id("AB").c_str(), 7);
    ASSERT_TRUE(err.IsOK());
    const Bytes bytes = Stored(map);
    // Three bytes of marker and count, five of block marker and length, then three entries of ten
    // bytes: eight for the ID, two for the number. Checking the size first keeps the indexing
    // below within the buffer.
    ASSERT_GE(bytes.size(), 3u + 5u + 30u);
    EXPECT_EQ(bytes[0], 210);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 3);
    // Outside a compression session the block is stored plain: 15, u32 length.
    ASSERT_EQ(bytes[3], zosCompressedBlock::kStoredMarker);
    // The length has its most significant byte first, so its last byte holds the 30. The same goes
    // for the count, while the numbers inside the entries are stored the other way round.
    EXPECT_EQ(bytes[7], 30);
    const uint8_t* e = &bytes[8];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e), 8), Id("AB"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 10), 8), Id("AMOUNT"));
    EXPECT_EQ(e[18], 0x02);  // least significant byte first
    EXPECT_EQ(e[19], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 20), 8), Id("ZIP"));
}

TEST(FieldMapTest, EmptyMapIsMarkerAndZeroCount)
{
    zccFieldMap map;
    // An empty map has no block after its count, so the record is three bytes long.
    EXPECT_EQ(Stored(map), (Bytes{210, 0, 0}));
    zccFieldMap back;
    EXPECT_TRUE(LoadInto(back, Bytes{210, 0, 0}).IsOK());
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(FieldMapTest, RoundTripReplacesWhatWasThere)
{
    zccFieldMap map;
    zpError err(0);
    map.Add(err, Id("ZIP").c_str(), 15);
    map.Add(err, Id("NAME").c_str(), 2);
    const Bytes bytes = Stored(map);

    zccFieldMap back;
    // Numbers 1 to 5 include NAME's number 2. If the load added to the old entries, OLD2 would win
    // as the first under that number and NAME would be dropped.
    for (uint16_t n = 1; n <= 5; ++n)
        back.Add(err, Id(("OLD" + std::to_string(n)).c_str()).c_str(), n);
    ASSERT_TRUE(LoadInto(back, bytes).IsOK());
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.FindByNumber(err, 15)->GetID()[0], 'Z');
    EXPECT_EQ(back.FindByNumber(err, 2)->GetID()[0], 'N');
    EXPECT_EQ(back.FindByID(err, Id("OLD1").c_str()), nullptr);
}

TEST(FieldMapTest, SwappedStreamReversesNumbers)
{
    zccFieldMap map;
    zpError err(0);
    // The entry holds the bytes 00 0C. Read in the other order they give 0x000C, which is 12.
    map.Add(err, Id("A").c_str(), 0x0C00);
    const Bytes bytes = Stored(map);
    zccFieldMap back;
    // The marker and count are read through the swapper too: swap them as a
    // machine of the other order would have written them.
    Bytes foreign = bytes;
    std::swap(foreign[1], foreign[2]);
    // Bytes 4 to 7 are the block length, and 11 - i mirrors them: byte 4 takes byte 7, byte 5
    // takes byte 6. The single-byte markers need no swap, and the entry's number stays as stored
    // so that the load has something to reverse.
    for (size_t i = 4; i < 8; ++i)
        foreign[i] = bytes[11 - i];
    ASSERT_TRUE(LoadInto(back, foreign, true).IsOK());
    EXPECT_EQ(back.GetAt(err, 0)->GetNumber(), 12);
}

TEST(FieldMapTest, CompressedRoundTripAndSkip)
{
    // Blocks are compressed only inside a session, so it must be open before the map is stored.
    ASSERT_TRUE(zosCompressedBlock::BeginSession().IsOK());
    Bytes bytes = ThreeHundredStored();
    bytes.push_back(77);  // what follows the map
    zccFieldMap back;
    zpError err(0);
    EXPECT_TRUE(LoadInto(back, bytes).IsOK());
    EXPECT_EQ(back.GetCount(), 300);
    EXPECT_EQ(back.FindByID(err, Id("FLD123").c_str())->GetNumber(), 123);
    EXPECT_EQ(SkippedTo(bytes), 77);
    zosCompressedBlock::EndSession();
}

// Skipping reads the compressed block as a load does: damage inside it fails both.
TEST(FieldMapTest, SkipReadsTheCompressedEntries)
{
    ASSERT_TRUE(zosCompressedBlock::BeginSession().IsOK());
    Bytes bytes = ThreeHundredStored();
    // Makes sure that the damage below hits compressed data; a block stored plain would test
    // something else.
    ASSERT_EQ(bytes[3], zosCompressedBlock::kCompressedMarker);
    // The exclusive or with a value other than zero is certain to change the byte, and the middle
    // of the record lies well behind the headers.
    bytes[bytes.size() / 2] ^= 0x21;
    bytes.push_back(77);
    zccFieldMap back;
    const Error_t_t loaded = LoadInto(back, bytes).GetCode();
    // Which of the two codes comes up depends on how the damage shows, so both are accepted here.
    // The skip must then report the same one.
    EXPECT_TRUE(loaded == 155 || loaded == 157) << loaded;
    InStream in(bytes);
    zpError skipped(0);
    zccProcessStream processor(skipped, in.stream, 0);
    zccFieldMap::Skip(skipped, processor);
    EXPECT_EQ(skipped.GetCode(), loaded);
    zosCompressedBlock::EndSession();
}

TEST(FieldMapTest, BadRecordsFailWithCodes)
{
    zccFieldMap good;
    zpError err(0);
    good.Add(err, Id("A").c_str(), 1);
    good.Add(err, Id("B").c_str(), 2);
    const Bytes stored = Stored(good);

    struct Case {
        const char* name;
        Bytes bytes;
        Error_t_t code;
    };
    // The record has 3 + 5 + 20 = 28 bytes; 24 remain, so it ends inside the second entry.
    Bytes cut(stored.begin(), stored.end() - 4);
    Bytes tooMany = stored;
    tooMany[1] = 0x20;  // 8192 entries
    Bytes wrongCount = stored;
    // Three entries need 30 bytes, but the block gives its length as 20.
    wrongCount[2] = 3;  // the block holds 2
    // Code 0 means that some error is required but its number is left open.
    const Case cases[] = {
        {"marker 209", Bytes{209, 0, 0}, 510},
        {"more entries than a block holds", tooMany, 120},
        {"block of another size", wrongCount, 120},
        {"cut short", cut, 0},
        {"empty stream", Bytes{}, 0},
    };
    for (const Case& c : cases) {
        zccFieldMap map;
        // An entry to lose: the count of 1 at the end of the loop shows that the map is changed
        // only once a load has succeeded.
        map.Add(err, Id("KEEP").c_str(), 9);
        const zpError result = LoadInto(map, c.bytes);
        EXPECT_TRUE(result.IsError()) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(result.GetCode(), c.code) << c.name;
        }
        // A failed load leaves the map as it was.
        EXPECT_EQ(map.GetCount(), 1) << c.name;
    }
    zpError skip(0);
    InStream in(Bytes{209, 0, 0});
    zccProcessStream processor(skip, in.stream, 0);
    zccFieldMap::Skip(skip, processor);
    EXPECT_EQ(skip.GetCode(), 510);
}

// A skipped map stored plain is read through a buffer that lives on the stack up to
// a size and on the heap past it: either way the skip ends behind the map.
TEST(FieldMapTest, SkipEndsBehindPlainAndCompressedMapsOfEverySize)
{
    for (const bool session : {false, true}) {
        // At ten bytes an entry, 409 and 410 entries make 4090 and 4100 bytes, just below and just
        // above 4096.
        for (const uint16_t count : {1, 300, 409, 410, 600}) {
            if (session) {
                // The session is opened and closed for each count, and it spans both the storing
                // and the skipping of the map.
                ASSERT_TRUE(zosCompressedBlock::BeginSession().IsOK());
            }
            zccFieldMap map;
            zpError err(0);
            for (uint16_t n = 1; n <= count; ++n)
                map.Add(err, Id(("F" + std::to_string(n)).c_str()).c_str(), n);
            Bytes bytes = Stored(map);
            // The size is tested first, because a record of three bytes has no block marker to
            // look at.
            const bool compressed = bytes.size() > 3 && bytes[3] == zosCompressedBlock::kCompressedMarker;
            // Only the plain case is asserted; within a session the test accepts a block of either
            // kind.
            if (!session) {
                EXPECT_FALSE(compressed) << count;
            }
            bytes.push_back(77);
            EXPECT_EQ(SkippedTo(bytes), 77) << count << (session ? " compressed" : " plain");
            if (session)
                zosCompressedBlock::EndSession();
        }
    }
}

} // namespace
