// The section table: written, rewritten and read back; the damaged forms a reader meets.
#include "Src/High/CC/CoreIO/ccStrMap.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// Reads an error's attached texts by printing it; the tests search the result for parts instead of
// comparing it whole.
std::string ContextOf(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "|");
    return out.str();
}

// "XY" + map(3 entries: section "abc", section "de", end mark) + "!".
Bytes TwoSections()
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    // Two bytes ahead of the table keep its start off 0, so offsets relative to the marker differ
    // from stream positions.
    out << "XY";
    zccStreamMap map(err, 199, 3);
    // Write puts the table down before its offsets are known. Each AddSection then notes the
    // current position, so it must come before the bytes of its section; the third call notes
    // where the last section ends.
    map.Write(err, out);
    map.AddSection(err, out);
    out << "abc";
    map.AddSection(err, out);
    out << "de";
    map.AddSection(err, out);
    out << "!";
    const uint32_t before = out.GetPosition();
    // Rewrite goes back to fill in the offsets and must return to the old position, or whatever is
    // written next would land on the sections.
    map.Rewrite(err, out);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(out.GetPosition(), before);
    return BytesOf(out);
}

} // namespace

TEST(StreamMapTest, RecordBytesWithLittleEndianOffsets)
{
    // The table takes 1 + 2 + 2 + 3 * 4 = 17 bytes, so "abc" starts at 17, "de" at 17 + 3 = 20,
    // and the end mark is 20 + 2 = 22.
    Bytes b = TwoSections();
    // marker, capacity 3, count 3, offsets 17, 20, 22 relative to the marker.
    Bytes expected{'X', 'Y', 199, 0, 3, 0, 3, 17, 0, 0, 0, 20, 0, 0, 0, 22, 0, 0, 0,
                   'a', 'b', 'c', 'd', 'e', '!'};
    EXPECT_EQ(b, expected);
}

TEST(StreamMapTest, ReadBackAndSeek)
{
    InStream in(TwoSections());
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    // Read takes the current position as the table's base, so "XY" has to be skipped first.
    in.stream.SetPosition(2);
    zccStreamMap map(199);
    ASSERT_EQ(map.Read(err, ps).GetCode(), 0);
    EXPECT_EQ(map.GetCount(), 3);
    // Positions are absolute: offset 20 plus the base 2.
    EXPECT_EQ(map.GetSectionPosition(1), 22u);
    EXPECT_EQ(map.GetSectionPosition(3), zccStreamMap::kNoPosition);
    map.SeekToSection(err, in.stream, 1);
    uint8_t c = 0;
    ps >> c;
    EXPECT_EQ(c, 'd');
    // The end is the last entry, 22 + 2 = 24, where the "!" stands.
    map.SeekToEnd(err, in.stream);
    ps >> c;
    EXPECT_EQ(c, '!');
    EXPECT_EQ(map.SeekToSection(err, in.stream, 3).GetCode(), 5);
}

TEST(StreamMapTest, SwappedStreamReversesCountsAndOffsets)
{
    // capacity 1, count 1 byte-reversed, offset 5 written in the other machine order.
    Bytes b{205, 1, 0, 1, 0, 0, 0, 0, 5};
    InStream in(b);
    zpError err(0);
    // With swapping on, the bytes 0, 1 read as 1 and not 256. The table starts at 0, so the
    // position equals the offset.
    zccProcessStream ps(err, in.stream, 1);
    zccStreamMap map(205);
    ASSERT_EQ(map.Read(err, ps).GetCode(), 0);
    EXPECT_EQ(map.GetCapacity(), 1);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetSectionPosition(0), 5u);
}

TEST(StreamMapTest, ZeroCapacityReadsAsEmptyAndHasNoEnd)
{
    InStream in(Bytes{199, 0, 0, 0, 0});
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccStreamMap map(199);
    ASSERT_EQ(map.Read(err, ps).GetCode(), 0);
    EXPECT_EQ(map.GetCount(), 0);
    // The end is kept as the last entry; with no entries there is nothing to seek to, though the
    // read itself succeeded.
    EXPECT_EQ(map.SeekToEnd(err, in.stream).GetCode(), 111);
}

