#include "Src/Low/P/Primary/zpBigArrayList.h"

#include <new>

#include "Src/Low/P/Primary/pAListImpl.h"

static const char kThisFile[] = "Src/Low/P/Primary/zpBigArrayList";

using namespace zpListDetail;

// Arrays of this many entries or more are never attempted.
static const uint64_t kAllocLimit = uint64_t(1) << 30;

// ---- construction ----

zpBigArrayList::zpBigArrayList(bool objectList, uint32_t initialSize, uint32_t growBy, zpCompareFunction compare,
                         uintptr_t context)
    : mItems(nullptr),
      mAllocated(0),
      mCount(0),
      mInitialSize(initialSize),
      mGrowBy(growBy),
      mSorted(false),
      mObjectList(objectList),
      mCompare(compare != nullptr || objectList ? compare : &zpAddressCompare),
      mContext(context)
{
}

zpBigArrayList::zpBigArrayList(zpError& rError, const zpBigArrayList& other)
    : mItems(nullptr),
      mAllocated(0),
      mCount(0),
      mInitialSize(other.mInitialSize),
      mGrowBy(other.mGrowBy),
      mSorted(false),
      mObjectList(other.mObjectList),
      mCompare(other.mCompare),
      mContext(other.mContext)
{
    if (rError.IsError())
        return;
    for (uint32_t i = 0; i < other.mCount; ++i) {
        zpError result = Add(other.mItems[i]);
        if (result.IsError()) {
            rError = result;
            return;
        }
    }
    rError = 0;
}

zpBigArrayList::~zpBigArrayList()
{
    FreeBytes(mItems);
}

// ---- insertion ----

zpError zpBigArrayList::InsertAt(uint32_t index, void* element)
{
    if (index > mCount)
        return Raise(5, kThisFile, __LINE__);
    if (mItems == nullptr && mInitialSize != 0) {
        Error_t_t code = ResizeExact(mItems, mAllocated, mInitialSize, kAllocLimit);
        if (code != 0)
            return Raise(code, kThisFile, __LINE__);
    }
    if (mCount == mAllocated) {
        Error_t_t code = GrowFull(mItems, mAllocated, mGrowBy, 4294967295u, kAllocLimit);
        if (code != 0)
            return Raise(code, kThisFile, __LINE__);
    }
    InsertEntry(mItems, mCount, index, element);
    ++mCount;
    return 0;
}

zpError zpBigArrayList::InsertSorted(void* element, uint32_t* outIndex)
{
    uint32_t position = mCount;
    if (mSorted)
        BinarySearch(element, position);
    zpError result = InsertAt(position, element);
    if (result.IsOK() && outIndex != nullptr)
        *outIndex = position;
    return result;
}

zpError zpBigArrayList::Add(void* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSorted(element, outIndex);
    if (outIndex != nullptr)
        *outIndex = mCount;
    return InsertAt(mCount, element);
}

zpError zpBigArrayList::Append(void* element)
{
    return InsertAt(mCount, element);
}

zpError zpBigArrayList::InsertFirst(void* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSorted(element, outIndex);
    if (outIndex != nullptr)
        *outIndex = 0;
    return InsertAt(0, element);
}

zpError zpBigArrayList::Insert(uint32_t index, void* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSorted(element, outIndex);
    if (outIndex != nullptr)
        *outIndex = index;
    return InsertAt(index, element);
}

