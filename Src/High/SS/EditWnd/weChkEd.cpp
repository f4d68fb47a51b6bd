// The whole of zweCheckBoxFieldEditor and zweCheckBoxFieldWnd: check boxes toggled by key and mouse.

#include "Src/High/SS/EditWnd/weChkEd.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weEdWnd.h"
#include "Src/High/SS/EditWnd/weNonEd.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"

// Edits one check box in place: a small child window shows the state and takes keys and clicks,
// while the editor behind it reads and writes the form's value through mBox. SetCheckBoxField
// loads the state into the window; Press flips it, saves it at once, repaints the form around the
// window and posts the follow-up commands. CreateWnd has to run before SetCheckBoxField, which
// fails without a live window. The editor owns both of its windows, and the check-box window keeps
// a plain pointer back to it.
static const char kThisFile[] = "weChkEd";

namespace {

// Callers pass __LINE__, so the context names the line that failed and not this helper.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// A CWnd object can exist without a window, before creation or after destruction, so the handle is
// tested as well as the pointer.
bool Live(const CWnd* wnd) { return wnd != nullptr && wnd->m_hWnd != nullptr; }

bool Visible(CWnd* wnd) { return Live(wnd) && wnd->IsWindowVisible(); }

// GetKeyState sets the high bit while a key is held, which makes the signed result negative.
bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

void Post(UINT command)
{
    if (zafApplication* app = zafGetApplication())
        app->PostCommand(command, 0, 0);
}

} // namespace

// ---- zweCheckBoxFieldWnd ----

BEGIN_MESSAGE_MAP(zweCheckBoxFieldWnd, zweFramedImageFieldWnd)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

zweCheckBoxFieldWnd::zweCheckBoxFieldWnd(zweCheckBoxFieldEditor* editor)
    : zweFramedImageFieldWnd(editor), mEditor(editor)
{
}

zweCheckBoxFieldWnd::~zweCheckBoxFieldWnd()
{
    // The window goes while the object is still of this class; in a base destructor its last
    // messages would no longer reach the handlers here.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

zweFramedImageFieldEditor* zweCheckBoxFieldWnd::GetEditor() { return mEditor; }

zpError zweCheckBoxFieldWnd::SetChecked(zpError& rError, uint16_t state)
{
    // Any non-zero state is stored as 1, so GetChecked gives only 0 or 1. The state is kept even
    // when there is no window to show it.
    mChecked = state != 0 ? 1 : 0;
    if (m_hWnd != nullptr)
        SetWindowText(mChecked ? "X" : " ");
    return rError = zpError(0);
}

void zweCheckBoxFieldWnd::OnChar(UINT ch, UINT, UINT)
{
    // Only the toggling keys count; every other character is dropped.
    if ((ch == ' ' || ch == 'X' || ch == 'x') && mEditor != nullptr)
        mEditor->Press();
}

void zweCheckBoxFieldWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Only a bare F11 on a client-entered box is taken; with Alt, Shift or Ctrl held the key goes
    // on to the base class.
    if (key == VK_F11 && mEditor != nullptr && !KeyDown(VK_MENU) && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) &&
        mEditor->IsClientEntered()) {
        // The mark is the form editor's to clear, and only when it allows it.
        if (zafIsCommandEnabled(kweClearClientEnteredCommand))
            Post(kweClearClientEnteredCommand);
        // The key ends here even when the command is disabled, so the base class never sees this
        // F11.
        return;
    }
    zweFramedImageFieldWnd::OnKeyDown(key, repeat, flags);
}

void zweCheckBoxFieldWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // The handle is copied before Press runs, so the check below does not read a member of an
    // object that may be gone by then.
    const HWND self = m_hWnd;
    if (::GetCapture() == m_hWnd) {
        RECT client{};
        GetClientRect(&client);
        // Pressed inside, released outside: no toggle.
        if (::PtInRect(&client, point) && mEditor != nullptr)
            mEditor->Press();
    }
    if (::IsWindow(self))
        zweFramedImageFieldWnd::OnLButtonUp(flags, point);
}

void zweCheckBoxFieldWnd::OnSetFocus(CWnd* previous)
{
    zweFramedImageFieldWnd::OnSetFocus(previous);
    if (mEditor == nullptr || gShowFieldTips == 0 || !(mEditor->GetValueFlags() & 0x80))
        return;
    zccForm* form = mEditor->GetForm();
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr)
        return;
    // The group's errors are recorded on its anchor box.
    uint16_t field = 0, row = 0;
    mEditor->GetFieldAddress(field, row);
    zpError error(0);
    uint16_t anchor = field;
    uint8_t kind = 0;
    // Only the field is swapped for the anchor; the row stays that of the box with the focus.
    formTemplate->FindAnchorField(error, field, anchor, kind);
    if (error.IsError())
        return;
    zpString errors;
    zweFieldServices::GetErrorList()->GetFieldErrors(error, form, anchor, row, errors);
    if (error.IsOK() && !errors.IsEmpty())
        ShowFieldTip(0, errors.GetText());
}

