// The whole of the dynamic-link and Skarvel field editors and their windows.

#include "Src/High/SS/EditWnd/weSkarv.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/AT/MisAttrb/zattSkarvelData.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfPaintr.h"

// Runs two kinds of field editor, each paired with a child window that it creates and deletes.
// CreateWnd must come before SetField, because SetField ends by placing the window and writing the
// value text into it, and fails with 4 when there is no window. SetField builds the new binding
// first and swaps it in only when that succeeds. The Skarvel window turns mouse and space-bar
// input into a button look and, on release, either shows the field's texts or calls Activate on
// its editor. Both SetField and CreateWnd return at once when rError is already set.
static const char kThisFile[] = "weSkarv";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

bool Live(CWnd* wnd) { return wnd != nullptr && wnd->m_hWnd != nullptr; }

// The framed window both editors make: 4 when it exists or cannot be made.
template <class Wnd, class Editor>
zpError CreateFramed(zpError& rError, Wnd*& wnd, Editor* editor, CWnd* parent, UINT id)
{
    if (rError.IsError())
        return rError;
    if (wnd != nullptr)
        return rError = Coded(4, __LINE__, "the window exists");
    // wnd refers to the editor's own member, so the editor's destructor also frees a window object
    // whose Create failed.
    wnd = new (std::nothrow) Wnd(editor);
    if (wnd == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the window");
    // Created with an empty rectangle; ShowValue moves it over the field through Reposition once a
    // field is set.
    if (!wnd->Create(nullptr, "", WS_CHILD | WS_BORDER | 7, CRect(0, 0, 0, 0), parent, id))
        return rError = Coded(4, __LINE__, "the window cannot be created");
    return rError;
}

// The handle may already be gone, as Windows destroys child windows together with their parent.
// The C++ object is deleted either way, and deleting null does nothing.
void DestroyFramed(CWnd* wnd)
{
    if (Live(wnd))
        wnd->DestroyWindow();
    delete wnd;
}

template <class Model>
void FieldRectOf(Model* model, RECT& rect)
{
    // Callers get an empty rectangle when there is no model or its attributes cannot give one. The
    // call below fills a local, so a failed one cannot leave half a result here.
    rect = RECT{0, 0, 0, 0};
    if (model == nullptr)
        return;
    zpError error(0);
    RECT r{};
    if (model->GetEditorAttributes().GetFieldRect(error, r).IsOK())
        rect = r;
}

// The value text and the window text after the display information.
zpError ShowValue(zpError& rError, zweFramedImageFieldEditor* editor, zweFramedImageFieldWnd* wnd)
{
    zpString text;
    if (editor->GetValueText(rError, text).IsError())
        return rError;
    if (!Live(wnd))
        return rError = Coded(4, __LINE__, "no window");
    if (wnd->Reposition(rError).IsError())
        return rError;
    wnd->SetWindowText(text.GetText() != nullptr ? text.GetText() : "");
    return rError;
}

void Replace(std::string& text, const char* what, const char* with)
{
    const std::string from(what);
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // string is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(with)))
        text.replace(at, from.size(), with);
}

} // namespace

// ---- the dynamic-link editor ----

zweDynamicLinkFieldWnd::zweDynamicLinkFieldWnd(zweDynamicLinkFieldEditor* editor)
    : zweFramedImageFieldWnd(editor), mEditor(editor)
{
}

zweDynamicLinkFieldWnd::~zweDynamicLinkFieldWnd() = default;

zweFramedImageFieldEditor* zweDynamicLinkFieldWnd::GetEditor() { return mEditor; }

zweDynamicLinkFieldEditor::~zweDynamicLinkFieldEditor()
{
    DestroyFramed(mWnd);
    mWnd = nullptr;
}

zpError zweDynamicLinkFieldEditor::CreateWnd(zpError& rError, CWnd* parent)
{
    return CreateFramed(rError, mWnd, this, parent, kweDynamicLinkWndId);
}

