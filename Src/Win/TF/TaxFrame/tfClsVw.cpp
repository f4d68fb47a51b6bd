// The whole of ztfClassicFormView: editors, command targets and moving to fields.

#include "Src/Win/TF/TaxFrame/tfClsVw.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/SS/EditWnd/weDLTHnd.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"

static const char kThisFile[] = "tfClsVw";

// Made by the resource compiler from tfForms.rc.
void ztfRegisterFormResources();

// The flag is set before the two calls, so a nested call returns at once and nothing is registered
// twice. The frame's resources are registered ahead of the form's.
void ztfEnsureFormResources()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        ztfEnsureFrameResources();
        ztfRegisterFormResources();
    }
}

namespace {

constexpr UINT kRepaintAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
// The string of a form template's string table that names its title field.
constexpr uint16_t kTitleFieldString = 12;

// Builds an error that carries its code together with the source line and a text, so that
// different places raising the same code can be told apart.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// GetKeyState sets the top bit for a key that is down, which makes the SHORT negative. It reports
// the state as of the message being handled, not the state at this instant.
bool Held(int virtualKey) { return ::GetKeyState(virtualKey) < 0; }

// The active form set of the application's tax document, when there is one.
zccFormSetBase* ActiveTaxFormSet()
{
    ztfApplication* application = ztfGetApplication();
    auto* document = application ? dynamic_cast<ztfDocument*>(application->GetActiveTaxDocument()) : nullptr;
    return document ? document->GetActiveFormSet() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(ztfClassicFormView, ztfTaxFormView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(ktfFormDataChanged, OnFormChanged)
    ON_MESSAGE(ktfFieldKey, OnFieldKeyMessage)
    ON_MESSAGE(ktfActivateEditor, OnActivateEditorMessage)
    ON_MESSAGE(ktfGoToField, OnGoToField)
    ON_MESSAGE(ktfOtherViewActivated, OnOtherViewActivated)
    ON_MESSAGE(ktfUpdateFrameTitles, OnUpdateFrameTitle)
    ON_MESSAGE(ktfCommitEdit, OnCommitEdit)
END_MESSAGE_MAP()

ztfClassicFormView::ztfClassicFormView(zpError& rError, ztfDocument* document, zccForm* form, bool horzScrolling,
                                       bool vertScrolling, uint32_t contextMenuId, uint16_t fitWidthPercent,
                                       bool fitMode, bool marginsEnabled, RECT margins, bool doubleBuffered,
                                       bool keepCurrentOnRelease, uint32_t editorOption, bool centre,
                                       const int32_t visibleZone[4], ztfTaxFormImage* image)
    : ztfTaxFormView(rError, document, form, horzScrolling, vertScrolling, fitWidthPercent, fitMode, marginsEnabled,
                     margins, doubleBuffered, image),
      mKeepCurrentOnRelease(keepCurrentOnRelease ? 1 : 0), mEditorOption(editorOption), mCentre(centre ? 1 : 0),
      mVisibleZone{visibleZone[0], visibleZone[1], visibleZone[2], visibleZone[3]}, mContextMenuId(contextMenuId),
      mDocument(document)
{
    ztfEnsureFormResources();
    // A view whose construction failed is not added to the document, so the document does not
    // address a view that cannot show its form.
    if (rError.IsOK() && mDocument)
        mDocument->AddFormView(this);
}

ztfClassicFormView::~ztfClassicFormView()
{
    // The factory's editors and table handler work on the form editor's
    // models, so they go first.
    delete mFactory;
    // Both pointers are cleared after their delete because other methods test them for null, and
    // such a method may be reached while the rest is torn down.
    mFactory = nullptr;
    delete mFormEditor;
    mFormEditor = nullptr;
    if (mDocument)
        mDocument->RemoveFormView(this);
}

zweFormEditorFactory* ztfClassicFormView::CreateEditorFactory()
{
    return new (std::nothrow) zweStandardFormEditorFactory(this);
}

// The view lives without a form editor until its first size, so the hooks answer 0 or success in
// that time.
int ztfClassicFormView::NotifyHook(LPARAM value) { return mFormEditor != nullptr ? mFormEditor->NotifyHook(value) : 0; }

zpError ztfClassicFormView::RequestHook(WPARAM first, LPARAM second)
{
    return mFormEditor != nullptr ? mFormEditor->RequestHook(first, second) : zpError(0);
}

zweFormEditor* ztfClassicFormView::CreateFormEditor()
{
    return new (std::nothrow) zweFormEditor(mFactory, GetImage());
}

CCmdTarget* ztfClassicFormView::GetCommandTarget() { return mFormEditor; }

zccForm* ztfClassicFormView::GetViewForm() const { return GetForm(); }

zpError ztfClassicFormView::MoveToField(zpError& rError, uint16_t field, uint16_t row)
{
    return SetCurrentField(rError, field, row, true, 0);
}

// ---- first size ----

void ztfClassicFormView::OnFirstSize(UINT type, int cx, int cy)
{
    // The editors are made here and not in the constructor, after the base class has handled the
    // size. Until then mFormEditor is null, which is why the methods below test it.
    ztfTaxFormView::OnFirstSize(type, cx, cy);
    zccForm* form = GetForm();
    if (!form)
        return;
    zpError status(kNoError);
    form->GetCurrentField(status, mCurrentField, mCurrentIndex);
    if (status.IsOK()) {
        if (zctForm* formTemplate = form->GetFormTemplate()) {
            // The template's fields are read between LockFields and UnlockFields, here and at the
            // other lookups of this class. Keep the pair balanced when adding an early return.
            formTemplate->LockFields();
            if (formTemplate->IsSecondGroupField(mCurrentField))
                status = Coded(ktfErrNoCurrentFieldInForm, __LINE__, "the current field lies in the second group");
            formTemplate->UnlockFields();
        }
    }
    // The factory comes first because CreateFormEditor passes it to the form editor. Either may be
    // null when memory runs out, and the view then stays without a working editor.
    mFactory = CreateEditorFactory();
    if (!mFactory)
        return;
    mFormEditor = CreateFormEditor();
    if (!mFormEditor)
        return;
    // Having no current field is not a failure. A dialog host gets no opening field here, because
    // OnSetFocus chooses one when the focus arrives and can then start at either end; another host
    // starts at its opening field.
    if (status.GetCode() == ktfErrNoCurrentFieldInForm) {
        if (IsDialogHost()) {
            status = kNoError;
        } else {
            status = kNoError;
            FindOpeningField(status, mCurrentField, mCurrentIndex);
        }
    }
    if (status.IsError())
        return;
    if (mFormEditor->Attach(status, this).IsOK()) {
        // The mode is set first because SetCurrentField hands mEditMode to the form editor, which
        // picks the field's editor by it.
        SetEditMode(status, ktfEditMode);
        SetCurrentField(status, mCurrentField, mCurrentIndex, true, 0);
    }
}

// ---- the current field ----

zpError ztfClassicFormView::SetCurrentField(zpError& rError, uint16_t field, uint16_t index, bool scroll,
                                            uint32_t editorFlag)
{
    // The move runs in a fixed order: check the old field, select the new one, scroll, activate,
    // check the title field, and store the new field last. A refused selection therefore leaves
    // mCurrentField and mCurrentIndex as they were.
    if (rError.IsError())
        return rError;
    if (!mFormEditor)
        return rError = Coded(ktfErrNoFormEditor, __LINE__, "the view has no form editor");
    zctForm* formTemplate = GetForm() ? GetForm()->GetFormTemplate() : nullptr;
    if (formTemplate && mCurrentField != 0) {
        // A current field of the second group refuses the move, even a move to field 0.
        formTemplate->LockFields();
        const bool second = formTemplate->IsSecondGroupField(mCurrentField);
        formTemplate->UnlockFields();
        if (second)
            return rError = Coded(ktfErrNoSuchField, __LINE__, "the current field cannot be left");
    }
    if (field != 0 && GetImage() && m_hWnd) {
        CClientDC dc(this);
        int16_t left = 0, top = 0, width = 0, height = 0;
        const zpError rect = GetImage()->GetFieldRect(field, index, &dc, left, top, width, height);
        if (rect.GetCode() == ktfErrFieldWithoutImage) {
            zccFormSetBase* formSet = ActiveTaxFormSet();
            // The state goes from 0 to 1 together with the posted command, so further fields
            // without an image post nothing while the state stays at 1. The selection itself goes
            // on either way.
            if (formSet && formSet->GetState() == 0) {
                formSet->SetState(1);
                if (zafApplication* application = zafGetApplication())
                    application->PostCommand(ktfFieldWithoutImageCommand, 0, 0);
            }
        }
    }
    // SelectField can answer false without setting an error. That case becomes ktfErrNoSuchField
    // below, so callers need to look at rError alone.
    const bool selected = mFormEditor->SelectField(rError, field, index, static_cast<uint32_t>(mEditMode), editorFlag);
    if (rError.IsError())
        return rError;
    if (!selected)
        return rError = Coded(ktfErrNoSuchField, __LINE__, "the field has no editor");
    // Field 0 with index 0 means that no field is current, so there is nothing to scroll to and no
    // editor to activate.
    if (field != 0 || index != 0) {
        if (scroll)
            EnsureFieldVisible(rError, field, index, mVisibleZone[0], mVisibleZone[1], mVisibleZone[2],
                               mVisibleZone[3], mCentre != 0);
        mFormEditor->Activate(true, editorFlag);
    }
    // This must come before the members change: CheckTitleField compares mCurrentField, which at
    // this point is still the field being left.
    if (mCurrentField != 0 || field != 0)
        CheckTitleField();
    mCurrentField = field;
    mCurrentIndex = index;
    return rError;
}

void ztfClassicFormView::CheckTitleField()
{
    // 0xFFFF means not looked up yet. The member is set to 0 before the search, so a template
    // without a title field is searched once and not at each change of field.
    if (mTitleField == 0xFFFF) {
        mTitleField = 0;
        zctForm* formTemplate = GetForm() ? GetForm()->GetFormTemplate() : nullptr;
        zpString name;
        // A form of at most one copy needs no title field to tell its copies apart.
        if (formTemplate && formTemplate->GetMaxCopies() != 1 &&
            formTemplate->GetTemplateString(kTitleFieldString, name).IsOK() && !name.IsEmpty()) {
            formTemplate->LockFields();
            mTitleField = formTemplate->FindField(zctFormID(name));
            formTemplate->UnlockFields();
        }
    }
    if (mCurrentField != mTitleField)
        return;
    // The broadcast makes the views set their frame titles from the changed text, through
    // OnUpdateFrameTitle. The command is posted, so it is handled after the current move has
    // finished.
    if (zafApplication* application = zafGetApplication()) {
        application->BroadcastMessage(ktfUpdateFrameTitles, 0, 0, true);
        application->PostCommand(ktfTitleFieldLeftCommand, 0, 0);
    }
}

zpError ztfClassicFormView::SetEditorOption(zpError& rError, uint32_t option)
{
    mEditorOption = option;
    if (mFormEditor) {
        // The editor's own failure stays in the local error, and the caller's rError comes back
        // unchanged.
        zpError ignored(kNoError);
        mFormEditor->SetOption(ignored, option);
    }
    return rError;
}

zpError ztfClassicFormView::SetEditMode(zpError& rError, int32_t mode)
{
    const bool changed = mode != mEditMode;
    mEditMode = mode;
    // Another mode needs another editor for the current field.
    if (changed && mFormEditor && mCurrentField != 0) {
        // The field is deselected with 0, 0 and then selected again under the new mode. This goes
        // straight to the form editor, so mCurrentField never becomes 0 on the way, nothing
        // scrolls and no title check runs.
        const uint16_t field = mCurrentField, index = mCurrentIndex;
        zpError ignored(kNoError);
        mFormEditor->SelectField(ignored, 0, 0, static_cast<uint32_t>(mEditMode), 0);
        ignored = kNoError;
        mFormEditor->SelectField(ignored, field, index, static_cast<uint32_t>(mEditMode), 0);
    }
    return rError;
}

zpError ztfClassicFormView::RefreshCurrentField(zpError& rError, uint16_t keep)
{
    if (rError.IsError())
        return rError;
    Refresh(2);
    if (!mFormEditor || mCurrentField == 0) {
        if (m_hWnd)
            Invalidate();
        return rError;
    }
    const bool active = IsActiveFormView();
    bool moved = false, hidden = false;
    // With keep 0 the view moves on when the refreshed data made the current field one to skip. If
    // no next field is found it stays where it is. The window's shown state is noted first,
    // because selecting the new field activates its editor.
    if (keep == 0 && mFormEditor->IsSkippedField(mCurrentField, mCurrentIndex)) {
        hidden = !mFormEditor->IsFieldWindowShown();
        zpError found(kNoError);
        uint16_t field = 0, index = 0;
        FindNextFieldEx(found, field, index, mCurrentField, mCurrentIndex, false, nullptr, nullptr);
        if (found.IsOK()) {
            mCurrentField = field;
            mCurrentIndex = index;
            moved = true;
        }
    }
    // Drawing is switched off so that the scrolling and the editor change do not flicker. The
    // paths below all reach the block that switches it on again, and a return added between them
    // would leave the window frozen.
    if (m_hWnd)
        SetRedraw(FALSE);
    if (moved) {
        // Selecting a field activates its editor, which can take the focus. When this view was not
        // the active one, the focus goes back to the window that had it, provided that window
        // still exists.
        HWND focus = ::GetFocus();
        if (SetCurrentField(rError, mCurrentField, mCurrentIndex, true, 0).IsOK()) {
            if (hidden)
                mFormEditor->ShowFieldWindow(false);
            if (!active && focus && ::IsWindow(focus))
                ::SetFocus(focus);
        }
    } else if (EnsureFieldVisible(rError, mCurrentField, mCurrentIndex, mVisibleZone[0], mVisibleZone[1],
                                  mVisibleZone[2], mVisibleZone[3], mCentre != 0)
                   .IsOK()) {
        mFormEditor->UpdateFieldWindow(rError);
    }
    if (m_hWnd) {
        SetRedraw(TRUE);
        RedrawWindow(nullptr, nullptr, kRepaintAll);
    }
    return rError;
}

// ---- navigation ----

zpError ztfClassicFormView::FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool fromEnd)
{
    if (rError.IsError())
        return rError;
    if (!mFormEditor)
        return rError = Coded(ktfErrNoSuchField, __LINE__, "no form editor");
    // The form editor reports an empty search through found, without an error. It is turned into
    // ktfErrNoFieldFound here, so callers can test the status alone.
    bool found = false;
    // The editor's option is no skip request: the first field is any field.
    if (mFormEditor->FindFirstField(rError, field, index, found, fromEnd, 0).IsOK() && !found)
        rError = Coded(ktfErrNoFieldFound, __LINE__, "no first field");
    return rError;
}

zpError ztfClassicFormView::FindOpeningField(zpError& rError, uint16_t& field, uint16_t& index)
{
    return FindFirstField(rError, field, index, false);
}

zpError ztfClassicFormView::FindNextFieldEx(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                            uint16_t fromIndex, bool backwards, bool* found, bool* wrapped)
{
    if (rError.IsError())
        return rError;
    if (!mFormEditor)
        return rError = Coded(ktfErrNoSuchField, __LINE__, "no form editor");
    bool isFound = false, isWrapped = false;
    // A start field of 0 means no start, so its index is dropped: 0 with index 3 searches from 0,
    // 0. The last argument is false for a search over all fields and true in FindNextErrorField.
    mFormEditor->FindNextField(rError, fromField, fromField != 0 ? fromIndex : 0, field, index, isFound, isWrapped,
                               backwards, false);
    // The two flags are written before a failed search becomes an error, so a caller that passes
    // them gets them in both cases.
    if (found)
        *found = isFound;
    if (wrapped)
        *wrapped = isWrapped;
    if (rError.IsOK() && !isFound)
        rError = Coded(ktfErrNoFieldFound, __LINE__, "no next field");
    return rError;
}

zpError ztfClassicFormView::FindNextField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                          uint16_t fromIndex, bool backwards)
{
    return FindNextFieldEx(rError, field, index, fromField, fromIndex, backwards, nullptr, nullptr);
}

zpError ztfClassicFormView::FindNextErrorField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                               uint16_t fromIndex, bool backwards)
{
    if (rError.IsError())
        return rError;
    if (!mFormEditor)
        return rError = Coded(ktfErrNoSuchField, __LINE__, "no form editor");
    bool found = false, wrapped = false;
    mFormEditor->FindNextField(rError, fromField, fromField != 0 ? fromIndex : 0, field, index, found, wrapped,
                               backwards, true);
    if (rError.IsOK() && !found)
        rError = Coded(ktfErrNoFieldFound, __LINE__, "no further field with an error");
    return rError;
}

