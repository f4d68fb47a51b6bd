// The classic form view: the keyboard, the mouse, the title field, the
// second field group, data changes and the dialog-host mode.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using namespace tftest;

class ClassicFormViewTest : public FormWorld {
protected:
    // Presses a key with the modifiers held; the view's answer.
    static bool Key(ztfClassicFormView* view, UINT key, bool shift = false, bool control = false)
    {
        fvplatform::SetKeyDown(VK_SHIFT, shift);
        fvplatform::SetKeyDown(VK_CONTROL, control);
        const bool handled = ::SendMessageA(view->m_hWnd, ktfFieldKey, key, 0) != 0;
        fvplatform::SetKeyDown(VK_SHIFT, false);
        fvplatform::SetKeyDown(VK_CONTROL, false);
        return handled;
    }
};

TEST_F(ClassicFormViewTest, TheFirstSizeTakesTheFormsFieldOrItsFirstOne)
{
    form_->SetCurrentField(kC, 0);
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetFormEditor(), nullptr);
    EXPECT_EQ(CurrentField(view), kC);
    view->DestroyWindow();
    // No current field, and one of the second group, both start at the first field.
    for (uint16_t start : {uint16_t(0), uint16_t(kLate)}) {
        other_->SetCurrentField(start, 0);
        RecordingView* fresh = Make(frame_, other_);
        EXPECT_EQ(CurrentField(fresh), kA) << start;
        fresh->DestroyWindow();
    }
}

TEST_F(ClassicFormViewTest, TheEditingHooksGoToTheFormEditor)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->NotifyHook(7), 100);  // the editor's answer over the field editor's 0
    EXPECT_EQ(view->RequestHook(2, 3).GetCode(), 42);
    EXPECT_EQ(log_.hooks, (std::vector<int>{7, 5}));
}

TEST_F(ClassicFormViewTest, KeysMoveBetweenFieldsAsOneTable)
{
    // Two used rows: Tab offers them and one more for a new entry; the image shows all five.
    for (uint16_t row : {uint16_t(1), uint16_t(2)})
        ASSERT_EQ(imgtest::SetValue(form_, kDesc, row, imgtest::TextValue("x")), 0) << row;
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    struct Case {
        uint16_t from, fromRow;
        UINT key;
        bool shift, control;
        bool handled;
        uint16_t to, toRow;
    } cases[] = {
        {kAmt, 3, VK_TAB, false, false, true, kA, 0},     // Tab from the last field wraps to the first
        {kAmt, 5, VK_TAB, false, false, true, kA, 0},     // (also from a row past those Tab offers)
        {kA, 0, VK_TAB, true, false, true, kAmt, 3},      // Shift+Tab mirrors it
        {kA, 0, VK_TAB, false, true, false, kA, 0},       // Control+Tab is not the view's
        {kA, 0, VK_RETURN, false, false, true, kB, 0},    // Enter moves on
        {kC, 0, VK_TAB, false, false, true, kDesc, 1},    // into the table's first row
        {kAmt, 1, VK_TAB, false, false, true, kDesc, 2},  // row by row
        {kDesc, 1, VK_TAB, true, false, true, kC, 0},     // and out at the top
        {kB, 0, VK_HOME, false, false, false, kB, 0},     // Home and End belong to the field editor...
        {kB, 0, VK_END, false, false, false, kB, 0},
        {kB, 0, VK_HOME, false, true, true, kA, 0},       // ...unless Control is held
        {kB, 0, VK_END, false, true, true, kAmt, 5},
        {0, 0, VK_END, false, false, true, kAmt, 5},      // or no field is current: the image's ends
        {0, 0, VK_HOME, false, false, true, kA, 0},
        {0, 0, VK_RIGHT, false, false, true, kA, 0},      // no current field: the first field...
        {0, 0, VK_UP, false, false, true, kA, 0},
        {0, 0, VK_TAB, false, false, true, kA, 0},
        {0, 0, VK_RETURN, false, false, true, kA, 0},
        {0, 0, VK_LEFT, false, false, true, kAmt, 3},     // ...or the last in tab order
        {0, 0, VK_DOWN, false, false, true, kAmt, 3},
        {0, 0, VK_TAB, true, false, true, kAmt, 3},
        {kB, 0, VK_LEFT, false, false, true, kA, 0},
        {kB, 0, VK_DOWN, false, false, true, kC, 0},
        {kA, 0, VK_UP, false, false, true, kA, 0},        // no neighbour: it stays
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Go(view, c.from, c.fromRow).IsOK()) << c.from;
        EXPECT_EQ(Key(view, c.key, c.shift, c.control), c.handled) << c.from << " key " << c.key;
        uint16_t field = 0, index = 0;
        Current(view, field, index);
        EXPECT_EQ(field, c.to) << c.from << " key " << c.key;
        EXPECT_EQ(index, c.toRow) << c.from << " key " << c.key;
    }
    // An entry the editor cannot store keeps the field, and the key is used up.
    ASSERT_TRUE(Go(view, kA).IsOK());
    log_.refuseCommit = true;
    EXPECT_TRUE(Key(view, VK_RETURN));
    EXPECT_EQ(CurrentField(view), kA);
    log_.refuseCommit = false;
    view->DestroyWindow();
}

