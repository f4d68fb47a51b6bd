// The dialog description's controls: the control base, collections and grids,
// and the if and for-each expansions, built from dialogs run by the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inEdCtBs.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inIIMEvH.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"
#include "Tests/Src/High/SS/PsudCalc/pcScriptFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// W2 (multi copy) with the table T1 over ROWA; W3 (single) with EIN.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026DLG" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="SSN" kind="7"/><field id="ROWA" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T1" first="2" last="2" rows="5" label="1"/></tables>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026DLG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="W5" set="S2026DLG" number="3" setNumber="6" flags="0" copyType="2" maxCopies="3"/>
    <fields id="1900"><field id="R5" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T5" first="1" last="1" rows="5" label="1"/></tables>
  </home>
  <home group="5">
    <form id="18000" form="W6" set="S2026DLG" number="4" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="S6" kind="7"/><field id="RA" kind="7" flags="0x40"/><field id="RB" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="TA" first="2" last="2" rows="5" label="1"/><table id="TB" first="3" last="3" rows="5" label="1"/></tables>
  </home>)";

// One dialog per step; spacers record how they were built, a button fails.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/><child name="Deletes"/><child name="Edits"/><child name="Composites"/><child name="RefComposites"/><child name="Sixes"/><child name="Panels"/></topic>
    <topic name="Panels" parent="Main"><body>
      dialog "Tagged" { togglepanel bound "x" { spacer label "in" }, grid { spacer label "cell" } }
      finishcalcs</body></topic>
    <!-- One topic a row of W6's table TA; each empties the other table first, then its own. -->
    <topic name="Sixes" parent="Main"><child name="RowsA"/><handles form="W6" fields="S6"/><repeat>table of {W6}</repeat></topic>
    <topic name="RowsA" parent="Sixes"><handles form="W6" fields="RA"/><repeat>table name "TA" of {W6}</repeat><body>
      deleteemptyrecords 0 table name "TB" row const 0 of {W6 copy const 1}
      finishcalcs
      deleteemptyrecords 0 table name "TA" row const 0 of {W6 copy const 1}
      finishcalcs</body></topic>
    <multiCopy form="W6" topics="Sixes"/>
    <multiCopy form="W6" table="TA" topics="RowsA"/>
    <topic name="Composites" parent="Main"><body>
      dialog "Comps" { spacer label "first", composite call 5 0 "Pair" "" (const 1), composite call 5 0 "Pair" "" (const 0), spacer label "last" }
      dialog "Lost" { spacer label "before", composite call 5 0 "Nowhere" "" () }
      finishcalcs</body></topic>
    <topic name="RefComposites" parent="Main"><body>
      local r Integer 1
      local none Integer 1
      settopicref topic ref r[1] topic absolute "Dlg"
      dialog "Refs" { composite call 5 0 "Noted" "" (local r) }
      dialog "NoRef" { composite call 5 0 "Noted" "" (local none) }
      finishcalcs</body></topic>
    <controlComposite name="Noted">
      param ref TopicRef 1
      local note Text 1
      assign local note = lit 2 "computed"
      controls grid { spacer label "noted" }
      end</controlComposite>
    <controlComposite name="Pair">
      param flag Text 1
      controls grid { spacer label "inner", if when local flag { spacer label "yes" } else { spacer label "no" } }
      end</controlComposite>
    <topic name="Edits" parent="Main"><body>
      local one Text 1
      local three Text 3
      assign local three[3] = lit 2 "last"
      dialog "Edits" { edit target local one, edit target local three, edit target local three[3], edit target local three[4], edit target field {W3}.EIN reader lit 2 "R" }
      finishcalcs</body></topic>
    <topic name="Deletes" parent="Main"><body>
      deleteform 1 form {W2 copy const 9}
      finishcalcs
      deleteform 1 form {W2}
      finishcalcs
      deleterecord 0 table name "T1" of {W2 copy const 1}
      openrecord table name "T1" row const 4 of {W2 copy const 1}
      finishcalcs</body></topic>
    <topic name="Dlg" parent="Main"><body>
      dialog "Grids" { grid label "Top" name "N" width 5 span 2 place 3 grid "G1" { spacer label "a", spacer label "b" }, spacer label "c" }
      dialog "Ifs" { if when const 1 { } else { spacer label "no" }, if when const 0 { spacer label "no" } else { spacer label "else" }, if when const 1 { spacer label "then" } }
      dialog "Rows" { foreach table table name "T1" of {W2 inherit} { spacer label "row" } }
      dialog "Copies" { foreach table table of {W2} { spacer label "copy", spacer label "again" } }
      dialog "Plain" { spacer }
      dialog "Shows" { graphic graphic lit 2 "logo" label "G", movie movie "intro", help topic "t1" }
      dialog "Buttons" { button title lit 2 "Next &lt;NEXT&gt;" type 2, button title lit 2 "a &gt; b &lt;c" answer lit 2 "", button title lit 2 "Go &lt;on" answer lit 2 "went", graphicbutton title lit 2 "Pic" first lit 2 "one" graphic lit 2 "My Picture-2" }
      dialog "Numbered" { foreach table table name "T5" of {W5 inherit} { spacer label "row" } }
      dialog "Fail" { spacer label "before", grid { spacer label "1", checkbox label "bad", spacer label "3" }, spacer label "after" }
      finishcalcs</body></topic>
  </interview>)";

// Puts the interview into home group 1 beside the form set entry, and the forms into the groups
// after it, giving one template text for StartDialogWorld.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026DLG\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

// One entry for each Recorder that was initialised, in the order of building. It outlives the
// control, which matters when a failing dialog throws its controls away.
struct Built {
    std::string label;
    // The depth of the copy path and its last level; both are 0 when the control was built without
    // a path.
    uint16_t pathCount;
    uint16_t lastCopy;
    // Local 2 of the frame the control is built on, and the name its first topic reference holds.
    std::string note;
    std::string reference;
};
// Global because the controls are created by the engine through their builders and have no way
// back to the fixture. It is cleared in SetUp and before each run of RunToDialog.
std::vector<Built> gBuilt;

