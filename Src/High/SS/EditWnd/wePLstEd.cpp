// The whole of the pick-list editor, its window and combo box: filling, choosing and storing.

#include "Src/High/SS/EditWnd/wePLstEd.h"

#include <algorithm>
#include <new>

#include "Src/High/SS/Edit/edPickL.h"
#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weEdWnd.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afTip.h"

// Edits a pick-list field in place with an owner-drawn drop-down list that sits inside a container
// window over the form. SetField binds a new edit control to the field, then gives the box its
// font, its position and its entries, in that order, because the position depends on the font's
// metrics. The box keeps the choice texts in mValues, parallel to the list entries, so a list
// index is the only link between what is shown and what is stored. Taking an entry notifies the
// container, which has the box commit it through the edit control; on closing, the container puts
// the old selection back unless that commit went through.
static const char kThisFile[] = "wePLstEd";

namespace {

// Code 3 stands for failed allocations in the calls below and code 4 for the other failures; the
// context records where the error was raised.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// A CWnd object can outlive its window, so the pointer and the handle are both tested before a
// window is used.
bool Exists(const CWnd* wnd) { return wnd != nullptr && wnd->m_hWnd != nullptr; }

// COLORREF holds its bytes as 0x00BBGGRR, so 0xFF0000 is blue, not red: selected text is white on
// blue.
constexpr COLORREF kSelectedText = 0xFFFFFF;
constexpr COLORREF kSelectedBack = 0xFF0000;
constexpr COLORREF kPlainText = 0x000000;
constexpr COLORREF kPlainBack = 0xFFFFFF;

// The list box: child of the container, drop-down list drawn by its owner.
constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST |
                            CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

} // namespace

// ---- zweComboBox ----

BEGIN_MESSAGE_MAP(zweComboBox, zafComboBox)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

zweComboBox::zweComboBox(zwePickListFieldEditor* editor)
    : mEditor(editor), mEnterClosesHere(zafGetPlatform() >= 3 ? 1 : 0)
{
}

// The window goes first because it still uses mFont: WM_SETFONT does not hand the font over to the
// control, so it has to be deleted here, and only once nothing draws with it.
zweComboBox::~zweComboBox()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (mFont != nullptr)
        ::DeleteObject(mFont);
}

CWnd* zweComboBox::View() const
{
    zweFormEditor* formEditor = mEditor != nullptr ? mEditor->GetFormEditor() : nullptr;
    return formEditor != nullptr ? formEditor->GetFormWnd() : nullptr;
}

// Lends the painter a DC of this box so that the field's text style becomes a LOGFONT at the
// painter's scale, then gives the painter its former DC back. On failure the previous font and
// metrics stay in use. Reposition relies on mMetrics, so this has to run before it.
zpError zweComboBox::SetFontFromField(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zweFormEditor* formEditor = mEditor != nullptr ? mEditor->GetFormEditor() : nullptr;
    zFormWindowImage* image = formEditor != nullptr ? formEditor->GetFormImage() : nullptr;
    auto* painter = image != nullptr ? dynamic_cast<zwPainter*>(image->GetPainter()) : nullptr;
    if (painter == nullptr)
        return rError = Coded(4, __LINE__, "the form image has no painter");
    zTextStyleIndex style;
    mEditor->ApplyFieldTextStyle(style);
    try {
        CClientDC dc(this);
        CDC* previous = painter->GetDC();
        painter->AttachDC(&dc);
        LOGFONT logFont{};
        painter->BuildLogFont(style.GetValue(), logFont);
        painter->AttachDC(previous);
        HFONT font = ::CreateFontIndirect(&logFont);
        if (font == nullptr)
            return rError = Coded(4, __LINE__, "the field's font cannot be made");
        // Redrawing is off during the switch so that the box is not painted half changed; the
        // callers go on to Reposition, which invalidates it.
        SendMessage(WM_SETREDRAW, FALSE);
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessage(WM_SETREDRAW, TRUE);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
        ::GetTextMetrics(dc.GetSafeHdc(), &mMetrics);
        ::SelectObject(dc.GetSafeHdc(), old);
        // The old font is deleted only now, after the box has been given the new one; until then
        // the control still draws with it.
        if (mFont != nullptr)
            ::DeleteObject(mFont);
        mFont = font;
    } catch (CResourceException* e) {
        e->Delete();
        rError = Coded(4, __LINE__, "no device context for the field's font");
    }
    return rError;
}

