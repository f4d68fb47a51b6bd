// The flat address-keyed map behind the copy lists' look-up by form and a list's linked forms
// (issue #234), run beside std::unordered_map on generated keys and operations: every answer of
// every operation, and then a look-up of every key ever used, must agree. The lists' pool beside
// plain allocations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <unordered_map>
#include <vector>

#include "Src/High/SS/FormCalc/calcPool.h"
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

namespace {

// The copy lists' pool beside plain operator new: the same generated runs of takes and gives
// (sizes of every class, some past the pooled ones) into both; every live block must keep the
// bytes written into it, be aligned as operator new aligns, and overlap no other live block.
TEST(CalcSmallPool, LiveBlocksKeepTheirBytesAsPlainAllocationsDoOnGeneratedRuns)
{
    struct Live {
        unsigned char* pooled;
        unsigned char* plain;
        size_t size;
    };
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        std::mt19937 random(uint32_t(70 + shape));
        zCalcSmallPool pool;
        std::vector<Live> live;
        const auto sizeOf = [&]() -> size_t {
            switch (shape) {
            case 0: return 400;                           // one kind, as a form set's lists
            case 1: return 1 + random() % 64;             // the smallest kinds
            case 2: return 1 + random() % 1100;           // every kind and a few past them
            default: return random() % 2 ? 48 : 480;      // two kinds in turns
            }
        };
        const auto give = [&](size_t at) {
            Live& l = live[at];
            ASSERT_EQ(std::memcmp(l.pooled, l.plain, l.size), 0);
            pool.Give(l.pooled, l.size);
            ::operator delete(l.plain);
            live[at] = live.back();
            live.pop_back();
        };
        for (int step = 0; step < 5000; ++step) {
            // Growing and shrinking in turns of a thousand steps.
            const bool growing = (step / 1000) % 2 == 0;
            const bool take = live.empty() || (growing ? random() % 4 != 0 : random() % 4 == 0);
            if (take) {
                const size_t size = sizeOf();
                Live l{static_cast<unsigned char*>(pool.Take(size)), static_cast<unsigned char*>(::operator new(size)),
                       size};
                ASSERT_NE(l.pooled, nullptr);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(l.pooled) % alignof(std::max_align_t), 0u);
                for (size_t i = 0; i < size; ++i)
                    l.plain[i] = l.pooled[i] = static_cast<unsigned char>(random());
                live.push_back(l);
            } else {
                give(random() % live.size());
            }
            if (step % 250 == 0) {
                std::vector<Live> byAddress = live;
                std::sort(byAddress.begin(), byAddress.end(),
                          [](const Live& a, const Live& b) { return a.pooled < b.pooled; });
                for (size_t i = 0; i + 1 < byAddress.size(); ++i)
                    ASSERT_LE(byAddress[i].pooled + byAddress[i].size, byAddress[i + 1].pooled);
                for (const Live& l : live)
                    ASSERT_EQ(std::memcmp(l.pooled, l.plain, l.size), 0);
            }
        }
        while (!live.empty())
            give(live.size() - 1);
    }
}

// The copies' dependents and a list's copies live in vectors on the form set's pool (issue
// #234): many such vectors over one pool, beside plain vectors given the same generated
// pushes, inserts, erases, clears, copies and swaps of equal pools; after every step each
// pooled vector must hold what its plain twin holds.
TEST(CalcSmallPool, PooledVectorsHoldWhatPlainVectorsHoldOnGeneratedRuns)
{
    using Pooled = std::vector<const void*, zCalcPoolAllocator<const void*>>;
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        std::mt19937 random(uint32_t(90 + shape));
        zCalcSmallPool pool;
        // Shape 3 leaves the pool out (a list without a form set).
        zCalcPoolAllocator<const void*> allocator(shape == 3 ? nullptr : &pool);
        const size_t count = shape == 0 ? 2 : (shape == 1 ? 40 : 400);
        std::vector<Pooled> pooled(count, Pooled(allocator));
        std::vector<std::vector<const void*>> plain(count);
        for (int step = 0; step < 20000; ++step) {
            const size_t at = random() % count;
            Pooled& p = pooled[at];
            std::vector<const void*>& q = plain[at];
            const void* value = Address(random());
            // One vector in a few grows past the pooled sizes (a total form's readers).
            const unsigned what = random() % 100;
            if (what < 55 || (shape == 2 && at == 0 && what < 90)) {
                p.push_back(value);
                q.push_back(value);
            } else if (what < 65) {
                const size_t where = q.empty() ? 0 : random() % (q.size() + 1);
                p.insert(p.begin() + long(where), value);
                q.insert(q.begin() + long(where), value);
            } else if (what < 85) {
                if (!q.empty()) {
                    const size_t where = random() % q.size();
                    p.erase(p.begin() + long(where));
                    q.erase(q.begin() + long(where));
                }
            } else if (what < 90) {
                p.clear();
                q.clear();
            } else if (what < 95) {
                const size_t from = random() % count;
                p = pooled[from];
                q = plain[from];
            } else {
                const size_t with = random() % count;
                p.swap(pooled[with]);
                q.swap(plain[with]);
            }
            ASSERT_TRUE(std::equal(p.begin(), p.end(), q.begin(), q.end())) << "step " << step;
            if (step % 1000 != 0)
                continue;
            for (size_t i = 0; i < count; ++i) {
                ASSERT_TRUE(std::equal(pooled[i].begin(), pooled[i].end(), plain[i].begin(), plain[i].end()))
                    << "step " << step << " vector " << i;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(std::equal(pooled[i].begin(), pooled[i].end(), plain[i].begin(), plain[i].end()));
        }
    }
}

}  // namespace
