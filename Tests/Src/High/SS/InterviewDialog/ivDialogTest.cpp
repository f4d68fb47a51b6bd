// Interview dialogs over runtime dialogs the engine runs: facades, the form
// behind a control, edit attributes, text values, the registry and the value
// operations, and formatted text with its XML.
#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"
#include "Tests/Src/High/SS/InterviewDialog/ivTestBuilder.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

// W2: 1 NAME (at most 20 long); W3: 1 SSN, 2 PAY (money).
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026IVW" number="1" setNumber="6" flags="0" copyType="1" lname="Wage"
          description="Statement"/>
    <fields id="1900"><field id="NAME" kind="7"/></fields>
    <limits id="2160"><entry field="1" maxLength="20"/></limits>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026IVW" number="2" setNumber="6" flags="0" copyType="1" lname="Transmittal"/>
    <fields id="1900"><field id="SSN" kind="8"/><field id="PAY" kind="11"/></fields>
  </home>)";

// Dialogs are counted from 1 in this order, from Mixed as 1 to Choices as 6, and Runtime takes a
// control's position within its dialog counted from 0. Reordering either breaks the tests, since
// they cast the runtime controls by position without a check.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>
      local one Text 1
      local n Integer 1
      dialog "Mixed" title lit 2 "Hello" subtitle lit 2 "Sub" { edit target field {W3}.SSN, checkbox target local n text lit 2 "Tick", button title lit 2 "Go" answer lit 2 "went" }
      dialog "Empty" { }
      dialog "Buttons" { button title lit 2 "Go" answer lit 2 "went", button title lit 2 "Back &lt;back&gt;", button title lit 2 "On &lt;continue&gt;", grid name "G" { spacer }, grid grid "blue" { spacer } }
      dialog "Edits" { edit target field {W3}.SSN, edit target local one, edit target field {W2}.NAME, edit target field {W3}.PAY }
      dialog "Shows" { graphic graphic lit 2 "logo", text text lit 2 "Hello" }
      dialog "Choices" { checkbox target local n text lit 2 "Tick" title "T", popup target local one source items [lit 2 "a", lit 2 "b"] title "P", listbox target local n source items [lit 2 "x", lit 2 "y"] height 4, radio target local one source items [lit 2 "p", lit 2 "q"] vertical 1 title "R", helpsummary style "st" title lit 2 "Sum" text lit 2 "plain", separator number 3 style "line", edit target local one style "wide" readonly 1 }
      finishcalcs</body></topic>
  </interview>)";

// Puts the interview in the first home and the two forms behind it. The set name has to be the
// same here, in the forms and in SetUp.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026IVW\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

// Offers two levels to test at: Runtime gives the engine's own controls, to be wrapped in facades
// by hand, and Build gives a whole interview dialog over them.
class InterviewDialogTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite()
    {
        // Xerces is started before the template is loaded and terminated after the base class has
        // cleaned up, so that no Xerces work falls outside the pair.
        xercesc::XMLPlatformUtils::Initialize();
        StartDialogWorld(Set());
    }
    static void TearDownTestSuite()
    {
        DialogSuite::TearDownTestSuite();
        xercesc::XMLPlatformUtils::Terminate();
    }
    void SetUp() override { StartEngine("S2026IVW"); }
    void TearDown() override
    {
        // Goes before the engine, since the dialog's controls stand on the engine's runtime
        // controls.
        dialog.reset();
        DialogSuite::TearDown();
    }
    // Runs to the n-th dialog and builds its Interview dialog.
    Interview::DialogImpl& Build(int n, bool buttonBar = true)
    {
        // Without the button bar, Back and Continue are left out of the dialog and take no ids.
        // The reference returned is good until the next Build or the end of the test.
        zpError e = RunToDialog(n);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        dialog.reset(ivtest::Builder().Build(engine->GetDialogInfo(), set, buttonBar));
        return *dialog;
    }
    // Valid once RunToDialog has succeeded, and for the dialog the engine stands at then.
    zinControlBase* Runtime(uint16_t index) { return engine->GetDialogInfo().GetControlAt(index); }

    std::unique_ptr<Interview::DialogImpl> dialog;
};

// --- facades ---

TEST_F(InterviewDialogTest, TheDialogFacadeReadsTheDescription)
{
    ASSERT_TRUE(RunToDialog(1).IsOK());
    Facade::zinDialogInfoFacadeImpl facade(&engine->GetDialogInfo());
    zpString title, subTitle;
    facade.GetTitle(title);
    facade.GetSubTitle(subTitle);
    EXPECT_STREQ(title.GetText(), "Hello");
    EXPECT_STREQ(subTitle.GetText(), "Sub");
    EXPECT_EQ(facade.GetControlCount(), 3);
    EXPECT_NE(facade.GetControlAt(2), nullptr);
    EXPECT_EQ(facade.GetControlAt(3), nullptr);
    EXPECT_EQ(facade.GetControlAt(-1), nullptr);
}

TEST_F(InterviewDialogTest, ADialogWithoutControlsCountsNone)
{
    ASSERT_TRUE(RunToDialog(2).IsOK());
    Facade::zinDialogInfoFacadeImpl facade(&engine->GetDialogInfo());
    EXPECT_EQ(facade.GetControlCount(), 0);
    EXPECT_EQ(facade.GetControlAt(0), nullptr);
}

