// Editing the sample W-2 on screen: a click puts the edit window over the
// box, typing and Tab store the value and move on, a refused text keeps the
// field, Escape leaves the stored value alone.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using tftest::CommandApp;

// The sample set with every field of the forms marked as one the user types
// (field flag 0x80), as an interview edition of the set would have them.
std::string InputFields()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    // The pattern wants the tag to close right after kind, so a field that already carries another
    // attribute is left as it is. For example, id="AMT" kind="10"/> becomes id="AMT" kind="10"
    // flags="0x80"/>.
    xml = std::regex_replace(xml, std::regex(R"((<field id="[A-Z0-9]+" kind="[0-9]+")/>)"), "$1 flags=\"0x80\"/>");
    // Here the bit already present has to survive: 0x40 with 0x80 added is 0xC0. What the first
    // replacement wrote holds 0x80 and is not matched again.
    xml = std::regex_replace(xml, std::regex(R"((<field id="[A-Z0-9]+" kind="[0-9]+") flags="0x40")"),
                             "$1 flags=\"0xC0\"");
    return xml;
}

// Fixture that shows the W2 form in a real view inside a frame window. Tests reach it in two ways:
// through harness_, which sends clicks and keys as a user would, or through Editor(), which calls
// the form editor directly and skips the input path.
class W2EditTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(InputFields(), message)) << message;
        // The changed set has to be written before Open asks for the form set by name.
        Write("W2W3.tpl", builder);
        Open("S2026USW2PAY");
        w2_ = Top("W2");
        ASSERT_NE(w2_, nullptr);
        app_ = std::make_unique<CommandApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
        ztfEnsureFormResources();
        // A CFrameWnd deletes itself once its window is destroyed, which is why it is made with
        // new and TearDown calls DestroyWindow instead of delete.
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 1000)));
        app_->AddWindow(frame_);
        zpError e(kNoError);
        view_ = new ztfClassicFormView(e, nullptr, w2_, true, true, 10001, 0, false, false, RECT{0, 0, 0, 0}, false,
                                       true, 1, false, kZone);
        // The constructor can only report failure through e, so it is checked before the view is
        // used.
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        // A fixed zoom, set before the window exists, keeps the field rectangles at one scale for
        // the tests that compare pixels.
        view_->GetImage()->SetZoom(100, nullptr);
        ASSERT_TRUE(view_->CreateView(frame_, "", 0, CRect(0, 0, 1000, 700), 65535, nullptr));
        // The lookups give 0 for an unknown id; a test that depends on a field can assert that the
        // number is not 0.
        wages_ = Field("WAGES");
        fedwh_ = Field("FEDWH");
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT stopped SetUp early, so the frame may not have been
        // made. When it was, app_ exists too, because SetUp makes that first.
        if (frame_ != nullptr) {
            app_->RemoveWindow(frame_);
            if (frame_->m_hWnd)
                frame_->DestroyWindow();
        }
        // The windows are gone by now. The base class comes last because the view was built on
        // w2_, which belongs to the world it tears down.
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Turns a field id into its number in the form's template. The result is 0 when there is no
    // template or its fields cannot be locked.
    uint16_t Field(const char* id)
    {
        zctForm* t = w2_->GetFormTemplate();
        if (t == nullptr || t->LockFields().IsError())
            return 0;
        // The number is copied out between lock and unlock, so nothing of the field list is used
        // after the unlock.
        const uint16_t n = t->FindField(zctFormID(id));
        t->UnlockFields();
        return n;
    }
    // The field's stored number (cents for an amount); -1 without a value.
    int64_t Stored(uint16_t field)
    {
        zpError e(kNoError);
        // The value pointer is used only while the values are locked; the number is taken before
        // the unlock below.
        w2_->LockValues(e);
        zccFormValue* value = w2_->GetValue(e, field, 0, false);
        // The cast to a signed 32-bit number comes before the widening, so a negative amount keeps
        // its sign in 64 bits.
        const int64_t number = value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue)
                                   ? static_cast<int32_t>(value->GetData())
                                   : -1;
        w2_->UnlockValues();
        return number;
    }
    // The centre of a field in the view's client area.
    POINT Centre(uint16_t field)
    {
        zpError e(kNoError);
        int16_t left = 0, top = 0, width = 0, height = 0;
        view_->GetImage()->GetFieldWindowRect(e, field, 0, left, top, width, height);
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a POINT.
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return POINT{left + width / 2, top + height / 2};
    }
    zweFormEditor* Editor() { return view_->GetFormEditor(); }
    // Gives null when the current editor is of another kind. Tests that go on to use the result
    // first make an editable field current.
    zweEditableFieldEditor* Editable()
    {
        return dynamic_cast<zweEditableFieldEditor*>(Editor()->GetCurrentEditor());
    }
    // Goes through Editable() without a null check, so it may be called only while an editable
    // editor is current.
    std::string EditText() { return fvplatform::Harness::Text(Editable()->GetWnd()->m_hWnd); }
    // Sends the click to the view, not to an edit window, so the view itself must find the field
    // under the point. Advancing the clock and pumping let the resulting messages run before the
    // caller looks at the state.
    void ClickField(uint16_t field)
    {
        const POINT p = Centre(field);
        harness_->Click(view_->m_hWnd, p.x, p.y);
        harness_->Advance(1000);
        harness_->Pump();
    }

    static constexpr int32_t kZone[4] = {0, 15, 0, 15};
    // As a member it is made before SetUp and destroyed after TearDown, so it outlives every
    // window the fixture draws.
    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<CommandApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
    // The three raw pointers are not deleted by the fixture: the frame and the view go with their
    // windows, the form with the world.
    CFrameWnd* frame_ = nullptr;
    ztfClassicFormView* view_ = nullptr;
    zccValueForm* w2_ = nullptr;
    uint16_t wages_ = 0;
    uint16_t fedwh_ = 0;
};

