// zpMoveableBigArrayList and zpMoveableBigArrayIterator: moveable lists with 32-bit counts.
//
// zpMoveableArrayList for collections that may exceed 65535 objects: the same
// comparisons, null-element errors (118) and deletion through the virtual
// destructor, with 32-bit indexes and counts and one contiguous array of at
// most 1073741823 pointers. Indexes are checked as in the 16-bit list. The
// iterator is a plain zpBase with a match function, like the 16-bit one, but
// has no ForEach.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zpMoveableBigArrayIterator;

class zpMoveableBigArrayList : public zpBase {
public:
    // initialSize 1, growBy 1, no compare function.
    zpMoveableBigArrayList() noexcept;
    // A requested initialSize of 0 becomes 1.
    zpMoveableBigArrayList(uint32_t initialSize, uint32_t growBy, zpMoveableCompareFunction compare = nullptr,
                           uintptr_t context = 0) noexcept;
    zpMoveableBigArrayList(const zpMoveableBigArrayList&) = delete;
    zpMoveableBigArrayList& operator=(const zpMoveableBigArrayList&) = delete;
    // Frees the array, not the elements.
    ~zpMoveableBigArrayList() override;

    // Sets the four settings as the constructor does; empty, no storage, unsorted.
    void Init(uint32_t initialSize, uint32_t growBy, zpMoveableCompareFunction compare = nullptr,
              uintptr_t context = 0) noexcept;

    // --- reading ---
    zpBase* GetAt(uint32_t index) const noexcept { return mArray.GetAt(index); }
    uint32_t GetCount() const noexcept { return mArray.mCount; }
    bool IsEmpty() const noexcept { return mArray.mCount == 0; }
    uint32_t GetAllocated() const noexcept { return mArray.mAllocated; }
    uint32_t GetInitialSize() const noexcept { return mArray.mInitialSize; }
    uint32_t GetGrowBy() const noexcept { return mArray.mGrowBy; }
    bool GetSortedFlag() const noexcept { return mArray.mSorted; }
    zpMoveableCompareFunction GetCompareFunction() const noexcept { return mArray.mCompare; }
    uintptr_t GetCompareContext() const noexcept { return mArray.mContext; }

    // --- insertion (errors: 2 full, 3 no memory, 5 index, 118 null element) ---
    // The plain forms insert a null element like any other; the strict forms
    // refuse it with 118 when the list is sorted.
    zpError Add(zpBase* element, uint32_t* outIndex = nullptr);
    zpError AddStrict(zpBase* element, uint32_t* outIndex = nullptr);
    zpError Insert(uint32_t index, zpBase* element, uint32_t* outIndex = nullptr);
    zpError InsertStrict(uint32_t index, zpBase* element, uint32_t* outIndex = nullptr);
    zpError InsertFirst(zpBase* element, uint32_t* outIndex = nullptr);
    zpError InsertFirstStrict(zpBase* element, uint32_t* outIndex = nullptr);
    zpError InsertSorted(zpBase* element, uint32_t* outIndex = nullptr);
    zpError InsertSortedStrict(zpBase* element, uint32_t* outIndex = nullptr);
    zpError Append(zpBase* element);
    zpError InsertAt(uint32_t index, zpBase* element);
    // Strict Add of every element of other; stops at the first error.
    zpError AddAll(const zpMoveableBigArrayList& other);

    // --- replacing (these clear the sorted flag) ---
    // The replaced element; null (and nothing changed) when index is not below count.
    zpBase* SetAt(uint32_t index, zpBase* element);
    zpError Swap(uint32_t index1, uint32_t index2);

    // --- comparing and searching (a null compare means the list's comparison) ---
    // A null element sets 118 in rError and gives 0.
    int16_t CompareItems(zpError& rError, const zpBase* element, const void* key,
                         zpMoveableCompareFunction compare = nullptr) const;
    // A comparison error ends the search as a miss at the current middle.
    bool BinarySearch(const void* key, uint32_t& index, zpMoveableCompareFunction compare = nullptr) const;
    bool IndexOf(const void* key, uint32_t& index) const;
    bool Contains(const void* key) const;
    zpBase* Find(const void* key) const;
    zpBase* Find(const void* key, zpMoveableCompareFunction compare) const;
    uint32_t CountEqual(const void* key, zpMoveableCompareFunction compare = nullptr) const;
    // The run of elements equal to key, first inclusive, last exclusive
    // (both 0 when there is none); error 4 on an unsorted list.
    zpError EqualRange(zpMoveableCompareFunction compare, const void* key, uint32_t& first, uint32_t& last) const;
    // Sets the sorted flag even when a null element stopped the sort (118).
    zpError Sort();

    // --- removing ---
    zpBase* Remove(const void* key);
    zpBase* RemoveFirst();
    zpBase* RemoveLast();
    zpBase* RemoveAt(uint32_t index);
    // By pointer identity, searching from the first entry forward.
    bool RemoveItem(const zpBase* element);
    void RemoveAll() noexcept;
    void FreeStorage() noexcept;
    // Deletes every element, last first, then frees the array; copes with
    // destructors that take their own (or other) entries out of the list.
    zpError DeleteAll();

    // --- the rest ---
    // A null element stops the walk with 118.
    zpError ForEach(zpMoveableElementFunction function, uintptr_t context) const;
    zpError Reserve(uint32_t request);
    // Shrinks the array to the larger of count and initialSize.
    zpError Compact();

private:
    friend class zpMoveableBigArrayIterator;

    zpListDetail::ArrayCore<zpBase*, uint32_t, zpMoveableCompareFunction> mArray;
};

class zpMoveableBigArrayIterator : public zpBase {
public:
    explicit zpMoveableBigArrayIterator(const zpMoveableBigArrayList* list) noexcept;
    zpMoveableBigArrayIterator(const zpMoveableBigArrayIterator& other);
    // Copies list, position and match function; a source in sort mode passes
    // on a copy of its snapshot, otherwise the target walks the list too.
    zpMoveableBigArrayIterator& operator=(const zpMoveableBigArrayIterator& other);
    ~zpMoveableBigArrayIterator() override;

    // Iterates another list and leaves sort mode; the position stays.
    void SetList(const zpMoveableBigArrayList* list) noexcept;
    const zpMoveableBigArrayList* GetList() const noexcept;
    void SetFilter(zpFilterFunction match, uintptr_t context) noexcept;
    zpError SortBy(zpMoveableCompareFunction compare, uintptr_t context);
    zpMoveableCompareFunction GetCompareFunction() const noexcept;
    uintptr_t GetCompareContext() const noexcept;
    bool IsSortMode() const noexcept { return mPrivate.mArray.mCompare != nullptr; }
    uint32_t GetPosition() const noexcept { return mPosition; }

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

private:
    zpBase* WalkForward();
    zpBase* WalkBackward();

    const zpMoveableBigArrayList* mList;
    zpMoveableBigArrayList mPrivate;
    uint32_t mPosition;
    zpFilterFunction mMatch;
    uintptr_t mMatchContext;
};
