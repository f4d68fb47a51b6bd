// zweNonEditableFieldEditor and its window: layout, copy and split-statement commands.

#include "Src/High/SS/EditWnd/weNonEd.h"

#include <cctype>
#include <new>
#include <string>

#include "Src/High/SS/EditWnd/weAlcBtn.h"
#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

// Shows a field's value as text in a framed window that refuses typing, cut, clear and paste, with
// up to three buttons beside it. CreateWnd must run before SetField, which makes the edit control
// for the field, reads its display state, places the window and sets its text. The window's
// handlers and the editor's state queries then ask that edit control, and answer no or do nothing
// while there is none. Refresh compares the state again and either updates the text or asks for a
// reload.
static const char kThisFile[] = "weNonEd";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// An object can exist without a window, after a failed Create or once its parent is destroyed, so
// both conditions are tested before a window call.
bool Live(CWnd* wnd) { return wnd != nullptr && wnd->m_hWnd != nullptr; }
bool Visible(CWnd* wnd) { return Live(wnd) && wnd->IsWindowVisible(); }

// Accepts null and windowless objects. The window goes first, while its C++ object is still whole
// and can receive the closing messages.
void Destroy(CWnd* wnd)
{
    if (Live(wnd))
        wnd->DestroyWindow();
    delete wnd;
}

} // namespace

// ---- zweNonEditableFieldWnd ----

BEGIN_MESSAGE_MAP(zweNonEditableFieldWnd, zweFramedImageFieldWnd)
ON_WM_CHAR()
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_COMMAND(kweSplitStatementCommand, OnSplitStatement)
ON_UPDATE_COMMAND_UI(kweSplitStatementCommand, OnUpdateSplitStatement)
ON_UPDATE_COMMAND_UI(kweItemizeCommand, OnUpdateItemize)
END_MESSAGE_MAP()

zweNonEditableFieldWnd::zweNonEditableFieldWnd(zweNonEditableFieldEditor* editor)
    : zweFramedImageFieldWnd(editor), mEditor(editor)
{
}

zweNonEditableFieldWnd::~zweNonEditableFieldWnd() = default;

zweFramedImageFieldEditor* zweNonEditableFieldWnd::GetEditor() { return mEditor; }

// Typing never reaches the text. On an itemized field a printable character posts a command to the
// application; otherwise it brings up a tip, provided the override command is enabled.
void zweNonEditableFieldWnd::OnChar(UINT ch, UINT, UINT)
{
    // The mask keeps the value within the range isprint accepts. Control characters such as
    // backspace, 8, end here.
    if (!std::isprint(static_cast<unsigned char>(ch & 0xFF)) || mEditor == nullptr)
        return;
    zfvFieldEditControl* control = mEditor->GetEditControl();
    zafApplication* app = zafGetApplication();
    if (control != nullptr && control->IsItemized()) {
        if (app != nullptr)
            app->PostCommand(kweItemizeTypedCommand, 0, 0);
        return;
    }
    if (zafIsCommandEnabled(kweOverrideCommand))
        ShowFieldTip(kweCalculatedTipText, nullptr);
}

void zweNonEditableFieldWnd::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

void zweNonEditableFieldWnd::OnUpdateEditCopy(CCmdUI* ui)
{
    zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    // This pair of type and format rules out copying even when the window holds text.
    if (control != nullptr && control->GetType() == 7 && control->GetFormat() == 8) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(GetWindowTextLength() > 0);
}

void zweNonEditableFieldWnd::OnSplitStatement()
{
    zweNonEditableAllocationButton* button = mEditor != nullptr ? mEditor->GetAllocationButton() : nullptr;
    // The command goes to the allocation button's target; without a button or a target it is
    // dropped.
    if (zafCommandTarget* target = button != nullptr ? button->GetAllocationTarget() : nullptr)
        target->OnCmdMsg(kweSplitStatementCommand, CN_COMMAND, nullptr, nullptr);
}

void zweNonEditableFieldWnd::OnUpdateSplitStatement(CCmdUI* ui)
{
    ui->Enable(mEditor != nullptr && mEditor->IsSplit() != 0);
}

void zweNonEditableFieldWnd::OnUpdateItemize(CCmdUI* ui)
{
    zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    if (control == nullptr) {
        ui->Enable(FALSE);
        return;
    }
    // Fields with this flag can be itemized unless they are split; for the others the edit control
    // decides.
    if (control->IsFieldFlag17())
        ui->Enable(!control->IsSplit());
    else
        ui->Enable(control->CanItemize());
}

// ---- zweNonEditableFieldEditor ----

zweNonEditableFieldEditor::zweNonEditableFieldEditor(zweFormEditor* formEditor, uint16_t editorNumber)
    : zweFramedImageFieldEditor(formEditor), mEditorNumber(editorNumber)
{
}

