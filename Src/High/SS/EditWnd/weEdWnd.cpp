// The editable field windows: text, selection, keys, estimates and validation messages.

#include "Src/High/SS/EditWnd/weEdWnd.h"

#include <new>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afTip.h"

namespace {

constexpr UINT kBackspace = 8;
constexpr UINT kDeleteKey = 46;
constexpr UINT kInsertKey = 45;
constexpr UINT kErrorBeep = 0xFFFFFFFFu;

// Display kinds the messages name.
constexpr uint8_t kKindDate = 4;
constexpr uint8_t kKindMonthDay = 5;
constexpr uint8_t kKindMonthYear = 6;
constexpr uint8_t kKindSSN = 8;
constexpr uint8_t kKindEIN = 9;
constexpr uint8_t kKindCard = 24;

// Message string ids.
constexpr uint16_t kTooLarge = 10536;
constexpr uint16_t kDateLayout = 10537;
constexpr uint16_t kMonthDayLayout = 10538;
constexpr uint16_t kMonthYearLayout = 10539;
constexpr uint16_t kBadCard = 10544;
constexpr uint16_t kBelowMinimum = 10581;
constexpr uint16_t kAboveMaximum = 10582;
constexpr uint16_t kIncomplete = 10583;
constexpr uint16_t kBadSSN = 10584;
constexpr uint16_t kGeneral = 10585;
constexpr uint16_t kBadEIN = 10587;

bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

// The date layout message of a date kind; 0 for other kinds.
uint16_t DateLayoutMessage(uint8_t kind)
{
    switch (kind) {
    case kKindDate:
        return kDateLayout;
    case kKindMonthDay:
        return kMonthDayLayout;
    case kKindMonthYear:
        return kMonthYearLayout;
    default:
        return 0;
    }
}

// The message of a refused value by its reason and display kind; 0 for none.
uint16_t zweValidationMessage(uint16_t reason, uint8_t kind)
{
    switch (reason) {
    case 0:
        return 0;
    case 1:
        return kTooLarge;
    case 3:
        return kBelowMinimum;
    case 4:
        return kAboveMaximum;
    case 5:
        if (uint16_t layout = DateLayoutMessage(kind))
            return layout;
        switch (kind) {
        case kKindSSN:
            return kBadSSN;
        case kKindEIN:
            return kBadEIN;
        case kKindCard:
            return kBadCard;
        default:
            return kIncomplete;
        }
    case 6:
        return DateLayoutMessage(kind);
    case 7:
        return kBadSSN;
    case 8:
        return kBadEIN;
    case 11:
        return kBadCard;
    default:
        return kGeneral;
    }
}

} // namespace

