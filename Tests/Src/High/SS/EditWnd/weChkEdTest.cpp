// The check-box editor over a form shown in a classic form view: the square
// over the box, toggling by key and click, the calculated box's tip, the
// override switched off, F11 and the client-entered mark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/EditWnd/weChkEd.h"
#include "Src/High/SS/EditWnd/weEdWnd.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using tftest::CommandApp;

// Drives the check-box field editor with window messages over a form loaded from template text,
// then compares what the form stores, what the editor's window shows and which commands the
// application collected. SetUp opens the form and creates the host frame, Show builds the view on
// it, and Go moves the form editor to a box and hands back its editor. Tick writes to the form
// directly, so a test that wants an editor to start from a stored state calls it before Show. The
// numbers here are the positions of the fields in kBoxForm.
enum : uint16_t { kYes = 1, kNo = 2, kCalc = 3, kWide = 4, kName = 5 };

// YES and NO are one group; CALC is no input field, so it is calculated;
// WIDE is a lone box over a wide field.
const char kBoxForm[] = R"(<fields id="1900">
  <field id="YES" kind="1" flags="0x80"/><field id="NO" kind="3" flags="0x80"/>
  <field id="CALC" kind="2"/><field id="WIDE" kind="2" flags="0x80"/><field id="NAME" kind="7" flags="0x80"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/><entry field="4" table="0"/><entry field="5" table="0"/></tabOrder>
  <image set="1" valueWidth="2" resolution="100 100" width="850"><subPage height="1100">
    <field ref="YES"/><field ref="NO"/><field ref="CALC"/><field ref="WIDE"/><field ref="NAME"/></subPage>
    <fieldImage field="YES" x="10" y="10" width="20" height="20" style="1"/>
    <fieldImage field="NO" x="60" y="10" width="20" height="20" style="1"/>
    <fieldImage field="CALC" x="10" y="50" width="20" height="20" style="1"/>
    <fieldImage field="WIDE" x="100" y="50" width="200" height="30" style="1"/>
    <fieldImage field="NAME" x="10" y="100" width="120" height="20" style="1"/>
    <navigation/>
  </image>)";

// Records the calculation errors asked for, and answers one.
class RecordingErrors : public zweFieldErrorList {
public:
    void GetFieldErrors(zpError&, zccForm*, uint16_t field, uint16_t row, zpString& text) override
    {
        // The request is kept as a field and row pair, and the error argument is left untouched,
        // so the editor sees a lookup that succeeded.
        asked.emplace_back(field, row);
        text = zpString("Tick one box only.");
    }
    std::vector<std::pair<uint16_t, uint16_t>> asked;
};

