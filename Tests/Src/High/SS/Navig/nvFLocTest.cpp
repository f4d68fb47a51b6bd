// The form locator that asks: page templates, the wizard's pages scripted
// through the harness, and the one-pass insertion of its texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/High/SS/FormDisp/fdUIView.h"
#include "Src/High/SS/Navig/nvFLoc.h"
#include "Src/High/SS/Navig/nvMCopyPg.h"
#include "Src/High/SS/Navig/nvRemove.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/nvFLWiz.h"
#include "Src/Win/TF/BrevmarkLib/tkFLoc.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

// GetText may return null, and building a std::string from a null pointer is undefined, so null
// becomes an empty string.
std::string Text(const zpString& text) { return text.GetText() ? text.GetText() : ""; }

const char kFields[] = R"(<fields id="1900"><field id="NAME" kind="7"/><field id="AMT" kind="10"/></fields>)";

// A locator that counts its wizards.
class CountingLocator : public taxKernelFormLocator {
public:
    // Counts first and then runs the real wizard, so the tests can tell an answer found without
    // asking from one the user gave.
    uint16_t RunWizard(zpError& rError) override
    {
        ++runs;
        return taxKernelFormLocator::RunWizard(rError);
    }
    int runs = 0;
};

class AskingLocatorTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // Each template sets up one case: M takes its name from a field, M3 allows three copies,
        // NC is used as the form that makes no new copies, and SUB refers to M and so needs a copy
        // of it first. X1 and X2 share the display name "Pair" and end up in one view with two
        // form types.
        std::string xml = fvtest::FormSetXml("V", 1,
                                          {{"M", 2, fvtest::Display("Multi", "1") + kFields, "flags=\"8\" idField=\"NAME\""},
                                           {"M3", 2, fvtest::Display("Three", "2") + kFields, "maxCopies=\"3\""},
                                           {"NC", 2, fvtest::Display("Fixed", "3") + kFields, "flags=\"1024\""},
                                           {"SUB", 4, fvtest::Display("Sub", "4") + kFields, "string11=\"M\""},
                                           {"X1", 1, fvtest::Display("Pair", "5") + kFields},
                                           {"X2", 1, fvtest::Display("Pair", "5") + kFields}});
        Write("v.tpl", xml);
        Open("V");
        app_ = std::make_unique<tftest::QueueApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
    }
    void TearDown() override
    {
        // Torn down in the reverse order of SetUp: the harness goes while the application still
        // exists, and the base world goes last.
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Locates copy 0 of a template: the locator asks which copy.
    void Locate(zfdFormLocator& locator, const char* id)
    {
        zpError e(kNoError);
        locator.LocateForm(e, mSet.get(), Tmpl(id), nullptr, 0);
        // In a helper a failed ASSERT returns from the helper alone; the calling test carries on
        // after it.
        ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    }
    static HWND Sheet(znvFormLocator& locator) { return locator.GetRunningWizard()->m_hWnd; }
    static HWND Page(znvFormLocator& locator)
    {
        CPropertyPage* page = locator.GetRunningWizard()->GetActivePage();
        return page ? page->m_hWnd : nullptr;
    }
    // Looks in the page that is active at the moment of the call, so the same id finds another
    // control after Next. As the tests use them, 1001 and 1003 choose an existing or a new copy,
    // 1005 is the list, 1006 the name, 1007 the count text and 1009 removes a link.
    static HWND Item(znvFormLocator& locator, int id) { return ::GetDlgItem(Page(locator), id); }
    static std::string FinishText(znvFormLocator& locator)
    {
        // The button belongs to the sheet and not to the page, so Item would not find it.
        return fvplatform::Harness::Text(::GetDlgItem(Sheet(locator), ID_WIZFINISH));
    }

    std::unique_ptr<tftest::QueueApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
};