// Kind 8 here: notes its label and the copy path it was built under.
class Recorder : public zinControlBase {
public:
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitOtherControl(*this); }
    uint32_t GetControlKind() const override { return 8; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override
    {
        // The base has to run first, since the label read next is one it takes from the
        // description.
        zinControlBase::InitFromDescription(rError, description, evaluator);
        zpString label;
        GetLabel(label);
        // The path may be null. For row 3 of form copy 1 it has two levels, so the count is 2 and
        // the last copy is 3.
        const zccCopyPath* path = evaluator.GetCopyPath();
        const uint16_t count = path ? path->GetCount() : 0;
        Built built{label.GetText(), count, count ? path->GetAt(uint16_t(count - 1)) : uint16_t(0), "", ""};
        // The frame may be missing or of another type; note and reference then stay empty.
        if (const auto* frame = dynamic_cast<const zinActivationFrame*>(evaluator.GetFrame())) {
            zpcGenericValue note;
            uint16_t type = 0;
            // In the composite Noted the parameter ref is local 1 and note is local 2. Dialogs of
            // topics without a second local leave the note empty.
            if (frame->GetLocalValue(2, note, type, 0) && note.HasValue(1))
                built.note = pctest::Text(note, 1);
            if (const zinTopicAddress* reference = frame->GetTopicRef(1))
                built.reference = reference->GetName().GetText();
        }
        // Recorded even if the base has set an error, so an entry means that initialisation was
        // tried.
        gBuilt.push_back(built);
    }
};

// Kind 14 here: fails its initialisation.
class Failing : public Recorder {
public:
    uint32_t GetControlKind() const override { return 14; }
    // Neither calls the base nor records anything, so the labels show exactly what was built
    // before the failure. Code 77 lets a test recognise this very error after it has passed
    // through the engine.
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase&, zpcExpnEvaluator&) override
    {
        rError = zpCodedError(77, "test", 1, "refused");
    }
};

// Makes a control class available under the kind number given to the constructor. Create returns a
// bare new control; initialising it is left to whoever called the builder.
template <class Control>
class Builder : public zinDialogControlBuilder {
public:
    using zinDialogControlBuilder::zinDialogControlBuilder;
    zinControlBase* Create() override { return new Control; }
};

// Answers a different number for grids and buttons, so a test can see which visit method a control
// chooses in Accept.
class KindVisitorForButtons : public zinControlBaseVisitor {
public:
    int VisitGridControl(zinGridControl&) override { return 1; }
    int VisitButtonControl(zinButtonControl&) override { return 9; }
};

// Spacers and checkboxes are replaced in each test by Recorder and Failing, so the dialogs in the
// interview text can be checked by the order, the copy path and the frame their controls were
// built with.
class DialogControlTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Set()); }
    void SetUp() override
    {
        gBuilt.clear();
        StartEngine("S2026DLG");
        // Registered after StartEngine, because pcm.dialog points into the engine made there. The
        // numbers are the kinds of spacer and checkbox.
        pcm.dialog->RegisterControlBuilder(new Builder<Recorder>(8));
        pcm.dialog->RegisterControlBuilder(new Builder<Failing>(14));
    }
    // Each dialog run starts with an empty list; after RunToDialog(3) the entries are those of the
    // third dialog alone.
    void BeforeEachRun() override { gBuilt.clear(); }
    static std::vector<std::string> Labels()
    {
        std::vector<std::string> out;
        for (const auto& b : gBuilt)
            out.push_back(b.label);
        return out;
    }
    static std::string LabelOf(const zinControlBase* control)
    {
        zpString text;
        return control && control->GetLabel(text) ? text.GetText() : "<none>";
    }
    // Fills ROWA, the one column of table T1, in the given row. That makes the row count as used,
    // which the row loops and the record deletions depend on.
    static void SetRow(zccForm* form, uint16_t row, const char* text)
    {
        zpError e(0);
        const uint16_t number = form->GetFieldNumber(e, zctFormID("ROWA"));
        fvtest::FormMLWorld::Set(form, number, row, fvtest::FormMLWorld::Text(7, text), 1);
    }
    // The next step after an answer, as a topic stage takes it: a confirmed statement runs
    // again first, the episode ends, and the run goes on unless that statement stopped it.
    int Resume(zpError& e, uint8_t& kind)
    {
        // Stays 0 when nothing was confirmed, and Run is then called directly. Any other result of
        // the repeated statement is returned without running on.
        int result = 0;
        if (engine->GetDeletionConfirmed())
            result = engine->ReexecuteConfirmedStatement(e, kind);
        // Comes after the repeated statement, which still needs the confirmation, and before Run,
        // so that a later question starts with nothing confirmed.
        engine->ClearDeletionState();
        return result == 0 && e.IsOK() ? engine->Run(e, kind) : result;
    }
    // Calls the one item of the deleting topic; false (and a failure) without it.
    bool CallDeletes()
    {
        zpError e(0);
        std::vector<zinInterviewItem*> items;
        manager->CollectItemsByTopicAddress(e, "Deletes", items);
        EXPECT_EQ(items.size(), 1u);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // bool, so the check is written out after the expectation.
        if (items.size() != 1)
            return false;
        // Starts the topic from its first statement without running it; the caller drives it with
        // Run, one stop at a time.
        engine->CallTopicItem(e, items[0], false);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return e.IsOK();
    }
};

