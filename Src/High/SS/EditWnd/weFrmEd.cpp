#include "Src/High/SS/EditWnd/weFrmEd.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"

static const char kThisFile[] = "weFrmEd";

namespace {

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
}

zweFieldEditor::~zweFieldEditor() = default;

zpError zweFieldEditor::SetField(zpError& rError, zedTable*, uint16_t, uint16_t)
{
    if (rError.IsOK())
        rError = Coded(kweErrNoField, __LINE__, "this editor takes no field");
    return rError;
}

void zweFieldEditor::OnActivate(uint16_t active, uint16_t) { mLastActivation = active; }

uint16_t zweFieldEditor::IsTableForm()
{
    zccForm* form = GetForm();
    return form != nullptr && form->GetFormType() == 8 ? 1 : 0;
}

zccForm* zweFieldEditor::GetForm() const
{
    return mFormEditor != nullptr && mFormEditor->GetImage() != nullptr ? mFormEditor->GetImage()->GetForm() : nullptr;
}

namespace {

// The field editor of a field without an editor of its own kind yet: it only
// remembers where it is.
class PlainFieldEditor : public zweFieldEditor {
public:
    using zweFieldEditor::zweFieldEditor;
    zpError SetField(zpError& rError, zedTable*, uint16_t field, uint16_t index) override
    {
        if (rError.IsOK())
            Place(field, index);
        return rError;
    }
};

} // namespace

// ---- zweFormEditor ----

zweFormEditor::zweFormEditor(zweFormEditorFactory* factory, zFormWindowImage* image)
    : zafCommandTarget("zweFormEditor"), mFactory(factory), mImage(image)
{
}

zweFormEditor::~zweFormEditor() = default;

zpError zweFormEditor::Attach(zpError& rError, ztfClassicFormView* view)
{
    if (rError.IsError())
        return rError;
    mView = view;
    if (!mPlain) {
        mPlain.reset(new (std::nothrow) PlainFieldEditor(this));
        if (!mPlain)
            rError = Coded(3, __LINE__, "no memory for the field editor");
    }
    return rError;
}

void zweFormEditor::Activate(bool active, uint32_t)
{
    if (!active && mActive)
        CommitField(0);
    mActive = active;
}

bool zweFormEditor::CommitField(uint32_t) { return true; }

zpError zweFormEditor::SetOption(zpError& rError, uint32_t option)
{
    mOption = option;
    return rError;
}

bool zweFormEditor::SelectField(zpError& rError, uint16_t field, uint16_t index, uint32_t, uint32_t)
{
    if (rError.IsError())
        return false;
    if (field == 0) {
        mCurrent = nullptr;
        return true;
    }
    zctForm* form = Template();
    if (form == nullptr || field > form->GetFieldCount() || !mPlain)
        return false;
    mPlain->SetField(rError, nullptr, field, index);
    if (rError.IsError())
        return false;
    mCurrent = mPlain.get();
    if (zccForm* shown = mImage->GetForm())
        shown->SetCurrentField(field, index);
    return true;
}

zweFieldEditor* zweFormEditor::GetCurrentFieldEditor() { return mCurrent; }

void zweFormEditor::GetCurrentPosition(uint16_t& field, uint16_t& index)
{
    field = index = 0;
    if (mCurrent != nullptr)
        mCurrent->GetFieldAddress(field, index);
}

zedTable* zweFormEditor::GetCurrentTable() { return mCurrent != nullptr ? mCurrent->GetTable() : nullptr; }

bool zweFormEditor::GetFieldWindowRect(RECT& rect)
{
    CWnd* window = GetFieldWindow();
    if (window == nullptr || window->m_hWnd == nullptr)
        return false;
    window->GetWindowRect(&rect);
    return true;
}

zpError zweFormEditor::ShowContextMenu(zpError& rError, int, int) { return rError; }