TEST_F(AskingLocatorTest, EachNodeGetsThePageTemplateOfItsKindCopyModeAndLink)
{
    // Whether a link is being made depends on the locator's source form, so the table needs two
    // locators: one from LocateForm without a source and one from LocateDynamicLink with it.
    CountingLocator plain;
    Locate(plain, "M");
    CountingLocator dynamic;
    zpError e(kNoError);
    dynamic.LocateDynamicLink(e, mSet.get(), Tmpl("M"), Top("M3", 1), 1, 0);
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    ASSERT_TRUE(dynamic.HasSourceForm());
    ASSERT_FALSE(plain.HasSourceForm());
    // Kinds 2 and 5 share their pages. The link matters just in copy mode 2: kind 2 goes from
    // 11305 to 11309 and kind 3 from 11307 to 11310. In modes 0 and 1 the page is the same with or
    // without a link, and kind 4 gets 11311 in each of its rows.
    struct Case {
        uint32_t kind;
        uint32_t copyMode;
        bool link;
        uint32_t page;
    } cases[] = {
        {2, 2, false, 11305}, {5, 2, false, 11305}, {2, 0, false, 11306}, {5, 1, true, 11306},
        {3, 2, false, 11307}, {3, 1, false, 11308}, {3, 0, true, 11308}, {2, 2, true, 11309},
        {5, 2, true, 11309},  {3, 2, true, 11310},  {4, 2, false, 11311}, {4, 1, true, 11311},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.copyMode << " link " << c.link);
        CountingLocator& locator = c.link ? dynamic : plain;
        zfdFormLocatorNode node(&locator, locator.GetNodes(), mSet.get(), c.kind);
        node.SetCopyMode(c.copyMode);
        EXPECT_EQ(locator.PageTemplateFor(&node), c.page);
    }
}

TEST_F(AskingLocatorTest, AChainWithoutNodesLocatesWithoutAWizard)
{
    zccValueForm* existing = Top("M", 2);
    CountingLocator locator;
    zpError e(kNoError);
    // Copy 2 is named and exists, so nothing is left to ask; with copy 0, as in Locate, the
    // locator would build nodes for the wizard.
    locator.LocateForm(e, mSet.get(), Tmpl("M"), nullptr, 2);
    EXPECT_EQ(locator.GetLocatedForm(e), static_cast<zccForm*>(existing));
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(locator.runs, 0);
    EXPECT_EQ(harness_->ModalLoopsSeen(), 0);
}

TEST_F(AskingLocatorTest, ANodeWithoutCopiesOpensOnANewCopyWithTheNameFocused)
{
    CountingLocator locator;
    Locate(locator, "M");
    std::string finish, typed;
    bool existingEnabled = true, createChecked = false, nameFocused = false;
    // The script must be in place before GetLocatedForm, which opens the wizard and does not
    // return until it ends. The callback records what it sees and the checks run afterwards, when
    // a failure can no longer leave the wizard open.
    harness_->ScriptModal([&](HWND) {
        harness_->Pump();
        existingEnabled = ::IsWindowEnabled(Item(locator, 1001)) != FALSE;
        createChecked = fvplatform::Harness::Check(Item(locator, 1003)) == 1;
        nameFocused = locator.GetRunningWizard()->GetFocusWindow() == Item(locator, 1006);
        finish = FinishText(locator);
        ::SetWindowTextA(Item(locator, 1006), "Second office");
        // The caption is read again after the edit's change notice has been handled; typing a name
        // must not alter a choice that is already "Create".
        harness_->Pump();
        typed = FinishText(locator);
        locator.GetRunningWizard()->PressButton(PSBTN_FINISH);
    });
    zpError e(kNoError);
    zccForm* form = locator.GetLocatedForm(e);
    EXPECT_FALSE(existingEnabled);
    EXPECT_TRUE(createChecked);
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(finish, "Create");
    EXPECT_EQ(typed, "Create");
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormID(), zctFormID("M"));
    EXPECT_EQ(locator.runs, 1);
}

