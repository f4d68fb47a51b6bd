// The payroll form views' own editing pieces: the Override item's wording,
// the field descriptions, the painter's colour and the editors the view makes.
#include "App/Payroll/QsfFldEd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfFldDsc.h"
#include "App/Payroll/QsfFormView.h"
#include "App/Payroll/QsfPaint.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Platform/Gdi/GdiRender.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/Edit/edFValAt.h"
#include "Src/High/SS/EditWnd/weAlcBtn.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

// What a menu item of a command is left with after an update.
class RecordingUI : public CCmdUI {
public:
    // DoUpdate sends the update to the target under this ID, so it has to be set before the call.
    explicit RecordingUI(UINT id) { m_nID = id; }
    void Enable(BOOL on) override
    {
        enabled = on != FALSE;
        // The base Enable is not called, as it would act on a menu or window this object does not
        // have. The flag it would have set is therefore set here, telling DoUpdate that a handler
        // decided the state.
        m_bEnableChanged = TRUE;
    }
    void SetText(LPCSTR value) override { text = value ? value : ""; }
    bool enabled = true;
    // Differs from both wordings under test, so a handler that never sets the text cannot pass as
    // "Override".
    std::string text = "(unset)";
};

// Payroll form views in a payroll form control, over the form world's form F.
class PayrollEditing : public tftest::FormWorld {
protected:
    // Goes from the inside out: the view's window, the control's window, the control, the
    // document, then the form world beneath them. The null and m_hWnd checks let a test that
    // stopped halfway through Show be torn down too.
    void TearDown() override
    {
        if (view_ && view_->m_hWnd)
            view_->DestroyWindow();
        if (control_ && control_->m_hWnd)
            control_->DestroyWindow();
        control_.reset();
        document_.reset();
        tftest::FormWorld::TearDown();
    }
    // A view of F with the field A current, its value in the given state.
    zQsfFormView* Show(uint16_t stateA = 0)
    {
        // The value goes in before the view exists, so the first editor made for A already meets
        // the wanted state. A state of 0 leaves the form's own value alone.
        if (stateA != 0)
            Put(tftest::kA, "1200", stateA);
        control_ = std::make_unique<zQsfFormControl>(1001, 1002, 10003);
        EXPECT_TRUE(control_->Create(CRect(0, 0, 800, 600), frame_, 101));
        document_ = std::make_unique<zQsfTaxDoc>();
        zpError made(kNoError);
        view_ = dynamic_cast<zQsfFormView*>(control_->CreateFormView(made, document_.get(), form_));
        EXPECT_TRUE(made.IsOK()) << made.GetCode();
        // The expectations above do not stop the test, so the null is passed on and callers assert
        // on the result before using it.
        if (view_ == nullptr)
            return nullptr;
        // A fixed zoom keeps the pixel positions predictable for the test that reads the painted
        // picture.
        view_->GetImage()->SetZoom(100, nullptr);
        EXPECT_TRUE(view_->CreateView(control_.get(), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), 65535,
                                      nullptr));
        zpError moved(kNoError);
        // Making A current is what brings up its editor. Tests that need the view itself to draw A
        // move away again.
        view_->SetCurrentField(moved, tftest::kA, 0, true, 0);
        EXPECT_TRUE(moved.IsOK()) << moved.GetCode();
        return view_;
    }
    // Stores the text first and then sets the state word on the stored value, which is reached
    // under the form's value lock. The assertions here leave only this helper; the calling test
    // goes on.
    void Put(uint16_t field, const char* text, uint16_t state)
    {
        ASSERT_EQ(imgtest::SetValue(form_, field, 0, imgtest::TextValue(text)), 0);
        zpError err(kNoError);
        form_->LockValues(err);
        zccFormValue* stored = form_->GetValue(err, field, 0, false);
        if (stored != nullptr)
            stored->SetStateWord(state);
        // Unlocks before the null check, because a failed assertion returns at once and would
        // otherwise leave the values locked. After this the pointer is only compared, not
        // followed.
        form_->UnlockValues();
        ASSERT_NE(stored, nullptr);
    }
    static RecordingUI Override(CCmdTarget* target)
    {
        RecordingUI ui(kweOverrideCommand);
        // With FALSE, DoUpdate does not grey an item merely because no handler was found. A
        // disabled result therefore comes from the target's own answer.
        ui.DoUpdate(target, FALSE);
        return ui;
    }

    std::unique_ptr<zQsfFormControl> control_;
    std::unique_ptr<zQsfTaxDoc> document_;
    zQsfFormView* view_ = nullptr;
};

