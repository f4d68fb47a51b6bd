// The flat address-keyed map behind the copy lists' look-up by form and a list's linked forms
// (issue #234), run beside std::unordered_map on generated keys and operations: every answer of
// every operation, and then a look-up of every key ever used, must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Src/High/SS/FormCalc/calcPtrMap.h"

namespace {

const void* Address(uintptr_t n) { return reinterpret_cast<const void*>(n); }

// The keys of one shape: addresses as an allocator hands them out (a stride apart), pages,
// random ones, a few that crowd into one run of slots, and the null address.
std::vector<const void*> Keys(int shape, std::mt19937& random)
{
    std::vector<const void*> keys;
    const uintptr_t base = 0x7f0000100000u;
    switch (shape) {
    case 0:
        for (uintptr_t i = 0; i < 3000; ++i)
            keys.push_back(Address(base + 48 * i));
        break;
    case 1:
        for (uintptr_t i = 0; i < 2000; ++i)
            keys.push_back(Address(base + 4096 * i));
        break;
    case 2:
        for (int i = 0; i < 2500; ++i)
            keys.push_back(Address((uintptr_t(random()) << 16 | random()) & ~uintptr_t(7)));
        break;
    case 3:
        for (uintptr_t i = 0; i < 40; ++i)
            keys.push_back(Address(base + 8 * i));
        break;
    default:
        for (uintptr_t i = 0; i < 600; ++i)
            keys.push_back(Address(i == 0 ? 0 : base + 16 * (i * 7919 % 600)));
        break;
    }
    keys.push_back(nullptr);
    return keys;
}

TEST(CalcPointerMap, EveryAnswerIsTheUnorderedMapsOnGeneratedShapes)
{
    for (int shape = 0; shape < 5; ++shape)
        for (int mix = 0; mix < 4; ++mix) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " mix " << mix);
            std::mt19937 random(uint32_t(shape * 10 + mix));
            const std::vector<const void*> keys = Keys(shape, random);
            zCalcPointerMap<int> flat;
            std::unordered_map<const void*, int> plain;
            const auto agreeOnAll = [&] {
                ASSERT_EQ(flat.Size(), plain.size());
                for (const void* key : keys) {
                    const auto at = plain.find(key);
                    const int* found = flat.Find(key);
                    ASSERT_EQ(found != nullptr, at != plain.end());
                    if (found != nullptr) {
                        ASSERT_EQ(*found, at->second);
                    }
                }
            };
            // mix 0: grow then empty in random order; 1: inserts and erases interleaved;
            // 2: mostly erases of absent keys and re-inserts; 3: waves of growth and clearing.
            const int steps = mix == 0 ? int(keys.size()) * 2 : 6000;
            std::vector<const void*> order = keys;
            std::shuffle(order.begin(), order.end(), random);
            for (int step = 0; step < steps; ++step) {
                const void* key = mix == 0 ? order[size_t(step) % order.size()] : keys[random() % keys.size()];
                const int value = int(random() % 1000);
                bool insert = false;
                if (mix == 0)
                    insert = size_t(step) < order.size();
                else if (mix == 1)
                    insert = random() % 2 == 0;
                else if (mix == 2)
                    insert = random() % 4 == 0;
                else
                    insert = (step / 700) % 2 == 0 ? random() % 5 != 0 : random() % 5 == 0;
                if (mix == 3 && step % 1500 == 1499) {
                    flat.Clear();
                    plain.clear();
                } else if (insert) {
                    ASSERT_EQ(flat.Insert(key, value), plain.emplace(key, value).second);
                } else {
                    ASSERT_EQ(flat.Erase(key), plain.erase(key) == 1);
                }
                if (step % 97 == 0)
                    agreeOnAll();
            }
            agreeOnAll();
        }
}

TEST(CalcPointerMap, ReservedRoomKeepsEveryKeyAndAValueCanBeChangedInPlace)
{
    zCalcPointerMap<int> flat;
    flat.Reserve(100);
    for (uintptr_t i = 1; i <= 300; ++i)
        ASSERT_TRUE(flat.Insert(Address(i * 64), int(i)));
    EXPECT_FALSE(flat.Insert(Address(64), 7));
    *flat.Find(Address(64)) = 9;
    for (uintptr_t i = 1; i <= 300; ++i)
        ASSERT_EQ(*flat.Find(Address(i * 64)), i == 1 ? 9 : int(i));
    EXPECT_EQ(flat.Find(Address(65)), nullptr);
    EXPECT_EQ(flat.Size(), 300u);
}

}  // namespace
