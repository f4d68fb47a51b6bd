// Stepping an interview: the process control over topic stages, their dialog
// history, going back, the nested confirmation and the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inIIMEvH.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inPCMStL.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/Intrview/inTpStat.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/SS/Intrview/inDriver.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// The template's form part: W3 has the fields EIN, NAME and ROWA numbered 1 to 3, and its table T1
// runs from field 3 to field 3, so ROWA is its one column, with five rows. KID is made as a child
// of W3, and W2 is the form whose copies give "Emp" its items. The tests address fields by these
// numbers, so putting a field in front of EIN or ROWA moves them: Set(form, 1, ...) must still hit
// EIN.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W3" set="S2026ENG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/><field id="NAME" kind="7"/>
      <field id="ROWA" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T1" first="3" last="3" rows="5" label="3"/></tables>
  </home>
  <home group="3">
    <form id="18000" form="W2" set="S2026ENG" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="SSN" kind="7"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="KID" set="S2026ENG" number="3" setNumber="6" flags="0" copyType="4" string11="W3"
          maxCopies="0"/>
    <fields id="1900"><field id="C" kind="7"/></fields>
  </home>)";

// Three topics of two dialogs each; the first saves after its dialogs, the
// third shows its second dialog through a dialog definition.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="T1"/><child name="T2"/><child name="T3"/><child name="Nop"/><child name="Host"/>
      <child name="Deleter"/><child name="Emp"/><child name="RowDeleter"/><child name="Offers"/></topic>
    <topic name="Emp" parent="Main"><handles form="W2" fields="SSN"/><repeat>table of {W2}</repeat><body>
      dialog "E" title lit 2 "Employee"
      done 0</body></topic>
    <topic name="T1" parent="Main"><body>
      local ans Text 1
      local seen Text 1
      dialog "A1" title lit 2 "First"
      assign local seen = local ans
      dialog "A2" title local seen
      savefile
      done 0</body></topic>
    <topic name="T2" parent="Main"><body>
      local ans Text 1
      dialog "B1" title lit 2 "B one"
      dialog "B2" title lit 2 "B two"
      done 0</body></topic>
    <topic name="T3" parent="Main"><body>
      local ans Text 1
      dialog "C1" title lit 2 "C one"
      calldialog "Def" ()
      done 0</body></topic>
    <topic name="Nop" parent="Main"><body>done 0</body></topic>
    <topic name="Host" parent="Main"><body>
      keyvalues lit 2 "a=1; key = two;b=3"
      upgrade const 7
      import (lit 2 "A") () 7 - 3
      importtotarget 1 form {W3} lit 2 "v" 9 - - - - - - 0
      done 0</body></topic>
    <!-- The question is asked at the body's very first statement. -->
    <topic name="Deleter" parent="Main"><body>
      deleteform 1 form {W3}
      savefile
      done 0</body></topic>
    <topic name="RowDeleter" parent="Main"><body>
      deleterecord 1 table name "T1" row const 2 of {W3}
      savefile
      done 0</body></topic>
    <!-- The second dialog's title asks the host whether it has offers. -->
    <topic name="Offers" parent="Main"><body>
      local seen Text 1
      dialog "O1" title lit 2 "Before"
      assign local seen = expr 7.7(const 3)
      dialog "O2" title local seen
      done 0</body></topic>
    <multiCopy form="W2" topics="Emp"/>
    <dialogDefinition name="Def" returns="none">
      dialog "C2" title lit 2 "C two"
    </dialogDefinition>
  </interview>)";

