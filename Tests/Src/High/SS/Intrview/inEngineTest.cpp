// The interview engine: topics run over a compiled interview, their stops,
// calls and returns, topic moves and the engine state.
#include "Src/High/SS/Intrview/inEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/Low/AT/Intrview/inAtStmt.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Support/StepBudget.h"

namespace {

// Runs the interview engine over interviews written as text here and compiled into a form set
// template, and checks where each run stops and what it leaves behind. Begin puts a topic on the
// engine's stack, and each Run goes on from the last stop. Run returns 1 when it stops for the
// host, with the statement's kind, 2 when nothing is left and 3 when it cannot go on. The fixture
// joins engine, item manager and a recording process control, which must be rewired together when
// the manager changes. Later suites bring an interview of their own and reuse the same fixture.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W3" set="S2026ENG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/><field id="NAME" kind="7"/></fields>
  </home>
  <home group="3">
    <form id="18000" form="KID" set="S2026ENG" number="3" setNumber="6" flags="0" copyType="4" string11="W3"
          maxCopies="0"/>
    <fields id="1900"><field id="C" kind="7"/></fields>
  </home>)";

// Main's children run in order; each topic shows one behaviour.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Empty"/><child name="Stops"/><child name="Caller"/><child name="Exits"/>
      <child name="Parent"/><child name="Last"/><child name="Side"/></topic>
    <topic name="Empty" parent="Main"/>
    <topic name="Stops" parent="Main"><body>
      markdone topic current "Stops"
      finishcalcs
      savefile
      import (lit 2 "A") () 7 - 3
      importtotarget 1 form {W3} lit 2 "v" 9 - lit 2 "x" - - - - 0
      done 0</body></topic>
    <topic name="Caller" parent="Main"><body temporaries="1">
      local a Text 1 number 12
      local b Text 1 number 13
      call 0 0 "Pair" "" (lit 2 "ab")
      finishcalcs</body></topic>
    <topic name="Exits" parent="Main" routine="Leave"><body>
      local n Text 1
      assign local n = lit 2 "topic"
      done 0</body></topic>
    <topic name="Parent" parent="Main"><child name="Kid1"/><child name="Kid2"/><body>jumpdown 0</body></topic>
    <topic name="Kid1" parent="Parent"><body>finishcalcs
      done 0</body></topic>
    <topic name="Kid2" parent="Parent"/>
    <topic name="Last" parent="Main"><body>savefile</body></topic>
    <topic name="Side" parent="Main"><child name="Lost"/><child name="OddCall"/><child name="Flows"/>
      <child name="CallsOut"/><child name="Callee"/><child name="Host"/><child name="Dialogs"/><child name="Looks"/><child name="Skipper"/><body>jumpup</body></topic>
    <topic name="Lost" parent="Side"><child name="ByRef"/><body>call 0 0 "Nowhere" "" ()</body></topic>
    <topic name="ByRef" parent="Lost"><body>
      local a Text 1
      local b Text 1
      assign local a = lit 2 "before"
      assign local b = lit 2 "kept"
      call 0 0 "Fill" "" (local a, local b, lit 2 "given")
      finishcalcs</body></topic>
    <topic name="OddCall" parent="Side"><body>call 7 0 "Pair" "" ()</body></topic>
    <topic name="Flows" parent="Side"><body>
      local r Text 1 number 12
      callflow "Flow" ()
      calldialog "Dlg" ()
      finishcalcs</body></topic>
    <topic name="CallsOut" parent="Side"><body>
      local a Text 1 number 12
      calltopic 1 0 topic absolute "Nobody"
      calltopic 1 0 topic absolute "Callee"
      finishcalcs</body></topic>
    <topic name="Callee" parent="Side"><body>
      local r Text 1 number 12
      call 3 0 "R" "" (lit 2 "back")
      savefile
      done 0</body></topic>
    <topic name="Dialogs" parent="Side"><body>
      local n Text 1
      local m Text 1
      assign local m = lit 2 "kept"
      dialog "Ask" title lit 2 "Who" routine "Post"
      savefile</body></topic>
    <topic name="Looks" parent="Side"><body>
      dialog "Bare"
      dialog "Full" title lit 2 "T" subtitle lit 2 "S" graphic lit 2 "" hidecontinue const 1 mode 0 start {W3}.EIN when const 0 start {W3}.NAME when const 1
      dialog "Pic" graphic lit 2 "logo" hideback const 0 mode 1
      finishcalcs</body></topic>
    <topic name="Host" parent="Side"><body>
      local r Integer 1
      local s Integer 3
      openform form {W3}
      keyvalues lit 2 "a = 1;B=2"
      upgrade const 7
      terminate const 1
      settopicref topic ref r[1] topic absolute "Kid1"
      settopicref topic ref s[2] topic absolute "Kid2"
      settopicref topic ref2 (local s, const 3) topic absolute "Last"
      finishcalcs</body></topic>
    <topic name="Skipper" parent="Side"><child name="S1"/><child name="S2"/><body>skip
      clearskip topic absolute "S2"
      clearskip topic absolute "Host"
      jumpdown 0</body></topic>
    <topic name="S1" parent="Skipper"/>
    <topic name="S2" parent="Skipper"/>
    <function name="Pair" returns="none">
      param s Text 1
      local x Text 1 number 12
      local y Text 1 number 13
      call 3 0 "R" "" (local s, lit 2 "z")
    </function>
    <function name="Fill" returns="none">
      param into Text 1 byref
      param copy Text 1
      param literal Text 1 byref
      assign local into = lit 2 "filled"
      assign local copy = lit 2 "changed"
      assign local literal = lit 2 "changed"
      finishcalcs
    </function>
    <function name="Leave" returns="none">
      param n Text 1
      keyvalues local n
      assign local n = lit 2 "exit"
    </function>
    <function name="Post" returns="none">
      param n Text 1
      param m Text 1
      finishcalcs
      assign local n = lit 2 "posted"
    </function>
    <flow name="Flow" returns="none">
      finishcalcs
    </flow>
    <dialogDefinition name="Dlg" returns="none">
      savefile
    </dialogDefinition>
  </interview>)";

// The template of the form set with one interview over the same forms.
std::string SetWith(const char* interview)
{
    // The interview goes inside the first home, beside the form set's record, and kForms follows
    // with the homes of W3 and KID. Any interview passed in can therefore name these two forms.
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" "
                       "set=\"S2026ENG\" number=\"6\" flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           interview + "</home>" + kForms + "</template>";
}