TEST_F(W2EditTest, AClickPutsTheEditWindowOverTheBoxAndTabStoresTheAmount)
{
    ASSERT_NE(wages_, 0);
    ClickField(wages_);
    uint16_t field = 0, index = 0;
    view_->GetCurrentField(field, index);
    ASSERT_EQ(field, wages_);
    ASSERT_EQ(Editor()->GetCurrentKind(), uint32_t(kweEditableKind));
    CWnd* wnd = Editable()->GetWnd();
    ASSERT_TRUE(wnd->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), wnd->m_hWnd);
    // The window covers the box.
    RECT box{};
    Editable()->GetFieldRect(box);
    RECT over{};
    wnd->GetWindowRect(&over);
    // GetWindowRect answers in screen coordinates while the box is in the view's client area, so
    // both corners are converted before comparing.
    view_->ScreenToClient(&over);
    // Only covering is asked for, not equality, since the window may be larger than the box; the
    // exact sizes are checked in the test on taller windows.
    EXPECT_LE(over.left, box.left);
    EXPECT_LE(over.top, box.top);
    EXPECT_GE(over.right, box.right);
    EXPECT_GE(over.bottom, box.bottom);

    harness_->Type("52345.6");
    harness_->Pump();
    harness_->PressKey(VK_TAB);
    harness_->Pump();
    // Amounts are stored in cents: 52345.6 is read as 52345.60 and becomes 5234560.
    EXPECT_EQ(Stored(wages_), 5234560);
    view_->GetCurrentField(field, index);
    // Tab does two things, storing the amount and making the next field current, and the new
    // field's own window must have the focus.
    EXPECT_EQ(field, fedwh_);
    EXPECT_EQ(Editor()->GetCurrentEditor()->GetWnd()->m_hWnd, ::GetFocus());
}

TEST_F(W2EditTest, TheLoadedValueIsSelectedAndEscapeLeavesItAlone)
{
    ClickField(wages_);
    harness_->Type("100");
    harness_->PressKey(VK_TAB);
    harness_->Pump();
    ASSERT_EQ(Stored(wages_), 10000);
    ClickField(wages_);
    int start = 0, end = 0;
    // A selection from 0 to the text's length means that the next typed character replaces the
    // whole value.
    static_cast<CEdit*>(Editable()->GetWnd())->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, static_cast<int>(EditText().size()));
    // With an empty text the two checks above would hold trivially as 0 and 0.
    EXPECT_FALSE(EditText().empty());
    harness_->Type("777");
    harness_->PressKey(VK_ESCAPE);
    harness_->Pump();
    // Had Escape committed the typed 777, the stored number would be 77700.
    EXPECT_EQ(Stored(wages_), 10000);
}

TEST_F(W2EditTest, ARefusedTextKeepsTheFocusInTheField)
{
    const uint16_t ssn = Field("EMPSSN");
    ASSERT_NE(ssn, 0);
    ClickField(ssn);
    // Editable() is dereferenced further down, so the kind is asserted first.
    ASSERT_EQ(Editor()->GetCurrentKind(), uint32_t(kweEditableKind));
    harness_->Type("123");
    // Tab tries to commit before it moves on; the three digits are refused, so the move must not
    // happen.
    harness_->PressKey(VK_TAB);
    harness_->Pump();
    uint16_t field = 0, index = 0;
    view_->GetCurrentField(field, index);
    EXPECT_EQ(field, ssn);
    EXPECT_EQ(::GetFocus(), Editable()->GetWnd()->m_hWnd);
    // Committing silently (as on deactivation) refuses too, without a message.
    EXPECT_EQ(Editor()->EndEdit(0), 0);
}

