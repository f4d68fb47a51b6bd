// The Interview controls of the toggle, card, single-radio and generic-button kinds, built from
// dialogs the engine runs, and their dialog XML.
#include <gtest/gtest.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/InterviewDialog/ivBuild.h"
#include "Src/High/SS/InterviewDialog/ivCtrl.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inGenBCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

// The scripts in kInterview address these form fields by name, as in {W2 copy const 1}.CARD, so
// renaming a field or the form breaks the dialogs that target it. The set name and number must
// agree with the formSet element that Set() writes: S2026IVK and 6 stand in both.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026IVK" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="ROWA" kind="7" flags="0x40"/><field id="CARD" kind="24"/><field id="AMT" kind="10"/></fields>
    <tables id="2000"><table id="T1" first="1" last="1" rows="5" label="1"/></tables>
  </home>)";

// Tests pick a dialog by its position in topic Dlg, counted from 1: Panel 1, Buttons 2, Toggles 3,
// Radios 4, Tables 5, Nested 6, Fields 7, Graphics 8. A new dialog belongs at the end, because one
// put in the middle shifts the numbers passed to Build and Info. The order of controls inside a
// dialog matters too, since both the computed ids and the indexes given to GetControlAt follow
// from it. Topic Other is there as the target of the calltopic button.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/><child name="Other"/></topic>
    <topic name="Other" parent="Main"><body>
      finishcalcs</body></topic>
    <topic name="Dlg" parent="Main"><body>
      local flag Integer 1
      dialog "Panel" { togglepanel label "P" compare 1 show 1 bound "ctl" value 3 { text text lit 2 "inside" }, text text lit 2 "after" }
      dialog "Buttons" { genericbutton title lit 2 "G" parameters lit 2 "id=7;Buy now", download title lit 2 "D" parameters lit 2 "x=1", calltopic title lit 2 "Go" topic topic absolute "Other", genericbutton title lit 2 "N" parameters lit 2 "id=7" }
      dialog "Toggles" { togglebutton target local flag state lit 2 "1" collapsed help "More" expanded help "Less", ccedit target field {W2 copy const 1}.CARD }
      dialog "Radios" { singleradio target field {W2 copy const 1}.AMT text lit 2 "Yes" group "g" title "T", singleradio target field {W2 copy const 1}.AMT text lit 2 "No" group "g" }
      dialog "Tables" { text text lit 2 "before", table table table name "T1" of {W2 copy const 1} { edit target field {W2 copy const 1}.ROWA row const 1 }, chart setting 2 series 1 number 7 chart "Pay" table table name "T9" of {W2 copy const 9}, text text lit 2 "after" }
      dialog "Nested" { togglepanel bound "x" compare 7 value 65535 { togglepanel bound "y" { spacer } } }
      dialog "Fields" { popup target field {W2 copy const 1}.ROWA row const 1 source items [lit 2 "a", lit 2 "b"], checkbox target field {W2 copy const 1}.AMT text lit 2 "Tick" }
      dialog "Graphics" { graphicbutton title lit 2 "Pic" first lit 2 "one" graphic lit 2 "My Picture-2" }
      finishcalcs</body></topic>
  </interview>)";

// Joins the pieces into one template: the first home holds the form set, strings and interview,
// and kForms brings the second home with the form. The fixture passes the same set name to
// StartEngine, so a change of name has to be made in all three places.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026IVK\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

// Flat list of what the dialog has registered. It reaches controls nested inside toggle panels and
// includes the root grid, and the expected lists below are in order of id, not of placement. Use
// CellIds to check where a control sits.
std::vector<std::string> Ids(const Interview::Dialog& dialog)
{
    std::vector<Interview::Control*> controls;
    dialog.GetControls(controls);
    std::vector<std::string> ids;
    for (Interview::Control* control : controls)
        ids.push_back(control->GetComputedId());
    return ids;
}

// Walks one grid by row, cell and control, so the result is in layout order. It does not go down
// into a toggle panel: the panel shows up as one id, and its contents need a second call on the
// panel's own grid.
std::vector<std::string> CellIds(const Interview::Grid& grid)
{
    std::vector<std::string> ids;
    for (size_t r = 0; r < grid.GetRowCount(); ++r)
        for (size_t c = 0; c < grid.GetRow(r)->GetCellCount(); ++c)
            for (size_t i = 0; i < grid.GetRow(r)->GetCell(c)->GetControlCount(); ++i)
                ids.push_back(grid.GetRow(r)->GetCell(c)->GetControl(i)->GetComputedId());
    return ids;
}

// Returns the text between the first from and the next to after it. With "<a>x</a>", "<a>" and
// "</a>", a is 0 and b is 4, so substr(3, 4 - 0 - 3) gives "x". When a mark is absent the result
// names it, so a failed expectation prints which tag was not found instead of an empty string.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t a = text.find(from);
    if (a == std::string::npos)
        return "<missing " + from + ">";
    // The search starts past the opening mark, so an earlier occurrence of the closing mark cannot
    // be taken and the length below cannot go negative.
    const size_t b = text.find(to, a + from.size());
    return b == std::string::npos ? "<missing " + to + ">" : text.substr(a + from.size(), b - a - from.size());
}