zpError ztfClassicFormView::FindHorizontalField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                                uint16_t fromIndex, bool toTheLeft)
{
    if (rError.IsError())
        return rError;
    if (!mFormEditor)
        return rError = Coded(ktfErrNoSuchField, __LINE__, "no form editor");
    bool found = false;
    // The direction codes are 2 for left and 3 for right. Without a neighbour the start field
    // itself is returned and the status stays good, so the caller selects the same field again
    // instead of failing.
    if (mFormEditor->FindAdjacentField(rError, toTheLeft ? 2 : 3, fromField, fromIndex, field, index, found).IsOK() &&
        !found)
        field = fromField, index = fromIndex;
    return rError;
}

zpError ztfClassicFormView::FindVerticalField(zpError& rError, uint16_t& field, uint16_t& index, uint16_t fromField,
                                              uint16_t fromIndex, bool upwards)
{
    if (rError.IsError())
        return rError;
    if (!mFormEditor)
        return rError = Coded(ktfErrNoSuchField, __LINE__, "no form editor");
    bool found = false;
    // The codes are 0 for up and 1 for down, and a missing neighbour again gives back the start
    // field.
    if (mFormEditor->FindAdjacentField(rError, upwards ? 0 : 1, fromField, fromIndex, field, index, found).IsOK() &&
        !found)
        field = fromField, index = fromIndex;
    return rError;
}

