// The starter stage: a dialog put together in code, its answers, skip rules and stored records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

using intest::Printed;

// The formSet and the form both carry the set name S2026ENG, which SetUp passes to StartEngine, so
// the two places must change together. The fields of form W3 must keep EIN, because the tests
// build the address W3.EIN from it.
const char kTemplate[] = R"(<template byteOrder="0"><home group="1">
  <formSet id="18500" set="S2026ENG" number="6" flags="0"/><strings id="7000"><s></s></strings>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>done 0</body></topic>
  </interview></home>
  <home group="2">
    <form id="18000" form="W3" set="S2026ENG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/><field id="NAME" kind="7"/></fields>
  </home></template>)";

zpString Text(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// The block comes back as a raw pointer. The tests pass it straight to an Add call and do not
// delete it themselves. The local error is not looked at, so a failure to add the lines would go
// unnoticed here.
zhbTextBlock* Block(const char* text)
{
    zpError e(0);
    auto* block = new zhbTextBlock;
    block->AddTextLines(e, Text(text), 1, 0);
    return block;
}

// A null text becomes a null entry, not an empty string, and still takes its place in the list.
// The round trip test needs that difference, since an absent item is written in its own way.
std::vector<std::unique_ptr<zpString>>* Items(std::vector<const char*> texts)
{
    auto* items = new std::vector<std::unique_ptr<zpString>>;
    for (const char* t : texts)
        items->emplace_back(t ? new zpString(Text(t)) : nullptr);
    return items;
}

// The stream is in text mode, so numbers come out as decimal digits ending in a line feed. The
// searches in the written bytes further down depend on that form.
Bytes Written(zinStarterStage& stage)
{
    zpError e(0);
    zosOMStream out(e, 4096, zosStream::kText | zosStream::kOutput);
    stage.Write(e, out);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    return BytesOf(out);
}

class StarterStageTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(kTemplate); }
    void SetUp() override { StartEngine("S2026ENG"); }
    // Meant for streams that should load, since a refusal or an error fails the calling test.
    // Tests of broken streams call Read themselves. The stream reads from the local copy in bytes,
    // which lives until the function returns.
    void ReadBack(zinStarterStage& into, Bytes bytes)
    {
        zpError e(0);
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kText | zosStream::kInput);
        EXPECT_TRUE(into.Read(e, set, in)) << Printed(e);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
    }
};

TEST_F(StarterStageTest, SkipsTheNextStageByItsAnswerAndButtons)
{
    struct Case {
        bool button;
        const char* answer;
        bool skips;
    };
    // An answer leads to a skip unless it is exactly one of the two texts that keep the next
    // stage. Without an answer the records decide: a button gives a skip, text alone does not. The
    // row with "Yes" shows that a given answer counts even when the stage has no button.
    const Case cases[] = {
        {false, nullptr, false},           // text records only
        {true, nullptr, true},             // a button and no answer
        {true, "Fix This Problem", false}, {true, "Tell Me More", false},
        {true, "Skip This Problem", true}, {false, "Yes", true},
        {true, "fix this problem", true},  // exact comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer ? c.answer : "(none)") + (c.button ? " button" : ""));
        zpError e(0);
        zinStarterStage stage;
        stage.AddText(e, Block("Something is wrong."), 0, 40);
        // The button has the same title in every row, so "Tell Me More" and "Skip This Problem"
        // match no button of the stage. The answer is judged by its text, not by looking it up
        // among the buttons.
        if (c.button)
            stage.AddButton(e, Text("Fix This Problem"), 20);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        uint8_t status = 0;
        ASSERT_TRUE(stage.ResetDialogStateIndex(e));
        // The first step shows the dialog and returns 1, and a second step takes the answer and
        // returns 2. Rows without an answer stop here, so SkipNextStage is then asked about a
        // dialog that is shown but unanswered.
        EXPECT_EQ(stage.Step(e, zpString(), status), 1u);
        if (c.answer) {
            EXPECT_EQ(stage.Step(e, Text(c.answer), status), 2u);
        }
        EXPECT_EQ(stage.SkipNextStage(), c.skips);
    }
}