// Sizes the container from the field's corner and the font. With a field at left 50, top 100,
// right 150, a line height of 16, an average character 7 wide, borders of 1 and a scroll bar of
// 17, the container runs from 47 to 177 and from 97 to 119, so it is 130 by 22.
zpError zweComboBox::Reposition(zpError& rError)
{
    if (rError.IsError())
        return rError;
    CWnd* container = GetParent();
    if (mEditor == nullptr || !Exists(container))
        return rError = Coded(4, __LINE__, "no container");
    RECT field{};
    mEditor->GetFieldRect(field);
    const int h = mMetrics.tmHeight + mMetrics.tmExternalLeading;
    const int cx = ::GetSystemMetrics(SM_CXBORDER);
    const int cy = ::GetSystemMetrics(SM_CYBORDER);
    // One line high whatever the field's height, with room for the button.
    const RECT around{field.left - 2 - cx, field.top - 2 - cy,
                      field.right + mMetrics.tmAveCharWidth + ::GetSystemMetrics(SM_CXVSCROLL) + 2 + cx,
                      field.top + h + 2 + cy};
    // Index -1 sets the height of the closed box and index 0 that of the list rows; with
    // CBS_OWNERDRAWFIXED one height serves every row.
    SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), h);
    SendMessage(CB_SETITEMHEIGHT, 0, h);
    const int width = around.right - around.left, height = around.bottom - around.top;
    container->MoveWindow(around.left, around.top, width, height, TRUE);
    SendMessage(WM_SETREDRAW, FALSE);
    MoveWindow(0, 0, width, height, FALSE);
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
    container->Invalidate(TRUE);
    // The key handling sends its CBN_SELENDOK to this window; until the first successful
    // Reposition it is null and that notification is skipped.
    mNotifyWnd = container;
    return rError;
}

// Rebuilds the entries and mValues together. If the pick list cannot be loaded, both stay empty
// with no selection. If an entry fails, filling stops there and no selection is set.
zpError zweComboBox::FillList(zpError& rError, const zpString& text)
{
    if (rError.IsError())
        return rError;
    SendMessage(CB_RESETCONTENT);
    mValues.clear();
    mInitialSelection = -1;
    zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    if (control == nullptr)
        return rError = Coded(4, __LINE__, "no edit control");
    zedPickList& list = control->GetPickList();
    if ((rError = list.Load()).IsError())
        return rError;
    const std::string wanted = text.GetText() != nullptr ? text.GetText() : "";
    int32_t match = -1;
    zpError error(0);
    try {
        const uint16_t count = list.GetCount();
        for (uint16_t i = 0; i < count && error.IsOK(); ++i) {
            zpString choice, description;
            if ((error = list.GetEntry(i, choice, description)).IsError())
                break;
            std::string value = choice.GetText() != nullptr ? choice.GetText() : "";
            // The first of several equal choices wins. The comparison is exact and uses the choice
            // text, not the description.
            if (match < 0 && value == wanted)
                match = i;
            // The index in mValues equals the index in the box because kBoxStyle has no CBS_SORT
            // and entries are appended in order. Sorting the box would make CommitSelection store
            // the wrong choice.
            mValues.push_back(std::move(value));
            const LRESULT added =
                SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.GetText() ? description.GetText() : ""));
            if (added == CB_ERR || added == CB_ERRSPACE)
                error = Coded(4, __LINE__, "the list box refused an entry");
        }
    } catch (const std::bad_alloc&) {
        error = Coded(3, __LINE__, "no memory for the choices");
    }
    if (error.IsOK()) {
        // The entry is the matched choice itself: a description that begins
        // another's must not select the other one.
        SendMessage(CB_SETCURSEL, static_cast<WPARAM>(match));
        // CommitSelection compares against this index to tell whether the user moved away from the
        // value the field had; -1 means that no entry matched.
        mInitialSelection = match;
        mTypeAhead.clear();
        mLastKeyTick = 0;
        mTypeAheadTimeout = kweTypeAheadTimeout;
    }
    // Runs after every successful Load, also when an entry failed, which is why the loop leaves by
    // break and not by return. An entry's error takes precedence over one from Unload.
    zpError unloaded = list.Unload();
    return rError = error.IsError() ? error : unloaded;
}

