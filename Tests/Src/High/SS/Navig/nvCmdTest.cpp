// The field and form commands of a classic form view: copies, supporting
// details, the select-line dialog, the next error and removing a form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Navig/nvEdItm.h"
#include "Src/High/SS/Navig/nvErrAlC.h"
#include "Src/High/SS/Navig/nvFLoc.h"
#include "Src/High/SS/Navig/nvRemove.h"
#include "Src/High/SS/Navig/nvSelFld.h"
#include "Src/High/SS/Navig/nvViewTg.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Tests/Src/High/SS/Navig/nvCmdWorld.h"

namespace {

using namespace tftest;
using nvtest::Command;
using nvtest::Update;

// Commands go straight to a target and their effect is read from document_.shown. ShowingDocument
// only records each ShowForm call, so the view a command came from keeps its form.
class FormCommandTest : public nvtest::CommandWorld {
protected:
    ztfClassicFormView* View(zccForm* form) { return Make(frame_, form, true, 10001, &document_); }
    // Reads from the live window, so it has to be called while the alert is open, inside a
    // ScriptModal callback.
    static std::string AlertText(HWND alert) { return fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertMessageId)); }
};

TEST_F(FormCommandTest, CopiesStepInCopyOrderAndWrapAround)
{
    zccValueForm* one = Top("C", 1);
    zccValueForm* two = Top("C", 2);
    zccValueForm* three = Top("C", 3);
    ztfClassicFormView* view = View(three);
    ASSERT_NE(view, nullptr);
    znvFastAccessMultipleCopyForm copies(view, nullptr);
    EXPECT_TRUE(Update(copies, knvCmdNextCopy).enabled);
    // The view stands on copy 3, the last one, so the next copy wraps round to copy 1.
    Command(copies, knvCmdNextCopy);
    ASSERT_EQ(document_.shown.size(), 1u);
    EXPECT_EQ(document_.shown[0].form, static_cast<zccForm*>(one));
    EXPECT_EQ(document_.shown[0].field, 0);
    ztfClassicFormView* fromOne = View(one);
    znvFastAccessMultipleCopyForm back(fromOne, nullptr);
    Command(back, knvCmdPreviousCopy);
    ASSERT_EQ(document_.shown.size(), 2u);
    EXPECT_EQ(document_.shown[1].form, static_cast<zccForm*>(three));
    // Nothing was really opened by the step before, so this target still stands on copy 1 and the
    // next copy is 2, not 1 again.
    Command(back, knvCmdNextCopy);
    EXPECT_EQ(document_.shown.back().form, static_cast<zccForm*>(two));
    EXPECT_EQ(znvFastAccessMultipleCopyForm::CopiesOf(two).size(), 3u);
    // A form of another template is no copy of these.
    EXPECT_EQ(znvFastAccessMultipleCopyForm::CopiesOf(form_).size(), 1u);
}

TEST_F(FormCommandTest, ASingleCopyOfAManyCopyFormCanOnlyBeChosen)
{
    ztfClassicFormView* view = View(Top("C", 1));
    znvFastAccessMultipleCopyForm copies(view, nullptr);
    // Stepping needs a second existing copy, whereas choosing is offered as soon as the template
    // allows several.
    EXPECT_FALSE(Update(copies, knvCmdNextCopy).enabled);
    EXPECT_FALSE(Update(copies, knvCmdPreviousCopy).enabled);
    EXPECT_TRUE(Update(copies, knvCmdChooseCopy).enabled);
    // A command that arrives although it is disabled must do nothing.
    Command(copies, knvCmdNextCopy);
    EXPECT_TRUE(document_.shown.empty());
}