// Records which visit each control asks for, and the control it was handed as that kind.
class KindNames : public Interview::DialogControlVisitor {
public:
    // Containers add their name but leave handed alone. Recording them still matters: a toggle
    // panel is expected to give just "panel", so a walk into its grid during Accept would show up
    // as extra entries.
    void VisitCell(Interview::Cell&) override { seen.push_back("cell"); }
    void VisitRow(Interview::Row&) override { seen.push_back("row"); }
    void VisitGrid(Interview::Grid&) override { seen.push_back("grid"); }
    void VisitListControl(Interview::ListControl& c) override { Saw("list", c); }
    void VisitPopupControl(Interview::PopupControl& c) override { Saw("popup", c); }
    void VisitTogglePanelControl(Interview::TogglePanelControl& c) override { Saw("panel", c); }
    void VisitSpacerControl(Interview::SpacerControl& c) override { Saw("spacer", c); }
    void VisitGraphicControl(Interview::GraphicControl& c) override { Saw("graphic", c); }
    void VisitSeparatorControl(Interview::SeparatorControl& c) override { Saw("separator", c); }
    void VisitTextControl(Interview::TextControl& c) override { Saw("text", c); }
    void VisitCheckBoxControl(Interview::CheckBoxControl& c) override { Saw("check", c); }
    void VisitHelpSummaryControl(Interview::HelpSummaryControl& c) override { Saw("help", c); }
    void VisitCreditCardEditTextControl(Interview::CreditCardEditTextControl& c) override { Saw("card", c); }
    void VisitRadioButtonsControl(Interview::RadioButtonsControl& c) override { Saw("radios", c); }
    void VisitSingleRadioButtonControl(Interview::SingleRadioButtonControl& c) override { Saw("single", c); }
    void VisitToggleButtonControl(Interview::ToggleButtonControl& c) override { Saw("toggle", c); }
    void VisitGenericButtonControl(Interview::GenericButtonControl& c) override { Saw("generic", c); }
    void VisitGraphicButtonControl(Interview::GraphicButtonControl& c) override { Saw("graphicbutton", c); }
    void VisitButtonControl(Interview::ButtonControl& c) override { Saw("button", c); }
    void VisitEditTextControl(Interview::EditTextControl& c) override { Saw("edit", c); }

    // Grows with every visit and is not cleared, so a test uses a new visitor for each control it
    // checks. A control that made two visits would leave two entries here.
    std::vector<std::string> seen;
    // The control of the latest visit, not owned. Null until a control, as opposed to a cell, row
    // or grid, has been visited.
    Interview::Control* handed = nullptr;

private:
    // Takes the argument as a plain Control, so the stored address can be compared with the
    // Control pointer on which the test called Accept, whatever interface the visit came through.
    void Saw(const char* kind, Interview::Control& control)
    {
        seen.push_back(kind);
        handed = &control;
    }
};

// What a writer reads of each kind, through the kind's interface alone.
class InterfaceReader : public Interview::DialogControlVisitor {
public:
    // Containers have nothing to read here. Kinds with no override in this class, such as lists
    // and graphic buttons, leave read empty, so a new case for one of them needs its own visit
    // first.
    void VisitCell(Interview::Cell&) override {}
    void VisitRow(Interview::Row&) override {}
    void VisitGrid(Interview::Grid&) override {}
    void VisitPopupControl(Interview::PopupControl& c) override
    {
        std::vector<std::string> items;
        // Items arrive as string copies, so unlike the text runs in the visits below they need no
        // release.
        c.GetItems(items);
        read = "popup " + Join(items) + " value " + std::to_string(c.GetValue()) + " bound '" + c.GetBoundControlId() +
               "' tied " + Bool(c.IsTiedToField());
    }
    void VisitTogglePanelControl(Interview::TogglePanelControl& c) override
    {
        read = "panel '" + c.GetBoundControlId() + "' " + std::to_string(c.GetCompareOperator()) + " " +
               std::to_string(c.GetCompareValue()) + " show " + Bool(c.IsShowHide()) + " grid " +
               c.GetGrid()->GetComputedId();
    }
    void VisitSpacerControl(Interview::SpacerControl& c) override { read = "spacer " + c.GetComputedId(); }
    void VisitTextControl(Interview::TextControl& c) override
    {
        // The runs are filled in as pointers that the caller must release. Text() does that as it
        // joins them, so the vector must not be read again afterwards.
        std::vector<Interview::TextRun*> runs;
        c.GetTextValue(runs);
        read = "text " + Text(runs);
    }
    void VisitCheckBoxControl(Interview::CheckBoxControl& c) override
    {
        std::vector<Interview::TextRun*> runs;
        c.GetTitle(runs);
        read = "check " + Text(runs) + " initial " + Bool(c.GetInitialValue()) + " tied " + Bool(c.IsTiedToField());
    }
    void VisitCreditCardEditTextControl(Interview::CreditCardEditTextControl& c) override
    {
        read = "card read-only " + Bool(c.IsReadOnly()) + " tied " + Bool(c.IsTiedToField()) + " value '" +
               c.GetTextValue() + "'";
    }
    void VisitSingleRadioButtonControl(Interview::SingleRadioButtonControl& c) override
    {
        std::vector<Interview::TextRun*> runs;
        c.GetTitle(runs);
        read = "single " + Text(runs) + " group " + c.GetGroupId() + " initial " + Bool(c.GetInitialValue());
    }
    void VisitGenericButtonControl(Interview::GenericButtonControl& c) override
    {
        // Shows the text value and the title side by side, because they come from different parts
        // of the script: btn_00 has title "G" and takes "Buy now" from its parameters.
        read = "generic " + c.GetTextValue() + " title " + c.GetTitle() + " back " + Bool(c.IsBack());
    }
    void VisitButtonControl(Interview::ButtonControl& c) override
    {
        read = "button " + c.GetTitle() + " kind " + std::to_string(c.GetKind()) + " back " + Bool(c.IsBack());
    }

    // Each visit replaces the whole string, so it holds the latest control read. It stays empty if
    // Accept reached no visit that fills it.
    std::string read;

private:
    static std::string Bool(bool value) { return value ? "true" : "false"; }
    // Puts a comma before a text only once something has been joined: "a" and "b" give "a,b". A
    // leading empty text therefore leaves no trace, as "" and "b" give just "b".
    static std::string Join(const std::vector<std::string>& texts)
    {
        std::string joined;
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : ",") + text;
        return joined;
    }
    // Joins the text of the runs in order, then deletes them. The copy has to be complete before
    // DeleteTextRuns, since the runs are gone after it.
    static std::string Text(std::vector<Interview::TextRun*>& runs)
    {
        std::string text;
        for (Interview::TextRun* run : runs)
            text += run->GetText();
        Interview::DeleteTextRuns(runs);
        return text;
    }
};

