#include "App/Payroll/QsfFldEd.h"

#include <new>

#include "App/Payroll/QsfApp.h"

BEGIN_MESSAGE_MAP(zQsfFormEditor, zweFormEditor)
ON_UPDATE_COMMAND_UI(kweOverrideCommand, OnUpdateOverride)
END_MESSAGE_MAP()

zQsfFormEditor::~zQsfFormEditor() = default;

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

zQsfNonEditableFieldEditor::~zQsfNonEditableFieldEditor() = default;

zQsfStandardFormEditorFactory::~zQsfStandardFormEditorFactory() = default;

zpError zQsfStandardFormEditorFactory::CreateNonEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd)
{
    if (rError.IsError())
        return rError;
    auto* made = new (std::nothrow) zQsfNonEditableFieldEditor(editor, 0);
    if (Keep(rError, kweNonEditableKind, made).IsError())
        return rError;
    // No document of its own: the allocation button asks the current one.
    return made->CreateWnd(rError, formWnd, nullptr);
}
