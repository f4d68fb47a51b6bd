// zCPDFPools: the PDF writer's growable tables.
//
// A pool is a chain of equal blocks; element i lives in block i / size at
// position i % size, and never moves once created, so the writer can keep
// pointers to records while more are added. The head also keeps a table of
// its blocks in chain order: a look-up goes straight to its block instead of
// walking the chain, which made writing n pages cost n * n / 64 steps.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "Platform/ClibPdf/cpdfError.h"

// Reports a pool misuse through the writer's handler and raises it.
[[noreturn]] inline void zCPDFPoolMisuse()
{
    cpdf_GlobalError(-1, "zCPDF Containers", "Exceptional Condition");
    throw std::logic_error("zCPDF Containers");
}

template <typename T>
class zCPDFPools {
public:
    explicit zCPDFPools(int blockSize) : mBlockSize(blockSize > 4 ? blockSize : 4) {}
    virtual ~zCPDFPools()
    {
        // Unlink the chain iteratively: long pools must not recurse deeply.
        std::unique_ptr<zCPDFPools> next = std::move(mNext);
        while (next)
            next = std::move(next->mNext);
    }
    zCPDFPools(const zCPDFPools&) = delete;
    zCPDFPools& operator=(const zCPDFPools&) = delete;

    int BlockSize() const { return mBlockSize; }

    // Appends blocks as needed; std::bad_alloc when memory runs out.
    T& Get(long i)
    {
        if (i < 0)
            zCPDFPoolMisuse();
        const auto wanted = static_cast<size_t>(i / mBlockSize);
        if (wanted > mLater.size())
            Grow(wanted);
        zCPDFPools* block = wanted == 0 ? this : mLater[wanted - 1];
        if (!block->mItems)
            block->mItems.reset(new T[size_t(mBlockSize)]());
        return block->mItems[size_t(i % mBlockSize)];
    }

    // How many blocks the chain holds (for tests of the growth rule).
    int BlockCount() const
    {
        int n = 0;
        for (const zCPDFPools* b = this; b; b = b->mNext.get())
            ++n;
        return n;
    }

private:
    // Chains blocks up to block number last; the table has room first, so
    // a failed allocation leaves chain and table alike.
    void Grow(size_t last)
    {
        if (last > mLater.max_size())
            throw std::bad_alloc();
        if (last > mLater.capacity())
            mLater.reserve(std::max(last, 2 * mLater.capacity()));
        while (mLater.size() < last) {
            zCPDFPools* tail = mLater.empty() ? this : mLater.back();
            tail->mNext.reset(new zCPDFPools(mBlockSize));
            mLater.push_back(tail->mNext.get());
        }
    }

    std::unique_ptr<zCPDFPools> mNext;
    std::unique_ptr<T[]> mItems;
    int mBlockSize;
    // The blocks after this one, in chain order (kept by the head only).
    std::vector<zCPDFPools*> mLater;
};

// Creates a process-wide pool: misuse when it exists already.
template <typename T>
void zCPDFCreatePool(std::unique_ptr<zCPDFPools<T>>& pool, int blockSize)
{
    if (pool)
        zCPDFPoolMisuse();
    zCPDFPools<T>* p = new (std::nothrow) zCPDFPools<T>(blockSize);
    if (!p) {
        cpdf_GlobalError(-1, "zCPDF Containers", "Bad Allocation");
        throw std::bad_alloc();
    }
    pool.reset(p);
}

// Element i of a process-wide pool: misuse when the pool does not exist.
template <typename T>
T& zCPDFPoolGet(const std::unique_ptr<zCPDFPools<T>>& pool, long i)
{
    if (!pool)
        zCPDFPoolMisuse();
    return pool->Get(i);
}
