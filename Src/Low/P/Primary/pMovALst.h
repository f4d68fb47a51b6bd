// zpMoveableArrayList and zpMoveableArrayIterator: array lists of zpBase objects.
//
// The storage, growth and sorting of zpArrayList, for elements that are always
// framework objects: without a compare function the list compares through the
// element's zpBase::Compare (the key must then be a zpBase too), it deletes
// through the virtual destructor, and a null element met by a comparison, a
// walk or a sorted insertion is reported as error 118 instead of being called
// through. Indexes are checked: an operation that returns a status gives 5 for
// one out of range, one that returns an element gives null.
//
// The iterator is a plain zpBase (not a zpIteratorBase) with a match function
// of its own and an optional private sorted snapshot.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Orders an element against a key (negative, zero, positive).
using zpMoveableCompareFunction = int16_t (*)(const zpBase* element, const void* key, uintptr_t context);
using zpMoveableElementFunction = zpError (*)(zpBase* element, uintptr_t context);

class zpMoveableArrayIterator;

class zpMoveableArrayList : public zpBase {
public:
    // initialSize 1, growBy 1, no compare function.
    zpMoveableArrayList() noexcept;
    // A requested initialSize of 0 becomes 1.
    zpMoveableArrayList(uint16_t initialSize, uint16_t growBy, zpMoveableCompareFunction compare = nullptr,
                        uintptr_t context = 0) noexcept;
    zpMoveableArrayList(const zpMoveableArrayList&) = delete;
    zpMoveableArrayList& operator=(const zpMoveableArrayList&) = delete;
    // Frees the array, not the elements.
    ~zpMoveableArrayList() override;

    // Sets the four settings as the constructor does; empty, no storage, unsorted.
    void Init(uint16_t initialSize, uint16_t growBy, zpMoveableCompareFunction compare = nullptr,
              uintptr_t context = 0) noexcept;

    // --- reading ---
    zpBase* GetAt(uint16_t index) const noexcept { return mArray.GetAt(index); }
    uint16_t GetCount() const noexcept { return mArray.mCount; }
    bool IsEmpty() const noexcept { return mArray.mCount == 0; }
    uint16_t GetAllocated() const noexcept { return mArray.mAllocated; }
    uint16_t GetInitialSize() const noexcept { return mArray.mInitialSize; }
    uint16_t GetGrowBy() const noexcept { return mArray.mGrowBy; }
    bool GetSortedFlag() const noexcept { return mArray.mSorted; }
    zpMoveableCompareFunction GetCompareFunction() const noexcept { return mArray.mCompare; }
    uintptr_t GetCompareContext() const noexcept { return mArray.mContext; }

    // --- insertion (errors: 2 full, 3 no memory, 5 index, 118 null element) ---
    // The plain forms insert a null element like any other; the strict forms
    // refuse it with 118 when the list is sorted.
    zpError Add(zpBase* element, uint16_t* outIndex = nullptr);
    zpError AddStrict(zpBase* element, uint16_t* outIndex = nullptr);
    zpError Insert(uint16_t index, zpBase* element, uint16_t* outIndex = nullptr);
    zpError InsertStrict(uint16_t index, zpBase* element, uint16_t* outIndex = nullptr);
    zpError InsertFirst(zpBase* element, uint16_t* outIndex = nullptr);
    zpError InsertFirstStrict(zpBase* element, uint16_t* outIndex = nullptr);
    zpError InsertSorted(zpBase* element, uint16_t* outIndex = nullptr);
    zpError InsertSortedStrict(zpBase* element, uint16_t* outIndex = nullptr);
    zpError Append(zpBase* element);
    zpError InsertAt(uint16_t index, zpBase* element);
    // Strict Add of every element of other; stops at the first error.
    zpError AddAll(const zpMoveableArrayList& other);

    // --- replacing (these clear the sorted flag) ---
    // The replaced element; null (and nothing changed) when index is not below count.
    zpBase* SetAt(uint16_t index, zpBase* element);
    zpError Swap(uint16_t index1, uint16_t index2);

    // --- comparing and searching (a null compare means the list's comparison) ---
    // A null element sets 118 in rError and gives 0.
    int16_t CompareItems(zpError& rError, const zpBase* element, const void* key,
                         zpMoveableCompareFunction compare = nullptr) const;
    // A comparison error ends the search as a miss at the current middle.
    bool BinarySearch(const void* key, uint16_t& index, zpMoveableCompareFunction compare = nullptr) const;
    bool IndexOf(const void* key, uint16_t& index) const;
    bool Contains(const void* key) const;
    zpBase* Find(const void* key) const;
    zpBase* Find(const void* key, zpMoveableCompareFunction compare) const;
    uint16_t CountEqual(const void* key, zpMoveableCompareFunction compare = nullptr) const;
    // The run of elements equal to key, first inclusive, last exclusive
    // (both 0 when there is none); error 4 on an unsorted list.
    zpError EqualRange(zpMoveableCompareFunction compare, const void* key, uint16_t& first,
                       uint16_t& last) const;
    // Sets the sorted flag even when a null element stopped the sort (118).
    zpError Sort();

    // --- removing ---
    zpBase* Remove(const void* key);
    zpBase* RemoveFirst();
    zpBase* RemoveLast();
    zpBase* RemoveAt(uint16_t index);
    // By pointer identity, searching from the last entry down.
    bool RemoveItem(const zpBase* element);
    void RemoveAll() noexcept;
    void FreeStorage() noexcept;
    // Deletes every element, last first, then frees the array; copes with
    // destructors that take their own (or other) entries out of the list.
    zpError DeleteAll();

    // --- the rest ---
    // A null element stops the walk with 118.
    zpError ForEach(zpMoveableElementFunction function, uintptr_t context) const;
    zpError Reserve(uint16_t request);
    // Shrinks the array to the larger of count and initialSize.
    zpError Compact();

private:
    friend class zpMoveableArrayIterator;

    zpListDetail::ArrayCore<zpBase*, uint16_t, zpMoveableCompareFunction> mArray;
};

class zpMoveableArrayIterator : public zpBase {
public:
    explicit zpMoveableArrayIterator(const zpMoveableArrayList* list) noexcept;
    zpMoveableArrayIterator(const zpMoveableArrayIterator& other);
    // Copies list, position and match function; a source in sort mode passes
    // on a copy of its snapshot, otherwise the target walks the list too.
    zpMoveableArrayIterator& operator=(const zpMoveableArrayIterator& other);
    ~zpMoveableArrayIterator() override;

    // Iterates another list and leaves sort mode; the position stays.
    void SetList(const zpMoveableArrayList* list) noexcept;
    const zpMoveableArrayList* GetList() const noexcept;
    void SetFilter(zpFilterFunction match, uintptr_t context) noexcept;
    zpError SortBy(zpMoveableCompareFunction compare, uintptr_t context);
    zpMoveableCompareFunction GetCompareFunction() const noexcept;
    uintptr_t GetCompareContext() const noexcept;
    bool IsSortMode() const noexcept { return mPrivate.mArray.mCompare != nullptr; }
    uint16_t GetPosition() const noexcept { return mPosition; }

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
    // Over the accepted elements; the position is put back afterwards.
    zpError ForEach(zpMoveableElementFunction function, uintptr_t context);

private:
    zpBase* WalkForward();
    zpBase* WalkBackward();

    const zpMoveableArrayList* mList;
    zpMoveableArrayList mPrivate;
    uint16_t mPosition;
    zpFilterFunction mMatch;
    uintptr_t mMatchContext;
};
