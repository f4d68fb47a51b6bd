// zefWrapperRequestListFactory: the class operations that read what the
// wrapper requests need from a return: the OVT class id of a form set, a
// form set loaded on demand, and the entity's list of form sets to e-file.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccFormSetBase;

class zefWrapperRequestListFactory {
public:
    static constexpr Error_t_t kErrNoConversionList = 11672;

    // The entity's form set with that id, else the one of its directory
    // loaded from the entity's stream (then part of the entity); null when
    // neither (rError holds the directory's or the load's error).
    static zccFormSetBase* FindOrLoadFormSet(zpError& rError, zccEntity* entity, const zpString& name);
    // The text of the form set's class-id field; empty, with success, when the
    // template, its class-id address or the form set is missing.
    static zpError GetOVTClassIDText(zpError& rError, zccEntity* entity, const zpString& name, zpString& out);
    // Appends name to the entity's conversion list, emptied first when asked.
    static zpError SetEFileConversionList(zpError& rError, zccEntity* entity, const zpString& name,
                                          uint16_t clearFirst);
};
