// zpArrayList, zpTArrayList and the list iterators: the framework's general container.
//
// An array list is a growable array of untyped element pointers with 16-bit
// counts (at most 65535 entries), optionally kept in order by a compare
// function, optionally holding zpBase objects that it compares and deletes
// through their virtual operations. The list owns its element array, never its
// elements: only DeleteAll deletes them, on request. Reading an element by
// index is the most frequent operation of the whole system, so GetAt is one
// bounds test and one array read.
//
// zpIteratorBase is the cursor interface shared by every list iterator (array,
// big array and linked lists); zpArrayIterator walks a zpArrayList in index
// order, or in an order of its own through a private sorted snapshot.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Process-wide growth setting, 0 at start: 1 makes every array list grow a full
// array by doubling, any other value by the list's own growth step. The form
// engine stores its start-up setting here once while it initialises.
extern uint16_t zpListGrowthMode;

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

class zpArrayIterator;

class zpArrayList : public zpBase {
public:
    // An empty list without storage. With no compare function an object list
    // compares through zpBase::Compare (the key must then be a zpBase too),
    // any other list by address.
    explicit zpArrayList(bool objectList, uint16_t initialSize = 0, uint16_t growBy = 1,
                         zpCompareFunction compare = nullptr, uintptr_t context = 0);
    // Copies the settings and, unless rError is already set, the element
    // pointers of other; the outcome is left in rError.
    zpArrayList(zpError& rError, const zpArrayList& other);
    zpArrayList(const zpArrayList&) = delete;
    zpArrayList& operator=(const zpArrayList&) = delete;
    // Frees the element array and nothing else.
    ~zpArrayList() override;

    // --- reading ---
    void* GetAt(uint16_t index) const noexcept { return mArray.GetAt(index); }
    uint16_t GetCount() const noexcept { return mArray.mCount; }
    bool IsEmpty() const noexcept { return mArray.mCount == 0; }
    uint16_t GetAllocated() const noexcept { return mArray.mAllocated; }
    uint16_t GetInitialSize() const noexcept { return mArray.mInitialSize; }
    uint16_t GetGrowBy() const noexcept { return mArray.mGrowBy; }
    // The flag, not a test: the elements are known to be in order.
    bool GetSortedFlag() const noexcept { return mArray.mSorted; }
    bool IsObjectList() const noexcept { return mObjectList; }

    // --- insertion (errors: 2 list full, 3 no memory, 5 index) ---
    // A sorted list inserts in order; otherwise at the end (the out index gets
    // the position asked for before inserting).
    zpError Add(void* element, uint16_t* outIndex = nullptr);
    // At the end whatever the sorted flag.
    zpError Append(void* element);
    zpError InsertFirst(void* element, uint16_t* outIndex = nullptr);
    // A sorted list ignores the index and inserts in order.
    zpError Insert(uint16_t index, void* element, uint16_t* outIndex = nullptr);
    // In order when sorted, at the end when not; outIndex set on success only.
    zpError InsertSorted(void* element, uint16_t* outIndex = nullptr);
    // Exactly at index (at most count); leaves the sorted flag as it is.
    zpError InsertAt(uint16_t index, void* element);
    zpError AddAll(const zpArrayList& other);

    // --- replacing (these clear the sorted flag) ---
    zpError SetAt(uint16_t index, void* element);
    zpError Swap(uint16_t index1, uint16_t index2);

    // --- comparing and searching (a null compare means the list's comparison) ---
    int16_t CompareItems(const void* element, const void* key,
                         zpCompareFunction compare = nullptr) const;
    // On a miss the index is the insertion point that keeps the order.
    bool BinarySearch(const void* key, uint16_t& index, zpCompareFunction compare = nullptr) const;
    bool IndexOf(const void* key, uint16_t& index) const;
    bool Contains(const void* key) const;
    void* Find(const void* key) const;
    void* Find(const void* key, zpCompareFunction compare) const;
    uint16_t CountEqual(const void* key, zpCompareFunction compare = nullptr) const;
    // A given compare is called with the given context.
    bool IsSorted(zpCompareFunction compare = nullptr, uintptr_t context = 0) const;
    void Sort();
    void SetCompareFunction(zpCompareFunction compare);
    // Null while the address comparison is in force.
    zpCompareFunction GetCompareFunction() const noexcept;
    uintptr_t GetCompareContext() const noexcept { return mArray.mContext; }

