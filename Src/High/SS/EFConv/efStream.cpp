// The e-file output stream.
#include "Src/High/SS/EFConv/efStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/SS/EFConv/efData.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"

// Sends characters to a file or memory stream, either straight through or, between BeginRecord and
// EndRecord, by way of a buffer that holds one page. FlushPage writes a full buffer up to the
// break point, with header and trailer procedures around it and optional line numbers, and moves
// the rest to the next page. Since this shifts text, positions noted in the data lists while
// buffering are converted to output positions in the same pass. The first failure stays in mStatus
// and stops the Put methods; callers learn of it through GetStatus or EndRecord.
static const char kThisFile[] = "efStream";

zefOFStream::zefOFStream(zpError& rError)
{
    auto* memory = new (std::nothrow) zosOMStream(rError, 1024, 2);
    if (memory == nullptr) {
        rError = zpError(zpExceptionBase(3, kThisFile, 60, false));
        return;
    }
    mStream.reset(memory);
    mMemory = true;
}

zefOFStream::zefOFStream(zpError& rError, const char* path)
{
    auto* file = new (std::nothrow) zosOFStream(rError, path != nullptr ? path : "", 2, 3, 4);
    if (file == nullptr) {
        rError = zpError(zpExceptionBase(3, kThisFile, 71, false));
        return;
    }
    mStream.reset(file);
}

zefOFStream::~zefOFStream() = default;

void zefOFStream::Fail(Error_t_t code, uint32_t line)
{
    if (mStatus.IsOK())
        mStatus = zpError(zpExceptionBase(code, kThisFile, line, false));
}

void zefOFStream::WriteRaw(const char* bytes, size_t count)
{
    if (mStream)
        mStream->PutBytes(bytes, count);
}

void zefOFStream::PutChar(char c)
{
    if (!mRaw) {
        // The first matching pair decides, and its result is not translated again: with a to b and
        // b to c, an a becomes b.
        for (size_t i = 0; i < mFrom.size(); ++i)
            if (mFrom[i] == c) {
                c = mTo[i];
                break;
            }
    }
    if (mStatus.IsError() || !mStream)
        return;
    if (!mBuffering) {
        mStream->PutByte(c);
        return;
    }
    if (mFill >= mLayout.recordLength) {
        FlushPage(false);
        if (mFill >= mLayout.recordLength)
            return;  // the status holds the failure
    }
    mBuffer[mFill++] = c;
}

void zefOFStream::PutText(const char* text)
{
    if (text == nullptr)
        return;
    PutText(text, uint16_t(std::char_traits<char>::length(text)));
}

void zefOFStream::PutText(const char* text, uint16_t length)
{
    if (!mRaw && !mFrom.empty()) {
        // Translated a chunk at a time, each character as PutChar would.
        char chunk[256];
        for (uint16_t done = 0; done < length;) {
            const uint16_t n = uint16_t(std::min<size_t>(sizeof chunk, size_t(length - done)));
            for (uint16_t i = 0; i < n; ++i) {
                char c = text[done + i];
                for (size_t k = 0; k < mFrom.size(); ++k)
                    if (mFrom[k] == c) {
                        c = mTo[k];
                        break;
                    }
                chunk[i] = c;
            }
            PutUntranslated(chunk, n);
            done = uint16_t(done + n);
        }
        return;
    }
    PutUntranslated(text, length);
}

void zefOFStream::PutUntranslated(const char* text, size_t length)
{
    if (!mBuffering) {
        if (mStatus.IsOK() && mStream)
            mStream->PutBytes(text, length);
        return;
    }
    for (size_t i = 0; i < length;) {
        if (mStatus.IsError() || !mStream)
            return;
        if (mFill >= mLayout.recordLength) {
            FlushPage(false);
            if (mFill >= mLayout.recordLength)
                return;  // the status holds the failure
        }
        // Copies what fits and goes round again for the rest. With a record length of 100 and 90
        // characters held, 25 new ones are split: 10 fill the page, and 15 follow behind what the
        // flush kept.
        const size_t n = std::min<size_t>(length - i, size_t(mLayout.recordLength - mFill));
        std::memcpy(mBuffer.data() + mFill, text + i, n);
        mFill = decltype(mFill)(mFill + n);
        i += n;
    }
}

void zefOFStream::AddTranslation(zpError& rError, char from, char to)
{
    try {
        // New pairs go to the front, so a later translation of the same character overrides an
        // earlier one.
        mFrom.insert(mFrom.begin(), from);
        mTo.insert(mTo.begin(), to);
    } catch (const std::bad_alloc&) {
        // Both arrays are read by the same index. If only the second insert fails, the lone entry
        // is taken out again to keep them in step.
        if (mTo.size() < mFrom.size())
            mFrom.erase(mFrom.begin());
        rError = zpError(zpExceptionBase(3, kThisFile, 346, false));
    }
}

void zefOFStream::ClearTranslations()
{
    mFrom.clear();
    mTo.clear();
}

