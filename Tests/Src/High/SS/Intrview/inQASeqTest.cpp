// Question-and-answer sequences built in code: review findings and deletion confirmations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Diagnstc/dgDgActn.h"
#include "Src/High/SS/Diagnstc/dgFFActn.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"


namespace {

using intest::Printed;

// The order of the fields matters: the choices of a group are the kind 3 fields that follow it, so
// KIND has K941, K943 and K944, and CHK has just C1. ITEM is the form created under W3's ROW
// field, and SUMM differs from W3 in its form flags, which the editing test relies on.
const char kTemplate[] = R"(<template byteOrder="0"><home group="1">
  <formSet id="18500" set="S2026ENG" number="6" flags="0"/><strings id="7000"><s></s></strings>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/><child name="Fix"/></topic>
    <topic name="Dlg" parent="Main"><body>done 0</body></topic>
    <topic name="Fix" parent="Main"><body>done 0</body></topic>
  </interview></home>
  <home group="2">
    <form id="18000" form="W3" set="S2026ENG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="KIND" kind="1" flags="0x80"/><field id="K941" kind="3"/>
      <field id="K943" kind="3"/><field id="K944" kind="3"/><field id="EIN" kind="7"/>
      <field id="CHK" kind="2" flags="0x80"/><field id="C1" kind="3"/>
      <field id="ONCE" kind="7" flags="0x480"/><field id="ROW" kind="11" flags="0x80" itemize="1"/></fields>
  </home>
  <home group="3">
    <form id="18000" form="ITEM" set="S2026ENG" number="3" setNumber="6" flags="0" copyType="8"/>
    <fields id="1900"><field id="AMT" kind="7" flags="0x80"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="SUMM" set="S2026ENG" number="4" setNumber="6" flags="4" copyType="1"/>
    <fields id="1900"><field id="TOT" kind="7" flags="0x80"/></fields>
  </home></template>)";

zpString Text(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// The block is made with new and handed over raw, so the caller must pass it on or free it. Its
// one run has style 0, which the restyling checks below start from.
zhbTextBlock* Block(const char* text)
{
    zpError e(0);
    auto* block = new zhbTextBlock;
    block->AddTextLines(e, Text(text), 1, 0);
    return block;
}

// A missing stage or dialog gives an empty title, so a comparison fails with a readable message
// instead of a crash.
std::string Title(zinStage* stage)
{
    zpString title;
    if (stage && stage->CurrentDialog())
        stage->CurrentDialog()->GetTitle(title);
    return title.GetText();
}

// Titles come in dialog order and other controls are skipped. The stage must have a current
// dialog, as it is used without a check.
std::vector<std::string> Buttons(zinStage* stage)
{
    std::vector<std::string> out;
    zinDialogInfo* dialog = stage->CurrentDialog();
    for (uint16_t i = 0; i < dialog->GetControlCount(); ++i)
        if (auto* button = dynamic_cast<zinButtonControl*>(dialog->GetControlAt(i))) {
            out.push_back(button->GetTitle().GetText());
        }
    return out;
}

// The template world is started once for the suite, but the engine is started anew before each
// test, so forms and values added by one test are not meant for the next.
class QASequenceTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(kTemplate); }
    void SetUp() override { StartEngine("S2026ENG"); }
    // With explained false the action gets no text block, and with a null fix it gets no topic
    // name; these two choices and the kind decide which stages are built. The path {2} is what the
    // topic stage's address later reports as its path number.
    std::unique_ptr<zdgDiagnosticAction> Diagnostic(uint32_t kind, bool explained, const char* fix,
                                                    uint32_t formNumber = 65535, uint16_t field = 0)
    {
        zpError e(0);
        auto made = std::make_unique<zdgDiagnosticAction>(
            e, 0, kind, 1, set, formNumber, field, 0, 0, 0, Text("Missing EIN"), 0, 0,
            explained ? Block("The EIN is missing.") : nullptr, nullptr, fix ? new zpString(Text(fix)) : nullptr,
            std::vector<uint16_t>{2}, 1, 0);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return made;
    }
    // Form() is called first so that the set holds a W3 for the finding to point at; 65535 takes
    // the place of the form number if there is none.
    std::unique_ptr<zdgFormFieldAction> FieldFinding(uint32_t severity, uint16_t field, uint8_t noEdit = 0)
    {
        zpError e(0);
        zccForm* w3 = Form();
        auto made = std::make_unique<zdgFormFieldAction>(e, 0, 1, severity, set, w3 ? w3->GetFormNumber() : 65535,
                                                         field, 0, 0, Block("Look at this."), nullptr, noEdit);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return made;
    }
    // W3 is added on the first call and found again on later ones, so calls within one test share
    // the same form.
    zccForm* Form()
    {
        if (set->GetFormsByFormID(zctFormID("W3")).empty())
            fvtest::FormMLWorld::AddForm(set, "W3", 0);
        return dynamic_cast<zccForm*>(set->GetFormsByFormID(zctFormID("W3"))[0]);
    }
    // Fields are looked up by name, such as "W3.EIN", so the tests need not know the numbers that
    // follow from the template's order.
    uint16_t FieldNumber(const char* text)
    {
        zpError e(0);
        zccFormFieldAddress address(e, set, text, 0);
        return address.GetFieldNumber(e);
    }
};

