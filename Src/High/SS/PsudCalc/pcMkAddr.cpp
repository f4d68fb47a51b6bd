// Pseudo-calc form lookups and data checks.
#include "Src/High/SS/PsudCalc/pcMkAddr.h"

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

bool zpcIsMultiCopyForm(const zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return false;
    const uint16_t kind = formTemplate->GetCopyType();
    return kind == zccForm::kTypeMulti || (kind == zccForm::kTypeAssociated && formTemplate->GetMaxCopies() != 1);
}

bool zpcIsFormTreeEmpty(zpError& rError, zccForm* form, uint16_t mode)
{
    if (rError.IsError() || form == nullptr)
        return false;
    if (form->HasData(rError, mode == 1) || rError.IsError())
        return false;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (child != nullptr && !zpcIsFormTreeEmpty(rError, child, mode))
            return false;
    }
    return rError.IsOK();
}
