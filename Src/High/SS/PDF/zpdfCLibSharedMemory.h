// zpdfCLibSharedMemory: one packed block of the prepared PDF resources of a
// printing run: cached font blocks in numbered slots and named in-memory
// image blocks.
//
// Block layout (offsets from the block's start, 32-bit native integers: the
// block never leaves the process): one offset per font slot; a directory of
// 36-byte entries in ascending name order (name zero-filled to 32 bytes, then
// the offset); the font slots' bytes; the resources' bytes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Src/Low/P/Primary/pError.h"

// A resource: an owned byte buffer and its length.
struct zpdfCLibResource {
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
};

class zpdfCLibSharedMemory {
public:
    zpdfCLibSharedMemory();
    virtual ~zpdfCLibSharedMemory();

    zpError BeginLoad(zpError& rError);
    // Takes the resource over; the caller's pointer is cleared.
    zpError AddResource(zpError& rError, const char* name, zpdfCLibResource*& resource);
    // Takes the array over (new[]); the caller's pointer is cleared.
    zpError SetFontSlots(zpError& rError, zpdfCLibResource*& slots, uint32_t count);
    zpError Commit(zpError& rError);
    const uint8_t* GetFont(zpError& rError, uint32_t slot) const;
    // The length of a slot's bytes (0 on error).
    uint32_t GetFontSize(zpError& rError, uint32_t slot) const;
    const uint8_t* GetResource(zpError& rError, const char* name) const;
    void Release();

    uint32_t GetBlockSize() const { return mBlockSize; }
    const uint8_t* GetBlock() const { return mBlock.get(); }

private:
    uint32_t mSlotCount = 0;
    uint32_t mResourceCount = 0;
    std::unique_ptr<uint8_t[]> mBlock;
    uint32_t mBlockSize = 0;
    std::unique_ptr<std::map<std::string, std::unique_ptr<zpdfCLibResource>>> mPending;
    std::unique_ptr<zpdfCLibResource[]> mSlots;
    uint32_t mPendingSlotCount = 0;
};
