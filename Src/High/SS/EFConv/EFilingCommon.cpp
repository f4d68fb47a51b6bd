// The e-filing readiness check and the codes the conversions pass over.
#include "Src/High/SS/EFConv/EFilingCommon.h"

#include <cstring>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/Primary/pExcept.h"

bool zefHasTooLargeAmounts(zpError& rError, zccFormSet* formSet, zpString* text)
{
    rError = 0;
    zccEntity* entity = formSet ? formSet->GetEntity() : nullptr;
    zccEntityList* list = entity ? entity->GetEntityList() : nullptr;
    auto* errors = list ? static_cast<zCalcErrorList*>(list->GetValueHandler()) : nullptr;
    if (!errors)
        return false;
    zccFormSet* previous = errors->SetFormSet(formSet);
    const size_t length = std::strlen(kefTooLargeText);
    uint16_t count = errors->GetCount();
    int32_t first = -1;
    for (uint16_t i = 0; i < count && first < 0; ++i) {
        zCalcErrorInfo info;
        zpError read(0);
        errors->GetErrorInfo(read, i, info);
        if (read.IsOK() && info.text.GetLength() == length && std::memcmp(info.text.GetText(), kefTooLargeText, length) == 0)
            first = i;
    }
    zpString detailed;
    zpError built(0);
    if (first >= 0)
        errors->GetErrorText(built, detailed, uint16_t(first), 0);
    errors->SetFormSet(previous);
    if (first < 0)
        return false;
    rError = zpError(zpExceptionBase(kefErrNotReady, "EFilingCommon.cpp", 29, true));
    if (text && built.IsOK() && detailed.GetLength() > 0)
        text->Assign(detailed);
    return true;
}

uint16_t zefIsIgnorableFormError(zpError error)
{
    Error_t_t code = error.GetCode();
    return code == 501 || code == 510 || (code >= 11650 && code <= 11660) || code == 11678 ? 1 : 0;
}