TEST_F(DialogControlTest, AGridBuildsItsChildrenAndReadsItsCommonFields)
{
    zpError e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    // The grid counts as one control here, its two spacers being reached through the grid itself.
    ASSERT_EQ(info.GetControlCount(), 2);
    // Two controls take the indexes 0 and 1, and an index at the count gives null.
    EXPECT_EQ(info.GetControlAt(2), nullptr);
    auto* grid = dynamic_cast<zinGridControl*>(info.GetControlAt(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetClassID(), 1425);
    EXPECT_EQ(grid->GetControlKind(), 1u);
    // Place 3, width 5 and span 2 are the numbers written in the dialog's text.
    EXPECT_EQ(grid->GetPlacement(), 3u);
    EXPECT_EQ(grid->GetWidth(), 5);
    EXPECT_EQ(grid->GetColumnSpan(), 2);
    EXPECT_EQ(grid->GetVAlign(), 3u);
    EXPECT_EQ(LabelOf(grid), "Top");
    zpString text;
    grid->GetName(text);
    EXPECT_STREQ(text.GetText(), "N");
    // The name "N" of the control and the name "G1" of the grid are separate texts; mixing them up
    // would show here.
    ASSERT_TRUE(grid->GetGridName(text));
    EXPECT_STREQ(text.GetText(), "G1");
    EXPECT_EQ(grid->GetProcessControl(), &pcm);
    ASSERT_EQ(grid->GetControlCount(), 2);
    EXPECT_EQ(LabelOf(grid->GetControlAt(0)), "a");
    EXPECT_EQ(LabelOf(grid->GetControlAt(1)), "b");
    EXPECT_EQ(grid->GetControlAt(2), nullptr);
    // The process control reaches nested controls too, not just those directly in the dialog.
    EXPECT_EQ(grid->GetControlAt(1)->GetProcessControl(), &pcm);
    EXPECT_EQ(LabelOf(info.GetControlAt(1)), "c");
    // Building goes depth first: the grid's children are done before the control that follows the
    // grid.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DialogControlTest, IfsAddTheBranchThatHoldsAndLeaveNothingOfThemselves)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    // Of the three ifs the first holds but has an empty branch, the second fails and adds its
    // else, and the third adds its then. That makes 0 + 1 + 1 = 2 controls.
    ASSERT_EQ(info.GetControlCount(), 2) << "a true if with an empty then-branch adds nothing";
    EXPECT_EQ(LabelOf(info.GetControlAt(0)), "else");
    EXPECT_EQ(LabelOf(info.GetControlAt(1)), "then");
}

TEST_F(DialogControlTest, AForEachOverTableRowsBuildsOncePerRowWithData)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    // Two of the five rows get data, with a gap between them, so a loop that counted used rows
    // instead of reading row numbers would give 1 and 2 and not 1 and 3.
    SetRow(form, 1, "one");
    SetRow(form, 3, "three");
    // The rows are filled before the run, because the loop is expanded while the dialog is being
    // built.
    zpError e = RunToDialog(3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(gBuilt.size(), 2u);
    EXPECT_EQ(gBuilt[0].lastCopy, 1);
    EXPECT_EQ(gBuilt[1].lastCopy, 3);
    // The two spacers stand directly in the dialog; the for-each itself leaves no control behind.
    EXPECT_EQ(engine->GetDialogInfo().GetControlCount(), 2);
    const zccCopyPath* path = engine->GetEvaluator().GetCopyPath();
    const uint16_t before = path ? path->GetCount() : 0;
    // The path seen while building is two levels deeper than the evaluator's path after the run,
    // so with nothing left on it a row is built at depth 2.
    EXPECT_EQ(gBuilt[0].pathCount, before + 2) << "the form's copy and the row";
    EXPECT_EQ(before, path ? path->GetCount() : 0);
}

TEST_F(DialogControlTest, AForEachOverAFormThatNamesItsNumberTakesThatCopy)
{
    // W5's template string 10 reads 3: the inherited first level is copy 3, not 1.
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W5", 1);
    // The middle copy gets no data; it is there so that the third really is copy 3.
    fvtest::FormMLWorld::AddForm(set, "W5", 2);
    zccForm* third = fvtest::FormMLWorld::AddForm(set, "W5", 3);
    ASSERT_TRUE(first && third);
    zpError e(0);
    const uint16_t r5 = first->GetFieldNumber(e, zctFormID("R5"));
    // Copy 1 has data in row 1 while copy 3 has it in rows 2 and 4, so the rows recorded tell
    // which copy was read.
    fvtest::FormMLWorld::Set(first, r5, 1, fvtest::FormMLWorld::Text(7, "a"), 1);
    fvtest::FormMLWorld::Set(third, r5, 2, fvtest::FormMLWorld::Text(7, "b"), 1);
    fvtest::FormMLWorld::Set(third, r5, 4, fvtest::FormMLWorld::Text(7, "c"), 1);
    e = RunToDialog(8);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Had copy 1 been taken, there would be a single entry for row 1.
    ASSERT_EQ(gBuilt.size(), 2u) << "the rows of copy 3";
    EXPECT_EQ(gBuilt[0].lastCopy, 2);
    EXPECT_EQ(gBuilt[1].lastCopy, 4);
}

TEST_F(DialogControlTest, AForEachOverFormCopiesSkipsTheMissingOnes)
{
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zccForm* second = fvtest::FormMLWorld::AddForm(set, "W2", 2);
    fvtest::FormMLWorld::AddForm(set, "W2", 3);
    zpError removed(0);
    // Taken out without renumbering the copies after it.
    set->RemoveForm(removed, second);
    // Deleted by the test, after the form has been taken out of the set.
    delete second;
    ASSERT_TRUE(removed.IsOK()) << Printed(removed);
    // Two copies are left, numbered 1 and 3, which is the gap the loop has to step over.
    ASSERT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 2u);
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Each copy builds both spacers before the next copy begins, so the labels alternate and are
    // not grouped.
    ASSERT_EQ(Labels(), (std::vector<std::string>{"copy", "again", "copy", "again"}));
    EXPECT_EQ(gBuilt[0].lastCopy, 1);
    // Entry 2 is the first spacer of the second copy found, and its number is 3, not 2.
    EXPECT_EQ(gBuilt[2].lastCopy, 3);
    EXPECT_EQ(engine->GetDialogInfo().GetControlCount(), 4);
}

TEST_F(DialogControlTest, AFailingChildKeepsWhatWasBuiltBefore)
{
    // The dialog is the ninth of the topic, so the eight before it have to run without an error
    // first.
    zpError e = RunToDialog(9);
    ASSERT_TRUE(e.IsError());
    // The code set by the failing control arrives unchanged.
    EXPECT_EQ(e.GetCode(), 77);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 1) << "the grid that failed is not added, nor what follows";
    EXPECT_EQ(LabelOf(info.GetControlAt(0)), "before");
    // The spacer "1" was built inside the grid before the checkbox failed, so it is recorded
    // although its grid never reached the dialog. Neither "3" nor "after" was tried.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"before", "1"}));
}

TEST_F(DialogControlTest, TheBuildersAnswerNoneForAKindWithoutAClass)
{
    zinDialogInfo& info = engine->GetDialogInfo();
    zpError e(0);
    EXPECT_EQ(info.CreateDescription(e, 6), nullptr);
    EXPECT_EQ(info.CreateControl(e, 6), nullptr);
    // Kind 18 has a description class but no control of its own, so the two factories answer
    // differently for it.
    EXPECT_EQ(info.CreateControl(e, 18), nullptr) << "groups are expanded";
    // The description returned belongs to the caller, hence the unique_ptr.
    std::unique_ptr<zinAttDialogControlBase> grid(info.CreateDescription(e, 1));
    EXPECT_NE(dynamic_cast<zinAttDlgControlCollectionBase*>(grid.get()), nullptr);
    std::unique_ptr<zinAttDialogControlBase> when(info.CreateDescription(e, 35));
    EXPECT_NE(dynamic_cast<zinAttDlgIfControl*>(when.get()), nullptr);
    // An unknown kind is answered by null alone and sets no error.
    EXPECT_TRUE(e.IsOK());
}

// Which containers were handed the dialog's tag, by kind.
std::vector<std::pair<uint32_t, bool>> gTagged;

// Derives from the real control and passes the call on, so the children are still built and the
// dialog behaves as without the spy.
template <class Base>
class TagSpy : public Base {
public:
    void InitChildren(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                      const zpString* dialogTag) override
    {
        // Written with this-> because the base is a template parameter, and its members are not
        // found by an unqualified name.
        gTagged.emplace_back(this->GetControlKind(), dialogTag != nullptr);
        Base::InitChildren(rError, description, evaluator, dialogTag);
    }
};

