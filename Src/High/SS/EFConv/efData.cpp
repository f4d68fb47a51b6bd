// The length fields of an e-file output.
#include "Src/High/SS/EFConv/efData.h"

#include <algorithm>
#include <new>
#include <string>

#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Fills in length fields whose value is known only after the data they measure has gone out. A
// chunk per number gathers the positions of the placeholder, the start and the end; once the three
// are set and none is pending, the difference is written over the placeholder and the chunk leaves
// the list. Record-level chunks that close incomplete move to a waiting list, so that the next
// record gets a chunk of its own, and RestoreWaiting brings them back.
static const char kThisFile[] = "efData";

int zefDataChunk::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zefDataChunk*>(&other);
    if (o == nullptr)
        return zpBase::Compare(other);
    return mNumber < o->mNumber ? -1 : mNumber > o->mNumber ? 1 : 0;
}

bool zefDataChunk::IsComplete() const
{
    return placeholder != kUnset && start != kUnset && end != kUnset && mWidth != 0 && !startPending &&
           !placeholderPending && !endPending;
}

// Writes end minus start, padded with zeros to the width, then returns to the saved position so
// that later output goes on where it was. With start 100, end 223 and width 5 the text is "00123".
void zefDataChunk::WriteValue(zpError& rError, zefOFStream& stream) const
{
    const uint32_t saved = stream.GetPosition();
    std::string text = std::to_string(uint32_t(end - start));
    if (text.size() > mWidth) {
        // Overwriting what follows the placeholder would corrupt the record.
        stream.FailStatus(11660, 52);
        rError = stream.GetStatus();
        return;
    }
    text.insert(0, mWidth - text.size(), '0');
    zpError seek(0);
    stream.Seek(seek, placeholder);
    // The placeholder may lie in two pieces with other bytes between them. With a first part of 2
    // and a gap of 3, "00123" puts "00" at the placeholder and "123" 5 bytes after its start.
    if (mSplit && mFirstPart < mWidth) {
        stream.PutText(text.substr(0, mFirstPart).c_str());
        stream.Seek(seek, placeholder + mFirstPart + mGap);
        stream.PutText(text.substr(mFirstPart).c_str());
    } else {
        stream.PutText(text.c_str());
    }
    stream.Seek(seek, saved);
    rError = stream.GetStatus();
}

zefDataList::Chunk zefDataList::Find(uint16_t number) const
{
    auto at = std::lower_bound(mChunks.begin(), mChunks.end(), number,
                               [](const Chunk& c, uint16_t n) { return c->GetNumber() < n; });
    return at != mChunks.end() && (*at)->GetNumber() == number ? *at : nullptr;
}

void zefDataList::Insert(std::vector<Chunk>& list, const Chunk& chunk)
{
    // Inserting after equal numbers keeps chunks of one number in order of arrival, and the list
    // sorted, which the binary search in Find relies on.
    auto at = std::upper_bound(list.begin(), list.end(), chunk->GetNumber(),
                               [](uint16_t n, const Chunk& c) { return n < c->GetNumber(); });
    list.insert(at, chunk);
}

zefDataList::Chunk zefDataList::FindOrMake(zpError& rError, uint16_t number, uint32_t line)
{
    if (Chunk found = Find(number))
        return found;
    // A chunk removed before and held by nobody else is made new again: every
    // record opens a length field and writes it, which would cost a block each.
    if (mSpare && mSpare.use_count() == 1) {
        Chunk made = std::move(mSpare);
        *made = zefDataChunk(number);
        try {
            Insert(mChunks, made);
        } catch (const std::bad_alloc&) {
            rError = zpError(zpExceptionBase(3, kThisFile, line, false));
            return nullptr;
        }
        return made;
    }
    try {
        Chunk made = std::make_shared<zefDataChunk>(number);
        Insert(mChunks, made);
        return made;
    } catch (const std::bad_alloc&) {
        rError = zpError(zpExceptionBase(3, kThisFile, line, false));
        return nullptr;
    }
}

void zefDataList::Remove(const Chunk& chunk)
{
    mChunks.erase(std::remove(mChunks.begin(), mChunks.end(), chunk), mChunks.end());
    mSpare = chunk;
}

void zefDataList::WriteIfComplete(zpError& rError, const Chunk& chunk)
{
    if (!chunk->IsComplete() || mStream == nullptr)
        return;
    chunk->WriteValue(rError, *mStream);
    Remove(chunk);
}

void zefDataList::OpenChunk(zpError& rError, uint16_t number)
{
    Chunk chunk = FindOrMake(rError, number, 457);
    if (!chunk || mStream == nullptr)
        return;
    chunk->start = mStream->GetPosition();
    // While the stream buffers, this position is not final, so the flag holds the chunk back from
    // being written.
    if (mStream->IsBuffering() && number < zefDataChunk::kRecordLevel)
        chunk->startPending = 1;
    WriteIfComplete(rError, chunk);
}

