// The whole of zfvEditorAttributes and the field adapters the editing layer asks.

#include "Src/High/SS/FormView/fvEdAttr.h"

#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Connects the editing layer's field models to the form view. GetFieldRect goes from the bound
// field through its form model to the window image for the field's place. The adapters' change
// operations let the base class do the work first and call AfterChange only if that succeeded;
// otherwise the base's error is returned unchanged.
static const char kThisFile[] = "fvEdAttr";

zfvEditorAttributes::~zfvEditorAttributes() = default;

zpError zfvEditorAttributes::GetFieldRect(zpError& rError, RECT& rect)
{
    // Cleared before any check, so the caller gets an empty rectangle on failure.
    rect = RECT{};
    if (rError.IsError())
        return rError;
    // Both casts must succeed: a field under another kind of form model, or an image that is no
    // window image, ends in error 10250.
    auto* form = dynamic_cast<zfvForm*>(mField.GetFormModel());
    auto* image = form ? dynamic_cast<zFormWindowImage*>(form->GetImage()) : nullptr;
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, __LINE__, false);
    uint16_t field = 0, row = 0;
    mField.GetFieldPosition(field, row);
    int16_t left = 0, top = 0, width = 0, height = 0;
    if (image->GetFieldWindowRect(rError, field, row, left, top, width, height).IsOK())
        rect = RECT{left, top, left + width, top + height};
    return rError;
}

zfvCheckBoxGroup::~zfvCheckBoxGroup() = default;

zfvFieldEditControl::~zfvFieldEditControl() = default;

zpError zfvFieldEditControl::CommitText(const zpString& text, uint16_t& status)
{
    zpError error = zedFieldEditControl::CommitText(text, status);
    return error.IsOK() ? mAttributes.AfterChange(error) : error;
}

zfvFieldCheckBox::~zfvFieldCheckBox() = default;

zpError zfvFieldCheckBox::LoadState(zedCheckBoxGroup* group, uint16_t field, uint16_t row, uint16_t& checked)
{
    zpError error = zedFieldCheckBox::LoadState(group, field, row, checked);
    return error.IsOK() ? mAttributes.AfterChange(error) : error;
}

zfvDynamicLinkField::~zfvDynamicLinkField() = default;

zpError zfvDynamicLinkField::SetLink(zccForm* link)
{
    zpError error = zedDynamicLinkField::SetLink(link);
    return error.IsOK() ? mAttributes.AfterChange(error) : error;
}

zfvSkarvel::~zfvSkarvel() = default;
