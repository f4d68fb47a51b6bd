#include "Src/Low/P/Primary/pAList.h"

#include <cstdlib>
#include <new>

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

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
    return zpRaisedError(code, sourceFile, line, code != 5);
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
    : mArray(initialSize, growBy, PointerRules::DefaultCompare(compare, objectList), context), mObjectList(objectList)
{
}

zpArrayList::zpArrayList(zpError& rError, const zpArrayList& other)
    : mArray(other.mArray.mInitialSize, other.mArray.mGrowBy, other.mArray.mCompare, other.mArray.mContext),
      mObjectList(other.mObjectList)
{
    if (rError.IsError())
        return;
    rError = AddAll(other);
}

zpArrayList::~zpArrayList() = default;

// ---- insertion ----

zpError zpArrayList::InsertAt(uint16_t index, void* element)
{
    return Outcome(mArray.InsertAt(index, element), kThisFile, __LINE__);
}

zpError zpArrayList::InsertSorted(void* element, uint16_t* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, PointerRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpArrayList::Add(void* element, uint16_t* outIndex)
{
    return Insert(mArray.mCount, element, outIndex);
}

zpError zpArrayList::Append(void* element)
{
    return InsertAt(mArray.mCount, element);
}

zpError zpArrayList::InsertFirst(void* element, uint16_t* outIndex)
{
    return Insert(0, element, outIndex);
}

zpError zpArrayList::Insert(uint16_t index, void* element, uint16_t* outIndex)
{
    return Outcome(mArray.InsertOrdered(index, element, outIndex, PointerRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpArrayList::AddAll(const zpArrayList& other)
{
    for (uint16_t i = 0; i < other.mArray.mCount; ++i) {
        zpError result = Add(other.mArray.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpArrayList::SetAt(uint16_t index, void* element)
{
    void* old = nullptr;
    if (!mArray.Replace(index, element, old))
        return Raise(5, kThisFile, __LINE__);
    return 0;
}

zpError zpArrayList::Swap(uint16_t index1, uint16_t index2)
{
    return Outcome(mArray.Swap(index1, index2), kThisFile, __LINE__);
}

// ---- comparing and searching ----

int16_t zpArrayList::CompareItems(const void* element, const void* key, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    return PointerRules::Order(mArray, compare)(element, key, err);
}

bool zpArrayList::BinarySearch(const void* key, uint16_t& index, zpCompareFunction compare) const
{
    Error_t_t err = 0;
    return mArray.Search(key, index, PointerRules::Order(mArray, compare), err);
}

bool zpArrayList::IndexOf(const void* key, uint16_t& index) const
{
    Error_t_t err = 0;
    return mArray.IndexOf(key, index, PointerRules::Order(mArray), err);
}

bool zpArrayList::Contains(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index);
}

void* zpArrayList::Find(const void* key) const
{
    return mArray.Find(key, PointerRules::Order(mArray));
}

void* zpArrayList::Find(const void* key, zpCompareFunction compare) const
{
    return mArray.Find(key, PointerRules::Order(mArray, compare));
}

uint16_t zpArrayList::CountEqual(const void* key, zpCompareFunction compare) const
{
    return mArray.CountEqual(key, PointerRules::Order(mArray, compare));
}

bool zpArrayList::IsSorted(zpCompareFunction compare, uintptr_t context) const
{
    return mArray.IsSorted(PointerRules::Order(mArray, compare, context));
}

void zpArrayList::Sort()
{
    mArray.Sort(PointerRules::Order(mArray), false);
}

void zpArrayList::SetCompareFunction(zpCompareFunction compare)
{
    mArray.mCompare = PointerRules::DefaultCompare(compare, mObjectList);
    mArray.mSorted = false;
}

zpCompareFunction zpArrayList::GetCompareFunction() const noexcept
{
    return mArray.mCompare == &zpAddressCompare ? nullptr : mArray.mCompare;
}

// ---- removing ----

void* zpArrayList::Remove(const void* key)
{
    uint16_t index = 0;
    return IndexOf(key, index) ? RemoveAt(index) : nullptr;
}

void zpArrayList::RemoveList(const zpArrayList& other)
{
    for (uint16_t i = 0; i < other.mArray.mCount; ++i)
        Remove(other.mArray.mItems[i]);
}

void* zpArrayList::RemoveFirst()
{
    return mArray.RemoveAt(0);
}

void* zpArrayList::RemoveLast()
{
    return mArray.RemoveLast();
}

void* zpArrayList::RemoveAt(uint16_t index)
{
    return mArray.RemoveAt(index);
}

void zpArrayList::RemoveItem(const void* element)
{
    mArray.RemoveItem(element, false);
}

void zpArrayList::RemoveAll() noexcept
{
    mArray.RemoveAll();
}

void zpArrayList::FreeStorage() noexcept
{
    mArray.FreeStorage();
}

void zpArrayList::DeleteAll()
{
    mArray.DeleteForward([this](void* element) { PointerRules::Delete(element, mObjectList); });
}

// ---- the rest ----

zpError zpArrayList::ForEach(zpElementFunction function, uintptr_t context) const
{
    return mArray.ForEach(function, context);
}

zpError zpArrayList::Reserve(uint16_t request)
{
    return Outcome(mArray.Reserve(request), kThisFile, __LINE__);
}

zpError zpArrayList::MoveRange(uint16_t first, uint16_t last, int32_t distance)
{
    return Outcome(mArray.MoveRange(first, last, distance), kThisFile, __LINE__);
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

void* zpIteratorBase::SkipRejected(void* element, void* (zpIteratorBase::*step)())
{
    while (element != nullptr && !Accepts(element))
        element = (this->*step)();
    return element;
}

void* zpIteratorBase::FirstMatch()
{
    return SkipRejected(First(), &zpIteratorBase::Next);
}

void* zpIteratorBase::LastMatch()
{
    return SkipRejected(Last(), &zpIteratorBase::Previous);
}

void* zpIteratorBase::NextMatch()
{
    return SkipRejected(Next(), &zpIteratorBase::Next);
}

void* zpIteratorBase::PreviousMatch()
{
    return SkipRejected(Previous(), &zpIteratorBase::Previous);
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
    CopySnapshot<PointerRules>(mPrivate.mArray, other.mPrivate.mArray);
}

zpArrayIterator& zpArrayIterator::operator=(const zpArrayIterator& other)
{
    if (this != &other) {
        zpIteratorBase::operator=(other);
        mList = other.mList;
        mPosition = other.mPosition;
        CopySnapshot<PointerRules>(mPrivate.mArray, other.mPrivate.mArray);
    }
    return *this;
}

zpArrayIterator::~zpArrayIterator() = default;

zpError zpArrayIterator::SortBy(zpCompareFunction compare, uintptr_t context)
{
    const auto* source = mList != nullptr ? &mList->mArray : nullptr;
    return Outcome(SortSnapshot<PointerRules>(mPrivate.mArray, source, compare, context), kThisFile, __LINE__);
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
    LeaveSortMode<PointerRules>(mPrivate.mArray);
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
