// The containers, the buttons that carry more than an answer and the toggle
// and card controls, built from dialogs run by the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inChtCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inGenBCtrl.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inMCLsCt.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/Intrview/inTbCtrl.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"
// The one file of this test program that brings in the failing allocator.
#include "Tests/Support/TestAllocator.h"

namespace {

// The W2 fields are numbered by their order here: ROWA 1, CARD 2, AMT 3, ROWB 4, LNK 5. The tables
// and the field link refer to those numbers, so T1 (first 1, last 1) holds ROWA with 5 rows, T2 (4
// to 4) holds ROWB with 6 rows, and the link entry for field 5 belongs to LNK. Putting a field in
// the middle would silently move both tables and the link onto other fields.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026GRP" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="ROWA" kind="7" flags="0x40"/><field id="CARD" kind="24"/><field id="AMT" kind="10"/><field id="ROWB" kind="7" flags="0x40"/><field id="LNK" kind="22"/></fields>
    <fieldLinks id="2150"><entry field="5" form="W2" set="S2026GRP"/></fieldLinks>
    <tables id="2000"><table id="T1" first="1" last="1" rows="5" label="1"/><table id="T2" first="4" last="4" rows="6" label="1"/></tables>
  </home>)";

// RunToDialog picks a dialog by its position in Dlg: 1 Panels, 2 Buttons, 3 Toggles, 4 Lists, 5
// Groups, 6 Tables, 7 Radios, 8 Charts, 9 BadRadio. New dialogs belong at the end, or the numbers
// in the tests below shift. Inside a dialog the order counts too, because controls are fetched by
// index. Main lists Dlg and Other as children and Dlg lists Rec and Row, which is the tree the
// group tests walk. One names Other as its parent, but Other lists no child, so One is not among
// the expected grandchildren.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/><child name="Other"/></topic>
    <topic name="Rec" parent="Dlg"><repeat>table of {W2}</repeat><body>
      finishcalcs</body></topic>
    <topic name="Row" parent="Dlg"><handles table="T2"/><repeat>table name "T1" of {W2 copy const 1}</repeat><body>
      finishcalcs</body></topic>
    <topic name="One" parent="Other"><repeat>table name "T1" of {W2 copy const 1}</repeat><body>
      finishcalcs</body></topic>
    <topic name="Other" parent="Main"><body>
      finishcalcs</body></topic>
    <topic name="Dlg" parent="Main"><child name="Rec"/><child name="Row"/><body>
      local flag Integer 1
      dialog "Panels" { togglepanel label "P" compare 1 show 1 bound "ctl" value 3 { if when const 0 { spacer label "no" } else { spacer label "else" }, foreach table table name "T1" of {W2 inherit} { spacer label "row" } }, togglepanel { spacer label "x" } }
      dialog "Buttons" { genericbutton title lit 2 "G" parameters lit 2 "a=1;b=2", download title lit 2 "D" parameters lit 2 "=pkg;x=1", calltopic title lit 2 "Lost" topic topic absolute "Nowhere", calltopic title lit 2 "Go" topic topic absolute "Other" }
      dialog "Toggles" { togglebutton target local flag state lit 2 "1" collapsed help "More" expanded help "Less", togglebutton target local flag title "T" collapsed lit 2 "Plain" expanded lit 2 "Words", ccedit target field {W2}.CARD }
      dialog "Lists" { mclistbox topic "Rec" columns [AMT width 30 total, ROWA index const 2 width 20] headings [lit 2 "Amount", lit 2 "Second"] text1 lit 2 "one" answer lit 2 "added", mclistbox topic "Row" columns [ROWA width 50 total], mclistbox topic "Row" delete 1, mclistbox topic "Rec" delete 1, mclistbox topic "One", mclistbox topic "Rec" columns [LNK width 40] }
      dialog "Groups" { checkgroup name "C" leading 1 width 7 extra 9 source topics 0 1 0, surveygroup name "Q" extra 4 source topics 0 1 0, checkgroup source topics 1 1 0, checkgroup source topics 5 1 0, spacer label "end" }
      dialog "Tables" { table label "T" first 1 second 2 third 3 table table name "T1" of {W2 copy const 1} { edit label "A" target field {W2 copy const 1}.ROWA row const 1, spacer }, table table table of {W2} { edit target field {W2 copy const 1}.AMT, checkbox label "B" target field {W2 copy const 1}.AMT } }
      dialog "Radios" { singleradio target field {W2 copy const 1}.AMT text lit 2 "Yes" group "g" title "T", singleradio target field {W2 copy const 1}.AMT text lit 2 "No" group "g", singleradio target local flag text lit 2 "L" group "h" }
      dialog "Charts" { chart setting 2 series 1 number 7 chart "Pay" table table name "T9" of {W2 copy const 9}, legend legend "Key" entries [lit 2 "Wages", lit 2 "Tax"] }
      dialog "BadRadio" { singleradio target local flag[2] text lit 2 "L" group "h" }
      finishcalcs</body></topic>
  </interview>)";

// Joins the interview and the forms into one template text. The set name S2026GRP must agree in
// three places: the form set here, the form entries in kForms and the StartEngine call in the
// fixture's SetUp.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026GRP\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

// Hands the stage-level requests over as a topic stage would.
class StagePCM : public intest::DialogPCM {
public:
    // Recorded as number, colon, text, so status 1 with the text Working reads "1:Working".
    void SetStatusVars(zpError&, uint16_t which, const zpString& text) override
    {
        status.push_back(std::to_string(which) + ":" + text.GetText());
    }
    zinInterviewItemManager* GetTopicStageItemManager() override { return stageManager; }
    zinInterviewItem* GetStageContext() override { return current; }
    bool CallTopicFromStage(zpError&, zinInterviewItem* target, zinInterviewItem* from) override
    {
        calls.push_back({target, from});
        return topicStage;
    }
    // Flattens the request to code:text:field index:record number. The text may span lines and
    // hold colons of its own, so tests compare the front or the tail of the string and not the
    // whole of it.
    bool RequestStageDeletion(zpError&, uint8_t code, const zpString& text, const zccFormFieldAddress& field,
                              const zpcFormRecordContext& record) override
    {
        deletions.push_back(std::to_string(code) + ":" + text.GetText() + ":" + std::to_string(field.GetIndex()) +
                            ":" + std::to_string(record.GetRecordNumber()));
        return topicStage;
    }
    bool JumpDownFromStage(zpError&, zinInterviewItem* item, const zpString* pairs) override
    {
        // A null pairs pointer is recorded as empty text, so a plain edit and a jump with pairs
        // can be compared in the same way.
        jumps.push_back({item, pairs ? pairs->GetText() : ""});
        return topicStage;
    }

    // Null until a test or ListBoxTest::SetUp sets it. With null, topic names stay unresolved and
    // the list boxes have no records, and two tests rely on just that.
    zinInterviewItemManager* stageManager = nullptr;
    // The item the stage stands on, from which calls, jumps and groups start. It points into the
    // item manager, so it has to be fetched again after RebuildItems has replaced the manager.
    zinInterviewItem* current = nullptr;
    bool topicStage = true;
    std::vector<std::string> status;
    // Target first, then the item the call came from.
    std::vector<std::pair<zinInterviewItem*, zinInterviewItem*>> calls;
    std::vector<std::string> deletions;
    std::vector<std::pair<zinInterviewItem*, std::string>> jumps;
};

// Gives each visited kind its own number, so the result of Accept tells which slot a control went
// to. A kind without an override here comes back as 0 from the base visitor. Derived controls may
// share a slot: a toggle button gives the check box's 14 and a download button the generic
// button's 16.
class Kinds : public zinControlBaseVisitor {
public:
    int VisitGridControl(zinGridControl&) override { return 1; }
    int VisitTogglePanelControl(zinTogglePanelControl&) override { return 27; }
    int VisitGenericButtonControl(zinGenericButtonControl&) override { return 16; }
    int VisitCallTopicButtonControl(zinCallTopicButtonControl&) override { return 10; }
    int VisitCheckBoxControl(zinCheckBoxControl&) override { return 14; }
    int VisitCCEditControl(zinCCEditControl&) override { return 21; }
};

