// The converter auto-run over a real calculation queue and entity list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Tests/Src/High/SS/ConvCalc/Support/ConvWorld.h"

namespace {

using cvtest::kCarryName;
using cvtest::Text;

// Feeds the converter auto-run form set notifications and hand-made events, then looks at the
// target's NAME to tell whether a converter ran. Start puts a calculation queue over the world's
// entity list, registers the auto-run as the queue's callback and writes "Ann" into the source's
// S1. From there a test calls DoneWithFormSet, HandleEvent or RunPending, and TargetName shows the
// outcome: "Ann" after a run, another text or a missing form without one. The auto-run keeps state
// between calls (pending, held maps, relevant change), so the order of calls within a test
// matters.
class AutoRun : public cvtest::ConvWorld {
protected:
    // The auto-run goes first, switched off while the queue still exists, because switching off
    // takes its callback out of that queue. The queue goes before the error list it was built on.
    // The null check covers a Start that returned early.
    void TearDown() override
    {
        if (mAuto)
            mAuto->SetEnabled(0);
        mAuto.reset();
        mQueue.reset();
        mErrors.reset();
        cvtest::ConvWorld::TearDown();
    }
    // The world, then a queue and the auto-run switched on over it.
    void Start(const std::string& sourceFlags = "", const std::string& targetFlags = "", bool makeTarget = true)
    {
        // Keeps the target out of Open; MakeTarget adds it below, when the auto-run is already
        // registered and can notice it joining.
        mMakeTarget = false;
        Open(kCarryName, 1, "S2026SRC", 0, sourceFlags, targetFlags);
        zpError err(0);
        mErrors = std::make_unique<zCalcErrorList>(1, 0, 0);
        mQueue = std::make_unique<zCalcQueue>(err, mEntities.get(), mErrors.get());
        // A failure here leaves Start but not the calling test, so mAuto can still be null
        // afterwards.
        ASSERT_TRUE(err.IsOK());
        mAuto = std::make_unique<zcvMOFSOptimizations>();
        mAuto->SetCalcQueue(mQueue.get());
        // SetEnabled returns the state before the call: 0 the first time, 1 when it was on
        // already.
        EXPECT_EQ(mAuto->SetEnabled(1), 0);
        EXPECT_EQ(mAuto->SetEnabled(1), 1);
        if (makeTarget)
            MakeTarget();
        Put(Form(mSource, "S1"), 1, Text("Ann"), 1);
    }
    // A missing form gives its own text, so a test can tell "no run made the form" from a form
    // with an empty field.
    std::string TargetName()
    {
        zccForm* t = static_cast<zccForm*>(mTarget->FindForm(zctFormID("T").GetChars(), 0));
        return t ? At(t, 1) : "<no form>";
    }

    std::unique_ptr<zCalcErrorList> mErrors;
    std::unique_ptr<zCalcQueue> mQueue;
    std::unique_ptr<zcvMOFSOptimizations> mAuto;
};

// Notifies the auto-run again from inside the first run's update.
class Renotify : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent& event) override
    {
        if (event.GetType() != kccEventFormSetUpdateBegin)
            return 0;
        ++begins;
        // The nested notification leads to a second run, whose begin event arrives here too.
        // Without this guard that run would notify again, and so on without end.
        if (begins == 1) {
            nested = mofs->DoneWithFormSet(source);
            pendingInside = mofs->GetPendingCount();
        }
        return 0;
    }
    zcvMOFSOptimizations* mofs = nullptr;
    zccFormSet* source = nullptr;
    int begins = 0;
    size_t pendingInside = 0;
    // Starts as an error, so the test's IsOK check fails if the handler was never reached.
    zpError nested{11};
};

TEST_F(AutoRun, AFinishedFormSetRunsTheConvertersThatReadIt)
{
    Start();
    EXPECT_EQ(mQueue->GetDoneWithFormsetCallback(), mAuto.get());
    ASSERT_TRUE(mAuto->DoneWithFormSet(mSource).IsOK());
    EXPECT_EQ(TargetName(), "Ann");
    // The target's own notification has no converter reading it.
    EXPECT_TRUE(mAuto->DoneWithFormSet(mTarget).IsOK());
    // A null form set is refused with code 6.
    EXPECT_EQ(mAuto->DoneWithFormSet(nullptr).GetCode(), 6);
    EXPECT_EQ(mAuto->SetEnabled(0), 1);
    EXPECT_EQ(mQueue->GetDoneWithFormsetCallback(), nullptr);
}

// The notification from inside the run returns OK at once and is counted as pending (1). It runs
// before the outer DoneWithFormSet returns, which gives two begin events in all and leaves nothing
// pending.
TEST_F(AutoRun, NotificationsWhileBusyRunAfterwardsInOrder)
{
    Start();
    Renotify again;
    again.mofs = mAuto.get();
    again.source = mSource;
    zpError err(0);
    mTarget->AddEventReceiver(err, &again, kccEventFormSetUpdateBegin);
    ASSERT_TRUE(mAuto->DoneWithFormSet(mSource).IsOK());
    EXPECT_TRUE(again.nested.IsOK());
    EXPECT_EQ(again.pendingInside, 1u);
    EXPECT_EQ(again.begins, 2);
    EXPECT_EQ(mAuto->GetPendingCount(), 0u);
    EXPECT_FALSE(mAuto->IsBusy());
}

