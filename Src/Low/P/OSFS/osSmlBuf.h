// zosSmallBuffer: a lockable heap buffer with 16-bit sizes.
//
// The template caches keep blocks of 14 to 256 bytes, and other small data
// (keys, type tables), in these: the capacity is rounded up to a multiple of
// 8 so that small resizes do not reallocate, and a locked buffer refuses to be
// resized or freed while someone holds a pointer into it.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosSmallBuffer : public zpBase {
public:
    zosSmallBuffer() noexcept = default;
    zosSmallBuffer(const zosSmallBuffer&) = delete;
    zosSmallBuffer& operator=(const zosSmallBuffer&) = delete;
    // Releases all locks and frees the data.
    ~zosSmallBuffer() override;

    // Sets the size, keeping the first min(old, new) bytes; the block moves
    // only when the rounded capacity changes. Locked = 161, no memory = 3
    // (nothing changed). Does nothing when rError already holds an error; the
    // result is also put in rError.
    zpError Resize(zpError& rError, uint16_t size);
    // Resize, then a copy of size bytes from src (nothing copied from null).
    zpError SetData(zpError& rError, uint16_t size, const void* src);

    // The data (null without data); counts a lock.
    uint8_t* Lock() noexcept;
    // Releases one lock; 160 when not locked. Runs even when rError already
    // holds an error (clean-up paths rely on it) and then returns that error.
    zpError Unlock(zpError& rError);
    // Frees the data; 161 when locked. Runs like Unlock.
    zpError Free(zpError& rError);

    uint16_t GetSize() const noexcept { return mSize; }
    uint16_t GetCapacity() const noexcept { return mCapacity; }
    uint16_t GetLockCount() const noexcept { return mLockCount; }

    // 0 gives 1, values above 65528 stay, the rest round up to a multiple of 8.
    static uint16_t RoundSize(uint16_t n) noexcept;

private:
    uint8_t* mData = nullptr;
    uint16_t mCapacity = 0;
    uint16_t mSize = 0;
    uint16_t mLockCount = 0;
};
