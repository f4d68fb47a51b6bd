// Memory streams: zosStream over a memory block (input) or a growable buffer (output).
//
// Every reader and writer of the stream layer also works on memory: data is
// built in memory for compression, encryption and transmission, and data
// that arrived in memory is parsed in place. Unlike a file stream, an input
// memory stream reports the end (146) only on the read past the last byte, and
// Flush rewinds it. An output memory stream collects bytes in a staging buffer
// of one grow step and hands them to its zosExpandableBuffer when that is full
// and at Flush, GetPosition, SetPosition and DetachBuffer.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

class zosIMStream : public zosStream {
public:
    // Reads the caller's block (mode usually kBinary | kInput).
    zosIMStream(void* block, uint32_t length, uint32_t mode);
    ~zosIMStream() override;

    // Position as given; a position past the end reads as the end.
    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    uint32_t GetBufferSize() override;
    // Rewinds to the first byte (and clears the end of stream).
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    // Error 4: the block is never written.
    zpError RawWrite(const void* src, uint32_t count) override;
    char PeekByte() override;
    char PutByte(char c) override;
    void PutBytes(const char*, size_t) override {}
    char GetByte() override;

    // The whole block, whatever the position.
    const uint8_t* GetData() const noexcept { return mBuffer; }
    uint32_t GetLength() const noexcept { return mSize; }

    // The stream takes the block (allocated with malloc) and frees it.
    void AdoptBuffer();
    // Returns the block and forgets it; the caller owns it.
    void* DetachBuffer();
};

class zosOMStream : public zosStream {
public:
    // Appends to a borrowed buffer, in chunks of its grow step.
    zosOMStream(zpError& rError, zosExpandableBuffer* target, uint32_t mode);
    // Takes ownership of target when ownsTarget, writing from offset 0.
    zosOMStream(zpError& rError, zosExpandableBuffer* target, uint32_t mode, bool ownsTarget);
    // Creates and owns a buffer of grow step chunkSize (no limit, or sizeLimit).
    zosOMStream(zpError& rError, uint32_t chunkSize, uint32_t mode);
    zosOMStream(zpError& rError, uint32_t chunkSize, uint32_t sizeLimit, uint32_t mode);
    ~zosOMStream() override;

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

    // The owned buffer after a Flush (the caller deletes it); null when the
    // stream does not own its buffer.
    zosExpandableBuffer* DetachBuffer();
    // A new input stream over a copy of the bytes the buffer holds (staged
    // bytes not included: Flush first); null when there are none.
    zosIMStream* CreateInputStream();

    zosExpandableBuffer* GetTarget() const noexcept { return mTarget; }

private:
    void Init(zpError& rError, uint32_t chunkSize, uint32_t mode);

    bool mOwnsTarget;
    zosExpandableBuffer* mTarget;
    uint32_t mWritePosition;
    uint32_t mChunkSize;
};
