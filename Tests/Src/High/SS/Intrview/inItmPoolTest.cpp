// The item pool beside the plain heap: every block it hands out stays whole and apart from
// every other live block, frees come back in any order, and the pool outlives its owner until
// its last slot goes (issue #234).
#include "Src/High/SS/Intrview/inItmPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "Src/High/SS/Intrview/inIntItm.h"

namespace {

// A live block of the model: where it is, how long, and the byte it was filled with.
struct Live {
    size_t size;
    unsigned char fill;
    bool pooled;
};

bool Whole(const unsigned char* at, const Live& live)
{
    for (size_t i = 0; i < live.size; ++i)
        if (at[i] != live.fill)
            return false;
    return true;
}

}  // namespace

TEST(ItemPoolTest, BlocksStayWholeAndApartAsThePlainHeapsDoOverRandomShapes)
{
    constexpr size_t kObject = 544;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        zinItemPool* pool = zinItemPool::Create(kObject);
        ASSERT_NE(pool, nullptr);
        std::map<unsigned char*, Live> live;  // by address: neighbours are checked for overlap
        // Shapes: trees built whole and let go of in order, random churn, frees from the back,
        // the owner letting go part way with blocks still out.
        const uint32_t shape = seed % 4;
        const size_t steps = 200 + random() % 1500;
        bool released = false;
        for (size_t step = 0; step < steps; ++step) {
            const uint32_t pick = random() % 100;
            const bool grow = shape == 0 ? step < steps / 2 : pick < (shape == 1 ? 55u : 70u);
            if (grow || live.empty()) {
                // Mostly the pool's size; now and then a smaller or larger one (the larger from the heap).
                size_t size = kObject;
                if (random() % 10 == 0)
                    size = random() % 2 ? kObject / 2 : kObject + 64;
                auto* at = static_cast<unsigned char*>(zinItemPool::Allocate(released ? nullptr : pool, size));
                ASSERT_NE(at, nullptr);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % 16, 0u);
                const bool pooled = zinItemPool::PoolOf(at) == pool && !released;
                EXPECT_EQ(pooled, !released && size <= kObject) << "seed " << seed << " step " << step;
                auto after = live.lower_bound(at);
                if (after != live.end()) {
                    ASSERT_LE(at + size, after->first) << "seed " << seed << " step " << step;
                }
                if (after != live.begin()) {
                    auto before = std::prev(after);
                    ASSERT_LE(before->first + before->second.size, at) << "seed " << seed << " step " << step;
                }
                const auto fill = static_cast<unsigned char>(random());
                std::memset(at, fill, size);
                live[at] = Live{size, fill, pooled};
            } else {
                // Shape 0 frees from the lowest address (as a built tree goes), 2 often from the top.
                auto it = live.begin();
                if (shape == 2 && random() % 2)
                    it = std::prev(live.end());
                else if (shape != 0)
                    std::advance(it, random() % live.size());
                ASSERT_TRUE(Whole(it->first, it->second)) << "seed " << seed << " step " << step;
                zinItemPool::Free(it->first);
                live.erase(it);
            }
            if (!released) {
                size_t pooled = 0;
                for (const auto& [at, block] : live)
                    pooled += block.pooled ? 1 : 0;
                ASSERT_EQ(pool->GetSlotsInUse(), pooled) << "seed " << seed << " step " << step;
                // A block with no slot in use is given back, but for the one slots are taken from.
                ASSERT_LE(pool->GetBlockCount(), pooled + 1) << "seed " << seed << " step " << step;
            }
            if (shape == 3 && !released && step == steps / 2) {
                pool->Release();  // the pool stays for the blocks still out
                released = true;
            }
        }
        for (const auto& [at, block] : live)
            ASSERT_TRUE(Whole(at, block)) << "seed " << seed << " at the end";
        if (!released)
            pool->Release();
        for (const auto& [at, block] : live)
            zinItemPool::Free(at);  // the last pooled one takes the pool with it
    }
}

TEST(ItemPoolTest, ItemsOfAPoolOutliveItsOwnerAndItemsWithoutOneUseTheHeap)
{
    zinItemPool* pool = zinItemPool::Create(sizeof(zinInterviewItem));
    ASSERT_NE(pool, nullptr);
    std::vector<zinInterviewItem*> items;
    for (int i = 0; i < 300; ++i) {
        auto* item = new (pool, std::nothrow) zinInterviewItem(nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(zinItemPool::PoolOf(item), pool);
        items.push_back(item);
    }
    EXPECT_EQ(pool->GetSlotsInUse(), 300u);
    for (size_t i = 0; i < items.size(); i += 2)
        delete items[i];
    EXPECT_EQ(pool->GetSlotsInUse(), 150u);
    pool->Release();
    for (size_t i = 1; i < items.size(); i += 2)
        delete items[i];  // the last of them lets the pool go (the sanitizers see any use after)
    auto* plain = new zinInterviewItem(nullptr);
    EXPECT_EQ(zinItemPool::PoolOf(plain), nullptr);
    delete plain;
    auto* none = new (static_cast<zinItemPool*>(nullptr), std::nothrow) zinInterviewItem(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(zinItemPool::PoolOf(none), nullptr);
    delete none;
}
