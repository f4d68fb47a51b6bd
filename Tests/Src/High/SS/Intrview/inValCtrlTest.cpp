// The dialog controls that edit and show values: edit texts, lists, check
// boxes, the FI list, print buttons and the show-only kinds, built from
// dialogs the engine runs over a small form set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edChkGrp.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inEngine.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inPdfPrt.h"
#include "Src/High/SS/Intrview/inStStag.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Support/TempFolder.h"

namespace {

// W2 (multi copy) with the table T1 over ROWA; W3 (single): 1 SSN, 2 PAY (money), 3 GRP a group of
// three choices 4-6, 7 YN a group of one choice 8, 9 PICK with a pick list, 10 NOTE.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026VAL" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="NAME" kind="7"/><field id="ROWA" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T1" first="2" last="2" rows="5" label="1"/></tables>
    <image set="1" valueWidth="2" resolution="100 100" width="850">
      <subPage height="300"><hline x="0" y="10" length="850"/><field ref="NAME"/></subPage>
      <printedPage height="300" width="850" left="25" top="8" right="825" bottom="290" placement="0" landscape="0"/>
      <fieldImage field="NAME" x="10" y="40" width="100" height="10" style="1"/>
    </image>
  </home>
  <home group="3">
    <form id="18000" form="W3" set="S2026VAL" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="SSN" kind="8"/><field id="PAY" kind="11"/>
      <field id="GRP" kind="1"/><field id="C1" kind="3"/><field id="C2" kind="3"/><field id="C3" kind="3"/>
      <field id="YN" kind="1"/><field id="Y1" kind="3"/>
      <field id="PICK" kind="7" pickList="1"/><field id="NOTE" kind="7"/></fields>
    <pickLists id="2170"><entry field="9"><choice value="Single" text="S"/><choice value="Married" text="M"/></entry></pickLists>
  </home>
  <home group="4">
    <form id="18000" form="W4" set="S2026VAL" number="3" setNumber="6" flags="1" copyType="1"/>
    <fields id="1900"><field id="X" kind="7"/></fields>
    <u16 id="2120">1</u16>
  </home>
  <home group="5">
    <form id="18000" form="W5" set="S2026VAL" number="4" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="X" kind="7"/></fields>
    <u16 id="2120">1</u16>
  </home>)";

// RunToDialog counts these dialogs from 1: Edits, Lists, Boxes, Shows, Picks, Scoped, BadBox. At
// counts the controls inside a dialog's braces from 0. A dialog or control put in between shifts
// the numbers the tests use, so new ones belong at the end. The local n starts at 2, which the
// list and check box tests rely on.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/><child name="Each"/></topic>
    <topic name="Each" kind="2" parent="Main"><repeat>table of {W2}</repeat></topic>
    <topic name="Dlg" parent="Main"><child name="K1"/><child name="K2"/><body>
      local one Text 1
      local three Text 3
      local n Integer 1
      local r Integer 1
      assign local n = const 2
      dialog "Edits" { edit target field {W3}.SSN, edit target field {W3}.PAY, edit target local one, edit target local three, edit target local three[3] style "wide" readonly 1 }
      dialog "Lists" { popup target field {W3}.GRP source items [lit 2 "a", lit 2 "b", lit 2 "c", lit 2 "d"], popup target field {W3}.YN source items [lit 2 "Yes", lit 2 "No"] title "T", popup target field {W3}.PICK source picklist, listbox target local n source forms {W2} height 4, radio target local one source items [lit 2 "x", lit 2 "y"] values [lit 2 "X", lit 2 "Y"] vertical 1 title "R", popup target field {W3}.NOTE source items [lit 2 "", lit 2 "z"], popup target field {W3}.GRP source blocks [lit 2 "a", lit 2 "b", lit 2 "c", lit 2 "d"], radio target local one source blocks [lit 2 "p", lit 2 "q"] }
      dialog "Boxes" { checkbox target local n text lit 2 "Tick" title "T", checkbox target field {W3}.C1, filist target field {W3}.NOTE first [lit 2 "one", lit 2 "two"] second [lit 2 "2"] number 3 setting 1 }
      dialog "Shows" { text text lit 2 "Hello", text block 1 text lit 2 "B", external first "f" second "s" third "t" names ["b", "a", "b"] values [lit 2 "1", lit 2 "2", lit 2 "3"], external first "f" second "s" names ["x", "y", "z"] values [lit 2 "1", lit 2 "2"], helpsummary style "st" title lit 2 "Sum" text lit 2 "plain", offer offer 12, separator number 3 style "line", print title lit 2 "Print" forms [{W2 copy const 1}], print title lit 2 "All" forms [{W2}, {W4}, {W5}] }
      settopicref topic ref r[1] topic absolute "Dlg"
      dialog "Picks" { listbox target local r source topics 0 1 0, popup target local n source rows table name "T1" of {W2 copy const 1} }
      dialog "Scoped" { listbox target local n source forms {W2}, listbox target local n source forms absolute {W2}, print title lit 2 "Print" forms [{W2}], popup target local n source rows table name "T1" of {W2} }
      dialog "BadBox" { checkbox target local three[4] }
      finishcalcs</body></topic>
    <topic name="K1" parent="Dlg"><child name="G1"/></topic>
    <topic name="K2" parent="Dlg"/>
    <topic name="G1" parent="K1"/>
  </interview>)";

