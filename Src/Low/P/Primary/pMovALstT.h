// The shared body of the moveable array lists and their iterators.
//
// zpMoveableArrayList (16-bit indexes) and zpMoveableBigArrayList (32-bit
// indexes) are one list over zpBase objects that differs only in the width of
// its indexes and the direction RemoveItem searches; so are their iterators.
// The body is written once here, for the index type, and each list names its
// own source file (for error records) and search direction. The definitions
// live in pMovALstTImpl.h and are instantiated for the two lists only.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Orders an element against a key (negative, zero, positive).
using zpMoveableCompareFunction = int16_t (*)(const zpBase* element, const void* key, uintptr_t context);
using zpMoveableElementFunction = zpError (*)(zpBase* element, uintptr_t context);

namespace zpListDetail {

template <class List, class Index>
class MoveableIterator;

// List is the concrete list: it supplies kSourceFile and kRemoveFromEnd.
template <class List, class Index>
class MoveableList : public zpBase {
public:
    // initialSize 1, growBy 1, no compare function.
    MoveableList() noexcept : MoveableList(1, 1, nullptr, 0) {}
    // A requested initialSize of 0 becomes 1.
    MoveableList(Index initialSize, Index growBy, zpMoveableCompareFunction compare = nullptr,
                 uintptr_t context = 0) noexcept;
    MoveableList(const MoveableList&) = delete;
    MoveableList& operator=(const MoveableList&) = delete;
    // Frees the array, not the elements.
    ~MoveableList() override = default;

    // Sets the four settings as the constructor does; empty, no storage, unsorted.
    void Init(Index initialSize, Index growBy, zpMoveableCompareFunction compare = nullptr,
              uintptr_t context = 0) noexcept;

    // --- reading ---
    zpBase* GetAt(Index index) const noexcept { return mArray.GetAt(index); }
    Index GetCount() const noexcept { return mArray.mCount; }
    bool IsEmpty() const noexcept { return mArray.mCount == 0; }
    Index GetAllocated() const noexcept { return mArray.mAllocated; }
    Index GetInitialSize() const noexcept { return mArray.mInitialSize; }
    Index GetGrowBy() const noexcept { return mArray.mGrowBy; }
    bool GetSortedFlag() const noexcept { return mArray.mSorted; }
    zpMoveableCompareFunction GetCompareFunction() const noexcept { return mArray.mCompare; }
    uintptr_t GetCompareContext() const noexcept { return mArray.mContext; }

    // --- insertion (errors: 2 full, 3 no memory, 5 index, 118 null element) ---
    // The plain forms insert a null element like any other; the strict forms
    // refuse it with 118 when the list is sorted.
    zpError Add(zpBase* element, Index* outIndex = nullptr);
    zpError AddStrict(zpBase* element, Index* outIndex = nullptr);
    zpError Insert(Index index, zpBase* element, Index* outIndex = nullptr);
    zpError InsertStrict(Index index, zpBase* element, Index* outIndex = nullptr);
    zpError InsertFirst(zpBase* element, Index* outIndex = nullptr);
    zpError InsertFirstStrict(zpBase* element, Index* outIndex = nullptr);
    zpError InsertSorted(zpBase* element, Index* outIndex = nullptr);
    zpError InsertSortedStrict(zpBase* element, Index* outIndex = nullptr);
    // InsertSortedStrict, for a caller that knows the list holds no null element (the same
    // place and outcome, found with one comparison when the element goes last).
    zpError InsertSortedStrictNullFree(zpBase* element, Index* outIndex = nullptr);
    zpError Append(zpBase* element);
    zpError InsertAt(Index index, zpBase* element);
    // These put the element where asked whatever the order, so a null one
    // breaks nothing: the strict forms insert it as the plain ones do.
    zpError AppendStrict(zpBase* element);
    zpError InsertAtStrict(Index index, zpBase* element);
    // Strict Add of every element of other; stops at the first error.
    zpError AddAll(const List& other);

    // --- replacing (these clear the sorted flag) ---
    // The replaced element; null (and nothing changed) when index is not below count.
    zpBase* SetAt(Index index, zpBase* element);
    zpError Swap(Index index1, Index index2);