void zefDataList::PlaceLengthField(zpError& rError, uint16_t number, uint16_t width)
{
    Chunk chunk = FindOrMake(rError, number, 657);
    if (!chunk || mStream == nullptr)
        return;
    chunk->placeholder = mStream->GetPosition();
    chunk->SetWidth(width);
    if (mStream->IsBuffering())
        chunk->placeholderPending = 1;
    for (uint16_t i = 0; i < chunk->GetWidth(); ++i)
        mStream->PutChar('0');
    rError = mStream->GetStatus();
    if (rError.IsError())
        return;
    if (mStream->IsBuffering()) {
        // A page went out while the zeros did: the positions moved with it.
        const uint32_t now = mStream->GetPosition() - chunk->GetWidth();
        // With width 4, a placeholder noted at 40 and a position of 64 after the zeros, the field
        // really begins at 60, so it moves by 20. The start moves along only while the chunk is
        // still open.
        if (now != chunk->placeholder) {
            const uint32_t moved = now - chunk->placeholder;
            chunk->placeholder += moved;
            if (chunk->start != zefDataChunk::kUnset && chunk->end == zefDataChunk::kUnset)
                chunk->start += moved;
        }
    }
    WriteIfComplete(rError, chunk);
}

void zefDataList::CloseChunk(zpError& rError, uint16_t number)
{
    Chunk chunk = Find(number);
    // A record without a placeholder has nowhere to put its length, so its chunk is dropped.
    if (chunk && number == zefDataChunk::kRecordLevel && chunk->placeholder == zefDataChunk::kUnset) {
        Remove(chunk);
        return;
    }
    if (!chunk)
        chunk = FindOrMake(rError, number, 550);
    if (!chunk || mStream == nullptr)
        return;
    chunk->end = mStream->GetPosition();
    if (mStream->IsBuffering() && number < zefDataChunk::kRecordLevel)
        chunk->endPending = 1;
    if (chunk->IsComplete()) {
        WriteIfComplete(rError, chunk);
    } else if (number == zefDataChunk::kRecordLevel) {
        // Left in the list, this chunk would be found by the next record's OpenChunk, which would
        // overwrite its start.
        Remove(chunk);
        Insert(mWaiting, chunk);
    }
}

void zefDataList::SetRecordChunkAside()
{
    if (Chunk record = Find(zefDataChunk::kRecordLevel)) {
        Remove(record);
        mRecordChunk = record;
    }
}

void zefDataList::RestoreWaiting(zpError&)
{
    for (const Chunk& c : mWaiting)
        Insert(mChunks, c);
    mWaiting.clear();
    if (mRecordChunk) {
        // Keeps the set-aside chunk from counting as complete while it is back in the list;
        // ParkRecordChunks clears the mark and takes it out again.
        mRecordChunk->startPending = 1;
        Insert(mChunks, mRecordChunk);
    }
}

void zefDataList::ParkRecordChunks(zpError&)
{
    std::vector<Chunk> kept;
    for (const Chunk& c : mChunks) {
        if (c->GetNumber() != zefDataChunk::kRecordLevel)
            kept.push_back(c);
        else if (c != mRecordChunk)
            Insert(mWaiting, c);
    }
    mChunks.swap(kept);
    if (mRecordChunk)
        mRecordChunk->startPending = 0;
}

void zefDataList::ReturnRecordChunk(zpError&)
{
    if (mRecordChunk) {
        Insert(mChunks, mRecordChunk);
        mRecordChunk.reset();
    }
}

void zefDataList::MarkRecordPlaceholderPending()
{
    if (Chunk record = Find(zefDataChunk::kRecordLevel))
        if (record->placeholder != zefDataChunk::kUnset)
            record->placeholderPending = 1;
}

void zefDataList::MergeInto(zpError& rError, zefDataList& target)
{
    // Brings the waiting and set-aside chunks into the list first, so that the loop hands every
    // record-level chunk to the target; those of other numbers stay here.
    RestoreWaiting(rError);
    std::vector<Chunk> kept;
    for (const Chunk& c : mChunks) {
        if (c->GetNumber() == zefDataChunk::kRecordLevel)
            Insert(target.mWaiting, c);
        else
            kept.push_back(c);
    }
    mChunks.swap(kept);
    mRecordChunk.reset();
}

void zefDataList::WriteComplete(zpError& rError)
{
    // Going backwards, an erase shifts only chunks already visited. The first error ends the loop.
    for (size_t i = mChunks.size(); i-- > 0 && rError.IsOK();) {
        Chunk c = mChunks[i];
        if (c->IsComplete() && mStream != nullptr) {
            c->WriteValue(rError, *mStream);
            mChunks.erase(mChunks.begin() + long(i));
        }
    }
}