// Only Yes counts as consent. The dialog runs its own message loop, so the box can lose focus and
// its selection can change meanwhile; callers keep the index in a local and set it again
// afterwards.
bool zweComboBox::ConfirmOverride()
{
    zweEnsureWindowResources();
    zpError loaded(0);
    zafString text(loaded, kwePickListOverrideText);
    zafAlert alert(text, MB_YESNO);
    return alert.DoModal(View()) == IDYES;
}

// The return value and rError are separate results: an error with status 0 still returns true, and
// a nonzero status returns false with or without an error. A missing edit control returns false
// with no error set, so callers look at both.
bool zweComboBox::StoreText(zpError& rError, const zpString& text)
{
    zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    if (control == nullptr)
        return false;
    const auto length = static_cast<uint16_t>(text.GetLength());
    zedEditResult discarded;
    // The third argument is the last index: "ABC" gives 0 and 2. The test for an empty text keeps
    // 0 - 1 from becoming 65535 in 16 bits.
    control->PasteText(text, 0, length == 0 ? 0 : static_cast<uint16_t>(length - 1), text, discarded);
    uint16_t status = 0;
    zpError error = control->CommitText(text, status);
    if (error.IsError()) {
        rError = error;
        return status == 0;
    }
    if (status != 0)
        return false;
    control->SetModified(0);
    return true;
}

// False comes only from a declined question or from a StoreText error with a nonzero status. No
// selection counts as nothing to do and returns true, and so do a bad index and a failed
// allocation, though these two set rError.
bool zweComboBox::CommitSelection(zpError& rError, bool confirm)
{
    const int selection = GetCurSel();
    if (selection == CB_ERR)
        return true;
    if (selection < 0 || static_cast<size_t>(selection) >= mValues.size()) {
        rError = Coded(4, __LINE__, "no choice at the selection");
        return true;
    }
    zpString choice;
    if ((choice.Assign(mValues[static_cast<size_t>(selection)].c_str())).IsError()) {
        rError = Coded(3, __LINE__, "no memory for the choice");
        return true;
    }
    zfvFieldEditControl* control = mEditor->GetEditControl();
    if (control == nullptr)
        return true;
    // The question comes up only for a real change. With an initial selection of 2, taking entry 2
    // again asks nothing, while taking entry 4 does. CanLeave passes confirm as false and so never
    // asks.
    if (confirm && !control->CanEdit() && mInitialSelection != -1 && selection != mInitialSelection) {
        if (!ConfirmOverride())
            return false;
        // The question may have closed the list and put the old entry back.
        SetCurSel(selection);
        control->SetOverride(true);
    }
    // Also reached when no question was asked; a control that cannot be edited then keeps its
    // value, and the result is still true.
    if (!control->CanEdit())
        return true;
    zpError error(0);
    const bool accepted = StoreText(error, choice);
    if (error.IsOK())
        return true;
    rError = error;
    return accepted;
}

// Unlike CommitSelection, this asks whenever the control cannot be edited, whatever entry is
// selected. The empty text is stored first; the list is then refilled so that an empty choice, if
// there is one, becomes both the selected and the initial entry.
void zweComboBox::ClearValue(bool closeList)
{
    zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    if (control == nullptr)
        return;
    if (!control->CanEdit()) {
        const int selection = GetCurSel();
        if (!ConfirmOverride())
            return;
        SetCurSel(selection);
        control->SetOverride(true);
    }
    zpError error(0);
    const zpString empty;
    if (!StoreText(error, empty) || error.IsError())
        return;
    FillList(error, empty);
    // The notification makes the container run CommitSelection, which asks nothing here because
    // the selection is now the initial one. That clears the container's restore mark, so closing
    // the list does not bring the old entry back.
    if (closeList && GetDroppedState()) {
        if (Exists(mNotifyWnd))
            mNotifyWnd->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK),
                                    reinterpret_cast<LPARAM>(m_hWnd));
        if (m_hWnd != nullptr)
            ShowDropDown(FALSE);
    }
}

