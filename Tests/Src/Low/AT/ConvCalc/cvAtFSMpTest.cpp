// The converter's map, information and code attributes read from templates the builder writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Id(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

// One converter per home: home n holds conversion n - 1.
std::string Converter(int group, const std::string& body)
{
    return "<home group=\"" + std::to_string(group) + "\"><convCode>" + body + "</convCode></home>";
}

const char kInfo[] = R"(<info kind="1" source="S2026SRC" description="Carry wages" converter="UPD"
    option1="1" option2="0" option3="1" flags="0x70000" text4="four" text5="" word1="7" word2="9"/>)";

class ConvAttributes : public fvtest::TemplateFiles {
protected:
    std::unique_ptr<zctFormSet> Build(const std::string& homes, std::vector<uint16_t> groups = {1},
                                      const std::string& name = "conv.tpl")
    {
        std::string file = Write(name, "<template>" + homes + "</template>");
        return FormSet(file, groups, "S2026TGT");
    }
    std::unique_ptr<zctFormSet> BuildResources(const std::vector<TemplateResource>& resources,
                                               const std::string& name = "raw.tpl")
    {
        TemplateBuilder builder;
        for (const TemplateResource& r : resources)
            builder.AddResource(r.id, r.group, r.data);
        std::string file = Write(name, builder);
        return FormSet(file, {1}, "S2026TGT");
    }
};

TEST_F(ConvAttributes, AnEmptyFieldMapListMapsNothing)
{
    auto set = Build(Converter(1, std::string(kInfo) + R"(<maps set="1"><form id="EMPTY" kind="1"/></maps>)"));
    zcvAttFormSetMaps maps(set.get(), 0, 1);
    ASSERT_TRUE(maps.Load().IsOK());
    EXPECT_FALSE(maps.IsSecondLoaded());
    zcvAttFormMap form;
    ASSERT_TRUE(maps.FindFormMap(zctFormID("EMPTY"), form));
    zcvAttFieldMap field;
    EXPECT_EQ(form.GetFieldMapAt(1, field).GetCode(), 5);
    EXPECT_EQ(form.GetFieldMapAt(0, field).GetCode(), 5);
    EXPECT_FALSE(form.IsFieldMapped(1));
    uint16_t number = 0;
    EXPECT_FALSE(form.FindFieldNumber(zctFormID("A"), number));
    EXPECT_EQ(form.GetFieldArrayCount(), 0);
}

