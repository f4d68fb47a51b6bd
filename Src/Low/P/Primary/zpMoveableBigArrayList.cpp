#include "Src/Low/P/Primary/zpMoveableBigArrayList.h"

#include "Src/Low/P/Primary/pAListImpl.h"

static const char kThisFile[] = "Src/Low/P/Primary/zpMoveableBigArrayList";

using namespace zpListDetail;

// ---- construction ----

zpMoveableBigArrayList::zpMoveableBigArrayList() noexcept : zpMoveableBigArrayList(1, 1, nullptr, 0) {}

zpMoveableBigArrayList::zpMoveableBigArrayList(uint32_t initialSize, uint32_t growBy,
                                               zpMoveableCompareFunction compare, uintptr_t context) noexcept
    : mArray(ObjectRules::InitialSize(initialSize), growBy, compare, context)
{
}

zpMoveableBigArrayList::~zpMoveableBigArrayList() = default;

void zpMoveableBigArrayList::Init(uint32_t initialSize, uint32_t growBy, zpMoveableCompareFunction compare,
                                  uintptr_t context) noexcept
{
    mArray.Reset(ObjectRules::InitialSize(initialSize), growBy, compare, context);
}

// ---- insertion ----

zpError zpMoveableBigArrayList::InsertAt(uint32_t index, zpBase* element)
{
    return Outcome(mArray.InsertAt(index, element), kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::InsertSorted(zpBase* element, uint32_t* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, ObjectRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::InsertSortedStrict(zpBase* element, uint32_t* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, ObjectRules::Order(mArray), true), kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::Add(zpBase* element, uint32_t* outIndex)
{
    return Insert(mArray.mCount, element, outIndex);
}

zpError zpMoveableBigArrayList::AddStrict(zpBase* element, uint32_t* outIndex)
{
    return InsertStrict(mArray.mCount, element, outIndex);
}

zpError zpMoveableBigArrayList::Insert(uint32_t index, zpBase* element, uint32_t* outIndex)
{
    return Outcome(mArray.InsertOrdered(index, element, outIndex, ObjectRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::InsertStrict(uint32_t index, zpBase* element, uint32_t* outIndex)
{
    Error_t_t code = mArray.InsertOrdered(index, element, outIndex, ObjectRules::Order(mArray), true);
    return Outcome(code, kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::InsertFirst(zpBase* element, uint32_t* outIndex)
{
    return Insert(0, element, outIndex);
}

zpError zpMoveableBigArrayList::InsertFirstStrict(zpBase* element, uint32_t* outIndex)
{
    return InsertStrict(0, element, outIndex);
}

zpError zpMoveableBigArrayList::Append(zpBase* element)
{
    return InsertAt(mArray.mCount, element);
}

zpError zpMoveableBigArrayList::AddAll(const zpMoveableBigArrayList& other)
{
    for (uint32_t i = 0; i < other.mArray.mCount; ++i) {
        zpError result = AddStrict(other.mArray.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

// ---- replacing ----

zpBase* zpMoveableBigArrayList::SetAt(uint32_t index, zpBase* element)
{
    zpBase* old = nullptr;
    return mArray.Replace(index, element, old) ? old : nullptr;
}

zpError zpMoveableBigArrayList::Swap(uint32_t index1, uint32_t index2)
{
    return Outcome(mArray.Swap(index1, index2), kThisFile, __LINE__);
}

// ---- comparing and searching ----

int16_t zpMoveableBigArrayList::CompareItems(zpError& rError, const zpBase* element, const void* key,
                                             zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    int16_t r = ObjectRules::Order(mArray, compare)(element, key, err);
    if (err != 0)
        rError = Raise(err, kThisFile, __LINE__);
    return r;
}

bool zpMoveableBigArrayList::BinarySearch(const void* key, uint32_t& index, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    return mArray.Search(key, index, ObjectRules::Order(mArray, compare), err);
}

bool zpMoveableBigArrayList::IndexOf(const void* key, uint32_t& index) const
{
    // The linear search never calls through a null key.
    if (!mArray.mSorted && key == nullptr)
        return false;
    Error_t_t err = 0;
    return mArray.IndexOf(key, index, ObjectRules::Order(mArray), err);
}

bool zpMoveableBigArrayList::Contains(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index);
}

zpBase* zpMoveableBigArrayList::Find(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index) ? mArray.mItems[index] : nullptr;
}

zpBase* zpMoveableBigArrayList::Find(const void* key, zpMoveableCompareFunction compare) const
{
    return mArray.Find(key, ObjectRules::Order(mArray, compare));
}

uint32_t zpMoveableBigArrayList::CountEqual(const void* key, zpMoveableCompareFunction compare) const
{
    return mArray.CountEqual(key, ObjectRules::Order(mArray, compare));
}

zpError zpMoveableBigArrayList::EqualRange(zpMoveableCompareFunction compare, const void* key, uint32_t& first,
                                           uint32_t& last) const
{
    return Outcome(mArray.EqualRange(key, first, last, ObjectRules::Order(mArray, compare)), kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::Sort()
{
    return Outcome(mArray.Sort(ObjectRules::Order(mArray), true), kThisFile, __LINE__);
}

// ---- removing ----

zpBase* zpMoveableBigArrayList::Remove(const void* key)
{
    uint32_t index = 0;
    return IndexOf(key, index) ? RemoveAt(index) : nullptr;
}

zpBase* zpMoveableBigArrayList::RemoveFirst()
{
    return mArray.RemoveAt(0);
}

zpBase* zpMoveableBigArrayList::RemoveLast()
{
    return mArray.RemoveLast();
}

zpBase* zpMoveableBigArrayList::RemoveAt(uint32_t index)
{
    return mArray.RemoveAt(index);
}

bool zpMoveableBigArrayList::RemoveItem(const zpBase* element)
{
    // Unlike the 16-bit list, from the first entry forward.
    return mArray.RemoveItem(element, false);
}

void zpMoveableBigArrayList::RemoveAll() noexcept
{
    mArray.RemoveAll();
}

void zpMoveableBigArrayList::FreeStorage() noexcept
{
    mArray.FreeStorage();
}

zpError zpMoveableBigArrayList::DeleteAll()
{
    mArray.DeleteBackward([](zpBase* element) { delete element; });
    return 0;
}

// ---- the rest ----

zpError zpMoveableBigArrayList::ForEach(zpMoveableElementFunction function, uintptr_t context) const
{
    return mArray.ForEach(
        [function](zpBase* element, uintptr_t c) {
            return element != nullptr ? function(element, c) : Raise(118, kThisFile, __LINE__);
        },
        context);
}

zpError zpMoveableBigArrayList::Reserve(uint32_t request)
{
    return Outcome(mArray.Reserve(request), kThisFile, __LINE__);
}

zpError zpMoveableBigArrayList::Compact()
{
    return Outcome(mArray.Compact(), kThisFile, __LINE__);
}

// ---- iterator ----

zpMoveableBigArrayIterator::zpMoveableBigArrayIterator(const zpMoveableBigArrayList* list) noexcept
    : mList(list), mPrivate(), mPosition(0), mMatch(&zpIteratorBase::AcceptAll), mMatchContext(0)
{
}

zpMoveableBigArrayIterator::zpMoveableBigArrayIterator(const zpMoveableBigArrayIterator& other)
    : zpBase(other),
      mList(other.mList),
      mPrivate(),
      mPosition(other.mPosition),
      mMatch(other.mMatch),
      mMatchContext(other.mMatchContext)
{
    CopySnapshot<ObjectRules>(mPrivate.mArray, other.mPrivate.mArray);
}

zpMoveableBigArrayIterator& zpMoveableBigArrayIterator::operator=(const zpMoveableBigArrayIterator& other)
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

zpMoveableBigArrayIterator::~zpMoveableBigArrayIterator() = default;

void zpMoveableBigArrayIterator::SetList(const zpMoveableBigArrayList* list) noexcept
{
    mList = list;
    LeaveSortMode<ObjectRules>(mPrivate.mArray);
}

const zpMoveableBigArrayList* zpMoveableBigArrayIterator::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

void zpMoveableBigArrayIterator::SetFilter(zpFilterFunction match, uintptr_t context) noexcept
{
    mMatch = match;
    mMatchContext = context;
}

zpError zpMoveableBigArrayIterator::SortBy(zpMoveableCompareFunction compare, uintptr_t context)
{
    const auto* source = mList != nullptr ? &mList->mArray : nullptr;
    return Outcome(SortSnapshot<ObjectRules>(mPrivate.mArray, source, compare, context), kThisFile, __LINE__);
}

zpMoveableCompareFunction zpMoveableBigArrayIterator::GetCompareFunction() const noexcept
{
    const zpMoveableBigArrayList* list = GetList();
    return list != nullptr ? list->GetCompareFunction() : nullptr;
}

uintptr_t zpMoveableBigArrayIterator::GetCompareContext() const noexcept
{
    const zpMoveableBigArrayList* list = GetList();
    return list != nullptr ? list->GetCompareContext() : 0;
}

zpBase* zpMoveableBigArrayIterator::Current() const noexcept
{
    const zpMoveableBigArrayList* list = GetList();
    return list != nullptr ? list->GetAt(mPosition) : nullptr;
}

zpBase* zpMoveableBigArrayIterator::First() noexcept
{
    mPosition = 0;
    return Current();
}

zpBase* zpMoveableBigArrayIterator::Last() noexcept
{
    const zpMoveableBigArrayList* list = GetList();
    mPosition = static_cast<uint32_t>((list != nullptr ? list->GetCount() : 0) - 1);
    return Current();
}

zpBase* zpMoveableBigArrayIterator::Next() noexcept
{
    ++mPosition;
    return Current();
}

zpBase* zpMoveableBigArrayIterator::Previous() noexcept
{
    --mPosition;
    return Current();
}

bool zpMoveableBigArrayIterator::Matches(const zpBase* element) const
{
    if (element == nullptr)
        return false;
    return mMatch == nullptr || mMatch(element, mMatchContext) != 0;
}

zpBase* zpMoveableBigArrayIterator::WalkForward()
{
    for (zpBase* element = Current(); element != nullptr; element = Next()) {
        if (Matches(element))
            return element;
    }
    return nullptr;
}

zpBase* zpMoveableBigArrayIterator::WalkBackward()
{
    for (zpBase* element = Current(); element != nullptr; element = Previous()) {
        if (Matches(element))
            return element;
    }
    return nullptr;
}

zpBase* zpMoveableBigArrayIterator::FirstMatch()
{
    mPosition = 0;
    return WalkForward();
}

zpBase* zpMoveableBigArrayIterator::LastMatch()
{
    Last();
    return WalkBackward();
}

zpBase* zpMoveableBigArrayIterator::NextMatch()
{
    ++mPosition;
    return WalkForward();
}

zpBase* zpMoveableBigArrayIterator::PreviousMatch()
{
    --mPosition;
    return WalkBackward();
}

zpBase* zpMoveableBigArrayIterator::NextMatchWrap()
{
    zpBase* element = NextMatch();
    return element != nullptr ? element : FirstMatch();
}

zpBase* zpMoveableBigArrayIterator::PreviousMatchWrap()
{
    zpBase* element = PreviousMatch();
    return element != nullptr ? element : LastMatch();
}
