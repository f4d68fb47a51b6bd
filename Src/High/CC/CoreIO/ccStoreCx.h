// zccStoreContext: the policy object handed to every writer of a store pass.
//
// A plain save writes everything; an export (an e-file that keeps chosen form
// sets and one class of persistent object, a PDF) derives a context that
// answers the four questions differently. The entity asks which form sets and
// classes to write and whether sections carried over from the old stream are
// copied unchanged or written anew; each form set asks whether to mark itself
// as stored.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pString.h"

class zpMoveableArrayList;

class zccStoreContext {
public:
    zccStoreContext() = default;
    virtual ~zccStoreContext();

    // --- virtual operations, in slot order ---
    virtual bool IncludeFormSet(const zpString& formSetID) const;
    // true: carried-over sections are read into a temporary form set and written
    // through this context; false: copied byte for byte.
    virtual bool RewriteCopiedFormSets() const;
    virtual bool IncludePersistentClass(uint16_t classId) const;
    virtual bool MarksStoredFormSets() const { return false; }

    // The objects of the list whose class IncludePersistentClass accepts.
    uint16_t CountIncludedObjects(const zpMoveableArrayList& list) const;
};
