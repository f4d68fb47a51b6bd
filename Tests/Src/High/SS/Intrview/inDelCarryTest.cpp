// A deletion that takes the running topic away: the statement it carries says
// where the interview goes on.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// Each Emp topic deletes its own copy of W2; Carried says to go up to Top, Bare says nothing.
const char kTemplates[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026DLC" number="6" flags="0"/><strings id="7000"><s></s></strings>
    <interview kind="INTERVIEW" root="Main">
      <topic name="Main"><child name="Top"/></topic>
      <topic name="Top" parent="Main"><child name="Outer"/><body>
        dialog "T" title lit 2 "Top"
        done 0</body></topic>
      <topic name="Outer" parent="Top"><child name="Carried"/><child name="Bare"/><body>
        dialog "O" title lit 2 "Outer"
        done 0</body></topic>
      <topic name="Carried" parent="Outer"><handles form="W2" fields="SSN"/><repeat>table of {W2}</repeat><body>
        dialog "C" title lit 2 "Carried"
        deleteform 0 [jumpup topic ancestor "Top"] form {W2}
        dialog "Gone" title lit 2 "Gone"
        done 0</body></topic>
      <topic name="Bare" parent="Outer"><handles form="W2" fields="SSN"/><repeat>table of {W2}</repeat><body>
        dialog "B" title lit 2 "Bare"
        deleteform 0 form {W2}
        dialog "Gone" title lit 2 "Gone"
        done 0</body></topic>
      <multiCopy form="W2" topics="Carried Bare"/>
    </interview>
  </home>
  <home group="2">
    <form id="18000" form="W3" set="S2026DLC" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>
  <home group="3">
    <form id="18000" form="W2" set="S2026DLC" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="SSN" kind="7"/></fields>
  </home>
</template>)";

// Renders an error through its own Print into a string, so that a failed expectation shows the
// message and not just a false flag.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// The templates are loaded once for the suite, while the entity, the form set and the process are
// made anew for each test. A copy deleted in one test is therefore there again in the next.
class DeletionCarryTest : public intest::TopicProcessSuite {
protected:
    static void SetUpTestSuite() { StartTopicWorld({kTemplates}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026DLC");
        // The copy has to exist for Carried and Bare to have an item, since both repeat over the
        // table of W2 forms.
        fvtest::FormMLWorld::AddForm(set, "W2", 1);
        StartProcess();
    }
    // Starts the topic's item and answers its dialog; the tag of the dialog shown next.
    std::string AfterDeleting(const char* topic, const char* first)
    {
        zpError e(0);
        std::vector<zinInterviewItem*> items;
        manager->CollectItemsByTopicAddress(e, topic, items);
        // With one W2 copy a repeating topic has one item, so the front item used below is the one
        // meant.
        EXPECT_EQ(items.size(), 1u) << topic;
        // EXPECT_EQ does not leave the function, so the empty list is caught here before front()
        // is called. The text returned matches no dialog tag and fails the caller's comparison as
        // well.
        if (items.empty())
            return "no item";
        auto* sequence = new zinQASequence;
        sequence->AddStage(new zinTopicStage(e, set, manager->MakeAddress(e, items.front()), 1));
        EXPECT_TRUE(pcm->StartQASequence(sequence).IsOK());
        uint32_t type = 0;
        uint16_t finished = 0;
        // The first step runs the topic up to its first dialog, which stands before the deleteform
        // statement; nothing has been deleted yet.
        e = pcm->DoNext(type, finished);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        zpString shown;
        if (type == zinProcessControl::kStepDialog)
            pcm->CurrentDialog()->GetTag(shown);
        EXPECT_STREQ(shown.GetText(), first);
        // The second step goes past the dialog to deleteform 0, which deletes the copy without a
        // question. The body goes on with the dialog "Gone", so that tag as a result would mean
        // the deleted topic had kept running.
        e = pcm->DoNext(type, finished);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        // The pointer collected before refers to the item that went with its form, so the list is
        // emptied before it is filled again.
        items.clear();
        manager->CollectItemsByTopicAddress(e, topic, items);
        EXPECT_TRUE(items.empty()) << "the copy went and its item with it";
        // A step that is no dialog has no tag to read; its number is returned so that the failed
        // comparison shows it.
        if (type != zinProcessControl::kStepDialog)
            return "step " + std::to_string(type);
        pcm->CurrentDialog()->GetTag(shown);
        return shown.GetText();
    }
};

TEST_F(DeletionCarryTest, TheCarriedStatementDecidesWhereTheInterviewGoesOn)
{
    // Carried shows C and deletes its form, then the jump to the ancestor Top shows T. Outer, the
    // direct parent with dialog O, is passed over.
    EXPECT_EQ(AfterDeleting("Carried", "C"), "T") << "up to the ancestor the carried jump names";
}

TEST_F(DeletionCarryTest, WithoutACarriedStatementTheParentOfTheGoneTopicRuns)
{
    EXPECT_EQ(AfterDeleting("Bare", "B"), "O");
}

// Only a deletion that takes the running topic away moves the interview: another copy deleted
// from outside leaves it at the dialog it shows (issue #235).
TEST_F(DeletionCarryTest, AnotherCopyDeletedFromOutsideLeavesTheInterviewWhereItStands)
{
    zpError e(0);
    // The process already runs when this copy is added; the count of two items below shows that
    // the manager has noticed it.
    zccForm* second = fvtest::FormMLWorld::AddForm(set, "W2", 2);
    ASSERT_NE(second, nullptr);
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Bare", items);
    ASSERT_EQ(items.size(), 2u);
    // The order of the collected items is not relied on: the item whose form is not the second
    // copy is picked.
    zinInterviewItem* first = items.front()->GetForm(e) != second ? items.front() : items.back();
    StartAt(first, "B");
    const uint32_t kind = pcm->GetStatementKind();
    // The form is deleted directly and not by a statement of the topic, so the engine is standing
    // at its dialog meanwhile.
    second->Delete(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The cast is unchecked and holds only while the current stage is a topic stage.
    auto* stage = static_cast<zinTopicStage*>(pcm->CurrentStage());
    EXPECT_EQ(stage->GetEngine().CurrentTopicItem(), first) << "the topic it stood in runs on";
    EXPECT_EQ(pcm->GetStatementKind(), kind);
    EXPECT_EQ(pcm->GetStepType(), zinProcessControl::kStepDialog);
}

} // namespace
