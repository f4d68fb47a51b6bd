// The whole of zosIMStream and zosOMStream: memory streams in and out.

#include "Src/Low/P/OSFS/osMStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osError.h"

// Serves reads from a memory block and collects writes in a growing buffer. The input stream moves
// mPosition through mBuffer up to mSize and reports the end as status 146. The output stream keeps
// its own write position in the target, and flushes the base class before that position is read or
// changed. Flags decide who releases the memory, and the detach and adopt methods move that duty.
static const char kThisFile[] = "Src/Low/P/OSFS/osMStream";

// --- zosIMStream ---

zosIMStream::zosIMStream(void* block, uint32_t length, uint32_t mode) : zosStream(block, length, mode | kInput)
{
    mDirectBytes = true;
}

zosIMStream::~zosIMStream() = default;

zpError zosIMStream::SetPosition(uint32_t position)
{
    // Not checked against the size: a position past the end is accepted, and the next read reports
    // 146.
    mPosition = position;
    // As on a file stream, the end (or a value it cut short) no longer holds at a new position:
    // the OLE archive file's Seek, then Read, relies on it.
    if (mStatus.GetCode() == 146 || mStatus.GetCode() == kTruncatedValue)
        mStatus = Error_t_t(0);
    return zpError(0);
}

uint32_t zosIMStream::GetPosition()
{
    return mPosition;
}

uint32_t zosIMStream::GetBufferSize()
{
    return mSize;
}

// Rewinds to the start of the block, since an input stream has nothing to write out. Errors other
// than the two end states remain.
void zosIMStream::Flush()
{
    mPosition = 0;
    if (mStatus.GetCode() == 146 || mStatus.GetCode() == kTruncatedValue)
        mStatus = Error_t_t(0);
}

uint32_t zosIMStream::RawRead(void* dest, uint32_t count)
{
    if (mPosition < mSize) {
        // With size 10 and position 8, a request for 5 copies 2 bytes and sets no status; the next
        // request returns 0 with 146. The subtraction can't wrap, as the position is below the
        // size here.
        uint32_t n = count < mSize - mPosition ? count : mSize - mPosition;
        if (dest == nullptr)
            return 0;
        std::memcpy(dest, mBuffer + mPosition, n);
        mPosition += n;
        return n;
    }
    // An earlier error is kept, and a request for zero bytes at the end is no error.
    if (count != 0 && mStatus.GetCode() == 0)
        SetStatus(146, __LINE__, false);
    return 0;
}

zpError zosIMStream::RawWrite(const void* src, uint32_t count)
{
    (void)src;
    (void)count;
    return zosMakeError(4, kThisFile, __LINE__);
}

// At the end it returns -1, which a byte of 0xFF also gives, so the caller must check the status.
char zosIMStream::PeekByte()
{
    if (mPosition >= mSize) {
        if (mStatus.GetCode() == 0)
            SetStatus(146, __LINE__, false);
        return static_cast<char>(-1);
    }
    return static_cast<char>(mBuffer[mPosition]);
}

char zosIMStream::PutByte(char c)
{
    return c;
}

char zosIMStream::GetByte()
{
    // An earlier error does not hold the block back; only its end does.
    if (mPosition >= mSize) {
        if (mStatus.GetCode() == 0)
            SetStatus(146, __LINE__, false);
        // Tells the 0 returned at the end from a real zero byte in the block.
        mByteDelivered = false;
        return 0;
    }
    return static_cast<char>(mBuffer[mPosition++]);
}

// From here on the stream owns its block. CreateInputStream calls this only once the stream
// exists, and frees the block itself before that.
void zosIMStream::AdoptBuffer()
{
    mMode = (mMode & ~kExternalBuffer) | kOwnsBuffer;
}

// The caller takes over the block. The size becomes 0, so later reads report the end instead of
// touching it.
void* zosIMStream::DetachBuffer()
{
    void* block = mBuffer;
    mBuffer = nullptr;
    mSize = 0;
    mPosition = 0;
    mMode &= ~kOwnsBuffer;
    return block;
}

// --- zosOMStream ---

void zosOMStream::Init(zpError& rError, uint32_t chunkSize, uint32_t mode)
{
    mMode = mode | kOutput | kExternalBuffer;
    // A chunk size of 0 is raised to 1, so malloc is never asked for an empty block.
    mChunkSize = chunkSize != 0 ? chunkSize : 1;
    if (rError.IsError()) {
        mStatus = rError.GetCode();
        mMode = 0;
        return;
    }
    mBuffer = static_cast<uint8_t*>(std::malloc(mChunkSize));
    if (mBuffer == nullptr) {
        rError = zosMakeError(3, kThisFile, __LINE__);
        mStatus = Error_t_t(3);
        mMode = 0;
        return;
    }
    // Set only after the allocation succeeded, so the flag never stands without a block.
    mMode |= kOwnsBuffer;
    mSize = mChunkSize;
    mPosition = 0;
}