std::string Set()
{
    return SetWith(kInterview);
}

// Main with one child topic of that body.
std::string OneTopicSet(const std::string& topic, const std::string& body)
{
    // The body is put into the XML as it stands, so it has to be well-formed there: quotes are
    // fine, a bare "<" or "&" is not.
    const std::string interview = "<interview kind=\"INTERVIEW\" root=\"Main\"><topic name=\"Main\"><child name=\"" +
                                  topic + "\"/></topic><topic name=\"" + topic + "\" parent=\"Main\"><body>" + body +
                                  "</body></topic></interview>";
    return SetWith(interview.c_str());
}

// The error as printed, for failure messages. Some tests also search it for a message text or a
// source path.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// Records what the engine hands the process control.
class RecordingPCM : public zinPCM {
public:
    // Only kind 1 has a manager. For other kinds the engine gets null, as from a host without such
    // an interview.
    zinInterviewItemManager* FindItemManager(uint32_t kind) override { return kind == 1 ? manager : nullptr; }
    // Keeps the last text only, so a test has to look before the next key-value statement runs.
    void SetKeyValueText(const zpString& text) override { keyValues = text.GetText(); }
    void SetUpgradeCode(uint16_t code) override { upgrade = code; }
    bool Terminate(bool value) override
    {
        // Every call is kept in order, so a test can also see that there was just one.
        terminated.push_back(value);
        return true;
    }
    bool MarkAutoCreatedForm(zpError&, zccForm*, uint16_t) override { return false; }

    // Not owned. The fixture sets it again whenever it makes a new manager.
    zinInterviewItemManager* manager = nullptr;
    std::string keyValues;
    uint16_t upgrade = 0;
    std::vector<bool> terminated;
};

// What one return of Run looked like: its result, the kind of statement it reported and the topic
// current at that moment.
struct Stop {
    int result;
    uint8_t kind;
    std::string topic;
};

// Each test gets its own form set, manager and engine over an interview compiled once for the
// suite. A derived suite swaps the interview by declaring its own static SetUpTestSuite, which
// GoogleTest then calls instead.
class EngineTest : public intest::TopicTreeSuite {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set()}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        // The set starts without any form; the test of the host requests relies on W3 being
        // missing.
        set = world->AddFormSet(*entity, "S2026ENG");
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // The manager is given twice: to the process control, which finds it by kind, and to the
        // engine directly. Both must name the same one.
        pcm.manager = manager.get();
        engine = std::make_unique<zinEngine>();
        engine->SetPCM(&pcm);
        engine->SetFormSet(set);
        engine->SetItemManager(manager.get());
    }
    void TearDown() override
    {
        // The engine refers to the manager's items, and the manager may have put its items into
        // the outline, so they go in this order.
        engine.reset();
        manager.reset();
        outline.reset();
        FormMLSuite::TearDown();
    }
    // The manager's top-level items stand in an outline, as a host shows them.
    void UseOutline()
    {
        zpError e(0);
        // The engine lets go of its frames before the manager whose items they refer to is
        // destroyed.
        engine->Clear(true);
        manager.reset();
        outline = std::make_unique<zouOutline>(e, entity.get());
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, outline.get(), nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(manager->GetRootItem()->GetChildAt(0), nullptr) << "the root holds no children of its own";
        // Process control and engine still point to the old manager until both are set again here.
        pcm.manager = manager.get();
        engine->SetItemManager(manager.get());
    }
    zinInterviewItem* Item(const char* topic)
    {
        std::vector<zinInterviewItem*> out;
        zpError e(0);
        manager->CollectItemsByTopicAddress(e, topic, out);
        // An address has to lead to exactly one item. With several the test fails here, but still
        // goes on with the first.
        EXPECT_EQ(out.size(), 1u) << topic;
        return out.empty() ? nullptr : out[0];
    }
    std::string Topic() const
    {
        zinInterviewItem* item = engine->CurrentTopicItem();
        return item ? item->GetTopicAddress().GetText() : "";
    }
    // Calls a topic by its address, so that a test can start anywhere in the interview; the Run
    // calls that follow carry out its statements. The result lets the caller stop with
    // ASSERT_TRUE.
    bool Begin(const char* topic)
    {
        zpError e(0);
        engine->CallTopicItem(e, Item(topic), false);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return e.IsOK();
    }
    // Runs until the engine finishes or fails, noting every stop.
    std::vector<Stop> RunAll(zpError& e, size_t limit = 20)
    {
        std::vector<Stop> stops;
        // The limit ends a run that keeps stopping for the host. The last return is noted too, so
        // the list ends with the 2 or 3 that closed the run.
        while (stops.size() < limit) {
            uint8_t kind = 0;
            const int result = engine->Run(e, kind);
            stops.push_back({result, kind, Topic()});
            if (result != 1)
                break;
        }
        return stops;
    }
    // The engine's state written and read back into fresh.
    void ReadBackInto(zinEngine& fresh)
    {
        zpError e(0);
        zosOMStream file(e, 256, zosStream::kText | zosStream::kOutput);
        engine->WriteState(e, file);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        Bytes written = BytesOf(file);
        zosIMStream in(written.data(), uint32_t(written.size()), zosStream::kText | zosStream::kInput);
        // The fresh engine is never given an item manager; the process control is what it has to
        // get one from, so it is set before the state is read.
        fresh.SetPCM(&pcm);
        EXPECT_TRUE(fresh.ReadState(e, set, in));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    std::string LocalText(uint8_t number, uint16_t frame = 65535)
    {
        zinActivationFrame* f = frame == 65535 ? engine->TopFrame() : engine->GetFrame(frame);
        if (!f || !f->HasLocal(number))
            return "<none>";
        zpcGenericValue value;
        uint16_t type = 0;
        f->GetLocalValue(number, value, type, 0);
        return pctest::Text(value, 1);
    }

    zccValueFormSet* set = nullptr;
    // Stays null unless a test calls UseOutline.
    std::unique_ptr<zouOutline> outline;
    std::unique_ptr<zinInterviewItemManager> manager;
    // The engine holds its address, so it lives in the fixture as long as the engine does.
    RecordingPCM pcm;
    std::unique_ptr<zinEngine> engine;
};