std::string Set()
{
    // The interview goes inside the home of the form set, while each form brings a home of its own
    // and so has to follow the closing tag. The form set's number 6 is what the setNumber of each
    // form in kForms refers to; change them together.
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026ENG\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

// Turns an error into the text shown when an expectation fails, with a line break between its
// parts.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

zpString Text(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// What one DoNext reported. In these tests type 1 is a dialog, 2 a save, 4 an import, 5 an
// upgrade, 6 key values and 7 the end. The tag is filled for type 1 alone, so comparing a tag also
// checks that the step was a dialog.
struct Step {
    uint32_t type;
    uint16_t finished;
    std::string tag;
};

// Holds one form set, the item manager over its interview and the process control that steps it. A
// test calls Start to queue topic stages and then alternates Next and Answer, with Back for the
// way back; Tag and Title read the dialog now current. The process control works on the manager
// through a plain pointer, so a test that replaces the manager first drops the process control,
// then builds the manager, then calls NewPCM.
class StepTest : public intest::TopicTreeSuite {
protected:
    // The template is loaded once for the whole suite; SetUp gives each test its own entity and
    // form set, so forms added by one test are not seen by the next.
    static void SetUpTestSuite() { StartTopicWorld({Set()}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026ENG");
        zpError e(0);
        // The manager is built while the form set has no forms yet, so there is no "Emp" item at
        // this point. Tests that need one add a W2 and build the manager again, or let an event
        // handler add the item.
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        pcm = NewPCM();
    }
    void TearDown() override
    {
        // Users go before what they use: the process control points to the manager, and the
        // manager may point to the outline. All three go before the base's own teardown.
        pcm.reset();
        manager.reset();
        outline.reset();
        FormMLSuite::TearDown();
    }
    // The manager's top-level items stand in an outline, as a host shows them.
    void UseOutline()
    {
        // Has to run before Start, because it throws away the process control and any stages in
        // it. The old pair is dropped first, and the outline must exist before the manager that is
        // given its pointer.
        zpError e(0);
        pcm.reset();
        manager.reset();
        outline = std::make_unique<zouOutline>(e, entity.get());
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, outline.get(), nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        pcm = NewPCM();
    }
    // Makes a process control without a state key that already knows the manager. It takes the
    // manager as it is at the time of the call, so after the manager is replaced a new process
    // control is needed.
    std::unique_ptr<zinProcessControl> NewPCM()
    {
        zpError e(0);
        auto made = std::make_unique<zinProcessControl>(e, set);
        made->AddItemManager(manager.get());
        return made;
    }
    // The first item of that topic, or null when there is none. For a topic that stands once per
    // form copy, such as "Emp", the tests collect the items themselves, as this would hide all but
    // the first.
    zinInterviewItem* Item(const char* topic)
    {
        std::vector<zinInterviewItem*> out;
        zpError e(0);
        manager->CollectItemsByTopicAddress(e, topic, out);
        return out.empty() ? nullptr : out[0];
    }
    // The caller gets the raw stage and passes it to a sequence. A failed address is reported with
    // EXPECT because the ASSERT macros need a function returning void; the stage is made even
    // then.
    zinTopicStage* Stage(const char* topic)
    {
        zpError e(0);
        zinTopicAddress* address = manager->MakeAddress(e, Item(topic));
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return new zinTopicStage(e, set, address, 1);
    }
    // A sequence of one topic stage per topic.
    void Start(std::vector<const char*> topics = {"T1", "T2", "T3"})
    {
        auto* sequence = new zinQASequence;
        for (const char* t : topics)
            sequence->AddStage(Stage(t));
        // Starting puts the stages in place without showing anything: the first dialog comes with
        // the first Next. The sequence and its stages are handed over here, and no test deletes
        // them afterwards.
        const zpError e = pcm->StartQASequence(sequence);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    // Reads the dialog of the process control given, which is the nested run's dialog while one is
    // going on. Without a current dialog the result is empty.
    std::string Tag(zinProcessControl& p)
    {
        zinDialogInfo* dialog = p.CurrentDialog();
        zpString tag;
        if (dialog)
            dialog->GetTag(tag);
        return tag.GetText();
    }
    std::string Title(zinProcessControl& p)
    {
        zinDialogInfo* dialog = p.CurrentDialog();
        zpString title;
        if (dialog)
            dialog->GetTitle(title);
        return title.GetText();
    }
    Step Next(zinProcessControl& p)
    {
        // 99 and 9 are values no test expects, so an output that DoNext left unset shows up as a
        // failed comparison instead of passing as 0.
        uint32_t type = 99;
        uint16_t finished = 9;
        const zpError e = p.DoNext(type, finished);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return {type, finished, type == 1 ? Tag(p) : ""};
    }
    Step Next() { return Next(*pcm); }
    void Answer(const char* text, zinProcessControl* p = nullptr)
    {
        // A null p means the fixture's own process control. The answer is stored here and takes
        // effect with the next step. A failing ASSERT leaves just this helper; the test itself
        // runs on.
        zpError e(0);
        (p ? p : pcm.get())->SetUserAnswer(e, Text(text));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    uint16_t Back()
    {
        // DoBack sets 0 when it moved back and 1 when it stopped at the limit or found no dialog
        // to go to. When there is nowhere to go it leaves the value alone, so the 9 comes back and
        // tells the caller that nothing happened.
        uint16_t atStart = 9;
        const zpError e = pcm->DoBack(atStart);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return atStart;
    }
    std::string Local(zinProcessControl& p, uint16_t number)
    {
        zpError e(0);
        uint16_t type = 0;
        std::unique_ptr<zccValue> value(p.GetLocal(e, number, type, 0));
        if (!value)
            return "<none>";
        zpcGenericValue wrapped;
        wrapped.SetValue(value.release(), 1);
        return pctest::Text(wrapped, 1);
    }
    // The position alone, in text form. The dialog history is a separate piece, written by
    // WriteStageStates, and a full resume needs both.
    Bytes Saved(zinProcessControl& p)
    {
        zpError e(0);
        zosOMStream file(e, 4096, zosStream::kText | zosStream::kOutput);
        p.Write(e, file);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return BytesOf(file);
    }

    // One W2 copy with its "Emp" item, the interview at its first dialog; the item comes back.
    zinInterviewItem* StartWithOneEmployee()
    {
        // The copy must be there before the manager is built, since a manager without an event
        // handler makes its items from the forms it finds at that time.
        fvtest::FormMLWorld::AddForm(set, "W2", 1);
        pcm.reset();
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        pcm = NewPCM();
        Start();
        // Failures come back as null because this function returns a value and can't use ASSERT;
        // each caller checks the pointer before using it. The result is null too when the number
        // of "Emp" items is not exactly one.
        if (Next().tag != "A1")
            return nullptr;
        std::vector<zinInterviewItem*> copies;
        manager->CollectItemsByTopicAddress(e, "Emp", copies);
        return copies.size() == 1 ? copies[0] : nullptr;
    }
    // The sequence of one stage for item replaces the current topic.
    void SwitchTo(zinInterviewItem* item)
    {
        zpError e(0);
        auto* sequence = new zinQASequence;
        // The address is made from the item itself, not from its name, so it also tells which form
        // copy the topic belongs to.
        sequence->AddStage(new zinTopicStage(e, set, manager->MakeAddress(e, item), 1));
        const zpError switched = pcm->SwitchQASequence(sequence);
        ASSERT_TRUE(switched.IsOK()) << Printed(switched);
    }

    // A plain pointer that the fixture does not delete; the form set was added to the test's
    // entity.
    zccValueFormSet* set = nullptr;
    // Declared in this order so that destruction, which runs backwards, also drops the process
    // control first, then the manager, then the outline, even without TearDown.
    std::unique_ptr<zouOutline> outline;
    std::unique_ptr<zinInterviewItemManager> manager;
    std::unique_ptr<zinProcessControl> pcm;
};

TEST_F(StepTest, StepsThroughDialogsSavesAndFinishes)
{
    // "Host" has no dialogs; its four statements each stop the interview for the host. The run
    // therefore goes: two dialogs and a save from T1, two dialogs each from T2 and T3, then key
    // values, upgrade and two imports, and at last the end, twelve steps in all.
    Start({"T1", "T2", "T3", "Host"});
    intest::Driver host(*pcm);
    host.Answers({"a", "b", "c"});
    zpError e(0);
    ASSERT_TRUE(host.Run(e)) << Printed(e);
    const std::vector<intest::HostStep> expected = {
        {1, "A1"}, {1, "A2"}, {2, "saved"}, {1, "B1"}, {1, "B2"}, {1, "C1"}, {1, "C2"},
        {6, "pairs"}, {5, "upgrade 7"}, {4, "imported"}, {4, "imported"}, {7, "finished"}};
    EXPECT_EQ(host.steps.size(), expected.size());
    // Both bounds are checked because a differing length has been reported by then without ending
    // the test; reading past the shorter list would be undefined.
    for (size_t i = 0; i < expected.size() && i < host.steps.size(); ++i)
        EXPECT_EQ(host.steps[i], expected[i]) << i << ": " << host.steps[i].what;
    EXPECT_EQ(host.keyValues, std::vector<std::string>{"a=1; key = two;b=3"});
    // Stepping a finished interview is allowed: it reports the end again and starts nothing.
    const Step again = Next();
    EXPECT_EQ(again.type, 7u);
    EXPECT_EQ(again.finished, 1) << "and again";
}

TEST_F(StepTest, ADestroyedManagerIsForgottenByTheStageRunningOnIt)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    // The kind is read while the manager still lives, since it is the key for the look-up after
    // the manager is gone. Here the manager goes before the process control, the reverse of
    // TearDown's order, so the process control and its running stage both have to drop their
    // pointers to it.
    const uint32_t kind = manager->GetKind();
    ASSERT_EQ(pcm->GetTopicStageItemManager(), manager.get());
    manager.reset();
    EXPECT_EQ(pcm->FindItemManager(kind), nullptr);
    EXPECT_EQ(pcm->GetTopicStageItemManager(), nullptr) << "no pointer into the deleted items stays";
    EXPECT_EQ(pcm->GetStageContext(), nullptr);
}

TEST_F(StepTest, EachStepMarksTheFormSetChanged)
{
    Start({"T2"});
    ASSERT_EQ(Next().tag, "B1");
    zpError e(0);
    zosOMStream file(e, 4096, zosStream::kBinary | zosStream::kOutput);
    // Adding the form set and taking the first step may already have marked it as changed. This
    // write clears the mark, so a mark found after the step to "B2" can have come from that step
    // alone.
    set->Write(e, file, 1, 0, nullptr);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_FALSE(set->GetDataChangedFlag()) << "a committed write clears the mark";
    Answer("x");
    ASSERT_EQ(Next().tag, "B2");
    EXPECT_TRUE(set->GetDataChangedFlag());
}

TEST_F(StepTest, AnswersReachTheScriptAndTheIPStringNamesThePosition)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    // The answer travels through the script: it goes into T1's local 1, "ans"; when the topic
    // resumes it is assigned to local 2, "seen"; and the title of "A2" is read from "seen". A
    // title of "Dana" therefore proves that both the answer and the assignment arrived.
    Answer("Dana");
    ASSERT_EQ(Next().tag, "A2");
    EXPECT_EQ(Title(*pcm), "Dana") << "the local set from the answer shows in the next dialog";
    zpString ip;
    EXPECT_TRUE(pcm->GetIPString(ip).IsOK());
    EXPECT_NE(std::string(ip.GetText()).find("T1"), std::string::npos) << ip.GetText();
    // A frame reaches the same text through its item manager; without one the text stays.
    zinActivationFrame frame(manager.get());
    zpString fromFrame;
    EXPECT_TRUE(frame.GetIPString(fromFrame).IsOK());
    EXPECT_STREQ(fromFrame.GetText(), ip.GetText());
    // This frame has no item manager and so no position to ask for. The call succeeds and leaves
    // the caller's text as it was.
    zinActivationFrame alone;
    zpString kept("kept");
    EXPECT_TRUE(alone.GetIPString(kept).IsOK());
    EXPECT_STREQ(kept.GetText(), "kept");
}

TEST_F(StepTest, BackAndForwardKeepsTheAnswerGivenBefore)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    Answer("first");
    ASSERT_EQ(Next().tag, "A2");
    // The stage holds one state per dialog shown and an index to the current one. Going back moves
    // the index and keeps the later states: after "A2" there are 2 states at index 1, after Back
    // still 2 at index 0. The same pointer serves throughout, as both dialogs belong to T1's
    // stage.
    zinStage* stage = pcm->CurrentStage();
    ASSERT_EQ(stage->StateCount(), 2);
    EXPECT_TRUE(pcm->CanGoBack());
    EXPECT_EQ(Back(), 0);
    EXPECT_EQ(Tag(*pcm), "A1");
    EXPECT_EQ(stage->GetCurrentDialogStateIndex(), 0);
    zpString answer;
    pcm->GetUserAnswer(answer);
    EXPECT_STREQ(answer.GetText(), "first") << "the recorded answer is the default";
    Answer("first");
    ASSERT_EQ(Next().tag, "A2");
    EXPECT_EQ(stage->StateCount(), 2) << "the same path re-uses the states";
    EXPECT_EQ(stage->GetCurrentDialogStateIndex(), 1);
    EXPECT_EQ(Title(*pcm), "first");

    // A changed answer drops the dialogs after it.
    EXPECT_EQ(Back(), 0);
    // The state of "A2" is dropped when the new answer is taken and a new one is saved when the
    // dialog is shown again, so the count is 2 before and after. The title is what tells the two
    // apart.
    Answer("second");
    ASSERT_EQ(Next().tag, "A2");
    EXPECT_EQ(Title(*pcm), "second");
    EXPECT_EQ(stage->StateCount(), 2);
}

TEST_F(StepTest, BackOverAStageBoundaryAndTheBackLimit)
{
    Start();
    for (const char* tag : {"A1", "A2"}) {
        ASSERT_EQ(Next().tag, tag);
        Answer("x");
    }
    // T1 ends with a savefile, so a save step lies between "A2" and "B1". A save leaves no state
    // in the history, which is why one Back from "B1" lands on "A2" and not on the save.
    EXPECT_EQ(Next().type, 2u);
    ASSERT_EQ(Next().tag, "B1");
    EXPECT_EQ(pcm->GetCurrentStageIndex(), 1);
    EXPECT_EQ(Back(), 0);
    EXPECT_EQ(pcm->GetCurrentStageIndex(), 0) << "back from the first dialog of a stage goes to the one before";
    EXPECT_EQ(Tag(*pcm), "A2");
    EXPECT_EQ(Back(), 0);
    EXPECT_EQ(Tag(*pcm), "A1");
    EXPECT_FALSE(pcm->CanGoBack()) << "the first dialog of the first stage";
    // At the first dialog of the first stage DoBack returns without an error and doesn't touch its
    // output, so Back's own start value of 9 is what arrives here.
    EXPECT_EQ(Back(), 9) << "nothing happens";
}

TEST_F(StepTest, TheBackLimitStopsWithoutMovingAndAForwardStepResetsIt)
{
    Start();
    for (const char* tag : {"A1", "A2"}) {
        ASSERT_EQ(Next().tag, tag);
        Answer("x");
    }
    EXPECT_EQ(Next().type, 2u);
    ASSERT_EQ(Next().tag, "B1");
    Answer("x");
    ASSERT_EQ(Next().tag, "B2");
    // With a limit of 2 the first Back counts to 1 and moves from "B2" to "B1". The second reaches
    // 2, reports 1, stays where it is and sets the count back to 0. So the third counts as the
    // first again and moves on to "A2", and the fourth reports 1 once more.
    pcm->SetBackLimit(true, 2);
    EXPECT_EQ(Back(), 0);
    EXPECT_EQ(Tag(*pcm), "B1");
    EXPECT_EQ(Back(), 1) << "the second back reaches the limit";
    EXPECT_EQ(Tag(*pcm), "B1") << "without moving";
    EXPECT_EQ(Back(), 0) << "the count started again";
    EXPECT_EQ(Tag(*pcm), "A2");
    EXPECT_EQ(Back(), 1);
    Answer("x");
    EXPECT_EQ(Next().type, 2u);
    EXPECT_EQ(Back(), 0) << "a forward step reset the count";
}

TEST_F(StepTest, SavingTheSameDialogTwiceLeavesOneState)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    zinStage* stage = pcm->CurrentStage();
    zpError e(0);
    // The step to "A1" has already saved its state. Saving again at the same dialog finds an equal
    // last state and adds none, so the count stays 1 and the index 0; otherwise Back would show
    // the same dialog twice.
    stage->SaveNextState(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(stage->StateCount(), 1);
    EXPECT_EQ(stage->GetCurrentDialogStateIndex(), 0);
}

TEST_F(StepTest, DeletingATopicDropsItsStatesAndItsRestart)
{
    Start({"T2"});
    ASSERT_EQ(Next().tag, "B1");
    Answer("x");
    ASSERT_EQ(Next().tag, "B2");
    // The cast needs no check, since Start fills the sequence with topic stages and nothing else.
    auto* stage = static_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_EQ(stage->StateCount(), 2);

    zpError e(0);
    zinInterviewItem* t1 = Item("T1");
    // A state goes when its topic is the given item or lies below it. T1 is a sibling of T2, so
    // both states stay; the root is above T2, so both go and the index falls to -1, which stands
    // for no current state.
    stage->RemoveDialogStatesOfItem(e, t1);
    EXPECT_EQ(stage->StateCount(), 2) << "states of another topic stay";
    stage->RemoveDialogStatesOfItem(e, manager->GetRootItem());
    EXPECT_EQ(stage->StateCount(), 0) << "states inside a sub-topic go";
    EXPECT_EQ(stage->GetCurrentDialogStateIndex(), -1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}


TEST_F(StepTest, InAnOutlineDeletingAnotherTopicKeepsTheStatesOfThisOne)
{
    // Must come before Start, as it replaces the process control that Start fills.
    UseOutline();
    Start({"T2"});
    ASSERT_EQ(Next().tag, "B1");
    Answer("x");
    ASSERT_EQ(Next().tag, "B2");
    auto* stage = static_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_EQ(stage->StateCount(), 2);
    zpError e(0);
    stage->RemoveDialogStatesOfItem(e, Item("T1"));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(stage->StateCount(), 2) << "T2 stands in the outline: its states are reachable";
    zosOMStream file(e, 4096, zosStream::kText | zosStream::kOutput);
    // Writing the states checks them too and may drop some, so the count is compared once more
    // after the write.
    stage->WriteBackStates(e, file);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(stage->StateCount(), 2) << "and none is dropped when they are written";
}

TEST_F(StepTest, ARowDeletionQuestionStartsAtTheRowsField)
{
    zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
    zpError e(0);
    const uint16_t rowa = w3->GetFieldNumber(e, zctFormID("ROWA"));
    // ROWA is W3's field 3 and the column of table T1. The script deletes row 2 of that table, so
    // the value is put at index 2 and the question must start at exactly that field and index.
    fvtest::FormMLWorld::Set(w3, rowa, 2, fvtest::FormMLWorld::Text(7, "two"), 1);
    Start({"RowDeleter"});
    // The deletion is the topic's first statement, so the question is already the answer to the
    // first step. It is shown by a nested run, and the title and start field read through the
    // outer process control are the nested dialog's.
    const Step asked = Next();
    ASSERT_EQ(asked.type, 1u);
    ASSERT_EQ(Title(*pcm), "Delete Confirmation");
    const zccFormFieldAddress* start = pcm->CurrentDialog()->GetStartField();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetFieldID(), zctFormID("ROWA")) << start->GetText().GetText();
    EXPECT_EQ(start->GetIndex(), 2);
}

TEST_F(StepTest, EndingANestedRunTakesBackTheManagersOfItsWholeChain)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    zpError e(0);
    // Builds a chain of three: the outer process control, this one, and a third nested inside it.
    auto* nested = new zinProcessControl(e, set);
    pcm->StartNestedPCM(nested, zpString(), 1, 0);
    nested->StartNestedPCM(new zinProcessControl(e, set), zpString(), 1, 0);
    // Called on the middle run after the innermost one was attached, so the managers pass straight
    // down to the end of the chain.
    nested->TakeItemManagersFrom(*pcm, true);
    ASSERT_EQ(manager->GetPCM(), nested->GetNestedPCM()) << "the innermost run holds the manager";
    EXPECT_TRUE(pcm->IsOtherNestedRunRunning());
    // Ended from the outermost, the whole chain goes and the managers return to the outer process
    // control in one go. The nested pointer must not be used after this.
    pcm->EndNestedPCM(e, false);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(manager->GetPCM(), pcm.get());
    EXPECT_EQ(pcm->FindItemManager(1), manager.get());
}

TEST_F(StepTest, TheReviewFlagTheLatestTopicManagerAndTheLastTopic)
{
    EXPECT_EQ(pcm->GetLatestTopicStageItemManager(), nullptr) << "no stages";
    Start({"T1", "T2"});
    ASSERT_EQ(Next().tag, "A1");
    EXPECT_EQ(pcm->GetLatestTopicStageItemManager(), manager.get());
    EXPECT_EQ(pcm->GetLastTopicID(), "T1");
    // The last topic follows the stages by itself, "T1" here, until a caller sets a name of its
    // own.
    pcm->SetLastTopicID("Elsewhere");
    EXPECT_EQ(pcm->GetLastTopicID(), "Elsewhere");
    zpError e(0);
    pcm->StartNestedPCM(new zinProcessControl(e, set), zpString(), 1, 0);
    EXPECT_TRUE(pcm->IsOtherNestedRunRunning());
    EXPECT_FALSE(pcm->IsMiniReviewRunning());
    // The flag decides how a nested run is counted: with it the run is the mini review, without it
    // some other nested run, and one answer excludes the other. Ending the run clears the flag, so
    // a later nested run is not taken for a review.
    pcm->SetMiniReviewRunning(true);
    EXPECT_TRUE(pcm->IsMiniReviewRunning());
    EXPECT_FALSE(pcm->IsOtherNestedRunRunning());
    pcm->EndNestedPCM(e, false);
    EXPECT_FALSE(pcm->IsMiniReviewRunning()) << "cleared when the run ends";
}

TEST_F(StepTest, AStepOnAStageNotAtADialogLeavesLocalOneAlone)
{
    Start();
    zpError e(0);
    zpcGenericValue keep;
    keep.SetText(e, "keep", 1);
    // Local 1 is "ans", where the answer to a T1 dialog is stored. Before the first dialog there
    // is none to answer, so the first step must leave the local alone and "keep" stays. Once "A1"
    // is shown, the next step does store the answer there and "Dana" replaces it.
    pcm->SetLocal(e, 1, keep, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    Answer("ignored");
    ASSERT_EQ(Next().tag, "A1");
    EXPECT_EQ(Local(*pcm, 1), "keep");
    Answer("Dana");
    ASSERT_EQ(Next().tag, "A2");
    EXPECT_EQ(Local(*pcm, 1), "Dana");
}

TEST_F(StepTest, HostStepsAndGoingBackAfterThem)
{
    Start({"Nop", "Host"});
    // "Nop" runs through without a step, so each of these comes from "Host". Going back stays
    // possible after the key values, the upgrade and the plain import, but not after the import to
    // a target, although both imports report step 4.
    const struct {
        uint32_t step;
        bool canGoBack;
    } expected[] = {{6, true}, {5, true}, {4, true}, {4, false}};
    for (const auto& c : expected) {
        const Step s = Next();
        EXPECT_EQ(s.type, c.step);
        EXPECT_EQ(pcm->CanGoBack(), c.canGoBack) << "after step " << c.step << " kind " << pcm->GetStatementKind();
    }
    EXPECT_EQ(pcm->GetUpgradeCode(), 7);
    // The key values are "a=1; key = two;b=3". "KEY" finds "two", so case doesn't matter and the
    // spaces around key and value are cut off. A key that isn't there gives false and also empties
    // the value, so the "3" of the look-up before doesn't stay behind.
    std::string value = "old";
    EXPECT_TRUE(pcm->GetKeyValue("KEY", value));
    EXPECT_EQ(value, "two");
    EXPECT_TRUE(pcm->GetKeyValue("b", value));
    EXPECT_EQ(value, "3");
    EXPECT_FALSE(pcm->GetKeyValue("c", value));
    EXPECT_EQ(value, "");
    // The same look-up as the generic button's: every "=" ends a key.
    zpString pairs;
    // In "a=b=c" the text after the first "=" is taken as the next key, not as the value of "a".
    // So "a" is not found and "b" gives "c".
    pairs.Assign("a=b=c");
    pcm->SetKeyValueText(pairs);
    EXPECT_FALSE(pcm->GetKeyValue("a", value));
    EXPECT_TRUE(pcm->GetKeyValue("b", value));
    EXPECT_EQ(value, "c");
    EXPECT_TRUE(pcm->IsImportToTarget());
    const Step last = Next();
    EXPECT_EQ(last.type, 7u);
    EXPECT_EQ(last.finished, 1);
}

TEST_F(StepTest, StatusValuesReachTheTopFrameBelowEightOnly)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    zpError e(0);
    // Read before the call, so the test doesn't depend on what "seen" holds at this point. A
    // status of 8 must leave that value; 4 puts a fixed text into local 2 of the topic that is
    // running.
    const std::string before = Local(*pcm, 2);
    pcm->SetStatusVars(e, 8, Text("x"));
    EXPECT_EQ(Local(*pcm, 2), before) << "8 changes nothing";
    pcm->SetStatusVars(e, 4, Text("detail"));
    EXPECT_EQ(Local(*pcm, 2), "LOOKUP FAILED");
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(StepTest, AnEmptySequenceAndAMissingStage)
{
    // An empty sequence is refused with 1104 and leaves no stage. Asking for the current stage
    // then gives null and 1123, with the length of the stage list and the form set in the message,
    // and rebuilding the dialog gives 1115. Each call has its own error object, so one code can't
    // cover another.
    const zpError empty = pcm->StartQASequence(new zinQASequence);
    EXPECT_EQ(empty.GetCode(), 1104);
    zpError e(0);
    EXPECT_EQ(pcm->CurrentStage(e), nullptr);
    EXPECT_EQ(e.GetCode(), 1123);
    EXPECT_NE(Printed(e).find("The length of the stage list is: 0"), std::string::npos) << Printed(e);
    EXPECT_NE(Printed(e).find(". The formset ID is: "), std::string::npos) << Printed(e);
    zpError rebuilt(0);
    pcm->RebuildCurrentDialog(rebuilt);
    EXPECT_EQ(rebuilt.GetCode(), 1115);
}

TEST_F(StepTest, ADeletionQuestionRunsNestedAndOnlyYesDeletes)
{
    // The answer is compared to the letter: "Yes" deletes, while "No" and even "yes" keep the
    // form. Anything but the exact button text counts as a refusal.
    const struct {
        const char* answer;
        size_t formsLeft;
    } cases[] = {{"Yes", 0}, {"No", 1}, {"yes", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The new process control is made and takes the manager before the old one is destroyed by
        // the assignment.
        pcm = NewPCM();
        // The "Yes" case leaves no W3 and the "No" case leaves one, so a form is added only when
        // it is missing. Each case thus starts with exactly one.
        if (set->GetFormsByFormID(zctFormID("W3")).empty())
            fvtest::FormMLWorld::AddForm(set, "W3", 0);
        Start({"Deleter"});
        const Step asked = Next();
        EXPECT_EQ(asked.type, 1u);
        EXPECT_EQ(asked.finished, 0);
        ASSERT_NE(pcm->GetNestedPCM(), nullptr);
        EXPECT_EQ(Title(*pcm), "Delete Confirmation") << "the question is the nested dialog";
        EXPECT_EQ(manager->GetPCM(), pcm->GetNestedPCM()) << "the question has the item managers";
        ASSERT_NE(pcm->CurrentDialog(), nullptr);
        EXPECT_EQ(pcm->CurrentDialog()->GetControlCount(), 5) << "question, spacer, list, Yes and No";
        EXPECT_EQ(set->GetFormsByFormID(zctFormID("W3")).size(), 1u) << "nothing deleted before the answer";
        // The answer goes to the nested question. The next step ends the nested run, gives the
        // managers back, deletes or keeps the form and runs the topic on to its savefile, all in
        // one call.
        Answer(c.answer);
        const Step after = Next();
        EXPECT_EQ(after.type, 2u) << "the topic goes on to its save step";
        EXPECT_EQ(pcm->GetNestedPCM(), nullptr);
        EXPECT_EQ(manager->GetPCM(), pcm.get()) << "and gives them back";
        EXPECT_EQ(set->GetFormsByFormID(zctFormID("W3")).size(), c.formsLeft);
    }
}

// A stage that records what reaches it.
class RecordingStage : public zinStarterStage {
public:
    // Records the number and index it is given and drops the value; the tests ask only where a
    // call arrived.
    void SetLocal(zpError&, uint16_t number, const zpcGenericValue&, uint16_t index) override
    {
        seen.push_back({number, index});
    }
    std::vector<std::pair<uint16_t, uint16_t>> seen;
};

TEST_F(StepTest, WhileANestedOneRunsItTakesTheStepsAnswersAndLocals)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    zpError e(0);
    auto* recording = new RecordingStage;
    // The starter stage shows one dialog, and this title is how the test recognises it.
    recording->SetTitle(Text("Nested"));
    auto* sequence = new zinQASequence;
    sequence->AddStage(recording);
    pcm->SetUpgradeCode(3);
    auto* stage = dynamic_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_NE(stage, nullptr);
    uint16_t suspended = 0;
    // The return value tells whether the nested run is still waiting, the last argument whether it
    // showed a dialog. Here both are 1. A run that showed a dialog and is already over gives 0 and
    // 1, and one that showed nothing gives 0 and 0.
    EXPECT_EQ(stage->GetEngine().RunQASequenceNested(e, sequence, suspended), 1) << Printed(e);
    EXPECT_EQ(suspended, 1);
    zinProcessControl* nested = pcm->GetNestedPCM();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(Title(*pcm), "Nested") << "its first dialog is taken at once";
    EXPECT_EQ(manager->GetPCM(), nested) << "the nested run has the item managers";
    EXPECT_EQ(nested->GetUpgradeCode(), 3) << "the nested one starts with the outer values";
    // Set on the nested run alone. The outer process control must take both values over when the
    // run ends, in place of the 3 it handed in.
    nested->SetKeyValueText(Text("k=inner"));
    nested->SetUpgradeCode(9);

    zpcGenericValue value;
    value.SetText(e, "v", 1);
    // Called on the outer process control with index 5, yet the nested run's stage gets the call:
    // local 4, index 0.
    pcm->SetLocal(e, 4, value, 5);
    ASSERT_EQ(recording->seen.size(), 1u);
    EXPECT_EQ(recording->seen[0], std::make_pair(uint16_t(4), uint16_t(0))) << "element 0 whatever was given";

    // Writing folds the nested one back for the write and leaves it running.
    Bytes bytes = Saved(*pcm);
    const std::string text(bytes.begin(), bytes.end());
    // Eight characters, line breaks included: "0" and a break, "52" and a break, "1" and a break,
    // and a byte of 1. They are the outer interview's data, and the next two checks make sure that
    // the nested run and its hold on the manager are unchanged by the write.
    EXPECT_EQ(text.substr(0, 8), "0\n52\n1\n\x01") << "stored as at the outer dialog";
    EXPECT_EQ(pcm->GetNestedPCM(), nested);
    EXPECT_EQ(manager->GetPCM(), nested);
    zpString ip;
    EXPECT_TRUE(pcm->GetIPString(ip).IsOK());
    EXPECT_EQ(std::string(ip.GetText()).substr(0, 20), "N/A - Starter Stage\n") << ip.GetText();

    Answer("done");
    // One step does it all: the nested run takes the answer and finishes, its values and managers
    // go back, and T1 continues to "A2". The host doesn't see the end of the nested run as a step
    // of its own.
    const Step back = Next();
    EXPECT_EQ(pcm->GetNestedPCM(), nullptr) << "finished, it ended";
    EXPECT_EQ(manager->GetPCM(), pcm.get());
    EXPECT_EQ(pcm->GetUpgradeCode(), 9) << "taken over when it ends";
    EXPECT_EQ(pcm->GetKeyValueText(), "k=inner");
    EXPECT_EQ(back.type, 1u);
    EXPECT_EQ(back.tag, "A2") << "the outer topic goes on after its dialog";
}

// A stage that shows nothing: the sequence is over at its first step.
class SilentStage : public RecordingStage {
public:
    uint32_t Step(zpError&, zpString, uint8_t& status) override
    {
        status = 0;
        return 2;
    }
};

// A stage whose first step shows a dialog of a run of its own that is already finished.
class FinishedAtOnceStage : public RecordingStage {
public:
    uint32_t Step(zpError& rError, zpString, uint8_t& status) override
    {
        // The step needs a full process control to start a run on; without one it returns 3 and
        // leaves the status alone.
        auto* owner = dynamic_cast<zinProcessControl*>(GetPCM());
        if (!owner)
            return 3;
        // The last argument is 1 here, where the tests' other calls pass 0. It marks the new run
        // as already finished, although this step goes on to report a dialog by returning 1.
        owner->StartNestedPCM(new zinProcessControl(rError, nullptr), zpString(), 1, 1);
        status = 52;
        return 1;
    }
};

TEST_F(StepTest, ANestedRunFinishedByItsFirstStepEndsAtOnce)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    auto* stage = dynamic_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_NE(stage, nullptr);
    auto* sequence = new zinQASequence;
    sequence->AddStage(new FinishedAtOnceStage);
    zpError e(0);
    uint16_t suspended = 0;
    // The result is 0 because nothing is left to wait for, while suspended is 1 because a dialog
    // was reported. A caller has to look at both, or it would wait for an answer to a run that is
    // gone.
    EXPECT_EQ(stage->GetEngine().RunQASequenceNested(e, sequence, suspended), 0) << Printed(e);
    EXPECT_EQ(suspended, 1) << "it did show a dialog";
    EXPECT_EQ(pcm->GetNestedPCM(), nullptr) << "ended at once";
    EXPECT_EQ(manager->GetPCM(), pcm.get());
    Answer("Dana");
    EXPECT_EQ(Next().tag, "A2") << "the topic goes on after its dialog";
    EXPECT_EQ(Title(*pcm), "Dana");
}

TEST_F(StepTest, ANestedSequenceThatShowsNothingLeavesTheTopicRunning)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    auto* stage = dynamic_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_NE(stage, nullptr);
    // Taken before the nested sequence, to show that a run without a dialog leaves the outer topic
    // at the same statement. Otherwise the next answer would resume T1 at the wrong place.
    const uint32_t at = stage->GetEngine().GetStatementOffset();
    auto* sequence = new zinQASequence;
    sequence->AddStage(new SilentStage);
    zpError e(0);
    // Starts at 9, so that the 0 checked below must have been written by the call.
    uint16_t suspended = 9;
    EXPECT_EQ(stage->GetEngine().RunQASequenceNested(e, sequence, suspended), 0) << Printed(e);
    EXPECT_EQ(suspended, 0);
    EXPECT_EQ(pcm->GetNestedPCM(), nullptr);
    EXPECT_EQ(manager->GetPCM(), pcm.get()) << "the managers came back";
    EXPECT_EQ(stage->GetEngine().GetStatementOffset(), at) << "the topic resumes where it was";
    Answer("Dana");
    EXPECT_EQ(Next().tag, "A2");
    EXPECT_EQ(Title(*pcm), "Dana");
}