// Draws list rows and the closed box alike. Without a font nothing is drawn, so SetFontFromField
// has to have succeeded once.
void zweComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item == nullptr || mFont == nullptr)
        return;
    std::string text;
    // Windows passes -1 as the item when there is none to draw, as in an empty box; the text then
    // stays empty but the background is still painted.
    if (item->itemID != UINT(-1)) {
        const int id = static_cast<int>(item->itemID);
        const int length = GetLBTextLen(id);
        if (length == CB_ERR)
            return;
        // GetLBText also writes a terminating zero: a text of 5 characters needs 6 bytes here and
        // is cut back to 5 below.
        text.assign(static_cast<size_t>(length) + 1, '\0');
        if (GetLBText(id, text.data()) == CB_ERR)
            return;
        text.resize(static_cast<size_t>(length));
    }
    HDC dc = item->hDC;
    const COLORREF oldBack = ::GetBkColor(dc);
    const COLORREF oldText = ::GetTextColor(dc);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    ::SetTextColor(dc, selected ? kSelectedText : kPlainText);
    ::SetBkColor(dc, selected ? kSelectedBack : kPlainBack);
    HGDIOBJ oldFont = ::SelectObject(dc, mFont);
    const RECT& r = item->rcItem;
    // List rows start at x 0, while the item area of the closed box is inset by its border. The
    // left edge is the only thing that tells the two cases apart here.
    if (r.left == 0) {
        // A row of the dropped list: the choice's description.
        ::ExtTextOutA(dc, r.left + 2, r.top, ETO_CLIPPED | ETO_OPAQUE, &r, text.c_str(),
                      static_cast<UINT>(text.size()), nullptr);
    } else {
        // The closed box: the stored choice, or the field's own text when no
        // entry is selected.
        std::string shown;
        const int selection = GetCurSel();
        if (selection != CB_ERR && selection >= 0 && static_cast<size_t>(selection) < mValues.size()) {
            shown = mValues[static_cast<size_t>(selection)];
        } else if (selection == CB_ERR && mEditor != nullptr) {
            zpError error(0);
            zpString value;
            if (mEditor->GetValueText(error, value).IsOK() && value.GetText() != nullptr)
                shown = value.GetText();
        }
        ::ExtTextOutA(dc, r.left, r.top, ETO_CLIPPED | ETO_OPAQUE, &r, shown.c_str(),
                      static_cast<UINT>(shown.size()), nullptr);
    }
    ::SelectObject(dc, oldFont);
    if (item->itemState & ODS_FOCUS) {
        if (!selected)
            return;
        ::DrawFocusRect(dc, &r);
    }
    if (selected) {
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
    }
}

// Decides whether the view or the box sees a key first. A nonzero answer to ZWM_FIELDKEY means
// that the view has used the key, and the box then does nothing more with it. Default passes the
// current message on to the combo box itself.
void zweComboBox::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CWnd* view = View();
    if (!Exists(view)) {
        Default();
        return;
    }
    // The messages sent below can end in this window being destroyed. A local copy of the handle
    // allows asking IsWindow afterwards without touching a member.
    const HWND self = m_hWnd;
    // Read before Default runs, since Default may close the list on Enter and the last test needs
    // to know that it was open.
    const bool dropped = GetDroppedState() != 0;
    const LPARAM keyData = MAKELONG(static_cast<WORD>(repeat), static_cast<WORD>(flags));
    if (dropped) {
        // With the list open only these three keys are offered to the view; Up and Down stay with
        // the box and move through the list.
        if (key == VK_TAB || key == VK_LEFT || key == VK_RIGHT) {
            if (view->SendMessage(ZWM_FIELDKEY, key, keyData) != 0)
                return;
        } else if (key == VK_DELETE) {
            ClearValue(true);
            return;
        } else if (!EnterClosesHere() && key == VK_RETURN) {
            // This platform leaves the choice to the owner: take it, close, then offer Enter.
            if (Exists(mNotifyWnd))
                mNotifyWnd->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK),
                                        reinterpret_cast<LPARAM>(m_hWnd));
            if (::IsWindow(self))
                ShowDropDown(FALSE);
            if (!::IsWindow(self) || view->SendMessage(ZWM_FIELDKEY, key, keyData) != 0)
                return;
        } else if (!EnterClosesHere() && key == VK_ESCAPE) {
            // No CBN_SELENDOK is sent here, so closing the list puts back the entry that was
            // selected when it opened.
            ShowDropDown(FALSE);
        }
    } else {
        if (key == VK_DELETE) {
            ClearValue(false);
            return;
        }
        // Every other key, Up and Down among them, is the view's first.
        if (view->SendMessage(ZWM_FIELDKEY, key, keyData) != 0)
            return;
    }
    if (!::IsWindow(self))
        return;
    Default();
    // The view moves on only after the box has taken the choice.
    if (EnterClosesHere() && dropped && key == VK_RETURN && ::IsWindow(view->m_hWnd))
        view->PostMessage(ZWM_FIELDKEY, key, keyData);
}