// Checks the classes behind the view by dynamic_cast: painter, editor factory and form editor must
// each be the payroll type, not just the framework base.
TEST_F(PayrollEditing, TheControlsViewsPaintAndEditWithThePayrollClasses)
{
    zQsfFormView* view = Show();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<zQsfPainter*>(view->GetImage()->GetPainter()), nullptr);
    EXPECT_NE(dynamic_cast<zQsfStandardFormEditorFactory*>(view->GetEditorFactory()), nullptr);
    ASSERT_NE(dynamic_cast<zQsfFormEditor*>(view->GetFormEditor()), nullptr);
    EXPECT_EQ(CurrentField(view), tftest::kA);
    ASSERT_NE(view->GetFormEditor()->GetCurrentFieldEditor(), nullptr);
}

TEST_F(PayrollEditing, TheOverrideItemFollowsTheCurrentField)
{
    // No current editor at all: the item is there, but greyed.
    zQsfFormEditor bare(nullptr, nullptr);
    // An untouched RecordingUI would report enabled and "(unset)", so both expectations below need
    // the handler to have answered.
    RecordingUI none = Override(&bare);
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.text, "Override");

    struct Case {
        const char* name;
        uint16_t state;
        bool enabled;
        const char* text;
    } cases[] = {
        // Supporting details make the value neither calculated nor overridden.
        {"itemized", kedStateHasValue | kedStateItemized, false, "Override"},
        {"calculated", kedStateHasValue | kedStateComputed, true, "Override"},
        {"overridden", kedStateHasValue | kedStateOverride, true, "Cancel Override"},
    };
    // One view serves the whole table; each case changes the value of A and enters the field
    // again.
    zQsfFormView* view = Show();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor takes the value's state when the field becomes current.
        ASSERT_TRUE(tftest::FormWorld::Go(view, tftest::kC).IsOK());
        // The state is written while C is current, so the return to A is a real change of field
        // and the editor reads the new state. Writing it with A still current could leave the
        // editor with the state of the previous case.
        Put(tftest::kA, "1200", c.state);
        ASSERT_TRUE(tftest::FormWorld::Go(view, tftest::kA).IsOK());
        // Through the view, as the menu asks it.
        RecordingUI ui = Override(view);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.text, c.text);
    }
}

TEST_F(PayrollEditing, ACalculatedFieldGetsThePayrollEditorInTheFrameworksWindow)
{
    // The computed state has to be there before the view is made, since it decides which kind of
    // editor A gets.
    zQsfFormView* view = Show(kedStateHasValue | kedStateComputed);
    ASSERT_NE(view, nullptr);
    zweFormEditor* editor = view->GetFormEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCurrentKind(), uint32_t(kweNonEditableKind));
    auto* payroll = dynamic_cast<zQsfNonEditableFieldEditor*>(editor->GetCurrentFieldEditor());
    ASSERT_NE(payroll, nullptr);
    EXPECT_EQ(payroll->GetEditorNumber(), 0);
    ASSERT_NE(payroll->GetNonEditableWnd(), nullptr);
    EXPECT_EQ(::GetDlgCtrlID(payroll->GetNonEditableWnd()->m_hWnd), int(kweNonEditableWndId));
    EXPECT_EQ(::GetParent(payroll->GetNonEditableWnd()->m_hWnd), view->m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(payroll->GetNonEditableWnd()->m_hWnd));
    EXPECT_EQ(fvplatform::Harness::Text(payroll->GetNonEditableWnd()->m_hWnd), "1200");
    // The three buttons are there, and none shows beside a value that is not split.
    ASSERT_NE(payroll->GetItemizeButton(), nullptr);
    ASSERT_NE(payroll->GetSourceButton(), nullptr);
    ASSERT_NE(payroll->GetAllocationButton(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(payroll->GetAllocationButton()->m_hWnd));
    // The factory keeps it as its one non-editable editor.
    EXPECT_EQ(view->GetEditorFactory()->GetEditor(kweNonEditableKind), payroll);
}

