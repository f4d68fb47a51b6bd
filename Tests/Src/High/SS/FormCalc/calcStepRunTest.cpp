// A run without the complete flag does one step: recorded changes become queued readers, and
// the run ends there; the next run executes them.
#include <gtest/gtest.h>

#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Tests/Src/High/SS/FormCalc/calcSuiteFixture.h"

namespace {

using fvtest::FormMLWorld;

// The one section assigns IN to DONE, which makes it the reader of IN. The text is a named array
// because the suite takes it as a template argument, which a string literal cannot be.
const char kStepTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026STEP" number="9" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="STEP" set="S2026STEP" number="1" setNumber="9" flags="0" copyType="1"/>
    <fields id="1900"><field id="IN" kind="10"/><field id="DONE" kind="10"/></fields>
    <calc form="STEP">
      <section name="COPY">
        LocalFieldAddress DONE 0
        LocalField IN 0
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

class StepRun : public fvtest::CalcSuite<kStepTemplate> {
protected:
    void SetUp() override
    {
        // Start makes the queue before the form is added, so the queue hears of the form.
        Start("S2026STEP");
        form = FormMLWorld::AddForm(set, "STEP", 0);
    }
    // These short forms hide the base's two-argument versions, hence the qualified calls.
    uint16_t Field(const char* id) const { return CalcSuite::Field(form, id); }
    uint32_t Data(const char* id) const { return CalcSuite::Data(form, id); }

    zccForm* form = nullptr;
};

TEST_F(StepRun, AStepThatFindsChangesOnlyQueuesTheirReaders)
{
    FormMLWorld::Set(form, Field("IN"), 0, FormMLWorld::Number(10, 1));
    // Settles the new form first, so the single queued copy found later can only come from the
    // second change.
    Run(1);
    ASSERT_EQ(Data("DONE"), 1u);
    ASSERT_EQ(queue->GetQueuedCount(), 0u);

    FormMLWorld::Set(form, Field("IN"), 0, FormMLWorld::Number(10, 2));
    ASSERT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 1u);
    Run(0);
    EXPECT_EQ(Data("DONE"), 1u);  // the section is queued, not run
    EXPECT_EQ(zCalcQueue::GetPendingFieldChangeCount(), 0u);
    const auto queued = queue->GetQueuedCopies();
    // Must hold before queued[0] is read.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetForm(), form);

    Run(0);  // the next step runs it
    EXPECT_EQ(Data("DONE"), 2u);
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
}

TEST_F(StepRun, ACompleteRunGoesFromTheChangesOnToTheirReaders)
{
    Run(1);
    FormMLWorld::Set(form, Field("IN"), 0, FormMLWorld::Number(10, 7));
    // One call covers both halves: the change to 7 queues the section, and the section then runs.
    // With Run(0) this would take two calls, as in the test above.
    Run(1);
    EXPECT_EQ(Data("DONE"), 7u);
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
}

}  // namespace
