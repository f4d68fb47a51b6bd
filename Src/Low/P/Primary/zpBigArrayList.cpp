// The destructors of zpBigArrayList and its iterator.

#include "Src/Low/P/Primary/zpBigArrayList.h"

#include "Src/Low/P/Primary/pAListTImpl.h"

template class zpListDetail::PointerList<zpBigArrayList, uint32_t>;
template class zpListDetail::PointerIterator<zpBigArrayList, uint32_t>;

zpBigArrayList::~zpBigArrayList() = default;

zpBigArrayIterator::~zpBigArrayIterator() = default;
