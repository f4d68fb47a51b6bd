// zefDataChunk and zefDataList: length fields written after the fact.
//
// A length field is a placeholder of zeros and two output positions, where
// the counted stretch starts and where it ends; once all three are known the
// number (end - start) is written over the placeholder. In record mode the
// positions are buffer positions first (pending) and become output positions
// when the page is laid out into lines. Number 65535 is the record-level
// field, which the page header and trailer procedures place themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zefOFStream;

class zefDataChunk : public zpBase {
public:
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;
    static constexpr uint16_t kRecordLevel = 65535;
    static constexpr uint16_t kMaxWidth = 509;

    explicit zefDataChunk(uint16_t number = 0) : mNumber(number) {}
    int Compare(const zpBase& other) const override;

    bool IsComplete() const;
    // The number over the placeholder, the stream back where it was. A number
    // wider than the field is 11660 and leaves the zeros.
    void WriteValue(zpError& rError, zefOFStream& stream) const;
    void SetSplit(uint16_t firstPart, uint16_t gap)
    {
        mSplit = 1;
        mFirstPart = firstPart;
        mGap = gap;
    }
    void SetWidth(uint16_t width) { mWidth = width < kMaxWidth ? width : kMaxWidth; }

    uint16_t GetNumber() const { return mNumber; }
    uint16_t GetWidth() const { return mWidth; }
    uint32_t placeholder = kUnset;
    uint32_t start = kUnset;
    uint32_t end = kUnset;
    uint16_t startPending = 0;
    uint16_t placeholderPending = 0;
    uint16_t endPending = 0;
    uint16_t IsSplit() const { return mSplit; }

private:
    uint16_t mNumber;
    uint16_t mWidth = 0;
    uint16_t mSplit = 0;
    uint16_t mFirstPart = 0;
    uint16_t mGap = 0;
};

class zefDataList {
public:
    using Chunk = std::shared_ptr<zefDataChunk>;

    zefDataList() = default;
    zefDataList(const zefDataList&) = delete;
    zefDataList& operator=(const zefDataList&) = delete;

    void SetStream(zefOFStream* stream) { mStream = stream; }
    // The three steps of a length field, in any order.
    void OpenChunk(zpError& rError, uint16_t number);
    void PlaceLengthField(zpError& rError, uint16_t number, uint16_t width);
    void CloseChunk(zpError& rError, uint16_t number);

    // The page steps of the stream.
    void SetRecordChunkAside();
    void RestoreWaiting(zpError& rError);
    void ParkRecordChunks(zpError& rError);
    void ReturnRecordChunk(zpError& rError);
    void MarkRecordPlaceholderPending();
    // Hands the open record-level chunks to target's waiting chunks.
    void MergeInto(zpError& rError, zefDataList& target);

    // The chunks in number order (the stream fixes their positions).
    std::vector<Chunk>& GetChunks() { return mChunks; }
    size_t GetWaitingCount() const { return mWaiting.size(); }
    // Writes and removes the complete chunks, from the last to the first.
    void WriteComplete(zpError& rError);

private:
    Chunk Find(uint16_t number) const;
    Chunk FindOrMake(zpError& rError, uint16_t number, uint32_t line);
    static void Insert(std::vector<Chunk>& list, const Chunk& chunk);
    void Remove(const Chunk& chunk);
    void WriteIfComplete(zpError& rError, const Chunk& chunk);

    zefOFStream* mStream = nullptr;
    std::vector<Chunk> mChunks;
    std::vector<Chunk> mWaiting;
    Chunk mRecordChunk;
    // The chunk removed last; FindOrMake takes it again once nobody else holds it.
    Chunk mSpare;
};
