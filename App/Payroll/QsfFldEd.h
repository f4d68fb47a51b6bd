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
// The tip of a field that cannot be overridden either.
inline constexpr uint16_t kQsfCannotEditTip = 30020;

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

// The payroll window of a field the user cannot type in: a click or a typed
// character says why (overriding or not editable at all) in the field's tip.
class zQsfNonEditableFieldWnd : public zweNonEditableFieldWnd {
public:
    using zweNonEditableFieldWnd::zweNonEditableFieldWnd;
    ~zQsfNonEditableFieldWnd() override;

    // 10612 while Override is enabled in the application, else 30020.
    static uint16_t TipText();

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};

// The payroll window's editor of a field the user cannot type in; the
// factory gives it the framework's window.
class zQsfNonEditableFieldEditor : public zweNonEditableFieldEditor {
public:
    zQsfNonEditableFieldEditor(zweFormEditor* formEditor, uint16_t editorNumber)
        : zweNonEditableFieldEditor(formEditor, editorNumber)
    {
    }
    ~zQsfNonEditableFieldEditor() override;

    // The framework's window and buttons, but the window is the payroll one;
    // 4 when any of them exists already.
    zpError CreatePayrollWnd(zpError& rError, CWnd* parent);
    zweNonEditableFieldWnd* NewWndObject() override;

private:
    bool mPayrollWnd = false;
};

class zQsfStandardFormEditorFactory : public zqyFormEditorFactory {
public:
    explicit zQsfStandardFormEditorFactory(ztfClassicFormView* view) : zqyFormEditorFactory(view) {}
    ~zQsfStandardFormEditorFactory() override;

    // A payroll non-editable editor with the framework's window and buttons;
    // 3 without memory, else the window creation's error.
    zpError CreateNonEditableEditor(zpError& rError, zweFormEditor* editor, CWnd* formWnd) override;
};
