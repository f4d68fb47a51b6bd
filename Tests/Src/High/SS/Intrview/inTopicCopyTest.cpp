// A record topic's dialog over one copy of a multiple-copy form: its field
// controls name the form without a copy number and mean the topic's copy.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/InterviewDialog/ivForm.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/Intrview/inTopicSuite.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// W2 is the form with several copies, and Emp is repeated over its table, so there is one Emp item
// for each copy. Its first edit names W2 without a copy and its second names copy 1 outright.
// Fixed has the same first edit but no repeat, which makes it the case without a copy to fall back
// on.
const char kTemplates[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026CPY" number="6" flags="0"/><strings id="7000"><s></s></strings>
    <interview kind="INTERVIEW" root="Main">
      <topic name="Main"><child name="Emp"/><child name="Fixed"/></topic>
      <topic name="Emp" parent="Main"><handles form="W2" fields="SSN"/><repeat>table of {W2}</repeat><body>
        dialog "E" title lit 2 "Employee" { edit label "SSN" target field {W2}.SSN, edit label "Other" target field {W2 copy const 1}.NAME }
        done 0</body></topic>
      <topic name="Fixed" parent="Main"><body>
        dialog "F" title lit 2 "Fixed" { edit label "SSN" target field {W2}.SSN }
        done 0</body></topic>
      <multiCopy form="W2" topics="Emp"/>
    </interview>
  </home>
  <home group="2">
    <form id="18000" form="W3" set="S2026CPY" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>
  <home group="3">
    <form id="18000" form="W2" set="S2026CPY" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="SSN" kind="7"/><field id="NAME" kind="7"/></fields>
  </home>
</template>)";

std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// Every test starts with three copies of W2 whose SSNs differ, so a value read from or stored in
// the wrong copy shows up at once.
class TopicCopyTest : public intest::TopicProcessSuite {
protected:
    static void SetUpTestSuite() { StartTopicWorld({kTemplates}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026CPY");
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            copies.push_back(fvtest::FormMLWorld::AddForm(set, "W2", copy));
            // The copy number stands at both ends: copy 2 gets "2" + "00-00-000" + "2", which is
            // "200-00-0002". The tests compare with these exact texts.
            const std::string ssn = std::to_string(copy) + "00-00-000" + std::to_string(copy);
            zpError e(0);
            const uint16_t number = copies.back()->GetFieldNumber(e, zctFormID("SSN"));
            fvtest::FormMLWorld::Set(copies.back(), number, 0, fvtest::FormMLWorld::Text(7, ssn.c_str()));
        }
        // Comes after the forms are added, because the manager makes its items from the set and
        // Emp needs one for each copy.
        StartProcess();
    }
    void TearDown() override
    {
        TopicProcessSuite::TearDown();
        copies.clear();
    }
    // The topic's item on the given copy of W2 (any item for a topic without one).
    zinInterviewItem* Item(const char* topic, uint32_t copy)
    {
        zpError e(0);
        std::vector<zinInterviewItem*> items;
        manager->CollectItemsByTopicAddress(e, topic, items);
        for (zinInterviewItem* item : items) {
            const zccFormAddress* context = item->GetContextAddress();
            if (copy == 0 || (context != nullptr && context->GetCopyNumberOf(zctFormID("W2")) == copy))
                return item;
        }
        return nullptr;
    }
    // Counts controls from 0. The result is null without a dialog, past the last control, or for a
    // control that is no text edit, so callers assert it before use.
    zinTextEditBase* Edit(uint16_t at)
    {
        zinDialogInfo* dialog = pcm->CurrentDialog();
        return dialog != nullptr && at < dialog->GetControlCount()
                   ? dynamic_cast<zinTextEditBase*>(dialog->GetControlAt(at))
                   : nullptr;
    }
    static uint32_t CopyOf(const zinControlBase& control)
    {
        zctFormID id;
        // Starts at 99 so that an untouched value is not taken for 0, which is what an address
        // without a copy number gives. The control must have a field address.
        uint32_t copy = 99;
        control.GetFieldAddress()->GetFormID(id, copy);
        return copy;
    }
    // Reads the value straight from the form and not through the dialog, so a store is checked
    // independently. The copy counts from 1 and must be one of the three added in SetUp. A field
    // without a value gives "", as NAME does, which no test fills.
    std::string Stored(uint16_t copy, const char* field)
    {
        zpError e(0);
        zccForm* form = copies[copy - 1];
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        // The values stay locked until the text has been copied out, since the value pointer is
        // read in between.
        form->LockValues(e);
        zccFormValue* value = form->GetValue(e, number, 0, false);
        zpString text;
        if (value != nullptr)
            value->GetText(e, form, text, 1);
        form->UnlockValues();
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return text.GetText();
    }
    // The Interview dialog's edit text that shows the field.
    static Interview::Control* Shown(Interview::Dialog& dialog, const char* field)
    {
        std::vector<Interview::Control*> controls;
        dialog.GetControls(controls);
        for (Interview::Control* control : controls) {
            Interview::FormFieldContext context;
            control->GetFormFieldContext(context);
            // Matching the field is not enough: a control of another type may report the same one,
            // and the tests read and set text through what is returned.
            if (context.fieldId == field && dynamic_cast<Interview::TextValue*>(control) != nullptr)
                return control;
        }
        return nullptr;
    }