zpError ztfClassicFormView::GoToNextErrorField(zpError& rError, bool backwards)
{
    // The search starts at the current field. When no further error field exists the view stays
    // where it is, and rError carries ktfErrNoFieldFound to the caller.
    uint16_t field = 0, index = 0;
    if (FindNextErrorField(rError, field, index, mCurrentField, mCurrentIndex, backwards).IsOK())
        SetCurrentField(rError, field, index, true, 0);
    return rError;
}

// ---- keyboard ----

bool ztfClassicFormView::Commit() { return mFormEditor->CommitField(1); }

// True means the key is used up, false leaves it to the caller. The cases merely compute a target
// field, and the move itself is made once at the end. When Commit refuses the edited text the
// answer is true, so the key is swallowed and the user stays in the field.
bool ztfClassicFormView::OnFieldKey(UINT virtualKey)
{
    if (!mFormEditor)
        return false;
    const bool alt = Held(VK_MENU), control = Held(VK_CONTROL), shift = Held(VK_SHIFT);
    zpError status(kNoError);
    uint16_t field = 0, index = 0;
    const bool current = mCurrentField != 0;
    switch (virtualKey) {
    case VK_TAB:
        if (alt || control)
            return false;
        if (!current) {
            FindFirstField(status, field, index, shift);
        } else {
            if (!Commit())
                return true;
            bool found = false, wrapped = false;
            FindNextFieldEx(status, field, index, mCurrentField, mCurrentIndex, shift, &found, &wrapped);
            if (status.IsOK() && found && wrapped) {
                CWnd* host = GetHostWindow();
                // A Tab that wraps past the last field, or Shift+Tab past the first, is offered to
                // the host, with 1 for backwards. A non-zero answer means the host takes over, so
                // the current field is cleared and the key is not used here. With an answer of 0
                // the wrapped field becomes current.
                if (host && host->SendMessage(ktfTabOut, shift ? 1 : 0, 0) != 0) {
                    mCurrentField = 0;
                    mCurrentIndex = 0;
                    return false;
                }
            }
        }
        break;
    case VK_RETURN:
        if (current) {
            if (!Commit())
                return true;
            FindNextField(status, field, index, mCurrentField, mCurrentIndex, false);
        } else {
            FindFirstField(status, field, index, false);
        }
        break;
    case VK_ESCAPE: {
        // Escape is posted, not sent, so this method has returned before the host acts on it. A
        // dialog additionally gets the plain key message.
        if (alt || control || shift || !GetParent())
            return false;
        CWnd* host = GetHostWindow();
        if (IsDialogHost())
            host->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        host->PostMessage(ktfEscape, 0, 0);
        return true;
    }
    case VK_PRIOR:
    case VK_NEXT:
        // Inside a table, meaning at a row index other than 0 that is in view, the page keys go to
        // the form editor first. If it does not take them, they scroll the form.
        if (current && mCurrentIndex != 0 && IsFieldVisible(mCurrentField, mCurrentIndex) &&
            mFormEditor->HandlePageKey(virtualKey))
            return true;
        return OnScrollKey(virtualKey);
    case VK_END:
    case VK_HOME:
        // Home and End without Ctrl stay with the editor of the current field. With Ctrl, or with
        // no current field, they go to the first or last field of the form.
        if (!control && current)
            return false;
        if (!Commit())
            return true;
        mFormEditor->FindHomeEndField(status, field, index, virtualKey == VK_END);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // An editor that owns the arrow keys gets Left and Right itself, before anything is
        // committed.
        if (mFormEditor->OwnsArrowKeys())
            return false;
        if (current) {
            if (!Commit())
                return true;
            FindHorizontalField(status, field, index, mCurrentField, mCurrentIndex, virtualKey == VK_LEFT);
        } else {
            FindFirstField(status, field, index, virtualKey == VK_LEFT);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (current) {
            if (!Commit())
                return true;
            FindVerticalField(status, field, index, mCurrentField, mCurrentIndex, virtualKey == VK_UP);
        } else {
            FindFirstField(status, field, index, virtualKey == VK_DOWN);
        }
        break;
    default:
        return OnScrollKey(virtualKey);
    }
    if (status.IsError())
        return false;
    // Field 0 means the search named no target. The key then counts as handled without a move, as
    // long as no error was set.
    if (field != 0)
        SetCurrentField(status, field, index, true, 0);
    return status.IsOK();
}

// Home, End, Left and Right are held back while the editor owns the arrow keys, otherwise the form
// would scroll under the edited text. Other keys go on to the base class.
bool ztfClassicFormView::OnScrollKey(UINT virtualKey)
{
    const bool arrow = virtualKey == VK_END || virtualKey == VK_HOME || virtualKey == VK_LEFT || virtualKey == VK_RIGHT;
    if (arrow && mFormEditor && mFormEditor->OwnsArrowKeys())
        return false;
    return ztfTaxFormView::OnScrollKey(virtualKey);
}

CWnd* ztfClassicFormView::GetHostWindow() const
{
    CWnd* parent = GetParent();
    if (!IsDialogHost())
        return parent;
    // The dialog may be several levels up, so the parents are walked until one is a CDialog.
    // Without one the direct parent serves as host.
    for (CWnd* window = parent; window; window = window->GetParent())
        if (dynamic_cast<CDialog*>(window))
            return window;
    return parent;
}

// ---- mouse ----

void ztfClassicFormView::SelectFieldAt(int x, int y)
{
    zpError status(kNoError);
    uint16_t field = 0, index = 0;
    // A point outside the fields gives 0, 0, so a click on empty form area clears the selection.
    // The pair is kept as the pressed field for OnLButtonUp to compare with.
    if (FieldFromPoint(status, field, index, x, y).IsError())
        field = index = 0;
    mPressedField = field;
    mPressedIndex = index;
    zpError ignored(kNoError);
    SetCurrentField(ignored, field, index, false, 1);
}

void ztfClassicFormView::OnLButtonDown(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    // The capture keeps mouse messages coming when the pointer leaves the window during a drag.
    // OnMouseMove and OnLButtonUp take it as the sign that the press began here.
    SetCapture();
    SelectFieldAt(point.x, point.y);
}

void ztfClassicFormView::OnMouseMove(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // During a drag the field under the pointer becomes current. Outside the window each move
    // scrolls by one line; at a corner the vertical direction wins.
    if (client.PtInRect(point))
        SelectFieldAt(point.x, point.y);
    else if (point.y < client.top)
        OnScroll(ktfBarVert, SB_LINEUP, 0);
    else if (point.y >= client.bottom)
        OnScroll(ktfBarVert, SB_LINEDOWN, 0);
    else if (point.x < client.left)
        OnScroll(ktfBarHorz, SB_LINELEFT, 0);
    else
        OnScroll(ktfBarHorz, SB_LINERIGHT, 0);
}

void ztfClassicFormView::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    HWND self = m_hWnd;
    uint16_t field = 0, index = 0;
    bool same = false;
    if (mPressedField != 0) {
        zpError status(kNoError);
        uint16_t atField = 0, atIndex = 0;
        if (FieldFromPoint(status, atField, atIndex, point.x, point.y).IsOK())
            field = atField, index = atIndex;
        same = field == mPressedField && index == mPressedIndex;
    }
    // When the button comes up off the pressed field, mKeepCurrentOnRelease decides. Pressed on
    // field 7 and released over no field, the view keeps its current field with the option set,
    // and without it ends with no field.
    if (!same && mKeepCurrentOnRelease)
        field = mCurrentField, index = mCurrentIndex;
    zpError ignored(kNoError);
    SetCurrentField(ignored, field, index, false, 0);
    mPressedField = mPressedIndex = 0;
    RECT fieldRect{};
    if (mFormEditor && mFormEditor->GetFieldWindowRect(fieldRect)) {
        // The field window's rectangle comes in screen coordinates, while the point is in client
        // coordinates. Without the conversion the hit test would depend on where the window
        // stands.
        ScreenToClient(&fieldRect);
        if (::PtInRect(&fieldRect, point))
            mFormEditor->OnFieldClick();
    }
    WaitForSecondClick();
    // The wait dispatches messages: the view may be gone.
    if (::IsWindow(self) && ::GetCapture() == self)
        ::ReleaseCapture();
}