TEST_F(StepTest, TheWrittenStateResumesAtTheSameDialogWithItsAnswersAndHistory)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    Answer("Dana");
    ASSERT_EQ(Next().tag, "A2");
    Bytes bytes = Saved(*pcm);
    zpError e(0);
    zosOMStream states(e, 4096, zosStream::kText | zosStream::kOutput);
    // Two streams make up the state: Write stores the stages, the position and the locals,
    // WriteStageStates the history of dialogs and answers. They are read back in the same order,
    // because the history needs the stages to go into.
    pcm->WriteStageStates(e, states);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    Bytes stateBytes = BytesOf(states);
    // The old process control goes before the new one is made, so the manager is free when NewPCM
    // hands it over.
    pcm.reset();

    auto fresh = NewPCM();
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kText | zosStream::kInput);
    EXPECT_TRUE(fresh->Read(e, in));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(fresh->GetStageCount(), 3);
    EXPECT_EQ(Tag(*fresh), "A2");
    EXPECT_EQ(Title(*fresh), "Dana");
    EXPECT_EQ(Local(*fresh, 1), "Dana");
    zosIMStream inStates(stateBytes.data(), uint32_t(stateBytes.size()), zosStream::kText | zosStream::kInput);
    EXPECT_TRUE(fresh->ReadStageStates(e, inStates));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(fresh->CurrentStage()->StateCount(), 2);
    // Going back needs the history and not just the position. From "A2" it reaches "A1" with the
    // answer "Dana" as its default, and giving that answer again leads to "A2" and on to the save
    // step, so the restored topic still runs.
    uint16_t atStart = 9;
    EXPECT_TRUE(fresh->DoBack(atStart).IsOK());
    EXPECT_EQ(Tag(*fresh), "A1") << "the history came back";
    zpString answer;
    fresh->GetUserAnswer(answer);
    EXPECT_STREQ(answer.GetText(), "Dana");
    Answer("Dana", fresh.get());
    EXPECT_EQ(Next(*fresh).tag, "A2");
    Answer("x", fresh.get());
    EXPECT_EQ(Next(*fresh).type, 2u);
}

