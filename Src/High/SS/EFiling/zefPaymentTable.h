// The store policy of the return copy that travels in an e-file payload:
// the federal form set, the form sets being filed and the entity's e-file
// conversion list, nothing else.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccStoreCx.h"

class zefEntityConversionList;

class zefOVTStoreContext : public zccStoreContext {
public:
    // The list is not owned; its entity is the one being stored.
    explicit zefOVTStoreContext(zefEntityConversionList* list) : mList(list) {}
    ~zefOVTStoreContext() override;

    bool IncludeFormSet(const zpString& formSetID) const override;
    bool RewriteCopiedFormSets() const override { return true; }
    bool IncludePersistentClass(uint16_t classId) const override;

private:
    zefEntityConversionList* mList;
};
