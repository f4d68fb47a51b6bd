// Test support: real code-section copies for tests that need a busy calculation queue.
//
// A small template of its own (a multi-copy form whose one section copies a
// field, and one whose section fails with 900) gives copies to queue on any
// queue; every run is counted and may call a hook first (through the
// calculating-form-set callback, which the queue tells before each copy runs).
#pragma once

#include <functional>
#include <memory>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace fvtest {

inline const char kCalcCopiesTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026TICK" number="9" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="TICK" set="S2026TICK" number="1" setNumber="9" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="A" kind="10"/><field id="B" kind="10"/></fields>
    <calc form="TICK">
      <section name="TICK">
        LocalFieldAddress B 0
        LocalField A 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="FAIL" set="S2026TICK" number="2" setNumber="9" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="R" kind="10" flags="0x40"/></fields>
    <tables id="2000"><table id="RT" first="1" last="1" rows="2" label="1"/></tables>
    <calc form="FAIL">
      <section name="FAIL">
        OpTypeIntegerLiteral 0
        LocalField R 1
        CodeDebugMsg
      </section>
    </calc>
  </home>
</template>)";

class CalcCopies : public zCalcQCalculatingFormSetCallback {
public:
    // Error code of a failing copy's run.
    static constexpr Error_t_t kFailure = 900;

    explicit CalcCopies(zCalcQueue* queue) : mQueue(queue), mWorld({kCalcCopiesTemplate})
    {
        zccValue::RegisterDefaultTable(mMade);
        mMade = 0;
        mEntity = mWorld.NewEntity();
        mSet = mWorld.AddFormSet(*mEntity, "S2026TICK");
        mSections = mQueue->AddFormSetCodeSections(mMade, mSet);
        mPrevious = mQueue->SetCalculatingFormSetCallback(this);
    }
    ~CalcCopies() override
    {
        mQueue->SetCalculatingFormSetCallback(mPrevious);
        zpError ignored(0);
        mQueue->RemoveFormSet(ignored, mSet);
        mQueue->DeleteFormSetCodeSections(ignored, mSet);
        mEntity.reset();
    }
    CalcCopies(const CalcCopies&) = delete;
    CalcCopies& operator=(const CalcCopies&) = delete;

    // Queues count copies, each of a new form.
    void Queue(int count, const char* formID = "TICK")
    {
        for (int i = 0; i < count; ++i) {
            zccForm* form = FormMLWorld::AddForm(mSet, formID, ++mCopy);
            zpError error(0);
            mSections->GetLists().AddList(error, form, 0, 1);
            mQueue->EnqueueForm(error, form);
        }
    }
    void QueueFailing() { Queue(1, "FAIL"); }
    // A form whose first field changed: the change is recorded, no copy is queued yet.
    void RecordChange()
    {
        zccForm* form = FormMLWorld::AddForm(mSet, "TICK", ++mCopy);
        zpError error(0);
        mSections->GetLists().AddList(error, form, 0, 1);
        zCalcQueue::AddPendingFieldChange(error, mSet, form, 1);
    }

    zpError CalculatingFormSet(zccFormSet*) override
    {
        ++runs;
        if (onRun)
            onRun();
        return 0;
    }

    int runs = 0;
    std::function<void()> onRun;

private:
    zCalcQueue* mQueue;
    zpError mMade{0};
    FormMLWorld mWorld;
    std::unique_ptr<zccEntity> mEntity;
    zccValueFormSet* mSet = nullptr;
    zCalcFormSetCodeSections* mSections = nullptr;
    zCalcQCalculatingFormSetCallback* mPrevious = nullptr;
    uint16_t mCopy = 0;
};

}  // namespace fvtest
