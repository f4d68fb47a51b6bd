#include "Src/High/SS/EditWnd/weFrmEd.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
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
    if (form == nullptr || !mPlain || form->LockFields().IsError())
        return false;
    // The cursor never rests on a field of the second group.
    const bool refused = field > form->GetFieldCount() || form->IsSecondGroupField(field);
    form->UnlockFields();
    if (refused)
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
    if (form == nullptr || field == 0 || form->LockFields().IsError())
        return true;
    const bool skipped = field > form->GetFieldCount() || form->IsSecondGroupField(field);
    form->UnlockFields();
    return skipped;
}

std::vector<zweFormEditor::Position> zweFormEditor::TabOrder() const
{
    std::vector<Position> order;
    zctForm* form = Template();
    if (form == nullptr || form->LockFields().IsError())
        return order;
    const uint16_t count = form->GetFieldCount();
    for (uint16_t field = 1; field <= count && field != 0; ++field) {
        if (form->IsSecondGroupField(field))
            continue;
        const uint16_t tableIndex = form->GetTableIndexOfField(field);
        zctTable* table = tableIndex != 0 ? form->GetTable(tableIndex) : nullptr;
        if (table == nullptr) {
            order.push_back({field, 0});
            continue;
        }
        if (field != table->GetFirstField())
            continue;
        for (uint16_t row = 1; row <= table->GetRowCount(); ++row)
            for (uint16_t cell = table->GetFirstField(); cell <= table->GetLastField() && cell != 0; ++cell)
                if (!form->IsSecondGroupField(cell))
                    order.push_back({cell, row});
    }
    form->UnlockFields();
    return order;
}

bool zweFormEditor::Step(uint16_t fromField, uint16_t fromIndex, bool backwards, bool wrap, Position& to,
                         bool& wrapped) const
{
    wrapped = false;
    const std::vector<Position> order = TabOrder();
    if (order.empty())
        return false;
    const size_t count = order.size();
    size_t at = count;
    for (size_t i = 0; i < count; ++i)
        if (order[i].field == fromField && order[i].index == fromIndex)
            at = i;
    if (at == count) {
        // From no field (or one the cursor does not rest on): the first or last.
        to = backwards ? order.back() : order.front();
        return true;
    }
    if (backwards ? at == 0 : at + 1 == count) {
        if (!wrap)
            return false;
        wrapped = true;
        to = backwards ? order.back() : order.front();
        return true;
    }
    to = order[backwards ? at - 1 : at + 1];
    return true;
}

zpError zweFormEditor::FindFirstField(zpError& rError, uint16_t& field, uint16_t& index, bool& found, bool backwards,
                                      uint32_t)
{
    found = false;
    if (rError.IsError())
        return rError;
    Position to{0, 0};
    bool wrapped = false;
    found = Step(0, 0, backwards, false, to, wrapped);
    field = to.field;
    index = to.index;
    if (!found)
        rError = Coded(kweErrNoFieldFound, __LINE__, "the form has no field to rest on");
    return rError;
}

zpError zweFormEditor::FindNextField(zpError& rError, uint16_t fromField, uint16_t fromIndex, uint16_t& field,
                                     uint16_t& index, bool& found, bool& wrapped, bool backwards, bool errorsOnly)
{
    found = wrapped = false;
    if (rError.IsError())
        return rError;
    Position to{0, 0};
    // This editor knows of no field errors.
    found = !errorsOnly && Step(fromField, fromIndex, backwards, true, to, wrapped);
    field = to.field;
    index = to.index;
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
    Position to{fromField, fromIndex};
    bool wrapped = false;
    found = Step(fromField, fromIndex, direction == 0 || direction == 2, false, to, wrapped);
    field = found ? to.field : fromField;
    index = found ? to.index : fromIndex;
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