    // Index 0 is copy 1. The vector does not own the forms, so clearing it deletes none.
    std::vector<zccValueForm*> copies;
};

TEST_F(TopicCopyTest, ACopylessFieldOfTheTopicsFormIsTheTopicsCopy)
{
    // Copy 2 is used because it is neither the first nor the last, so a fallback to either end
    // would be noticed.
    StartAt(Item("Emp", 2), "E");
    zinTextEditBase* ssn = Edit(0);
    ASSERT_NE(ssn, nullptr);
    EXPECT_EQ(CopyOf(*ssn), 2u) << ssn->GetFieldAddress()->GetText().GetText();
    zinTextEditBase* name = Edit(1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(CopyOf(*name), 1u) << "a copy the dialog names stays as it is";
    const zccFormFieldAddress* start = pcm->CurrentDialog()->GetStartField();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetCopyNumberOf(zctFormID("W2")), 2u) << "without a start pair, the item's form";
    EXPECT_TRUE(start->GetFieldID().IsBlank()) << "and no field in particular";

    zpError e(0);
    zpString text;
    ssn->LoadValue(e, text);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_STREQ(text.GetText(), "200-00-0002");
    ASSERT_TRUE(ssn->SetEnteredText(zpString("987-65-4321")).IsOK());
    EXPECT_EQ(ssn->ValidateAndStoreValue(e, 0), 0);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The new SSN must land in copy 2 alone. Copies 1 and 3 keep their first values, and the
    // highest number stays 3, so the field without a copy number did not add a form either.
    EXPECT_EQ(Stored(2, "SSN"), "987-65-4321");
    EXPECT_EQ(Stored(1, "SSN"), "100-00-0001");
    EXPECT_EQ(Stored(3, "SSN"), "300-00-0003");
    EXPECT_EQ(set->GetHighestCopyNumber(zctFormID("W2")), 3) << "no copy made";
}

TEST_F(TopicCopyTest, TheInterviewDialogReadsAndStoresTheTopicsCopyAndAddsNone)
{
    StartAt(Item("Emp", 2), "E");
    zpError e(0);
    Interview::Dialog* dialog = pcm->GetInterviewDialog(e);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(dialog, nullptr);
    // Checked before any value is read or set, so that a copy added while the dialog is built is
    // not mistaken for one added by the store further down.
    EXPECT_EQ(set->GetHighestCopyNumber(zctFormID("W2")), 3) << "building the dialog adds no copy";
    Interview::Control* ssn = Shown(*dialog, "SSN");
    ASSERT_NE(ssn, nullptr);
    Interview::FormFieldContext context;
    ssn->GetFormFieldContext(context);
    EXPECT_EQ(context.formCopyNumber, 2);
    EXPECT_EQ(dialog->GetTextValue(ssn->GetComputedId()), "200-00-0002");
    // The dialog is addressed by the control's computed ID, and the result is then read from the
    // form itself to show that the text went past the dialog into copy 2.
    EXPECT_TRUE(dialog->SetTextValue(ssn->GetComputedId(), "111-22-3333"));
    EXPECT_EQ(Stored(2, "SSN"), "111-22-3333");
    EXPECT_EQ(Stored(1, "SSN"), "100-00-0001");
    EXPECT_EQ(set->GetHighestCopyNumber(zctFormID("W2")), 3);
    EXPECT_NE(dialog->GetDialogXml().find("111-22-3333"), std::string::npos) << "the XML shows the copy's value";
}

// The counterpart of the first test: the same edit on {W2}.SSN, but in a topic that is not
// repeated over W2. No copy is filled in, and the address reports 0.
TEST_F(TopicCopyTest, OutsideARecordTopicTheAddressKeepsNoCopyNumber)
{
    StartAt(Item("Fixed", 0), "F");
    zinTextEditBase* ssn = Edit(0);
    ASSERT_NE(ssn, nullptr);
    EXPECT_EQ(CopyOf(*ssn), 0u);
    EXPECT_EQ(Stored(2, "NAME"), "");
}

}  // namespace
