// The whole of zweFormEditor and zweFieldEditor: in-place editing of a classic form view.

#include "Src/High/SS/EditWnd/weFrmEd.h"

#include "Src/High/SS/EditWnd/weDLTHnd.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/EditWnd/weEdWnd.h"
#include "Src/High/SS/FormView/fvDLT.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"

// Moves a single in-place editor from field to field of a form view. Attach creates the editors
// once the view has a window. MoveToField is the centre: it asks the editor being left for
// permission, finds the kind of editor the target needs, informs the table handler, then loads and
// shows the factory's editor of that kind. The navigation methods just find a target and leave the
// move to their caller. mCurrent and mCurrentKind change together, while mTableModel and
// mGroupModel are reused by later lookups. Commands pass from the current editor to the table
// handler and then to the form editor.
static const char kThisFile[] = "weFrmEd";

namespace {

// The line is a parameter because __LINE__ has to be expanded at the place that fails; used in
// here it would give the same line for every error.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

} // namespace

// ---- zweFieldEditor ----

zweFieldEditor::zweFieldEditor(zweFormEditor* formEditor) : zafCommandTarget("zweFieldEditor"), mFormEditor(formEditor)
{
    // Until a field's own style is applied the window carries the table's
    // seed style; without the form fonts nothing fills the table and 0 stays.
    zwdFormFontTable fonts{};
    zwdGetFormFontTable(fonts);
    if (fonts.counts != nullptr)
        mTextStyle = fonts.counts[1];
    // Called for its side effect: it looks up mAllocationTarget early. The answer is dropped, and
    // later calls repeat the lookup while the pointer is still null.
    IsAllocationEnabled();
}

zweFieldEditor::~zweFieldEditor() = default;

// This implementation refuses every box, so an editor for check boxes needs its own. An error
// already in rError is kept, so the first cause is not overwritten.
zpError zweFieldEditor::SetCheckBoxField(zpError& rError, zfvCheckBoxGroup*, uint16_t, uint16_t)
{
    if (rError.IsOK())
        rError = Coded(kweErrNoField, __LINE__, "this editor takes no check box");
    return rError;
}

zpError zweFieldEditor::SetField(zpError& rError, zedTable*, uint16_t, uint16_t)
{
    if (rError.IsOK())
        rError = Coded(kweErrNoField, __LINE__, "this editor takes no field");
    return rError;
}

// Gives screen coordinates. When the answer is 0, rect is left as the caller had it and must not
// be read.
uint16_t zweFieldEditor::GetWindowRect(RECT& rect)
{
    CWnd* wnd = GetWnd();
    if (wnd == nullptr || wnd->m_hWnd == nullptr || !wnd->IsWindowVisible())
        return 0;
    wnd->GetWindowRect(&rect);
    return 1;
}

