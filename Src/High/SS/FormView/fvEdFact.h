// zweFormEditorFactory: the base of the factories that make a form view's editors.
//
// A classic form view owns one factory; the form editor asks it for the
// field editors of each kind, the line-table handler and the double-click
// rules, and for the context menu of a field editor. The standard factory
// and the form control's factory supply the operations.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class CWnd;
class zccForm;
class zedTable;
class ztfClassicFormView;
class ztfFieldDblClkRules;
class zweDLTHandler;
class zweFieldEditor;
class zweFormEditor;

class zweFormEditorFactory {
public:
    explicit zweFormEditorFactory(ztfClassicFormView* view) : mView(view) {}
    virtual ~zweFormEditorFactory() = default;
    zweFormEditorFactory(const zweFormEditorFactory&) = delete;
    zweFormEditorFactory& operator=(const zweFormEditorFactory&) = delete;

    virtual zpError CreateEditor(zpError& rError, uint32_t kind, zweFormEditor* editor, CWnd* formWnd) = 0;
    virtual zpError CreateDLTHandler(zpError& rError, zweFormEditor* editor, CWnd* formWnd) = 0;
    virtual zpError CreateDblClkRules(zpError& rError, zccForm* form) = 0;
    virtual zweFieldEditor* GetEditor(uint32_t kind) = 0;
    virtual zweDLTHandler* GetDLTHandler() = 0;
    virtual ztfFieldDblClkRules* GetDblClkRules() = 0;
    // The menu resource of the editor's context menu (the editor may be null).
    virtual uint32_t GetContextMenuId(zweFieldEditor* editor) = 0;
    // Told when the form editor's table model takes another table.
    virtual void OnTableChanged(zedTable*) {}

    ztfClassicFormView* GetView() const noexcept { return mView; }

private:
    ztfClassicFormView* mView;
};
