// The whole of zweEditableFieldEditor and zweEditableIconButton: typed values loaded and laid out.

#include "Src/High/SS/EditWnd/weEdFld.h"

#include "Src/High/SS/EditWnd/weAlcBtn.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormView/fvEdAttr.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iFrmNav.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

static const char kThisFile[] = "weEdFld";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

std::string LoadText(uint16_t id)
{
    zafApplication* app = zafGetApplication();
    CString text;
    if (!text.LoadString(app != nullptr ? app->MapStringId(id) : id))
        return {};
    return std::string(static_cast<LPCSTR>(text));
}

bool Visible(CWnd* wnd) { return wnd != nullptr && wnd->m_hWnd != nullptr && wnd->IsWindowVisible(); }

} // namespace

// ---- zweEditableIconButton ----

BEGIN_MESSAGE_MAP(zweEditableIconButton, zweIconButton)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
ON_MESSAGE(WM_NCPAINT, OnNcPaint)
END_MESSAGE_MAP()

zweEditableIconButton::zweEditableIconButton(zpError& rError, uint16_t bitmapId, uint16_t tipStringId,
                                             zweEditableFieldEditor* editor)
    : zweIconButton(rError, bitmapId, tipStringId), mEditor(editor)
{
}

zweEditableIconButton::~zweEditableIconButton() = default;

bool zweEditableIconButton::IsLeftOfEdit()
{
    CWnd* edit = mEditor->GetWnd();
    if (edit == nullptr || edit->m_hWnd == nullptr)
        return false;
    RECT mine{}, its{};
    GetWindowRect(&mine);
    edit->GetWindowRect(&its);
    return mine.left < its.left;
}

LRESULT zweEditableIconButton::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    zweEditableFieldWnd* edit = mEditor->GetEditWnd();
    return wParam && edit != nullptr ? zweEditableFieldWnd::ShrinkClient(lParam, edit->GetMargins()) : 0;
}

LRESULT zweEditableIconButton::OnNcPaint(WPARAM, LPARAM)
{
    if (zweEditableFieldWnd* edit = mEditor->GetEditWnd()) {
        const bool left = IsLeftOfEdit();
        edit->PaintShadow(this, !left, left ? edit->GetShadowHeight() : 0);
    }
    return 0;
}

void zweEditableIconButton::DrawItem(LPDRAWITEMSTRUCT item) { DrawOutlinedItem(item); }

// ---- zweEditableFieldEditor ----

zweEditableFieldEditor::zweEditableFieldEditor(zweFormEditor* formEditor)
    : zweFieldEditor(formEditor)
{
}

zweEditableFieldEditor::~zweEditableFieldEditor()
{
    auto destroy = [](CWnd* wnd) {
        if (wnd != nullptr && wnd->m_hWnd != nullptr)
            wnd->DestroyWindow();
        delete wnd;
    };
    destroy(mWnd);
    mWnd = nullptr;
    delete mFieldWidth;
    mFieldWidth = nullptr;
    destroy(mItemize);
    destroy(mSource);
    destroy(mAllocation);
    mItemize = mSource = mAllocation = nullptr;
    mEditControl.reset();
}

zweEditableFieldWnd* zweEditableFieldEditor::NewWndObject() { return new (std::nothrow) zweEditableFieldWnd(this); }

zpError zweEditableFieldEditor::CreateWnd(zpError& rError, CWnd* parent, ztfDocument* document)
{
    if (rError.IsError())
        return rError;
    if (mWnd != nullptr || mItemize != nullptr || mSource != nullptr || mAllocation != nullptr)
        return rError = Coded(4, __LINE__, "the windows exist");
    mWnd = NewWndObject();
    if (mWnd == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the edit window");
    if (!mWnd->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), parent, kweEditableWndId))
        return rError = Coded(4, __LINE__, "the edit window cannot be created");
    zweEnsureWindowResources();
    zpError bitmaps(0);
    mItemize = new (std::nothrow) zweEditableIconButton(bitmaps, kweItemizeBitmap, kweItemizeTip, this);
    if (mItemize == nullptr)
        return rError = Coded(3, __LINE__, "no memory for a button");
    if (bitmaps.IsOK()) {
        mSource = new (std::nothrow) zweEditableIconButton(bitmaps, kweSourceBitmap, kweSourceTip, this);
        if (mSource == nullptr)
            return rError = Coded(3, __LINE__, "no memory for a button");
    }
    if (bitmaps.IsOK()) {
        mAllocation =
            new (std::nothrow) zweEditableAllocationButton(bitmaps, kweAllocationBitmap, this, kweAllocationTip, document);
        if (mAllocation == nullptr)
            return rError = Coded(3, __LINE__, "no memory for a button");
    }
    if (bitmaps.IsError())
        // Without their bitmaps the buttons stay windowless.
        return rError;
    const DWORD style = WS_CHILD | BS_OWNERDRAW;
    if (!mItemize->Create("I", style, CRect(0, 0, 0, 0), parent, kweItemizeCommand) ||
        !mSource->Create("Q", style, CRect(0, 0, 0, 0), parent, kweSourceCommand) ||
        !mAllocation->Create("T", style, CRect(0, 0, 0, 0), parent, kweAllocationCommand))
        rError = Coded(4, __LINE__, "a button cannot be created");
    return rError;
}