void zweFieldEditor::Show(bool show)
{
    if (CWnd* wnd = GetWnd(); wnd != nullptr && wnd->m_hWnd != nullptr)
        wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void zweFieldEditor::OnActivate(uint16_t active, uint16_t) { mLastActivation = active; }

// Tests the window's own WS_VISIBLE style, while GetWindowRect uses IsWindowVisible, which also
// looks at the parents. An editor shown inside a hidden view therefore counts as visible here but
// yields no rectangle there.
uint16_t zweFieldEditor::IsVisible()
{
    CWnd* wnd = GetWnd();
    return wnd != nullptr && wnd->m_hWnd != nullptr && (wnd->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0;
}

void zweFieldEditor::SetFocus(uint16_t repaint)
{
    CWnd* wnd = GetFocusWnd();
    if (wnd == nullptr || wnd->m_hWnd == nullptr || ::GetFocus() == wnd->m_hWnd)
        return;
    // Redraw is off during the focus change so that no half-finished state is drawn. Turning it on
    // again repaints nothing by itself, hence the Invalidate that follows.
    if (repaint)
        wnd->SendMessage(WM_SETREDRAW, FALSE);
    wnd->SetFocus();
    // Handlers that run during the focus change may destroy the window, so the handle is tested
    // before more messages are sent to it.
    if (repaint && ::IsWindow(wnd->m_hWnd)) {
        wnd->SendMessage(WM_SETREDRAW, TRUE);
        wnd->Invalidate(TRUE);
    }
}

// Works only for a direct child of the form window: the rectangle is converted to that window's
// client coordinates, and MoveWindow reads them relative to the real parent. With any other parent
// the editor would jump.
void zweFieldEditor::MoveBy(int dx, int dy)
{
    CWnd* wnd = GetWnd();
    CWnd* formWnd = mFormEditor != nullptr ? mFormEditor->GetFormWnd() : nullptr;
    if (wnd == nullptr || wnd->m_hWnd == nullptr || formWnd == nullptr || wnd->GetParent() != formWnd)
        return;
    RECT r{};
    wnd->GetWindowRect(&r);
    formWnd->ScreenToClient(&r);
    wnd->MoveWindow(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

zpError zweFieldEditor::Layout(zpError& rError, bool) { return rError; }

void zweFieldEditor::GetFieldRect(RECT& rect) { rect = RECT{0, 0, 0, 0}; }

// A base editor has nothing to commit and so lets the cursor go. An answer of 0 from an editor
// makes MoveToField stop and keep the cursor where it is.
uint16_t zweFieldEditor::CanLeave(zpError&) { return 1; }

// reload is left untouched, so RefreshCurrentField, which starts it at 0, does nothing further for
// such an editor.
zpError zweFieldEditor::Refresh(zpError& rError, uint16_t&) { return rError; }

void zweFieldWndDoubleClick(CWnd& wnd, zweFieldEditor* editor)
{
    // The click may have left the capture with this window; it is released first so that the mouse
    // is free for whatever the double-click rules open.
    if (::GetCapture() == wnd.m_hWnd)
        ::ReleaseCapture();
    zpError ignored(0);
    if (editor != nullptr)
        editor->Activate(ignored);
}

void zweFieldWndContextMenu(CWnd& wnd, zweFieldEditor* editor, CPoint point)
{
    // The mouse message gives client coordinates, while ShowContextMenu takes screen coordinates,
    // as it may also be called without a window message.
    wnd.ClientToScreen(&point);
    zpError ignored(0);
    if (editor != nullptr)
        editor->ShowContextMenu(ignored, point.x, point.y);
}

zpError zweFieldEditor::Activate(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zweFormEditorFactory* factory = mFormEditor != nullptr ? mFormEditor->GetFactory() : nullptr;
    if (factory == nullptr || factory->GetDblClkRules() == nullptr)
        return rError = Coded(kweErrNoField, __LINE__, "no double-click rules");
    const HWND capture = ::GetCapture();
    CWnd* formWnd = mFormEditor->GetFormWnd();
    CWnd* wnd = GetWnd();
    // Only a capture held by the form window or by this editor's window is released; one that
    // belongs to some other window stays as it is.
    if (capture != nullptr && ((formWnd != nullptr && capture == formWnd->m_hWnd) || (wnd != nullptr && capture == wnd->m_hWnd)))
        ::ReleaseCapture();
    // The rules act on the view's current field; what they report is theirs to show.
    factory->GetDblClkRules()->OnDoubleClick();
    return rError;
}

zpError zweFieldEditor::ShowContextMenu(zpError& rError, int x, int y)
{
    if (rError.IsError())
        return rError;
    CWnd* wnd = GetWnd();
    if (wnd == nullptr || wnd->m_hWnd == nullptr)
        return rError;
    // The caller's screen point is turned into the client coordinates of the editor's window,
    // because Track receives that window together with the point.
    POINT point{x, y};
    wnd->ScreenToClient(&point);
    zweFormEditorFactory* factory = mFormEditor != nullptr ? mFormEditor->GetFactory() : nullptr;
    const uint32_t menuId = factory != nullptr ? factory->GetContextMenuId(mFormEditor->GetCurrentEditor())
                                               : kweFieldContextMenu;
    zafFloatingMenu menu(static_cast<uint16_t>(menuId), 0, false);
    menu.Track(wnd, point.x, point.y, TPM_RIGHTBUTTON, AfxGetMainWnd());
    return rError;
}

uint16_t zweFieldEditor::IsTableForm()
{
    zccForm* form = GetForm();
    return form != nullptr && form->GetFormType() == 8 ? 1 : 0;
}

uint16_t zweFieldEditor::HasAllocation(uint16_t& flag)
{
    flag = 0;
    return 0;
}

uint32_t zweFieldEditor::IsAllocationEnabled()
{
    if (mAllocationTarget == nullptr) {
        // The allocation target of the current tax document, once one registers.
        zafApplication* app = zafGetApplication();
        zafDocument* document = app != nullptr ? app->GetCurrentDocument() : nullptr;
        if (document != nullptr)
            mAllocationTarget = document->GetCommandTargets().Find("ztfAllocationCmdTarget");
    }
    // The target was found by name, so the cast checks its class before use. No target, or one of
    // another class, counts as allocation being off.
    auto* target = dynamic_cast<ztfAllocationCmdTarget*>(mAllocationTarget);
    return target != nullptr ? target->IsAllocationOn() : 0;
}

// The result is a square as high as the window, in the parent's client coordinates. It stays empty
// when there is no window or no parent, which callers can take as no place for a button.
void zweFieldEditor::GetButtonRect(RECT& rect, CWnd* window)
{
    rect = RECT{0, 0, 0, 0};
    if (window == nullptr || window->m_hWnd == nullptr)
        return;
    CWnd* parent = window->GetParent();
    if (parent == nullptr)
        return;
    RECT w{};
    window->GetWindowRect(&w);
    RECT client{};
    window->GetClientRect(&client);
    window->ClientToScreen(&client);
    const LONG h = w.bottom - w.top;
    const LONG border = w.right - client.right;
    RECT p{};
    parent->GetWindowRect(&p);
    LONG limit = p.right;
    // p.right is the outer edge of the parent, so the width of its own scroll bar is taken off to
    // keep the button clear of it.
    if (parent->GetStyle() & WS_VSCROLL)
        limit -= ::GetSystemMetrics(SM_CXVSCROLL);
    // A table's own scroll bar stands right of its fields: the button must not cover it.
    if (CScrollBar* bar = TableScrollBar()) {
        RECT b{};
        bar->GetWindowRect(&b);
        limit = std::min(limit, LONG(b.left));
    }
    RECT r{};
    // Example: a window at 100..200 by 50..70 whose client area ends at 197 gives h 20 and border
    // 3. With limit 300 the sum 223 fits and the button takes 196..216, overlapping the client
    // edge by a pixel. With limit 220 it does not fit, so the button goes to the left side at
    // 84..104.
    if (w.right + 3 + h > limit)
        r = RECT{w.left + border + 1 - h, w.top, w.left + border + 1, w.bottom};
    else
        r = RECT{w.right - border - 1, w.top, w.right - border - 1 + h, w.bottom};
    parent->ScreenToClient(&r);
    rect = r;
}

CScrollBar* zweFieldEditor::TableScrollBar()
{
    zweFormEditorFactory* factory = mFormEditor != nullptr ? mFormEditor->GetFactory() : nullptr;
    if (GetTable() == nullptr || factory == nullptr)
        return nullptr;
    // Only the standard handler is asked for a scroll bar; with another handler the cast gives
    // null and GetButtonRect keeps its limit.
    auto* handler = dynamic_cast<zweStandardDLTHandler*>(factory->GetDLTHandler());
    CScrollBar* bar = handler != nullptr ? handler->GetScrollBar() : nullptr;
    // Shown only while the current table has more rows than the form has lines.
    return bar != nullptr && bar->m_hWnd != nullptr && bar->IsWindowVisible() ? bar : nullptr;
}

uint16_t zweFieldEditor::IsInLinkedTable()
{
    zweFormEditorFactory* factory = mFormEditor != nullptr ? mFormEditor->GetFactory() : nullptr;
    if (GetTable() == nullptr || factory == nullptr || factory->GetDLTHandler() == nullptr)
        return 0;
    auto* standard = dynamic_cast<zweStandardDLTHandler*>(factory->GetDLTHandler());
    if (standard != nullptr)
        return standard->IsLinked() ? 1 : 0;
    // A handler that is not the standard one is asked through the general handler interface, where
    // IsBackLinked takes the place of IsLinked.
    return factory->GetDLTHandler()->IsBackLinked() ? 1 : 0;
}

zpError zweFieldEditor::GetValueText(zpError& rError, zpString& text)
{
    if (rError.IsError())
        return rError;
    zccForm* form = GetForm();
    if (mField == 0 || form == nullptr)
        return rError = Coded(kweErrNoField, __LINE__, "no field");
    // Cleared before the value is read, so a field without a value gives an empty text and no
    // error.
    text.Clear();
    form->LockValues(rError);
    if (rError.IsError())
        return rError;
    // Between LockValues and UnlockValues there must be no return: a failed GetValue skips the
    // formatting but still reaches the unlock.
    zccFormValue* value = form->GetValue(rError, mField, mIndex, true);
    if (rError.IsOK() && value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue))
        value->FormatText(rError, text, 1);
    form->UnlockValues();
    return rError;
}

uint16_t zweFieldEditor::JustificationOf(uint8_t kind)
{
    if (kind >= 1 && kind <= 3)
        return 2;
    if (kind == 7 || kind == 8 || kind == 9 || kind == 22 || kind == 24)
        return 0;
    return 1;
}

zpError zweFieldEditor::GetFieldDisplayInfo(zpError& rError, uint16_t& stateFlags, uint8_t& valueFlags,
                                            uint16_t& justification, uint32_t& fieldFlags)
{
    // The outputs are zeroed before the first test, so a caller that ignores the error reads zeros
    // and not leftovers from an earlier field.
    stateFlags = 0, valueFlags = 0, justification = 0, fieldFlags = 0;
    if (rError.IsError())
        return rError;
    zccForm* form = GetForm();
    if (mField == 0 || form == nullptr)
        return rError = Coded(kweErrNoField, __LINE__, "no field");
    form->LockValues(rError);
    if (rError.IsError())
        return rError;
    if (zccFormValue* value = form->GetValue(rError, mField, mIndex, true); rError.IsOK() && value != nullptr) {
        stateFlags = value->GetStateFlags();
        valueFlags = value->GetFlags();
    }
    // The values are released before the template is locked, so the two locks are never held
    // together by this method. The error from GetValue is tested only after the unlock.
    form->UnlockValues();
    if (rError.IsError())
        return rError;
    form->LockTemplate(rError);
    if (rError.IsError())
        return rError;
    // A failed LockFields leaves its error in rError and skips the record, and the template is
    // still unlocked below. UnlockFields runs only where LockFields succeeded.
    if (zctForm* tmpl = form->GetFormTemplate(); tmpl != nullptr && tmpl->LockFields(rError).IsOK()) {
        if (const zctFieldRecord* record = tmpl->GetField(mField)) {
            justification = JustificationOf(record->GetKind());
            fieldFlags = record->GetFlags();
        }
        tmpl->UnlockFields();
    }
    form->UnlockTemplate();
    return rError;
}

// Falls back to mTextStyle when there is no image, no field or no image data, so a window always
// keeps a usable style.
uint16_t zweFieldEditor::GetFieldTextStyle()
{
    zFormWindowImage* image = mFormEditor != nullptr ? mFormEditor->GetFormImage() : nullptr;
    if (image == nullptr || mField == 0)
        return mTextStyle;
    try {
        zFieldImageData record(image->GetValueWidth());
        image->GetFieldImageData(record, mField);
        return static_cast<uint16_t>(record.GetStyle().GetValue());
    } catch (...) {
        // A field without image data keeps the style it had.
        return mTextStyle;
    }
}

// Because of the fallback in GetFieldTextStyle, a missing image or field compares mTextStyle with
// itself and counts as current.
bool zweFieldEditor::IsTextStyleCurrent() { return GetFieldTextStyle() == mTextStyle; }

void zweFieldEditor::ApplyFieldTextStyle(zTextStyleIndex& index)
{
    mTextStyle = GetFieldTextStyle();
    // One number covers two ranges: style 12 is passed as 12 with 1, while 260 is passed as 5 with
    // 0 and 255 as 0 with 0. Moving the bound would change which range a stored number falls in.
    if (mTextStyle >= 255)
        index.SetStyle(mTextStyle - 255, 0);
    else
        index.SetStyle(mTextStyle, 1);
}

zccForm* zweFieldEditor::GetForm() const
{
    return mFormEditor != nullptr && mFormEditor->GetImage() != nullptr ? mFormEditor->GetImage()->GetForm() : nullptr;
}

// The editor's window is offered the command first, so its handler wins over one of the editor
// itself. The handle is tested because the window may not have been created yet.
BOOL zweFieldEditor::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    CWnd* wnd = GetWnd();
    if (wnd != nullptr && wnd->m_hWnd != nullptr && wnd->OnCmdMsg(id, code, extra, info))
        return TRUE;
    return zafCommandTarget::OnCmdMsg(id, code, extra, info);
}

// ---- zweFormEditor ----

BEGIN_MESSAGE_MAP(zweFormEditor, zafCommandTarget)
ON_COMMAND(kweOverrideCommand, OnOverride)
ON_UPDATE_COMMAND_UI(kweOverrideCommand, OnUpdateOverride)
ON_COMMAND(kweClearClientEnteredCommand, OnClearClientEntered)
ON_UPDATE_COMMAND_UI(kweClearClientEnteredCommand, OnUpdateClearClientEntered)
END_MESSAGE_MAP()

zweFormEditor::zweFormEditor(zweFormEditorFactory* factory, zFormWindowImage* image)
    : zafCommandTarget("zweFormEditor"), mFactory(factory), mImage(image)
{
    mFormModel.SetImage(image, false, 0, 2);
}

zweFormEditor::~zweFormEditor() = default;

zctForm* zweFormEditor::Template() const
{
    zccForm* form = mImage != nullptr ? mImage->GetForm() : nullptr;
    return form != nullptr ? form->GetFormTemplate() : nullptr;
}

// Without a factory or a view the form counts as being in edit mode, so MoveToField then keeps the
// kind of editor that the field asks for.
int32_t zweFormEditor::ViewMode() const
{
    ztfClassicFormView* view = mFactory != nullptr ? mFactory->GetView() : nullptr;
    return view != nullptr ? view->GetEditMode() : ktfEditMode;
}

// ---- what the view calls ----

zpError zweFormEditor::Attach(zpError& rError, ztfClassicFormView* view)
{
    if (rError.IsError())
        return rError;
    mView = view;
    // The editors need a parent window, so an Attach without one only notes the view and a later
    // one creates them. mCreated is set before the call, so creation is tried once, even when it
    // fails.
    if (!mCreated && view != nullptr && view->m_hWnd != nullptr) {
        mCreated = true;
        CreateEditors(rError, view);
    }
    return rError;
}

void zweFormEditor::Activate(bool active, uint32_t option)
{
    mActive = active;
    SetActive(active, static_cast<uint16_t>(option));
}

// Any nonzero option asks for entry errors to be shown. It is reduced to 1 because a plain
// narrowing to 16 bits would turn 0x10000 into 0.
bool zweFormEditor::CommitField(uint32_t option) { return EndEdit(option != 0 ? 1 : 0) != 0; }

zpError zweFormEditor::SetOption(zpError& rError, uint32_t option)
{
    mOption = option;
    return rError;
}

bool zweFormEditor::SelectField(zpError& rError, uint16_t field, uint16_t index, uint32_t, uint32_t)
{
    if (rError.IsError())
        return false;
    // Neither a reload nor the focus is asked for: selecting the field the cursor is already on
    // just shows its editor, and the focus is not requested.
    return MoveToField(rError, field, index, 0, 0) != 0;
}

void zweFormEditor::GetCurrentPosition(uint16_t& field, uint16_t& index)
{
    field = index = 0;
    if (mCurrent != nullptr)
        mCurrent->GetFieldAddress(field, index);
}

zedTable* zweFormEditor::GetCurrentTable() { return mCurrent != nullptr ? mCurrent->GetTable() : nullptr; }

bool zweFormEditor::IsSkippedField(uint16_t field, uint16_t)
{
    zctForm* form = Template();
    // A field that cannot be checked counts as skipped, so a navigation walk goes past it and
    // never offers it as a place to rest.
    if (form == nullptr || field == 0 || form->LockFields().IsError())
        return true;
    // This is the test MoveToField uses to refuse a target, and the two must stay alike, or
    // navigation would offer fields that cannot be entered. The count is compared first, so the
    // group test sees only numbers within the form.
    const bool skipped = field > form->GetFieldCount() || form->IsSecondGroupField(field);
    form->UnlockFields();
    return skipped;
}

zpError zweFormEditor::FindAdjacentField(zpError& rError, uint16_t direction, uint16_t fromField, uint16_t fromIndex,
                                         uint16_t& field, uint16_t& index, bool& found)
{
    return FindFieldInDirection(rError, direction, fromField, fromIndex, field, index, found);
}

// ---- the editors ----

zpError zweFormEditor::CreateEditors(zpError& rError, CWnd* formWnd)
{
    if (rError.IsError())
        return rError;
    mFormWnd = formWnd;
    if (mFactory == nullptr)
        return rError = Coded(kweErrNoField, __LINE__, "no editor factory");
    if (mFactory->CreateDLTHandler(rError, this, formWnd).IsError())
        return rError;
    // GetNextKind ends the chain with 0. A kind missing from that chain gets no editor from this
    // loop, and the first failure stops it with the earlier editors already made.
    for (uint32_t kind = kweNoFieldKind; kind != 0; kind = GetNextKind(kind))
        if (mFactory->CreateEditor(rError, kind, this, formWnd).IsError())
            return rError;
    return mFactory->CreateDblClkRules(rError, mImage != nullptr ? mImage->GetForm() : nullptr);
}

zpError zweFormEditor::LayoutEditors(zpError& rError)
{
    if (rError.IsError() || mFactory == nullptr)
        return rError;
    if (auto* handler = dynamic_cast<zweStandardDLTHandler*>(mFactory->GetDLTHandler()))
        if (handler->Reposition(rError).IsError())
            return rError;
    // Editors that are not current are laid out as well and learn so from the flag, as a later
    // move will use them again. Kinds without an editor are passed over.
    for (uint32_t kind = kweNoFieldKind; kind != 0; kind = GetNextKind(kind))
        if (zweFieldEditor* editor = mFactory->GetEditor(kind))
            if (editor->Layout(rError, editor == mCurrent).IsError())
                return rError;
    return rError;
}

zpError zweFormEditor::OnDoubleClick(zpError& rError)
{
    return mCurrent != nullptr ? mCurrent->Activate(rError) : rError;
}

zpError zweFormEditor::ShowContextMenu(zpError& rError, int x, int y)
{
    return mCurrent != nullptr ? mCurrent->ShowContextMenu(rError, x, y) : rError;
}

void zweFormEditor::PressCurrentEditor()
{
    if (mCurrent != nullptr)
        mCurrent->Press();
}

uint16_t zweFormEditor::CanAcceptData(uint32_t kind) { return mCurrent != nullptr ? mCurrent->CanAcceptData(kind) : 0; }

zpError zweFormEditor::AcceptData(zpError& rError, uint32_t kind, const char* data)
{
    return mCurrent != nullptr ? mCurrent->AcceptData(rError, kind, data) : rError;
}

// table and group are set to this object's own models, not to copies, so the next lookup may
// change what they point to. The answer 0 means failure, and on the edit control path it can come
// without an error in rError; MoveToField therefore tests both.
uint32_t zweFormEditor::GetEditorKind(zpError& rError, zedTable*& table, zfvCheckBoxGroup*& group, uint16_t field,
                                      uint16_t index)
{
    table = nullptr;
    group = nullptr;
    if (rError.IsError())
        return 0;
    if (field == 0) {
        rError = Coded(kweErrNoField, __LINE__, "no field");
        return 0;
    }
    zedFormEditorContext context;
    mFormModel.GetFieldContext(rError, field, index, context);
    if (rError.IsError())
        return 0;
    switch (context.GetKind()) {
    case zedFormEditorContext::kOrdinary: return GetEditControlKind(rError, nullptr, field, index);
    case zedFormEditorContext::kDynamicLink: return GetDynamicLinkKind(rError, nullptr, field, index);
    case zedFormEditorContext::kSkarvel: return GetSkarvelKind(rError, nullptr, field, index);
    case zedFormEditorContext::kFollowingBox:
    case zedFormEditorContext::kLeadingBox: {
        // The group is found through its leading box. A leading box at index 3 passes 3 itself,
        // while a following box passes the leader kept in its context, say 2.
        const uint16_t second =
            context.GetKind() == zedFormEditorContext::kLeadingBox ? index : context.GetGroupLeader();
        rError = mGroupModel.InitFromForm(&mFormModel, field, second);
        if (rError.IsError())
            return 0;
        group = &mGroupModel;
        return GetCheckBoxKind(rError, nullptr, field, index);
    }
    case zedFormEditorContext::kTable: {
        // The table model has to be on this table before GetCellContext is asked, since the same
        // model serves whichever table was looked up last.
        PrepareTable(rError, context.GetTable());
        if (rError.IsError())
            return 0;
        table = &mTableModel;
        zedTableEditorContext cell;
        mTableModel.GetCellContext(rError, field, index, cell);
        if (rError.IsError())
            return 0;
        switch (cell.GetKind()) {
        case zedTableEditorContext::kOrdinary: return GetEditControlKind(rError, table, field, index);
        case zedTableEditorContext::kDynamicLink: return kweDynamicLinkKind;
        case zedTableEditorContext::kSkarvel: return kweSkarvelKind;
        case zedTableEditorContext::kFollowingBox:
        case zedTableEditorContext::kLeadingBox: {
            const uint16_t second =
                cell.GetKind() == zedTableEditorContext::kLeadingBox ? index : cell.GetGroupLeader();
            rError = mGroupModel.InitFromTable(table, field, second);
            if (rError.IsError())
                return 0;
            group = &mGroupModel;
            return kweCheckBoxKind;
        }
        default: break;
        }
        // A cell kind without an editor leaves both switches here and ends in the same error as an
        // unknown field kind.
        break;
    }
    default: break;
    }
    rError = Coded(kweErrNoField, __LINE__, "no editor for this kind of field");
    return 0;
}

uint32_t zweFormEditor::GetEditControlKind(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return 0;
    zpString text;
    // Errors from building the control stay in this local variable; the caller sees them only as
    // the answer 0.
    zpError error(0);
    std::unique_ptr<zedFieldEditControl> control;
    // The control is built just to be asked what the field allows and is destroyed on return. The
    // editor is given table, field and index later through SetField.
    if (table != nullptr)
        control.reset(new (std::nothrow) zedFieldEditControl(error, text, table, field, index, 0, 0));
    else
        control.reset(new (std::nothrow) zedFieldEditControl(error, text, &mFormModel, field, index, 0, 0));
    if (!control || error.IsError())
        return 0;
    // The pick list is tested before CanEdit, so a field with a list gets the list editor even
    // when its text cannot be edited.
    if (control->HasPickList())
        return kwePickListKind;
    return control->CanEdit() ? kweEditableKind : kweNonEditableKind;
}

void zweFormEditor::PrepareTable(zpError& rError, uint16_t tableIndex)
{
    if (rError.IsError() || mFactory == nullptr)
        return;
    zweDLTHandler* handler = mFactory->GetDLTHandler();
    if (handler == nullptr) {
        // Without a line-table handler the table model is still readied for
        // the cell's table, so that the cell's editor sees its own table.
        if (mTableModel.GetTableIndex() != tableIndex || mTableModel.GetFormModel() != &mFormModel) {
            mTableModel.Init(rError, &mFormModel, tableIndex);
            if (rError.IsOK())
                mFactory->OnTableChanged(&mTableModel);
        }
        return;
    }
    zfvTable* active = handler->GetActiveTable();
    // Nothing is done only when both the handler and the model are on the table. If the model is
    // on table 2 but the handler is still on table 1, a request for table 2 readies the model
    // again and informs the factory.
    if (active != nullptr && active->GetTableIndex() == tableIndex && mTableModel.GetTableIndex() == tableIndex)
        return;
    mTableModel.Init(rError, &mFormModel, tableIndex);
    if (rError.IsOK())
        mFactory->OnTableChanged(&mTableModel);
}

bool zweFormEditor::IsRowHidden(zpError& rError, uint16_t row)
{
    zFormImage* image = mTableModel.GetImage();
    if (image == nullptr || row == 0)
        return false;
    uint16_t shown = 0;
    if (image->GetFieldArrayRowCount(rError, mTableModel.GetTableIndex(), shown).IsError())
        return false;
    uint16_t first = 0;
    if (mTableModel.GetFirstShownRow(rError, first).IsError())
        return false;
    // With first 4 and shown 5, rows 4 to 8 are in view while 3 and 9 are hidden. On a failed read
    // the answer is false, so the caller has to test rError before trusting it.
    return row < first || row >= first + shown;
}

void zweFormEditor::MakeCurrent(uint16_t field, uint16_t index)
{
    zccForm* form = mImage != nullptr ? mImage->GetForm() : nullptr;
    if (form == nullptr)
        return;
    // The form is made current in its set before its field is set. Field 0 with index 0 records
    // that the cursor is on no field.
    if (zccFormSet* set = form->GetFormSet())
        set->SetCurrentForm(form);
    form->SetCurrentField(field, index);
}

void zweFormEditor::PostFieldChanged()
{
    zafApplication* app = zafGetApplication();
    CWnd* bar = app != nullptr ? app->GetStatusBar() : nullptr;
    // The command is posted and not sent, so the status bar handles it after the running move has
    // returned to the message loop and sees the finished state.
    if (bar != nullptr && bar->m_hWnd != nullptr)
        bar->PostMessage(WM_COMMAND, kweCurrentFieldChangedCommand, 0);
}

void zweFormEditor::HideBusy()
{
    if (mCurrent == nullptr)
        return;
    // Hiding a window that has the focus can bring an activation change back into SetActive. While
    // mBusy is set that method returns at once, so the hide does not start a second commit.
    mBusy = 1;
    mCurrent->Show(false);
    mBusy = 0;
}

// Answers 1 when the move is done and 0 when the cursor was held back or an error was set. Field 0
// means leaving the current field without entering another. A nonzero force leaves and enters
// again even if the cursor is already on the target.
uint16_t zweFormEditor::MoveToField(zpError& rError, uint16_t field, uint16_t index, uint16_t force,
                                    uint16_t setFocus)
{
    if (rError.IsError())
        return 0;
    // The target is checked before the current editor is asked to leave, so a refused target does
    // not disturb a running edit.
    if (field != 0) {
        zctForm* form = Template();
        if (form == nullptr) {
            rError = Coded(kweErrNoField, __LINE__, "no form");
            return 0;
        }
        if (form->LockFields(rError).IsError())
            return 0;
        const bool refused = field > form->GetFieldCount() || form->IsSecondGroupField(field);
        form->UnlockFields();
        if (refused) {
            rError = Coded(kweErrNoField, __LINE__, "the field cannot be entered");
            return 0;
        }
    }
    if (mCurrent != nullptr) {
        uint16_t atField = 0, atIndex = 0;
        mCurrent->GetFieldAddress(atField, atIndex);
        // Already on the target: the editor is shown and focused without asking CanLeave and
        // without loading the value again. Callers that need a reload must leave first or pass
        // force.
        if (atField == field && atIndex == index && force == 0) {
            if (!mCurrent->IsVisible())
                mCurrent->Show(true);
            if (setFocus)
                mCurrent->SetFocus(1);
            return 1;
        }
        const uint16_t leave = mCurrent->CanLeave(rError);
        if (rError.IsError() || leave == 0)
            return 0;
        // From here there is no current editor until the new one is chosen below. If the lookup
        // fails in between, the form is left without one, and the old field is not entered again.
        HideBusy();
        mCurrent = nullptr;
        mCurrentKind = 0;
    }
    if (field == 0) {
        MakeCurrent(0, index);
        return 1;
    }
    zedTable* table = nullptr;
    zfvCheckBoxGroup* group = nullptr;
    uint32_t kind = GetEditorKind(rError, table, group, field, index);
    if (rError.IsError())
        return 0;
    if (kind == 0) {
        rError = Coded(kweErrNoField, __LINE__, "no editor kind");
        return 0;
    }
    // The lookup runs in every mode because it also provides table and group; the mode then only
    // swaps the kind. Mode 0 uses the editor for no field and mode 1 the highlight, whatever the
    // field's own kind.
    const int32_t mode = ViewMode();
    if (mode == 0)
        kind = kweNoFieldKind;
    else if (mode == 1)
        kind = kweHighlightKind;
    // For a field outside any table, table is null here, which tells the handler that no table is
    // current any more.
    if (zweDLTHandler* handler = mFactory != nullptr ? mFactory->GetDLTHandler() : nullptr) {
        if (handler->SetCurrentTable(rError, table, field, index).IsError())
            return 0;
    }
    if (table != nullptr) {
        const bool hidden = IsRowHidden(rError, index);
        if (rError.IsError())
            return 0;
        // A row scrolled out of view is not an error: the answer is 1, but mCurrent stays null, so
        // GetCurrentPosition gives 0 and 0.
        if (hidden)
            return 1;
    }
    zweFieldEditor* editor = mFactory != nullptr ? mFactory->GetEditor(kind) : nullptr;
    if (editor == nullptr) {
        rError = Coded(kweErrNoField, __LINE__, "no editor of this kind");
        return 0;
    }
    // Set before the editor is loaded, so anything that asks for the current editor during
    // SetField finds the new one and not null.
    mCurrent = editor;
    mCurrentKind = kind;
    if (group != nullptr)
        editor->SetCheckBoxField(rError, group, field, index);
    else
        editor->SetField(rError, table, field, index);
    if (rError.IsError())
        return 0;
    editor->Show(true);
    if (setFocus)
        editor->SetFocus(1);
    // In mode 0 the editor holds the field's address, but the form is told that no field is
    // current.
    if (mode == 0)
        MakeCurrent(0, 0);
    else
        MakeCurrent(field, index);
    PostFieldChanged();
    return 1;
}

uint16_t zweFormEditor::EndEdit(uint16_t report)
{
    // An unmodified editor has nothing to commit, so the answer is 1 without asking CanLeave.
    if (mCurrent == nullptr || !mCurrent->IsModified())
        return 1;
    // The setting belongs to the editor and outlives this call. It is put back after CanLeave, on
    // success and failure alike, so one silent commit does not silence later ones.
    const uint16_t saved = mCurrent->GetShowEntryErrors();
    if (report == 0)
        mCurrent->SetShowEntryErrors(0);
    zpError error(0);
    uint16_t answer = mCurrent->CanLeave(error);
    if (error.IsError())
        answer = 0;
    mCurrent->SetShowEntryErrors(saved);
    return answer;
}

zpError zweFormEditor::RefreshCurrentField(zpError& rError)
{
    // A modified editor is left alone, since loading the field again would throw away what the
    // user has typed.
    if (rError.IsError() || mCurrent == nullptr || mCurrent->IsModified())
        return rError;
    uint16_t reload = 0;
    if (mCurrent->Refresh(rError, reload).IsError() || reload == 0)
        return rError;
    uint16_t field = 0, index = 0;
    mCurrent->GetFieldAddress(field, index);
    if (field == 0)
        return rError = Coded(kweErrNoField, __LINE__, "the editor is on no field");
    // The focus is noted before HideBusy, because hiding the window takes the focus from it and
    // the question could not be answered afterwards.
    CWnd* focus = mCurrent->GetFocusWnd();
    const bool hadFocus = focus != nullptr && focus->m_hWnd != nullptr && ::GetFocus() == focus->m_hWnd;
    zccForm* form = mImage != nullptr ? mImage->GetForm() : nullptr;
    zccFormSet* set = form != nullptr ? form->GetFormSet() : nullptr;
    // MoveToField ends in MakeCurrent, which makes this form the current one of its set. If
    // another form was current, it is noted here with its field and put back after the move.
    zccForm* notedForm = set != nullptr ? set->GetCurrentForm() : nullptr;
    uint16_t notedField = 0, notedIndex = 0;
    if (notedForm != nullptr) {
        zpError ignored(0);
        notedForm->GetCurrentField(ignored, notedField, notedIndex);
    }
    HideBusy();
    // The editor is dropped without CanLeave, as it is known to be unmodified. With no current
    // editor, MoveToField cannot take its path for a cursor already in place and loads the value
    // afresh.
    mCurrent = nullptr;
    mCurrentKind = 0;
    const uint16_t moved = MoveToField(rError, field, index, 0, hadFocus ? 1 : 0);
    if (notedForm != form && set != nullptr) {
        set->SetCurrentForm(notedForm);
        if (notedForm != nullptr)
            notedForm->SetCurrentField(notedField, notedIndex);
    }
    if (moved == 0 && rError.IsOK())
        rError = Coded(kweErrNoField, __LINE__, "the field could not be entered again");
    return rError;
}

void zweFormEditor::SetActive(bool active, uint16_t arg)
{
    if (mBusy || mCurrent == nullptr)
        return;
    if (active) {
        // The editor may have been hidden on deactivation, and a hidden window is shown again
        // before it is given the focus.
        if (!mCurrent->IsVisible())
            mCurrent->Show(true);
        mCurrent->OnActivate(1, arg);
        mCurrent->SetFocus(0);
        return;
    }
    // The commit is silent and its answer is not used, as losing activation cannot be refused
    // here. A value that was not accepted stays in the editor, which remains current.
    EndEdit(0);
    if (mHideWhenInactive && mCurrent->IsVisible())
        HideBusy();
    mCurrent->OnActivate(0, arg);
}

void zweFormEditor::ShowCurrentEditor(bool show)
{
    if (mCurrent == nullptr)
        return;
    if (show)
        mCurrent->Show(true);
    else
        HideBusy();
}

void zweFormEditor::FocusCurrentEditor()
{
    if (mCurrent != nullptr)
        mCurrent->SetFocus(0);
}

zpError zweFormEditor::SetHideWhenInactive(zpError& rError, uint16_t flag)
{
    mHideWhenInactive = flag;
    return rError;
}

// Gives the rectangle for a hidden editor too, as long as its window exists;
// GetCurrentEditorVisibleRect answers 0 in that case.
uint16_t zweFormEditor::GetCurrentEditorRect(RECT& rect)
{
    CWnd* wnd = mCurrent != nullptr ? mCurrent->GetWnd() : nullptr;
    if (wnd == nullptr || wnd->m_hWnd == nullptr)
        return 0;
    wnd->GetWindowRect(&rect);
    return 1;
}

uint16_t zweFormEditor::GetCurrentEditorVisibleRect(RECT& rect)
{
    return mCurrent != nullptr ? mCurrent->GetWindowRect(rect) : 0;
}

uint16_t zweFormEditor::IsCurrentEditorModified() { return mCurrent != nullptr ? mCurrent->IsModified() : 0; }

uint16_t zweFormEditor::IsCurrentEditorVisible() { return mCurrent != nullptr ? mCurrent->IsVisible() : 0; }

void zweFormEditor::MoveCurrentEditorBy(int dx, int dy)
{
    if (mCurrent != nullptr)
        mCurrent->MoveBy(dx, dy);
}

// ---- navigation ----

namespace {

// Where a form-model answer puts the cursor: a cell by its location, a field by its context.
void PlaceOf(const zedFormEditorContext& context, const zedTableLocation& location, uint16_t& field,
             uint16_t& index)
{
    if (context.GetKind() == zedFormEditorContext::kTable)
        location.GetFieldRow(field, index);
    else
        context.GetFieldIndex(field, index);
}

// A walk that meets a repeated place has gone round a broken order.
bool Visit(std::vector<uint32_t>& seen, uint16_t field, uint16_t index)
{
    // Field and index share one number, the field in the upper 16 bits: field 3 with index 2 is
    // 0x00030002, so no two places are confused.
    const uint32_t place = (uint32_t(field) << 16) | index;
    for (uint32_t s : seen)
        if (s == place)
            return false;
    seen.push_back(place);
    return true;
}

} // namespace

// Repeats the move from each skipped place until it reaches one where the cursor may rest. If
// field 5 is in the second group, a step from 4 meets 5, goes on from there and answers 6. When
// the move finds nothing or the walk repeats itself, found is false and field and index keep the
// caller's values.
zpError zweFormEditor::RestingPlace(zpError& rError, const PlaceMove& move, uint16_t fromField,
                                    uint16_t fromIndex, uint16_t& field, uint16_t& index, bool& found)
{
    found = false;
    std::vector<uint32_t> seen;
    for (;;) {
        uint16_t atField = 0, atIndex = 0;
        bool hit = false;
        if (move(rError, fromField, fromIndex, atField, atIndex, hit).IsError() || !hit)
            return rError;
        // The cursor never rests on the second field group: the move goes on past it.
        if (!IsSkippedField(atField, atIndex)) {
            field = atField, index = atIndex;
            found = true;
            return rError;
        }
        if (!Visit(seen, atField, atIndex))
            return rError;
        fromField = atField, fromIndex = atIndex;
    }
}

zpError zweFormEditor::SearchTabOrder(zpError& rError, uint16_t fromField, uint16_t fromIndex, bool backward,
                                      bool skip, uint16_t& field, uint16_t& index, bool& found)
{
    const auto next = [&](zpError& e, uint16_t f, uint16_t i, uint16_t& toField, uint16_t& toIndex,
                          bool& hit) -> zpError {
        uint16_t answer = 0;
        zedFormEditorContext context;
        zedTableLocation location;
        // The start 0, 0 stands for no place, which is how FindFirstField gets the first or, going
        // backward, the last field. A hit needs both a clean error and a nonzero answer, as the
        // place is not read otherwise.
        mFormModel.ApplyFieldMatch(e, f, i, backward, answer, context, location, skip ? kweSkipMatchFlag : 0, 0);
        hit = e.IsOK() && answer != 0;
        if (hit)
            PlaceOf(context, location, toField, toIndex);
        return e;
    };
    return RestingPlace(rError, next, fromField, fromIndex, field, index, found);
}

zpError zweFormEditor::FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool& found, bool backward,
                                      uint32_t skip)
{
    found = false;
    if (rError.IsError())
        return rError;
    return SearchTabOrder(rError, 0, 0, backward, skip != 0, field, index, found);
}

zpError zweFormEditor::FindNextField(zpError& rError, uint16_t fromField, uint16_t fromIndex, uint16_t& field,
                                     uint16_t& index, bool& found, bool& wrapped, bool backward, bool skip)
{
    // The outputs start as the place itself, so a search that finds nothing leaves the caller
    // where it was.
    field = fromField, index = fromIndex;
    found = false, wrapped = false;
    if (rError.IsError())
        return rError;
    if (SearchTabOrder(rError, fromField, fromIndex, backward, skip, field, index, found).IsError() || found)
        return rError;
    // Past the end the walk wraps around to the first (last) field.
    wrapped = true;
    return FindFirstField(rError, field, index, found, backward, skip ? 1 : 0);
}

zpError zweFormEditor::CellInDirection(zpError& rError, uint16_t table, uint16_t direction,
                                       const zfvCaretPosition& from, uint16_t& field, uint16_t& index, bool& found)
{
    found = false;
    // The table model can answer only while it is on this table and the move starts inside it. A
    // move that enters the table from outside goes to the navigator below.
    if (table == mTableModel.GetTableIndex() && mTableModel.GetFormModel() == &mFormModel && from.table == table) {
        bool moved = false;
        zfvCaretTarget target;
        if (mTableModel.NavigateInTable(rError, from, direction, moved, target).IsOK() && moved) {
            PlaceOf(target.context, target.location, field, index);
            found = true;
        }
        return rError;
    }
    // Not the table model's table: the image's navigator picks the cell.
    uint16_t kind = kNavNotFound, cell = 0, row = 0;
    // The navigator knows tables by their field and not by their index, so both indexes are
    // translated first. An answer other than a cell leaves found false without an error.
    if (mFormModel.GetNavigator()
            .MoveInTable(rError, kind, cell, row, mFormModel.GetTableField(table), direction, from.field,
                         from.element, mFormModel.GetTableField(from.table))
            .IsOK() &&
        kind == kNavCell) {
        field = cell, index = row;
        found = true;
    }
    return rError;
}

// Tries three steps in order: a cell of the same table, then a neighbour of the table or field,
// then a cell of the table so reached. Asking the form first would leave a table while it still
// has a cell in that direction. At the edge of the form found is false and no error is set.
zpError zweFormEditor::MoveInDirection(zpError& rError, uint16_t direction, const zfvCaretPosition& from,
                                       uint16_t& field, uint16_t& index, bool& found)
{
    found = false;
    // Inside a table its table model answers first.
    if (from.table != 0 &&
        (CellInDirection(rError, from.table, direction, from, field, index, found).IsError() || found))
        return rError;
    bool moved = false;
    zfvCaretTarget target;
    if (mFormModel.NavigateFromField(rError, from, direction, moved, target).IsError() || !moved)
        return rError;
    // Into a table: its cell in that direction from where the move started.
    if (target.context.GetKind() == zedFormEditorContext::kTable)
        return CellInDirection(rError, target.context.GetTable(), direction, from, field, index, found);
    target.context.GetFieldIndex(field, index);
    // Field 0 is no field, so a target without one counts as not found even though the model
    // reported a move.
    found = field != 0;
    return rError;
}

zfvCaretPosition zweFormEditor::CaretAt(uint16_t field, uint16_t index)
{
    zfvCaretPosition position;
    position.field = field;
    position.table = mFormModel.GetTableOfField(field);
    // The element is a table row: row 4 of a table stays 4, while a field outside any table gets 0
    // whatever index was passed.
    position.element = position.table != 0 ? index : 0;
    return position;
}

zpError zweFormEditor::FindFieldInDirection(zpError& rError, uint16_t direction, uint16_t fromField,
                                            uint16_t fromIndex, uint16_t& field, uint16_t& index, bool& found)
{
    found = false;
    if (rError.IsError())
        return rError;
    uint16_t atField = 0, atIndex = 0;
    if (mCurrent != nullptr)
        mCurrent->GetFieldAddress(atField, atIndex);
    // The start must be the current field; another one is an error and not a quiet miss, so
    // callers have to ask before they move the cursor.
    if (mCurrent == nullptr || atField != fromField || atIndex != fromIndex)
        return rError = Coded(kweErrNoField, __LINE__, "not the current field");
    const auto move = [&](zpError& e, uint16_t f, uint16_t i, uint16_t& toField, uint16_t& toIndex,
                          bool& hit) -> zpError {
        // The caret is worked out again for each step, because a skipped place may lie in another
        // table than the start or in none.
        return MoveInDirection(e, direction, CaretAt(f, i), toField, toIndex, hit);
    };
    return RestingPlace(rError, move, fromField, fromIndex, field, index, found);
}

zpError zweFormEditor::ImageEnd(zpError& rError, bool backward, uint16_t& field, uint16_t& index, bool& found)
{
    found = false;
    zIFrmNav& navigator = mFormModel.GetNavigator();
    uint16_t kind = kNavNotFound, at = 0, tableField = 0;
    if (navigator.FirstOrLast(rError, kind, at, tableField, backward ? 1 : 0).IsError())
        return rError;
    if (kind == kNavField) {
        field = at, index = 0;
        found = true;
    } else if (kind == kNavTable) {
        uint16_t row = 0;
        // The first answer may be a whole table. A second call then picks its first or last cell,
        // and a table without such a cell leaves found false.
        if (navigator.TableEnd(rError, kind, at, row, tableField, backward ? 1 : 0).IsOK() && kind == kNavCell) {
            field = at, index = row;
            found = true;
        }
    }
    return rError;
}

zpError zweFormEditor::FindImageEndField(zpError& rError, uint16_t& field, uint16_t& index, bool backward)
{
    if (rError.IsError())
        return rError;
    // The end itself, then on in the image's order while the cursor may not rest there.
    bool first = true;
    const auto move = [&](zpError& e, uint16_t f, uint16_t i, uint16_t& toField, uint16_t& toIndex,
                          bool& hit) -> zpError {
        // Only the first call looks up the end and ignores the place passed in. Later calls step
        // on from a skipped place: backward starts at the last field and goes to the previous one.
        if (!first)
            return MoveInDirection(e, backward ? kfvKeyPrevious : kfvKeyNext, CaretAt(f, i), toField, toIndex, hit);
        first = false;
        return ImageEnd(e, backward, toField, toIndex, hit);
    };
    bool found = false;
    // Finding nothing is an error here, while FindFirstField reports it through found; this method
    // has no such output.
    if (RestingPlace(rError, move, 0, 0, field, index, found).IsOK() && !found)
        rError = Coded(kweErrNoFieldFound, __LINE__, "the form image has no field to rest on");
    return rError;
}

uint16_t zweFormEditor::HasFieldAt(int x, int y)
{
    if (mImage == nullptr)
        return 0;
    zpError error(kNoError);
    zIFrmNav& navigator = mFormModel.GetNavigator();
    uint16_t kind = kNavNotFound, field = 0, tableField = 0;
    const auto px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
    // A hit on a table is not yet a hit on a field, so the cell under the point is looked up as
    // well. Errors count as no field, and the cursor does not move.
    if (navigator.FieldAtPoint(error, kind, field, tableField, px, py).IsError())
        return 0;
    if (kind == kNavField)
        return 1;
    if (kind != kNavTable)
        return 0;
    uint16_t row = 0;
    return navigator.TableCellAtPoint(error, kind, field, row, tableField, px, py).IsOK() && kind == kNavCell ? 1 : 0;
}

uint16_t zweFormEditor::ScrollTableByKey(UINT key)
{
    if (key != VK_PRIOR && key != VK_NEXT)
        return 0;
    auto* handler = dynamic_cast<zweStandardDLTHandler*>(mFactory != nullptr ? mFactory->GetDLTHandler() : nullptr);
    // Paging needs the line-table handler's scroll bar.
    zfvTable* table = handler != nullptr ? handler->GetActiveTable() : nullptr;
    if (table == nullptr || !handler->NeedsScrollBar(table) || mCurrent == nullptr)
        return 0;
    CScrollBar* bar = handler->GetScrollBar();
    CWnd* parent = bar != nullptr ? bar->GetParent() : nullptr;
    uint16_t field = 0, row = 0;
    mCurrent->GetFieldAddress(field, row);
    // Row 0 means that the cursor is on no table row, so there is nothing to page from.
    if (parent == nullptr || row < 1)
        return 0;
    // Page up from row 1 and page down from the limit row answer 0, which tells the caller that
    // the key was not used for scrolling.
    if (key == VK_PRIOR) {
        if (row == 1)
            return 0;
    } else {
        zpError error(kNoError);
        uint16_t lines = 0, lastUsed = 0, limitRow = 0;
        // The row paging would reach: the limit row.
        if (handler->GetRowMetrics(error, lines, lastUsed, limitRow).IsError() || row == limitRow)
            return 0;
    }
    // The message has the form a click on the scroll bar would send, bar handle included, so keys
    // and mouse share one paging path. It is posted, so the scrolling happens after this call has
    // returned 1.
    parent->PostMessage(WM_VSCROLL, key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar->m_hWnd));
    return 1;
}

