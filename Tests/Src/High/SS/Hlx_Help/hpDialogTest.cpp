// The help window and its pages: opening on request, the pages' content by
// name and by form, Back through the history, closing on form removal.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Resource.h"
#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32WindowIcon.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hpDialog.h"
#include "Src/High/SS/Hlx_Help/hpMenu.h"
#include "Src/High/SS/Hlx_Help/hpSubDlg.h"
#include "Src/High/SS/Hlx_Help/hpTopVw.h"
#include "Src/Win/Af/AppFrame/afListCtl.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Tests/Src/High/SS/Hlx_Help/hhHelpWorld.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// The document's help target as the window sees it: the form set's help
// information and menu, and a current position the test sets.
class HelpTarget : public zafCommandTarget, public zhpHelpInformationSource, public zhpHelpWindowSource {
public:
    HelpTarget() : zafCommandTarget("zhpMenu") {}
    zafDocument* GetHelpDocument() override { return document; }
    int FormMode() override { return formMode; }
    // Counts how often the window takes the information and gives it back. The same pointer is
    // handed out each time, and TearDown expects the count to be 0 again once the window is
    // closed.
    zhhInformation* AcquireInformation() override
    {
        ++references;
        return information;
    }
    void ReleaseInformation(zhhInformation*) override { --references; }
    zhhMenuItemBase* FindItem(zpError&, uint16_t stringId) override
    {
        // The words come from a string resource. They are loaded with a separate error, so a
        // missing string does not fail the caller; it only gives no words.
        zpError error(0);
        zafString words(error, stringId);
        for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
            zafString label(menu.GetItem(i)->GetLabel());
            label.RemoveMnemonic();
            // Finds the words anywhere in the label, with letter case counting and the mnemonic
            // sign taken out. Empty words are ruled out first, because strstr finds an empty text
            // in every label and would return the first item.
            if (!words.IsEmpty() && std::strstr(label.GetText(), words.GetText()) != nullptr)
                return menu.GetItem(i);
        }
        return nullptr;
    }
    bool GetCurrentPosition(zccForm*& form, char fieldId[9]) override
    {
        // With no current form the answer is false and both outputs are left as they were.
        if (current == nullptr)
            return false;
        form = current;
        // Builds the fixed field id: eight characters filled with blanks, then a terminator. "A1"
        // becomes "A1" and six blanks; a longer name is cut at eight.
        std::memset(fieldId, ' ', 8);
        std::memcpy(fieldId, field.data(), std::min<size_t>(field.size(), 8));
        fieldId[8] = '\0';
        return true;
    }
    void CreateHelpWindow(zpError& rError, CWnd* owner) override { zhpDialog::Create(rError, this, owner); }
    // The topics window is not opened, only counted, so the test of the Search button needs no
    // second window.
    void ShowTopicsWindow(zpError&, CWnd*) override { ++topicsShown; }
    CWnd* GetTopicsFrame() override { return nullptr; }

    zafDocument* document = nullptr;
    zhhInformation* information = nullptr;
    zhhMenu menu;
    int formMode = 1;
    int references = 0;
    int topicsShown = 0;
    zccForm* current = nullptr;
    std::string field;
};

class HelpWindow : public hhtest::HelpWorld {
protected:
    void SetUp() override
    {
        hhtest::HelpWorld::SetUp();
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<aftest::TestApp>();
        app->LoadStdProfileSettings(4);
        ASSERT_TRUE(app->InitInstance());
        Load(Files(), "HT");
        zpError error(0);
        // The cache files are made first, the registry opens them, and the information is built
        // from the form set and that registry. Each step uses the one before, so the order cannot
        // change.
        zhhFormSetCache::UpdateAll(error, mCache, *mTemplates);
        ASSERT_EQ(error.GetCode(), 0);
        registry = std::make_unique<zhhFormSetCache>(error, mCache);
        info = std::make_unique<zhhFormSetInformation>(error, mSet.get(), registry.get());
        ASSERT_EQ(error.GetCode(), 0);
        document = std::make_unique<aftest::TestDocument>();
        // The document's target list takes the object over; the fixture keeps a bare pointer for
        // the tests and never deletes it.
        target = new HelpTarget;
        target->document = document.get();
        target->information = info.get();
        // Copies the sample set's menu into the target, so FindItem has labels to search when the
        // window makes its pages.
        info->GetMenu(error, target->menu);
        ASSERT_EQ(error.GetCode(), 0);
        document->GetCommandTargets().Add(error, target);
        form = Top("F");
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        // The window goes first, while target, document and information still exist, because
        // closing it gives the information back to the target. Only then can the reference count
        // be expected to be 0.
        Close();
        EXPECT_EQ(zhpDialog::GetHelpWindow(), nullptr);
        if (target != nullptr) {
            EXPECT_EQ(target->references, 0);
        }
        document.reset();
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
        }
        app.reset();
        harness.reset();
        // The information was built with a pointer to the registry, so it is destroyed before it.
        // The base class comes last, as it holds the form set that both use.
        info.reset();
        registry.reset();
        hhtest::HelpWorld::TearDown();
    }
    // SetUp asks for the files through this virtual method, so a derived fixture can load more
    // form sets without repeating the rest of the set-up.
    virtual std::vector<std::pair<std::string, std::string>> Files() { return {{"ht.tpl", hhtest::HelpSet()}}; }
    static zhpHelpContentName Topic(const char* name)
    {
        zhpHelpContentName topic(name);
        topic.SetFormSetName(zpString("HT"));
        return topic;
    }
    static std::string Shown(zhpPage* page)
    {
        if (page == nullptr || page->GetView() == nullptr || page->GetView()->GetTextBlock() == nullptr)
            return "<none>";
        zpError error(0);
        zpString text;
        page->GetView()->GetTextBlock()->GetPlainText(error, text);
        return text.GetText();
    }
    static zhpDialog* Window() { return zhpDialog::GetHelpWindow(); }
    // Closing goes through the window's posted Cancel.
    void Close()
    {
        zhpDialog::CloseHelpWindow();
        // Pump lets the posted request be handled, so the window is really gone when Close
        // returns. The harness may be missing if SetUp stopped early.
        if (harness)
            harness->Pump();
    }
    static std::string Field(zhpPage* page) { return std::string(page->GetFieldId()); }
    // Opens the window on a topic of the Program Help page.
    void OpenOnTopic(const char* name)
    {
        zpError error(0);
        zhpDialog::ShowHelpTopic(error, Topic(name), khpProgramHelpPage, target);
        ASSERT_EQ(error.GetCode(), 0);
        ASSERT_NE(Window(), nullptr);
    }
    // Sent, not posted: the page has changed by the time the call returns.
    void Tab(int32_t kind) { Window()->SendMessage(khpSelectPageKind, static_cast<WPARAM>(kind), 0); }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<aftest::TestApp> app;
    std::unique_ptr<zhhFormSetCache> registry;
    std::unique_ptr<zhhFormSetInformation> info;
    std::unique_ptr<aftest::TestDocument> document;
    HelpTarget* target = nullptr;
    zccForm* form = nullptr;
};

} // namespace