// Runs a real engine to a numbered dialog, then builds the Interview dialog over the engine's
// dialog info. The template world is set up once for the suite, while the engine is started afresh
// for each test, so values stored in one test's controls are made within that test's own run.
class InterviewControlKindsTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite()
    {
        // Xerces must be initialised before any XML is parsed, so this comes ahead of loading the
        // template.
        xercesc::XMLPlatformUtils::Initialize();
        StartDialogWorld(Set());
    }
    static void TearDownTestSuite()
    {
        // The base class lets go of its world first; Terminate has to be last, because no Xerces
        // object may be used after it.
        DialogSuite::TearDownTestSuite();
        xercesc::XMLPlatformUtils::Terminate();
    }
    void SetUp() override
    {
        // The engine has to exist before it can be wired up. The lines after this tie engine, pcm
        // and dialog info together by plain pointers: the engine gets the pcm, the pcm gets the
        // manager and dialog info, and the dialog info gets the pcm as owner.
        StartEngine("S2026IVK");
        engine->SetPCM(&pcm);
        pcm.manager = manager.get();
        pcm.dialog = &engine->GetDialogInfo();
        engine->GetDialogInfo().SetOwner(&pcm);
    }
    void TearDown() override
    {
        // The built dialog refers to controls of the engine's dialog info, so it is released
        // before the base class takes its part down.
        dialog.reset();
        DialogSuite::TearDown();
    }
    // Runs the engine as far as dialog n of kInterview and hands back its live dialog info. A
    // failed run is reported with EXPECT because ASSERT returns without a value and cannot be used
    // in a function that returns a reference; the caller therefore still continues.
    zinDialogInfo& Info(int n)
    {
        zpError e = RunToDialog(n);
        EXPECT_TRUE(e.IsOK()) << intest::Printed(e);
        return engine->GetDialogInfo();
    }
    // Builds dialog n and keeps it in the fixture. The reference lasts until the next Build, which
    // destroys the dialog behind it together with the controls found in it.
    Interview::Dialog& Build(int n)
    {
        zinDialogInfo& info = Info(n);
        // Both flags are cleared before the build, and the expected id lists count on it: dialog 2
        // yields btn_00 to btn_03 for its four scripted buttons and no further ones.
        info.SetBackFlag(0);
        info.SetContinueFlag(0);
        dialog.reset(Interview::BuildInterviewDialog(&info, set));
        return *dialog;
    }
    template <class T>
    T* Find(const char* id)
    {
        // Null means either that no control has the id or that it is of another class, so a
        // passing check proves both. The pointer belongs to the dialog and must not be deleted.
        return dynamic_cast<T*>(dialog->FindControl(id));
    }

    // Declared ahead of dialog, so it is destroyed after it. The engine and the dialog info hold
    // its address from SetUp on.
    intest::DialogPCM pcm;
    std::unique_ptr<Interview::Dialog> dialog;
};

TEST_F(InterviewControlKindsTest, ATogglePanelHoldsItsControlsInAGridOfItsOwn)
{
    Interview::Dialog& d = Build(1);
    // The inner text is txt_00 and the one after the panel txt_01: ids are handed out as the
    // script is walked, and the panel's contents come before what follows the panel.
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"grd_00", "toggle_00", "txt_00", "txt_01"}))
        << "the panel's grid grd_01 is not registered";
    EXPECT_EQ(d.FindControl("grd_01"), nullptr);
    // The two cell lists show the nesting that the flat list hides. The root grid has the panel
    // and the later text, while txt_00 appears only in the panel's grid.
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"toggle_00", "txt_01"}));
    auto* panel = Find<Interview::TogglePanelControlImpl>("toggle_00");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetGrid(), nullptr);
    EXPECT_EQ(panel->GetGrid()->GetComputedId(), "grd_01");
    EXPECT_EQ(CellIds(*panel->GetGrid()), (std::vector<std::string>{"txt_00"}));
    // These four values come from the script's compare 1, value 3, show 1 and bound "ctl".
    // Operator and value differ, so mixing the two up would fail.
    EXPECT_EQ(panel->GetCompareOperator(), 1);
    EXPECT_EQ(panel->GetCompareValue(), 3);
    EXPECT_TRUE(panel->IsShowHide());
    EXPECT_EQ(panel->GetBoundControlId(), "ctl");

    // Calling rfind with position 0 tests a prefix: it can match only at the very start, and gives
    // 0 when it does. The check fixes the order of the elements as well as their values.
    const std::string xml = d.GetControlXml("toggle_00");
    EXPECT_EQ(xml.rfind("<Control><TogglePanelControl><ComputedId>toggle_00</ComputedId><Width>0</Width>"
                        "<CompareOperator>1</CompareOperator><CompareValue>3</CompareValue>"
                        "<IsShowHide>true</IsShowHide><BoundControlId>ctl</BoundControlId>"
                        "<Grid><ComputedId>grd_01</ComputedId>",
                        0),
              0u)
        << xml;
    EXPECT_NE(xml.find("<Row><Cell><ColSpan>1</ColSpan><hA>0</hA><vA>3</vA><TextControl><ComputedId>txt_00"),
              std::string::npos)
        << xml;
    const std::string end = "</Grid></TogglePanelControl></Control>";
    // Guards the subtraction below. Sizes are unsigned, so XML shorter than the closing text would
    // wrap to a huge position and make substr throw.
    ASSERT_GE(xml.size(), end.size());
    EXPECT_EQ(xml.substr(xml.size() - end.size()), end) << "the grid is the panel's last child";
}

