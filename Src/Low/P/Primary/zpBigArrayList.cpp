#include "Src/Low/P/Primary/zpBigArrayList.h"

#include "Src/Low/P/Primary/pAListImpl.h"

static const char kThisFile[] = "Src/Low/P/Primary/zpBigArrayList";

using namespace zpListDetail;

// ---- construction ----

zpBigArrayList::zpBigArrayList(bool objectList, uint32_t initialSize, uint32_t growBy, zpCompareFunction compare,
                               uintptr_t context)
    : mArray(initialSize, growBy, PointerRules::DefaultCompare(compare, objectList), context), mObjectList(objectList)
{
}

zpBigArrayList::zpBigArrayList(zpError& rError, const zpBigArrayList& other)
    : mArray(other.mArray.mInitialSize, other.mArray.mGrowBy, other.mArray.mCompare, other.mArray.mContext),
      mObjectList(other.mObjectList)
{
    if (rError.IsError())
        return;
    rError = AddAll(other);
}

zpBigArrayList::~zpBigArrayList() = default;

// ---- insertion ----

zpError zpBigArrayList::InsertAt(uint32_t index, void* element)
{
    return Outcome(mArray.InsertAt(index, element), kThisFile, __LINE__);
}

zpError zpBigArrayList::InsertSorted(void* element, uint32_t* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, PointerRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpBigArrayList::Add(void* element, uint32_t* outIndex)
{
    return Insert(mArray.mCount, element, outIndex);
}

zpError zpBigArrayList::Append(void* element)
{
    return InsertAt(mArray.mCount, element);
}

zpError zpBigArrayList::InsertFirst(void* element, uint32_t* outIndex)
{
    return Insert(0, element, outIndex);
}

zpError zpBigArrayList::Insert(uint32_t index, void* element, uint32_t* outIndex)
{
    return Outcome(mArray.InsertOrdered(index, element, outIndex, PointerRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpBigArrayList::AddAll(const zpBigArrayList& other)
{
    for (uint32_t i = 0; i < other.mArray.mCount; ++i) {
        zpError result = Add(other.mArray.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpBigArrayList::SetAt(uint32_t index, void* element)
{
    void* old = nullptr;
    if (!mArray.Replace(index, element, old))
        return Raise(5, kThisFile, __LINE__);
    return 0;
}

// ---- comparing and searching ----

int16_t zpBigArrayList::CompareItems(const void* element, const void* key, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    return PointerRules::Order(mArray, compare)(element, key, err);
}

bool zpBigArrayList::BinarySearch(const void* key, uint32_t& index, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    return mArray.Search(key, index, PointerRules::Order(mArray, compare), err);
}

bool zpBigArrayList::IndexOf(const void* key, uint32_t& index) const
{
    Error_t_t err = 0;
    return mArray.IndexOf(key, index, PointerRules::Order(mArray), err);
}

bool zpBigArrayList::Contains(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index);
}

void* zpBigArrayList::Find(const void* key) const
{
    return mArray.Find(key, PointerRules::Order(mArray));
}

void* zpBigArrayList::Find(const void* key, zpCompareFunction compare) const
{
    return mArray.Find(key, PointerRules::Order(mArray, compare));
}

uint32_t zpBigArrayList::CountEqual(const void* key, zpCompareFunction compare) const
{
    return mArray.CountEqual(key, PointerRules::Order(mArray, compare));
}

bool zpBigArrayList::IsSorted(zpCompareFunction compare, uintptr_t context) const
{
    return mArray.IsSorted(PointerRules::Order(mArray, compare, context));
}

void zpBigArrayList::Sort()
{
    mArray.Sort(PointerRules::Order(mArray), false);
}

void zpBigArrayList::SetCompareFunction(zpCompareFunction compare)
{
    mArray.mCompare = PointerRules::DefaultCompare(compare, mObjectList);
    mArray.mSorted = false;
}

zpCompareFunction zpBigArrayList::GetCompareFunction() const noexcept
{
    return mArray.mCompare == &zpAddressCompare ? nullptr : mArray.mCompare;
}

// ---- removing ----

void* zpBigArrayList::Remove(const void* key)
{
    uint32_t index = 0;
    return IndexOf(key, index) ? RemoveAt(index) : nullptr;
}

void zpBigArrayList::RemoveList(const zpBigArrayList& other)
{
    for (uint32_t i = 0; i < other.mArray.mCount; ++i)
        Remove(other.mArray.mItems[i]);
}

void* zpBigArrayList::RemoveFirst()
{
    return mArray.RemoveAt(0);
}

void* zpBigArrayList::RemoveLast()
{
    return mArray.RemoveLast();
}

void* zpBigArrayList::RemoveAt(uint32_t index)
{
    return mArray.RemoveAt(index);
}

void zpBigArrayList::RemoveItem(const void* element)
{
    mArray.RemoveItem(element, false);
}

void zpBigArrayList::RemoveAll() noexcept
{
    mArray.RemoveAll();
}

void zpBigArrayList::FreeStorage() noexcept
{
    mArray.FreeStorage();
}

void zpBigArrayList::DeleteAll()
{
    mArray.DeleteForward([this](void* element) { PointerRules::Delete(element, mObjectList); });
}

// ---- the rest ----

zpError zpBigArrayList::Reserve(uint32_t request)
{
    return Outcome(mArray.Reserve(request), kThisFile, __LINE__);
}

zpError zpBigArrayList::MoveRange(uint32_t first, uint32_t last, int32_t distance)
{
    return Outcome(mArray.MoveRange(first, last, distance), kThisFile, __LINE__);
}

// ---- iterator ----

zpBigArrayIterator::zpBigArrayIterator(const zpBigArrayList* list) noexcept
    : mList(list), mPrivate(false, 0, 1, nullptr, 0), mPosition(0)
{
}

zpBigArrayIterator::zpBigArrayIterator(const zpBigArrayIterator& other)
    : zpIteratorBase(other), mList(other.mList), mPrivate(false, 0, 1, nullptr, 0), mPosition(other.mPosition)
{
    CopySnapshot<PointerRules>(mPrivate.mArray, other.mPrivate.mArray);
}

zpBigArrayIterator& zpBigArrayIterator::operator=(const zpBigArrayIterator& other)
{
    if (this != &other) {
        zpIteratorBase::operator=(other);
        mList = other.mList;
        mPosition = other.mPosition;
        CopySnapshot<PointerRules>(mPrivate.mArray, other.mPrivate.mArray);
    }
    return *this;
}

zpBigArrayIterator::~zpBigArrayIterator() = default;

zpError zpBigArrayIterator::SortBy(zpCompareFunction compare, uintptr_t context)
{
    const auto* source = mList != nullptr ? &mList->mArray : nullptr;
    return Outcome(SortSnapshot<PointerRules>(mPrivate.mArray, source, compare, context), kThisFile, __LINE__);
}

const zpBigArrayList* zpBigArrayIterator::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

zpCompareFunction zpBigArrayIterator::GetCompareFunction() const
{
    const zpBigArrayList* list = GetList();
    return list != nullptr ? list->GetCompareFunction() : nullptr;
}

uintptr_t zpBigArrayIterator::GetCompareContext() const
{
    const zpBigArrayList* list = GetList();
    return list != nullptr ? list->GetCompareContext() : 0;
}

void zpBigArrayIterator::SetList(const zpBigArrayList* list) noexcept
{
    mList = list;
    LeaveSortMode<PointerRules>(mPrivate.mArray);
}

void* zpBigArrayIterator::At() const noexcept
{
    const zpBigArrayList* list = GetList();
    return list != nullptr ? list->GetAt(mPosition) : nullptr;
}

void* zpBigArrayIterator::Current() const noexcept
{
    return At();
}

void* zpBigArrayIterator::First()
{
    mPosition = 0;
    return At();
}

void* zpBigArrayIterator::Last()
{
    const zpBigArrayList* list = GetList();
    uint32_t count = list != nullptr ? list->GetCount() : 0;
    mPosition = static_cast<uint32_t>(count - 1);
    return At();
}

void* zpBigArrayIterator::Next()
{
    ++mPosition;
    return At();
}

void* zpBigArrayIterator::Previous()
{
    --mPosition;
    return At();
}