TEST_F(HelpWindow, FormModeHasFourTabsAndAnotherDocumentOnlyProgramHelp)
{
    OpenOnTopic("Alpha");
    zhpDialog* window = Window();
    ASSERT_EQ(window->GetPageCount(), 4);
    std::vector<std::string> titles;
    for (uint16_t i = 0; i < 4; ++i)
        titles.push_back(window->GetPage(i)->GetTitleText().GetText());
    EXPECT_EQ(titles, (std::vector<std::string>{" Tax Help ", "  Government Instructions  ", " Cross-Reference ",
                                                 " Program Help "}));
    EXPECT_EQ(window->GetTabStrip().GetCount(), 4);
    EXPECT_NE(window->GetTabStrip().GetStyle() & zafTabControl::kMultiRow, 0u) << "tabs wrap into rows";
    // One open window holds the information once, however many pages it has.
    EXPECT_EQ(target->references, 1);
    // Only the Tax Help item exists in the sample's menu.
    EXPECT_NE(window->FindPage(khpTaxHelpPage)->GetMenuItem(), nullptr);
    EXPECT_EQ(window->FindPage(khpInstructionsPage)->GetMenuItem(), nullptr);
    Close();
    ASSERT_EQ(Window(), nullptr);
    EXPECT_EQ(target->references, 0);

    // The window makes its pages when it opens, so the mode is changed only after the first window
    // has closed.
    target->formMode = 0;
    zpError error(0);
    zhpDialog::ShowFieldHelp(error, target, khpTaxHelpPage, nullptr, form, "A1");
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetPageCount(), 1);
    // A kind without a page changes nothing: the window shows no page.
    EXPECT_EQ(Window()->GetCurrentPage(), nullptr);
    zhpHelpContentName beta = Topic("Beta");
    // The message carries the address of a local name. That works because SendMessage returns only
    // after the window has handled it.
    Window()->SendMessage(khpShowTopicInPage, khpTaxHelpPage, reinterpret_cast<LPARAM>(&beta));
    EXPECT_EQ(Window()->GetCurrentPage(), nullptr);
}

TEST_F(HelpWindow, ATopicShowsByNameInProgramHelp)
{
    OpenOnTopic("Alpha");
    ASSERT_NE(Window()->GetCurrentPage(), nullptr);
    EXPECT_EQ(Window()->GetCurrentPage()->GetKind(), khpProgramHelpPage);
    EXPECT_EQ(Shown(Window()->GetCurrentPage()), "Alpha text.\n");
}

TEST_F(HelpWindow, FieldHelpAlwaysMovesThePagesButAnOpenWindowKeepsThemOnATopic)
{
    target->current = form;
    target->field = "A1";
    OpenOnTopic("Alpha");
    EXPECT_EQ(Field(Window()->FindPage(khpTaxHelpPage)), "A1      ");
    // The current field moves to B1, but the window is already open, so showing a topic leaves the
    // pages on A1. Someone reading help while moving through a form keeps the page they opened.
    target->field = "B1";
    OpenOnTopic("Beta");
    EXPECT_EQ(Field(Window()->FindPage(khpTaxHelpPage)), "A1      ");
    zpError error(0);
    // Field help names its field itself: C1 is used although the target still reports B1. It also
    // brings the requested page to the front.
    zhpDialog::ShowFieldHelp(error, target, khpTaxHelpPage, nullptr, form, "C1");
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(Field(Window()->FindPage(khpTaxHelpPage)), "C1      ");
    EXPECT_EQ(Window()->GetCurrentPage(), Window()->FindPage(khpTaxHelpPage));
}

TEST_F(HelpWindow, TaxHelpShowsTheFormsHelpAndAPageGivenNothingSaysSo)
{
    OpenOnTopic("Alpha");
    zpError error(0);
    zhpDialog::ShowFieldHelp(error, target, khpTaxHelpPage, nullptr, form, "B1");
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_NE(Shown(Window()->GetCurrentPage()).find("Form F."), std::string::npos);
    Close();

    // A fresh window, and the target has no current form, so the Tax Help page is given neither a
    // name nor a form address and shows its fixed message.
    OpenOnTopic("Alpha");
    Tab(khpTaxHelpPage);
    EXPECT_EQ(Shown(Window()->GetCurrentPage()), "Requested help content not available.");
}

// A menu item that notes whether the wait cursor was on while it gave its content.
class WaitWatchingItem : public zhhMenuItemBase {
public:
    void AppendContentByFormID(zpError&, const char*, const char*, zhbTextBlock&, uint16_t&) override {}
    void AppendContent(zpError& rError, zccForm*, const char*, zhbTextBlock& block, uint16_t&) override
    {
        // The count is taken at the moment the page asks for content. The starting value of -1
        // would show that the page never asked.
        waitingWhileAsked = AfxGetApp()->GetWaitCursorCount();
        block.AddTextLines(rError, zpString("Watched."), 0, 0);
    }
    int waitingWhileAsked = -1;
};

TEST_F(HelpWindow, APageLoadsUnderTheWaitCursor)
{
    OpenOnTopic("Alpha");
    WaitWatchingItem item;
    zhpPage* tax = Window()->FindPage(khpTaxHelpPage);
    ASSERT_NE(tax, nullptr);
    // The page only borrows the item, which lives on the stack here. That is why the end of the
    // test leaves the page and takes the pointer back before the item is destroyed.
    tax->SetMenuItem(&item);
    const std::string formSetName = tax->GetContentName().GetFormSetName().GetText();
    // A form address replaces the topic: the name's text is emptied so that the next load goes by
    // form. The form-set name must survive this.
    tax->SetFormAddress(form, "A1");
    EXPECT_TRUE(tax->GetContentName().IsEmpty());
    EXPECT_EQ(tax->GetContentName().GetFormSetName().GetText(), formSetName) << "only the text is released";
    Tab(khpTaxHelpPage);
    EXPECT_EQ(Shown(tax), "Watched.");
    // Exactly 1 while loading means that the cursor was switched on once; 0 afterwards means that
    // it was switched off again.
    EXPECT_EQ(item.waitingWhileAsked, 1);
    EXPECT_EQ(AfxGetApp()->GetWaitCursorCount(), 0) << "and off again after";
    Tab(khpProgramHelpPage);
    tax->SetMenuItem(nullptr);
}