TEST(StreamMapTest, WriterBasics)
{
    zpError err(0);
    zccStreamMap one(err, 200, 0);
    EXPECT_EQ(one.GetCapacity(), 1);  // room for the end mark
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    // Rewrite needs a table already put down by Write, otherwise it gives 147.
    EXPECT_EQ(one.Rewrite(err, out).GetCode(), 147);
    err = 0;
    one.Write(err, out);
    EXPECT_EQ(one.AddSection(err, out), 0);
    // The single entry is taken, so the second call returns 65535 in place of an index and sets
    // error 2.
    EXPECT_EQ(one.AddSection(err, out), 65535);
    EXPECT_EQ(err.GetCode(), 2);
}

TEST(StreamMapTest, WrongMarkerGives604WithTheFirstBytesMasked)
{
    Bytes b{'N', 'O', 'T', ' ', 'A', ' ', 'M', 'A', 'P'};
    InStream in(b);
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccStreamMap map(199);
    EXPECT_EQ(map.Read(err, ps).GetCode(), 604);
    // A refused marker leaves the map without a base.
    EXPECT_EQ(map.GetBase(), zccStreamMap::kNoPosition);
    // The first bytes go into the error; long numbers in them (a CSV of SSNs opened by
    // mistake) are masked.
    EXPECT_NE(ContextOf(err).find("First 40 bytes of bad input file: NOT A MAP"), std::string::npos)
        << ContextOf(err);
    Bytes csv;
    for (const char c : std::string("Name,SSN\nAda,123-45-6789\n"))
        csv.push_back(static_cast<uint8_t>(c));
    InStream csvIn(csv);
    err = zpError(0);
    zccProcessStream csvPs(err, csvIn.stream, 0);
    zccStreamMap csvMap(199);
    EXPECT_EQ(csvMap.Read(err, csvPs).GetCode(), 604);
    const std::string text = ContextOf(err);
    // The 25 bytes of text fit the quoted part whole, so the number would show if it were not
    // masked. Its last four digits are kept.
    EXPECT_EQ(text.find("123-45"), std::string::npos) << text;
    EXPECT_NE(text.find("Name,SSN\nAda,XXX-XX-6789"), std::string::npos) << text;
}

TEST(StreamMapTest, WrongMarkerOnAFileNamesTheFile)
{
    // A file stream can tell its name; a memory stream cannot.
    const std::string path = ::testing::TempDir() + "ccStrMapNotVkr.bin";
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string junk(60, 'Z');
        std::fwrite(junk.data(), 1, junk.size(), f);
        // Closing writes the bytes out before the stream below opens the file.
        std::fclose(f);
    }
    zpError err(0);
    zosIFStream file(err, path.c_str(), zosStream::kBinary | zosStream::kInput, 4);
    ASSERT_EQ(err.GetCode(), 0);
    zccProcessStream ps(err, file, 0);
    zccStreamMap map(199);
    EXPECT_EQ(map.Read(err, ps).GetCode(), 604);
    const std::string text = ContextOf(err);
    EXPECT_NE(text.find("Not a VKR format file: "), std::string::npos) << text;
    // Of the 60 bytes, 39 are quoted: this search finds 39 in a row and the next makes sure there
    // are no 40.
    EXPECT_NE(text.find("First 40 bytes of bad input file: " + std::string(39, 'Z')), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string(40, 'Z')), std::string::npos) << text;
    std::remove(path.c_str());
}

