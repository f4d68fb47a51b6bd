// The destructors of zpMoveableArrayList and its iterator.

#include "Src/Low/P/Primary/pMovALst.h"

#include "Src/Low/P/Primary/pMovALstTImpl.h"

template class zpListDetail::MoveableList<zpMoveableArrayList, uint16_t>;
template class zpListDetail::MoveableIterator<zpMoveableArrayList, uint16_t>;

zpMoveableArrayList::~zpMoveableArrayList() = default;

zpMoveableArrayIterator::~zpMoveableArrayIterator() = default;