// Printable characters do not reach Default, so the combo box's own search by single character
// never competes with the prefix search. Other characters take the normal path.
void zweComboBox::OnChar(UINT ch, UINT, UINT)
{
    const auto c = static_cast<unsigned char>(ch & 0xFF);
    if (!zweIsPrintableChar(c)) {
        Default();
        return;
    }
    const uint32_t now = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
    // gives 512, which is below 1000, so the prefix goes on. "N" and then "E" 300 ms later search
    // for "NE"; after a full second "E" starts a new prefix.
    if (now - mLastKeyTick >= mTypeAheadTimeout) {
        mTypeAhead.clear();
        mLastKeyTick = 0;
        mTypeAheadTimeout = kweTypeAheadTimeout;
    }
    mLastKeyTick = now;
    // The search runs over the descriptions, as these are the strings the box holds. Without a hit
    // the selection stays where it is, but the character remains in the prefix.
    mTypeAhead.push_back(static_cast<char>(c));
    // The first entry after the current one that begins with the prefix.
    SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(GetCurSel()), reinterpret_cast<LPARAM>(mTypeAhead.c_str()));
    Invalidate(TRUE);
    // CB_SELECTSTRING sends no notification, so nothing is stored yet. This mark makes CanLeave
    // commit the selection when the user leaves the field.
    if (zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr)
        control->SetModified(1);
}

// After the normal focus handling, registers a tip with the field's error text, but only if tips
// are on, the value carries flag 0x80 and the error list returns a text without failing.
void zweComboBox::OnSetFocus(CWnd*)
{
    Default();
    zfvFieldEditControl* control = mEditor != nullptr ? mEditor->GetEditControl() : nullptr;
    if (gShowFieldTips == 0 || control == nullptr || !(control->GetValueFlags() & 0x80))
        return;
    uint16_t field = 0, row = 0;
    mEditor->GetFieldAddress(field, row);
    zpError error(0);
    zpString errors;
    zweFieldServices::GetErrorList()->GetFieldErrors(error, control->GetForm(), field, row, errors);
    if (error.IsError() || errors.IsEmpty())
        return;
    // The tip is given a heap copy because the local string ends with this method; after
    // RegisterTip the copy is neither used nor freed here.
    auto* text = new (std::nothrow) zpString(errors);
    if (text == nullptr)
        return;
    zweEnsureWindowResources();
    zafPopupTip::RegisterTip(this, 0xFFFF, nullptr, kweTipId, kweTipFlags, text, kweTipDelay);
    zafPostNotifyHostWindow(this, kweTipId);
}

void zweComboBox::OnKillFocus(CWnd*)
{
    zafNotifyHostWindow(this, kweAllTips);
    Default();
}

void zweComboBox::OnLButtonDblClk(UINT, CPoint) { zweFieldWndDoubleClick(*this, mEditor); }

void zweComboBox::OnRButtonDown(UINT, CPoint point) { zweFieldWndContextMenu(*this, mEditor, point); }

// Without DLGC_WANTALLKEYS a dialog's keyboard handling would take Tab, Enter, Escape and the
// arrows before OnKeyDown could route them.
UINT zweComboBox::OnGetDlgCode() { return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS; }

// ---- zwePickListFieldWnd ----