TEST_F(W2EditTest, TheCurrentFieldStaysAndTheModesPickTheirEditors)
{
    zpError e(kNoError);
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    zweFieldEditor* editable = Editor()->GetCurrentEditor();
    // The same field again with force 0 neither commits nor re-attaches.
    editable->GetWnd()->SetWindowText("12");
    // Text set by the program does not count as typed, so the modify flag is set by hand to make
    // it look like pending input.
    editable->GetWnd()->SendMessage(EM_SETMODIFY, 1);
    EXPECT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    // Still no value: the 12 in the window was not committed by moving to the same field.
    EXPECT_EQ(Stored(wages_), -1);
    EXPECT_EQ(fvplatform::Harness::Text(editable->GetWnd()->m_hWnd), "12");
    // The pending text and its flag are taken back so that the change of mode below has nothing to
    // commit.
    editable->GetWnd()->SetWindowText("");
    editable->GetWnd()->SendMessage(EM_SETMODIFY, 0);

    e = zpError(kNoError);
    ASSERT_TRUE(view_->SetEditMode(e, 0).IsOK());
    // In mode 0 the move still reports success, but no editor is attached and the form is left
    // without a current field.
    EXPECT_EQ(Editor()->MoveToField(e, fedwh_, 0, 0, 0), 1);
    EXPECT_EQ(Editor()->GetCurrentKind(), uint32_t(kweNoFieldKind));
    // Starting from 9 shows that the zeros below were written by the call.
    uint16_t field = 9, index = 9;
    w2_->GetCurrentField(e, field, index);
    EXPECT_EQ(field, 0);
    EXPECT_EQ(index, 0);

    e = zpError(kNoError);
    ASSERT_TRUE(view_->SetEditMode(e, ktfHighlightMode).IsOK());
    EXPECT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    // In highlight mode the field does become current, unlike in mode 0, but with an editor of the
    // highlight kind.
    EXPECT_EQ(Editor()->GetCurrentKind(), uint32_t(kweHighlightKind));
    w2_->GetCurrentField(e, field, index);
    EXPECT_EQ(field, wages_);
}

TEST_F(W2EditTest, TabFromTheLastFieldWrapsToTheFirst)
{
    zpError e(kNoError);
    uint16_t first = 0, last = 0, index = 0;
    bool found = false, wrapped = false;
    Editor()->FindFirstField(e, first, index, found, false, 0);
    ASSERT_TRUE(found);
    // The same search with its fifth argument true gives the last field instead of the first.
    Editor()->FindFirstField(e, last, index, found, true, 0);
    ASSERT_TRUE(found);
    uint16_t field = 0;
    // Starting at the last field there is nothing further on, so the search has to begin again at
    // the first one and say so through wrapped.
    Editor()->FindNextField(e, last, index, field, index, found, wrapped, false, false);
    EXPECT_TRUE(found);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(field, first);
    // A direction asked from a field that is not the current one is refused.
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    // WAGES is current but the question is asked from FEDWH. As found is still true from the
    // search above, the check below also shows that the refusal clears it.
    Editor()->FindFieldInDirection(e, 1, fedwh_, 0, field, index, found);
    EXPECT_EQ(e.GetCode(), 4);
    EXPECT_FALSE(found);
}

TEST_F(W2EditTest, ARefreshLeavesPendingInputAloneAndReloadsAChangedValue)
{
    zpError e(kNoError);
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    CWnd* wnd = Editor()->GetCurrentEditor()->GetWnd();
    wnd->SetWindowText("5");
    wnd->SendMessage(EM_SETMODIFY, 1);
    // Pending input: the editor is not asked.
    zccValue* value = new zccValue(e, 11, 700, 0);
    // The value changes underneath the editor while its window holds an uncommitted 5. The 700 is
    // in cents and reads 7.00 once it is shown.
    ASSERT_EQ(imgtest::SetValue(w2_, wages_, 0, value), 0);
    EXPECT_TRUE(Editor()->RefreshCurrentField(e).IsOK());
    EXPECT_EQ(fvplatform::Harness::Text(wnd->m_hWnd), "5");
    // Without it the changed value is shown.
    static_cast<zweEditableFieldWnd*>(wnd)->SetText(e, "", 0, -1);
    EXPECT_TRUE(Editor()->RefreshCurrentField(e).IsOK());
    // The window is fetched again, so the check does not rest on the refresh keeping the same
    // editor window.
    EXPECT_EQ(fvplatform::Harness::Text(Editor()->GetCurrentEditor()->GetWnd()->m_hWnd), "7.00");
}