// ---- commands ----

BOOL zweFormEditor::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (mCurrent != nullptr && mCurrent->OnCmdMsg(id, code, extra, info))
        return TRUE;
    if (zweDLTHandler* handler = mFactory != nullptr ? mFactory->GetDLTHandler() : nullptr)
        if (handler->OnCmdMsg(id, code, extra, info))
            return TRUE;
    return zafCommandTarget::OnCmdMsg(id, code, extra, info);
}

void zweFormEditor::OnOverride()
{
    if (mCurrent == nullptr)
        return;
    // The command toggles: a field that is not overridden becomes so, and the reverse.
    // CanSetOverride is asked about the new state before anything changes.
    const bool state = mCurrent->IsOverridden() == 0;
    if (!mCurrent->CanSetOverride(state))
        return;
    mCurrent->SetOverride(state);
    uint16_t field = 0, index = 0;
    mCurrent->GetFieldAddress(field, index);
    zpError error(0);
    // Leaving to field 0 first makes the second move load the field again with its new state. If
    // the editor refuses to be left, it is still current and the second move only shows and
    // focuses it.
    MoveToField(error, 0, 0, 0, 1);
    // MoveToField returns at once when it is given an error, so a failure of the first move must
    // be cleared or the field would not be entered again.
    error = zpError(0);
    MoveToField(error, field, index, 0, 1);
}