TEST_F(AskingLocatorTest, ANodeThatMakesNoCopiesOffersOnlyTheExistingOnes)
{
    zccValueForm* first = Top("NC", 1);
    Top("NC", 2);
    CountingLocator locator;
    Locate(locator, "NC");
    bool existingChecked = false, createEnabled = true;
    std::string finish, count;
    int lines = 0;
    harness_->ScriptModal([&](HWND) {
        harness_->Pump();
        existingChecked = fvplatform::Harness::Check(Item(locator, 1001)) == 1;
        createEnabled = ::IsWindowEnabled(Item(locator, 1003)) != FALSE;
        lines = static_cast<int>(fvplatform::Harness::Items(Item(locator, 1005)).size());
        finish = FinishText(locator);
        count = fvplatform::Harness::Text(Item(locator, 1007));
        locator.GetRunningWizard()->PressButton(PSBTN_FINISH);
    });
    zpError e(kNoError);
    zccForm* form = locator.GetLocatedForm(e);
    EXPECT_TRUE(existingChecked);
    EXPECT_FALSE(createEnabled);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(finish, "Select");
    // Without a limit the text stops at the number used; a template with maxCopies adds the
    // remaining ones.
    EXPECT_EQ(count, "2 Copies Used");
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    // The first selectable copy was taken when the page opened.
    EXPECT_EQ(form, static_cast<zccForm*>(first));
}

TEST_F(AskingLocatorTest, CountTextsFollowTheLimitAndTypingANameChoosesANewCopy)
{
    Top("M3", 1);
    CountingLocator limited;
    Locate(limited, "M3");
    std::string count, before, after;
    bool createChecked = true;
    harness_->ScriptModal([&](HWND) {
        harness_->Pump();
        count = fvplatform::Harness::Text(Item(limited, 1007));
        before = FinishText(limited);
        ::SetWindowTextA(Item(limited, 1006), "Branch");
        harness_->Pump();
        after = FinishText(limited);
        createChecked = fvplatform::Harness::Check(Item(limited, 1003)) == 1;
        limited.GetRunningWizard()->PressButton(PSBTN_CANCEL);
    });
    zpError e(kNoError);
    EXPECT_EQ(limited.GetLocatedForm(e), nullptr);
    // One of three copies exists, so 3 - 1 = 2 remain. A count of one also takes the singular
    // "Copy".
    EXPECT_EQ(count, "1 Copy Used, 2 Remaining");
    EXPECT_EQ(before, "Select");
    EXPECT_EQ(after, "Create");
    EXPECT_TRUE(createChecked);
    // The name was stored in the node while it was typed, so it is still there after Cancel.
    EXPECT_EQ(Text(limited.GetNodes()->front()->GetNewCopyName()), "Branch");
    EXPECT_EQ(e.GetCode(), knvErrWizardCancelled);
}

TEST_F(AskingLocatorTest, CancelOnTheSecondPageEndsTheRequestAndIsRemembered)
{
    Top("M", 1);
    CountingLocator locator;
    Locate(locator, "SUB");
    // SUB hangs under M, so the chain asks for the copy of M first and then for SUB, with one
    // wizard page for each node.
    ASSERT_EQ(locator.GetNodes()->size(), 2u);
    int pages = 0;
    harness_->ScriptModal([&](HWND) {
        harness_->Pump();
        pages = locator.GetRunningWizard()->GetPageCount();
        locator.GetRunningWizard()->PressButton(PSBTN_NEXT);
        // The second page has to be active before Cancel is pressed, or the test would cover
        // cancelling on the first.
        harness_->Pump();
        locator.GetRunningWizard()->PressButton(PSBTN_CANCEL);
    });
    zpError e(kNoError);
    EXPECT_EQ(locator.GetLocatedForm(e), nullptr);
    EXPECT_EQ(e.GetCode(), knvErrWizardCancelled);
    EXPECT_EQ(pages, 2);
    // Asked again, the locator does not ask the user again.
    zpError again(kNoError);
    // A fresh error object shows that the cancelled state comes from the locator. The unchanged
    // run count shows that the wizard did not open again.
    EXPECT_EQ(locator.GetLocatedForm(again), nullptr);
    EXPECT_EQ(again.GetCode(), knvErrWizardCancelled);
    EXPECT_EQ(locator.runs, 1);
}

