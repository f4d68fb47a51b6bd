// ipEFPrintFormIterator: the forms of a form set that print as the paperwork
// of an electronic filing.
//
// The form-set template lists them in its e-file print details: a form, and
// optionally a field whose text must not be empty, with a number of copies.
// The iterator turns that list into form instances, in the attribute's order.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zccFormSet;

class ipEFPrintFormIterator {
public:
    // Appends each qualifying instance as many times as its entry's copies;
    // found is 1 when anything was appended. 6 without a form set; the errors
    // of the attribute and of the values come back unchanged, and what was
    // appended before one stays.
    static zpError GetEFPrintForms(zpError& rError, uint16_t& found, zpMoveableArrayList& output,
                                   zccFormSet* formSet);
};