TEST_F(StepTest, AStageOfAnUnknownClassFails523AndKeepsTheStagesRead)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    Bytes bytes = Saved(*pcm);
    std::string text(bytes.begin(), bytes.end());
    // Looks for the second "1402" line, which belongs to the second stage. If there were none at
    // all, the inner search would give npos, npos + 1 wraps to 0, and the outer search would fail
    // as well, which the next line catches.
    const size_t second = text.find("1402\n", text.find("1402\n") + 1);
    ASSERT_NE(second, std::string::npos);
    // The replacement has the same five characters, so nothing after it moves and the class number
    // is the one thing that differs. The first stage was complete before the failure and stays,
    // hence a count of 1.
    text.replace(second, 5, "1400\n");
    auto fresh = NewPCM();
    zpError e(0);
    Bytes raw(text.begin(), text.end());
    zosIMStream in(raw.data(), uint32_t(raw.size()),
                   zosStream::kText | zosStream::kInput);
    EXPECT_FALSE(fresh->Read(e, in));
    EXPECT_EQ(e.GetCode(), 523);
    EXPECT_EQ(fresh->GetStageCount(), 1);
}

TEST_F(StepTest, AStageWithoutAddressWritesPresenceZero)
{
    zpError e(0);
    zinTopicStage stage(e, set, nullptr, 0);
    zosOMStream file(e, 1024, zosStream::kText | zosStream::kOutput);
    stage.Write(e, file);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    Bytes bytes = BytesOf(file);
    const std::string text(bytes.begin(), bytes.end());
    // The length 6 must be given: the text holds zero bytes, and a string made from the bare
    // literal would end at the first of them, after two characters.
    EXPECT_EQ(text.substr(0, 6), std::string("0\n\0\n\0\n", 6));
    zinTopicStage back;
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kText | zosStream::kInput);
    EXPECT_TRUE(back.Read(e, set, in));
    EXPECT_EQ(back.GetTopicAddress(), nullptr);
    // A stage without an address can't restart. That is a plain false, not an error, so a caller
    // has to look at the result and not just at e.
    EXPECT_FALSE(back.ResetDialogStateIndex(e)) << "nothing to run";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(StepTest, AStageWhoseTopicIsGoneDoesNotRestart)
{
    zpError e(0);
    auto* address = new zinTopicAddress;
    address->SetName("Nowhere");
    // The address has the manager's own kind code, so the topic name is the one part that matches
    // nothing. The outcome is false without an error, the same as for a stage that has no address.
    address->SetKind(uint16_t(manager->GetKindCode()));
    zinTopicStage stage(e, set, address, 1);
    // This stage is in no sequence, so it has to be told its process control by hand.
    stage.SetPCM(pcm.get());
    EXPECT_FALSE(stage.ResetDialogStateIndex(e));
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// ---- the history rules, over a stage of plain states ----

// Reads fail for the answer "bad".
class PlainState : public zinDialogState {
public:
    explicit PlainState(zpError& e) : zinDialogState(e) {}
    void Reset() override {}
    bool Read(zpError& e, zosStream& stream) override
    {
        // The base read comes first, since it is what fills in the answer. The refusal that
        // follows sets no error, so it tests a state that can't be used and not a broken stream.
        if (!zinDialogState::Read(e, stream))
            return false;
        zpString answer;
        GetAnswer(answer);
        return std::string(answer.GetText()) != "bad";
    }
};

// The least a stage needs to hold a history: nothing is shown and no topic runs. Two settings
// steer it: sameDialogs makes all states count as one dialog, and failing names the state whose
// restore reports 1106.
class PlainStage : public zinStage {
public:
    uint32_t Step(zpError&, zpString, uint8_t&) override { return 2; }
    zinDialogInfo* CurrentDialog() override { return nullptr; }
    bool SkipNextStage() override { return false; }
    bool RebuildCurrentDialog(zpError&, bool) override { return false; }
    zpError GetIPString(zpString&) override { return zpError(0); }
    zccValue* GetLocal(zpError&, uint16_t, uint16_t&, uint16_t) override { return nullptr; }
    void SetLocal(zpError&, uint16_t, const zpcGenericValue&, uint16_t) override {}
    zinTopicAddress* GetTopicRefVar(zpError&, uint16_t, uint16_t) override { return nullptr; }
    // The reference is handed over with the call, so even a stage that has no use for it must
    // delete it.
    void SetTopicRefVar(zpError&, uint16_t, zinTopicAddress* r, uint16_t) override { delete r; }
    zinInterviewItem* GetCurrentItem() override { return nullptr; }
    zinDialogState* CreateDialogState(zpError& e, bool) override { return new PlainState(e); }
    bool MatchesCurrentDialog(const zinDialogState*) override { return true; }
    bool IsSameDialog(const zinDialogState*, const zinDialogState*) override { return sameDialogs; }
    void RestoreDialogState(zpError& e, zinDialogState* state) override
    {
        if (state == failing)
            e = zpError(1106);
    }
    bool sameDialogs = false;
    // Compared by address and not owned; set it again when another state is to fail.
    zinDialogState* failing = nullptr;
};

// Builds the stored form of a history: the index and the count on a line each, then for each
// answer its length, a line break and the text with no break after it. Index 1 with "a" and "b"
// gives "1\n2\n1\na1\nb".
std::string StatesText(int16_t index, const std::vector<const char*>& answers)
{
    std::string text = std::to_string(index) + "\n" + std::to_string(answers.size()) + "\n";
    for (const char* a : answers)
        text += std::to_string(std::string(a).size()) + "\n" + a;
    return text;
}

TEST(StageHistory, ReadBackStates)
{
    // A state that can't be read is dropped and the index is pulled back into what is left: with
    // index 2 and "a", "b", "bad", two states remain and the index becomes 1. If none of the
    // stored states can be used, the count is 0, the index -1 and the result false. A history
    // stored empty gives the same numbers but counts as a success.
    const struct {
        int16_t index;
        std::vector<const char*> answers;
        uint16_t count;
        int16_t indexAfter;
        bool result;
    } cases[] = {{2, {"a", "b", "bad"}, 2, 1, true},
                 {1, {"bad", "bad"}, 0, -1, false},
                 {-1, {}, 0, -1, true},
                 {1, {"a", "b"}, 2, 1, true}};
    for (const auto& c : cases) {
        PlainStage stage;
        const std::string text = StatesText(c.index, c.answers);
        Bytes raw(text.begin(), text.end());
    zosIMStream in(raw.data(), uint32_t(raw.size()),
                       zosStream::kText | zosStream::kInput);
        zpError e(0);
        EXPECT_EQ(stage.ReadBackStates(e, in), c.result) << text;
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(stage.StateCount(), c.count) << text;
        EXPECT_EQ(stage.GetCurrentDialogStateIndex(), c.indexAfter) << text;
    }
}

TEST(StageHistory, ANewStageAndItsAnswers)
{
    PlainStage stage;
    EXPECT_EQ(stage.GetCurrentDialogStateIndex(), -1);
    zpString out;
    out.Assign("unchanged");
    stage.GetDefaultAnswer(out);
    // With no state there is no answer to offer, and the caller's text stays.
    EXPECT_STREQ(out.GetText(), "unchanged");
    EXPECT_TRUE(stage.SetDefaultAnswer(Text("a"))) << "nothing recorded";
    EXPECT_EQ(stage.StateCount(), 0);
    // Neither call may fail or change anything when the history is empty.
    stage.DestroyFollowingDialogStates();
    stage.ClearFollowingDialogStates();

    zpError e(0);
    stage.SaveNextState(e);
    EXPECT_EQ(stage.GetCurrentDialogStateIndex(), 0);
    // True means that the answer differs from the recorded one, so the dialogs after it no longer
    // fit. A first answer and a repeated one give false. With no state at all the result is true,
    // as nothing shows that the answer is the same.
    EXPECT_FALSE(stage.SetDefaultAnswer(Text("a"))) << "a first answer";
    EXPECT_FALSE(stage.SetDefaultAnswer(Text("a"))) << "the same answer";
    EXPECT_TRUE(stage.SetDefaultAnswer(Text("b")));
    stage.GetDefaultAnswer(out);
    EXPECT_STREQ(out.GetText(), "b");
    // Dropping the one state moves the index from 0 to -1 along with the count.
    stage.DestroyFirstDialogState();
    EXPECT_EQ(stage.GetCurrentDialogStateIndex(), -1);
    EXPECT_EQ(stage.StateCount(), 0);
}

TEST(StageHistory, RepeatsCollapseAndBackSkipsStatesThatNoLongerApply)
{
    PlainStage stage;
    zpError e(0);
    stage.SaveNextState(e);
    stage.SaveNextState(e);
    stage.SaveNextState(e);
    // sameDialogs is false here, so three saves make three states, with the index at 2.
    EXPECT_EQ(stage.StateCount(), 3);
    // Going back from index 2 tries state 1, which fails with 1106; that error means that the
    // state no longer applies, so the walk goes on and stops at 0. When state 0 fails too, there
    // is nothing left to try and the index ends at -1, again without an error for the caller.
    stage.failing = stage.GetDialogState(1);
    stage.RestorePreviousState(e);
    EXPECT_TRUE(e.IsOK()) << "1106 is consumed";
    EXPECT_EQ(stage.GetCurrentDialogStateIndex(), 0) << "past the state that failed";
    stage.failing = stage.GetDialogState(0);
    stage.RestoreCurrentState(e);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(stage.GetCurrentDialogStateIndex(), -1) << "down to -1, no error left";

    PlainStage same;
    same.sameDialogs = true;
    same.SaveNextState(e);
    same.SaveNextState(e);
    EXPECT_EQ(same.StateCount(), 1);
    EXPECT_EQ(same.GetCurrentDialogStateIndex(), 0);
}

TEST(DialogStates, AnswersAndTheirLine)
{
    zpError e(0);
    zinStarterDialogState state(e);
    zpString out;
    out.Assign("x");
    // An unanswered state gives an empty text and overwrites the "x", unlike a stage without
    // states, which leaves the caller's text alone.
    state.GetAnswer(out);
    EXPECT_STREQ(out.GetText(), "");
    EXPECT_FALSE(state.IsAnswered());
    zosOMStream file(e, 256, zosStream::kText | zosStream::kOutput);
    state.Write(e, file);
    Bytes bytes = BytesOf(file);
    // A state without an answer is stored as a fixed marker of 22 characters after its length.
    // Reading the marker back clears the "was" set before, so it doesn't turn into an answer.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "22\nANSWER_NOT_INITIALIZED");
    zinStarterDialogState back(e);
    back.SetAnswer(Text("was"));
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kText | zosStream::kInput);
    EXPECT_TRUE(back.Read(e, in));
    EXPECT_FALSE(back.IsAnswered());
    back.SetAnswer(Text("Yes"));
    EXPECT_TRUE(back.IsAnswered());
    back.GetAnswer(out);
    EXPECT_STREQ(out.GetText(), "Yes");
    // The setter returns the old value. The 1 asked for is raised to 3, which the second call
    // reveals while it puts the old value back. The setting is static and so shared by all process
    // controls: without that second call, later tests would run with the small limit.
    const uint16_t before = zinProcessControl::SetMaxDialogStates(1);
    EXPECT_EQ(zinProcessControl::SetMaxDialogStates(before), 3) << "never below 3";
}


