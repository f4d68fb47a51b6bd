#include "App/Payroll/QsfFldEd.h"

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

zQsfStandardFormEditorFactory::~zQsfStandardFormEditorFactory() = default;
