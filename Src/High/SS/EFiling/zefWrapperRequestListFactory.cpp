#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "zefWrapperRequestListFactory";

zccFormSetBase* zefWrapperRequestListFactory::FindOrLoadFormSet(zpError& rError, zccEntity* entity,
                                                               const zpString& name)
{
    if (entity == nullptr)
        return nullptr;
    if (zccFormSetBase* loaded = entity->FindFormSetByID(name))
        return loaded;
    zccFormSetInfoList directory;
    entity->ReadFormSetInfoList(rError, directory);
    if (rError.IsError())
        return nullptr;
    zccFormSetInfo* entry = directory.FindByName(name);
    if (entry == nullptr)
        return nullptr;
    zccFormSetBase* formSet = entity->LoadFormSets(rError, entry, nullptr, 1, 1, 0);
    return rError.IsError() ? nullptr : formSet;
}

zpError zefWrapperRequestListFactory::GetOVTClassIDText(zpError& rError, zccEntity* entity, const zpString& name,
                                                        zpString& out)
{
    rError = zpError(0);
    out.Clear();
    try {
        zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
        zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(name.GetText()) : nullptr;
        if (formSetTemplate == nullptr)
            return rError;
        zefAttOVTClassIDFieldAddr address(formSetTemplate);
        zctAttLockGuard lock(address);
        zctFormID form("        "), field("        ");
        address.GetAddress(form, field);
        if (form.IsBlank() || field.IsBlank())
            return rError;
        auto* formSet = dynamic_cast<zccFormSet*>(FindOrLoadFormSet(rError, entity, name));
        if (formSet == nullptr) {
            rError = zpError(0);
            return rError;
        }
        zccValueLoader loader(formSet);
        loader.GetFieldText(rError, form, field, 0, out);
    } catch (const zpExceptionBase& e) {
        rError = e;
    }
    return rError;
}

zpError zefWrapperRequestListFactory::SetEFileConversionList(zpError& rError, zccEntity* entity,
                                                             const zpString& name, uint16_t clearFirst)
{
    rError = zpError(0);
    try {
        zefEntityConversionList* list = zefEntityConversionList::GetForEntity(rError, entity);
        if (rError.IsError())
            return rError;
        if (list == nullptr)
            return rError = zpCodedError(kErrNoConversionList, kThisFile, __LINE__, "the return has no conversion list");
        if (clearFirst)
            list->Clear();
        list->Add(rError, std::string(name.GetText(), name.GetLength()));
    } catch (const zpExceptionBase& e) {
        rError = e;
    }
    return rError;
}