BEGIN_MESSAGE_MAP(zwePickListFieldWnd, CWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_CONTROL(CBN_DROPDOWN, kwePickListBoxId, OnDropDown)
ON_CONTROL(CBN_CLOSEUP, kwePickListBoxId, OnCloseUp)
ON_CONTROL(CBN_SELENDOK, kwePickListBoxId, OnSelEndOk)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
END_MESSAGE_MAP()

zwePickListFieldWnd::zwePickListFieldWnd(zwePickListFieldEditor* editor) : mEditor(editor) {}

// The box goes while its parent window still exists. reset() empties mCombo before it deletes the
// box, so a notification arriving during the deletion finds no box and is ignored by the handlers.
zwePickListFieldWnd::~zwePickListFieldWnd()
{
    mCombo.reset();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// A result of -1 makes the window's Create fail, which CreateWnd reports. mCombo is set only after
// the box has its window, so messages that arrive earlier find it null. The box has no size until
// Reposition.
int zwePickListFieldWnd::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    auto combo = std::unique_ptr<zweComboBox>(new (std::nothrow) zweComboBox(mEditor));
    if (!combo || !combo->Create(kBoxStyle, CRect(0, 0, 0, 0), this, kwePickListBoxId))
        return -1;
    mCombo = std::move(combo);
    return 0;
}

void zwePickListFieldWnd::OnSetFocus(CWnd* old)
{
    Default();
    // Hands the focus on to the box, except when it comes from the box itself; otherwise focus
    // could never move back out of it to the container.
    if (Exists(mCombo.get()) && old != mCombo.get())
        mCombo->SetFocus();
}

// Assumes a cancelled list until OnSelEndOk says otherwise, then widens container and box for the
// longest description. With a widest text of 200, borders of 1 and a scroll bar of 17, 237 pixels
// are needed; a container 130 wide grows to that, a wider one keeps its width.
void zwePickListFieldWnd::OnDropDown()
{
    if (!Exists(mCombo.get()))
        return;
    mSavedSelection = mCombo->GetCurSel();
    mRestoreSelection = 1;
    zweFormEditor* formEditor = mEditor != nullptr ? mEditor->GetFormEditor() : nullptr;
    CWnd* form = formEditor != nullptr ? formEditor->GetFormWnd() : nullptr;
    if (!Exists(form))
        return;
    const int count = mCombo->GetCount();
    int widest = 0;
    try {
        CClientDC dc(this);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), reinterpret_cast<HGDIOBJ>(mCombo->SendMessage(WM_GETFONT)));
        for (int i = 0; i < count; ++i) {
            CString text;
            mCombo->GetLBText(i, text);
            SIZE size{};
            ::GetTextExtentPoint32A(dc.GetSafeHdc(), text, text.GetLength(), &size);
            widest = std::max<int>(widest, size.cx);
        }
        ::SelectObject(dc.GetSafeHdc(), old);
    } catch (CResourceException* e) {
        // Measuring ends; what was measured counts.
        e->Delete();
    }
    const int w = count > 0 ? widest + 12 : 0;
    RECT R{};
    GetWindowRect(&R);
    const int itemHeight = static_cast<int>(mCombo->SendMessage(CB_GETITEMHEIGHT, 0));
    int d = (R.bottom - R.top) + ::GetSystemMetrics(SM_CYBORDER) + count * itemHeight + 2;
    // Takes the larger of the space above and below the box. With R.bottom at 322 on a screen 1080
    // high this is 758: 60 rows of 16 on a 22-pixel container come to 985 and are cut by 15 rows
    // to 745.
    const int room = std::max<int>(R.bottom, ::GetSystemMetrics(SM_CYSCREEN) - R.bottom);
    const bool scrolls = d >= room;
    // Cut to the whole entries that fit.
    while (d >= room && itemHeight > 0)
        d -= itemHeight;
    RECT dropped = R;
    dropped.bottom = R.top + d;
    const int needed = w + 2 * ::GetSystemMetrics(SM_CXBORDER) + 6 + ::GetSystemMetrics(SM_CXVSCROLL) +
                       (scrolls ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    if (needed > R.right - R.left)
        dropped.right = R.left + needed;
    RECT formRect{};
    form->GetClientRect(&formRect);
    form->ClientToScreen(&formRect);
    const bool pastRight = dropped.right > formRect.right;
    // The sizes so far are in screen coordinates, but MoveWindow on a child expects those of its
    // parent, so both rectangles are converted. The original one is kept in form coordinates for
    // OnCloseUp.
    RECT original = R, moved = dropped;
    form->ScreenToClient(&original);
    form->ScreenToClient(&moved);
    mSavedRect = original;
    RECT next = original;
    next.right = moved.right;
    // A container from 400 to 530 that needs 237 pixels would end at 637; if that passes the
    // form's edge, it runs from 293 to 530 instead.
    if (pastRight) {
        // Grow to the left: the right edge stays where it was.
        next.left -= next.right - original.right;
        next.right = original.right;
    }
    const int width = next.right - next.left;
    MoveWindow(next.left, next.top, width, next.bottom - next.top, TRUE);
    // The window height of a drop-down combo box includes its list, so the box gets the full
    // dropped height while the container stays as high as the closed field.
    mCombo->MoveWindow(0, 0, width, dropped.bottom - dropped.top, TRUE);
    form->ValidateRect(&next);
}

