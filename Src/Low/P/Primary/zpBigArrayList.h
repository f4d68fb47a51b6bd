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
#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zpBigArrayIterator;

class zpBigArrayList : public zpBase {
public:
    // An empty list without storage. With no compare function an object list
    // compares through zpBase::Compare (the key must then be a zpBase too),
    // any other list by address.
    explicit zpBigArrayList(bool objectList, uint32_t initialSize = 0, uint32_t growBy = 1,
                            zpCompareFunction compare = nullptr, uintptr_t context = 0);
    // Copies the settings and, unless rError is already set, the element
    // pointers of other; the outcome is left in rError.
    zpBigArrayList(zpError& rError, const zpBigArrayList& other);
    zpBigArrayList(const zpBigArrayList&) = delete;
    zpBigArrayList& operator=(const zpBigArrayList&) = delete;
    // Frees the element array and nothing else.
    ~zpBigArrayList() override;

    // --- reading ---
    void* GetAt(uint32_t index) const noexcept { return mArray.GetAt(index); }
    uint32_t GetCount() const noexcept { return mArray.mCount; }
    bool IsEmpty() const noexcept { return mArray.mCount == 0; }
    uint32_t GetAllocated() const noexcept { return mArray.mAllocated; }
    uint32_t GetInitialSize() const noexcept { return mArray.mInitialSize; }
    uint32_t GetGrowBy() const noexcept { return mArray.mGrowBy; }
    // The flag, not a test: the elements are known to be in order.
    bool GetSortedFlag() const noexcept { return mArray.mSorted; }
    bool IsObjectList() const noexcept { return mObjectList; }

    // --- insertion (errors: 2 list full, 3 no memory, 5 index) ---
    // A sorted list inserts in order; otherwise at the end (the out index gets
    // the position asked for before inserting).
    zpError Add(void* element, uint32_t* outIndex = nullptr);
    // At the end whatever the sorted flag.
    zpError Append(void* element);
    zpError InsertFirst(void* element, uint32_t* outIndex = nullptr);
    // A sorted list ignores the index and inserts in order.
    zpError Insert(uint32_t index, void* element, uint32_t* outIndex = nullptr);
    // In order when sorted, at the end when not; outIndex set on success only.
    zpError InsertSorted(void* element, uint32_t* outIndex = nullptr);
    // Exactly at index (at most count); leaves the sorted flag as it is.
    zpError InsertAt(uint32_t index, void* element);
    zpError AddAll(const zpBigArrayList& other);

    // --- replacing (these clear the sorted flag) ---
    zpError SetAt(uint32_t index, void* element);

    // --- comparing and searching (a null compare means the list's comparison) ---
    int16_t CompareItems(const void* element, const void* key, zpCompareFunction compare = nullptr) const;
    // On a miss the index is the insertion point that keeps the order.
    bool BinarySearch(const void* key, uint32_t& index, zpCompareFunction compare = nullptr) const;
    bool IndexOf(const void* key, uint32_t& index) const;
    bool Contains(const void* key) const;
    void* Find(const void* key) const;
    void* Find(const void* key, zpCompareFunction compare) const;
    uint32_t CountEqual(const void* key, zpCompareFunction compare = nullptr) const;
    // A given compare is called with the given context.
    bool IsSorted(zpCompareFunction compare = nullptr, uintptr_t context = 0) const;
    void Sort();
    void SetCompareFunction(zpCompareFunction compare);
    // Null while the address comparison is in force.
    zpCompareFunction GetCompareFunction() const noexcept;
    uintptr_t GetCompareContext() const noexcept { return mArray.mContext; }

    // --- removing ---
    void* Remove(const void* key);
    void RemoveList(const zpBigArrayList& other);
    void* RemoveFirst();
    void* RemoveLast();
    void* RemoveAt(uint32_t index);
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
    zpError Reserve(uint32_t request);
    // Rotates the entries first..last by distance places (error 5 out of range).
    zpError MoveRange(uint32_t first, uint32_t last, int32_t distance);

private:
    friend class zpBigArrayIterator;

    // A null compare function stands for zpBase::Compare (object lists only).
    zpListDetail::ArrayCore<void*, uint32_t, zpCompareFunction> mArray;
    bool mObjectList;
};

// Walks a zpBigArrayList by index, or a private sorted snapshot of it after SortBy.
class zpBigArrayIterator : public zpIteratorBase {
public:
    explicit zpBigArrayIterator(const zpBigArrayList* list) noexcept;
    // Copies the list, the position and the filter; a source in sort mode
    // passes on a copy of its snapshot, otherwise the copy walks the list.
    zpBigArrayIterator(const zpBigArrayIterator& other);
    zpBigArrayIterator& operator=(const zpBigArrayIterator& other);
    ~zpBigArrayIterator() override;

    zpError SortBy(zpCompareFunction compare, uintptr_t context) override;
    zpCompareFunction GetCompareFunction() const override;
    uintptr_t GetCompareContext() const override;
    void* First() override;
    void* Last() override;
    void* Next() override;
    void* Previous() override;

    // Iterates another list and leaves sort mode; the position stays.
    void SetList(const zpBigArrayList* list) noexcept;
    // The walked list: the snapshot in sort mode, the iterated list otherwise.
    const zpBigArrayList* GetList() const noexcept;
    void* Current() const noexcept;
    uint32_t GetPosition() const noexcept { return mPosition; }
    bool IsSortMode() const noexcept { return mPrivate.mArray.mCompare != &zpAddressCompare; }

private:
    void* At() const noexcept;

    const zpBigArrayList* mList;
    zpBigArrayList mPrivate;
    uint32_t mPosition;
};