TEST_F(ClassicFormViewTest, PageKeysGoToTheTableEditorOnlyOnAVisibleRow)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Go(view, kDesc, 2).IsOK());
    EXPECT_TRUE(Key(view, VK_NEXT));
    ASSERT_EQ(log_.pageKeys.size(), 1u);
    EXPECT_EQ(log_.pageKeys[0], UINT(VK_NEXT));
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
    // A plain field scrolls the view instead.
    ASSERT_TRUE(Go(view, kA).IsOK());
    EXPECT_TRUE(Key(view, VK_NEXT));
    EXPECT_EQ(log_.pageKeys.size(), 1u);
    EXPECT_GT(view->GetScrollPos(SB_VERT), 0);
    view->DestroyWindow();
}

TEST_F(ClassicFormViewTest, EscapeGoesToTheHostWindow)
{
    auto* dialog = new HostDialog;
    ASSERT_TRUE(dialog->Create(10002, frame_));
    RecordingView* held = Make(dialog, nullptr, true, 10001, nullptr, true);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetHostWindow(), static_cast<CWnd*>(dialog));
    // Shift+Escape is not the view's and posts nothing.
    EXPECT_FALSE(Key(held, VK_ESCAPE, true));
    harness_->Pump();
    EXPECT_TRUE(dialog->seen.empty());
    // In a dialog the key press goes first, then 2136.
    EXPECT_TRUE(Key(held, VK_ESCAPE));
    harness_->Pump();
    // The dialog takes the key press as its own Escape (its cancel), then hears 2136.
    ASSERT_GE(dialog->seen.size(), 2u);
    EXPECT_EQ(dialog->seen[0], UINT(WM_COMMAND));
    EXPECT_EQ(dialog->seen[1], ktfEscape);
    dialog->DestroyWindow();
    delete dialog;
    // In a frame only 2136.
    RecordingView* framed = Make(frame_);
    frame_->seen.clear();
    EXPECT_TRUE(Key(framed, VK_ESCAPE));
    harness_->Pump();
    EXPECT_EQ(frame_->Count(WM_KEYDOWN), 0);
    EXPECT_EQ(frame_->Count(ktfEscape), 1);
    framed->DestroyWindow();
}

TEST_F(ClassicFormViewTest, TabLeavesADialogThatTakesIt)
{
    auto* dialog = new HostDialog;
    ASSERT_TRUE(dialog->Create(10002, frame_));
    RecordingView* view = Make(dialog, nullptr, true, 10001, nullptr, true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Go(view, kAmt, 5).IsOK());
    dialog->tabOutAnswer = 1;
    EXPECT_FALSE(Key(view, VK_TAB));
    EXPECT_EQ(CurrentField(view), 0);
    ASSERT_TRUE(Go(view, kA).IsOK());
    EXPECT_FALSE(Key(view, VK_TAB, true));
    EXPECT_EQ(CurrentField(view), 0);
    // A dialog that does not take it: Tab wraps as elsewhere.
    dialog->tabOutAnswer = 0;
    ASSERT_TRUE(Go(view, kAmt, 5).IsOK());
    EXPECT_TRUE(Key(view, VK_TAB));
    EXPECT_EQ(CurrentField(view), kA);
    dialog->DestroyWindow();
    delete dialog;
}

TEST_F(ClassicFormViewTest, AReleaseOverAnotherFieldKeepsTheCurrentOneOnlyWhenAsked)
{
    for (bool keep : {true, false}) {
        RecordingView* view = Make(frame_, nullptr, keep);
        ASSERT_NE(view, nullptr);
        const POINT a = PointOf(kA), b = PointOf(kB);
        ::SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        EXPECT_EQ(::GetCapture(), view->m_hWnd);
        EXPECT_EQ(CurrentField(view), kA);
        ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
        EXPECT_EQ(CurrentField(view), keep ? kA : kB) << keep;
        EXPECT_EQ(::GetCapture(), nullptr);
        view->DestroyWindow();
    }
}