TEST_F(StarterStageTest, ShowsFirstThenTakesTheAnswer)
{
    zpError e(0);
    zinStarterStage stage;
    stage.SetTitleText(Text("Check This Entry"));
    stage.AddButton(e, Text("Skip This Problem"), 20);
    ASSERT_TRUE(stage.ResetDialogStateIndex(e));
    EXPECT_EQ(stage.GetStatus(), 0);
    uint8_t status = 0;
    // A text passed to the showing step must be dropped. If it were kept, GetAnswer below would
    // give "ignored" instead of an empty string.
    EXPECT_EQ(stage.Step(e, Text("ignored"), status), 1u);
    EXPECT_EQ(status, 52);
    zpString answer;
    stage.GetAnswer(answer);
    EXPECT_STREQ(answer.GetText(), "") << "showing takes no answer";
    // The same call now takes the answer, because the dialog has been shown: status moves from 52
    // to 3, and GetStatus agrees with the value handed back through the parameter.
    EXPECT_EQ(stage.Step(e, Text("Skip This Problem"), status), 2u);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(stage.GetStatus(), 3);
    stage.GetAnswer(answer);
    EXPECT_STREQ(answer.GetText(), "Skip This Problem");
    // The string starts with other text so that the check proves GetIPString replaces it.
    zpString name("old");
    EXPECT_TRUE(stage.GetIPString(name).IsOK());
    EXPECT_STREQ(name.GetText(), "N/A - Starter Stage") << "the stage's position text is its name";

    // Its one dialog: any record restores it, going forward stays on it, and records never collapse.
    EXPECT_TRUE(stage.MatchesCurrentDialog(nullptr));
    EXPECT_FALSE(stage.IsSameDialog(nullptr, nullptr));
    // Restoring takes the stage from the answered status 3 back to 52 without another call to
    // Step.
    stage.RestoreDialogState(e, nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(stage.GetStatus(), 52) << "shown again";

    // An error already pending on entry makes Step return 3, instead of the 1 for showing or the 2
    // for an answer.
    zpError failed = zpCodedError(5, "t", 1, "pending");
    EXPECT_EQ(stage.Step(failed, zpString(), status), 3u);
}

TEST_F(StarterStageTest, BuildsItsControlsIntoTheDialog)
{
    zpError e(0);
    zinStarterStage stage;
    // The process control given to the stage must reach the controls it builds, which the edit
    // text proves below with GetProcessControl.
    stage.SetPCM(&pcm);
    zccFormFieldAddress ein(e, set, "W3.EIN", 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    stage.AddText(e, Block("The EIN is missing."), 1, 40);
    stage.AddEditText(e, ein, 2, 13);
    stage.AddButton(e, Text("Fix <F>This Problem"), 20);
    stage.AddGraphic(e, 12, 4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Controls stand in the order in which their records were added, so index 0 is the text, 1 the
    // edit text, 2 the button and 3 the graphic. The casts give null for a control of another
    // class, so they check the type as well.
    zinDialogInfo* dialog = stage.CurrentDialog();
    ASSERT_EQ(dialog->GetControlCount(), 4);
    EXPECT_NE(dynamic_cast<zinTextControl*>(dialog->GetControlAt(0)), nullptr);
    auto* edit = dynamic_cast<zinEditTextControl*>(dialog->GetControlAt(1));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsTiedToField());
    EXPECT_NE(edit->GetFieldEditModel(), nullptr) << "the edit text loads and stores through its field's model";
    EXPECT_EQ(edit->GetLocalNumber(), 65535);
    EXPECT_EQ(edit->GetWidth(), 13);
    EXPECT_EQ(edit->GetProcessControl(), &pcm);
    auto* button = dynamic_cast<zinButtonControl*>(dialog->GetControlAt(2));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPlacement(), 3u) << "buttons go to the button row";
    // The <F> inside the title is not taken out and turned into a key: the key stays empty and the
    // title keeps its markup.
    EXPECT_TRUE(button->GetKey().IsEmpty()) << button->GetKey().GetText();
    EXPECT_STREQ(button->GetTitle().GetText(), "Fix <F>This Problem") << "the recorded title as it stands";

    // A text record without a block makes no control and is not kept.
    stage.AddText(e, nullptr, 0, 10);
    // This step comes last because it leaves e in error. The four records added earlier must
    // survive the refused one.
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_EQ(stage.GetRecordCount(), 4);
}

// Sets nearly everything a stage stores, adds one record of each kind, answers the dialog, then
// compares a second stage read from the bytes. The order of the Add calls fixes the indexes used
// below: text 0, spacer 1, graphic 2, button 3, edit text 4, check box 5, popup 6, radio buttons
// 7.
TEST_F(StarterStageTest, RecordsComeBackFromTheWrittenState)
{
    zpError e(0);
    zinStarterStage stage;
    zccFormFieldAddress ein(e, set, "W3.EIN", 0);
    stage.SetTitleText(Text("Check This Entry"));
    stage.SetMode(2);
    stage.SetButtonPlacement(4);
    stage.SetFieldAddress(e, ein, 1);
    stage.SetContinueFlag();
    auto* faq = new zhbFAQList;
    faq->AddFAQ(e, Text("Why?"), Text("Because."));
    stage.SetFAQList(e, faq);
    stage.AddText(e, Block("Text."), 1, 40);
    stage.AddSpacer(e, 0, 5);
    stage.AddGraphic(e, 31, 2);
    stage.AddButton(e, Text("Tell Me More"), 18);
    stage.AddEditText(e, ein, 2, 13);
    stage.AddCheckBox(e, ein, Block("Check it"), 2, 9);
    stage.AddPopup(e, ein, 2, 7);
    stage.AddRadioButtons(e, ein, Items({"One", nullptr, "Two"}), 2, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    uint8_t status = 0;
    stage.ResetDialogStateIndex(e);
    stage.Step(e, zpString(), status);
    // The stage is shown and answered before it is written, so that the stream holds status 3 and
    // an answer to bring back.
    stage.Step(e, Text("Tell Me More"), status);
    const Bytes bytes = Written(stage);

    zinStarterStage back;
    // The written stage has no print flag, so the 1 expected below can come only from this call.
    // Reading must add to the flags and not clear them.
    back.SetPrintFlag();
    ReadBack(back, bytes);
    EXPECT_EQ(back.GetStatus(), 3);
    zpString text;
    back.GetAnswer(text);
    EXPECT_STREQ(text.GetText(), "Tell Me More");
    EXPECT_EQ(back.GetMode(), 2u);
    EXPECT_EQ(back.GetButtonPlacement(), 4u);
    EXPECT_EQ(back.GetContinueFlag(), 1);
    EXPECT_EQ(back.GetPrintFlag(), 1) << "a flag set before the read stays set";
    EXPECT_EQ(back.GetSkipReviewFlag(), 0);
    ASSERT_NE(back.GetFAQList(), nullptr);
    EXPECT_EQ(back.GetFAQList()->GetCount(), 1);
    zinDialogInfo* dialog = back.CurrentDialog();
    dialog->GetTitle(text);
    EXPECT_STREQ(text.GetText(), "Check This Entry");
    ASSERT_NE(dialog->GetStartField(), nullptr);
    EXPECT_STREQ(dialog->GetStartField()->GetText().GetText(), ein.GetText().GetText());
    EXPECT_EQ(dialog->GetStartFieldSetting(), 1u);
    // Read restores the records and also builds their controls, so both counts are 8 with no
    // further call.
    ASSERT_EQ(back.GetRecordCount(), 8);
    ASSERT_EQ(dialog->GetControlCount(), 8);

    auto* graphic = dynamic_cast<zinGraphicControl*>(dialog->GetControlAt(2));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetGraphicId(), 31) << "the same graphic";
    EXPECT_EQ(graphic->GetPlacement(), 2u);

    const zinStarterStageControl* radio = back.GetRecord(7);
    ASSERT_EQ(radio->GetKind(), zinStarterStageControl::kRadioButtons);
    // Each record comes back as its kind's class, answering its kind as class id.
    EXPECT_NE(dynamic_cast<const zinStarterStageRadioButtonControl*>(radio), nullptr);
    EXPECT_NE(dynamic_cast<const zinStarterStageTextControl*>(back.GetRecord(0)), nullptr);
    EXPECT_NE(dynamic_cast<const zinStarterStageGraphicControl*>(back.GetRecord(2)), nullptr);
    EXPECT_NE(dynamic_cast<const zinStarterStageButtonControl*>(back.GetRecord(3)), nullptr);
    EXPECT_NE(dynamic_cast<const zinStarterStageCheckBoxControl*>(back.GetRecord(5)), nullptr);
    EXPECT_EQ(back.GetRecord(4)->GetClassID(), zinStarterStageControl::kEditText);
    ASSERT_TRUE(radio->items);
    ASSERT_EQ(radio->items->size(), 2u) << "the absent item does not come back";
    // The list went out as One, null, Two. With the null gone, Two moves from index 2 to index 1.
    EXPECT_STREQ((*radio->items)[1]->GetText(), "Two");
    auto* radios = dynamic_cast<zinRadioButtonControl*>(dialog->GetControlAt(7));
    ASSERT_NE(radios, nullptr);
    EXPECT_EQ(radios->GetVerticalLayout(), 1);
    EXPECT_EQ(radios->GetListKind(), zinListControlBase::kExpressionItems);
    auto* popup = dynamic_cast<zinPopupControl*>(dialog->GetControlAt(6));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetListKind(), zinListControlBase::kPickList);
    EXPECT_TRUE(popup->IsTiedToField()) << "made bound to its field";
    EXPECT_STREQ(back.GetRecord(3)->title.GetText(), "Tell Me More");

    // Read into a fresh stage and written again, the state is the same but for the absent item.
    zinStarterStage again;
    // The stage named back is not used for this comparison because it carries a print flag that
    // the bytes do not.
    ReadBack(again, bytes);
    const Bytes rewritten = Written(again);
    // An absent item takes a zero byte and a line feed, which makes the two bytes. The item count
    // drops from 3 to 2 but is still one digit, so nothing else changes the size.
    EXPECT_EQ(rewritten.size() + 2, bytes.size()) << "the two bytes of the absent item";
    // Writing a second time gives the same bytes, so Write leaves the stage's state unchanged.
    EXPECT_EQ(Written(again), rewritten);
    // The absent item is written as an empty presence byte.
    const std::string raw(bytes.begin(), bytes.end());
    // The zero byte is added as a single character because a string made from a literal would end
    // at it. In the pattern, 3 is the length of One, the zero byte is the absent item, and 1 marks
    // Two as present.
    EXPECT_NE(raw.find(std::string("3\nOne") + '\0' + "\n\x01\n3\nTwo"), std::string::npos);
}

