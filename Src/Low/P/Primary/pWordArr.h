// zpWordArray: a counted array of 16-bit numbers, compared element by element.
//
// Form instances, form-set values, aliases, interview topics and print sorting
// use it as a key, most often as the path of form numbers from a form up
// through its parents. The order treats missing positions as 0, so {1, 0} is
// neither less nor greater than {1}, while == still tells them apart by count.
#pragma once

#include "Src/Low/P/Primary/pError.h"

#include <cstdint>

class zpWordArray {
public:
    zpWordArray() noexcept = default;
    zpWordArray(const zpWordArray& other);  // on no memory: empty
    zpWordArray& operator=(const zpWordArray& other);
    ~zpWordArray();

    uint16_t GetCount() const noexcept { return mCount; }
    // 0 past the count.
    uint16_t GetAt(uint16_t index) const noexcept;

    // Filling (3 no memory, 6 more than 65,535 numbers); on failure the array is unchanged.
    zpError Assign(const zpWordArray& other);
    zpError Assign(const zpWordArray& other, uint16_t extra);  // other, then extra
    zpError Append(uint16_t number);
    void Clear() noexcept;

    bool operator==(const zpWordArray& other) const noexcept;
    bool operator!=(const zpWordArray& other) const noexcept { return !(*this == other); }
    bool operator<(const zpWordArray& other) const noexcept;
    bool operator>(const zpWordArray& other) const noexcept;

private:
    zpError Fill(const uint16_t* items, uint16_t count, const uint16_t* extra);
    // -1, 0, 1 in the order above.
    int CompareOrder(const zpWordArray& other) const noexcept;

    uint16_t mCount = 0;
    uint16_t* mItems = nullptr;  // owned; null when the count is 0
};
