// Whether amounts are split between taxpayer, spouse and joint: the queue's callback answers
// first, else the form set's own setting (the field its template names holds a value).
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFSTSJ.h"
#include "Tests/Src/High/SS/FormCalc/calcSuiteFixture.h"

namespace {

using fvtest::FormMLWorld;

const char kTSJTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026TSJF" number="9" flags="0"/><strings id="7000"><s></s></strings>
    <address id="4510" form="STAT" field="JOINT"/>
  </home>
  <home group="2">
    <form id="18000" form="STAT" set="S2026TSJF" number="1" setNumber="9" flags="0" copyType="1"/>
    <fields id="1900"><field id="JOINT" kind="10"/><field id="ON" kind="10"/></fields>
    <calc form="STAT">
      <section name="ASK">
        LocalFieldAddress ON 0
        CodeIsTSJFeatureOn
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

uint16_t AnswersOn() { return 1; }
uint16_t AnswersOff() { return 0; }

class TSJSetting : public fvtest::CalcSuite<kTSJTemplate> {
protected:
    void SetUp() override
    {
        Start("S2026TSJF");
        form = FormMLWorld::AddForm(set, "STAT", 0);
    }
    uint16_t Field(const char* id) const { return CalcSuite::Field(form, id); }
    // The operator's answer, as the section stored it.
    uint32_t Asked()
    {
        zpError error(0);
        queue->EnqueueForm(error, form);
        Run(1);
        const uint32_t data = Data(form, "ON");
        return data == 0xDEADu ? 0 : data;
    }

    zccForm* form = nullptr;
};

TEST_F(TSJSetting, TheFormSetAnswersByItsStatusField)
{
    zpError error(0);
    EXPECT_EQ(zccGetFormSetTSJSetting(error, set), 0);
    EXPECT_EQ(Asked(), 0u);
    FormMLWorld::Set(form, Field("JOINT"), 0, FormMLWorld::Number(10, 1));
    EXPECT_EQ(zccGetFormSetTSJSetting(error, set), 1);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(Asked(), 1u);
}

TEST_F(TSJSetting, TheQueuesCallbackAnsweringOneTurnsItOn)
{
    queue->SetTSJFeatureCallback(AnswersOn);
    EXPECT_EQ(Asked(), 1u);
    queue->SetTSJFeatureCallback(AnswersOff);  // a callback saying no leaves the form set to answer
    EXPECT_EQ(Asked(), 0u);
}

TEST(TSJSettingWithoutTemplate, NoFormSetIsOff)
{
    zpError error(0);
    EXPECT_EQ(zccGetFormSetTSJSetting(error, nullptr), 0);
    EXPECT_TRUE(error.IsOK());
}

}  // namespace