TEST_F(HelpWindow, ShiftTabOntoTheTabStripPassesThroughThePagesLastControl)
{
    OpenOnTopic("Alpha");
    zhpPage* program = Window()->FindPage(khpProgramHelpPage);
    ASSERT_EQ(Window()->GetCurrentPage(), program);
    CWnd* contents = program->GetDlgItem(khpContentsButton);
    CWnd* search = Window()->GetDlgItem(khpSearchButton);
    ASSERT_NE(contents, nullptr);
    ASSERT_NE(search, nullptr);
    search->SetFocus();
    // The test only makes sense if going back from Search leads to the tab strip. With another tab
    // order it is skipped, not failed.
    if (::GetNextDlgTabItem(Window()->m_hWnd, search->m_hWnd, TRUE) != Window()->GetTabStrip().m_hWnd)
        GTEST_SKIP() << "the tab strip is not the control before Search here";
    // The window reads the Shift state apart from the message, so the key is held only around the
    // call. It is let go before the checks, so a failed one cannot leave it down for later tests.
    fvplatform::SetKeyDown(VK_SHIFT, true);
    MSG msg{search->m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    const BOOL handled = Window()->PreTranslateMessage(&msg);
    fvplatform::SetKeyDown(VK_SHIFT, false);
    EXPECT_TRUE(handled);
    // The focus lands on the page's last control instead of on the strip, and that button also
    // takes the default style, so Enter would press it.
    EXPECT_EQ(::GetFocus(), contents->m_hWnd);
    EXPECT_NE(::GetWindowLongA(contents->m_hWnd, GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
}

TEST_F(HelpWindow, PagesAndNamesAndFormAddresses)
{
    OpenOnTopic("Alpha");
    zhpPage* program = Window()->FindPage(khpProgramHelpPage);
    // A form address leaves Program Help on its name.
    Window()->SetFormAddress(form, "A1");
    EXPECT_STREQ(program->GetContentName().GetText(), "Alpha");
    // Program Help notes the form like the other pages, yet goes on showing its named topic.
    // Leaving the page and coming back must load "Alpha" again, not the form's help.
    EXPECT_EQ(program->GetForm(), form);
    Tab(khpTaxHelpPage);
    Tab(khpProgramHelpPage);
    EXPECT_EQ(Shown(program), "Alpha text.\n");
    // A Tax Help page given a name shows it by name, its form forgotten.
    zhpHelpContentName beta = Topic("Beta");
    Window()->SendMessage(khpShowTopicInPage, khpTaxHelpPage, reinterpret_cast<LPARAM>(&beta));
    zhpPage* tax = Window()->FindPage(khpTaxHelpPage);
    EXPECT_EQ(Window()->GetCurrentPage(), tax);
    // Name and form address exclude each other on a Tax Help page. Had the form stayed, the page
    // would have two sources for its next load.
    EXPECT_EQ(tax->GetForm(), nullptr);
    EXPECT_EQ(Shown(tax), "Beta text.\n");
}

TEST_F(HelpWindow, CrossReferenceReloadsOnlyOnADataChangeWithoutDetail)
{
    OpenOnTopic("Alpha");
    Window()->SetFormAddress(form, "A1");
    Tab(khpCrossReferencePage);
    zhpPage* cross = Window()->GetCurrentPage();
    ASSERT_EQ(cross->GetKind(), khpCrossReferencePage);
    EXPECT_TRUE(cross->IsLoaded());
    CString header;
    cross->GetDlgItemText(khpFormNameStatic, header);
    EXPECT_STREQ(header.GetString(), "Form F");
    // Forget the load without a new request, then see who reloads.
    zpError reset(0);
    cross->GetView()->ResetContent(reset);
    // The last parameter is the detail of the change. With a detail of 1 the page leaves its
    // content alone and stays empty; with 0, in the next message, it loads again.
    cross->SendMessage(khpDataChanged, 0, 1);
    EXPECT_EQ(Shown(cross), "<none>");
    cross->SendMessage(khpDataChanged, 0, 0);
    EXPECT_NE(Shown(cross), "<none>");
}

TEST_F(HelpWindow, BackWalksTheHistoryAndStopsAtItsStart)
{
    OpenOnTopic("Alpha");
    zhpDialog* window = Window();
    EXPECT_FALSE(window->GetDlgItem(khpBackButton)->IsWindowEnabled());
    // Showing a second topic in the open window is what records the first one in the history.
    OpenOnTopic("Beta");
    // Leaving Alpha recorded it; Beta's page points back at it.
    ASSERT_EQ(window->GetHistoryCount(), 1);
    // History entries count from 1, because 0 as a previous index means that there is nothing to
    // go back to. Beta's page therefore holds 1, and Back is enabled.
    EXPECT_STREQ(window->GetHistory(1)->mContentName.GetText(), "Alpha");
    EXPECT_EQ(window->GetCurrentPage()->GetPreviousIndex(), 1);
    EXPECT_TRUE(window->GetDlgItem(khpBackButton)->IsWindowEnabled());
    window->SendMessage(WM_COMMAND, khpBackButton, 0);
    EXPECT_EQ(Shown(window->GetCurrentPage()), "Alpha text.\n");
    // The entry had no predecessor, and leaving Beta while going back added nothing.
    EXPECT_FALSE(window->GetDlgItem(khpBackButton)->IsWindowEnabled());
    EXPECT_EQ(window->GetHistoryCount(), 1);
    // The flag marks a step back in progress, during which leaving a page records nothing. Had it
    // stayed set, later topics would be missing from the history.
    EXPECT_FALSE(window->IsNavigating());
}

TEST_F(HelpWindow, ScrollComesBackOnlyWithTheSameRange)
{
    OpenOnTopic("Alpha");
    zhpDialog* window = Window();
    zhpPage* page = window->GetCurrentPage();
    // Adds an entry by hand with no predecessor and no form, so the test controls the scroll
    // values stored in it.
    const uint16_t entry = window->AddBackInfo(khpProgramHelpPage, Topic("Alpha"), 0, nullptr, nullptr);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(page->GetView()->m_hWnd, SB_VERT, &info);
    const int32_t range = info.nMax - info.nMin;
    // Stores position 7 with a range one larger than the page now has. A position belongs to the
    // layout it was saved in; with a different range it would point at other text, so restoring
    // must leave the page at its top.
    window->SaveScroll(entry, 7, range + 1);
    page->SetBackIndex(entry, 0);
    window->RestorePageScroll(page);
    ::GetScrollInfo(page->GetView()->m_hWnd, SB_VERT, &info);
    EXPECT_EQ(info.nPos - info.nMin, 0);
    EXPECT_EQ(window->GetHistory(entry)->mScrollRange, range + 1);
}

TEST_F(HelpWindow, RemovingAFormShownOrInTheHistoryCloses)
{
    // Merely an address that differs from the form's. The message is about which form went away,
    // so no real second form is needed.
    zccForm* other = reinterpret_cast<zccForm*>(&target);
    OpenOnTopic("Alpha");
    // The window shows a topic and knows no form yet, so removing one must leave it open. The
    // queue is run before the check, since a close would arrive as a posted message.
    Window()->SendMessage(khpFormRemoved, 0, reinterpret_cast<LPARAM>(form));
    harness->Pump();
    ASSERT_NE(Window(), nullptr);
    zpError error(0);
    zhpDialog::ShowFieldHelp(error, target, khpTaxHelpPage, nullptr, form, "A1");
    Window()->SendMessage(khpFormRemoved, 0, reinterpret_cast<LPARAM>(other));
    harness->Pump();
    ASSERT_NE(Window(), nullptr);
    // Only the history still knows the form.
    Window()->SetFormAddress(nullptr, nullptr);
    // Clearing the address takes the form from the pages, and showing another topic replaces the
    // Tax Help page. What is left is the history entry that Back could return to, and that alone
    // must close the window.
    OpenOnTopic("Beta");
    Window()->SendMessage(khpFormRemoved, 0, reinterpret_cast<LPARAM>(form));
    harness->Pump();
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(HelpWindow, HelpTextGoesToTheCurrentPageOrProgramHelp)
{
    zpError error(0);
    // A missing text is refused with code 3, and the error is cleared before the real call.
    EXPECT_EQ(zhpDialog::ShowHelpText(error, nullptr, target).GetCode(), 3);
    error = 0;
    auto* block = new zhbTextBlock;
    block->AddContentUnit(error, new zhbTextRun(zpString("An answer."), 0, 0));
    // No window is open, so this call opens one. It has no current page to take the text, and
    // Program Help is chosen. The block is handed over and not deleted here.
    zhpDialog::ShowHelpText(error, block, target);
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(Window()->GetCurrentPage(), nullptr);
    EXPECT_EQ(Window()->GetCurrentPage()->GetKind(), khpProgramHelpPage);
    EXPECT_EQ(Shown(Window()->GetCurrentPage()), "An answer.");
}

TEST_F(HelpWindow, LinksReachTheOpenWindowAndSearchTheTarget)
{
    OpenOnTopic("Alpha");
    // A link naming a topic shows it in the current page.
    zhpHelpContentName beta = Topic("Beta");
    // The setter returns the object that was installed before, so passing null is the way to get
    // at it. It is put back at once, since links need it to reach the window.
    zhpHelpWindowCalls* calls = zhpSetHelpWindowCalls(nullptr);
    ASSERT_NE(calls, nullptr);
    zhpSetHelpWindowCalls(calls);
    calls->ShowHelpTopic(beta);
    EXPECT_EQ(Shown(Window()->GetCurrentPage()), "Beta text.\n");
    Window()->SendMessage(WM_COMMAND, khpSearchButton, 0);
    EXPECT_EQ(target->topicsShown, 1);
    EXPECT_EQ(Window()->GetMinClientWidth(), 430);
}

TEST_F(HelpWindow, WithoutATargetNothingOpens)
{
    zpError error(0);
    // Neither a target nor a current document is given, so there is nobody to supply pages or
    // information, and the call ends with an error and no window.
    zhpDialog::ShowHelpTopic(error, Topic("Alpha"), khpProgramHelpPage, nullptr);
    EXPECT_EQ(error.GetCode(), khpErrNoHelpTarget);
    EXPECT_EQ(Window(), nullptr);
}

namespace {

// The real help target of a tax document over the sample set.
class HelpCommands : public HelpWindow {
protected:
    void SetUp() override
    {
        HelpWindow::SetUp();
        // A second document carries the real zhpMenu, while the base fixture's document keeps its
        // simple target. Both use the same form set and registry.
        menuDocument = std::make_unique<aftest::TestDocument>();
        menu = new zhpMenu(menuDocument.get(), 1, registry.get());
        zpError error(0);
        menuDocument->GetCommandTargets().Add(error, menu);
        menu->SetFormSet(error, mSet.get());
        ASSERT_EQ(error.GetCode(), 0);
        ASSERT_TRUE(menu->HasHelp());
    }
    void TearDown() override
    {
        // The window may hold information taken from the menu, so it is closed before the document
        // that owns the menu is destroyed.
        Close();
        menuDocument.reset();
        HelpWindow::TearDown();
    }
    // field: a field number of F (A1 is 1), or -1 for no current form.
    void At(int field)
    {
        // Sets the position that the real menu reads from the form set. The form is made current
        // before its field, as a field means nothing without a form.
        mSet->SetCurrentForm(field < 0 ? nullptr : form);
        if (field >= 0)
            form->SetCurrentField(static_cast<uint16_t>(field), 0);
    }
    void Command(UINT id) { menu->OnCmdMsg(id, 0, nullptr, nullptr); }
    static std::string Label(zhhMenuItemBase* item) { return item != nullptr ? item->GetLabel().GetText() : "<none>"; }

    std::unique_ptr<aftest::TestDocument> menuDocument;
    zhpMenu* menu = nullptr;
};

} // namespace

TEST_F(HelpCommands, ItemsAreFoundByTheirWordsWithoutMnemonicsAndCaseSensitively)
{
    zpError error(0);
    // The search text loses its single mnemonic signs, so "&Fi&rst" finds "&First". A doubled sign
    // stands for a real ampersand, so "Fi&&rst" finds nothing. Part of a word is enough, letter
    // case counts, and an empty text matches no item.
    const struct {
        const char* text;
        const char* label;
    } cases[] = {{"Tax Help", "Tax Help"}, {"TAX HELP", "<none>"}, {"First", "&First"}, {"&First", "&First"},
                 {"FIRST", "<none>"}, {"", "<none>"}, {"cond", "&Second"}, {"&Fi&rst", "&First"},
                 {"Fi&&rst", "<none>"}};
    for (const auto& c : cases)
        EXPECT_EQ(Label(menu->FindItemByText(error, c.text)), c.label) << c.text;
    // String 11263 holds words found in a label of the sample menu; no label holds the words of
    // 11265.
    EXPECT_EQ(Label(menu->FindItem(error, 11263)), "Tax Help");
    EXPECT_EQ(menu->FindItem(error, 11265), nullptr);
    // Without an active form set there is no help at all.
    menu->SetFormSet(error, nullptr);
    EXPECT_FALSE(menu->HasHelp());
    EXPECT_EQ(menu->FindItemByText(error, "Tax Help"), nullptr);
}

TEST_F(HelpCommands, TaxHelpNeedsFormModeAndACurrentForm)
{
    At(-1);
    EXPECT_FALSE(menu->HasTaxHelp(false));
    At(1);
    EXPECT_TRUE(menu->HasTaxHelp(false));
    EXPECT_FALSE(menu->HasFAQ(false));
    // The same document and form set, but built with form mode 0. The form is still current, so
    // only the mode can explain that there is no Tax Help.
    zhpMenu outside(menuDocument.get(), 0, registry.get());
    zpError error(0);
    outside.SetFormSet(error, mSet.get());
    EXPECT_FALSE(outside.HasTaxHelp(false));
    EXPECT_FALSE(outside.HasTaxHelp(true));
}

TEST_F(HelpCommands, BestHelpFallsBackToProgramHelp)
{
    At(1);
    Command(khpCmdBestHelp);
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Window()->GetCurrentPage(), nullptr);
    EXPECT_EQ(Window()->GetCurrentPage()->GetKind(), khpTaxHelpPage);
    EXPECT_EQ(Field(Window()->GetCurrentPage()), "A1      ");
    EXPECT_NE(Shown(Window()->GetCurrentPage()).find("Form F."), std::string::npos);
    Close();
    ASSERT_EQ(Window(), nullptr);
    At(-1);
    // The same command with no current form: Tax Help has nothing to show, so the command opens
    // Program Help on its start page.
    Command(khpCmdBestHelp);
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Window()->GetCurrentPage(), nullptr);
    EXPECT_EQ(Window()->GetCurrentPage()->GetKind(), khpProgramHelpPage);
    EXPECT_STREQ(Window()->GetCurrentPage()->GetContentName().GetText(), khpStartPageName);
}

TEST_F(HelpCommands, TheWindowTakesAndGivesBackTheInformation)
{
    // Field 3 of the form is B1, which the opened page must show.
    At(3);
    Command(khpCmdTaxHelp);
    ASSERT_NE(Window(), nullptr);
    EXPECT_GE(menu->GetUsers(), 1);
    EXPECT_EQ(Field(Window()->GetCurrentPage()), "B1      ");
    // A new active form set closes the window.
    zpError error(0);
    // The same form set is given again. Even so, the menu treats it as a new activation: it closes
    // the window and gets its information back, so the number of users falls to 0.
    menu->SetFormSet(error, mSet.get());
    harness->Pump();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(menu->GetUsers(), 0);
}

TEST_F(HelpCommands, WithoutATargetTheCurrentDocumentsOneOpensTheWindow)
{
    app->SetCurrentDocument(menuDocument.get());
    At(1);
    zpError error(0);
    zhpDialog::ShowHelpTopicByText(error, nullptr, khpStartPageName);
    EXPECT_EQ(error.GetCode(), 0);
    ASSERT_NE(Window(), nullptr);
    // Taking the information just to compare the pointer also counts as a user, so the next line
    // gives it back. Otherwise the count would not return to 0 when the window closes.
    EXPECT_EQ(Window()->GetInformation(), menu->AcquireInformation());
    menu->ReleaseInformation(nullptr);
    EXPECT_EQ(Window()->GetCurrentPage()->GetKind(), khpProgramHelpPage);
    // Without a target given, the pages are given no form address.
    EXPECT_EQ(Field(Window()->FindPage(khpTaxHelpPage)), "        ");
    Close();
    // The current document is cleared before the fixture destroys it, and only after the window is
    // closed.
    app->SetCurrentDocument(nullptr);
}

namespace {

// Catches what a command handler sets, without a real menu. The starting values "<unset>" and -1
// show when a handler never touched the text or the check mark. Since enabled starts as false,
// tests that expect a disabled entry set it to true first.
class RecordingUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetText(LPCSTR value) override { text = value; }
    void SetCheck(int value) override { check = value; }
    bool enabled = false;
    int check = -1;
    std::string text = "<unset>";
};

} // namespace

TEST_F(HelpCommands, MenuEntriesTellWhatTheCurrentFieldHas)
{
    struct Row {
        int field;
        UINT id;
        bool enabled;
        const char* text;
    };
    // With no current form "About " has no name to add, and the entry is disabled. The topics
    // entry is enabled without a change of text, which the "<unset>" shows.
    const Row rows[] = {
        {1, khpCmdTaxHelp, true, "Tax Help"},  {-1, khpCmdTaxHelp, false, "Tax Help"},
        {1, khpCmdAboutField, true, "About A1"}, {1, khpCmdFAQField, false, "FAQ for A1"},
        {-1, khpCmdAboutForm, false, "About "}, {1, khpCmdInstructions, false, "Government &Instructions"},
        {1, khpCmdTopics, true, "<unset>"},
    };
    for (const Row& row : rows) {
        At(row.field);
        RecordingUI ui;
        // The command counts as handled even when the entry ends up disabled; the result says only
        // that this target knows the id.
        EXPECT_TRUE(menu->OnCmdMsg(row.id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(ui.enabled, row.enabled) << row.id;
        EXPECT_EQ(ui.text, row.text) << row.id;
    }
    // Outside form mode About and FAQ-for are disabled whatever is current.
    zhpMenu outside(menuDocument.get(), 0, registry.get());
    zpError error(0);
    outside.SetFormSet(error, mSet.get());
    At(1);
    for (UINT id : {khpCmdAboutForm, khpCmdAboutField, khpCmdFAQForm, khpCmdFAQField}) {
        RecordingUI ui;
        // Starts as enabled, so the check proves that the handler switched it off and did not
        // merely leave it alone.
        ui.enabled = true;
        outside.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_FALSE(ui.enabled) << id;
    }
}

TEST_F(HelpCommands, OnlyFormItemsAndGenericItemsCanBeAvailable)
{
    zhhInformation* owner = menu->AcquireInformation();
    zhhFormFAQMenuItem formFAQ(zpString("FAQ"), zpString("Form help"));
    zhhFieldFAQMenuItem fieldFAQ(zpString("FAQ"), zpString("Form help"));
    zhhSeperatorMenuItem separator;
    formFAQ.SetOwner(owner);
    fieldFAQ.SetOwner(owner);
    At(3);
    // Shows first that the item itself has help for B1. The refusal further down is then the
    // menu's own rule, not a lack of content.
    ASSERT_NE(fieldFAQ.IsAvailable(form, "B1      ", 1), 0);
    EXPECT_TRUE(menu->IsItemAvailable(&formFAQ, true));
    // A field FAQ item has content here, but the target offers none of it.
    EXPECT_FALSE(menu->IsItemAvailable(&fieldFAQ, true));
    EXPECT_FALSE(menu->IsItemAvailable(&separator, false));
    menu->ReleaseInformation(nullptr);
}

TEST_F(HelpCommands, ALinkOpensTheWindowThroughTheCurrentDocument)
{
    app->SetCurrentDocument(menuDocument.get());
    zhpHelpWindowCalls* calls = zhpSetHelpWindowCalls(nullptr);
    zhpSetHelpWindowCalls(calls);
    ASSERT_NE(calls, nullptr);
    // A link passes no target, so the window is opened through the target of the current document,
    // set above. B1 comes from the link; the test sets no current field.
    calls->ShowFieldHelp(form, "B1");
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetCurrentPage(), Window()->FindPage(khpTaxHelpPage));
    EXPECT_EQ(Field(Window()->GetCurrentPage()), "B1      ");
    Close();
    app->SetCurrentDocument(nullptr);
}

namespace {

class TopicsWindow : public HelpCommands {
protected:
    // Opens the topics window through the menu and returns the view that the menu now holds. The
    // menu forgets it when the window closes, so tests ask GetTopicView again to see whether it is
    // still open.
    zhpTopicView* Open()
    {
        zpError error(0);
        menu->ShowTopicsWindow(error, nullptr);
        EXPECT_EQ(error.GetCode(), 0);
        return menu->GetTopicView();
    }
    static HWND Item(zhpTopicView* view, UINT id) { return ::GetDlgItem(view->m_hWnd, static_cast<int>(id)); }
    static std::vector<std::string> Entries(zhpTopicView* view)
    {
        std::vector<std::string> names;
        HWND list = Item(view, khpTopicList);
        const auto count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = {};
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            names.push_back(text);
        }
        return names;
    }
    static LRESULT Selected(zhpTopicView* view) { return ::SendMessageA(Item(view, khpTopicList), LB_GETCURSEL, 0, 0); }
    static void Type(zhpTopicView* view, const char* text)
    {
        ::SetWindowTextA(Item(view, khpTopicEdit), text);
        // The handler is called directly after the text is set, so the selection has moved by the
        // time the helper returns.
        view->OnEditChange();
    }
};

} // namespace

TEST_F(TopicsWindow, ListsTheTopicsAndFindsThemByTheirFirstLetters)
{
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_hWnd, nullptr);
    const std::vector<std::string> entries = Entries(view);
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(::IsWindowEnabled(Item(view, khpTopicList)));
    EXPECT_EQ(Selected(view), 0);
    // The selection moves with a longer prefix and starts over with a shorter one.
    Type(view, entries.back().substr(0, 1).c_str());
    const LRESULT found = Selected(view);
    EXPECT_GE(found, 0);
    // An empty text fits every topic, so the search starts again at the top and selects entry 0.
    Type(view, "");
    EXPECT_EQ(Selected(view), 0);
    // Deactivating the form set closes the window; activating it does not.
    view->SendMessage(khpFormSetActivation, 1, 0);
    ASSERT_EQ(menu->GetTopicView(), view);
    // Parameter 0 means that the form set is no longer active. The window closes through the
    // queue, which is why the check comes after Pump.
    view->SendMessage(khpFormSetActivation, 0, 0);
    harness->Pump();
    EXPECT_EQ(menu->GetTopicView(), nullptr);
}