// Runs a small message loop for at most the double-click time. A second left release within that
// time is turned into a posted double-click message for this view. Mouse messages in the filtered
// range are dropped meanwhile, other messages are dispatched as usual.
void ztfClassicFormView::WaitForSecondClick()
{
    HWND self = m_hWnd;
    const DWORD start = ::GetTickCount();
    const DWORD limit = ::GetDoubleClickTime();
    MSG msg{};
    bool released = false;
    // The unsigned difference of the tick counts also holds when the counter wraps.
    while (::GetTickCount() - start < limit) {
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Yield between looks; the clock moves on meanwhile.
            ::Sleep(10);
            continue;
        }
        // The quit message was removed from the queue, so it is posted again for the outer loop.
        // Otherwise the application would go on running.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= 525) {
            if (msg.message == WM_LBUTTONUP) {
                released = true;
                break;
            }
            continue;
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // A dispatched handler may have destroyed this view, so no member may be touched before
        // the saved handle has been tested.
        if (!::IsWindow(self))
            return;
    }
    if (!released || !::IsWindow(self))
        return;
    // The release carries client coordinates of the window that got it, which can be another
    // window such as a field's editor. They are mapped to this view, because OnLButtonDblClk looks
    // up the field from them.
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.hwnd && msg.hwnd != self)
        ::MapWindowPoints(msg.hwnd, self, &point, 1);
    ::PostMessageA(self, WM_LBUTTONDBLCLK, msg.wParam, MAKELPARAM(point.x, point.y));
}