TEST_F(EngineTest, TopicsRunInOrderAndStopForTheHost)
{
    ASSERT_TRUE(Begin("Empty"));
    zpError e(0);
    // Eight stops are expected. Empty and Kid2 have no body and show none. Caller's single stop
    // comes after its function has returned, and the 74 under Exits comes from the keyvalues in
    // its exit routine Leave.
    const std::vector<Stop> stops = RunAll(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // An empty body runs a Done made on the spot; 53 continues; 54, 55, 70, 71 stop.
    const std::vector<std::pair<uint8_t, std::string>> expected = {
        {54, "Stops"}, {55, "Stops"}, {70, "Stops"}, {71, "Stops"}, {54, "Caller"},
        {74, "Exits"}, {54, "Kid1"},  {55, "Last"}};
    // Side jumps up to Main, after which nothing is left.
    ASSERT_GE(stops.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stops[i].result, 1) << i;
        EXPECT_EQ(stops[i].kind, expected[i].first) << i;
        EXPECT_EQ(stops[i].topic, expected[i].second) << i;
    }
    // One entry more than the stops: the closing return.
    ASSERT_EQ(stops.size(), expected.size() + 1);
    EXPECT_EQ(stops.back().result, 2) << "after the last topic the interview is finished";
    EXPECT_EQ(engine->GetFrameCount(), 1);
    EXPECT_TRUE(Item("Stops")->IsMarked()) << "a topic left by Done is visited";
}

TEST_F(EngineTest, StopsForTheHostTouchNoState)
{
    ASSERT_TRUE(Begin("Stops"));
    zpError e(0);
    uint8_t kind = 0;
    // The kinds follow the body of Stops: finishcalcs, savefile, import, importtotarget. The
    // markdone before them does not stop.
    for (uint8_t expected : {54, 55, 70, 71}) {
        const uint16_t frames = engine->GetFrameCount();
        EXPECT_EQ(engine->Run(e, kind), 1);
        EXPECT_EQ(kind, expected);
        // No frame is pushed and no hook set, so the host can do its part and simply call Run
        // again.
        EXPECT_EQ(engine->GetFrameCount(), frames);
        EXPECT_EQ(engine->GetHookState(), 0u);
        EXPECT_EQ(Topic(), "Stops");
    }
    // Names the statement last stopped at, the one of kind 71.
    EXPECT_EQ(engine->GetStatementKindName(), "ImportToTarget");
}

TEST_F(EngineTest, TheHostReadsTheImportParametersOfTheStatementItStoppedAt)
{
    ASSERT_TRUE(Begin("Stops"));
    zpError e(0);
    uint8_t kind = 0;
    // Finishcalcs, savefile and then import, which is the statement wanted.
    for (int i = 0; i < 3; ++i)
        engine->Run(e, kind);
    ASSERT_EQ(kind, 70);
    std::vector<std::string> sources, targets;
    uint8_t code = 0;
    // Starts with a text so that the check for "" shows it was overwritten and not just left
    // alone.
    std::string text = "old";
    uint16_t option = 0;
    const uint32_t before = engine->GetStatementOffset();
    {
        zccFormAddress none;
        uint16_t row = 0;
        std::string named;
        std::vector<std::string> six;
        // An error object of its own, so the refusal expected here does not spoil e for the calls
        // after it.
        zpError wrong(0);
        EXPECT_FALSE(engine->GetImportToTargetParameters(wrong, none, row, named, six, code, option));
        EXPECT_EQ(wrong.GetCode(), 3);
        const std::string printed = Printed(wrong);
        EXPECT_NE(printed.find("Src/High/SS/Intrview/inEngine"), std::string::npos) << printed;
    }
    // False here does not mean failure: the statement's target list is empty and e stays clean.
    // The host has to look at both to tell this from a wrong statement.
    EXPECT_FALSE(engine->GetImportParameters(e, sources, targets, code, text, option)) << "no targets";
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(sources, std::vector<std::string>{"A"});
    EXPECT_TRUE(targets.empty());
    // From "import (lit 2 "A") () 7 - 3": one source, no target, code 7, the dash for no text,
    // option 3.
    EXPECT_EQ(code, 7);
    EXPECT_EQ(text, "") << "no value: an empty text";
    EXPECT_EQ(option, 3);
    // Reading the parameters does not move the engine, so the next Run goes to the following
    // statement.
    EXPECT_EQ(engine->GetStatementOffset(), before) << "the cursor stays";
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 71);
    EXPECT_FALSE(engine->GetImportParameters(e, sources, targets, code, text, option));
    EXPECT_EQ(e.GetCode(), 3) << "not an import statement";
    // Cleared because e now holds the expected refusal and is used again below.
    e = zpError(0);

    zccFormAddress target;
    // Starts at 7 so that the 0 expected below must have been written by the call.
    uint16_t index = 7;
    std::string name;
    std::vector<std::string> extras;
    EXPECT_TRUE(engine->GetImportToTargetParameters(e, target, index, name, extras, code, option));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctFormID form;
    uint32_t number = 0;
    target.GetFormID(form, number);
    EXPECT_EQ(form, zctFormID("W3"));
    EXPECT_EQ(index, 0) << "a form target has no row";
    EXPECT_EQ(name, "v");
    // There are six places whatever the statement fills in. Only the second has a value; each dash
    // becomes an empty text and keeps its position.
    EXPECT_EQ(extras, (std::vector<std::string>{"", "x", "", "", "", ""}));
    EXPECT_EQ(code, 9);
    EXPECT_EQ(option, 0);
}

// A function hands back its return value and result number; its locals 12..19 stay its own.
TEST_F(EngineTest, AFunctionLeavesTheCallersReturnLocalsAlone)
{
    ASSERT_TRUE(Begin("Caller"));
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54);
    // Pair ran to its end within this one Run, and the stop is Caller's own finishcalcs.
    EXPECT_EQ(engine->GetFrameCount(), 1) << "the function's frame is gone";
    // Pair passes "ab" and "z" on to R and has locals 12 and 13 itself. Caller has the same two
    // numbers, never assigned, and they must still be empty.
    EXPECT_EQ(LocalText(12), "");
    EXPECT_EQ(LocalText(13), "");
    zinTopicIndex* index = manager->GetTopicIndex();
    ASSERT_NE(index, nullptr);
    // Nothing runs in a function any more, so their block must not be held.
    EXPECT_FALSE(index->IsRoutineBlockInUse(0, zinAttTopicTree::kFunctions)) << "the functions are released";
}

