// Definitions of the pointer list body; included only where a list is instantiated.
#pragma once

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pAListT.h"

namespace zpListDetail {

// ---- construction ----

template <class List, class Index>
PointerList<List, Index>::PointerList(bool objectList, Index initialSize, Index growBy, zpCompareFunction compare,
                         uintptr_t context)
    : mArray(initialSize, growBy, PointerRules::DefaultCompare(compare, objectList), context), mObjectList(objectList)
{
}

template <class List, class Index>
PointerList<List, Index>::PointerList(zpError& rError, const List& other)
    : mArray(other.mArray.mInitialSize, other.mArray.mGrowBy, other.mArray.mCompare, other.mArray.mContext),
      mObjectList(other.mObjectList)
{
    if (rError.IsError())
        return;
    rError = AddAll(other);
}

// ---- insertion ----

template <class List, class Index>
zpError PointerList<List, Index>::InsertAt(Index index, void* element)
{
    return Outcome(mArray.InsertAt(index, element), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError PointerList<List, Index>::InsertSorted(void* element, Index* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, PointerRules::Order(mArray)), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError PointerList<List, Index>::Add(void* element, Index* outIndex)
{
    return Insert(mArray.mCount, element, outIndex);
}

template <class List, class Index>
zpError PointerList<List, Index>::Append(void* element)
{
    return InsertAt(mArray.mCount, element);
}

template <class List, class Index>
zpError PointerList<List, Index>::InsertFirst(void* element, Index* outIndex)
{
    return Insert(0, element, outIndex);
}

template <class List, class Index>
zpError PointerList<List, Index>::Insert(Index index, void* element, Index* outIndex)
{
    return Outcome(mArray.InsertOrdered(index, element, outIndex, PointerRules::Order(mArray)), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError PointerList<List, Index>::AddAll(const List& other)
{
    for (Index i = 0; i < other.mArray.mCount; ++i) {
        zpError result = Add(other.mArray.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

template <class List, class Index>
zpError PointerList<List, Index>::SetAt(Index index, void* element)
{
    void* old = nullptr;
    if (!mArray.Replace(index, element, old))
        return Raise(5, List::kSourceFile, __LINE__);
    return 0;
}

template <class List, class Index>
zpError PointerList<List, Index>::Swap(Index index1, Index index2)
{
    return Outcome(mArray.Swap(index1, index2), List::kSourceFile, __LINE__);
}

// ---- comparing and searching ----

template <class List, class Index>
int16_t PointerList<List, Index>::CompareItems(const void* element, const void* key, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    return PointerRules::Order(mArray, compare)(element, key, err);
}

template <class List, class Index>
bool PointerList<List, Index>::BinarySearch(const void* key, Index& index, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    return mArray.Search(key, index, PointerRules::Order(mArray, compare), err);
}

template <class List, class Index>
bool PointerList<List, Index>::IndexOf(const void* key, Index& index) const
{
    Error_t_t err = 0;
    return mArray.IndexOf(key, index, PointerRules::Order(mArray), err);
}

template <class List, class Index>
bool PointerList<List, Index>::Contains(const void* key) const
{
    Index index = 0;
    return IndexOf(key, index);
}

template <class List, class Index>
void* PointerList<List, Index>::Find(const void* key) const
{
    return mArray.Find(key, PointerRules::Order(mArray));
}

template <class List, class Index>
void* PointerList<List, Index>::Find(const void* key, zpCompareFunction compare) const
{
    return mArray.Find(key, PointerRules::Order(mArray, compare));
}

template <class List, class Index>
Index PointerList<List, Index>::CountEqual(const void* key, zpCompareFunction compare) const
{
    return mArray.CountEqual(key, PointerRules::Order(mArray, compare));
}

template <class List, class Index>
bool PointerList<List, Index>::IsSorted(zpCompareFunction compare, uintptr_t context) const
{
    return mArray.IsSorted(PointerRules::Order(mArray, compare, context));
}

template <class List, class Index>
void PointerList<List, Index>::Sort()
{
    mArray.Sort(PointerRules::Order(mArray), false);
}

template <class List, class Index>
void PointerList<List, Index>::SetCompareFunction(zpCompareFunction compare)
{
    mArray.mCompare = PointerRules::DefaultCompare(compare, mObjectList);
    mArray.mSorted = false;
}

template <class List, class Index>
zpCompareFunction PointerList<List, Index>::GetCompareFunction() const noexcept
{
    return mArray.mCompare == &zpAddressCompare ? nullptr : mArray.mCompare;
}

// ---- removing ----

template <class List, class Index>
void* PointerList<List, Index>::Remove(const void* key)
{
    Index index = 0;
    return IndexOf(key, index) ? RemoveAt(index) : nullptr;
}

template <class List, class Index>
void PointerList<List, Index>::RemoveList(const List& other)
{
    for (Index i = 0; i < other.mArray.mCount; ++i)
        Remove(other.mArray.mItems[i]);
}

template <class List, class Index>
void* PointerList<List, Index>::RemoveFirst()
{
    return mArray.RemoveAt(0);
}

template <class List, class Index>
void* PointerList<List, Index>::RemoveLast()
{
    return mArray.RemoveLast();
}

template <class List, class Index>
void* PointerList<List, Index>::RemoveAt(Index index)
{
    return mArray.RemoveAt(index);
}

template <class List, class Index>
void PointerList<List, Index>::RemoveItem(const void* element)
{
    mArray.RemoveItem(element, false);
}

template <class List, class Index>
void PointerList<List, Index>::RemoveAll() noexcept
{
    mArray.RemoveAll();
}

template <class List, class Index>
void PointerList<List, Index>::FreeStorage() noexcept
{
    mArray.FreeStorage();
}

template <class List, class Index>
void PointerList<List, Index>::DeleteAll()
{
    mArray.DeleteForward([this](void* element) { PointerRules::Delete(element, mObjectList); });
}

// ---- the rest ----

template <class List, class Index>
zpError PointerList<List, Index>::ForEach(zpElementFunction function, uintptr_t context) const
{
    return mArray.ForEach(function, context);
}

template <class List, class Index>
zpError PointerList<List, Index>::Reserve(Index request)
{
    return Outcome(mArray.Reserve(request), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError PointerList<List, Index>::MoveRange(Index first, Index last, int32_t distance)
{
    return Outcome(mArray.MoveRange(first, last, distance), List::kSourceFile, __LINE__);
}

// ---- iterator ----

template <class List, class Index>
PointerIterator<List, Index>::PointerIterator(const List* list) noexcept
    : mList(list), mPrivate(false, 0, 1, nullptr, 0), mPosition(0)
{
}

template <class List, class Index>
PointerIterator<List, Index>::PointerIterator(const PointerIterator& other)
    : zpIteratorBase(other), mList(other.mList), mPrivate(false, 0, 1, nullptr, 0), mPosition(other.mPosition)
{
    CopySnapshot<PointerRules>(mPrivate.mArray, other.mPrivate.mArray);
}

template <class List, class Index>
PointerIterator<List, Index>& PointerIterator<List, Index>::operator=(const PointerIterator& other)
{
    if (this != &other) {
        zpIteratorBase::operator=(other);
        mList = other.mList;
        mPosition = other.mPosition;
        CopySnapshot<PointerRules>(mPrivate.mArray, other.mPrivate.mArray);
    }
    return *this;
}

template <class List, class Index>
zpError PointerIterator<List, Index>::SortBy(zpCompareFunction compare, uintptr_t context)
{
    const auto* source = mList != nullptr ? &mList->mArray : nullptr;
    return Outcome(SortSnapshot<PointerRules>(mPrivate.mArray, source, compare, context), List::kSourceFile, __LINE__);
}

template <class List, class Index>
const List* PointerIterator<List, Index>::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

template <class List, class Index>
zpCompareFunction PointerIterator<List, Index>::GetCompareFunction() const
{
    const List* list = GetList();
    return list != nullptr ? list->GetCompareFunction() : nullptr;
}

template <class List, class Index>
uintptr_t PointerIterator<List, Index>::GetCompareContext() const
{
    const List* list = GetList();
    return list != nullptr ? list->GetCompareContext() : 0;
}

template <class List, class Index>
void PointerIterator<List, Index>::SetList(const List* list) noexcept
{
    mList = list;
    LeaveSortMode<PointerRules>(mPrivate.mArray);
}

template <class List, class Index>
void* PointerIterator<List, Index>::At() const noexcept
{
    const List* list = GetList();
    return list != nullptr ? list->GetAt(mPosition) : nullptr;
}

template <class List, class Index>
void* PointerIterator<List, Index>::Current() const noexcept
{
    return At();
}

template <class List, class Index>
void* PointerIterator<List, Index>::First()
{
    mPosition = 0;
    return At();
}

template <class List, class Index>
void* PointerIterator<List, Index>::Last()
{
    const List* list = GetList();
    Index count = list != nullptr ? list->GetCount() : 0;
    mPosition = static_cast<Index>(count - 1);
    return At();
}

template <class List, class Index>
void* PointerIterator<List, Index>::Next()
{
    ++mPosition;
    return At();
}

template <class List, class Index>
void* PointerIterator<List, Index>::Previous()
{
    --mPosition;
    return At();
}

} // namespace zpListDetail