TEST_F(StepTest, SwitchingTheSequenceMovesTheCurrentStageToAnotherTopic)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    auto* sequence = new zinQASequence;
    // The switch gives the current stage another topic and adds no stage, so the count stays 3.
    // The statement kind is 0 until the next step runs something in the new topic.
    sequence->AddStage(Stage("T2"));
    ASSERT_TRUE(pcm->SwitchQASequence(sequence).IsOK());
    EXPECT_EQ(pcm->GetStatementKind(), 0u);
    EXPECT_EQ(pcm->GetStageCount(), 3) << "the stage list stays";
    EXPECT_EQ(Next().tag, "B1");
}

TEST_F(StepTest, SwitchingToATopicOnAFormMadeOnTheInterviewsOwnKeepsThatForm)
{
    zinInterviewItem* employee = StartWithOneEmployee();
    ASSERT_NE(employee, nullptr);
    zpError e(0);
    // Lists the copy as made by the interview itself. Such a form is removed when it is empty and
    // not in use, so the switch has to mark it as used by the topic it enters; otherwise the topic
    // would lose the form it stands on.
    pcm->AddAutoCreatedForm(e, *employee->GetContextAddress());
    SwitchTo(employee);
    EXPECT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 1u) << "the empty form is in use";
    EXPECT_EQ(Next().tag, "E");
}

