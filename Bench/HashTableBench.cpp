// A form's hash table filled and searched with 100 to 60,000 values, beside std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Bench/PeerRatio.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"

namespace {

// Keys as a form has them: fields 1..n/4 with four elements each.
std::vector<std::pair<uint16_t, uint16_t>> Keys(size_t n)
{
    // Four elements per field: i = 0 to 3 give (1,0) to (1,3), and i = 4 starts field 2 at element
    // 0. At the largest size used here, 60,000, the last key is (15000,3), so both halves fit in
    // 16 bits and no key repeats.
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i)
        keys.emplace_back(static_cast<uint16_t>(1 + i / 4), static_cast<uint16_t>(i % 4));
    return keys;
}

// The static initialiser runs on the first call alone, so each benchmark that fills a form table
// can call this without registering the table twice.
void EnsureDefaultTable()
{
    static const bool registered = [] {
        zpError error(0);
        zccValue::RegisterDefaultTable(error);
        return error.IsOK();
    }();
    (void)registered;
}

// The table is made inside the timed loop, so one iteration covers constructing it, filling it and
// destroying it. Every entry gets the same value, which leaves the keys as the only thing that
// varies.
void BM_FormHashTableFill(benchmark::State& state)
{
    EnsureDefaultTable();
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    zpError e(0);
    const zccValue value(e, zccValue::kMoney, 12345u, 0);
    for (auto _ : state) {
        zccFormHashTable table;
        // LockAll comes before the first SetValue in each benchmark that fills a form table; keep
        // that order when adding another.
        table.LockAll();
        for (const auto& k : keys)
            table.SetValue(e, k.first, k.second, &value, 0, nullptr, zccValue::kDefaultTable);
        benchmark::DoNotOptimize(table.GetCount());
    }
    // Counts one item per key and iteration, so rates at different sizes can be compared as values
    // per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map too is constructed and destroyed in each iteration, and no space is reserved, so
// rehashing as it grows is part of the time.
void BM_UnorderedMapFill(benchmark::State& state)
{
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    zpError e(0);
    const zccValue value(e, zccValue::kMoney, 12345u, 0);
    for (auto _ : state) {
        std::unordered_map<uint32_t, zccCommonIOValue> map;
        for (const auto& k : keys) {
            // The field goes in the upper 16 bits and the element in the lower: field 1, element 2
            // becomes 65536 + 2 = 65538. Distinct pairs therefore never share a key. try_emplace
            // builds an empty value in place, which the next calls fill.
            auto it = map.try_emplace((uint32_t(k.first) << 16) | k.second).first;
            it->second.Assign(e, &value, zccValue::kDefaultTable);
            it->second.SetPlace(k.first, k.second, 0);
            it->second.SetStateWord(1);
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Filling happens once, before the loop, so only lookups are timed. The search uses the very keys
// that were stored, which is why the result of Find is used without a null test.
void BM_FormHashTableFind(benchmark::State& state)
{
    EnsureDefaultTable();
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    zpError e(0);
    const zccValue value(e, zccValue::kMoney, 12345u, 0);
    zccFormHashTable table;
    table.LockAll();
    for (const auto& k : keys)
        table.SetValue(e, k.first, k.second, &value, 0, nullptr, zccValue::kDefaultTable);
    for (auto _ : state) {
        // Adding up the data makes each lookup's result count; with the sum unused, the compiler
        // could drop the work.
        uint64_t sum = 0;
        for (const auto& k : keys)
            sum += table.Find(k.first, k.second)->GetData();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same search over the map. Each key was inserted above, so find never returns end() and can
// be dereferenced directly.
void BM_UnorderedMapFind(benchmark::State& state)
{
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    zpError e(0);
    const zccValue value(e, zccValue::kMoney, 12345u, 0);
    std::unordered_map<uint32_t, zccCommonIOValue> map;
    for (const auto& k : keys)
        map.try_emplace((uint32_t(k.first) << 16) | k.second).first->second.Assign(e, &value, zccValue::kDefaultTable);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const auto& k : keys)
            sum += map.find((uint32_t(k.first) << 16) | k.second)->second.GetData();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Find beside std::unordered_map at 1,000 and 10,000 values, timed in turns.
void BM_FormHashTableFind_Ratio(benchmark::State& state)
{
    EnsureDefaultTable();
    for (auto _ : state) {
        for (size_t n : {size_t(1000), size_t(10000)}) {
            const auto keys = Keys(n);
            zpError e(0);
            const zccValue value(e, zccValue::kMoney, 12345u, 0);
            zccFormHashTable table;
            table.LockAll();
            std::unordered_map<uint32_t, zccCommonIOValue> map;
            // One loop fills both containers from the same keys and value, so the two searches
            // below visit the same entries in the same order.
            for (const auto& k : keys) {
                table.SetValue(e, k.first, k.second, &value, 0, nullptr, zccValue::kDefaultTable);
                map.try_emplace((uint32_t(k.first) << 16) | k.second).first->second.Assign(e, &value,
                                                                                          zccValue::kDefaultTable);
            }
            // Both sums live outside the lambdas and are not reset between calls. They only keep
            // the lookups alive, and wrapping round is harmless for unsigned numbers.
            uint64_t ours = 0, peer = 0;
            const fvbench::SideBySide t = fvbench::TimeSideBySide(
                [&] {
                    for (const auto& k : keys)
                        ours += table.Find(k.first, k.second)->GetData();
                    benchmark::DoNotOptimize(ours);
                },
                [&] {
                    for (const auto& k : keys)
                        peer += map.find((uint32_t(k.first) << 16) | k.second)->second.GetData();
                    benchmark::DoNotOptimize(peer);
                });
            const std::string name = "form hash find / std::unordered_map at " + std::to_string(n);
            // The quotient is above 1 when the form table took longer than the map: 30 against 20
            // gives 1.5.
            fvbench::PrintRatio(name.c_str(), t.ours / t.peer, 2.0);
        }
    }
}

} // namespace

// Only the sizes from 1,000 up have a map run to stand beside; 100 and 400 are measured for the
// form table alone.
BENCHMARK(BM_FormHashTableFill)->Arg(100)->Arg(400)->Arg(1000)->Arg(10000)->Arg(60000);
BENCHMARK(BM_UnorderedMapFill)->Arg(1000)->Arg(10000)->Arg(60000);
BENCHMARK(BM_FormHashTableFind)->Arg(100)->Arg(400)->Arg(1000)->Arg(10000)->Arg(60000);
BENCHMARK(BM_UnorderedMapFind)->Arg(1000)->Arg(10000)->Arg(60000);
// One iteration is enough, because the ratio comes from the inner timing. The time the library
// reports for this entry also includes filling the containers.
BENCHMARK(BM_FormHashTableFind_Ratio)->Iterations(1);
