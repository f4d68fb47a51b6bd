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
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

#include <memory>
#include <new>
#include <string>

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

namespace {

// Throws e with a text naming the form set: the message, ": ", the name.
void ThrowNaming(const zpError& e, const char* message, const zpString& name, uint32_t line)
{
    if (e.IsOK())
        return;
    const std::string text = std::string(message) + ": " + std::string(name.GetText(), name.GetLength());
    zpError named = e;
    named.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
    named.Throw();
}

} // namespace

uint16_t zefWrapperRequestListFactory::IsFormSetMarkedForEFile(zccEntity* entity, const zpString& name,
                                                               bool checkPendingCalcs)
{
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(name.GetText()) : nullptr;
    if (formSetTemplate == nullptr)
        return 0;
    zefFormSetInfo info(formSetTemplate);
    zpError e(0);
    const uint8_t supported = info.HasElfIDs(e);
    ThrowNaming(e, "The following formset returned error while checking Core Template IsEFSupported:", name, __LINE__);
    if (!supported)
        return 0;
    zctFormID form("        "), field("        ");
    const uint8_t hasBox = info.GetElfIDs(e, form, field);
    if (e.GetCode() == 202 || e.GetCode() == 203)
        return 0;
    ThrowNaming(e, "The following formset returned error while EF attempt to get the EFBox on:", name, __LINE__);
    if (!hasBox || form.IsBlank() || field.IsBlank())
        return 0;
    bool owned = false;
    zccFormSet* coreCopy = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(e, entity, name, owned);
    // A copy this call loaded is deleted on every way out.
    std::unique_ptr<zccFormSet> ownedCopy(owned ? coreCopy : nullptr);
    if (coreCopy == nullptr)
        return 0;
    ThrowNaming(e, "The following formset returned error while EF attempts to get the Core Copy Formset Handle on:",
                name, __LINE__);
    if (checkPendingCalcs && (coreCopy->GetFlags() & kPendingCalcsFlag) != 0)
        ThrowNaming(zpError(kErrPendingCalcs),
                    "The following formset has the pending calcs bit set while trying to EF:", name, __LINE__);
    bool hasValue = false;
    zccValueLoader loader(coreCopy);
    try {
        loader.HasField(e, form, field, 0, hasValue);
    } catch (const zpExceptionBase& x) {
        // The EF box's form not made yet: nothing is checked.
        if (zpError(x).GetCode() == 501)
            return 0;
        throw;
    }
    if (e.GetCode() == 501)
        return 0;
    ThrowIf(e);
    return hasValue ? 1 : 0;
}

zefEntityConversionList* zefWrapperRequestListFactory::BuildEFileConversionList(zccEntity* entity,
                                                                               bool checkPendingCalcs)
{
    zpError e(0);
    zefEntityConversionList* list = zefEntityConversionList::GetForEntity(e, entity);
    ThrowIf(e);
    if (list == nullptr)
        zpCodedError(kErrNoConversionList, kThisFile, __LINE__, "the return has no conversion list").Throw();
    list->Clear();
    zccFormSetInfoList directory;
    entity->BuildFormSetInfoList(e, directory);
    ThrowIf(e);
    for (uint16_t i = 0; i < directory.GetCount(); ++i) {
        zccFormSetInfo* entry = directory.GetAt(i);
        if (entry == nullptr || !IsFormSetMarkedForEFile(entity, entry->GetName(), checkPendingCalcs))
            continue;
        list->Add(e, std::string(entry->GetName().GetText(), entry->GetName().GetLength()));
        ThrowIf(e);
    }
    return list;
}