TEST_F(EngineTest, AByReferenceParameterWritesThroughToTheCallersLocal)
{
    ASSERT_TRUE(Begin("ByRef"));
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Fill stops at its own finishcalcs, so the caller's frame and the function's can both be
    // looked at.
    ASSERT_EQ(engine->GetFrameCount(), 2) << "stopped inside the function";
    // Frame 0 is the topic. Its first local was "before" and was passed to a byref parameter.
    EXPECT_EQ(LocalText(1, 0), "filled");
    EXPECT_EQ(LocalText(2, 0), "kept") << "a value parameter is a copy";
    EXPECT_EQ(LocalText(3), "changed") << "a literal passed by reference is a value of its own";

    // The reference survives the engine state: the read frame points at the caller's local again.
    zinEngine read;
    ReadBackInto(read);
    ASSERT_EQ(read.GetFrameCount(), 2);
    zpcGenericValue again, value;
    again.SetText(e, "again", 1);
    uint16_t type = 0;
    // Written through the parameter in the top frame and read from the topic's local in frame 0.
    // If reading the state had made a copy instead of a reference, the topic would still say
    // "filled".
    read.TopFrame()->SetLocalValue(1, again, 0);
    read.GetFrame(0)->GetLocalValue(1, value, type, 0);
    EXPECT_EQ(pctest::Text(value, 1), "again");

    // The running function keeps its block through a release of the caches.
    zinTopicIndex* index = manager->GetTopicIndex();
    ASSERT_NE(index, nullptr);
    // The release may only drop what no frame uses; Fill is still on the stack and has statements
    // to run.
    engine->ReleaseTopicIndexCaches();
    EXPECT_TRUE(index->IsRoutineBlockInUse(0, zinAttTopicTree::kFunctions));

    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(engine->GetFrameCount(), 1);
    // Still "filled" and not "again", because the write above went to the other engine's frames.
    EXPECT_EQ(LocalText(1), "filled") << "the value stays after the function returned";
}

TEST_F(EngineTest, AnExitRoutineRunsBeforeTheDoneThatTriggeredIt)
{
    ASSERT_TRUE(Begin("Exits"));
    zpError e(0);
    uint8_t kind = 0;
    // The topic sets its local to "topic" and reaches done, which sends the engine into Leave
    // first. Leave stops at keyvalues with the topic's value in its parameter.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 74);
    EXPECT_EQ(pcm.keyValues, "topic") << "the routine got the topic's locals";
    // The hook state marks that the frame on top was pushed for the exit routine, so that the Done
    // is not taken as carried out yet.
    EXPECT_EQ(engine->GetHookState(), zinEngine::kExitRoutine);
    EXPECT_EQ(engine->GetFrameCount(), 2);
    EXPECT_EQ(engine->GetFrame(1)->GetRoutineIP().GetFunctionName().GetText(), std::string("Leave"));
    // An index past the top gives null.
    EXPECT_EQ(engine->GetFrame(2), nullptr);
    // The routine returns; the same Done now runs and the next topic starts.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The Done moved on from Exits to Parent, whose only statement jumps down to its first child.
    EXPECT_EQ(Topic(), "Kid1");
    EXPECT_EQ(engine->GetHookState(), 0u);
    EXPECT_EQ(engine->GetFrameCount(), 1);
}

TEST_F(EngineTest, JumpDownStartsTheFirstChildAndDoneClimbsToTheParentsSibling)
{
    ASSERT_TRUE(Begin("Parent"));
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(Topic(), "Kid1");
    const auto& ip = engine->TopFrame()->GetRoutineIP();
    // The topic knows how it was entered, here from its parent.
    EXPECT_EQ(ip.GetEntryDirection(), zinRoutineIP::kFromAbove);
    EXPECT_EQ(engine->IsMovingDown(), 0) << "the flags last only as long as the switch";
    EXPECT_EQ(engine->IsMovingUp(), 0);
    // Kid1 is done, and Kid2 has no body and no children, so it ends without a stop. Parent has no
    // child left, and its next sibling Last stops at savefile.
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 55);
    EXPECT_EQ(Topic(), "Last");
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(EngineTest, SkippedChildrenAreNotJumpedTo)
{
    zpError e(0);
    // Flagged beforehand so that the topic's "clearskip Host" would have something to clear. Host
    // is not one of Skipper's children.
    Item("Host")->SetStateFlag(e, true);
    ASSERT_TRUE(Begin("Skipper"));
    uint8_t kind = 0;
    // The skip flags both children and the first clearskip frees S2, so the jump passes over S1.
    // S2 has no body, which is why the run ends without a stop.
    EXPECT_EQ(engine->Run(e, kind), 2) << "S2 runs, then nothing is left";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Topic(), "S2");
    EXPECT_NE(Item("S1")->GetFlags() & zouOutlineItem::kStateFlag, 0);
    EXPECT_EQ(Item("S2")->GetFlags() & zouOutlineItem::kStateFlag, 0) << "cleared by its address";
    EXPECT_NE(Item("Host")->GetFlags() & zouOutlineItem::kStateFlag, 0) << "not below the topic: left alone";
}

TEST_F(EngineTest, JumpDownWithoutAChildToTakeActsAsDone)
{
    ASSERT_TRUE(Begin("Kid2"));
    zpError e(0);
    uint8_t kind = 0;
    // Kid2 has neither body nor children and never stops, so the first stop is already in the
    // topic after it.
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 55);
    EXPECT_EQ(Topic(), "Last") << "Kid2 is done: the parent's next sibling runs";
    EXPECT_TRUE(Item("Kid2")->IsMarked());
}

