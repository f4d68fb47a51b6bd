// The PDF417 entry reader the FormML writer asks about barcode fields.
#include "Src/High/SS/2DTaxDataFormat/zif2DPDF417FieldData.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026PDF" number="4" flags="0" lname="PDF417" sname="PDF"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="BAR" set="S2026PDF" number="1" setNumber="4" flags="0" copyType="1" sname="B" lname="B"/>
    <fields id="1900"><field id="A" kind="7" format="8"/><field id="B" kind="7"/><field id="C" kind="7"/></fields>
    <list id="4123" kind="1">
      <hex>0100 0c00 0161 0162 0163 0164 0165 0166 0167 0168 0169 016a 016b 023031</hex>
      <hex>0200 0100 0541</hex>
    </list>
  </home>
</template>)";

class PDF417Entry : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({kTemplate}); }
    zctForm* Form() { return world->Template("S2026PDF")->FindForm(zctFormID("BAR")); }
};

TEST_F(PDF417Entry, TwelveTextsOfAField)
{
    zif2DPDF417FieldData data;
    ASSERT_TRUE(data.Read(Form(), 1).IsOK());
    EXPECT_EQ(data.GetTexts()[0], "a");
    EXPECT_EQ(data.GetTexts()[11], "01");
}

TEST_F(PDF417Entry, DamagedAndMissingEntries)
{
    zif2DPDF417FieldData data;
    // Field 2: one text whose length (5) runs past the entry: read as no texts, no overrun.
    ASSERT_TRUE(data.Read(Form(), 2).IsOK());
    EXPECT_EQ(data.GetTexts()[0], "");
    EXPECT_EQ(data.Read(Form(), 3).GetCode(), 200);
    EXPECT_EQ(data.Read(nullptr, 1).GetCode(), 6);
}

}  // namespace