bool zweIsPrintableChar(unsigned char c)
{
    if (c >= 32 && c <= 126)
        return true;
    if (c < 128)
        return false;
    // The five code points Windows-1252 leaves undefined.
    return c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

zafEdit::~zafEdit() = default;

// ---- zweEditableWndBase ----

BEGIN_MESSAGE_MAP(zweEditableWndBase, zafEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(kweMarkEstimatedCommand, OnMarkEstimated)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCutCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCutCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
ON_UPDATE_COMMAND_UI(kweMarkEstimatedCommand, OnUpdateMarkEstimated)
END_MESSAGE_MAP()

zweEditableWndBase::~zweEditableWndBase() = default;

zpError zweEditableWndBase::SetText(zpError& rError, const char* text, int start, int end)
{
    SetWindowText(text ? text : "");
    SetSel(start, end);
    SendMessage(EM_SETMODIFY, 0);
    mEdited = 0;
    rError = zpError(0);
    return rError;
}

uint16_t zweEditableWndBase::IsModified()
{
    if (GetModify())
        mEdited = 1;
    return mEdited;
}

bool zweEditableWndBase::ReadText(zpString& text) const
{
    int length = GetWindowTextLength();
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    int read = GetWindowText(buffer.data(), length + 1);
    if (read < 0)
        return false;
    return text.Assign(buffer.data(), static_cast<size_t>(read)).IsOK();
}

void zweEditableWndBase::Selection(uint16_t& start, uint16_t& end) const
{
    int a = 0, b = 0;
    GetSel(a, b);
    start = static_cast<uint16_t>(a);
    end = static_cast<uint16_t>(b);
}

uint16_t zweEditableWndBase::HandleDeleteKey(UINT key, UINT)
{
    if (key != kBackspace && key != kDeleteKey)
        return 0;
    if (KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT))
        return 0;
    zedEditControl* control = GetEditControl();
    uint16_t start = 0, end = 0;
    Selection(start, end);
    zpString text;
    if (control == nullptr || !ReadText(text))
        return 1;
    zedEditResult result;
    zpError error = control->DeleteKey(text, start, end, key == kBackspace ? 1 : 0, result);
    if (error.IsError())
        return 1;
    if (result.IsRejected())
        ShowTypeHint();
    // A refused key leaves the text and the caret where they are.
    if (result.IsApplied()) {
        SetSel(result.GetRangeStart(), result.GetRangeEnd());
        ReplaceSel(result.GetText().GetText(), FALSE);
        if (result.HasCaret())
            SetSel(result.GetCaret(), result.GetCaret());
    }
    return 1;
}

void zweEditableWndBase::OnKeyDown(UINT key, UINT repeat, UINT)
{
    zafNotifyHostWindow(this, kweAllTips);
    if (key != kBackspace && HandleDeleteKey(key, repeat))
        return;
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool alt = KeyDown(VK_MENU);
    const bool shift = KeyDown(VK_SHIFT);
    UINT command = 0;
    if (key == VK_HOME || key == VK_END) {
        if (LineLength(-1) >= 1)
            mEdited = 1;
    } else if ((key == kInsertKey || key == kDeleteKey) && !alt) {
        if (key == kInsertKey && ctrl)
            command = ID_EDIT_COPY;
        else if (key == kInsertKey && shift)
            command = ID_EDIT_PASTE;
        else if (key == kDeleteKey && shift)
            command = ID_EDIT_CUT;
    } else if ((key == 'C' || key == 'V' || key == 'X') && ctrl && !alt && !shift) {
        command = key == 'C' ? ID_EDIT_COPY : key == 'V' ? ID_EDIT_PASTE : ID_EDIT_CUT;
    } else if (key == VK_F2 && !ctrl && !alt && !shift) {
        if (LineLength(-1) >= 1 && mEdited == 0) {
            int start = 0, end = 0;
            GetSel(start, end);
            SetSel(end, end);
            mEdited = 1;
        }
    } else if (key == VK_F8 && !ctrl && !alt && !shift) {
        command = kweMarkEstimatedCommand;
    }
    if (command != 0) {
        PostCommandIfEnabled(command);
        return;
    }
    Default();
}

void zweEditableWndBase::OnChar(UINT ch, UINT repeat, UINT)
{
    // A period carries the key code of Delete: it is a character here.
    if (ch != '.' && HandleDeleteKey(ch, repeat))
        return;
    const auto c = static_cast<unsigned char>(ch & 0xFF);
    // Whatever is not typed text is dropped, so the control never inserts by itself.
    if (!zweIsPrintableChar(c))
        return;
    zedEditControl* control = GetEditControl();
    zpString text;
    if (control == nullptr || !ReadText(text))
        return;
    uint16_t start = 0, end = 0;
    Selection(start, end);
    zedEditResult result;
    zpError error = control->TypeChar(text, start, end, static_cast<char>(c), result);
    if (error.IsError())
        return;
    if (result.IsRejected())
        ShowTypeHint();
    if (result.IsApplied()) {
        SetSel(result.GetRangeStart(), result.GetRangeEnd());
        if (CanReplaceText())
            ReplaceSel(result.GetText().GetText(), FALSE);
        if (result.HasCaret())
            SetSel(result.GetCaret(), result.GetCaret());
    }
}

void zweEditableWndBase::OnLButtonDown(UINT, CPoint)
{
    Default();
    mEdited = 1;
}

void zweEditableWndBase::OnLButtonUp(UINT, CPoint) { Default(); }

void zweEditableWndBase::OnEditCut() { SendMessage(WM_CUT); }
void zweEditableWndBase::OnEditCopy() { SendMessage(WM_COPY); }
void zweEditableWndBase::OnEditClear() { SendMessage(WM_CLEAR); }
void zweEditableWndBase::OnEditUndo() { SendMessage(EM_UNDO); }

void zweEditableWndBase::OnEditSelectAll()
{
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET);
}

