/*
 * Feeds hand-made byte blocks to the list parts, which read a 16-bit count, an optional offset
 * table and then the elements directly in the caller's memory. SetData binds a part to a block and
 * can be repeated with another; the block must outlive the part and the elements bound to it.
 * Access by index and the in-order read must agree on elements and errors. GetAt gives 5 for an
 * index out of range, a text too long for its destination gives 116, and data reaching outside the
 * block gives 120.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Str(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

// A 4-byte fixed record, compared by its first 16-bit word.
class Rec : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 4; }
    // Reads low byte first and takes all four bytes without looking at the length, so the list has
    // to check that a whole record fits before calling.
    void SetData(const uint8_t* data, uint32_t) override
    {
        key = uint16_t(data[0] | (data[1] << 8));
        value = uint16_t(data[2] | (data[3] << 8));
    }
    int Compare(const zpBase& other) const override
    {
        int d = int(key) - int(static_cast<const Rec&>(other).key);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    uint16_t key = 0;
    uint16_t value = 0;
};

// Three strings "a", "bb", "ccc" after a table of the given kind.
Bytes VarList(int kind)
{
    // Each element is a length byte and its text, so the elements begin at 0, 2 and 5 within their
    // area. Stored offsets count from the block start, including the count word: with a 2-byte
    // table the base is 2 + 2 * 3 = 8 and the entries are 8, 10 and 13.
    Bytes elems = {1, 'a', 2, 'b', 'b', 3, 'c', 'c', 'c'};
    uint32_t starts[] = {0, 2, 5};
    Bytes out = {3, 0};
    int width = kind == 0 ? 0 : (kind == 1 || kind == 4 ? 2 : 4);
    uint32_t base = 2 + width * 3;
    for (uint32_t s : starts) {
        uint32_t off = base + s;
        if (width == 2) {
            out.push_back(uint8_t(off));
            out.push_back(uint8_t(off >> 8));
        } else if (kind == 3) {  // key half, then the 16-bit offset
            // 0xAA and 0xBB are filler that would send the read far outside the block if the list
            // took the key half for part of the offset.
            out.insert(out.end(), {0xAA, 0xBB, uint8_t(off), uint8_t(off >> 8)});
        } else if (width == 4) {
            out.insert(out.end(), {uint8_t(off), uint8_t(off >> 8), 0, 0});
        }
    }
    out.insert(out.end(), elems.begin(), elems.end());
    return out;
}

class VarListKinds : public ::testing::TestWithParam<int> {};

TEST_P(VarListKinds, ReadsEveryElementInPlace)
{
    Bytes data = VarList(GetParam());
    zctAttVarListPartBase list(uint8_t(GetParam()), 0, 0);
    list.SetData(data.data(), uint32_t(data.size()));
    EXPECT_EQ(list.GetCount(), 3);
    zctAttString s;
    ASSERT_TRUE(list.GetAt(2, s).IsOK());
    EXPECT_EQ(Str(s), "ccc");
    EXPECT_EQ(s.GetText(), reinterpret_cast<const char*>(data.data() + data.size() - 3));  // no copy
    ASSERT_TRUE(list.GetAt(0, s).IsOK());
    EXPECT_EQ(Str(s), "a");
    EXPECT_EQ(list.GetSize(s), data.size());

    std::vector<std::string> walked;
    while (list.GetNext(s))
        walked.push_back(Str(s));
    EXPECT_EQ(walked, (std::vector<std::string>{"a", "bb", "ccc"}));
    EXPECT_FALSE(list.GetNext(s));
    EXPECT_EQ(Str(s), "ccc");  // left as it was

    // Index 3 equals the count. The file and line stored in the exception are checked as well, so
    // they are part of the expected result.
    zpError e = list.GetAt(3, s);
    ASSERT_EQ(e.GetCode(), 5);
    EXPECT_STREQ(e.GetException()->GetFile(), "Src/Low/CT/BaseAttr/ctAtLsBs");
    EXPECT_EQ(e.GetException()->GetLine(), 591u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VarListKinds, ::testing::Values(0, 1, 2, 3, 4));

// The walk in index order hands out what GetAt does, element for element and error for error.
TEST(VarListPart, InOrderWalkMatchesGetAt)
{
    std::vector<Bytes> lists;
    for (int kind = 0; kind <= 4; ++kind)
        lists.push_back(VarList(kind));
    lists.push_back({3, 0, 1, 'a', 5, 'b'});        // the second string cut off, the third never reached
    lists.push_back({2, 0, 1, 'a', 1, 'b', 'z'});   // trailing byte after the last element
    const uint8_t kinds[] = {0, 1, 2, 3, 4, 0, 0};
    for (size_t n = 0; n < lists.size(); ++n) {
        const Bytes& data = lists[n];
        zctAttVarListPartBase list(kinds[n], 0, 0);
        list.SetData(data.data(), uint32_t(data.size()));
        zctAttString direct, walked;
        // The caller keeps this position for GetInOrder between calls; it starts at 0 together
        // with index 0.
        uint32_t place = 0;
        for (uint16_t i = 0; i <= list.GetCount(); ++i) {
            const zpError one = list.GetAt(i, direct);
            const zpError two = list.GetInOrder(i, walked, place);
            ASSERT_EQ(one.GetCode(), two.GetCode()) << n << " at " << i;
            if (one.IsError()) {
                EXPECT_EQ(one.GetException()->GetLine(), two.GetException()->GetLine()) << n << " at " << i;
                continue;
            }
            EXPECT_EQ(direct.GetText(), walked.GetText()) << n << " at " << i;
            EXPECT_EQ(Str(direct), Str(walked)) << n << " at " << i;
        }
    }
}

TEST(VarListPart, KindFourChoosesTableWidth)
{
    // Two elements: first entry 6 = 2 x 2 + 2, so 2-byte offsets.
    const uint8_t narrow[] = {2, 0, 6, 0, 8, 0, 1, 'x', 1, 'y'};
    zctAttVarListPartBase list(4, 0, 0);
    list.SetData(narrow, sizeof narrow);
    EXPECT_EQ(list.GetTableWidth(), 2);
    zctAttString s;
    ASSERT_TRUE(list.GetAt(1, s).IsOK());
    EXPECT_EQ(Str(s), "y");
    // First entry 10: a 4-byte table with 32-bit offsets.
    const uint8_t wide[] = {2, 0, 10, 0, 0, 0, 12, 0, 0, 0, 1, 'x', 1, 'y'};
    // Read with 2-byte entries the first element would have to start at 6; 10 = 2 x 4 + 2 fits the
    // wide table. Binding new data has to choose the width again.
    list.SetData(wide, sizeof wide);
    EXPECT_EQ(list.GetTableWidth(), 4);
    ASSERT_TRUE(list.GetAt(1, s).IsOK());
    EXPECT_EQ(Str(s), "y");
    const uint8_t empty[] = {0, 0};
    // With no elements there is no first entry to judge by, so the width is 0 and the size is the
    // count word alone.
    list.SetData(empty, sizeof empty);
    EXPECT_EQ(list.GetTableWidth(), 0);
    EXPECT_EQ(list.GetSize(s), 2u);
}

TEST(ListPart, SwappedCountReadsBigEndian)
{
    const uint8_t data[] = {0x00, 0x03, 1, 'a', 1, 'b', 1, 'c'};
    // Bytes 00 03 are 3 with the high byte first and 0x0300 = 768 with the low byte first.
    zctAttVarListPartBase swapped(0, 0, 1), plain(0, 0, 0);
    swapped.SetData(data, sizeof data);
    plain.SetData(data, sizeof data);
    EXPECT_EQ(swapped.GetCount(), 3);
    EXPECT_EQ(plain.GetCount(), 768);
    zctAttFixListPartBase fixSwapped(0, 1), fixPlain(0, 0);
    fixSwapped.SetData(data, sizeof data);
    fixPlain.SetData(data, sizeof data);
    EXPECT_EQ(fixSwapped.GetCount(), 3);
    EXPECT_EQ(fixPlain.GetCount(), 768);
    // 768 plain records do not fit: reading one past the block is 120, not foreign memory.
    Rec r;
    // 700 is below the count, so the index check passes; the record would start at 2 + 700 * 4 =
    // 2802 in a block of 8 bytes.
    EXPECT_EQ(fixPlain.GetAt(700, r).GetCode(), 120);
    zctAttString s;
    EXPECT_EQ(plain.GetAt(5, s).GetCode(), 120);
}

TEST(ListPart, SwappedOffsetTable)
{
    // The swap covers the table too: 00 08 must become 8, not 2048.
    const uint8_t data[] = {0x00, 0x02, 0x00, 0x06, 0x00, 0x08, 1, 'x', 1, 'y'};
    zctAttVarListPartBase list(1, 0, 1);
    list.SetData(data, sizeof data);
    zctAttString s;
    ASSERT_TRUE(list.GetAt(1, s).IsOK());
    EXPECT_EQ(Str(s), "y");
}

TEST(StringElement, LengthMarkerBoundary)
{
    // 254 bytes: one length byte. 255 bytes: marker 255 and a 16-bit length.
    Bytes s254 = {254};
    s254.resize(255, 'x');
    Bytes s255 = {255, 255, 0};
    s255.resize(258, 'y');
    zctAttString s;
    EXPECT_EQ(s.GetSize(), 1u);  // unbound
    s.SetData(s254.data(), uint32_t(s254.size()));
    EXPECT_EQ(s.GetSize(), 255u);
    EXPECT_EQ(s.GetLength(), 254u);
    s.SetData(s255.data(), uint32_t(s255.size()));
    EXPECT_EQ(s.GetSize(), 258u);
    EXPECT_EQ(s.GetLength(), 255u);

    Bytes list = {2, 0};
    list.insert(list.end(), s254.begin(), s254.end());
    list.insert(list.end(), s255.begin(), s255.end());
    zctAttStringListPart part;
    part.SetData(list.data(), uint32_t(list.size()));
    zpString text;
    ASSERT_TRUE(part.GetString(0, text).IsOK());
    EXPECT_EQ(text.GetLength(), 254u);
    // The text is readable as an element, but GetString refuses 255 characters while 254 above
    // went through.
    zpError e = part.GetString(1, text);
    EXPECT_EQ(e.GetCode(), 116);
    EXPECT_EQ(e.GetException()->GetLine(), 140u);
    EXPECT_EQ(part.GetSize(s), list.size());
}

TEST(StringElement, HeaderPastBlockIsUnreadable)
{
    const uint8_t marker[] = {255, 4};  // the 16-bit length is cut off
    zctAttString s;
    s.SetData(marker, sizeof marker);
    EXPECT_EQ(s.GetSize(), kAttElemUnreadable);
    EXPECT_EQ(s.GetLength(), 0u);
}

TEST(StringListPart, IndexAtCountGivesEmptyText)
{
    const uint8_t data[] = {1, 0, 3, 'a', 'b', 'c'};
    zctAttStringListPart part;
    part.SetData(data, sizeof data);
    zpString text("old");
    EXPECT_TRUE(part.GetString(1, text).IsOK());
    EXPECT_TRUE(text.IsEmpty());
    zctAttString s;
    EXPECT_EQ(part.GetAt(1, s).GetCode(), 5);

    char small[3];
    EXPECT_EQ(part.GetStringChars(0, small, sizeof small).GetCode(), 116);
    EXPECT_STREQ(small, "");
    part.Rewind();
    // The string was passed over although it did not fit, so false can mean too small a buffer as
    // well as the end.
    EXPECT_FALSE(part.GetNextString(small, sizeof small));  // consumed
    EXPECT_FALSE(part.GetNextString(text));                 // at the end
}

TEST(ListPart, DamagedBlocksGive120)
{
    zctAttString s;
    // Each block breaks a bound. A table for 3 elements ends at 8 but the block has 4 bytes;
    // offset 0 is inside the block yet lies in the count word, before any element; bytes 00 00 00
    // 01 are the offset 0x01000000.
    struct Case {
        const char* damage;
        Bytes data;
        uint8_t kind;
    } cases[] = {
        {"element claims more than the block", {1, 0, 9, 'a'}, 0},
        {"offset table cut off", {3, 0, 8, 0}, 1},
        {"length marker without its 16-bit length", {1, 0, 255, 1}, 0},
        {"offset beyond the block", {1, 0, 200, 0, 1, 'a'}, 1},
        {"offset into the count word", {1, 0, 0, 0, 1, 'a'}, 1},
        {"32-bit offset beyond the block", {1, 0, 0, 0, 0, 1, 1, 'a'}, 2},
    };
    for (const auto& c : cases) {
        zctAttVarListPartBase list(c.kind, 0, 0);
        list.SetData(c.data.data(), uint32_t(c.data.size()));
        EXPECT_EQ(list.GetAt(0, s).GetCode(), 120) << c.damage;
        if (c.kind == 0) {
            // The size adds up what the data claims, so a result above the block length reveals
            // the damage: 2 + 1 + 9 = 12 for the first case against 4 bytes.
            EXPECT_GT(list.GetSize(s), c.data.size()) << c.damage;
        }
    }
    const uint8_t cut[] = {2, 0, 1, 'a', 5, 'b'};
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(cut, sizeof cut);
    EXPECT_TRUE(list.GetNext(s));
    EXPECT_FALSE(list.GetNext(s));  // the second string is cut off
    const uint8_t one[] = {7};
    list.SetData(one, 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FixListPart, UnboundAndFind)
{
    zctAttFixListPartBase list(1, 0);
    Rec r, key;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSize(r), 2u);
    EXPECT_EQ(list.GetAt(0, r).GetCode(), 5);

    const uint8_t data[] = {3, 0, 2, 0, 20, 0, 5, 0, 50, 0, 9, 0, 90, 0};
    list.SetData(data, sizeof data);
    EXPECT_EQ(list.GetSize(r), 14u);
    uint16_t index = 0;
    key.key = 9;
    ASSERT_TRUE(list.FindFrom(key, r, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(r.value, 90);
    key.key = 6;
    EXPECT_FALSE(list.Find(key, r));

    zctAttFixListPartBase linear(0, 0);
    linear.SetData(data, sizeof data);
    key.key = 5;
    // index still holds 2 from the search above, yet record 1 is found, so the value passed in
    // does not limit the search.
    ASSERT_TRUE(linear.FindFrom(key, r, index));
    EXPECT_EQ(index, 1);
    int n = 0;
    while (linear.GetNext(r))
        ++n;
    EXPECT_EQ(n, 3);
    zpError e = linear.GetAt(3, r);
    EXPECT_EQ(e.GetException()->GetLine(), 260u);
}

}  // namespace
