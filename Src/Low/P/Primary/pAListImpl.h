// The machinery the array lists share: growth, binary search, the iterative
// quick sort and range moves, written once for 16- and 32-bit counts.
//
// Internal to the list sources (and their tests, which use the allocation
// hook below to make an allocation fail on purpose).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Src/Low/P/Primary/pAList.h"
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

// Makes room in a full array: growth mode 1 doubles, any other mode adds
// growBy. maxEntries is the count limit; allocations of allocLimit entries
// or more (0: no such limit) are not attempted. The list is unchanged on error.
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
    uint64_t entries = have + grow;
    if (allocLimit != 0 && entries >= allocLimit)
        return 3;
    void* block = ReallocBytes(items, static_cast<size_t>(entries) * sizeof(Elem));
    if (block == nullptr)
        return 3;
    items = static_cast<Elem*>(block);
    allocated = static_cast<Index>(entries);
    growBy = static_cast<Index>(grow);
    return 0;
}

// Gives the array exactly entries places (none frees it).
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

// The iterative quick sort over items[low..high]. compare(element, pivot, err)
// gives the order; an error stops the sort (the entries stay a permutation).
// Pending ranges wait on a fixed stack: pushing the larger part and going on
// with the smaller keeps it below log2(count) entries.
template <int StackPairs, class Elem, class Compare>
Error_t_t QuickSortArray(Elem* items, int64_t low, int64_t high, Compare&& compare, bool nullPivotFails)
{
    if (low >= high)
        return 0;
    int64_t stack[StackPairs][2];
    int depth = 0;
    int64_t L = low;
    int64_t H = high;
    Error_t_t err = 0;
    for (;;) {
        if (H - L >= 4) {
            Elem t = items[L];
            items[L] = items[(L + H) / 2];
            items[(L + H) / 2] = t;
        }
        Elem pivot = items[L];
        if (nullPivotFails && pivot == nullptr)
            return 118;
        int64_t i = L;
        int64_t j = H;
        for (;;) {
            while (j > L) {
                int16_t r = compare(items[j], pivot, err);
                if (err != 0)
                    return err;
                if (r <= 0)
                    break;
                --j;
            }
            ++i;
            if (i >= j)
                break;
            bool stop = false;
            for (;;) {
                int16_t r = compare(items[i], pivot, err);
                if (err != 0)
                    return err;
                if (r >= 0)
                    break;
                ++i;
                if (i >= j) {
                    stop = true;
                    break;
                }
            }
            if (stop)
                break;
            Elem t = items[i];
            items[i] = items[j];
            items[j] = t;
            --j;
        }
        items[L] = items[j];
        items[j] = pivot;

        int64_t leftSize = j - L;
        int64_t rightSize = H - j;
        bool leftWork = leftSize >= 2;
        bool rightWork = rightSize >= 2;
        if (leftSize > rightSize) {
            if (rightWork) {
                if (depth == StackPairs)
                    return 6; // cannot happen: the stack covers any count of this list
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

} // namespace zpListDetail
