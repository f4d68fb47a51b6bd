// The form set's TSJ setting: whether amounts are split between taxpayer, spouse and joint.
//
// The form-set template names (attribute 4510) the field whose value switches the
// splitting on; the setting is on while that field of the form's copy 0 holds a value.
// The calculation's operator, the allocation commands and their tips all ask it here.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zccFormSet;

// 1 when the named field holds a value; 0 without a form set, an attribute (no error), the
// form or the value. Other errors of the attribute or the form go to rError.
uint16_t zccGetFormSetTSJSetting(zpError& rError, zccFormSet* formSet);