std::string Set()
{
    // The interview goes into home group 1 beside the form set, and each form brings a home group
    // of its own. The first piece is made a std::string because two character arrays cannot be
    // joined with a plus sign.
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026VAL\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

using fvtest::ReadAll;

// Stands in for a real print handler: it counts the calls and notes how many forms it was handed,
// and passes the caller's error back unchanged.
class Printer : public zinPrintHandler {
public:
    zpError Print(zpError& rError, const std::vector<zccForm*>& forms) override
    {
        ++calls;
        printed = forms.size();
        return rError;
    }
    int calls = 0;
    // Starts at a number no test expects, so a call with an empty list shows up as a change to 0.
    size_t printed = 99;
};

// The template is loaded once for the suite, while each test starts an engine of its own. A test
// runs the interview to a numbered dialog, takes controls from it by position and compares what
// they show with what the form or the local then holds.
class ValueControlTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Set()); }
    void SetUp() override { StartEngine("S2026VAL"); }
    // A control of another class gives null and a recorded failure, but the test runs on. Callers
    // therefore check the pointer with ASSERT before they use it.
    template <class Control>
    Control* At(uint16_t index)
    {
        auto* control = dynamic_cast<Control*>(engine->GetDialogInfo().GetControlAt(index));
        EXPECT_NE(control, nullptr) << index;
        return control;
    }
    bool HasW3() const { return !set->GetFormsByFormID(zctFormID("W3")).empty(); }
    // Looks the form up afresh on each call, since W3 does not exist until a control stores
    // something into it.
    zccForm* W3() const
    {
        auto forms = set->GetFormsByFormID(zctFormID("W3"));
        return forms.empty() ? nullptr : dynamic_cast<zccForm*>(forms[0]);
    }
    // The W3 field's stored value (not owned), or null.
    const zccValue* Stored(const char* field)
    {
        zccForm* form = W3();
        if (!form)
            return nullptr;
        zpError e(0);
        form->LockValues(e);
        // Index 0 is the field itself, outside any table row. Null comes back for a field without
        // a value just as it does for a missing form, so tests that care which it is ask HasW3
        // too.
        const zccValue* value = form->GetFieldValue(e, zctFormID(field), 0, false);
        form->UnlockValues();
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return value;
    }
    // Turns the texts into standard strings, which compare by content and print readably when a
    // check fails.
    static std::vector<std::string> Texts(const std::vector<zpString>& list)
    {
        std::vector<std::string> out;
        for (const auto& s : list)
            out.push_back(s.GetText());
        return out;
    }
};

// ---- edit texts ----

TEST_F(ValueControlTest, AFieldEditLoadsEmptyOnAMissingFormAndStoresThroughTheFieldsMask)
{
    zpError e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(engine->GetDialogInfo().GetControlCount(), 5);
    zinEditTextControl* ssn = At<zinEditTextControl>(0);
    ASSERT_NE(ssn, nullptr);
    EXPECT_EQ(ssn->GetClassID(), 1415);
    ASSERT_NE(ssn->GetFieldEditModel(), nullptr);
    // The old text shows that loading from a missing form overwrites what the caller passed in,
    // rather than leaving it alone.
    zpString text("stale");
    ssn->LoadValue(e, text);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_FALSE(HasW3()) << "loading never creates the form";
    EXPECT_FALSE(ssn->HasValue(e));

    ASSERT_TRUE(ssn->SetEnteredText(zpString("123456789")).IsOK());
    // An answer of 0 means the entry was accepted and stored; the money test below gets another
    // number for a refused one.
    EXPECT_EQ(ssn->ValidateAndStoreValue(e, 0), 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_TRUE(HasW3());
    EXPECT_EQ(pcm.created.size(), 1u) << "the process control hears of the form the entry made";
    EXPECT_TRUE(ssn->HasValue(e));
    zctFormID id;
    // Starts at 9 so that the 0 expected below can come from the call alone.
    uint16_t index = 9;
    ASSERT_TRUE(ssn->GetFieldIdAndIndex(id, index));
    EXPECT_EQ(id, zctFormID("SSN"));
    EXPECT_EQ(index, 0);
    // The entry was typed as nine bare digits. Loading it back passes through the field's mask,
    // which adds the dashes: 123456789 is shown as 123-45-6789.
    ssn->LoadValue(e, text);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(text.GetText(), "123-45-6789");
}

// A refused entry is the edit model's answer, not an error: nothing is stored.
TEST_F(ValueControlTest, AMoneyFieldRefusesABadEntryWithTheModelsAnswer)
{
    zpError e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinEditTextControl* pay = At<zinEditTextControl>(1);
    ASSERT_NE(pay, nullptr);
    // The letter makes this no amount of money. The refusal comes back as the return value, so the
    // caller must look at that and not at the error alone.
    pay->SetEnteredText(zpString("12q"));
    EXPECT_NE(pay->ValidateAndStoreValue(e, 0), 0);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Stored("PAY"), nullptr);

    zpError ok(0);
    // The same control takes a good entry after a bad one, so a refusal leaves nothing behind that
    // blocks the next try.
    pay->SetEnteredText(zpString("12.50"));
    EXPECT_EQ(pay->ValidateAndStoreValue(ok, 0), 0);
    ASSERT_TRUE(ok.IsOK()) << Printed(ok);
    EXPECT_NE(Stored("PAY"), nullptr);
}

