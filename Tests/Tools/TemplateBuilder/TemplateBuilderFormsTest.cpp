/*
 * Checks the blocks that describe forms: field and table records, form and form set headers, and
 * the tab order. Each element is built on its own and its bytes are compared in full, or searched
 * for a text where the position doesn't matter. Faulty elements must fail with a message that
 * names the element or attribute.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns empty bytes unless the element gives exactly one resource.
Bytes Block(const std::string& xmlBlock)
{
    TemplateBuilder builder;
    std::string message;
    EXPECT_TRUE(builder.LoadXml("<template><home group=\"1\">" + xmlBlock + "</home></template>", message))
        << message;
    return builder.GetResources().size() == 1 ? builder.GetResources()[0].data : Bytes{};
}

TEST(TemplateBuilderForms, FieldAndTableRecords)
{
    // After the 16-bit count, a field record is the id padded to 8 characters, one byte each for
    // kind and format, and 32-bit flags. With swap the flag 0x40 moves from the first to the last
    // of its four bytes, while the id and the single bytes stay put.
    EXPECT_EQ(Block(R"(<fields id="1900"><field id="AB" kind="8" format="2" flags="0x40"/></fields>)"),
              (Bytes{1, 0, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 8, 2, 0x40, 0, 0, 0}));
    EXPECT_EQ(Block(R"(<fields id="1900" swap="1"><field id="A" kind="1" flags="0x40"/></fields>)"),
              (Bytes{0, 1, 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 1, 0, 0, 0, 0, 0x40}));
    EXPECT_EQ(Block(R"(<tables id="2000"><table id="T" first="3" last="0x104" rows="4" label="a"/></tables>)"),
              (Bytes{1, 0, 'T', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 3, 0, 4, 1, 4, 0, 'a', 0}));
}

TEST(TemplateBuilderForms, HeaderStringsByIndex)
{
    Bytes set = Block(R"(<formSet id="18500" set="S" number="2" lname="L"/>)");
    // Eight strings: id, number, flags, string 3, (unused), long name, short name, version.
    ASSERT_GE(set.size(), 2u);
    EXPECT_EQ(set[0], 8);
    // The header starts with its number of strings, 18 for a form against 8 for a form set.
    Bytes form = Block(R"(<form id="18000" form="W2" set="S" number="1" setNumber="2" print="CWFP00LC123."/>)");
    EXPECT_EQ(form[0], 18);
    std::string text(form.begin(), form.end());
    // The description does not give this text, so the builder has to supply it by default.
    EXPECT_NE(text.find("2007.5"), std::string::npos);
    EXPECT_NE(text.find("CWFP00LC123."), std::string::npos);
}

// Offsets count from the start of the block. The six leading words take 12 bytes, so the list
// starts at 12; its 6 bytes lead to 18, the 10 bytes of table orders to 28, and the 6 bytes of the
// field map to 34. An empty map still takes its 2-byte count, which puts the last one at 36.
TEST(TemplateBuilderForms, TabOrderLayout)
{
    Bytes b = Block(R"(<tabOrder id="2110"><entry field="1" table="0"/><tableOrder value="9">5</tableOrder>
        <map field="1" pos="2"/></tabOrder>)");
    Bytes expected = {1, 0, 12, 0, 18, 0, 28, 0, 34, 0, 36, 0,  // version and the five offsets
                      1, 0, 1, 0, 0, 0,                        // tab-order list
                      1, 0, 4, 0, 9, 0, 1, 0, 5, 0,            // table orders (kind 1)
                      1, 0, 1, 0, 2, 0,                        // field map
                      0, 0, 0, 0};                             // the two empty maps
    EXPECT_EQ(b, expected);
}

// The first field lacks its id; the table's label has two characters where the record holds one.
TEST(TemplateBuilderForms, MistakesAreNamed)
{
    TemplateBuilder builder;
    std::string message;
    EXPECT_FALSE(builder.LoadXml(R"(<template><home group="1"><fields id="1900"><field kind="8"/></fields></home></template>)",
                                 message));
    EXPECT_NE(message.find("<field>"), std::string::npos) << message;
    EXPECT_FALSE(builder.LoadXml(
        R"(<template><home group="1"><tables id="2000"><table id="T" first="1" last="2" rows="1" label="ab"/></tables></home></template>)",
        message));
    EXPECT_NE(message.find("label"), std::string::npos) << message;
}

}  // namespace

namespace {

TEST(TemplateBuilderForms, NamedFieldFlagsAndTheIDField)
{
    // The named attributes add their bits to the numeric flags: 1 plus 0x2D0 gives 0x2D1, stored
    // as D1 02 00 00. A value of 0, as for pickList, adds nothing, and the load below shows that 2
    // is refused.
    EXPECT_EQ(Block(R"(<fields id="1900"><field id="A" kind="11" flags="1" itemize="1" hidden="1" century="1"
                       arrayed="1" pickList="0"/></fields>)"),
              (Bytes{1, 0, 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 11, 0, 0xD1, 0x02, 0, 0}));
    TemplateBuilder builder;
    std::string message;
    EXPECT_FALSE(builder.LoadXml(R"(<template><home group="1"><fields id="1900"><field id="A" kind="1"
                                    hidden="2"/></fields></home></template>)",
                                 message));
    EXPECT_NE(message.find("hidden"), std::string::npos) << message;
    // The ID field of a multi-copy form is header string 12.
    Bytes form = Block(R"(<form id="18000" form="EMP" set="S" number="1" setNumber="2" copyType="2"
                          idField="NAME" string13="THIRTEEN"/>)");
    std::string text(form.begin(), form.end());
    // If NAME were absent, find would return npos, the largest value, and the comparison would
    // fail too.
    EXPECT_LT(text.find("NAME"), text.find("THIRTEEN"));
}

}  // namespace
