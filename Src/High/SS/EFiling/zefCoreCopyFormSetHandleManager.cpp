// The whole of zefCoreCopyFormSetHandleManager: the filing copy of a form set found or loaded.

#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Hands out a form set by ID, preferring the one the entity has in memory and otherwise loading it
// through the entity's directory. GetFormSetHandle does the search and reports in created whether
// it had to load; GetCoreCopyFormSet passes that on as ownership, so a caller can tell a form set
// loaded for it from one the entity holds.
static const char kThisFile[] = "zefCoreCopyFormSetHandleManager";

namespace {

zpError NoFormSet(const zpString& id, uint32_t line)
{
    const std::string text = "no form set " + std::string(id.GetText(), id.GetLength());
    return zpCodedError(zefCoreCopyFormSetHandleManager::kErrNoFormSet, kThisFile, line, text.c_str());
}

} // namespace

zccFormSet* zefCoreCopyFormSetHandleManager::GetFormSetHandle(zpError& rError, zccEntity* entity,
                                                              const zpString& formSetID, uint16_t& created)
{
    created = 0;
    rError = zpError(0);
    zccFormSet* formSet = nullptr;
    try {
        if (entity == nullptr) {
            rError = NoFormSet(formSetID, __LINE__);
            return nullptr;
        }
        // A form set already in memory is returned with created still 0, which marks it as not the
        // caller's to delete.
        if (auto* loaded = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(formSetID)))
            return loaded;
        zccFormSetInfoList directory;
        entity->ReadFormSetInfoList(rError, directory);
        if (rError.IsError())
            rError.Throw();
        if (zccFormSetInfo* entry = directory.FindByName(formSetID)) {
            zpArrayList errors(true, 0, 1);
            formSet = dynamic_cast<zccFormSet*>(entity->LoadFormSets(rError, entry, &errors, 1, 1, 0));
            // The load collects its errors in a list. Only code 501 fails the call at this point,
            // and the first such error is the one reported; records with other codes are passed
            // over.
            zpError missingForm(0);
            for (uint16_t i = 0; i < errors.GetCount(); ++i) {
                auto* record = static_cast<zccLoadError*>(static_cast<zpBase*>(errors.GetAt(i)));
                if (record != nullptr && record->GetError().GetCode() == 501 && missingForm.IsOK())
                    missingForm = record->GetError();
            }
            errors.DeleteAll();
            if (missingForm.IsError()) {
                // The handlers below delete nothing, so the loaded form set must be freed before
                // the throw.
                delete formSet;
                formSet = nullptr;
                missingForm.Throw();
            }
            if (formSet != nullptr)
                created = 1;
        }
        if (formSet == nullptr && rError.IsOK())
            rError = NoFormSet(formSetID, __LINE__);
        // The caller gets either a form set or an error, not both: one loaded alongside an error
        // is deleted and null is returned.
        if (rError.IsError() && formSet != nullptr) {
            if (created)
                delete formSet;
            created = 0;
            return nullptr;
        }
        return formSet;
    } catch (const zpExceptionBase& e) {
        rError = e;
        // An exception whose error reads as OK would make the null result look like success, so it
        // is reported as a form set not found.
        if (rError.IsOK())
            rError = NoFormSet(formSetID, __LINE__);
        created = 0;
        return nullptr;
    } catch (...) {
        if (rError.IsOK())
            rError = NoFormSet(formSetID, __LINE__);
        created = 0;
        return nullptr;
    }
}

zccFormSet* zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(zpError& rError, zccEntity* entity,
                                                                const zpString& name, bool& owned)
{
    uint16_t created = 0;
    zccFormSet* formSet = GetFormSetHandle(rError, entity, name, created);
    owned = created != 0;
    return formSet;
}