TEST_F(StarterStageTest, RebuildingGivesTheSameDialogAgain)
{
    zpError e(0);
    zinStarterStage stage;
    stage.SetTitleText(Text("Delete?"));
    stage.AddButton(e, Text("Yes"), 10);
    stage.AddButton(e, Text("No"), 10);
    stage.SetSkipReviewFlag();
    const uint8_t before = stage.GetStatus();
    // Two controls after the rebuild, not four, show that the old ones are replaced and not added
    // to. The review flag was set after the buttons and must still reach the dialog.
    ASSERT_TRUE(stage.RebuildCurrentDialog(e, false)) << Printed(e);
    EXPECT_EQ(stage.CurrentDialog()->GetControlCount(), 2);
    EXPECT_EQ(stage.CurrentDialog()->GetSkipReviewFlag(), 1);
    EXPECT_EQ(stage.GetStatus(), before) << "rebuilding leaves the answer state alone";
}

TEST_F(StarterStageTest, AStreamOfAnUnknownRecordKindFails)
{
    zpError e(0);
    zinStarterStage stage;
    stage.AddSpacer(e, 0, 3);
    Bytes bytes = Written(stage);
    std::string raw(bytes.begin(), bytes.end());
    // The spacer's kind number follows the record count.
    const std::string spacer = "1\n6\n";
    // The search runs from the end because the same digits could also occur in the values written
    // before the records.
    const size_t at = raw.rfind(spacer);
    ASSERT_NE(at, std::string::npos) << raw;
    // The count of 1 stays and only the kind changes, so Read gets as far as the record and fails
    // on its kind.
    raw.replace(at, spacer.size(), "1\n77\n");
    Bytes broken(raw.begin(), raw.end());
    zinStarterStage back;
    zosIMStream in(broken.data(), uint32_t(broken.size()), zosStream::kText | zosStream::kInput);
    EXPECT_FALSE(back.Read(e, set, in));
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_EQ(back.GetRecordCount(), 0);

    // A stream cut short fails with an error, never reads past its end.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        // Each cut gets its own error and stage, so one failure cannot pass for the next. The cuts
        // are made in the unchanged bytes, and the last one drops a single byte.
        zpError cutError(0);
        zinStarterStage partial;
        zosIMStream short_(bytes.data(), uint32_t(cut), zosStream::kText | zosStream::kInput);
        partial.Read(cutError, set, short_);
        EXPECT_TRUE(cutError.IsError()) << cut;
    }
}

} // namespace
