// Interview functions answered while the engine runs a topic stage: what a
// topic left behind (its visited mark) is seen by the topics after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"

namespace {

// Each dialog's title is whether First was visited when the dialog came up.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="First"/><child name="Second"/><child name="Third"/></topic>
    <topic name="First" parent="Main"><body>
      dialog "F" title expr 7.23(topic absolute "First")
      done 0</body></topic>
    <topic name="Second" parent="Main"><body>
      dialog "S" title expr 7.23(topic absolute "First")
      done 0</body></topic>
    <topic name="Third" parent="Main"><body>
      local r TopicRef 1
      settopicref topic ref r[1] topic absolute2 "First"
      dialog "T" title expr 7.23(topic ref2 (local r, const 1))
      done 0</body></topic>
  </interview>)";

// Builds the one template the suite loads: the interview above sits in the group 1 home beside the
// form set S2026VIS, and the group 3 home holds its single form. SetUp asks for the set by that
// same code, so the two must change together.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026VIS\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview +
           "</home><home group=\"3\"><form id=\"18000\" form=\"W3\" set=\"S2026VIS\" number=\"2\" setNumber=\"6\" "
           "flags=\"0\" copyType=\"1\"/><fields id=\"1900\"><field id=\"EIN\" kind=\"7\"/></fields></home></template>";
}

using pctest::Printed;

class VisitRunTest : public intest::TopicProcessSuite {
protected:
    static void SetUpTestSuite() { StartTopicWorld({Set()}); }
    // The template world is shared by the whole suite, but each test gets a new entity and form
    // set, so a visited mark left by one test can't change the titles another expects.
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026VIS");
        StartProcess();
    }
    // Turns a topic name into an address, wraps it in a one-stage sequence and starts it; nothing
    // is shown until Next is called. A failed ASSERT here leaves only this helper, and the test
    // body runs on.
    void Start(const char* topic, uint16_t scope)
    {
        std::vector<zinInterviewItem*> items;
        zpError e(0);
        manager->CollectItemsByTopicAddress(e, topic, items);
        ASSERT_FALSE(items.empty());
        zinTopicAddress* address = manager->MakeAddress(e, items[0]);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        auto* sequence = new zinQASequence;
        sequence->AddStage(new zinTopicStage(e, set, address, scope));
        const zpError started = pcm->StartQASequence(sequence);
        ASSERT_TRUE(started.IsOK()) << Printed(started);
    }
    // "tag=title" of the dialog the next step shows.
    std::string Next()
    {
        // Both outputs start at values no test expects, so a DoNext that left the type untouched
        // would come back as "step 99".
        uint32_t type = 99;
        uint16_t finished = 9;
        const zpError e = pcm->DoNext(type, finished);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        zinDialogInfo* dialog = type == 1 ? pcm->CurrentDialog() : nullptr;
        if (!dialog)
            return "step " + std::to_string(type);
        zpString tag, title;
        dialog->GetTag(tag);
        dialog->GetTitle(title);
        return std::string(tag.GetText()) + "=" + title.GetText();
    }

};

TEST_F(VisitRunTest, ATopicTheEngineFinishedAnswersVisited)
{
    Start("First", 0);  // goes on to the next topic
    EXPECT_EQ(Next(), "F=0") << "First is running, not yet done";
    // This step first resumes First past its dialog to "done 0", then enters Second, whose title
    // reads First's mark: 0 before, 1 now.
    EXPECT_EQ(Next(), "S=1") << "done marked First visited";
}

TEST_F(VisitRunTest, AReferenceWithAComputedElementAndASecondAbsoluteForm)
{
    Start("Third", 1);
    EXPECT_EQ(Next(), "T=0") << "the reference names First, not yet visited";
    Start("First", 1);
    EXPECT_EQ(Next(), "F=0");
    // The result is ignored because only the side effect counts: First runs on from its dialog to
    // its done.
    Next();  // done: First is visited
    // Third runs unchanged a second time. Only First's mark differs, so the title going from 0 to
    // 1 shows that r[1] resolves to First and not to the running topic.
    Start("Third", 1);
    EXPECT_EQ(Next(), "T=1");
}

}  // namespace
