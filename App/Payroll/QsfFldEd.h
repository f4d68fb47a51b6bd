// zQsfFormEditor, zQsfStandardFormEditorFactory, zQsfNonEditableFieldEditor:
// in-place editing in the payroll form views.
//
// The framework's form editor and editor factory with the payroll wording of
// the Override menu item, and the factory's own editor for the fields the
// user cannot type in.
#pragma once

#include <cstdint>

#include "Src/High/SS/EditWnd/weNonEd.h"
#include "Src/Win/TF/BrevmarkLib/qyFormControl.h"

// The Override item's texts.
inline constexpr uint16_t kQsfOverrideText = 30021;
inline constexpr uint16_t kQsfCancelOverrideText = 30022;

class zQsfFormEditor : public zweFormEditor {
public:
    zQsfFormEditor(zweFormEditorFactory* factory, zFormWindowImage* image) : zweFormEditor(factory, image) {}
    ~zQsfFormEditor() override;

    // "Override" and enabled over a calculated field, "Cancel Override" and
    // enabled over an overridden one, otherwise "Override" and disabled.
    void OnUpdateOverride(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()
};

// The payroll window's editor of a field the user cannot type in; its
// window is the framework's.
class zQsfNonEditableFieldEditor : public zweNonEditableFieldEditor {
public:
    zQsfNonEditableFieldEditor(zweFormEditor* formEditor, uint16_t editorNumber)
        : zweNonEditableFieldEditor(formEditor, editorNumber)
    {
    }
    ~zQsfNonEditableFieldEditor() override;
};

class zQsfStandardFormEditorFactory : public zqyFormEditorFactory {
public:
    explicit zQsfStandardFormEditorFactory(ztfClassicFormView* view) : zqyFormEditorFactory(view) {}
    ~zQsfStandardFormEditorFactory() override;

    // A payroll non-editable editor with the framework's window and buttons;
    // 3 without memory, else the window creation's error.
    zpError CreateNonEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd) override;
};
