// A form-set script value written and read back finds its form set by template id.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026PCV" number="4" flags="0" lname="Script value set" sname="PCV"/>
  </home>
  <home group="2">
    <form id="18000" form="PCVA" set="S2026PCV" number="1" setNumber="4" flags="0" copyType="1"
          sname="A" lname="A form"/>
    <fields id="1900"><field id="F1" kind="7"/></fields>
  </home>
</template>)";

class ScriptFormSetValue : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({kTemplate}); }
};

TEST_F(ScriptFormSetValue, WrittenAndReadBackRefersToTheSameTemplate)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026PCV");
    ASSERT_NE(set, nullptr);
    zpcGenericValue value;
    value.SetFormSet(set);
    EXPECT_TRUE(value.IsFormSet());
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        value.Write(err, out);
        out.Flush();
    }
    ASSERT_TRUE(err.IsOK());
    {
        zouMemFileIStream in(err, file, zosStream::kText);
        zpcGenericValue back;
        back.Read(err, set, in);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(back.GetFormSet(), set);
    }
    zouMemFileIStream in(err, file, zosStream::kText);
    zpcGenericValue without;
    without.Read(err, nullptr, in);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(without.IsFormSet());
    EXPECT_EQ(without.GetFormSet(), nullptr) << "without a form set the id is not looked up";
}

}  // namespace