zpError zweDynamicLinkFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    zpError error(0);
    // The linked form's id and copy come with the binding; this editor shows only the value.
    zctFormID linkedId;
    zccForm* linked = nullptr;
    std::unique_ptr<zfvDynamicLinkField> link;
    // A table, when given, supplies the field; otherwise the form editor's model does.
    if (table != nullptr)
        link.reset(new (std::nothrow) zfvDynamicLinkField(error, table, field, index, linkedId, linked));
    else
        link.reset(new (std::nothrow)
                       zfvDynamicLinkField(error, &GetFormEditor()->GetFormModel(), field, index, linkedId, linked));
    if (!link)
        return rError = Coded(3, __LINE__, "no memory for the link");
    if (error.IsError())
        return rError = error;
    // The failures above leave the old link and mTable in place; from here on the new ones count.
    mLink = std::move(link);
    mTable = table;
    if (ReadDisplayInfo(rError).IsError())
        return rError;
    return ShowValue(rError, this, mWnd);
}

void zweDynamicLinkFieldEditor::GetFieldRect(RECT& rect) { FieldRectOf(mLink.get(), rect); }

// ---- the Skarvel editor ----

BEGIN_MESSAGE_MAP(zweSkarvelFieldWnd, zweFramedImageFieldWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateDisabled)
END_MESSAGE_MAP()

zweSkarvelFieldWnd::zweSkarvelFieldWnd(zweSkarvelFieldEditor* editor) : zweFramedImageFieldWnd(editor), mEditor(editor)
{
}

zweSkarvelFieldWnd::~zweSkarvelFieldWnd() = default;

zweFramedImageFieldEditor* zweSkarvelFieldWnd::GetEditor() { return mEditor; }

zpError zweSkarvelFieldWnd::Reposition(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zwPainter* painter = GetPainter();
    if (painter == nullptr)
        return rError = Coded(kweErrNoPainter, __LINE__, "no painter to place the button with");
    RECT field{};
    mEditor->GetFieldRect(field);
    // With a line width of 2, a field from (10, 20) to (110, 40) gives a window at (8, 18), 104
    // wide and 24 high: the width is added once for the shifted corner and once for the far edge.
    const LONG w = painter->GetLineWidth(3, false);
    MoveWindow(field.left - w, field.top - w, field.right - field.left + 2 * w, field.bottom - field.top + 2 * w,
               FALSE);
    return rError;
}

