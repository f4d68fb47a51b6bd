// Topics called from other topics: the calling chain a restarted stage rebuilds,
// calls made by controls and buttons, the enclosing stepping item and the
// process control's item managers taken over from another one.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtStmt.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// W3 is the single form the deletion tests work on. The statement after dialog D1 names it, and
// the control test addresses its field as "W3.EIN", so both names have to stay in step with the
// interview and with those tests.
const char kForms[] = R"(
  <home group="3">
    <form id="18000" form="W3" set="S2026CAL" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>)";

// Outer and Inner are calling topics (a base value); Leaf has no stepping value of its own.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Outer"/><child name="Plain"/><child name="Ret1"/><child name="Ret2"/><child name="Reviewing"/><child name="AskAfter"/>
      <child name="Refs"/></topic>
    <topic name="Refs" parent="Main"><body>
      local s Integer 3
      settopicref topic ref s[2] topic absolute "Plain"
      dialog "Rf" title lit 2 "Refs"
      done 0</body></topic>
    <topic name="AskAfter" parent="Main"><body>
      local ans Text 1
      dialog "D1" title lit 2 "Before"
      deleteform 1 form {W3}
      dialog "D2" title local ans
      done 0</body></topic>
    <topic name="Reviewing" parent="Main"><body>
      call 1 1 "CHK" "Quiet" ()
      dialog "Q" title lit 2 "Quiet"
      call 1 1 "CHK" "Missing" ()
      dialog "After" title lit 2 "After"
      done 0</body></topic>
    <topic name="Outer" parent="Main" value4="1"><child name="Inner"/><body>
      dialog "O" title lit 2 "Outer"
      done 0</body></topic>
    <topic name="Inner" parent="Outer" value4="1"><child name="Leaf"/><body>
      dialog "I" title lit 2 "Inner"
      done 0</body></topic>
    <topic name="Leaf" parent="Inner" value21="0"><body>
      dialog "L" title lit 2 "Leaf"
      done 0</body></topic>
    <topic name="Plain" parent="Main"><body>
      dialog "P" title lit 2 "Plain"
      done 0</body></topic>
    <topic name="Ret1" parent="Main"><body>
      local a1 Text 1
      local a2 Text 1
      local a3 Text 1
      local a4 Text 1
      local a5 Text 1
      local a6 Text 1
      local a7 Text 1
      local a8 Text 1
      local a9 Text 1
      local a10 Text 1
      local a11 Text 1
      local r1 Text 1
      dialog "R1" title lit 2 "R one"
      done 0</body></topic>
    <topic name="Ret2" parent="Main"><body>
      local a1 Text 1
      local a2 Text 1
      local a3 Text 1
      local a4 Text 1
      local a5 Text 1
      local a6 Text 1
      local a7 Text 1
      local a8 Text 1
      local a9 Text 1
      local a10 Text 1
      local a11 Text 1
      local r1 Text 1
      dialog "R2" title lit 2 "R two"
      done 0</body></topic>
  </interview>)";

// A diagnostic without findings and one with a finding fixed by the topic Plain.
const char kChecks[] = R"(
  <home group="2"><formSetSection id="18500"><s>S2026CAL</s><s>6</s></formSetSection>
    <diagnosticCode group="CHK">
      <diagnostic name="Quiet">end</diagnostic>
      <diagnostic name="Missing" message='lit 2 "Missing name"' help='lit 2 "The name is missing."' call='1 0 "" "Plain" ()'>action error
end</diagnostic>
    </diagnosticCode>
  </home>)";

// Joins the pieces into one template whose homes 1, 2 and 3 hold the form set with its interview,
// the diagnostics and the form. The set name S2026CAL and number 6 are repeated in all three homes
// and must agree, and SetUp asks for the set by the same name.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026CAL\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kChecks + kForms + "</template>";
}

using pctest::Printed;