TEST_F(QASequenceTest, ReviewFindingsBecomeTheirStages)
{
    // One error object serves every block here. The unknown severity must stay last, because it
    // leaves code 3 in it and the blocks before it check for success.
    zpError e(0);
    {
        SCOPED_TRACE("a fix topic of type 3: tell me more, then the topic");
        zinQASequence sequence(set);
        // The diagnostic is a temporary that is gone after this statement, so the stages checked
        // below must not depend on it.
        sequence.AddDiagnosticAction(e, *Diagnostic(3, true, "Fix"));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(sequence.GetStageCount(), 2);
        EXPECT_EQ(sequence.GetStage(0)->GetClassID(), zinStarterStage::kClassID);
        EXPECT_EQ(Title(sequence.GetStage(0)), "Missing EIN");
        EXPECT_EQ(Buttons(sequence.GetStage(0)), std::vector<std::string>{"Tell Me More"});
        auto* topic = dynamic_cast<zinTopicStage*>(sequence.GetStage(1));
        ASSERT_NE(topic, nullptr);
        // A topic reached from a finding has scope 1; one added from an interview item has scope
        // 0, as a later test shows.
        EXPECT_EQ(topic->GetScope(), 1);
        ASSERT_NE(topic->GetTopicAddress(), nullptr);
        EXPECT_STREQ(topic->GetTopicAddress()->GetName().GetText(), "Fix");
        EXPECT_EQ(topic->GetTopicAddress()->GetPathCount(), 1);
        EXPECT_EQ(topic->GetTopicAddress()->GetPathNumber(0), 2);
    }
    {
        SCOPED_TRACE("another type with a fix topic: fix or skip");
        zinQASequence sequence(set);
        // Kind 1 instead of 3 changes the buttons of the first stage, not the number of stages.
        sequence.AddDiagnosticAction(e, *Diagnostic(1, true, "Fix"));
        ASSERT_EQ(sequence.GetStageCount(), 2);
        EXPECT_EQ(Buttons(sequence.GetStage(0)), (std::vector<std::string>{"Fix This Problem", "Skip This Problem"}));
    }
    {
        SCOPED_TRACE("no explanation: only the topic");
        zinQASequence sequence(set);
        sequence.AddDiagnosticAction(e, *Diagnostic(3, false, "Fix"));
        ASSERT_EQ(sequence.GetStageCount(), 1);
        EXPECT_EQ(sequence.GetStage(0)->GetClassID(), zinTopicStage::kClassID);
    }
    {
        SCOPED_TRACE("no fix topic: the explanation with Continue");
        zinQASequence sequence(set);
        sequence.AddDiagnosticAction(e, *Diagnostic(1, true, nullptr));
        ASSERT_EQ(sequence.GetStageCount(), 1);
        // With no topic to go to there is nothing to choose, so the dialog has no buttons of its
        // own and turns on Continue instead.
        EXPECT_TRUE(Buttons(sequence.GetStage(0)).empty());
        EXPECT_EQ(sequence.GetStage(0)->CurrentDialog()->GetContinueFlag(), 1);
    }
    {
        SCOPED_TRACE("severity 0: for your information");
        zinQASequence sequence(set);
        sequence.AddFormFieldAction(e, *FieldFinding(0, FieldNumber("W3.EIN"), 1));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(sequence.GetStageCount(), 1);
        auto* stage = static_cast<zinStarterStage*>(sequence.GetStage(0));
        EXPECT_EQ(Title(stage), "For Your Information");
        EXPECT_EQ(stage->GetStyle(), 3);
        // Even a finding made with noEdit set gives the dialog a start field.
        ASSERT_NE(stage->CurrentDialog()->GetStartField(), nullptr);
    }
    {
        SCOPED_TRACE("a choice group: one radio control of four labels");
        zinQASequence sequence(set);
        sequence.AddFormFieldAction(e, *FieldFinding(2, FieldNumber("W3.KIND")));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(sequence.GetStageCount(), 1);
        auto* stage = static_cast<zinStarterStage*>(sequence.GetStage(0));
        EXPECT_EQ(Title(stage), "Check This Entry");
        EXPECT_EQ(stage->GetStyle(), 5);
        const zinStarterStageControl* radio = nullptr;
        // Counting the radio records shows that the group becomes one control, not one per choice.
        int radios = 0;
        for (uint16_t i = 0; i < stage->GetRecordCount(); ++i)
            if (stage->GetRecord(i)->GetKind() == zinStarterStageControl::kRadioButtons) {
                radio = stage->GetRecord(i);
                ++radios;
            }
        ASSERT_EQ(radios, 1);
        ASSERT_TRUE(radio->items);
        // The four labels are an empty one at index 0 and then the three choices, so K941 is at 1
        // and K944 at 3.
        ASSERT_EQ(radio->items->size(), 4u);
        EXPECT_STREQ((*radio->items)[0]->GetText(), "");
        EXPECT_STREQ((*radio->items)[1]->GetText(), "K941");
        EXPECT_STREQ((*radio->items)[3]->GetText(), "K944");
    }
    {
        SCOPED_TRACE("a check group: a box per following choice, titled without a line break");
        zinQASequence sequence(set);
        sequence.AddFormFieldAction(e, *FieldFinding(1, FieldNumber("W3.CHK")));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(sequence.GetStageCount(), 1);
        auto* stage = static_cast<zinStarterStage*>(sequence.GetStage(0));
        std::vector<const zinStarterStageControl*> boxes;
        for (uint16_t i = 0; i < stage->GetRecordCount(); ++i)
            if (stage->GetRecord(i)->GetKind() == zinStarterStageControl::kCheckBox)
                boxes.push_back(stage->GetRecord(i));
        // C1 is the one choice after CHK; the next field, ONCE, is of another kind and ends the
        // group.
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_TRUE(boxes[0]->block);
        EXPECT_EQ(boxes[0]->block->CountLineEnds(), 0);
        zpString text;
        boxes[0]->block->GetPlainText(e, text);
        EXPECT_STREQ(text.GetText(), "C1");
    }
    {
        SCOPED_TRACE("an unknown severity");
        zinQASequence sequence(set);
        // A severity outside the known ones sets error code 3 and adds no stage, so the sequence
        // stays empty.
        sequence.AddFormFieldAction(e, *FieldFinding(7, FieldNumber("W3.EIN")));
        EXPECT_EQ(e.GetCode(), 3);
        EXPECT_EQ(sequence.GetStageCount(), 0);
    }
}

