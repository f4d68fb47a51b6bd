// What a dialog description answers its front end: button titles, the start field and its form,
// the current item's topic number and the help questions of the fields it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

using intest::Printed;

// Main, Dlg and Kid form a chain of parents for the item number test. Their bodies hold no dialog
// because these tests fill in a dialog description by hand. The formSet number 6 and the form's
// setNumber 6 must stay equal, and the W3 fields EIN and NAME are the ones that Field() addresses.
const char kTemplate[] = R"(<template byteOrder="0"><home group="1">
  <formSet id="18500" set="S2026DLG" number="6" flags="0"/><strings id="7000"><s></s></strings>
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><child name="Kid"/><body>done 0</body></topic>
    <topic name="Kid" parent="Dlg"><body>done 0</body></topic>
  </interview></home>
  <home group="2">
    <form id="18000" form="W3" set="S2026DLG" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/><field id="NAME" kind="7"/></fields>
  </home></template>)";

// Stands in for the provider of field questions: it records which fields it was asked about and
// gives the same two questions whatever they are.
class HelpSource : public zinFieldHelpSource {
public:
    // The two vectors run in parallel, so formIDs[i] belongs with fieldIDs[i] and both need the
    // same length; W3 and EIN are recorded as "W3.EIN". Clearing first leaves only the latest
    // request in asked.
    zhbFAQList* GetFieldQuestions(zpError& rError, const std::vector<zctFormID>& formIDs,
                                  const std::vector<zctFormID>& fieldIDs) override
    {
        asked.clear();
        for (size_t i = 0; i < formIDs.size(); ++i) {
            char form[9], field[9];
            formIDs[i].GetText(form);
            fieldIDs[i].GetText(field);
            asked.push_back(std::string(form) + "." + field);
        }
        auto* list = new zhbFAQList;
        // This question deliberately equals the one the dialog holds in the help test, so that
        // joining the lists has a duplicate to drop.
        list->AddFAQ(rError, zpString("Own?"), zpString("Yes."));
        list->AddFAQ(rError, zpString("Field?"), zpString("An answer."));
        return list;
    }
    std::vector<std::string> asked;
};

// Answers two of the dialog's queries from public fields, so a test can change the owner's reply
// between two calls on the same dialog.
class FlaggedPCM : public intest::DialogPCM {
public:
    uint16_t GetFormCreationFlag() const override { return creation; }
    zinFieldHelpSource* GetFieldHelpSource() const override { return help; }
    // With 0 the start field's form may not be created; the start field test sets 1 to permit it.
    uint16_t creation = 0;
    // Null means there is no help source. The pointer is borrowed: the test keeps the source as a
    // local object and nothing here deletes it.
    zinFieldHelpSource* help = nullptr;
};

class DialogInfoTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(kTemplate); }
    void SetUp() override
    {
        StartEngine("S2026DLG");
        dialog.SetOwner(&owner);
    }
    // Turns text such as "W3.EIN" into an address within the fixture's set. A failed parse is
    // reported by EXPECT, since a function returning a value can't use ASSERT.
    zccFormFieldAddress Field(const char* text)
    {
        zpError e(0);
        zccFormFieldAddress address(e, set, text, 1);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return address;
    }
    // Gives the first item collected for the topic, or null when there is none, which callers must
    // check.
    zinInterviewItem* Item(const char* topic)
    {
        zpError e(0);
        std::vector<zinInterviewItem*> items;
        manager->CollectItemsByTopicAddress(e, topic, items);
        return items.empty() ? nullptr : items[0];
    }
    // Lists the question texts in order. A null list gives an empty vector, and a question without
    // a block gives an empty string, so its position is still visible.
    static std::vector<std::string> Questions(zhbFAQList* list)
    {
        std::vector<std::string> out;
        for (uint16_t i = 0; list && i < list->GetCount(); ++i) {
            zpString question;
            zpError e(0);
            if (zhbTextBlock* block = list->GetFAQ(i)->GetQuestion()->GetBlock())
                block->GetPlainText(e, question);
            std::string text = question.GetText();
            // Line ends and spaces are trimmed from the end so that comparisons don't depend on
            // how a block closes its last paragraph.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
                text.pop_back();
            out.push_back(text);
        }
        return out;
    }

    // Declared before dialog because dialog keeps a pointer to it: members are destroyed in
    // reverse order, so the owner outlives the dialog.
    FlaggedPCM owner;
    zinDialogInfo dialog;
};

TEST_F(DialogInfoTest, ButtonTitlesAreNewTextsForTheCaller)
{
    zpError e(0);
    // Pairs each title method with its expected text, so a new button needs only another row.
    const struct {
        zpString* (zinDialogInfo::*make)(zpError&) const;
        const char* text;
    } cases[] = {{&zinDialogInfo::MakeBackTitle, "Back"},
                 {&zinDialogInfo::MakeSkipReviewTitle, "Skip the rest of this review"},
                 {&zinDialogInfo::MakePrintTitle, "Print"},
                 {&zinDialogInfo::MakeDownloadStateTitle, "Download State"}};
    for (const auto& c : cases) {
        // The unique_ptr takes over the new string. The parentheses around dialog.*c.make are
        // required, since a call binds more tightly than the member pointer operator.
        std::unique_ptr<zpString> title((dialog.*c.make)(e));
        ASSERT_NE(title, nullptr) << c.text;
        EXPECT_STREQ(title->GetText(), c.text);
    }
    // An error object built with a nonzero code starts out as failed, unlike the zero used for e.
    zpError failed(7);
    EXPECT_EQ(dialog.MakeBackTitle(failed), nullptr) << "nothing while an error is pending";
}

