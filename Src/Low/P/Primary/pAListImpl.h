// The machinery the lists share, written once for 16- and 32-bit counts:
// growth, bisection, the iterative quick sort (the linked list's too), range
// moves, the members of ArrayCore, the comparison rules of the untyped and the
// object lists, and the sorted snapshots of the array iterators.
//
// Internal to the list sources (and their tests, which use the allocation
// hook below to make an allocation fail on purpose).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pAListCore.h"
#include "Src/Low/P/Primary/pError.h"

namespace zpListDetail {

// Fault injection for tests: when non-zero, every list allocation counts it
// down and the one that brings it to zero fails.
extern uint32_t gFailAllocationCountdown;

void* AllocBytes(size_t bytes) noexcept;
// Like realloc: on failure the old block stays valid and null is returned.
void* ReallocBytes(void* block, size_t bytes) noexcept;
void FreeBytes(void* block) noexcept;

// The error of a list operation: a code with the raising source and line.
// Index errors (5) are created without back trace, the others with one.
zpError Raise(Error_t_t code, const char* sourceFile, uint32_t line);

// Three-way order of two zpBase objects (either may be null: null first).
int16_t ObjectCompare(const void* element, const void* key);

// Gives the array exactly entries places (none frees it). Allocations of
// allocLimit entries or more (0: no such limit) are not attempted. The list
// is unchanged on error.
template <class Elem, class Index>
Error_t_t ResizeExact(Elem*& items, Index& allocated, uint64_t entries, uint64_t allocLimit)
{
    if (entries == allocated)
        return 0;
    if (entries == 0) {
        FreeBytes(items);
        items = nullptr;
        allocated = 0;
        return 0;
    }
    if (allocLimit != 0 && entries >= allocLimit)
        return 3;
    void* block = ReallocBytes(items, static_cast<size_t>(entries) * sizeof(Elem));
    if (block == nullptr)
        return 3;
    items = static_cast<Elem*>(block);
    allocated = static_cast<Index>(entries);
    return 0;
}

// Makes room in a full array: growth mode 1 doubles, any other mode adds
// growBy; on success growBy holds the step taken. maxEntries is the count
// limit.
template <class Elem, class Index>
Error_t_t GrowFull(Elem*& items, Index& allocated, Index& growBy, uint64_t maxEntries, uint64_t allocLimit)
{
    uint64_t have = allocated;
    uint64_t grow = growBy;
    if (zpListGrowthMode == 1) {
        if (grow < have)
            grow = have;
        if (grow < 8)
            grow = 8;
        if (grow > maxEntries - have)
            grow = maxEntries - have;
        if (grow == 0)
            return 2;
    }
    if (grow == 0 || have > maxEntries - grow)
        return 2;
    Error_t_t code = ResizeExact(items, allocated, have + grow, allocLimit);
    if (code == 0)
        growBy = static_cast<Index>(grow);
    return code;
}

// Opens a hole at index (index <= count < allocated) and stores element there.
template <class Elem>
void InsertEntry(Elem* items, uint64_t count, uint64_t index, Elem element) noexcept
{
    if (index < count)
        std::memmove(items + index + 1, items + index, static_cast<size_t>(count - index) * sizeof(Elem));
    items[index] = element;
}

template <class Elem>
void RemoveEntry(Elem* items, uint64_t count, uint64_t index) noexcept
{
    if (index + 1 < count)
        std::memmove(items + index, items + index + 1, static_cast<size_t>(count - index - 1) * sizeof(Elem));
}

// Bisection over count entries; compareAt(i, err) orders entry i against the
// key. On a miss index is the insertion point; an error (err set) ends the
// search as a miss at the current middle.
template <class CompareAt>
bool Bisect(int64_t count, int64_t& index, CompareAt&& compareAt, Error_t_t& err)
{
    int64_t lo = 0;
    int64_t hi = count - 1;
    while (lo <= hi) {
        int64_t mid = (lo + hi) / 2;
        int16_t r = compareAt(mid, err);
        if (err != 0) {
            index = mid;
            return false;
        }
        if (r == 0) {
            index = mid;
            return true;
        }
        if (r < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    index = lo;
    return false;
}

// The iterative quick sort over positions low..high of a sequence. seq.At(p)
// is the place of position p, seq.Next and seq.Prev step between places,
// seq.Ref is the element at a place, and seq.PivotFor(place of L, L, H) is
// the place whose element is exchanged with L's in a range of five or more
// before L's element becomes the pivot. Elements change places, places stay.
// compare(element, pivot, err) gives the order; an error stops the sort (the
// entries stay a permutation). Pending ranges wait on a fixed stack: pushing
// the larger part and going on with the smaller keeps it below log2(count).
template <int StackPairs, class Seq, class Compare>
Error_t_t QuickSortSeq(const Seq& seq, int64_t low, int64_t high, Compare&& compare, bool nullPivotFails)
{
    if (low >= high)
        return 0;
    int64_t stack[StackPairs][2];
    int depth = 0;
    int64_t L = low;
    int64_t H = high;
    Error_t_t err = 0;
    for (;;) {
        auto atL = seq.At(L);
        if (H - L >= 4)
            std::swap(seq.Ref(atL), seq.Ref(seq.PivotFor(atL, L, H)));
        auto pivot = seq.Ref(atL);
        if (nullPivotFails && pivot == nullptr)
            return 118;
        int64_t i = L;
        int64_t j = H;
        auto atI = atL;
        auto atJ = seq.At(H);
        for (;;) {
            while (j > L) {
                int16_t r = compare(seq.Ref(atJ), pivot, err);
                if (err != 0)
                    return err;
                if (r <= 0)
                    break;
                --j;
                atJ = seq.Prev(atJ);
            }
            ++i;
            atI = seq.Next(atI);
            if (i >= j)
                break;
            bool stop = false;
            for (;;) {
                int16_t r = compare(seq.Ref(atI), pivot, err);
                if (err != 0)
                    return err;
                if (r >= 0)
                    break;
                ++i;
                atI = seq.Next(atI);
                if (i >= j) {
                    stop = true;
                    break;
                }
            }
            if (stop)
                break;
            std::swap(seq.Ref(atI), seq.Ref(atJ));
            --j;
            atJ = seq.Prev(atJ);
        }
        seq.Ref(atL) = seq.Ref(atJ);
        seq.Ref(atJ) = pivot;

        int64_t leftSize = j - L;
        int64_t rightSize = H - j;
        bool leftWork = leftSize >= 2;
        bool rightWork = rightSize >= 2;
        if (leftSize > rightSize) {
            if (rightWork) {
                if (depth == StackPairs)
                    return 6; // cannot happen: the stack covers any count of the list
                stack[depth][0] = L;
                stack[depth][1] = j - 1;
                ++depth;
                L = j + 1;
                continue;
            }
            if (leftWork) {
                H = j - 1;
                continue;
            }
        } else {
            if (leftWork) {
                if (depth == StackPairs)
                    return 6;
                stack[depth][0] = j + 1;
                stack[depth][1] = H;
                ++depth;
                H = j - 1;
                continue;
            }
            if (rightWork) {
                L = j + 1;
                continue;
            }
        }
        if (depth == 0)
            return 0;
        --depth;
        L = stack[depth][0];
        H = stack[depth][1];
    }
}

// An element array as a quick sort sequence; the pivot comes from the middle.
template <class Elem>
struct ArraySeq {
    Elem* items;

    Elem* At(int64_t position) const noexcept { return items + position; }
    Elem* Next(Elem* place) const noexcept { return place + 1; }
    Elem* Prev(Elem* place) const noexcept { return place - 1; }
    Elem& Ref(Elem* place) const noexcept { return *place; }
    Elem* PivotFor(Elem*, int64_t low, int64_t high) const noexcept { return items + (low + high) / 2; }
};

// Rotates items[first..last] by distance places within count entries; the
// shorter of the two runs goes through a temporary array.
template <class Elem>
Error_t_t MoveRangeArray(Elem* items, int64_t count, int64_t first, int64_t last, int64_t distance,
                         uint64_t allocLimit)
{
    if (first > last || last >= count || first + distance < 0 || last + distance >= count)
        return 5;
    if (distance == 0)
        return 0;
    int64_t blockLength = last - first + 1;
    int64_t passLength = distance > 0 ? distance : -distance;
    int64_t tempLength = blockLength < passLength ? blockLength : passLength;
    if (allocLimit != 0 && static_cast<uint64_t>(tempLength) >= allocLimit)
        return 3;
    Elem* temp = static_cast<Elem*>(AllocBytes(static_cast<size_t>(tempLength) * sizeof(Elem)));
    if (temp == nullptr)
        return 3;
    const size_t e = sizeof(Elem);
    if (distance > 0) {
        // [block][passed] becomes [passed][block]
        if (blockLength <= passLength) {
            std::memcpy(temp, items + first, blockLength * e);
            std::memmove(items + first, items + last + 1, passLength * e);
            std::memcpy(items + first + passLength, temp, blockLength * e);
        } else {
            std::memcpy(temp, items + last + 1, passLength * e);
            std::memmove(items + first + passLength, items + first, blockLength * e);
            std::memcpy(items + first, temp, passLength * e);
        }
    } else {
        // [passed][block] becomes [block][passed]
        int64_t start = first - passLength;
        if (blockLength <= passLength) {
            std::memcpy(temp, items + first, blockLength * e);
            std::memmove(items + start + blockLength, items + start, passLength * e);
            std::memcpy(items + start, temp, blockLength * e);
        } else {
            std::memcpy(temp, items + start, passLength * e);
            std::memmove(items + start, items + first, blockLength * e);
            std::memcpy(items + start + blockLength, temp, passLength * e);
        }
    }
    FreeBytes(temp);
    return 0;
}

// A list operation's code as the list's error: success stays a bare 0.
inline zpError Outcome(Error_t_t code, const char* sourceFile, uint32_t line)
{
    return code == 0 ? zpError(0) : Raise(code, sourceFile, line);
}

// ---- ArrayCore ----

template <class Elem, class Index, class Compare>
ArrayCore<Elem, Index, Compare>::~ArrayCore()
{
    FreeBytes(mItems);
}

template <class Elem, class Index, class Compare>
Error_t_t ArrayCore<Elem, Index, Compare>::InsertAt(Index index, Elem element)
{
    if (index > mCount)
        return 5;
    if (mItems == nullptr && mInitialSize != 0) {
        Error_t_t code = ResizeExact(mItems, mAllocated, mInitialSize, Limits::kAllocLimit);
        if (code != 0)
            return code;
    }
    if (mCount == mAllocated) {
        Error_t_t code = GrowFull(mItems, mAllocated, mGrowBy, Limits::kMaxEntries, Limits::kAllocLimit);
        if (code != 0)
            return code;
    }
    InsertEntry(mItems, mCount, index, element);
    ++mCount;
    return 0;
}

template <class Elem, class Index, class Compare>
void ArrayCore<Elem, Index, Compare>::Reset(Index initialSize, Index growBy, Compare compare,
                                            uintptr_t context) noexcept
{
    FreeStorage();
    mInitialSize = initialSize;
    mGrowBy = growBy;
    mCompare = compare;
    mContext = context;
}

template <class Elem, class Index, class Compare>
template <class Order>
Error_t_t ArrayCore<Elem, Index, Compare>::InsertSorted(Elem element, Index* outIndex, Order&& order, bool strict)
{
    if (strict && mSorted && element == nullptr)
        return 118;
    Index position = mCount;
    if (mSorted) {
        Error_t_t err = 0;
        Search(element, position, order, err);
        if (err != 0)
            return err;
    }
    Error_t_t code = InsertAt(position, element);
    if (code == 0 && outIndex != nullptr)
        *outIndex = position;
    return code;
}

template <class Elem, class Index, class Compare>
template <class Order>
Error_t_t ArrayCore<Elem, Index, Compare>::InsertSortedNullFree(Elem element, Index* outIndex, Order&& order,
                                                               bool strict)
{
    // In a sorted list without a null, every entry orders at or before the last: an element
    // after the last is after each one the search would meet, so it would end at the count.
    if (mSorted && mCount != 0 && element != nullptr) {
        Error_t_t err = 0;
        if (order(mItems[mCount - 1], element, err) < 0 && err == 0) {
            const Index position = mCount;
            Error_t_t code = InsertAt(position, element);
            if (code == 0 && outIndex != nullptr)
                *outIndex = position;
            return code;
        }
    }
    return InsertSorted(element, outIndex, order, strict);
}

template <class Elem, class Index, class Compare>
template <class Order>
Error_t_t ArrayCore<Elem, Index, Compare>::InsertOrdered(Index index, Elem element, Index* outIndex, Order&& order,
                                                        bool strict)
{
    if (mSorted)
        return InsertSorted(element, outIndex, order, strict);
    if (outIndex != nullptr)
        *outIndex = index;
    return InsertAt(index, element);
}

template <class Elem, class Index, class Compare>
bool ArrayCore<Elem, Index, Compare>::Replace(Index index, Elem element, Elem& old) noexcept
{
    if (index >= mCount)
        return false;
    old = mItems[index];
    mItems[index] = element;
    mSorted = false;
    return true;
}

template <class Elem, class Index, class Compare>
Error_t_t ArrayCore<Elem, Index, Compare>::Swap(Index index1, Index index2) noexcept
{
    if (index1 >= mCount || index2 >= mCount)
        return 5;
    std::swap(mItems[index1], mItems[index2]);
    mSorted = false;
    return 0;
}

template <class Elem, class Index, class Compare>
template <class Order>
bool ArrayCore<Elem, Index, Compare>::Search(const void* key, Index& index, Order&& order, Error_t_t& err) const
{
    int64_t at = 0;
    bool hit = Bisect(
        mCount, at, [&](int64_t i, Error_t_t& e) { return order(mItems[i], key, e); }, err);
    index = static_cast<Index>(at);
    return hit;
}

template <class Elem, class Index, class Compare>
template <class Order>
bool ArrayCore<Elem, Index, Compare>::IndexOf(const void* key, Index& index, Order&& order, Error_t_t& err) const
{
    if (mSorted)
        return Search(key, index, order, err);
    for (Index i = 0; i < mCount; ++i) {
        int16_t r = order(mItems[i], key, err);
        if (err != 0)
            return false;
        if (r == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

template <class Elem, class Index, class Compare>
template <class Order>
Elem ArrayCore<Elem, Index, Compare>::Find(const void* key, Order&& order) const
{
    Error_t_t err = 0;
    Index index = 0;
    return IndexOf(key, index, order, err) ? mItems[index] : nullptr;
}

template <class Elem, class Index, class Compare>
template <class Order>
Index ArrayCore<Elem, Index, Compare>::CountEqual(const void* key, Order&& order) const
{
    Error_t_t err = 0;
    Index n = 0;
    if (mSorted) {
        Index hit = 0;
        if (!Search(key, hit, order, err))
            return 0;
        n = 1;
        for (int64_t i = int64_t(hit) - 1; i >= 0; --i) {
            int16_t r = order(mItems[i], key, err);
            if (err != 0)
                return n;
            if (r != 0)
                break;
            ++n;
        }
        for (int64_t i = int64_t(hit) + 1; i < mCount; ++i) {
            int16_t r = order(mItems[i], key, err);
            if (err != 0 || r != 0)
                break;
            ++n;
        }
        return n;
    }
    for (Index i = 0; i < mCount; ++i) {
        int16_t r = order(mItems[i], key, err);
        if (err != 0)
            break;
        if (r == 0)
            ++n;
    }
    return n;
}

template <class Elem, class Index, class Compare>
template <class Order>
Error_t_t ArrayCore<Elem, Index, Compare>::EqualRange(const void* key, Index& first, Index& last, Order&& order) const
{
    first = 0;
    last = 0;
    if (mCount == 0)
        return 0;
    if (!mSorted)
        return 4;
    Error_t_t err = 0;
    Index hit = 0;
    bool found = Search(key, hit, order, err);
    if (err != 0 || !found)
        return err;
    Index lo = hit;
    while (lo > 0) {
        int16_t r = order(mItems[lo - 1], key, err);
        if (err != 0)
            return err;
        if (r != 0)
            break;
        --lo;
    }
    Index hi = hit;
    while (hi + 1 < mCount) {
        int16_t r = order(mItems[hi + 1], key, err);
        if (err != 0)
            return err;
        if (r != 0)
            break;
        ++hi;
    }
    first = lo;
    last = static_cast<Index>(hi + 1);
    return 0;
}

template <class Elem, class Index, class Compare>
template <class Order>
bool ArrayCore<Elem, Index, Compare>::IsSorted(Order&& order) const
{
    Error_t_t err = 0;
    for (int64_t i = 0; i + 1 < mCount; ++i) {
        if (order(mItems[i], mItems[i + 1], err) > 0)
            return false;
    }
    return true;
}

template <class Elem, class Index, class Compare>
template <class Order>
Error_t_t ArrayCore<Elem, Index, Compare>::Sort(Order&& order, bool nullPivotFails)
{
    Error_t_t err = 0;
    if (mCount >= 2 && !mSorted)
        err = QuickSortSeq<Limits::kSortStack>(ArraySeq<Elem>{mItems}, 0, mCount - 1, order, nullPivotFails);
    mSorted = true;
    return err;
}

template <class Elem, class Index, class Compare>
Elem ArrayCore<Elem, Index, Compare>::RemoveAt(Index index) noexcept
{
    if (index >= mCount)
        return nullptr;
    Elem element = mItems[index];
    RemoveEntry(mItems, mCount, index);
    --mCount;
    return element;
}

template <class Elem, class Index, class Compare>
Elem ArrayCore<Elem, Index, Compare>::RemoveLast() noexcept
{
    return mCount == 0 ? nullptr : RemoveAt(static_cast<Index>(mCount - 1));
}

template <class Elem, class Index, class Compare>
bool ArrayCore<Elem, Index, Compare>::RemoveItem(const void* element, bool fromLast) noexcept
{
    for (int64_t k = 0; k < mCount; ++k) {
        Index i = static_cast<Index>(fromLast ? mCount - 1 - k : k);
        if (mItems[i] == element) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

template <class Elem, class Index, class Compare>
void ArrayCore<Elem, Index, Compare>::RemoveAll() noexcept
{
    mCount = 0;
    mSorted = false;
}

template <class Elem, class Index, class Compare>
void ArrayCore<Elem, Index, Compare>::FreeStorage() noexcept
{
    FreeBytes(mItems);
    mItems = nullptr;
    mAllocated = 0;
    mCount = 0;
    mSorted = false;
}

template <class Elem, class Index, class Compare>
template <class Delete>
void ArrayCore<Elem, Index, Compare>::DeleteForward(Delete&& deleteElement)
{
    for (Index i = 0; i < mCount; ++i) {
        Elem element = mItems[i];
        if (element == nullptr)
            continue;
        mItems[i] = nullptr;
        deleteElement(element);
    }
    FreeStorage();
}

template <class Elem, class Index, class Compare>
template <class Delete>
void ArrayCore<Elem, Index, Compare>::DeleteBackward(Delete&& deleteElement)
{
    int64_t i = static_cast<int64_t>(mCount) - 1;
    while (i >= 0) {
        if (i >= mCount) {
            i = static_cast<int64_t>(mCount) - 1;
            continue;
        }
        Elem element = mItems[i];
        if (element != nullptr) {
            mItems[i] = nullptr;
            deleteElement(element);
        }
        --i;
    }
    FreeStorage();
}

template <class Elem, class Index, class Compare>
template <class Function>
zpError ArrayCore<Elem, Index, Compare>::ForEach(Function&& function, uintptr_t context) const
{
    for (Index i = 0; i < mCount; ++i) {
        zpError result = function(mItems[i], context);
        if (result.IsError())
            return result;
    }
    return 0;
}

template <class Elem, class Index, class Compare>
Error_t_t ArrayCore<Elem, Index, Compare>::Reserve(Index request)
{
    Index target = mCount;
    if (mInitialSize > target)
        target = mInitialSize;
    if (request > target)
        target = request;
    return ResizeExact(mItems, mAllocated, target, Limits::kAllocLimit);
}

template <class Elem, class Index, class Compare>
Error_t_t ArrayCore<Elem, Index, Compare>::Compact()
{
    Index target = mCount > mInitialSize ? mCount : mInitialSize;
    if (target == 0 || target >= mAllocated)
        return 0;
    return ResizeExact(mItems, mAllocated, target, Limits::kAllocLimit);
}

template <class Elem, class Index, class Compare>
Error_t_t ArrayCore<Elem, Index, Compare>::MoveRange(Index first, Index last, int32_t distance)
{
    return MoveRangeArray(mItems, mCount, first, last, distance, Limits::kAllocLimit);
}

// ---- the two kinds of array list ----

// The untyped lists (zpArrayList, zpBigArrayList): null elements are ordinary
// elements, and a list compares through compare when one is given (called
// with context), else through its own function, else, as an object list,
// through zpBase::Compare. Their comparisons never fail.
struct PointerRules {
    static constexpr bool kNullFails = false;
    // The compare function of an iterator's snapshot outside sort mode.
    static zpCompareFunction WalkMode() noexcept { return &zpAddressCompare; }
    // Lists that are not object lists compare by address unless told otherwise.
    static zpCompareFunction DefaultCompare(zpCompareFunction compare, bool objectList) noexcept
    {
        return compare != nullptr || objectList ? compare : &zpAddressCompare;
    }

    template <class Core>
    static auto Order(const Core& list, zpCompareFunction compare, uintptr_t context)
    {
        return [&list, compare, context](const void* element, const void* key, Error_t_t&) -> int16_t {
            if (compare != nullptr)
                return compare(element, key, context);
            if (list.mCompare != nullptr)
                return list.mCompare(element, key, list.mContext);
            return ObjectCompare(element, key);
        };
    }
    template <class Core>
    static auto Order(const Core& list, zpCompareFunction compare = nullptr)
    {
        return Order(list, compare, list.mContext);
    }

    // DeleteAll: object lists delete through the virtual destructor, the
    // others with the global deallocation function.
    static void Delete(void* element, bool objectList)
    {
        if (objectList)
            delete static_cast<zpBase*>(element);
        else
            ::operator delete(element);
    }
};

// The object lists (zpMoveableArrayList, zpMoveableBigArrayList) hold zpBase
// objects: a null element met by a comparison (or a null key that would have
// to go to zpBase::Compare) is error 118 instead of being called through.
struct ObjectRules {
    static constexpr bool kNullFails = true;
    static std::nullptr_t WalkMode() noexcept { return nullptr; }
    // A requested initial size of 0 becomes 1.
    template <class Index>
    static Index InitialSize(Index requested) noexcept
    {
        return requested == 0 ? 1 : requested;
    }

    template <class Core>
    static auto Order(const Core& list, typename Core::CompareFn compare = nullptr)
    {
        return [&list, compare](const void* element, const void* key, Error_t_t& err) -> int16_t {
            if (element == nullptr) {
                err = 118;
                return 0;
            }
            auto object = static_cast<const zpBase*>(element);
            if (compare != nullptr)
                return compare(object, key, list.mContext);
            if (list.mCompare != nullptr)
                return list.mCompare(object, key, list.mContext);
            if (key == nullptr) {
                err = 118;
                return 0;
            }
            int r = object->Compare(*static_cast<const zpBase*>(key));
            return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
        };
    }
};

// ---- iterator snapshots ----
//
// An array iterator walks its list, or after SortBy a private snapshot of it
// sorted by the iterator's own function. The snapshot's compare function tells
// the two apart: Rules::WalkMode() while the iterator walks the list.

// Sorts the snapshot by compare (nothing when compare is null). Outside sort
// mode the snapshot is first refilled from source (empty without one): an
// untyped list's copy ends at the first null element, as a walk would, while
// an object list copies it and the sort reports it (118).
template <class Rules, class Core>
Error_t_t SortSnapshot(Core& snapshot, const Core* source, typename Core::CompareFn compare, uintptr_t context)
{
    if (compare == nullptr)
        return 0;
    if (snapshot.mCompare == Rules::WalkMode()) {
        // The snapshot starts afresh: elements of an earlier list do not linger.
        snapshot.RemoveAll();
        for (uint64_t i = 0; source != nullptr && i < source->mCount; ++i) {
            if (!Rules::kNullFails && source->mItems[i] == nullptr)
                break;
            Error_t_t code = snapshot.InsertAt(snapshot.mCount, source->mItems[i]);
            if (code != 0) {
                snapshot.RemoveAll();
                return code;
            }
        }
    }
    snapshot.mCompare = compare;
    snapshot.mContext = context;
    snapshot.mSorted = false;
    return snapshot.Sort(Rules::Order(snapshot), Rules::kNullFails);
}

// The snapshot of an iterator copied from one whose snapshot is source: a
// copy of it in sort mode, else empty and in walk mode. A copy that fails for
// want of memory leaves the target walking the list.
template <class Rules, class Core>
void CopySnapshot(Core& snapshot, const Core& source)
{
    snapshot.RemoveAll();
    snapshot.mCompare = Rules::WalkMode();
    if (source.mCompare == Rules::WalkMode())
        return;
    for (uint64_t i = 0; i < source.mCount; ++i) {
        if (snapshot.InsertAt(snapshot.mCount, source.mItems[i]) != 0) {
            snapshot.FreeStorage();
            return;
        }
    }
    snapshot.mCompare = source.mCompare;
    snapshot.mContext = source.mContext;
    snapshot.mSorted = source.mSorted;
}

// Leaves sort mode: the iterator walks its list again.
template <class Rules, class Core>
void LeaveSortMode(Core& snapshot) noexcept
{
    snapshot.mCompare = Rules::WalkMode();
    snapshot.mSorted = false;
}

} // namespace zpListDetail