    // --- comparing and searching (a null compare means the list's comparison) ---
    // A null element sets 118 in rError and gives 0.
    int16_t CompareItems(zpError& rError, const zpBase* element, const void* key,
                         zpMoveableCompareFunction compare = nullptr) const;
    // A comparison error ends the search as a miss at the current middle.
    bool BinarySearch(const void* key, Index& index, zpMoveableCompareFunction compare = nullptr) const;
    bool IndexOf(const void* key, Index& index) const;
    bool Contains(const void* key) const;
    zpBase* Find(const void* key) const;
    zpBase* Find(const void* key, zpMoveableCompareFunction compare) const;
    Index CountEqual(const void* key, zpMoveableCompareFunction compare = nullptr) const;
    // The run of elements equal to key, first inclusive, last exclusive
    // (both 0 when there is none); error 4 on an unsorted list.
    zpError EqualRange(zpMoveableCompareFunction compare, const void* key, Index& first, Index& last) const;
    // Sets the sorted flag even when a null element stopped the sort (118).
    zpError Sort();

    // --- removing ---
    zpBase* Remove(const void* key);
    zpBase* RemoveFirst();
    zpBase* RemoveLast();
    zpBase* RemoveAt(Index index);
    // By pointer identity; the list's kRemoveFromEnd says from which end the search starts.
    bool RemoveItem(const zpBase* element);
    void RemoveAll() noexcept;
    void FreeStorage() noexcept;
    // Deletes every element, last first, then frees the array; copes with
    // destructors that take their own (or other) entries out of the list.
    zpError DeleteAll();

    // --- the rest ---
    // A null element stops the walk with 118.
    zpError ForEach(zpMoveableElementFunction function, uintptr_t context) const;
    zpError Reserve(Index request);
    // Shrinks the array to the larger of count and initialSize.
    zpError Compact();

private:
    friend class MoveableIterator<List, Index>;

    ArrayCore<zpBase*, Index, zpMoveableCompareFunction> mArray;
};

// A plain zpBase (not a zpIteratorBase) with a match function of its own and
// an optional private sorted snapshot.
template <class List, class Index>
class MoveableIterator : public zpBase {
public:
    explicit MoveableIterator(const List* list) noexcept;
    MoveableIterator(const MoveableIterator& other);
    // Copies list, position and match function; a source in sort mode passes
    // on a copy of its snapshot, otherwise the target walks the list too.
    MoveableIterator& operator=(const MoveableIterator& other);
    ~MoveableIterator() override = default;

    // Iterates another list and leaves sort mode; the position stays.
    void SetList(const List* list) noexcept;
    const List* GetList() const noexcept;
    void SetFilter(zpFilterFunction match, uintptr_t context) noexcept;
    zpError SortBy(zpMoveableCompareFunction compare, uintptr_t context);
    zpMoveableCompareFunction GetCompareFunction() const noexcept;
    uintptr_t GetCompareContext() const noexcept;
    bool IsSortMode() const noexcept { return mPrivate.mArray.mCompare != nullptr; }
    Index GetPosition() const noexcept { return mPosition; }

    zpBase* First() noexcept;
    zpBase* Last() noexcept;
    zpBase* Next() noexcept;
    zpBase* Previous() noexcept;
    zpBase* Current() const noexcept;

    // The element is not null and the match function accepts it.
    bool Matches(const zpBase* element) const;
    zpBase* FirstMatch();
    zpBase* LastMatch();
    zpBase* NextMatch();
    zpBase* PreviousMatch();
    zpBase* NextMatchWrap();
    zpBase* PreviousMatchWrap();

protected:
    // Over the accepted elements; the position is put back afterwards.
    zpError ForEach(zpMoveableElementFunction function, uintptr_t context);

private:
    zpBase* WalkForward();
    zpBase* WalkBackward();

    const List* mList;
    List mPrivate;
    Index mPosition;
    zpFilterFunction mMatch;
    uintptr_t mMatchContext;
};

} // namespace zpListDetail
