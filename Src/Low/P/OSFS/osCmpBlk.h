// zosCompressedBlock: one caller-owned buffer written to a stream as a record.
//
// A block of at most 65000 bytes goes out as a single record, Cx-compressed
// when that pays and stored plain otherwise, and is read back into a buffer
// of the size the reader already knows. The compressor's output buffer and
// work area are process-wide and exist only while a compression session is
// open, so that writing and reading blocks allocates nothing; blocks can be
// written without a session (stored only) but compressed records can be read
// only inside one. Records, numbers most significant byte first:
//   compressed: 240, u32 compressed length n, u16 CxCrc16 of the plain
//               bytes, n bytes of one Cx buffer
//   stored:     15, u32 length m (the block's size), m plain bytes
// A session also keeps the last few small records it expanded, so that a
// record read again is copied out rather than expanded again.
// Not thread-safe: the session areas are shared by every block.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pError.h"

class zosCompressedBlock {
public:
    static constexpr uint32_t kMaxBlockSize = 65000;
    static constexpr uint32_t kSessionBufferSize = 65300;
    static constexpr uint8_t kCompressedMarker = 240;
    static constexpr uint8_t kStoredMarker = 15;

    // A size above 65000, or a size without data, is error 120 in the status.
    zosCompressedBlock(uint32_t size, void* data);

    // Writes one record; a failed write surfaces as the stream's error.
    zpError Write(zosStream& stream);
    // Reads one record into the buffer through the processor's number hooks:
    // 152 compressed without a session, 120 a length that does not fit, 155
    // corrupt compressed data, 157 check value mismatch, 156 unknown marker,
    // 146 a record cut short. After a compressed read the size is the number
    // of bytes expanded.
    zpError Read(zosStreamProcessor& processor);
    // Reads one record as Read does but leaves a compressed one unexpanded
    // (its data unchecked, the size as given): for a reader that drops it.
    zpError Skip(zosStreamProcessor& processor);

    zpError GetStatus() const { return mStatus; }
    uint32_t GetSize() const noexcept { return mSize; }

    // 153 when a session is open already; 3 without memory.
    static zpError BeginSession();
    static bool IsSessionOpen();
    static void EndSession();
    // 0 (never compress) to 5; larger values leave the level as it is.
    static void SetCompressionLevel(uint8_t level);
    static uint8_t GetCompressionLevel();
    // The size of the last compressed record written or read (0 after a
    // session begins or ends).
    static uint32_t GetLastCompressedSize();

private:
    zpError TakeRecord(zosStreamProcessor& processor, bool expand);

    uint32_t mSize;
    uint8_t* mData;
    zpError mStatus;
};