TEST_F(AskingLocatorTest, RemoveLinkTakesTheLinkAwayAndCancels)
{
    zccValueForm* source = Top("M3", 1);
    zccValueForm* target = Top("M", 1);
    CountingLocator locator;
    zpError e(kNoError);
    locator.LocateDynamicLink(e, mSet.get(), Tmpl("M"), source, 1, 0);
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    ASSERT_NE(locator.GetNodes(), nullptr);
    std::string finish;
    bool removeEnabled = true;
    harness_->ScriptModal([&](HWND) {
        harness_->Pump();
        finish = FinishText(locator);
        removeEnabled = ::IsWindowEnabled(Item(locator, 1009)) != FALSE;
        harness_->ClickItem(Page(locator), 1009);
    });
    EXPECT_EQ(locator.GetLocatedForm(e), nullptr);
    EXPECT_EQ(e.GetCode(), knvErrWizardCancelled);
    // With a source form the button reads "Link", where the plain locator shows "Create" or
    // "Select".
    EXPECT_EQ(finish, "Link");
    // Field 1 is no link field: the source was never linked.
    EXPECT_FALSE(removeEnabled);
    EXPECT_FALSE(locator.IsSourceLinked());
    (void)target;
}

TEST_F(AskingLocatorTest, BackFromTheTypePageForgetsTheTypeAndComingBackChoosesTheFirstCreatable)
{
    zfdLoadedFormSet loaded(mSet->GetFormSetTemplate());
    zpError e(kNoError);
    loaded.Build(e, mSet->GetFormSetTemplate());
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    const zfdFormUIView* pair = nullptr;
    // X1 and X2 share one view, which makes it the one with two form infos; the other templates
    // have a view each.
    for (const auto& view : loaded.GetUIViews())
        if (view->GetFormInfos().size() == 2)
            pair = view.get();
    ASSERT_NE(pair, nullptr);
    CountingLocator locator;
    locator.LocateView(e, mSet.get(), pair);
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    zfdFormLocatorNode& node = *locator.GetNodes()->front();
    ASSERT_EQ(node.GetKind(), 4u);
    // The starting value -5 is neither a list position nor the -1 for no type chosen, so a step
    // that did not run cannot pass for a result.
    int16_t opened = -5, back = -5, again = -5;
    std::vector<std::string> lines;
    std::string finish;
    harness_->ScriptModal([&](HWND) {
        harness_->Pump();
        auto* page = dynamic_cast<znvFormTypePage*>(locator.GetRunningWizard()->GetActivePage());
        ASSERT_NE(page, nullptr);
        lines = fvplatform::Harness::Items(Item(locator, 1005));
        opened = node.GetTypeIndex();
        finish = FinishText(locator);
        // Calls the page's handlers directly, without turning a page. The type index goes from 0
        // to -1 on leaving and back to 0 when the page is activated again, so a type given up by
        // going back is not kept by accident.
        page->OnWizardBack();
        back = node.GetTypeIndex();
        page->OnSetActive();
        again = node.GetTypeIndex();
        locator.GetRunningWizard()->PressButton(PSBTN_FINISH);
    });
    zccForm* form = locator.GetLocatedForm(e);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(back, -1);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(finish, "Select");
    ASSERT_TRUE(e.IsOK()) << fvtest::ErrorOf(e);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormID(), zctFormID("X1"));
}