TEST_F(ValueControlTest, ALocalEditStoresIntoTheLocalAndAReloadShowsIt)
{
    zpError e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinEditTextControl* one = At<zinEditTextControl>(2);
    // Control 4 edits three[3], while control 3 edits the same variable without an index, which
    // means element 1.
    zinEditTextControl* last = At<zinEditTextControl>(4);
    ASSERT_TRUE(one && last);
    ASSERT_NE(one->GetLocalEditModel(), nullptr);
    // A control has the model for its kind of target: a local gives it a local edit model and no
    // field edit model.
    EXPECT_EQ(one->GetFieldEditModel(), nullptr);
    one->SetEnteredText(zpString("Ann"));
    EXPECT_EQ(one->ValidateAndStoreValue(e, 0), 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpString text;
    one->LoadValue(e, text);
    EXPECT_STREQ(text.GetText(), "Ann");
    // The value handed out belongs to the caller, so it goes straight into an owning pointer.
    std::unique_ptr<zccValue> value(one->GetLocalValue(e));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetType(), zccValue::kText);
    EXPECT_FALSE(one->HasValue(e)) << "a local answers false whatever it holds";

    last->SetEnteredText(zpString("third"));
    EXPECT_EQ(last->ValidateAndStoreValue(e, 0), 0);
    zinEditTextControl* three = At<zinEditTextControl>(3);
    // The text still holds Ann from the first control, so the empty result proves that element 1
    // was really loaded.
    three->LoadValue(e, text);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(text.GetText(), "") << "element 1 is not the one stored";
    last->LoadValue(e, text);
    EXPECT_STREQ(text.GetText(), "third");
    EXPECT_EQ(last->GetTargetName(), "three[3]");
    zpString style;
    // The answer says whether the description gave a style. Control 2 has none and answers false
    // below.
    EXPECT_TRUE(last->GetText(style));
    EXPECT_STREQ(style.GetText(), "wide");
    EXPECT_EQ(last->GetReadOnly(), 1);
    EXPECT_FALSE(one->GetText(style));
}

// ---- lists ----

TEST_F(ValueControlTest, APopupOnAChoiceGroupShowsNoEntryAndStoresChoiceNumbers)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinPopupControl* group = At<zinPopupControl>(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetListKind(), 1u);
    // GRP is field 3, and the three choice fields after it, 4 to 6, are the ones counted.
    EXPECT_EQ(group->CountChoiceFields(e), 3);
    std::vector<zpString> items;
    EXPECT_EQ(group->GetItems(e, items), zinListControlBase::kNoSelection) << "no form: nothing selected";
    // The list has one item more than the group has choices, 4 against 3. Item 0 then means no
    // choice, and its own label "a" gives way to the fixed text.
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"No entry", "b", "c", "d"}));

    // Item numbers equal choice numbers here because item 0 is taken by the empty entry: item 1
    // stores datum 1, the first choice.
    group->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    const zccValue* stored = Stored("GRP");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetType(), 1);
    EXPECT_EQ(stored->GetData(), 1u);
    EXPECT_EQ(group->GetCurrentSelection(e), 1);
    uint16_t number = 0, index = 0;
    EXPECT_TRUE(group->GetFieldNumberAndIndex(e, number, index));
    // Field 3 plus choice 1 gives 4, the field number of C1.
    EXPECT_EQ(number, 4) << "the group's number plus the choice";

    // Writes to GRP directly, past the control, so the next check shows that the selection is read
    // from the form and not remembered from the last click.
    fvtest::FormMLWorld::Set(W3(), 3, 0, new zccValue(e, 1, 2, 0));
    EXPECT_EQ(group->GetCurrentSelection(e), 2) << "datum 2 shows the third item";
    group->SelectString(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Stored("GRP"), nullptr) << "No entry clears the field";
    // An empty field on an existing form selects item 0, whereas the missing form at the start of
    // this test selected nothing at all.
    EXPECT_EQ(group->GetCurrentSelection(e), 0) << "an empty field shows No entry";
}

TEST_F(ValueControlTest, YesAndNoOnOneChoiceFieldKeepTheirLabels)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinPopupControl* yesNo = At<zinPopupControl>(1);
    ASSERT_NE(yesNo, nullptr);
    std::vector<zpString> items;
    yesNo->GetItems(e, items);
    // One choice and two items fit the same pattern of one item more than choices, but here the
    // first label is kept.
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(yesNo->HasTitle());
    // The position decides what is stored, not the label: item 1 stores datum 1 although it reads
    // No, and item 0 clears the field although it reads Yes.
    yesNo->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(Stored("YN"), nullptr);
    EXPECT_EQ(Stored("YN")->GetData(), 1u);
    yesNo->SelectString(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Stored("YN"), nullptr);
}

TEST_F(ValueControlTest, AStarterStagePopupOffersItsFieldsPickList)
{
    zpError e(0);
    // This popup is built from a field address and no dialog description, so its items can come
    // from nowhere but the pick list of PICK.
    zccFormFieldAddress pickField(e, set, "W3.PICK", 0);
    zinStarterStage stage;
    stage.SetPCM(&pcm);
    stage.AddPopup(e, pickField, 3, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    auto* popup = dynamic_cast<zinPopupControl*>(stage.CurrentDialog()->GetControlAt(0));
    ASSERT_NE(popup, nullptr);
    std::vector<zpString> items;
    EXPECT_EQ(popup->GetItems(e, items), 65535) << "nothing chosen yet";
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"S", "M"}));
    // Item 1 is shown as M, but its stored value is Married.
    popup->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(Stored("PICK"), nullptr);
    zpString text;
    Stored("PICK")->GetString(e, text);
    EXPECT_STREQ(text.GetText(), "Married");
}

TEST_F(ValueControlTest, APickListShowsItsShownTextsAndStoresTheStoredOne)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinPopupControl* pick = At<zinPopupControl>(2);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetListKind(), 4u);
    std::vector<zpString> items;
    pick->GetItems(e, items);
    // Each pick list entry has a value to store and a text to show. The list offers the short
    // texts, in the order of the entries.
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"S", "M"}));
    ASSERT_NE(pick->GetValueList(), nullptr);
    pick->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(Stored("PICK"), nullptr);
    zpString text;
    Stored("PICK")->GetString(e, text);
    EXPECT_STREQ(text.GetText(), "Married");
    // To find the selection again, the stored Married has to be matched against the values, since
    // the shown text is M.
    EXPECT_EQ(pick->GetCurrentSelection(e), 1);
    EXPECT_TRUE(pick->HasSelectedValue(e));
    EXPECT_FALSE(pick->HasTitle());
    // The old content shows that a control without a title empties the text it is given.
    zpString title("x");
    pick->GetTitle(e, title);
    EXPECT_STREQ(title.GetText(), "") << "a popup without title";
}

