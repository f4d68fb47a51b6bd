// Test support for the e-file facts: a federal form set "FED" (summary form
// SUM, the state table form STATES) and a state form set "ST" whose
// tax-knowledge name is "CAQKN", with the e-file blocks each test gives.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace eftest {

// Puts text at index at, counted from 0, and S plus the index elsewhere: a count of 19 with at 18
// gives S0 to S17 and then text as the last string. An at outside 0 to count - 1 leaves text out.
// The text goes into the XML as it stands, so characters special to XML must come already escaped.
inline std::string Strings7000(int count, int at, const std::string& text)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < count; ++i)
        out += "<s>" + (i == at ? text : std::string("S") + std::to_string(i)) + "</s>";
    return out + "</strings>";
}

// Fields of SUM: 1 EFILE, 2 EXT0, 3 EXT2, 4 EXT8, 5 AMD0, 6 PIN, 7 MISC8, 8 DCN, 9 EST, 10 MISC25, 11 BANK.
inline std::string Templates(const std::string& federalBlocks, uint32_t flags = 0x10000)
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    // federalBlocks and flags go into the header of FED alone; ST gets neither. The flags are
    // written in decimal, so the default 0x10000 appears as 65536. In STATES the table ST spans
    // fields 1 to 3, KEY, SEL and STAT, with five rows.
    return fvtest::Template(
        HeaderHome(1, "FED", 1, Strings7000(19, 18, "FEDQKN") + federalBlocks,
                   "flags=\"" + std::to_string(flags) + "\"") +
        FormHome(2, "SUM", "FED", 1, 1,
                 R"(<fields id="1900"><field id="EFILE" kind="7"/><field id="EXT0" kind="7"/><field id="EXT2" kind="7"/>
                    <field id="EXT8" kind="7"/><field id="AMD0" kind="7"/><field id="PIN" kind="7"/>
                    <field id="MISC8" kind="7"/><field id="DCN" kind="7"/><field id="EST" kind="7"/>
                    <field id="MISC25" kind="7"/><field id="BANK" kind="7"/></fields>
                    <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)",
                 "copyType=\"1\"") +
        FormHome(3, "STATES", "FED", 2, 1,
                 R"(<fields id="1900"><field id="KEY" kind="7" arrayed="1"/><field id="SEL" kind="7" arrayed="1"/>
                    <field id="STAT" kind="7" arrayed="1"/></fields>
                    <tables id="2000"><table id="ST" first="1" last="3" rows="5" label="1"/></tables>
                    <words id="1510">1 1</words>
                    <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)",
                 "copyType=\"1\"") +
        HeaderHome(4, "ST", 2, Strings7000(19, 18, "CAQKN")) +
        FormHome(5, "CAF", "ST", 1, 2, R"(<fields id="1900"><field id="X" kind="7"/></fields>)", "copyType=\"1\""));
}

class EFileWorld : public fvtest::EntityFixture {
protected:
    // Call it before Put or Get, which work on mSet. The steps build on each other: the template
    // file is written before OpenEntity, and FED is looked up before the new zccValueFormSet takes
    // it. A fatal assertion ends Build but not the test that called it, so mSet can still be null
    // afterwards.
    void Build(const std::string& federalBlocks, uint32_t flags = 0x10000)
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
        zpError err(0);
        Write("ef.tpl", Templates(federalBlocks, flags));
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mTemplates = mEntities->GetFormSetTemplateList()->FindFormSet("FED");
        ASSERT_NE(mTemplates, nullptr);
        mSet = new zccValueFormSet(err, mEntity.get(), mTemplates);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    void Put(const char* form, const char* field, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldText(err, zctFormID(form), zctFormID(field), zpString(text), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The zpString ends with the call, so its characters are copied into the std::string that the
    // caller gets.
    std::string Get(const char* form, const char* field, uint16_t row = 0)
    {
        zpError err(0);
        zpString text;
        zccValueLoader loader(mSet);
        loader.GetFieldText(err, zctFormID(form), zctFormID(field), row, text);
        return text.GetText();
    }

    zctFormSet* mTemplates = nullptr;
    zccValueFormSet* mSet = nullptr;
};

inline std::string Text(const zctFormID& id)
{
    // Room for the eight characters of an id and the terminating NUL.
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

}  // namespace eftest
