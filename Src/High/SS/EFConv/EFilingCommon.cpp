// The e-filing readiness check and the codes the conversions pass over.
#include "Src/High/SS/EFConv/EFilingCommon.h"

#include <cstring>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/Primary/pExcept.h"

// Searches the calculation error list of the form set's entity for the too-large message and
// refuses the form set when one is found. The list is reached through the entity, its entity list
// and the value handler, and a gap anywhere in that chain counts as no error found. The other
// function is a plain test of error codes and needs no form set.
bool zefHasTooLargeAmounts(zpError& rError, zccFormSet* formSet, zpString* text)
{
    rError = 0;
    zccEntity* entity = formSet ? formSet->GetEntity() : nullptr;
    zccEntityList* list = entity ? entity->GetEntityList() : nullptr;
    zCalcErrorList* errors = list ? zCalcErrorList::FromValueHandler(list->GetValueHandler()) : nullptr;
    if (!errors)
        return false;
    zccFormSet* previous = errors->SetFormSet(formSet);
    int32_t position = -1;
    const uint16_t count = errors->CountByMessage(zCalcErrorList::kMessageTooLarge, &position);
    const int32_t first = count != 0 ? errors->ToViewPosition(position) : -1;
    zpString detailed;
    zpError built(0);
    // A failure to build the text goes to its own error, so the refusal still stands and text is
    // left alone.
    if (first >= 0)
        errors->GetErrorText(built, detailed, uint16_t(first), 1);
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