TEST_F(ValueControlTest, AFormsListOnALocalSelectsByNumber)
{
    // Both copies exist before the dialog runs, so the list has two items to offer.
    zccForm* first = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    fvtest::FormMLWorld::AddForm(set, "W2", 2);
    ASSERT_NE(first, nullptr);
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinListControl* forms = At<zinListControl>(3);
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->GetListKind(), 2u);
    EXPECT_EQ(forms->GetVisibleLines(), 4);
    std::vector<zpString> items;
    // The local counts forms from 1 and the list counts items from 0, so n = 2 selects index 1.
    EXPECT_EQ(forms->GetItems(e, items), 1) << "the local holds 2: the second form";
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(items.size(), 2u);
    // Two forms make 1 and 2 the valid numbers. 0 lies just below and 3 just above; both select
    // nothing and raise no error.
    for (int32_t n : {0, 3}) {
        zpcGenericValue value;
        value.Create(e, 1, 0);
        value.SetValue(new zccValue(e, zccValue::kNumber, uint32_t(n), 0), 1);
        forms->SetLocalValue(e, value);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(forms->GetCurrentSelection(e), zinListControlBase::kNoSelection) << n;
    }
    // The same shift in the other direction: choosing item 0 stores the number 1.
    forms->SelectString(e, 0);
    std::unique_ptr<zccValue> stored(forms->GetLocalValue(e));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetType(), zccValue::kNumber);
    EXPECT_EQ(stored->GetData(), 1u);
}

TEST_F(ValueControlTest, FormsListsAndPrintButtonsLookUnderTheCurrentItemsForm)
{
    zccForm* one = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zccForm* two = fvtest::FormMLWorld::AddForm(set, "W2", 2);
    ASSERT_TRUE(one && two);
    zpError e(0);
    const uint16_t rowa = one->GetFieldNumber(e, zctFormID("ROWA"));
    // The copies get different texts in different rows, so the row list at the end of the test
    // shows which copy it was read from.
    fvtest::FormMLWorld::Set(one, rowa, 1, fvtest::FormMLWorld::Text(7, "one's"), 1);
    fvtest::FormMLWorld::Set(two, rowa, 2, fvtest::FormMLWorld::Text(7, "two's"), 1);
    // A manager built over both copies gives one item per copy.
    manager = std::make_unique<zinInterviewItemManager>(e, set, 1, 7, nullptr, nullptr, 3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The process control and the engine each hold a pointer to the manager, so both must be given
    // the new one before the dialog runs.
    pcm.manager = manager.get();
    engine->SetItemManager(manager.get());
    std::vector<zinInterviewItem*> each;
    // The topic Each repeats over the table of W2, which is why two copies give two items, in copy
    // order.
    manager->CollectItemsByTopicAddress(e, "Each", each);
    ASSERT_EQ(each.size(), 2u);
    ASSERT_NE(each[1]->GetContextAddress(), nullptr);
    // Making the second item current sets the scope: controls that name W2 without a copy now mean
    // copy 2.
    pcm.stage = each[1];
    e = RunToDialog(6);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    std::vector<zpString> scoped, all;
    At<zinListControl>(0)->GetItems(e, scoped);
    // Control 1 lists the same forms as control 0 but is marked absolute, so it ignores the
    // current item and sees both copies.
    At<zinListControl>(1)->GetItems(e, all);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(scoped.size(), 1u) << "the second item's copy only";
    EXPECT_EQ(all.size(), 2u);
    zinPrintButtonControl* print = At<zinPrintButtonControl>(2);
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(print->GetFormsToPrint().size(), 1u) << "a print button takes the same scope";
    EXPECT_EQ(print->GetFormsToPrint()[0]->GetCopyNumberOf(zctFormID("W2")), 2u);
    std::vector<zpString> rows;
    At<zinPopupControl>(3)->GetItems(e, rows);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"two's"})) << "the rows of the item's copy only";
    // The item belongs to the manager, so the pointer to it is dropped before the test ends.
    pcm.stage = nullptr;
}

TEST_F(ValueControlTest, RadioButtonsStoreTheirValueAndChoosingTheSelectedOneAgainStoresNothing)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinRadioButtonControl* radio = At<zinRadioButtonControl>(4);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetClassID(), 1420);
    EXPECT_EQ(radio->GetVerticalLayout(), 1);
    // This list has separate values: item 1 is shown as a small y and stores the capital Y.
    radio->SelectString(e, 1);
    std::unique_ptr<zccValue> stored(radio->GetLocalValue(e));
    ASSERT_NE(stored, nullptr);
    zpString text;
    stored->GetString(e, text);
    EXPECT_STREQ(text.GetText(), "Y");
    EXPECT_EQ(radio->GetCurrentSelection(e), 1);
    // Stored over behind its back: choosing the item shown as selected stores nothing.
    zpcGenericValue other;
    other.Create(e, 1, 0);
    other.SetText(e, "Y", 1);
    radio->SetLocalValue(e, other);
    radio->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(radio->GetCurrentSelection(e), 1);
}

