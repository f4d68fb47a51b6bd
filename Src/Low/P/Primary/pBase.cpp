// zpBase's destructor, class id and default comparison.

#include "Src/Low/P/Primary/pBase.h"

// Supplies identity-based defaults, so two distinct objects with equal contents compare unequal
// unless a derived class overrides Compare.
zpBase::~zpBase() = default;

uint16_t zpBase::GetClassID() const
{
    return 1;
}

int zpBase::Compare(const zpBase& other) const
{
    // Integers are compared because < on pointers to unrelated objects has no specified result.
    auto self = reinterpret_cast<uintptr_t>(this);
    auto that = reinterpret_cast<uintptr_t>(&other);
    if (self < that)
        return -1;
    return self == that ? 0 : 1;
}