TEST_F(DialogInfoTest, TheStartFieldNamesItsFieldAndMakesItsFormOnlyWhenAllowed)
{
    zctFormID field("X");
    // Starts at 9 so that the later check for 0 proves the call wrote the index.
    uint16_t index = 9;
    EXPECT_FALSE(dialog.GetStartFieldId(field, index));
    zpError e(0);
    // The created argument is optional; null is accepted here.
    EXPECT_EQ(dialog.GetStartFieldForm(e, nullptr), nullptr);

    const zccFormFieldAddress ein = Field("W3.EIN");
    dialog.SetStartField(e, &ein, 0);
    ASSERT_TRUE(dialog.GetStartFieldId(field, index));
    EXPECT_EQ(field, zctFormID("EIN"));
    EXPECT_EQ(index, 0);

    uint16_t created = 9;
    // With creation still 0 the form is neither made nor recorded, and created goes from 9 to 0
    // even though the call returns null.
    EXPECT_EQ(dialog.GetStartFieldForm(e, &created), nullptr) << "the interview may not make it";
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(owner.created.empty());
    // From here the first call makes the form and reports 1, while the next returns the same
    // pointer and reports 0.
    owner.creation = 1;
    zccForm* form = dialog.GetStartFieldForm(e, &created);
    ASSERT_NE(form, nullptr) << Printed(e);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(owner.created.size(), 1u) << "recorded as made by the interview";
    EXPECT_EQ(dialog.GetStartFieldForm(e, &created), form);
    EXPECT_EQ(created, 0) << "found the second time";

    EXPECT_TRUE(e.IsOK()) << Printed(e);
}

TEST_F(DialogInfoTest, TheItemNumberComesFromTheNearestItemThatHasOne)
{
    EXPECT_EQ(dialog.GetCurrentItemNumber(), 0) << "no current item";
    zinInterviewItem* kid = Item("Kid");
    zinInterviewItem* parent = Item("Dlg");
    ASSERT_TRUE(kid && parent);
    // The owner's stage is what the dialog takes as the current item.
    owner.stage = kid;
    kid->SetDialogNumber(zinInterviewItem::kNone);
    parent->SetDialogNumber(5);
    // Kid has no number, so the search moves up to its parent Dlg and finds 5.
    EXPECT_EQ(dialog.GetCurrentItemNumber(), 5);
    kid->SetDialogNumber(3);
    // The item's own number wins: 3 is returned although the parent still holds 5.
    EXPECT_EQ(dialog.GetCurrentItemNumber(), 3);
    kid->SetDialogNumber(zinInterviewItem::kNone);
    parent->SetDialogNumber(zinInterviewItem::kNone);
    EXPECT_EQ(dialog.GetCurrentItemNumber(), 0) << "the top items get 0 when the tree is built";
}

TEST_F(DialogInfoTest, HelpQuestionsJoinTheDialogsOwnWithThoseOfItsFields)
{
    zpError e(0);
    auto* own = new zhbFAQList;
    own->AddFAQ(e, zpString("Own?"), zpString("Yes."));
    dialog.SetFAQList(own);
    const zccFormFieldAddress ein = Field("W3.EIN");
    const zccFormFieldAddress name = Field("W3.NAME");
    dialog.SetStartField(e, &ein, 0);
    // A grid's child bound to the start field, and a control bound to another field.
    auto* grid = new zinGridControl;
    auto* inGrid = new zinSpacerControl;
    // The start field has the same address, so EIN is reachable in two ways while NAME is bound to
    // one control only.
    inGrid->SetFieldAddress(e, ein);
    grid->AddControl(e, inGrid);
    dialog.AddToParent(e, grid, nullptr);
    auto* other = new zinSpacerControl;
    other->SetFieldAddress(e, name);
    dialog.AddToParent(e, other, nullptr);
    ASSERT_TRUE(e.IsOK()) << Printed(e);

    // The owner's help is still null at this point, so the result holds just the dialog's own
    // question.
    std::unique_ptr<zhbFAQList> alone(dialog.CollectHelpQuestions(e, false));
    EXPECT_EQ(Questions(alone.get()), std::vector<std::string>{"Own?"}) << "no help source";

    HelpSource source;
    owner.help = &source;
    // Passing true keeps the result to the dialog's own questions: the source is now set, yet
    // asked stays empty.
    std::unique_ptr<zhbFAQList> ownOnly(dialog.CollectHelpQuestions(e, true));
    EXPECT_EQ(Questions(ownOnly.get()), std::vector<std::string>{"Own?"});
    EXPECT_TRUE(source.asked.empty());

    // Joins one own question with the two from the source; the second "Own?" is dropped, leaving
    // two in the order own first, then fields.
    std::unique_ptr<zhbFAQList> all(dialog.CollectHelpQuestions(e, false));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(source.asked, (std::vector<std::string>{"W3.EIN", "W3.NAME"}))
        << "the start field is asked once, through the grid's control";
    EXPECT_EQ(Questions(all.get()), (std::vector<std::string>{"Own?", "Field?"})) << "a question held is not repeated";
}

} // namespace