TEST_F(DialogControlTest, OnlyGridsAndTablesAreGivenTheDialogsTag)
{
    gTagged.clear();
    // These builders take the place of the ones used so far for kinds 29 and 1, and must be
    // registered before the dialog is built.
    pcm.dialog->RegisterControlBuilder(new Builder<TagSpy<zinTogglePanelControl>>(29));
    pcm.dialog->RegisterControlBuilder(new Builder<TagSpy<zinGridControl>>(1));
    zpError e = RunToDialog(1, "Panels");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The panel comes first in the dialog and gets no tag; the grid after it gets one.
    EXPECT_EQ(gTagged, (std::vector<std::pair<uint32_t, bool>>{{29, false}, {1, true}}))
        << "a toggle panel is initialised from its description alone";
    // The children of both containers were built, with or without a tag.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"in", "cell"}));
}

TEST_F(DialogControlTest, EachKindGetsItsOwnDescriptionClass)
{
    // Pairs each kind number with the exact class its description must have. The gaps at 6, 23 and
    // 24 are checked after the loop.
    const struct {
        uint32_t kind;
        const std::type_info* type;
    } kinds[] = {
        {1, &typeid(zinAttDlgGridControl)},           {2, &typeid(zinAttDlgTableControl)},
        {3, &typeid(zinAttDlgTextControl)},           {4, &typeid(zinAttDlgMovieControl)},
        {5, &typeid(zinAttDlgHelpControl)},           {7, &typeid(zinAttDlgGraphicControl)},
        {8, &typeid(zinAttDlgSpacerControl)},         {9, &typeid(zinAttDlgButtonControl)},
        {10, &typeid(zinAttDlgPrintButtonControl)},   {11, &typeid(zinAttDlgProductDownloadControl)},
        {12, &typeid(zinAttDlgGraphicButtonControl)}, {13, &typeid(zinAttDlgEditTextControl)},
        {14, &typeid(zinAttDlgCheckBoxControl)},      {15, &typeid(zinAttDlgListControl)},
        {16, &typeid(zinAttDlgPopupControl)},         {17, &typeid(zinAttDlgRadioButtonControl)},
        {18, &typeid(zinAttDlgCheckBoxGroupControl)}, {19, &typeid(zinAttDlgSurveyGroupControl)},
        {20, &typeid(zinAttDlgMCListBoxControl)},     {21, &typeid(zinAttDlgOfferGroupControl)},
        {22, &typeid(zinAttDlgFIListControl)},        {25, &typeid(zinAttDlgGenericButtonControl)},
        {26, &typeid(zinAttDlgExternalContentControl)}, {27, &typeid(zinAttDlgHelpSummaryControl)},
        {28, &typeid(zinAttDlgSingleRadioButtonControl)}, {29, &typeid(zinAttDlgTogglePanelControl)},
        {30, &typeid(zinAttDlgToggleButtonControl)},  {31, &typeid(zinAttDlgCCEditControl)},
        {32, &typeid(zinAttDlgSeparatorControl)},     {33, &typeid(zinAttDlgChartControl)},
        {34, &typeid(zinAttDlgLegendControl)},        {35, &typeid(zinAttDlgIfControl)},
        {36, &typeid(zinAttDlgForEachControl)},       {37, &typeid(zinAttDlgControlCompositeFunctionCall)},
        {38, &typeid(zinAttDlgCallTopicButtonControl)},
    };
    zinDialogInfo& info = engine->GetDialogInfo();
    for (const auto& k : kinds) {
        zpError e(0);
        std::unique_ptr<zinAttDialogControlBase> made(info.CreateDescription(e, k.kind));
        ASSERT_NE(made, nullptr) << k.kind;
        // Applied to a reference of polymorphic type, typeid gives the dynamic class. The
        // comparison is exact, where a dynamic_cast would accept a derived class too.
        const zinAttDialogControlBase& description = *made;
        EXPECT_TRUE(typeid(description) == *k.type) << k.kind;
    }
    // The numbers without a class: three gaps in the table and the first number past its end. Null
    // is expected here, and no error.
    for (uint32_t none : {6u, 23u, 24u, 39u}) {
        zpError e(0);
        EXPECT_EQ(info.CreateDescription(e, none), nullptr) << none;
        EXPECT_TRUE(e.IsOK());
    }
}

TEST_F(DialogControlTest, ReloadingReplacesTheControls)
{
    zpError e = RunToDialog(5);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    // Four dialogs were loaded into the same description before this one; a count of 1 shows that
    // none of their controls remained.
    ASSERT_EQ(info.GetControlCount(), 1);
    EXPECT_EQ(LabelOf(info.GetControlAt(0)), "<none>") << "a description without texts";
    // Filled beforehand, so that the empty result shows the call really writes to its argument
    // when there is no name.
    zpString name("kept");
    info.GetControlAt(0)->GetName(name);
    EXPECT_STREQ(name.GetText(), "");
}

TEST_F(DialogControlTest, ACompositeCallAddsTheRoutinesControlsWithItsArguments)
{
    zpError e = RunToDialog(1, "Composites");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The flag is an argument of each call: with 1 the if takes "yes", with 0 it takes "no". The
    // unconditional "inner" comes before it both times.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"first", "inner", "yes", "inner", "no", "last"}));
    const zinDialogInfo& info = engine->GetDialogInfo();
    // One spacer, two controls from each of the two calls and one more spacer make 6.
    ASSERT_EQ(info.GetControlCount(), 6) << "the composite's controls go straight into the dialog";
    // No control in the dialog is a collection, so the grid written in the composite is dissolved
    // and does not wrap its children.
    for (uint16_t i = 0; i < info.GetControlCount(); ++i)
        EXPECT_EQ(dynamic_cast<zinControlCollectionBase*>(info.GetControlAt(i)), nullptr) << i;
    // The one frame left is that of the topic; a composite that kept its frame would raise the
    // count to 3 after two calls.
    EXPECT_EQ(engine->GetFrameCount(), 1u) << "the composite's frame is gone again";

    // A plain routine over a composite sees the routine behind the controls.
    zpcAttRoutine plain;
    zpError found(0);
    // Read into a fresh error, so a failure here is not mixed up with the result of the run.
    ASSERT_TRUE(engine->FindRoutine(found, "Pair", zinEngine::kControlComposite, plain)) << Printed(found);
    EXPECT_STREQ(plain.GetName(), "Pair");
}

TEST_F(DialogControlTest, ACompositeThatIsNotThereFailsWithItsName)
{
    // "Lost" is the topic's second dialog, so "Comps" is run before it and its records are cleared
    // again.
    zpError e = RunToDialog(2, "Composites");
    EXPECT_EQ(e.GetCode(), 1101);
    const std::string printed = Printed(e);
    EXPECT_NE(printed.find("Routine Not Found: Nowhere."), std::string::npos) << printed;
    // The name of the evaluating function must not appear, which shows that no further context was
    // added around the error.
    EXPECT_EQ(printed.find("EvaluateControlCompositeFunctionCall"), std::string::npos)
        << "the call's failure passes through unchanged";
    // The spacer standing before the call was built; the failing call itself contributed nothing.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"before"}));
}