TEST_F(InterviewControlKindsTest, NestedPanelsPassTheirTermsThrough)
{
    Interview::Dialog& d = Build(6);
    // Both panels and the innermost spacer are registered, but of the three grids only the root
    // one is. The outer panel is numbered before the panel inside it.
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"grd_00", "sp_00", "toggle_00", "toggle_01"}));
    auto* outer = Find<Interview::TogglePanelControlImpl>("toggle_00");
    auto* inner = Find<Interview::TogglePanelControlImpl>("toggle_01");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->GetCompareOperator(), 7) << "an operator other than 0 and 1 is passed through";
    // 65535 is 0xFFFF, the value that turns into -1 if it passes through a signed 16-bit integer
    // on the way. Getting it back whole shows that no such narrowing happens.
    EXPECT_EQ(outer->GetCompareValue(), 65535) << "not -1";
    // The outer panel's script has no show term, and the answer without one is false.
    EXPECT_FALSE(outer->IsShowHide());
    EXPECT_EQ(CellIds(*outer->GetGrid()), (std::vector<std::string>{"toggle_01"}));
    EXPECT_EQ(inner->GetGrid()->GetComputedId(), "grd_02");
    EXPECT_EQ(CellIds(*inner->GetGrid()), (std::vector<std::string>{"sp_00"}));
    // The whole dialog is written this time, to see that the inner panel's grid follows straight
    // after its own bound id at the second level of nesting.
    const std::string xml = d.GetDialogXml();
    EXPECT_NE(xml.find("<BoundControlId>y</BoundControlId><Grid><ComputedId>grd_02</ComputedId>"), std::string::npos)
        << xml;
}

TEST_F(InterviewControlKindsTest, GenericButtonsCarryTheirUnnamedEntry)
{
    Interview::Dialog& d = Build(2);
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"btn_00", "btn_01", "btn_02", "btn_03", "grd_00"}));
    auto* generic = Find<Interview::GenericButtonControlImpl>("btn_00");
    ASSERT_NE(generic, nullptr);
    // The parameters are "id=7;Buy now". The entry after the semicolon has no name and becomes the
    // text value. Buttons btn_01 with "x=1" and btn_03 with "id=7" have named entries alone, so
    // theirs is empty.
    EXPECT_EQ(generic->GetTextValue(), "Buy now");
    // The setter answers with an empty string and leaves the text as it was, so a caller cannot
    // take its result for the new value.
    EXPECT_EQ(generic->SetTextValue("other"), "");
    EXPECT_EQ(generic->GetTextValue(), "Buy now") << "setting changes nothing";
    EXPECT_EQ(generic->GetKind(), 0);
    EXPECT_FALSE(generic->IsBack());
    // Both casts start from the plain Control pointer, which shows that a caller can reach the
    // push and button interfaces from what FindControl returns.
    EXPECT_NE(dynamic_cast<Interview::PushValue*>(d.FindControl("btn_00")), nullptr);
    EXPECT_NE(dynamic_cast<Interview::ButtonControl*>(d.FindControl("btn_00")), nullptr);
    EXPECT_NE(Find<Interview::GenericButtonControlImpl>("btn_01"), nullptr) << "a product download too";
    EXPECT_EQ(Find<Interview::GenericButtonControlImpl>("btn_01")->GetTextValue(), "");
    EXPECT_NE(Find<Interview::ButtonControlImpl>("btn_02"), nullptr) << "a call-topic button is a plain button";
    EXPECT_EQ(Find<Interview::ButtonControlImpl>("btn_02")->GetTitle(), "Go");
    EXPECT_EQ(Find<Interview::GenericButtonControlImpl>("btn_03")->GetTextValue(), "") << "only a named entry";

    KindNames kinds;
    generic->Accept(kinds);
    EXPECT_EQ(kinds.seen, (std::vector<std::string>{"generic"})) << "never the plain button's visit as well";

    EXPECT_EQ(d.GetControlXml("btn_00"), "<Control><GenericButtonControl><ComputedId>btn_00</ComputedId><Width>0</Width>"
                                         "<TextValue>Buy now</TextValue><IsBack>false</IsBack>"
                                         "</GenericButtonControl></Control>");

    // Pushing goes through the wrapped button: its answer reaches the process control.
    EXPECT_TRUE(d.Push("btn_00"));
    // Receives the reason when a value is refused. An empty value given to a button is accepted,
    // and the text is printed only if that check fails.
    std::string error;
    EXPECT_TRUE(d.SetControlValue("btn_02", "", error)) << error;
}

