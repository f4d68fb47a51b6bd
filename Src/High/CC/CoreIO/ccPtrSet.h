// zccPointerSet: a set of pointers in one open-addressed array.
//
// A form set asks whether it lists a form on every add, remove and look-up,
// and a load adds thousands of forms in a row: a node per member made each
// add and remove go through the heap. The slots probe linearly and removal
// shifts the run behind back, so nothing marks a removed member. The null
// pointer is a member like any other, kept apart from the slots (an empty
// slot holds it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class zccPointerSet {
public:
    // True when p was added; std::bad_alloc when there is no room to grow.
    bool insert(const void* p)
    {
        if (p == nullptr) {
            const bool added = !mHasNull;
            mHasNull = true;
            return added;
        }
        if ((mCount + 1) * 4 > Capacity() * 3)
            Grow();
        size_t at = Home(p);
        while (mSlots[at] != nullptr) {
            if (mSlots[at] == p)
                return false;
            at = (at + 1) & mMask;
        }
        mSlots[at] = p;
        ++mCount;
        return true;
    }

    size_t count(const void* p) const
    {
        if (p == nullptr)
            return mHasNull ? 1 : 0;
        return Find(p) != kNone ? 1 : 0;
    }

    size_t erase(const void* p)
    {
        if (p == nullptr) {
            const size_t had = mHasNull ? 1 : 0;
            mHasNull = false;
            return had;
        }
        size_t hole = Find(p);
        if (hole == kNone)
            return 0;
        // Members behind the hole whose home does not lie between the hole and
        // them move into it, so every member stays reachable from its home.
        for (size_t at = (hole + 1) & mMask; mSlots[at] != nullptr; at = (at + 1) & mMask) {
            const size_t home = Home(mSlots[at]);
            if (((at - home) & mMask) >= ((at - hole) & mMask)) {
                mSlots[hole] = mSlots[at];
                hole = at;
            }
        }
        mSlots[hole] = nullptr;
        --mCount;
        return 1;
    }

    void clear()
    {
        mSlots.reset();
        mMask = 0;
        mCount = 0;
        mHasNull = false;
    }

    size_t size() const { return mCount + (mHasNull ? 1 : 0); }
    bool empty() const { return size() == 0; }

private:
    static constexpr size_t kNone = ~size_t(0);

    size_t Capacity() const { return mSlots ? mMask + 1 : 0; }

    size_t Home(const void* p) const
    {
        // Objects lie at least 16 bytes apart: the low bits say nothing.
        const uint64_t h = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mMask;
    }

    size_t Find(const void* p) const
    {
        if (mCount == 0)
            return kNone;
        for (size_t at = Home(p); mSlots[at] != nullptr; at = (at + 1) & mMask)
            if (mSlots[at] == p)
                return at;
        return kNone;
    }

    void Grow()
    {
        const size_t oldCapacity = Capacity();
        const size_t capacity = oldCapacity == 0 ? 16 : oldCapacity * 2;
        std::unique_ptr<const void*[]> grown(new const void*[capacity]());  // throws before anything changed
        std::unique_ptr<const void*[]> old = std::move(mSlots);
        mSlots = std::move(grown);
        mMask = capacity - 1;
        for (size_t i = 0; i < oldCapacity; ++i) {
            if (old[i] == nullptr)
                continue;
            size_t at = Home(old[i]);
            while (mSlots[at] != nullptr)
                at = (at + 1) & mMask;
            mSlots[at] = old[i];
        }
    }

    std::unique_ptr<const void*[]> mSlots;
    size_t mMask = 0;
    size_t mCount = 0;
    bool mHasNull = false;
};