void zefOFStream::BeginRecord(zpError& rError, const zefRecordLayout& layout, zefProcedureRunner* runner,
                              zefDataList* list)
{
    mDataList = list;
    mBuffering = 1;
    mLayout = layout;
    mRaw = 0;
    mFill = 0;
    mBreakPoint = 0;
    mRunner = runner;
    mPageNumber = 1;
    try {
        mBuffer.assign(layout.recordLength, 0);
    } catch (const std::bad_alloc&) {
        mBuffer.clear();
        // With a length of zero the Put methods find no room, so nothing is stored into the
        // missing buffer.
        mLayout.recordLength = 0;
        rError = zpError(zpExceptionBase(3, kThisFile, 410, false));
    }
}

uint16_t zefOFStream::EndRecord(zpError& rError)
{
    // The rest of the page has to go out first, while the buffer, runner and list are still set.
    FlushPage(true);
    mBuffering = 0;
    mBuffer.clear();
    mBuffer.shrink_to_fit();
    mFill = 0;
    mRunner = nullptr;
    if (mDataList != nullptr) {
        mDataList->RestoreWaiting(rError);
        if (rError.IsOK())
            mDataList->WriteComplete(rError);
    }
    mDataList = nullptr;
    if (rError.IsOK())
        rError = GetStatus();
    // The page number starts at 1 and rises after each written page, so three pages leave it at 4
    // and 3 is returned.
    return uint16_t(mPageNumber - 1);
}

zpError zefOFStream::GetStatus()
{
    if (mStatus.IsOK() && mStream)
        mStatus = mStream->GetStatus();
    return mStatus;
}

uint32_t zefOFStream::GetPosition()
{
    const uint32_t position = mStream ? mStream->GetPosition() : 0;
    // Held characters count as if already written: with the stream at 5000 and 120 held, the
    // position is 5120. FlushPage depends on this to find such positions again.
    return mBuffering ? position + mFill : position;
}

zpError zefOFStream::Seek(zpError& rError, uint32_t position)
{
    if (!mStream) {
        rError = zpError(zpExceptionBase(6, kThisFile, 170, false));
        return rError;
    }
    if (mBuffering) {
        const uint32_t base = mStream->GetPosition();
        // Only within the record buffer: a position outside would let later
        // characters land outside it.
        if (position < base || position - base > mLayout.recordLength) {
            Fail(11660, 177);
            rError = mStatus;
            return rError;
        }
        // Only the fill mark moves: base 5000 and position 5030 make it 30. The next characters
        // overwrite from there, and a final flush ends at the mark.
        mFill = uint16_t(position - base);
        rError = zpError(0);
        return rError;
    }
    rError = mStream->SetPosition(position);
    return rError;
}

void zefOFStream::Flush()
{
    if (!mBuffering && mStream)
        mStream->Flush();
}

zosExpandableBuffer* zefOFStream::DetachMemoryBuffer()
{
    // A file stream has no memory buffer to hand over and gives null; the test also guards the
    // cast below.
    if (!mMemory || !mStream)
        return nullptr;
    mStream->Flush();
    return static_cast<zosOMStream*>(mStream.get())->DetachBuffer();
}

