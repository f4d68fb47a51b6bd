// Compressed file streams and the record format they share with
// zosCompressionStream.
#include "Src/Low/P/OSFS/osCmpStm.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "Src/Low/P/OSFS/osCx.h"
#include "Src/Low/P/OSFS/osError.h"

// Cuts plain bytes into records of at most 65000, compresses and checks each one, and builds an
// input and an output file stream on top. A stream's Init fills a Medium with callbacks onto its
// file. RawWrite then passes buffer loads to WriteRecord, and RawRead asks ReadRecords, which
// calls ReadRecord until the request is met. The State of each stream remembers whether the
// byte-order byte has passed and which expanded bytes are still undelivered. The codec's memory
// comes from a small per-thread shelf of scratch blocks, so Close and the destructors hand it back
// rather than free it directly.
static const char kThisFile[] = "Src/Low/P/OSFS/osCmpStm";

namespace zosCompressedRecords {

// One block size serves as codec buffer, work area and pending load, which is what lets the shelf
// hand out any block for any of the three uses.
static_assert(kScratchSize >= kCodecBufferSize && kScratchSize >= kCxDefaultWork && kScratchSize >= kLoadSize);

namespace {

// A stack: blocks[0] up to blocks[count - 1] are owned by the shelf, and the slots above hold
// stale pointers that must not be used.
struct ScratchShelf {
    static constexpr int kKept = 4;
    uint8_t* blocks[kKept] = {};
    int count = 0;
    // A stream closed by a static destructor after the thread's shelf went
    // takes and gives straight from the heap.
    bool gone = false;
    ~ScratchShelf()
    {
        while (count > 0)
            std::free(blocks[--count]);
        gone = true;
    }
};

thread_local ScratchShelf tShelf;

} // namespace

// The block last given back comes out first, with its old contents; nothing is cleared, so a
// caller must write before it reads.
uint8_t* TakeScratch() noexcept
{
    if (!tShelf.gone && tShelf.count > 0)
        return tShelf.blocks[--tShelf.count];
    return static_cast<uint8_t*>(std::malloc(kScratchSize));
}

void GiveScratch(uint8_t* block) noexcept
{
    if (block == nullptr)
        return;
    // With four blocks shelved a fifth is freed, so a thread keeps at most 4 * 65536 = 262144
    // bytes. A block joins the shelf of the thread that gives it back, which need not be the one
    // that took it; both ends use the same heap.
    if (!tShelf.gone && tShelf.count < ScratchShelf::kKept)
        tShelf.blocks[tShelf.count++] = block;
    else
        std::free(block);
}

bool Areas::Ensure() noexcept
{
    if (mCodec != nullptr && mWork != nullptr)
        return true;
    Release();
    mCodec = TakeScratch();
    mWork = TakeScratch();
    // One block without the other is of no use, so the one that was obtained goes back and the
    // next call starts afresh.
    if (mCodec == nullptr || mWork == nullptr) {
        Release();
        return false;
    }
    return true;
}

uint8_t* Areas::Pending() noexcept
{
    if (mPending == nullptr)
        mPending = TakeScratch();
    return mPending;
}

// The pointers are cleared because this can run twice, from a stream's Close and again from the
// destructor; the second run then gives back only nulls, which GiveScratch ignores.
void Areas::Release() noexcept
{
    GiveScratch(mCodec);
    GiveScratch(mWork);
    GiveScratch(mPending);
    mCodec = nullptr;
    mWork = nullptr;
    mPending = nullptr;
}

namespace {

// 65000 is 0xFDE8, so with width 4 it is laid down as E8 FD 00 00.
void PutLE(uint8_t* p, uint32_t v, int width)
{
    for (int k = 0; k < width; ++k)
        p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// The inverse of PutLE when the flag is false. With it true the index runs from the far end: for
// 00 00 FD E8, k = 0 picks p[3] = E8 and the result is again 65000.
uint32_t GetNumber(const uint8_t* p, int width, bool mostSignificantFirst)
{
    uint32_t v = 0;
    for (int k = 0; k < width; ++k)
        v |= static_cast<uint32_t>(p[mostSignificantFirst ? width - 1 - k : k]) << (8 * k);
    return v;
}

// Reads exactly count bytes: the medium's error, or Short's for a short read.
zpError ReadExact(const Medium& medium, void* dest, uint32_t count, uint32_t line)
{
    uint32_t got = 0;
    zpError e = medium.Read(dest, count, got);
    if (got == count)
        return 0;
    // Code 146 means the end of the medium. Inside a record that is damage, so it is replaced by
    // Short's error; passed on as it is, ReadRecords would take it for a regular end after earlier
    // data.
    if (e.IsError() && e.GetCode() != 146)
        return e;
    return medium.Short(got, count, line);
}

} // namespace

bool TakeLoadBuffer(zpError& rError, zpError& status, uint8_t*& buffer, uint32_t& mode, uint32_t& size,
                    const char* sourceFile)
{
    // An earlier failure, such as a file name that did not parse, stops here before anything is
    // allocated, and the constructors then never open the file.
    if (rError.IsError()) {
        status = rError;
        return false;
    }
    buffer = static_cast<uint8_t*>(std::malloc(kLoadSize));
    if (buffer == nullptr) {
        rError = status = zosMakeError(3, sourceFile, __LINE__);
        return false;
    }
    mode = (mode & ~zosStream::kExternalBuffer) | zosStream::kOwnsBuffer;
    size = kLoadSize;
    return true;
}

zpError WriteRecord(State& state, const void* src, uint32_t n, const Medium& medium)
{
    if (!state.areas.Ensure())
        return zosMakeError(3, medium.sourceFile, __LINE__);
    // A block larger than a record (written past the stream buffer) goes out
    // as several records.
    const uint8_t* bytes = static_cast<const uint8_t*>(src);
    // For 150000 bytes the loop writes 65000 twice and leaves 20000 for the code below. The inner
    // call never loops itself, as its n equals the limit. Below this point n fits the 16-bit
    // lengths of the codec.
    while (n > kLoadSize) {
        zpError e = WriteRecord(state, bytes, kLoadSize, medium);
        if (e.IsError())
            return e;
        bytes += kLoadSize;
        n -= kLoadSize;
    }
    src = bytes;
    // Must stay ahead of the byte-order byte, so that flushing an empty buffer leaves the medium
    // empty.
    if (n == 0)
        return 0;
    zpError e(0);
    // The flag is set only after the byte went out, and the 0 matches the order in which PutLE
    // writes the numbers.
    if (!state.headerWritten) {
        const uint8_t order = 0;
        if ((e = medium.Write(&order, 1)).IsError())
            return e;
        state.headerWritten = true;
    }
    const uint16_t r = CxCompress(4, state.areas.Codec(), kLoadSize, src, static_cast<uint16_t>(n),
                                  state.areas.Work(), kCxDefaultWork);
    if (CxIsError(r))
        return zosMakeError(154, medium.sourceFile, __LINE__);
    state.lastCompressedLength = r;
    uint8_t head[7];
    // Compression must save at least one byte. 1000 bytes that shrink to 400 take 7 + 400 on the
    // medium; if they come out as 1000 or more they are stored as 5 + 1000. The check value covers
    // the plain bytes, so the reader can test it only after expanding.
    if (r < n) {
        head[0] = kCompressed;
        PutLE(head + 1, r, 4);
        PutLE(head + 5, CxCrc16(src, static_cast<uint16_t>(n)), 2);
        if ((e = medium.Write(head, 7)).IsError())
            return e;
        return medium.Write(state.areas.Codec(), r);
    }
    head[0] = kStored;
    PutLE(head + 1, n, 4);
    if ((e = medium.Write(head, 5)).IsError())
        return e;
    return medium.Write(src, n);
}

uint32_t ReadRecords(State& state, void* dest, uint32_t n, const Medium& medium, zpError& status)
{
    uint8_t* bytes = static_cast<uint8_t*>(dest);
    uint32_t total = 0;
    while (total < n && status.IsOK()) {
        // Leftovers of the previous record go out before the medium is touched, otherwise bytes
        // would arrive out of order.
        if (state.pendingPosition < state.pendingSize) {
            const uint32_t take = std::min(n - total, state.pendingSize - state.pendingPosition);
            std::memcpy(bytes + total, state.areas.Pending() + state.pendingPosition, take);
            state.pendingPosition += take;
            total += take;
            continue;
        }
        zpError record(0);
        uint32_t got;
        // With room for a full load the record is expanded straight into the caller's memory. Take
        // a request for 65000 where the first record holds 20000: 45000 are left, so the next
        // record is expanded aside, and if it holds 65000 the loop copies 45000 and keeps 20000
        // for the next call.
        if (n - total >= kLoadSize) {
            got = ReadRecord(state, bytes + total, n - total, medium, record);
            total += got;
        } else {
            // Less room than a record may hold: expand it aside.
            uint8_t* pending = state.areas.Pending();
            if (pending == nullptr) {
                status = zosMakeError(3, medium.sourceFile, __LINE__);
                break;
            }
            // A record that fails with a count of 0 also empties the pending area, so stale bytes
            // cannot be delivered.
            got = state.pendingSize = ReadRecord(state, pending, kLoadSize, medium, record);
            state.pendingPosition = 0;
        }
        // The end shows on the read that finds nothing at all.
        if (record.GetCode() == 146 && total > 0)
            break;
        // The error ends the loop through its condition; bytes delivered before it still count in
        // the total.
        if (record.IsError())
            status = record;
        if (got == 0)
            break;
    }
    return total;
}

uint32_t ReadRecord(State& state, void* dest, uint32_t n, const Medium& medium, zpError& status)
{
    if (status.IsError())
        return 0;
    if (!state.areas.Ensure()) {
        status = zosMakeError(3, medium.sourceFile, __LINE__);
        return 0;
    }
    if (n == 0)
        return 0;
    uint32_t got = 0;
    zpError e(0);
    // The byte-order byte is consumed once per stream. A medium that ends here or before a marker
    // gives 146, the regular end, whereas one that ends later inside a record gives Short's error.
    if (!state.headerRead) {
        e = medium.Read(&state.byteOrder, 1, got);
        if (got != 1) {
            status = e.IsError() && e.GetCode() != 146 ? e : zosMakeError(146, medium.sourceFile, __LINE__, false);
            return 0;
        }
        state.headerRead = true;
    }
    uint8_t marker = 0;
    e = medium.Read(&marker, 1, got);
    if (got != 1) {
        status = e.IsError() && e.GetCode() != 146 ? e : zosMakeError(146, medium.sourceFile, __LINE__, false);
        return 0;
    }
    const bool swapped = state.byteOrder != 0;
    uint8_t head[6];
    if (marker == kStored) {
        if ((e = ReadExact(medium, head, 4, __LINE__)).IsError()) {
            status = e;
            return 0;
        }
        const uint32_t length = GetNumber(head, 4, swapped);
        // Checked before the bytes are read, because they go directly into dest, which has room
        // for only n.
        if (length > n) {
            status = zosMakeError(120, medium.sourceFile, __LINE__, true, "stored record longer than the room");
            return 0;
        }
        // Exact too: a record cut short is damage, not a shorter record.
        if ((e = ReadExact(medium, dest, length, __LINE__)).IsError()) {
            status = e;
            return 0;
        }
        return length;
    }
    if (marker != kCompressed) {
        status = zosMakeError(120, medium.sourceFile, __LINE__, true, "unknown record marker");
        return 0;
    }
    if ((e = ReadExact(medium, head, 6, __LINE__)).IsError()) {
        status = e;
        return 0;
    }
    const uint32_t length = GetNumber(head, 4, swapped);
    const uint16_t check = static_cast<uint16_t>(GetNumber(head + 4, 2, swapped));
    // This bound keeps the read below inside the codec area and the 16-bit cast of the length
    // lossless.
    if (length > kLoadSize) {
        status = zosMakeError(120, medium.sourceFile, __LINE__, true, "compressed record longer than 65000 bytes");
        return 0;
    }
    if ((e = ReadExact(medium, state.areas.Codec(), length, __LINE__)).IsError()) {
        status = e;
        return 0;
    }
    state.lastCompressedLength = length;
    // The codec gets the record's own length, never more than is there.
    const uint32_t room = n < kLoadSize ? n : kLoadSize;
    // The room is capped at 65000 because the codec takes 16 bits: an uncapped 130000 would be cut
    // to 64464.
    const uint16_t r = CxExpand(dest, static_cast<uint16_t>(room), state.areas.Codec(), static_cast<uint16_t>(length),
                                state.areas.Work(), kCxDefaultWork);
    if (CxIsError(r)) {
        status = zosMakeError(155, medium.sourceFile, __LINE__);
        return 0;
    }
    // The count is returned along with 157 too, so a caller has to look at the status and not at
    // the count alone.
    if (CxCrc16(dest, r) != check)
        status = zosMakeError(157, medium.sourceFile, __LINE__);
    return r;
}

} // namespace zosCompressedRecords

namespace {

// The path of a file name given to a constructor; a parse failure goes to
// rError, which the constructor then passes on.
zosPath ParsedPath(zpError& rError, const char* name)
{
    zosPath path;
    if (rError.IsOK())
        rError = path.Parse(name);
    return path;
}

} // namespace

// ---------------------------------------------------------------------------
// zosCompressedIFStream

zosCompressedIFStream::zosCompressedIFStream(zpError& rError, const zosPath& path)
    : zosStream(nullptr, 0, kBinary | kInput)
{
    Init(rError, path);
}

// ParsedPath runs before the delegated constructor's body, so Init already sees a parse failure in
// rError.
zosCompressedIFStream::zosCompressedIFStream(zpError& rError, const char* name)
    : zosCompressedIFStream(rError, ParsedPath(rError, name))
{
}

void zosCompressedIFStream::Init(zpError& rError, const zosPath& path)
{
    mMedium.sourceFile = kThisFile;
    mMedium.Write = [](const void*, uint32_t) { return zosMakeError(30, kThisFile, __LINE__); };
    // The callback holds this, so the medium is valid only for the stream object it was made in.
    mMedium.Read = [this](void* dest, uint32_t count, uint32_t& got) {
        zpError e(0);
        got = 0;
        // A stored record of length 0 leads to a read of nothing, which has to succeed without
        // asking the file.
        if (count == 0)
            return e;
        return mFile.Read(e, dest, count, got);
    };
    mMedium.Short = [](uint32_t, uint32_t, uint32_t line) {
        return zosMakeError(120, kThisFile, line, true, "compressed file cut short");
    };
    if (!zosCompressedRecords::TakeLoadBuffer(rError, mStatus, mBuffer, mMode, mSize, kThisFile))
        return;
    mFile.SetPath(rError, path);
    mFile.Open(rError, zosFile::kAccessRead, true);
    if (rError.IsError()) {
        mStatus = rError;
        return;
    }
    // Called here rather than in the base constructor, where virtual calls would not yet reach
    // this class's RawRead.
    Flush();
    if (mStatus.IsError())
        rError = mStatus;
}

zosCompressedIFStream::~zosCompressedIFStream()
{
    if (mFile.IsOpen())
        mFile.Close();
}

zpError zosCompressedIFStream::SetPosition(uint32_t) { return zosMakeError(4, kThisFile, __LINE__); }

void zosCompressedIFStream::Flush()
{
    // With less room than a full load, ReadRecords would expand the next record aside and copy it
    // over in pieces.
    if (mBuffer != nullptr)
        mSize = zosCompressedRecords::kLoadSize;
    zosStream::Flush();
}

uint32_t zosCompressedIFStream::RawRead(void* dest, uint32_t count)
{
    return zosCompressedRecords::ReadRecords(mRecords, dest, count, mMedium, mStatus);
}

zpError zosCompressedIFStream::RawWrite(const void*, uint32_t) { return zosMakeError(30, kThisFile, __LINE__); }

// ---------------------------------------------------------------------------
// zosCompressedOFStream

zosCompressedOFStream::zosCompressedOFStream(zpError& rError, const zosPath& path)
    : zosStream(nullptr, 0, kBinary | kOutput)
{
    Init(rError, path);
}

zosCompressedOFStream::zosCompressedOFStream(zpError& rError, const char* name)
    : zosCompressedOFStream(rError, ParsedPath(rError, name))
{
}

void zosCompressedOFStream::Init(zpError& rError, const zosPath& path)
{
    mMedium.sourceFile = kThisFile;
    mMedium.Write = [this](const void* src, uint32_t count) {
        zpError e(0);
        return mFile.Write(e, src, count);
    };
    mMedium.Read = [](void*, uint32_t, uint32_t& got) {
        got = 0;
        return zosMakeError(30, kThisFile, __LINE__);
    };
    mMedium.Short = [](uint32_t, uint32_t, uint32_t line) { return zosMakeError(120, kThisFile, line); };
    if (!zosCompressedRecords::TakeLoadBuffer(rError, mStatus, mBuffer, mMode, mSize, kThisFile)) {
        mClosed = true; // nothing to write at the end
        return;
    }
    mFile.SetPath(rError, path);
    mFile.Open(rError, zosFile::kAccessWrite, true);
    // Marked closed so that the destructor's Close does not flush to a file that never opened.
    if (rError.IsError()) {
        mStatus = rError;
        mClosed = true;
        return;
    }
    Flush();
    if (mStatus.IsError())
        rError = mStatus;
}

// The flush has to happen here: once the base destructor runs, virtual calls no longer reach
// RawWrite.
zosCompressedOFStream::~zosCompressedOFStream() { Close(); }

zpError zosCompressedOFStream::Close()
{
    if (!mClosed) {
        mClosed = true;
        // The last partial load becomes a record while the file is still open. A close error is
        // kept only when no earlier one is there.
        Flush();
        if (mFile.IsOpen()) {
            zpError e = mFile.Close();
            if (e.IsError() && mStatus.IsOK())
                mStatus = e;
        }
        mRecords.areas.Release();
    }
    return mStatus;
}

zpError zosCompressedOFStream::SetPosition(uint32_t) { return zosMakeError(4, kThisFile, __LINE__); }

uint32_t zosCompressedOFStream::RawRead(void*, uint32_t)
{
    // The count returned cannot carry an error, so it goes to the status, where an earlier one is
    // kept.
    if (mStatus.IsOK())
        mStatus = zosMakeError(30, kThisFile, __LINE__);
    return 0;
}

zpError zosCompressedOFStream::RawWrite(const void* src, uint32_t count)
{
    if (mStatus.IsError())
        return mStatus;
    return zosCompressedRecords::WriteRecord(mRecords, src, count, mMedium);
}
