/*
 * Gives calculated and other non-editable fields their payroll behaviour. The form editor words
 * and enables the override command from the current field's state, and the field window picks its
 * tip by whether that command is enabled. Clicking or typing in such a field explains why it
 * cannot be changed, except that typing in an itemized field posts a command instead.
 */
#include "App/Payroll/QsfFldEd.h"

#include <cctype>
#include <new>

#include "App/Payroll/QsfApp.h"

BEGIN_MESSAGE_MAP(zQsfFormEditor, zweFormEditor)
ON_UPDATE_COMMAND_UI(kweOverrideCommand, OnUpdateOverride)
END_MESSAGE_MAP()

zQsfFormEditor::~zQsfFormEditor() = default;

// A calculated field offers the override, and an overridden one offers to cancel it. With no
// current field, or one in neither state, the override text stays but is disabled.
void zQsfFormEditor::OnUpdateOverride(CCmdUI* ui)
{
    zweFieldEditor* current = GetCurrentFieldEditor();
    uint16_t text = kQsfOverrideText;
    bool enabled = false;
    if (current != nullptr && current->IsCalculated()) {
        enabled = true;
    } else if (current != nullptr && current->IsOverridden()) {
        text = kQsfCancelOverrideText;
        enabled = true;
    }
    ui->SetText(zQsfLoadString(text).GetText());
    ui->Enable(enabled ? TRUE : FALSE);
}

BEGIN_MESSAGE_MAP(zQsfNonEditableFieldWnd, zweNonEditableFieldWnd)
ON_WM_LBUTTONDOWN()
ON_WM_CHAR()
END_MESSAGE_MAP()

zQsfNonEditableFieldWnd::~zQsfNonEditableFieldWnd() = default;

uint16_t zQsfNonEditableFieldWnd::TipText()
{
    return zafIsCommandEnabled(kweOverrideCommand) ? kQsfIdsCalculatedTip : kQsfCannotEditTip;
}

void zQsfNonEditableFieldWnd::OnLButtonDown(UINT flags, CPoint point)
{
    zQsfEnsureResources();
    ShowFieldTip(TipText(), nullptr);
    zweNonEditableFieldWnd::OnLButtonDown(flags, point);
}

void zQsfNonEditableFieldWnd::OnChar(UINT ch, UINT, UINT)
{
    // Control characters such as Enter (13) bring up no tip. The mask and cast keep the value in
    // the range isprint accepts.
    if (!std::isprint(static_cast<unsigned char>(ch & 0xFF)))
        return;
    zweNonEditableFieldEditor* editor = GetNonEditableEditor();
    zfvFieldEditControl* control = editor != nullptr ? editor->GetEditControl() : nullptr;
    if (control != nullptr && control->IsItemized()) {
        if (zafApplication* app = zafGetApplication())
            app->PostCommand(kweItemizeTypedCommand, 0, 0);
        return;
    }
    zQsfEnsureResources();
    ShowFieldTip(TipText(), nullptr);
}

zQsfNonEditableFieldEditor::~zQsfNonEditableFieldEditor() = default;

zpError zQsfNonEditableFieldEditor::CreatePayrollWnd(zpError& rError, CWnd* parent)
{
    // The flag is raised only around CreateWnd, so that NewWndObject supplies the payroll window
    // class during this call and the framework's own at other times.
    mPayrollWnd = true;
    CreateWnd(rError, parent, nullptr);
    mPayrollWnd = false;
    return rError;
}

zweNonEditableFieldWnd* zQsfNonEditableFieldEditor::NewWndObject()
{
    if (!mPayrollWnd)
        return zweNonEditableFieldEditor::NewWndObject();
    return new (std::nothrow) zQsfNonEditableFieldWnd(this);
}

zQsfStandardFormEditorFactory::~zQsfStandardFormEditorFactory() = default;

zpError zQsfStandardFormEditorFactory::CreateNonEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    if (rError.IsError())
        return rError;
    auto* made = new (std::nothrow) zQsfNonEditableFieldEditor(editor, 0);
    // Keep is handed the pointer even when the allocation gave null, and its error result ends the
    // function before made is used.
    if (Keep(rError, kweNonEditableKind, made).IsError())
        return rError;
    // No document of its own: the allocation button asks the current one.
    return made->CreateWnd(rError, formWnd, nullptr);
}