TEST_F(EngineTest, TheTopicAfterAGoneItemFollowsTheSavedStatement)
{
    const struct {
        uint8_t saved;  // 0: none
        const char* under;
        const char* started;
    } cases[] = {
        {56, "Parent", "Last"},   // no later record of the gone topic: the parent's next sibling
        {57, "Parent", "Parent"}, // JumpUp without target: the item to continue under
        {0, "Parent", "Parent"},  // no saved statement: the item to continue under
    };
    for (const auto& c : cases) {
        // Each case starts from an empty engine. The manager is set again after the clear, before
        // a topic is begun.
        engine->Clear(true);
        engine->SetItemManager(manager.get());
        ASSERT_TRUE(Begin("Kid1"));
        // Only a kind is needed, so the statements are made bare and handed to the engine. With 0
        // none is saved and the engine has to manage without.
        if (c.saved == 56)
            engine->SetSavedStatement(new zinAttDoneStatement);
        else if (c.saved == 57)
            engine->SetSavedStatement(new zinAttJumpUpStatement);
        zpError e(0);
        // Kid1 plays the item that is gone, and the second item is the one to go on under. With a
        // Done, Parent gives Last; in the other two cases Parent itself starts.
        EXPECT_TRUE(engine->FindTopicAfterReturn(e, Item("Kid1"), Item(c.under))) << int(c.saved);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Topic(), c.started) << int(c.saved);
        // The saved statement is used up by the search and cannot steer a later one.
        EXPECT_EQ(engine->GetSavedStatement(), nullptr);
        EXPECT_EQ(engine->GetFrameCount(), 1);
    }
}

// A topic that calls another to come back to it.
class ReturningCall : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        // The calltopic here has 1 as its second number, where the one in CallsOut has 0. This is
        // the call that leaves a return entry, as the count checked in the test shows.
        StartTopicWorld({SetWith(R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="CallsBack"/><child name="Callee"/></topic>
    <topic name="CallsBack" parent="Main"><body>
      calltopic 1 1 topic absolute "Callee"
      finishcalcs</body></topic>
    <topic name="Callee" parent="Main"><body>
      savefile
      done 0</body></topic>
  </interview>)")});
    }
};

// With the top-level items in the outline the manager's root holds none of them.
TEST_F(ReturningCall, InAnOutlineAStateReadBackKeepsItsTopicCallReturnTargets)
{
    UseOutline();
    ASSERT_TRUE(Begin("CallsBack"));
    zpError e(0);
    uint8_t kind = 0;
    // The call and the stop happen in one Run: the engine goes into Callee and stops at its
    // savefile.
    ASSERT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(kind, 55);
    ASSERT_EQ(Topic(), "Callee");
    ASSERT_EQ(engine->GetCallTopicInfo().GetCount(), 1);
    zinEngine fresh;
    ReadBackInto(fresh);
    ASSERT_EQ(fresh.GetCallTopicInfo().GetCount(), 1);
    // The entries come back as the very items of the manager, called topic first and caller
    // second. They have to be found in the outline, since the root has no children here.
    EXPECT_EQ(fresh.GetCallTopicInfo().GetAt(0).first, Item("Callee"));
    EXPECT_EQ(fresh.GetCallTopicInfo().GetAt(0).second, Item("CallsBack"));
}

TEST_F(EngineTest, InAnOutlineTheTopicAfterAGoneItemIsTheOutlinesFirst)
{
    UseOutline();
    ASSERT_TRUE(Begin("Kid1"));
    engine->SetSavedStatement(new zinAttDoneStatement);
    zpError e(0);
    // Nothing follows under the root: the first interview item of the outline runs.
    EXPECT_TRUE(engine->FindTopicAfterReturn(e, Item("Kid1"), nullptr));
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Topic(), "Empty");
    EXPECT_EQ(engine->GetSavedStatement(), nullptr);
}

// The outline's observers hear of the visited and active-path marks the engine sets.
TEST_F(EngineTest, TheOutlineHearsOfTheMarksTheEngineSets)
{
    // Shared: the outline keeps the recorder until the fixture takes it down.
    using Heard = std::vector<zouOutlineItem*>;
    class Recorder : public zouOutlineEventInfoBase {
    public:
        explicit Recorder(std::shared_ptr<Heard> out) : mOut(std::move(out)) {}
        void Notify(zpError&) override
        {
            // Other kinds of event are ignored; only changes to an item are recorded.
            if (GetKind() == kChanged)
                mOut->push_back(GetItem());
        }

    private:
        std::shared_ptr<Heard> mOut;
    };
    UseOutline();
    auto heard = std::make_shared<Heard>();
    Heard& changed = *heard;
    // Set after UseOutline, so the events from building the items are not in the record.
    outline->SetObserver(new Recorder(heard));
    outline->EnableNotifications();
    // Beginning the topic is enough to mark the active path; no statement has run yet.
    ASSERT_TRUE(Begin("Kid2"));
    EXPECT_TRUE(Item("Kid2")->IsHighlighted());
    EXPECT_NE(std::find(changed.begin(), changed.end(), Item("Kid2")), changed.end()) << "the active path";
    EXPECT_NE(std::find(changed.begin(), changed.end(), Item("Parent")), changed.end()) << "and its ancestors";
    // Emptied so that finding Kid2 again below proves a new event and not the one from the active
    // path.
    changed.clear();
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(Item("Kid2")->IsMarked());
    EXPECT_NE(std::find(changed.begin(), changed.end(), Item("Kid2")), changed.end()) << "visited";
}

TEST_F(EngineTest, AGoneItemOfAnotherKindOrWithoutManagerFindsNothing)
{
    ASSERT_TRUE(Begin("Kid1"));
    zpError e(0);
    zinEngine bare;
    // An engine without a manager has nowhere to look, and says so with false.
    EXPECT_FALSE(bare.FindTopicAfterReturn(e, Item("Kid1"), nullptr));
    // A manager of kind 2 over the same form set, while Kid1 belongs to the one of kind 1.
    zinInterviewItemManager planner(e, set, 2, 7, nullptr, nullptr, 3);
    engine->SetItemManager(&planner);
    EXPECT_FALSE(engine->FindTopicAfterReturn(e, Item("Kid1"), nullptr));
    // Put back before the local manager goes out of scope, as the engine lives on until TearDown.
    engine->SetItemManager(manager.get());
    EXPECT_EQ(Topic(), "Kid1");
}

