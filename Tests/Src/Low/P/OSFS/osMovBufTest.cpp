// Lockable buffers and the moveable pool: lock rules, growth and shrinking,
// failed allocations (injected), and pool objects returning to their pool.
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osSmlBuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Makes the n-th buffer block allocation from now on fail.
struct FailNthAllocation {
    // The countdown is a global, so 1 makes the very next block allocation fail. The destructor
    // puts it back to 0, which keeps a countdown that was not used up from reaching a later test.
    explicit FailNthAllocation(uint32_t n) { zosBufferDetail::gFailAllocationCountdown = n; }
    ~FailNthAllocation() { zosBufferDetail::gFailAllocationCountdown = 0; }
};

} // namespace

TEST(zosMoveableBuffer, ShrinkKeepsTheBlockGrowthCopies)
{
    zosMoveableBuffer b;
    zpError e(0);
    ASSERT_TRUE(b.Allocate(e, 100).IsOK());
    uint8_t* first = b.Lock();
    for (int k = 0; k < 100; ++k)
        first[k] = static_cast<uint8_t>(k);
    b.Unlock();
    ASSERT_TRUE(b.Allocate(e, 50).IsOK());
    // Only the recorded size drops to 50; the block keeps its address. The next growth copies just
    // those 50 bytes, so the old bytes 50 to 99 cannot be relied on afterwards.
    EXPECT_EQ(b.GetSize(), 50u);
    EXPECT_EQ(b.Lock(), first) << "shrinking never reallocates";
    b.Unlock();
    ASSERT_TRUE(b.Allocate(e, 200).IsOK());
    EXPECT_EQ(b.GetSize(), 200u);
    const uint8_t* grown = b.Lock();
    for (int k = 0; k < 50; ++k)
        ASSERT_EQ(grown[k], k) << "the recorded 50 bytes move to the new block";
    b.Unlock();
}

TEST(zosMoveableBuffer, LockedBufferRefusesToMoveOrFree)
{
    zosMoveableBuffer b;
    zpError e(0);
    EXPECT_EQ(b.Lock(), nullptr) << "no data, no lock";
    // A refused lock is not counted, so it needs no matching `Unlock`.
    EXPECT_EQ(b.GetLockCount(), 0);
    ASSERT_TRUE(b.SetData(e, 4, "abcd").IsOK());
    uint8_t* p = b.Lock();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    // Growing could move the block while `p` still points into it, so a locked buffer answers 161.
    EXPECT_EQ(b.Allocate(e, 400).GetCode(), 161);
    EXPECT_EQ(e.GetCode(), 161);
    // `e` deliberately keeps its 161 here: a call that receives an error already set returns it
    // without trying anything.
    EXPECT_EQ(b.Allocate(e, 4).GetCode(), 161) << "an error already held does nothing";
    b.Free();
    EXPECT_TRUE(b.HasData()) << "Free of a locked buffer does nothing";
    EXPECT_EQ(b.Unlock(), 0);
    EXPECT_EQ(b.Unlock(), 0) << "unlocking below 0 stays at 0";
    b.Free();
    EXPECT_FALSE(b.HasData());
    EXPECT_EQ(b.GetSize(), 0u);
}

TEST(zosMoveableBuffer, FailedAllocations)
{
    {
        zosMoveableBuffer b;
        zpError e(0);
        FailNthAllocation fail(1);
        EXPECT_EQ(b.Allocate(e, 10).GetCode(), 3);
        EXPECT_FALSE(b.HasData());
        EXPECT_FALSE(b.IsValid());
    }
    {
        zosMoveableBuffer b;
        zpError e(0);
        ASSERT_TRUE(b.SetData(e, 3, "xyz").IsOK());
        FailNthAllocation fail(1);
        EXPECT_EQ(b.Allocate(e, 1000).GetCode(), 3);
        EXPECT_FALSE(b.IsValid()) << "a failed growth clears the valid flag";
        // After a failed growth the size reads 0 and the valid flag is off, yet the old block is
        // still held and can be locked. A non-null `Lock` is thus no proof that the data is valid.
        EXPECT_EQ(b.GetSize(), 0u);
        const uint8_t* p = b.Lock();
        ASSERT_NE(p, nullptr) << "the old block stays";
        EXPECT_EQ(std::memcmp(p, "xyz", 3), 0);
        b.Unlock();
        // A later growth that succeeds makes the data whole again.
        zpError again(0);
        // A separate error object is needed because `e` still holds 3. The injected failure has
        // been used up, so this allocation works, and it carries "xyz" over although the size had
        // read 0.
        ASSERT_TRUE(b.Allocate(again, 1000).IsOK());
        EXPECT_TRUE(b.IsValid());
        EXPECT_EQ(b.GetSize(), 1000u);
        EXPECT_EQ(std::memcmp(b.Lock(), "xyz", 3), 0);
        b.Unlock();
    }
}