TEST_F(ClassicFormViewTest, ASecondClickInTimeBecomesADoubleClick)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    const POINT b = PointOf(kB);
    // The second press and release wait in the queue while the first release is handled.
    ::PostMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    ::PostMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    ::SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    EXPECT_EQ(log_.doubleClicks, 0);
    harness_->Pump();
    EXPECT_EQ(log_.doubleClicks, 1);
    // A single click waits out the double-click time on the clock and stays a click.
    const DWORD before = ::GetTickCount();
    ::SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    harness_->Pump();
    EXPECT_GE(::GetTickCount() - before, ::GetDoubleClickTime());
    EXPECT_EQ(log_.doubleClicks, 1);
    view->DestroyWindow();
}

TEST_F(ClassicFormViewTest, ARightClickBesideTheFieldsTracksTheFormMenu)
{
    std::vector<UINT> firstItems;
    fvplatform::SetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
        firstItems.push_back(::GetMenuItemID(menu, 0));
        return 0;
    });
    const POINT beside = PointOf(0);
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    ::SendMessageA(view->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(beside.x, beside.y));
    ASSERT_EQ(firstItems.size(), 1u);
    EXPECT_EQ(firstItems[0], 10053u); // "&Close" of menu 10001
    // On a field: the field becomes current and its editor shows its own menu.
    const POINT c = PointOf(kC);
    ::SendMessageA(view->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(CurrentField(view), kC);
    EXPECT_EQ(log_.contextMenus, 1);
    EXPECT_EQ(firstItems.size(), 1u);
    view->DestroyWindow();
    RecordingView* menuless = Make(frame_, nullptr, true, 0);
    ::SendMessageA(menuless->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(beside.x, beside.y));
    EXPECT_EQ(firstItems.size(), 1u);
    menuless->DestroyWindow();
    fvplatform::SetPopupMenuHook(nullptr);
}

TEST_F(ClassicFormViewTest, LeavingAFormWithoutTitleFieldAsksForNewCaptions)
{
    form_->SetCurrentField(0, 0);
    RecordingView* view = Make(frame_, nullptr, true, 10001, nullptr, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(CurrentField(view), 0);
    app_->commands.clear();
    frame_->seen.clear();
    ASSERT_TRUE(Go(view, kB).IsOK());
    EXPECT_EQ(view->GetTitleField(), 0);
    harness_->Pump();
    EXPECT_EQ(app_->commands, std::vector<UINT>{ktfTitleFieldLeftCommand});
    EXPECT_EQ(frame_->Count(ktfUpdateFrameTitles), 1);
    // Moving on from a field that is not the title field asks nothing.
    app_->commands.clear();
    ASSERT_TRUE(Go(view, kC).IsOK());
    EXPECT_TRUE(app_->commands.empty());
    view->DestroyWindow();
}

// Forms that name B as their title field: one of many copies, one limited to a single copy.
class TitleFieldTest : public ClassicFormViewTest {
protected:
    std::string ExtraHomes() const override
    {
        const std::string form = std::string(kFormFields) + kFormImage;
        return fvtest::FormHome(9, "MANY", "V", 5, 1, form, "copyType=\"2\" idField=\"B\"") +
               fvtest::FormHome(10, "ONE", "V", 6, 1, form, "copyType=\"2\" maxCopies=\"1\" idField=\"B\"");
    }
};

TEST_F(TitleFieldTest, OnlyAFormOfSeveralCopiesHasATitleField)
{
    struct Case {
        const char* form;
        uint16_t titleField;
        size_t commandsOnLeavingB;
    } cases[] = {{"MANY", kB, 1}, {"ONE", 0, 0}};
    for (const Case& c : cases) {
        zccValueForm* form = Top(c.form);
        ASSERT_NE(form, nullptr) << c.form;
        form->SetCurrentField(kA, 0);
        RecordingView* view = Make(frame_, form);
        ASSERT_NE(view, nullptr) << c.form;
        EXPECT_EQ(view->GetTitleField(), c.titleField) << c.form;
        ASSERT_TRUE(Go(view, kB).IsOK());
        app_->commands.clear();
        ASSERT_TRUE(Go(view, kC).IsOK());
        harness_->Pump();
        EXPECT_EQ(app_->commands.size(), c.commandsOnLeavingB) << c.form;
        view->DestroyWindow();
    }
}

TEST_F(ClassicFormViewTest, AFieldOfTheSecondGroupIsNeverLeftNorEntered)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    zpError e(kNoError);
    // The stand-in editor has no editor for it.
    EXPECT_EQ(view->SetCurrentField(e, kLate, 0, true, 0).GetCode(), ktfErrNoSuchField);
    EXPECT_EQ(CurrentField(view), kA);
    view->DestroyWindow();
    // A view that somehow rests on one refuses to move and keeps it.
    other_->SetCurrentField(kLate, 0);
    RecordingView* held = Make(frame_, other_, true, 10001, nullptr, true);
    ASSERT_NE(held, nullptr);
    uint16_t field = 0, index = 0;
    Current(held, field, index);
    ASSERT_EQ(field, kLate);
    zpError refused(kNoError);
    EXPECT_EQ(held->SetCurrentField(refused, kA, 0, true, 0).GetCode(), ktfErrNoSuchField);
    EXPECT_EQ(CurrentField(held), kLate);
    held->DestroyWindow();
}