void zefOFStream::FlushPage(bool final)
{
    if (GetStatus().IsError())
        return;
    // Index of the final character to write, itself included. A final flush takes everything held,
    // and an empty buffer makes no page; any other flush stops at the break point, where 0 means
    // that none is set.
    uint32_t last = 0;
    if (final) {
        if (mFill == 0)
            return;
        last = uint32_t(mFill) - 1;
    } else {
        if (mBreakPoint == 0) {
            mFill = 0;
            Fail(11660, 548);
            return;
        }
        last = mBreakPoint;
    }
    if (mPageNumber > mLayout.maxPages) {
        mFill = 0;
        Fail(11659, 579);
        return;
    }
    zefDataList* lists[2] = {mDataList, mSecondaryList};
    // Each page step of both lists; false (the status set) on an error.
    auto step = [&](void (zefDataList::*op)(zpError&), bool both) {
        for (zefDataList* list : lists) {
            if (list == nullptr)
                continue;
            zpError error(0);
            (list->*op)(error);
            if (error.IsError()) {
                Fail(error.GetCode(), 600);
                return false;
            }
            // Without both, the operation runs only on the first list present.
            if (!both)
                break;
        }
        return true;
    };
    auto runProcedure = [&](uint16_t number) {
        if (number == kNoProcedure || mRunner == nullptr)
            return true;
        // The procedure's output has to bypass the page buffer, which still holds text to be
        // written, and goes out untranslated. Both switches are set back even when the call
        // returns an error.
        mBuffering = 0;
        mRaw = 1;
        zpError error = mRunner->CallProcedure(number);
        mBuffering = 1;
        mRaw = 0;
        if (error.IsError()) {
            if (mStatus.IsOK())
                mStatus = error;
            return false;
        }
        return true;
    };
    // Taken before the header goes out: positions noted while buffering were counted from here, so
    // index idx of the buffer matches pageStart + idx.
    const uint32_t pageStart = mStream->GetPosition();
    if (mDataList != nullptr)
        mDataList->SetRecordChunkAside();
    if (!runProcedure(mLayout.headerProcedure) || !step(&zefDataList::RestoreWaiting, true))
        return;

    // The lines of the page: index 0..last is written, prefixed; the positions
    // of pending length fields become output positions on the way.
    const bool prefixed = !(mLayout.seqStart == 0 && mLayout.seqStep == 0);
    // The digits and two brackets: 8 digits make a prefix of 10. Numbering starts again at
    // seqStart on each page.
    const uint32_t prefix = uint32_t(mLayout.seqDigits) + 2;
    uint16_t seq = mLayout.seqStart;
    uint32_t idx = 0;
    // Covers the whole record length and not just the part up to last, because positions in the
    // text kept for the next page need converting as well.
    while (mLayout.recordLength != 0 && idx <= uint32_t(mLayout.recordLength) - 1) {
        std::string line;
        if (idx <= last && prefixed) {
            std::string digits = std::to_string(seq);
            if (digits.size() < mLayout.seqDigits)
                digits.insert(0, mLayout.seqDigits - digits.size(), '0');
            line = "[" + digits + "]";
        }
        uint32_t col = uint32_t(line.size());
        bool ended = false;
        for (uint32_t n = 0; n < mLayout.lineWidth && !ended; ++n) {
            // After last nothing more is written on this page: such a position
            // counts from the end of the lines, whole, not by line columns.
            const uint32_t outPos = idx <= last ? mStream->GetPosition() + col : mStream->GetPosition() + (idx - last - 1);
            const uint32_t bufPos = pageStart + idx;
            for (zefDataList* list : lists) {
                if (list == nullptr)
                    continue;
                for (const zefDataList::Chunk& c : list->GetChunks()) {
                    if (c->startPending && c->start == bufPos) {
                        // On a numbered line, a chunk that begins right after the prefix is made
                        // to start at the bracket, so the line number belongs to it.
                        c->start = col == prefix ? outPos - prefix : outPos;
                        // Clearing the flag keeps a converted position from being taken for a
                        // buffer position when a later idx happens to match it.
                        c->startPending = 0;
                    }
                    if (c->placeholderPending && c->placeholder == bufPos) {
                        // A field that runs past the line's end is interrupted by the next prefix.
                        // With prefix 10, line width 80, col 85 and a field of 10, only 5
                        // characters are left on the line, so SetSplit gets 5 and 10.
                        if (col >= prefix && col - prefix + c->GetWidth() > mLayout.lineWidth)
                            c->SetSplit(uint16_t(prefix + mLayout.lineWidth - col), uint16_t(prefix));
                        c->placeholder = outPos;
                        c->placeholderPending = 0;
                    }
                    if (c->endPending && c->end == bufPos) {
                        c->end = outPos;
                        c->endPending = 0;
                    }
                }
            }
            if (idx <= last)
                line += mBuffer[idx];
            if (idx == last)
                ended = true;
            ++idx;
            ++col;
        }
        WriteRaw(line.data(), line.size());
        seq = uint16_t(seq + mLayout.seqStep);
    }
    if (!step(&zefDataList::ParkRecordChunks, false))
        return;
    const uint32_t trailerStart = mStream->GetPosition();
    if (!runProcedure(mLayout.trailerProcedure))
        return;
    const uint32_t trailerLength = mStream->GetPosition() - trailerStart;
    if (!step(&zefDataList::RestoreWaiting, false))
        return;
    // The positions computed for characters after last stay with the buffer
    // for the next page: they move behind the trailer and wait again.
    for (zefDataList* list : lists) {
        if (list == nullptr)
            continue;
        for (const zefDataList::Chunk& c : list->GetChunks()) {
            // With the lines ending at 9000 and a trailer of 120, a start at 9000 belongs to the
            // kept text and becomes 9120, which is where the next page's buffer begins.
            if (c->start != zefDataChunk::kUnset && c->start >= trailerStart) {
                c->start += trailerLength;
                c->startPending = 1;
            }
            if (c->placeholder != zefDataChunk::kUnset && c->placeholder >= trailerStart) {
                c->placeholder += trailerLength;
                c->placeholderPending = 1;
            }
            // The test is strict here: an end at trailerStart closes a chunk on the page just
            // written and stays.
            if (c->end != zefDataChunk::kUnset && c->end > trailerStart) {
                c->end += trailerLength;
                c->endPending = 1;
            }
        }
    }
    if (!step(&zefDataList::ParkRecordChunks, true) || !step(&zefDataList::ReturnRecordChunk, false))
        return;
    if (mDataList != nullptr)
        mDataList->MarkRecordPlaceholderPending();
    ++mPageNumber;
    ++mPageCount;
    if (final)
        return;
    // The characters after the break point start the next page.
    const uint32_t keep = uint32_t(mBreakPoint) + 1 < mFill ? uint32_t(mFill) - mBreakPoint - 1 : 0;
    // A break point at 79 with 100 characters held keeps 20, moved from indexes 80 to 99 down to
    // the front.
    for (uint32_t i = 0; i < keep; ++i)
        mBuffer[i] = mBuffer[mBreakPoint + 1 + i];
    mFill = uint16_t(keep);
    // The old break point lies on the written page; the next page needs one of its own before it
    // is full.
    mBreakPoint = 0;
}
