/*
 * Loads small inline templates and checks the bytes built for grid tables, column bands, columns
 * and an image's navigation, and then the messages for refused input. Only builds one home group
 * and hands back the data of a single resource, so a test puts the fields, tables, tab order and
 * image that the navigation depends on into one string. The navigation tests keep fields and image
 * constant and vary the tab order, so a different entry count comes from that order. Numbers of
 * two bytes are read low byte first throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns a copy of the data, so it outlives the local builder. An id that wasn't built gives an
// empty list, and a failed load is recorded without stopping the test, so callers check the size
// before they index.
Bytes Only(const std::string& blocks, uint16_t id)
{
    TemplateBuilder builder;
    std::string message;
    EXPECT_TRUE(builder.LoadXml("<template><home group=\"1\">" + blocks + "</home></template>", message)) << message;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == id)
            return r.data;
    return {};
}

TEST(TemplateGridBlocks, Encodings)
{
    // Fixed lists: a count, then key and record.
    EXPECT_EQ(Only(R"(<gridTables id="4211"><table number="2" statement="ST"/></gridTables>)", 4211),
              (Bytes{1, 0, 2, 0, 1, 'S', 'T', ' ', ' ', ' ', ' ', ' ', ' '}));
    // After the count 1, 0 comes the key 3, 0 and a byte 1. Then top 258 follows as 2, 1, bottom 3
    // as 3, 0 and the placement as a single 0.
    EXPECT_EQ(Only(R"(<gridColumnBands id="4213"><entry field="3" top="258" bottom="3" placement="0"/></gridColumnBands>)",
                   4213),
              (Bytes{1, 0, 3, 0, 1, 2, 1, 3, 0, 0}));
    Bytes columns = Only(R"(<gridColumns id="4212"><entry field="1" total="T" title="Ab" titleStyle="52" wrap="1"/></gridColumns>)",
                         4212);
    // Ensures that stepping back ten bytes from the end below stays inside the data.
    ASSERT_GE(columns.size(), 37u);
    // The entry ends: key, version, three ids, "Ab", style 52, alignment 0, placements 1 and 1, flags 1.
    const Bytes tail{2, 'A', 'b', 52, 0, 0, 0, 1, 1, 1};
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), columns.end() - Bytes::difference_type(tail.size())));
}

TEST(TemplateGridBlocks, NavigationFollowsTheImageAndTheTabOrder)
{
    // Both fields sit at y 10, which makes one row. B is further left, at x 10 against 40, so it
    // must come first although A is declared first and has the lower number.
    const std::string fields = R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="7"/></fields>)";
    const std::string image = R"(<image set="1"><subPage height="50"><field ref="B"/><field ref="A"/></subPage>
        <fieldImage field="A" x="40" y="10" width="5" height="2"/><fieldImage field="B" x="10" y="10" width="9" height="2"/>
        <navigation/></image>)";
    // Header: counts of field map, array map, rows, entries, regions at 14..23; entries at the fourth offset.
    auto count = [](const Bytes& b, int i) { return b.size() > 24 ? b[14 + 2 * i] | (b[15 + 2 * i] << 8) : -1; };
    Bytes all = Only(fields + image, 9141);
    EXPECT_EQ(count(all, 2), 1);  // one row at y 10
    ASSERT_EQ(count(all, 3), 2);
    const size_t entries = size_t(all[36] | (all[37] << 8));
    // An entry takes ten bytes, as the field numbers at 8 and 18 show, so two of them need 20
    // bytes from the start of the entries.
    ASSERT_GE(all.size(), entries + 20);
    EXPECT_EQ(all[entries], 10);       // B first: left to right
    // The right edge is the last column covered: 10 + 9 - 1 = 18.
    EXPECT_EQ(all[entries + 2], 18);   // its right edge
    EXPECT_EQ(all[entries + 8], 2);    // field B
    EXPECT_EQ(all[entries + 18], 1);   // then field A
    // The tab order names just field 1, and the navigation shrinks from two entries to one: a
    // field left out of a given order gets no entry even though its image is there.
    Bytes ordered = Only(fields + R"(<tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)" + image, 9141);
    EXPECT_EQ(count(ordered, 3), 1);
}

TEST(TemplateGridBlocks, TableEntriesOfTheTabOrderNameTheirPlaceInTheTableOrders)
{
    // Two one-column tables of two rows; a table entry's number is its place
    // among the table orders, so place 0 is the first table.
    const std::string fields = R"(<fields id="1900"><field id="A" kind="7"/><field id="K" kind="7" flags="0x40"/>
        <field id="L" kind="7" flags="0x40"/></fields>
        <tables id="2000"><table id="T" first="2" last="2" rows="2" label="1"/>
        <table id="U" first="3" last="3" rows="2" label="2"/></tables>)";
    const std::string image = R"(<image set="1"><subPage height="50"><field ref="A"/><fieldArray ref="T"/><fieldArray ref="U"/></subPage>
        <fieldImage field="A" x="10" y="5" width="9" height="2"/><fieldImage field="K" x="0" y="0" width="9" height="2"/>
        <fieldImage field="L" x="0" y="0" width="9" height="2"/>
        <block table="T" x="10" y="10" width="20" height="6" first="1" last="2" stacked="1"/>
        <block table="U" x="40" y="10" width="20" height="6" first="1" last="2" stacked="1"/>
        <navigation/></image>)";
    // Puts extra entries after field 1 and returns the entry count from bytes 20 and 21, or -1
    // when the block is missing or too short to hold its header.
    auto entries = [&](const std::string& order) {
        const Bytes b = Only(fields + R"(<tabOrder id="2110"><entry field="1" table="0"/>)" + order +
                                 R"(<tableOrder value="2">2</tableOrder><tableOrder value="3">3</tableOrder></tabOrder>)" + image,
                             9141);
        return b.size() > 24 ? b[20] | (b[21] << 8) : -1;
    };
    // Field 1 alone gives one entry. An entry with field 65000 brings in a whole table, and each
    // table has one column of two rows, so one table makes 1 + 2 = 3 and both make 1 + 2 + 2 = 5.
    EXPECT_EQ(entries(""), 1);
    EXPECT_EQ(entries(R"(<entry field="65000" table="0"/>)"), 3);
    EXPECT_EQ(entries(R"(<entry field="65000" table="1"/>)"), 3);
    EXPECT_EQ(entries(R"(<entry field="65000" table="0"/><entry field="65000" table="1"/>)"), 5);
    // A place beyond the table orders reaches no table.
    EXPECT_EQ(entries(R"(<entry field="65000" table="2"/>)"), 1);
}

TEST(TemplateGridBlocks, MistakesNameTheElement)
{
    // Keys out of order are refused and not sorted, and 70000 is too large for two bytes. In the
    // last case the sub page doesn't hold field A, so the navigation has no entry that <absent>
    // could refer to.
    struct {
        const char* xml;
        const char* says;
    } cases[] = {
        {R"(<gridColumns id="4212"><entry field="2"/><entry field="1"/></gridColumns>)", "must ascend"},
        {R"(<gridColumns id="4212"><entry field="1" total="TOOLONGID"/></gridColumns>)", "longer than 8"},
        {R"(<gridTables id="4211"><table statement="S"/></gridTables>)", "number"},
        {R"(<gridColumnBands id="4213"><entry field="1" top="70000"/></gridColumnBands>)", "bad number"},
        {R"(<fields id="1900"><field id="A" kind="7"/></fields>
            <image><subPage height="9"><field ref="A"/></subPage><fieldImage field="A" x="1" y="1" width="2" height="2"/>
            <navigation><bogus/></navigation></image>)",
         "<bogus>"},
        {R"(<fields id="1900"><field id="A" kind="7"/></fields>
            <image><subPage height="9"/><navigation><absent field="A"/></navigation></image>)",
         "no entry"},
    };
    for (const auto& c : cases) {
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(std::string("<template><home group=\"1\">") + c.xml + "</home></template>",
                                     message))
            << c.xml;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

}  // namespace