// Removal over the same forms: a form the user may not remove, and one whose sub-form may not go.
TEST_F(AskingLocatorTest, ALeadFormIsRefusedAndDependentsAreListedBeforeRemoval)
{
    zfmRemoveForm remove(nullptr);
    zccValueForm* lead = Top("M", 1);
    // The flag alone makes the removal refuse: an alert appears, RemoveForm returns false and the
    // form is still found under its copy number.
    lead->OrStateFlags(zccFormBase::kLeadFormFlag);
    std::string warning;
    harness_->ScriptModal([&](HWND alert) {
        warning = fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertMessageId));
        harness_->ClickItem(alert, IDOK);
    });
    EXPECT_FALSE(remove.RemoveForm(lead, true, std::string()));
    EXPECT_NE(warning.find("This form cannot be removed."), std::string::npos) << warning;
    EXPECT_EQ(mSet->FindFormByTemplate(Tmpl("M"), 1), static_cast<zccFormBase*>(lead));

    zccValueForm* parent = Top("M", 2);
    zccValueForm* sub = Child(parent, "SUB");
    ASSERT_NE(sub, nullptr);
    // Now the flag is on the child and not on the form being removed, so the request reaches the
    // dialog that lists the dependent forms.
    sub->OrStateFlags(zccFormBase::kLeadFormFlag);
    std::string title;
    LRESULT defaultId = 0;
    std::vector<std::string> tree;
    harness_->ScriptModal([&](HWND dialog) {
        title = fvplatform::Harness::Text(dialog);
        // DM_GETDEFID returns the id of the default button in the low word and a marker in the
        // high word, hence the LOWORD in the check. With Cancel as the default, a stray Enter
        // removes nothing.
        defaultId = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
        HWND control = ::GetDlgItem(dialog, 1004);
        // Wraps the tree control's one navigation message; the item is ignored for TVGN_ROOT, so
        // null will do there.
        auto next = [&](HTREEITEM item, UINT how) {
            return reinterpret_cast<HTREEITEM>(
                ::SendMessageA(control, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
        };
        // Goes over the roots and their direct children, so the recorded order is each root
        // followed by its children.
        for (HTREEITEM item = next(nullptr, TVGN_ROOT); item; item = next(item, TVGN_NEXT)) {
            tree.push_back("root");
            for (HTREEITEM child = next(item, TVGN_CHILD); child; child = next(child, TVGN_NEXT))
                tree.push_back("child");
        }
        harness_->ClickItem(dialog, IDCANCEL);
    });
    EXPECT_FALSE(remove.RemoveForm(parent, true, std::string()));
    EXPECT_EQ(title, "Remove these Forms?");
    EXPECT_EQ(LOWORD(defaultId), IDCANCEL);
    EXPECT_EQ(tree, (std::vector<std::string>{"root", "child"}));
    EXPECT_EQ(parent->GetChildCount(), 1);
    // The same question answered with button 1003 goes through: the parent is removed although its
    // sub-form carries the flag.
    harness_->ScriptModal([&](HWND dialog) { harness_->ClickItem(dialog, 1003); });
    EXPECT_TRUE(remove.RemoveForm(parent, true, std::string()));
    EXPECT_EQ(mSet->FindFormByTemplate(Tmpl("M"), 2), nullptr);
}

TEST_F(AskingLocatorTest, InsertsAreFilledInOnePass)
{
    struct Case {
        const char* pattern;
        const char* first;
        const char* second;
        const char* filled;
    } cases[] = {
        {"Select %1 for %2", "W-2", "Acme", "Select W-2 for Acme"},
        {"%1 (%2)", "%2", "x", "%2 (x)"},       // an insert that holds "%2" stays as it is
        {"%1 Copies Used", "%1", "", "%1 Copies Used"},
        {"100%% of %1", "it", "", "100% of it"},
        {"ends in %", "a", "b", "ends in %"},
    };
    // The second row shows why one pass matters: replacing %1 first and %2 afterwards would also
    // fill the "%2" that came from the insert and give "x (x)". Doubled percent signs become one,
    // and a percent sign at the very end is kept.
    for (const Case& c : cases)
        EXPECT_EQ(znvFillInserts(c.pattern, c.first, c.second), c.filled) << c.pattern;
    // Windows takes a single ampersand in a control's text as the mark of a shortcut key, so each
    // one is doubled to be shown as itself.
    EXPECT_EQ(znvEscape("R&D & Co"), "R&&D && Co");
}

} // namespace