TEST_F(ValueControlTest, FormattedItemsShowTheirBlocksAndStoreTheirPlainText)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Controls 6 and 7 take formatted blocks as their items in place of plain texts. One targets
    // the choice group, the other a local, so both ways of storing are covered.
    zinPopupControl* group = At<zinPopupControl>(6);
    zinRadioButtonControl* local = At<zinRadioButtonControl>(7);
    ASSERT_TRUE(group && local);
    EXPECT_EQ(group->GetListKind(), 6u);
    std::vector<zpString> items;
    group->GetItems(e, items);
    // The rule for choice groups holds for blocks too: item 0 stands for no choice and loses its
    // own label.
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"No entry", "b", "c", "d"}));
    ASSERT_NE(group->GetItemBlock(0), nullptr);
    zpString plain;
    // GetItemBlock hands out a const block that stays with the control; the cast is there to call
    // GetPlainText on it.
    const_cast<zhbTextBlock*>(group->GetItemBlock(0))->GetPlainText(e, plain);
    EXPECT_STREQ(plain.GetText(), "No entry") << "the block shows the label as well";
    // Handed out, each item is a copy of its block that the caller owns.
    std::vector<std::unique_ptr<zpBase>> copies;
    group->GetItems(e, copies);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(copies.size(), 4u);
    for (uint16_t i = 0; i < copies.size(); ++i) {
        auto* block = dynamic_cast<zhbTextBlock*>(copies[i].get());
        ASSERT_NE(block, nullptr) << i;
        // A different address shows that the caller got a copy. Handing out the control's own
        // block would have two owners delete it.
        EXPECT_NE(block, group->GetItemBlock(i)) << i;
        EXPECT_STREQ(zinListControlBase::GetBlockText(e, *block).GetText(), Texts(items)[i].c_str()) << i;
    }
    // A choice group still stores the item number, so c at index 2 gives datum 2, whatever its
    // block looks like.
    group->SelectString(e, 2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(Stored("GRP"), nullptr);
    EXPECT_EQ(Stored("GRP")->GetData(), 2u);

    // Without a list of values, a local gets the plain text of the chosen block.
    local->SelectString(e, 1);
    std::unique_ptr<zccValue> stored(local->GetLocalValue(e));
    ASSERT_NE(stored, nullptr);
    zpString text;
    stored->GetString(e, text);
    EXPECT_STREQ(text.GetText(), "q");
    EXPECT_EQ(local->GetCurrentSelection(e), 1);
}