// Runs the dialogs of kInterview with StagePCM in place of a real stage. The template world is set
// up once for the suite, while engine, item manager and stage are wired anew for each test.
class GroupControlTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Set()); }
    void SetUp() override
    {
        // StartEngine comes first because the lines after it use the engine and the manager that
        // it leaves in the fixture.
        StartEngine("S2026GRP");
        engine->SetPCM(&stage);
        stage.manager = manager.get();
        stage.dialog = &engine->GetDialogInfo();
        // The dialog's owner is the process control its controls report to. The group test checks
        // this by expecting each check box to hand back the same stage.
        engine->GetDialogInfo().SetOwner(&stage);
    }
    static std::string LabelOf(const zinControlBase* control)
    {
        zpString text;
        return control && control->GetLabel(text) ? text.GetText() : "<none>";
    }
    // Returns the first item of the topic or null when it has none. A repeated topic has one item
    // per record, so with a single W2 Item("Rec") is the item of copy 1.
    zinInterviewItem* Item(const char* topic)
    {
        zpError e(0);
        std::vector<zinInterviewItem*> items;
        manager->CollectItemsByTopicAddress(e, topic, items);
        return items.empty() ? nullptr : items[0];
    }

    StagePCM stage;
};

// The if and the for-each leave no control of their own in the panel, only what they expand to.
// The condition is const 0, so the else spacer is taken, and the for-each adds one spacer for each
// used row of T1.
TEST_F(GroupControlTest, PanelsHoldWhatTheirIfsAndForEachesExpandTo)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zpError e(0);
    const uint16_t rowa = form->GetFieldNumber(e, zctFormID("ROWA"));
    // Row 3 stays empty on purpose: a count up to the highest used row would give four spacers,
    // while counting used rows gives three.
    for (uint16_t row : {1, 2, 4})
        fvtest::FormMLWorld::Set(form, rowa, row, fvtest::FormMLWorld::Text(7, "r"), 1);
    e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 2);
    auto* panel = dynamic_cast<zinTogglePanelControl*>(info.GetControlAt(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetClassID(), 1445);
    EXPECT_EQ(panel->GetControlKind(), 29u);
    EXPECT_EQ(panel->GetCompareOperator(), 1u);
    EXPECT_EQ(panel->GetShowHideFlag(), 1);
    EXPECT_EQ(panel->GetCompareValue(), 3);
    EXPECT_EQ(panel->GetDisplayState(), 0);
    EXPECT_EQ(LabelOf(panel), "P");
    zpString title;
    panel->GetTitle(e, title);
    EXPECT_STREQ(title.GetText(), "ctl");
    // One spacer from the else branch plus three for rows 1, 2 and 4 make 4.
    ASSERT_EQ(panel->GetControlCount(), 4) << "the else branch and one spacer per used row";
    std::vector<std::string> labels;
    for (uint16_t i = 0; i < panel->GetControlCount(); ++i) {
        labels.push_back(LabelOf(panel->GetControlAt(i)));
        EXPECT_EQ(dynamic_cast<zinIfControl*>(panel->GetControlAt(i)), nullptr);
        EXPECT_EQ(dynamic_cast<zinForEachControl*>(panel->GetControlAt(i)), nullptr);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"else", "row", "row", "row"}));
    Kinds kinds;
    EXPECT_EQ(panel->Accept(kinds), 27);

    // The second panel names no bound control. Its title must come back empty, and since title
    // still holds "ctl" from the first panel, a call that wrote nothing would be noticed.
    auto* bare = dynamic_cast<zinTogglePanelControl*>(info.GetControlAt(1));
    ASSERT_NE(bare, nullptr);
    bare->GetTitle(e, title);
    EXPECT_STREQ(title.GetText(), "") << "no bound control id";
    EXPECT_EQ(bare->GetControlCount(), 1);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// A control's kind number and class number are separate things. Both the object made by
// CreateControl and the entry found by zinFindControlKind must pair them the same way, for example
// kind 29 with class 1445.
TEST_F(GroupControlTest, TheExpansionKindsHaveTheirOwnClassesAndVisitorSlots)
{
    struct Case {
        uint32_t kind;
        uint16_t classID;
    } cases[] = {{29, 1445}, {35, 1453}, {36, 1454}, {37, 1455}, {25, 1441}, {11, 1436}, {38, 1456}, {30, 1449},
                 {31, 1446}};
    zpError e(0);
    for (const Case& c : cases) {
        // CreateControl hands over a new object that no dialog holds, so the test has to own it.
        std::unique_ptr<zinControlBase> control(engine->GetDialogInfo().CreateControl(e, c.kind));
        ASSERT_NE(control, nullptr) << c.kind;
        EXPECT_EQ(control->GetClassID(), c.classID) << c.kind;
        EXPECT_EQ(control->GetControlKind(), c.kind);
        ASSERT_NE(zinFindControlKind(c.kind), nullptr) << c.kind;
        EXPECT_EQ(zinFindControlKind(c.kind)->classID, c.classID) << c.kind;
    }
    // Kinds overrides no slot for these three, so each must come back as 0. Landing in the grid's
    // or the toggle panel's slot would show as 1 or 27.
    zinIfControl when;
    zinForEachControl each;
    zinControlComposite composite;
    Kinds kinds;
    EXPECT_EQ(when.Accept(kinds), 0);
    EXPECT_EQ(each.Accept(kinds), 0);
    EXPECT_EQ(composite.Accept(kinds), 0);
}

// Parameters are pairs split at semicolons, so "a=1;b=2" gives 1 for a and 2 for b. Keys are found
// regardless of case, and a key that is not there returns false.
TEST_F(GroupControlTest, GenericButtonsLookUpTheirPairsAndSetTheStatus)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 4);
    auto* generic = dynamic_cast<zinGenericButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(generic, nullptr);
    struct Case {
        const char* key;
        bool found;
        const char* value;
    } cases[] = {{"b", true, "2"}, {"B", true, "2"}, {"a", true, "1"}, {"c", false, ""}};
    for (const Case& c : cases) {
        // Starts out filled, so that the failed lookup of c proves the text is emptied and not
        // merely left alone.
        zpString value("stale");
        EXPECT_EQ(generic->GetParameter(c.key, value), c.found) << c.key;
        EXPECT_STREQ(value.GetText(), c.value) << c.key;
    }
    generic->SetStatusMessage(e, zpString("Working"));
    EXPECT_EQ(stage.status, (std::vector<std::string>{"1:Working"}));
    // Pushing a generic button answers with its title, here G.
    EXPECT_TRUE(generic->Pushed().IsOK());
    EXPECT_EQ(stage.answers, (std::vector<std::string>{"G"}));
    // A button built outside a dialog has no process control to pass the message to. It reports
    // error 4 in e, and the checks after this one no longer look at e.
    zinGenericButtonControl alone;
    alone.SetStatusMessage(e, zpString("x"));
    EXPECT_EQ(e.GetCode(), 4) << "without a process control";

    auto* download = dynamic_cast<zinProductDownloadControl*>(info.GetControlAt(1));
    ASSERT_NE(download, nullptr);
    zpString text;
    // The download button returns its parameter text whole, leading equals sign included, and
    // still answers single lookups the way a generic button does.
    download->GetParameters(text);
    EXPECT_STREQ(text.GetText(), "=pkg;x=1");
    EXPECT_TRUE(download->GetParameter("", text));
    EXPECT_STREQ(text.GetText(), "pkg") << "the dialog layer's text value";
    Kinds kinds;
    // There is no slot of its own for a download button: it is visited as a generic button.
    EXPECT_EQ(download->Accept(kinds), 16);
}

