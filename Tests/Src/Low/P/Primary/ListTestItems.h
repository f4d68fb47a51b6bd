// Elements and helpers shared by the list tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"

namespace listtest {

// A framework object ordered by its value; counts its destructions.
class Item : public zpBase {
public:
    explicit Item(int value, int* deaths = nullptr) : mValue(value), mDeaths(deaths) {}
    ~Item() override
    {
        if (mDeaths != nullptr)
            ++*mDeaths;
    }
    int Compare(const zpBase& other) const override
    {
        int o = static_cast<const Item&>(other).mValue;
        return mValue < o ? -100000 : (mValue > o ? 100000 : 0);
    }
    int Value() const { return mValue; }

private:
    int mValue;
    int* mDeaths;
};

// Plain pointers that carry a small number: ordered by that number.
inline void* P(intptr_t n) { return reinterpret_cast<void*>(n); }
inline intptr_t N(const void* p) { return reinterpret_cast<intptr_t>(p); }

inline int16_t CompareNumbers(const void* element, const void* key, uintptr_t)
{
    intptr_t a = N(element);
    intptr_t b = N(key);
    return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
}

// Sets the process-wide growth mode for one test and puts it back.
class GrowthMode {
public:
    explicit GrowthMode(uint16_t mode) : mSaved(zpListGrowthMode) { zpListGrowthMode = mode; }
    ~GrowthMode() { zpListGrowthMode = mSaved; }

private:
    uint16_t mSaved;
};

} // namespace listtest