void ztfClassicFormView::OnLButtonDblClk(UINT, CPoint point)
{
    zpError status(kNoError);
    uint16_t field = 0, index = 0;
    if (FieldFromPoint(status, field, index, point.x, point.y).IsError())
        return;
    // A double click counts for the current field alone. On another field, or beside the fields,
    // nothing happens.
    if (mFormEditor && field == mCurrentField && index == mCurrentIndex)
        mFormEditor->OnDoubleClick(status);
}

void ztfClassicFormView::OnRButtonDown(UINT, CPoint point)
{
    zpError status(kNoError);
    uint16_t field = 0, index = 0;
    if (FieldFromPoint(status, field, index, point.x, point.y).IsError()) {
        // Beside the fields the view's own menu appears, and an id of 0 means there is none.
        const uint32_t menuId = GetContextMenuId();
        if (menuId == 0)
            return;
        zafFloatingMenu menu(static_cast<uint16_t>(menuId), 0, false);
        zafApplication* application = zafGetApplication();
        CWnd* owner = application ? application->GetMainWnd() : nullptr;
        menu.Track(this, point.x, point.y, TPM_LEFTALIGN | TPM_RIGHTBUTTON, owner ? owner : this);
        return;
    }
    // The clicked field becomes current first, so that the menu shown by the form editor belongs
    // to it. A refused move shows no menu.
    if (SetCurrentField(status, field, index, true, 0).IsOK() && mFormEditor) {
        POINT screen = point;
        ClientToScreen(&screen);
        mFormEditor->ShowContextMenu(status, screen.x, screen.y);
    }
}

