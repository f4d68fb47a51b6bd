#include "Src/Low/P/Primary/pMovALst.h"

#include "Src/Low/P/Primary/pAListImpl.h"

static const char kThisFile[] = "Src/Low/P/Primary/pMovALst";

using namespace zpListDetail;

// ---- construction ----

zpMoveableArrayList::zpMoveableArrayList() noexcept : zpMoveableArrayList(1, 1, nullptr, 0) {}

zpMoveableArrayList::zpMoveableArrayList(uint16_t initialSize, uint16_t growBy, zpMoveableCompareFunction compare,
                                         uintptr_t context) noexcept
    : mArray(ObjectRules::InitialSize(initialSize), growBy, compare, context)
{
}

zpMoveableArrayList::~zpMoveableArrayList() = default;

void zpMoveableArrayList::Init(uint16_t initialSize, uint16_t growBy, zpMoveableCompareFunction compare,
                               uintptr_t context) noexcept
{
    mArray.Reset(ObjectRules::InitialSize(initialSize), growBy, compare, context);
}

// ---- insertion ----

zpError zpMoveableArrayList::InsertAt(uint16_t index, zpBase* element)
{
    return Outcome(mArray.InsertAt(index, element), kThisFile, __LINE__);
}

zpError zpMoveableArrayList::InsertSorted(zpBase* element, uint16_t* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, ObjectRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpMoveableArrayList::InsertSortedStrict(zpBase* element, uint16_t* outIndex)
{
    return Outcome(mArray.InsertSorted(element, outIndex, ObjectRules::Order(mArray), true), kThisFile, __LINE__);
}

zpError zpMoveableArrayList::Add(zpBase* element, uint16_t* outIndex)
{
    return Insert(mArray.mCount, element, outIndex);
}

zpError zpMoveableArrayList::AddStrict(zpBase* element, uint16_t* outIndex)
{
    return InsertStrict(mArray.mCount, element, outIndex);
}

zpError zpMoveableArrayList::Insert(uint16_t index, zpBase* element, uint16_t* outIndex)
{
    return Outcome(mArray.InsertOrdered(index, element, outIndex, ObjectRules::Order(mArray)), kThisFile, __LINE__);
}

zpError zpMoveableArrayList::InsertStrict(uint16_t index, zpBase* element, uint16_t* outIndex)
{
    Error_t_t code = mArray.InsertOrdered(index, element, outIndex, ObjectRules::Order(mArray), true);
    return Outcome(code, kThisFile, __LINE__);
}

zpError zpMoveableArrayList::InsertFirst(zpBase* element, uint16_t* outIndex)
{
    return Insert(0, element, outIndex);
}

zpError zpMoveableArrayList::InsertFirstStrict(zpBase* element, uint16_t* outIndex)
{
    return InsertStrict(0, element, outIndex);
}

zpError zpMoveableArrayList::Append(zpBase* element)
{
    return InsertAt(mArray.mCount, element);
}

zpError zpMoveableArrayList::AddAll(const zpMoveableArrayList& other)
{
    for (uint16_t i = 0; i < other.mArray.mCount; ++i) {
        zpError result = AddStrict(other.mArray.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

// ---- replacing ----

zpBase* zpMoveableArrayList::SetAt(uint16_t index, zpBase* element)
{
    zpBase* old = nullptr;
    return mArray.Replace(index, element, old) ? old : nullptr;
}

zpError zpMoveableArrayList::Swap(uint16_t index1, uint16_t index2)
{
    return Outcome(mArray.Swap(index1, index2), kThisFile, __LINE__);
}

// ---- comparing and searching ----

int16_t zpMoveableArrayList::CompareItems(zpError& rError, const zpBase* element, const void* key,
                                          zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    int16_t r = ObjectRules::Order(mArray, compare)(element, key, err);
    if (err != 0)
        rError = Raise(err, kThisFile, __LINE__);
    return r;
}

bool zpMoveableArrayList::BinarySearch(const void* key, uint16_t& index, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    return mArray.Search(key, index, ObjectRules::Order(mArray, compare), err);
}

bool zpMoveableArrayList::IndexOf(const void* key, uint16_t& index) const
{
    // The linear search never calls through a null key.
    if (!mArray.mSorted && key == nullptr)
        return false;
    Error_t_t err = 0;
    return mArray.IndexOf(key, index, ObjectRules::Order(mArray), err);
}

bool zpMoveableArrayList::Contains(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index);
}

zpBase* zpMoveableArrayList::Find(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index) ? mArray.mItems[index] : nullptr;
}

zpBase* zpMoveableArrayList::Find(const void* key, zpMoveableCompareFunction compare) const
{
    return mArray.Find(key, ObjectRules::Order(mArray, compare));
}

uint16_t zpMoveableArrayList::CountEqual(const void* key, zpMoveableCompareFunction compare) const
{
    return mArray.CountEqual(key, ObjectRules::Order(mArray, compare));
}

zpError zpMoveableArrayList::EqualRange(zpMoveableCompareFunction compare, const void* key, uint16_t& first,
                                        uint16_t& last) const
{
    return Outcome(mArray.EqualRange(key, first, last, ObjectRules::Order(mArray, compare)), kThisFile, __LINE__);
}

zpError zpMoveableArrayList::Sort()
{
    return Outcome(mArray.Sort(ObjectRules::Order(mArray), true), kThisFile, __LINE__);
}

// ---- removing ----

zpBase* zpMoveableArrayList::Remove(const void* key)
{
    uint16_t index = 0;
    return IndexOf(key, index) ? RemoveAt(index) : nullptr;
}

zpBase* zpMoveableArrayList::RemoveFirst()
{
    return mArray.RemoveAt(0);
}

zpBase* zpMoveableArrayList::RemoveLast()
{
    return mArray.RemoveLast();
}

zpBase* zpMoveableArrayList::RemoveAt(uint16_t index)
{
    return mArray.RemoveAt(index);
}

bool zpMoveableArrayList::RemoveItem(const zpBase* element)
{
    // Unlike the 32-bit list, from the last entry down.
    return mArray.RemoveItem(element, true);
}

void zpMoveableArrayList::RemoveAll() noexcept
{
    mArray.RemoveAll();
}

void zpMoveableArrayList::FreeStorage() noexcept
{
    mArray.FreeStorage();
}

zpError zpMoveableArrayList::DeleteAll()
{
    mArray.DeleteBackward([](zpBase* element) { delete element; });
    return 0;
}

// ---- the rest ----

zpError zpMoveableArrayList::ForEach(zpMoveableElementFunction function, uintptr_t context) const
{
    return mArray.ForEach(
        [function](zpBase* element, uintptr_t c) {
            return element != nullptr ? function(element, c) : Raise(118, kThisFile, __LINE__);
        },
        context);
}

zpError zpMoveableArrayList::Reserve(uint16_t request)
{
    return Outcome(mArray.Reserve(request), kThisFile, __LINE__);
}

zpError zpMoveableArrayList::Compact()
{
    return Outcome(mArray.Compact(), kThisFile, __LINE__);
}

// ---- iterator ----

zpMoveableArrayIterator::zpMoveableArrayIterator(const zpMoveableArrayList* list) noexcept
    : mList(list), mPrivate(), mPosition(0), mMatch(&zpIteratorBase::AcceptAll), mMatchContext(0)
{
}

zpMoveableArrayIterator::zpMoveableArrayIterator(const zpMoveableArrayIterator& other)
    : zpBase(other),
      mList(other.mList),
      mPrivate(),
      mPosition(other.mPosition),
      mMatch(other.mMatch),
      mMatchContext(other.mMatchContext)
{
    CopySnapshot<ObjectRules>(mPrivate.mArray, other.mPrivate.mArray);
}

zpMoveableArrayIterator& zpMoveableArrayIterator::operator=(const zpMoveableArrayIterator& other)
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

zpMoveableArrayIterator::~zpMoveableArrayIterator() = default;

void zpMoveableArrayIterator::SetList(const zpMoveableArrayList* list) noexcept
{
    mList = list;
    LeaveSortMode<ObjectRules>(mPrivate.mArray);
}

const zpMoveableArrayList* zpMoveableArrayIterator::GetList() const noexcept
{
    return IsSortMode() ? &mPrivate : mList;
}

void zpMoveableArrayIterator::SetFilter(zpFilterFunction match, uintptr_t context) noexcept
{
    mMatch = match;
    mMatchContext = context;
}

zpError zpMoveableArrayIterator::SortBy(zpMoveableCompareFunction compare, uintptr_t context)
{
    const auto* source = mList != nullptr ? &mList->mArray : nullptr;
    return Outcome(SortSnapshot<ObjectRules>(mPrivate.mArray, source, compare, context), kThisFile, __LINE__);
}

zpMoveableCompareFunction zpMoveableArrayIterator::GetCompareFunction() const noexcept
{
    const zpMoveableArrayList* list = GetList();
    return list != nullptr ? list->GetCompareFunction() : nullptr;
}

uintptr_t zpMoveableArrayIterator::GetCompareContext() const noexcept
{
    const zpMoveableArrayList* list = GetList();
    return list != nullptr ? list->GetCompareContext() : 0;
}

zpBase* zpMoveableArrayIterator::Current() const noexcept
{
    const zpMoveableArrayList* list = GetList();
    return list != nullptr ? list->GetAt(mPosition) : nullptr;
}

zpBase* zpMoveableArrayIterator::First() noexcept
{
    mPosition = 0;
    return Current();
}

zpBase* zpMoveableArrayIterator::Last() noexcept
{
    const zpMoveableArrayList* list = GetList();
    mPosition = static_cast<uint16_t>((list != nullptr ? list->GetCount() : 0) - 1);
    return Current();
}

zpBase* zpMoveableArrayIterator::Next() noexcept
{
    ++mPosition;
    return Current();
}

zpBase* zpMoveableArrayIterator::Previous() noexcept
{
    --mPosition;
    return Current();
}

bool zpMoveableArrayIterator::Matches(const zpBase* element) const
{
    if (element == nullptr)
        return false;
    return mMatch == nullptr || mMatch(element, mMatchContext) != 0;
}

zpBase* zpMoveableArrayIterator::WalkForward()
{
    for (zpBase* element = Current(); element != nullptr; element = Next()) {
        if (Matches(element))
            return element;
    }
    return nullptr;
}

zpBase* zpMoveableArrayIterator::WalkBackward()
{
    for (zpBase* element = Current(); element != nullptr; element = Previous()) {
        if (Matches(element))
            return element;
    }
    return nullptr;
}

zpBase* zpMoveableArrayIterator::FirstMatch()
{
    mPosition = 0;
    return WalkForward();
}

zpBase* zpMoveableArrayIterator::LastMatch()
{
    Last();
    return WalkBackward();
}

zpBase* zpMoveableArrayIterator::NextMatch()
{
    ++mPosition;
    return WalkForward();
}

zpBase* zpMoveableArrayIterator::PreviousMatch()
{
    --mPosition;
    return WalkBackward();
}

zpBase* zpMoveableArrayIterator::NextMatchWrap()
{
    zpBase* element = NextMatch();
    return element != nullptr ? element : FirstMatch();
}

zpBase* zpMoveableArrayIterator::PreviousMatchWrap()
{
    zpBase* element = PreviousMatch();
    return element != nullptr ? element : LastMatch();
}

zpError zpMoveableArrayIterator::ForEach(zpMoveableElementFunction function, uintptr_t context)
{
    uint16_t saved = mPosition;
    zpError result(0);
    for (zpBase* element = FirstMatch(); element != nullptr; element = NextMatch()) {
        result = function(element, context);
        if (result.IsError())
            break;
    }
    mPosition = saved;
    return result;
}