// The edit points into a W3 that does not exist yet. The first GetForm creates it, reports 1 and
// tells the process control; the second finds it, reports 0 and tells nobody.
TEST_F(InterviewDialogTest, GetFormMakesAMissingFormOnceAndTellsTheProcessControl)
{
    ASSERT_TRUE(RunToDialog(1).IsOK());
    Facade::zinControlBaseFacadeImpl edit(Runtime(0));
    zpError e(0);
    // Starts at a value the call never gives, so that a later 0 or 1 proves it was written.
    uint16_t created = 7;
    std::unique_ptr<Facade::zccFormFacade> form(edit.GetForm(e, &created));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(pcm.created.size(), 1u);
    std::unique_ptr<Facade::zccFormFacade> again(edit.GetForm(e, &created));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(created, 0);
    // The calls return separate facades, each owned by the caller, over one and the same form.
    EXPECT_EQ(again->GetForm(), form->GetForm());
    EXPECT_EQ(pcm.created.size(), 1u);

    Facade::zinControlBaseFacadeImpl box(Runtime(1));
    created = 7;
    EXPECT_EQ(box.GetForm(e, &created), nullptr) << "a check box on a local has no form";
    EXPECT_EQ(created, 0);
    uint16_t number = 0, index = 0;
    EXPECT_FALSE(box.GetFieldNumberAndIndex(e, number, index));
    // An error that is already set makes the call give up and return null, even for a control that
    // has a form.
    zpError failed(3);
    EXPECT_EQ(edit.GetForm(failed, &created), nullptr);
}

// The position in the names table is the answer, so back is 0 and continue is 1. A button without
// a key, such as Go, also gets 0, which means the result alone does not tell it from a Back
// button.
TEST_F(InterviewDialogTest, AnEmptyOrUnknownButtonKeyLooksUpAsPositionZero)
{
    ASSERT_TRUE(RunToDialog(3).IsOK());
    // The facades are given a pointer to this table, so it stays in scope for as long as they do.
    const std::vector<zpString> names = {zpString("back"), zpString("continue")};
    Facade::zinButtonControlFacadeImpl plain(static_cast<zinButtonControl*>(Runtime(0)));
    Facade::zinButtonControlFacadeImpl back(static_cast<zinButtonControl*>(Runtime(1)));
    Facade::zinButtonControlFacadeImpl onward(static_cast<zinButtonControl*>(Runtime(2)));
    EXPECT_EQ(onward.LookUpKey(), 0u) << "no table yet";
    for (auto* button : {&plain, &back, &onward})
        button->SetKeyTables(&names, nullptr);
    EXPECT_EQ(plain.LookUpKey(), 0u);
    EXPECT_EQ(back.LookUpKey(), 0u);
    EXPECT_EQ(onward.LookUpKey(), 1u);
    EXPECT_STREQ(plain.GetTitleText()->GetText(), "Go");
}

// The name comes from the grid property, as in the one called blue. The other grid has a name G of
// its own and still counts as unnamed here.
TEST_F(InterviewDialogTest, TheGridFacadeAnswersItsNameOnlyWhenItHasOne)
{
    ASSERT_TRUE(RunToDialog(3).IsOK());
    Facade::zinGridControlFacadeImpl unnamed(static_cast<zinGridControl*>(Runtime(3)));
    Facade::zinGridControlFacadeImpl named(static_cast<zinGridControl*>(Runtime(4)));
    zpString text("kept");
    EXPECT_FALSE(unnamed.GetGridName(text));
    // On false the caller's string is left as it was, so the result has to be checked before the
    // text is used.
    EXPECT_STREQ(text.GetText(), "kept");
    EXPECT_TRUE(named.GetGridName(text));
    EXPECT_STREQ(text.GetText(), "blue");
    EXPECT_EQ(unnamed.GetControlCount(), 1);
    EXPECT_NE(unnamed.GetControlAt(0), nullptr);
    EXPECT_EQ(unnamed.GetControlAt(1), nullptr);
}

// A graphic is known either by name, flag 1, or by number, flag 0. Setting the number 12 switches
// the flag, and from then on the name reads as empty, even though the control was declared with
// one.
TEST_F(InterviewDialogTest, AGraphicAnswersItsNumberOrItsNameByItsFlag)
{
    ASSERT_TRUE(RunToDialog(5).IsOK());
    auto* graphic = static_cast<zinGraphicControl*>(Runtime(0));
    Facade::zinGraphicControlFacadeImpl facade(graphic);
    zpString name("x");
    EXPECT_EQ(facade.GetGraphicKind(), 1u);
    facade.GetGraphicName(name);
    EXPECT_STREQ(name.GetText(), "logo");
    EXPECT_EQ(facade.GetGraphicNumber(), 0);
    graphic->SetGraphicId(12);
    EXPECT_EQ(facade.GetGraphicKind(), 0u);
    EXPECT_EQ(facade.GetGraphicNumber(), 12);
    // The string still holds logo from above, so an empty result shows that the call overwrites
    // it.
    facade.GetGraphicName(name);
    EXPECT_STREQ(name.GetText(), "");
}