void ztfClassicFormView::OnRButtonUp(UINT, CPoint) { Default(); }

// ---- focus and activation ----

bool ztfClassicFormView::IsActiveFormView() const
{
    return mDocument && mDocument->GetActiveFormView() == static_cast<const CWnd*>(this);
}

void ztfClassicFormView::MakeActiveFormView()
{
    if (mDocument)
        mDocument->SetActiveFormView(this);
}

// State 0 is passed when this view gains the focus or becomes active, and 1 when its field window
// is hidden in favour of another view.
void ztfClassicFormView::TellEditorActive(uint16_t state)
{
    if (mFormEditor)
        if (zweFieldEditor* editor = mFormEditor->GetCurrentFieldEditor())
            editor->OnActivate(state, 0);
}

void ztfClassicFormView::OnSetFocus(CWnd* lost)
{
    CWnd::OnSetFocus(lost);
    // With a non-zero activation state there is nothing left to do. The messages posted below
    // activate the editor once this focus change is over.
    if (!mFormEditor || mFormEditor->GetActivationState() != 0)
        return;
    if (IsDialogHost() && mCurrentField == 0) {
        CWnd* host = GetHostWindow();
        // The host is given the window that lost the focus and answers whether to start at the
        // last field, as when the user tabs backwards into the form. Without a host the first
        // field is taken.
        const LRESULT last =
            host ? host->SendMessage(ktfStartAtLastField, reinterpret_cast<WPARAM>(lost ? lost->m_hWnd : nullptr), 0)
                 : 0;
        zpError status(kNoError);
        if (FindFirstField(status, mCurrentField, mCurrentIndex, last != 0).IsError())
            return;
        // Posted, since selecting a field can move the focus again and the present change has to
        // finish first.
        PostMessage(ktfGoToField, mCurrentField, mCurrentIndex);
        return;
    }
    PostMessage(ktfActivateEditor, 0, 0);
    if (mCurrentField != 0)
        TellEditorActive(0);
}