// The host frame: keeps the tips its windows register (and leaves the
// records to their senders).
class TipFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kafAddTip) {
            // The record belongs to the sender, so its text is copied out before returning. A tip
            // without text is kept as its string number in decimal, which is why a test can expect
            // "10612".
            auto* record = reinterpret_cast<zafTipRecord*>(lParam);
            tips.push_back(record->text != nullptr ? record->text->GetText() : std::to_string(record->stringId));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // The Override and clear-mark commands are enabled by switch.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // Returning TRUE ends the routing, so the two switches alone decide whether these commands
        // are enabled. Other commands and notifications take the usual route through the frame.
        if (code == CN_UPDATE_COMMAND_UI && (id == kweOverrideCommand || id == kweClearClientEnteredCommand)) {
            static_cast<CCmdUI*>(extra)->Enable(id == kweOverrideCommand ? overrideEnabled : clearEnabled);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
    std::vector<std::string> tips;
    bool overrideEnabled = false;
    bool clearEnabled = false;
};

class CheckBoxTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("c.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "C", "V", 1, 1, kBoxForm, "copyType=\"1\"")));
        Open("V");
        form_ = Top("C");
        ASSERT_NE(form_, nullptr);
        app_ = std::make_unique<CommandApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
        ztfEnsureFormResources();
        frame_ = new TipFrame;
        ASSERT_TRUE(frame_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        app_->AddWindow(frame_);
        app_->m_pMainWnd = frame_;
    }
    void TearDown() override
    {
        // The application lets go of the frame before the window is destroyed, so it does not keep
        // a pointer to a dead main window. The frame was made with new and has no delete here,
        // because an MFC frame deletes itself when its window is destroyed.
        app_->m_pMainWnd = nullptr;
        if (frame_ != nullptr) {
            app_->RemoveWindow(frame_);
            if (frame_->m_hWnd)
                frame_->DestroyWindow();
        }
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Kept apart from SetUp so that a test can first store values for the editor to find when it
    // binds.
    void Show()
    {
        zpError e(kNoError);
        view_ = new ztfClassicFormView(e, nullptr, form_, true, true, 10001, 0, false, false, RECT{0, 0, 0, 0}, false,
                                       true, 1, false, kZone);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        view_->GetImage()->SetZoom(100, nullptr);
        ASSERT_TRUE(view_->CreateView(frame_, "", 0, CRect(0, 0, 800, 600), 65535, nullptr));
    }
    // Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a
    // value. The cast gives null when the current editor is of another class, so callers check the
    // result before using it.
    zweCheckBoxFieldEditor* Go(uint16_t field)
    {
        zpError e(kNoError);
        EXPECT_EQ(view_->GetFormEditor()->MoveToField(e, field, 0, 0, 1), 1) << e.GetCode();
        EXPECT_EQ(view_->GetFormEditor()->GetCurrentKind(), uint32_t(kweCheckBoxKind));
        return dynamic_cast<zweCheckBoxFieldEditor*>(view_->GetFormEditor()->GetCurrentEditor());
    }
    // Whether the form holds the box ticked.
    bool Ticked(uint16_t field)
    {
        // The entry is looked at only between lock and unlock. A box without an entry counts as
        // unticked, and for one with an entry the state flag decides, not the text.
        zpError err(0);
        form_->LockValues(err);
        zccFormValue* value = form_->GetValue(err, field, 0, false);
        const bool ticked = value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue);
        form_->UnlockValues();
        return ticked;
    }
    uint16_t StateWord(uint16_t field)
    {
        zpError err(0);
        form_->LockValues(err);
        zccFormValue* value = form_->GetValue(err, field, 0, false);
        const uint16_t state = value != nullptr ? value->GetStateFlags() : 0;
        form_->UnlockValues();
        return state;
    }
    // Stores "X" straight in the form's table without going through an editor. The state word is
    // then replaced as a whole, so a caller that wants Ticked to report true must include
    // kStateHasValue in it.
    void Tick(uint16_t field, uint16_t state)
    {
        zpError err(0);
        zccValue value;
        value.Set(err, zccValue::kText, "X", 0, zccValue::kDefaultTable);
        form_->LockValues(err);
        zccFormValue* entry =
            form_->GetHashTable(err)->SetValue(err, field, 0, &value, 0, nullptr, form_->GetStringTableNumber());
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        if (entry != nullptr)
            entry->SetStateWord(state);
        form_->UnlockValues();
    }
    std::vector<UINT> Posted() const { return app_->commands; }

    static constexpr int32_t kZone[4] = {0, 15, 0, 15};
    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<CommandApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
    TipFrame* frame_ = nullptr;
    ztfClassicFormView* view_ = nullptr;
    zccValueForm* form_ = nullptr;
};

TEST_F(CheckBoxTest, SpaceAndXToggleAndWriteTheFormAtOnceOtherCharactersDoNothing)
{
    // The box starts empty, so three toggles leave it on, off and on. Each toggle adds three
    // commands, giving totals of 3, 6 and 9, and the last two keys leave both the tick and the
    // total as they were.
    struct Step {
        UINT ch;
        bool ticked;
        size_t posted; // commands posted so far
    } steps[] = {{' ', true, 3}, {'X', false, 6}, {'x', true, 9}, {'Y', true, 9}, {'\r', true, 9}};
    Show();
    zweCheckBoxFieldEditor* editor = Go(kYes);
    ASSERT_NE(editor, nullptr);
    CWnd* wnd = editor->GetWnd();
    for (const Step& s : steps) {
        wnd->SendMessage(WM_CHAR, s.ch, 1);
        EXPECT_EQ(Ticked(kYes), s.ticked) << s.ch;
        EXPECT_EQ(editor->GetCheckBoxWnd()->GetChecked(), s.ticked ? 1 : 0) << s.ch;
        // An empty box shows a single space as its window text, not an empty string.
        EXPECT_EQ(fvplatform::Harness::Text(wnd->m_hWnd), s.ticked ? "X" : " ");
        EXPECT_EQ(Posted().size(), s.posted) << s.ch;
    }
    // The same three commands come in the same order whether the toggle ticks or unticks the box.
    EXPECT_EQ(Posted(), (std::vector<UINT>{10050, 10049, 10056, 10050, 10049, 10056, 10050, 10049, 10056}));
    // Nothing is left to store on leaving.
    zpError e(kNoError);
    EXPECT_EQ(editor->CanLeave(e), 1);
    EXPECT_TRUE(Ticked(kYes));
}

