/*
 * Runs zafDialog against real windows in both of its ways of being shown, modal and modeless. A
 * modal test queues a callback with ScriptModal before it calls DoModal, since the callback is
 * what clicks a button and lets the call return. A modeless test creates the dialog on the heap,
 * starts it with RunModeless and ends it by destroying the window, after which the holder pointer
 * is null again. The tests share one registered template and the main window, command window and
 * harness of the application fixture, so SetUp has to come first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"
#include "Tests/Src/Win/Af/AppFrame/afTestDialog.h"

namespace {

constexpr UINT kDialogId = 7901;

class DialogTest : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        aftest::RegisterTestDialog(kDialogId, "Options for #APPNAME#");
    }
    // Runs the placeholder through the same substitution as the dialog captions, so expected texts
    // follow the application's name and do not spell it out.
    std::string AppName() const
    {
        zpString name("#APPNAME#");
        zafSubstituteReferenceStrings(name);
        return name.GetText();
    }
};

TEST_F(DialogTest, ModalRunDisablesTheMainWindowAndGivesTheFocusBack)
{
    // The focus starts on a known window, otherwise its return after the run would prove nothing.
    commandWindow->SetFocus();
    ASSERT_EQ(::GetFocus(), commandWindow->m_hWnd);
    bool disabledInside = false;
    std::string caption;
    harness->ScriptModal([&](HWND dialog) {
        // Read inside the callback: by the time DoModal returns, the main window is enabled again.
        disabledInside = !main->IsWindowEnabled();
        caption = fvplatform::WindowText(dialog);
        harness->ClickItem(dialog, IDOK);
    });
    zafDialog dialog(kDialogId);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(disabledInside);
    EXPECT_EQ(caption, "Options for " + AppName());
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(::GetFocus(), commandWindow->m_hWnd);
}

TEST_F(DialogTest, AMainWindowDisabledBeforeStaysDisabled)
{
    // The run has to restore the state it found, not simply enable the main window at its end.
    main->EnableWindow(FALSE);
    harness->ScriptModal([&](HWND dialog) { harness->ClickItem(dialog, IDCANCEL); });
    zafDialog dialog(kDialogId);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(main->IsWindowEnabled());
}

TEST_F(DialogTest, ModelessRunsThroughTheHolder)
{
    zafDialog* holder = nullptr;
    // On the heap and not deleted here, because a modeless dialog deletes itself when its window
    // ends. The pointer must not be used after that.
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    EXPECT_EQ(holder, dialog);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    // No modal run of a modeless dialog.
    int loops = harness->ModalLoopsSeen();
    // The call answers IDCANCEL at once; the unchanged loop count shows that no modal loop was
    // entered.
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(harness->ModalLoopsSeen(), loops);

    // Another window comes up; running again brings the dialog back on top.
    aftest::RecordingFrame* other = aftest::MakeFrame("Other");
    other->ShowWindow(SW_SHOW);
    other->BringWindowToTop();
    HWND before = dialog->m_hWnd;
    // The window already exists, so this second call reuses it: the handle stays the same and only
    // the stacking order changes.
    EXPECT_TRUE(dialog->RunModeless(&holder, nullptr));
    EXPECT_EQ(dialog->m_hWnd, before);
    EXPECT_EQ(::GetTopWindow(nullptr), dialog->m_hWnd);

    // Cancel destroys the window; the holder is cleared and the dialog deleted itself.
    harness->ClickItem(dialog->m_hWnd, IDCANCEL);
    harness->Pump();
    EXPECT_EQ(holder, nullptr);
    other->DestroyWindow();
}

TEST_F(DialogTest, TheCloseBoxEndsAModelessDialog)
{
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    // Sent, not posted, so the window is gone and the holder cleared when the call returns, with
    // no pumping.
    dialog->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(holder, nullptr);
}

TEST_F(DialogTest, PlacementModes)
{
    // The main window now covers 100 to 900 across and 100 to 700 down; the expected corners below
    // are built from these edges.
    main->MoveWindow(100, 100, 800, 600);
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    CRect d;
    dialog->GetWindowRect(&d);
    const int w = d.Width(), h = d.Height();
    // Modes 1 to 4 go clockwise through the corners from the top left, and 0 centres. A screen
    // value of 1 measures against the screen, 0 against the main window. With a dialog of 200 by
    // 100, mode 2 gives a left edge of 900 - 200 = 700, and mode 0 gives (400, 350).
    struct Case {
        uint32_t mode, screen;
        CPoint topLeft;
    } cases[] = {
        {1, 0, {100, 100}},
        {2, 0, {900 - w, 100}},
        {3, 0, {900 - w, 700 - h}}, // the bottom-right corner at (900, 700)
        {4, 0, {100, 700 - h}},
        {0, 0, {100 + 400 - w / 2, 100 + 300 - h / 2}},
        {1, 1, {0, 0}},
        {3, 1, {::GetSystemMetrics(SM_CXSCREEN) - w, ::GetSystemMetrics(SM_CYSCREEN) - h}},
    };
    for (const Case& c : cases) {
        dialog->Position(c.mode, c.screen);
        CRect r;
        dialog->GetWindowRect(&r);
        EXPECT_EQ(r.TopLeft(), c.topLeft) << c.mode << " " << c.screen;
        EXPECT_EQ(r.Size(), CSize(w, h));
    }
    // An unknown mode leaves the dialog where it is.
    dialog->MoveWindow(7, 9, w, h);
    dialog->Position(9, 0);
    dialog->GetWindowRect(&d);
    EXPECT_EQ(d.TopLeft(), CPoint(7, 9));
    // A minimised main window: centred on the screen.
    main->ShowWindow(SW_MINIMIZE);
    dialog->Position(0, 0);
    dialog->GetWindowRect(&d);
    // Both halves are rounded down before subtracting, which can differ by a pixel from halving
    // the difference: for 800 and 201 it is 400 - 100 = 300, while (800 - 201) / 2 is 299.
    EXPECT_EQ(d.TopLeft(),
              CPoint(::GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2));
    dialog->DestroyWindow();
    EXPECT_EQ(holder, nullptr);
}

TEST_F(DialogTest, CaptionOverrideTipsAndTheMessageFilter)
{
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    // Set before the window exists; it replaces the template's caption, and the placeholder in it
    // is still substituted.
    dialog->SetCaption("About #APPNAME#");
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    EXPECT_EQ(fvplatform::WindowText(dialog->m_hWnd), "About " + AppName());
    ASSERT_NE(dialog->GetTipManager(), nullptr);
    EXPECT_NE(dialog->GetTipManager()->m_hWnd, nullptr);
    // A tip record sent to the dialog goes to its manager; the answer is 0.
    EXPECT_EQ(dialog->SendMessage(kafAddTip, 0, reinterpret_cast<LPARAM>(new zafTipRecord())), 0);
    dialog->DestroyWindow();
    EXPECT_EQ(holder, nullptr);
}

TEST_F(DialogTest, ItemOperations)
{
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    const uint16_t untitled = 9002; // a string of the frame's resources
    zafEnsureFrameResources();
    // The insert calls answer the index of the new entry, hence 0 for the first and 1 for the
    // second combo string.
    EXPECT_EQ(dialog->InsertListString(aftest::kListId, 0, untitled), 0);
    EXPECT_EQ(dialog->InsertComboString(aftest::kComboId, 0, untitled), 0);
    EXPECT_EQ(dialog->InsertComboString(aftest::kComboId, 1, untitled), 1);
    EXPECT_EQ(fvplatform::Harness::Items(::GetDlgItem(dialog->m_hWnd, aftest::kListId)),
              std::vector<std::string>{"untitled.tax"});
    EXPECT_EQ(dialog->SetComboSelection(aftest::kComboId, 1), 1);
    EXPECT_EQ(dialog->GetComboSelection(aftest::kComboId), 1);
    // The list holds an entry but none is selected, which reads as -1.
    EXPECT_EQ(dialog->GetListSelection(aftest::kListId), -1);
    ::CheckDlgButton(dialog->m_hWnd, aftest::kCheckId, BST_CHECKED);
    EXPECT_EQ(dialog->GetItemCheck(aftest::kCheckId), 1);
    dialog->EnableItem(aftest::kCheckId, FALSE);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, aftest::kCheckId)));
    dialog->SubstituteItemText(aftest::kEditId, true);
    EXPECT_EQ(fvplatform::Harness::Text(::GetDlgItem(dialog->m_hWnd, aftest::kEditId)), AppName() + " && co");

    // Controls that are not there.
    EXPECT_FALSE(dialog->EnableItem(4444, TRUE));
    // A missing check box reads as 0, the same number as an unchecked one, so this answer alone
    // cannot tell them apart. The calls that deal in indexes answer -1 instead.
    EXPECT_EQ(dialog->GetItemCheck(4444), 0);
    EXPECT_EQ(dialog->GetComboSelection(4444), -1);
    EXPECT_EQ(dialog->GetListSelection(4444), -1);
    EXPECT_EQ(dialog->SetComboSelection(4444, 0), -1);
    EXPECT_EQ(dialog->InsertComboString(4444, 0, untitled), -1);
    EXPECT_EQ(dialog->InsertListString(4444, 0, untitled), -1);
    dialog->SubstituteItemText(4444, false);
    dialog->DestroyWindow();
}

TEST_F(DialogTest, ActivationTellsTheMainWindowAboutTheOwnerView)
{
    aftest::TestDocument document;
    document.Initialize("a.tax");
    aftest::TestView* view = MakeView(&document);
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    dialog->SetOwnerView(view);
    // Drops what was recorded while the dialog came up, so that entries 0 and 1 belong to the two
    // messages sent next.
    main->seen.clear();
    dialog->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    dialog->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    // An ASSERT, because the lines after it index into the record.
    ASSERT_EQ(main->Count(kafNotifyFrame), 2);
    EXPECT_EQ(main->seen[0].wParam, 1u);
    EXPECT_EQ(main->seen[0].view, view);
    EXPECT_EQ(main->seen[1].wParam, 0u);
    // Once the window goes the view is forgotten.
    dialog->DestroyWindow();
    view->DestroyWindow();
}

TEST_F(DialogTest, IdleMessageRunsOnIdle)
{
    // May live on the stack, unlike the modeless dialogs, since it is run with DoModal only.
    struct IdleDialog : zafDialog {
        using zafDialog::zafDialog;
        void OnIdle() override { ++idle; }
        int idle = 0;
    } dialog(kDialogId);
    harness->ScriptModal([&](HWND window) {
        ::SendMessageA(window, kafDialogIdle, 0, 0);
        harness->ClickItem(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Exactly one: the scripted run adds no idle calls beyond the message sent by hand.
    EXPECT_EQ(dialog.idle, 1);
}

} // namespace

namespace {

TEST_F(DialogTest, PaletteMessagesWithoutAPalette)
{
    zafDialog* holder = nullptr;
    auto* dialog = new zafDialog(kDialogId);
    ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
    EXPECT_EQ(dialog->SendMessage(WM_QUERYNEWPALETTE), FALSE);
    // This dialog changed the palette: the main window is redrawn at once, children too.
    main->ValidateRect(nullptr);
    // Recording begins after the main window was validated, so a WM_PAINT found later was caused
    // by the palette message and was not already pending.
    harness->StartRecording();
    dialog->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(dialog->m_hWnd));
    auto seen = fvplatform::Harness::MessagesOf(harness->StopRecording(), main->m_hWnd);
    // Nothing is pumped between the send and this check; the paint must have happened within the
    // send itself.
    EXPECT_NE(std::find(seen.begin(), seen.end(), UINT(WM_PAINT)), seen.end());
    dialog->DestroyWindow();
}

} // namespace
