// The editor factory, the highlight editor and the editable editor's window
// over a small form with a table, shown in a classic form view.
#include <gtest/gtest.h>

#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/weNoFld.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using namespace tftest;

// Both shortcuts ask the view again on each call, so a test that makes several views in turn
// always gets the editor and factory of the view it passes.
class FormEditorTest : public FormWorld {
protected:
    zweFormEditor* Editor(ztfClassicFormView* view) { return view->GetFormEditor(); }
    // The cast gives null when the view has another factory class. The tests use the result
    // unchecked, so they rely on views made by Make having the standard factory.
    zweStandardFormEditorFactory* Factory(ztfClassicFormView* view)
    {
        return dynamic_cast<zweStandardFormEditorFactory*>(view->GetEditorFactory());
    }
};

// The four cases change one condition at a time: a plain field or a table field, on a form of type
// 8 or on another. The table menu needs both, so kDesc on "F" and kA on the table form still get
// the field menu.
TEST_F(FormEditorTest, TheContextMenuIsTheTableMenuOnlyForATableFieldOfATableForm)
{
    // "ITEM" is a form of type word 8; "F" one of another type.
    zccForm* tableForm = Itemize(1);
    ASSERT_NE(tableForm, nullptr);
    ASSERT_EQ(tableForm->GetFormType(), 8);
    struct Case {
        zccForm* form;
        uint16_t field, index;
        uint32_t menu;
    } cases[] = {
        {form_, kA, 0, kweFieldContextMenu},
        {form_, kDesc, 1, kweFieldContextMenu},
        {tableForm, kA, 0, kweFieldContextMenu},
        {tableForm, kDesc, 2, kweTableContextMenu},
    };
    for (const Case& c : cases) {
        // Each round gets its own view, because the menu depends on the form behind the view. The
        // move comes before the query, since the factory judges the editor that is current on that
        // field, and with no editor it falls back to the field menu even on the table form.
        RecordingView* view = Make(frame_, c.form);
        ASSERT_NE(view, nullptr);
        zpError e(kNoError);
        ASSERT_EQ(Editor(view)->MoveToField(e, c.field, c.index, 0, 0), 1) << e.GetCode();
        EXPECT_EQ(Factory(view)->GetContextMenuId(Editor(view)->GetCurrentEditor()), c.menu) << c.field;
        EXPECT_EQ(Factory(view)->GetContextMenuId(nullptr), kweFieldContextMenu);
        view->DestroyWindow();
    }
}

TEST_F(FormEditorTest, KindsOutsideTheEightCreateNothingAndSucceed)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    // 0 and 9 lie just below and just above the valid kinds. Asking for them leaves the error
    // clear, so success from CreateEditor does not prove that an editor exists; GetEditor has to
    // be checked for null.
    for (uint32_t kind : {0u, 9u}) {
        zpError e(kNoError);
        EXPECT_TRUE(Factory(view)->CreateEditor(e, kind, Editor(view), view).IsOK());
        EXPECT_EQ(Factory(view)->GetEditor(kind), nullptr);
    }
    // GetNextKind acts as the iterator over the kinds: it starts at kweNoFieldKind and returns 0
    // after kweCheckBoxKind, which ends the loop.
    for (uint32_t kind = kweNoFieldKind; kind != 0; kind = GetNextKind(kind))
        EXPECT_NE(Factory(view)->GetEditor(kind), nullptr) << kind;
    EXPECT_EQ(GetNextKind(kweCheckBoxKind), 0u);
}

TEST_F(FormEditorTest, ATableCellIsHighlightedAtTheRectangleOfItsRow)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    zpError e(kNoError);
    // The mode is set before the move because it decides which kind of editor MoveToField picks
    // for the field.
    ASSERT_TRUE(view->SetEditMode(e, ktfHighlightMode).IsOK());
    ASSERT_EQ(Editor(view)->MoveToField(e, kDesc, 3, 0, 0), 1) << e.GetCode();
    ASSERT_EQ(Editor(view)->GetCurrentKind(), uint32_t(kweHighlightKind));
    zweFieldEditor* highlight = Editor(view)->GetCurrentEditor();
    int16_t left = 0, top = 0, width = 0, height = 0;
    view->GetImage()->GetFieldWindowRect(e, kDesc, 3, left, top, width, height);
    ASSERT_TRUE(e.IsOK());
    RECT shown{};
    // The window reports screen coordinates while the image gives the field's rectangle relative
    // to the view, so the corners are converted before they are compared.
    highlight->GetWnd()->GetWindowRect(&shown);
    view->ScreenToClient(&shown);
    EXPECT_EQ(shown.left, left);
    EXPECT_EQ(shown.top, top);
    EXPECT_EQ(shown.right - shown.left, width);
    EXPECT_EQ(shown.bottom - shown.top, height);
    // The highlight renders the field on teal.
    CClientDC dc(highlight->GetWnd());
    auto* wnd = static_cast<zweHighlightFieldFieldWnd*>(highlight->GetWnd());
    // The caller owns the returned bitmap and has to delete it. Field 0 without a painter gives
    // null, so there is nothing to delete in that case.
    HBITMAP bitmap = wnd->RenderField(&dc, kDesc, 3, view->GetImage(),
                                      dynamic_cast<zwPainter*>(view->GetImage()->GetPainter()), true);
    ASSERT_NE(bitmap, nullptr);
    ::DeleteObject(bitmap);
    EXPECT_EQ(wnd->RenderField(&dc, 0, 0, view->GetImage(), nullptr, true), nullptr);
}

