#include "Src/Low/P/Primary/zpMoveableBigArrayList.h"

#include "Src/Low/P/Primary/pAListImpl.h"

static const char kThisFile[] = "Src/Low/P/Primary/zpMoveableBigArrayList";

// Arrays of this many entries or more are never attempted.
static const uint64_t kAllocLimit = uint64_t(1) << 30;

using namespace zpListDetail;

// ---- construction ----

zpMoveableBigArrayList::zpMoveableBigArrayList() noexcept : zpMoveableBigArrayList(1, 1, nullptr, 0) {}

zpMoveableBigArrayList::zpMoveableBigArrayList(uint32_t initialSize, uint32_t growBy, zpMoveableCompareFunction compare,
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

zpMoveableBigArrayList::~zpMoveableBigArrayList()
{
    FreeBytes(mItems);
}

void zpMoveableBigArrayList::Init(uint32_t initialSize, uint32_t growBy, zpMoveableCompareFunction compare,
                               uintptr_t context) noexcept
{
    FreeStorage();
    mInitialSize = initialSize == 0 ? 1 : initialSize;
    mGrowBy = growBy;
    mCompare = compare;
    mContext = context;
}

// ---- insertion ----

zpError zpMoveableBigArrayList::InsertAt(uint32_t index, zpBase* element)
{
    if (index > mCount)
        return Raise(5, kThisFile, __LINE__);
    if (mItems == nullptr) {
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

zpError zpMoveableBigArrayList::InsertSortedImpl(zpBase* element, uint32_t* outIndex, bool strict)
{
    if (strict && mSorted && element == nullptr)
        return Raise(118, kThisFile, __LINE__);
    uint32_t position = mCount;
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

zpError zpMoveableBigArrayList::InsertSorted(zpBase* element, uint32_t* outIndex)
{
    return InsertSortedImpl(element, outIndex, false);
}

zpError zpMoveableBigArrayList::InsertSortedStrict(zpBase* element, uint32_t* outIndex)
{
    return InsertSortedImpl(element, outIndex, true);
}

zpError zpMoveableBigArrayList::Add(zpBase* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, false);
    if (outIndex != nullptr)
        *outIndex = mCount;
    return InsertAt(mCount, element);
}

zpError zpMoveableBigArrayList::AddStrict(zpBase* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, true);
    return Add(element, outIndex);
}

zpError zpMoveableBigArrayList::Insert(uint32_t index, zpBase* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, false);
    if (outIndex != nullptr)
        *outIndex = index;
    return InsertAt(index, element);
}

zpError zpMoveableBigArrayList::InsertStrict(uint32_t index, zpBase* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, true);
    return Insert(index, element, outIndex);
}

zpError zpMoveableBigArrayList::InsertFirst(zpBase* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, false);
    if (outIndex != nullptr)
        *outIndex = 0;
    return InsertAt(0, element);
}

zpError zpMoveableBigArrayList::InsertFirstStrict(zpBase* element, uint32_t* outIndex)
{
    if (mSorted)
        return InsertSortedImpl(element, outIndex, true);
    return InsertFirst(element, outIndex);
}

zpError zpMoveableBigArrayList::Append(zpBase* element)
{
    return InsertAt(mCount, element);
}

zpError zpMoveableBigArrayList::AddAll(const zpMoveableBigArrayList& other)
{
    for (uint32_t i = 0; i < other.mCount; ++i) {
        zpError result = AddStrict(other.mItems[i]);
        if (result.IsError())
            return result;
    }
    return 0;
}

// ---- replacing ----

zpBase* zpMoveableBigArrayList::SetAt(uint32_t index, zpBase* element)
{
    if (index >= mCount)
        return nullptr;
    zpBase* old = mItems[index];
    mItems[index] = element;
    mSorted = false;
    return old;
}

zpError zpMoveableBigArrayList::Swap(uint32_t index1, uint32_t index2)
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

