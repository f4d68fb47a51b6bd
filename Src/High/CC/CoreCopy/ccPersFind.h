// zccFindPersistent: the persistent object of one class that an entity, form set or form keeps.
//
// The holders keep their persistent objects by class id; a class that finds its
// own object checks that what answers to its id really is of its class.
#pragma once

#include "Src/Low/P/Primary/pBase.h"

// The T that holder keeps under T's class id; null for a null holder, when it
// keeps none, or when what answers to the id is of another class.
template <class T, class Holder>
T* zccFindPersistent(Holder* holder)
{
    if (holder == nullptr)
        return nullptr;
    zpBase* found = holder->FindPersistentObject(T::kClassID);
    return found != nullptr && found->GetClassID() == T::kClassID ? static_cast<T*>(found) : nullptr;
}
