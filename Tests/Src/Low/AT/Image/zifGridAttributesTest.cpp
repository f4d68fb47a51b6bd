// The stored records of the grid attributes, read in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Src/Low/AT/Image/zifGridAttributes.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/AT/Image/Support/GridSupport.h"

namespace {

using gridtest::CodeOf;

// Builds one column record: the version byte, three 8-byte ids, the title length, the title and 7
// closing bytes, the last of them the flags. With a short title length that is 25 + 1 + title + 7
// bytes, so 33 for an empty title.
std::vector<uint8_t> Entry(const std::string& title, uint8_t flags, bool longForm = false, uint8_t version = 1)
{
    std::vector<uint8_t> e{version};
    // Copies exactly 8 characters per id, so the literals must stay padded to 8. The middle one is
    // the blank statement column.
    for (const char* id : {"TOT     ", "        ", "STOT    "})
        e.insert(e.end(), id, id + 8);
    // A length byte of 255 announces a 16-bit length, low byte first, so a title of 255 or more
    // cannot use the short form. 300 is stored as 255, 0x2C, 0x01.
    if (longForm || title.size() >= 255) {
        e.push_back(255);
        e.push_back(uint8_t(title.size()));
        e.push_back(uint8_t(title.size() >> 8));
    } else {
        e.push_back(uint8_t(title.size()));
    }
    e.insert(e.end(), title.begin(), title.end());
    e.insert(e.end(), {52, 0, 1, 0, 2, 0, flags});
    return e;
}


TEST(GridColumnDataTest, SizesFollowTheTitleLength)
{
    struct Case {
        std::string title;
        bool longForm;
        uint32_t size;
    } cases[] = {{"", false, 33}, {"Wages", false, 38}, {"", true, 35}, {"Box 12", true, 41}, {std::string(300, 'x'), true, 335}};
    // The long form costs two more bytes: "Box 12" takes 25 + 3 + 6 + 7 = 41.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Entry(c.title, 0, c.longForm);
        zifGridColumnData entry;
        entry.SetData(bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(entry.GetSize(), c.size) << c.title.size();
        zpString title;
        entry.GetTitle(title);
        EXPECT_EQ(std::string(title.GetText()), c.title);
        EXPECT_EQ(entry.GetTitleStyle(), 52);
        EXPECT_EQ(entry.GetTitleAlignment(), 1);
        EXPECT_EQ(entry.GetTitlePlacement(), 0);
        EXPECT_EQ(entry.GetValuePlacement(), 2);
    }
    zifGridColumnData unbound;
    EXPECT_EQ(unbound.GetSize(), 33u);
}

TEST(GridColumnDataTest, OnlyBitZeroOfTheFlagsWraps)
{
    // The counter is wider than a byte; a uint8_t would wrap at 255 and the loop would not end.
    for (uint32_t flags = 0; flags < 256; ++flags) {
        std::vector<uint8_t> bytes = Entry("T", uint8_t(flags));
        zifGridColumnData entry;
        entry.SetData(bytes.data(), uint32_t(bytes.size()));
        ASSERT_EQ(entry.GetWrap(), flags & 1) << flags;
    }
}

TEST(GridColumnDataTest, AStatementTotalNeedsAStatementColumn)
{
    std::vector<uint8_t> bytes = Entry("T", 0);
    zifGridColumnData entry;
    entry.SetData(bytes.data(), uint32_t(bytes.size()));
    zctFormID id;
    entry.GetStatementTotalFieldID(id);
    EXPECT_EQ(id, zctFormID("STOT"));
    // Any template would resolve "STOT"; the blank statement column stops the look-up first.
    EXPECT_EQ(entry.GetStatementTotalFieldIndex(nullptr), 0);
}

TEST(GridColumnDataTest, ATruncatedEntryIsUnreadable)
{
    std::vector<uint8_t> bytes = Entry("Wages", 1);
    // The whole record has 38 bytes. The cuts fall after the version, inside the ids, after the
    // title length, after the title and just before the flags. The wrap flag is set in the bytes,
    // so a GetWrap of 0 shows that it was not read.
    for (uint32_t cut : {1u, 20u, 26u, 31u, uint32_t(bytes.size() - 1)}) {
        zifGridColumnData entry;
        entry.SetData(bytes.data(), cut);
        EXPECT_EQ(entry.GetSize(), kAttElemUnreadable) << cut;
        EXPECT_EQ(entry.GetWrap(), 0);
    }
    std::vector<uint8_t> claims = Entry("", 0, true);
    claims[26] = 0xFF;  // a 16-bit title length far past the end
    zifGridColumnData entry;
    entry.SetData(claims.data(), uint32_t(claims.size()));
    EXPECT_EQ(entry.GetSize(), kAttElemUnreadable);
}

TEST(GridAttributeRecordsTest, AVersionOtherThanOneThrows215)
{
    std::vector<uint8_t> column = Entry("T", 1, false, 2);
    zifGridColumnData entry;
    EXPECT_EQ(CodeOf([&] { entry.SetData(column.data(), uint32_t(column.size())); }), 215);
    // The refused bytes carry wrap 1; 0 shows that they were not taken over.
    EXPECT_EQ(entry.GetWrap(), 0);
    const uint8_t band[6] = {2, 1, 0, 2, 0, 1};
    zifGridColumnOverflowData overflow;
    EXPECT_EQ(CodeOf([&] { overflow.SetData(band, 6); }), 215);
    const uint8_t table[9] = {0, 'S', 'T', 'M', 'T', ' ', ' ', ' ', ' '};
    zifGridTableData tableData;
    EXPECT_EQ(CodeOf([&] { tableData.SetData(table, 9); }), 215);
    const uint8_t good[6] = {1, 10, 0, 20, 1, 1};
    overflow.SetData(good, 6);
    EXPECT_EQ(overflow.GetTop(), 10);
    // Low byte first: 20 + 1 * 256 = 276.
    EXPECT_EQ(overflow.GetBottom(), 276);
    EXPECT_EQ(overflow.GetPlacement(), 1);
    EXPECT_EQ(tableData.GetSize(), 9u);
}

}  // namespace
