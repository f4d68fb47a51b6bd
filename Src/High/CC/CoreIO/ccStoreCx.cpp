// The default policy of zccStoreContext: what a store pass includes and rewrites.

#include "Src/High/CC/CoreIO/ccStoreCx.h"

#include "Src/Low/P/Primary/pMovALst.h"

// Gives the answers of a plain save: everything is included and carried-over sections are not
// rewritten, so a derived context overrides just what it changes.
zccStoreContext::~zccStoreContext() = default;

bool zccStoreContext::IncludeFormSet(const zpString&) const
{
    return true;
}

bool zccStoreContext::RewriteCopiedFormSets() const
{
    return false;
}

bool zccStoreContext::IncludePersistentClass(uint16_t) const
{
    return true;
}

uint16_t zccStoreContext::CountIncludedObjects(const zpMoveableArrayList& list) const
{
    uint16_t n = 0;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        const zpBase* object = list.GetAt(i);
        // The virtual call lets the count follow a derived filter.
        if (object != nullptr && IncludePersistentClass(object->GetClassID()))
            ++n;
    }
    return n;
}