TEST_F(ValueControlTest, ChoosingAnEmptyValueOnAMissingFormCreatesNothing)
{
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinPopupControl* note = At<zinPopupControl>(5);
    ASSERT_NE(note, nullptr);
    // Item 0 is the empty text. On a missing form there is nothing to clear, so no form is made
    // for it; item 1 has a text to store and does make one.
    note->SelectString(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(HasW3());
    note->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(HasW3());
    EXPECT_EQ(note->GetCurrentSelection(e), 1);
}

TEST_F(ValueControlTest, AYesNoListAndACheckBoxOnAnItemFollowItsSkipFlag)
{
    zpError e(0);
    std::vector<zinInterviewItem*> items;
    manager->CollectItemsByTopicAddress(e, "Dlg", items);
    ASSERT_EQ(items.size(), 1u);
    zinInterviewItem* item = items[0];
    // Clears the flag first so that the test does not depend on the state the manager gave the
    // item.
    item->SetStateFlag(e, false);

    // Built on an interview item and not on a field or local, the list has two fixed answers that
    // work against the flag: item 0, Yes, is a clear flag, and item 1, No, is a set one.
    zinRadioButtonControl radio(e, item);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(radio.GetCurrentSelection(e), 0) << "a clear flag answers Yes";
    radio.SelectString(e, 1);
    EXPECT_NE(item->GetFlags() & zouOutlineItem::kStateFlag, 0) << "No sets the flag";
    radio.SelectString(e, 0);
    EXPECT_EQ(item->GetFlags() & zouOutlineItem::kStateFlag, 0) << "Yes clears it";

    zinCheckBoxControl box(e, item, nullptr);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(box.GetBoxModel(), nullptr) << "built with the box";
    uint16_t checked = 0;
    box.LoadValue(e, checked);
    EXPECT_EQ(checked, 1) << "a clear flag shows checked";
    // The box follows the same reversed rule as the list: checked means the flag is clear, so
    // storing 0 sets it.
    box.StoreValue(e, 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(item->GetFlags() & zouOutlineItem::kStateFlag, 0) << "unchecking sets the flag";
    box.LoadValue(e, checked);
    EXPECT_EQ(checked, 0);
}

// ---- check boxes and the FI list ----

TEST_F(ValueControlTest, CheckBoxesOnALocalAndAField)
{
    zpError e = RunToDialog(3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinCheckBoxControl* local = At<zinCheckBoxControl>(0);
    zinCheckBoxControl* field = At<zinCheckBoxControl>(1);
    ASSERT_TRUE(local && field);
    EXPECT_TRUE(local->HasTitle());
    ASSERT_NE(local->GetTitleBlock(), nullptr);
    ASSERT_NE(field->GetTitleBlock(), nullptr) << "an empty block without a text";
    uint16_t checked = 0;
    local->LoadValue(e, checked);
    // A datum other than 0 counts as checked, so the 2 that the interview assigned to n shows as
    // 1.
    EXPECT_EQ(checked, 1) << "the local holds 2";
    zpcGenericValue zero;
    zero.Create(e, 1, 0);
    zero.SetValue(new zccValue(e, zccValue::kNumber, uint32_t(0), 0), 1);
    local->SetLocalValue(e, zero);
    local->LoadValue(e, checked);
    EXPECT_EQ(checked, 0) << "a datum of 0 is unchecked";
    local->StoreValue(e, 1);
    local->LoadValue(e, checked);
    EXPECT_EQ(checked, 1);
    std::unique_ptr<zccValue> stored(local->GetLocalValue(e));
    ASSERT_NE(stored, nullptr);
    // The local held a number until now. Storing through the box replaces it with a boolean, so
    // code that reads the local afterwards must accept both types.
    EXPECT_EQ(stored->GetType(), zccValue::kBoolean) << "the box model's yes value";
    local->StoreValue(e, 0);
    stored.reset(local->GetLocalValue(e));
    // An unchecked local may hold no value or a datum of 0; both read as unchecked.
    EXPECT_TRUE(stored == nullptr || stored->GetData() == 0);

    field->StoreValue(e, 0);
    // As with the lists, storing nothing into a missing form leaves it missing. Checking the box
    // below is what creates W3.
    EXPECT_FALSE(HasW3()) << "unchecking a missing form makes none";
    field->LoadValue(e, checked);
    EXPECT_EQ(checked, 0);
    field->StoreValue(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(Stored("C1"), nullptr);
    field->LoadValue(e, checked);
    EXPECT_EQ(checked, 1);
    // The field box model is bound to its group and the field, over the form now there.
    ASSERT_NE(field->GetFieldBoxModel(), nullptr);
    EXPECT_EQ(field->GetFieldBoxModel()->GetGroupItem(), field->GetGroupModel());
    EXPECT_NE(field->GetFieldBoxModel()->GetForm(), nullptr);
    // The two rows start at different numbers, 9 and 0, so they cannot agree unless the calls fill
    // them in.
    uint16_t boundField = 0, boundRow = 9, wantField = 0, wantRow = 0;
    field->GetFieldBoxModel()->GetFieldPosition(boundField, boundRow);
    field->GetBoundFieldNumberAndIndex(e, wantField, wantRow);
    EXPECT_EQ(boundField, wantField);
    EXPECT_EQ(boundRow, wantRow);
    field->StoreValue(e, 0);
    // Unchecking now leaves the field without a value, not with a stored 0.
    EXPECT_EQ(Stored("C1"), nullptr);

    // The target decides which models exist. A local has the plain box model alone, while a field
    // has a field box model together with models for its group and its form.
    EXPECT_NE(local->GetBoxModel(), nullptr);
    EXPECT_EQ(local->GetFieldBoxModel(), nullptr);
    EXPECT_NE(field->GetFieldBoxModel(), nullptr);
    EXPECT_NE(field->GetGroupModel(), nullptr);
    EXPECT_NE(field->GetFormModel(), nullptr);
    EXPECT_EQ(field->GetBoxModel(), nullptr);

    // Made from values, as a table or a starter stage makes one: the models come at once.
    zinCheckBoxControl made(e, 1, 0, new zccFormFieldAddress(e, set, "W3.C1", 0), 0, 3, 0, 0, 1, 0, 0, zpString());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(made.IsTiedToField());
    // No form exists yet for a control made this way in a fresh set, nor does any dialog have to
    // run: the field box and group models are there right after construction.
    EXPECT_NE(made.GetFieldBoxModel(), nullptr);
    EXPECT_NE(made.GetGroupModel(), nullptr);
}

// An evaluator with a position text of its own.
class PositionedEvaluator : public zinExpnEvaluator {
public:
    // Gives a fixed text, so the test can tell this evaluator's answer from an empty one.
    void GetErrorContextText(zpString& out) const override { out.Assign("at the third dialog"); }
};

TEST_F(ValueControlTest, AControlMadeFromValuesTakesItsErrorContextFromAnEvaluator)
{
    zpError e(0);
    zinEditTextControl edit(e, 1, 65535, new zccFormFieldAddress(e, set, "W3.SSN", 0), 0, 3, 0, 10, 1, 0, 0, nullptr,
                            0, zpString());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // No evaluator took part in building this control, so it has no position in the interview to
    // report until one is passed in.
    EXPECT_STREQ(edit.GetErrorContextText().GetText(), "");
    PositionedEvaluator evaluator;
    edit.RefillErrorContextText(evaluator);
    EXPECT_STREQ(edit.GetErrorContextText().GetText(), "at the third dialog");
}

TEST_F(ValueControlTest, ACheckBoxWhoseLocalCannotBeReadFailsToBuild)
{
    // The local three has three elements and the dialog asks for element 4. The check box reads
    // its target while it is being built, so the error already comes out of running to the dialog.
    zpError e = RunToDialog(7);
    EXPECT_EQ(e.GetCode(), 1125);
    EXPECT_NE(Printed(e).find("zinCheckBoxControl::CreateControl"), std::string::npos) << Printed(e);
}

TEST_F(ValueControlTest, TheFIListKeepsItsListsAndStoresATextOnlyWhenThereIsOne)
{
    zpError e = RunToDialog(3);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The two lists need not have the same length: the first has two texts here and the second has
    // one.
    zinFIListControl* list = At<zinFIListControl>(2);
    ASSERT_NE(list, nullptr);
    std::vector<zpString> first, second;
    uint8_t flag = 0;
    list->GetLists(e, first, second, flag);
    EXPECT_EQ(Texts(first), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Texts(second), (std::vector<std::string>{"2"}));
    // The names cross over: the flag comes from the description's setting, 1, while GetSetting
    // gives its number, 3.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(list->GetSetting(), 3);
    // An empty text is not stored, so it does not bring the missing form into being either.
    list->SetString(e, zpString(""));
    EXPECT_FALSE(HasW3());
    list->SetString(e, zpString("hello"));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(Stored("NOTE"), nullptr);
}

// ---- show-only controls and the print button ----

TEST_F(ValueControlTest, ShowOnlyControlsReadTheirDescriptions)
{
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(engine->GetDialogInfo().GetControlCount(), 9);
    zinTextControl* text = At<zinTextControl>(0);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetTextBlock(), nullptr);
    zpString plain;
    text->GetTextBlock()->GetPlainText(e, plain);
    EXPECT_STREQ(plain.GetText(), "Hello");
    zinTextControl* bullet = At<zinTextControl>(1);
    // The checks are joined in one condition so that a null control or block stops the test before
    // the next line reads its unit.
    ASSERT_TRUE(bullet && bullet->GetTextBlock() && bullet->GetTextBlock()->GetContentUnitCount() == 1);
    EXPECT_EQ(bullet->GetTextBlock()->GetContentUnit(0)->GetStyle(), 11u) << "a plain run becomes 11";

    zinExternalContentControl* external = At<zinExternalContentControl>(2);
    ASSERT_NE(external, nullptr);
    EXPECT_STREQ(external->GetThirdText().GetText(), "t");
    // The names are b, a, b with the values 1, 2, 3. The first b takes 1, a takes 2, and the
    // second b is dropped together with its 3.
    EXPECT_EQ(external->GetParameters(), (std::map<std::string, std::string>{{"a", "2"}, {"b", "1"}}))
        << "the first of two equal names wins";
    zinExternalContentControl* twoValues = At<zinExternalContentControl>(3);
    ASSERT_NE(twoValues, nullptr);
    // Names and values are paired by position, so x and y get values and z, which has none, is
    // left out.
    EXPECT_EQ(twoValues->GetParameters().size(), 2u) << "three names, two values";
    EXPECT_STREQ(twoValues->GetThirdText().GetText(), "");

    zinHelpSummaryControl* summary = At<zinHelpSummaryControl>(4);
    ASSERT_TRUE(summary && summary->GetHelpText());
    EXPECT_EQ(summary->GetHelpText()->GetContentUnitCount(), 0) << "plain text gives an empty block";
    EXPECT_STREQ(summary->GetSummaryTitle().GetText(), "Sum");
    EXPECT_STREQ(summary->GetStyleName().GetText(), "st");
    zinOfferGroupControl* offer = At<zinOfferGroupControl>(5);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetOfferNumber(), 12);
    zinSeparatorControl* separator = At<zinSeparatorControl>(6);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->GetNumber(), 3);
    EXPECT_STREQ(separator->GetStyleName().GetText(), "line");
}

TEST_F(ValueControlTest, APrintButtonWithNoFormsCallsItsHandlerWithAnEmptyList)
{
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // This button names copy 1 of W2, and the set has no W2, so its list is empty.
    zinPrintButtonControl* print = At<zinPrintButtonControl>(7);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetClassID(), 1422);
    EXPECT_TRUE(print->GetFormsToPrint().empty());
    zpError pushed = print->Pushed();
    // The push is reported to the process control first and the handler is looked for afterwards,
    // so the answer is recorded even though the push fails.
    EXPECT_EQ(pushed.GetCode(), 103) << "no handler";
    EXPECT_EQ(pcm.answers, (std::vector<std::string>{"Print"})) << "answered first";
    Printer printer;
    print->SetPrintHandler(&printer);
    pushed = print->Pushed();
    EXPECT_TRUE(pushed.IsOK()) << Printed(pushed);
    // An empty list is no reason to skip the handler: it is called once and has to cope with no
    // forms.
    EXPECT_EQ(printer.calls, 1);
    EXPECT_EQ(printer.printed, 0u);
}

