// The pointer set the form sets list their forms in, against std::unordered_set.
#include "Src/High/CC/CoreIO/ccPtrSet.h"

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Addresses 16 bytes apart, as objects lie: many share a home in a small table.
const void* At(size_t k)
{
    alignas(16) static char block[16 * 4096];
    return block + 16 * k;
}

} // namespace

// Random adds and removes over few and over many pointers (small tables wrap their runs around
// the end), the null pointer among them: every answer, the size and every member after each step.
TEST(PointerSet, AnswersAsAHashSetThroughAddsAndRemoves)
{
    for (const size_t range : {size_t(5), size_t(40), size_t(3000)}) {
        std::mt19937 random(static_cast<uint32_t>(range));
        zccPointerSet set;
        std::unordered_set<const void*> model;
        for (int step = 0; step < 20000; ++step) {
            const size_t k = random() % (range + 1);
            const void* p = k == range ? nullptr : At(k);
            switch (random() % 3) {
            case 0:
                ASSERT_EQ(set.insert(p), model.insert(p).second) << range << " " << step;
                break;
            case 1:
                ASSERT_EQ(set.erase(p), model.erase(p)) << range << " " << step;
                break;
            default:
                ASSERT_EQ(set.count(p), model.count(p)) << range << " " << step;
            }
            ASSERT_EQ(set.size(), model.size());
            if (step % 997 == 0)
                for (size_t j = 0; j <= range; ++j) {
                    const void* q = j == range ? nullptr : At(j);
                    ASSERT_EQ(set.count(q), model.count(q)) << range << " " << step << " " << j;
                }
        }
        set.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(set.count(At(0)), 0u);
        EXPECT_TRUE(set.insert(At(1)));
        EXPECT_EQ(set.count(At(1)), 1u);
    }
}

// Removing every member of a full table, in the order added and backwards, leaves each
// remaining one reachable.
TEST(PointerSet, RemovingInEitherOrderKeepsTheRestFound)
{
    for (const bool backwards : {false, true}) {
        zccPointerSet set;
        std::vector<const void*> members;
        for (size_t k = 0; k < 1000; ++k) {
            members.push_back(At(k * 7 % 4096));
            ASSERT_TRUE(set.insert(members.back()));
        }
        for (size_t i = 0; i < members.size(); ++i) {
            const void* gone = members[backwards ? members.size() - 1 - i : i];
            ASSERT_EQ(set.erase(gone), 1u);
            ASSERT_EQ(set.erase(gone), 0u);
            for (size_t j = i + 1; j < members.size(); j += 37)
                ASSERT_EQ(set.count(members[backwards ? members.size() - 1 - j : j]), 1u) << i << " " << j;
        }
        EXPECT_TRUE(set.empty());
    }
}
