/*
 * Covers the builder from single encodings up to whole template files. Blocks are compared with
 * hex fixtures or with literal bytes, and faulty descriptions must be refused with a fitting
 * message. The file tests then write templates to disk and open them again through the reader
 * classes, in both byte orders, and check that writing replaces the old file completely and leaves
 * no temporary file behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreAttr/ctFldNm.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Empty bytes stand for any result other than a single resource, so a comparison with real content
// then fails.
Bytes Block(const std::string& xmlBlock)
{
    TemplateBuilder builder;
    std::string message;
    EXPECT_TRUE(builder.LoadXml("<template><home group=\"1\">" + xmlBlock + "</home></template>", message))
        << message;
    if (builder.GetResources().size() != 1)
        return {};
    return builder.GetResources()[0].data;
}

TEST(TemplateBuilderEncoding, MatchesHandWrittenBlocks)
{
    struct {
        const char* fixture;
        const char* xml;
    } cases[] = {
        {"field-names-kind1.hex",
         R"(<fieldStrings id="2100"><entry field="2">ABC</entry><entry field="5">Wage</entry>
            <entry field="9">Z</entry></fieldStrings>)"},
        {"kind4-narrow.hex", R"(<list id="1" kind="4"><s>x</s><s>y</s></list>)"},
        {"kind4-wide.hex", R"(<list id="1" kind="4" wide="1"><s>x</s><s>y</s></list>)"},
        {"alias-map.hex", R"(<aliasMap id="1500"><form id="W3" flags="5" word="513"/><form id="W2C" flags="2"/>
            <field form="1" field="7" flags="0x21"/><field form="none" field="0"/></aliasMap>)"},
        {"named-addresses.hex",
         R"(<namedAddresses id="4195"><address form="W2" field="BOX1" name="1NAME"/></namedAddresses>)"},
    };
    // The expected bytes come from fixture files and not from the builder, so an encoding change
    // has to be matched there by hand.
    for (const auto& c : cases)
        EXPECT_EQ(Block(c.xml), fvtest::ReadHexFixture(c.fixture)) << c.fixture;
}

TEST(TemplateBuilderEncoding, StringLengthMarker)
{
    // A length up to 254 fits in one byte. From 255 on that byte holds the marker 255 and a 16-bit
    // length follows, so 255 characters take 3 + 255 = 258 bytes.
    EXPECT_EQ(tbEncode::String(std::string(254, 'a')).size(), 255u);
    Bytes long255 = tbEncode::String(std::string(255, 'a'));
    ASSERT_EQ(long255.size(), 258u);
    EXPECT_EQ(long255[0], 255);
    EXPECT_EQ(long255[1], 255);
    EXPECT_EQ(long255[2], 0);
    // The word before the text is its offset from the start of the block: 4 after a count and one
    // offset, or 6 in the kind 3 list, where a 16-bit key comes first.
    EXPECT_EQ(Block(R"(<list id="1" kind="1" swap="1"><s>a</s></list>)"), (Bytes{0, 1, 0, 4, 1, 'a'}));
    EXPECT_EQ(Block(R"(<list id="1" kind="3"><s key="0x0102">a</s></list>)"), (Bytes{1, 0, 2, 1, 6, 0, 1, 'a'}));
    // A form section has no offsets: the prefix bytes are written as given, then the count and the
    // strings. The words block below has no count either.
    EXPECT_EQ(Block(R"(<formSection id="11000" prefix="01020304"><s>a</s></formSection>)"),
              (Bytes{1, 2, 3, 4, 1, 0, 1, 'a'}));
    EXPECT_EQ(Block(R"(<words id="1510">2 0x10 65535</words>)"), (Bytes{2, 0, 0x10, 0, 0xFF, 0xFF}));
    EXPECT_EQ(Block(R"(<bytes id="1" size="3" fill="0x41"/>)"), (Bytes{'A', 'A', 'A'}));
}

TEST(TemplateBuilderDescription, MistakesAreReported)
{
    // Each description has one mistake, going from the XML itself through the structure to single
    // values. The hex text 012 fails for its odd number of digits, and the repeated field 5 shows
    // that field numbers must strictly ascend.
    struct {
        const char* xml;
        const char* expect;  // part of the message
    } cases[] = {
        {"<template><home group=\"1\">", "not well-formed XML"},
        {"<forms/>", "root element must be <template>"},
        {"<template><group/></template>", "where <home> was expected"},
        {"<template><home/></template>", "missing attribute group"},
        {"<template><home group=\"70000\"/></template>", "bad number in group"},
        {"<template><home group=\"1\"><widget id=\"1\"/></home></template>", "unknown block kind"},
        {"<template><home group=\"1\"><bytes>00</bytes></home></template>", "missing attribute id"},
        {"<template><home group=\"1\"><bytes id=\"1\">0g</bytes></home></template>", "bad hex bytes"},
        {"<template><home group=\"1\"><bytes id=\"1\">012</bytes></home></template>", "bad hex bytes"},
        {"<template><home group=\"1\"><bytes id=\"1\">00</bytes><bytes id=\"1\">01</bytes></home></template>",
         "appears twice"},
        {"<template><home group=\"1\"><list id=\"1\" kind=\"5\"/></home></template>", "bad number in kind"},
        {"<template><home group=\"1\"><fieldStrings id=\"1\"><entry field=\"5\">a</entry>"
         "<entry field=\"5\">b</entry></fieldStrings></home></template>",
         "fields must ascend"},
        {"<template byteOrder=\"2\"/>", "bad number in byteOrder"},
    };
    for (const auto& c : cases) {
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(c.xml, message)) << c.xml;
        EXPECT_NE(message.find(c.expect), std::string::npos) << c.xml << " -> " << message;
        // This matters most for the repeated id, where a good block comes before the faulty one
        // and must not remain.
        EXPECT_TRUE(builder.GetResources().empty());
    }
}

class TemplateBuilderFiles : public fvtest::TemplateFiles {};

// The same body is written once in each byte order, and the readers must return the same values
// from both without being told which one it is.
TEST_F(TemplateBuilderFiles, BothByteOrdersReadAlike)
{
    const char* body = R"(<home group="7"><strings id="7000"><s>one</s><s>two</s></strings>
      <fieldStrings id="2100"><entry field="3">Box</entry></fieldStrings></home></template>)";
    for (const char* order : {"0", "1"}) {
        std::string file = Write(std::string("o") + order + ".tpl", std::string("<template byteOrder=\"") + order + "\">" + body);
        auto set = FormSet(file, {7});
        zctAttStringList strings(set.get(), 7000);
        ASSERT_TRUE(strings.Load().IsOK()) << order;
        zpString text;
        // Strings are indexed from 0, whereas GetFieldData below takes the field number 3 from the
        // description and not a position.
        ASSERT_TRUE(strings.GetString(1, text).IsOK());
        EXPECT_EQ(text, "two");
        auto form = Form(file, {7});
        zctAttFieldNameList names(form.get());
        ASSERT_TRUE(names.Load().IsOK());
        zctAttString name;
        ASSERT_TRUE(names.GetFieldData(3, name).IsOK());
        // Built from pointer and length, so the check doesn't depend on a terminating zero after
        // the text.
        EXPECT_EQ(std::string(name.GetText(), name.GetLength()), "Box");
    }
}

TEST_F(TemplateBuilderFiles, ReplacesAnExistingFileWholly)
{
    std::string path = Write("t.tpl", R"(<template><home group="1"><bytes id="1">01</bytes></home></template>)");
    // Writing to the same name again must not merge: id 1 existed just in the first version and
    // has to be gone, which Load reports with code 202.
    Write("t.tpl", R"(<template><home group="1"><bytes id="2">02</bytes></home></template>)");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    auto set = FormSet(path, {1});
    zctAttBase gone(set.get(), 1), kept(set.get(), 2);
    EXPECT_EQ(gone.Load().GetCode(), 202);
    EXPECT_TRUE(kept.Load().IsOK());
}

TEST_F(TemplateBuilderFiles, UnwritableTargetLeavesNothing)
{
    TemplateBuilder builder;
    builder.AddResource(1, 1, {1, 2, 3});
    // The missing folder is never created, so the file can't be opened there. The write must
    // report the error and leave neither the target nor its temporary file.
    std::string path = mFolder + "/missing/t.tpl";
    EXPECT_TRUE(builder.WriteFile(path).IsError());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(TemplateBuilderFiles, DescriptionFromAFile)
{
    std::string xml = mFolder + "/d.xml";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before LoadXmlFile reads it.
    std::ofstream(xml) << R"(<template><home group="2"><strings id="7000"><s>from file</s></strings></home></template>)";
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXmlFile(xml, message)) << message;
    auto set = FormSet(Write("t.tpl", builder), {2});
    zctAttStringList strings(set.get(), 7000);
    ASSERT_TRUE(strings.Load().IsOK());
    zpString text;
    strings.GetString(0, text);
    EXPECT_EQ(text, "from file");
    // A file that can't be read is reported through the same message as a faulty description.
    EXPECT_FALSE(builder.LoadXmlFile(mFolder + "/none.xml", message));
    EXPECT_NE(message.find("cannot read"), std::string::npos);
}

}  // namespace