TEST_F(TopicsWindow, KeepThisOpenLeavesItOpenAfterDisplay)
{
    // The topic goes to the help window of the current document's target.
    app->SetCurrentDocument(menuDocument.get());
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    // The first topic has sub-topics: the sub-topic dialog is answered with its first.
    auto chooseFirst = [](HWND modal) { ::SendMessageA(modal, WM_COMMAND, IDOK, 0); };
    ::SendMessageA(Item(view, khpTopicKeepOpen), BM_SETCHECK, BST_CHECKED, 0);
    // Display asks for a sub-topic in a modal dialog, which would wait for ever without an answer.
    // The script supplies one, so it has to be registered before each Display.
    harness->ScriptModal(chooseFirst);
    view->Display();
    EXPECT_NE(Window(), nullptr);
    harness->ScriptModal(chooseFirst);
    EXPECT_EQ(menu->GetTopicView(), view);
    ::SendMessageA(Item(view, khpTopicKeepOpen), BM_SETCHECK, BST_UNCHECKED, 0);
    view->Display();
    harness->Pump();
    EXPECT_EQ(menu->GetTopicView(), nullptr);
    app->SetCurrentDocument(nullptr);
}

TEST_F(TopicsWindow, MakesASubTopicChooserForATopic)
{
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    // A value the call is meant to replace. The tag tells which topic list the selected entry came
    // from.
    uint16_t tag = 9;
    zhhMainTopic* topic = view->GetSelectedTopic(tag);
    ASSERT_NE(topic, nullptr);
    ASSERT_GT(topic->GetSubTopicCount(), 0);
    // The caller owns the dialog object. Creating it shows nothing yet; that happens in DoModal,
    // which the script answers with OK.
    std::unique_ptr<zhpSubTopicDlg> dialog(view->CreateSubTopicDialog(topic));
    ASSERT_NE(dialog, nullptr);
    harness->ScriptModal([](HWND modal) { ::SendMessageA(modal, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_FALSE(dialog->GetChosenContent().IsEmpty()) << "the first sub-topic is chosen";
}

TEST_F(TopicsWindow, ARightClickOffersDisplayPrintAndClose)
{
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    std::vector<UINT> ids;
    // The hook takes the place of the real pop-up menu, which would wait for the mouse. It notes
    // the ids and returns 0, meaning that nothing was chosen. A separator has the id 0, which
    // explains the third entry expected below.
    auto previous = fvplatform::SetPopupMenuHook([&ids](HMENU menu, HWND) -> UINT {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
            ids.push_back(::GetMenuItemID(menu, i));
        return 0;
    });
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // The hook refers to a local list, so it is taken out before that list goes away.
    fvplatform::SetPopupMenuHook(previous);
    EXPECT_EQ(ids, (std::vector<UINT>{khpTopicDisplay, khpTopicPrint, UINT(0), khpTopicClose}));
}

TEST_F(TopicsWindow, ARightClickOnATopicSelectsItAndOpensTheMenuForTheMainWindow)
{
    // The form set's information is also made the shared one, which puts a second group of topics
    // in the list. The test needs at least two entries, so that a click can move the selection
    // from 0 to 1.
    zhhInformation* before = zhpHelpContentName::SetSharedInformation(info.get());
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    HWND list = Item(view, khpTopicList);
    // Only looks up an object that already exists for this window. A null here would mean that the
    // list is a plain control without the class that handles the right click.
    ASSERT_NE(dynamic_cast<zafListBox*>(CWnd::FromHandlePermanent(list)), nullptr);
    ASSERT_GE(Entries(view).size(), 2u);
    EXPECT_EQ(Selected(view), 0);
    std::vector<UINT> ids;
    std::vector<HWND> owners;
    auto previous = fvplatform::SetPopupMenuHook([&](HMENU menu, HWND owner) -> UINT {
        owners.push_back(owner);
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
            ids.push_back(::GetMenuItemID(menu, i));
        return 0;
    });
    RECT second;
    ASSERT_NE(::SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)), LB_ERR);
    // One pixel below the top edge of the second entry, so the click falls on it whatever the
    // height of a line.
    harness->RightClick(list, 5, second.top + 1);
    fvplatform::SetPopupMenuHook(previous);
    EXPECT_EQ(Selected(view), 1);
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0], app->m_pMainWnd->m_hWnd);
    EXPECT_EQ(ids, (std::vector<UINT>{khpTopicDisplay, khpTopicPrint, UINT(0), khpTopicClose}));
    view->CloseWindow();
    harness->Pump();
    // Put back after the window has closed, since the window may still use the shared information
    // until then.
    zhpHelpContentName::SetSharedInformation(before);
}

