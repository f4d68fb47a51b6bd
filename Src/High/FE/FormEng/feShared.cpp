// The shared-forms check: the template walk and the check tests install.

#include "Src/High/FE/FormEng/feShared.h"

#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Form flags 0x10 and 0x20: change kinds 1 and 2, kept in the shared-data file.
bool WalkTemplates(const zctFormSetList* templates)
{
    if (templates == nullptr)
        return false;
    for (const zctFormSet* formSet : templates->GetFormSets()) {
        if (formSet == nullptr)
            continue;
        for (const zctForm* form : formSet->GetFormList())
            if (form != nullptr && (form->GetFlags() & 0x30) != 0)
                return true;
    }
    return false;
}

zfeSharedFormsCheck gSharedFormsCheck = nullptr;

} // namespace

bool zfeHasSharedForms(const zctFormSetList* templates)
{
    return gSharedFormsCheck != nullptr ? gSharedFormsCheck(templates) : WalkTemplates(templates);
}

zfeSharedFormsCheck zfeSetSharedFormsCheck(zfeSharedFormsCheck check)
{
    zfeSharedFormsCheck previous = gSharedFormsCheck;
    gSharedFormsCheck = check;
    return previous;
}
