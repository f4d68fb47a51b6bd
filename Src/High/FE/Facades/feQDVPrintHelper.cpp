#include "Src/High/FE/Facades/feQDVPrintHelper.h"

#include <cctype>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

zccFormSet* zfeQDVPrintHelper::FindOrLoadFormSet(zccEntity* entity, const std::string& formSetId)
{
    if (entity == nullptr || formSetId.empty())
        return nullptr;
    std::string upper = formSetId;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    zpString id;
    id.Assign(upper);
    auto* formSet = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id));
    if (formSet == nullptr) {
        zctFormSetList* templates = entity->GetFormSetTemplateList();
        zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(upper.c_str()) : nullptr;
        if (formSetTemplate == nullptr)
            return nullptr;
        zpError error(0);
        auto* made = new zccValueFormSet(error, entity, formSetTemplate);
        // A half-made form set stays the entity's, which owns it.
        if (error.IsError())
            return nullptr;
        formSet = made;
    }
    entity->SetCurrentFormSet(formSet);
    return formSet;
}

void RemoveReferencingFormSetAliases(zccEntity* entity)
{
    if (entity == nullptr)
        return;
    std::vector<zccFormSetBase*> aliases;
    const zpMoveableArrayList& list = entity->GetFormSetList();
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* alias = zccFormSetAlias::DynamicCast(list.GetAt(i));
        if (alias != nullptr && alias->GetFormSetTemplate() != nullptr &&
            alias->GetFormSetTemplate()->HasReferencedFormSet())
            aliases.push_back(alias);
    }
    for (zccFormSetBase* alias : aliases)
        entity->RemoveFormSet(alias);
}