zweNonEditableFieldEditor::~zweNonEditableFieldEditor()
{
    // The windows reach the edit control through this editor, so they are destroyed before it is
    // released. Clearing the pointers keeps anything that runs later from meeting deleted objects.
    Destroy(mWnd);
    Destroy(mItemize);
    Destroy(mSource);
    Destroy(mAllocation);
    mWnd = nullptr;
    mItemize = mSource = nullptr;
    mAllocation = nullptr;
    mEditControl.reset();
}

zweNonEditableFieldWnd* zweNonEditableFieldEditor::NewWndObject()
{
    return new (std::nothrow) zweNonEditableFieldWnd(this);
}

// Makes the window and then its three buttons, all hidden and of zero size. Objects made before a
// failure stay in their members, where the destructor frees them, and a second call is refused.
zpError zweNonEditableFieldEditor::CreateWnd(zpError& rError, CWnd* parent, ztfDocument* document)
{
    if (rError.IsError())
        return rError;
    if (mWnd != nullptr || mItemize != nullptr || mSource != nullptr || mAllocation != nullptr)
        return rError = Coded(4, __LINE__, "the windows exist");
    mWnd = NewWndObject();
    if (mWnd == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the window");
    if (!mWnd->Create(nullptr, "", WS_CHILD | WS_BORDER | 7, CRect(0, 0, 0, 0), parent, kweNonEditableWndId))
        return rError = Coded(4, __LINE__, "the window cannot be created");
    // Runs before the buttons are constructed, because their constructors load bitmaps from the
    // current resource module.
    zweEnsureWindowResources();
    // Kept apart from rError, so a missing picture costs the buttons but does not make the editor
    // fail.
    zpError bitmaps(0);
    mItemize = new (std::nothrow) zweFramedImageIconButton(bitmaps, kweItemizeBitmap, kweItemizeTip, this);
    mSource = new (std::nothrow) zweFramedImageIconButton(bitmaps, kweSourceBitmap, kweSourceTip, this);
    mAllocation = new (std::nothrow) zweNonEditableAllocationButton(bitmaps, kweSplitBitmap, this, kweSplitTip, document);
    if (mItemize == nullptr || mSource == nullptr || mAllocation == nullptr)
        return rError = Coded(3, __LINE__, "no memory for a button");
    // Without their pictures the buttons stay windowless.
    if (bitmaps.IsError())
        return rError;
    const DWORD style = WS_CHILD | BS_OWNERDRAW;
    // Each button's control id is its command id, so a click arrives at the parent as that
    // command. The chain stops at the first button that fails.
    if (!mItemize->Create("I", style, CRect(0, 0, 0, 0), parent, kweItemizeCommand) ||
        !mSource->Create("Q", style, CRect(0, 0, 0, 0), parent, kweSourceCommand) ||
        !mAllocation->Create("T", style, CRect(0, 0, 0, 0), parent, kweSplitStatementCommand))
        rError = Coded(4, __LINE__, "a button cannot be created");
    return rError;
}

zpError zweNonEditableFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    // The address is stored before the edit control is made and the window is placed, so later
    // steps can rely on it.
    Place(field, index);
    zpString text;
    if (zweMakeEditControl(rError, *GetFormEditor(), table, field, index, text, mEditControl, kThisFile, __LINE__)
            .IsError())
        return rError;
    mTable = table;
    if (ReadDisplayInfo(rError).IsError())
        return rError;
    if (!Live(mWnd))
        return rError = Coded(4, __LINE__, "no window");
    if (mWnd->Reposition(rError).IsError())
        return rError;
    // Set last, once the window is in place; a null text is shown as an empty one.
    mWnd->SetWindowText(text.GetText() != nullptr ? text.GetText() : "");
    return rError;
}

// Gives no table until a field has an edit control, even if mTable is set.
zedTable* zweNonEditableFieldEditor::GetTable() { return mEditControl ? mTable : nullptr; }

// Returns the first visible button in the order itemize, source, allocation. Callers treat it as
// the one button on show.
zweFramedImageIconButton* zweNonEditableFieldEditor::VisibleButton()
{
    for (zweFramedImageIconButton* button : {mItemize, mSource, static_cast<zweFramedImageIconButton*>(mAllocation)})
        if (Visible(button))
            return button;
    return nullptr;
}

// Reports the screen area of the window joined with its visible button, or 0 with rect untouched
// when the window is hidden. A window from 10 to 110 with a button from 108 to 120 gives 10 to
// 120.
uint16_t zweNonEditableFieldEditor::GetWindowRect(RECT& rect)
{
    if (!Visible(mWnd))
        return 0;
    mWnd->GetWindowRect(&rect);
    if (zweFramedImageIconButton* button = VisibleButton()) {
        RECT its{};
        button->GetWindowRect(&its);
        ::UnionRect(&rect, &rect, &its);
    }
    return 1;
}

