#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pErrMake.h"

#include <new>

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

namespace {

void ThrowIf(const zpError& e)
{
    if (e.IsError())
        e.Throw();
}

} // namespace

zefAttOVTRegistration::zefAttOVTRegistration(zccFormSet* formSet)
    : zctAttFixFieldAddressListT<4291>(formSet->GetFormSetTemplate()), mFormSet(formSet)
{
    ThrowIf(Load());
}

zefAttOVTRegistration::~zefAttOVTRegistration() { Unload(); }

void zefAttOVTRegistration::ReadText(uint16_t index, zpString& out) const
{
    zctFormID form, field;
    ThrowIf(GetAt(index, form, field));
    out.Clear();
    zpError e(0);
    zccValueLoader loader(mFormSet);
    loader.GetFieldText(e, form, field, 0, out);
    ThrowIf(e);
}

zAttEFBundleOrderTable::zAttEFBundleOrderTable(zccFormSet* formSet)
    : zctAttFixFieldAddressListT<4295>(formSet->GetFormSetTemplate()), mFormSet(formSet)
{
    ThrowIf(Load());
}

zAttEFBundleOrderTable::~zAttEFBundleOrderTable() { Unload(); }

bool zAttEFBundleOrderTable::ReadColumn(uint16_t index, std::vector<zpString>& out) const
{
    zctFormID form, field;
    ThrowIf(GetAt(index, form, field));
    return zefWrapperRequestListFactory::ReadTableColumn(*this, form, field, out);
}

zefOPRRegistrationInfo* zefWrapperRequestListFactory::ReadRegistrationInfo(zccFormSet* formSet)
{
    zpString texts[zefOPRRegistrationInfo::kTextCount];
    {
        zefAttOVTRegistration attribute(formSet);
        for (uint16_t i = 0; i < zefOPRRegistrationInfo::kTextCount; ++i)
            attribute.ReadText(i, texts[i]);
    }
    auto* info = new (std::nothrow) zefOPRRegistrationInfo(texts);
    if (info == nullptr)
        zpCodedError(3, kThisFile, __LINE__, "no memory for the registration data").Throw();
    return info;
}

bool zefWrapperRequestListFactory::ReadTableColumn(const zAttEFBundleOrderTable& attribute, const zctFormID& formID,
                                                   const zctFormID& fieldID, std::vector<zpString>& out)
{
    out.clear();
    zccFormSet* formSet = attribute.mFormSet;
    auto* form = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindFormByFormID(formID)) : nullptr;
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        return false;
    const uint16_t table = form->GetFormTemplate()->FindTableOfField(fieldID);
    if (table == 0)
        return false;
    zpError e(0);
    const uint16_t last = form->GetLastUsedRowOfArray(e, table);
    if (e.IsError())
        return false;
    bool any = false;
    zccValueLoader loader(formSet);
    for (uint16_t row = 1; row <= last; ++row) {
        zpString text;
        zpError read(0);
        loader.GetFieldText(read, formID, fieldID, row, text);
        if (read.IsOK()) {
            out.push_back(text);
            any = true;
        } else {
            out.push_back(zpString());
        }
    }
    return any;
}