TEST_F(AutoRun, MarkedFormSetsWaitForARelevantChange)
{
    Start("flags=\"65536\"", "flags=\"131072\"");
    // The target joined while registered: its converter's maps are held.
    EXPECT_EQ(mAuto->GetHeldMapCount(), 1u);
    // S1 already holds "Ann", but no relevant change has been reported, so this notification is
    // accepted without a run and the target gets no T form.
    ASSERT_TRUE(mAuto->DoneWithFormSet(mSource).IsOK());
    EXPECT_EQ(TargetName(), "<no form>");
    zccForm* s1 = Form(mSource, "S1");
    // TAX (field 5) is mapped: after that change the next notification runs the converter.
    // A change in the target's own form set counts whatever its field.
    zccFormValueChangeEvent other(nullptr, Form(mTarget, "T"), 0, 1, 0, nullptr, 1);
    mAuto->HandleEvent(other);
    EXPECT_TRUE(mAuto->HasRelevantChange());
    zccFormValueChangeEvent change(nullptr, s1, 0, 5, 0, nullptr, 1);
    mAuto->HandleEvent(change);
    EXPECT_TRUE(mAuto->HasRelevantChange());
    ASSERT_TRUE(mAuto->DoneWithFormSet(mSource).IsOK());
    EXPECT_EQ(TargetName(), "Ann");
    // A change to a field no map reads (EXTRA, field 6) leaves the next notification idle.
    zccForm* t = Form(mTarget, "T");
    // Overwrites the carried value, so that an unwanted second run would show by turning NAME back
    // to "Ann".
    Put(t, 1, Text("stale"), 5);
    zccFormValueChangeEvent idle(nullptr, s1, 0, 6, 0, nullptr, 1);
    mAuto->HandleEvent(idle);
    // False proves two things: the run above used up the earlier change, and field 6 did not set
    // it again.
    EXPECT_FALSE(mAuto->HasRelevantChange());
    ASSERT_TRUE(mAuto->DoneWithFormSet(mSource).IsOK());
    EXPECT_EQ(TargetName(), "stale");
}

TEST_F(AutoRun, ANewTargetRunsItsConverterAtTheNextOpportunity)
{
    Start("", "", false);
    MakeTarget();
    zccNewFormSetEvent created(nullptr, mTarget);
    mAuto->HandleEvent(created);
    EXPECT_TRUE(mAuto->IsCreatePending());
    // The run comes from the noted creation alone; the source has sent no notification in this
    // test.
    ASSERT_TRUE(mAuto->RunPending().IsOK());
    EXPECT_FALSE(mAuto->IsCreatePending());
    EXPECT_EQ(TargetName(), "Ann");
    // A deleted target before the queue asks: nothing runs.
    mAuto->HandleEvent(created);
    EXPECT_TRUE(mAuto->IsCreatePending());
    zccDeleteFormSetEvent deleted(nullptr, mTarget);
    mAuto->HandleEvent(deleted);
    EXPECT_FALSE(mAuto->IsCreatePending());
    EXPECT_TRUE(mAuto->RunPending().IsOK());
}

TEST_F(AutoRun, AnOverrideTurnedOffMarksTheVersionRecord)
{
    Start("", "flags=\"65536\"");
    ASSERT_TRUE(mAuto->DoneWithFormSet(mSource).IsOK());
    // The run has left a version record at the target; the checks below would dereference null
    // without it.
    ASSERT_NE(Version(), nullptr);
    EXPECT_EQ(Version()->GetOverrideOffFlag(), 0);
    zccForm* t = Form(mTarget, "T");
    zccFormValueOverrideOffEvent off(nullptr, t, 0, 1, 0);
    // A marked target notes no run, but the record learns of it.
    mAuto->HandleEvent(off);
    EXPECT_FALSE(mAuto->IsOverridePending());
    // The record is marked by this separate handler, which is given the same event as the
    // auto-run.
    zcvOverrideOffEventHandler handler;
    EXPECT_TRUE(handler.HandleEvent(off).IsOK());
    EXPECT_EQ(Version()->GetOverrideOffFlag(), 1);
}

TEST_F(AutoRun, AnOverrideTurnedOffRunsTheConverterWithTheNextNotification)
{
    Start();
    zccForm* t = Form(mTarget, "T");
    zccFormValueOverrideOffEvent off(nullptr, t, 0, 1, 0);
    mAuto->HandleEvent(off);
    EXPECT_TRUE(mAuto->IsOverridePending());
    // No converter reads the target, so its notification alone would run nothing; the pending
    // override is what brings "Ann" over.
    ASSERT_TRUE(mAuto->DoneWithFormSet(mTarget).IsOK());
    EXPECT_FALSE(mAuto->IsOverridePending());
    EXPECT_EQ(TargetName(), "Ann");
}

TEST_F(AutoRun, ADeletedEntityForgetsItsFormSetsAndTheLastOneTheMaps)
{
    Start("flags=\"65536\"", "flags=\"131072\"", false);
    MakeTarget();
    EXPECT_EQ(mAuto->GetHeldMapCount(), 1u);
    mAuto->HandleEvent(*std::make_unique<zccFormValueOverrideOffEvent>(nullptr, Form(mTarget, "T"), 0, 1, 0));
    // Only the event is sent. The entity itself stays alive, so what is forgotten here is
    // forgotten through the handler.
    zccDeleteEntityEvent gone(nullptr, mEntity.get());
    mAuto->HandleEvent(gone);
    EXPECT_EQ(mAuto->GetHeldMapCount(), 0u);
    EXPECT_FALSE(mAuto->IsCreatePending());
    EXPECT_FALSE(mAuto->IsOverridePending());
    // Switched off, it leaves the queue and holds nothing.
    EXPECT_EQ(mAuto->SetEnabled(0), 1);
    EXPECT_EQ(mQueue->GetDoneWithFormsetCallback(), nullptr);
    // Handing over a queue while switched off must not install the callback; that is left to
    // SetEnabled(1).
    mAuto->SetCalcQueue(mQueue.get());
    EXPECT_EQ(mQueue->GetDoneWithFormsetCallback(), nullptr);
}

}  // namespace
