// Whether amounts are split between taxpayer, spouse and joint: the queue's callback answers
// first, else the form set's own setting (the field its template names holds a value).
#include <gtest/gtest.h>

#include <memory>

#include "Src/High/CC/CoreCopy/ccFSTSJ.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

const char kTSJTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026TSJF" number="9" flags="0"/>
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

class TSJSetting : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTSJTemplate});
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026TSJF");
        form = FormMLWorld::AddForm(set, "STAT", 0);
    }
    void TearDown() override
    {
        entity.reset();
        queue.reset();
    }
    uint16_t Field(const char* id) const
    {
        zpError error(0);
        return form->GetFieldNumber(error, zctFormID(id));
    }
    uint32_t Asked()
    {
        zpError error(0);
        queue->EnqueueForm(error, form);
        zccForm* completed = nullptr;
        queue->CalculateAll(error, completed, 1, 0);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, Field("ON"), 0, false);
        const uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0;
        form->UnlockValues();
        return data;
    }

    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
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