TEST_F(EngineTest, Local19AndFrameValuesNeedAFrame)
{
    zpError e(0);
    zpcGenericValue value;
    // No topic has been begun, so there is no frame. Each call reports that as code 6 and the
    // error is cleared in between, because a code left over would hide a call that reported
    // nothing.
    engine->SetTopFrameLocal19(e, value);
    EXPECT_EQ(e.GetCode(), 6);
    e = zpError(0);
    uint16_t type = 0;
    engine->GetFrameLocal11(e, value, type);
    EXPECT_EQ(e.GetCode(), 6);
    e = zpError(0);
    engine->GetReturnValues(e);
    EXPECT_EQ(e.GetCode(), 6);
    e = zpError(0);
    engine->StartTopicItem(e, Item("Kid1"));
    // A code of its own: starting a topic replaces the one on top, and there is none.
    EXPECT_EQ(e.GetCode(), 4) << "no topic to replace";
}

TEST_F(EngineTest, AnswerAndStatusGoIntoTheTopFramesLocals)
{
    ASSERT_TRUE(Begin("Exits"));
    zpString answer, status, detail;
    answer.Assign("yes");
    // The answer goes into local 1 of the top frame, the only local Exits declares.
    engine->SetAnswerVariable(answer);
    EXPECT_EQ(LocalText(1), "yes");
    status.Assign("s");
    detail.Assign("d");
    // The frame has no second local to take a status. The call must neither add one nor disturb
    // the answer in the first.
    engine->SetStatusVariables(status, detail);
    EXPECT_EQ(LocalText(1), "yes") << "the topic has one local only";
    EXPECT_EQ(LocalText(2), "<none>");
}

TEST_F(EngineTest, CallFailures)
{
    {
        ASSERT_TRUE(Begin("Lost"));
        zpError e(0);
        uint8_t kind = 0;
        // The topic calls a routine that is not in the interview. Result 3 comes with a code and
        // the routine's name in the text.
        EXPECT_EQ(engine->Run(e, kind), 3);
        EXPECT_EQ(e.GetCode(), 1101);
        EXPECT_NE(Printed(e).find("Routine Not Found: Nowhere."), std::string::npos) << Printed(e);
    }
    // The failed call left its topic on the engine, so the second case starts from an empty one.
    engine->Clear(true);
    engine->SetItemManager(manager.get());
    {
        ASSERT_TRUE(Begin("OddCall"));
        zpError e(0);
        uint8_t kind = 0;
        EXPECT_EQ(engine->Run(e, kind), 3);
        // The error object stays clean, so a host that looked only at it would miss the end of the
        // run. The result has to be checked as well.
        EXPECT_EQ(e.GetCode(), 0) << "an unknown call kind ends the run without a code";
    }
}

TEST_F(EngineTest, FlowsAndDialogDefinitionsPushFramesAndPopAtTheirEnd)
{
    ASSERT_TRUE(Begin("Flows"));
    zpError e(0);
    uint8_t kind = 0;
    // The flow's frame goes on top of the topic's, and the stop is inside the flow.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54);
    ASSERT_EQ(engine->GetFrameCount(), 2);
    EXPECT_TRUE(engine->TopFrame()->GetRoutineIP().IsFlow());
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 55);
    // Still two, but not the same two: the flow has ended and its frame has made way for the
    // dialog definition's.
    ASSERT_EQ(engine->GetFrameCount(), 2);
    EXPECT_TRUE(engine->TopFrame()->GetRoutineIP().IsDialogDefinition());
    EXPECT_NE(engine->GetFrame(0)->GetDialogPosition(), 0u) << "the call's position is kept in the topic frame";
    std::string stack;
    engine->GetDialogDefinitionStackText(e, stack);
    // rfind with position 0 tests for a prefix. The text lists the topic first and the dialog
    // definition after a colon.
    EXPECT_EQ(stack.rfind("Flows(", 0), 0u) << stack;
    EXPECT_NE(stack.find("):Dlg("), std::string::npos) << stack;
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 54);
    EXPECT_EQ(engine->GetFrameCount(), 1);
    EXPECT_EQ(Topic(), "Flows");
    // The string still holds the earlier stack, so getting "" shows that it is emptied.
    engine->GetDialogDefinitionStackText(e, stack);
    EXPECT_EQ(stack, "") << "outside a dialog definition";
}

TEST_F(EngineTest, ACalledTopicReturnsToItsCallerWhenNothingIsLeftInItsScope)
{
    ASSERT_TRUE(Begin("CallsOut"));
    zpError e(0);
    uint8_t kind = 0;
    // The first calltopic names a topic that does not exist and is passed over without an error.
    // The second enters Callee, which stops at savefile.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 55) << "a topic that is not there is skipped; the called one runs";
    EXPECT_EQ(Topic(), "Callee");
    ASSERT_EQ(engine->GetFrameCount(), 2);
    // A topic address on the top frame tells a called topic from a called function.
    ASSERT_NE(engine->TopFrame()->GetTopicAddress(), nullptr);
    EXPECT_EQ(engine->TopFrame()->GetRoutineIP().GetEntryDirection(), zinRoutineIP::kByCall);
    // Its Done finds Host next, outside the scope: back to the caller with the value.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54);
    EXPECT_EQ(Topic(), "CallsOut");
    EXPECT_EQ(engine->GetFrameCount(), 1);
    // Callee's call to R left "back" in Callee's own local 12. The return copies it into the
    // caller's local 12.
    EXPECT_EQ(LocalText(12), "back");
}

// No process control, no manager of the kind to call into: the run ends, without an error code.
TEST_F(EngineTest, ACallTopicWithoutProcessControlEndsTheRun)
{
    // CallTopic looks for the manager through the process control, even though the engine has one
    // of its own.
    engine->SetPCM(nullptr);
    ASSERT_TRUE(Begin("CallsOut"));
    zpError e(0);
    uint8_t kind = 0;
    // As with an unknown call kind, the result alone tells that the run has ended.
    EXPECT_EQ(engine->Run(e, kind), 3);
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_EQ(Topic(), "CallsOut") << "no topic was called";
}