TEST_F(TopicsWindow, ANameInBothListsIsListedTwice)
{
    zhhInformation* before = zhpHelpContentName::SetSharedInformation(info.get());
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> entries = Entries(view);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], entries[1]);
    // The two entries read the same, so the text cannot tell which list a choice came from. The
    // tag can, and must differ between them.
    uint16_t tags[2] = {};
    for (int i = 0; i < 2; ++i) {
        ::SendMessageA(Item(view, khpTopicList), LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ASSERT_NE(view->GetSelectedTopic(tags[i]), nullptr);
    }
    EXPECT_NE(tags[0], tags[1]);
    view->CloseWindow();
    harness->Pump();
    zhpHelpContentName::SetSharedInformation(before);
}

TEST_F(HelpCommands, GenericEntriesAreRebuiltAtThePlaceholderOnEachUpdate)
{
    CMenu help;
    ASSERT_TRUE(help.CreatePopupMenu());
    help.AppendMenu(MF_STRING, khpCmdTaxHelp, "Tax Help");
    help.AppendMenu(MF_STRING, khpCmdFirstGeneric, "placeholder");
    auto entries = [&help] {
        std::vector<std::pair<UINT, std::string>> out;
        for (UINT i = 0; i < help.GetMenuItemCount(); ++i) {
            char text[81] = {};
            ::GetMenuStringA(help.GetSafeHmenu(), i, text, sizeof text, MF_BYPOSITION);
            out.emplace_back(help.GetMenuItemID(static_cast<int>(i)), text);
        }
        return out;
    };
    const std::vector<std::pair<UINT, std::string>> expected{
        {khpCmdTaxHelp, "Tax Help"}, {khpCmdFirstGeneric, "&First"}, {khpCmdFirstGeneric + 1, "&Second"}};
    // Runs the update twice, as happens each time the menu drops down. The second run must replace
    // the entries of the first; otherwise "&First" and "&Second" would appear twice.
    for (int update = 0; update < 2; ++update) {
        RecordingUI ui;
        ui.m_pMenu = &help;
        // The update starts at the placeholder, position 1. Two entries take its place at 1 and 2,
        // and the handler moves the index to the last one, so a loop over the menu goes on behind
        // them.
        ui.m_nIndex = 1;
        ui.m_nID = khpCmdFirstGeneric;
        menu->OnCmdMsg(khpCmdFirstGeneric, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_EQ(entries(), expected) << update;
        EXPECT_EQ(ui.m_nIndex, 2u);
    }
    // An entry shows its topic in Program Help.
    menu->OnCmdMsg(khpCmdFirstGeneric + 1, 0, nullptr, nullptr);
    // The second generic command belongs to "&Second", whose topic is "Beta": the offset from the
    // first id is the position among the generic items.
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetCurrentPage()->GetKind(), khpProgramHelpPage);
    EXPECT_STREQ(Window()->GetCurrentPage()->GetContentName().GetText(), "Beta");
}

