// zccStreamMap: the section table in front of every variable-length run of an entity stream.
//
// A writer reserves the table, records the start of each section as it
// begins and one more position behind the last (the end mark), then writes
// the table again over the reserved bytes; a reader reads the table and
// seeks, so that it can jump to a section, copy one unchanged or skip the run.
//
// Record: marker byte, capacity and count (u16, most significant byte first),
// then capacity offsets relative to the marker byte, each a 4-byte word least
// significant byte first (the one exception to the big-endian rule).
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pError.h"

class zosStream;
class zccProcessStream;

// Error codes of the stream map.
inline constexpr Error_t_t kccErrBadMarker = 604;
inline constexpr Error_t_t kccErrNoEndEntry = 111;
inline constexpr Error_t_t kccErrMapNotWritten = 147;

class zccStreamMap {
public:
    static constexpr uint16_t kNotRead = 0xFFFF;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

    // For writing: capacity entries reserved at once (at least one).
    zccStreamMap(zpError& rError, uint8_t marker, uint16_t capacity);
    // For reading.
    explicit zccStreamMap(uint8_t marker);
    virtual ~zccStreamMap();
    zccStreamMap(const zccStreamMap&) = delete;
    zccStreamMap& operator=(const zccStreamMap&) = delete;

    // max(1, n) free entries, count 0; error 3 without memory.
    zpError Allocate(zpError& rError, uint16_t n);
    zpError Write(zpError& rError, zosStream& out);
    uint16_t AddSection(zpError& rError, zosStream& out);
    // Error 2 and 65535 when the map is full.
    uint16_t AddOffset(zpError& rError, uint32_t absolutePosition);
    // Writes the record again at its base and returns to where the stream was.
    zpError Rewrite(zpError& rError, zosStream& out);
    zpError Read(zpError& rError, zccProcessStream& in);
    zpError SeekToSection(zpError& rError, zosStream& stream, uint16_t index);
    zpError SeekToEnd(zpError& rError, zosStream& stream);

    uint32_t GetSectionPosition(uint16_t index) const;
    uint16_t GetCount() const noexcept { return mCount == kNotRead ? 0 : mCount; }
    uint16_t GetCapacity() const noexcept { return mCapacity; }
    uint8_t GetMarker() const noexcept { return mMarker; }
    uint32_t GetBase() const noexcept { return mBase; }
    // The record's size in the stream.
    uint32_t GetRecordSize() const noexcept { return 5u + 4u * mCapacity; }

private:
    zpError WriteRecord(zosStream& out);
    // Room for max(1, n) entries, count 0, the entries left as they were: false
    // (error 3 in rError) without memory.
    bool TakeEntries(zpError& rError, uint16_t n);

    // Nearly every map of a form has a few sections: those keep their offsets in
    // the map itself, so that reading one allocates nothing. A form's object map
    // has room for two per attached object, the record UUIDs it leaves out
    // counted too (a W-2 of the sample employer writes twelve).
    static constexpr uint16_t kInlineEntries = 16;

    uint8_t mMarker;
    uint32_t* mOffsets = nullptr;  // mInline or mHeap's block, null without entries
    std::unique_ptr<uint32_t[]> mHeap;
    uint32_t mInline[kInlineEntries];
    uint16_t mCapacity = 0;
    uint16_t mCount = kNotRead;
    uint32_t mBase = kNoPosition;
};