TEST_F(StepTest, SwitchingIntoTheItemLeftForDeletionKeepsIt)
{
    zinInterviewItem* employee = StartWithOneEmployee();
    ASSERT_NE(employee, nullptr);
    auto* current = static_cast<zinTopicStage*>(pcm->CurrentStage());
    // Leaving a topic normally deletes the item noted here. When the target is that very item, the
    // switch has to clear the note and not carry it out, or the interview would run on a deleted
    // item. The stage object survives the switch, which is why it can be asked again below.
    current->GetEngine().SetItemPendingDeletion(employee);
    SwitchTo(employee);
    EXPECT_EQ(current->GetEngine().GetItemPendingDeletion(), nullptr);
    std::vector<zinInterviewItem*> copies;
    zpError e(0);
    manager->CollectItemsByTopicAddress(e, "Emp", copies);
    EXPECT_EQ(copies.size(), 1u) << "the item the interview now runs was not deleted";
    EXPECT_EQ(Next().tag, "E");
}

TEST_F(StepTest, ActivatingAFrameMarksItsTopicsFormInUse)
{
    zinInterviewItem* employee = StartWithOneEmployee();
    ASSERT_NE(employee, nullptr);
    zpError e(0);
    pcm->AddAutoCreatedForm(e, *employee->GetContextAddress());
    zinEngine& engine = static_cast<zinTopicStage*>(pcm->CurrentStage())->GetEngine();
    // The running frame is kept so that it can be put back. The qualified call takes the base
    // engine's version of GetFrame, which returns the plain frame.
    zpcActivationFrame* running = engine.zpcEngine::GetFrame();
    zinActivationFrame frame(manager.get());
    zinRoutineIP ip;
    ip.SetTopicItem(employee);
    frame.SetRoutineIP(ip);
    ASSERT_TRUE(engine.ActivateFrame(&frame).IsOK());
    EXPECT_EQ(engine.zpcEngine::GetFrame(), &frame);
    // The form is empty and listed as made by the interview, so it would go if activating the
    // frame had not marked it as used. Both the form and its entry in the list stay.
    pcm->DeleteAutoCreatedForms(e);
    EXPECT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 1u) << "the frame's form is in use";
    EXPECT_EQ(pcm->GetAutoCreatedFormCount(), 1);
    // The frame above is a local variable. The engine must be back on its own frame before the
    // test ends, or it would keep a pointer to an object that is gone.
    ASSERT_TRUE(engine.ActivateFrame(static_cast<zinActivationFrame*>(running)).IsOK());
}

TEST_F(StepTest, AfterAHostStepOnALaterStageTheWalkBackStopsAtTheStart)
{
    Start({"Nop", "Host"});
    ASSERT_EQ(Next().type, 6u);
    ASSERT_TRUE(pcm->CanGoBack());
    // "Nop" never showed a dialog and "Host" has just made a host step, so the walk back passes
    // both without finding a state. It ends at stage 0 and reports 1, although CanGoBack was true
    // before.
    EXPECT_EQ(Back(), 1) << "no stage holds a dialog";
    EXPECT_EQ(pcm->GetCurrentStageIndex(), 0);
}

TEST_F(StepTest, FormsMadeOnTheInterviewsOwn)
{
    const struct {
        uint16_t inUse;
        bool withData;
        bool childData;  // only a child form holds data
        size_t formsLeft;
        uint16_t entriesLeft;
    } cases[] = {{1, false, false, 1, 1}, {0, false, false, 0, 0}, {0, false, true, 1, 0}, {0, true, false, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inUse << c.withData << c.childData);
        pcm = NewPCM();
        // Uses the W3 left by the case before and adds one if the last clean-up deleted it.
        zccForm* form = zccValueForm::DynamicCast(set->FindFormByFormID(zctFormID("W3")));
        if (!form)
            form = fvtest::FormMLWorld::AddForm(set, "W3", 0);
        ASSERT_NE(form, nullptr);
        if (c.withData)
            fvtest::FormMLWorld::Set(form, 1, 0, fvtest::FormMLWorld::Text(7, "12-3456789"), 1);
        if (c.childData) {
            zpError made(0);
            zccForm* kid = form->CreateChildForm(made, zctFormID("KID"), 1, 0, 0,
                                                 set->GetFormSetTemplate()->FindForm(zctFormID("KID")), 0);
            ASSERT_TRUE(made.IsOK()) << Printed(made);
            ASSERT_NE(kid, nullptr);
            fvtest::FormMLWorld::Set(kid, 1, 0, fvtest::FormMLWorld::Text(7, "kept"), 1);
        }
        zpError e(0);
        pcm->AddAutoCreatedForm(e, zccFormAddress(e, form));
        // A null form matches no entry and gives false; it doesn't mark the W3 entry by accident.
        EXPECT_FALSE(pcm->MarkAutoCreatedForm(e, nullptr, 1)) << "no entry for another form";
        EXPECT_TRUE(pcm->MarkAutoCreatedForm(e, form, c.inUse));
        pcm->DeleteAutoCreatedForms(e);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(set->GetFormsByFormID(zctFormID("W3")).size(), c.formsLeft);
        EXPECT_EQ(pcm->GetAutoCreatedFormCount(), c.entriesLeft);
    }
}

TEST_F(StepTest, TheTerminateCallbackAnswersWhetherTheHostGaveOne)
{
    int asked = 0;
    pcm->featureAllowedCallback = [&asked](const std::string&) -> uint16_t {
        ++asked;
        return 1;
    };
    Start();
    // Terminate tells whether a host callback took the request, so without one it gives false and
    // nothing ends.
    EXPECT_FALSE(pcm->Terminate(true)) << "no terminate callback";
    bool terminated = false;
    pcm->terminateCallback = [&terminated](bool value) { terminated = value; };
    EXPECT_TRUE(pcm->Terminate(true));
    EXPECT_TRUE(terminated);
    EXPECT_EQ(asked, 0) << "handed on, not called";
    EXPECT_TRUE(pcm->GetFeatureAllowedCallback());
    EXPECT_FALSE(pcm->GetDateTextCallback());
    zpError e(0);
    // The setter returns a reference to the callback it stored, so it can be called right away:
    // with 4 the lambda gives 5. A setter given null answers an empty callback, which tests as
    // false.
    const auto& offers = pcm->SetHasOffersCallback([](zpError&, uint16_t n) -> uint16_t { return uint16_t(n + 1); });
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers(e, 4), 5) << "the setter answers the callback it stored";
    EXPECT_FALSE(pcm->SetOpIsQuorrelinCallback(nullptr));
}


