// The supporting-details dialog, the tax-form dialogs' layout and Tab-out,
// and the summary target with its dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfTxDlg.h"
#include "Src/Win/TF/TaxFrame/tfTxSum.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using namespace tftest;

// Adds to the document fixture the one question these tests share: whether a dialog left its
// itemization in place or deleted it.
class TaxFormDialogTest : public DocumentFormWorld {
protected:
    // Whether the parent P still holds an itemization.
    bool ParentHolds(zccForm* item)
    {
        zpError e(kNoError);
        // Only addresses are compared and the item is not read, so this can be asked about a form
        // that has already been deleted.
        return parent_->FindItemization(1, 0, e) == item || parent_->FindItemization(2, 0, e) == item;
    }
};

TEST_F(TaxFormDialogTest, ClosingAnEmptyItemizationDeletesItAndTellsTheParentsViews)
{
    zccForm* item = Itemize(1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(ParentHolds(item));
    {
        ztfItemizationDialog dialog(&document_, item);
        EXPECT_EQ(dialog.GetHelpTopic(), "Scr8670");
        std::string caption;
        // DoModal does not return until the dialog closes, so what happens inside it is scripted
        // beforehand. Scripts are used up in the order in which modal windows appear.
        harness_->ScriptModal([&](HWND modal) {
            caption = fvplatform::Harness::Text(modal);
            EXPECT_NE(dialog.GetView(), nullptr);
            harness_->ClickItem(modal, ktfCloseButton);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(caption, "Supporting Details");
        // Cleared while the dialog object still exists. The single change counted below therefore
        // comes from its destructor, which is where the empty form is deleted.
        frame_->seen.clear();
    }
    EXPECT_FALSE(ParentHolds(item));
    EXPECT_EQ(frame_->Count(ktfFormDataChanged), 1);
}

TEST_F(TaxFormDialogTest, RemoveAsksAndDeletesEvenAFormWithData)
{
    zccForm* item = Itemize(1);
    ASSERT_NE(item, nullptr);
    zpError made(kNoError);
    // A value makes the form non-empty, so closing alone would keep it and its removal must come
    // from the button.
    ASSERT_EQ(imgtest::SetValue(zccValueForm::DynamicCast(item), kA, 0, imgtest::TextValue("kept")), 0);
    {
        ztfItemizationDialog dialog(&document_, item);
        bool openAfterNo = false;
        harness_->ScriptModal([&](HWND modal) {
            // The click returns only after the alert has been answered, so the next line sees the
            // dialog as it is after "no".
            harness_->ClickItem(modal, ktfRemoveButton); // answered "no" below
            openAfterNo = ::IsWindow(modal) && ::IsWindowVisible(modal);
            harness_->ClickItem(modal, ktfRemoveButton); // answered "yes"
        });
        // Answers the first alert with its second button, which is "no"; the script after it
        // answers the second alert with the first button.
        harness_->ScriptModal([&](HWND alert) { harness_->ClickItem(alert, kafAlertFirstButtonId + 1); });
        harness_->ScriptModal([&](HWND alert) {
            EXPECT_NE(fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertMessageId)).find("Remove supporting details?"),
                      std::string::npos);
            harness_->ClickItem(alert, kafAlertFirstButtonId);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(openAfterNo);
        EXPECT_TRUE(dialog.IsRemoved());
    }
    // Asked after the dialog object is gone, so the deletion has happened whether it was done at
    // the click or on destruction.
    EXPECT_FALSE(ParentHolds(item));
}

TEST_F(TaxFormDialogTest, AFormWithDataClosedWithoutRemoveStays)
{
    zccForm* item = Itemize(1);
    ASSERT_EQ(imgtest::SetValue(zccValueForm::DynamicCast(item), kA, 0, imgtest::TextValue("kept")), 0);
    {
        ztfItemizationDialog dialog(&document_, item);
        harness_->ScriptModal([&](HWND modal) { harness_->ClickItem(modal, ktfCloseButton); });
        dialog.DoModal();
    }
    // The counterpart of the empty itemization: the same button and the same clean-up, but the
    // stored value keeps the form with its parent.
    EXPECT_TRUE(ParentHolds(item));
}

TEST_F(TaxFormDialogTest, AStatementOpensWithItsOwnCaptionAndHelp)
{
    // The second itemization of the parent is a statement, and the same dialog class picks its
    // help topic and caption from that.
    zccForm* item = Itemize(2);
    ASSERT_NE(item, nullptr);
    ztfItemizationDialog dialog(&document_, item);
    EXPECT_EQ(dialog.GetHelpTopic(), "Scr30796");
    EXPECT_EQ(dialog.GetCaptionId(), ktfStatementCaption);
    std::string caption;
    harness_->ScriptModal([&](HWND modal) {
        caption = fvplatform::Harness::Text(modal);
        harness_->ClickItem(modal, ktfCloseButton);
    });
    dialog.DoModal();
    EXPECT_EQ(caption, "TSJ Supporting Statement");
}

// A main window whose update handler turns Delete Line off.
class LineCommandsFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (code == CN_UPDATE_COMMAND_UI && id == ktfDeleteLineCommand) {
            static_cast<CCmdUI*>(extra)->Enable(FALSE);
            // Returning TRUE ends the search for a handler, so the answer stays "disabled". Other
            // commands take the normal route.
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
};

TEST_F(TaxFormDialogTest, TheLineButtonsSendOnlyCommandsTheMainWindowEnables)
{
    auto* main = new LineCommandsFrame;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    app_->m_pMainWnd = main;
    zccForm* item = Itemize(1);
    {
        ztfItemizationDialog dialog(&document_, item);
        harness_->ScriptModal([&](HWND modal) {
            // The notifications go straight to the dialog, so they arrive even where the buttons
            // themselves are disabled. What is tested is the question put to the main window
            // before a command is sent on.
            for (int id : {ktfSortButton, ktfDeleteLineButton, ktfInsertLineButton})
                ::SendMessageA(modal, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(modal, id)));
            harness_->ClickItem(modal, ktfCloseButton);
        });
        dialog.DoModal();
    }
    // Delete Line is missing because the frame disabled it, and the other two arrive in the order
    // they were pressed.
    EXPECT_EQ(app_->sent, (std::vector<UINT>{ktfSortTableCommand, ktfInsertLineCommand}));
    // Cleared before the window is destroyed, so the application does not keep a pointer to it.
    app_->m_pMainWnd = nullptr;
    main->DestroyWindow();
}

TEST_F(TaxFormDialogTest, LayoutButtonsMinimumSizeAndTabOut)
{
    zccForm* item = Itemize(1);
    ztfItemizationDialog dialog(&document_, item);
    harness_->ScriptModal([&](HWND modal) {
        // Outside a table the line commands are off.
        dialog.UpdateButtons();
        for (int id : {ktfSortButton, ktfDeleteLineButton, ktfInsertLineButton})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(modal, id))) << id;
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(modal, ktfCloseButton)));
        // It cannot be made smaller than 200 x 200.
        MINMAXINFO info{};
        ::SendMessageA(modal, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, 200);
        EXPECT_EQ(info.ptMinTrackSize.y, 200);
        // The view sits in its border, the buttons 10 above the bottom, Close 5 from the right.
        ::MoveWindow(modal, 0, 0, 700, 560, TRUE);
        // The second rectangle is that of ktfHelpButton, the button at the right end. Only its
        // right and bottom are turned into client coordinates, since only these are compared.
        RECT client{}, close{};
        ::GetClientRect(modal, &client);
        ::GetWindowRect(::GetDlgItem(modal, ktfHelpButton), &close);
        ::ScreenToClient(modal, reinterpret_cast<POINT*>(&close.right));
        EXPECT_EQ(close.right, client.right - 5);
        EXPECT_EQ(close.bottom, client.bottom - 10);
        ASSERT_NE(dialog.GetDecorator(), nullptr);
        // The view is a child of the decorator, not of the dialog itself, so moving the view alone
        // would not move its border.
        EXPECT_EQ(dialog.GetView()->GetParent()->m_hWnd, dialog.GetDecorator()->m_hWnd);
        // Tab out of the last field lands on a button that becomes the default one.
        ztfClassicFormView* view = dialog.GetView();
        // Puts the cursor in the last field, so that the Tab has no further field to go to and
        // must leave the view.
        ASSERT_TRUE(Go(view, kAmt, 5).IsOK());
        EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfFieldKey, VK_TAB, 0), 0);
        HWND focus = ::GetFocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(::GetParent(focus), modal);
        // The low four bits of a button's style hold its type. Exactly one button may be the
        // default, and the next check makes sure that it is the one with the focus.
        int defaults = 0;
        for (int id : {ktfRemoveButton, ktfPrintButton, ktfCloseButton, ktfHelpButton})
            defaults += (::GetWindowLongA(::GetDlgItem(modal, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
        EXPECT_EQ(defaults, 1);
        EXPECT_EQ(::GetWindowLongA(focus, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON) << ::GetDlgCtrlID(focus);
        harness_->ClickItem(modal, ktfCloseButton);
    });
    dialog.DoModal();
}

TEST_F(TaxFormDialogTest, PrintGoesToTheMainWindowUnlessAJobRuns)
{
    // Lets the test switch a running print job on in the middle of the dialog, without printing
    // anything.
    class BusyDialog : public ztfItemizationDialog {
    public:
        using ztfItemizationDialog::ztfItemizationDialog;
        bool IsPrintJobRunning() override { return busy; }
        bool busy = false;
    };
    zccForm* item = Itemize(1);
    BusyDialog dialog(&document_, item);
    harness_->ScriptModal([&](HWND modal) {
        harness_->ClickItem(modal, ktfPrintButton);
        EXPECT_EQ(app_->sent, std::vector<UINT>{ktfPrintCommand});
        // The second click meets a running job: it brings up the alert scripted below instead of
        // sending the command.
        dialog.busy = true;
        harness_->ClickItem(modal, ktfPrintButton);
        harness_->ClickItem(modal, ktfCloseButton);
    });
    // Registered after the dialog's own script because the alert opens second.
    harness_->ScriptModal([&](HWND alert) {
        EXPECT_NE(fvplatform::Harness::Text(::GetDlgItem(alert, kafAlertMessageId)).find("You cannot print"),
                  std::string::npos);
        harness_->ClickItem(alert, kafAlertFirstButtonId);
    });
    dialog.DoModal();
    // Still the one command from the first click, so the refused one was not sent later either.
    EXPECT_EQ(app_->sent.size(), 1u);
}

// Gives the document a form set of its own, so the summary commands have an active set to look
// forms up in.
class SummaryTest : public TaxFormDialogTest {
protected:
    void SetUp() override
    {
        TaxFormDialogTest::SetUp();
        // The document has its own form set of the template, with no form yet.
        zpError e(kNoError);
        document_.InitializeNew(e, "summary", form_->GetFormSet()->GetFormSetTemplate());
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        ASSERT_NE(document_.GetActiveFormSet(), nullptr);
    }
    // "G" is the form that the target takes over as the summary; any other id gives the template
    // of the ordinary form.
    zctForm* TemplateOf(const char* id) { return (std::string(id) == "G" ? other_ : form_)->GetFormTemplate(); }
};

TEST_F(SummaryTest, OnlyARegisteredTargetTakesTheSummaryFormOver)
{
    zpError e(kNoError);
    // Even the summary form returns 0 here, because the document has no target yet. The caller
    // then knows that the form was not shown.
    EXPECT_EQ(ztfTaxSummaryTarget::ShowFormIfSummary(e, &document_, TemplateOf("G")), 0);
    auto* target = new ztfTaxSummaryTarget(&document_);
    document_.GetCommandTargets().Add(e, target);
    // Registered, but asked about a form that is not the summary: it is declined and no dialog
    // opens.
    EXPECT_EQ(ztfTaxSummaryTarget::ShowFormIfSummary(e, &document_, TemplateOf("F")), 0);
    EXPECT_EQ(target->GetOpenDialog(), nullptr);
    EXPECT_EQ(ztfTaxSummaryTarget::ShowFormIfSummary(e, &document_, TemplateOf("G")), 1);
    ASSERT_NE(target->GetOpenDialog(), nullptr);
    EXPECT_EQ(target->GetOpenDialog()->GetTemplateId(), ktfTaxFormDialogTemplate);
    EXPECT_EQ(fvplatform::Harness::Text(target->GetOpenDialog()->m_hWnd), "Tax Summary");
    EXPECT_TRUE(e.IsOK());
    // Removed by the name it is registered under, while the document and the dialog's surroundings
    // still exist.
    document_.GetCommandTargets().Remove("ztfTaxSummaryTarget");
}

TEST_F(SummaryTest, TheSummaryCommandTwiceKeepsOneDialog)
{
    // A local target that is not registered with the document, so the commands are handed to it
    // directly.
    ztfTaxSummaryTarget target(&document_);
    target.OnCmdMsg(ktfShowSummaryCommand, CN_COMMAND, nullptr, nullptr);
    zafDialog* first = target.GetOpenDialog();
    ASSERT_NE(first, nullptr);
    // With a dialog already open the command must reuse it. The pointer check alone could miss a
    // second window, so windows with that caption are counted as well.
    target.OnCmdMsg(ktfShowSummaryCommand, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(target.GetOpenDialog(), first);
    EXPECT_EQ(harness_->FindByText("Tax Summary") != nullptr, true);
    int dialogs = 0;
    for (HWND window : harness_->AllWindows())
        dialogs += fvplatform::Harness::Text(window) == "Tax Summary";
    EXPECT_EQ(dialogs, 1);
    // Close twice destroys it once.
    HWND hwnd = first->m_hWnd;
    // The handle was copied beforehand because the dialog object may not be used after this click.
    // The target must also forget it, or the next command would find a dialog that is gone.
    harness_->ClickItem(hwnd, ktfCloseButton);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(target.GetOpenDialog(), nullptr);
}

TEST_F(SummaryTest, DetailCommandsFollowTheOptionList)
{
    ztfTaxSummaryTarget target(&document_);
    // Keeps the last answer given through Enable. It starts as true, as a menu item does, so a
    // command whose handler does not call Enable reads as enabled.
    class Item : public CCmdUI {
    public:
        void Enable(BOOL on) override { enabled = on != FALSE; }
        bool enabled = true;
    };
    // Sends the update request that a menu makes before it opens and returns the answer, with a
    // fresh item each time so that no earlier answer carries over.
    auto enabled = [&](UINT command) {
        Item item;
        item.m_nID = command;
        target.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &item, nullptr);
        return item.enabled;
    };
    EXPECT_TRUE(enabled(ktfShowSummaryCommand));
    EXPECT_TRUE(enabled(ktfFirstDetailCommand));    // F
    EXPECT_FALSE(enabled(ktfSecondDetailCommand));  // a form the set does not have
    EXPECT_FALSE(enabled(ktfThirdDetailCommand));   // no entry
    // The tracker's entry is missing: nothing opens.
    target.OnCmdMsg(ktfShowTrackerCommand, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(target.GetOpenDialog(), nullptr);
}

} // namespace