TEST_F(DialogControlTest, AFailedReadOfTheLocalNamesTheOperationThatAsked)
{
    // A process control without stages cannot read a local.
    zpError made(0);
    // The plain base class is used here and not the recording one, because its own answer about
    // locals is what is being tested.
    zinProcessControl bare(made, set);
    ASSERT_TRUE(made.IsOK()) << Printed(made);
    zinEditTextControl edit;
    edit.SetProcessControl(&bare);
    // The three entry points into reading a local, each with the name and the line its error
    // context has to carry. The lambdas bring their differing signatures into one form.
    const struct {
        const char* name;
        uint32_t line;
        void (*read)(zinEditTextControl&, zpError&);
    } reads[] = {
        {"zinEditControlBase::GetLocalValueType", 394,
         [](zinEditTextControl& c, zpError& e) { c.GetLocalValueType(e); }},
        {"zinEditControlBase::GetLocalValueAndValueType", 425,
         [](zinEditTextControl& c, zpError& e) {
             uint16_t type = 0;
             // Deletes whatever is returned, so nothing leaks if a read succeeds unexpectedly;
             // deleting null does nothing.
             delete c.GetLocalValueAndValueType(e, type);
         }},
        {"zinEditControlBase::GetLocalValue", 376,
         [](zinEditTextControl& c, zpError& e) { delete c.GetLocalValue(e); }},
    };
    for (const auto& r : reads) {
        zpError e(0);
        r.read(edit, e);
        ASSERT_TRUE(e.IsError()) << r.name;
        const std::string printed = Printed(e);
        // The newline is part of the search because "GetLocalValue" is also the beginning of the
        // two other names and would be found in their messages too.
        EXPECT_NE(printed.find(std::string(r.name) + "\n"), std::string::npos) << printed;
        // The context naming the reader sits at its own line of the unit.
        bool atLine = false;
        // Walks the whole chain of contexts, since the one asked for need not be the first.
        // Without an exception the loop does not run and the check below fails.
        for (const zpErrorContextBase* c = e.GetException() ? e.GetException()->GetContexts() : nullptr; c;
             c = c->GetNext())
            atLine = atLine || (c->GetLine() == r.line && c->GetSourceFile() &&
                                std::string(c->GetSourceFile()) == "inEdCtBs");
        EXPECT_TRUE(atLine) << r.name << "\n" << printed;
    }
}

TEST_F(DialogControlTest, TheControlBaseAndItsForm)
{
    Recorder control;
    control.SetProcessControl(&pcm);
    zpError e(0);
    // Set to a value that neither expected answer uses, so the later results 1 and 0 must have
    // been written by the call.
    uint16_t field = 9, index = 9;
    EXPECT_FALSE(control.GetFieldNumberAndIndex(e, field, index));
    // Starts as true to prove that the call resets it, even when there is no address and hence no
    // form.
    bool created = true;
    EXPECT_EQ(control.GetForm(e, &created), nullptr);
    EXPECT_FALSE(created);
    // A control without a field address is no error, just one without a form.
    EXPECT_TRUE(e.IsOK());

    zccFormFieldAddress ein(e, set, "W3.EIN", 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // From here on the control has an address, but the set holds no W3 form yet.
    control.SetFieldAddress(e, ein);
    zccForm* form = control.GetForm(e, &created);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(form, nullptr);
    // The first GetForm makes the missing form and reports it to the process control; the second
    // finds the same form and reports nothing.
    EXPECT_TRUE(created);
    EXPECT_EQ(pcm.created.size(), 1u);
    EXPECT_EQ(control.GetForm(e, &created), form);
    EXPECT_FALSE(created);
    EXPECT_EQ(pcm.created.size(), 1u) << "registered once";
    EXPECT_TRUE(control.GetFieldNumberAndIndex(e, field, index));
    // EIN is the first field of W3, and the index 0 is the one given to the address.
    EXPECT_EQ(field, 1);
    EXPECT_EQ(index, 0);

    // An address kept with a field its template does not have.
    zccFormFieldAddress none(e, set, "W3.EIN", 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpError unchecked(0);
    // The field is unknown to the template, which gives error 532, while the address is still used
    // afterwards. The separate error object keeps e clean for the last expectation.
    none.Set(unchecked, zctFormID("NOPE"), 0, true);
    EXPECT_EQ(unchecked.GetCode(), 532);
    control.SetFieldAddress(e, none);
    // The flag is false although the control has an address; the unknown field is again not
    // reported as an error.
    EXPECT_FALSE(control.GetFieldNumberAndIndex(e, field, index)) << "field number 0";
    EXPECT_TRUE(e.IsOK());
}

TEST_F(DialogControlTest, DeletionsAskFirstAndDeleteOnceConfirmed)
{
    // Two copies for the question, with rows in the first that disappear along with it.
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    fvtest::FormMLWorld::AddForm(set, "W2", 2);
    SetRow(first, 1, "one");
    SetRow(first, 2, "two");
    zpError e(0);
    ASSERT_TRUE(CallDeletes());
    uint8_t kind = 0;
    // The statement asks for copy 9, which does not exist. There is nothing to ask about, so the
    // run goes on to the finishcalcs after it.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54) << "a list of no forms continues";
    EXPECT_TRUE(pcm.asked.empty());

    // This run reaches deleteform 1 for the W2 forms, stops with the question and leaves both
    // copies in place.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 60);
    ASSERT_EQ(pcm.asked.size(), 1u);
    EXPECT_EQ(pcm.asked[0].substr(0, 3), "60:");
    // The last newline has already been cut off when the list was recorded, so the two counted
    // here lie between lines.
    EXPECT_EQ(std::count(pcm.asked[0].begin(), pcm.asked[0].end(), '\n'), 2) << pcm.asked[0];
    EXPECT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 2u) << "nothing deleted before the answer";

    // The result tells whether a control's row was deleted on the spot. A statement's deletion
    // only gets marked as confirmed, and is carried out when the statement is run again.
    EXPECT_FALSE(engine->ApplyDeletionConfirmation(e, true)) << "no record of a control deleted at once";
    EXPECT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 2u) << "the answer alone deletes nothing";
    EXPECT_EQ(engine->GetDeletionConfirmed(), 1);
    // Runs the confirmed deleteform again, which now deletes both copies, and then goes on to the
    // next finishcalcs.
    EXPECT_EQ(Resume(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54);
    EXPECT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 0u);
    // Back to 0 after Resume, so the same answer cannot count for a second statement.
    EXPECT_EQ(engine->GetDeletionConfirmed(), 0);
    EXPECT_FALSE(engine->ApplyDeletionConfirmation(e, true)) << "nothing pending";

    // The records' form is gone: no rows to delete; the record opened makes the form again.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54);
    ASSERT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 1u);
}