class CountingVisitor : public zinControlBaseVisitor {
public:
    int VisitGridControl(zinGridControl&) override { return 0; }
    // Returns the new count, so the 1 that Accept passes back proves that the visit arrived here.
    int VisitEditTextControl(zinEditTextControl&) override { return ++edits; }
    int edits = 0;
};

// Goes through the controls of the Choices dialog by position: check box, popup, list, radio
// group, help summary, separator and edit.
TEST_F(InterviewDialogTest, TheChoiceAndShowFacadesReadTheirControls)
{
    ASSERT_TRUE(RunToDialog(6).IsOK());
    zpError e(0);
    zpString text;
    Facade::zinCheckBoxControlFacadeImpl box(static_cast<zinCheckBoxControl*>(Runtime(0)));
    box.GetTitle(e, text);
    EXPECT_STREQ(text.GetText(), "T");
    EXPECT_NE(box.GetTitleTextBlock(), nullptr);
    EXPECT_EQ(box.IsTiedToField(), 0);
    // A marker value; the check after LoadValue shows merely that it was replaced, whatever the
    // box's state is.
    uint16_t checked = 9;
    box.LoadValue(e, checked);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(checked, 9);

    Facade::zinPopupControlFacadeImpl popup(static_cast<zinPopupControl*>(Runtime(1)));
    // The items are handed over as owned objects of a common base type, so each has to be cast to
    // find out what it is.
    std::vector<std::unique_ptr<zpBase>> items;
    popup.GetItems(e, items);
    ASSERT_EQ(items.size(), 2u);
    auto* second = dynamic_cast<zpString*>(items[1].get());
    ASSERT_NE(second, nullptr) << "plain items come as new texts";
    EXPECT_STREQ(second->GetText(), "b");
    popup.SelectString(e, 1);
    EXPECT_EQ(popup.GetCurrentSelection(e), 1);
    // A call made with an error already set answers 65535 and not the position 1 selected just
    // above.
    zpError failed(3);
    EXPECT_EQ(popup.GetCurrentSelection(failed), 65535);
    popup.GetTitle(e, text);
    EXPECT_STREQ(text.GetText(), "P");

    Facade::zinListControlFacadeImpl list(static_cast<zinListControl*>(Runtime(2)));
    EXPECT_EQ(list.GetHeight(), 4);
    Facade::zinRadioButtonControlFacadeImpl radio(static_cast<zinRadioButtonControl*>(Runtime(3)));
    EXPECT_EQ(radio.IsVertical(), 1);
    EXPECT_EQ(radio.GetItemKind(), zinListControlBase::kExpressionItems);

    Facade::zinHelpSummaryControlFacadeImpl summary(static_cast<zinHelpSummaryControl*>(Runtime(4)));
    EXPECT_STREQ(summary.GetTitleText()->GetText(), "Sum");
    EXPECT_STREQ(summary.GetStyle()->GetText(), "st");
    EXPECT_NE(summary.GetHelpTextBlock(), nullptr);
    // Filled first so that the empty answer is seen to be written. The summary's title is reached
    // through GetTitleText instead.
    text = zpString("x");
    summary.GetTitle(e, text);
    EXPECT_STREQ(text.GetText(), "") << "its title is not the base's";
    Facade::zinSeparatorControlFacadeImpl separator(static_cast<zinSeparatorControl*>(Runtime(5)));
    EXPECT_STREQ(separator.GetStyle()->GetText(), "line");

    Facade::zinEditTextControlFacadeImpl edit(static_cast<zinEditTextControl*>(Runtime(6)));
    // For an edit this text is the style, not what the user typed; the typed text comes from
    // LoadValue.
    EXPECT_TRUE(edit.GetText(text));
    EXPECT_STREQ(text.GetText(), "wide");
    EXPECT_EQ(edit.IsReadOnly(), 1);
    EXPECT_EQ(edit.IsTiedToField(), 0);
    EXPECT_EQ(edit.GetFieldEditControl(e), nullptr);
    EXPECT_EQ(edit.GetControlKind(), 13u);
    CountingVisitor visitor;
    EXPECT_EQ(edit.Accept(&visitor), 1);
    // A null visitor is allowed and counts as no visit.
    EXPECT_EQ(edit.Accept(nullptr), 0);
    Facade::zinTextEditBaseFacadeImpl base(static_cast<zinEditTextControl*>(Runtime(6)));
    zpString typed("Zed");
    // Here 0 means the text was accepted, and LoadValue then reads it back from the local.
    EXPECT_EQ(base.ValidateAndStoreValue(e, typed), 0);
    base.LoadValue(e, text);
    EXPECT_STREQ(text.GetText(), "Zed");
}

// --- form, attributes, text values ---

