// Stepping an interview: the process control over topic stages, their dialog
// history, going back, the nested confirmation and the saved state.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inStrtSt.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/Intrview/inTpStat.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W3" set="S2026ENG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/><field id="NAME" kind="7"/></fields>
  </home>)";

// Three topics of two dialogs each; the first saves after its dialogs, the
// third shows its second dialog through a dialog definition.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="T1"/><child name="T2"/><child name="T3"/></topic>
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
    <dialogDefinition name="Def" returns="none">
      dialog "C2" title lit 2 "C two"
    </dialogDefinition>
  </interview>)";

std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026ENG\" number=\"6\" "
                       "flags=\"0\"/>") +
           kInterview + "</home>" + kForms + "</template>";
}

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

struct Step {
    uint32_t type;
    uint16_t finished;
    std::string tag;
};

class StepTest : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({Set()});
        zpError e(0);
        BuildTopicTreeCache(e, world->GetList()->GetFormSetTemplateList());
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    static void TearDownTestSuite()
    {
        ClearTopicTreeCache();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026ENG");
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        pcm = NewPCM();
    }
    void TearDown() override
    {
        pcm.reset();
        manager.reset();
        FormMLSuite::TearDown();
    }
    std::unique_ptr<zinProcessControl> NewPCM()
    {
        zpError e(0);
        auto made = std::make_unique<zinProcessControl>(e, set);
        made->AddItemManager(manager.get());
        return made;
    }
    zinInterviewItem* Item(const char* topic)
    {
        std::vector<zinInterviewItem*> out;
        zpError e(0);
        manager->CollectItemsByTopicAddress(e, topic, out);
        return out.empty() ? nullptr : out[0];
    }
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
        const zpError e = pcm->StartQASequence(sequence);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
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
        uint32_t type = 99;
        uint16_t finished = 9;
        const zpError e = p.DoNext(type, finished);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return {type, finished, type == 1 ? Tag(p) : ""};
    }
    Step Next() { return Next(*pcm); }
    void Answer(const char* text, zinProcessControl* p = nullptr)
    {
        zpError e(0);
        (p ? p : pcm.get())->SetUserAnswer(e, Text(text));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
    }
    uint16_t Back()
    {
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
    Bytes Saved(zinProcessControl& p)
    {
        zpError e(0);
        zosOMStream file(e, 4096, zosStream::kText | zosStream::kOutput);
        p.Write(e, file);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return BytesOf(file);
    }

    zccValueFormSet* set = nullptr;
    std::unique_ptr<zinInterviewItemManager> manager;
    std::unique_ptr<zinProcessControl> pcm;
};

TEST_F(StepTest, StepsThroughDialogsSavesAndFinishes)
{
    Start();
    std::vector<std::pair<uint32_t, std::string>> steps;
    for (int i = 0; i < 20; ++i) {
        const Step s = Next();
        steps.push_back({s.type, s.tag});
        if (s.type == 1)
            Answer(("ans-" + s.tag).c_str());
        if (s.finished)
            break;
    }
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {1, "A1"}, {1, "A2"}, {2, ""}, {1, "B1"}, {1, "B2"}, {1, "C1"}, {1, "C2"}, {7, ""}};
    EXPECT_EQ(steps, expected);
    const Step again = Next();
    EXPECT_EQ(again.type, 7u);
    EXPECT_EQ(again.finished, 1);
}

TEST_F(StepTest, AnswersReachTheScriptAndTheIPStringNamesThePosition)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    Answer("Dana");
    ASSERT_EQ(Next().tag, "A2");
    EXPECT_EQ(Title(*pcm), "Dana") << "the local set from the answer shows in the next dialog";
    zpString ip;
    EXPECT_TRUE(pcm->GetIPString(ip).IsOK());
    EXPECT_NE(std::string(ip.GetText()).find("T1"), std::string::npos) << ip.GetText();
}

TEST_F(StepTest, BackAndForwardKeepsTheAnswerGivenBefore)
{
    Start();
    ASSERT_EQ(Next().tag, "A1");
    Answer("first");
    ASSERT_EQ(Next().tag, "A2");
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
    EXPECT_EQ(Next().type, 2u);
    ASSERT_EQ(Next().tag, "B1");
    EXPECT_EQ(pcm->GetCurrentStageIndex(), 1);
    EXPECT_EQ(Back(), 0);
    EXPECT_EQ(pcm->GetCurrentStageIndex(), 0) << "back from the first dialog of a stage goes to the one before";
    EXPECT_EQ(Tag(*pcm), "A2");
    EXPECT_EQ(Back(), 0);
    EXPECT_EQ(Tag(*pcm), "A1");
    EXPECT_FALSE(pcm->CanGoBack()) << "the first dialog of the first stage";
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
    auto* stage = static_cast<zinTopicStage*>(pcm->CurrentStage());
    ASSERT_EQ(stage->StateCount(), 2);

    zpError e(0);
    zinInterviewItem* t1 = Item("T1");
    stage->RemoveDialogStatesOfItem(e, t1);
    EXPECT_EQ(stage->StateCount(), 2) << "states of another topic stay";
    stage->RemoveDialogStatesOfItem(e, manager->GetRootItem());
    EXPECT_EQ(stage->StateCount(), 0) << "states inside a sub-topic go";
    EXPECT_EQ(stage->GetCurrentDialogStateIndex(), -1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
}

}  // namespace