TEST_F(FormCommandTest, SupportingDetailsOpenOrStayAndRemovalNeedsARemover)
{
    zccForm* child = Itemize(1);
    ASSERT_NE(child, nullptr);
    parent_->SetCurrentField(1, 0);
    zfmEditItemization edit(parent_, &document_);
    // The second number is the running total after each pass. Opening brings it to 1; cancelling
    // and removing show no form, so it stays there.
    struct Case {
        int button;
        size_t shown;
    } cases[] = {{knvOpenDetailsId, 1}, {IDCANCEL, 1}, {knvRemoveDetailsId, 1}};
    for (const Case& c : cases) {
        // The script is set before the command is sent, because Command returns only after the
        // modal dialog has been closed.
        harness_->ScriptModal([&](HWND dialog) {
            EXPECT_EQ(fvplatform::Harness::Text(dialog), "Supporting Details");
            harness_->ClickItem(dialog, c.button);
        });
        Command(edit, knvCmdEditItemization);
        EXPECT_EQ(document_.shown.size(), c.shown) << c.button;
    }
    EXPECT_EQ(document_.shown[0].form, child);
    // No "zfmRemoveForm" target: the details stay.
    EXPECT_EQ(parent_->GetChildCount(), 1);
    EXPECT_FALSE(edit.RemoveItemization(child));
    // A field without details asks nothing.
    parent_->SetCurrentField(2, 0);
    Command(edit, knvCmdEditItemization);
    // One dialog for each of the three cases; the field without details added none.
    EXPECT_EQ(harness_->ModalLoopsSeen(), 3);
}

TEST_F(FormCommandTest, TheHostedViewsItemizationTargetWorksOnTheViewsForm)
{
    zccForm* child = Itemize(1);
    ASSERT_NE(child, nullptr);
    parent_->SetCurrentField(1, 0);
    // The document has no entity: only the form given to the target can be meant.
    std::unique_ptr<zafCommandTarget> edit(znvMakeEditItemization(nullptr, &document_, parent_));
    ASSERT_NE(edit, nullptr);
    harness_->ScriptModal([&](HWND dialog) { harness_->ClickItem(dialog, knvOpenDetailsId); });
    Command(*edit, knvCmdEditItemization);
    ASSERT_EQ(document_.shown.size(), 1u);
    EXPECT_EQ(document_.shown[0].form, child);
}

TEST_F(FormCommandTest, TheSelectLineDialogListsEachFieldOnceAndGoesToTheChosenLine)
{
    ztfClassicFormView* view = View(form_);
    ASSERT_NE(view, nullptr);
    // Makes kC the current field, which the dialog is then expected to preselect.
    ASSERT_TRUE(Go(view, kC).IsOK());
    zfmCmdSelectField select(view);
    std::vector<std::string> items;
    int preselected = -1;
    harness_->ScriptModal([&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, knvSelectFieldListId);
        items = fvplatform::Harness::Items(list);
        preselected = fvplatform::Harness::Selection(list);
        // A double-click on the first line is "&Go To Line".
        harness_->SelectItem(list, 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(knvSelectFieldListId, LBN_DBLCLK), LPARAM(list));
    });
    Command(select, knvCmdSelectField);
    std::vector<uint16_t> fields;
    for (const std::string& item : items) {
        uint16_t field = 0, index = 0;
        ASSERT_TRUE(zfmSelectFieldDlg::ParseItem(item.c_str(), field, index)) << item;
        fields.push_back(field);
    }
    // The table fields come once each, at their first row.
    EXPECT_EQ(fields, (std::vector<uint16_t>{kA, kB, kC, kDesc, kAmt}));
    // A list without a selection would give -1, so this check has to come before the value is used
    // as an index.
    ASSERT_GE(preselected, 0);
    EXPECT_EQ(fields[size_t(preselected)], kC);
    EXPECT_EQ(CurrentField(view), kA);
    // The command must not hold on to its dialog once that is closed.
    EXPECT_EQ(select.GetDialog(), nullptr);
}

