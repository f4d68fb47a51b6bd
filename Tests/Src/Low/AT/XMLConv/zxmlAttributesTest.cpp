/*
 * Checks the XML conversion attributes: their type numbers in each bank, the lookups in procedure
 * maps and form set lists, and the reading of code sections. The type number of an attribute
 * depends on the bank in force, a process-wide choice, so the bank is selected before the object
 * is built. Data comes from a template written through the fixture, or from bytes given directly
 * to an element or section. Attributes are then loaded and queried, and damaged data has to end in
 * an error code or an unreadable size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/XMLConv/zxmlAttBank.h"
#include "Src/Low/AT/XMLConv/zxmlAttCodeSection.h"
#include "Src/Low/AT/XMLConv/zxmlAttConversionProcMap.h"
#include "Src/Low/AT/XMLConv/zxmlAttFormSetList.h"
#include "Src/Low/AT/XMLConv/zxmlAttGlobalVariables.h"
#include "Src/Low/AT/XMLConv/zxmlAttVersion.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

std::string Text(const zctFormID& id)
{
    // Eight characters and the closing 0. The text comes without its padding, so ids are compared
    // here as plain "W3".
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

// Every test leaves the process-wide bank as it found it: bank 0.
class XmlConversion : public fvtest::TemplateFiles {
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test early, so a bank selected there does not
        // change the type numbers in later tests.
        SelectXmlConversionBank(0);
        fvtest::TemplateFiles::TearDown();
    }
};

TEST_F(XmlConversion, Banks)
{
    zctFormSet set("S");
    // The first four types go up by one with each bank, but the code sections do not move evenly:
    // without the section number 7 their bases are 20000, 21000, 21500, 22000, 23000 and 23500, so
    // a base cannot be had by multiplying the bank number.
    struct Case {
        uint16_t bank, version, formSets, procMap, globals, section7;
    } cases[] = {
        {0, 7500, 7550, 7600, 7610, 20007}, {1, 7501, 7551, 7601, 7611, 21007},
        {2, 7502, 7552, 7602, 7612, 21507}, {3, 7503, 7553, 7603, 7613, 22007},
        {4, 7504, 7554, 7604, 7614, 23007}, {5, 7505, 7555, 7605, 7615, 23507},
    };
    for (const Case& c : cases) {
        SelectXmlConversionBank(c.bank);
        EXPECT_EQ(zxmlAttVersion(&set).GetAttributeType(), c.version);
        EXPECT_EQ(zxmlAttFormSetList(&set).GetAttributeType(), c.formSets);
        EXPECT_EQ(zxmlAttConversionProcMap(&set).GetAttributeType(), c.procMap);
        EXPECT_EQ(zxmlAttGlobalVariables(&set).GetAttributeType(), c.globals);
        EXPECT_EQ(zxmlAttCodeSection(&set, 7, 0).GetAttributeType(), c.section7);
    }
    // Bank 3 is neither the default nor the last bank, so the checks below would notice if 6 fell
    // back to 0 or to 5.
    SelectXmlConversionBank(3);
    SelectXmlConversionBank(6);  // not a bank: nothing changes
    EXPECT_EQ(zxmlAttCodeSection(&set, 7, 0).GetAttributeType(), 22007);
    EXPECT_EQ(zxmlAttConversionProcMap(&set).GetAttributeType(), 7603);
}

TEST_F(XmlConversion, ProcedureMap)
{
    auto set = FormSet(Write("p.tpl", R"(<template><home group="1">
      <procMap id="7600"><proc number="4" name="Init"/><proc number="9" name="MAIN"/><proc number="12" name="main"/></procMap>
    </home></template>)"),
                       {1});
    zxmlAttConversionProcMap map(set.get());
    ASSERT_TRUE(map.Load().IsOK());
    zpError error(0);
    EXPECT_EQ(map.FindProcedure(error, "main"), 9);  // the first match, ignoring case
    EXPECT_EQ(map.FindProcedure(error, "INIT"), 4);
    EXPECT_TRUE(error.IsOK());

    // "mai" is the beginning of two names but equal to neither; a part of a name does not match.
    // The result is 0 and the error is set.
    EXPECT_EQ(map.FindProcedure(error, "mai"), 0);
    ASSERT_EQ(error.GetCode(), 11652);
    // The line recorded with the error is checked too, so the code that raises it has to go on
    // reporting 225. The ASSERT before makes sure that there is an exception to ask.
    EXPECT_EQ(error.GetException()->GetLine(), 225u);

    zpError earlier(7);
    EXPECT_EQ(map.FindProcedure(earlier, "nothing"), 0);
    EXPECT_EQ(earlier.GetCode(), 7);  // an error already present stays
}

TEST_F(XmlConversion, FormSetListAndGlobals)
{
    // The ids 7550, 7610 and 7500 are those of bank 0, the bank in force when the attributes below
    // are built.
    auto set = FormSet(Write("f.tpl", R"(<template><home group="1">
      <xmlFormSets id="7550">
        <formSet id="S2026Fed"><form id="W2"/><form id="W3"/></formSet>
        <formSet id="S2026ST"/>
      </xmlFormSets>
      <globals id="7610"><var a="1" b="2" c="3"/><var a="65535" b="0" c="7"/></globals>
      <u32 id="7500">12</u32>
    </home></template>)"),
                       {1});
    zxmlAttFormSetList list(set.get());
    ASSERT_TRUE(list.Load().IsOK());
    uint16_t position = 99;
    EXPECT_TRUE(list.FindFormSet(zpString("S2026ST"), position));
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(list.FindFormSet(zpString("S2026FED"), position));  // case counts here
    // After a miss the position is the number of entries, one past the last, so it may be used as
    // an index only when the call returned true.
    EXPECT_EQ(position, 2);

    zxmlAttFormSet entry;
    ASSERT_TRUE(list.GetFormSetAt(0, entry).IsOK());
    zpString id;
    ASSERT_TRUE(entry.GetFormSetID(id).IsOK());
    EXPECT_EQ(id, "S2026Fed");
    EXPECT_EQ(entry.GetFormCount(), 2);
    zctFormID form;
    ASSERT_TRUE(entry.GetFormAt(1, form).IsOK());
    EXPECT_EQ(Text(form), "W3");
    EXPECT_EQ(entry.GetFormAt(2, form).GetCode(), 5);
    uint16_t index = 0;
    EXPECT_TRUE(entry.FindForm(zctFormID("W3"), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(entry.FindForm(zctFormID("W4"), index));

    zxmlAttFormSet other;
    ASSERT_TRUE(list.GetFormSetAt(1, other).IsOK());
    EXPECT_LT(entry.Compare(other), 0);
    // A length byte, eight letters and a form count of 0, together 11 bytes. The entry compared
    // with it has two forms and still counts as equal: Compare looks at the id alone and ignores
    // case, while FindFormSet above does not ignore it.
    const uint8_t lower[] = {8, 's', '2', '0', '2', '6', 'f', 'E', 'd', 0, 0};
    zxmlAttFormSet sameIgnoringCase;
    sameIgnoringCase.SetData(lower, sizeof lower);
    EXPECT_EQ(sameIgnoringCase.GetSize(), sizeof lower);
    EXPECT_EQ(entry.Compare(sameIgnoringCase), 0);

    zxmlAttGlobalVariables globals(set.get());
    ASSERT_TRUE(globals.Load().IsOK());
    zxmlAttGlobalVariableSpec spec;
    ASSERT_TRUE(globals.GetAt(1, spec).IsOK());
    EXPECT_EQ(spec.GetWord(0), 65535);
    EXPECT_EQ(spec.GetWord(2), 7);
    EXPECT_EQ(globals.GetAt(2, spec).GetCode(), 5);

    zxmlAttVersion version(set.get());
    zpError error(0);
    EXPECT_EQ(version.GetVersion(error), 12u);
}

TEST(XmlFormSetEntry, DamagedEntryIsUnreadable)
{
    // Each entry breaks at another place: the id fills all 3 bytes; two forms of 8 bytes need 4 +
    // 16 = 20 bytes where 12 are present; the id claims 9 characters and has 1.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no room for the form count", {2, 'S', '1'}},
        {"form count past the data", {1, 'S', 2, 0, 'W', '2', ' ', ' ', ' ', ' ', ' ', ' '}},
        {"id length past the data", {9, 'S'}},
    };
    for (const Case& c : cases) {
        zxmlAttFormSet entry;
        entry.SetData(c.bytes.data(), uint32_t(c.bytes.size()));
        EXPECT_EQ(entry.GetSize(), kAttElemUnreadable) << c.what;
        // The form count reads as 0, so a loop over the forms of such an entry does nothing.
        EXPECT_EQ(entry.GetFormCount(), 0) << c.what;
    }
}

TEST_F(XmlConversion, CodeSectionOperandLengths)
{
    // start 11, code 14 bytes: 102 (9 operand bytes), 127 would need 16 more; 57 ends.
    auto set = FormSet(Write("c.tpl", R"(<template><home group="1">
      <codeSection id="20000" returns="1"><locals>01 02</locals><params>05</params>
        <code>66 01 02 03 04 05 06 07 08 09 a8 00 00 39</code></codeSection>
      <bytes id="20002">0b 00 ff 00 00 00 00 00 00 00 00</bytes>
    </home></template>)"),
                       {1});
    zxmlAttCodeSection section(set.get(), 0, 0);
    ASSERT_TRUE(section.Load().IsOK());
    EXPECT_EQ(section.GetParameterCount(), 1);
    EXPECT_EQ(section.GetParameterKind(0), 5);
    EXPECT_EQ(section.GetLocalKind(1), 2);
    EXPECT_EQ(section.HasReturnValue(), 1);
    // 11 fixed bytes, two local kinds and one parameter kind.
    EXPECT_EQ(section.GetHeaderSize(), 14u);
    section.Rewind();
    uint8_t opcode = 0;
    const uint8_t* operands = section.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 102);
    ASSERT_NE(operands, nullptr);
    EXPECT_EQ(operands[8], 9);
    // 168 takes 10 operand bytes but only 3 are left: the section ends there.
    EXPECT_EQ(section.ReadOpcode(opcode), nullptr);
    EXPECT_EQ(opcode, zcpAttCodeSection::kEndOfSection);
    // The position goes to the end, so the leftover 00 00 39 is not taken for further
    // instructions.
    EXPECT_EQ(section.GetPosition(), section.GetEnd());

    struct Case {
        uint8_t opcode;
        uint32_t length;
    } cases[] = {{102, 9}, {103, 9}, {161, 9}, {162, 9}, {105, 8}, {164, 8}, {107, 2}, {165, 2},
                 {169, 2}, {173, 2}, {127, 16}, {166, 3}, {167, 3}, {168, 10}, {1, 2}, {82, 4},
                 {83, 6}, {84, 1}, {100, 0}, {174, 0}, {104, 0}};
    // The section stands at its end by now, so these lengths come from the opcode alone and not
    // from bytes behind it.
    for (const Case& c : cases)
        EXPECT_EQ(section.GetOperandLength(c.opcode), c.length) << int(c.opcode);

    zxmlAttCodeSection cutShort(set.get(), 2, 0);  // code length 255 in an 11-byte block
    EXPECT_EQ(cutShort.Load().GetCode(), 120);
    EXPECT_FALSE(cutShort.IsLoaded());
}

TEST(XmlCodeSection, InMemoryAndSwapped)
{
    // A swapped header: start 11, code length 4, no locals, arrays or parameters.
    const uint8_t code[] = {0, 11, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0x06, 0, 1, 0x2A};
    zctFormSet set("S");
    zxmlAttCodeSection section(&set, code, sizeof code, 1, 1);
    // Sections count from 0 here, so section 1 is 20000 + 1. This test runs without the fixture
    // and relies on bank 0 being in force.
    EXPECT_EQ(section.GetAttributeType(), 20001);
    ASSERT_TRUE(section.Load().IsOK());
    section.Rewind();
    EXPECT_EQ(section.GetPosition(), 11);
    uint8_t opcode = 0;
    // Opcode 6 reads its count swapped (1, not 256): the count word and one item kind.
    const uint8_t* operands = section.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 6);
    ASSERT_NE(operands, nullptr);
    EXPECT_EQ(operands[2], 0x2A);
    EXPECT_EQ(section.ReadOpcode(opcode), nullptr);
    EXPECT_EQ(opcode, zcpAttCodeSection::kEndOfSection);
    section.Unload();
    EXPECT_EQ(section.ReadOpcode(opcode), nullptr);
    EXPECT_EQ(opcode, 0);
    // The items of opcode 6 and the text of 81 are measured in the data. Once that is gone only
    // the fixed part remains: the count word for 6, nothing for 81.
    EXPECT_EQ(section.GetOperandLength(6), 2u);  // without data
    EXPECT_EQ(section.GetOperandLength(81), 0u);
}

}  // namespace
