// zpPointerTable<T>: values by pointer key, several to a key, in one open-addressing block.
//
// For indexes of tens of thousands of objects that are asked about by address, also about
// objects that may be gone (a key is never followed): one probe into a flat table instead of a
// bucket and a chain of nodes each taken from the heap, and letting it go is one free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

template <typename T>
class zpPointerTable {
    // Slots are raw memory, copied as bytes when the table grows.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    zpPointerTable() = default;
    ~zpPointerTable() { Clear(); }
    zpPointerTable(const zpPointerTable&) = delete;
    zpPointerTable& operator=(const zpPointerTable&) = delete;

    // Adds a pair (a key may have several); false when there is no memory for it.
    bool Insert(const void* key, const T& value) noexcept
    {
        // At most half full, so that a search meets an empty slot soon.
        if ((mSize + 1) * 2 > SlotCount() && !Grow())
            return false;
        size_t at = Home(key);
        while (mSlots[at].key != Empty())
            at = (at + 1) & mMask;
        mSlots[at] = Slot{key, value};
        ++mSize;
        return true;
    }

    // Takes out the first pair of key whose value matches; false when there is none.
    template <typename Match>
    bool Erase(const void* key, Match&& matches) noexcept
    {
        if (mSlots == nullptr)
            return false;
        size_t at = Home(key);
        for (; mSlots[at].key != Empty(); at = (at + 1) & mMask)
            if (mSlots[at].key == key && matches(mSlots[at].value))
                break;
        if (mSlots[at].key == Empty())
            return false;
        // Later pairs of the run move back into the hole where their search passes it.
        size_t hole = at;
        for (size_t next = (hole + 1) & mMask; mSlots[next].key != Empty(); next = (next + 1) & mMask) {
            const size_t home = Home(mSlots[next].key);
            if (((next - home) & mMask) >= ((next - hole) & mMask)) {
                mSlots[hole] = mSlots[next];
                hole = next;
            }
        }
        mSlots[hole].key = Empty();
        --mSize;
        return true;
    }

    template <typename Visit>
    void ForEach(const void* key, Visit&& visit) const
    {
        if (mSlots == nullptr)
            return;
        for (size_t at = Home(key); mSlots[at].key != Empty(); at = (at + 1) & mMask)
            if (mSlots[at].key == key)
                visit(mSlots[at].value);
    }

    bool Contains(const void* key) const noexcept
    {
        if (mSlots == nullptr)
            return false;
        for (size_t at = Home(key); mSlots[at].key != Empty(); at = (at + 1) & mMask)
            if (mSlots[at].key == key)
                return true;
        return false;
    }

    // Asks the processor for the slot a search for key starts at; changes nothing.
    void Prefetch(const void* key) const noexcept
    {
        if (mSlots != nullptr)
            __builtin_prefetch(&mSlots[Home(key)]);
    }

    void Clear() noexcept
    {
        ::operator delete(mSlots);
        mSlots = nullptr;
        mMask = 0;
        mShift = 64;
        mSize = 0;
    }

    size_t GetSize() const noexcept { return mSize; }

private:
    struct Slot {
        const void* key;
        T value;
    };
    // No object lives at the last address.
    static const void* Empty() noexcept { return reinterpret_cast<const void*>(~uintptr_t(0)); }
    size_t SlotCount() const noexcept { return mSlots == nullptr ? 0 : mMask + 1; }
    size_t Home(const void* key) const noexcept
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> mShift);
    }
    bool Grow() noexcept
    {
        const size_t count = mSlots == nullptr ? 16 : SlotCount() * 2;
        auto* slots = static_cast<Slot*>(::operator new(count * sizeof(Slot), std::nothrow));
        if (slots == nullptr)
            return false;
        for (size_t i = 0; i < count; ++i)
            slots[i].key = Empty();
        Slot* old = mSlots;
        const size_t oldCount = SlotCount();
        mSlots = slots;
        mMask = count - 1;
        unsigned bits = 0;
        while ((size_t(1) << bits) < count)
            ++bits;
        mShift = 64 - bits;
        for (size_t i = 0; i < oldCount; ++i) {
            if (old[i].key == Empty())
                continue;
            size_t at = Home(old[i].key);
            while (mSlots[at].key != Empty())
                at = (at + 1) & mMask;
            mSlots[at] = old[i];
        }
        ::operator delete(old);
        return true;
    }

    Slot* mSlots = nullptr;
    size_t mMask = 0;
    unsigned mShift = 64;
    size_t mSize = 0;
};
