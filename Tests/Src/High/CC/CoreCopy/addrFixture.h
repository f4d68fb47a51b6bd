// Test support: an entity with one value form set "A" whose forms cover every form type.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace addrtest {

// Form "S" (single copy): its fields and tables.
enum SField : uint16_t {
    kName = 1,  // text
    kAmount = 2,
    kArr = 3,  // table T1 (4 rows), number
    kKey = 4,  // table T1, text: the record-title column
    kChoice = 5,
    kChoice1 = 6,
    kChoice2 = 7,
    kGrow = 8,  // table T2, rows follow the data
};

// S: single copy with a tab order; M: multi-copy (6 copies); C: associated to M, any number of
// copies, with table TC; O: associated to M, one copy; L: multi-copy (2 copies); ITEMI: itemization;
// G: associated to C.
inline std::string FormSetTemplate()
{
    using fvtest::FormHome;
    using fvtest::HeaderHome;
    const std::string header = R"(<strings id="7000"><s>S</s></strings>
      <namedAddresses id="4195"><address form="S" field="NAME" name="0NAME"/>
        <address form="S" field="ARR" name="0ARR"/><address form="NOPE" field="X" name="0GONE"/>
        <address form="M" field="A" name="0MULTI"/><address form="S" field="NOFLD" name="0NOFIELD"/>
      </namedAddresses>)";
    const std::string s = R"(<fields id="1900">
      <field id="NAME" kind="7"/><field id="AMT" kind="10" flags="0x80"/><field id="ARR" kind="10" flags="0x40"/>
      <field id="KEY" kind="7" flags="0x40"/><field id="CB" kind="1"/><field id="CB1" kind="3"/>
      <field id="CB2" kind="3"/><field id="GROW" kind="10" flags="0x40"/></fields>
      <tables id="2000"><table id="T1" first="3" last="4" rows="4" label="1"/>
        <table id="T2" first="8" last="8" rows="65520" label="1"/></tables>
      <words id="1510">2 4 0</words>
      <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/>
        <entry field="65000" table="0"/><entry field="6" table="0"/><entry field="65000" table="1"/>
        <tableOrder value="1">3 4</tableOrder><tableOrder value="2">8</tableOrder></tabOrder>)";
    const std::string c = R"(<fields id="1900"><field id="B" kind="10"/><field id="F1" kind="10" flags="0x40"/></fields>
      <tables id="2000"><table id="TC" first="2" last="2" rows="4" label="1"/></tables>)";
    const std::string one = R"(<fields id="1900"><field id="A" kind="10"/></fields>)";
    return fvtest::Template(HeaderHome(1, "A", 1, header) +
                            FormHome(2, "S", "A", 1, 1, s, "copyType=\"1\"") +
                            FormHome(3, "M", "A", 2, 1, one, "copyType=\"2\" maxCopies=\"6\"") +
                            FormHome(4, "C", "A", 3, 1, c, "copyType=\"4\" string11=\"M\"") +
                            FormHome(5, "O", "A", 4, 1, one, "copyType=\"4\" string11=\"M\" maxCopies=\"1\"") +
                            FormHome(6, "L", "A", 5, 1, one, "copyType=\"2\" maxCopies=\"2\"") +
                            FormHome(7, "ITEMI", "A", 6, 1, one, "copyType=\"8\"") +
                            FormHome(8, "G", "A", 7, 1, one, "copyType=\"4\" string11=\"C\""));
}

inline std::string Text(const zpError& err)
{
    return fvtest::ErrorText(err);
}

class AddrTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("a.tpl", FormSetTemplate());
        Open("A");
    }
};

}  // namespace addrtest
