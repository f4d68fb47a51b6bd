// zccFormSaveFilter: a filter that keeps only some forms of a form set when it is saved.
//
// A writer that saves through such a filter reserves two stream-map slots per
// form it will write, so it must know beforehand how many forms survive the
// filter. Callers without a filter use the list's own count.
#pragma once

#include <cstdint>

class zpMoveableArrayList;

class zccFormSaveFilter {
public:
    zccFormSaveFilter() = default;
    virtual ~zccFormSaveFilter();

    // Nonzero keeps the form with this (16-bit) form number.
    virtual int Accepts(uint16_t formNumber) const = 0;

    // The forms of the list (form instances) that Accepts keeps, walked in list order.
    uint16_t CountAcceptedForms(const zpMoveableArrayList& forms) const;
};
