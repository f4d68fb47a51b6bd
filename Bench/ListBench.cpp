// Array list insertion and binary search over 65,000 elements.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pMovALst.h"

namespace {

// The lists are indexed with uint16_t, whose largest value is 65,535, so this is close to the
// longest list such an index can address.
constexpr uint16_t kElements = 65000;

// The list elements are numbers cast to pointers, so the pointer values themselves are compared
// and nothing is dereferenced.
int16_t CompareNumbers(const void* element, const void* key, uintptr_t)
{
    auto a = reinterpret_cast<uintptr_t>(element);
    auto b = reinterpret_cast<uintptr_t>(key);
    // Compares instead of subtracting, because a difference can lose its meaning in int16_t:
    // 70,000 - 4,464 is 65,536, which would be cut to 0 and read as equal.
    return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
}

// Gives values from 1 to 1,000,000, never 0, so none turns into a null pointer. Duplicates can
// occur. The fixed seed gives each run the same numbers.
std::vector<uintptr_t> RandomNumbers(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uintptr_t> out(n);
    for (auto& x : out)
        x = random() % 1000000 + 1;
    return out;
}

// The growth mode is a global, so it is set for one scope and put back on leaving it; otherwise
// one benchmark's mode would carry over to those that run later.
class GrowthModeScope {
public:
    explicit GrowthModeScope(uint16_t mode) : mSaved(zpListGrowthMode) { zpListGrowthMode = mode; }
    ~GrowthModeScope() { zpListGrowthMode = mSaved; }

private:
    uint16_t mSaved;
};

// Appends 65,000 elements; the argument is the growth mode (1 doubles, 0 adds one).
void BM_ArrayListAppend(benchmark::State& state)
{
    GrowthModeScope mode(static_cast<uint16_t>(state.range(0)));
    for (auto _ : state) {
        zpArrayList list(false, 0, 1, &CompareNumbers);
        for (uint16_t i = 0; i < kElements; ++i)
            benchmark::DoNotOptimize(list.Append(reinterpret_cast<void*>(uintptr_t(i) + 1)));
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ArrayListAppend)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Inserts 65,000 random numbers in order into a sorted list.
void BM_ArrayListInsertSorted(benchmark::State& state)
{
    GrowthModeScope mode(1);
    std::vector<uintptr_t> numbers = RandomNumbers(kElements, 1);
    for (auto _ : state) {
        zpArrayList list(false, 0, 1, &CompareNumbers);
        // Called while the list is still empty, so that the very first Add already goes into a
        // sorted list.
        list.Sort();
        for (uintptr_t n : numbers)
            benchmark::DoNotOptimize(list.Add(reinterpret_cast<void*>(n)));
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ArrayListInsertSorted)->Unit(benchmark::kMillisecond);

// One BinarySearch per iteration over 65,000 sorted elements, half of them hits.
void BM_ArrayListBinarySearch(benchmark::State& state)
{
    zpArrayList list(false, 0, 1, &CompareNumbers);
    // The growth mode is not set in this benchmark; room for all elements is taken up front
    // instead.
    if (list.Reserve(kElements).IsError())
        state.SkipWithError("no memory");
    // Fills the list with the even numbers from 2 to 130,000, already in ascending order.
    for (uint16_t i = 0; i < kElements; ++i)
        (void)list.Append(reinterpret_cast<void*>(uintptr_t(i) * 2 + 2));
    list.Sort();
    std::vector<uintptr_t> keys = RandomNumbers(4096, 2);
    // Brings the keys into 1 to 130,000, the span of the elements: even keys hit and odd ones
    // miss. A random 130,005 becomes 6, the element at index 2, while 130,004 becomes 5, which is
    // not in the list.
    for (auto& k : keys)
        k = k % (uintptr_t(kElements) * 2) + 1;
    size_t next = 0;
    for (auto _ : state) {
        uint16_t index = 0;
        bool hit = list.BinarySearch(reinterpret_cast<void*>(keys[next]), index);
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(index);
        // The mask wraps 4095 to 0 and works only because the number of keys, 4096, is a power of
        // two; change both together.
        next = (next + 1) & 4095;
    }
}
BENCHMARK(BM_ArrayListBinarySearch);

// Wraps a number in an object because this list compares through a virtual method. The cast in
// Compare is unchecked, so a list and its keys must hold nothing but Number objects.
class Number : public zpBase {
public:
    explicit Number(uintptr_t v) : mValue(v) {}
    int Compare(const zpBase& other) const override
    {
        uintptr_t o = static_cast<const Number&>(other).mValue;
        return mValue < o ? -1 : (mValue > o ? 1 : 0);
    }

private:
    uintptr_t mValue;
};

// The same search in a moveable list comparing through zpBase::Compare.
void BM_MoveableArrayListBinarySearch(benchmark::State& state)
{
    std::vector<Number> numbers;
    // The list keeps pointers to this vector's elements, so the vector must not reallocate while
    // it is filled; without the reserve the pointers already appended would dangle.
    numbers.reserve(kElements);
    zpMoveableArrayList list(kElements, 1);
    for (uint16_t i = 0; i < kElements; ++i) {
        numbers.emplace_back(uintptr_t(i) * 2 + 2);
        (void)list.Append(&numbers.back());
    }
    (void)list.Sort();
    std::vector<Number> keys;
    // The same key range as in the search above, drawn with another seed.
    for (uintptr_t k : RandomNumbers(4096, 3))
        keys.emplace_back(k % (uintptr_t(kElements) * 2) + 1);
    size_t next = 0;
    for (auto _ : state) {
        uint16_t index = 0;
        bool hit = list.BinarySearch(&keys[next], index);
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(index);
        next = (next + 1) & 4095;
    }
}
BENCHMARK(BM_MoveableArrayListBinarySearch);

} // namespace
