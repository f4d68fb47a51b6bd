// The shared body of the array lists of untyped pointers and their iterators.
//
// zpArrayList (16-bit indexes) and zpBigArrayList (32-bit indexes) are one list
// that differs in the width of its indexes and in two operations only the
// 16-bit list offers (Swap, ForEach); so are their iterators. The body is
// written once here for the index type; each list names its own source file
// for error records. The definitions live in pAListTImpl.h and are
// instantiated for the two lists only. The cursor interface every list
// iterator shares (zpIteratorBase) is here too.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Orders element against key: negative, zero or positive as the element sorts
// before, equal to or after the key. The context is the list's opaque value
// (pointer-sized, so that callers can pass an object).
using zpCompareFunction = int16_t (*)(const void* element, const void* key, uintptr_t context);
// Non-zero to accept the element.
using zpFilterFunction = uint16_t (*)(const void* element, uintptr_t context);
// Called for each element by the ForEach operations; an error stops the walk.
using zpElementFunction = zpError (*)(void* element, uintptr_t context);

// The comparison of lists that hold plain pointers: unsigned addresses,
// -1 when element is lower, 0 when equal, 1 when higher.
int16_t zpAddressCompare(const void* element, const void* key, uintptr_t context);

// The cursor interface of every list iterator. A null element ends every walk.
class zpIteratorBase : public zpBase {
public:
    zpIteratorBase() noexcept : mFilter(&zpIteratorBase::AcceptAll), mFilterContext(0) {}
    ~zpIteratorBase() override;

    // --- virtual operations, in slot order ---
    // Walks a sorted snapshot from now on; compare must not be null.
    virtual zpError SortBy(zpCompareFunction compare, uintptr_t context) = 0;
    virtual zpCompareFunction GetCompareFunction() const = 0;
    virtual uintptr_t GetCompareContext() const = 0;
    virtual void* First() = 0;
    virtual void* Last() = 0;
    virtual void* Next() = 0;
    virtual void* Previous() = 0;

    // --- filtered walks ---
    void SetFilter(zpFilterFunction filter, uintptr_t context) noexcept;
    zpFilterFunction GetFilter() const noexcept { return mFilter; }
    uintptr_t GetFilterContext() const noexcept { return mFilterContext; }
    void* FirstMatch();
    void* LastMatch();
    void* NextMatch();
    void* PreviousMatch();
    // Calls function for each accepted element; stops at the first error.
    zpError ForEachMatch(zpElementFunction function, uintptr_t context);

    // The filter of a new iterator: accepts every element.
    static uint16_t AcceptAll(const void* element, uintptr_t context);

protected:
    zpIteratorBase(const zpIteratorBase&) = default;
    zpIteratorBase& operator=(const zpIteratorBase&) = default;

    bool Accepts(const void* element) const { return mFilter == nullptr || mFilter(element, mFilterContext) != 0; }

    zpFilterFunction mFilter;
    uintptr_t mFilterContext;

private:
    // Steps on from element while the filter rejects it.
    void* SkipRejected(void* element, void* (zpIteratorBase::*step)());
};

namespace zpListDetail {

template <class List, class Index>
class PointerIterator;

// List is the concrete list: it supplies kSourceFile.
template <class List, class Index>
class PointerList : public zpBase {
public:
    // An empty list without storage. With no compare function an object list
    // compares through zpBase::Compare (the key must then be a zpBase too),
    // any other list by address.
    explicit PointerList(bool objectList, Index initialSize = 0, Index growBy = 1,
                         zpCompareFunction compare = nullptr, uintptr_t context = 0);
    // Copies the settings and, unless rError is already set, the element
    // pointers of other; the outcome is left in rError.
    PointerList(zpError& rError, const List& other);
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;
    // Frees the element array and nothing else.
    ~PointerList() override = default;

    // --- reading ---
    void* GetAt(Index index) const noexcept { return mArray.GetAt(index); }
    Index GetCount() const noexcept { return mArray.mCount; }
    bool IsEmpty() const noexcept { return mArray.mCount == 0; }
    Index GetAllocated() const noexcept { return mArray.mAllocated; }
    Index GetInitialSize() const noexcept { return mArray.mInitialSize; }
    Index GetGrowBy() const noexcept { return mArray.mGrowBy; }
    // The flag, not a test: the elements are known to be in order.
    bool GetSortedFlag() const noexcept { return mArray.mSorted; }
    bool IsObjectList() const noexcept { return mObjectList; }