TEST_F(ConvAttributes, FieldMapsCarryLinkAndAlternateIds)
{
    auto set = Build(Converter(1, std::string(kInfo) + R"(<maps set="1"><form id="W2" kind="2" flags="5" word="77">
        <field id="LINKALT" type="22" link="DEPS" alt="OTHER"/>
        <field/>
        <field id="ALT" type="7" alt="ALTFORM"/>
        <field id="LINK" type="DynamicLink" link="KIDS"/>
        <field id="WAGES" type="Dollar" flags="0x10"/></form></maps>)"));
    zcvAttFormSetMaps maps(set.get(), 0, 1);
    ASSERT_TRUE(maps.Load().IsOK());
    zcvAttFormMap form;
    ASSERT_TRUE(maps.GetFormMapAt(0, form).IsOK());
    EXPECT_EQ(Id(form.GetID()), "W2");
    EXPECT_EQ(form.GetFormKind(), 2);
    EXPECT_EQ(form.GetFlagByte(), 5);
    EXPECT_TRUE(form.HasFlags(4));
    EXPECT_FALSE(form.HasFlags(2));
    EXPECT_EQ(form.GetFormWord(), 77u);
    EXPECT_EQ(form.GetFieldMapCount(), 5);

    zcvAttFieldMap f;
    ASSERT_TRUE(form.GetFieldMapAt(1, f).IsOK());
    EXPECT_EQ(f.GetSize(), 29u);
    zctFormID link, alt;
    ASSERT_TRUE(f.GetLinkFormID(link));
    ASSERT_TRUE(f.GetAltFormID(alt));
    EXPECT_EQ(Id(link), "DEPS");
    EXPECT_EQ(Id(alt), "OTHER");

    EXPECT_FALSE(form.IsFieldMapped(2));
    ASSERT_TRUE(form.GetFieldMapAt(3, f).IsOK());
    EXPECT_EQ(f.GetSize(), 21u);
    EXPECT_FALSE(f.GetLinkFormID(link));
    ASSERT_TRUE(f.GetAltFormID(alt));
    EXPECT_EQ(Id(alt), "ALTFORM");
    ASSERT_TRUE(form.GetFieldMapAt(4, f).IsOK());
    EXPECT_EQ(f.GetSize(), 21u);
    ASSERT_TRUE(f.GetLinkFormID(link));
    EXPECT_EQ(Id(link), "KIDS");
    EXPECT_FALSE(f.GetAltFormID(alt));
    ASSERT_TRUE(form.GetFieldMapAt(5, f).IsOK());
    EXPECT_EQ(f.GetSize(), 13u);
    EXPECT_EQ(f.GetValueType(), 12);
    EXPECT_EQ(f.GetFieldFlags(), 0x10u);
    EXPECT_EQ(form.GetFieldMapAt(6, f).GetCode(), 5);

    // The same answers with and without the field index.
    for (int pass = 0; pass < 2; ++pass) {
        uint16_t number = 0;
        ASSERT_TRUE(form.FindFieldNumber(zctFormID("WAGES"), number)) << pass;
        EXPECT_EQ(number, 5);
        ASSERT_TRUE(form.FindFieldMap(zctFormID("LINK"), f));
        EXPECT_EQ(Id(f.GetID()), "LINK");
        EXPECT_FALSE(form.FindFieldNumber(zctFormID("NONE"), number));
        zpError err(0);
        form.BuildFieldIndex(err);
        ASSERT_TRUE(err.IsOK());
        EXPECT_TRUE(form.HasFieldIndex());
    }
    form.ClearFieldIndex();
    EXPECT_FALSE(form.HasFieldIndex());
}

TEST_F(ConvAttributes, BothOffsetWidthsReadAlike)
{
    const char forms[] = R"(<form id="A" kind="1"><field id="X" type="7"/></form>
        <form id="B" kind="2"><field id="Y" type="10"/><field id="Z" type="11"/></form>)";
    auto set = Build(Converter(1, std::string(kInfo) + "<maps set=\"0\">" + forms + "</maps>") +
                         Converter(2, std::string(kInfo) + "<maps set=\"0\" wide=\"1\">" + forms + "</maps>"),
                     {1, 2});
    for (uint16_t conversion : {0, 1}) {
        zcvAttFormSetMaps maps(set.get(), conversion, 0);
        ASSERT_TRUE(maps.Load().IsOK()) << conversion;
        EXPECT_EQ(maps.GetFirst().GetPart().GetTableWidth(), conversion == 0 ? 2 : 4);
        zcvAttFormMap form;
        uint16_t i = 0;
        ASSERT_TRUE(maps.FindFormIndex(zctFormID("B"), i));
        EXPECT_EQ(i, 1);
        ASSERT_TRUE(maps.GetFormMapAt(i, form).IsOK());
        uint16_t number = 0;
        ASSERT_TRUE(form.FindFieldNumber(zctFormID("Z"), number));
        EXPECT_EQ(number, 2);
    }
}

