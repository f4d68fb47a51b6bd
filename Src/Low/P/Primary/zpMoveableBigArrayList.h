// zpMoveableBigArrayList and zpMoveableBigArrayIterator: moveable lists with 32-bit counts.
//
// zpMoveableArrayList for collections that may exceed 65535 objects: the same
// comparisons, null-element errors (118) and deletion through the virtual
// destructor, with 32-bit indexes and counts and one contiguous array of at
// most 1073741823 pointers. Indexes are checked as in the 16-bit list;
// RemoveItem searches from the first entry forward. The iterator is a plain
// zpBase with a match function, like the 16-bit one, but has no ForEach.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pMovALst.h"

class zpMoveableBigArrayList : public zpListDetail::MoveableList<zpMoveableBigArrayList, uint32_t> {
public:
    static constexpr char kSourceFile[] = "Src/Low/P/Primary/zpMoveableBigArrayList";
    static constexpr bool kRemoveFromEnd = false;

    using MoveableList::MoveableList;
    ~zpMoveableBigArrayList() override;
};

class zpMoveableBigArrayIterator : public zpListDetail::MoveableIterator<zpMoveableBigArrayList, uint32_t> {
public:
    using MoveableIterator::MoveableIterator;
    ~zpMoveableBigArrayIterator() override;
};

extern template class zpListDetail::MoveableList<zpMoveableBigArrayList, uint32_t>;
extern template class zpListDetail::MoveableIterator<zpMoveableBigArrayList, uint32_t>;
