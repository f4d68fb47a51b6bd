// zefConversion: the e-file conversion of a return's form sets.
//
// The selection tests say whether a form set has been chosen for e-filing,
// by looking at the fields of the return that its template names; they read
// the return only.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zccFormSet;

class zefConversion {
public:
    // Results of the selection tests.
    static constexpr uint32_t kSelected = 0;
    static constexpr uint32_t kNotEFiled = 1;
    static constexpr uint32_t kNothingSelected = 2;

    // The e-file ids' field, extension entries 0 and 8, amended entry 0, then
    // the state-estimated value: the first that holds a value selects.
    static uint32_t GetFormSetSelection(zpError& rError, zccFormSet* formSet);
    // 0 when the field holds a value, else 2.
    static uint32_t TestSelectionField(zpError& rError, zccFormSet* formSet, const zctFormID& formId,
                                       const zctFormID& fieldId);
    // 0 when the form set's named value "StateEstimatedSelected" has text, else 2; never an error.
    static uint32_t GetStateEstimatedSelection(zpError& rError, zccFormSet* formSet);
    // The check box of attribute 2199 holds a text starting with "X" or "x".
    static bool IsEFileCheckBoxChecked(zccFormSet* formSet);
};
