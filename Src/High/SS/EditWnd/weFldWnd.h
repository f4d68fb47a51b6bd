// zweEditableFieldWnd: the field window of the editable field editor.
//
// It supplies the edit control of its field editor to the editable window
// classes; the editor keeps the control and outlives the window. This is as
// much as the windows need of it: the editor's own keys, fonts and placing
// belong to the editor.
#pragma once

#include "Src/High/SS/EditWnd/weEdWnd.h"

class zweEditableFieldWnd : public zweEditableWnd {
public:
    // The control is not owned.
    explicit zweEditableFieldWnd(zedFieldEditControl* control) : mControl(control) {}
    ~zweEditableFieldWnd() override;

    zedFieldEditControl* GetFieldEditControl() override { return mControl; }

private:
    zedFieldEditControl* mControl;
};