TEST_F(GroupControlTest, CallTopicButtonsCallOnlyAResolvedTopicOnATopicStage)
{
    // Without the stage's manager nothing resolves.
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* unresolved = dynamic_cast<zinCallTopicButtonControl*>(engine->GetDialogInfo().GetControlAt(3));
    ASSERT_NE(unresolved, nullptr);
    EXPECT_EQ(unresolved->GetTargetTopic(), nullptr);
    // A current item is set so that the unresolved target alone explains why no call is made. The
    // push still succeeds and answers with the button's title.
    stage.current = Item("Dlg");
    EXPECT_TRUE(unresolved->Pushed().IsOK());
    EXPECT_TRUE(stage.calls.empty());
    EXPECT_EQ(stage.answers, (std::vector<std::string>{"Go"}));
}

// A call needs two things, a resolved target and a current item to call from. The test takes away
// one at a time: first the target, with the button to Nowhere, and then the current item.
TEST_F(GroupControlTest, CallTopicButtonsResolveThroughTheStagesManager)
{
    stage.stageManager = manager.get();
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    auto* lost = dynamic_cast<zinCallTopicButtonControl*>(info.GetControlAt(2));
    auto* go = dynamic_cast<zinCallTopicButtonControl*>(info.GetControlAt(3));
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(lost->GetTargetTopic(), nullptr);
    ASSERT_EQ(go->GetTargetTopic(), Item("Other"));
    Kinds kinds;
    EXPECT_EQ(go->Accept(kinds), 10);

    stage.current = Item("Dlg");
    EXPECT_TRUE(lost->Pushed().IsOK());
    EXPECT_TRUE(stage.calls.empty()) << "an unresolved topic only answers";
    EXPECT_TRUE(go->Pushed().IsOK());
    ASSERT_EQ(stage.calls.size(), 1u);
    EXPECT_EQ(stage.calls[0].first, Item("Other"));
    // The second half of the pair is the stage's current item at the time of the push, not the
    // target's parent.
    EXPECT_EQ(stage.calls[0].second, Item("Dlg"));
    // The title is sent as the answer whether or not a topic is called.
    EXPECT_EQ(stage.answers, (std::vector<std::string>{"Lost", "Go"}));
    stage.current = nullptr;
    EXPECT_TRUE(go->Pushed().IsOK());
    EXPECT_EQ(stage.calls.size(), 1u) << "no current item, no call";
}