    // --- insertion (errors: 2 list full, 3 no memory, 5 index) ---
    // A sorted list inserts in order; otherwise at the end (the out index gets
    // the position asked for before inserting).
    zpError Add(void* element, Index* outIndex = nullptr);
    // At the end whatever the sorted flag.
    zpError Append(void* element);
    zpError InsertFirst(void* element, Index* outIndex = nullptr);
    // A sorted list ignores the index and inserts in order.
    zpError Insert(Index index, void* element, Index* outIndex = nullptr);
    // In order when sorted, at the end when not; outIndex set on success only.
    zpError InsertSorted(void* element, Index* outIndex = nullptr);
    // Exactly at index (at most count); leaves the sorted flag as it is.
    zpError InsertAt(Index index, void* element);
    zpError AddAll(const List& other);

    // --- replacing (these clear the sorted flag) ---
    zpError SetAt(Index index, void* element);

    // --- comparing and searching (a null compare means the list's comparison) ---
    int16_t CompareItems(const void* element, const void* key,
                         zpCompareFunction compare = nullptr) const;
    // On a miss the index is the insertion point that keeps the order.
    bool BinarySearch(const void* key, Index& index, zpCompareFunction compare = nullptr) const;
    bool IndexOf(const void* key, Index& index) const;
    bool Contains(const void* key) const;
    void* Find(const void* key) const;
    void* Find(const void* key, zpCompareFunction compare) const;
    Index CountEqual(const void* key, zpCompareFunction compare = nullptr) const;
    // A given compare is called with the given context.
    bool IsSorted(zpCompareFunction compare = nullptr, uintptr_t context = 0) const;
    void Sort();
    void SetCompareFunction(zpCompareFunction compare);
    // Null while the address comparison is in force.
    zpCompareFunction GetCompareFunction() const noexcept;
    uintptr_t GetCompareContext() const noexcept { return mArray.mContext; }

    // --- removing ---
    void* Remove(const void* key);
    void RemoveList(const List& other);
    void* RemoveFirst();
    void* RemoveLast();
    void* RemoveAt(Index index);
    // By pointer identity, the first entry holding element.
    void RemoveItem(const void* element);
    // Count 0, storage kept.
    void RemoveAll() noexcept;
    // Frees the array; the elements are untouched.
    void FreeStorage() noexcept;
    // Deletes the elements (object lists through their virtual destructor,
    // others with the global deallocation function), then frees the array.
    void DeleteAll();

    // --- the rest ---
    // Makes allocated exactly the largest of count, initialSize and request.
    zpError Reserve(Index request);
    // Rotates the entries first..last by distance places (error 5 out of range).
    zpError MoveRange(Index first, Index last, int32_t distance);

protected:
    // Offered by the lists that have them.
    zpError Swap(Index index1, Index index2);
    zpError ForEach(zpElementFunction function, uintptr_t context) const;

private:
    friend class PointerIterator<List, Index>;

    // A null compare function stands for zpBase::Compare (object lists only).
    ArrayCore<void*, Index, zpCompareFunction> mArray;
    bool mObjectList;
};

// Walks a list by index, or a private sorted snapshot of it after SortBy.
template <class List, class Index>
class PointerIterator : public zpIteratorBase {
public:
    explicit PointerIterator(const List* list) noexcept;
    // Copies the list, the position and the filter; a source in sort mode
    // passes on a copy of its snapshot, otherwise the copy walks the list.
    PointerIterator(const PointerIterator& other);
    PointerIterator& operator=(const PointerIterator& other);
    ~PointerIterator() override = default;

    zpError SortBy(zpCompareFunction compare, uintptr_t context) override;
    zpCompareFunction GetCompareFunction() const override;
    uintptr_t GetCompareContext() const override;
    void* First() override;
    void* Last() override;
    void* Next() override;
    void* Previous() override;

    // Iterates another list and leaves sort mode; the position stays.
    void SetList(const List* list) noexcept;
    // The walked list: the snapshot in sort mode, the iterated list otherwise.
    const List* GetList() const noexcept;
    void* Current() const noexcept;
    Index GetPosition() const noexcept { return mPosition; }
    bool IsSortMode() const noexcept { return mPrivate.mArray.mCompare != &zpAddressCompare; }

private:
    void* At() const noexcept;

    const List* mList;
    List mPrivate;
    Index mPosition;
};

} // namespace zpListDetail