// Undoes what OnDropDown did. The selection returns to the saved one unless a commit cleared the
// mark, and the mark is set again for the next time. Emptying mSavedRect keeps a second close from
// moving the container.
void zwePickListFieldWnd::OnCloseUp()
{
    if (!Exists(mCombo.get()))
        return;
    if (mRestoreSelection)
        mCombo->SetCurSel(mSavedSelection);
    mRestoreSelection = 1;
    if (!::IsRectEmpty(&mSavedRect)) {
        MoveWindow(mSavedRect.left, mSavedRect.top, mSavedRect.right - mSavedRect.left,
                   mSavedRect.bottom - mSavedRect.top, TRUE);
        ::SetRectEmpty(&mSavedRect);
    }
    RECT client{};
    GetClientRect(&client);
    mCombo->MoveWindow(0, 0, client.right, client.bottom, TRUE);
    Invalidate(FALSE);
    UpdateWindow();
}

// When the commit returns false, the mark stays set and OnCloseUp brings the old entry back. An
// error from the commit is not passed on from here.
void zwePickListFieldWnd::OnSelEndOk()
{
    if (!Exists(mCombo.get()))
        return;
    zpError error(0);
    if (mCombo->CommitSelection(error, true))
        mRestoreSelection = 0;
}

void zwePickListFieldWnd::OnEditClear()
{
    if (Exists(mCombo.get()))
        mCombo->ClearValue(mCombo->GetDroppedState() != 0);
}

void zwePickListFieldWnd::OnUpdateEditClear(CCmdUI* ui) { ui->Enable(TRUE); }

// ---- zwePickListFieldEditor ----

zwePickListFieldEditor::zwePickListFieldEditor(zweFormEditor* formEditor) : zweFieldEditor(formEditor) {}

// The window is deleted before the edit control because the box reaches that control through its
// editor and may still handle messages while it is being destroyed.
zwePickListFieldEditor::~zwePickListFieldEditor()
{
    delete mWnd;
    mWnd = nullptr;
    mEditControl.reset();
}

bool zwePickListFieldEditor::HasBox() const { return Exists(mWnd) && Exists(mWnd->GetComboBox()); }

// The container is created hidden and without a size; Reposition places it and Show makes it
// visible. This editor owns it and deletes it in its destructor or in SetField.
zpError zwePickListFieldEditor::CreateWnd(zpError& rError, CWnd* parent)
{
    if (rError.IsError())
        return rError;
    if (mWnd != nullptr)
        return rError = Coded(4, __LINE__, "the window exists");
    mWnd = new (std::nothrow) zwePickListFieldWnd(this);
    if (mWnd == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the pick-list window");
    if (!mWnd->Create(nullptr, "", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, kwePickListWndId))
        return rError = Coded(4, __LINE__, "the pick-list window cannot be created");
    return rError;
}

// Replaces the edit control. mTable changes only on success, and Refresh passes it back in to bind
// the same field again.
zpError zwePickListFieldEditor::Load(zpError& rError, zedTable* table, uint16_t field, uint16_t index,
                                     zpString& text)
{
    if (rError.IsError())
        return rError;
    if (zweMakeEditControl(rError, *GetFormEditor(), table, field, index, text, mEditControl, kThisFile, __LINE__)
            .IsError())
        return rError;
    mTable = table;
    return rError;
}

zpError zwePickListFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    zpString text;
    if (Load(rError, table, field, index, text).IsError())
        return rError;
    if (!mEditControl->HasPickList() || !Exists(mWnd))
        return rError = Coded(4, __LINE__, "no pick list or no window");
    if (zafGetPlatform() == 3) {
        // That platform's list box needs a fresh window over the form each time.
        CWnd* formWnd = GetFormEditor() != nullptr ? GetFormEditor()->GetFormWnd() : nullptr;
        delete mWnd;
        mWnd = nullptr;
        if (!Exists(formWnd))
            return rError = Coded(4, __LINE__, "no form window");
        if (CreateWnd(rError, formWnd).IsError())
            return rError;
        ::SetWindowPos(mWnd->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
        // The new box has neither font nor metrics, so the full layout has to run before it is
        // filled.
        mLayoutPending = 1;
    }
    zweComboBox* box = mWnd->GetComboBox();
    if (!Exists(box))
        return rError = Coded(4, __LINE__, "no list box");
    if (mLayoutPending) {
        Layout(rError, true);
    } else {
        // Building a font is skipped while the present one still fits the text style; the position
        // is set every time, since the field may lie elsewhere.
        if (box->GetFontHandle() == nullptr || !IsTextStyleCurrent())
            box->SetFontFromField(rError);
        box->Reposition(rError);
    }
    if (rError.IsError())
        return rError;
    return box->FillList(rError, text);
}

zedTable* zwePickListFieldEditor::GetTable() { return mEditControl ? mTable : nullptr; }

CWnd* zwePickListFieldEditor::GetFocusWnd() { return mWnd != nullptr ? mWnd->GetComboBox() : nullptr; }

void zwePickListFieldEditor::Show(bool show)
{
    if (!HasBox())
        return;
    if (show) {
        mWnd->ShowWindow(SW_SHOW);
        mWnd->GetComboBox()->ShowWindow(SW_SHOW);
    } else {
        mWnd->GetComboBox()->ShowWindow(SW_HIDE);
        mWnd->ShowWindow(SW_HIDE);
    }
}

// For an editor that is not current only the mark is set, and the work is done by the next
// SetField. Failures of font or position are not reported: rError comes back as it was, and the
// list can still be filled.
zpError zwePickListFieldEditor::Layout(zpError& rError, bool isCurrent)
{
    if (rError.IsError())
        return rError;
    if (!isCurrent) {
        mLayoutPending = 1;
        return rError;
    }
    if (!HasBox())
        return rError = Coded(4, __LINE__, "no pick-list window");
    zpError ignored(0);
    mWnd->GetComboBox()->SetFontFromField(ignored);
    // Reposition returns at once when it is handed an error, so a failed font must not be carried
    // into it.
    ignored = zpError(0);
    mWnd->GetComboBox()->Reposition(ignored);
    mLayoutPending = 0;
    return rError;
}

// The rectangle is all zeros when no field is bound or its attributes report an error, so callers
// always get a defined value.
void zwePickListFieldEditor::GetFieldRect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (!mEditControl)
        return;
    zpError error(0);
    RECT r{};
    if (mEditControl->GetEditorAttributes().GetFieldRect(error, r).IsOK())
        rect = RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
                    static_cast<int16_t>(r.bottom)};
}