// The template world is built once for the suite, while the form set, the item manager and the
// process control are made anew for each test, so a test may delete items or forms without
// disturbing the next. A test calls Start to put a topic stage into the process control, then Next
// to step from dialog to dialog, and in between looks at the stage, the engine or the locals.
class TopicCallTest : public intest::TopicProcessSuite {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set()}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026CAL");
        StartProcess();
    }
    // The first item of the topic, or nullptr when the manager has none left. The deletion test
    // relies on that null, and asks again by name after a step because an item pointer kept from
    // before may be gone.
    zinInterviewItem* Item(const char* topic)
    {
        std::vector<zinInterviewItem*> out;
        zpError e(0);
        manager->CollectItemsByTopicAddress(e, topic, out);
        return out.empty() ? nullptr : out[0];
    }
    // Runs the topic as the one stage of a new sequence, which takes the place of whatever ran
    // before, so a test can call this several times. Scope 1 is the usual case; the pending
    // deletion test passes 0 and then steps on from Outer to Plain. Nothing here deletes the
    // sequence or the stage after they are handed on.
    void Start(const char* topic, uint16_t scope = 1)
    {
        zpError e(0);
        zinTopicAddress* address = manager->MakeAddress(e, Item(topic));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        auto* sequence = new zinQASequence;
        sequence->AddStage(new zinTopicStage(e, set, address, scope));
        const zpError started = pcm->StartQASequence(sequence);
        ASSERT_TRUE(started.IsOK()) << Printed(started);
    }
    // The cast is unchecked, so this may be used only after Start, while the current stage is a
    // topic stage. Tests of the state without a stage go through pcm instead.
    zinTopicStage& Stage() { return *static_cast<zinTopicStage*>(pcm->CurrentStage()); }
    // The tag of the dialog the next step shows; the step type otherwise.
    std::string Next()
    {
        // Both start at values the tests do not expect. If DoNext left the type alone, the result
        // would read "step 99" and not pass for a dialog tag.
        uint32_t type = 99;
        uint16_t finished = 9;
        const zpError e = pcm->DoNext(type, finished);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        // Type 1 is the dialog step. A step of that type without a current dialog comes back as
        // "step 1", so no null dialog is read.
        zinDialogInfo* dialog = type == 1 ? pcm->CurrentDialog() : nullptr;
        if (!dialog)
            return "step " + std::to_string(type);
        zpString tag;
        dialog->GetTag(tag);
        return tag.GetText();
    }
    std::string Local(uint16_t number)
    {
        zpError e(0);
        uint16_t type = 0;
        std::unique_ptr<zccValue> value(pcm->GetLocal(e, number, type, 0));
        if (!value)
            return "<none>";
        zpcGenericValue wrapped;
        // release() makes the unique_ptr let go of the value as it is passed on, so it is not
        // deleted again when this function ends.
        wrapped.SetValue(value.release(), 1);
        return pctest::Text(wrapped, 1);
    }
    void SetLocal(uint16_t number, const char* text)
    {
        zpError e(0);
        zpcGenericValue value;
        value.SetText(e, text, 1);
        pcm->SetLocal(e, number, value, 0);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    static std::string Name(const zouOutlineItem* item)
    {
        const zinInterviewItem* interview = zinInterviewItem::Cast(item);
        return interview ? interview->GetTopicAddress().GetText() : "<none>";
    }
    // Writes each pair as "called<-caller", in the order of the chain. For Leaf that gives
    // "Inner<-Outer" and then "Leaf<-Inner".
    static std::vector<std::string> Pairs(const zinCallTopicInfo& chain)
    {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < chain.GetCount(); ++i)
            out.push_back(Name(chain.GetAt(i).first) + "<-" + Name(chain.GetAt(i).second));
        return out;
    }

};

// Each element of an array local holds a reference of its own.
TEST_F(TopicCallTest, ATopicStageReadsTheTopicReferenceOfTheElementAsked)
{
    Start("Refs");
    ASSERT_EQ(Next(), "Rf");
    zpError e(0);
    // The arguments are the local's number and the element: s is the first local of Refs, and its
    // body sets s[2] to Plain. The filled element is read first because asking for the empty one
    // leaves error 1124 in the same e.
    const zinTopicAddress* held = pcm->GetTopicRefVar(e, 1, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held->GetName().GetText(), "Plain");
    EXPECT_EQ(pcm->GetTopicRefVar(e, 1, 1), nullptr);
    EXPECT_EQ(e.GetCode(), 1124) << "element 1 holds none";
}

