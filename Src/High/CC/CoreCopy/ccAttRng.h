// The run of attached objects of a form's ordered list that compare equal to a key.
//
// The record and field lists of a form are kept in order, so the objects at
// one place are one run found by binary search; a list that is not (yet)
// sorted is walked whole with the same comparison, which finds the same run.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/Primary/pMovALst.h"

namespace ccattach {

// The list's own comparer, else the one of its kind (records or fields).
inline zpMoveableCompareFunction ComparerFor(const zpMoveableArrayList& list, bool recordList)
{
    if (list.GetCompareFunction() != nullptr)
        return list.GetCompareFunction();
    return recordList ? &zccPersistentBase::CompareRecordAttachments : &zccPersistentBase::CompareFieldAttachments;
}

// Calls visit(object) for each equal object in list order until it answers false.
template <typename Visit>
void ForEachEqual(const zpMoveableArrayList& list, bool recordList, const zccPersistentBase& key, Visit visit)
{
    const zpMoveableCompareFunction compare = ComparerFor(list, recordList);
    const void* keyPointer = static_cast<const zpBase*>(&key);
    if (list.GetCompareFunction() != nullptr && list.GetSortedFlag()) {
        uint16_t first = 0;
        uint16_t last = 0;
        if (list.EqualRange(compare, keyPointer, first, last).IsError())
            return;
        for (uint16_t i = first; i < last; ++i) {
            auto* object = static_cast<zccPersistentBase*>(list.GetAt(i));
            if (object != nullptr && !visit(object))
                return;
        }
        return;
    }
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        auto* object = static_cast<zccPersistentBase*>(list.GetAt(i));
        if (object != nullptr && compare(object, keyPointer, list.GetCompareContext()) == 0 && !visit(object))
            return;
    }
}

} // namespace ccattach