zpError zweEditableFieldEditor::Load(zpError& rError, zedTable* table, uint16_t field, uint16_t index, zpString& text)
{
    if (rError.IsError())
        return rError;
    if (zweMakeEditControl(rError, *GetFormEditor(), table, field, index, text, mEditControl, kThisFile, __LINE__)
            .IsError())
        return rError;
    mTable = table;
    return rError;
}

void zweEditableFieldEditor::SetMargins()
{
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr)
        mWnd->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
}

zpError zweEditableFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    zpString text;
    if (Load(rError, table, field, index, text).IsError())
        return rError;
    if (mFieldWidth == nullptr) {
        mFieldWidth = new (std::nothrow) zIFieldWidth();
        if (mFieldWidth == nullptr)
            return rError = Coded(3, __LINE__, "no memory for the field measurer");
    }
    // A field the navigation attribute does not know cannot be edited in place.
    zccForm* form = GetForm();
    if (mFieldWidth->Measure(rError, mMeasuredWidth, form != nullptr ? form->GetFormTemplate() : nullptr, field, index)
            .IsError())
        return rError;
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError = Coded(4, __LINE__, "no edit window");
    if (mLayoutPending) {
        Layout(rError, true);
    } else {
        if (mWnd->GetFontHandle() == nullptr || !IsTextStyleCurrent())
            mWnd->SetFontFromField(rError);
        mWnd->Reposition(rError);
    }
    if (rError.IsError())
        return rError;
    mWnd->SetText(rError, text.GetText(), 0, -1);
    SetMargins();
    mWnd->SendMessage(EM_LIMITTEXT, mEditControl->HasMaxLength() ? mEditControl->GetMaxLength() : 0);
    return rError;
}

zedTable* zweEditableFieldEditor::GetTable() { return mEditControl ? mTable : nullptr; }

uint16_t zweEditableFieldEditor::GetWindowRect(RECT& rect)
{
    if (!Visible(mWnd))
        return 0;
    mWnd->GetWindowRect(&rect);
    if (zweEditableIconButton* button = GetVisibleButton()) {
        RECT its{};
        button->GetWindowRect(&its);
        ::UnionRect(&rect, &rect, &its);
    }
    return 1;
}

zweEditableIconButton* zweEditableFieldEditor::GetVisibleButton()
{
    for (zweEditableIconButton* button : {mItemize, mSource, mAllocation})
        if (Visible(button))
            return button;
    return nullptr;
}

void zweEditableFieldEditor::PlaceButton(zweEditableIconButton* button, bool repaint)
{
    if (button == nullptr || button->m_hWnd == nullptr)
        return;
    RECT r{};
    GetButtonRect(r, mWnd);
    button->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint ? TRUE : FALSE);
}

void zweEditableFieldEditor::Show(bool show)
{
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return;
    if (show) {
        mWnd->ShowWindow(SW_SHOW);
        uint16_t flag = 0;
        if (HasAllocation(flag) && mAllocation != nullptr && mAllocation->m_hWnd != nullptr) {
            PlaceButton(mAllocation, false);
            mAllocation->ShowWindow(SW_SHOW);
        }
        return;
    }
    mWnd->ShowWindow(SW_HIDE);
    for (zweEditableIconButton* button : {mItemize, mSource, mAllocation})
        if (button != nullptr && button->m_hWnd != nullptr)
            button->ShowWindow(SW_HIDE);
}

uint16_t zweEditableFieldEditor::IsModified()
{
    return mWnd != nullptr && mWnd->m_hWnd != nullptr ? mWnd->IsModified() : 0;
}

zpError zweEditableFieldEditor::Layout(zpError& rError, bool isCurrent)
{
    if (rError.IsError())
        return rError;
    if (!isCurrent) {
        mLayoutPending = 1;
        return rError;
    }
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError = Coded(4, __LINE__, "no edit window");
    zpError ignored(0);
    mWnd->SetFontFromField(ignored);
    ignored = zpError(0);
    mWnd->Reposition(ignored);
    SetMargins();
    PlaceButton(GetVisibleButton(), true);
    mLayoutPending = 0;
    return rError;
}