// The records of one kind of a starter stage.
std::vector<const zinStarterStageControl*> Records(zinStarterStage& stage, uint16_t kind)
{
    // The pointers belong to the stage and are good only as long as it lives.
    std::vector<const zinStarterStageControl*> out;
    for (uint16_t i = 0; i < stage.GetRecordCount(); ++i)
        if (stage.GetRecord(i)->GetKind() == kind)
            out.push_back(stage.GetRecord(i));
    return out;
}

TEST_F(QASequenceTest, AFindingsPictureFAQsAndRestyledText)
{
    // The text's mode depends on the picture: 3 with a picture placed at 1, 4 with one placed at
    // 0, and 1 with no picture.
    struct Case {
        uint16_t picture;
        uint16_t placement;
        int16_t textMode;
    } cases[] = {{7, 1, 3}, {7, 0, 4}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textMode);
        zpError e(0);
        auto finding = FieldFinding(1, FieldNumber("W3.EIN"), 1);
        finding->SetPicture(c.picture, c.placement);
        // The list is handed to the finding and not freed here. The stage must then offer the same
        // single question.
        auto* faqs = new zhbFAQList;
        faqs->AddFAQ(e, Text("Why?"), Text("Because."));
        finding->SetFAQList(faqs);
        zinQASequence sequence(set);
        sequence.AddFormFieldAction(e, *finding);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(sequence.GetStageCount(), 1);
        auto& stage = *static_cast<zinStarterStage*>(sequence.GetStage(0));
        const auto graphics = Records(stage, zinStarterStageControl::kGraphic);
        ASSERT_EQ(graphics.size(), c.picture ? 1u : 0u);
        if (c.picture) {
            EXPECT_EQ(graphics[0]->graphic, 7);
            // The picture record has placement 1 in both picture cases, even where the finding
            // asked for 0; the difference shows in the text's mode.
            EXPECT_EQ(graphics[0]->placement, 1);
        }
        const auto texts = Records(stage, zinStarterStageControl::kText);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0]->placement, c.textMode);
        ASSERT_TRUE(texts[0]->block);
        ASSERT_GT(texts[0]->block->GetContentUnitCount(), 0);
        // The finding's text was built with style 0, so 11 shows that it was restyled on its way
        // into the stage.
        EXPECT_EQ(texts[0]->block->GetContentUnit(0)->GetStyle(), 11u) << "a field finding's plain run";
        ASSERT_NE(stage.GetFAQList(), nullptr);
        EXPECT_EQ(stage.GetFAQList()->GetCount(), 1);
    }
    // A diagnostic's text keeps its styles.
    zpError e(0);
    zinQASequence sequence(e, set);
    sequence.AddDiagnosticAction(e, *Diagnostic(1, true, nullptr));
    ASSERT_EQ(sequence.GetStages().size(), 1u);
    const auto texts = Records(*static_cast<zinStarterStage*>(sequence.GetStage(0)), zinStarterStageControl::kText);
    ASSERT_FALSE(texts.empty());
    // The same kind of style 0 block stays 0 here, because diagnostics do not go through the
    // restyling.
    EXPECT_EQ(texts[0]->block->GetContentUnit(0)->GetStyle(), 0u);

    // The restyling table.
    zhbTextBlock styled;
    // Each style is added as its own run, so the copy can be compared run by run. Styles 1, 19, 3
    // and 0 become 12, 13, 14 and 11, while 11 and 5 pass through unchanged.
    for (uint32_t style : {1u, 19u, 3u, 0u, 11u, 5u})
        styled.AddTextLines(e, Text("x"), 1, style);
    // The function returns a new block that the caller owns.
    std::unique_ptr<zhbTextBlock> copy(zinRestyleTextBlock(e, styled));
    ASSERT_TRUE(copy);
    std::vector<uint32_t> styles;
    for (uint16_t i = 0; i < copy->GetContentUnitCount(); ++i)
        styles.push_back(copy->GetContentUnit(i)->GetStyle());
    EXPECT_EQ(styles, (std::vector<uint32_t>{12, 13, 14, 11, 11, 5}));
}