    // --- removing ---
    void* Remove(const void* key);
    void RemoveList(const zpArrayList& other);
    void* RemoveFirst();
    void* RemoveLast();
    void* RemoveAt(uint16_t index);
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
    zpError ForEach(zpElementFunction function, uintptr_t context) const;
    // Makes allocated exactly the largest of count, initialSize and request.
    zpError Reserve(uint16_t request);
    // Rotates the entries first..last by distance places (error 5 out of range).
    zpError MoveRange(uint16_t first, uint16_t last, int32_t distance);

private:
    friend class zpArrayIterator;

    // A null compare function stands for zpBase::Compare (object lists only).
    zpListDetail::ArrayCore<void*, uint16_t, zpCompareFunction> mArray;
    bool mObjectList;
};

// The typed face of zpArrayList. Elements that derive from zpBase are stored
// as zpBase pointers, so that object lists compare and delete them correctly
// whatever their place in a class hierarchy.
template <class T>
class zpTArrayList : private zpArrayList {
public:
    explicit zpTArrayList(bool objectList, uint16_t initialSize = 0, uint16_t growBy = 1,
                          zpCompareFunction compare = nullptr, uintptr_t context = 0)
        : zpArrayList(objectList, initialSize, growBy, compare, context)
    {
    }
    zpTArrayList(zpError& rError, const zpTArrayList& other) : zpArrayList(rError, other) {}
    ~zpTArrayList() override = default;

    T* GetAt(uint16_t index) const noexcept { return FromVoid(zpArrayList::GetAt(index)); }
    using zpArrayList::GetAllocated;
    using zpArrayList::GetCount;
    using zpArrayList::GetGrowBy;
    using zpArrayList::GetInitialSize;
    using zpArrayList::GetSortedFlag;
    using zpArrayList::IsEmpty;
    using zpArrayList::IsObjectList;

    zpError Add(T* element, uint16_t* outIndex = nullptr) { return zpArrayList::Add(ToVoid(element), outIndex); }
    zpError Append(T* element) { return zpArrayList::Append(ToVoid(element)); }
    zpError InsertFirst(T* element, uint16_t* outIndex = nullptr)
    {
        return zpArrayList::InsertFirst(ToVoid(element), outIndex);
    }
    zpError Insert(uint16_t index, T* element, uint16_t* outIndex = nullptr)
    {
        return zpArrayList::Insert(index, ToVoid(element), outIndex);
    }
    zpError InsertSorted(T* element, uint16_t* outIndex = nullptr)
    {
        return zpArrayList::InsertSorted(ToVoid(element), outIndex);
    }
    zpError InsertAt(uint16_t index, T* element) { return zpArrayList::InsertAt(index, ToVoid(element)); }
    zpError AddAll(const zpTArrayList& other) { return zpArrayList::AddAll(other); }
    zpError SetAt(uint16_t index, T* element) { return zpArrayList::SetAt(index, ToVoid(element)); }
    using zpArrayList::Swap;

    // Keys of the element type are converted as elements are; other keys
    // (for a compare function of the caller's) pass through untouched.
    bool BinarySearch(const T* key, uint16_t& index, zpCompareFunction compare = nullptr) const
    {
        return zpArrayList::BinarySearch(ToVoid(key), index, compare);
    }
    bool BinarySearch(const void* key, uint16_t& index, zpCompareFunction compare = nullptr) const
    {
        return zpArrayList::BinarySearch(key, index, compare);
    }
    bool IndexOf(const T* key, uint16_t& index) const { return zpArrayList::IndexOf(ToVoid(key), index); }
    bool Contains(const T* key) const { return zpArrayList::Contains(ToVoid(key)); }
    T* Find(const T* key) const { return FromVoid(zpArrayList::Find(ToVoid(key))); }
    T* Find(const T* key, zpCompareFunction compare) const
    {
        return FromVoid(zpArrayList::Find(ToVoid(key), compare));
    }
    T* Find(const void* key, zpCompareFunction compare) const
    {
        return FromVoid(zpArrayList::Find(key, compare));
    }
    uint16_t CountEqual(const T* key, zpCompareFunction compare = nullptr) const
    {
        return zpArrayList::CountEqual(ToVoid(key), compare);
    }
    using zpArrayList::CompareItems;
    using zpArrayList::GetCompareContext;
    using zpArrayList::GetCompareFunction;
    using zpArrayList::IsSorted;
    using zpArrayList::SetCompareFunction;
    using zpArrayList::Sort;