TEST_F(ConvAttributes, TheSecondMapAnswersFromPosition125)
{
    auto set = Build(Converter(1, std::string(kInfo) + R"(<maps set="1"><form id="FIRST" kind="1"/></maps>
        <maps set="1" half="second"><form id="LATE" kind="2"/><form id="LATER" kind="1"/></maps>)"));
    zcvAttFormSetMaps maps(set.get(), 0, 1);
    ASSERT_TRUE(maps.Load().IsOK());
    ASSERT_TRUE(maps.IsSecondLoaded());
    uint16_t i = 0;
    ASSERT_TRUE(maps.FindFormIndex(zctFormID("LATER"), i));
    EXPECT_EQ(i, 126);
    ASSERT_TRUE(maps.FindFormIndex(zctFormID("FIRST"), i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(maps.FindFormIndex(zctFormID("NOWHERE"), i));
    EXPECT_EQ(i, 0);
    zcvAttFormMap form;
    ASSERT_TRUE(maps.GetFormMapAt(125, form).IsOK());
    EXPECT_EQ(Id(form.GetID()), "LATE");
    ASSERT_TRUE(maps.FindFormMap(zctFormID("LATER"), form));
    EXPECT_EQ(form.GetFormKind(), 1);
    ASSERT_TRUE(maps.Unload().IsOK());

    // Without the second half, 125 is the first map's own position (out of its range here).
    auto single =
        Build(Converter(1, std::string(kInfo) + R"(<maps set="1"><form id="FIRST" kind="1"/></maps>)"), {1}, "one.tpl");
    zcvAttFormSetMaps only(single.get(), 0, 1);
    ASSERT_TRUE(only.Load().IsOK());
    EXPECT_EQ(only.GetFormMapAt(125, form).GetCode(), 5);
}

TEST_F(ConvAttributes, AMissingFirstMapIsTheLoadError)
{
    auto set = Build(Converter(1, kInfo));
    zcvAttFormSetMaps maps(set.get(), 0, 1);
    EXPECT_EQ(maps.Load().GetCode(), 202);
    // No second conversion at all.
    zcvAttFormSetMaps none(set.get(), 1, 0);
    EXPECT_EQ(none.Load().GetCode(), 202);
}

TEST_F(ConvAttributes, FieldArraysByFieldAndById)
{
    auto set = Build(Converter(1, std::string(kInfo) + R"(<maps set="1"><form id="T" kind="1">
        <field id="A" type="7"/><field id="B" type="7"/><field id="C" type="7"/><field id="D" type="7"/>
        <array id="ROWS" first="1" last="3" copies="5" flags="2"/>
        <array id="LATE" first="3" last="4" copies="2"/>
        <array id="" first="4" last="4" copies="1"/><array id="" first="4" last="4" copies="1"/></form></maps>)"));
    zcvAttFormSetMaps maps(set.get(), 0, 1);
    ASSERT_TRUE(maps.Load().IsOK());
    zcvAttFormMap form;
    ASSERT_TRUE(maps.GetFormMapAt(0, form).IsOK());
    ASSERT_EQ(form.GetFieldArrayCount(), 4);
    zcvAttFieldArray array;
    ASSERT_TRUE(form.FindFieldArrayForField(3, array));
    EXPECT_EQ(Id(array.GetID()), "ROWS");
    EXPECT_EQ(array.GetCopyCount(), 5);
    EXPECT_EQ(array.GetArrayFlag(), 2);
    ASSERT_TRUE(form.FindFieldArrayForField(4, array));
    EXPECT_EQ(Id(array.GetID()), "LATE");
    ASSERT_TRUE(form.FindFieldArrayByID(zctFormID("LATE"), array));
    uint16_t first = 0, last = 0;
    array.GetRange(first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    zctFormID id;
    EXPECT_EQ(form.GetFieldArrayAt(9, id, first, last).GetCode(), 5);
    EXPECT_EQ(first, 3);

    zcvAttFieldArray blank1, blank2, named;
    ASSERT_TRUE(form.GetFieldArrayAt(2, blank1).IsOK());
    ASSERT_TRUE(form.GetFieldArrayAt(3, blank2).IsOK());
    ASSERT_TRUE(form.GetFieldArrayAt(0, named).IsOK());
    EXPECT_NE(blank1.Compare(blank2), 0);
    EXPECT_NE(blank1.Compare(named), 0);
    zcvAttFieldArray again;
    ASSERT_TRUE(form.GetFieldArrayAt(0, again).IsOK());
    EXPECT_EQ(named.Compare(again), 0);
}

TEST_F(ConvAttributes, TheInformationRecord)
{
    auto set = Build(Converter(1, kInfo) + Converter(2, R"(<info kind="3" converter="" source="X"/>)"), {1, 2});
    zcvAttInfo info(set.get());
    EXPECT_EQ(info.GetConversionCount(), 2);
    zpError err(0);
    info.Load(err, 0);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zpString text;
    EXPECT_EQ(info.GetKind(), 1);
    info.GetSourceID(text);
    EXPECT_STREQ(text.GetText(), "S2026SRC");
    info.GetDescription(text);
    EXPECT_STREQ(text.GetText(), "Carry wages");
    info.GetConverterID(text);
    EXPECT_STREQ(text.GetText(), "UPD");
    info.GetText4(text);
    EXPECT_STREQ(text.GetText(), "four");
    EXPECT_EQ(info.GetOption1(), 1);
    EXPECT_EQ(info.GetOption2(), 0);
    EXPECT_EQ(info.GetOption3(), 1);
    EXPECT_EQ(info.GetFlagWord(), 0x70000u);
    EXPECT_EQ(info.GetWord1(), 7);
    EXPECT_EQ(info.GetWord2(), 9);
    info.Unload();
    info.Load(err, 1);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(info.GetKind(), 3);
    text.Assign("left over");
    EXPECT_TRUE(info.GetConverterID(text).IsOK());
    EXPECT_STREQ(text.GetText(), "");
}

TEST_F(ConvAttributes, DamagedInformationRecordsAreCoded)
{
    auto set = Build(Converter(1, R"(<info format="10" kind="1" source="S"/>)"));
    zcvAttInfo info(set.get());
    zpError err(0);
    info.Load(err, 0);
    EXPECT_EQ(err.GetCode(), 215);
    EXPECT_FALSE(info.IsLoaded());

    // A record cut short inside the converter id, and one that is only its format word.
    Bytes full = {11, 0, 1, 1, 'S', 0, 0, 0, 0, 5, 'A', 'B'};
    auto cut = BuildResources({{3200, 1, full}});
    zcvAttInfo damaged(cut.get());
    zpError e(0);
    damaged.Load(e, 0);
    EXPECT_EQ(e.GetCode(), 120);
    EXPECT_FALSE(damaged.IsLoaded());
}

TEST_F(ConvAttributes, DamagedMapListsAreCoded)
{
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"count past the data", {5, 0, 12, 0}},
        {"offset past the data", {1, 0, 0x40, 0}},
        {"form map whose field list runs off", {1, 0, 4, 0, 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 1, 0, 0, 0, 0, 0,
                                                9, 0, 2, 0}},
        {"form map without its array list", {1, 0, 4, 0, 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 1, 0, 0, 0, 0, 0,
                                             0, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Bytes info = {11, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        auto set = BuildResources({{3200, 1, info}, {3221, 1, c.data}}, "raw" + std::to_string(++n) + ".tpl");
        zcvAttFormSetMaps maps(set.get(), 0, 1);
        zpError err = maps.Load();
        EXPECT_TRUE(err.IsError()) << c.what;
        zcvAttFormMap form;
        EXPECT_TRUE(maps.GetFormMapAt(0, form).IsError() || !form.IsBound() || form.GetSize() == kAttElemUnreadable)
            << c.what;
        maps.Unload();
    }
}

TEST_F(ConvAttributes, OperandLengthsOfTheConversionOpcodes)
{
    struct Case {
        uint8_t opcode;
        int length;
    } cases[] = {{113, 2}, {114, 2}, {115, 2}, {145, 2}, {141, 3}, {144, 3}, {146, 3}, {117, 8},
                 {119, 8}, {147, 8}, {150, 8}, {116, -1}, {101, -1}, {191, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(zcvAttCodeSection::ConversionOperandLength(c.opcode), c.length) << int(c.opcode);
    // The section reads them: 146 takes three bytes, 116 none (the base rule).
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(R"(<template><home group="1"><convCode><section>
        CvPath 1 0
        CvSetMark
        </section></convCode></home></template>)",
                                message))
        << message;
    Bytes block;
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == 16000)
            block = r.data;
    zcvAttCodeSection section(block.data(), uint32_t(block.size()), 0);
    ASSERT_TRUE(section.Load().IsOK());
    section.Rewind();
    uint8_t opcode = 0;
    const uint8_t* operands = section.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 146);
    ASSERT_NE(operands, nullptr);
    EXPECT_EQ(operands[0], 1);
    section.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 116);
    section.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 57);
}

}  // namespace