LRESULT ztfClassicFormView::ActivateEditor(WPARAM, LPARAM)
{
    if (mFormEditor)
        mFormEditor->Activate(true, 1);
    return 0;
}

LRESULT ztfClassicFormView::OnActivateView(uint16_t activate)
{
    const LRESULT answer = ztfTaxFormView::OnActivateView(activate);
    if (mFormEditor)
        mFormEditor->Activate(activate != 0, 1);
    if (activate) {
        TellEditorActive(0);
        // The document learns of the active view before the broadcast below. OnOtherViewActivated
        // asks for it, and with the order reversed this view would hide its own field window.
        if (mDocument)
            mDocument->SetActiveFormView(this);
        // Forms of type 8 send no broadcast, so the field windows of other views stay shown while
        // such a form is active.
        if (GetForm() && GetForm()->GetFormType() != 8)
            if (zafApplication* application = zafGetApplication())
                application->BroadcastMessage(ktfOtherViewActivated, 0, 0, false);
    } else if (mDocument) {
        mDocument->SetActiveFormView(nullptr);
    }
    return answer;
}

LRESULT ztfClassicFormView::OnOtherViewActivated(WPARAM wParam, LPARAM)
{
    // A non-zero wParam hides the field window in the active view as well; the broadcast from
    // OnActivateView sends 0 and spares it.
    if ((!IsActiveFormView() || wParam != 0) && mFormEditor && mFormEditor->IsFieldWindowShown()) {
        mFormEditor->ShowFieldWindow(false);
        TellEditorActive(1);
    }
    return 0;
}

// ---- zoom, drawing and data changes ----

zpError ztfClassicFormView::SetFitWidth(zpError& rError, uint16_t percent, bool redraw)
{
    if (rError.IsError())
        return rError;
    if (m_hWnd)
        SetRedraw(FALSE);
    // The base class is told not to redraw, because the field still has to be scrolled into view
    // and its window moved. One repaint at the end then shows the finished state. The field window
    // is updated after the scrolling, since scrolling changes its place.
    if (ztfTaxFormView::SetFitWidth(rError, percent, false).IsOK()) {
        if (mCurrentField != 0)
            EnsureFieldVisible(rError, mCurrentField, mCurrentIndex, mVisibleZone[0], mVisibleZone[1],
                               mVisibleZone[2], mVisibleZone[3], mCentre != 0);
        if (mFormEditor) {
            zpError ignored(kNoError);
            mFormEditor->UpdateFieldWindow(ignored);
        }
        if (m_hWnd) {
            SetRedraw(TRUE);
            if (redraw)
                RedrawWindow(nullptr, nullptr, kRepaintAll);
        }
    } else if (m_hWnd) {
        // A failure must switch drawing on again too, or the window would stay frozen.
        SetRedraw(TRUE);
    }
    return rError;
}