// The look is stored before the redraw is asked for, since RDW_UPDATENOW runs OnPaint before
// RedrawWindow returns. Without redraw the new look waits for the next paint.
void zweSkarvelFieldWnd::SetPressed(bool pressed, bool redraw)
{
    mButtonState = pressed ? kweButtonPressed : kweButtonRaised;
    if (redraw)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::string zweSkarvelFieldWnd::ExplanationText(const char* explanation)
{
    std::string text(explanation != nullptr ? explanation : "");
    // Opening marks vanish and each closing mark becomes two line breaks, so two paragraphs end up
    // a blank line apart. Only the plain marks in these two spellings match; one with attributes
    // stays in the text.
    Replace(text, "<p>", "");
    Replace(text, "<P>", "");
    Replace(text, "</p>", "\n\n");
    Replace(text, "</P>", "\n\n");
    return text;
}

void zweSkarvelFieldWnd::ShowSkarvel()
{
    if (!mEditor->HasSkarvelData())
        return;
    // Read into a fresh set instead of mData, so a text that cannot be read counts as empty here
    // and no older one is shown.
    zweSkarvelTexts texts;
    mEditor->LoadSkarvelTexts(texts);
    if (!texts.explanation.IsEmpty()) {
        const std::string text = ExplanationText(texts.explanation.GetText());
        MessageBox(text.c_str(), AfxGetAppName(), MB_ICONINFORMATION);
        return;
    }
    const char* reference = texts.helpReference.GetText() != nullptr ? texts.helpReference.GetText() : "";
    // Every reference leads to the one Skarvel screen's topic.
    if (*reference != '\0' && std::string(reference) != "null")
        ztfApplicationServices::ShowScreenHelp(kweSkarvelHelpTopic);
}

void zweSkarvelFieldWnd::OnPaint()
{
    // Made before the painter is checked: its constructor calls BeginPaint, which validates the
    // window. Without that, Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    zwPainter* painter = GetPainter();
    if (painter == nullptr)
        return;
    RECT client{};
    GetClientRect(&client);
    const auto x = static_cast<int16_t>(client.left), y = static_cast<int16_t>(client.top);
    const auto w = static_cast<int16_t>(client.right - client.left), h = static_cast<int16_t>(client.bottom - client.top);
    // The painter's device context and origin are borrowed for this paint and both must be put
    // back. The origin goes to 0, 0 because the coordinates below are relative to this window's
    // client area.
    CDC* previous = painter->GetDC();
    int16_t originX = 0, originY = 0;
    painter->GetOrigin(originX, originY);
    painter->AttachDC(&dc);
    zpError ignored(0);
    painter->SetOrigin(ignored, 0, 0);
    ignored = zpError(0);
    auto* screen = dynamic_cast<ztfPainter*>(painter);
    if (mEditor->HasSkarvelData() && screen != nullptr) {
        screen->DrawTextButton(ignored, x, y, w, h, 0, static_cast<uint16_t>(mButtonState));
        zTextStyleIndex style;
        style.SetStyle(48, 1);
        const char* caption = mEditor->GetSkarvelTexts().caption.GetText();
        const int16_t shift = mButtonState == kweButtonPressed ? 1 : 0;
        ignored = zpError(0);
        zwBoxEraseScope unerased(painter, false);
        painter->DrawText(ignored, static_cast<int16_t>(x + shift), static_cast<int16_t>(y + shift), w, h, 0, 0,
                          style, 0, 0, 0, 0, 0, 2, caption != nullptr ? caption : "", 0);
    } else {
        painter->DrawButton(ignored, x, y, w, h, mEditor->GetGlyph(), static_cast<uint16_t>(mButtonState));
    }
    // A drawing error must not be handed on to the call that restores the origin.
    ignored = zpError(0);
    painter->SetOrigin(ignored, originX, originY);
    painter->AttachDC(previous);
}

bool zweSkarvelFieldWnd::Inside(CPoint point)
{
    RECT client{};
    GetClientRect(&client);
    return ::PtInRect(&client, point) != FALSE;
}

void zweSkarvelFieldWnd::OnLButtonDown(UINT, CPoint)
{
    // The capture keeps move and release messages coming while the pointer is outside the window;
    // OnMouseMove and OnLButtonUp test for it.
    SetCapture();
    SetPressed(true, true);
}

void zweSkarvelFieldWnd::OnMouseMove(UINT, CPoint point)
{
    // While the space bar holds the button down, the pointer's position must not change its look.
    if (::GetCapture() != m_hWnd || ::GetKeyState(VK_SPACE) < 0)
        return;
    const uint32_t look = Inside(point) ? kweButtonPressed : kweButtonRaised;
    if (look != mButtonState)
        SetPressed(look == kweButtonPressed, true);
}

void zweSkarvelFieldWnd::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Outside, the pointer's last move has drawn the button raised already.
    if (!Inside(point))
        return;
    if (mEditor->HasSkarvelData()) {
        ShowSkarvel();
        return;
    }
    // Drawn raised at once, so the button does not look held while the action runs.
    SetPressed(false, true);
    zpError ignored(0);
    mEditor->Activate(ignored);
}

void zweSkarvelFieldWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_SPACE) {
        PostMessage(WM_LBUTTONDOWN, 0, 0);
        return;
    }
    zweFramedImageFieldWnd::OnKeyDown(key, repeat, flags);
}