TEST_F(W2EditTest, TheEditWindowsLimitAndHeight)
{
    zpError e(kNoError);
    const uint16_t ssn = Field("EMPSSN");
    ASSERT_EQ(Editor()->MoveToField(e, ssn, 0, 0, 0), 1);
    auto* editor = Editable();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->GetEditControl()->HasMaxLength());
    EXPECT_EQ(editor->GetWnd()->SendMessage(EM_GETLIMITTEXT),
              static_cast<LRESULT>(editor->GetEditControl()->GetMaxLength()));
    ASSERT_EQ(Editor()->MoveToField(e, Field("ERNAME"), 0, 0, 0), 1);
    // Whether this field has a maximum depends on the template, so the check below runs only when
    // it has none.
    if (!Editable()->GetEditControl()->HasMaxLength()) {
        // No limit: the system's own, as EM_LIMITTEXT 0 gives it.
        CEdit probe;
        ASSERT_TRUE(probe.Create(WS_CHILD, CRect(0, 0, 10, 10), view_, 77));
        // Setting 7 first makes sure that the limit read back is the one 0 restores, not merely
        // the one the control was created with.
        probe.LimitText(7);
        probe.LimitText(0);
        EXPECT_EQ(Editable()->GetWnd()->SendMessage(EM_GETLIMITTEXT), probe.SendMessage(EM_GETLIMITTEXT));
        probe.DestroyWindow();
    }
    // A second CreateWnd changes nothing.
    CWnd* before = Editable()->GetWnd();
    // The call is refused with error 4, and the unchanged pointer shows that the existing window
    // was kept.
    EXPECT_EQ(Editable()->CreateWnd(e, view_, nullptr).GetCode(), 4);
    EXPECT_EQ(Editable()->GetWnd(), before);
}

TEST_F(W2EditTest, AFieldLowerThanALineGetsATallerWindowSplitAboveAndBelow)
{
    zpError e(kNoError);
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    auto* wnd = static_cast<zweEditableFieldWnd*>(Editable()->GetWnd());
    const TEXTMETRIC& tm = wnd->GetTextMetrics();
    const LONG w = view_->GetImage()->GetPainter()->GetLineWidth(2, false);
    RECT field{};
    Editable()->GetFieldRect(field);
    // How many pixels the box lacks for one line with a border of w on both sides. With a line of
    // 16, w of 1 and a box of 13, d is 16 + 2 - 13 = 5.
    const LONG d = tm.tmHeight + tm.tmExternalLeading + 2 * w - (field.bottom - field.top);
    // The positions expected below apply only when the box is too low, so a box that is tall
    // enough ends the test here.
    ASSERT_GT(d, 0) << "the box is tall enough for a line";
    RECT shown{};
    wnd->GetWindowRect(&shown);
    view_->ScreenToClient(&shown);
    // Half of the shortage goes above and half below, rounded up: for d = 5 that is 3 each, so
    // with w = 1 the window starts 4 pixels above the box.
    EXPECT_EQ(shown.top, field.top - w - (d + 1) / 2);
    EXPECT_EQ(shown.bottom, field.bottom + wnd->GetShadowHeight() + 2 * w + (d + 1) / 2);
    EXPECT_EQ(shown.left, field.left);
    // The left edge stays on the box; the additional width, one average character and the shadow,
    // is all on the right.
    EXPECT_EQ(shown.right, field.right + wnd->GetShadowWidth() + tm.tmAveCharWidth);
}

// Runs the test once for each answer to the question box; GetParam() is the button pressed.
class RecalculationTest : public W2EditTest, public ::testing::WithParamInterface<int> {};