TEST_F(TopicCallTest, TheCallChainNamesEveryCallingTopicOutermostFirst)
{
    struct Case {
        const char* topic;
        // Tells whether there is a calling topic and is not a count: Leaf gives 1 although its
        // chain has two pairs, while Outer, itself a calling topic but with none above it, gives
        // 0.
        uint16_t called;
        std::vector<std::string> pairs;
    };
    const Case cases[] = {
        {"Leaf", 1, {"Inner<-Outer", "Leaf<-Inner"}},
        {"Inner", 1, {"Inner<-Outer"}},
        {"Outer", 0, {}},
        {"Plain", 0, {}},
    };
    // Plain is started just to have a stage to ask. The topics in the table are passed in as items
    // and are not run.
    Start("Plain");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        zpError e(0);
        zinCallTopicInfo chain;
        // The pair pushed here is stale on purpose: for Outer and Plain the expected chain is
        // empty, so a build that returned early without emptying it would fail.
        chain.Push(e, Item("Plain"), Item("Ret1"));  // emptied first
        ASSERT_NE(Item(c.topic), nullptr);
        EXPECT_EQ(Stage().BuildTopicCallChain(e, Item(c.topic), chain), c.called);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Pairs(chain), c.pairs);
    }
}

// Starting directly on Leaf has to give the same way back as if Outer had called Inner and Inner
// had called Leaf. Each done then goes back by one pair, so the dialogs come as L, I, O.
TEST_F(TopicCallTest, ARestartedStageReturnsThroughItsCallingTopics)
{
    Start("Leaf");
    ASSERT_EQ(Next(), "L");
    EXPECT_EQ(Pairs(Stage().GetEngine().GetCallTopicInfo()),
              (std::vector<std::string>{"Inner<-Outer", "Leaf<-Inner"}));
    EXPECT_EQ(Next(), "I") << "done goes back to the topic that called it";
    EXPECT_EQ(Next(), "O");

    // Without callers the restart leaves the record empty.
    Start("Plain");
    ASSERT_EQ(Next(), "P");
    EXPECT_EQ(Stage().GetEngine().GetCallTopicInfo().GetCount(), 0);
}

// Both calls throw away the old topic's frame and restart on Ret2; they differ in whether local 12
// is carried over. Ret1 and Ret2 declare their locals in the same order, so number 12 is r1 in
// both.
TEST_F(TopicCallTest, ACallFromAControlRestartsTheEngineOnTheTopic)
{
    struct Case {
        bool keep;
        const char* local12;
    };
    for (const Case c : {Case{true, "kept"}, Case{false, "<none>"}}) {
        SCOPED_TRACE(c.keep);
        Start("Ret1");
        ASSERT_EQ(Next(), "R1");
        SetLocal(12, "kept");
        zpError e(0);
        if (c.keep)
            Stage().CallTopicKeepingReturnValues(e, Item("Ret2"), 0, true);
        else
            Stage().CallTopic(e, Item("Ret2"), 0, true);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Stage().GetStatus(), 0);
        EXPECT_EQ(Stage().GetEngine().GetFrameCount(), 1u) << "the old topic's frame is gone";
        EXPECT_EQ(Name(Stage().GetCurrentItem()), "Ret2");
        // Read before the next step, while the body of Ret2 has not run yet. What is found here
        // can therefore only have come over from Ret1: "kept" in the first case, nothing in the
        // second.
        EXPECT_EQ(Local(12), c.local12);
        EXPECT_EQ(Next(), "R2");
    }

    // An error already there changes nothing.
    zpError failed = zpError(77);
    Stage().CallTopic(failed, Item("Plain"), 0, true);
    EXPECT_EQ(Name(Stage().GetCurrentItem()), "Ret2");
}