void zweFormEditor::OnUpdateOverride(CCmdUI* ui)
{
    zafApplication* app = zafGetApplication();
    auto text = [&](uint16_t id) {
        CString s;
        // The text is replaced only when the string was loaded, so a missing string keeps the menu
        // item's present text.
        if (s.LoadString(app != nullptr ? app->MapStringId(id) : id))
            ui->SetText(s);
    };
    if (mCurrent == nullptr) {
        text(kweOverrideText);
        ui->Enable(FALSE);
    } else if (mCurrent->IsCalculated()) {
        text(kweOverrideText);
        ui->Enable(TRUE);
    } else if (mCurrent->IsOverridden()) {
        text(kweCancelOverrideText);
        ui->Enable(TRUE);
    } else {
        text(kweOverrideText);
        ui->Enable(FALSE);
    }
}

void zweFormEditor::OnClearClientEntered()
{
    if (mCurrent == nullptr)
        return;
    mCurrent->ClearClientEntered();
    uint16_t field = 0, index = 0;
    mCurrent->GetFieldAddress(field, index);
    // An editor that is on no field has nothing to be loaded again; it is only shown and given the
    // focus.
    if (field == 0 && index == 0) {
        if (!mCurrent->IsVisible())
            mCurrent->Show(true);
        mCurrent->SetFocus(1);
    } else {
        zpError error(0);
        const uint16_t leave = mCurrent->CanLeave(error);
        // Dropping the current editor here makes the move below load the field again. If leaving
        // was refused, the editor stays current and that move just shows and focuses it.
        if (leave != 0 && error.IsOK()) {
            HideBusy();
            mCurrent = nullptr;
            mCurrentKind = 0;
            MakeCurrent(0, 0);
        }
    }
    // A new error object is used, so a failed CanLeave above does not stop the cursor from
    // returning to the field.
    zpError error(0);
    MoveToField(error, field, index, 0, 1);
    PostFieldChanged();
}

void zweFormEditor::OnUpdateClearClientEntered(CCmdUI* ui)
{
    if (mCurrent != nullptr)
        ui->Enable(mCurrent->IsClientEntered() ? TRUE : FALSE);
}

int zweFormEditor::NotifyHook(LPARAM value)
{
    zweFieldEditor* editor = GetCurrentFieldEditor();
    return editor != nullptr ? editor->NotifyHook(value) : 0;
}

zpError zweFormEditor::RequestHook(WPARAM first, LPARAM second)
{
    zweFieldEditor* editor = GetCurrentFieldEditor();
    // Having no current editor is not an error for the caller, so the answer is a success status.
    return editor != nullptr ? editor->RequestHook(first, second) : zpError(0);
}
