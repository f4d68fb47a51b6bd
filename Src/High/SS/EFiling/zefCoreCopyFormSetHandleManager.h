// zefCoreCopyFormSetHandleManager: the filing copy of a form set: the one
// the entity has loaded, or one loaded from the entity's stream that the
// caller then owns.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSet;

class zefCoreCopyFormSetHandleManager {
public:
    static constexpr Error_t_t kErrNoFormSet = 539;

    // created is 1 when the form set was loaded here (the caller deletes it).
    // Null with 539 when there is no such form set, with 501 when one of its
    // forms is missing from the stream.
    static zccFormSet* GetFormSetHandle(zpError& rError, zccEntity* entity, const zpString& formSetID,
                                        uint16_t& created);
    // The same with the owned flag.
    static zccFormSet* GetCoreCopyFormSet(zpError& rError, zccEntity* entity, const zpString& name, bool& owned);
};
