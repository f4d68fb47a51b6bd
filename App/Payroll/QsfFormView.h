// zQsfFormView and zQsfFormControl: the payroll form pane of the dialog view.
//
// The control shows each form in a payroll form view over a tax-form image
// with the payroll painter, and gives the view its field-selection and
// next-error commands. The view edits its fields in place with the payroll
// form editor and editor factory.
#pragma once

#include <cstdint>

#include "Src/Win/TF/BrevmarkLib/qyFormControl.h"

class zQsfFormView : public zqyFormView {
public:
    zQsfFormView(zpError& rError, ztfDocument* document, zccForm* form, uint32_t formMenuId, ztfTaxFormImage* image)
        : zqyFormView(rError, document, form, formMenuId, image)
    {
    }
    ~zQsfFormView() override;

    zweFormEditorFactory* CreateEditorFactory() override;
    zweFormEditor* CreateFormEditor() override;
    // The first field after the current one that can be edited.
    zpError FindOpeningField(zpError& rError, uint16_t& field, uint16_t& index) override;
    // Commits the current field's pending input without reporting entry errors.
    virtual void EndEditing();
};

class zQsfFormControl : public zqyFormControl {
public:
    zQsfFormControl(uint32_t formMenuId, uint32_t fieldMenuId, uint32_t tableMenuId)
        : zqyFormControl(formMenuId, fieldMenuId, tableMenuId)
    {
    }
    ~zQsfFormControl() override;

    // Null on any failure (the error says why); 3 from "QsfFormView" without memory.
    ztfClassicFormView* CreateFormView(zpError& rError, ztfDocument* document, zccForm* form) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