void zweCheckBoxFieldWnd::OnKillFocus(CWnd* next)
{
    zafNotifyHostWindow(this, static_cast<uint16_t>(kafAllTips));
    zweFramedImageFieldWnd::OnKillFocus(next);
}

// ---- zweCheckBoxFieldEditor ----

zweCheckBoxFieldEditor::zweCheckBoxFieldEditor(zweFormEditor* formEditor)
    : zweFramedImageFieldEditor(formEditor)
{
}

zweCheckBoxFieldEditor::~zweCheckBoxFieldEditor()
{
    // Deleting mWnd also destroys its window, in its own destructor. The source button's window is
    // destroyed explicitly before its object is deleted.
    delete mWnd;
    mWnd = nullptr;
    if (Live(mSource))
        mSource->DestroyWindow();
    delete mSource;
    mSource = nullptr;
}

zpError zweCheckBoxFieldEditor::CreateWnd(zpError& rError, CWnd* parent)
{
    if (rError.IsError())
        return rError;
    // One surviving object is enough to refuse a second call. After a failure further down the
    // objects stay in their members until the destructor frees them.
    if (mWnd != nullptr || mSource != nullptr)
        return rError = Coded(4, __LINE__, "the windows exist");
    mWnd = new (std::nothrow) zweCheckBoxFieldWnd(this);
    if (mWnd == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the check-box window");
    // Created hidden and with no size: SetCheckBoxField places the window and Show makes it
    // visible.
    if (!mWnd->Create(nullptr, "", WS_CHILD | WS_BORDER | 7, CRect(0, 0, 0, 0), parent, kweCheckBoxWndId))
        return rError = Coded(4, __LINE__, "the check-box window cannot be created");
    zweEnsureWindowResources();
    // The button reports into its own error, so a bitmap that fails to load does not fail
    // CreateWnd.
    zpError bitmap(0);
    mSource = new (std::nothrow) zweFramedImageIconButton(bitmap, kweSourceBitmap, kweSourceTip, this);
    if (mSource == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the source button");
    // Without its bitmap the button stays windowless.
    if (bitmap.IsOK() &&
        !mSource->Create("Q", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), parent, kweSourceCommand))
        rError = Coded(4, __LINE__, "the source button cannot be created");
    return rError;
}

zpError zweCheckBoxFieldEditor::SetCheckBoxField(zpError& rError, zfvCheckBoxGroup* group, uint16_t field,
                                                 uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    uint16_t checked = 0;
    if ((rError = mBox.LoadState(group, field, index, checked)).IsError())
        return rError;
    // The group is taken over only once the state has loaded. Until a group is set, GetFieldRect
    // answers with an empty rectangle.
    mGroup = group;
    if (ReadDisplayInfo(rError).IsError())
        return rError;
    if (!Live(mWnd))
        return rError = Coded(4, __LINE__, "no check-box window");
    if (mWnd->Reposition(rError).IsError())
        return rError;
    return mWnd->SetChecked(rError, checked);
}

zedTable* zweCheckBoxFieldEditor::GetTable() { return mBox.GetBinding().GetTable(); }

void zweCheckBoxFieldEditor::GetFieldRect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    zpError error(0);
    RECT r{};
    if (mGroup == nullptr || mBox.GetEditorAttributes().GetFieldRect(error, r).IsError())
        return;
    // With a field from 10 to 50 across and 12 high, left is 10 + (40 - 12) / 2 = 24 and the
    // square spans 24 to 36. In a field narrower than its height the square sticks out on both
    // sides.
    const LONG height = r.bottom - r.top;
    const LONG left = r.left + ((r.right - r.left) - height) / 2;
    rect = RECT{left, r.top, left + height, r.bottom};
}

uint16_t zweCheckBoxFieldEditor::GetWindowRect(RECT& rect)
{
    // A hidden window gives 0 and leaves rect untouched; otherwise rect is in screen coordinates
    // and takes in the source button while that is visible.
    if (!Visible(mWnd))
        return 0;
    mWnd->GetWindowRect(&rect);
    if (Visible(mSource)) {
        RECT its{};
        mSource->GetWindowRect(&its);
        ::UnionRect(&rect, &rect, &its);
    }
    return 1;
}

void zweCheckBoxFieldEditor::Show(bool show)
{
    // Showing brings back the check-box window alone; hiding takes the source button away too.
    if (show) {
        if (Live(mWnd))
            mWnd->ShowWindow(SW_SHOW);
        return;
    }
    if (Live(mWnd))
        mWnd->ShowWindow(SW_HIDE);
    if (Live(mSource))
        mSource->ShowWindow(SW_HIDE);
}