TEST_F(QASequenceTest, ATopicStageForAnItemAndTheFieldAFindingPointsAt)
{
    zpError e(0);
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Fix", items);
    // The assertion guards items[0] below and shows that the name "Fix" leads to a single item.
    ASSERT_EQ(items.size(), 1u);
    zinQASequence sequence(set);
    sequence.AddTopicStage(e, *items[0]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(sequence.GetStageCount(), 1);
    auto* topic = dynamic_cast<zinTopicStage*>(sequence.GetStage(0));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetScope(), 0);
    ASSERT_NE(topic->GetTopicAddress(), nullptr);
    EXPECT_STREQ(topic->GetTopicAddress()->GetName().GetText(), "Fix");

    struct Case {
        const char* field;
        // A check group is replaced by its first choice, so W3.CHK gives W3.C1, but a radio group
        // such as W3.KIND keeps its own field.
        const char* pointed;
    } cases[] = {{"W3.EIN", "W3.EIN"}, {"W3.CHK", "W3.C1"}, {"W3.KIND", "W3.KIND"}};
    for (const Case& c : cases) {
        std::unique_ptr<zccFormFieldAddress> address(sequence.ItemFieldAddress(e, Form(), FieldNumber(c.field), 0));
        ASSERT_TRUE(address) << c.field;
        EXPECT_EQ(address->GetFieldNumber(e), FieldNumber(c.pointed)) << c.field << ": a check group points at its first box";
    }
    // Field number 0 stands for the form as a whole: an address still comes back, and its field
    // number stays 0.
    std::unique_ptr<zccFormFieldAddress> whole(sequence.ItemFieldAddress(e, Form(), 0, 0));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetFieldNumber(e), 0);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(QASequenceTest, AFormStandingForAFieldIsAddressedThroughItsParent)
{
    zpError e(0);
    zccForm* w3 = Form();
    zctForm* t = set->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
    ASSERT_NE(t, nullptr);
    // The line is a child form hung on W3's ROW field. Its type, checked below, is the copyType 8
    // of the template.
    zccForm* line = w3->CreateChildForm(e, zctFormID("ITEM"), 0, FieldNumber("W3.ROW"), 0, t, 0);
    ASSERT_TRUE(e.IsOK() && line) << Printed(e);
    ASSERT_EQ(line->GetFormType(), 8);
    zinQASequence sequence(set);
    std::unique_ptr<zccFormFieldAddress> pointed(sequence.ItemFieldAddress(e, line, 1, 0));
    std::unique_ptr<zccFormFieldAddress> edited(sequence.EditableFieldAddress(e, line, 1, 0));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Both calls were asked for field 1 of the line, yet both must answer with the parent W3 and
    // its ROW field.
    for (zccFormFieldAddress* address : {pointed.get(), edited.get()}) {
        ASSERT_TRUE(address);
        EXPECT_EQ(address->FindForm(e), w3);
        EXPECT_EQ(address->GetFieldNumber(e), FieldNumber("W3.ROW"));
    }
}