TEST_F(ValueControlTest, APrintButtonListsEveryCopyAndAMissingPrintedTemporaryFormStopsThePrint)
{
    fvtest::FormMLWorld::AddForm(set, "W2", 1);
    fvtest::FormMLWorld::AddForm(set, "W2", 2);
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinPrintButtonControl* print = At<zinPrintButtonControl>(8);
    ASSERT_NE(print, nullptr);
    // The button names W2, W4 and W5. The two W2 copies are in the set, and W4 is listed although
    // it does not exist yet, which makes 3. The missing W5 has flags 0 where W4 has 1, and is left
    // out.
    ASSERT_EQ(print->GetFormsToPrint().size(), 3u)
        << "both W-2 copies and the temporary form to come; W5 of type 1 is no temporary form";
    EXPECT_EQ(print->GetFormsToPrint()[0]->GetCopyNumberOf(zctFormID("W2")), 1u);
    EXPECT_EQ(print->GetFormsToPrint()[1]->GetCopyNumberOf(zctFormID("W2")), 2u);
    Printer printer;
    print->SetPrintHandler(&printer);
    zpError pushed = print->Pushed();
    // W4 is still missing when the button is pushed. That fails the whole print before the handler
    // is reached, so the W2 copies are not printed on their own.
    EXPECT_EQ(pushed.GetCode(), 1114) << Printed(pushed);
    EXPECT_EQ(printer.calls, 0) << "nothing printed";

    ASSERT_NE(fvtest::FormMLWorld::AddForm(set, "W4", 0), nullptr);
    // The button was not rebuilt after W4 was added, so the missing form is looked for again at
    // each push.
    pushed = print->Pushed();
    EXPECT_TRUE(pushed.IsOK()) << Printed(pushed);
    EXPECT_EQ(printer.calls, 1);
    EXPECT_EQ(printer.printed, 3u);
}

