// zfdActiveFormIterator: the active forms of a form set, in display order.
//
// An active form belongs to the return being prepared: it is marked, or it
// holds data the user entered. Printing, the locator and the payroll layer
// walk a form set's active forms in the order of its form-selection tree.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccFIter.h"

class ztfDocument;

class zfdActiveFormIterator : public zccFormIterator {
public:
    // The list is built once, from the form set's forms at this moment.
    zfdActiveFormIterator(zpError& rError, zccFormSet* formSet);
    ~zfdActiveFormIterator() override = default;

    // Copies of one form by their titles (numbers as numbers), siblings by their no-entry value.
    int16_t CompareForms(const zccForm* a, const zccForm* b) const override;

    static bool IsActive(zccForm* form);
    // 0 for itemizations and forms not offered; else string 6 of the display list (1 without one).
    static int32_t GetNoEntryValue(const zccForm* form);

private:
    static uint16_t ActiveMatch(const void* element, uintptr_t context);
};

// The same iterator built from a tax document: by default over its active form set.
class zfmActiveIterator : public zfdActiveFormIterator {
public:
    zfmActiveIterator(zpError& rError, ztfDocument* document, zccFormSet* formSet = nullptr);
    ~zfmActiveIterator() override;

    ztfDocument* GetDocument() const noexcept { return mDocument; }

private:
    static zccFormSet* FormSetOf(ztfDocument* document, zccFormSet* formSet);

    ztfDocument* mDocument;
};