zctForm* zweFormEditor::Template() const
{
    zccForm* form = mImage != nullptr ? mImage->GetForm() : nullptr;
    return form != nullptr ? form->GetFormTemplate() : nullptr;
}

bool zweFormEditor::IsSkippedField(uint16_t field, uint16_t)
{
    zctForm* form = Template();
    return form == nullptr || field == 0 || field > form->GetFieldCount() || form->IsSecondGroupField(field);
}

uint16_t zweFormEditor::Step(uint16_t from, bool backwards, bool wrap, bool& wrapped) const
{
    wrapped = false;
    zctForm* form = Template();
    const uint16_t count = form != nullptr ? form->GetFieldCount() : 0;
    if (count == 0)
        return 0;
    uint32_t at = from;
    for (uint32_t steps = 0; steps <= count; ++steps) {
        if (backwards)
            at = at <= 1 ? (wrap ? (wrapped = from != 0, count) : 0) : at - 1;
        else
            at = at >= count ? (wrap ? (wrapped = from != 0, 1) : 0) : at + 1;
        if (at == 0)
            return 0;
        if (!form->IsSecondGroupField(static_cast<uint16_t>(at)))
            return static_cast<uint16_t>(at);
    }
    return 0;
}

zpError zweFormEditor::FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool& found, bool backwards,
                                      uint32_t)
{
    found = false;
    if (rError.IsError())
        return rError;
    bool wrapped = false;
    field = Step(0, backwards, false, wrapped);
    index = 0;
    found = field != 0;
    if (!found)
        rError = Coded(kweErrNoFieldFound, __LINE__, "the form has no field to rest on");
    return rError;
}

zpError zweFormEditor::FindNextField(zpError& rError, uint16_t fromField, uint16_t, uint16_t& field, uint16_t& index,
                                     bool& found, bool& wrapped, bool backwards, bool errorsOnly)
{
    found = wrapped = false;
    if (rError.IsError())
        return rError;
    // This editor knows of no field errors.
    field = errorsOnly ? 0 : Step(fromField, backwards, true, wrapped);
    index = 0;
    found = field != 0;
    if (!found)
        rError = Coded(kweErrNoFieldFound, __LINE__, "no next field");
    return rError;
}

zpError zweFormEditor::FindAdjacentField(zpError& rError, uint16_t direction, uint16_t fromField, uint16_t fromIndex,
                                         uint16_t& field, uint16_t& index, bool& found)
{
    found = false;
    if (rError.IsError())
        return rError;
    if (mCurrent == nullptr)
        return rError = Coded(kweErrNoField, __LINE__, "no current field editor");
    bool wrapped = false;
    const uint16_t next = Step(fromField, direction == 0 || direction == 2, false, wrapped);
    found = next != 0;
    field = found ? next : fromField;
    index = found ? 0 : fromIndex;
    return rError;
}

zpError zweFormEditor::FindHomeEndField(zpError& rError, uint16_t& field, uint16_t& index, bool toEnd)
{
    bool found = false;
    return FindFirstField(rError, field, index, found, toEnd, 0);
}

// ---- zweStandardFormEditorFactory ----

zweStandardFormEditorFactory::~zweStandardFormEditorFactory()
{
    for (zweFieldEditor*& editor : mEditors) {
        delete editor;
        editor = nullptr;
    }
}

zpError zweStandardFormEditorFactory::CreateEditor(zpError& rError, uint32_t, zweFormEditor*, CWnd*) { return rError; }

zweFieldEditor* zweStandardFormEditorFactory::GetEditor(uint32_t kind)
{
    return kind >= 1 && kind <= 8 ? mEditors[kind - 1] : nullptr;
}

uint32_t zweStandardFormEditorFactory::GetContextMenuId(zweFieldEditor* editor)
{
    if (editor != nullptr && editor->GetTable() != nullptr && editor->IsTableForm())
        return kweTableContextMenu;
    return kweFieldContextMenu;
}