TEST_F(PayrollEditing, ThePayrollWindowCreationMakesThePayrollWindowOnce)
{
    zQsfFormView* view = Show();
    ASSERT_NE(view, nullptr);
    // A separate editor on the same form editor, not the one the factory keeps, so its windows
    // have not been created yet.
    zQsfNonEditableFieldEditor own(view->GetFormEditor(), 0);
    zpError err(kNoError);
    ASSERT_TRUE(own.CreatePayrollWnd(err, view).IsOK()) << err.GetCode();
    auto* wnd = dynamic_cast<zQsfNonEditableFieldWnd*>(own.GetNonEditableWnd());
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(wnd->m_hWnd), int(kweNonEditableWndId));
    EXPECT_EQ(::GetParent(wnd->m_hWnd), view->m_hWnd);
    // Masking and comparing with the same number requires each of these bits to be set and ignores
    // the others, so a window that also has WS_VISIBLE still passes. The cast keeps the comparison
    // unsigned.
    EXPECT_EQ(DWORD(::GetWindowLongA(wnd->m_hWnd, GWL_STYLE)) & 0x40800007u, 0x40800007u);
    ASSERT_NE(own.GetItemizeButton(), nullptr);
    ASSERT_NE(own.GetSourceButton(), nullptr);
    ASSERT_NE(own.GetAllocationButton(), nullptr);
    EXPECT_EQ(::GetDlgCtrlID(own.GetItemizeButton()->m_hWnd), 10013);
    EXPECT_EQ(::GetDlgCtrlID(own.GetSourceButton()->m_hWnd), 10011);
    EXPECT_EQ(::GetDlgCtrlID(own.GetAllocationButton()->m_hWnd), 10042);
    // Without an application window Override is not enabled: the field cannot be edited at all.
    EXPECT_EQ(zQsfNonEditableFieldWnd::TipText(), kQsfCannotEditTip);
    EXPECT_EQ(std::string(zQsfLoadString(kQsfCannotEditTip).GetText()),
              "You cannot edit this field.  Click Help for more information.");
    // A second creation finds the windows there.
    zpError again(kNoError);
    EXPECT_EQ(own.CreatePayrollWnd(again, view).GetCode(), 4);
    // The factory's creation keeps the framework's window.
    zQsfNonEditableFieldEditor framework(view->GetFormEditor(), 0);
    zpError made(kNoError);
    ASSERT_TRUE(framework.CreateWnd(made, view, nullptr).IsOK());
    EXPECT_EQ(dynamic_cast<zQsfNonEditableFieldWnd*>(framework.GetNonEditableWnd()), nullptr);
}

