// A flat hash map keyed by address: open addressing with linear probing in one array, so a
// look-up is one or two cache lines rather than a walk of tree or chain nodes, and an insert
// allocates only when the table grows. Erasing shifts the following entries back, so no
// tombstones pile up as forms come and go. Keys are compared as addresses only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class V>
class zCalcPointerMap {
public:
    // The value kept for key; nullptr when there is none.
    V* Find(const void* key)
    {
        if (key == nullptr)
            return mHasNull ? &mNullValue : nullptr;
        if (mSize == 0)
            return nullptr;
        const size_t mask = mSlots.size() - 1;
        for (size_t at = Home(key, mask);; at = (at + 1) & mask) {
            Slot& slot = mSlots[at];
            if (slot.key == key)
                return &slot.value;
            if (slot.key == nullptr)
                return nullptr;
        }
    }
    const V* Find(const void* key) const { return const_cast<zCalcPointerMap*>(this)->Find(key); }
    bool Contains(const void* key) const { return Find(key) != nullptr; }

    // Adds key with value; false (and nothing changed) when key is there already.
    bool Insert(const void* key, V value)
    {
        if (key == nullptr) {
            if (mHasNull)
                return false;
            mHasNull = true;
            mNullValue = std::move(value);
            return true;
        }
        if (Find(key) != nullptr)
            return false;
        if (2 * (mSize + 1) > mSlots.size())
            Grow();
        const size_t mask = mSlots.size() - 1;
        size_t at = Home(key, mask);
        while (mSlots[at].key != nullptr)
            at = (at + 1) & mask;
        mSlots[at].key = key;
        mSlots[at].value = std::move(value);
        ++mSize;
        return true;
    }

    // Removes key; false when it was not there.
    bool Erase(const void* key)
    {
        if (key == nullptr) {
            const bool had = mHasNull;
            mHasNull = false;
            mNullValue = V();
            return had;
        }
        if (mSize == 0)
            return false;
        const size_t mask = mSlots.size() - 1;
        size_t hole = Home(key, mask);
        while (mSlots[hole].key != key) {
            if (mSlots[hole].key == nullptr)
                return false;
            hole = (hole + 1) & mask;
        }
        // Every later entry of the run whose home does not lie between the hole and itself
        // moves into the hole, so that each stays reachable from its home.
        for (size_t at = (hole + 1) & mask; mSlots[at].key != nullptr; at = (at + 1) & mask) {
            const size_t home = Home(mSlots[at].key, mask);
            if (((at - home) & mask) >= ((at - hole) & mask)) {
                mSlots[hole] = std::move(mSlots[at]);
                hole = at;
            }
        }
        mSlots[hole] = Slot();
        --mSize;
        return true;
    }

    void Clear()
    {
        mSlots.clear();
        mSize = 0;
        mHasNull = false;
        mNullValue = V();
    }
    size_t Size() const { return mSize + (mHasNull ? 1 : 0); }
    // Room for count keys without growing.
    void Reserve(size_t count)
    {
        while (2 * count > mSlots.size())
            Grow();
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value = V();
    };
    static size_t Home(const void* key, size_t mask)
    {
        uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(key));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return size_t(x) & mask;
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(mSlots);
        mSlots.assign(old.empty() ? 16 : 2 * old.size(), Slot());
        const size_t mask = mSlots.size() - 1;
        for (Slot& slot : old)
            if (slot.key != nullptr) {
                size_t at = Home(slot.key, mask);
                while (mSlots[at].key != nullptr)
                    at = (at + 1) & mask;
                mSlots[at] = std::move(slot);
            }
    }

    std::vector<Slot> mSlots;  // a power of two long, or empty
    size_t mSize = 0;          // keys in mSlots
    bool mHasNull = false;
    V mNullValue = V();
};
