// Memory streams: code that loads from or saves to a file stream works on
// memory unchanged. The output stream writes into a growable buffer that
// either grows on demand or has a fixed maximum size.
#pragma once
#include <cstdint>
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zafGrowableBuffer : public zpBase {
public:
    // Growable: the maximum starts at one allocation-granularity unit.
    explicit zafGrowableBuffer(zpError& rError);
    // Fixed: the maximum is maxSize rounded up to the allocation granularity.
    zafGrowableBuffer(zpError& rError, uint32_t maxSize);
    zafGrowableBuffer(const zafGrowableBuffer&) = delete;
    zafGrowableBuffer& operator=(const zafGrowableBuffer&) = delete;
    ~zafGrowableBuffer() override;

    uint32_t Write(zpError& rError, uint32_t offset, const void* source, uint32_t count);
    // Cut at the data length; 146 for an offset at or past it.
    uint32_t Read(zpError& rError, uint32_t offset, void* destination, uint32_t count);
    // 146 past a fixed maximum; 3 when the memory cannot be had.
    void Reserve(zpError& rError, uint32_t size);
    uint8_t* GetData() const { return mAllocated ? mData : nullptr; }
    uint32_t GetSize() const { return mLength; }
    uint32_t GetMaxSize() const { return mGrowable ? 0xFFFFFFFFu : mMaxSize; }
    uint32_t GetAllocatedSize() const { return mAllocated; }
    void Empty() { mLength = 0; }
    // The block goes to the caller (free with std::free); the buffer starts anew.
    uint8_t* DetachData();

    // The system's memory units, read once.
    static uint32_t PageSize();
    static uint32_t Granularity();

private:
    uint8_t* mData = nullptr;
    uint16_t mGrowable = 1;
    uint32_t mMaxSize = 0;
    uint32_t mLength = 0;
    uint32_t mAllocated = 0;
};

class zafOutMemoryStream : public zosStream {
public:
    enum Ownership { kTakeOver, kShare };
    // A new growable buffer, owned.
    zafOutMemoryStream(zpError& rError, uint32_t mode);
    // A new buffer of fixed maximum size, owned.
    zafOutMemoryStream(zpError& rError, uint32_t maxSize, uint32_t mode);
    // The given buffer: taken over (position 0) or shared (writing appends).
    zafOutMemoryStream(zpError& rError, zafGrowableBuffer* buffer, uint32_t mode, Ownership ownership);
    ~zafOutMemoryStream() override;

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    uint32_t GetBufferSize() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

    // Flushes and hands over an owned buffer (null when it was not owned).
    zafGrowableBuffer* Detach();
    uint8_t* GetData() const { return mTarget ? mTarget->GetData() : nullptr; }

private:
    void UsePageBuffer(zpError& rError);

    bool mOwnsTarget = true;
    zafGrowableBuffer* mTarget = nullptr;
    uint32_t mWritePosition = 0;
};

class zafInMemoryStream : public zosStream {
public:
    // Reads the caller's block, which the stream never frees.
    zafInMemoryStream(const void* data, uint32_t length, uint32_t mode);
    ~zafInMemoryStream() override;

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override { return mPosition; }
    uint32_t GetBufferSize() override { return mSize; }
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;
    char PutByte(char c) override { return c; }
    void PutBytes(const char*, size_t) override {}
    char GetByte() override;
    // The block, which the stream then forgets.
    virtual const void* Detach();
};