// Stores a selection made by typing, which no notification has committed. It returns 1 when there
// is nothing to store, and 0 only when the text was refused with an error, which is then in
// rError.
uint16_t zwePickListFieldEditor::CanLeave(zpError& rError)
{
    if (!Exists(mWnd) || !mEditControl || !mEditControl->IsModified())
        return 1;
    zweComboBox* box = mWnd->GetComboBox();
    if (!Exists(box) || box->GetCurSel() == CB_ERR)
        return 1;
    return box->CommitSelection(rError, false) ? 1 : 0;
}

zpError zwePickListFieldEditor::Refresh(zpError& rError, uint16_t&)
{
    if (rError.IsError() || !HasBox() || !mEditControl)
        return rError;
    // Load creates a new edit control, so the modified mark is saved here and set again; otherwise
    // CanLeave would drop a choice selected by typing.
    const bool modified = mEditControl->IsModified();
    uint16_t field = 0, index = 0;
    GetFieldAddress(field, index);
    zpString text;
    if (Load(rError, mTable, field, index, text).IsError())
        return rError;
    mEditControl->SetModified(modified ? 1 : 0);
    // Only a computed value that is not overridden refills the list, because it can change without
    // the user. In other cases the user's present selection is left alone.
    if (mEditControl->IsComputed() && !mEditControl->IsOverride())
        mWnd->GetComboBox()->FillList(rError, text);
    return rError;
}

uint16_t zwePickListFieldEditor::IsCalculated() { return mEditControl && mEditControl->IsCalculated() ? 1 : 0; }

uint16_t zwePickListFieldEditor::IsOverridden() { return mEditControl && mEditControl->IsOverride() ? 1 : 0; }

// Switching the override on only tells the edit control. Switching it off also empties the field:
// the list is refilled for an empty value and the empty text is stored, even if refilling failed,
// as StoreText does not look at an earlier error.
void zwePickListFieldEditor::SetOverride(bool on)
{
    if (!mEditControl)
        return;
    mEditControl->SetOverride(on);
    if (on)
        return;
    if (mEditControl->IsConverted())
        if (zafApplication* app = zafGetApplication())
            app->PostCommand(kweConvertedOverrideOffCommand, 0, 0);
    zweComboBox* box = GetComboBox();
    if (!Exists(box))
        return;
    zpError error(0);
    const zpString empty;
    box->FillList(error, empty);
    box->StoreText(error, empty);
}