void zweEditableWndBase::OnEditPaste()
{
    uint16_t start = 0, end = 0;
    Selection(start, end);
    zpString text;
    if (!ReadText(text))
        return;
    zpString pasted;
    if (PasteTextFromClipboard(pasted).IsError())
        return;
    zedEditControl* control = GetEditControl();
    if (control == nullptr)
        return;
    zedEditResult result;
    if (control->PasteText(text, start, end, pasted, result).IsError())
        return;
    if (result.IsRejected())
        ::MessageBeep(kErrorBeep);
    if (result.IsApplied()) {
        SetSel(result.GetRangeStart(), result.GetRangeEnd());
        ReplaceSel(result.GetText().GetText(), FALSE);
        if (result.HasCaret())
            SetSel(result.GetCaret(), result.GetCaret());
    }
}

void zweEditableWndBase::OnMarkEstimated()
{
    ToggleEstimated();
    zpError status(0);
    uint16_t reason = CommitValue(status);
    if (status.IsError())
        return;
    if (reason != 0)
        ShowValidationError(reason);
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->PostMessage(WM_COMMAND, kweFieldChangedCommand, 0);
}

void zweEditableWndBase::ToggleEstimated()
{
    if (zedEditControl* control = GetEditControl())
        control->SetEstimated(!control->IsEstimated());
}

void zweEditableWndBase::ShowTypeHint()
{
    zedEditControl* control = GetEditControl();
    if (control == nullptr)
        return;
    ShowTip(zweFieldServices::GetInputHintID(control->GetType(), control->GetFormat()));
    ::MessageBeep(kErrorBeep);
}

void zweEditableWndBase::ShowValidationError(uint16_t reason)
{
    zedEditControl* control = GetEditControl();
    if (control == nullptr)
        return;
    uint16_t message = zweValidationMessage(reason, control->GetType());
    if (message == 0)
        return;
    zweEnsureWindowResources();
    zpString* text = nullptr;
    if (message == kBelowMinimum || message == kAboveMaximum) {
        zpError error(0);
        zafString words(error, message);
        text = new (std::nothrow) zpString(words);
        if (text == nullptr)
            return;
        zpString limit;
        const zccValue& value = message == kBelowMinimum ? control->GetLowLimit() : control->GetHighLimit();
        zedFormatFieldValue(value, control->GetFormat(), limit);
        text->Append(limit);
        if (text->IsEmpty() || text->GetText()[text->GetLength() - 1] != '.')
            text->Append(".");
    }
    if (::GetCapture() != nullptr)
        ::ReleaseCapture();
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET);
    ShowTipRecord(text ? 0xFFFF : message, text);
    ::MessageBeep(kErrorBeep);
}

void zweEditableWndBase::ReplaceSelection(const char* text, bool canUndo)
{
    SendMessage(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(text ? text : ""));
}

void zweEditableWndBase::ShowTip(uint16_t stringId) { ShowTipRecord(stringId, nullptr); }

void zweEditableWndBase::ShowTip(const zpString& text)
{
    if (auto* copy = new (std::nothrow) zpString(text))
        ShowTipRecord(0xFFFF, copy);
}

void zweEditableWndBase::ShowTipRecord(uint16_t stringId, zpString* text)
{
    zweEnsureWindowResources();
    zafPopupTip::RegisterTip(this, stringId, nullptr, kweTipId, kweTipFlags, text, kweTipDelay);
    zafPostNotifyHostWindow(this, kweTipId);
}

void zweEditableWndBase::OnUpdateEditCutCopy(CCmdUI* ui)
{
    uint16_t start = 0, end = 0;
    Selection(start, end);
    ui->Enable(start != end);
}

void zweEditableWndBase::OnUpdateEditPaste(CCmdUI* ui) { ui->Enable(::IsClipboardFormatAvailable(CF_TEXT)); }

void zweEditableWndBase::OnUpdateEditClear(CCmdUI* ui)
{
    uint16_t start = 0, end = 0;
    Selection(start, end);
    if (start == end && start < GetWindowTextLength()) {
        // Nothing selected: the command deletes the character after the caret.
        SendMessage(EM_SETSEL, start, start + 1);
        SendMessage(EM_SCROLLCARET);
        ui->Enable(TRUE);
        return;
    }
    ui->Enable(start != end);
}