namespace {

// The application form set beside "HT": its topics are every document's.
std::string ApplicationSet()
{
    // A small form set under the name APPLICATION, with a single topic "Gamma" that is also in its
    // topic tree, so it can be opened by name and found in the topics window. It carries one form
    // with one field beside the help.
    return fvtest::Template(fvtest::HeaderHome(1, "APPLICATION", 1, "") + R"(
  <help>
    <subfile>
      <topic name="Gamma"><p>Gamma text.</p></topic>
      <topicTree><entry topic="Gamma" help="Gamma"/></topicTree>
    </subfile>
  </help>)" + fvtest::FormHome(2, "G", "APPLICATION", 1, 1, R"(
  <fields id="1900"><field id="G1" kind="1"/></fields>)", R"(copyType="1" lname="Form G")"));
}

class ApplicationHelp : public TopicsWindow {
protected:
    std::vector<std::pair<std::string, std::string>> Files() override
    {
        return {{"ht.tpl", hhtest::HelpSet()}, {"app.tpl", ApplicationSet()}};
    }
    void SetUp() override
    {
        // Goes to HelpWindow directly and leaves out the set-up of HelpCommands. The entity list
        // must be in place before the menu is built, so that the menu can find the application
        // form set, and that list is there only after the templates are loaded.
        HelpWindow::SetUp();
        ztfApplicationServices::SetEntityList(mEntities.get());
        menuDocument = std::make_unique<aftest::TestDocument>();
        menu = new zhpMenu(menuDocument.get(), 1, registry.get());
        zpError error(0);
        menuDocument->GetCommandTargets().Add(error, menu);
        menu->SetFormSet(error, mSet.get());
        ASSERT_EQ(error.GetCode(), 0);
    }
    void TearDown() override
    {
        // The menu and its document go first, while the entity list is still set; afterwards the
        // global pointer is cleared, before it could outlive the list.
        TopicsWindow::TearDown();
        ztfApplicationServices::SetEntityList(nullptr);
    }
};

} // namespace