// A host writes a dialog's values where they may be read later: a card number
// leaves the edit masked, and the masked text given back stores nothing (issue #233).
TEST_F(InterviewControlKindsTest, TheCardEditShowsOnlyTheLastFourDigits)
{
    Interview::Dialog& d = Build(3);
    // The toggle button is the first control of the dialog and comes out as chk_00; the card edit
    // is the second and comes out as edt_00.
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"chk_00", "edt_00", "grd_00"})) << "a toggle button is a check box";
    ASSERT_NE(Find<Interview::CheckBoxControlImpl>("chk_00"), nullptr);
    EXPECT_EQ(Find<Interview::CheckBoxControlImpl>("chk_00")->GetFormSet(),
              static_cast<Interview::DialogImpl&>(d).GetFormSet())
        << "built holding the dialog's form set";
    auto* card = Find<Interview::CreditCardEditTextControlImpl>("edt_00");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsTiedToField());
    EXPECT_FALSE(card->IsReadOnly());
    // The Luhn sum decides here. For 4111111111111111 the doubled digits give 8 + 7 * 2 = 22 and
    // the others 8, in all 30, a multiple of 10. Ending in 2 instead makes it 31, so the number is
    // refused and the field stays empty.
    EXPECT_FALSE(d.SetTextValue("edt_00", "4111111111111112")) << "a wrong check digit is refused";
    EXPECT_EQ(d.GetTextValue("edt_00"), "");
    ASSERT_TRUE(d.SetTextValue("edt_00", "4111111111111111"));
    EXPECT_EQ(d.GetTextValue("edt_00"), "************1111");

    const std::string xml = d.GetControlXml("edt_00");
    // Searches the whole element, not just TextValue, so the full number may not turn up in any
    // other part of the XML either.
    EXPECT_EQ(xml.find("4111111111111111"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<IsReadOnly>false</IsReadOnly>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<TextValue>************1111</TextValue>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<Style>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("FormFieldContext"), std::string::npos) << xml;
    EXPECT_EQ(xml.rfind("<Control><CreditCardEditTextControl><ComputedId>edt_00</ComputedId><Width>0</Width>"
                        "<ControlId>",
                        0),
              0u)
        << xml;

    // The masked value given back stores nothing; the number in the field stays whole.
    std::string error;
    EXPECT_TRUE(d.SetControlValue("edt_00", "************1111", error)) << error;
    // Index 1 is the ccedit, as GetControlAt counts from 0 in script order and the toggle button
    // is at 0. Going to the runtime control gets behind the mask that the Interview control puts
    // on its answers.
    auto* runtime = dynamic_cast<zinCCEditControl*>(engine->GetDialogInfo().GetControlAt(1));
    ASSERT_NE(runtime, nullptr);
    zpError e(0);
    zpString held;
    runtime->LoadValue(e, held);
    EXPECT_TRUE(e.IsOK()) << intest::Printed(e);
    // Keeps digits only, so the comparison holds whether or not the runtime control returns the
    // number with separators.
    std::string digits;
    for (const char* p = held.GetText(); *p; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    EXPECT_EQ(digits, "4111111111111111");
}

// Spaces and hyphens are dropped before masking: "4111-1111-1111-1111" has 19 characters but 16
// digits, hence twelve stars and 1111. The 15-digit number gives eleven stars. The last four show
// only when there are more than four digits, so "1234" is masked entirely while "12345" becomes
// "*2345".
TEST(InterviewCardMask, AllButTheLastFour)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"4111111111111111", "************1111"},
                 {"", ""},
                 {"1234", "****"},
                 {"12345", "*2345"},
                 {"4111-1111-1111-1111", "************1111"},
                 {"3782 822463 10005", "***********0005"}};
    for (const Case& c : cases)
        EXPECT_EQ(Interview::MaskCardNumber(c.in), c.out) << c.in;
}

