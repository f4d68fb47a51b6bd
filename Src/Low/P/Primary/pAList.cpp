// The array list's memory and the iterators' filters and matches.

#include "Src/Low/P/Primary/pAList.h"

#include <cstdlib>
#include <new>

#include "Src/Low/P/Primary/pAListImpl.h"
#include "Src/Low/P/Primary/pAListTImpl.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Backs the list templates with their memory, error and default compare functions, holds the one
// explicit instantiation of the 16-bit pointer list and its iterator, and implements the filtered
// walk of zpIteratorBase. Both allocating functions consult one shared countdown before they touch
// the heap. The match methods all go through SkipRejected, differing only in the starting element
// and the step.
uint16_t zpListGrowthMode = 0;

namespace zpListDetail {

uint32_t gFailAllocationCountdown = 0;

// With the countdown at 3, two allocations pass and the third fails; it then rests at 0, so later
// ones pass again.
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
    // malloc(0) may return null, which callers would take for lack of memory.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* ReallocBytes(void* block, size_t bytes) noexcept
{
    if (InjectedFailure())
        return nullptr;
    // A size of 0 could make realloc free the block and return null, breaking the promise that a
    // failed call leaves it valid.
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
    // Reduced to its sign before narrowing: 65536 cut to 16 bits would read as equal.
    return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

} // namespace zpListDetail

using namespace zpListDetail;

int16_t zpAddressCompare(const void* element, const void* key, uintptr_t)
{
    // Compared as integers because < on unrelated pointers has no specified result.
    auto a = reinterpret_cast<uintptr_t>(element);
    auto b = reinterpret_cast<uintptr_t>(key);
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}

template class zpListDetail::PointerList<zpArrayList, uint16_t>;
template class zpListDetail::PointerIterator<zpArrayList, uint16_t>;

zpArrayList::~zpArrayList() = default;

zpArrayIterator::~zpArrayIterator() = default;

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

// Tests the given element before stepping, so one that passes is returned at once. Null ends the
// walk, including a null entry stored in the list.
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
    // Finding no match counts as success.
    for (void* element = FirstMatch(); element != nullptr; element = NextMatch()) {
        zpError result = function(element, context);
        if (result.IsError())
            return result;
    }
    return 0;
}