TEST(zosMoveableBuffer, ZeroBytesStillLock)
{
    zosMoveableBuffer b;
    zpError e(0);
    ASSERT_TRUE(b.Allocate(e, 0).IsOK());
    // An allocation of 0 bytes still counts as data and gives a pointer, unlike a buffer that was
    // never allocated, whose `Lock` returns null.
    EXPECT_NE(b.Lock(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
    b.Unlock();
}

TEST(zosMoveableBuffer, TakeOverMovesTheBlock)
{
    zosMoveableBuffer source;
    zpError e(0);
    ASSERT_TRUE(source.SetData(e, 5, "hello").IsOK());
    zosPurgeableBuffer purgeable(source);
    EXPECT_FALSE(source.HasData());
    EXPECT_EQ(source.GetSize(), 0u);
    EXPECT_FALSE(purgeable.IsPurged());
    EXPECT_EQ(purgeable.GetSize(), 5u);
    purgeable.Free();
    EXPECT_TRUE(purgeable.IsPurged());

    // Locked blocks have holders: no side gives its block away or loses it.
    zosMoveableBuffer a, b;
    ASSERT_TRUE(a.SetData(e, 1, "a").IsOK());
    ASSERT_TRUE(b.SetData(e, 1, "b").IsOK());
    uint8_t* held = a.Lock();
    // `a` is locked, so the call changes nothing. The lock in the next line raises the count to 2,
    // which is why two unlocks follow.
    b.TakeOver(a);
    EXPECT_EQ(a.Lock(), held);
    a.Unlock();
    a.Unlock();
    b.Lock();
    a.TakeOver(b);
    EXPECT_TRUE(b.HasData());
    b.Unlock();
    // With the last lock gone the same call goes through: `b` ends up empty and its block replaces
    // the one `a` held.
    a.TakeOver(b);
    EXPECT_FALSE(b.HasData());
    EXPECT_EQ(*a.Lock(), 'b');
    a.Unlock();
}

TEST(zosSmallBuffer, RoundSize)
{
    const struct {
        // Sizes go up to a multiple of 8, but 0 gives 1. 65528 is the last multiple of 8 that fits
        // 16 bits; 65529 would round to 65536 and wrap to 0, so larger sizes stay as they are.
        uint16_t in, out;
    } cases[] = {{0, 1}, {1, 8}, {8, 8}, {9, 16}, {65528, 65528}, {65529, 65529}, {65535, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(zosSmallBuffer::RoundSize(c.in), c.out) << c.in;
}

TEST(zosSmallBuffer, ResizeKeepsTheFirstBytes)
{
    zosSmallBuffer b;
    zpError e(0);
    ASSERT_TRUE(b.SetData(e, 10, "0123456789").IsOK());
    EXPECT_EQ(b.GetCapacity(), 16);
    const uint8_t* before = b.Lock();
    ASSERT_TRUE(b.Unlock(e).IsOK());
    // 10 and 14 both round to 16, so the block can stay. 20 needs 24 and gets a new one.
    ASSERT_TRUE(b.Resize(e, 14).IsOK());
    EXPECT_EQ(b.Lock(), before) << "same capacity, same block";
    b.Unlock(e);
    ASSERT_TRUE(b.Resize(e, 20).IsOK());
    EXPECT_EQ(b.GetCapacity(), 24);
    EXPECT_EQ(b.GetSize(), 20);
    EXPECT_EQ(std::memcmp(b.Lock(), "0123456789", 10), 0);
    b.Unlock(e);
    // Unlike `zosMoveableBuffer`, shrinking here lowers the capacity as well, from 24 to 8, and
    // keeps the first 3 bytes.
    ASSERT_TRUE(b.Resize(e, 3).IsOK());
    EXPECT_EQ(b.GetCapacity(), 8);
    EXPECT_EQ(std::memcmp(b.Lock(), "012", 3), 0);
    b.Unlock(e);
}

TEST(zosSmallBuffer, LockRules)
{
    zosSmallBuffer b;
    zpError e(0);
    // An unlock without a lock is an error here, while `zosMoveableBuffer` just stays at 0.
    EXPECT_EQ(b.Unlock(e).GetCode(), 160);
    e = 0;
    ASSERT_TRUE(b.Resize(e, 5).IsOK());
    b.Lock();
    EXPECT_EQ(b.Resize(e, 50).GetCode(), 161);
    e = 0;
    EXPECT_EQ(b.Free(e).GetCode(), 161);
    EXPECT_EQ(b.GetSize(), 5);
    // Releasing works on a clean-up path that already holds an error.
    zpError earlier(146);
    // The lock is released even though the error is already set, and the earlier code 146 comes
    // back unchanged.
    EXPECT_EQ(b.Unlock(earlier).GetCode(), 146);
    EXPECT_EQ(b.GetLockCount(), 0);
    e = 0;
    ASSERT_TRUE(b.Free(e).IsOK());
    EXPECT_EQ(b.GetCapacity(), 0);
    EXPECT_EQ(b.GetSize(), 0);
}

TEST(zosSmallBuffer, FailedResizeChangesNothing)
{
    zosSmallBuffer b;
    zpError e(0);
    ASSERT_TRUE(b.SetData(e, 4, "keep").IsOK());
    FailNthAllocation fail(1);
    EXPECT_EQ(b.Resize(e, 100).GetCode(), 3);
    // Here a failed resize keeps size, capacity and bytes, whereas a failed growth of
    // `zosMoveableBuffer` sets its size to 0.
    EXPECT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b.GetCapacity(), 8);
    e = 0;
    EXPECT_EQ(std::memcmp(b.Lock(), "keep", 4), 0);
    b.Unlock(e);
}

namespace {
// The padding makes the object larger than two pointers, which the refusal test below depends on.
struct PoolThing : zosMoveablePoolObject {
    explicit PoolThing(int v) : value(v) {}
    int value;
    char pad[20] = {};
};
struct Throws : zosMoveablePoolObject {
    Throws() { throw 1; }
};
} // namespace

TEST(zosMoveablePool, ObjectsReturnToTheirPool)
{
    zosMoveablePool pool(sizeof(PoolThing), 62, 50);
    PoolThing* a = new (pool) PoolThing(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPool(), &pool);
    zosMoveablePool* second;
    std::memcpy(&second, reinterpret_cast<char*>(a) + sizeof(void*), sizeof second);
    EXPECT_EQ(second, &pool) << "the pool's address is the object's second word";
    // `delete` is given no pool, so the object itself has to lead back to the one it came from,
    // even through a base pointer.
    zpBase* asBase = a;
    delete asBase; // through the virtual destructor
    PoolThing* b = new (pool) PoolThing(2);
    EXPECT_EQ(static_cast<void*>(b), static_cast<void*>(a)) << "the freed block is handed out again";
    delete b;

    PoolThing* heap = new PoolThing(3);
    EXPECT_EQ(heap->GetPool(), nullptr);
    delete heap;
    PoolThing onStack(4);
    EXPECT_EQ(onStack.GetPool(), nullptr);
}

TEST(zosMoveablePool, TooLargeOrFailingConstruction)
{
    zosMoveablePool small(sizeof(void*) * 2, 0, 0);
    // The allocation returns null, so the constructor does not run and the caller has to check the
    // pointer.
    EXPECT_EQ(new (small) PoolThing(1), nullptr) << "an object larger than the block is refused";
    zosMoveablePool pool(sizeof(Throws), 0, 0);
    // When a constructor throws, the language calls the matching placement delete, which gets the
    // block back to the pool. The allocation that follows shows the pool still works.
    EXPECT_THROW(new (pool) Throws(), int);
    void* again = pool.Allocate();
    ASSERT_NE(again, nullptr);
    pool.Free(again);
    // Many objects across several chunks, freed in a mixed order.
    zosMoveablePool many(sizeof(PoolThing), 0, 0);
    std::vector<PoolThing*> things;
    for (int k = 0; k < 500; ++k)
        things.push_back(new (many) PoolThing(k));
    for (size_t k = 0; k < things.size(); k += 2)
        delete things[k];
    for (size_t k = 1; k < things.size(); k += 2) {
        // The even objects are already freed at this point, so the check shows that returning them
        // did not overwrite their neighbours.
        EXPECT_EQ(things[k]->value, static_cast<int>(k));
        delete things[k];
    }
}