int16_t zpMoveableBigArrayList::Order(const zpBase* element, const void* key, zpMoveableCompareFunction compare,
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

int16_t zpMoveableBigArrayList::CompareItems(zpError& rError, const zpBase* element, const void* key,
                                          zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    int16_t r = Order(element, key, compare, err);
    if (err != 0)
        rError = Raise(err, kThisFile, __LINE__);
    return r;
}

bool zpMoveableBigArrayList::Search(const void* key, uint32_t& index, zpMoveableCompareFunction compare,
                                 Error_t_t& err) const
{
    int64_t at = 0;
    bool hit = Bisect(
        mCount, at, [&](int64_t i, Error_t_t& e) { return Order(mItems[i], key, compare, e); }, err);
    index = static_cast<uint32_t>(at);
    return hit;
}

bool zpMoveableBigArrayList::BinarySearch(const void* key, uint32_t& index, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    return Search(key, index, compare, err);
}

bool zpMoveableBigArrayList::IndexOf(const void* key, uint32_t& index) const
{
    Error_t_t err = 0;
    if (mSorted)
        return Search(key, index, nullptr, err);
    if (key == nullptr)
        return false;
    for (uint32_t i = 0; i < mCount; ++i) {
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

bool zpMoveableBigArrayList::Contains(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index);
}

zpBase* zpMoveableBigArrayList::Find(const void* key) const
{
    uint32_t index = 0;
    return IndexOf(key, index) ? mItems[index] : nullptr;
}

zpBase* zpMoveableBigArrayList::Find(const void* key, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    if (mSorted) {
        uint32_t index = 0;
        return Search(key, index, compare, err) ? mItems[index] : nullptr;
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        int16_t r = Order(mItems[i], key, compare, err);
        if (err != 0)
            return nullptr;
        if (r == 0)
            return mItems[i];
    }
    return nullptr;
}

uint32_t zpMoveableBigArrayList::CountEqual(const void* key, zpMoveableCompareFunction compare) const
{
    Error_t_t err = 0;
    uint32_t n = 0;
    if (mSorted) {
        uint32_t hit = 0;
        if (!Search(key, hit, compare, err))
            return 0;
        n = 1;
        for (int64_t i = int64_t(hit) - 1; i >= 0; --i) {
            int16_t r = Order(mItems[i], key, compare, err);
            if (err != 0)
                return n;
            if (r != 0)
                break;
            ++n;
        }
        for (int64_t i = int64_t(hit) + 1; i < mCount; ++i) {
            int16_t r = Order(mItems[i], key, compare, err);
            if (err != 0 || r != 0)
                break;
            ++n;
        }
        return n;
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        int16_t r = Order(mItems[i], key, compare, err);
        if (err != 0)
            break;
        if (r == 0)
            ++n;
    }
    return n;
}

zpError zpMoveableBigArrayList::EqualRange(zpMoveableCompareFunction compare, const void* key, uint32_t& first,
                                        uint32_t& last) const
{
    first = 0;
    last = 0;
    if (mCount == 0)
        return 0;
    if (!mSorted)
        return Raise(4, kThisFile, __LINE__);
    Error_t_t err = 0;
    uint32_t hit = 0;
    bool found = Search(key, hit, compare, err);
    if (err != 0)
        return Raise(err, kThisFile, __LINE__);
    if (!found)
        return 0;
    uint32_t lo = hit;
    while (lo > 0) {
        int16_t r = Order(mItems[lo - 1], key, compare, err);
        if (err != 0)
            return Raise(err, kThisFile, __LINE__);
        if (r != 0)
            break;
        --lo;
    }
    uint32_t hi = hit;
    while (hi + 1 < mCount) {
        int16_t r = Order(mItems[hi + 1], key, compare, err);
        if (err != 0)
            return Raise(err, kThisFile, __LINE__);
        if (r != 0)
            break;
        ++hi;
    }
    first = lo;
    last = static_cast<uint32_t>(hi + 1);
    return 0;
}

zpError zpMoveableBigArrayList::Sort()
{
    Error_t_t err = 0;
    if (mCount >= 2 && !mSorted) {
        err = QuickSortArray<32>(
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

void zpMoveableBigArrayList::RemoveEntry(uint32_t index) noexcept
{
    zpListDetail::RemoveEntry(mItems, mCount, index);
    --mCount;
}

zpBase* zpMoveableBigArrayList::Remove(const void* key)
{
    uint32_t index = 0;
    if (!IndexOf(key, index))
        return nullptr;
    return RemoveAt(index);
}

zpBase* zpMoveableBigArrayList::RemoveFirst()
{
    return RemoveAt(0);
}

zpBase* zpMoveableBigArrayList::RemoveLast()
{
    return mCount == 0 ? nullptr : RemoveAt(static_cast<uint32_t>(mCount - 1));
}

zpBase* zpMoveableBigArrayList::RemoveAt(uint32_t index)
{
    if (index >= mCount)
        return nullptr;
    zpBase* element = mItems[index];
    RemoveEntry(index);
    return element;
}

bool zpMoveableBigArrayList::RemoveItem(const zpBase* element)
{
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mItems[i] == element) {
            RemoveEntry(i);
            return true;
        }
    }
    return false;
}

void zpMoveableBigArrayList::RemoveAll() noexcept
{
    mCount = 0;
    mSorted = false;
}

void zpMoveableBigArrayList::FreeStorage() noexcept
{
    FreeBytes(mItems);
    mItems = nullptr;
    mAllocated = 0;
    mCount = 0;
    mSorted = false;
}

zpError zpMoveableBigArrayList::DeleteAll()
{
    // The entry is cleared before its element goes: a destructor that takes
    // entries out of the list can then never expose a deleted element to a
    // second delete. The count is read again after every destructor.
    int64_t i = static_cast<int64_t>(mCount) - 1;
    while (i >= 0) {
        if (i >= mCount) {
            i = static_cast<int64_t>(mCount) - 1;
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

zpError zpMoveableBigArrayList::ForEach(zpMoveableElementFunction function, uintptr_t context) const
{
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mItems[i] == nullptr)
            return Raise(118, kThisFile, __LINE__);
        zpError result = function(mItems[i], context);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zpMoveableBigArrayList::Reserve(uint32_t request)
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

zpError zpMoveableBigArrayList::Compact()
{
    uint32_t target = mCount > mInitialSize ? mCount : mInitialSize;
    if (target == 0 || target >= mAllocated)
        return 0;
    Error_t_t code = ResizeExact(mItems, mAllocated, target, kAllocLimit);
    if (code != 0)
        return Raise(code, kThisFile, __LINE__);
    return 0;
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
    CopyFrom(other);
}

zpMoveableBigArrayIterator& zpMoveableBigArrayIterator::operator=(const zpMoveableBigArrayIterator& other)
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

zpMoveableBigArrayIterator::~zpMoveableBigArrayIterator() = default;

void zpMoveableBigArrayIterator::CopyFrom(const zpMoveableBigArrayIterator& other)
{
    mPrivate.RemoveAll();
    mPrivate.mCompare = nullptr;
    if (!other.IsSortMode())
        return;
    for (uint32_t i = 0; i < other.mPrivate.mCount; ++i) {
        if (mPrivate.Append(other.mPrivate.mItems[i]).IsError()) {
            mPrivate.FreeStorage();
            return;
        }
    }
    mPrivate.mCompare = other.mPrivate.mCompare;
    mPrivate.mContext = other.mPrivate.mContext;
    mPrivate.mSorted = other.mPrivate.mSorted;
}

void zpMoveableBigArrayIterator::SetList(const zpMoveableBigArrayList* list) noexcept
{
    mList = list;
    mPrivate.mCompare = nullptr;
    mPrivate.mSorted = false;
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
    if (compare == nullptr)
        return 0;
    if (!IsSortMode()) {
        // The snapshot starts afresh: elements of an earlier list do not linger.
        mPrivate.RemoveAll();
        if (mList != nullptr) {
            for (uint32_t i = 0; i < mList->mCount; ++i) {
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
