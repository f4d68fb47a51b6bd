// Small blocks for one form set's copy lists: carved from slabs the pool owns and taken back
// onto a free list of their size, so that the thousands of lists a large return loads are a
// pop each and lie together, and closing the form set hands back a few slabs instead of every
// block. A block given back is reused only for its own size; the slabs go with the pool.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class zCalcSmallPool {
public:
    zCalcSmallPool() = default;
    zCalcSmallPool(const zCalcSmallPool&) = delete;
    zCalcSmallPool& operator=(const zCalcSmallPool&) = delete;
    ~zCalcSmallPool()
    {
        for (void* slab : mSlabs)
            ::operator delete(slab);
    }

    // A block of size bytes, aligned as operator new aligns; nullptr when out of memory.
    // Sizes past kLargest come from operator new.
    void* Take(size_t size) noexcept
    {
        if (size == 0 || size > kLargest)
            return ::operator new(size == 0 ? 1 : size, std::nothrow);
        const size_t kind = (size - 1) / kStep;
        if (Free* free = mFree[kind]) {
            mFree[kind] = free->next;
            return free;
        }
        const size_t bytes = (kind + 1) * kStep;
        if (mLeft < bytes) {
            void* slab = ::operator new(kSlab, std::nothrow);
            if (slab == nullptr)
                return nullptr;
            try {
                mSlabs.push_back(slab);
            } catch (...) {
                ::operator delete(slab);
                return nullptr;
            }
            mNext = static_cast<char*>(slab);
            mLeft = kSlab;
        }
        void* block = mNext;
        mNext += bytes;
        mLeft -= bytes;
        return block;
    }
    // A block Take gave for the same size.
    void Give(void* block, size_t size) noexcept
    {
        if (block == nullptr)
            return;
        if (size == 0 || size > kLargest) {
            ::operator delete(block);
            return;
        }
        Free* free = static_cast<Free*>(block);
        const size_t kind = (size - 1) / kStep;
        free->next = mFree[kind];
        mFree[kind] = free;
    }

    static constexpr size_t kStep = alignof(std::max_align_t);
    static constexpr size_t kLargest = 1024;

private:
    struct Free {
        Free* next;
    };
    static constexpr size_t kSlab = 32 * 1024;
    Free* mFree[kLargest / kStep] = {};
    std::vector<void*> mSlabs;
    char* mNext = nullptr;
    size_t mLeft = 0;
};

// An allocator for a container whose nodes the pool holds (operator new without a pool).
template <class T>
class zCalcPoolAllocator {
public:
    using value_type = T;
    explicit zCalcPoolAllocator(zCalcSmallPool* pool = nullptr) noexcept : mPool(pool) {}
    template <class U>
    zCalcPoolAllocator(const zCalcPoolAllocator<U>& other) noexcept : mPool(other.GetPool())
    {
    }
    T* allocate(size_t n)
    {
        void* block = mPool != nullptr ? mPool->Take(n * sizeof(T)) : ::operator new(n * sizeof(T), std::nothrow);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (mPool != nullptr)
            mPool->Give(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    zCalcSmallPool* GetPool() const noexcept { return mPool; }
    template <class U>
    bool operator==(const zCalcPoolAllocator<U>& other) const noexcept
    {
        return mPool == other.GetPool();
    }

private:
    zCalcSmallPool* mPool;
};
