// zctAttVersion: a version number carried by a form or a form set.
//
// The calculation, e-file and XML-conversion contents each stamp their
// templates with a u32 version; subclasses fix the attribute id, and callers
// test the number against the range their code understands.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctAttVersion : public zctAttBase {
public:
    zctAttVersion(zctForm* form, uint16_t type) : zctAttBase(form, type) {}
    zctAttVersion(zctFormSet* formSet, uint16_t type) : zctAttBase(formSet, type) {}
    ~zctAttVersion() override;

    // Loads, reads and unloads; a failure goes into rError (unless it already
    // holds one) and gives 0. A block shorter than the number is 120.
    uint32_t GetVersion(zpError& rError);
    // True when GetVersion succeeds and minimum <= version <= maximum.
    bool IsInRange(zpError& rError, uint32_t maximum, uint32_t minimum);
};