TEST_F(TopicCallTest, AButtonCallMakesTheTopicTheStagesOwnAndReturnsToTheCaller)
{
    Start("Plain");
    ASSERT_EQ(Next(), "P");
    // The caller comes first and the topic to run second, the reverse of how Pairs prints them.
    // The stage's own address changes to Ret1, and the recorded pair is what brings the run back
    // to dialog P when Ret1 is done.
    Stage().CallTopicFromButton(Item("Plain"), Item("Ret1"));
    ASSERT_NE(Stage().GetTopicAddress(), nullptr);
    EXPECT_STREQ(Stage().GetTopicAddress()->GetName().GetText(), "Ret1");
    EXPECT_EQ(Pairs(Stage().GetEngine().GetCallTopicInfo()), (std::vector<std::string>{"Ret1<-Plain"}));
    EXPECT_EQ(Next(), "R1");
    EXPECT_EQ(Next(), "P") << "done returns to the caller";

    // No item: the stage forgets its topic and nothing runs.
    Stage().CallTopicFromButton(Item("Plain"), nullptr);
    EXPECT_EQ(Stage().GetTopicAddress(), nullptr);
}

// These calls on the process control are answered by the engine of its topic stage. Without a
// stage they must still give a plain answer, so they are tried before the first Start and again
// after it.
TEST_F(TopicCallTest, TheProcessControlAnswersForItsTopicStagesEngine)
{
    // No stage: no frame, no return target, and a saved statement handed over is dropped.
    EXPECT_EQ(pcm->GetTopicStageTopFrame(), nullptr);
    EXPECT_EQ(pcm->GetCallTopicReturnCount(), 0);
    EXPECT_FALSE(pcm->SetTopicStageSavedStatement(new zinAttDoneStatement));

    Start("Plain");
    ASSERT_EQ(Next(), "P");
    EXPECT_EQ(pcm->GetTopicStageTopFrame(), Stage().GetEngine().TopFrame());
    EXPECT_NE(pcm->GetTopicStageTopFrame(), nullptr);
    EXPECT_EQ(pcm->GetCallTopicReturnCount(), 0);
    Stage().CallTopicFromButton(Item("Plain"), Item("Ret1"));
    // The button call recorded one pair, Ret1 called by Plain, so there is now one topic to return
    // to. Before it, with Plain started directly, the count was 0.
    EXPECT_EQ(pcm->GetCallTopicReturnCount(), 1);

    auto* statement = new zinAttDoneStatement;
    EXPECT_TRUE(pcm->SetTopicStageSavedStatement(statement));
    // The engine holds the very object passed in, not a copy, so the test must not delete it after
    // a call that returned true.
    EXPECT_EQ(Stage().GetEngine().GetSavedStatement(), statement);
}

