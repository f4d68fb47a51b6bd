// Test support: converters authored with the template builder.
//
// A converter's home holds its information, maps and code; the source layout
// (map set 1) names forms S1 (once: fields NAME text, WAGES dollars, two
// columns C1 C2 in array ROWS of 5 rows, TAX integer), S2 (numbered copies:
// field AMT dollars) and KID (under a parent: field X text).
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace cvtest {

inline const char* SourceMaps()
{
    return R"(<maps set="1">
        <form id="S1" kind="1">
          <field id="NAME" type="7"/><field id="WAGES" type="12" flags="0x20000"/>
          <field id="C1" type="7"/><field id="C2" type="10"/><field id="TAX" type="10"/>
          <array id="ROWS" first="3" last="4" copies="5"/>
        </form>
        <form id="S2" kind="2"><field id="AMT" type="12"/></form>
        <form id="KID" kind="4"><field id="X" type="7"/></form>
      </maps>)";
}

inline std::string ConverterHome(int group, const std::string& code, const std::string& extra = "",
                                 const std::string& info = R"(<info kind="1" source="S2026SRC" converter="UPD"/>)")
{
    return "<home group=\"" + std::to_string(group) + "\"><convCode>" + info + SourceMaps() + extra +
           "<section>" + code + "</section></convCode></home>";
}

inline void RegisterValueTable()
{
    if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
    }
}

// A value the caller owns.
inline zccValue* Text(const char* text)
{
    zpError err(0);
    return zcvNewValue(err, zccValue::kText, text, uint8_t(0));
}
inline zccValue* Number(uint8_t type, int32_t n)
{
    zpError err(0);
    return zcvNewValue(err, type, uint32_t(n), uint8_t(0));
}
inline std::string TextOf(const zccValue* v)
{
    if (!v)
        return "<none>";
    zpError err(0);
    zpString text;
    v->GetText(err, text, 3);
    return text.GetText();
}

class ConvFormSetTest : public fvtest::TemplateFiles {
protected:
    void SetUp() override
    {
        fvtest::TemplateFiles::SetUp();
        RegisterValueTable();
    }
    void TearDown() override
    {
        mSource.reset();
        mTemplate.reset();
        fvtest::TemplateFiles::TearDown();
    }
    // The template of one converter (home 1) with code, and its conversion form set.
    void Open(const std::string& code = "CvNop", const std::string& extra = "")
    {
        mSource.reset();
        std::string file = Write("conv" + std::to_string(++mFiles) + ".tpl",
                                 "<template>" + ConverterHome(1, code, extra) + "</template>");
        mTemplate = FormSet(file, {1}, "S2026TGT");
        zpError err(0);
        mSource = std::make_unique<zcvFormSet>(err, nullptr, mTemplate.get(), 0);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    zcvForm* NewForm(const char* id, uint16_t copy)
    {
        zpError err(0);
        zcvForm* form = mSource->NewForm(err, zctFormID(id), copy);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        return form;
    }
    void Put(zcvForm* form, uint16_t field, uint16_t row, zccValue* value, uint16_t extra = 0)
    {
        zpError err(0);
        form->SetValue(err, field, row, value, extra);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }

    int mFiles = 0;
    std::unique_ptr<zctFormSet> mTemplate;
    std::unique_ptr<zcvFormSet> mSource;
};

}  // namespace cvtest
