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
// zpIteratorBase (pAListT.h) is the cursor interface shared by every list iterator (array,
// big array and linked lists); zpArrayIterator walks a zpArrayList in index
// order, or in an order of its own through a private sorted snapshot.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pAListT.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

// Process-wide growth setting, 0 at start: 1 makes every array list grow a full
// array by doubling, any other value by the list's own growth step. The form
// engine stores its start-up setting here once while it initialises.
extern uint16_t zpListGrowthMode;

class zpArrayList : public zpListDetail::PointerList<zpArrayList, uint16_t> {
public:
    static constexpr char kSourceFile[] = "Src/Low/P/Primary/pAList";

    using PointerList::PointerList;
    ~zpArrayList() override;

    using PointerList::ForEach;
    using PointerList::Swap;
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

// Walks a zpArrayList by index, or a private sorted snapshot of it after SortBy.
class zpArrayIterator : public zpListDetail::PointerIterator<zpArrayList, uint16_t> {
public:
    using PointerIterator::PointerIterator;
    ~zpArrayIterator() override;
};

extern template class zpListDetail::PointerList<zpArrayList, uint16_t>;
extern template class zpListDetail::PointerIterator<zpArrayList, uint16_t>;