TEST_F(ApplicationHelp, EveryTargetSharesOneApplicationHelpUntilTheLastGoes)
{
    ASSERT_TRUE(menu->HasApplicationHelp());
    zhhFormSetInformation* shared = zhpMenu::GetApplicationInformation();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(zhpHelpContentName::GetSharedInformation(), shared);
    {
        // A second target in a block of its own. When it goes at the closing brace, the shared
        // help must stay, because the first target still holds it.
        zhpMenu second(menuDocument.get(), 0, registry.get());
        EXPECT_TRUE(second.HasApplicationHelp());
        EXPECT_EQ(zhpMenu::GetApplicationInformation(), shared);
    }
    EXPECT_EQ(zhpMenu::GetApplicationInformation(), shared);
    // Destroys the document and with it the last target. After this line the menu pointer must not
    // be used, so only the static calls are checked.
    menuDocument.reset();
    EXPECT_EQ(zhpMenu::GetApplicationInformation(), nullptr);
    EXPECT_EQ(zhpHelpContentName::GetSharedInformation(), nullptr);
    // Without an application form set there is none to hold.
    ztfApplicationServices::SetEntityList(nullptr);
    zhpMenu alone(nullptr, 1, registry.get());
    EXPECT_FALSE(alone.HasApplicationHelp());
    EXPECT_EQ(zhpMenu::GetApplicationInformation(), nullptr);
}