TEST_F(InterviewDialogTest, TheFormOfAnEditAnswersItsNamesAndIds)
{
    ASSERT_TRUE(RunToDialog(4).IsOK());
    Facade::zinControlBaseFacadeImpl ssn(Runtime(0));
    // The caller owns the form. Null comes back for a control on a local and for a null control,
    // so callers have to check.
    std::unique_ptr<Interview::Form> w3(Interview::CreateFormForControl(&ssn));
    ASSERT_NE(w3, nullptr);
    EXPECT_EQ(w3->GetFormName(), "Transmittal") << "a long name without description stands alone";
    EXPECT_EQ(w3->GetFormId(), "W3");
    EXPECT_EQ(w3->GetFormSetId(), "S2026IVW");
    EXPECT_EQ(w3->GetFieldId(1, 0), "SSN");
    EXPECT_EQ(w3->GetFieldId(2, 0), "PAY");
    EXPECT_EQ(w3->GetFieldId(40, 0), "") << "past the template's fields";

    Facade::zinControlBaseFacadeImpl name(Runtime(2));
    std::unique_ptr<Interview::Form> w2(Interview::CreateFormForControl(&name));
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(w2->GetFormName(), "Wage - Statement");

    Facade::zinControlBaseFacadeImpl local(Runtime(1));
    EXPECT_EQ(Interview::CreateFormForControl(&local), nullptr);
    EXPECT_EQ(Interview::CreateFormForControl(nullptr), nullptr);
    // A form without a facade behind it still answers, with an empty text.
    EXPECT_EQ(Interview::FormImpl(nullptr).GetFieldValueText("SSN", 0), "");
}