// Showing brings up the window and, for a split field, the allocation button. Hiding takes down
// all three buttons, whichever was visible.
void zweNonEditableFieldEditor::Show(bool show)
{
    if (!Live(mWnd))
        return;
    if (show) {
        mWnd->ShowWindow(SW_SHOW);
        if (IsSplit() && Live(mAllocation)) {
            RECT r{};
            GetButtonRect(r, mWnd);
            // Placed before it is shown, so it does not appear at its old position.
            mAllocation->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            mAllocation->ShowWindow(SW_SHOW);
        }
        return;
    }
    mWnd->ShowWindow(SW_HIDE);
    for (CWnd* button : {static_cast<CWnd*>(mItemize), static_cast<CWnd*>(mSource), static_cast<CWnd*>(mAllocation)})
        if (Live(button))
            button->ShowWindow(SW_HIDE);
}

zpError zweNonEditableFieldEditor::Layout(zpError& rError, bool isCurrent)
{
    if (rError.IsError() || !isCurrent)
        return rError;
    if (!Live(mWnd))
        return rError = Coded(4, __LINE__, "no window");
    if (mWnd->Reposition(rError).IsError())
        return rError;
    // The button's place is worked out from the window, so this has to follow Reposition.
    if (zweFramedImageIconButton* button = VisibleButton()) {
        RECT r{};
        GetButtonRect(r, mWnd);
        button->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    return rError;
}

void zweNonEditableFieldEditor::GetFieldRect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (!mEditControl)
        return;
    zpError error(0);
    RECT r{};
    // The result goes through a local rectangle, so an error leaves the caller with the empty one.
    if (mEditControl->GetEditorAttributes().GetFieldRect(error, r).IsOK())
        rect = r;
}

uint16_t zweNonEditableFieldEditor::CanLeave(zpError& rError)
{
    // Nothing to commit: an unmodified field, or an editor without window or edit control, can be
    // left at once.
    if (!Live(mWnd) || !mEditControl || !mEditControl->IsModified())
        return 1;
    CString shown;
    mWnd->GetWindowText(shown);
    zpError err(0);
    uint16_t status = 0;
    const zpError result = mEditControl->CommitText(zpString(err, static_cast<LPCSTR>(shown)), status);
    // Status 5 does not hold the user in the field. An error with status 5 is reported in rError
    // but still returns 1, while an error with status 2 returns 0.
    if (status == 5)
        status = 0;
    if (result.IsError()) {
        rError = result;
        return status != 0 ? 0 : 1;
    }
    return 1;
}

// Display state and text are checked separately, so one call can both ask for a reload and update
// the text. reloadNeeded is set but never cleared here; the caller must initialise it.
zpError zweNonEditableFieldEditor::Refresh(zpError& rError, uint16_t& reloadNeeded)
{
    if (rError.IsError())
        return rError;
    if (!Live(mWnd))
        return rError = Coded(4, __LINE__, "no window");
    bool display = false, text = false;
    if (CheckDisplayChange(rError, display, text).IsError())
        return rError;
    // A new state may need another editor: the form editor reloads.
    if (display)
        reloadNeeded = 1;
    if (text) {
        zpString value;
        if (GetValueText(rError, value).IsError())
            return rError;
        mWnd->SetWindowText(value.GetText() != nullptr ? value.GetText() : "");
        // RDW_FRAME includes the non-client area, which an ordinary invalidation would leave as it
        // was.
        mWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    return rError;
}

// A split field does not count as calculated, even when its edit control says it is.
uint16_t zweNonEditableFieldEditor::IsCalculated()
{
    return mEditControl && mEditControl->IsCalculated() && !mEditControl->IsSplit() ? 1 : 0;
}

uint16_t zweNonEditableFieldEditor::IsOverridden() { return mEditControl && mEditControl->IsOverride() ? 1 : 0; }

uint16_t zweNonEditableFieldEditor::IsSplit() { return mEditControl && mEditControl->IsSplit() ? 1 : 0; }

void zweNonEditableFieldEditor::SetOverride(bool on)
{
    if (!mEditControl)
        return;
    mEditControl->SetOverride(on);
    // Switching the override off on a converted field also notifies the application. The command
    // is posted, not sent, so it runs after this call has returned.
    if (!on && mEditControl->IsConverted())
        if (zafApplication* app = zafGetApplication())
            app->PostCommand(kweConvertedOverrideOffCommand, 0, 0);
}