zpError zweCheckBoxFieldEditor::Layout(zpError& rError, bool isCurrent)
{
    if (rError.IsError() || !isCurrent)
        return rError;
    if (!Live(mWnd))
        return rError = Coded(4, __LINE__, "no check-box window");
    mWnd->Reposition(rError);
    if (Visible(mSource)) {
        RECT beside{};
        GetButtonRect(beside, mWnd);
        // The button is made a square of the offered height and centred: an area from 100 to 130
        // across and 20 high puts it at 105, 20 wide.
        const LONG side = beside.bottom - beside.top;
        const LONG left = beside.left + ((beside.right - beside.left) - side) / 2;
        mSource->MoveWindow(left, beside.top, side, side, TRUE);
    }
    return rError;
}

void zweCheckBoxFieldEditor::RepaintForm()
{
    zweFormEditor* formEditor = GetFormEditor();
    CWnd* form = formEditor != nullptr ? formEditor->GetFormWnd() : nullptr;
    auto* image = formEditor != nullptr ? dynamic_cast<ztfTaxFormImage*>(formEditor->GetFormImage()) : nullptr;
    if (!Live(form) || image == nullptr || !Live(mWnd))
        return;
    RECT shown{};
    mWnd->GetWindowRect(&shown);
    // Clipping and painting below work in the form's client coordinates, while GetWindowRect
    // answers in screen ones.
    form->ScreenToClient(&shown);
    uint16_t field = 0, index = 0;
    GetFieldAddress(field, index);
    // CClientDC throws when no device context can be had; the repaint is then given up. An MFC
    // exception caught by pointer has to be freed with Delete.
    try {
        CClientDC dc(form);
        ::ExcludeClipRect(dc.GetSafeHdc(), shown.left, shown.top, shown.right, shown.bottom);
        image->PaintField(field, index, &dc);
    } catch (CResourceException* e) {
        e->Delete();
    }
}

void zweCheckBoxFieldEditor::Press()
{
    if (!Live(mWnd))
        return;
    // The binding decides, not the window: a box that cannot be edited keeps its mark and at most
    // shows a tip.
    if (!mBox.GetBinding().CanEdit()) {
        // A calculated box explains the override, while there is one to choose.
        if (zafIsCommandEnabled(kweOverrideCommand))
            mWnd->ShowFieldTip(kweCalculatedTipText, nullptr);
        return;
    }
    const uint16_t state = mWnd->GetChecked() ? 0 : 1;
    zpError error(0);
    mWnd->SetChecked(error, state);
    // A failed save ends the press here, with no form repaint and no commands posted.
    if (mBox.SaveState(state != 0).IsError())
        return;
    mWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RepaintForm();
    for (UINT command : kweCheckBoxToggledCommands)
        Post(command);
}

uint16_t zweCheckBoxFieldEditor::CanLeave(zpError& rError)
{
    // An unmodified box can be left without a save. Otherwise the state shown is saved, and a
    // failing save returns 0 to keep the user in the field.
    if (!Live(mWnd) || !mBox.IsModified())
        return 1;
    rError = mBox.SaveState(mWnd->GetChecked() != 0);
    return rError.IsError() ? 0 : 1;
}

zpError zweCheckBoxFieldEditor::Refresh(zpError& rError, uint16_t& reloadNeeded)
{
    if (rError.IsError())
        return rError;
    bool display = false, text = false;
    if (CheckDisplayChange(rError, display, text).IsError())
        return rError;
    if (zweFramedImageFieldEditor::Refresh(rError, reloadNeeded).IsError())
        return rError;
    // A changed display sets the same field again, which reloads the state, places the window and
    // renews the mark.
    if (display) {
        uint16_t field = 0, index = 0;
        GetFieldAddress(field, index);
        SetCheckBoxField(rError, mGroup, field, index);
    }
    return rError;
}

uint16_t zweCheckBoxFieldEditor::IsCalculated() { return mBox.GetBinding().IsCalculated() ? 1 : 0; }

uint16_t zweCheckBoxFieldEditor::IsOverridden() { return mBox.GetBinding().IsOverride() ? 1 : 0; }

uint16_t zweCheckBoxFieldEditor::IsClientEntered() { return mBox.GetBinding().IsClientEntered() ? 1 : 0; }

void zweCheckBoxFieldEditor::ClearClientEntered() { mBox.GetBinding().SetClientEntered(false); }

void zweCheckBoxFieldEditor::SetOverride(bool on)
{
    zedFormValueAttributes& binding = mBox.GetBinding();
    binding.SetOverride(on);
    // Turning the override on only sets the flag. Turning it off also saves the box as unchecked
    // and shows it so.
    if (on)
        return;
    if (binding.IsConverted())
        Post(kweConvertedOverrideOffCommand);
    if (!Live(mWnd))
        return;
    // Cleared by the user's own hand: the value's origin stays as it is.
    binding.SetResetOriginOnEdit(false);
    mBox.SaveState(false);
    // Switched back on right after the save, or later edits would leave the origin alone as well.
    binding.SetResetOriginOnEdit(true);
    zpError error(0);
    mWnd->SetChecked(error, 0);
}