TEST(StreamMapTest, CountAboveCapacityIsRefused)
{
    // Capacity 1 but count 9, with a single offset behind them: a count taken as it stands would
    // reach past the offsets.
    InStream in(Bytes{199, 0, 1, 0, 9, 0, 0, 0, 0});
    zpError err(0);
    zccProcessStream ps(err, in.stream, 0);
    zccStreamMap map(199);
    EXPECT_EQ(map.Read(err, ps).GetCode(), 604);
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(StreamMapTest, TruncatedTablesFailWithACode)
{
    const Bytes whole = TwoSections();
    // The table runs from byte 2 to byte 18. The cuts go from the marker alone (3 bytes) to one
    // byte short of the whole table (18); 19 bytes would hold all of it.
    for (size_t n = 3; n < 19; ++n) {
        InStream in(Bytes(whole.begin(), whole.begin() + n));
        zpError err(0);
        zccProcessStream ps(err, in.stream, 0);
        in.stream.SetPosition(2);
        zccStreamMap map(199);
        EXPECT_NE(map.Read(err, ps).GetCode(), 0) << n;
    }
}

// Maps of a few sections keep their offsets in the map, longer ones on the
// heap; one map read again and again moves between the two.
TEST(StreamMapTest, SmallAndLargeMapsReadBackAlike)
{
    // One map serves all rounds. The counts rise to 40 and then drop to 2 and 0, so offsets left
    // over from a longer table would show.
    zccStreamMap map(199);
    for (uint16_t sections : {1, 7, 8, 9, 11, 15, 16, 17, 40, 2, 0}) {
        SCOPED_TRACE(sections);
        zpError err(0);
        zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
        // One entry more than there are sections, for the end mark.
        zccStreamMap written(err, 199, static_cast<uint16_t>(sections + 1));
        written.Write(err, out);
        for (uint16_t i = 0; i < sections; ++i) {
            written.AddSection(err, out);
            // Section i is i + 1 bytes long, so no two offsets are the same distance apart. Two
            // sections give a table of 17 bytes and the offsets 17, 18 and 20.
            for (uint16_t k = 0; k <= i; ++k)
                out << static_cast<uint8_t>('a' + i % 26);
        }
        written.AddSection(err, out);
        written.Rewrite(err, out);
        ASSERT_EQ(err.GetCode(), 0);

        InStream in(BytesOf(out));
        zccProcessStream ps(err, in.stream, 0);
        ASSERT_EQ(map.Read(err, ps).GetCode(), 0);
        ASSERT_EQ(map.GetCount(), sections + 1);
        // Runs up to and including sections, the index of the end mark.
        for (uint16_t i = 0; i <= sections; ++i)
            EXPECT_EQ(map.GetSectionPosition(i), written.GetSectionPosition(i)) << i;
        EXPECT_EQ(map.GetSectionPosition(static_cast<uint16_t>(sections + 1)), zccStreamMap::kNoPosition);
        map.SeekToEnd(err, in.stream);
        EXPECT_EQ(in.stream.GetPosition(), written.GetSectionPosition(sections));
    }
}

// A table cut short leaves no offset behind, whether it would have been
// kept in the map or on the heap.
TEST(StreamMapTest, CutTablesLeaveNoSections)
{
    for (uint16_t capacity : {3, 12, 16, 17, 30}) {
        Bytes cut{199, 0, static_cast<uint8_t>(capacity), 0, static_cast<uint8_t>(capacity)};
        // Writes one offset fewer than the header promises: capacity 3 needs 17 bytes and gets 13.
        for (uint16_t i = 0; i + 1 < capacity; ++i)
            cut.insert(cut.end(), {static_cast<uint8_t>(4 * i + 5), 0, 0, 0});
        InStream in(cut);
        zpError err(0);
        zccProcessStream ps(err, in.stream, 0);
        zccStreamMap map(199);
        EXPECT_EQ(map.Read(err, ps).GetCode(), 146) << capacity;  // the stream ends inside the offsets
        // The count was read in full before the offsets ran out, yet it must fall back to 0, or
        // callers would ask for sections whose offsets never arrived.
        EXPECT_EQ(map.GetCount(), 0) << capacity;
        EXPECT_EQ(map.GetSectionPosition(0), zccStreamMap::kNoPosition) << capacity;
    }
}