    T* Remove(const T* key) { return FromVoid(zpArrayList::Remove(ToVoid(key))); }
    void RemoveList(const zpTArrayList& other) { zpArrayList::RemoveList(other); }
    T* RemoveFirst() { return FromVoid(zpArrayList::RemoveFirst()); }
    T* RemoveLast() { return FromVoid(zpArrayList::RemoveLast()); }
    T* RemoveAt(uint16_t index) { return FromVoid(zpArrayList::RemoveAt(index)); }
    void RemoveItem(const T* element) { zpArrayList::RemoveItem(ToVoid(element)); }
    using zpArrayList::FreeStorage;
    using zpArrayList::RemoveAll;
    using zpArrayList::Reserve;
    using zpArrayList::MoveRange;

    // Every element is deleted as what it is: zpBase objects through their
    // virtual destructor, other types as T, so that destructors always run.
    void DeleteAll()
    {
        for (uint16_t i = 0; i < GetCount(); ++i) {
            T* element = GetAt(i);
            if (element == nullptr)
                continue;
            zpArrayList::SetAt(i, nullptr);
            if constexpr (std::is_base_of_v<zpBase, T>)
                delete static_cast<zpBase*>(element);
            else
                delete element;
        }
        FreeStorage();
    }

    zpError ForEach(zpError (*function)(T* element, uintptr_t context), uintptr_t context) const
    {
        for (uint16_t i = 0; i < GetCount(); ++i) {
            zpError result = function(GetAt(i), context);
            if (result.IsError())
                return result;
        }
        return 0;
    }

    // The untyped list, for an iterator; elements read through it are stored
    // as described above.
    const zpArrayList* GetArrayList() const noexcept { return this; }

private:
    static void* ToVoid(T* element) noexcept
    {
        if constexpr (std::is_base_of_v<zpBase, T>)
            return static_cast<zpBase*>(element);
        else
            return element;
    }
    static const void* ToVoid(const T* element) noexcept
    {
        if constexpr (std::is_base_of_v<zpBase, T>)
            return static_cast<const zpBase*>(element);
        else
            return element;
    }
    static T* FromVoid(void* element) noexcept
    {
        if constexpr (std::is_base_of_v<zpBase, T>)
            return static_cast<T*>(static_cast<zpBase*>(element));
        else
            return static_cast<T*>(element);
    }
};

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

// Walks a zpArrayList by index, or a private sorted snapshot of it after SortBy.
class zpArrayIterator : public zpIteratorBase {
public:
    explicit zpArrayIterator(const zpArrayList* list) noexcept;
    // Copies the list, the position and the filter; a source in sort mode
    // passes on a copy of its snapshot, otherwise the copy walks the list.
    zpArrayIterator(const zpArrayIterator& other);
    zpArrayIterator& operator=(const zpArrayIterator& other);
    ~zpArrayIterator() override;

    zpError SortBy(zpCompareFunction compare, uintptr_t context) override;
    zpCompareFunction GetCompareFunction() const override;
    uintptr_t GetCompareContext() const override;
    void* First() override;
    void* Last() override;
    void* Next() override;
    void* Previous() override;

    // Iterates another list and leaves sort mode; the position stays.
    void SetList(const zpArrayList* list) noexcept;
    // The walked list: the snapshot in sort mode, the iterated list otherwise.
    const zpArrayList* GetList() const noexcept;
    void* Current() const noexcept;
    uint16_t GetPosition() const noexcept { return mPosition; }
    bool IsSortMode() const noexcept { return mPrivate.mArray.mCompare != &zpAddressCompare; }

private:
    void* At() const noexcept;

    const zpArrayList* mList;
    zpArrayList mPrivate;
    uint16_t mPosition;
};
