// zccStoreContext: the policy object handed to every writer of a store pass.
//
// Only the question the form-set and form writers ask is here: whether the
// pass marks the form sets it stores (no store context of the system does).
#pragma once

class zccStoreContext {
public:
    zccStoreContext() = default;
    virtual ~zccStoreContext();

    virtual bool MarksStoredFormSets() const { return false; }
};
