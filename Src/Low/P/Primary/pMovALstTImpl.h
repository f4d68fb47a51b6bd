// Definitions of the moveable list body; included only where a list is instantiated.
#pragma once

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pMovALstT.h"

namespace zpListDetail {

// ---- construction ----

template <class List, class Index>
MoveableList<List, Index>::MoveableList(Index initialSize, Index growBy, zpMoveableCompareFunction compare,
                                        uintptr_t context) noexcept
    : mArray(ObjectRules::InitialSize(initialSize), growBy, compare, context)
{
}

template <class List, class Index>
void MoveableList<List, Index>::Init(Index initialSize, Index growBy, zpMoveableCompareFunction compare,
                                     uintptr_t context) noexcept
{
    mArray.Reset(ObjectRules::InitialSize(initialSize), growBy, compare, context);
}

// ---- insertion ----

template <class List, class Index>
zpError MoveableList<List, Index>::InsertAt(Index index, zpBase* element)
{
    return Outcome(mArray.InsertAt(index, element), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertSorted(zpBase* element, Index* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, ObjectRules::Order(mArray)), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertSortedStrict(zpBase* element, Index* outIndex)
{
    Error_t_t code = mArray.InsertSorted(element, outIndex, ObjectRules::Order(mArray), true);
    return Outcome(code, List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertSortedStrictNullFree(zpBase* element, Index* outIndex)
{
    Error_t_t code = mArray.InsertSortedNullFree(element, outIndex, ObjectRules::Order(mArray), true);
    return Outcome(code, List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::Add(zpBase* element, Index* outIndex)
{
    return Insert(mArray.mCount, element, outIndex);
}

template <class List, class Index>
zpError MoveableList<List, Index>::AddStrict(zpBase* element, Index* outIndex)
{
    return InsertStrict(mArray.mCount, element, outIndex);
}

template <class List, class Index>
zpError MoveableList<List, Index>::Insert(Index index, zpBase* element, Index* outIndex)
{
    Error_t_t code = mArray.InsertOrdered(index, element, outIndex, ObjectRules::Order(mArray));
    return Outcome(code, List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertStrict(Index index, zpBase* element, Index* outIndex)
{
    Error_t_t code = mArray.InsertOrdered(index, element, outIndex, ObjectRules::Order(mArray), true);
    return Outcome(code, List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertFirst(zpBase* element, Index* outIndex)
{
    return Insert(0, element, outIndex);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertFirstStrict(zpBase* element, Index* outIndex)
{
    return InsertStrict(0, element, outIndex);
}

template <class List, class Index>
zpError MoveableList<List, Index>::Append(zpBase* element)
{
    return InsertAt(mArray.mCount, element);
}

template <class List, class Index>
zpError MoveableList<List, Index>::AppendStrict(zpBase* element)
{
    return Append(element);
}

template <class List, class Index>
zpError MoveableList<List, Index>::InsertAtStrict(Index index, zpBase* element)
{
    return InsertAt(index, element);
}

template <class List, class Index>
zpError MoveableList<List, Index>::AddAll(const List& other)
{
    const MoveableList& source = other;
    for (Index i = 0; i < source.mArray.mCount; ++i) {
        zpError result = AddStrict(source.mArray.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

// ---- replacing ----

template <class List, class Index>
zpBase* MoveableList<List, Index>::SetAt(Index index, zpBase* element)
{
    zpBase* old = nullptr;
    return mArray.Replace(index, element, old) ? old : nullptr;
}

template <class List, class Index>
zpError MoveableList<List, Index>::Swap(Index index1, Index index2)
{
    return Outcome(mArray.Swap(index1, index2), List::kSourceFile, __LINE__);
}

// ---- comparing and searching ----

template <class List, class Index>
int16_t MoveableList<List, Index>::CompareItems(zpError& rError, const zpBase* element, const void* key,
                                                zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    int16_t r = ObjectRules::Order(mArray, compare)(element, key, err);
    if (err != 0)
        rError = Raise(err, List::kSourceFile, __LINE__);
    return r;
}

template <class List, class Index>
bool MoveableList<List, Index>::BinarySearch(const void* key, Index& index, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    return mArray.Search(key, index, ObjectRules::Order(mArray, compare), err);
}

template <class List, class Index>
bool MoveableList<List, Index>::IndexOf(const void* key, Index& index) const
{
    // The linear search never calls through a null key.
    if (!mArray.mSorted && key == nullptr)
        return false;
    Error_t_t err = 0;
    return mArray.IndexOf(key, index, ObjectRules::Order(mArray), err);
}

template <class List, class Index>
bool MoveableList<List, Index>::Contains(const void* key) const
{
    Index index = 0;
    return IndexOf(key, index);
}

template <class List, class Index>
zpBase* MoveableList<List, Index>::Find(const void* key) const
{
    Index index = 0;
    return IndexOf(key, index) ? mArray.mItems[index] : nullptr;
}

template <class List, class Index>
zpBase* MoveableList<List, Index>::Find(const void* key, zpMoveableCompareFunction compare) const
{
    return mArray.Find(key, ObjectRules::Order(mArray, compare));
}

template <class List, class Index>
Index MoveableList<List, Index>::CountEqual(const void* key, zpMoveableCompareFunction compare) const
{
    return mArray.CountEqual(key, ObjectRules::Order(mArray, compare));
}

template <class List, class Index>
zpError MoveableList<List, Index>::EqualRange(zpMoveableCompareFunction compare, const void* key, Index& first,
                                              Index& last) const
{
    Error_t_t code = mArray.EqualRange(key, first, last, ObjectRules::Order(mArray, compare));
    return Outcome(code, List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::Sort()
{
    return Outcome(mArray.Sort(ObjectRules::Order(mArray), true), List::kSourceFile, __LINE__);
}

// ---- removing ----

template <class List, class Index>
zpBase* MoveableList<List, Index>::Remove(const void* key)
{
    Index index = 0;
    return IndexOf(key, index) ? RemoveAt(index) : nullptr;
}

template <class List, class Index>
zpBase* MoveableList<List, Index>::RemoveFirst()
{
    return mArray.RemoveAt(0);
}

template <class List, class Index>
zpBase* MoveableList<List, Index>::RemoveLast()
{
    return mArray.RemoveLast();
}

template <class List, class Index>
zpBase* MoveableList<List, Index>::RemoveAt(Index index)
{
    return mArray.RemoveAt(index);
}

template <class List, class Index>
bool MoveableList<List, Index>::RemoveItem(const zpBase* element)
{
    return mArray.RemoveItem(element, List::kRemoveFromEnd);
}

template <class List, class Index>
void MoveableList<List, Index>::RemoveAll() noexcept
{
    mArray.RemoveAll();
}

template <class List, class Index>
void MoveableList<List, Index>::FreeStorage() noexcept
{
    mArray.FreeStorage();
}

template <class List, class Index>
zpError MoveableList<List, Index>::DeleteAll()
{
    mArray.DeleteBackward([](zpBase* element) { delete element; });
    return 0;
}

// ---- the rest ----

template <class List, class Index>
zpError MoveableList<List, Index>::ForEach(zpMoveableElementFunction function, uintptr_t context) const
{
    return mArray.ForEach(
        [function](zpBase* element, uintptr_t c) {
            return element != nullptr ? function(element, c) : Raise(118, List::kSourceFile, __LINE__);
        },
        context);
}

template <class List, class Index>
zpError MoveableList<List, Index>::Reserve(Index request)
{
    return Outcome(mArray.Reserve(request), List::kSourceFile, __LINE__);
}

template <class List, class Index>
zpError MoveableList<List, Index>::Compact()
{
    return Outcome(mArray.Compact(), List::kSourceFile, __LINE__);
}

// ---- iterator ----

template <class List, class Index>
MoveableIterator<List, Index>::MoveableIterator(const List* list) noexcept
    : mList(list), mPrivate(), mPosition(0), mMatch(&zpIteratorBase::AcceptAll), mMatchContext(0)
{
}

template <class List, class Index>
MoveableIterator<List, Index>::MoveableIterator(const MoveableIterator& other)
    : zpBase(other),
      mList(other.mList),
      mPrivate(),
      mPosition(other.mPosition),
      mMatch(other.mMatch),
      mMatchContext(other.mMatchContext)
{
    CopySnapshot<ObjectRules>(mPrivate.mArray, other.mPrivate.mArray);
}

template <class List, class Index>
MoveableIterator<List, Index>& MoveableIterator<List, Index>::operator=(const MoveableIterator& other)
{
    if (this != &other) {
        mList = other.mList;
        mPosition = other.mPosition;
        mMatch = other.mMatch;
        mMatchContext = other.mMatchContext;
        CopySnapshot<ObjectRules>(mPrivate.mArray, other.mPrivate.mArray);
    }
    return *this;
}

template <class List, class Index>
void MoveableIterator<List, Index>::SetList(const List* list) noexcept
{
    mList = list;
    LeaveSortMode<ObjectRules>(mPrivate.mArray);
}

template <class List, class Index>
const List* MoveableIterator<List, Index>::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

template <class List, class Index>
void MoveableIterator<List, Index>::SetFilter(zpFilterFunction match, uintptr_t context) noexcept
{
    mMatch = match;
    mMatchContext = context;
}

template <class List, class Index>
zpError MoveableIterator<List, Index>::SortBy(zpMoveableCompareFunction compare, uintptr_t context)
{
    const MoveableList<List, Index>* list = mList;
    const auto* source = list != nullptr ? &list->mArray : nullptr;
    return Outcome(SortSnapshot<ObjectRules>(mPrivate.mArray, source, compare, context), List::kSourceFile,
                   __LINE__);
}

template <class List, class Index>
zpMoveableCompareFunction MoveableIterator<List, Index>::GetCompareFunction() const noexcept
{
    const List* list = GetList();
    return list != nullptr ? list->GetCompareFunction() : nullptr;
}

template <class List, class Index>
uintptr_t MoveableIterator<List, Index>::GetCompareContext() const noexcept
{
    const List* list = GetList();
    return list != nullptr ? list->GetCompareContext() : 0;
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::Current() const noexcept
{
    const List* list = GetList();
    return list != nullptr ? list->GetAt(mPosition) : nullptr;
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::First() noexcept
{
    mPosition = 0;
    return Current();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::Last() noexcept
{
    const List* list = GetList();
    mPosition = static_cast<Index>((list != nullptr ? list->GetCount() : 0) - 1);
    return Current();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::Next() noexcept
{
    ++mPosition;
    return Current();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::Previous() noexcept
{
    --mPosition;
    return Current();
}

template <class List, class Index>
bool MoveableIterator<List, Index>::Matches(const zpBase* element) const
{
    if (element == nullptr)
        return false;
    return mMatch == nullptr || mMatch(element, mMatchContext) != 0;
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::WalkForward()
{
    for (zpBase* element = Current(); element != nullptr; element = Next()) {
        if (Matches(element))
            return element;
    }
    return nullptr;
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::WalkBackward()
{
    for (zpBase* element = Current(); element != nullptr; element = Previous()) {
        if (Matches(element))
            return element;
    }
    return nullptr;
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::FirstMatch()
{
    mPosition = 0;
    return WalkForward();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::LastMatch()
{
    Last();
    return WalkBackward();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::NextMatch()
{
    ++mPosition;
    return WalkForward();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::PreviousMatch()
{
    --mPosition;
    return WalkBackward();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::NextMatchWrap()
{
    zpBase* element = NextMatch();
    return element != nullptr ? element : FirstMatch();
}

template <class List, class Index>
zpBase* MoveableIterator<List, Index>::PreviousMatchWrap()
{
    zpBase* element = PreviousMatch();
    return element != nullptr ? element : LastMatch();
}

template <class List, class Index>
zpError MoveableIterator<List, Index>::ForEach(zpMoveableElementFunction function, uintptr_t context)
{
    Index saved = mPosition;
    zpError result(0);
    for (zpBase* element = FirstMatch(); element != nullptr; element = NextMatch()) {
        result = function(element, context);
        if (result.IsError())
            break;
    }
    mPosition = saved;
    return result;
}

} // namespace zpListDetail
