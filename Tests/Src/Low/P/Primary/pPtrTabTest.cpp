// The pointer table against a model multimap: inserts, erases of one pair of a key, look-ups.
#include "Src/Low/P/Primary/pPtrTab.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int> ValuesOf(const zpPointerTable<int>& table, const void* key)
{
    std::vector<int> out;
    table.ForEach(key, [&](int value) { out.push_back(value); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> ValuesOf(const std::multimap<const void*, int>& model, const void* key)
{
    std::vector<int> out;
    for (auto [it, end] = model.equal_range(key); it != end; ++it)
        out.push_back(it->second);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Keys side by side (as objects of one array), the null pointer and keys far apart, a few values
// to a key and thousands of pairs: after every step each key answers as the model does, so runs
// of neighbours survive the holes erases leave, across every growth of the table.
TEST(PointerTable, AnswersAsAModelMultimap)
{
    static char objects[600];
    std::vector<const void*> keys{nullptr};
    for (char& c : objects)
        keys.push_back(&c);
    for (uintptr_t far = 1; far < 40; ++far)
        keys.push_back(reinterpret_cast<const void*>(far << 40));
    const struct Case {
        size_t keys;
        int steps, insertShare;
        unsigned seed;
    } cases[] = {{3, 300, 55, 1}, {40, 3000, 55, 2}, {keys.size(), 20000, 70, 3}, {keys.size(), 20000, 45, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        zpPointerTable<int> table;
        std::multimap<const void*, int> model;
        std::mt19937 random(c.seed);
        for (int step = 0; step < c.steps; ++step) {
            const void* key = keys[random() % c.keys];
            const int value = int(random() % 4);
            if (int(random() % 100) < c.insertShare) {
                ASSERT_TRUE(table.Insert(key, value));
                model.emplace(key, value);
            } else {
                auto [it, end] = model.equal_range(key);
                while (it != end && it->second != value)
                    ++it;
                const bool held = it != end;
                ASSERT_EQ(table.Erase(key, [value](int v) { return v == value; }), held);
                if (held)
                    model.erase(it);
            }
            ASSERT_EQ(table.GetSize(), model.size());
            if (step % 50 == 0 || c.keys < 50)
                for (size_t k = 0; k < c.keys; ++k) {
                    ASSERT_EQ(ValuesOf(table, keys[k]), ValuesOf(model, keys[k])) << k;
                    ASSERT_EQ(table.Contains(keys[k]), model.count(keys[k]) != 0) << k;
                }
        }
        table.Clear();
        EXPECT_EQ(table.GetSize(), 0u);
        EXPECT_FALSE(table.Contains(keys[1]));
        EXPECT_FALSE(table.Erase(keys[1], [](int) { return true; }));
    }
}