TEST_F(InterviewControlKindsTest, SingleRadioButtonsOfOneGroup)
{
    zinDialogInfo& info = Info(4);
    // The runtime button is fetched before the build because the test later stores a value through
    // it and watches the Interview controls change.
    auto* yes = dynamic_cast<zinSingleRadioButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(yes, nullptr);
    info.SetBackFlag(0);
    info.SetContinueFlag(0);
    dialog.reset(Interview::BuildInterviewDialog(&info, set));
    EXPECT_EQ(Ids(*dialog), (std::vector<std::string>{"grd_00", "radio_00", "radio_01"}));
    auto* first = Find<Interview::SingleRadioButtonControlImpl>("radio_00");
    auto* second = Find<Interview::SingleRadioButtonControlImpl>("radio_01");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetFormSet(), static_cast<Interview::DialogImpl*>(dialog.get())->GetFormSet());
    EXPECT_EQ(first->GetGroupId(), "g");
    EXPECT_FALSE(first->GetInitialValue()) << "a missing form loads unselected";
    EXPECT_FALSE(second->GetInitialValue());
    Interview::FormFieldContext context;
    // A marker, so that a call which writes nothing can be told from one which writes an empty id.
    context.formId = "untouched";
    first->GetFormFieldContext(context);
    EXPECT_EQ(context.formId, "untouched") << "a single radio button holds no form";

    zpError e(0);
    // Stores into the field AMT, which both buttons target. The Interview controls were built
    // earlier and are not rebuilt, so the change in their answers shows that they read the field
    // at each call.
    yes->StoreValue(e, 1);
    ASSERT_TRUE(e.IsOK()) << intest::Printed(e);
    EXPECT_TRUE(first->GetInitialValue());
    EXPECT_TRUE(second->GetInitialValue()) << "both buttons read the one field, as the runtime ones do";

    // Taken after the store, which is why InitialValue is true in the XML although the button
    // loaded unselected.
    const std::string xml = dialog->GetControlXml("radio_00");
    EXPECT_EQ(xml.rfind("<Control><SingleRadioButtonControl><ComputedId>radio_00</ComputedId><Width>0</Width>"
                        "<GroupId>g</GroupId><InitialValue>true</InitialValue><ControlId>",
                        0),
              0u)
        << xml;
    EXPECT_NE(xml.find("<Title><TextFormatter>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(">Yes<"), std::string::npos) << xml;
    // The element is written even though GetFormFieldContext filled in nothing above; the two are
    // checked separately on purpose of keeping both behaviours fixed.
    EXPECT_NE(xml.find("<FormFieldContext>"), std::string::npos) << xml;
}

TEST_F(InterviewControlKindsTest, OfTheChoicesOnFieldsOnlyTheCheckBoxHoldsAForm)
{
    // Adds copy 1 of W2, the copy the script's fields name, before the dialog is built, so that
    // the check box has a form to report.
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    Interview::Dialog& d = Build(7);
    Interview::FormFieldContext context;
    context.formId = "untouched";
    d.FindControl("combo_00")->GetFormFieldContext(context);
    EXPECT_EQ(context.formId, "untouched") << "a popup holds no form";
    // The same context is passed on. It still carries the marker after the popup, so the W2 found
    // next can only have come from the check box.
    d.FindControl("chk_00")->GetFormFieldContext(context);
    EXPECT_EQ(context.formId, "W2");
    EXPECT_EQ(context.fieldId, "AMT");
}

TEST_F(InterviewControlKindsTest, TablesAndChartsAreLeftOutWithTheirContents)
{
    // The script puts a table and a chart between the two texts. Neither gets an id or a cell, and
    // the texts are numbered 00 and 01 without a gap. The chart names a table T9 that kForms does
    // not define, and the dialog is built all the same.
    Interview::Dialog& d = Build(5);
    EXPECT_EQ(Ids(d), (std::vector<std::string>{"grd_00", "txt_00", "txt_01"})) << "the table's edit is missing too";
    EXPECT_EQ(CellIds(*d.GetGrid()), (std::vector<std::string>{"txt_00", "txt_01"}));
}

TEST_F(InterviewControlKindsTest, ToggleButtonsByTheirFactory)
{
    zinDialogInfo& info = Info(3);
    // A built dialog shows this control as a check box, so the ToggleButtonControl kind has to be
    // made by calling its factory on the runtime control directly.
    auto* runtime = dynamic_cast<zinToggleButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(runtime, nullptr);
    info.SetBackFlag(0);
    info.SetContinueFlag(0);
    dialog.reset(Interview::BuildInterviewDialog(&info, set));
    // Borrowed from the built dialog, so that dialog must stay in place while the toggle is in
    // use. The toggle is a local and is gone before TearDown resets the dialog.
    Facade::zccFormSetFacade* formSet = static_cast<Interview::DialogImpl*>(dialog.get())->GetFormSet();
    ASSERT_NE(formSet, nullptr);
    std::unique_ptr<Interview::ToggleButtonControlImpl> toggle(
        Interview::CreateToggleButtonControl(runtime, "btn_09", formSet));
    EXPECT_EQ(toggle->GetFormSet(), formSet);
    EXPECT_EQ(toggle->GetComputedId(), "btn_09");
    // At this level the control hands out the runtime button's own title blocks, the same pointers
    // and not copies. The interface calls further down turn them into text runs.
    EXPECT_EQ(toggle->GetCollapsedTitleTextBlock(), runtime->GetCollapsedTitle());
    EXPECT_EQ(toggle->GetExpandedTitleTextBlock(), runtime->GetExpandedTitle());
    // As formatted text over the dialog's form set, through the kind's interface.
    const Interview::ToggleButtonControl& asKind = *toggle;
    std::vector<Interview::TextRun*> collapsed, expanded;
    asKind.GetCollapsedTitle(collapsed);
    asKind.GetExpandedTitle(expanded);
    // The sizes are asserted because element 0 is read next.
    ASSERT_EQ(collapsed.size(), 1u);
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(collapsed[0]->GetText(), "More");
    EXPECT_EQ(expanded[0]->GetText(), "Less");
    // The runs belong to the caller here, with no helper to release them.
    Interview::DeleteTextRuns(collapsed);
    Interview::DeleteTextRuns(expanded);
    KindNames kinds;
    toggle->Accept(kinds);
    EXPECT_EQ(kinds.seen, (std::vector<std::string>{"toggle"}));

    // With no runtime button there are no titles to point to, and both answers are null.
    std::unique_ptr<Interview::ToggleButtonControlImpl> bare(Interview::CreateToggleButtonControl(nullptr, "btn_10", nullptr));
    EXPECT_EQ(bare->GetCollapsedTitleTextBlock(), nullptr);
    EXPECT_EQ(bare->GetExpandedTitleTextBlock(), nullptr);
}

TEST_F(InterviewControlKindsTest, AToggleButtonWritesTwoTitlesCollapsedFirst)
{
    zinDialogInfo& info = Info(3);
    auto* runtime = dynamic_cast<zinToggleButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(runtime, nullptr);
    info.SetBackFlag(0);
    info.SetContinueFlag(0);
    dialog.reset(Interview::BuildInterviewDialog(&info, set));
    // Put into the dialog's grid, so the writer sees it as any other control.
    Interview::ToggleButtonControlImpl* toggle = Interview::CreateToggleButtonControl(runtime, "btn_00", nullptr);
    auto* root = static_cast<Interview::GridImpl*>(dialog->GetGrid());
    // Goes into the first cell, next to what the dialog already placed there, so the toggle is
    // written as part of an ordinary pass over the grid.
    root->GetRow(0)->GetCell(0)->AddControl(toggle);
    const std::string xml = dialog->GetDialogXml();
    // Each title is cut out of the toggle's own element, so the tags of another control in the
    // dialog cannot satisfy the checks.
    const std::string element = Between(xml, "<ToggleButtonControl>", "</ToggleButtonControl>");
    const std::string collapsed = Between(element, "<CollapsedTitle>", "</CollapsedTitle>");
    const std::string expanded = Between(element, "<ExpandedTitle>", "</ExpandedTitle>");
    EXPECT_NE(collapsed.find("More"), std::string::npos) << element;
    EXPECT_NE(expanded.find("Less"), std::string::npos) << element;
    const std::string firstId = Between(collapsed, "<ComputedId>", "</ComputedId>");
    const std::string secondId = Between(expanded, "<ComputedId>", "</ComputedId>");
    // Also catches an absent id, since Between would then return text beginning with "<missing ".
    // The comparison after it is by characters, which agrees with number order for ids padded to
    // the same width.
    EXPECT_EQ(firstId.rfind("txtblk_", 0), 0u) << collapsed;
    EXPECT_LT(firstId, secondId) << "the collapsed title takes its id first";
}

TEST_F(InterviewControlKindsTest, GraphicButtonsByTheirFactory)
{
    // A graphic button's runtime control is a plain button visit; the factory gives the kind.
    zinDialogInfo& info = Info(2);
    auto* runtime = dynamic_cast<zinGenericButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(runtime, nullptr);
    // The new button takes over the plain one made in the same call, so one unique_ptr is enough
    // for both. The graphic part gets no runtime control, while the wrapped button gets the
    // generic one from dialog 2.
    std::unique_ptr<Interview::GraphicButtonControlImpl> graphic(Interview::CreateGraphicButtonControl(
        nullptr, "btn_05", Interview::CreateButtonControl(runtime, "btn_05", 0)));
    EXPECT_EQ(graphic->GetComputedId(), "btn_05");
    EXPECT_EQ(graphic->GetGraphicName(), "") << "no graphic facade";
    EXPECT_EQ(graphic->GetKind(), 0);
    // Through the button interface a wrapped button answers as the button it wraps.
    const Interview::ButtonControl& asButton = *graphic;
    // Compared with the wrapped button's own answers rather than with fixed text, because the
    // point is the forwarding.
    EXPECT_EQ(asButton.GetTitle(), graphic->GetButton().GetTitle());
    EXPECT_EQ(asButton.GetType(), graphic->GetButton().GetType());
    EXPECT_EQ(asButton.GetStyle(), graphic->GetButton().GetStyle());
    EXPECT_FALSE(asButton.IsEnginePlaced());
    EXPECT_FALSE(asButton.IsBack());
    KindNames kinds;
    graphic->Accept(kinds);
    EXPECT_EQ(kinds.seen, (std::vector<std::string>{"graphicbutton"}));
}

TEST_F(InterviewControlKindsTest, AGraphicButtonIsAButtonAndAControl)
{
    zinDialogInfo& info = Info(8);
    auto* runtime = dynamic_cast<zinGraphicButtonControl*>(info.GetControlAt(0));
    ASSERT_NE(runtime, nullptr);
    // Held, and destroyed, as a plain control.
    std::unique_ptr<Interview::Control> control(Interview::CreateGraphicButtonControl(
        runtime, "btn_05", Interview::CreateButtonControl(runtime, "btn_05", 0)));
    EXPECT_EQ(control->GetComputedId(), "btn_05");
    auto* graphic = dynamic_cast<Interview::GraphicButtonControl*>(control.get());
    ASSERT_NE(graphic, nullptr);
    // The script's "My Picture-2" arrives in lower case with the space and hyphen removed.
    EXPECT_EQ(graphic->GetGraphicName(), "mypicture2") << "the runtime name as it is, no extension added";
    Interview::ButtonControl* button = graphic;
    EXPECT_EQ(button->GetTitle(), "Pic");
    EXPECT_EQ(button->GetKind(), 0);
    EXPECT_FALSE(button->IsBack());
    EXPECT_FALSE(button->IsEnginePlaced());
    Interview::PushValue* push = dynamic_cast<Interview::PushValue*>(control.get());
    // The cross-cast from Control and the conversion from ButtonControl must meet at one address,
    // so the object has a single PushValue part. With two of them the cast would be ambiguous and
    // give null.
    ASSERT_EQ(push, static_cast<Interview::PushValue*>(button));
    KindNames kinds;
    control->Accept(kinds);
    EXPECT_EQ(kinds.seen, (std::vector<std::string>{"graphicbutton"}));
}

TEST(InterviewButtonKinds, WrappedButtonsAnswerForTheirKindThroughTheButtonInterface)
{
    struct Case {
        int32_t kind;
        bool back, enginePlaced;
        const char* title;
    };
    // With no runtime control the answers rest on the kind number alone: 0 is neither back nor
    // engine placed, 1 is both, and 5 is engine placed with the title "Continue".
    const Case cases[] = {{0, false, false, ""}, {1, true, true, ""}, {5, false, true, "Continue"}};
    for (const Case& c : cases) {
        // The same kind in three forms: wrapped as generic, wrapped as graphic, and plain. All are
        // held as ButtonControl, so a wrapper that failed to forward a call would differ from the
        // plain button.
        std::unique_ptr<Interview::ButtonControl> wrapped[] = {
            std::unique_ptr<Interview::ButtonControl>(Interview::CreateGenericButtonControl(
                nullptr, "btn_00", Interview::CreateButtonControl(nullptr, "btn_00", c.kind))),
            std::unique_ptr<Interview::ButtonControl>(Interview::CreateGraphicButtonControl(
                nullptr, "btn_01", Interview::CreateButtonControl(nullptr, "btn_01", c.kind))),
            std::unique_ptr<Interview::ButtonControl>(Interview::CreateButtonControl(nullptr, "btn_02", c.kind))};
        for (const auto& button : wrapped) {
            const std::string what = button->GetComputedId() + " kind " + std::to_string(c.kind);
            EXPECT_EQ(button->GetKind(), c.kind) << what;
            EXPECT_EQ(button->IsBack(), c.back) << what;
            EXPECT_EQ(button->IsEnginePlaced(), c.enginePlaced) << what;
            EXPECT_EQ(button->GetTitle(), c.title) << what;
            EXPECT_FALSE(button->Push()) << what << ": no runtime button to push";
        }
    }
    // Destroying through the push interface takes the wrapped button with it.
    std::unique_ptr<Interview::PushValue> pushed(
        Interview::CreateGraphicButtonControl(nullptr, "btn_03", Interview::CreateButtonControl(nullptr, "btn_03", 3)));
    // The object is then deleted through a PushValue pointer, which needs a virtual destructor on
    // that interface to reach the graphic button and what it wraps.
    EXPECT_FALSE(pushed->Push());
}

TEST(InterviewKindVisits, ToggleAndGraphicButtonSlotsFallBackToTheOtherVisit)
{
    // Overrides the grid and the catch-all visit but neither of the two under test. The catch-all
    // returns its running count, so results of 1 and then 2 prove that both calls arrived there
    // and that the value came back through the fallback.
    struct Counting : zinControlBaseVisitor {
        int VisitGridControl(zinGridControl&) override { return 0; }
        int VisitOtherControl(zinControlBase&) override { return ++others; }
        int others = 0;
    } visitor;
    zinToggleButtonControl toggle;
    zinGraphicButtonControl graphic;
    EXPECT_EQ(visitor.VisitToggleButtonControl(toggle), 1);
    EXPECT_EQ(visitor.VisitGraphicButtonControl(graphic), 2);
}

TEST(InterviewKindVisits, EachKindVisitsAsItsOwnInterfaceOnly)
{
    using namespace Interview;
    // Makes a new common part for each control, which takes it over; sharing one between two
    // controls would have it deleted twice.
    auto common = [](const char* id) { return new ControlImpl(id, nullptr); };
    auto button = [&](const char* id) { return new ButtonControlImpl(common(id), nullptr, 0); };
    struct Case {
        std::unique_ptr<Control> control;
        const char* kind;
    };
    // A new control kind needs a row here and an override in KindNames. The controls are built
    // straight from their classes with null runtime parts, so this checks the visit alone, apart
    // from the engine and the factories.
    Case cases[] = {
        {std::unique_ptr<Control>(button("btn_00")), "button"},
        {std::unique_ptr<Control>(new GenericButtonControlImpl(nullptr, button("btn_01"))), "generic"},
        {std::unique_ptr<Control>(new GraphicButtonControlImpl(nullptr, button("btn_02"))), "graphicbutton"},
        {std::unique_ptr<Control>(new EditTextControlImpl(common("edt_00"), nullptr, nullptr)), "edit"},
        {std::unique_ptr<Control>(new CreditCardEditTextControlImpl(common("edt_01"), nullptr, nullptr)), "card"},
        {std::unique_ptr<Control>(new CheckBoxControlImpl(common("chk_00"), nullptr, nullptr)), "check"},
        {std::unique_ptr<Control>(new SingleRadioButtonControlImpl(common("radio_00"), nullptr, nullptr)), "single"},
        {std::unique_ptr<Control>(new RadioButtonsControlImpl(common("radio_01"), nullptr, nullptr)), "radios"},
        {std::unique_ptr<Control>(new PopupControlImpl(common("combo_00"), nullptr)), "popup"},
        {std::unique_ptr<Control>(new ListControlImpl(common("lst_00"), nullptr)), "list"},
        {std::unique_ptr<Control>(new TogglePanelControlImpl(common("toggle_00"), nullptr, new GridImpl("grd_01"))),
         "panel"},
        {std::unique_ptr<Control>(new ToggleButtonControlImpl(common("btn_03"), nullptr, nullptr)), "toggle"},
        {std::unique_ptr<Control>(new TextControlImpl(common("txt_00"), nullptr, nullptr)), "text"},
        {std::unique_ptr<Control>(new GraphicControlImpl(common("img_00"), nullptr)), "graphic"},
        {std::unique_ptr<Control>(new SeparatorControlImpl(common("separator_00"), nullptr)), "separator"},
        {std::unique_ptr<Control>(new SpacerControlImpl(common("sp_00"), nullptr)), "spacer"},
        {std::unique_ptr<Control>(new HelpSummaryControlImpl(common("hsc_00"), nullptr, nullptr)), "help"},
    };
    for (Case& c : cases) {
        // A new visitor per case, so an extra visit made by one kind cannot hide among the entries
        // of another.
        KindNames kinds;
        c.control->Accept(kinds);
        EXPECT_EQ(kinds.seen, (std::vector<std::string>{c.kind})) << c.control->GetComputedId();
        EXPECT_EQ(kinds.handed, c.control.get()) << c.kind << ": handed itself";
    }
}

TEST_F(InterviewControlKindsTest, AReaderReadsEachKindThroughItsInterface)
{
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    // The last column is the exact string InterfaceReader composes. In "panel 'ctl' 1 3 show true
    // grid grd_01" the 1 is the operator and the 3 the compare value. The card edit reads ''
    // because nothing has been stored in it.
    const struct {
        int dialog;
        const char* id;
        const char* read;
    } cases[] = {
        {1, "toggle_00", "panel 'ctl' 1 3 show true grid grd_01"},
        {1, "txt_00", "text inside"},
        {1, "txt_01", "text after"},
        {3, "edt_00", "card read-only false tied true value ''"},
        {4, "radio_00", "single Yes group g initial false"},
        {4, "radio_01", "single No group g initial false"},
        {6, "sp_00", "spacer sp_00"},
        {7, "combo_00", "popup a,b value 0 bound '' tied true"},
        {7, "chk_00", "check Tick initial false tied true"},
        {2, "btn_00", "generic Buy now title G back false"},
        {2, "btn_02", "button Go kind 0 back false"},
    };
    for (const auto& c : cases) {
        // The dialog is run and built again for each case, even when the number repeats, so a
        // control is never kept past its own round. Cases need not follow dialog order: dialog 2
        // comes after 7.
        Interview::Dialog& d = Build(c.dialog);
        Interview::Control* control = d.FindControl(c.id);
        // Ends the whole test rather than the one round, as the control is used right after.
        ASSERT_NE(control, nullptr) << c.dialog << " " << c.id;
        InterfaceReader reader;
        control->Accept(reader);
        EXPECT_EQ(reader.read, c.read) << c.dialog << " " << c.id;
    }
}

}  // namespace