TEST_F(GroupControlTest, ToggleButtonsAndCardEdits)
{
    zpError e = RunToDialog(3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 3);
    auto* toggle = dynamic_cast<zinToggleButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetClassID(), 1449);
    // The state expression is the text "1" and arrives as the number 1.
    EXPECT_EQ(toggle->GetInitialState(), 1);
    EXPECT_FALSE(toggle->HasTitle());
    ASSERT_NE(toggle->GetCollapsedTitle(), nullptr);
    ASSERT_NE(toggle->GetExpandedTitle(), nullptr);
    zpString text;
    // The help texts given for the collapsed and expanded state are formatted texts, so they fill
    // the two title blocks. The next button gives plain literals for the same two places.
    toggle->GetCollapsedTitle()->GetPlainText(e, text);
    EXPECT_STREQ(text.GetText(), "More");
    toggle->GetExpandedTitle()->GetPlainText(e, text);
    EXPECT_STREQ(text.GetText(), "Less");
    Kinds kinds;
    EXPECT_EQ(toggle->Accept(kinds), 14) << "visits as a check box";

    auto* titled = dynamic_cast<zinToggleButtonControl*>(info.GetControlAt(1));
    ASSERT_NE(titled, nullptr);
    EXPECT_TRUE(titled->HasTitle());
    titled->GetTitle(e, text);
    EXPECT_STREQ(text.GetText(), "T");
    // Titles that are not formatted texts stay empty, unlike a check box's.
    ASSERT_NE(titled->GetCollapsedTitle(), nullptr);
    ASSERT_NE(titled->GetExpandedTitle(), nullptr);
    // The blocks exist but hold no content: the literals Plain and Words are dropped without an
    // error.
    EXPECT_EQ(titled->GetCollapsedTitle()->GetContentUnitCount(), 0);
    EXPECT_EQ(titled->GetExpandedTitle()->GetContentUnitCount(), 0);

    auto* card = dynamic_cast<zinCCEditControl*>(info.GetControlAt(2));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Accept(kinds), 21);
    EXPECT_NE(card->GetFieldEditModel(), nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// A card edit made in code, as a table or a starter stage makes one: its models come at once.
TEST_F(GroupControlTest, ACardEditMadeInCodeTakesTheTextEditsValues)
{
    struct Case {
        uint16_t tied, local;
        bool fieldModel;
    } cases[] = {{1, 65535, true}, {0, 7, false}};
    for (const Case& c : cases) {
        zpError e(0);
        zinCCEditControl card(e, c.tied, c.local, new zccFormFieldAddress(e, set, "W2[1].CARD", 0), 0, 3, 0, 20, 1, 0,
                              0, zpString("Card"));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(card.GetControlKind(), 31u);
        EXPECT_EQ(card.IsTiedToField(), c.fieldModel);
        EXPECT_EQ(card.GetFieldEditModel() != nullptr, c.fieldModel) << c.tied;
        EXPECT_EQ(card.GetLocalEditModel() != nullptr, !c.fieldModel) << c.tied;
        zpString reader;
        // The reader text is the last constructor argument, handed back unchanged.
        EXPECT_TRUE(card.GetReaderText(e, reader));
        EXPECT_STREQ(reader.GetText(), "Card");
    }
}

// Works on the Lists dialog with a stage that has an item manager, which the list boxes need to
// find their topics and records.
class ListBoxTest : public GroupControlTest {
protected:
    void SetUp() override
    {
        GroupControlTest::SetUp();
        stage.stageManager = manager.get();
    }
    // The items of the records made after the engine started.
    void RebuildItems()
    {
        // The engine goes first because it still points at the manager that is replaced next.
        engine.reset();
        zpError e(0);
        manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        engine = std::make_unique<zinEngine>();
        // The new engine knows nothing of the old one's setup, so stage, form set, manager and
        // dialog owner are all set again. The stage's own two manager pointers and its dialog
        // pointer move along, or they would point at freed objects.
        engine->SetPCM(&stage);
        engine->SetFormSet(set);
        engine->SetItemManager(manager.get());
        stage.manager = stage.stageManager = manager.get();
        stage.dialog = &engine->GetDialogInfo();
        engine->GetDialogInfo().SetOwner(&stage);
    }
    // The index is the place in the Lists dialog: 0 Rec with two columns, 1 Row, 2 Row with custom
    // delete, 3 Rec with custom delete, 4 One, 5 Rec with the link column. Null if the control
    // there is not a list box.
    zinMCListBoxControl* List(uint16_t i)
    {
        return dynamic_cast<zinMCListBoxControl*>(engine->GetDialogInfo().GetControlAt(i));
    }
    // AMT belongs to no table, so it is written at element 0. The 10 matches the field's kind in
    // kForms.
    void SetAmount(zccForm* form, const char* text)
    {
        zpError e(0);
        const uint16_t amt = form->GetFieldNumber(e, zctFormID("AMT"));
        fvtest::FormMLWorld::Set(form, amt, 0, fvtest::FormMLWorld::Text(10, text), 1);
    }
    // Rows count from 1, and 7 is ROWA's kind in kForms. Writing a row is what makes it a used row
    // of T1.
    void SetRow(zccForm* form, uint16_t row, const char* text)
    {
        zpError e(0);
        const uint16_t rowa = form->GetFieldNumber(e, zctFormID("ROWA"));
        fvtest::FormMLWorld::Set(form, rowa, row, fvtest::FormMLWorld::Text(7, text), 1);
    }
    // Writes an item as its topic name and path numbers, so "Rec 4" is the Rec item of copy 4 and
    // "Row 1 3" is row 3 of copy 1.
    std::string ItemAddress(zinInterviewItem* item)
    {
        if (!item)
            return "<none>";
        zpError e(0);
        std::unique_ptr<zinTopicAddress> address(manager->MakeAddress(e, item));
        std::string out = address ? address->GetName().GetText() : "?";
        for (uint16_t i = 0; address && i < address->GetPathCount(); ++i)
            out += " " + std::to_string(address->GetPathNumber(i));
        return out;
    }
};

// With copies 1, 2 and 4 in the set, record numbers and copy numbers part ways: records 0, 1 and 2
// are copies 1, 2 and 4. Each later step leans on that gap, so code that took copy number minus
// one for the record would fail here.
TEST_F(ListBoxTest, CopiesAreRecordsInCopyOrderWithTheirColumnsAndTotals)
{
    zccForm* forms[4];
    for (uint16_t copy = 1; copy <= 4; ++copy)
        forms[copy - 1] = fvtest::FormMLWorld::AddForm(set, "W2", copy);
    zpError e(0);
    // Taken out without renumbering the copies after it.
    set->RemoveForm(e, forms[2]);
    delete forms[2];
    SetAmount(forms[0], "10");
    SetAmount(forms[3], "5");
    SetRow(forms[1], 2, "second");
    // Comes after the removal, so that the items match the three copies that are left.
    RebuildItems();
    e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinMCListBoxControl* list = List(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetClassID(), 1430);
    EXPECT_EQ(list->GetTableMode(), 0);
    EXPECT_STREQ(list->GetTopicName().GetText(), "Rec");
    EXPECT_STREQ(list->GetValueText(1).GetText(), "one");
    EXPECT_TRUE(list->HasAddAnswer());
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_STREQ(list->GetColumnAt(0)->GetHeading().GetText(), "Amount");
    EXPECT_EQ(list->GetColumnAt(1)->GetFieldIndex(), 2);
    EXPECT_EQ(list->GetRemainingWidth(), 50);

    EXPECT_EQ(list->GetRecordCount(e), 3);
    std::unique_ptr<zpcFormRecordContext> third(list->GetRecordContext(e, 2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->FindForm(e), forms[3]) << "record 2 is copy 4";
    // Three records end at index 2. Index 3 gives null and error 5, and e is then cleared because
    // the calls that follow would do nothing while it holds an error.
    EXPECT_EQ(list->GetRecordContext(e, 3), nullptr);
    EXPECT_EQ(e.GetCode(), 5);
    e = zpError(0);

    std::vector<std::unique_ptr<zinMCListBoxRecordValues>> records;
    // First and last record are both included, so 0 to 2 gives three entries.
    list->GetRecordValues(e, 0, 2, records);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(records.size(), 3u);
    std::vector<std::string> amounts, seconds;
    for (const auto& r : records) {
        ASSERT_EQ(r->GetValues().size(), 2u);
        amounts.push_back(r->GetValues()[0].GetText());
        seconds.push_back(r->GetValues()[1].GetText());
        // Form copies have status 1; the rows of a table list further down have status 0.
        EXPECT_EQ(r->GetStatus(), 1u);
    }
    // The ROWA column is bound to element 2, and only copy 2 has that row filled. The others give
    // empty text but keep their place, so the lists stay in step with the records.
    EXPECT_EQ(seconds, (std::vector<std::string>{"", "second", ""}));
    // A link column shows the linked form's title, as the form shows it.
    const uint16_t link = forms[0]->GetFieldNumber(e, zctFormID("LNK"));
    forms[0]->SetLink(e, link, 0, forms[3]);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpString title;
    forms[3]->GetTitle(e, title);
    ASSERT_FALSE(title.IsEmpty());
    // The vector still holds three records from the call above. The single one expected now shows
    // that a call replaces the contents and does not append.
    List(5)->GetRecordValues(e, 0, 0, records);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0]->GetValues()[0].GetText(), title.GetText());
    // A first record beyond the last, 2 to 1, is refused with error 6. The error is kept in e on
    // purpose for the checks that follow.
    list->GetRecordValues(e, 2, 1, records);
    EXPECT_EQ(e.GetCode(), 6);
    // While an error is held the lists and texts are left as they are.
    std::vector<zpString> kept(1, zpString("kept"));
    list->GetColumnTotals(e, kept);
    zpString one("kept");
    list->GetColumnTotal(e, 0, one);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_STREQ(one.GetText(), "kept");
    e = zpError(0);

    std::vector<zpString> totals;
    list->GetColumnTotals(e, totals);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(amounts, (std::vector<std::string>{"10", "", "5"}));
    // The copies hold 10, nothing and 5: the empty amount is skipped and the total is 15.
    EXPECT_STREQ(totals[0].GetText(), "15");
    EXPECT_STREQ(totals[1].GetText(), "") << "no total flag";
    uint8_t type = 0;
    uint16_t width = 0, total = 0;
    list->GetColumnInfo(e, 0, type, width, total);
    // With a record to look at, the type is the kind of the AMT field, 10.
    // WithoutATopicStageNothingIsListed shows what comes back when there is none.
    EXPECT_EQ(type, 10);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(total, 1);

    // Adding makes no form here. The list sends the answer text given in the dialog, and the
    // interview is left to act on it.
    list->AddCopy(e);
    EXPECT_EQ(stage.answers, (std::vector<std::string>{"added"}));
    // Deleting and editing look for the record's item starting from the stage's current item, so
    // one has to be set first.
    stage.current = Item("Dlg");
    list->DeleteCopy(e, 0);
    ASSERT_EQ(stage.deletions.size(), 1u);
    zpString full;
    forms[0]->GetFullTitle(e, full, false, false);
    // The 4 covers the three characters of "60:" and the line break after the title. Whatever
    // description follows is left out of the comparison.
    EXPECT_EQ(stage.deletions[0].substr(0, 4 + std::strlen(full.GetText())),
              std::string("60:") + full.GetText() + "\n")
        << "the engine's description of the form";
    list->EditCopy(e, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(stage.jumps.size(), 1u);
    // Record 2 leads to the item of copy 4, not to copy 3 or record 2.
    EXPECT_EQ(ItemAddress(stage.jumps[0].first), "Rec 4");
    EXPECT_EQ(stage.jumps[0].second, "");

    // The same Rec list with delete set to 1. Deleting jumps into the record's item and passes a
    // pair that tells the topic it was entered to delete, so the count of stage deletions stays at
    // 1.
    zinMCListBoxControl* custom = List(3);
    ASSERT_NE(custom, nullptr);
    custom->DeleteCopy(e, 0);
    ASSERT_EQ(stage.jumps.size(), 2u);
    EXPECT_EQ(ItemAddress(stage.jumps[1].first), "Rec 1");
    EXPECT_EQ(stage.jumps[1].second, "MCUICustomDelete=1");
    EXPECT_EQ(stage.deletions.size(), 1u) << "a custom delete deletes nothing itself";
}

// The copies are added after the manager was made and the items are not rebuilt: a total must come
// out right without them.
TEST_F(ListBoxTest, AmountsTotalOverTheRecordsSkippingTheEmpty)
{
    for (uint16_t copy = 1; copy <= 3; ++copy)
        fvtest::FormMLWorld::AddForm(set, "W2", copy);
    zpError e(0);
    std::vector<zccForm*> copies;
    for (zccFormBase* f : set->GetFormsByFormID(zctFormID("W2")))
        copies.push_back(dynamic_cast<zccForm*>(f));
    // The order in which the set returns its forms is not relied on. After sorting, copies[0] is
    // copy 1 and copies[2] is copy 3, which leaves copy 2 without an amount.
    std::sort(copies.begin(), copies.end(), [](zccForm* a, zccForm* b) { return a->GetCopyNumber() < b->GetCopyNumber(); });
    SetAmount(copies[0], "10");
    SetAmount(copies[2], "5");
    e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpString total;
    List(0)->GetColumnTotal(e, 0, total);
    EXPECT_STREQ(total.GetText(), "15");
    List(0)->GetColumnTotal(e, 1, total);
    EXPECT_STREQ(total.GetText(), "");
    // The list has two columns, so index 2 is one too far and gives error 5.
    List(0)->GetColumnTotal(e, 2, total);
    EXPECT_EQ(e.GetCode(), 5);
}

// For a topic that repeats over a table, the records are the used rows. Rows 1 and 3 become
// records 0 and 1, and the empty row 2 does not count.
TEST_F(ListBoxTest, UsedRowsAreRecordsAndDeleteAsRows)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(form, 1, "first");
    SetRow(form, 3, "third");
    RebuildItems();
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinMCListBoxControl* rows = List(1);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetTableMode(), 1);
    EXPECT_EQ(rows->GetRecordCount(e), 2);
    std::unique_ptr<zpcFormRecordContext> second(rows->GetRecordContext(e, 1));
    ASSERT_NE(second, nullptr);
    // The record's number is the table row, 3, and not its place in the list, 1.
    EXPECT_EQ(second->GetRecordNumber(), 3);
    std::vector<std::unique_ptr<zinMCListBoxRecordValues>> records;
    rows->GetRecordValues(e, 0, 1, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[1]->GetValues()[0].GetText(), "third");
    EXPECT_EQ(records[1]->GetStatus(), 0u);

    stage.current = Item("Dlg");
    rows->DeleteCopy(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(stage.deletions.size(), 1u);
    EXPECT_EQ(stage.deletions[0].substr(0, 3), "59:");
    // The deletion names ROWA at element 3 and record 3, both taken from the row. Its code is 59,
    // where deleting a whole form copy uses 60.
    EXPECT_EQ(stage.deletions[0].substr(stage.deletions[0].size() - 4), ":3:3") << "the row's field index and record";

    // From the copy's own item the row's topic is one path number further down.
    stage.current = Item("Rec");
    ASSERT_EQ(ItemAddress(stage.current), "Rec 1");
    zinMCListBoxControl* custom = List(2);
    ASSERT_NE(custom, nullptr);
    custom->DeleteCopy(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(stage.jumps.size(), 1u);
    EXPECT_EQ(ItemAddress(stage.jumps[0].first), "Row 1 1");
    EXPECT_EQ(stage.jumps[0].second, "MCUICustomDelete=1");
}

// Three lists over the same form give three answers: topic One has a single table and names it
// with its row, Rec has form copies and no table, and Row also handles T2, so no single table can
// be named.
TEST_F(ListBoxTest, ARecordNamesItsTableAndRowOnlyForOneTable)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(form, 2, "second");
    RebuildItems();
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Filled with values that no correct answer has, so an output left unwritten is noticed.
    zctFormID table("X");
    uint16_t row = 9, isRow = 9;

    zinMCListBoxControl* one = List(4);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetRecordTable(e, 0, table, row, isRow), form);
    EXPECT_EQ(table, zctFormID("T1"));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(isRow, 1);

    EXPECT_EQ(List(0)->GetRecordTable(e, 0, table, row, isRow), form) << "a form copy";
    EXPECT_EQ(table, zctFormID(""));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(isRow, 0);

    // Not being able to name one table is an ordinary outcome: the form comes back null and isRow
    // 0, but e stays without error. A record past the end, checked last, does set error 5.
    EXPECT_EQ(List(1)->GetRecordTable(e, 0, table, row, isRow), nullptr) << "a row of two tables";
    EXPECT_EQ(isRow, 0);
    EXPECT_TRUE(e.IsOK()) << Printed(e);

    EXPECT_EQ(one->GetRecordTable(e, 1, table, row, isRow), nullptr);
    EXPECT_EQ(e.GetCode(), 5);
}