TEST_P(RecalculationTest, ARecalculatedFieldAsksWhetherToKeepTheTypedText)
{
    zpError e(kNoError);
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    CWnd* wnd = Editable()->GetWnd();
    // The user typed the very text the calculation will produce.
    wnd->SetWindowText("7.00");
    // The text equals the calculated one, so the question must come from the modify flag and not
    // from a difference in text.
    wnd->SendMessage(EM_SETMODIFY, 1);
    zccValue* value = new zccValue(e, 11, 700, 0);
    w2_->SetValue(e, wages_, 0, value, 0x0003, nullptr, 0, 0xFFFF, 0xFF);
    ASSERT_TRUE(e.IsOK());
    // The answer has to be in place before Refresh, which puts up the box and waits for its
    // result.
    harness_->ScriptMessageBox(GetParam());
    uint16_t reload = 0;
    ASSERT_TRUE(Editable()->Refresh(e, reload).IsOK());
    ASSERT_EQ(harness_->MessageBoxes().size(), 1u);
    EXPECT_NE(harness_->MessageBoxes()[0].text.find("Calculation has changed the value from 7.00 to 7.00"),
              std::string::npos);
    // Yes keeps the typed text by turning the field into an override, so nothing is to be
    // reloaded; No sets reload to 1 for the caller.
    if (GetParam() == IDYES) {
        EXPECT_EQ(reload, 0);
        EXPECT_TRUE(Editable()->GetEditControl()->IsOverride());
        EXPECT_EQ(EditText(), "7.00");
    } else {
        EXPECT_EQ(reload, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RecalculationTest, ::testing::Values(IDYES, IDNO));

TEST_F(W2EditTest, ArrowsReachTheViewBeforeTheEditControl)
{
    ClickField(wages_);
    ASSERT_EQ(::GetFocus(), Editable()->GetWnd()->m_hWnd);
    // With the focus in the edit control this key would normally just move the caret; the current
    // field changing shows that the view took it first.
    harness_->PressKey(VK_RIGHT);
    harness_->Pump();
    uint16_t field = 0, index = 0;
    view_->GetCurrentField(field, index);
    EXPECT_EQ(field, fedwh_);
}

TEST_F(W2EditTest, HidingTheEditorHidesItsButtonsAndOverrideRecreatesIt)
{
    zpError e(kNoError);
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    zweEditableIconButton* allocation = Editable()->GetAllocationButton();
    ASSERT_NE(allocation, nullptr);
    ASSERT_NE(allocation->m_hWnd, nullptr);
    // Shown by hand first, otherwise the check that it is hidden could pass without Show(false)
    // doing anything.
    allocation->ShowWindow(SW_SHOW);
    Editable()->Show(false);
    EXPECT_FALSE(allocation->IsWindowVisible());
    EXPECT_FALSE(Editable()->GetWnd()->IsWindowVisible());
    Editable()->Show(true);

    // Kept only to compare addresses; after OnOverride the old control must not be dereferenced.
    const zedFieldEditControl* before = Editable()->GetEditControl();
    Editor()->OnOverride();
    uint16_t field = 0, index = 0;
    Editor()->GetCurrentField(field, index);
    EXPECT_EQ(field, wages_);
    ASSERT_NE(Editable(), nullptr);
    EXPECT_NE(Editable()->GetEditControl(), before);
    EXPECT_TRUE(Editable()->GetEditControl()->IsOverride());
}

TEST_F(W2EditTest, TheW3TakesItsFirstFieldAndTabsOnThroughItsTabOrder)
{
    zccValueForm* w3 = Top("W3");
    ASSERT_NE(w3, nullptr);
    zpError e(kNoError);
    auto* view = new ztfClassicFormView(e, nullptr, w3, true, true, 10001, 0, false, false, RECT{0, 0, 0, 0}, false,
                                        true, 1, false, kZone);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    view->GetImage()->SetZoom(100, nullptr);
    ASSERT_TRUE(view->CreateView(frame_, "", 0, CRect(0, 0, 1000, 700), 65535, nullptr));
    ASSERT_NE(view->GetFormEditor(), nullptr);
    uint16_t field = 0, index = 0;
    view->GetCurrentField(field, index);
    // No click or move was made: creating the view already made the first field current.
    EXPECT_EQ(field, 1);
    // The key travels in the first message parameter, and a result other than 0 means that the
    // view used it.
    EXPECT_NE(::SendMessageA(view->m_hWnd, ktfFieldKey, VK_TAB, 0), 0);
    view->GetCurrentField(field, index);
    EXPECT_EQ(field, 2);
    // The arrows move over the image, along the row of kinds of payer.
    struct Case {
        UINT key;
        uint16_t to;
    } cases[] = {{VK_RIGHT, 3}, {VK_RIGHT, 4}, {VK_LEFT, 3}};
    // The cases build on each other, each starting where the one before ended: from field 2 to 3,
    // to 4 and back to 3. Reordering them changes the expected fields.
    for (const Case& c : cases) {
        EXPECT_NE(::SendMessageA(view->m_hWnd, ktfFieldKey, c.key, 0), 0) << c.key;
        view->GetCurrentField(field, index);
        EXPECT_EQ(field, c.to) << c.key;
    }
    // This second view is closed by the test itself, before TearDown destroys the frame they
    // share.
    view->DestroyWindow();
}

} // namespace
