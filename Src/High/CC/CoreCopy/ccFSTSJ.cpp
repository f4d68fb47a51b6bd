// zccGetFormSetTSJSetting: whether a form set splits amounts by taxpayer, spouse and joint.

#include "Src/High/CC/CoreCopy/ccFSTSJ.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

// Looks up the field named by the template's attribute on the first form found with the named form
// ID, and answers 1 only if that form is copy 0 and a copy of the field's value can be made.
uint16_t zccGetFormSetTSJSetting(zpError& rError, zccFormSet* formSet)
{
    zctFormSet* formSetTemplate = formSet != nullptr && rError.IsOK() ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return 0;
    zctAttTSJStatus status(formSetTemplate);
    zpError loaded = status.Load();
    if (loaded.IsError()) {
        // Code 202 is treated as an absent attribute, a plain 0 without an error.
        if (loaded.GetCode() != 202)
            rError = loaded;
        return 0;
    }
    zctFormID formID("        "), fieldID("        ");
    status.GetAddress(formID, fieldID);
    status.Unload();
    auto* form = dynamic_cast<zccForm*>(formSet->FindFormByFormID(formID));
    if (form == nullptr || form->GetCopyNumber() != 0)
        return 0;
    zpError read(0);
    form->LockValues(read);
    if (read.IsError())
        return 0;
    // Read errors stay in the local variable, and the lock is released before the result is
    // judged.
    std::unique_ptr<zccValue> copy(form->CreateValueCopyByID(read, fieldID, 0, false));
    form->UnlockValues();
    return read.IsOK() && copy ? 1 : 0;
}