// Row repeats over T1 but also handles T2, so a row used in either table is a record. Row 4 is
// filled through ROWB alone and still appears in the list.
TEST_F(ListBoxTest, RowsSpanTheHandledTablesToo)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(form, 1, "first");
    zpError e(0);
    const uint16_t rowb = form->GetFieldNumber(e, zctFormID("ROWB"));
    fvtest::FormMLWorld::Set(form, rowb, 4, fvtest::FormMLWorld::Text(7, "fourth"), 1);
    RebuildItems();
    e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinMCListBoxControl* rows = List(1);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetRecordCount(e), 2) << "row 1 of T1 and row 4 of T2";
    std::unique_ptr<zpcFormRecordContext> second(rows->GetRecordContext(e, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRecordNumber(), 4);
    std::vector<std::unique_ptr<zinMCListBoxRecordValues>> records;
    rows->GetRecordValues(e, 0, 1, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0]->GetValues()[0].GetText(), "first");
    // The column shows ROWA, which is a field of T1, so the record that comes from T2 has its
    // place in the list but no text.
    EXPECT_STREQ(records[1]->GetValues()[0].GetText(), "") << "T1 holds nothing in row 4";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// The W2 exists, yet without the stage's manager the list counts no records. That is no error by
// itself: only the delete, which needs record 0, fails with error 5.
TEST_F(ListBoxTest, WithoutATopicStageNothingIsListed)
{
    stage.stageManager = nullptr;
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(List(0)->GetRecordCount(e), 0);
    uint8_t type = 0;
    uint16_t width = 0, total = 0;
    List(0)->GetColumnInfo(e, 0, type, width, total);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Width and total come from the column's own description and need no record, but the type is
    // read through a record's field. With none to read, it falls back to 12.
    EXPECT_EQ(type, 12) << "no record to read the field's type from";
    EXPECT_EQ(width, 30);
    List(0)->DeleteCopy(e, 0);
    EXPECT_EQ(e.GetCode(), 5);
    EXPECT_TRUE(stage.deletions.empty());
}

// The sample set's "Employees" topic lists the employer's W-2s with a box-1 total.
class SampleEmployeesTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite()
    {
        // The whole file is read into one string because StartDialogWorld takes the template as
        // text.
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
        std::stringstream text;
        text << in.rdbuf();
        StartDialogWorld(text.str());
    }
};

// Keeps just the latest jump and deletion, which is enough for one of each. The stage's manager is
// the one the base class already holds, so it needs setting once.
class EmployeesPCM : public intest::DialogPCM {
public:
    zinInterviewItemManager* GetTopicStageItemManager() override { return manager; }
    zinInterviewItem* GetStageContext() override { return current; }
    bool JumpDownFromStage(zpError&, zinInterviewItem* item, const zpString*) override
    {
        jumped = item;
        return true;
    }
    bool RequestStageDeletion(zpError&, uint8_t code, const zpString& text, const zccFormFieldAddress&,
                              const zpcFormRecordContext&) override
    {
        deleted = std::to_string(code) + ":" + text.GetText();
        return true;
    }
    std::string deleted;
    zinInterviewItem* current = nullptr;
    zinInterviewItem* jumped = nullptr;
};

