// The destructors of zpMoveableBigArrayList and its iterator.

#include "Src/Low/P/Primary/zpMoveableBigArrayList.h"

#include "Src/Low/P/Primary/pMovALstTImpl.h"

// Generates the list and iterator code for 32-bit counts here, because the header's extern
// template declarations suppress implicit instantiation where it is included.
template class zpListDetail::MoveableList<zpMoveableBigArrayList, uint32_t>;
template class zpListDetail::MoveableIterator<zpMoveableBigArrayList, uint32_t>;

zpMoveableBigArrayList::~zpMoveableBigArrayList() = default;

zpMoveableBigArrayIterator::~zpMoveableBigArrayIterator() = default;