TEST_F(ApplicationHelp, ProgramHelpEntriesNeedTheTargetToHoldTheApplicationHelp)
{
    // The counterpart of the next test: here the target found the application form set, so both
    // entries are on without any current form.
    for (UINT id : {khpCmdProgramHelp, khpCmdHelp}) {
        RecordingUI ui;
        EXPECT_TRUE(menu->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_TRUE(ui.enabled) << id;
    }
}

TEST_F(HelpCommands, ProgramHelpEntriesAreOffForATargetWithoutTheApplicationHelp)
{
    ASSERT_FALSE(menu->HasApplicationHelp());
    // Something else answers for program help names; this target still holds none.
    zhpHelpContentName::SetSharedInformation(menu->AcquireInformation());
    At(-1);
    for (UINT id : {khpCmdProgramHelp, khpCmdHelp}) {
        RecordingUI ui;
        // Enabled beforehand, so that the check sees the handler switch it off.
        ui.enabled = true;
        EXPECT_TRUE(menu->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_FALSE(ui.enabled) << id;
    }
    // The command itself is refused too, not just its menu entry. Pump would bring up a window
    // that was only requested.
    Command(khpCmdHelp);
    harness->Pump();
    EXPECT_EQ(Window(), nullptr);
    // The shared pointer is cleared first, then the information behind it is given back.
    zhpHelpContentName::SetSharedInformation(nullptr);
    menu->ReleaseInformation(nullptr);
}

TEST_F(ApplicationHelp, SearchingTheTopicsShowsWhatANewWindowFinds)
{
    app->SetCurrentDocument(menuDocument.get());
    zpError error(0);
    // The topics window opens, selects the first topic beginning with "Gam", shows it and closes,
    // all from one call. The current document is set because the topic is shown through that
    // document's target.
    menu->SearchTopics(error, "Gam", nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    harness->Pump();
    // Found among the application's topics and shown; the window closed first.
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Window()->GetCurrentPage(), nullptr);
    EXPECT_EQ(Shown(Window()->GetCurrentPage()), "Gamma text.\n");
    EXPECT_EQ(menu->GetTopicView(), nullptr);
    Close();
    // Nothing begins with the text: the alert says so and the window stays.
    int alerts = 0;
    auto alert = [&](HWND modal) {
        // Adds one only if the dialog really shows the expected words, then presses OK so that the
        // test can go on. Another dialog would be dismissed as well, but not counted.
        alerts += harness->FindByText("Nothing found in search.  Please try again.", modal) != nullptr;
        ::SendMessageA(modal, WM_COMMAND, IDOK, 0);
    };
    harness->ScriptModal(alert);
    menu->SearchTopics(error, "Zz", nullptr);
    EXPECT_EQ(alerts, 1);
    zhpTopicView* view = menu->GetTopicView();
    ASSERT_NE(view, nullptr);
    // An open window is only brought forward: no new search.
    harness->ScriptModal(alert);
    menu->SearchTopics(error, "Zz", nullptr);
    // The count stays at 1 although an answer was ready: no alert appeared, so no second search
    // was made.
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(menu->GetTopicView(), view);
    EXPECT_EQ(Window(), nullptr);
    view->CloseWindow();
    harness->Pump();
    app->SetCurrentDocument(nullptr);
}

namespace {

// A control's rectangle in its parent's client coordinates.
RECT Placed(HWND control)
{
    RECT r{};
    ::GetWindowRect(control, &r);
    // Both corners are converted on their own, because the window rectangle comes in screen
    // coordinates. In the parent's coordinates a control's place does not change when the parent
    // itself moves.
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(::GetParent(control), &tl);
    ::ScreenToClient(::GetParent(control), &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

} // namespace

TEST_F(TopicsWindow, ResizingStretchesTheListAndEditAndMovesTheButtons)
{
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetListLayout(), nullptr);
    const CSize size = view->GetPreferredSize();
    // Starts from the preferred size, so the layout is at rest before the first rectangles are
    // taken. The later change of 100 by 60 is then the only cause of any movement.
    view->MoveWindow(0, 0, size.cx, size.cy);
    const UINT ids[] = {khpTopicEdit, khpTopicList, khpTopicDisplay, khpTopicClose, khpTopicKeepOpen};
    std::vector<RECT> before;
    for (UINT id : ids)
        before.push_back(Placed(Item(view, id)));
    view->MoveWindow(0, 0, size.cx + 100, size.cy + 60);
    struct Move {
        int left, top, right, bottom;
    };
    // The edit box and the list stretch; buttons below the list follow the bottom right corner,
    // the check box above it only the right edge.
    const Move moves[] = {{0, 0, 100, 0}, {0, 0, 100, 60}, {100, 60, 100, 60}, {100, 60, 100, 60}, {100, 0, 100, 0}};
    // The two lists run side by side, so their order must match. For the list box the left and top
    // stay, the right edge gains 100 and the bottom 60; for the Close button all four move, which
    // keeps its size.
    for (size_t i = 0; i < std::size(ids); ++i) {
        const RECT now = Placed(Item(view, ids[i]));
        EXPECT_EQ(now.left - before[i].left, moves[i].left) << ids[i];
        EXPECT_EQ(now.top - before[i].top, moves[i].top) << ids[i];
        EXPECT_EQ(now.right - before[i].right, moves[i].right) << ids[i];
        EXPECT_EQ(now.bottom - before[i].bottom, moves[i].bottom) << ids[i];
    }
    view->CloseWindow();
    harness->Pump();
}

TEST_F(TopicsWindow, DocksAlongTheMainWindowAndFloatsAgainWithItsCaption)
{
    app->frame->MoveWindow(0, 0, 1200, 1000);
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::string caption = std::string("Help Topics: ") + (AfxGetAppName() != nullptr ? AfxGetAppName() : "");
    EXPECT_EQ(fvplatform::Harness::Text(view->GetParentFrame()->m_hWnd), caption);
    auto dockCheck = [&] {
        RecordingUI ui;
        // Asks the command handler itself for the state of the Dock entry: enabled both ways, with
        // the check mark 0 while floating and 1 while docked.
        view->OnCmdMsg(khpTopicDock, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_TRUE(ui.enabled);
        return ui.check;
    };
    EXPECT_EQ(dockCheck(), 0);
    // The same command docks and floats. The view object must survive both moves, so the menu's
    // pointer to it stays valid; only the frame around it changes.
    view->OnCmdMsg(khpTopicDock, CN_COMMAND, nullptr, nullptr);
    harness->Pump();
    ASSERT_EQ(menu->GetTopicView(), view);
    EXPECT_TRUE(view->IsActiveView());
    EXPECT_EQ(dockCheck(), 1);
    // The keep-open box is hidden while the view is docked and comes back when it floats again.
    EXPECT_FALSE(::IsWindowVisible(Item(view, khpTopicKeepOpen)));
    view->OnCmdMsg(khpTopicDock, CN_COMMAND, nullptr, nullptr);
    harness->Pump();
    EXPECT_FALSE(view->IsActiveView());
    EXPECT_TRUE(::IsWindowVisible(Item(view, khpTopicKeepOpen)));
    EXPECT_EQ(fvplatform::Harness::Text(view->GetParentFrame()->m_hWnd), caption);
    view->CloseWindow();
    harness->Pump();
}

TEST_F(TopicsWindow, ItsFrameShowsTheProgramsIcon)
{
    // Icon 1 of the program: the project's own icon file.
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Src/High/SS/Navig/nvErrSum.ico", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    // Registered before the topics window opens, so the icon can be found as resource 1 when the
    // frame is created. The bytes must stay in memory while the resource is used, and file lives
    // until the test ends.
    fvplatform::RegisterResource(AfxGetInstanceHandle(), RT_GROUP_ICON, MAKEINTRESOURCEA(1), file.data(),
                                 file.size());
    HICON icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(1));
    ASSERT_NE(icon, nullptr);
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetParentFrame(), nullptr);
    // Compares handles, so the frame must show the very icon loaded above and not merely one that
    // looks the same.
    EXPECT_EQ(fvplatform::GetWindowIcon(view->GetParentFrame()->m_hWnd, true), icon);
    view->CloseWindow();
    harness->Pump();
}

TEST_F(TopicsWindow, EditCommandsReachTheEditBoxOnlyWhenItHasTheFocus)
{
    zhpTopicView* view = Open();
    ASSERT_NE(view, nullptr);
    HWND edit = Item(view, khpTopicEdit);
    ::SetWindowTextA(edit, "Beta");
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SetFocus(Item(view, khpTopicList));
    // The focus is on the list, so the command must not touch the edit box, although all of its
    // text is selected.
    view->OnCmdMsg(ID_EDIT_CUT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(edit), "Beta");
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    // Now the edit box has the focus and the cut empties it. The paste that follows brings "Beta"
    // back, which shows that the text went to the clipboard and was not just deleted.
    view->OnCmdMsg(ID_EDIT_CUT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(edit), "");
    view->OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(edit), "Beta");
    view->CloseWindow();
    harness->Pump();
}

TEST_F(HelpCommands, TheFieldEntriesOfAMenuAreGrayedWhenTheFieldHasNoSuchHelp)
{
    CMenu context;
    ASSERT_TRUE(context.CreatePopupMenu());
    context.AppendMenu(MF_STRING, khpCmdAboutField, "&About");
    context.AppendMenu(MF_STRING, khpCmdFAQField, "FAQ");
    auto grayed = [&](UINT id) {
        // A plain CCmdUI over a real menu, so enabling works on the menu entry itself. The index
        // must be the entry's position, 0 for About and 1 for FAQ, and the state is then read back
        // by id.
        CCmdUI ui;
        ui.m_pMenu = &context;
        ui.m_nID = id;
        ui.m_nIndex = id == khpCmdAboutField ? 0 : 1;
        ui.m_nIndexMax = 2;
        menu->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return (::GetMenuState(context.GetSafeHmenu(), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // The set's menu names no "Frequently Asked Questions": FAQ-for is grayed everywhere;
    // About follows the current form.
    const struct {
        int field;
        bool aboutGrayed, faqGrayed;
    } rows[] = {{1, false, true}, {3, false, true}, {-1, true, true}};
    // Fields 1 and 3 have About help, while -1 stands for no current form and grays it. FAQ is
    // grayed in each row.
    for (const auto& row : rows) {
        At(row.field);
        EXPECT_EQ(grayed(khpCmdAboutField), row.aboutGrayed) << row.field;
        EXPECT_EQ(grayed(khpCmdFAQField), row.faqGrayed) << row.field;
    }
}

TEST(HelpEngineFolder, IsTheFormEnginesCacheFolder)
{
    // The engine is reached through this global, so the test keeps the old value, works with an
    // engine of its own inside the block, and puts the old value back at the end.
    zfeFormEngine* before = gFormEngine;
    {
        zfeFormEngine engine;
        zpError error(0);
        zosPath folder(error, fvplatform::ToFrameworkPath("/tmp/fvhelpcache/").c_str());
        ASSERT_EQ(engine.SetCachePath(folder).GetCode(), 0);
        zosDirectory directory;
        EXPECT_EQ(zhpSetEngineFolder(error, directory).GetCode(), 0);
        zpString path, expected;
        // Both paths are compared in their full form, since the same folder can be written in more
        // than one way. The search for "fvhelpcache" rules out that both are empty.
        directory.GetPath().GetFullPath(path);
        folder.GetFullPath(expected);
        EXPECT_STREQ(path.GetText(), expected.GetText());
        EXPECT_NE(std::string(path.GetText()).find("fvhelpcache"), std::string::npos);
    }
    gFormEngine = nullptr;
    zpError error(0);
    zosDirectory directory;
    // With no engine set the call must return code 103 and not reach through a null pointer.
    EXPECT_EQ(zhpSetEngineFolder(error, directory).GetCode(), 103) << "without an engine there is no folder";
    gFormEngine = before;
}