TEST_F(ClassicFormViewTest, DataChangesOfItsOwnFormRepaintIt)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::SendMessageA(view->m_hWnd, 2125, 0, reinterpret_cast<LPARAM>(static_cast<zccForm*>(form_))), 1);
    EXPECT_EQ(::SendMessageA(view->m_hWnd, 2125, 0, reinterpret_cast<LPARAM>(static_cast<zccForm*>(other_))), 0);
    EXPECT_EQ(::SendMessageA(view->m_hWnd, 2125, 0, 0), 0);
    // 2143 stores the field being edited, 2131 moves to a field.
    const int commits = log_.commits;
    EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfCommitEdit, 0, 0), 1);
    EXPECT_EQ(log_.commits, commits + 1);
    EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfGoToField, kDesc, 3), 1);
    uint16_t field = 0, index = 0;
    Current(view, field, index);
    EXPECT_EQ(field, kDesc);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfGoToField, 99, 0), 0);
    view->DestroyWindow();
}

TEST_F(ClassicFormViewTest, ADialogHeldViewTakesItsFirstFieldWithTheFocus)
{
    auto* dialog = new HostDialog;
    ASSERT_TRUE(dialog->Create(10002, frame_));
    form_->SetCurrentField(0, 0);
    RecordingView* view = Make(dialog, nullptr, true, 10001, nullptr, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(CurrentField(view), 0);
    dialog->seen.clear();
    view->SetFocus();
    EXPECT_EQ(dialog->Count(ktfStartAtLastField), 1);
    harness_->Pump();
    EXPECT_EQ(CurrentField(view), kA);
    dialog->DestroyWindow();
    delete dialog;
}

TEST_F(ClassicFormViewTest, AFieldTheCursorMayNoLongerRestOnGivesWayUnlessKept)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Go(view, kB).IsOK());
    log_.skipped = kB;
    zpError e(kNoError);
    ASSERT_TRUE(view->RefreshCurrentField(e, 1).IsOK()) << e.GetCode();
    EXPECT_EQ(CurrentField(view), kB);
    ASSERT_TRUE(view->RefreshCurrentField(e, 0).IsOK()) << e.GetCode();
    EXPECT_EQ(CurrentField(view), kC);
    log_.skipped = 0;
    // A zoom keeps the current field and its fit.
    ASSERT_TRUE(view->SetFitWidth(e, 120, true).IsOK());
    EXPECT_EQ(CurrentField(view), kC);
    view->DestroyWindow();
}

TEST_F(ClassicFormViewTest, WithoutAFormEditorKeysAreNotTakenAndMovesFail)
{
    zpError e(kNoError);
    RecordingView view(e, nullptr, form_, 10001, true, log_);
    ASSERT_TRUE(e.IsOK());
    EXPECT_FALSE(view.OnFieldKey(VK_TAB));
    EXPECT_EQ(view.SetCurrentField(e, kA, 0, false, 0).GetCode(), ktfErrNoFormEditor);
    zpError find(kNoError);
    uint16_t field = 0, index = 0;
    EXPECT_EQ(view.FindFirstField(find, field, index, false).GetCode(), ktfErrNoSuchField);
}

} // namespace