zosOMStream::zosOMStream(zpError& rError, zosExpandableBuffer* target, uint32_t mode)
    : zosStream(nullptr, 0, mode), mOwnsTarget(false), mTarget(target), mWritePosition(0), mChunkSize(0)
{
    if (target == nullptr && rError.IsOK())
        rError = zosMakeError(103, kThisFile, __LINE__);
    // Runs even after a failure, so that the error code reaches the stream's status and the mode
    // becomes 0.
    Init(rError, target != nullptr ? target->GetGrowStep() : 1, mode);
    if (target != nullptr)
        mWritePosition = target->GetLength();
}

zosOMStream::zosOMStream(zpError& rError, zosExpandableBuffer* target, uint32_t mode, bool ownsTarget)
    : zosStream(nullptr, 0, mode), mOwnsTarget(ownsTarget), mTarget(target), mWritePosition(0), mChunkSize(0)
{
    if (target == nullptr && rError.IsOK())
        rError = zosMakeError(103, kThisFile, __LINE__);
    Init(rError, target != nullptr ? target->GetGrowStep() : 1, mode);
    // A borrowed target is appended to, while an owned one is written from position 0.
    if (target != nullptr && !ownsTarget)
        mWritePosition = target->GetLength();
}

zosOMStream::zosOMStream(zpError& rError, uint32_t chunkSize, uint32_t mode)
    : zosOMStream(rError, chunkSize, 0, mode)
{
}

zosOMStream::zosOMStream(zpError& rError, uint32_t chunkSize, uint32_t sizeLimit, uint32_t mode)
    : zosStream(nullptr, 0, mode), mOwnsTarget(true), mTarget(nullptr), mWritePosition(0), mChunkSize(0)
{
    if (rError.IsOK()) {
        mTarget = new (std::nothrow) zosExpandableBuffer(rError, chunkSize, sizeLimit);
        if (mTarget == nullptr)
            rError = zosMakeError(3, kThisFile, __LINE__);
    }
    Init(rError, mTarget != nullptr ? mTarget->GetGrowStep() : 1, mode);
}

zosOMStream::~zosOMStream()
{
    if (mOwnsTarget)
        delete mTarget;
}

zpError zosOMStream::SetPosition(uint32_t position)
{
    // Bytes still buffered belong to the old position, so they must go out before it changes.
    zosStream::Flush();
    mWritePosition = position;
    return zpError(0);
}

uint32_t zosOMStream::GetPosition()
{
    zosStream::Flush();
    return mWritePosition;
}

uint32_t zosOMStream::RawRead(void* dest, uint32_t count)
{
    (void)dest;
    (void)count;
    return 0;
}

zpError zosOMStream::RawWrite(const void* src, uint32_t count)
{
    if (mTarget == nullptr)
        return zosMakeError(103, kThisFile, __LINE__);
    if (count == 0)
        return zpError(0);
    // Added in 64 bits: position 4294967290 plus 10 would wrap to 4 in 32 bits and pass the test.
    // A write beyond the limit is refused whole.
    if (uint64_t(mWritePosition) + count > mTarget->GetLimit())
        return zosMakeError(146, kThisFile, __LINE__, false);
    zpError result(0);
    uint32_t written = mTarget->WriteAt(result, mWritePosition, src, count);
    // Advances by what was really written, even when WriteAt reports an error.
    mWritePosition += written;
    return result;
}

zosExpandableBuffer* zosOMStream::DetachBuffer()
{
    if (!mOwnsTarget)
        return nullptr;
    // Must run while mTarget is still set, because RawWrite fails with 103 without it. Writes
    // after the detach fail that way too.
    Flush();
    mOwnsTarget = false;
    zosExpandableBuffer* target = mTarget;
    mTarget = nullptr;
    return target;
}

// The new stream gets its own copy of the target's bytes, so later writes here don't affect it.
// Null stands for an empty target as well as for a failure.
zosIMStream* zosOMStream::CreateInputStream()
{
    if (mTarget == nullptr || mTarget->GetLength() == 0)
        return nullptr;
    uint32_t length = mTarget->GetLength();
    auto* block = static_cast<uint8_t*>(std::malloc(length));
    if (block == nullptr)
        return nullptr;
    zpError result(0);
    if (mTarget->ReadAt(result, 0, block, length) != length || result.IsError()) {
        std::free(block);
        return nullptr;
    }
    auto* stream = new (std::nothrow) zosIMStream(block, length, kBinary | kInput);
    if (stream == nullptr) {
        std::free(block);
        return nullptr;
    }
    stream->AdoptBuffer();
    return stream;
}