zpError zpBigArrayList::AddAll(const zpBigArrayList& other)
{
    for (uint32_t i = 0; i < other.mCount; ++i) {
        zpError result = Add(other.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpBigArrayList::SetAt(uint32_t index, void* element)
{
    if (index >= mCount)
        return Raise(5, kThisFile, __LINE__);
    mItems[index] = element;
    mSorted = false;
    return 0;
}

// ---- comparing and searching ----

int16_t zpBigArrayList::ListCompare(const void* element, const void* key) const
{
    if (mCompare != nullptr)
        return mCompare(element, key, mContext);
    return ObjectCompare(element, key);
}

int16_t zpBigArrayList::CompareItems(const void* element, const void* key, zpCompareFunction compare) const
{
    if (compare != nullptr)
        return compare(element, key, mContext);
    return ListCompare(element, key);
}

bool zpBigArrayList::BinarySearch(const void* key, uint32_t& index, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    int64_t at = 0;
    bool hit = Bisect(
        mCount, at, [&](int64_t i, Error_t_t&) { return CompareItems(mItems[i], key, compare); }, err);
    index = static_cast<uint32_t>(at);
    return hit;
}

bool zpBigArrayList::IndexOf(const void* key, uint32_t& index) const
{
    if (mSorted)
        return BinarySearch(key, index);
    for (uint32_t i = 0; i < mCount; ++i) {
        if (ListCompare(mItems[i], key) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool zpBigArrayList::Contains(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index);
}

void* zpBigArrayList::Find(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index) ? mItems[index] : nullptr;
}

void* zpBigArrayList::Find(const void* key, zpCompareFunction compare) const
{
    if (mSorted) {
        uint32_t index = 0;
        return BinarySearch(key, index, compare) ? mItems[index] : nullptr;
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        if (CompareItems(mItems[i], key, compare) == 0)
            return mItems[i];
    }
    return nullptr;
}

uint32_t zpBigArrayList::CountEqual(const void* key, zpCompareFunction compare) const
{
    uint32_t n = 0;
    if (mSorted) {
        uint32_t hit = 0;
        if (!BinarySearch(key, hit, compare))
            return 0;
        n = 1;
        for (int64_t i = int64_t(hit) - 1; i >= 0 && CompareItems(mItems[i], key, compare) == 0; --i)
            ++n;
        for (int64_t i = int64_t(hit) + 1; i < mCount && CompareItems(mItems[i], key, compare) == 0; ++i)
            ++n;
        return n;
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        if (CompareItems(mItems[i], key, compare) == 0)
            ++n;
    }
    return n;
}

bool zpBigArrayList::IsSorted(zpCompareFunction compare, uintptr_t context) const
{
    for (int64_t i = 0; i + 1 < mCount; ++i) {
        int16_t r = compare != nullptr ? compare(mItems[i], mItems[i + 1], context)
                                       : ListCompare(mItems[i], mItems[i + 1]);
        if (r > 0)
            return false;
    }
    return true;
}

void zpBigArrayList::QuickSort(uint32_t low, uint32_t high)
{
    QuickSortArray<32>(
        mItems, low, high, [this](void* element, void* pivot, Error_t_t&) { return ListCompare(element, pivot); },
        false);
}

void zpBigArrayList::Sort()
{
    if (mCount >= 2 && !mSorted)
        QuickSort(0, static_cast<uint32_t>(mCount - 1));
    mSorted = true;
}

void zpBigArrayList::SetCompareFunction(zpCompareFunction compare)
{
    mCompare = compare != nullptr || mObjectList ? compare : &zpAddressCompare;
    mSorted = false;
}

zpCompareFunction zpBigArrayList::GetCompareFunction() const noexcept
{
    return mCompare == &zpAddressCompare ? nullptr : mCompare;
}

// ---- removing ----

void zpBigArrayList::RemoveEntry(uint32_t index) noexcept
{
    zpListDetail::RemoveEntry(mItems, mCount, index);
    --mCount;
}

void* zpBigArrayList::Remove(const void* key)
{
    uint32_t index = 0;
    if (!IndexOf(key, index))
        return nullptr;
    return RemoveAt(index);
}

void zpBigArrayList::RemoveList(const zpBigArrayList& other)
{
    for (uint32_t i = 0; i < other.mCount; ++i)
        Remove(other.mItems[i]);
}

void* zpBigArrayList::RemoveFirst()
{
    return RemoveAt(0);
}

void* zpBigArrayList::RemoveLast()
{
    return mCount == 0 ? nullptr : RemoveAt(static_cast<uint32_t>(mCount - 1));
}

void* zpBigArrayList::RemoveAt(uint32_t index)
{
    if (index >= mCount)
        return nullptr;
    void* element = mItems[index];
    RemoveEntry(index);
    return element;
}

void zpBigArrayList::RemoveItem(const void* element)
{
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mItems[i] == element) {
            RemoveEntry(i);
            return;
        }
    }
}

void zpBigArrayList::RemoveAll() noexcept
{
    mCount = 0;
    mSorted = false;
}

void zpBigArrayList::FreeStorage() noexcept
{
    FreeBytes(mItems);
    mItems = nullptr;
    mAllocated = 0;
    mCount = 0;
    mSorted = false;
}

void zpBigArrayList::DeleteAll()
{
    // Each entry is cleared before its element goes, so that a destructor
    // that looks at the list never meets a deleted element.
    for (uint32_t i = 0; i < mCount; ++i) {
        void* element = mItems[i];
        if (element == nullptr)
            continue;
        mItems[i] = nullptr;
        if (mObjectList)
            delete static_cast<zpBase*>(element);
        else
            ::operator delete(element);
    }
    FreeStorage();
}

// ---- the rest ----

zpError zpBigArrayList::Reserve(uint32_t request)
{
    uint32_t target = mCount;
    if (mInitialSize > target)
        target = mInitialSize;
    if (request > target)
        target = request;
    Error_t_t code = ResizeExact(mItems, mAllocated, target, kAllocLimit);
    if (code != 0)
        return Raise(code, kThisFile, __LINE__);
    return 0;
}

zpError zpBigArrayList::MoveRange(uint32_t first, uint32_t last, int32_t distance)
{
    Error_t_t code = MoveRangeArray(mItems, mCount, first, last, distance, kAllocLimit);
    if (code != 0)
        return Raise(code, kThisFile, __LINE__);
    return 0;
}


// ---- iterator ----

zpBigArrayIterator::zpBigArrayIterator(const zpBigArrayList* list) noexcept
    : mList(list), mPrivate(false, 0, 1, nullptr, 0), mPosition(0)
{
}

zpBigArrayIterator::zpBigArrayIterator(const zpBigArrayIterator& other)
    : zpIteratorBase(other), mList(other.mList), mPrivate(false, 0, 1, nullptr, 0), mPosition(other.mPosition)
{
    CopyFrom(other);
}

zpBigArrayIterator& zpBigArrayIterator::operator=(const zpBigArrayIterator& other)
{
    if (this != &other) {
        zpIteratorBase::operator=(other);
        mList = other.mList;
        mPosition = other.mPosition;
        CopyFrom(other);
    }
    return *this;
}

void zpBigArrayIterator::CopyFrom(const zpBigArrayIterator& other)
{
    // A target copied from an iterator without snapshot walks the list too,
    // rather than keeping a snapshot of its own.
    mPrivate.RemoveAll();
    mPrivate.SetCompareFunction(nullptr);
    if (!other.IsSortMode())
        return;
    if (mPrivate.AddAll(other.mPrivate).IsError()) {
        mPrivate.FreeStorage();
        return;
    }
    mPrivate.mCompare = other.mPrivate.mCompare;
    mPrivate.mContext = other.mPrivate.mContext;
    mPrivate.mSorted = other.mPrivate.mSorted;
}

zpBigArrayIterator::~zpBigArrayIterator() = default;

zpError zpBigArrayIterator::SortBy(zpCompareFunction compare, uintptr_t context)
{
    if (compare == nullptr)
        return 0;
    if (!IsSortMode()) {
        // The snapshot starts afresh: elements of an earlier list do not linger.
        mPrivate.RemoveAll();
        if (mList != nullptr) {
            // As a First/Next walk would: a null element ends the copy.
            for (uint32_t i = 0; i < mList->mCount && mList->mItems[i] != nullptr; ++i) {
                zpError result = mPrivate.Append(mList->mItems[i]);
                if (result.IsError()) {
                    mPrivate.RemoveAll();
                    return result;
                }
            }
        }
    }
    mPrivate.mCompare = compare;
    mPrivate.mContext = context;
    mPrivate.mSorted = false;
    mPrivate.Sort();
    return 0;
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
    mPrivate.mCompare = &zpAddressCompare;
    mPrivate.mSorted = false;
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