TEST_F(SampleEmployeesTest, TheEmployeesListShowsEveryW2WithItsWagesAndTheirTotal)
{
    entity = world->NewEntity();
    set = world->AddFormSet(*entity, "S2026USW2PAY");
    const char* names[] = {"Adams", "Baker", "Clark"};
    const char* wages[] = {"1000", "2500.50", "300"};
    // Copies count from 1 and the arrays from 0, hence the copy - 1 below.
    for (uint16_t copy = 1; copy <= 3; ++copy) {
        zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", copy);
        zpError e(0);
        fvtest::FormMLWorld::Set(form, form->GetFieldNumber(e, zctFormID("EELNAME")), 0,
                                 fvtest::FormMLWorld::Text(7, names[copy - 1]), 1);
        fvtest::FormMLWorld::Set(form, form->GetFieldNumber(e, zctFormID("WAGES")), 0,
                                 fvtest::FormMLWorld::Text(11, wages[copy - 1]), 1);
    }
    EmployeesPCM stage;
    zpError e(0);
    // Made after the three copies, so that each has its item. EditCopy needs the item of copy 2
    // later on.
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    stage.manager = manager.get();
    engine = std::make_unique<zinEngine>();
    engine->SetPCM(&stage);
    engine->SetFormSet(set);
    engine->SetItemManager(manager.get());
    stage.dialog = &engine->GetDialogInfo();
    e = RunToDialog(1, "Employees");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(engine->GetDialogInfo().GetControlCount(), 1);
    auto* list = dynamic_cast<zinMCListBoxControl*>(engine->GetDialogInfo().GetControlAt(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRecordCount(e), 3);
    std::vector<std::unique_ptr<zinMCListBoxRecordValues>> records;
    list->GetRecordValues(e, 0, 2, records);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(records.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        ASSERT_EQ(records[i]->GetValues().size(), 2u);
        EXPECT_STREQ(records[i]->GetValues()[0].GetText(), names[i]);
        EXPECT_FALSE(records[i]->GetTitle().IsEmpty());
    }
    // Stored as 2500.50 and shown with a thousands separator: the list gives the text as the form
    // formats it, not the raw entry.
    EXPECT_STREQ(records[1]->GetValues()[1].GetText(), "2,500.50");
    std::vector<zpString> totals;
    list->GetColumnTotals(e, totals);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_STREQ(totals[0].GetText(), "");
    // 1000 + 2500.50 + 300 = 3800.50, formatted like the amounts. The name column has no total and
    // stays empty.
    EXPECT_STREQ(totals[1].GetText(), "3,800.50");
    EXPECT_EQ(list->GetRemainingWidth(), 30);
    EXPECT_STREQ(list->GetValueText(1).GetText(), "Add employee");

    list->AddCopy(e);
    EXPECT_EQ(stage.answers, (std::vector<std::string>{"added"}));
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Employees", items);
    ASSERT_EQ(items.size(), 1u);
    stage.current = items[0];
    list->EditCopy(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(stage.jumped, nullptr);
    std::unique_ptr<zinTopicAddress> address(manager->MakeAddress(e, stage.jumped));
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address->GetName().GetText(), "Employee");
    ASSERT_EQ(address->GetPathCount(), 1);
    // Record 1 is copy 2, and the path number is the copy.
    EXPECT_EQ(address->GetPathNumber(0), 2);
    list->DeleteCopy(e, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(stage.deleted.substr(0, 3), "60:") << "the engine deletes the copy";
    // The engine belongs to the fixture and would outlive this function, while the stage it points
    // to is a local. It is let go while the stage still exists.
    engine.reset();
}

// Works on the Groups dialog, whose groups build their rows from the items around the stage's
// current item. Tests therefore rebuild the items first and then set the current item.
class GroupsTest : public ListBoxTest {
protected:
    // Null and unnamed controls both give empty text.
    static std::string NameOf(const zinControlBase* control)
    {
        zpString name;
        if (control)
            control->GetName(name);
        return name.GetText();
    }
};

TEST_F(GroupsTest, GroupsListTheTopicsBetweenTheirDepthsAsRows)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(form, 1, "first");
    SetRow(form, 3, "third");
    RebuildItems();
    stage.current = manager->GetRootItem();
    ASSERT_NE(stage.current, nullptr);
    zpError e = RunToDialog(5);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    // Five controls are described but four arrive: the group that starts at depth 5 finds no
    // topics in this small tree and leaves no empty grid behind.
    ASSERT_EQ(info.GetControlCount(), 4) << "a group that lists nothing adds nothing";
    EXPECT_EQ(LabelOf(info.GetControlAt(3)), "end");

    // Minimum 0, range 1: the root's children, never the root.
    auto* boxes = dynamic_cast<zinGridControl*>(info.GetControlAt(0));
    ASSERT_NE(boxes, nullptr);
    // The root's children are Dlg and Other, one check box each.
    ASSERT_EQ(boxes->GetControlCount(), 2);
    std::vector<std::string> titles;
    for (uint16_t i = 0; i < boxes->GetControlCount(); ++i) {
        auto* box = dynamic_cast<zinCheckBoxControl*>(boxes->GetControlAt(i));
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->GetInterviewItem(), nullptr);
        EXPECT_EQ(box->GetWidth(), 7);
        EXPECT_EQ(box->GetLeadingFlag(), i == 0 ? 1 : 0) << "the leading flag on the first row only";
        // Row names are the group's name and the row number from 0, so C gives C0 and C1.
        EXPECT_EQ(NameOf(box), "C" + std::to_string(i));
        EXPECT_EQ(box->GetProcessControl(), &stage);
        EXPECT_EQ(box->GetExtraByte(), 9) << "the group's extra byte";
    }

    // A survey named Q over two topics.
    auto* survey = dynamic_cast<zinGridControl*>(info.GetControlAt(1));
    ASSERT_NE(survey, nullptr);
    std::vector<std::string> names;
    // Each topic puts two controls into the survey: a named one, Q0 or Q1, and an unnamed inner
    // grid of three whose names add a second digit. For the first topic this collects Q0, an empty
    // name, Q00, Q01 and Q02.
    for (uint16_t i = 0; i < survey->GetControlCount(); ++i) {
        zinControlBase* c = survey->GetControlAt(i);
        names.push_back(NameOf(c));
        if (auto* inner = dynamic_cast<zinGridControl*>(c)) {
            ASSERT_EQ(inner->GetControlCount(), 3);
            EXPECT_EQ(inner->GetControlAt(0)->GetWidth(), 30);
            EXPECT_EQ(inner->GetControlAt(1)->GetPlacement(), 4u);
            // The middle control of the three is the choice itself, and it carries the group's
            // extra byte, 4.
            auto* choice = dynamic_cast<zinRadioButtonControl*>(inner->GetControlAt(1));
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->GetExtraByte(), 4);
            for (uint16_t j = 0; j < 3; ++j)
                names.push_back(NameOf(inner->GetControlAt(j)));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Q0", "", "Q00", "Q01", "Q02", "Q1", "", "Q10", "Q11", "Q12"}));

    // Minimum 1, range 1: the grandchildren only, placed 1, 3, 3.
    auto* grand = dynamic_cast<zinGridControl*>(info.GetControlAt(2));
    ASSERT_NE(grand, nullptr);
    std::vector<uint32_t> placements;
    std::vector<std::string> topics;
    for (uint16_t i = 0; i < grand->GetControlCount(); ++i) {
        auto* box = dynamic_cast<zinCheckBoxControl*>(grand->GetControlAt(i));
        ASSERT_NE(box, nullptr);
        placements.push_back(box->GetPlacement());
        topics.push_back(ItemAddress(dynamic_cast<zinInterviewItem*>(box->GetInterviewItem())));
        EXPECT_EQ(box->GetLeadingFlag(), 0) << "the description has none";
        EXPECT_EQ(NameOf(box), "") << "an unnamed group names nothing";
    }
    EXPECT_EQ(placements, (std::vector<uint32_t>{1, 3, 3}));
    // Rec has one item for the copy and Row one for each used row, 1 and 3. The unused row 2 has
    // no item and so no check box.
    EXPECT_EQ(topics, (std::vector<std::string>{"Rec 1", "Row 1 1", "Row 1 3"}));
}

TEST_F(GroupsTest, SurveyChoicesAreYesAndNoAboutTheirTopicsItems)
{
    RebuildItems();
    stage.current = manager->GetRootItem();
    zpError e = RunToDialog(5);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* survey = dynamic_cast<zinGridControl*>(engine->GetDialogInfo().GetControlAt(1));
    ASSERT_NE(survey, nullptr);
    std::vector<zinRadioButtonControl*> choices;
    // Picks the choice out of each inner grid and passes over the named controls between them,
    // which leaves one choice per topic.
    for (uint16_t i = 0; i < survey->GetControlCount(); ++i)
        if (auto* inner = dynamic_cast<zinGridControl*>(survey->GetControlAt(i)))
            choices.push_back(dynamic_cast<zinRadioButtonControl*>(inner->GetControlAt(1)));
    ASSERT_EQ(choices.size(), 2u);
    ASSERT_NE(choices[0], nullptr);
    ASSERT_NE(choices[1], nullptr);
    std::vector<zpString> items;
    choices[0]->GetItems(e, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0].GetText(), "Yes");
    EXPECT_STREQ(items[1].GetText(), "No");
    EXPECT_EQ(choices[0]->GetCurrentSelection(e), 0) << "an unmarked topic answers Yes";

    // No marks the row's own topic item, and only that one.
    zouOutlineItem* first = manager->GetRootItem()->GetFirstChild();
    ASSERT_NE(first, nullptr);
    // Item 1 is No. Choosing it sets the state flag on the topic's item, and choosing item 0, Yes,
    // clears it again. The second choice is read in between to show that its own item is
    // untouched.
    choices[0]->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(first->GetFlags() & zouOutlineItem::kStateFlag, 0);
    EXPECT_EQ(choices[0]->GetCurrentSelection(e), 1);
    EXPECT_EQ(choices[1]->GetCurrentSelection(e), 0);
    choices[0]->SelectString(e, 0);
    EXPECT_EQ(first->GetFlags() & zouOutlineItem::kStateFlag, 0);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(GroupsTest, WithoutACurrentItemAGroupAddsNothing)
{
    zpError e = RunToDialog(5);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // With no current item there is no tree to walk, so the four groups vanish without an error
    // and only the end spacer is left.
    ASSERT_EQ(engine->GetDialogInfo().GetControlCount(), 1);
}

// The table offers the used rows and one free row for new input, but never more than T1's 5 rows.
TEST_F(ListBoxTest, TablesShowTheUsedRowsAndOneMoreWithinTheirLimit)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(form, 1, "a");
    SetRow(form, 2, "b");
    zpError e = RunToDialog(6);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* table = dynamic_cast<zinTableControl*>(engine->GetDialogInfo().GetControlAt(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRecordMode(), 0);
    EXPECT_EQ(table->GetMaxRows(e), 5);
    EXPECT_EQ(table->GetSetting1(), 1);
    EXPECT_EQ(table->GetSetting2(), 2);
    EXPECT_EQ(table->GetSetting3(), 3);
    ASSERT_EQ(table->GetHeadingCount(), 1) << "a column without label adds no heading";
    EXPECT_STREQ(table->GetHeading(0).GetText(), "A");
    // The count is the index of the last row, from 0. Rows a and b are 0 and 1 and the free one is
    // 2.
    EXPECT_EQ(table->GetRowCount(e), 2) << "rows 0 to 2";
    // Filled while the dialog is already built: the table counts its rows afresh at each call.
    // With 5 rows used the last index is 4, as there is no room for a free row.
    for (uint16_t row = 3; row <= 5; ++row)
        SetRow(form, row, "more");
    EXPECT_EQ(table->GetRowCount(e), 4) << "never past the limit";

    // Direction 0 goes forward and wraps from the last column to the next row; 1 goes back and
    // wraps to the end of the row before. Moving past either end of the table, starting at row 5,
    // or giving direction 2 finds nothing. The spacer column takes part in the walk although it
    // has no cells.
    struct Step {
        uint16_t row, column, direction;
        bool found;
        uint16_t toRow, toColumn;
    } steps[] = {{0, 0, 0, true, 0, 1}, {0, 1, 0, true, 1, 0}, {4, 1, 0, false, 0, 0}, {0, 0, 1, false, 0, 0},
                 {1, 0, 1, true, 0, 1}, {5, 0, 0, false, 0, 0}, {0, 0, 2, false, 0, 0}};
    for (const Step& s : steps) {
        uint16_t r = 0, c = 0;
        EXPECT_EQ(table->GetNextCell(e, s.row, s.column, s.direction, r, c), s.found) << s.row << "," << s.column;
        if (s.found) {
            EXPECT_EQ(r, s.toRow);
            EXPECT_EQ(c, s.toColumn);
        }
    }

    // A cell control is made on request and belongs to the caller.
    std::unique_ptr<zinControlBase> cell(table->CreateCellControl(e, 1, 0));
    ASSERT_NE(cell, nullptr);
    auto* edit = dynamic_cast<zinEditTextControl*>(cell.get());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetBoundFieldAddress(), nullptr);
    // The column's target says row const 1, but the cell is bound to its own row: index 1 is
    // element 2, whose text is b.
    EXPECT_EQ(edit->GetBoundFieldAddress()->GetIndex(), 2) << "row 1 is element 2";
    zpString text;
    edit->LoadValue(e, text);
    EXPECT_STREQ(text.GetText(), "b");
    EXPECT_EQ(table->GetHighestRow(), 1);
    // The three refusals, a spacer column, a row past the limit and a column that is not there,
    // give null and leave e without error.
    EXPECT_EQ(table->CreateCellControl(e, 1, 1), nullptr) << "a spacer column has no cells";
    EXPECT_EQ(table->CreateCellControl(e, 5, 0), nullptr) << "past the limit";
    EXPECT_EQ(table->CreateCellControl(e, 0, 2), nullptr);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    table->GetRowText(e, 0, text);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// Here a row is a whole W2 copy and not a table row, so no table sets a limit and GetMaxRows gives
// 0.
TEST_F(ListBoxTest, RecordTablesCountCopiesButNotAnEmptyHighestOne)
{
    for (uint16_t copy = 1; copy <= 3; ++copy)
        fvtest::FormMLWorld::AddForm(set, "W2", copy);
    std::vector<zccForm*> copies;
    for (zccFormBase* f : set->GetFormsByFormID(zctFormID("W2")))
        copies.push_back(dynamic_cast<zccForm*>(f));
    std::sort(copies.begin(), copies.end(), [](zccForm* a, zccForm* b) { return a->GetCopyNumber() < b->GetCopyNumber(); });
    // Copies 1 and 2 get an amount and copy 3, the highest, stays empty, which is the case the row
    // count must leave out.
    SetAmount(copies[0], "1");
    SetAmount(copies[1], "2");
    zpError e = RunToDialog(6);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* records = dynamic_cast<zinTableControl*>(engine->GetDialogInfo().GetControlAt(1));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->GetRecordMode(), 1);
    EXPECT_EQ(records->GetMaxRows(e), 0);
    EXPECT_EQ(records->GetRowCount(e), 2) << "copy 3 holds no data";
    std::unique_ptr<zinControlBase> cell(records->CreateCellControl(e, 1, 0));
    ASSERT_NE(cell, nullptr);
    auto* edit = dynamic_cast<zinEditTextControl*>(cell.get());
    ASSERT_NE(edit, nullptr);
    zpString text;
    edit->LoadValue(e, text);
    EXPECT_STREQ(text.GetText(), "2") << "row 1 is copy 2";
    std::unique_ptr<zinControlBase> box(records->CreateCellControl(e, 0, 1));
    EXPECT_NE(dynamic_cast<zinCheckBoxControl*>(box.get()), nullptr);
    EXPECT_EQ(records->GetHeadingCount(), 1);
    // Kept for the end because it leaves error 542 in e.
    records->DeleteRow(e, 0);
    EXPECT_EQ(e.GetCode(), 542);
}