zpError ztfClassicFormView::SetFitPage(zpError& rError, bool redraw)
{
    if (rError.IsError())
        return rError;
    if (m_hWnd)
        SetRedraw(FALSE);
    ztfTaxFormView::SetFitPage(rError, redraw);
    if (mCurrentField != 0) {
        // Errors from placing the field stay local, so rError reports just whether the new zoom
        // itself worked.
        zpError ignored(kNoError);
        EnsureFieldVisible(ignored, mCurrentField, mCurrentIndex, mVisibleZone[0], mVisibleZone[1], mVisibleZone[2],
                           mVisibleZone[3], mCentre != 0);
    }
    if (mFormEditor) {
        zpError ignored(kNoError);
        mFormEditor->UpdateFieldWindow(ignored);
    }
    if (m_hWnd)
        SetRedraw(TRUE);
    return rError;
}

zpError ztfClassicFormView::Draw(zpError& rError, CDC* dc, const RECT& rect, bool refresh)
{
    if (ztfTaxFormView::Draw(rError, dc, rect, refresh).IsError())
        return rError;
    // The layers are painted from back to front: the form image, the current field's editor, then
    // the table frame. Editor and table errors are dropped, so the form counts as drawn once its
    // image is.
    if (mFormEditor)
        if (zweFieldEditor* editor = mFormEditor->GetCurrentFieldEditor()) {
            zpError ignored(kNoError);
            editor->Paint(ignored, dc);
        }
    // The form image knows nothing of a scrolling table's frame: the table
    // handler draws it again over what was just painted.
    if (auto* table = mFactory ? dynamic_cast<zweStandardDLTHandler*>(mFactory->GetDLTHandler()) : nullptr) {
        zpError ignored(kNoError);
        table->Paint(ignored, dc);
    }
    return rError;
}

LRESULT ztfClassicFormView::OnFormChanged(WPARAM, LPARAM lParam)
{
    auto* form = reinterpret_cast<zccForm*>(lParam);
    // A calculation step announces the changed form, or 0 when its queue is done. This view reacts
    // to its own form and answers 1, and ignores null and other forms.
    if (!form || form != GetForm())
        return 0;
    zpError ignored(kNoError);
    if (mFormEditor)
        mFormEditor->RefreshCurrentField(ignored);
    if (!m_hWnd)
        return 1;
    try {
        CClientDC dc(this);
        RECT fieldRect{};
        // The field window is cut out of the drawing area, so the repaint of the form does not run
        // over the editor the user is typing in.
        if (mFormEditor && mFormEditor->IsFieldWindowShown() && mFormEditor->GetFieldWindowRect(fieldRect)) {
            ScreenToClient(&fieldRect);
            dc.ExcludeClipRect(&fieldRect);
        }
        if (mFormEditor)
            if (zweFieldEditor* editor = mFormEditor->GetCurrentFieldEditor()) {
                ignored = kNoError;
                editor->Paint(ignored, &dc);
            }
        ignored = kNoError;
        Redraw(ignored, &dc);
    } catch (CResourceException* e) {
        // CClientDC throws when no device context is to be had. The drawing is then left out, and
        // the MFC exception object has to be freed by whoever catches it.
        e->Delete();
    }
    return 1;
}

// ---- other messages ----

void ztfClassicFormView::OnSize(UINT type, int cx, int cy)
{
    ztfTaxFormView::OnSize(type, cx, cy);
    // A minimized window reports a size of 0 by 0, for which the field window is not moved.
    if (cx >= 1 && cy >= 1 && mFormEditor) {
        zpError ignored(kNoError);
        mFormEditor->UpdateFieldWindow(ignored);
    }
}

LRESULT ztfClassicFormView::OnFieldKeyMessage(WPARAM wParam, LPARAM)
{
    return OnFieldKey(static_cast<UINT>(wParam)) ? 1 : 0;
}

LRESULT ztfClassicFormView::OnActivateEditorMessage(WPARAM wParam, LPARAM lParam)
{
    return ActivateEditor(wParam, lParam);
}

LRESULT ztfClassicFormView::OnGoToField(WPARAM wParam, LPARAM lParam)
{
    // The message carries the field in wParam and the row in lParam. It answers 0 when no editor
    // exists yet or the move is refused.
    if (!mFormEditor)
        return 0;
    zpError status(kNoError);
    SetCurrentField(status, static_cast<uint16_t>(wParam), static_cast<uint16_t>(lParam), true, 0);
    return status.IsOK() ? 1 : 0;
}

LRESULT ztfClassicFormView::OnUpdateFrameTitle(WPARAM, LPARAM)
{
    // CheckTitleField reaches the views through this message, and each one sets the title of its
    // own parent window.
    if (CWnd* parent = GetParent()) {
        zpString title;
        parent->SetWindowText(GetTitle(title).GetText());
    }
    return 0;
}

LRESULT ztfClassicFormView::OnCommitEdit(WPARAM, LPARAM)
{
    // Passes 0 where the keyboard's Commit passes 1. The answer is 1 in each case and does not
    // tell whether the text was accepted.
    if (mFormEditor)
        mFormEditor->CommitField(0);
    return 1;
}