TEST_F(QASequenceTest, NoFieldToEditOnAWholeSetFormOrInAFieldAnsweredOnce)
{
    zpError e(0);
    zccForm* w3 = Form();
    zinQASequence sequence(set);
    const uint16_t once = FieldNumber("W3.ONCE");
    std::unique_ptr<zccFormFieldAddress> empty(sequence.EditableFieldAddress(e, w3, once, 0));
    EXPECT_TRUE(empty) << "an empty answer-once field can be edited";
    fvtest::FormMLWorld::Set(w3, once, 0, fvtest::FormMLWorld::Text(7, "12"), 1);
    std::unique_ptr<zccFormFieldAddress> typed(sequence.EditableFieldAddress(e, w3, once, 0));
    EXPECT_TRUE(typed) << "a value without state flag 2 still lets it be answered";
    // The value is reached through the address so that its state can be changed in place; the next
    // call for the same field then sees the flag.
    zccFormValue* value = typed ? typed->GetFieldValueLocked(e, false) : nullptr;
    ASSERT_NE(value, nullptr);
    // This flag is the one thing that changes between the call that returns an address and the
    // call that returns null.
    value->SetStateFlags(2);
    std::unique_ptr<zccFormFieldAddress> answered(sequence.EditableFieldAddress(e, w3, once, 0));
    EXPECT_FALSE(answered) << "an answered answer-once field is not offered again";

    zccForm* summary = fvtest::FormMLWorld::AddForm(set, "SUMM", 0);
    ASSERT_NE(summary, nullptr);
    std::unique_ptr<zccFormFieldAddress> whole(sequence.EditableFieldAddress(e, summary, 1, 0));
    // A refusal is a null address without an error, so callers must test the pointer and cannot
    // rely on the error alone.
    EXPECT_FALSE(whole);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(QASequenceTest, DeletionConfirmationsAskByTheStatementsKind)
{
    struct Case {
        uint8_t kind;
        const char* question;
    };
    // The kind changes just the noun in the question: record, form or topic. Kind 61 lies between
    // the accepted ones but is refused, as the end of the test shows.
    const Case cases[] = {
        {59, "The following record(s) are about to be deleted.  Are you sure you want to delete them?"},
        {60, "The following form(s) are about to be deleted.  Are you sure you want to delete them?"},
        {62, "The following topic(s) are about to be deleted.  Are you sure you want to delete them?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        zpError e(0);
        zinQASequence sequence(set);
        // The things to delete arrive as one text with a line for each.
        sequence.AddDeleteConfirmation(e, Text("W-2 (1)\nW-2 (2)"), c.kind, nullptr);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        ASSERT_EQ(sequence.GetStageCount(), 1);
        zinStage* stage = sequence.GetStage(0);
        EXPECT_EQ(Title(stage), "Delete Confirmation");
        EXPECT_EQ(Buttons(stage), (std::vector<std::string>{"Yes", "No"}));
        // The dialog's order is fixed here: the question is control 0 and the list is control 2.
        auto* question = dynamic_cast<zinTextControl*>(stage->CurrentDialog()->GetControlAt(0));
        ASSERT_NE(question, nullptr);
        zpString plain;
        question->GetTextBlock()->GetPlainText(e, plain);
        // The plain text of the question ends with a line break, which has to be added to the
        // expected wording.
        EXPECT_EQ(std::string(plain.GetText()), std::string(c.question) + "\n");
        auto* list = dynamic_cast<zinTextControl*>(stage->CurrentDialog()->GetControlAt(2));
        ASSERT_NE(list, nullptr);
        list->GetTextBlock()->GetPlainText(e, plain);
        // Looking for the second line shows that the list is not cut off at the first line break.
        EXPECT_NE(std::string(plain.GetText()).find("W-2 (2)"), std::string::npos);
    }
    // A new error object is needed, since this call is expected to fail with code 3 and leave the
    // sequence without a stage.
    zpError e(0);
    zinQASequence sequence(set);
    sequence.AddDeleteConfirmation(e, Text("x"), 61, nullptr);
    EXPECT_EQ(e.GetCode(), 3);
    EXPECT_EQ(sequence.GetStageCount(), 0);
}

} // namespace
