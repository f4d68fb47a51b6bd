// Whether the persistent objects on a form let the form be removed.
//
// An object that must keep its form (one that other data refers to) derives
// from zccRemovalGuard as well and answers false; every other object allows
// the removal.
#pragma once

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccRemovalGuard {
public:
    virtual ~zccRemovalGuard() = default;
    virtual bool AllowsRemoval() const = 0;
};

inline bool zccAllowsRemoval(const zccPersistentBase* object)
{
    const auto* guard = dynamic_cast<const zccRemovalGuard*>(object);
    return guard == nullptr || guard->AllowsRemoval();
}

// True when every object attached to the form itself or to its table records allows its removal.
inline bool zccCanRemovePersistentObjects(zccForm& form)
{
    for (zpMoveableArrayList* list : {&form.GetPersistentObjectList(), &form.GetRecordAttachmentList()})
        for (uint16_t i = 0; i < list->GetCount(); ++i)
            if (!zccAllowsRemoval(dynamic_cast<const zccPersistentBase*>(list->GetAt(i))))
                return false;
    return true;
}