void zweEditableWndBase::OnUpdateEditUndo(CCmdUI* ui) { ui->Enable(SendMessage(EM_CANUNDO) != 0); }

void zweEditableWndBase::OnUpdateEditSelectAll(CCmdUI* ui) { ui->Enable(LineLength(-1) != 0); }

void zweEditableWndBase::SetEstimatedText(CCmdUI* ui, bool estimated)
{
    zweEnsureWindowResources();
    zpError error(0);
    zafString text(error, estimated ? kweUnmarkEstimatedText : kweMarkEstimatedText);
    ui->SetText(text.GetText());
}

void zweEditableWndBase::OnUpdateMarkEstimated(CCmdUI* ui)
{
    zedEditControl* control = GetEditControl();
    SetEstimatedText(ui, control != nullptr && control->IsEstimated());
    ui->Enable(FALSE);
}

void zweEditableWndBase::PostCommandIfEnabled(UINT command)
{
    zafApplication* app = zafGetApplication();
    if (app != nullptr && zafIsCommandEnabled(command))
        app->PostCommand(command, 0, 0);
}

// ---- zweEditableWnd ----

BEGIN_MESSAGE_MAP(zweEditableWnd, zweEditableWndBase)
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_UPDATE_COMMAND_UI(kweMarkEstimatedCommand, OnUpdateMarkEstimated)
END_MESSAGE_MAP()

zweEditableWnd::~zweEditableWnd() = default;

zedEditControl* zweEditableWnd::GetEditControl() { return GetFieldEditControl(); }

bool zweEditableWnd::CanEstimate(const zedFieldEditControl& control) { return control.CanEdit(); }

uint16_t zweEditableWnd::CommitValue(zpError& rError)
{
    zedFieldEditControl* control = GetFieldEditControl();
    if (control == nullptr)
        return 0;
    if (!GetModify() && !control->IsModified())
        return 0;
    zpString text;
    if (!ReadText(text)) {
        rError = zpError(3);
        return 0;
    }
    // The whole text as if pasted over itself, so the control sees it typed;
    // only the commit's answer counts.
    const uint16_t length = static_cast<uint16_t>(text.GetLength());
    zedEditResult discarded;
    control->PasteText(text, 0, length == 0 ? 0 : static_cast<uint16_t>(length - 1), text, discarded);
    uint16_t reason = 0;
    rError = control->CommitText(text, reason);
    // An incomplete value is stored as it stands.
    if (reason == 5)
        reason = 0;
    if (rError.IsOK() && reason == 0) {
        control->SetModified(0);
        SendMessage(EM_SETMODIFY, 0);
    }
    return reason;
}

void zweEditableWnd::ToggleEstimated()
{
    zedFieldEditControl* control = GetFieldEditControl();
    if (control != nullptr && (control->IsEstimated() || CanEstimate(*control)))
        control->SetEstimated(!control->IsEstimated());
}

void zweEditableWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_F11 && !KeyDown(VK_MENU) && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL)) {
        zedFieldEditControl* control = GetFieldEditControl();
        if (control != nullptr && control->IsClientEntered()) {
            PostCommandIfEnabled(kweClearClientEnteredCommand);
            return;
        }
    }
    zweEditableWndBase::OnKeyDown(key, repeat, flags);
}

void zweEditableWnd::OnSetFocus(CWnd*)
{
    Default();
    zedFieldEditControl* control = GetFieldEditControl();
    if (gShowFieldTips == 0 || control == nullptr || !(control->GetValueFlags() & 0x80))
        return;
    uint16_t field = 0, row = 0;
    control->GetFieldPosition(field, row);
    zpError error(0);
    zpString errors;
    zweFieldServices::GetErrorList()->GetFieldErrors(error, control->GetForm(), field, row, errors);
    if (error.IsOK() && !errors.IsEmpty())
        ShowTip(errors);
}

void zweEditableWnd::OnKillFocus(CWnd* next)
{
    if (next == nullptr || next->m_hWnd != m_hWnd)
        zafNotifyHostWindow(this, kweAllTips);
    Default();
}

void zweEditableWnd::OnUpdateMarkEstimated(CCmdUI* ui)
{
    zedFieldEditControl* control = GetFieldEditControl();
    SetEstimatedText(ui, control != nullptr && control->IsEstimated());
    ui->Enable(control != nullptr && CanEstimate(*control));
}