void zweSkarvelFieldWnd::OnKeyUp(UINT key, UINT, UINT)
{
    if (key == VK_SPACE) {
        // The space bar goes through the mouse handlers. The posted position 0 is the top left
        // corner of the client area, which OnLButtonUp counts as inside for a window that has any
        // extent.
        PostMessage(WM_LBUTTONUP, 0, 0);
        return;
    }
    Default();
}

void zweSkarvelFieldWnd::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

zweSkarvelFieldEditor::~zweSkarvelFieldEditor()
{
    DestroyFramed(mWnd);
    mWnd = nullptr;
}

zpError zweSkarvelFieldEditor::CreateWnd(zpError& rError, CWnd* parent)
{
    return CreateFramed(rError, mWnd, this, parent, kweSkarvelWndId);
}

void zweSkarvelFieldEditor::LoadSkarvelTexts(zweSkarvelTexts& texts)
{
    zccForm* form = GetForm();
    zctForm* tmpl = form != nullptr ? form->GetFormTemplate() : nullptr;
    uint16_t field = 0, index = 0;
    GetFieldAddress(field, index);
    try {
        zattSkarvelData data;
        GetSkarvelData(tmpl, field, data);
        zpString* targets[4] = {&texts.caption, &texts.second, &texts.helpReference, &texts.explanation};
        // Stops at the first failure: if GetString3 fails, caption and second are new while
        // helpReference and explanation keep what they had.
        for (int i = 0; i < 4; ++i) {
            zpString text;
            const zpError got = i == 0 ? data.GetString1(text)
                                : i == 1 ? data.GetString2(text)
                                : i == 2 ? data.GetString3(text)
                                         : data.GetString4(text);
            if (got.IsError())
                break;
            targets[i]->Assign(text);
        }
    } catch (const zpExceptionBase&) {
        // A field without readable data keeps the texts it had.
    }
}

zpError zweSkarvelFieldEditor::SetField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    Place(field, index);
    zpError error(0);
    std::unique_ptr<zfvSkarvel> model;
    if (table != nullptr)
        model.reset(new (std::nothrow) zfvSkarvel(error, table, field, index));
    else
        model.reset(new (std::nothrow) zfvSkarvel(error, &GetFormEditor()->GetFormModel(), field, index));
    if (!model)
        return rError = Coded(3, __LINE__, "no memory for the Skarvel model");
    if (error.IsError())
        return rError = error;
    mModel = std::move(model);
    mTable = table;
    if (ReadDisplayInfo(rError).IsError())
        return rError;
    if (ShowValue(rError, this, mWnd).IsError())
        return rError;
    // Fills mData, from which OnPaint takes the caption; ShowSkarvel reads its own copy.
    if (HasSkarvelData())
        LoadSkarvelTexts(mData);
    return rError;
}

void zweSkarvelFieldEditor::Show(bool show)
{
    if (Live(mWnd)) {
        bool pressed = false;
        // An editor that appears under a pointer whose button is already held starts out pressed,
        // as its window may have missed the button-down message.
        if (show && ::GetKeyState(VK_LBUTTON) < 0) {
            POINT cursor{};
            RECT r{};
            ::GetCursorPos(&cursor);
            mWnd->GetWindowRect(&r);
            pressed = ::PtInRect(&r, cursor) != FALSE;
        }
        mWnd->SetPressed(pressed, false);
    }
    zweFramedImageFieldEditor::Show(show);
}

void zweSkarvelFieldEditor::GetFieldRect(RECT& rect) { FieldRectOf(mModel.get(), rect); }

// Triggers the button from code: the same choice between texts and Activate as in OnLButtonUp,
// with no capture or pointer test.
void zweSkarvelFieldEditor::Press()
{
    if (!Live(mWnd))
        return;
    if (HasSkarvelData()) {
        mWnd->ShowSkarvel();
        return;
    }
    mWnd->SetPressed(false, true);
    zpError ignored(0);
    Activate(ignored);
}

// The binding's format byte serves as the glyph number; without a model it is 0.
uint8_t zweSkarvelFieldEditor::GetGlyph() { return mModel ? mModel->GetBinding().GetFormat() : 0; }