TEST_F(EngineTest, TheStatementAfterADialogWaitsForItsPostRoutine)
{
    ASSERT_TRUE(Begin("Dialogs"));
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 52);
    // The hook state remembers that a routine is still due, so the next Run starts with Post
    // instead of savefile.
    EXPECT_EQ(engine->GetHookState(), zinEngine::kPostDialog);
    zpString title;
    engine->GetDialogInfo().GetTitle(title);
    EXPECT_STREQ(title.GetText(), "Who");
    zpString answer;
    answer.Assign("Dana");
    // Set between the two runs, as a host does after the user has answered. The routine then
    // starts with it.
    engine->SetAnswerVariable(answer);
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54) << "the post routine runs first";
    EXPECT_EQ(engine->GetFrameCount(), 2);
    // Post is on top now, so local 1 is its own parameter n, filled from the topic.
    EXPECT_EQ(LocalText(1), "Dana") << "it got the topic's locals";
    EXPECT_EQ(engine->GetHookState(), zinEngine::kPostRoutine);
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 55);
    EXPECT_EQ(engine->GetFrameCount(), 1);
    EXPECT_EQ(engine->GetHookState(), 0u);
    // Post set n to "posted" after its stop. All locals are handed back, so the changed one shows
    // and the untouched second keeps its value.
    EXPECT_EQ(LocalText(1), "posted") << "the routine's locals came back";
    EXPECT_EQ(LocalText(2), "kept");
}

TEST_F(EngineTest, DialogDescriptions)
{
    ASSERT_TRUE(Begin("Looks"));
    zpError e(0);
    uint8_t kind = 0;
    // The same object serves each dialog in turn, so one reference is enough and values from an
    // earlier dialog must not linger in it.
    zinDialogInfo& info = engine->GetDialogInfo();
    zpString text;
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    info.GetTitle(text);
    EXPECT_STREQ(text.GetText(), "");
    info.GetSubTitle(text);
    EXPECT_STREQ(text.GetText(), "");
    info.GetTag(text);
    EXPECT_STREQ(text.GetText(), "Bare");
    EXPECT_EQ(info.HasTitleGraphic(), 0);
    // A dialog statement without options shows both buttons.
    EXPECT_EQ(info.GetContinueFlag(), 1);
    EXPECT_EQ(info.GetBackFlag(), 1);
    EXPECT_EQ(info.GetMode(), 2u) << "mode byte 0";
    EXPECT_FALSE(info.HasRoutineName());
    // A title no statement gives, so that a rebuild can be seen by its disappearance.
    info.SetTitle(zpString("changed"));
    EXPECT_TRUE(engine->RebuildFromPosition(e, false, false, true));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    info.GetTitle(text);
    EXPECT_STREQ(text.GetText(), "") << "the dialog is built again from its statement";

    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    info.GetTitle(text);
    EXPECT_STREQ(text.GetText(), "T");
    info.GetSubTitle(text);
    EXPECT_STREQ(text.GetText(), "S");
    EXPECT_EQ(info.HasTitleGraphic(), 0) << "an empty graphic name";
    // The statement says hidecontinue with 1, and the flag tells whether to show the button, so it
    // is 0.
    EXPECT_EQ(info.GetContinueFlag(), 0);
    EXPECT_EQ(info.GetBackFlag(), 1);
    ASSERT_NE(info.GetStartField(), nullptr);
    // Of the two start fields EIN has the condition 0 and NAME has 1, so NAME is taken. Four
    // characters are compared, the length of that name.
    EXPECT_EQ(std::string(info.GetStartField()->GetFieldID().GetChars(), 4), "NAME") << "the second pair holds";

    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    info.GetTitleGraphic(text);
    EXPECT_STREQ(text.GetText(), "logo");
    EXPECT_EQ(info.HasTitleGraphic(), 1);
    EXPECT_EQ(info.GetMode(), 0u) << "mode byte 1";
    // Hideback is given, but with 0, so the button stays.
    EXPECT_EQ(info.GetBackFlag(), 1);
    // Resuming with rebuild leaves the dialog statement current and the dialog built again.
    info.SetTitle(zpString("changed"));
    const uint32_t after = engine->GetStatementOffset();
    // After a stop the cursor may already be behind the dialog. Resuming with a rebuild sets it
    // back onto the statement, which is why the offset may not grow.
    engine->ResumeTopFrame(e, true, true);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(engine->GetCurrentStatementKind(), 52);
    EXPECT_LE(engine->GetStatementOffset(), after) << "the cursor stands on the dialog";
    info.GetTitle(text);
    EXPECT_STRNE(text.GetText(), "changed") << "the dialog is built again";
}

TEST_F(EngineTest, HostRequestsReachTheProcessControl)
{
    // The precondition for the check below that openform creates the form.
    ASSERT_EQ(set->FindFormByFormID(zctFormID("W3")), nullptr);
    ASSERT_TRUE(Begin("Host"));
    zpError e(0);
    uint8_t kind = 0;
    // The openform before it does not stop, so the first stop is at the key values.
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 74);
    EXPECT_EQ(pcm.keyValues, "a = 1;B=2");
    EXPECT_NE(set->FindFormByFormID(zctFormID("W3")), nullptr) << "the form was opened, made when missing";
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 72);
    EXPECT_EQ(pcm.upgrade, 7);
    // Terminate only tells the process control. The run goes on through the three topic references
    // to finishcalcs.
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 54) << "terminate continues";
    EXPECT_EQ(pcm.terminated, std::vector<bool>{true});
    // One reference for each settopicref: Kid1 in r[1], Kid2 in s[2] and Last in the element
    // computed as 3.
    ASSERT_EQ(engine->TopFrame()->GetTopicRefCount(), 3);
    EXPECT_STREQ(engine->TopFrame()->GetTopicRef(1)->GetName().GetText(), "Kid1");
    // The local holds the number of the reference, not the topic's name.
    EXPECT_EQ(LocalText(1), "1") << "the local names the reference";
    // The element given and the element computed each hold their own reference.
    const struct {
        uint16_t element;
        const char* name;
    } elements[] = {{2, "Kid2"}, {3, "Last"}};
    for (const auto& c : elements) {
        // Asks by local and element: local 2 is s, and each of its elements leads to the reference
        // it was given.
        zinTopicAddress* held = engine->TopFrame()->GetTopicRefOfLocal(e, 2, c.element);
        ASSERT_NE(held, nullptr) << c.element << " " << Printed(e);
        EXPECT_STREQ(held->GetName().GetText(), c.name) << c.element;
    }
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(EngineTest, StatementNames)
{
    const struct {
        uint8_t kind;
        const char* name;
    } cases[] = {{51, "Reserved"}, {52, "Dialog"}, {56, "Done"}, {74, "SetKeyValuePairs"},
                 {75, "InvalidStatementType"}, {76, "InvalidStatementType"}, {3, nullptr}};
    // A null name means only that some name must be given. The step from 74 to 75 covers the upper
    // end of the known kinds.
    for (const auto& c : cases) {
        engine->SetCurrentStatementKind(c.kind);
        if (c.name)
            EXPECT_EQ(engine->GetStatementName(), c.name) << int(c.kind);
        else
            EXPECT_FALSE(engine->GetStatementName().empty());
    }
}

