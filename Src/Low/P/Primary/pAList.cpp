#include "Src/Low/P/Primary/pAList.h"

#include <cstdlib>
#include <new>

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/Low/P/Primary/pAList";

uint16_t zpListGrowthMode = 0;

namespace zpListDetail {

uint32_t gFailAllocationCountdown = 0;

static bool InjectedFailure() noexcept
{
    if (gFailAllocationCountdown == 0)
        return false;
    return --gFailAllocationCountdown == 0;
}

void* AllocBytes(size_t bytes) noexcept
{
    if (InjectedFailure())
        return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* ReallocBytes(void* block, size_t bytes) noexcept
{
    if (InjectedFailure())
        return nullptr;
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void FreeBytes(void* block) noexcept
{
    std::free(block);
}

zpError Raise(Error_t_t code, const char* sourceFile, uint32_t line)
{
    // A failure to build the exception (no memory) still leaves the right code.
    try {
        return zpError(zpExceptionBase(code, sourceFile, line, code != 5));
    } catch (...) {
        return zpError(code);
    }
}

int16_t ObjectCompare(const void* element, const void* key)
{
    // Null entries are allowed in object lists; they sort first instead of
    // being called through.
    if (element == nullptr || key == nullptr) {
        if (element == key)
            return 0;
        return element == nullptr ? -1 : 1;
    }
    int r = static_cast<const zpBase*>(element)->Compare(*static_cast<const zpBase*>(key));
    return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

} // namespace zpListDetail

using namespace zpListDetail;

int16_t zpAddressCompare(const void* element, const void* key, uintptr_t)
{
    auto a = reinterpret_cast<uintptr_t>(element);
    auto b = reinterpret_cast<uintptr_t>(key);
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}

// ---- construction ----

zpArrayList::zpArrayList(bool objectList, uint16_t initialSize, uint16_t growBy, zpCompareFunction compare,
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

zpArrayList::zpArrayList(zpError& rError, const zpArrayList& other)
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
    for (uint16_t i = 0; i < other.mCount; ++i) {
        zpError result = Add(other.mItems[i]);
        if (result.IsError()) {
            rError = result;
            return;
        }
    }
    rError = 0;
}

zpArrayList::~zpArrayList()
{
    FreeBytes(mItems);
}

// ---- insertion ----

zpError zpArrayList::InsertAt(uint16_t index, void* element)
{
    if (index > mCount)
        return Raise(5, kThisFile, __LINE__);
    if (mItems == nullptr && mInitialSize != 0) {
        Error_t_t code = ResizeExact(mItems, mAllocated, mInitialSize, 0);
        if (code != 0)
            return Raise(code, kThisFile, __LINE__);
    }
    if (mCount == mAllocated) {
        Error_t_t code = GrowFull(mItems, mAllocated, mGrowBy, 65535, 0);
        if (code != 0)
            return Raise(code, kThisFile, __LINE__);
    }
    InsertEntry(mItems, mCount, index, element);
    ++mCount;
    return 0;
}

zpError zpArrayList::InsertSorted(void* element, uint16_t* outIndex)
{
    uint16_t position = mCount;
    if (mSorted)
        BinarySearch(element, position);
    zpError result = InsertAt(position, element);
    if (result.IsOK() && outIndex != nullptr)
        *outIndex = position;
    return result;
}

zpError zpArrayList::Add(void* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSorted(element, outIndex);
    if (outIndex != nullptr)
        *outIndex = mCount;
    return InsertAt(mCount, element);
}

zpError zpArrayList::Append(void* element)
{
    return InsertAt(mCount, element);
}

zpError zpArrayList::InsertFirst(void* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSorted(element, outIndex);
    if (outIndex != nullptr)
        *outIndex = 0;
    return InsertAt(0, element);
}

zpError zpArrayList::Insert(uint16_t index, void* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSorted(element, outIndex);
    if (outIndex != nullptr)
        *outIndex = index;
    return InsertAt(index, element);
}

zpError zpArrayList::AddAll(const zpArrayList& other)
{
    for (uint16_t i = 0; i < other.mCount; ++i) {
        zpError result = Add(other.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpArrayList::SetAt(uint16_t index, void* element)
{
    if (index >= mCount)
        return Raise(5, kThisFile, __LINE__);
    mItems[index] = element;
    mSorted = false;
    return 0;
}

zpError zpArrayList::Swap(uint16_t index1, uint16_t index2)
{
    if (index1 >= mCount || index2 >= mCount)
        return Raise(5, kThisFile, __LINE__);
    void* t = mItems[index1];
    mItems[index1] = mItems[index2];
    mItems[index2] = t;
    mSorted = false;
    return 0;
}

// ---- comparing and searching ----

int16_t zpArrayList::ListCompare(const void* element, const void* key) const
{
    if (mCompare != nullptr)
        return mCompare(element, key, mContext);
    return ObjectCompare(element, key);
}

int16_t zpArrayList::CompareItems(const void* element, const void* key, zpCompareFunction compare) const
{
    if (compare != nullptr)
        return compare(element, key, mContext);
    return ListCompare(element, key);
}

bool zpArrayList::BinarySearch(const void* key, uint16_t& index, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    int64_t at = 0;
    bool hit = Bisect(
        mCount, at, [&](int64_t i, Error_t_t&) { return CompareItems(mItems[i], key, compare); }, err);
    index = static_cast<uint16_t>(at);
    return hit;
}

bool zpArrayList::IndexOf(const void* key, uint16_t& index) const
{
    if (mSorted)
        return BinarySearch(key, index);
    for (uint16_t i = 0; i < mCount; ++i) {
        if (ListCompare(mItems[i], key) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool zpArrayList::Contains(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index);
}

void* zpArrayList::Find(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index) ? mItems[index] : nullptr;
}

void* zpArrayList::Find(const void* key, zpCompareFunction compare) const
{
    if (mSorted) {
        uint16_t index = 0;
        return BinarySearch(key, index, compare) ? mItems[index] : nullptr;
    }
    for (uint16_t i = 0; i < mCount; ++i) {
        if (CompareItems(mItems[i], key, compare) == 0)
            return mItems[i];
    }
    return nullptr;
}

uint16_t zpArrayList::CountEqual(const void* key, zpCompareFunction compare) const
{
    uint16_t n = 0;
    if (mSorted) {
        uint16_t hit = 0;
        if (!BinarySearch(key, hit, compare))
            return 0;
        n = 1;
        for (int32_t i = hit - 1; i >= 0 && CompareItems(mItems[i], key, compare) == 0; --i)
            ++n;
        for (int32_t i = hit + 1; i < mCount && CompareItems(mItems[i], key, compare) == 0; ++i)
            ++n;
        return n;
    }
    for (uint16_t i = 0; i < mCount; ++i) {
        if (CompareItems(mItems[i], key, compare) == 0)
            ++n;
    }
    return n;
}

bool zpArrayList::IsSorted(zpCompareFunction compare, uintptr_t context) const
{
    for (int32_t i = 0; i + 1 < mCount; ++i) {
        int16_t r = compare != nullptr ? compare(mItems[i], mItems[i + 1], context)
                                       : ListCompare(mItems[i], mItems[i + 1]);
        if (r > 0)
            return false;
    }
    return true;
}

void zpArrayList::QuickSort(uint16_t low, uint16_t high)
{
    QuickSortArray<16>(
        mItems, low, high, [this](void* element, void* pivot, Error_t_t&) { return ListCompare(element, pivot); },
        false);
}

void zpArrayList::Sort()
{
    if (mCount >= 2 && !mSorted)
        QuickSort(0, static_cast<uint16_t>(mCount - 1));
    mSorted = true;
}

void zpArrayList::SetCompareFunction(zpCompareFunction compare)
{
    mCompare = compare != nullptr || mObjectList ? compare : &zpAddressCompare;
    mSorted = false;
}

zpCompareFunction zpArrayList::GetCompareFunction() const noexcept
{
    return mCompare == &zpAddressCompare ? nullptr : mCompare;
}

// ---- removing ----

void zpArrayList::RemoveEntry(uint16_t index) noexcept
{
    zpListDetail::RemoveEntry(mItems, mCount, index);
    --mCount;
}

void* zpArrayList::Remove(const void* key)
{
    uint16_t index = 0;
    if (!IndexOf(key, index))
        return nullptr;
    return RemoveAt(index);
}

void zpArrayList::RemoveList(const zpArrayList& other)
{
    for (uint16_t i = 0; i < other.mCount; ++i)
        Remove(other.mItems[i]);
}

void* zpArrayList::RemoveFirst()
{
    return RemoveAt(0);
}

void* zpArrayList::RemoveLast()
{
    return mCount == 0 ? nullptr : RemoveAt(static_cast<uint16_t>(mCount - 1));
}

void* zpArrayList::RemoveAt(uint16_t index)
{
    if (index >= mCount)
        return nullptr;
    void* element = mItems[index];
    RemoveEntry(index);
    return element;
}

void zpArrayList::RemoveItem(const void* element)
{
    for (uint16_t i = 0; i < mCount; ++i) {
        if (mItems[i] == element) {
            RemoveEntry(i);
            return;
        }
    }
}

void zpArrayList::RemoveAll() noexcept
{
    mCount = 0;
    mSorted = false;
}

void zpArrayList::FreeStorage() noexcept
{
    FreeBytes(mItems);
    mItems = nullptr;
    mAllocated = 0;
    mCount = 0;
    mSorted = false;
}

void zpArrayList::DeleteAll()
{
    // Each entry is cleared before its element goes, so that a destructor
    // that looks at the list never meets a deleted element.
    for (uint16_t i = 0; i < mCount; ++i) {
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

zpError zpArrayList::ForEach(zpElementFunction function, uintptr_t context) const
{
    for (uint16_t i = 0; i < mCount; ++i) {
        zpError result = function(mItems[i], context);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpArrayList::Reserve(uint16_t request)
{
    uint16_t target = mCount;
    if (mInitialSize > target)
        target = mInitialSize;
    if (request > target)
        target = request;
    Error_t_t code = ResizeExact(mItems, mAllocated, target, 0);
    if (code != 0)
        return Raise(code, kThisFile, __LINE__);
    return 0;
}

zpError zpArrayList::MoveRange(uint16_t first, uint16_t last, int32_t distance)
{
    Error_t_t code = MoveRangeArray(mItems, mCount, first, last, distance, 0);
    if (code != 0)
        return Raise(code, kThisFile, __LINE__);
    return 0;
}

// ---- iterators ----

zpIteratorBase::~zpIteratorBase() = default;

uint16_t zpIteratorBase::AcceptAll(const void*, uintptr_t)
{
    return 1;
}

void zpIteratorBase::SetFilter(zpFilterFunction filter, uintptr_t context) noexcept
{
    mFilter = filter;
    mFilterContext = context;
}

void* zpIteratorBase::FirstMatch()
{
    void* element = First();
    while (element != nullptr && !Accepts(element))
        element = Next();
    return element;
}

void* zpIteratorBase::LastMatch()
{
    void* element = Last();
    while (element != nullptr && !Accepts(element))
        element = Previous();
    return element;
}

void* zpIteratorBase::NextMatch()
{
    void* element = Next();
    while (element != nullptr && !Accepts(element))
        element = Next();
    return element;
}

void* zpIteratorBase::PreviousMatch()
{
    void* element = Previous();
    while (element != nullptr && !Accepts(element))
        element = Previous();
    return element;
}

zpError zpIteratorBase::ForEachMatch(zpElementFunction function, uintptr_t context)
{
    for (void* element = FirstMatch(); element != nullptr; element = NextMatch()) {
        zpError result = function(element, context);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpArrayIterator::zpArrayIterator(const zpArrayList* list) noexcept
    : mList(list), mPrivate(false, 0, 1, nullptr, 0), mPosition(0)
{
}

zpArrayIterator::zpArrayIterator(const zpArrayIterator& other)
    : zpIteratorBase(other), mList(other.mList), mPrivate(false, 0, 1, nullptr, 0), mPosition(other.mPosition)
{
    CopyFrom(other);
}

zpArrayIterator& zpArrayIterator::operator=(const zpArrayIterator& other)
{
    if (this != &other) {
        zpIteratorBase::operator=(other);
        mList = other.mList;
        mPosition = other.mPosition;
        CopyFrom(other);
    }
    return *this;
}

void zpArrayIterator::CopyFrom(const zpArrayIterator& other)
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

zpArrayIterator::~zpArrayIterator() = default;

zpError zpArrayIterator::SortBy(zpCompareFunction compare, uintptr_t context)
{
    if (compare == nullptr)
        return 0;
    if (!IsSortMode()) {
        // The snapshot starts afresh: elements of an earlier list do not linger.
        mPrivate.RemoveAll();
        if (mList != nullptr) {
            // As a First/Next walk would: a null element ends the copy.
            for (uint16_t i = 0; i < mList->mCount && mList->mItems[i] != nullptr; ++i) {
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

const zpArrayList* zpArrayIterator::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

zpCompareFunction zpArrayIterator::GetCompareFunction() const
{
    const zpArrayList* list = GetList();
    return list != nullptr ? list->GetCompareFunction() : nullptr;
}

uintptr_t zpArrayIterator::GetCompareContext() const
{
    const zpArrayList* list = GetList();
    return list != nullptr ? list->GetCompareContext() : 0;
}

void zpArrayIterator::SetList(const zpArrayList* list) noexcept
{
    mList = list;
    mPrivate.mCompare = &zpAddressCompare;
    mPrivate.mSorted = false;
}

void* zpArrayIterator::At() const noexcept
{
    const zpArrayList* list = GetList();
    return list != nullptr ? list->GetAt(mPosition) : nullptr;
}

void* zpArrayIterator::Current() const noexcept
{
    return At();
}

void* zpArrayIterator::First()
{
    mPosition = 0;
    return At();
}

void* zpArrayIterator::Last()
{
    const zpArrayList* list = GetList();
    uint16_t count = list != nullptr ? list->GetCount() : 0;
    mPosition = static_cast<uint16_t>(count - 1);
    return At();
}

void* zpArrayIterator::Next()
{
    ++mPosition;
    return At();
}

void* zpArrayIterator::Previous()
{
    --mPosition;
    return At();
}
