// zosExpandableBuffer: a growable byte block with an optional size limit.
//
// Output memory streams write into it, and code that builds data of unknown
// size uses it directly. Capacities are multiples of the grow step (and of 8);
// bytes are written and read at any offset, and a write beyond the current end
// fills the gap with zeros.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosExpandableBuffer : public zpBase {
public:
    // A growStep of 0 counts as 1; a nonzero sizeLimit is rounded up. The first
    // block is allocated when rError is clear.
    zosExpandableBuffer(zpError& rError, uint32_t growStep, uint32_t sizeLimit);
    zosExpandableBuffer(const zosExpandableBuffer&) = delete;
    zosExpandableBuffer& operator=(const zosExpandableBuffer&) = delete;
    ~zosExpandableBuffer() override;

    // A fresh first block of RoundCapacity (0) bytes; length 0. Error 3 when
    // it cannot be had (capacity 0 then).
    void Allocate(zpError& rError);
    // Capacity at least size: 103 without a block, 146 beyond the limit, 3
    // when the block cannot grow (the old one stays).
    void Reserve(zpError& rError, uint32_t size);
    uint32_t ReadAt(zpError& rError, uint32_t offset, void* dest, uint32_t count);
    uint32_t WriteAt(zpError& rError, uint32_t offset, const void* src, uint32_t count);
    // Frees the block; WriteAt fails with 103 until Allocate.
    void Clear();
    // The caller takes the block (to be freed with FreeDetached); the buffer
    // starts again with a new first block.
    uint8_t* Detach(zpError& rError);
    static void FreeDetached(uint8_t* block);

    uint8_t* GetData() const noexcept { return mData; }
    uint32_t GetLength() const noexcept { return mLength; }
    uint32_t GetCapacity() const noexcept { return mCapacity; }
    uint32_t GetGrowStep() const noexcept { return mGrowStep; }
    // The limit, or the largest u32 without one.
    uint32_t GetLimit() const noexcept { return mSizeLimit != 0 ? mSizeLimit : 0xFFFFFFFFu; }

    // n up to a multiple of 8 (0 gives 8), then up to a multiple of the grow step.
    uint32_t RoundCapacity(uint32_t n) const;
    static uint32_t RoundUpTo8(uint32_t n);

private:
    uint8_t* mData;
    uint32_t mSizeLimit;
    uint32_t mLength;
    uint32_t mCapacity;
    uint32_t mGrowStep;
};
