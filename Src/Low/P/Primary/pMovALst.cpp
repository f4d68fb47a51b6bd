#include "Src/Low/P/Primary/pMovALst.h"

#include "Src/Low/P/Primary/pAListImpl.h"

static const char kThisFile[] = "Src/Low/P/Primary/pMovALst";

using namespace zpListDetail;

// ---- construction ----

zpMoveableArrayList::zpMoveableArrayList() noexcept : zpMoveableArrayList(1, 1, nullptr, 0) {}

zpMoveableArrayList::zpMoveableArrayList(uint16_t initialSize, uint16_t growBy, zpMoveableCompareFunction compare,
                                         uintptr_t context) noexcept
    : mItems(nullptr),
      mAllocated(0),
      mCount(0),
      mInitialSize(initialSize == 0 ? 1 : initialSize),
      mGrowBy(growBy),
      mSorted(false),
      mCompare(compare),
      mContext(context)
{
}

zpMoveableArrayList::~zpMoveableArrayList()
{
    FreeBytes(mItems);
}

void zpMoveableArrayList::Init(uint16_t initialSize, uint16_t growBy, zpMoveableCompareFunction compare,
                               uintptr_t context) noexcept
{
    FreeStorage();
    mInitialSize = initialSize == 0 ? 1 : initialSize;
    mGrowBy = growBy;
    mCompare = compare;
    mContext = context;
}

// ---- insertion ----

zpError zpMoveableArrayList::InsertAt(uint16_t index, zpBase* element)
{
    if (index > mCount)
        return Raise(5, kThisFile, __LINE__);
    if (mItems == nullptr) {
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

zpError zpMoveableArrayList::InsertSortedImpl(zpBase* element, uint16_t* outIndex, bool strict)
{
    if (strict && mSorted && element == nullptr)
        return Raise(118, kThisFile, __LINE__);
    uint16_t position = mCount;
    if (mSorted) {
        Error_t_t err = 0;
        Search(element, position, nullptr, err);
        if (err != 0)
            return Raise(err, kThisFile, __LINE__);
    }
    zpError result = InsertAt(position, element);
    if (result.IsOK() && outIndex != nullptr)
        *outIndex = position;
    return result;
}

zpError zpMoveableArrayList::InsertSorted(zpBase* element, uint16_t* outIndex)
{
    return InsertSortedImpl(element, outIndex, false);
}

zpError zpMoveableArrayList::InsertSortedStrict(zpBase* element, uint16_t* outIndex)
{
    return InsertSortedImpl(element, outIndex, true);
}

zpError zpMoveableArrayList::Add(zpBase* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, false);
    if (outIndex != nullptr)
        *outIndex = mCount;
    return InsertAt(mCount, element);
}

zpError zpMoveableArrayList::AddStrict(zpBase* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, true);
    return Add(element, outIndex);
}

zpError zpMoveableArrayList::Insert(uint16_t index, zpBase* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, false);
    if (outIndex != nullptr)
        *outIndex = index;
    return InsertAt(index, element);
}

zpError zpMoveableArrayList::InsertStrict(uint16_t index, zpBase* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, true);
    return Insert(index, element, outIndex);
}

zpError zpMoveableArrayList::InsertFirst(zpBase* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, false);
    if (outIndex != nullptr)
        *outIndex = 0;
    return InsertAt(0, element);
}

zpError zpMoveableArrayList::InsertFirstStrict(zpBase* element, uint16_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, true);
    return InsertFirst(element, outIndex);
}

zpError zpMoveableArrayList::Append(zpBase* element)
{
    return InsertAt(mCount, element);
}