// A question about a single row leaves the row stored in the engine until it is answered. Clear
// has to drop it, or the yes to a different question would delete that row.
TEST_F(DialogControlTest, ClearingTheEngineForgetsARowDeletionAskedAbout)
{
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    fvtest::FormMLWorld::AddForm(set, "W2", 2);
    SetRow(first, 1, "one");
    zpError e(0);
    ASSERT_TRUE(CallDeletes());
    uint8_t kind = 0;
    // Goes just to the first finishcalcs, so the row question below is the first one asked.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);

    zpcFormRecordContext record;
    record.SetFormAddress(new zccFormAddress(e, first));
    // The table's name is padded with spaces to eight characters.
    record.AddFieldArrayID(e, "T1      ");
    record.SetRecordNumber(1);
    zccFormFieldAddress field(e, set, "W2.ROWA", 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpString text;
    text.Assign("one");
    // Asks the way a control does, with kind 59 and row 1 of T1, and is deliberately left
    // unanswered.
    ASSERT_TRUE(engine->RequestDeletion(e, 59, text, field, record)) << Printed(e);
    engine->Clear(true);

    // A later statement's question must not delete the row asked about before.
    ASSERT_TRUE(CallDeletes());
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(kind, 60);
    // True would mean that a row was deleted right away, and the only row ever asked about is the
    // one from before Clear.
    EXPECT_FALSE(engine->ApplyDeletionConfirmation(e, true)) << "the row asked about before is not deleted";
    EXPECT_EQ(Resume(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The yes belonged to the later question, and both forms went with it.
    EXPECT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 0u) << "the forms asked about are deleted";
}

TEST_F(DialogControlTest, RecordsAreDeletedWithoutAskingWhenTheStatementSaysSo)
{
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(first, 1, "one");
    SetRow(first, 3, "three");
    zpError e(0);
    // A row the interview made that holds nothing yet.
    zccTable* table = first->GetTableOfArray(e, 1);
    ASSERT_NE(table, nullptr);
    // Row 4 is made by hand and left empty; listing it as pending gives it the same standing as a
    // row the interview has opened.
    zccRecord* pending = table->CreateRecord(e, 4, 0, nullptr);
    ASSERT_NE(pending, nullptr);
    ASSERT_TRUE(manager->GetEventHandler()->AddPendingRecord(pending).IsOK());
    ASSERT_TRUE(CallDeletes());
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(engine->Run(e, kind), 1);  // asks about the form
    // Refusing leaves the form in place, which the record deletion further down needs.
    EXPECT_FALSE(engine->ApplyDeletionConfirmation(e, false));
    // Run is called directly, since there is no confirmed statement to repeat.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(kind, 54) << "refused: the statement after it runs";
    ASSERT_EQ(set->GetFormsByFormID(zctFormID("W2")).size(), 1u);
    // Executes deleterecord 0 on T1, then openrecord for row 4, and stops at the last finishcalcs.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(first->GetUsedRowCountOfArrayID(e, zctFormID("T1")), 0) << "both rows deleted, none asked about";
    // The one entry is the question about the form; the records were deleted without another.
    EXPECT_EQ(pcm.asked.size(), 1u);
    // The table's pending records went with the deletion; the one listed is the empty row the
    // statement after it opened.
    const std::vector<zccRecord*> left = manager->GetEventHandler()->GetPendingRecords();
    // One entry, not two: the pending record made by hand is gone, and the row opened afterwards
    // has the same number 4.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetRow(), 4);
}

// Kind 13 here: the edit-control base as it stands.
class Edit : public zinEditControlBase {
public:
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitOtherControl(*this); }
    uint32_t GetControlKind() const override { return 13; }
};

TEST_F(DialogControlTest, EditControlsBindToLocalsAndFields)
{
    // Has to come before the topic runs, because the builder in force at that time decides the
    // class of the controls.
    pcm.dialog->RegisterControlBuilder(new Builder<Edit>(13));
    zpError e(0);
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Edits", items);
    ASSERT_EQ(items.size(), 1u);
    engine->CallTopicItem(e, items[0], false);
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 5);
    // Gives null for an index past the end or a control of another class, which the loop below
    // turns into a failure before anything is read.
    auto edit = [&](uint16_t i) { return dynamic_cast<Edit*>(info.GetControlAt(i)); };
    for (uint16_t i = 0; i < 5; ++i)
        ASSERT_NE(edit(i), nullptr) << i;

    struct Case {
        uint16_t control;
        const char* name;
    } names[] = {{0, "one"}, {1, "three[1]"}, {2, "three[3]"}, {3, "three[4]"}};
    // An array named without an element stands for its first, hence "three[1]". The name
    // "three[4]" is formed although the array has 3 elements: the range is checked on reading, not
    // on building.
    for (const Case& c : names) {
        EXPECT_FALSE(edit(c.control)->IsTiedToField());
        EXPECT_EQ(edit(c.control)->GetFieldAddress(), nullptr) << c.control;
        EXPECT_EQ(edit(c.control)->GetTargetName(), c.name) << c.control;
    }
    zpError read(0);
    std::unique_ptr<zccValue> last(edit(2)->GetLocalValue(read));
    ASSERT_TRUE(read.IsOK()) << Printed(read);
    ASSERT_NE(last, nullptr) << "element 3 of 3 is the last";

    // Element 4 lies past the 3 declared, so the read gives null and error 1125 with both numbers
    // in the message.
    std::unique_ptr<zccValue> past(edit(3)->GetLocalValue(read));
    EXPECT_EQ(past, nullptr);
    EXPECT_EQ(read.GetCode(), 1125);
    const std::string printed = Printed(read);
    EXPECT_NE(printed.find("Setting element 4 of 3 element local array 'three' is not allowed."), std::string::npos)
        << printed;

    Edit* field = edit(4);
    EXPECT_TRUE(field->IsTiedToField());
    ASSERT_NE(field->GetFieldAddress(), nullptr);
    zpString reader;
    zpError ok(0);
    EXPECT_TRUE(field->GetReaderText(ok, reader));
    EXPECT_STREQ(reader.GetText(), "R");
    // With true the form is looked up and not made, so the set stays without a W3. With false the
    // same call makes it and reports it to the process control.
    EXPECT_EQ(field->GetForm(ok, true), nullptr) << "finding only creates nothing";
    EXPECT_TRUE(set->GetFormsByFormID(zctFormID("W3")).empty());
    EXPECT_NE(field->GetForm(ok, false), nullptr);
    EXPECT_EQ(pcm.created.size(), 1u);
    EXPECT_TRUE(ok.IsOK()) << Printed(ok);

    // Made in code bound to a local by number: no bound field, though the base keeps the copy given,
    // and its edit model is made at once.
    zpError made(0);
    zinEditTextControl byNumber(made, 0, 7, new zccFormFieldAddress(made, set, "W3.EIN", 0), 1, 3, 0, 10, 1, 0, 1,
                                nullptr, 0, zpString());
    ASSERT_TRUE(made.IsOK()) << Printed(made);
    // The edit control answers null because it is bound to local 7. The cast in the next line
    // reaches the base's own GetFieldAddress, which still returns the address given.
    EXPECT_EQ(byNumber.GetFieldAddress(), nullptr);
    EXPECT_NE(static_cast<zinControlBase&>(byNumber).GetFieldAddress(), nullptr);
    EXPECT_EQ(byNumber.GetLocalNumber(), 7);
    EXPECT_EQ(byNumber.GetReadOnly(), 1);
    zpString style("kept");
    EXPECT_FALSE(byNumber.GetText(style)) << "no second text given";
    // Which of the two models exists follows from the binding: a local has an edit model for
    // locals and none for fields.
    EXPECT_NE(byNumber.GetLocalEditModel(), nullptr);
    EXPECT_EQ(byNumber.GetFieldEditModel(), nullptr);
}