TEST_F(PayrollEditing, AnOverriddenValuePaintsDarkGreen)
{
    zQsfFormView* view = Show(kedStateHasValue | kedStateOverride);
    ASSERT_NE(view, nullptr);
    // Away from A, so that the view itself draws its value.
    zpError moved(kNoError);
    view->SetCurrentField(moved, tftest::kC, 0, true, 0);
    ASSERT_TRUE(moved.IsOK());
    // Invalidate only marks the area; UpdateWindow paints it at once, so the picture taken next
    // shows the value in its new colour.
    view->Invalidate();
    view->UpdateWindow();
    fvplatform::gdi::Image picture;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(view->m_hWnd, picture, false));
    // Field A lies at (10, 10) to (110, 30) image units, a unit being 0.96
    // pixels; the text is smoothed, so its pixels are told by their hue.
    int green = 0, red = 0;
    // At 0.96 pixels a unit the field covers about 9.6 to 105.6 across and 9.6 to 28.8 down. The
    // loops take in a pixel or two more on each side.
    for (int y = 8; y < 30; ++y) {
        for (int x = 8; x < 108; ++x) {
            // The picture packs red in the high byte of the three and blue in the low one, the
            // reverse of a COLORREF.
            const uint32_t p = picture.At(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Each comparison adds 0 or 1. Half-blended dark green on white, about (128, 192,
            // 128), counts because 192 > 168, while greys have equal channels and never do.
            green += g > r + 40 && g > b + 40;
            red += r > g + 40 && r > b + 40;
        }
    }
    EXPECT_GT(green, 10);
    // Not one reddish pixel is allowed, whereas the green check asks for more than a few so that a
    // stray pixel cannot satisfy it.
    EXPECT_EQ(red, 0);
}

// Needs no window. Two painters built with the same arguments are asked for the same colours, so
// the framework's own answer is the yardstick wherever the payroll one should not differ.
TEST(PayrollPainter, FlagEightIsDarkGreenAndEverythingElseTheFrameworksColour)
{
    zQsfPainter payroll(1, nullptr);
    ztfPainter framework(1, nullptr);
    struct Case {
        int32_t flags;
        int8_t attribute;
    } others[] = {{0x0000, 0}, {0x0002, 0}, {0x0004, 0}, {0x0010, 0}, {0x0040, 0}, {0x1002, 0}, {0x0002, -1}};
    for (const Case& c : others)
        EXPECT_EQ(payroll.GetFieldColor(c.flags, c.attribute), framework.GetFieldColor(c.flags, c.attribute))
            << std::hex << c.flags;
    // Each of these contains bit 0x0008, alone or with others: 0x000A is 8 + 2, 0x0048 is 0x40 +
    // 8, 0x800C is 0x8000 + 8 + 4. None of the flags in the table above has it.
    const int32_t marked[] = {0x0008, 0x000A, 0x0048, 0x800C};
    for (int32_t flags : marked) {
        EXPECT_EQ(payroll.GetFieldColor(flags, 0), COLORREF(0x00008000)) << std::hex << flags;
        // Even a field error mark does not make it red.
        EXPECT_EQ(payroll.GetFieldColor(flags, -1), COLORREF(0x00008000)) << std::hex << flags;
    }
    // Comes after the comparisons, because only the payroll painter is switched. Dark green wins
    // over the highlight, while a value without the bit takes the highlight colour.
    payroll.SetHighlightOn(true);
    EXPECT_EQ(payroll.GetFieldColor(0x0008, 0), COLORREF(0x00008000));
    EXPECT_EQ(payroll.GetFieldColor(0x0002, 0), payroll.GetHighlightColor());
}

// The framework's description arguments for each of its kind and state texts.
struct Described {
    const char* name;
    // These fields, down to invalid, are the arguments of GetDescriptionID in its own order, so a
    // row reads like a call.
    uint8_t kind, subKind;
    uint32_t valueFlags;
    uint8_t flags2;
    uint16_t input, link;
    uint32_t invalid;
    uint16_t expected;
    const char* text; // null: the framework's own text, whatever it says
};

TEST(PayrollFieldDescription, KindAndStateTextsAreThePayrollsAndTheRestStay)
{
    // Rows are best read against "text". Changing only its input from 1 to 0 turns 30031 into
    // 30039, and setting invalid gives 30032. A number keeps 30035 even when refused.
    const Described cases[] = {
        {"Skarvel", 7, 0, 0, 0, 1, 1, 0, 30026, "Click the attached button to view the supporting field"},
        {"check box", 2, 0, 0, 0, 1, 0, 0, 30027, "Click to enter an \"X\" or to remove it"},
        {"day", 5, 0, 0, 0, 1, 0, 0, 30028, "Type in a day as mm/dd"},
        {"month", 6, 0, 0, 0, 1, 0, 0, 30029, "Type in a month as mm/yyyy"},
        {"date", 4, 0, 0, 0, 1, 0, 0, 30030, "Type in a date as mm/dd/yyyy"},
        {"text", 7, 0, 0, 0, 1, 0, 0, 30031, "Type in your text"},
        {"refused text", 7, 0, 0, 0, 1, 0, 1, 30032, "Invalid character or too many characters"},
        {"SSN", 8, 0, 0, 0, 1, 0, 0, 30033, "Type in a Social Security Number"},
        {"EIN", 9, 0, 0, 0, 1, 0, 0, 30034, "Type in an Employer Identification Number"},
        {"number", 12, 0, 0, 0, 1, 0, 0, 30035, "Type in a number"},
        {"refused number", 12, 0, 0, 0, 1, 0, 1, 30035, "Type in a number"},
        {"zip", 21, 1, 0, 0, 1, 0, 0, 30036, "Type in a Zip Code"},
        {"phone", 21, 2, 0, 0, 1, 0, 0, 30037, "Type in a phone number"},
        {"year", 21, 3, 0, 0, 1, 0, 0, 30038, "Type in a year as yyyy"},
        {"calculated", 7, 0, 0, 0, 0, 0, 0, 30039, "#APPSHORTNAME# automatically calculates this value for you"},
        {"estimated", 7, 0, 0, 0x10, 1, 0, 0, 30040, "You have marked this entry as estimated"},
        {"overridden", 7, 0, 0x8, 0, 1, 0, 0, 30046,
         "You have replaced the value automatically calculated by #APPSHORTNAME#"},
        {"itemized", 7, 0, 0x10, 0, 1, 0, 0, 30047, "This value has supporting details"},
        {"link", 22, 0, 0, 0, 1, 0, 0, 30048, "Link field"},
        // Kept as the framework chose them.
        {"converted", 7, 0, 0x4, 0, 1, 0, 0, 10563, nullptr},
        {"no description", 30, 0, 0, 0, 1, 0, 0, ktfNoDescription, nullptr},
        {"general import", 7, 0, 0x40, 0, 1, 0, 0, 10683, nullptr},
        {"source link", 23, 1, 0, 0, 1, 1, 0, 10687, nullptr},
    };
    // The framework's description is asked only for rows without a text, to show that the payroll
    // class passes its choice through.
    zQsfFieldDescription payroll;
    ztfFieldDescription framework;
    for (const Described& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t id = payroll.GetDescriptionID(c.kind, c.subKind, c.valueFlags, c.flags2, c.input, c.link,
                                                     c.invalid);
        EXPECT_EQ(id, c.expected);
        // A row with a text also loads the string for the returned ID, so a right number with a
        // wrong string table entry still fails. A row without one must match both the listed ID
        // and the framework's answer.
        if (c.text != nullptr)
            EXPECT_EQ(std::string(zQsfLoadString(id).GetText()), c.text);
        else
            EXPECT_EQ(id, framework.GetDescriptionID(c.kind, c.subKind, c.valueFlags, c.flags2, c.input, c.link,
                                                     c.invalid));
    }
}

// The table test above needs no application; this fixture supplies one, as the description is made
// by a method of the app.
class PayrollDescriptionApp : public fvtest::PayrollTest {};

TEST_F(PayrollDescriptionApp, ThePayrollApplicationMakesThePayrollDescriptions)
{
    // The caller owns the returned object, so the unique_ptr deletes it when the test ends.
    std::unique_ptr<ztfFieldDescription> made(app->CreateFieldDescription());
    EXPECT_NE(dynamic_cast<zQsfFieldDescription*>(made.get()), nullptr);
}

} // namespace