TEST_F(CheckBoxTest, AClickTogglesOnlyWhenReleasedInsideTheBox)
{
    // Points are in the client coordinates of the editor's window, and the press is at (2, 2) each
    // time. The first release is inside, the second is left of the window and the third far below
    // it. MAKELPARAM keeps 16 bits, so -4 arrives as 0xFFFC and has to be read back as a signed
    // number.
    struct Case {
        POINT release;
        bool toggles;
    } cases[] = {{{2, 2}, true}, {{-4, 2}, false}, {{2, 400}, false}};
    Show();
    zweCheckBoxFieldEditor* editor = Go(kNo);
    ASSERT_NE(editor, nullptr);
    CWnd* wnd = editor->GetWnd();
    bool ticked = false;
    for (const Case& c : cases) {
        wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        // The press takes the mouse capture, which is what lets a window hear of a release outside
        // itself. It must be given up after each release, including those that toggle nothing.
        EXPECT_EQ(::GetCapture(), wnd->m_hWnd);
        wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.release.x, c.release.y));
        // Flips the expected state only for a toggling case: false becomes true after the first
        // release and stays true through the two outside.
        ticked = ticked != c.toggles;
        EXPECT_EQ(Ticked(kNo), ticked) << c.release.x << "," << c.release.y;
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    // A release without the press toggles nothing either.
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(Ticked(kNo), ticked);
}

TEST_F(CheckBoxTest, ACalculatedBoxDoesNotToggleAndShowsTheOverrideTipOnlyWhileOverrideIsEnabled)
{
    Show();
    zweCheckBoxFieldEditor* editor = Go(kCalc);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->IsCalculated(), 1);
    // Both passes leave the box empty and post nothing; they differ only in the tip. The tips are
    // cleared at the start of each pass, so the second list holds just the answer to its own key
    // press.
    for (bool enabled : {false, true}) {
        frame_->tips.clear();
        frame_->overrideEnabled = enabled;
        editor->GetWnd()->SendMessage(WM_CHAR, ' ', 1);
        EXPECT_FALSE(Ticked(kCalc));
        EXPECT_TRUE(Posted().empty());
        EXPECT_EQ(frame_->tips, enabled ? std::vector<std::string>{"10612"} : std::vector<std::string>{});
    }
}

TEST_F(CheckBoxTest, SwitchingTheOverrideOffOnAConvertedBoxPosts10008AndUnticksIt)
{
    // A ticked box the conversion filled in, then overridden.
    Tick(kWide, zccFormValue::kStateHasValue | 0x0004 | 0x0008);
    Show();
    zweCheckBoxFieldEditor* editor = Go(kWide);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetCheckBoxWnd()->GetChecked(), 1);
    ASSERT_EQ(editor->IsOverridden(), 1);
    // Unlike a toggle, this posts one command. It takes away the stored tick along with the
    // override mark, and the window follows at once.
    editor->SetOverride(false);
    EXPECT_EQ(Posted(), std::vector<UINT>{10008});
    EXPECT_FALSE(Ticked(kWide));
    EXPECT_EQ(editor->GetCheckBoxWnd()->GetChecked(), 0);
    EXPECT_EQ(fvplatform::Harness::Text(editor->GetWnd()->m_hWnd), " ");
    EXPECT_EQ(editor->IsOverridden(), 0);
}

TEST_F(CheckBoxTest, OverAWideFieldTheWindowIsASquareOfTheFieldsHeightInItsMiddle)
{
    Show();
    zpError e(kNoError);
    int16_t left = 0, top = 0, width = 0, height = 0;
    // The field's place is asked of the image, so the checks hold at whatever scale it is drawn.
    // The field must be wider than high, or a centred square could not be told from the field
    // itself.
    view_->GetImage()->GetFieldWindowRect(e, kWide, 0, left, top, width, height);
    ASSERT_TRUE(e.IsOK());
    ASSERT_GT(width, height);
    zweCheckBoxFieldEditor* editor = Go(kWide);
    ASSERT_NE(editor, nullptr);
    RECT square{};
    editor->GetFieldRect(square);
    EXPECT_EQ(square.top, top);
    EXPECT_EQ(square.bottom - square.top, height);
    EXPECT_EQ(square.right - square.left, height);
    // With the template's own 200 by 30 the square would be 30 wide and start (200 - 30) / 2 = 85
    // in from the field's left edge.
    EXPECT_EQ(square.left, left + (width - height) / 2);
    // The framed window lies over it, grown by its margins.
    RECT shown{};
    // GetWindowRect answers in screen coordinates, so the result is moved into the view's before
    // it is compared with the field's square.
    editor->GetWnd()->GetWindowRect(&shown);
    view_->ScreenToClient(&shown);
    const RECT& m = editor->GetCheckBoxWnd()->GetMargins();
    EXPECT_EQ(shown.left, square.left - m.left);
    EXPECT_EQ(shown.top, square.top - m.top);
    EXPECT_EQ(shown.right, square.right + m.right);
    EXPECT_EQ(shown.bottom, square.bottom + m.bottom);
}