TEST_F(DialogControlTest, ButtonsTakeTheirKeyFromTheTitleAndAnswerWhenPushed)
{
    zpError e = RunToDialog(7);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 4);
    auto button = [&](uint16_t i) { return dynamic_cast<zinButtonControl*>(info.GetControlAt(i)); };
    for (uint16_t i = 0; i < 4; ++i)
        ASSERT_NE(button(i), nullptr) << i;
    // A key is taken only from a bracket closed at the end of the title. "Next <NEXT>" splits into
    // "Next " and the key "next" in lower case, while "a > b <c" and "Go <on" have no closing
    // bracket after the opening one and keep their whole title.
    struct Case {
        uint16_t control;
        const char* title;
        const char* key;
    } cases[] = {{0, "Next ", "next"}, {1, "a > b <c", ""}, {2, "Go <on", ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(button(c.control)->GetTitle().GetText(), c.title) << c.control;
        EXPECT_STREQ(button(c.control)->GetKey().GetText(), c.key) << c.control;
    }
    EXPECT_EQ(button(0)->GetButtonType(), 2);
    // The second button has an empty answer text and sends its title, the third sends "went". The
    // order in pcm.answers is the order of pushing.
    EXPECT_TRUE(button(1)->Pushed().IsOK());
    EXPECT_TRUE(button(2)->Pushed().IsOK());
    EXPECT_EQ(pcm.answers, (std::vector<std::string>{"a > b <c", "went"})) << "an empty answer answers the title";

    // The key is "next" and the table has "NEXT", so the match disregards case. It stands at index
    // 1.
    const std::vector<zpString> names = {zpString("Back"), zpString("NEXT")};
    button(0)->SetKeyTables(&names, nullptr);
    EXPECT_EQ(button(0)->LookUpKey(), 1u) << "without values the index";
    const std::vector<uint32_t> values = {10, 20};
    // With values given, index 1 selects the second value, 20, instead of being returned itself.
    button(0)->SetKeyTables(&names, &values);
    EXPECT_EQ(button(0)->LookUpKey(), 20u);
    // Without tables the lookup gives 0.
    button(0)->SetKeyTables(nullptr, nullptr);
    EXPECT_EQ(button(0)->LookUpKey(), 0u);

    auto* graphic = dynamic_cast<zinGraphicButtonControl*>(info.GetControlAt(3));
    ASSERT_NE(graphic, nullptr);
    // The picture's name is put into lower case and loses its space and hyphen: "My Picture-2"
    // becomes "mypicture2".
    EXPECT_STREQ(graphic->GetGraphicName().GetText(), "mypicture2");
    EXPECT_STREQ(graphic->GetFirstGraphic().GetText(), "one");
    KindVisitorForButtons visitor;
    // The visitor has no method of its own for graphic buttons, so the 9 shows that Accept goes to
    // the one for buttons.
    EXPECT_EQ(graphic->Accept(visitor), 9) << "graphic buttons visit as buttons";
}

// Tells the kinds apart.
class KindVisitor : public zinControlBaseVisitor {
public:
    // Each method returns the kind number of the control it is called for, so a wrong dispatch
    // shows as a wrong number.
    int VisitGridControl(zinGridControl&) override { return 1; }
    int VisitGraphicControl(zinGraphicControl&) override { return 7; }
    int VisitMovieControl(zinMovieControl&) override { return 4; }
    int VisitHelpControl(zinHelpControl&) override { return 5; }
};

TEST_F(DialogControlTest, DisplayControlsReadWhatTheyShow)
{
    zpError e = RunToDialog(6);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zinDialogInfo& info = engine->GetDialogInfo();
    ASSERT_EQ(info.GetControlCount(), 3);
    KindVisitor visitor;
    auto* graphic = dynamic_cast<zinGraphicControl*>(info.GetControlAt(0));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Accept(visitor), 7);
    zpString text;
    graphic->GetGraphicName(text);
    EXPECT_STREQ(text.GetText(), "logo");
    // The graphic was given by name, so its number is 0.
    EXPECT_EQ(graphic->GetGraphicId(), 0);
    EXPECT_EQ(LabelOf(graphic), "G");
    // Name and number exclude each other: setting the number empties the name and turns the
    // by-name flag off.
    graphic->SetGraphicId(7);
    EXPECT_EQ(graphic->GetGraphicId(), 7);
    graphic->GetGraphicName(text);
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_EQ(graphic->GetByNameFlag(), 0u);
    auto* movie = dynamic_cast<zinMovieControl*>(info.GetControlAt(1));
    ASSERT_NE(movie, nullptr);
    EXPECT_STREQ(movie->GetMovieName().GetText(), "intro");
    EXPECT_EQ(movie->Accept(visitor), 4);
    auto* help = dynamic_cast<zinHelpControl*>(info.GetControlAt(2));
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help->GetHelpTopic().GetText(), "t1");
    EXPECT_EQ(help->GetClassID(), 1437);
    zinSpacerControl spacer;
    // The visitor does not override anything for spacers, and the base class answers 0.
    EXPECT_EQ(spacer.Accept(visitor), 0) << "a kind the visitor leaves alone";
}

TEST(Confirmations, LongListsStopBelow256Characters)
{
    // 80 names of 8 characters are 640 characters even without separators, well over the limit, so
    // the list has to be cut.
    std::vector<std::string> names(80, "Employee");
    const std::string rows = zinEngine::FormatConfirmationRowList(names);
    EXPECT_LT(rows.size(), 256u);
    EXPECT_EQ(rows.substr(rows.size() - 3), "...");
    // The dots are added once at the end, not once for each name left out.
    EXPECT_EQ(rows.find("......"), std::string::npos);
    // A short list is joined with a comma and a space and gets no dots.
    EXPECT_EQ(zinEngine::FormatConfirmationRowList({"a", "b"}), "a, b");
}