TEST_F(GroupControlTest, ChartsKeepTheirTermsAndLegendsTheirEntries)
{
    zpError e = RunToDialog(8);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 2);
    auto* chart = dynamic_cast<zinChartControl*>(info.GetControlAt(0));
    ASSERT_NE(chart, nullptr);
    zpString text;
    chart->GetTitle(text);
    EXPECT_STREQ(text.GetText(), "Pay");
    EXPECT_EQ(chart->GetChartSetting(), 2u);
    EXPECT_EQ(chart->GetSeriesSource(), 1u);
    EXPECT_EQ(chart->GetChartNumber(), 7);
    EXPECT_EQ(chart->GetSeriesCount(), 0);
    // The chart's table names T9 of copy 9, which is not in kForms, so the dialog builds a chart
    // without series and asking for the first gives null.
    EXPECT_EQ(chart->GetSeriesAt(0), nullptr);

    // Points are addresses: the series takes them over.
    auto* series = new zinChartSeries;
    series->SetName(zpString("Row 3"));
    std::vector<std::unique_ptr<zccFormFieldAddress>> points;
    points.push_back(std::make_unique<zccFormFieldAddress>(set));
    points.push_back(std::make_unique<zccFormFieldAddress>(set));
    series->AddPoints(e, points);
    // The addresses are moved, not copied, so the caller's vector ends up empty.
    EXPECT_TRUE(points.empty());
    // The chart takes over the raw pointer. The test must not delete the series.
    chart->AddSeries(e, series);
    // Starts with one null entry, so a size of 1 with a real series in it shows that the list was
    // replaced and not added to.
    std::vector<zinChartSeries*> list{nullptr};
    chart->GetSeriesList(e, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetPointCount(), 2);
    EXPECT_EQ(list[0]->GetPointAt(2), nullptr);

    auto* legend = dynamic_cast<zinLegendControl*>(info.GetControlAt(1));
    ASSERT_NE(legend, nullptr);
    legend->GetTitle(text);
    EXPECT_STREQ(text.GetText(), "Key");
    // Through the control base too.
    zpString through;
    // Code that knows a control only by its base class asks for the title with an error argument
    // as well. It must get the same text as the one-argument calls above.
    const zinControlBase* base = chart;
    base->GetTitle(e, through);
    EXPECT_STREQ(through.GetText(), "Pay");
    base = legend;
    base->GetTitle(e, through);
    EXPECT_STREQ(through.GetText(), "Key");
    std::vector<const zpString*> entries;
    legend->GetEntries(e, entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[1]->GetText(), "Tax");
    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