TEST_F(CheckBoxTest, F11OnAClientEnteredBoxPostsTheClearCommandOnlyWhenEnabled)
{
    Tick(kYes, zccFormValue::kStateHasValue | 0x8000);
    Show();
    zweCheckBoxFieldEditor* editor = Go(kYes);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->IsClientEntered(), 1);
    // The disabled pass comes first because the commands are not cleared between passes: the list
    // must still be empty after it and hold exactly one command after the second.
    for (bool enabled : {false, true}) {
        frame_->clearEnabled = enabled;
        editor->GetWnd()->SendMessage(WM_KEYDOWN, VK_F11, 1);
        EXPECT_EQ(Posted(), enabled ? std::vector<UINT>{kweClearClientEnteredCommand} : std::vector<UINT>{});
    }
    // Without the mark F11 is the view's.
    editor->ClearClientEntered();
    // Drops the command from the loop. The clear command is still enabled here, so an empty list
    // shows that the missing mark alone keeps F11 from posting it.
    app_->commands.clear();
    editor->GetWnd()->SendMessage(WM_KEYDOWN, VK_F11, 1);
    EXPECT_TRUE(Posted().empty());
}

// The errors of a group are recorded on its first box: a marked box of the
// group asks for those and shows them.
TEST_F(CheckBoxTest, AMarkedBoxShowsTheErrorsOfItsGroupsAnchorOnFocus)
{
    RecordingErrors errors;
    zweFieldServices::SetErrorList(&errors);
    zpError err(0);
    zccValue value;
    // Written by hand because Tick passes 0 where this passes 0x80, and would also replace the
    // state word.
    value.Set(err, zccValue::kText, "X", 0x80, zccValue::kDefaultTable);
    form_->LockValues(err);
    form_->GetHashTable(err)->SetValue(err, kNo, 0, &value, 0, nullptr, form_->GetStringTableNumber());
    form_->UnlockValues();
    Show();
    zweCheckBoxFieldEditor* editor = Go(kNo);
    ASSERT_NE(editor, nullptr);
    ::SetFocus(view_->m_hWnd);
    // Focus was moved to the view first, and the records are emptied now, so what follows comes
    // from the editor's window gaining focus.
    frame_->tips.clear();
    errors.asked.clear();
    editor->GetWnd()->SetFocus();
    // The list is a local of this test, so the shared pointer to it is cleared before the checks
    // that may end the test early.
    zweFieldServices::SetErrorList(nullptr);
    ASSERT_FALSE(errors.asked.empty());
    EXPECT_EQ(errors.asked.back(), std::make_pair(uint16_t(kYes), uint16_t(0)));
    ASSERT_FALSE(frame_->tips.empty());
    EXPECT_EQ(frame_->tips.back(), "Tick one box only.");
}

TEST_F(CheckBoxTest, ARecalculationThatChangesTheBoxsStateReloadsIt)
{
    Show();
    zweCheckBoxFieldEditor* editor = Go(kCalc);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetCheckBoxWnd()->GetChecked(), 0);
    // Changes the form behind the open editor, as a recalculation would. The editor takes over the
    // tick and the full state word when Refresh is called.
    Tick(kCalc, zccFormValue::kStateHasValue | 0x0002);
    zpError e(kNoError);
    uint16_t reload = 0;
    EXPECT_TRUE(editor->Refresh(e, reload).IsOK()) << e.GetCode();
    EXPECT_EQ(editor->GetCheckBoxWnd()->GetChecked(), 1);
    EXPECT_EQ(editor->GetStateWord(), zccFormValue::kStateHasValue | 0x0002);
}

TEST_F(CheckBoxTest, BindingShowsTheStoredStateAndASecondWindowIsRefused)
{
    Tick(kNo, zccFormValue::kStateHasValue);
    Show();
    zweCheckBoxFieldEditor* editor = Go(kNo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCheckBoxWnd()->GetChecked(), 1);
    EXPECT_NE(editor->GetCheckBoxGroup(), nullptr);
    EXPECT_EQ(editor->GetTable(), nullptr);
    zpError e(kNoError);
    // The editor has had its window since Go, so a second request is refused with code 4.
    EXPECT_EQ(editor->CreateWnd(e, view_).GetCode(), 4);
    RECT r{};
    EXPECT_EQ(editor->GetWindowRect(r), 1);
    editor->Show(false);
    EXPECT_EQ(editor->GetWindowRect(r), 0);
    zweCheckBoxFieldEditor lone(view_->GetFormEditor());
    // Starts from a clear error, as the refused call above was handed the same object. The lone
    // editor was never given a window, and binding it to a box of this group is refused with code
    // 4 too.
    e = zpError(kNoError);
    EXPECT_EQ(lone.SetCheckBoxField(e, editor->GetCheckBoxGroup(), kNo, 0).GetCode(), 4);
}

} // namespace
