#include "Src/High/SS/EFiling/efWrpMgr.h"

#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFiling/efWrpFmt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "efWrpMgr";

namespace {

// The id up to its first blank.
std::string IdText(const zctFormID& id)
{
    char text[9] = {};
    id.GetText(text);
    std::string out = text;
    const size_t blank = out.find(' ');
    return blank == std::string::npos ? out : out.substr(0, blank);
}

}  // namespace

zpError zefWrapperFieldAccess::GetFieldText(zccFormSet* formSet, const zctFormID& form, const zctFormID& field,
                                            zpString& out, uint8_t compact)
{
    out.Clear();
    const std::string formText = IdText(form);
    if (formText.empty() || IdText(field).empty())
        return zpError(0);
    auto* found = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindForm(form.GetChars(), 0)) : nullptr;
    if (found == nullptr)
        return zpCodedError(kErrNoForm, kThisFile, __LINE__, ("no form " + formText).c_str());
    zpError error(0);
    try {
        // The form's values are read only while it is locked; the guard unlocks on every way out.
        zccFormLockGuard lock(*found);
        const uint16_t number = found->GetFieldNumber(error, field);
        if (error.IsError())
            return error;
        if (number == 0)
            return zpCodedError(kErrNoField, kThisFile, __LINE__, "no such field in the form");
        zccFormValue* value = found->GetFieldValue(error, field, 0, false);
        if (error.IsError())
            return error;
        if (value != nullptr)
            return zefWrapperDataFormatter::FormatValue(found, value, zefWrapperDataFormatter::kNoLimit, out, compact);
        const uint8_t type = found->GetFieldType(error, number);
        if (error.IsOK() && type >= 1 && type <= 3)
            out.Assign("0");
    } catch (const zpExceptionBase& raised) {
        error = zpError(raised);
    }
    return error;
}

zpError zefWrapperFieldAccess::BuildFormSetDirectory(zccEntity* entity, zccFormSetInfoList& directory)
{
    zpError error(0);
    if (entity == nullptr)
        return zpCodedError(3, kThisFile, __LINE__, "no entity");
    entity->BuildFormSetInfoList(error, directory);
    if (error.IsError())
        return error;
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (formSetTemplate == nullptr)
            continue;
        const zpString name(formSetTemplate->GetIDText());
        if (directory.FindByName(name) != nullptr)
            continue;
        auto entry = std::unique_ptr<zccFormSetInfo>(new (std::nothrow) zccFormSetInfo());
        if (!entry)
            return zpCodedError(3, kThisFile, __LINE__, "no memory for a directory entry");
        const uint32_t flags = formSetTemplate->GetFlags();
        entry->SetName(name);
        entry->SetFormSet(formSet);
        entry->SetKindBit0((flags & 0x10000) != 0 ? 1 : 0);
        entry->SetKindBit1((flags & 0x20000) != 0 ? 1 : 0);
        entry->SetKindBit3((flags & 0x40000) != 0 ? 1 : 0);
        directory.Add(error, entry.get());
        if (error.IsError())
            return error;
        entry.release();
    }
    return error;
}

zpError zefWrapperFieldAccess::GetFirstFormSetId(zccEntity* entity, zpString& out)
{
    zccFormSetInfoList directory;
    zpError error = BuildFormSetDirectory(entity, directory);
    if (error.IsOK())
        if (zccFormSetInfo* federal = directory.GetNthKindBit0(0))
            out = federal->GetName();
    return error;
}
