// zpBigArrayList and zpBigArrayIterator: the array list with 32-bit counts.
//
// For collections that may exceed 65535 elements (the calculation and
// conversion subsystems keep such collections): the interface of zpArrayList
// with 32-bit indexes and counts, one contiguous array of at most 1073741823
// pointers, grown and sorted as there. It has no Swap and no ForEach.
// With growth mode 0 each insertion into a full array copies it, so large
// collections rely on growth mode 1 or on Reserve ahead of filling.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"

class zpBigArrayList : public zpListDetail::PointerList<zpBigArrayList, uint32_t> {
public:
    static constexpr char kSourceFile[] = "Src/Low/P/Primary/zpBigArrayList";

    using PointerList::PointerList;
    ~zpBigArrayList() override;
};

// Walks a zpBigArrayList by index, or a private sorted snapshot of it after SortBy.
class zpBigArrayIterator : public zpListDetail::PointerIterator<zpBigArrayList, uint32_t> {
public:
    using PointerIterator::PointerIterator;
    ~zpBigArrayIterator() override;
};

extern template class zpListDetail::PointerList<zpBigArrayList, uint32_t>;
extern template class zpListDetail::PointerIterator<zpBigArrayList, uint32_t>;