void zweEditableFieldEditor::GetFieldRect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (!mEditControl)
        return;
    zfvEditorAttributes attributes(mEditControl->GetBinding());
    zpError error(0);
    RECT r{};
    if (attributes.GetFieldRect(error, r).IsOK())
        rect = RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
                    static_cast<int16_t>(r.bottom)};
}

uint16_t zweEditableFieldEditor::CanLeave(zpError& rError)
{
    if (mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return 1;
    const uint16_t reason = mWnd->CommitValue(rError);
    if (rError.IsError())
        return reason == 0 ? 1 : 0;
    if (reason == 0)
        return 1;
    if (GetShowEntryErrors())
        mWnd->ShowValidationError(reason);
    return 0;
}

zpError zweEditableFieldEditor::Refresh(zpError& rError, uint16_t& reloadNeeded)
{
    if (rError.IsError() || mWnd == nullptr || mWnd->m_hWnd == nullptr)
        return rError;
    zpString shown;
    CString windowText;
    mWnd->GetWindowText(windowText);
    const bool modified = mWnd->SendMessage(EM_GETMODIFY) != 0;
    uint16_t field = 0, index = 0;
    GetFieldAddress(field, index);
    zpString value;
    if (Load(rError, mTable, field, index, value).IsError())
        return rError;
    const std::string typed(static_cast<LPCSTR>(windowText));
    const bool same = typed == std::string(value.GetText() != nullptr ? value.GetText() : "");
    const bool canEdit = mEditControl->CanEdit();
    if (!canEdit && modified && mEditControl->IsCalculated()) {
        std::string text;
        try {
            text = LoadText(kweCalcChangedText) + typed + LoadText(kweCalcToText) +
                   (value.GetText() != nullptr ? value.GetText() : "") + LoadText(kweCalcOverrideText);
        } catch (const std::bad_alloc&) {
            return rError = Coded(3, __LINE__, "no memory for the question");
        }
        const std::string caption = LoadText(kweCalcCompleteCaption);
        if (mWnd->MessageBox(text.c_str(), caption.c_str(), MB_YESNO) == IDYES) {
            mEditControl->SetOverride(true);
            return rError;
        }
    }
    if (!canEdit || (!same && !modified))
        reloadNeeded = 1;
    return rError;
}

uint16_t zweEditableFieldEditor::IsCalculated() { return mEditControl && mEditControl->IsCalculated() ? 1 : 0; }

uint16_t zweEditableFieldEditor::IsOverridden() { return mEditControl && mEditControl->IsOverride() ? 1 : 0; }

uint16_t zweEditableFieldEditor::IsClientEntered()
{
    return mEditControl && mEditControl->IsClientEntered() ? 1 : 0;
}

uint16_t zweEditableFieldEditor::IsSplit() { return mEditControl && mEditControl->IsSplit() ? 1 : 0; }

void zweEditableFieldEditor::ClearClientEntered()
{
    if (mEditControl)
        mEditControl->SetClientEntered(false);
}

void zweEditableFieldEditor::SetOverride(bool on)
{
    if (!mEditControl)
        return;
    mEditControl->SetOverride(on);
    if (on)
        return;
    if (mEditControl->IsConverted())
        if (zafApplication* app = zafGetApplication())
            app->PostCommand(kweConvertedOverrideOffCommand, 0, 0);
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr) {
        zpError ignored(0);
        mWnd->SetText(ignored, "", 0, -1);
    }
}

uint16_t zweEditableFieldEditor::HasAllocation(uint16_t& flag)
{
    flag = mEditControl && mEditControl->IsFieldFlag17() ? 1 : 0;
    return flag != 0 && IsAllocationEnabled() != 0 ? 1 : 0;
}

uint16_t zweEditableFieldEditor::CanAcceptData(uint32_t kind)
{
    if (!mEditControl || !mEditControl->CanEdit() || kind != 1)
        return 0;
    const uint8_t type = mEditControl->GetType();
    return type >= 10 && type <= 20 ? 1 : 0;
}

zpError zweEditableFieldEditor::AcceptData(zpError& rError, uint32_t kind, const char* text)
{
    if (rError.IsError() || mWnd == nullptr || mWnd->m_hWnd == nullptr || CanAcceptData(kind) == 0)
        return rError;
    mWnd->SetWindowText(text != nullptr ? text : "");
    mWnd->SendMessage(EM_SETSEL, 0, -1);
    mWnd->SendMessage(EM_SCROLLCARET);
    mWnd->SendMessage(EM_SETMODIFY, 1);
    GetFormEditor()->ShowCurrentEditor(true);
    return rError;
}
