// zqyFormControl, zqyFormView and zqyFormEditorFactory: the form pane a
// dialog view embeds.
//
// The control is a form viewer that carries three context menus chosen by
// its owner: one for a right click on the form, one for a field editor and
// one for a field editor on a table form. Its views hand the document their
// activity at once, and their editor factory asks the enclosing control
// which menu a field opens.
#pragma once

#include <cstdint>

#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"

class zqyFormControl : public ztfFormViewer {
public:
    zqyFormControl(uint32_t formMenuId, uint32_t fieldMenuId, uint32_t tableMenuId);
    ~zqyFormControl() override;

    // 3 with this file and line when the view or a command target cannot be
    // made; the view is answered as far as it was built.
    ztfClassicFormView* CreateFormView(zpError& rError, ztfDocument* document, zccForm* form) override;

    uint32_t GetFormMenuId() const noexcept { return mFormMenuId; }
    uint32_t GetFieldMenuId() const noexcept { return mFieldMenuId; }
    uint32_t GetTableMenuId() const noexcept { return mTableMenuId; }

private:
    uint32_t mFormMenuId;
    uint32_t mFieldMenuId;
    uint32_t mTableMenuId;
};

class zqyFormView : public ztfClassicFormView {
public:
    zqyFormView(zpError& rError, ztfDocument* document, zccForm* form, uint32_t formMenuId,
                ztfTaxFormImage* image = nullptr);
    ~zqyFormView() override;

    zweFormEditorFactory* CreateEditorFactory() override;
};

class zqyFormEditorFactory : public zweStandardFormEditorFactory {
public:
    explicit zqyFormEditorFactory(ztfClassicFormView* view) : zweStandardFormEditorFactory(view) {}
    ~zqyFormEditorFactory() override;

    // The control's menus (the standard ones outside a control): the table
    // menu for an editor on a field of a form of type word 8, else the field menu.
    uint32_t GetContextMenuId(zweFieldEditor* editor) override;
};