TEST_F(ValueControlTest, APdfPrintHandlerWritesTheListedFormsIntoAPrivateFile)
{
    zccForm* w2 = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    fvtest::FormMLWorld::Set(w2, 1, 0, fvtest::FormMLWorld::Text(7, "Ingrid"), 1);
    zpError e = RunToDialog(4);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinPrintButtonControl* print = At<zinPrintButtonControl>(7);
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(print->GetFormsToPrint().size(), 1u);
    namespace fs = std::filesystem;
    // The process number in the folder name keeps test runs at the same time out of each other's
    // files.
    const fs::path folder = fs::path(testing::TempDir()) / ("inPdfPrt-" + std::to_string(::getpid()));
    // Removes what an earlier run with the same number may have left, so the handler starts from
    // no folder and the first file is number 1.
    fs::remove_all(folder);
    zinPdfPrintHandler handler(folder.string(), "interview");
    print->SetPrintHandler(&handler);
    zpError pushed = print->Pushed();
    ASSERT_TRUE(pushed.IsOK()) << Printed(pushed);
    // The file name is the given base name, a dash and a number that starts at 1.
    ASSERT_EQ(handler.GetLastPath(), (folder / "interview-1.pdf").string());
    // The W-2's image has one printed page: the run paints it.
    EXPECT_EQ(handler.GetLastPageCount(), 1u);
    const std::string pdf = ReadAll(handler.GetLastPath());
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // that the file begins with the PDF mark.
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    // The file may be read and written by its owner and by nobody else, and the folder below is
    // closed to others as well. The mask leaves out the special bits, which are not of interest
    // here.
    EXPECT_EQ(fs::status(handler.GetLastPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // A second handler is used because the first one already has a last path.
    zinPdfPrintHandler nothing(folder.string(), "none");
    zpError empty(0);
    EXPECT_TRUE(nothing.Print(empty, {}).IsOK());
    EXPECT_TRUE(nothing.GetLastPath().empty()) << "an empty list writes nothing";
    fs::remove_all(folder);
}

TEST_F(ValueControlTest, TopicAndRowListsStoreATopicReferenceAndARowNumber)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zpError e(0);
    const uint16_t rowa = form->GetFieldNumber(e, zctFormID("ROWA"));
    // Row 2 stays empty, so the place in the list and the row number differ: "third" is in row 3
    // but is the second item.
    fvtest::FormMLWorld::Set(form, rowa, 1, fvtest::FormMLWorld::Text(7, "first"), 1);
    fvtest::FormMLWorld::Set(form, rowa, 3, fvtest::FormMLWorld::Text(7, "third"), 1);
    // The topics listed are those below the stage's current item.
    std::vector<zinInterviewItem*> dlg;
    manager->CollectItemsByTopicAddress(e, "Dlg", dlg);
    ASSERT_EQ(dlg.size(), 1u);
    // Must be set before the dialog runs, because the topic list is filled from the children of
    // the current item.
    pcm.stage = dlg[0];
    e = RunToDialog(5);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zinListControl* topics = At<zinListControl>(0);
    ASSERT_NE(topics, nullptr);
    EXPECT_EQ(topics->GetListKind(), 5u);
    // Below Dlg are K1 and K2, and G1 is below K1. One level down gives the first two.
    ASSERT_EQ(topics->GetTopicCount(), 2) << "depth 1 only: the grandchild is left out";
    EXPECT_STREQ(topics->GetTopicAt(1)->GetName().GetText(), "K2");
    // The interview pointed r at Dlg itself before this dialog, and Dlg is not among its own
    // children. That is no selection, and no error either.
    EXPECT_EQ(topics->GetCurrentSelection(e), zinListControlBase::kNoSelection) << "a topic the list does not show";
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    topics->SelectString(e, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(pcm.topicRefWrites, 1) << "stored through the process control";
    EXPECT_EQ(topics->GetCurrentSelection(e), 1);
    // A variable that holds no topic reference fails the read, which the list hands on.
    zpcGenericValue none;
    none.SetShort(e, 0, 1);
    // r is the fourth local the topic declares, and it now holds a plain number in place of a
    // topic reference.
    engine->TopFrame()->SetLocalValue(4, none, 0);
    // A separate error takes the expected failure, so e stays clear for the row list below.
    zpError unset(0);
    EXPECT_EQ(topics->GetCurrentSelection(unset), zinListControlBase::kNoSelection);
    EXPECT_EQ(unset.GetCode(), 1124);
    EXPECT_NE(Printed(unset).find("zinListControlBase::UpdateCurrentSelection"), std::string::npos) << Printed(unset);

    zinPopupControl* rows = At<zinPopupControl>(1);
    ASSERT_NE(rows, nullptr);
    std::vector<zpString> items;
    rows->GetItems(e, items);
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"first", "third"}));
    // The list skips the empty row, so item 1 is "third", and what gets stored is 2 although the
    // text stands in row 3.
    rows->SelectString(e, 1);
    std::unique_ptr<zccValue> stored(rows->GetLocalValue(e));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetData(), 2u) << "the item's index + 1";
    pcm.stage = nullptr;
}

// MakeBulletText is static and works on a text block alone, so this test needs neither the fixture
// nor an engine.
TEST(TextControl, BulletTextRestylesItsUnits)
{
    zpError e(0);
    auto* block = new zhbTextBlock;
    // One unit for each case: three styles with a bullet form of their own, the plain style 0, one
    // that is already 11, and 5, which has no bullet form.
    const uint32_t styles[] = {1, 19, 3, 0, 11, 5};
    for (uint32_t style : styles)
        block->AddContentUnit(e, new zhbTextRun(zpString("t"), style, 1));
    ASSERT_EQ(block->GetContentUnitCount(), 6);
    // The block passed in is given up to the call, and the caller owns the one that comes back.
    std::unique_ptr<zhbTextBlock> made(zinTextControl::MakeBulletText(e, block));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetContentUnitCount(), 6);
    // Position by position, 1 becomes 12, 19 becomes 13, 3 becomes 14 and 0 becomes 11. The last
    // two, 11 and 5, stay as they are.
    const uint32_t expected[] = {12, 13, 14, 11, 11, 5};
    for (uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(made->GetContentUnit(i)->GetStyle(), expected[i]) << i;

    // A block without units comes back as an empty block, not as null.
    std::unique_ptr<zhbTextBlock> empty(zinTextControl::MakeBulletText(e, new zhbTextBlock));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetContentUnitCount(), 0);
}

}  // namespace
