// The whole of zpWordArray.

#include "Src/Low/P/Primary/pWordArr.h"

#include <algorithm>
#include <cstring>
#include <new>

// Owns a counted heap buffer of 16-bit numbers that serves as a key. Copying, both Assign
// overloads and Append go through Fill, which builds a new buffer before it frees the old one, so
// a failure leaves the target's numbers alone. The comparisons read through GetAt, whose 0 past
// the count lets arrays of different lengths be ranked.
zpWordArray::zpWordArray(const zpWordArray& other)
{
    Fill(other.mItems, other.mCount, nullptr);
}

zpWordArray& zpWordArray::operator=(const zpWordArray& other)
{
    // Without this test Fill would copy the array onto itself for nothing. The error is dropped
    // here; a caller that must know about a failure uses Assign.
    if (this != &other)
        Fill(other.mItems, other.mCount, nullptr);
    return *this;
}

zpWordArray::~zpWordArray()
{
    delete[] mItems;
}

uint16_t zpWordArray::GetAt(uint16_t index) const noexcept
{
    return index < mCount && mItems != nullptr ? mItems[index] : 0;
}

zpError zpWordArray::Fill(const uint16_t* items, uint16_t count, const uint16_t* extra)
{
    // Summed in 32 bits: 65,535 numbers and an extra make 65,536, which the next test catches,
    // where a 16-bit sum would wrap to 0.
    const uint32_t total = uint32_t(count) + (extra != nullptr ? 1 : 0);
    if (total > 0xFFFF)
        return zpError(6);
    uint16_t* fresh = nullptr;
    if (total > 0) {
        fresh = new (std::nothrow) uint16_t[total];
        if (fresh == nullptr)
            return zpError(3);
        if (count > 0) {
            if (items != nullptr)
                std::memcpy(fresh, items, count * sizeof(uint16_t));
            else
                std::fill(fresh, fresh + count, uint16_t(0));
        }
        if (extra != nullptr)
            fresh[count] = *extra;
    }
    // Freed only after the copy, since items may point into this same buffer.
    delete[] mItems;
    mItems = fresh;
    mCount = static_cast<uint16_t>(total);
    return zpError(0);
}

zpError zpWordArray::Assign(const zpWordArray& other)
{
    if (this == &other)
        return zpError(0);
    return Fill(other.mItems, other.mCount, nullptr);
}

zpError zpWordArray::Assign(const zpWordArray& other, uint16_t extra)
{
    if (this == &other) {
        const zpWordArray copy(other);
        // The copy constructor cannot return an error, so a count that differs is the sign that
        // its allocation failed.
        if (copy.mCount != other.mCount)
            return zpError(3);
        return Fill(copy.mItems, copy.mCount, &extra);
    }
    return Fill(other.mItems, other.mCount, &extra);
}

zpError zpWordArray::Append(uint16_t number)
{
    zpWordArray grown;
    const zpError error = grown.Fill(mItems, mCount, &number);
    if (error.IsError())
        return error;
    // The local takes the old buffer and frees it on return.
    std::swap(mItems, grown.mItems);
    std::swap(mCount, grown.mCount);
    return zpError(0);
}

void zpWordArray::Clear() noexcept
{
    delete[] mItems;
    mItems = nullptr;
    mCount = 0;
}

bool zpWordArray::operator==(const zpWordArray& other) const noexcept
{
    if (mCount != other.mCount)
        return false;
    for (uint16_t i = 0; i < mCount; ++i)
        if (GetAt(i) != other.GetAt(i))
            return false;
    return true;
}

int zpWordArray::CompareOrder(const zpWordArray& other) const noexcept
{
    // The longer count is walked: {1, 2} against {1} compares 2 with 0 at the second position and
    // gives 1.
    const uint16_t n = std::max(mCount, other.mCount);
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t a = GetAt(static_cast<uint16_t>(i));
        const uint16_t b = other.GetAt(static_cast<uint16_t>(i));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

bool zpWordArray::operator<(const zpWordArray& other) const noexcept
{
    return CompareOrder(other) < 0;
}

bool zpWordArray::operator>(const zpWordArray& other) const noexcept
{
    return CompareOrder(other) > 0;
}