TEST_F(EngineTest, StateWithoutManagerAndAResumedTopic)
{
    {
        zinEngine bare;
        zpError e(0);
        zosOMStream file(e, 256, zosStream::kText | zosStream::kOutput);
        bare.WriteState(e, file);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        const Bytes written = BytesOf(file);
        const std::string bytes(written.begin(), written.end());
        // The length is given because the text starts with a null character, at which a plain C
        // string would end.
        EXPECT_EQ(bytes.substr(0, 2), std::string("\0\n", 2));
        EXPECT_EQ(bytes.substr(2, 2), std::string("\0\n", 2));
    }
    ASSERT_TRUE(Begin("Stops"));
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    // The second stop, so the saved position lies in the middle of the body.
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(kind, 55);
    zinEngine fresh;
    ReadBackInto(fresh);
    ASSERT_EQ(fresh.GetFrameCount(), 1);
    // The same item, not an equal one, since both engines work with one manager.
    EXPECT_EQ(fresh.CurrentTopicItem(), Item("Stops"));
    EXPECT_EQ(fresh.Run(e, kind), 1);
    EXPECT_EQ(kind, 70) << "it goes on after the statement it stopped at";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// The state read back has no Run after it, so title and routine must be rebuilt while reading. A
// host can then show the dialog again at once.
TEST_F(EngineTest, AStateReadBackAtADialogHasTheDialogBuiltAgain)
{
    ASSERT_TRUE(Begin("Dialogs"));
    zpError e(0);
    uint8_t kind = 0;
    ASSERT_EQ(engine->Run(e, kind), 1);
    ASSERT_EQ(kind, 52);
    zinEngine fresh;
    ReadBackInto(fresh);
    zpString title;
    fresh.GetDialogInfo().GetTitle(title);
    EXPECT_STREQ(title.GetText(), "Who");
    EXPECT_TRUE(fresh.GetDialogInfo().HasRoutineName());
}

// An interview whose one topic branches to itself.
class SpinningTopic : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        // The branch goes back to its own label, and no statement in the loop stops for the host.
        StartTopicWorld({OneTopicSet("Spin", "top:\n branch top")});
    }
};

// A topic whose body reads a form field, so its routine has a field table.
class FieldReadingTopic : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        // The dialog after the assignment gives the test a stop at which the topic's frame is
        // still on the stack.
        StartTopicWorld({OneTopicSet("Reads", "local v Text 1\n assign local v = field {W3}.NAME\n"
                                              " dialog \"D\" title lit 2 \"T\"\n done 0")});
    }
};

// A topic that deletes the W3 when it holds nothing.
class EmptyFormsTopic : public EngineTest {
protected:
    static void SetUpTestSuite()
    {
        StartTopicWorld({OneTopicSet("Cleaner", "deleteemptyforms 1 form {W3}\n savefile")});
    }
};

// A form goes only when neither it nor any of its child forms holds data.
TEST_F(EmptyFormsTopic, AFormWhoseChildHoldsDataStays)
{
    // The order counts: the first case leaves no W3 behind, so the second starts with just the one
    // it adds.
    const struct {
        bool childData;
        size_t formsLeft;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.childData);
        zccForm* w3 = fvtest::FormMLWorld::AddForm(set, "W3", 0);
        ASSERT_NE(w3, nullptr);
        zpError e(0);
        // The child hangs below the W3 and is empty itself unless the case fills it. W3's own
        // fields stay empty in both cases.
        zccForm* kid = w3->CreateChildForm(e, zctFormID("KID"), 1, 0, 0,
                                           set->GetFormSetTemplate()->FindForm(zctFormID("KID")), 0);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_NE(kid, nullptr);
        if (c.childData)
            fvtest::FormMLWorld::Set(kid, 1, 0, fvtest::FormMLWorld::Text(7, "kept"), 1);
        // The engine still holds the topic of the case before, so it is emptied and given its
        // manager again.
        engine->Clear(true);
        engine->SetItemManager(manager.get());
        ASSERT_TRUE(Begin("Cleaner"));
        uint8_t kind = 0;
        EXPECT_EQ(engine->Run(e, kind), 1);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(kind, 55);
        // With an empty child the form goes. One filled child field is enough to keep it, although
        // W3 itself has no data.
        EXPECT_EQ(set->GetFormsByFormID(zctFormID("W3")).size(), c.formsLeft);
    }
}

TEST_F(FieldReadingTopic, AFrameBuildsItsRoutinesFieldTableEntries)
{
    ASSERT_TRUE(Begin("Reads"));
    zpError e(0);
    uint8_t kind = 0;
    ASSERT_EQ(engine->Run(e, kind), 1);
    ASSERT_EQ(kind, 52);
    zinActivationFrame* frame = engine->TopFrame();
    ASSERT_NE(frame, nullptr);
    // The address is built for the caller, who has to delete it; the smart pointer does so here.
    std::unique_ptr<zccFormFieldAddress> address(frame->GetFieldAddress(e, 0));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address->GetText().GetText(), "W3.NAME");
    // The body names a single field, so entry 0 is the only one and 1 lies behind the end.
    EXPECT_EQ(frame->GetFieldAddress(e, 1), nullptr) << "past the table";
    e = zpError(0);
    zinActivationFrame loose(nullptr);
    // A frame with no routine has no table. That gives null as well, and no error.
    EXPECT_EQ(loose.GetFieldAddress(e, 0), nullptr);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(SpinningTopic, ATopicThatLoopsEndsWithTheStepBudgetsError)
{
    // Limits the steps while this object lives. Without it the Run below would not come back.
    fvtest::StepBudgetScope budget(20000);
    ASSERT_TRUE(Begin("Spin"));
    zpError e(0);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 3);
    // Unlike the calls that end with result 3 and no code, a loop is reported with a code and text
    // of its own.
    EXPECT_EQ(e.GetCode(), kpErrStepBudget);
    EXPECT_NE(Printed(e).find(kpStepBudgetText), std::string::npos) << Printed(e);
}

}  // namespace