TEST_F(StepTest, SameNamedTopicsOnOtherCopiesAreOtherTopics)
{
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    fvtest::FormMLWorld::AddForm(set, "W2", 2);
    pcm.reset();
    zpError e(0);
    // Both copies exist by now, so the new manager makes two "Emp" items of the same name. They
    // differ in nothing but the form copy they belong to.
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    pcm = NewPCM();
    std::vector<zinInterviewItem*> copies;
    manager->CollectItemsByTopicAddress(e, "Emp", copies);
    ASSERT_EQ(copies.size(), 2u);
    auto* sequence = new zinQASequence;
    // The stage runs on the second copy. Its state then counts as within that item and within the
    // root above it, but not within the first copy's item. Comparing names alone would drop this
    // state when the other copy is deleted.
    sequence->AddStage(new zinTopicStage(e, set, manager->MakeAddress(e, copies[1]), 1));
    ASSERT_TRUE(pcm->StartQASequence(sequence).IsOK());
    ASSERT_EQ(Next().tag, "E");
    auto* stage = static_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_EQ(stage->StateCount(), 1);
    auto* state = static_cast<zinTopicDialogState*>(stage->GetDialogState(0));
    EXPECT_TRUE(state->IsTopicWithin(e, copies[1]));
    EXPECT_FALSE(state->IsTopicWithin(e, copies[0])) << "the same name on another copy";
    EXPECT_TRUE(state->IsTopicWithin(e, manager->GetRootItem()));
    stage->RemoveDialogStatesOfItem(e, copies[0]);
    EXPECT_EQ(stage->StateCount(), 1);
    stage->RemoveDialogStatesOfItem(e, copies[1]);
    EXPECT_EQ(stage->StateCount(), 0);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}