// The edits take their ids in the order declared: edt_00 is the SSN, edt_01 the local, edt_02 NAME
// and edt_03 PAY.
TEST_F(InterviewDialogTest, AFieldValueIsFoundWithoutRegardToCase)
{
    Interview::DialogImpl& d = Build(4);
    d.SetTextValue("edt_00", "123456789");
    auto* edit = dynamic_cast<Interview::ControlImpl*>(d.FindControl("edt_00"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetForm(), nullptr);
    // Kept for comparison with the lower case lookup, so the test does not depend on how the field
    // formats its digits.
    const std::string upper = edit->GetForm()->GetFieldValueText("SSN", 0);
    EXPECT_FALSE(upper.empty());
    EXPECT_EQ(edit->GetForm()->GetFieldValueText("ssn", 0), upper);
    EXPECT_EQ(edit->GetForm()->GetFieldValueText("NOPE", 0), "");

    Interview::FormFieldContext context;
    edit->GetFormFieldContext(context);
    EXPECT_EQ(context.formSetId, "S2026IVW");
    EXPECT_EQ(context.formId, "W3");
    EXPECT_EQ(context.formName, "Transmittal");
    EXPECT_EQ(context.fieldId, "SSN");
    // Filled beforehand, because a control without a form is expected to leave the context
    // untouched instead of clearing it.
    Interview::FormFieldContext untouched;
    untouched.fieldId = "keep";
    d.FindControl("edt_01")->GetFormFieldContext(untouched);
    EXPECT_EQ(untouched.fieldId, "keep") << "a local edit has no form";
}

// Compares an edit tied to a field with one on a local. NAME takes its length of 20 from the
// limits entry of W2; the local answers fixed defaults: type 7, length 0, empty bounds.
TEST_F(InterviewDialogTest, EditAttributesComeFromTheFieldOrAnswerTheDefaults)
{
    Interview::DialogImpl& d = Build(4);
    auto* name = dynamic_cast<ivtest::TestEdit*>(d.FindControl("edt_02"));
    auto* local = dynamic_cast<ivtest::TestEdit*>(d.FindControl("edt_01"));
    ASSERT_TRUE(name && local);
    EXPECT_EQ(name->Attributes().GetMaxLength(), 20);
    EXPECT_EQ(name->Attributes().GetMinValue(), "");
    EXPECT_EQ(name->Attributes().GetMaxValue(), "");
    EXPECT_EQ(name->Attributes().GetType(), zccValue::kText);
    EXPECT_FALSE(name->Attributes().IsTaintable()) << "a text is never out of its domain";
    // Without a field to ask, the attributes fall back to the same type 7 that the edit on a local
    // shows.
    EXPECT_EQ(Interview::EditAttributesImpl(nullptr, true).GetType(), 7);
    auto* ssn = dynamic_cast<ivtest::TestEdit*>(d.FindControl("edt_00"));
    ASSERT_NE(ssn, nullptr);
    EXPECT_EQ(ssn->Attributes().GetType(), zccValue::kSSN);
    EXPECT_TRUE(ssn->Attributes().IsTaintable()) << "an SSN of a valid format can be tainted";

    const Interview::EditAttributes& defaults = local->Attributes();
    EXPECT_EQ(defaults.GetType(), 7);
    EXPECT_EQ(defaults.GetSubType(), 0);
    EXPECT_EQ(defaults.GetMaxLength(), 0);
    EXPECT_EQ(defaults.GetMinValue(), "");
    EXPECT_EQ(defaults.GetMaxValue(), "");
    EXPECT_FALSE(defaults.IsTaintable());
}

// SetTextValue returns the text that stands after storing. With nothing to store into, the caller
// gets back exactly what was passed in.
TEST_F(InterviewDialogTest, ATextValueWithoutFacadeIsEmptyAndGivesTheTextBack)
{
    Interview::TextValueImpl value(nullptr);
    EXPECT_EQ(value.GetTextValue(), "");
    EXPECT_EQ(value.SetTextValue("as typed"), "as typed");
}

// Storing goes through the field's own rules, so 12.5 comes back as 12.50 and is still a success.
// The error text is written only on failure, which is why it keeps its starting value here.
TEST_F(InterviewDialogTest, ATextControlStoresThroughItsEditModel)
{
    Interview::DialogImpl& d = Build(4);
    std::string error = "none";
    EXPECT_TRUE(d.SetControlValue("edt_01", "Ann", error));
    EXPECT_EQ(d.GetTextValue("edt_01"), "Ann");
    std::string value;
    EXPECT_TRUE(d.GetControlValue("edt_01", value, error));
    EXPECT_EQ(value, "Ann");
    EXPECT_EQ(error, "none");
    EXPECT_TRUE(d.SetControlValue("edt_03", "12.5", error));
    EXPECT_EQ(d.GetTextValue("edt_03"), "12.50") << "the money field shows the stored value";
    // Sets several controls in one call: id=value pairs with a semicolon between them.
    d.SetControlValues("edt_01=Bo;edt_03=7");
    EXPECT_EQ(d.GetTextValue("edt_01"), "Bo");
    EXPECT_EQ(d.GetTextValue("edt_03"), "7.00");
}

// --- registry and values ---

TEST_F(InterviewDialogTest, GetControlAtWalksTheRegistryInIdOrder)
{
    Interview::DialogImpl& d = Build(1, false);
    std::vector<std::string> ids;
    for (size_t i = 0; d.GetControlAt(i) != nullptr; ++i)
        ids.push_back(d.GetControlAt(i)->GetComputedId());
    EXPECT_EQ(ids, (std::vector<std::string>{"btn_00", "chk_00", "edt_00", "grd_00"}));
    EXPECT_EQ(d.GetControlCount(), 4u);
    EXPECT_EQ(d.GetTitle(), "Hello");
    EXPECT_EQ(d.GetSubTitle(), "Sub");
    EXPECT_EQ(d.GetTitleGraphic(), "");
    EXPECT_EQ(d.FindControl("grd_00"), d.GetGrid());
    // Ids have to match in full; the beginning of one is not enough.
    EXPECT_EQ(d.FindControl("btn_0"), nullptr);
    std::vector<Interview::Control*> all;
    d.GetControls(all);
    EXPECT_EQ(all.size(), 4u);
}

// Three failures have their own texts: an unknown id, a control that takes no value, and a plain
// button whose value is asked for. Setting a value on a plain button works and pushes it.
TEST_F(InterviewDialogTest, ValueOperationsAnswerByTheKindOfControl)
{
    Interview::DialogImpl& d = Build(3);
    // btn_00 Go, btn_01 <back>, btn_02 <continue>, grd_00 root, grd_01 and grd_02 nested; the bar's Back
    // btn_03 and Continue btn_04.
    std::string value, error;
    EXPECT_FALSE(d.GetControlValue("btn_00", value, error));
    EXPECT_EQ(error, "Not supported");
    EXPECT_FALSE(d.GetControlValue("grd_01", value, error));
    EXPECT_EQ(error, "Control is not a valid type");
    EXPECT_FALSE(d.GetControlValue("nope_00", value, error));
    EXPECT_EQ(error, "Can't find control");
    EXPECT_FALSE(d.SetControlValue("nope_00", "", error));
    EXPECT_EQ(error, "Can't find control");
    EXPECT_FALSE(d.SetControlValue("grd_00", "", error));
    EXPECT_EQ(error, "Control is not a valid type");

    EXPECT_TRUE(d.IsBackButton("btn_01"));
    EXPECT_TRUE(d.IsContinueButton("btn_02"));
    EXPECT_TRUE(d.IsBackButton("btn_03"));
    EXPECT_TRUE(d.IsContinueButton("btn_04"));
    EXPECT_FALSE(d.IsContinueButton("grd_00"));
    error = "untouched";
    // Covers both sorts of Back and Continue: the body buttons recognised by the key in their
    // title, and those made for the bar. Setting them succeeds but leaves the push out, so the
    // process control hears no answer.
    for (const char* id : {"btn_01", "btn_02", "btn_03", "btn_04"})
        EXPECT_TRUE(d.SetControlValue(id, "", error)) << id;
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(pcm.answers.empty()) << "Back and Continue are not pushed";
    EXPECT_EQ(static_cast<ivtest::TestButton*>(d.FindControl("btn_04"))->pushes, 0);

    EXPECT_TRUE(d.SetControlValue("btn_00", "", error));
    EXPECT_EQ(pcm.answers, std::vector<std::string>{"went"});
    EXPECT_TRUE(d.Push("btn_00"));
    EXPECT_FALSE(d.Push("grd_00"));
    EXPECT_EQ(d.GetButtons()->size(), 2u);

    // Emptied so that the next check sees only the answers of the combined call.
    pcm.answers.clear();
    // Just btn_00 produces an answer. The Continue button is not pushed, and the unknown id is
    // skipped without stopping the rest.
    d.SetControlValues("btn_00=1;btn_02=1;zzz=1");
    EXPECT_EQ(pcm.answers, std::vector<std::string>{"went"});
}

// The ids follow the declaration, so grd_01 is the grid without a background and grd_02 the blue
// one.
TEST_F(InterviewDialogTest, TheNestedGridsAreLaidOutAndAnswerTheirBackground)
{
    Interview::DialogImpl& d = Build(3);
    auto* named = dynamic_cast<Interview::Grid*>(d.FindControl("grd_02"));
    auto* unnamed = dynamic_cast<Interview::Grid*>(d.FindControl("grd_01"));
    ASSERT_TRUE(named && unnamed);
    EXPECT_EQ(named->GetBackground(), "blue");
    EXPECT_EQ(unnamed->GetBackground(), "");
    EXPECT_EQ(named->GetRowCount(), 1u);
    // Three buttons and two grids. The spacers belong to the nested grids and are not counted in
    // the root.
    EXPECT_EQ(d.GetGrid()->GetControls().size(), 5u);
    EXPECT_GE(d.GetGrid()->GetRowCount(), 1u);
}

// A control that is nothing but its id.
class Bare : public Interview::ControlImpl {
public:
    // Has no facade behind it, so it serves where only the id and the pointer matter.
    explicit Bare(const std::string& id) : ControlImpl(id, nullptr) {}
};

// Two base 36 digits allow 36 times 36, or 1296, ids. Index 35 is 0z, 36 is 10, and 1295, which is
// 35 times 36 plus 35, is zz. From 1296 on the registry gives out the word undefined.
TEST(InterviewRegistry, ComputedIdsRunInBase36AndPastZzAreUndefined)
{
    auto* registry = new Interview::ControlRegistry;
    auto* buttons = new std::vector<Interview::Control*>;
    // Runs four past the limit, so that several controls end up with the same id.
    for (int i = 0; i < 1300; ++i) {
        auto* button = new Bare(registry->MakeComputedId(Interview::ControlRegistry::kButton));
        // Making an id does not enter anything in the registry; that takes this second step.
        registry->Register(button->GetComputedId(), button);
        buttons->push_back(button);
    }
    Interview::DialogImpl dialog("", "", "", registry, new Interview::GridImpl("grd_00"), buttons, nullptr, 3);
    const std::pair<size_t, const char*> cases[] = {{0, "btn_00"},   {35, "btn_0z"},   {36, "btn_10"},
                                                    {37, "btn_11"},  {1295, "btn_zz"}, {1296, "undefined"}};
    for (auto [index, id] : cases) {
        EXPECT_EQ((*buttons)[index]->GetComputedId(), id);
        EXPECT_EQ(dialog.FindControl(id), (*buttons)[index]) << id;
    }
    EXPECT_EQ((*buttons)[1299]->GetComputedId(), "undefined");
    // The 1296 proper ids and the shared one. The four late buttons are all still in the button
    // list, but three of them cannot be found by id. The grid was never registered and does not
    // count.
    EXPECT_EQ(dialog.GetControlCount(), 1297u) << "the ids past the 1296th share one entry";
    EXPECT_EQ(dialog.FindControl("undefined"), (*buttons)[1296]) << "only the first is registered";
    EXPECT_EQ(dialog.GetVersion(), 3u);
    EXPECT_EQ(dialog.NewTextBlockId(), "txtblk_00");
    EXPECT_EQ(dialog.NewTextBlockId(), "txtblk_01");
    // Text block ids have a counter of their own, which starts again at 00 after the reset.
    dialog.ResetTextBlockIds();
    EXPECT_EQ(dialog.NewTextBlockId(), "txtblk_00");
}

// A text control whose store upper-cases what it is given.
class Upper : public Interview::ControlImpl, public Interview::TextValue {
public:
    explicit Upper(const std::string& id) : ControlImpl(id, nullptr) {}
    std::string GetTextValue() override { return held; }
    // Returns what is held and not what was given, which is how a caller can notice the change.
    std::string SetTextValue(const std::string& text) override
    {
        held = text;
        for (char& c : held)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return held;
    }
    std::string held;
};

// For a control with just the text interface, success means the text afterwards equals the one
// passed in. abc becomes ABC and gives false; ABC stays as it is and gives true.
TEST(InterviewRegistry, ATextControlAnswersFalseWhenItHoldsAnotherTextAfterwards)
{
    auto* registry = new Interview::ControlRegistry;
    auto* text = new Upper(registry->MakeComputedId(Interview::ControlRegistry::kEdit));
    registry->Register(text->GetComputedId(), text);
    auto* grid = new Interview::GridImpl("grd_00");
    grid->AddRow()->AddCell()->AddControl(text);
    Interview::DialogImpl dialog("", "", "", registry, grid, nullptr, nullptr, 0);
    std::string error = "none";
    EXPECT_FALSE(dialog.SetControlValue("edt_00", "abc", error));
    // False does not mean that nothing happened: the control has taken the new text.
    EXPECT_EQ(text->held, "ABC") << "the text was handed over all the same";
    EXPECT_TRUE(dialog.SetControlValue("edt_00", "ABC", error));
    // A refused text leaves no message, so the error string is no sign of this kind of failure.
    EXPECT_EQ(error, "none");
    std::string value;
    EXPECT_TRUE(dialog.GetControlValue("edt_00", value, error));
    EXPECT_EQ(value, "ABC");
    // An unknown id reads as empty here, the same as an empty control; only the setter tells them
    // apart.
    EXPECT_EQ(dialog.GetTextValue("nope"), "");
    EXPECT_FALSE(dialog.SetTextValue("nope", ""));
}

TEST(InterviewRegistry, ASecondEntryUnderATakenIdIsDropped)
{
    Interview::ControlRegistry registry;
    // These live on the stack, which works because a registry used on its own does not delete the
    // controls entered in it.
    Bare first("a"), second("a");
    registry.Register("a", &first);
    registry.Register("a", &second);
    // The first entry wins, and the second call gives no sign that it was dropped.
    EXPECT_EQ(registry.controls.at("a"), &first);
    EXPECT_STREQ(Interview::DialogInfoNullException().what(), "Dialog info is null");
    EXPECT_STREQ(Interview::DialogException().what(), "Exception thrown in Dialog");
    // Handlers for the base exception must still see the message of the derived one, so it is
    // caught by reference.
    try {
        throw Interview::DialogInfoNullException();
    } catch (const Interview::DialogException& caught) {
        EXPECT_STREQ(caught.what(), "Dialog info is null");
    }
}

// --- formatted text ---

std::string Dump(const xercesc::DOMNode* node)
{
    // Goes down the tree and writes element names and text only: attributes and other node types
    // are left out, text is not escaped, and an empty element appears as an opening and a closing
    // tag.
    std::string out;
    for (const xercesc::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            out += "<" + zpXercesToStdString(child->getNodeName()) + ">" + Dump(child) + "</" +
                   zpXercesToStdString(child->getNodeName()) + ">";
        else if (child->getNodeType() == xercesc::DOMNode::TEXT_NODE)
            out += zpXercesToStdString(child->getNodeValue());
    }
    return out;
}

// Builds help text blocks by hand and compares the XML they turn into. Xml runs the whole path:
// the block is converted to runs, the runs are written as a DOM element, and Dump turns that into
// a string.
class FormattedTextTest : public InterviewDialogTest {
protected:
    // Block may be null. The form set of the suite is always the one converted against, so its
    // name, S2026IVW, is what a link's own target set is compared with.
    std::string Xml(zhbTextBlock* block)
    {
        Facade::zccFormSetFacadeImpl formSet(set);
        std::vector<Interview::TextRun*> runs;
        Interview::TextBlockToTextFormatterVisitorImpl().Convert(block, &formSet, &runs);
        xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
        xercesc::DOMDocument* document = dom->createDocument();
        Interview::TextFormatterToXmlVisitorImpl writer(document);
        xercesc::DOMElement* element = writer.WriteFormattedText(runs, "txtblk_00");
        // The writer only creates the element; it has to be hung into the document for Dump to
        // find it.
        document->appendChild(element);
        std::string xml = Dump(document);
        // Frees the document with all its nodes. The string was taken before, and the runs are
        // separate and need their own deletion.
        document->release();
        Interview::DeleteTextRuns(runs);
        return xml;
    }
    // Makes a unit of the wanted type, adds it to the block and returns it, so that the caller can
    // still set what is special to that type, such as a link's target. Settings made after the
    // unit was added do take effect.
    template <class Unit>
    Unit& Add(zhbTextBlock& block, const char* text, uint16_t lineEnd = 0, uint32_t style = 0)
    {
        auto* unit = new Unit;
        zpError e(0);
        unit->SetText(e, zpString(text));
        unit->SetLineEnd(lineEnd);
        unit->SetStyle(e, style);
        block.AddContentUnit(e, unit);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return *unit;
    }
};

// The element is written even when there is nothing to show, so a reader of the XML always finds
// the id.
TEST_F(FormattedTextTest, ANullOrEmptyBlockWritesOnlyTheComputedId)
{
    const std::string only = "<TextFormatter><ComputedId>txtblk_00</ComputedId></TextFormatter>";
    EXPECT_EQ(Xml(nullptr), only);
    zhbTextBlock empty;
    EXPECT_EQ(Xml(&empty), only);
}

// Two links that differ in the set they lead to. The one into S2026IVW, the set converted against,
// has GotoProgHelp false; the one into S2026OTH has it true. The second also shows a line end of 1
// turning into EndsParagraph and style 3 passing through.
TEST_F(FormattedTextTest, ScreenLinksGoToProgramHelpOnlyIntoAnotherFormSet)
{
    zhbTextBlock block;
    zpError e(0);
    auto& own = Add<zhbHyperTo>(block, "here");
    own.SetTargetName(e, zpString("Screen1"));
    own.SetTargetFormSet(e, zpString("S2026IVW"));
    auto& other = Add<zhbHyperTo>(block, "there", 1, 3);
    other.SetTargetName(e, zpString("Screen2"));
    other.SetTargetFormSet(e, zpString("S2026OTH"));
    EXPECT_EQ(Xml(&block), "<TextFormatter><ComputedId>txtblk_00</ComputedId>"
                           "<TextHyperString><FormsetId>S2026IVW</FormsetId><Text>here</Text><Style>0</Style>"
                           "<ScreenName>Screen1</ScreenName><EndsParagraph>false</EndsParagraph>"
                           "<GotoProgHelp>false</GotoProgHelp></TextHyperString>"
                           "<TextHyperString><FormsetId>S2026OTH</FormsetId><Text>there</Text><Style>3</Style>"
                           "<ScreenName>Screen2</ScreenName><EndsParagraph>true</EndsParagraph>"
                           "<GotoProgHelp>true</GotoProgHelp></TextHyperString></TextFormatter>");
}

// The form set element stays empty although a form set was given to the conversion. A null field
// is allowed and means help for the whole form, which leaves FieldId empty too.
TEST_F(FormattedTextTest, AHelpLinkHasAnEmptyFormSetAndWithoutFieldAnEmptyFieldId)
{
    zhbTextBlock block;
    zpError e(0);
    auto& form = Add<zhbHyperToHelp>(block, "form help");
    form.SetTarget(e, zctFormID("W3"), nullptr);
    const zctFormID ssn("SSN");
    auto& field = Add<zhbHyperToHelp>(block, "field help");
    field.SetTarget(e, zctFormID("W3"), &ssn);
    EXPECT_EQ(Xml(&block), "<TextFormatter><ComputedId>txtblk_00</ComputedId>"
                           "<TextHyperToHelp><FormsetId></FormsetId><FormId>W3</FormId><FieldId></FieldId>"
                           "<Text>form help</Text><Style>0</Style><EndsParagraph>false</EndsParagraph>"
                           "</TextHyperToHelp>"
                           "<TextHyperToHelp><FormsetId></FormsetId><FormId>W3</FormId><FieldId>SSN</FieldId>"
                           "<Text>field help</Text><Style>0</Style><EndsParagraph>false</EndsParagraph>"
                           "</TextHyperToHelp></TextFormatter>");
}

// A table's text is written for exactly two columns whose alignments are 0 and then 2. One column,
// three columns or the reverse order leave the text out.
TEST_F(FormattedTextTest, OnlyALabelAndAmountTableWritesItsText)
{
    // Makes a table unit with one column for each alignment given; the columns are alike in
    // everything else.
    auto table = [](std::vector<uint16_t> alignments) {
        auto* unit = new zhbTableReference;
        auto specs = std::make_unique<zhhColSpecList>();
        for (uint16_t a : alignments)
            specs->push_back(zhhAttColSpec_t::Make("NAME", 10, 0, a, 0));
        unit->SetColumnSpecs(std::move(specs));
        zpError e(0);
        unit->SetText(e, zpString("rows"));
        return unit;
    };
    const std::vector<std::vector<uint16_t>> cases = {{0, 2}, {0}, {0, 2, 2}, {2, 0}};
    for (const auto& kinds : cases) {
        zhbTextBlock block;
        zpError e(0);
        block.AddContentUnit(e, table(kinds));
        const std::string xml = Xml(&block);
        const bool written = xml.find("<Text>rows</Text>") != std::string::npos;
        EXPECT_EQ(written, kinds == std::vector<uint16_t>({0, 2})) << xml;
        // The reference element itself is expected in every case, with or without the text.
        EXPECT_NE(xml.find("<TextTableReference><FormsetId>S2026IVW</FormsetId>"), std::string::npos) << xml;
    }
}

// Three units give two runs, because the goto line is passed over. Converting the same block again
// adds to the vector instead of replacing it, so a caller that reuses one has to empty it first.
TEST_F(FormattedTextTest, GotoLinesMakeNoRunAndASecondConversionAppends)
{
    zhbTextBlock block;
    Add<zhbTextRun>(block, "one", 1);
    zpError e(0);
    block.AddContentUnit(e, new zhbGotoLine);
    auto& url = Add<zhbHyperToUrl>(block, "site");
    url.SetUrl(e, zpString("https://example.test/"));
    Facade::zccFormSetFacadeImpl formSet(set);
    std::vector<Interview::TextRun*> runs;
    Interview::TextBlockToTextFormatterVisitorImpl().Convert(&block, &formSet, &runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->GetText(), "one");
    EXPECT_TRUE(runs[0]->EndsParagraph());
    // The run's type follows the unit's type, so the address of a link can be reached only after
    // this cast.
    auto* link = dynamic_cast<Interview::TextHyperUrl*>(runs[1]);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetUrl(), "https://example.test/");
    EXPECT_FALSE(link->EndsParagraph()) << "the goto line's flag does not carry over";
    EXPECT_EQ(link->GetFormsetId(), "S2026IVW");
    Interview::TextBlockToTextFormatterVisitorImpl().Convert(&block, &formSet, &runs);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[2]->GetText(), "one");
    // Frees the runs of both conversions at once, since they share the vector.
    Interview::DeleteTextRuns(runs);
}

// Takes its block from a control the engine has run, where the other tests build theirs by hand.
TEST_F(FormattedTextTest, ATextControlsBlockWritesAPlainRun)
{
    ASSERT_TRUE(RunToDialog(5).IsOK());
    Facade::zinTextControlFacadeImpl text(static_cast<zinTextControl*>(Runtime(1)));
    const std::string xml = Xml(text.GetTextBlock());
    EXPECT_NE(xml.find("<TextRun><FormsetId>S2026IVW</FormsetId><Text>Hello</Text>"), std::string::npos) << xml;
}

}  // namespace
