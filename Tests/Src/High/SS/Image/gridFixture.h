// Test support: a value form whose table T1 (description, amount, a hidden
// column) is drawn as a grid in an area of 4 lines, with its column data.
#pragma once

#include <string>

#include "Src/High/SS/Image/ifWinImg.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Low/AT/Image/Support/GridSupport.h"

namespace gridtest {

// Builds a template for a form whose table T1 is drawn as a grid, opens it and fills it with
// records for tests derived from the fixture. The field numbers follow the order of the field
// elements in the template text, and the table, limit and column entries refer to fields by those
// numbers, so a field that moves has to move in all of them. SetUp writes and opens the template
// before it turns the grid switch on, and TearDown turns it off.
enum GridField : uint16_t {
    kName = 1,  // Text, at most 8 characters
    kDesc = 2,  // table T1: description, the label column
    kAmt = 3,   // table T1: amount, totalled
    kGap = 4,   // table T1: a column of width 0
    kNote = 5,  // table T1: a wrapped note
    kTot = 6,   // the total field
};

inline const char kGridFields[] = R"(<fields id="1900">
  <field id="NAME" kind="7"/><field id="DESC" kind="7" flags="0x40"/><field id="AMT" kind="10" flags="0x240"/>
  <field id="GAP" kind="7" flags="0x40"/><field id="NOTE" kind="7" flags="0x40"/><field id="TOT" kind="10"/></fields>
  <tables id="2000"><table id="T1" first="2" last="5" rows="20" label="1"/></tables>
  <limits id="2160"><entry field="1" maxLength="8"/><entry field="2" maxLength="8"/></limits>
  <statementTables id="4210"><table label="Sum %t" link="DESC" third="" oneRow="0"/></statementTables>
  <gridTables id="4211"><table number="1" statement="STMT"/></gridTables>
  <gridColumns id="4212">
    <entry field="2" total="" title="Desc" titleStyle="52" titleAlign="0" titlePlacement="0" valuePlacement="0"/>
    <entry field="3" total="AMT" title="Amount" titleStyle="52" titleAlign="1" titlePlacement="0" valuePlacement="1"/>
    <entry field="4" total="" title="Gap"/>
    <entry field="5" total="" title="Note" titleStyle="52" titlePlacement="0" valuePlacement="0" wrap="1"/>
  </gridColumns>
  <gridColumnBands id="4213"><entry field="3" top="100" bottom="600" placement="0"/></gridColumnBands>)";

inline std::string GridImage(const char* blockHeight = "4", const char* subPageKind = "0")
{
    // Only the block height and the sub-page kind vary. With the default height of 4 the block has
    // one unit for each of its rows 1 to 4, which matches the height of 1 given to the column
    // fields.
    return std::string(R"(<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="300" kind=")") +
           subPageKind + R"(">
    <field ref="NAME"/>
    <fieldArray ref="T1"/>
  </subPage>
  <fieldImage field="NAME" x="10" y="10" width="100" height="10" style="1"/>
  <fieldImage field="DESC" x="0" y="0" width="100" height="1" style="1"/>
  <fieldImage field="AMT" x="300" y="0" width="60" height="1" style="2" align="1"/>
  <fieldImage field="GAP" x="400" y="0" width="0" height="1" style="1"/>
  <fieldImage field="NOTE" x="500" y="0" width="40" height="1" style="3"/>
  <block table="T1" x="20" y="100" width="200" height=")" +
           blockHeight + R"(" first="1" last="4" stacked="1" grid="1"/>
</image>)";
}

// Strings are found by position, so the numbered entries are fillers: counted from 0, "See
// statement" is 4, "See %s" is 5 and "Stmt %s" is 8.
inline const char kGridStrings[] =
    R"(<strings id="7000"><s>0</s><s>1</s><s>2</s><s>3</s><s>See statement</s><s>See %s</s><s>6</s><s>7</s><s>Stmt %s</s></strings>)";

class GridWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        WriteGrid(GridImage());
        mPainter.resX = mPainter.resY = 100;
        zFormImage::SetGridTableSwitch(1);
    }
    void TearDown() override
    {
        // The switch is static and outlives the fixture, so leaving it on would change how later
        // tests draw their grid blocks.
        zFormImage::SetGridTableSwitch(0);
        fvtest::ValueWorld::TearDown();
    }
    void WriteGrid(const std::string& image, const std::string& fields = kGridFields)
    {
        // A test may call this again after SetUp with another image or field list, so an open
        // world is closed before g.tpl is written anew.
        if (mSet)
            CloseWorld();
        Write("g.tpl", fvtest::Template(fvtest::HeaderHome(1, "G", 1, kGridStrings) +
                                        fvtest::FormHome(2, "F", "G", 1, 1, fields + image, "copyType=\"1\"")));
        Open("G");
    }
    // A form with n records: "rK" and K * 10.
    zccValueForm* Records(uint16_t n)
    {
        zccValueForm* form = Top("F");
        for (uint16_t k = 1; k <= n; ++k) {
            // EXPECT is used because ASSERT cannot return from a function that has a result. Three
            // records give "r1" to "r3" and 10, 20, 30, a sum of 60.
            EXPECT_EQ(imgtest::SetValue(form, kDesc, k, imgtest::TextValue(("r" + std::to_string(k)).c_str())), 0);
            EXPECT_EQ(imgtest::SetValue(form, kAmt, k, Number(uint32_t(k) * 10)), 0);
        }
        return form;
    }

    BarWrapPainter mPainter;
};

}  // namespace gridtest
