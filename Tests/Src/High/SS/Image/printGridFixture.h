// Test support: a form whose grid table T1 (description, amount, a wrapped
// note) has a band of 4 lines on the form and runs on over the band of its
// statement form STMT, whose totals field the statement's page shows.
#pragma once

#include <string>

#include "Tests/Src/High/SS/Image/printFixture.h"

namespace pgridtest {

enum : uint16_t { kDesc = 1, kAmt = 2, kNote = 3, kTot = 4 };

// Bands on the form: 4 lines from 100.
inline std::string GridForm(const std::string& bands = R"(<entry field="1" top="100" bottom="148" placement="0"/>
    <entry field="2" top="100" bottom="148" placement="0"/><entry field="3" top="100" bottom="148" placement="0"/>)")
{
    return std::string(R"(<fields id="1900"><field id="DESC" kind="7" flags="0x40"/><field id="AMT" kind="10" flags="0x240"/>
  <field id="NOTE" kind="7" flags="0x40"/><field id="TOT" kind="10"/></fields>
  <tables id="2000"><table id="T1" first="1" last="3" rows="100" label="1"/></tables>
  <gridTables id="4211"><table number="1" statement="STMT"/></gridTables>
  <gridColumns id="4212">
    <entry field="1" total="" statementColumn="SDESC" title="Desc"/>
    <entry field="2" total="TOT" statementColumn="SAMT" statementTotal="STOT" title="Amount"/>
    <entry field="3" total="" statementColumn="SNOTE" title="Note" wrap="1"/>
  </gridColumns>
  <gridColumnBands id="4213">)") +
           bands + R"(</gridColumnBands>
<image set="0" valueWidth="2" resolution="100 100" width="850">
  <subPage height="792"><field ref="TOT"/><fieldArray ref="T1"/></subPage>
  <printedPage height="792" width="850" left="25" top="8" right="825" bottom="780" placement="0" landscape="0"/>
  <fieldImage field="DESC" x="0" y="0" width="100" height="1" style="1"/>
  <fieldImage field="AMT" x="100" y="0" width="60" height="1" style="2" align="1"/>
  <fieldImage field="NOTE" x="160" y="0" width="40" height="1" style="3"/>
  <fieldImage field="TOT" x="120" y="200" width="60" height="10" style="2" align="1"/>
  <block table="T1" x="20" y="100" width="200" height="4" first="1" last="4" stacked="1" grid="1"/>
</image>)";
}

// The statement: its band runs from 112 to 388 (23 lines), where the columns' bands overlap.
inline std::string Statement(const char* totalFlags = "1", int pages = 1)
{
    std::string image = R"(<image set="0" valueWidth="2" resolution="100 100" width="850">)";
    for (int p = 0; p < pages; ++p)
        image += R"(<subPage height="792"><field ref="SDESC"/><field ref="SAMT"/><field ref="SNOTE"/><field ref="STOT"/></subPage>)";
    for (int p = 0; p < pages; ++p)
        image += R"(<printedPage height="792" width="850" left="25" top="8" right="825" bottom="780" placement="0" landscape="0"/>)";
    return std::string(R"(<fields id="1900"><field id="SDESC" kind="7"/><field id="SAMT" kind="10"/>
  <field id="SNOTE" kind="7"/><field id="STOT" kind="10"/></fields>
  <gridColumnBands id="4213"><entry field="1" top="100" bottom="400" placement="0"/>
    <entry field="2" top="112" bottom="388" placement="0"/><entry field="3" top="100" bottom="400" placement="0"/></gridColumnBands>)") +
           image + R"(
  <fieldImage field="SDESC" x="0" y="0" width="100" height="1" style="1" flags="1"/>
  <fieldImage field="SAMT" x="100" y="0" width="60" height="1" style="2" align="1" flags="1"/>
  <fieldImage field="SNOTE" x="160" y="0" width="40" height="1" style="3" flags="1"/>
  <fieldImage field="STOT" x="100" y="500" width="60" height="10" style="2" align="1" flags=")" +
           totalFlags + R"("/>
</image>)";
}

class PrintGridWorld : public prttest::PrintWorld {
protected:
    void SetUp() override
    {
        PrintWorld::SetUp();
        mPainter.resX = mPainter.resY = 100;
        zFormImage::SetGridTableSwitch(1);
    }
    void Build(const std::string& form = GridForm(), const std::string& statement = Statement())
    {
        WriteForms({Form(2, "F", 1, form, "sname=\"Form F\""), Form(3, "STMT", 2, statement, "sname=\"Stmt\"")});
    }
    // A form with n records: "rK" and K * 10.
    zccValueForm* Records(uint16_t n)
    {
        zccValueForm* form = Top("F");
        for (uint16_t k = 1; k <= n; ++k) {
            EXPECT_EQ(Set(form, kDesc, k, Text(("r" + std::to_string(k)).c_str())), 0);
            EXPECT_EQ(Set(form, kAmt, k, Number(uint32_t(k) * 10)), 0);
        }
        return form;
    }
};

}  // namespace pgridtest