TEST(ControlKinds, TheTableNamesClassesAndIds)
{
    ASSERT_NE(zinFindControlKind(1), nullptr);
    // The class numbers are those the controls themselves return: a grid's GetClassID gives 1425
    // as well.
    EXPECT_EQ(zinFindControlKind(1)->classID, 1425);
    EXPECT_EQ(zinFindControlKind(22)->classID, 1435);
    // Kind 6 has no entry, in line with the factories that answer null for it.
    EXPECT_EQ(zinFindControlKind(6), nullptr);
}

}  // namespace

TEST_F(DialogControlTest, AfterMovingRecordsTheTopicAskedForStartsOnce)
{
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    SetRow(first, 1, "one");
    zpError e(0);
    ASSERT_TRUE(CallDeletes());
    uint8_t kind = 0;
    EXPECT_EQ(engine->Run(e, kind), 1);
    EXPECT_EQ(engine->Run(e, kind), 1);
    // Refused, so the W2 form and its row stay for the deleterecord statement that follows.
    EXPECT_FALSE(engine->ApplyDeletionConfirmation(e, false));
    EXPECT_EQ(engine->Run(e, kind), 1);
    std::vector<zinInterviewItem*> next;
    manager->CollectItemsByTopicAddress(e, "Dlg", next);
    ASSERT_EQ(next.size(), 1u);
    // Set while the topic stands at finishcalcs. The next Run first executes deleterecord and then
    // changes to this topic, instead of stopping at the last finishcalcs of the old one.
    engine->SetTopicToLoad(manager->MakeAddress(e, next[0]));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(first->GetUsedRowCountOfArrayID(e, zctFormID("T1")), 0);
    EXPECT_EQ(engine->CurrentTopicItem(), next[0]) << "the rows went, the topic asked for runs";
    // The 52 is the stop at a dialog, where the finishcalcs stops in these tests give 54.
    EXPECT_EQ(kind, 52) << "at its first dialog";
    // The address is dropped once it has been followed; otherwise a later statement could start
    // the topic a second time.
    EXPECT_EQ(engine->GetTopicToLoad(), nullptr) << "used once";
}

TEST_F(DialogControlTest, ACompositeRunsItsStatementsFirstAndGetsTheCallersTopicReference)
{
    zpError e = RunToDialog(1, "RefComposites");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(gBuilt.size(), 1u);
    EXPECT_EQ(gBuilt[0].label, "noted");
    // The text comes from the assign statement in Noted, which stands before its controls, so the
    // frame was already filled when the spacer was built.
    EXPECT_EQ(gBuilt[0].note, "computed") << "its own statements ran before its controls";
    // The topic set its local r to a reference to "Dlg", and the composite finds that reference
    // under its own parameter 1.
    EXPECT_EQ(gBuilt[0].reference, "Dlg") << "a copy of the caller's reference";
    EXPECT_EQ(engine->GetFrameCount(), 1u);

    // The second dialog passes the local none, which was never given a reference, and the call
    // fails with 1124.
    e = RunToDialog(2, "RefComposites");
    EXPECT_EQ(e.GetCode(), 1124) << "an argument that numbers no reference";
    // The failure comes before the composite's controls are built, so not even its spacer was
    // recorded.
    EXPECT_TRUE(gBuilt.empty());
}

TEST_F(DialogControlTest, EmptyRowsGoButTheRunningTopicsRowInItsOwnTable)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W6", 1);
    zpError e(0);
    const uint16_t ra = form->GetFieldNumber(e, zctFormID("RA"));
    const uint16_t rb = form->GetFieldNumber(e, zctFormID("RB"));
    // Data goes into rows 1 and 4 of TA and rows 1 and 3 of TB; the rows opened below lie between
    // them and stay empty.
    for (uint16_t row : {1, 4})
        fvtest::FormMLWorld::Set(form, ra, row, fvtest::FormMLWorld::Text(7, "a"), 1);
    for (uint16_t row : {1, 3})
        fvtest::FormMLWorld::Set(form, rb, row, fvtest::FormMLWorld::Text(7, "b"), 1);
    // Rows the interview opened, still empty: rows 2 and 3 of TA (each with its topic item) and row 2 of TB.
    zinInterviewItemManagerEventHandler* handler = manager->GetEventHandler();
    // Takes the record if the row already has one and creates it otherwise, then lists it as
    // pending. The ASSERT macros work here because the lambda returns nothing.
    auto open = [&](const char* table, uint16_t row) {
        zccTable* rows = form->GetTableOfArrayByID(e, zctFormID(table));
        zccRecord* record = rows ? rows->GetRecordAt(row) : nullptr;
        if (!record && rows)
            record = rows->CreateRecord(e, row, 0, nullptr);
        ASSERT_NE(record, nullptr) << Printed(e);
        ASSERT_TRUE(handler->AddPendingRecord(record).IsOK());
    };
    // The two rows of TA differ in one point only: the topic will run on row 2 and not on row 3.
    open("TA", 2);
    open("TA", 3);
    open("TB", 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto pendingRows = [&] {
        std::vector<std::string> out;
        // Writes a record as table name and row, such as "TA2", so that a failed comparison can be
        // read directly.
        for (zccRecord* record : handler->GetPendingRecords())
            out.push_back(std::string(record->GetTable()->GetTableID().GetChars(), 2) + std::to_string(record->GetRow()));
        return out;
    };
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "RowsA", items);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // RowsA has one item for each row of TA; the one for the empty row 2 is picked, as it is the
    // row the deletion has to spare.
    const auto on = std::find_if(items.begin(), items.end(), [](zinInterviewItem* i) { return i->GetRecordNumber() == 2; });
    ASSERT_NE(on, items.end());
    engine->CallTopicItem(e, *on, false);
    uint8_t kind = 0;
    // The first statement empties TB. Row 2 there has the same number as the topic's row but
    // belongs to another table, so the number alone must not protect it.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(pendingRows(), (std::vector<std::string>{"TA2", "TA3"}))
        << "row 2 of the other table is not the topic's: it went";
    // Row 1 of TB holds a value and is therefore no empty row.
    EXPECT_TRUE(form->IsRowUsedByArrayID(e, zctFormID("TB"), 1)) << "a row with data stays";

    // The second statement empties the topic's own table: TA3 goes, while TA2 stays because the
    // running topic's item depends on it.
    EXPECT_EQ(engine->Run(e, kind), 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(pendingRows(), (std::vector<std::string>{"TA2"})) << "the topic's own row is spared";
    // The item is still the running one, which it could not be if its row had been deleted.
    EXPECT_EQ(engine->CurrentTopicItem(), *on);
}