TEST_F(FormEditorTest, AClickOnTheHighlightSwitchesToEditingOnlyWhenEditingIsAllowed)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    zpError e(kNoError);
    ASSERT_EQ(Editor(view)->MoveToField(e, kB, 0, 0, 0), 1);
    ASSERT_TRUE(view->SetEditMode(e, ktfHighlightMode).IsOK());
    // Changing the mode is followed by going to the same field again, so that the highlight editor
    // is the one holding kB when its window is fetched.
    ASSERT_TRUE(Go(view, kB).IsOK());
    ASSERT_EQ(Editor(view)->GetCurrentKind(), uint32_t(kweHighlightKind));
    CWnd* highlight = Editor(view)->GetCurrentEditor()->GetWnd();
    // The same click is sent twice and only the permission differs. SendMessage returns after the
    // click has been handled, so the mode can be read directly afterwards.
    Editor(view)->SetEditingAllowed(false);
    highlight->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(view->GetEditMode(), ktfHighlightMode);
    Editor(view)->SetEditingAllowed(true);
    highlight->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(view->GetEditMode(), ktfEditMode);
    EXPECT_NE(Editor(view)->GetCurrentKind(), uint32_t(kweHighlightKind));
}

TEST_F(FormEditorTest, AFieldOfTheSecondGroupIsRefusedAndFieldZeroMakesTheFormCurrent)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    zpError e(kNoError);
    ASSERT_EQ(Editor(view)->MoveToField(e, kB, 0, 0, 0), 1);
    // A refused move returns 0, sets code 4 and leaves the editor where it was, so the current
    // field still reads kB. The error object is reset before the next move so that the old code
    // does not carry over.
    EXPECT_EQ(Editor(view)->MoveToField(e, kLate, 0, 0, 0), 0);
    EXPECT_EQ(e.GetCode(), 4);
    uint16_t field = 0, index = 0;
    Editor(view)->GetCurrentField(field, index);
    EXPECT_EQ(field, kB);
    e = zpError(kNoError);
    EXPECT_EQ(Editor(view)->MoveToField(e, 0, 0, 0, 0), 1);
    EXPECT_EQ(Editor(view)->GetCurrentEditor(), nullptr);
    // Moving to field 0 drops the current editor and also tells the form, whose own record of the
    // current field becomes 0.
    form_->GetCurrentField(e, field, index);
    EXPECT_EQ(field, 0);
}

TEST_F(FormEditorTest, MovingToWhatTheCurrentEditorShowsOnlyShowsItAlsoForNoField)
{
    RecordingView* view = Make(frame_);
    ASSERT_NE(view, nullptr);
    zpError e(kNoError);
    // Mode 0 gives kB the no-field editor. Taking the field from that editor directly, and not
    // through MoveToField, leaves an editor that is still current but stands on field 0.
    ASSERT_TRUE(view->SetEditMode(e, 0).IsOK());
    ASSERT_EQ(Editor(view)->MoveToField(e, kB, 0, 0, 0), 1);
    ASSERT_EQ(Editor(view)->GetCurrentKind(), uint32_t(kweNoFieldKind));
    zweFieldEditor* editor = Editor(view)->GetCurrentEditor();
    // An editor left on no field, as the clear-client-entered command can meet it.
    ASSERT_TRUE(editor->SetField(e, nullptr, 0, 0).IsOK());
    // The target equals what the editor already holds, so without force the move succeeds and
    // keeps the editor. With the fourth argument set, the same move releases it.
    EXPECT_EQ(Editor(view)->MoveToField(e, 0, 0, 0, 1), 1);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(Editor(view)->GetCurrentEditor(), editor);
    // With force it lets go.
    EXPECT_EQ(Editor(view)->MoveToField(e, 0, 0, 1, 1), 1);
    EXPECT_EQ(Editor(view)->GetCurrentEditor(), nullptr);
}

TEST_F(FormEditorTest, NoFieldEditorTakesAFieldBeforeItHasAWindow)
{
    // The editor has no parent and CreateWnd was not called, so SetField may only remember the
    // address here and must not touch a window.
    zweNoFieldFieldEditor editor(nullptr);
    zpError e(kNoError);
    EXPECT_TRUE(editor.SetField(e, nullptr, 3, 1).IsOK());
    uint16_t field = 0, index = 0;
    editor.GetFieldAddress(field, index);
    EXPECT_EQ(field, 3);
    EXPECT_EQ(index, 1);
    RECT rect{1, 1, 1, 1};
    editor.GetFieldRect(rect);
    EXPECT_TRUE(::IsRectEmpty(&rect));
}