// Kinds has no slot for a single radio button, so this visitor supplies one with its own number,
// 13.
class RadioKinds : public zinControlBaseVisitor {
public:
    int VisitGridControl(zinGridControl&) override { return 1; }
    int VisitSingleRadioButtonControl(zinSingleRadioButtonControl&) override { return 13; }
};

// The two buttons share group g and the field AMT, so what one stores the other reads. Loading
// must not create the form, while storing does.
TEST_F(GroupControlTest, SingleRadioButtonsOfOneGroupActOnOneField)
{
    zpError e = RunToDialog(7);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 3);
    auto* yes = dynamic_cast<zinSingleRadioButtonControl*>(info.GetControlAt(0));
    auto* no = dynamic_cast<zinSingleRadioButtonControl*>(info.GetControlAt(1));
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    RadioKinds kinds;
    EXPECT_EQ(yes->Accept(kinds), 13);
    EXPECT_EQ(yes->GetClassID(), 1444);
    zpString text;
    yes->GetGroupID(text);
    EXPECT_STREQ(text.GetText(), "g");
    EXPECT_TRUE(yes->HasTitle());
    EXPECT_FALSE(no->HasTitle());
    ASSERT_NE(yes->GetLabelBlock(), nullptr);
    EXPECT_EQ(yes->GetLabelBlock()->GetContentUnitCount(), 1) << "a plain label is one run";
    yes->GetLabelBlock()->GetPlainText(e, text);
    EXPECT_STREQ(text.GetText(), "Yes");
    zhbTextBlock copy;
    // The block already holds a line, which shows that copying replaces the contents.
    copy.AddTextLines(e, zpString("stale"), 1, 0);
    yes->CopyLabelBlock(e, copy);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    copy.GetPlainText(e, text);
    EXPECT_STREQ(text.GetText(), "Yes") << "the caller's block holds a copy of the label alone";
    EXPECT_EQ(copy.GetFormSet(), yes->GetLabelBlock()->GetFormSet());
    EXPECT_EQ(dynamic_cast<zinCheckBoxControl*>(static_cast<zinControlBase*>(yes)), nullptr)
        << "a radio button, not a check box";

    // 9 is neither selected nor unselected, so a load that writes nothing is noticed.
    uint16_t selected = 9;
    yes->LoadValue(e, selected);
    EXPECT_EQ(selected, 0) << "a missing form loads unselected";
    EXPECT_TRUE(set->GetFormsByFormID(zctFormID("W2")).empty()) << "and is not made";
    yes->StoreValue(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    no->LoadValue(e, selected);
    EXPECT_EQ(selected, 1) << "both buttons read the one field";
    no->StoreValue(e, 0);
    yes->LoadValue(e, selected);
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(e.IsOK()) << Printed(e);

    // The group decides: a field holding a zero still holds a value.
    auto forms = set->GetFormsByFormID(zctFormID("W2"));
    // One form for both buttons: the store through the second used the copy that the first had
    // made.
    ASSERT_EQ(forms.size(), 1u);
    auto* form = dynamic_cast<zccForm*>(forms[0]);
    ASSERT_NE(form, nullptr);
    // The text "0" is data all the same. Once it is in the field the button loads as selected,
    // whereas StoreValue(e, 0) above led to 0.
    fvtest::FormMLWorld::Set(form, form->GetFieldNumber(e, zctFormID("AMT")), 0, fvtest::FormMLWorld::Text(10, "0"), 1);
    yes->LoadValue(e, selected);
    EXPECT_EQ(selected, 1) << "the group decides, not the datum";
    ASSERT_TRUE(e.IsOK()) << Printed(e);

    auto* local = dynamic_cast<zinSingleRadioButtonControl*>(info.GetControlAt(2));
    ASSERT_NE(local, nullptr);
    local->LoadValue(e, selected);
    EXPECT_EQ(selected, 0) << "a local never set is unselected";
    local->StoreValue(e, 1);
    local->LoadValue(e, selected);
    EXPECT_EQ(selected, 1);
    std::unique_ptr<zccValue> held(local->GetLocalValue(e));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetType(), 3) << "the check box's choice value";
    // Storing 0 has to undo the stored choice value, so the next load answers as it did before
    // anything was stored.
    local->StoreValue(e, 0);
    local->LoadValue(e, selected);
    EXPECT_EQ(selected, 0) << "unselecting empties the local";
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(local->GetBoxModel(), nullptr);
    EXPECT_NE(yes->GetFieldBoxModel(), nullptr);
    EXPECT_NE(yes->GetGroupModel(), nullptr);
}

// The form model made again on loading and storing names the radio button when memory runs out.
TEST_F(GroupControlTest, ASingleRadioButtonOutOfMemoryOnLoadingOrStoringNamesItself)
{
#if !FV_TEST_ALLOCATOR
    GTEST_SKIP() << "the sanitizer keeps its own allocator";
#else
    zpError e = RunToDialog(7);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* yes = dynamic_cast<zinSingleRadioButtonControl*>(engine->GetDialogInfo().GetControlAt(0));
    ASSERT_NE(yes, nullptr);
    // Makes the W2 form first. Without it a load just answers unselected, as the test above shows,
    // and might not get as far as the form model.
    yes->StoreValue(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_FALSE(set->GetFormsByFormID(zctFormID("W2")).empty()) << "the form is there to load from";
    const std::function<void(zpError&)> steps[] = {
        [&](zpError& failed) {
            uint16_t selected = 0;
            yes->LoadValue(failed, selected);
        },
        [&](zpError& failed) { yes->StoreValue(failed, 1); }};
    for (size_t s = 0; s < 2; ++s) {
        bool met = false;
        // Each allocation of the step fails in turn, until the one of the form model.
        for (long n = 0; n < 1000 && !met; ++n) {
            zpError failed(0);
            fvtest::TestAllocator::failAfter = n;
            try {
                steps[s](failed);
            } catch (const std::bad_alloc&) {
            }
            // A count still at zero or above means the step ended before an allocation failed, so
            // larger values of n would change nothing. It has to be read before the next line
            // overwrites it.
            const bool ranThrough = fvtest::TestAllocator::failAfter >= 0;
            // -1 switches the failing off. This must come before Printed and the string work
            // below, which allocate memory themselves.
            fvtest::TestAllocator::failAfter = -1;
            if (ranThrough)
                break;
            const std::string text = Printed(failed);
            // Another allocation was hit, so the search goes on with the next n.
            if (text.find("no memory for a form model") == std::string::npos)
                continue;
            met = true;
            EXPECT_EQ(failed.GetCode(), 3);
            EXPECT_NE(text.find("zinSingleRadioButtonCtrl"), std::string::npos) << s << ": " << text;
        }
        // Without this, a step that never reached the form model would pass unnoticed.
        EXPECT_TRUE(met) << s;
    }
#endif
}

// The button's target is flag[2]. Building the control must fail at once, with error 1125 and the
// name of the function that makes it, and not leave a button that breaks on its first load.
TEST_F(GroupControlTest, ASingleRadioButtonWhoseLocalCannotBeReadFailsToBuild)
{
    zpError e = RunToDialog(9);
    EXPECT_EQ(e.GetCode(), 1125);
    EXPECT_NE(Printed(e).find("zinSingleRadioButtonControl::CreateControl"), std::string::npos) << Printed(e);
}

}  // namespace