namespace {

// Without a runtime control a kind has no facade and answers its defaults.
TEST(InterviewControlKindsWithoutRuntimeTest, ListKindsAnswerTheirDefaults)
{
    // These controls come from the factories with a null runtime control, so the test needs
    // neither fixture nor engine and checks just the fallback answers.
    std::unique_ptr<Interview::PopupControlImpl> popup(Interview::CreatePopupControl(nullptr, "pop_00"));
    EXPECT_EQ(popup->GetValue(), 0);
    std::unique_ptr<Interview::ListControlImpl> list(Interview::CreateListControl(nullptr, "lst_00"));
    EXPECT_EQ(list->GetValue(), 0);
    // No result is checked: the call has to return normally when there is no runtime list to store
    // into. The same goes for SetSelectedItem below.
    list->SetValue(1);
    std::unique_ptr<Interview::RadioButtonsControlImpl> radio(
        Interview::CreateRadioButtonsControl(nullptr, "rad_00", nullptr));
    EXPECT_EQ(radio->GetSelectedItem(), 0);
    radio->SetSelectedItem(1);
    std::unique_ptr<Interview::SingleRadioButtonControlImpl> single(
        Interview::CreateSingleRadioButtonControl(nullptr, "rad_01", nullptr));
    EXPECT_FALSE(single->GetInitialValue());
}

}  // namespace
