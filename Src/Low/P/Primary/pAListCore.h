// The array store behind every array list: one class template over the
// element type, the count type and the compare-function type.
//
// zpArrayList and zpBigArrayList (untyped pointers) and zpMoveableArrayList and
// zpMoveableBigArrayList (zpBase objects) keep the same fields and grow, search,
// sort and shrink the same way; only their count width and their comparison
// rules differ. Each holds one ArrayCore and states its own rules around it:
// the comparison is handed in as an order function, the limits of the count
// width come from CountLimits. The operations answer bare error codes; the
// list raises them, so that every error names the list's own source.
//
// Only the constructor and the inline readers are defined here; the other
// members are in pAListImpl.h, which the list sources include.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

namespace zpListDetail {

// What the count width allows.
template <class Index>
struct CountLimits;

template <>
struct CountLimits<uint16_t> {
    static constexpr uint64_t kMaxEntries = 65535;
    // No allocation limit below the count limit.
    static constexpr uint64_t kAllocLimit = 0;
    // Pending ranges of the quick sort: more than log2 of any count.
    static constexpr int kSortStack = 16;
};

template <>
struct CountLimits<uint32_t> {
    static constexpr uint64_t kMaxEntries = 4294967295u;
    // Arrays of this many entries or more are never attempted.
    static constexpr uint64_t kAllocLimit = uint64_t(1) << 30;
    static constexpr int kSortStack = 32;
};

// The order functions handed to the searching and sorting operations are
// called as order(element, key, err) and answer negative, zero or positive;
// setting err stops the operation that called them.
template <class Elem, class Index, class Compare>
struct ArrayCore {
    using Limits = CountLimits<Index>;
    using CompareFn = Compare;

    ArrayCore(Index initialSize, Index growBy, Compare compare, uintptr_t context) noexcept
        : mItems(nullptr),
          mAllocated(0),
          mCount(0),
          mInitialSize(initialSize),
          mGrowBy(growBy),
          mSorted(false),
          mCompare(compare),
          mContext(context)
    {
    }
    ArrayCore(const ArrayCore&) = delete;
    ArrayCore& operator=(const ArrayCore&) = delete;
    // Frees the array, never the elements.
    ~ArrayCore();
    // Empty and without storage, with new settings.
    void Reset(Index initialSize, Index growBy, Compare compare, uintptr_t context) noexcept;

    Elem GetAt(Index index) const noexcept { return index < mCount ? mItems[index] : nullptr; }

    // --- insertion (2 full, 3 no memory, 5 index) ---
    // Exactly at index (at most count); the first insertion allocates
    // initialSize entries when that is not 0.
    Error_t_t InsertAt(Index index, Elem element);
    // In order when sorted (at the binary search's hit or insertion point),
    // at the end when not; outIndex set on success only. strict: a sorted
    // list refuses a null element with 118.
    template <class Order>
    Error_t_t InsertSorted(Elem element, Index* outIndex, Order&& order, bool strict = false);
    // InsertSorted for a list its caller knows holds no null element: one that orders after
    // the last goes behind it on that one comparison, where the search would end.
    template <class Order>
    Error_t_t InsertSortedNullFree(Elem element, Index* outIndex, Order&& order, bool strict);
    // A sorted list inserts in order; otherwise at index, which outIndex gets
    // before the insertion is tried.
    template <class Order>
    Error_t_t InsertOrdered(Index index, Elem element, Index* outIndex, Order&& order, bool strict = false);
    // false (and nothing changed) when index is not below count; clears the
    // sorted flag otherwise.
    bool Replace(Index index, Elem element, Elem& old) noexcept;
    Error_t_t Swap(Index index1, Index index2) noexcept;

    // --- searching (an error set by order ends the search as a miss) ---
    // Bisection; on a miss index is the insertion point, or the middle where
    // an error stopped.
    template <class Order>
    bool Search(const void* key, Index& index, Order&& order, Error_t_t& err) const;
    // Binary when sorted, else linear from the first entry.
    template <class Order>
    bool IndexOf(const void* key, Index& index, Order&& order, Error_t_t& err) const;
    template <class Order>
    Elem Find(const void* key, Order&& order) const;
    // An error stops the count with what was counted so far.
    template <class Order>
    Index CountEqual(const void* key, Order&& order) const;
    // The run equal to key, last exclusive (both 0 for none); 4 unsorted.
    template <class Order>
    Error_t_t EqualRange(const void* key, Index& first, Index& last, Order&& order) const;
    template <class Order>
    bool IsSorted(Order&& order) const;
    // Sorts unless already sorted, then sets the sorted flag whatever came of
    // it: an error of order (or 118 for a null pivot when asked) stops the sort.
    template <class Order>
    Error_t_t Sort(Order&& order, bool nullPivotFails);

    // --- removing ---
    // Null (nothing removed) when index is not below count.
    Elem RemoveAt(Index index) noexcept;
    Elem RemoveLast() noexcept;
    // By pointer identity: the first entry holding element, or the last.
    bool RemoveItem(const void* element, bool fromLast) noexcept;
    // Count 0, storage kept.
    void RemoveAll() noexcept;
    // Frees the array; the elements are untouched.
    void FreeStorage() noexcept;
    // Clears each entry before deleteElement gets its (non-null) element, so
    // that a destructor looking at the list meets no deleted element; then
    // frees the array. First to last.
    template <class Delete>
    void DeleteForward(Delete&& deleteElement);
    // Last to first, reading the count again after every destructor, which
    // may take entries out of the list.
    template <class Delete>
    void DeleteBackward(Delete&& deleteElement);

    // --- the rest ---
    // Calls function for each element; its error stops the walk and comes
    // back as it is.
    template <class Function>
    zpError ForEach(Function&& function, uintptr_t context) const;
    // allocated becomes exactly the largest of count, initialSize and request.
    Error_t_t Reserve(Index request);
    // Shrinks the array to the larger of count and initialSize.
    Error_t_t Compact();
    // Rotates entries first..last by distance places (5 out of range).
    Error_t_t MoveRange(Index first, Index last, int32_t distance);

    Elem* mItems;
    Index mAllocated;
    Index mCount;
    Index mInitialSize;
    Index mGrowBy;
    bool mSorted;
    Compare mCompare;
    uintptr_t mContext;
};

} // namespace zpListDetail
