// zpMoveableArrayList and zpMoveableArrayIterator: array lists of zpBase objects.
//
// The storage, growth and sorting of zpArrayList, for elements that are always
// framework objects: without a compare function the list compares through the
// element's zpBase::Compare (the key must then be a zpBase too), it deletes
// through the virtual destructor, and a null element met by a comparison, a
// walk or a sorted insertion is reported as error 118 instead of being called
// through. Indexes are checked: an operation that returns a status gives 5 for
// one out of range, one that returns an element gives null. RemoveItem
// searches from the last entry down.
//
// The iterator is a plain zpBase (not a zpIteratorBase) with a match function
// of its own, an optional private sorted snapshot and a ForEach. The
// operations are those of the shared body in pMovALstT.h.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pMovALstT.h"

class zpMoveableArrayList : public zpListDetail::MoveableList<zpMoveableArrayList, uint16_t> {
public:
    static constexpr char kSourceFile[] = "Src/Low/P/Primary/pMovALst";
    static constexpr bool kRemoveFromEnd = true;

    using MoveableList::MoveableList;
    ~zpMoveableArrayList() override;
};

class zpMoveableArrayIterator : public zpListDetail::MoveableIterator<zpMoveableArrayList, uint16_t> {
public:
    using MoveableIterator::MoveableIterator;
    ~zpMoveableArrayIterator() override;

    using MoveableIterator::ForEach;
};

extern template class zpListDetail::MoveableList<zpMoveableArrayList, uint16_t>;
extern template class zpListDetail::MoveableIterator<zpMoveableArrayList, uint16_t>;