zpError zpMoveableArrayList::AddAll(const zpMoveableArrayList& other)
{
    for (uint16_t i = 0; i < other.mCount; ++i) {
        zpError result = AddStrict(other.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

// ---- replacing ----

zpBase* zpMoveableArrayList::SetAt(uint16_t index, zpBase* element)
{
    if (index >= mCount)
        return nullptr;
    zpBase* old = mItems[index];
    mItems[index] = element;
    mSorted = false;
    return old;
}

zpError zpMoveableArrayList::Swap(uint16_t index1, uint16_t index2)
{
    if (index1 >= mCount || index2 >= mCount)
        return Raise(5, kThisFile, __LINE__);
    zpBase* t = mItems[index1];
    mItems[index1] = mItems[index2];
    mItems[index2] = t;
    mSorted = false;
    return 0;
}

// ---- comparing and searching ----

int16_t zpMoveableArrayList::Order(const zpBase* element, const void* key, zpMoveableCompareFunction compare,
                                   Error_t_t& err) const
{
    if (element == nullptr) {
        err = 118;
        return 0;
    }
    if (compare != nullptr)
        return compare(element, key, mContext);
    if (mCompare != nullptr)
        return mCompare(element, key, mContext);
    if (key == nullptr) {
        // Compare takes an object: a null key cannot be called through either.
        err = 118;
        return 0;
    }
    int r = element->Compare(*static_cast<const zpBase*>(key));
    return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

int16_t zpMoveableArrayList::CompareItems(zpError& rError, const zpBase* element, const void* key,
                                          zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    int16_t r = Order(element, key, compare, err);
    if (err != 0)
        rError = Raise(err, kThisFile, __LINE__);
    return r;
}

bool zpMoveableArrayList::Search(const void* key, uint16_t& index, zpMoveableCompareFunction compare,
                                 Error_t_t& err) const
{
    int64_t at = 0;
    bool hit = Bisect(
        mCount, at, [&](int64_t i, Error_t_t& e) { return Order(mItems[i], key, compare, e); }, err);
    index = static_cast<uint16_t>(at);
    return hit;
}

bool zpMoveableArrayList::BinarySearch(const void* key, uint16_t& index, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    return Search(key, index, compare, err);
}

bool zpMoveableArrayList::IndexOf(const void* key, uint16_t& index) const
{
    Error_t_t err = 0;
    if (mSorted)
        return Search(key, index, nullptr, err);
    if (key == nullptr)
        return false;
    for (uint16_t i = 0; i < mCount; ++i) {
        int16_t r = Order(mItems[i], key, nullptr, err);
        if (err != 0)
            return false;
        if (r == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool zpMoveableArrayList::Contains(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index);
}

zpBase* zpMoveableArrayList::Find(const void* key) const
{
    uint16_t index = 0;
    return IndexOf(key, index) ? mItems[index] : nullptr;
}

zpBase* zpMoveableArrayList::Find(const void* key, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    if (mSorted) {
        uint16_t index = 0;
        return Search(key, index, compare, err) ? mItems[index] : nullptr;
    }
    for (uint16_t i = 0; i < mCount; ++i) {
        int16_t r = Order(mItems[i], key, compare, err);
        if (err != 0)
            return nullptr;
        if (r == 0)
            return mItems[i];
    }
    return nullptr;
}

uint16_t zpMoveableArrayList::CountEqual(const void* key, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    uint16_t n = 0;
    if (mSorted) {
        uint16_t hit = 0;
        if (!Search(key, hit, compare, err))
            return 0;
        n = 1;
        for (int32_t i = hit - 1; i >= 0; --i) {
            int16_t r = Order(mItems[i], key, compare, err);
            if (err != 0)
                return n;
            if (r != 0)
                break;
            ++n;
        }
        for (int32_t i = hit + 1; i < mCount; ++i) {
            int16_t r = Order(mItems[i], key, compare, err);
            if (err != 0 || r != 0)
                break;
            ++n;
        }
        return n;
    }
    for (uint16_t i = 0; i < mCount; ++i) {
        int16_t r = Order(mItems[i], key, compare, err);
        if (err != 0)
            break;
        if (r == 0)
            ++n;
    }
    return n;
}

zpError zpMoveableArrayList::EqualRange(zpMoveableCompareFunction compare, const void* key, uint16_t& first,
                                        uint16_t& last) const
{
    first = 0;
    last = 0;
    if (mCount == 0)
        return 0;
    if (!mSorted)
        return Raise(4, kThisFile, __LINE__);
    Error_t_t err = 0;
    uint16_t hit = 0;
    bool found = Search(key, hit, compare, err);
    if (err != 0)
        return Raise(err, kThisFile, __LINE__);
    if (!found)
        return 0;
    uint16_t lo = hit;
    while (lo > 0) {
        int16_t r = Order(mItems[lo - 1], key, compare, err);
        if (err != 0)
            return Raise(err, kThisFile, __LINE__);
        if (r != 0)
            break;
        --lo;
    }
    uint16_t hi = hit;
    while (hi + 1 < mCount) {
        int16_t r = Order(mItems[hi + 1], key, compare, err);
        if (err != 0)
            return Raise(err, kThisFile, __LINE__);
        if (r != 0)
            break;
        ++hi;
    }
    first = lo;
    last = static_cast<uint16_t>(hi + 1);
    return 0;
}

zpError zpMoveableArrayList::Sort()
{
    Error_t_t err = 0;
    if (mCount >= 2 && !mSorted) {
        err = QuickSortArray<16>(
            mItems, 0, mCount - 1,
            [this](const zpBase* element, const zpBase* pivot, Error_t_t& e) {
                return Order(element, pivot, nullptr, e);
            },
            true);
    }
    mSorted = true;
    if (err != 0)
        return Raise(err, kThisFile, __LINE__);
    return 0;
}

// ---- removing ----

void zpMoveableArrayList::RemoveEntry(uint16_t index) noexcept
{
    zpListDetail::RemoveEntry(mItems, mCount, index);
    --mCount;
}

zpBase* zpMoveableArrayList::Remove(const void* key)
{
    uint16_t index = 0;
    if (!IndexOf(key, index))
        return nullptr;
    return RemoveAt(index);
}

zpBase* zpMoveableArrayList::RemoveFirst()
{
    return RemoveAt(0);
}

zpBase* zpMoveableArrayList::RemoveLast()
{
    return mCount == 0 ? nullptr : RemoveAt(static_cast<uint16_t>(mCount - 1));
}

zpBase* zpMoveableArrayList::RemoveAt(uint16_t index)
{
    if (index >= mCount)
        return nullptr;
    zpBase* element = mItems[index];
    RemoveEntry(index);
    return element;
}

bool zpMoveableArrayList::RemoveItem(const zpBase* element)
{
    for (int32_t i = mCount - 1; i >= 0; --i) {
        if (mItems[i] == element) {
            RemoveEntry(static_cast<uint16_t>(i));
            return true;
        }
    }
    return false;
}

void zpMoveableArrayList::RemoveAll() noexcept
{
    mCount = 0;
    mSorted = false;
}

void zpMoveableArrayList::FreeStorage() noexcept
{
    FreeBytes(mItems);
    mItems = nullptr;
    mAllocated = 0;
    mCount = 0;
    mSorted = false;
}

zpError zpMoveableArrayList::DeleteAll()
{
    // The entry is cleared before its element goes: a destructor that takes
    // entries out of the list can then never expose a deleted element to a
    // second delete. The count is read again after every destructor.
    int32_t i = static_cast<int32_t>(mCount) - 1;
    while (i >= 0) {
        if (i >= mCount) {
            i = static_cast<int32_t>(mCount) - 1;
            continue;
        }
        zpBase* element = mItems[i];
        if (element != nullptr) {
            mItems[i] = nullptr;
            delete element;
        }
        --i;
    }
    FreeStorage();
    return 0;
}

// ---- the rest ----

zpError zpMoveableArrayList::ForEach(zpMoveableElementFunction function, uintptr_t context) const
{
    for (uint16_t i = 0; i < mCount; ++i) {
        if (mItems[i] == nullptr)
            return Raise(118, kThisFile, __LINE__);
        zpError result = function(mItems[i], context);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpMoveableArrayList::Reserve(uint16_t request)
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

zpError zpMoveableArrayList::Compact()
{
    uint16_t target = mCount > mInitialSize ? mCount : mInitialSize;
    if (target == 0 || target >= mAllocated)
        return 0;
    Error_t_t code = ResizeExact(mItems, mAllocated, target, 0);
    if (code != 0)
        return Raise(code, kThisFile, __LINE__);
    return 0;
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
    CopyFrom(other);
}

zpMoveableArrayIterator& zpMoveableArrayIterator::operator=(const zpMoveableArrayIterator& other)
{
    if (this != &other) {
        mList = other.mList;
        mPosition = other.mPosition;
        mMatch = other.mMatch;
        mMatchContext = other.mMatchContext;
        CopyFrom(other);
    }
    return *this;
}

zpMoveableArrayIterator::~zpMoveableArrayIterator() = default;

void zpMoveableArrayIterator::CopyFrom(const zpMoveableArrayIterator& other)
{
    mPrivate.RemoveAll();
    mPrivate.mCompare = nullptr;
    if (!other.IsSortMode())
        return;
    for (uint16_t i = 0; i < other.mPrivate.mCount; ++i) {
        if (mPrivate.Append(other.mPrivate.mItems[i]).IsError()) {
            mPrivate.FreeStorage();
            return;
        }
    }
    mPrivate.mCompare = other.mPrivate.mCompare;
    mPrivate.mContext = other.mPrivate.mContext;
    mPrivate.mSorted = other.mPrivate.mSorted;
}

void zpMoveableArrayIterator::SetList(const zpMoveableArrayList* list) noexcept
{
    mList = list;
    mPrivate.mCompare = nullptr;
    mPrivate.mSorted = false;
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
    if (compare == nullptr)
        return 0;
    if (!IsSortMode()) {
        // The snapshot starts afresh: elements of an earlier list do not linger.
        mPrivate.RemoveAll();
        if (mList != nullptr) {
            for (uint16_t i = 0; i < mList->mCount; ++i) {
                zpError result = mPrivate.AddStrict(mList->mItems[i]);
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
    return mPrivate.Sort();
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
