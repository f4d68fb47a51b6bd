// The wrapper side's reading of form fields: a field of a form set as
// wrapper text, the entity's form-set directory with the form sets loaded in
// memory, and the id of its first federal form set.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;
class zccFormSetInfoList;

class zefWrapperFieldAccess {
public:
    static constexpr Error_t_t kErrNoForm = 501;
    static constexpr Error_t_t kErrNoField = 213;

    zefWrapperFieldAccess() = delete;

    // The field at copy 0 as wrapper text; blank ids give an empty text.
    static zpError GetFieldText(zccFormSet* formSet, const zctFormID& form, const zctFormID& field, zpString& out,
                                uint8_t compact);
    static zpError BuildFormSetDirectory(zccEntity* entity, zccFormSetInfoList& directory);
    // Left as it was when no form set is federal.
    static zpError GetFirstFormSetId(zccEntity* entity, zpString& out);
};

// The name the bank-product records use for the field read.
inline zpError zefReadWrapperFieldValue(zpError& rError, zccFormSet* formSet, const zctFormID& form,
                                        const zctFormID& field, zpString& out, uint8_t compact)
{
    return rError = zefWrapperFieldAccess::GetFieldText(formSet, form, field, out, compact);
}