TEST_F(FormCommandTest, SelectLineItemsCarryTheirFieldAndIndexBehindATab)
{
    // The name and a blank come first, then the tab, field:index, the second name with its blanks
    // kept, and the index in brackets.
    const std::string item = zfmSelectFieldDlg::FormatItem("Wages", 12, 3, "WAGES   ");
    EXPECT_EQ(item, "Wages \t12:3 WAGES   [3]");
    const std::string longName(600, 'n');
    // Behind the 600 characters come a blank, the tab, 1:0, a blank, A and [0], 10 characters in
    // all. The name is not cut to a fixed size.
    EXPECT_EQ(zfmSelectFieldDlg::FormatItem(longName.c_str(), 1, 0, "A").size(), longName.size() + 10);
    // Parsing needs a tab and a colon behind it. Missing digits read as 0 and characters after a
    // number are ignored, so x:9z behind a tab gives field 0 and index 9.
    struct Case {
        const char* text;
        bool parsed;
        uint16_t field, index;
    } cases[] = {
        {"Wages \t12:3 WAGES[3]", true, 12, 3}, {"No tab 12:3", false, 0, 0}, {"Tab\t12 no colon", false, 0, 0},
        {"\t7:", true, 7, 0},                   {"\tx:9z", true, 0, 9},
    };
    for (const Case& c : cases) {
        uint16_t field = 0, index = 0;
        EXPECT_EQ(zfmSelectFieldDlg::ParseItem(c.text, field, index), c.parsed) << c.text;
        EXPECT_EQ(field, c.field) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    // Without an active form set the command has no lines to offer.
    zfmCmdSelectField select(nullptr);
    EXPECT_FALSE(Update(select, knvCmdSelectField).enabled);
}

TEST_F(FormCommandTest, NoFurtherErrorSaysSoAndTheFieldStays)
{
    ztfClassicFormView* view = View(form_);
    ASSERT_TRUE(Go(view, kB).IsOK());
    zfmCmdNextErrorField next(view);
    // The command stays enabled even with no error left; it answers with a message rather than by
    // greying out.
    EXPECT_TRUE(Update(next, knvCmdNextErrorField).enabled);
    std::string text;
    harness_->ScriptModal([&](HWND alert) {
        text = AlertText(alert);
        harness_->ClickItem(alert, IDOK);
    });
    Command(next, knvCmdNextErrorField);
    EXPECT_EQ(text, "No Missing or Incomplete Items...");
    EXPECT_EQ(CurrentField(view), kB);
}

TEST_F(FormCommandTest, TheRemoveItemNamesTheActiveViewsFormWithItsAmpersandsDoubled)
{
    zfmRemoveForm remove(&document_);
    nvtest::Probe none = Update(remove, knvCmdRemoveForm);
    // With no active view the text ends after the blank, and the item is off.
    EXPECT_EQ(none.text, "&Remove ");
    EXPECT_FALSE(none.enabled);
    ztfClassicFormView* view = View(form_);
    view->MakeActiveFormView();
    zpError e(kNoError);
    zpString title;
    form_->GetFullTitle(e, title, true, true);
    nvtest::Probe active = Update(remove, knvCmdRemoveForm);
    EXPECT_TRUE(active.enabled);
    // A single ampersand in menu text marks the shortcut letter, so those in a title must be
    // doubled to show. The title's text may be null, which counts as empty here.
    EXPECT_EQ(active.text, "&Remove " + znvEscape(title.GetText() ? title.GetText() : ""));
    document_.SetActiveFormView(nullptr);
}

TEST_F(FormCommandTest, AFormWithOnlyItemizationsIsRemovedAfterThePlainQuestion)
{
    zccForm* child = Itemize(1);
    ASSERT_NE(child, nullptr);
    zfmRemoveForm remove(&document_);
    HWND focused = nullptr;
    HWND no = nullptr;
    std::string title;
    // "&No" is the default: Escape, or Enter, leaves the form.
    harness_->ScriptModal([&](HWND dialog) {
        title = fvplatform::Harness::Text(dialog);
        // Read while the dialog is open, since the focus moves on once it closes.
        focused = ::GetFocus();
        no = ::GetDlgItem(dialog, IDNO);
        harness_->ClickItem(dialog, IDNO);
    });
    EXPECT_FALSE(remove.RemoveForm(parent_, true, std::string()));
    EXPECT_EQ(title, "Remove this Form?");
    EXPECT_EQ(focused, no);
    EXPECT_EQ(parent_->GetChildCount(), 1);
    harness_->ScriptModal([&](HWND dialog) { harness_->ClickItem(dialog, IDYES); });
    EXPECT_TRUE(remove.RemoveForm(parent_, true, std::string()));
    // Each of the two calls asked exactly once, so the itemization under the form led to no
    // question of its own.
    EXPECT_EQ(harness_->ModalLoopsSeen(), 2);
}

// The dependents dialog lists the form, then its sub-forms in the form
// iterator's order (form id, then copy), not in the order they were made.
TEST_F(FormCommandTest, TheDependentsTreeListsSubFormsInTheIteratorsOrder)
{
    // Made in the reverse of the expected order, so a list in creation order would fail the
    // comparison below.
    zccForm* second = Itemize(2);  // ITEMI, made first
    zccForm* first = Itemize(1);   // ITEM
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    // A lead sub-form cannot go quietly: the parent asks with its dependents.
    first->OrStateFlags(zccFormBase::kLeadFormFlag);
    zfmRemoveForm remove(&document_);
    std::vector<zccForm*> listed;
    harness_->ScriptModal([&](HWND dialog) {
        CWnd* window = CWnd::FromHandle(dialog);
        // If another dialog came up, the cast gives null and the list stays empty. The click on
        // Cancel below still ends the modal loop, and the test fails at the comparison instead of
        // hanging.
        auto* kids = dynamic_cast<zfmKidDialog*>(window);
        if (kids != nullptr) {
            zafTreeControl& tree = kids->GetTree();
            HTREEITEM root = tree.GetRootItem();
            if (root != nullptr) {
                // Each tree item carries its form as item data. The root is the form to be removed
                // and its direct children are the sub-forms.
                listed.push_back(reinterpret_cast<zccForm*>(tree.GetItemData(root)));
                for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
                    listed.push_back(reinterpret_cast<zccForm*>(tree.GetItemData(child)));
            }
        }
        harness_->ClickItem(dialog, IDCANCEL);
    });
    EXPECT_FALSE(remove.RemoveForm(parent_, true, std::string()));
    EXPECT_EQ(listed, (std::vector<zccForm*>{parent_, first, second}));
}

TEST_F(FormCommandTest, RemovingAnItemizationTellsItsParentsViews)
{
    zccForm* child = Itemize(2);
    ASSERT_NE(child, nullptr);
    zfmRemoveForm remove(&document_);
    // Drops what the frame saw while the forms were being made, so the count below covers the
    // removal alone.
    frame_->seen.clear();
    EXPECT_TRUE(remove.RemoveForm(child, false, std::string()));
    EXPECT_EQ(frame_->Count(2125), 1);
    EXPECT_EQ(parent_->GetChildCount(), 0);
    // With false as the second argument the form goes without a question.
    EXPECT_EQ(harness_->ModalLoopsSeen(), 0);
}

TEST_F(FormCommandTest, TheErrorListContextAnswersTheFormOfTheActiveFormView)
{
    znvErrorListAlertContext context;
    EXPECT_EQ(context.GetActiveForm(&document_), nullptr);
    ztfClassicFormView* view = View(form_);
    view->MakeActiveFormView();
    EXPECT_EQ(context.GetActiveForm(&document_), form_);
    // The application has a current document with an active view at this point, yet a null
    // argument does not fall back to it.
    EXPECT_EQ(context.GetActiveForm(nullptr), nullptr);
    document_.SetActiveFormView(nullptr);
    // The answer is looked up on every call: once the document has no active view, the form given
    // before is not returned again.
    EXPECT_EQ(context.GetActiveForm(&document_), nullptr);
}

} // namespace