TEST_F(StepTest, ADeletedItemTakesItsDialogsAlongAndLeavesNoPositionBehind)
{
    Start({"T2"});
    ASSERT_EQ(Next().tag, "B1");
    Answer("x");
    ASSERT_EQ(Next().tag, "B2");
    auto* stage = static_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_EQ(stage->StateCount(), 2);
    EXPECT_EQ(manager->GetPCM(), pcm.get()) << "the manager reports to the process control";
    zpError e(0);
    // The manager reaches the stage through the process control it reports to. Deleting T2 while
    // it runs drops both states and clears the engine's current item, so nothing is left that
    // points to the deleted item or could be gone back to.
    manager->DeleteItem(e, Item("T2"), 1, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(stage->StateCount(), 0);
    EXPECT_EQ(stage->GetEngine().CurrentTopicItem(), nullptr);
    EXPECT_FALSE(pcm->CanGoBack());
    pcm.reset();
    EXPECT_EQ(manager->GetPCM(), nullptr) << "a process control gone lets its managers go";
}


// ---------------------------------------------------------------- states kept with the form set

constexpr uint16_t kKey = 5;

Bytes StoredObjects(zccFormSet* formSet)
{
    zpError e(0);
    zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
    // Writing the form set's objects also brings the states of the attached process controls up to
    // date, so a test needs no SaveState before it.
    formSet->WritePersistentObjects(e, out, nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    return BytesOf(out);
}

void ReadObjects(zccFormSet* formSet, const Bytes& bytes)
{
    zpError e(0);
    // The input stream takes a pointer it could write through, so the read works on a copy of the
    // constant bytes.
    Bytes data = bytes;
    zosIMStream in(data.data(), uint32_t(data.size()), zosStream::kBinary | zosStream::kInput);
    zccProcessStream ps(e, in, 0);
    zpArrayList errors(true, 4, 4);
    zccLoadContext lc(nullptr, 0, &errors, 0, 0, nullptr, nullptr);
    formSet->ReadPersistentObjects(e, ps, lc);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    // Objects that can't be read may be noted in the list without an error in e, so both are
    // checked.
    EXPECT_EQ(errors.GetCount(), 0u);
}

TEST_F(StepTest, AnInterviewLeftAtItsFourthDialogResumesInAFreshEntity)
{
    zpError e(0);
    // The last argument is the key, and it attaches the process control to a state in the form
    // set. Attached does not mean saved: HasSavedState stays false until something has been
    // written.
    pcm = std::make_unique<zinProcessControl>(e, set, 0, 0, kKey);
    pcm->AddItemManager(manager.get());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(pcm->HasSavedState()) << "attached, nothing saved yet";
    Start();
    ASSERT_EQ(Next().tag, "A1");
    Answer("Dana");
    ASSERT_EQ(Next().tag, "A2");
    Answer("a2");
    ASSERT_EQ(Next().type, 2u) << "the save step";
    ASSERT_EQ(Next().tag, "B1");
    Answer("b1");
    ASSERT_EQ(Next().tag, "B2");

    // Storing the form set's objects stores where the interview stands.
    const Bytes file = StoredObjects(set);
    EXPECT_TRUE(pcm->HasSavedState());

    auto otherEntity = world->NewEntity();
    zccValueFormSet* other = world->AddFormSet(*otherEntity, "S2026ENG");
    ReadObjects(other, file);
    zinPCMStateList* list = zinPCMStateList::Find(other);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->HasSavedState(kKey));
    {
        auto otherManager = std::make_unique<zinInterviewItemManager>(e, other, 1, 7, nullptr, nullptr, 3);
        zinProcessControl resumed(e, other, 0, 0, kKey);
        // The manager of the new form set has to be known before the reload, because the stored
        // topics are looked up among its items.
        resumed.AddItemManager(otherManager.get());
        ASSERT_TRUE(resumed.ReloadState(e)) << Printed(e);
        EXPECT_EQ(Tag(resumed), "B2");
        uint16_t atStart = 9;
        ASSERT_TRUE(resumed.DoBack(atStart).IsOK());
        EXPECT_EQ(Tag(resumed), "B1") << "the back history came along";
        zinStage* stage = resumed.CurrentStage();
        ASSERT_NE(stage, nullptr);
        zpString answer;
        stage->GetDefaultAnswer(answer);
        EXPECT_STREQ(answer.GetText(), "b1") << "with its answer";
        // The state is removed while its process control is still alive. One that goes away
        // otherwise leaves its latest state behind, so the check after this block also makes sure
        // that the removal lasts through the destructor.
        resumed.RemoveSavedState(e);
    }
    EXPECT_FALSE(list->HasSavedState(kKey));
}

TEST_F(StepTest, AReloadedTopicAsksTheHostThroughItsCallbacks)
{
    zpError e(0);
    pcm = std::make_unique<zinProcessControl>(e, set, 0, 0, kKey);
    pcm->AddItemManager(manager.get());
    Start({"Offers"});
    ASSERT_EQ(Next().tag, "O1");
    pcm->SaveState(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    pcm.reset();

    zinProcessControl resumed(e, set, 0, 0, kKey);
    resumed.AddItemManager(manager.get());
    // Set before the reload, so that the restored topic's evaluator gets it. The script asks with
    // 3, the callback gives 1 for 3 and 0 for any other number, and the title of "O2" becomes "1";
    // a "0" would mean that the number got lost on the way.
    resumed.SetHasOffersCallback([](zpError&, uint16_t n) -> uint16_t { return uint16_t(n == 3); });
    ASSERT_TRUE(resumed.ReloadState(e)) << Printed(e);
    ASSERT_EQ(Tag(resumed), "O1");
    ASSERT_EQ(Next(resumed).tag, "O2");
    EXPECT_EQ(Title(resumed), "1") << "the restored topic's evaluator has the host's callback";
}

TEST_F(StepTest, AProcessControlGoingAwayLeavesItsLatestStateBehind)
{
    zpError e(0);
    pcm = std::make_unique<zinProcessControl>(e, set, 0, 0, kKey);
    pcm->AddItemManager(manager.get());
    Start();
    ASSERT_EQ(Next().tag, "A1");
    pcm->SaveState(e);
    Answer("Dana");
    ASSERT_EQ(Next().tag, "A2");
    // The explicit save was made at "A1", one dialog earlier. Going away stores the state once
    // more and detaches from it, so the reload must come up at "A2" with the title "Dana".
    pcm.reset();
    zinPCMStateList* list = zinPCMStateList::Find(set);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindState(kKey), nullptr);
    EXPECT_EQ(list->FindState(kKey)->GetAttached(), nullptr) << "detached";

    zinProcessControl resumed(e, set, 0, 0, kKey);
    resumed.AddItemManager(manager.get());
    ASSERT_TRUE(resumed.ReloadState(e)) << Printed(e);
    EXPECT_EQ(Tag(resumed), "A2") << "not the dialog of the last explicit save";
    EXPECT_EQ(Title(resumed), "Dana");
}

TEST_F(StepTest, AStateOfAnotherTemplateComesBackEmptyAndResets)
{
    zpError e(0);
    // A list of the test's own, separate from the one that the form set keeps.
    zinPCMStateList list(e, set);
    zinPCMState* state = list.GetOrCreateState(e, kKey);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(list.GetOrCreateState(e, kKey), state) << "one state per key";
    EXPECT_FALSE(list.HasSavedState(kKey)) << "a state without main data";
    Start();
    ASSERT_EQ(Next().tag, "A1");
    // An attached state takes its data from the process control when it is written, so it has main
    // data afterwards although nobody saved it. It is then detached, because another state is
    // attached to the same process control further down.
    state->Attach(pcm.get());
    zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
    state->Write(e, out, set);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(state->HasMainData());
    state->Detach();
    Bytes bytes = BytesOf(out);
    ASSERT_GT(bytes.size(), 10u);
    // Words are stored as two bytes, the high one first, so the low halves of the first two words
    // are at index 1 and 3.
    EXPECT_EQ(bytes[1], 22) << "format";
    EXPECT_EQ(bytes[3], 16) << "version";

    {
        zinPCMState same(e, 0);
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
        same.Read(e, in, set);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_TRUE(same.HasMainData());
        EXPECT_EQ(same.GetKey(), kKey);
    }
    // Flipping bits always changes the byte, whatever it was, so the check sum can't match by
    // chance. The state then reads without an error but keeps just its key: a saved position from
    // another template is dropped, not forced on this one.
    bytes[7] ^= 0x5A;  // the template check sum
    zinPCMState stale(e, 0);
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    stale.Read(e, in, set);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(stale.HasMainData());
    EXPECT_EQ(stale.GetKey(), kKey) << "the key stays";
    stale.Attach(pcm.get());
    // Nothing can be restored, so the result is false, and the process control is emptied too
    // instead of being left at "A1".
    EXPECT_FALSE(stale.Restore(e));
    EXPECT_EQ(pcm->CurrentStage(), nullptr) << "the process control was reset";

    // An unknown format is a real error, 1108, unlike the other check sum, which is passed over
    // quietly.
    bytes[1] = 23;
    zinPCMState wrong(e, 0);
    zosIMStream bad(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    wrong.Read(e, bad, set);
    EXPECT_EQ(e.GetCode(), 1108);
}

TEST_F(StepTest, StateListsOfOtherShapes)
{
    zpError e(0);
    zinPCMStateList list(e, set);
    list.GetOrCreateState(e, 3);
    zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(list.Store(out).IsOK());
    const Bytes stored = BytesOf(out);
    // The list's own words follow the base's part: format 11, version 2, count 1, present 1.
    const Bytes own = {0, 11, 0, 2, 0, 1, 1};
    // The length of the base's part isn't fixed here, so the list's seven bytes are searched for.
    // What stands before them is reused as the start of each case, and what follows is the one
    // stored state.
    auto at = std::search(stored.begin(), stored.end(), own.begin(), own.end());
    ASSERT_NE(at, stored.end());
    const size_t base = size_t(at - stored.begin());

    struct Case {
        const char* what;
        Bytes words;
        Error_t_t code;
        uint16_t states;
    };
    Bytes state(stored.begin() + long(base + own.size()), stored.end());
    // Version 1 has no present byte in front of each state, so its head is six bytes where version
    // 2 needs seven. Both must give one state.
    Bytes v1 = {0, 11, 0, 1, 0, 1};
    v1.insert(v1.end(), state.begin(), state.end());
    Bytes v2 = own;
    v2.insert(v2.end(), state.begin(), state.end());
    // Another format word fails with 523 and gives no states. Data that ends right after the
    // format is accepted as an empty list, without an error.
    const Case cases[] = {
        {"version 2", v2, 0, 1},
        {"version 1 without present bytes", v1, 0, 1},
        {"format word 12", {0, 12, 0, 2, 0, 0}, 523, 0},
        {"ends after its format", {0, 11}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes(stored.begin(), stored.begin() + long(base));
        bytes.insert(bytes.end(), c.words.begin(), c.words.end());
        zinPCMStateList back;
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
        uint16_t keep = 9;
        EXPECT_EQ(back.Load(in, keep).GetCode(), c.code);
        EXPECT_EQ(back.GetCount(), c.states);
    }
}


// ---------------------------------------------------------------- the review inside the interview

std::unique_ptr<zdgDiagnosticAction> Finding(zccFormSet* formSet, const char* fixTopic)
{
    zpError e(0);
    // The explanation shown for the finding. The block and the topic name are made with new and
    // handed to the action, which the caller gets as its owner.
    auto* block = new zhbTextBlock;
    block->AddTextLines(e, Text("The name is missing."), 1, 0);
    return std::make_unique<zdgDiagnosticAction>(e, 0, 1, 1, formSet, 65535, 0, 0, 0, 0, Text("Missing name"), 0, 0,
                                                 block, nullptr, new zpString(Text(fixTopic)),
                                                 std::vector<uint16_t>{}, 1, 0);
}

TEST_F(StepTest, TheMiniReviewExplainsAFindingAndRunsItsFixTopic)
{
    struct Case {
        const char* answer;
        std::vector<std::string> fixDialogs;
    };
    // The exact button text decides. "Fix This Problem" runs T2 inside the nested run, so "B1" and
    // "B2" follow before the review ends; "Skip This Problem" ends it with the next step.
    const Case cases[] = {{"Fix This Problem", {"B1", "B2"}}, {"Skip This Problem", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        pcm = NewPCM();
        // Set before the review starts, as the nested run takes the limit over when it is made.
        pcm->SetTimeLimit(90000);
        Start();
        ASSERT_EQ(Next().tag, "A1");
        auto finding = Finding(set, "T2");
        ASSERT_TRUE(pcm->StartMiniReview({finding.get()}).IsOK());
        finding.reset();  // the stages keep what they need
        ASSERT_TRUE(pcm->IsMiniReviewRunning());
        EXPECT_EQ(pcm->GetNestedPCM()->GetTimeLimit(), 90000u) << "the nested run keeps the time limit";
        EXPECT_EQ(Title(*pcm), "Missing name");
        EXPECT_EQ(manager->GetPCM(), pcm->GetNestedPCM()) << "the fix topic works on the same items";
        Answer(c.answer);
        for (const std::string& tag : c.fixDialogs) {
            EXPECT_EQ(Next().tag, tag);
            Answer("x");
        }
        // With all fix dialogs answered, or none to show, one more step ends the review and gives
        // the items back to the interview.
        Next();
        EXPECT_FALSE(pcm->IsMiniReviewRunning());
        EXPECT_EQ(manager->GetPCM(), pcm.get()) << "the items come back";
    }
    // An empty list of findings is no error and starts no run, so the review flag must stay off.
    EXPECT_TRUE(pcm->StartMiniReview({}).IsOK());
    EXPECT_FALSE(pcm->IsMiniReviewRunning()) << "nothing to review";
}

TEST_F(StepTest, AReviewThatShowsNothingIsOverAtOnce)
{
    pcm = NewPCM();
    Start();
    ASSERT_EQ(Next().tag, "A1");
    zpError e(0);
    // No explanation and a fix topic without dialogs: the review has nothing to show.
    zdgDiagnosticAction finding(e, 0, 1, 1, set, 65535, 0, 0, 0, 0, Text("Quiet"), 0, 0, nullptr, nullptr,
                                new zpString(Text("Nop")), std::vector<uint16_t>{}, 1, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The finding has no text block and its fix topic "Nop" has no dialogs, so the nested run is
    // over before it shows anything. It must be cleared away within this call; left in place, its
    // end would be taken for the end of the interview.
    ASSERT_TRUE(pcm->StartMiniReview({&finding}).IsOK());
    EXPECT_FALSE(pcm->HasNestedRun()) << "no nested run is left to report a finished interview";
    EXPECT_FALSE(pcm->IsMiniReviewRunning());
    EXPECT_EQ(manager->GetPCM(), pcm.get()) << "the items came back";
    Answer("x");
    EXPECT_EQ(Next().tag, "A2") << "the interview goes on";
}

TEST_F(StepTest, TheHostsContextValuesReachEachTopicEngine)
{
    zpError e(0);
    // The two values arrive crosswise: the third argument, 11, is the engine's context B, and the
    // fourth, 22, its context A. Swapping them compiles without a word, as both are plain numbers.
    pcm = std::make_unique<zinProcessControl>(e, set, 11, 22);
    pcm->AddItemManager(manager.get());
    Start();
    ASSERT_EQ(Next().tag, "A1");
    auto* stage = dynamic_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetEngine().GetContextB(), 11u);
    EXPECT_EQ(stage->GetEngine().GetContextA(), 22u);
}


// ---------------------------------------------------------------- items that follow the forms

TEST_F(StepTest, ANewCopyGetsItsItemAndADeletedOneLosesIt)
{
    zpError e(0);
    // The handler must exist before the form is added, since it is what makes the manager follow
    // the form set; without it the items stay as they were when the manager was built.
    zinInterviewItemManagerEventHandler handler(e, manager.get());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Emp", items);
    const size_t before = items.size();
    zccForm* copy = fvtest::FormMLWorld::AddForm(set, "W2", 0);
    ASSERT_NE(copy, nullptr);
    items.clear();
    manager->CollectItemsByTopicAddress(e, "Emp", items);
    EXPECT_EQ(items.size(), before + 1) << "the new copy's item";
    // The new copy already has its item from the event. Asking for it again must find that item
    // and add none, so the count stays at one more than before.
    handler.CreateItemsForForm(e, copy);
    items.clear();
    manager->CollectItemsByTopicAddress(e, "Emp", items);
    EXPECT_EQ(items.size(), before + 1) << "never a second item for the same copy";
    // Removes the item alone; the test compares the number of items and leaves the form itself in
    // the set.
    handler.DeleteItemsForForm(e, copy);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    items.clear();
    manager->CollectItemsByTopicAddress(e, "Emp", items);
    EXPECT_EQ(items.size(), before);
}

}  // namespace

namespace {

TEST_F(StepTest, TheInterviewDialogFollowsTheCurrentDialog)
{
    zpError e(0);
    // Asked before the first step there is no dialog to describe, which gives null but no error.
    EXPECT_EQ(pcm->GetInterviewDialog(e), nullptr) << "no dialog before the first step";
    EXPECT_TRUE(e.IsOK());
    Start({"T2"});
    ASSERT_EQ(Next().tag, "B1");
    Interview::Dialog* first = pcm->GetInterviewDialog(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "B one");
    Answer("x");
    ASSERT_EQ(Next().tag, "B2");
    // Asked for again after the step, because the object describes the dialog current at the time
    // of the call. Title and XML must both come from "B2" and not from the one handed out before.
    Interview::Dialog* second = pcm->GetInterviewDialog(e);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTitle(), "B two");
    EXPECT_NE(second->GetDialogXml().find("<Title>B two</Title>"), std::string::npos);
    // The error is already set when it goes in. The call then gives null although "B2" is current,
    // so a caller can chain calls and check the error once at the end.
    zpError failed = zpCodedError(3, "test", 1, "earlier");
    EXPECT_EQ(pcm->GetInterviewDialog(failed), nullptr) << "an error leaves none";
}

}  // namespace