TEST_F(FormEditorTest, TheBaseEditorRefusesFieldsAndHasNoButtonRectWithoutAParent)
{
    // With no form editor behind it the base class answers by itself: both ways of setting a field
    // give code 4, and allocation counts as off. The button rectangle is written as all zeros, not
    // left at the caller's 5s.
    zweFieldEditor base(nullptr);
    zpError e(kNoError);
    EXPECT_EQ(base.SetField(e, nullptr, 1, 0).GetCode(), 4);
    e = zpError(kNoError);
    EXPECT_EQ(base.SetCheckBoxField(e, nullptr, 1, 0).GetCode(), 4);
    RECT r{5, 5, 5, 5};
    CWnd orphan;
    base.GetButtonRect(r, &orphan);
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
    EXPECT_EQ(base.IsAllocationEnabled(), 0u);
}

TEST_F(FormEditorTest, TheStoredTextStyleIsSeededFromTheFormFontTableOnlyWhenItIsFilled)
{
    // The installed flag is shared by the whole process, so it is saved first and put back last;
    // otherwise later tests would run with the wrong setting. Each check builds a new editor
    // because the style is taken at construction.
    const bool installed = zwdAreFormFontsInstalled();
    zwdSetFormFontsInstalled(false);
    EXPECT_EQ(zweFieldEditor(nullptr).GetTextStyle(), 0);
    zwdSetFormFontsInstalled(true);
    EXPECT_EQ(zweFieldEditor(nullptr).GetTextStyle(), 7);
    zwdSetFormFontsInstalled(installed);
}

// Two typed fields; only IN is in the tab order, so the navigation attribute
// has no entry box for OUT.
const char kMeasuredForm[] = R"(<fields id="1900">
  <field id="IN" kind="7" flags="0x80"/><field id="OUT" kind="7" flags="0x80"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>
  <image set="1" valueWidth="2" resolution="100 100" width="850"><subPage height="1100">
    <field ref="IN"/><field ref="OUT"/></subPage>
    <fieldImage field="IN" x="10" y="10" width="120" height="20" style="1"/>
    <fieldImage field="OUT" x="10" y="60" width="90" height="20" style="1"/>
    <navigation/>
  </image>)";

// Adds form "M" to the forms of the test world through ExtraHomes, so Top("M") can open it like
// the standard ones.
class MeasuredFormTest : public FormWorld {
protected:
    std::string ExtraHomes() const override
    {
        return fvtest::FormHome(9, "M", "V", 9, 1, kMeasuredForm, "copyType=\"1\"");
    }
};

TEST_F(MeasuredFormTest, AFieldWithoutAnEntryBoxIsNotEditedInPlace)
{
    zccValueForm* measured = Top("M");
    ASSERT_NE(measured, nullptr);
    RecordingView* view = Make(frame_, measured);
    ASSERT_NE(view, nullptr);
    auto* editable = dynamic_cast<zweEditableFieldEditor*>(
        dynamic_cast<zweStandardFormEditorFactory*>(view->GetEditorFactory())->GetEditor(kweEditableKind));
    ASSERT_NE(editable, nullptr);
    zpError e(kNoError);
    // The editor is taken from the factory and given the field directly, so the code of SetField
    // itself is seen. The width of 120 is that of the image box of IN.
    ASSERT_TRUE(editable->SetField(e, nullptr, 1, 0).IsOK()) << e.GetCode();
    EXPECT_EQ(editable->GetMeasuredWidth(), 120);
    // OUT has an image box too, 90 wide, but that is not enough: without an entry box SetField
    // gives code 5.
    EXPECT_EQ(editable->SetField(e, nullptr, 2, 0).GetCode(), 5);
    view->DestroyWindow();
}

// An allocation target that says what it is told.
class SwitchedAllocation : public ztfAllocationCmdTarget {
public:
    // The answer is read from the switch at each query, so a test can change it after the target
    // has been registered.
    uint16_t IsAllocationOn() override { return on; }
    uint16_t on = 0;
};

class AllocationEditorTest : public DocumentFormWorld {};

TEST_F(AllocationEditorTest, AllocationIsEnabledAsTheTargetsOwnQueryAnswers)
{
    // One editor without a parent is used throughout. Its answer goes from 0 to 1 as the target is
    // added and switched on, which shows that the target is looked up on each call and not
    // remembered from construction.
    zweFieldEditor editor(nullptr);
    EXPECT_EQ(editor.IsAllocationEnabled(), 0u);  // nothing registered yet
    auto* target = new SwitchedAllocation;
    zpError e(kNoError);
    document_.GetCommandTargets().Add(e, target);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(editor.IsAllocationEnabled(), 0u);  // found, and off
    target->on = 1;
    EXPECT_EQ(editor.IsAllocationEnabled(), 1u);
    document_.GetCommandTargets().Remove("ztfAllocationCmdTarget");
}

} // namespace