// The result is 1 when the current topic itself is the stepping item and 0 when an enclosing one
// was found or there is no stage. Since 0 covers two cases, the item has to be looked at as well:
// it is Inner for Leaf, but null without a stage.
TEST_F(TopicCallTest, TheSteppingItemIsTheNearestWithASteppingValue)
{
    zinInterviewItem* item = Item("Plain");
    EXPECT_EQ(pcm->FindSteppingItem(item), 0) << "no stage";
    EXPECT_EQ(item, nullptr);

    struct Case {
        const char* topic;
        const char* found;
        uint16_t result;
    };
    const Case cases[] = {{"Leaf", "Inner", 0}, {"Inner", "Inner", 1}, {"Plain", "Plain", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        Start(c.topic);
        // The dialogs are tagged with the first letter of their topic, so "Leaf" is expected to
        // show "L". A topic added to the table needs a dialog that follows this.
        ASSERT_EQ(Next(), std::string(c.topic).substr(0, 1));
        // The item passed in is overwritten. It still holds the answer of the step before, or null
        // in the first pass, and the expected results do not depend on it.
        EXPECT_EQ(pcm->FindSteppingItem(item), c.result);
        EXPECT_EQ(Name(item), c.found);
    }
}

// A manager belongs to one process control at a time, and its GetPCM must name the one that now
// lists it. Each move is therefore checked from both ends, the side that gains it and the side
// that loses it.
TEST_F(TopicCallTest, ManagersAreTakenOverFromAnotherProcessControl)
{
    zpError e(0);
    zinProcessControl other(e, set);
    other.TakeItemManagersFrom(*pcm, false);
    EXPECT_EQ(other.FindItemManager(manager->GetKind()), manager.get());
    EXPECT_EQ(pcm->FindItemManager(manager->GetKind()), nullptr) << "listed once only";
    EXPECT_EQ(manager->GetPCM(), &other);

    // To a nested one: its innermost process control takes them.
    auto* nested = new zinProcessControl(e, set);
    pcm->StartNestedPCM(nested, zpString(), 1, 0);
    // With true the managers go to the innermost nested process control and not to pcm itself. A
    // lookup on pcm still finds them because it goes down the nested chain; other is not part of
    // that chain, so it no longer finds them.
    pcm->TakeItemManagersFrom(other, true);
    EXPECT_EQ(manager->GetPCM(), nested);
    EXPECT_EQ(other.FindItemManager(manager->GetKind()), nullptr);
    EXPECT_EQ(pcm->FindItemManager(manager->GetKind()), manager.get()) << "found down the nested chain";
    pcm->TakeItemManagersFrom(*pcm, false);
    EXPECT_EQ(manager->GetPCM(), nested) << "taking from itself changes nothing";
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(TopicCallTest, TheStageContextAndItsManagerComeFromTheInnermostTopicStage)
{
    EXPECT_EQ(pcm->GetStageContext(), nullptr) << "no stage";
    EXPECT_EQ(pcm->GetTopicStageItemManager(), nullptr);
    Start("Plain");
    ASSERT_EQ(Next(), "P");
    EXPECT_EQ(Name(pcm->GetStageContext()), "Plain");
    EXPECT_EQ(pcm->GetTopicStageItemManager(), manager.get());

    // A nested run without a topic stage of its own: its context, the outer stage's manager.
    zpError e(0);
    // From here the two lookups part. The context is taken from the innermost run, which has no
    // topic stage, and becomes null, while the manager is still found through the outer stage.
    // EndNestedPCM has to bring the context of Plain back.
    pcm->StartNestedPCM(new zinProcessControl(e, set), zpString(), 1, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(pcm->GetStageContext(), nullptr);
    EXPECT_EQ(pcm->GetTopicStageItemManager(), manager.get());
    pcm->EndNestedPCM(e, false);
    EXPECT_EQ(Name(pcm->GetStageContext()), "Plain");
}

TEST_F(TopicCallTest, AnItemPendingDeletionGoesOnceATopicOutsideItLoadsOrTheEngineClears)
{
    Start("Outer", 0);
    ASSERT_EQ(Next(), "O");
    // This pointer may be compared only up to the next step. That step deletes the item, and
    // afterwards the test looks it up by name.
    zinInterviewItem* outer = Item("Outer");
    ASSERT_TRUE(pcm->SetItemPendingDeletion(outer));
    EXPECT_EQ(pcm->GetItemPendingDeletion(), outer);
    EXPECT_EQ(Item("Outer"), outer) << "kept while the interview stands in it";
    // Plain is the sibling that follows Outer in the tree. Inner lies inside Outer, so loading it
    // would not have shown that the deletion waits for a topic outside.
    EXPECT_EQ(Next(), "P");
    EXPECT_EQ(Item("Outer"), nullptr) << "the next topic lies outside it";
    EXPECT_EQ(pcm->GetItemPendingDeletion(), nullptr);

    ASSERT_NE(Item("Ret2"), nullptr);
    // Set on the engine directly this time, and no further topic is loaded, so the deletion can
    // only come from Clear.
    Stage().GetEngine().SetItemPendingDeletion(Item("Ret2"));
    Stage().GetEngine().Clear(true);
    EXPECT_EQ(Item("Ret2"), nullptr) << "clearing the engine deletes it";
}

TEST_F(TopicCallTest, TheTopicToLoadAfterMovingRecordsGoesToTheCurrentTopicStage)
{
    zpError e(0);
    pcm->SetTopicToLoadAfterMovingRecords(e, new zinTopicAddress);
    EXPECT_EQ(e.GetCode(), 1123) << "no stage";
    Start("Plain");
    ASSERT_EQ(Next(), "P");
    // A fresh error object is needed because e still carries 1123 from the call without a stage.
    zpError ok(0);
    zinTopicAddress* address = manager->MakeAddress(ok, Item("Ret1"));
    pcm->SetTopicToLoadAfterMovingRecords(ok, address);
    ASSERT_TRUE(ok.IsOK()) << Printed(ok);
    // The engine keeps the address object it was given. Once Clear has dropped it, the local
    // pointer must not be used again.
    EXPECT_EQ(Stage().GetEngine().GetTopicToLoad(), address);
    Stage().GetEngine().Clear(true);
    EXPECT_EQ(Stage().GetEngine().GetTopicToLoad(), nullptr) << "clearing the engine drops it";
}

} // namespace

namespace {

// The call to Quiet has no finding, so the first step is already dialog Q. The call to Missing has
// one, and it opens a nested run that holds the item managers until the question is answered.
// Fixing runs Plain first, which adds dialog P; skipping adds none. Both ways end at After with
// the managers back.
TEST_F(TopicCallTest, AReviewStatementRunsItsFindingsInANestedMiniReview)
{
    struct Case {
        const char* answer;
        std::vector<std::string> fixDialogs;
    };
    const Case cases[] = {{"Fix This Problem", {"P"}}, {"Skip This Problem", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Start("Reviewing");
        EXPECT_EQ(Next(), "Q") << "a review without findings goes straight on";
        EXPECT_FALSE(pcm->IsMiniReviewRunning());
        // The result is dropped because the dialog belongs to the nested review. It is recognised
        // by its title, which comes from the diagnostic's message.
        Next();
        ASSERT_TRUE(pcm->IsMiniReviewRunning());
        zpString title;
        pcm->CurrentDialog()->GetTitle(title);
        EXPECT_STREQ(title.GetText(), "Missing name");
        EXPECT_EQ(manager->GetPCM(), pcm->GetNestedPCM()) << "the fix topic works on the same items";
        zpError e(0);
        zpString answer;
        answer.Assign(c.answer);
        pcm->SetUserAnswer(e, answer);
        for (const std::string& tag : c.fixDialogs)
            EXPECT_EQ(Next(), tag);
        EXPECT_EQ(Next(), "After") << "the topic goes on after the review";
        EXPECT_FALSE(pcm->IsMiniReviewRunning());
        EXPECT_EQ(manager->GetPCM(), pcm.get());
    }
}

} // namespace

namespace {

// The answers to a deletion question and whether the form goes.
const struct {
    const char* answer;
    bool deleted;
} kDeletionAnswers[] = {{"Yes", true}, {"No", false}};

// Each pass has two halves. In the first the deletion question is open, the state is written, and
// the live run is then answered to show that writing did not disturb it. In the second a new
// process control reads the same bytes and must stand at D1, so the question comes up once more.
TEST_F(TopicCallTest, AStateWrittenWhileANestedRunAsksResumesAtTheDialogBeforeTheQuestion)
{
    for (const auto& c : kDeletionAnswers) {
        SCOPED_TRACE(c.answer);
        StartProcess();
        // The statement asks only if there is a W3 to delete. The second half of a pass always
        // answers "Yes", so the form is gone by the time the next pass starts and has to be added
        // again.
        if (set->GetFormsByFormID(zctFormID("W3")).empty())
            fvtest::FormMLWorld::AddForm(set, "W3", 0);
        Start("AskAfter");
        ASSERT_EQ(Next(), "D1");
        zpError e(0);
        zpString answer;
        answer.Assign("Dana");
        pcm->SetUserAnswer(e, answer);
        Next();
        ASSERT_NE(pcm->GetNestedPCM(), nullptr) << "the deletion question runs nested";
        EXPECT_EQ(manager->GetPCM(), pcm->GetNestedPCM()) << "the question has the item managers";
        zosOMStream file(e, 4096, zosStream::kText | zosStream::kOutput);
        pcm->Write(e, file);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        Bytes bytes = BytesOf(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, 7), "0\n52\n1\n") << "stored as at the dialog";

        // The live run was put back: the question is still out with the managers, and its answer
        // decides; the topic goes on after the statement that asked, with the answer of D1 kept.
        ASSERT_NE(pcm->GetNestedPCM(), nullptr);
        EXPECT_EQ(manager->GetPCM(), pcm->GetNestedPCM()) << "the managers went back to the question";
        // The live run still reports the asking statement, although the state just written
        // describes the dialog before it.
        EXPECT_EQ(pcm->GetStatementKind(), 60u);
        answer.Assign(c.answer);
        pcm->SetUserAnswer(e, answer);
        EXPECT_EQ(Next(), "D2");
        EXPECT_EQ(manager->GetPCM(), pcm.get());
        // The title of D2 is the local ans, so reading "Dana" here shows that the answer given at
        // D1 survived both the question and the writing.
        zpString title;
        pcm->CurrentDialog()->GetTitle(title);
        EXPECT_STREQ(title.GetText(), "Dana");
        EXPECT_EQ(set->GetFormsByFormID(zctFormID("W3")).empty(), c.deleted);
        // After "Yes" the form is gone, but the state about to be read must find one, or the
        // statement would pass on to D2 without asking.
        if (set->GetFormsByFormID(zctFormID("W3")).empty())
            fvtest::FormMLWorld::AddForm(set, "W3", 0);

        // The old process control is destroyed by this assignment, and the same item manager is
        // then listed with the new one. It has to be there before Read, which restores a position
        // in one of its topics.
        pcm = std::make_unique<zinProcessControl>(e, set);
        pcm->AddItemManager(manager.get());
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kText | zosStream::kInput);
        EXPECT_TRUE(pcm->Read(e, in));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        zpString tag;
        ASSERT_NE(pcm->CurrentDialog(), nullptr);
        pcm->CurrentDialog()->GetTag(tag);
        EXPECT_STREQ(tag.GetText(), "D1") << "at the dialog before the question";
        // Checked before D1 is answered again, so the value can only come from the bytes that were
        // read.
        EXPECT_EQ(Local(1), "Dana");
        answer.Assign("Dana");
        pcm->SetUserAnswer(e, answer);
        Next();
        ASSERT_NE(pcm->GetNestedPCM(), nullptr) << "asked again";
        answer.Assign("Yes");
        pcm->SetUserAnswer(e, answer);
        EXPECT_EQ(Next(), "D2");
        pcm->CurrentDialog()->GetTitle(title);
        EXPECT_STREQ(title.GetText(), "Dana");
        EXPECT_TRUE(set->GetFormsByFormID(zctFormID("W3")).empty());
    }
}

// Here the question is raised from dialog D1 and not by the statement after it. Whatever the
// answer, the next step shows D1 again and does not move on; the step after that continues with
// the deletion statement.
TEST_F(TopicCallTest, ARecordAControlDeletesShowsItsDialogAgainOnce)
{
    for (const auto& c : kDeletionAnswers) {
        SCOPED_TRACE(c.answer);
        StartProcess();
        // The form set lives through both passes, so the form is looked for first. The "Yes" of
        // the first pass has deleted it, and the second pass adds a new one.
        auto* form = static_cast<zccForm*>(set->FindFormByFormID(zctFormID("W3")));
        if (!form)
            form = fvtest::FormMLWorld::AddForm(set, "W3", 0);
        Start("AskAfter");
        ASSERT_EQ(Next(), "D1");
        zpError e(0);
        zpcFormRecordContext record;
        record.SetFormAddress(new zccFormAddress(e, form));
        zccFormFieldAddress field(e, set, "W3.EIN", 1);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // Opens the nested question while D1 is still the stage's dialog. The form is given twice,
        // by its ID and as the record's address, and the field address names the same form.
        ASSERT_TRUE(pcm->RequestStageDeletion(e, 60, zpString("W3"), field, record)) << Printed(e);
        ASSERT_NE(pcm->GetNestedPCM(), nullptr);
        zpString answer;
        answer.Assign(c.answer);
        pcm->SetUserAnswer(e, answer);
        EXPECT_EQ(Next(), "D1") << "the dialog the control is on, as it is now";
        EXPECT_EQ(pcm->GetNestedPCM(), nullptr);
        EXPECT_EQ(set->GetFormsByFormID(zctFormID("W3")).empty(), c.deleted);
        answer.Assign("Dana");
        pcm->SetUserAnswer(e, answer);
        const std::string after = Next();
        // The form left is asked about by the statement after the dialog; the form gone goes on to D2.
        if (c.deleted) {
            EXPECT_EQ(after, "D2");
            zpString title;
            pcm->CurrentDialog()->GetTitle(title);
            EXPECT_STREQ(title.GetText(), "Dana");
        } else {
            EXPECT_NE(pcm->GetNestedPCM(), nullptr) << "the statement's own question";
        }
    }
}

} // namespace
