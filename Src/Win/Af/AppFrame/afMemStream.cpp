// The whole of the growable buffer and the memory streams over it.

#include "Src/Win/Af/AppFrame/afMemStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32Kernel.h"

namespace {

// The sizes in which the buffer's limits and blocks are counted: Reserve rounds blocks to pages,
// the constructors round the maximum to the granularity.
struct Units {
    uint32_t page;
    uint32_t granularity;
};

const Units& SystemUnits()
{
    // Asked once, on first use, and kept for the run. A zero from the system is replaced, since
    // RoundUp divides by the unit.
    static const Units units = [] {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return Units{info.dwPageSize ? info.dwPageSize : 4096u,
                     info.dwAllocationGranularity ? info.dwAllocationGranularity : 65536u};
    }();
    return units;
}

// Rounded up to a multiple of unit; false when that passes 32 bits.
bool RoundUp(uint32_t size, uint32_t unit, uint32_t& out)
{
    // Worked in 64 bits so the sum cannot wrap: 5000 with a unit of 4096 gives 9095 / 4096 = 2, so
    // 8192. A multiple of the unit stays as it is.
    uint64_t r = (uint64_t(size) + unit - 1) / unit * unit;
    if (r > 0xFFFFFFFFu)
        return false;
    out = static_cast<uint32_t>(r);
    return true;
}

} // namespace

uint32_t zafGrowableBuffer::PageSize() { return SystemUnits().page; }
uint32_t zafGrowableBuffer::Granularity() { return SystemUnits().granularity; }

zafGrowableBuffer::zafGrowableBuffer(zpError& rError) : mGrowable(1)
{
    if (rError.IsError())
        return;
    RoundUp(1, Granularity(), mMaxSize);
    // One byte is allocated only to show that memory can be had. mAllocated stays 0, so GetData
    // returns null until the first Reserve.
    mData = static_cast<uint8_t*>(std::malloc(1));
    if (!mData)
        rError = 3;
}

zafGrowableBuffer::zafGrowableBuffer(zpError& rError, uint32_t maxSize) : mGrowable(0)
{
    if (rError.IsError())
        return;
    // When rounding up would pass 32 bits, the largest multiple that fits is used: 0xFFFF0000 for
    // a granularity of 65536.
    if (!RoundUp(maxSize, Granularity(), mMaxSize))
        mMaxSize = 0xFFFFFFFFu / Granularity() * Granularity();
    mData = static_cast<uint8_t*>(std::malloc(1));
    if (!mData)
        rError = 3;
}

zafGrowableBuffer::~zafGrowableBuffer() { std::free(mData); }

// Makes the block large enough for size bytes without changing the data length. A block is never
// shrunk here, and after a failed reallocation the old block and its data stay valid.
void zafGrowableBuffer::Reserve(zpError& rError, uint32_t size)
{
    if (rError.IsError())
        return;
    if (size > mMaxSize) {
        if (!mGrowable) {
            rError = 146;
            return;
        }
        // A growable maximum at least doubles. From 65536, a size of 70000 gives 131072; a size of
        // 200000 is beyond twice the maximum, so it is itself rounded up to pages, 200704.
        uint64_t twice = uint64_t(mMaxSize) * 2;
        uint32_t wanted = twice > size ? static_cast<uint32_t>(twice > 0xFFFFFFFFu ? 0xFFFFFFFFu : twice) : size;
        if (!RoundUp(wanted, PageSize(), mMaxSize))
            mMaxSize = 0xFFFFFFFFu / PageSize() * PageSize();
    }
    if (size < mAllocated)
        return;
    uint32_t block;
    if (!RoundUp(size, PageSize(), block)) {
        rError = 3;
        return;
    }
    void* grown = std::realloc(mData, block ? block : 1);
    if (!grown) {
        rError = 3;
        return;
    }
    // realloc may have moved the block, so a pointer taken earlier from GetData is no longer
    // valid.
    mData = static_cast<uint8_t*>(grown);
    mAllocated = block;
}

uint32_t zafGrowableBuffer::Write(zpError& rError, uint32_t offset, const void* source, uint32_t count)
{
    if (rError.IsError() || count == 0)
        return 0;
    // The sum is taken in 64 bits, so an offset near the 4 GB limit gives 146 and does not wrap to
    // a small end.
    uint64_t end = uint64_t(offset) + count;
    if (end > 0xFFFFFFFFu) {
        rError = 146;
        return 0;
    }
    if (end >= mAllocated) {
        Reserve(rError, static_cast<uint32_t>(end));
        if (rError.IsError())
            return 0;
    }
    // The length grows only when the write ends past it; writing over earlier data keeps it. It
    // changes after Reserve has succeeded, so a failure leaves it as it was.
    if (end > mLength)
        mLength = static_cast<uint32_t>(end);
    std::memcpy(mData + offset, source, count);
    return count;
}

uint32_t zafGrowableBuffer::Read(zpError& rError, uint32_t offset, void* destination, uint32_t count)
{
    if (rError.IsError() || count == 0)
        return 0;
    if (offset >= mLength) {
        rError = 146;
        return 0;
    }
    // Subtracting cannot wrap, as offset is below mLength here. With 10 bytes of data, offset 8
    // and count 5, 2 bytes are read.
    if (count > mLength - offset)
        count = mLength - offset;
    std::memcpy(destination, mData + offset, count);
    return count;
}

uint8_t* zafGrowableBuffer::DetachData()
{
    uint8_t* block = mData;
    // The maximum is kept. If this allocation fails, mData is null and the next Reserve still
    // works, because realloc of null allocates.
    mData = static_cast<uint8_t*>(std::malloc(1));
    mLength = 0;
    mAllocated = 0;
    return block;
}

// --- output ---

void zafOutMemoryStream::UsePageBuffer(zpError& rError)
{
    // Set even when rError holds an error, so the stream counts as an output stream in every case.
    mMode |= kOutput;
    if (rError.IsError())
        return;
    void* page = std::realloc(mBuffer, zafGrowableBuffer::PageSize());
    if (!page) {
        rError = 3;
        mStatus = Error_t_t(3);
        return;
    }
    mBuffer = static_cast<uint8_t*>(page);
    mSize = zafGrowableBuffer::PageSize();
}

zafOutMemoryStream::zafOutMemoryStream(zpError& rError, uint32_t mode) : zosStream(rError, mode | kOutput)
{
    if (rError.IsOK()) {
        mTarget = new (std::nothrow) zafGrowableBuffer(rError);
        if (!mTarget)
            rError = 3;
    }
    UsePageBuffer(rError);
}

zafOutMemoryStream::zafOutMemoryStream(zpError& rError, uint32_t maxSize, uint32_t mode)
    : zosStream(rError, mode | kOutput)
{
    if (rError.IsOK()) {
        mTarget = new (std::nothrow) zafGrowableBuffer(rError, maxSize);
        if (!mTarget)
            rError = 3;
    }
    UsePageBuffer(rError);
}

zafOutMemoryStream::zafOutMemoryStream(zpError& rError, zafGrowableBuffer* buffer, uint32_t mode,
                                       Ownership ownership)
    : zosStream(rError, mode | kOutput), mOwnsTarget(ownership == kTakeOver), mTarget(buffer)
{
    UsePageBuffer(rError);
    // A shared buffer is appended to: with 300 bytes in it, the first write goes to position 300.
    // A buffer taken over is written from 0.
    if (rError.IsOK() && ownership == kShare && buffer && buffer->GetSize() > 0)
        mWritePosition = buffer->GetSize();
}

zafOutMemoryStream::~zafOutMemoryStream()
{
    if (mOwnsTarget)
        delete mTarget;
}

zpError zafOutMemoryStream::SetPosition(uint32_t position)
{
    // RawWrite puts bytes at mWritePosition, so what is still buffered must go out before the
    // position moves.
    Flush();
    mWritePosition = position;
    return kNoError;
}

uint32_t zafOutMemoryStream::GetPosition()
{
    Flush();
    return mWritePosition;
}

uint32_t zafOutMemoryStream::GetBufferSize() { return mTarget ? mTarget->GetSize() : 0; }

uint32_t zafOutMemoryStream::RawRead(void*, uint32_t)
{
    SetStatus(4, __LINE__);
    return 0;
}

zpError zafOutMemoryStream::RawWrite(const void* src, uint32_t count)
{
    if (!mTarget)
        return 4;
    if (count == 0)
        return kNoError;
    // A write that does not fit is refused whole with 146, not cut. A growable buffer reports
    // 0xFFFFFFFF as its maximum.
    if (uint64_t(mWritePosition) + count > mTarget->GetMaxSize())
        return 146;
    zpError result(kNoError);
    // Write returns 0 on failure, so the position moves only past bytes that were stored.
    mWritePosition += mTarget->Write(result, mWritePosition, src, count);
    return result;
}

zafGrowableBuffer* zafOutMemoryStream::Detach()
{
    Flush();
    if (!mOwnsTarget)
        return nullptr;
    // The caller must now delete the buffer. mTarget stays set, so the buffer has to live as long
    // as the stream is written to; a second call returns null.
    mOwnsTarget = false;
    return mTarget;
}

// --- input ---

zafInMemoryStream::zafInMemoryStream(const void* data, uint32_t length, uint32_t mode)
    : zosStream(const_cast<void*>(data), length, mode | kInput)
{
}

zafInMemoryStream::~zafInMemoryStream() = default;

zpError zafInMemoryStream::SetPosition(uint32_t position)
{
    mPosition = position;
    // Seeking back lets the block be read again.
    if (mStatus.GetCode() == 146)
        mStatus = Error_t_t(0);
    return kNoError;
}

void zafInMemoryStream::Flush()
{
    // The block is the whole medium: nothing refills it, and its length stays.
    if (mPosition >= mSize && mStatus.GetCode() == 0)
        SetStatus(146, __LINE__, false);
}

uint32_t zafInMemoryStream::RawRead(void*, uint32_t) { return 0; }

zpError zafInMemoryStream::RawWrite(const void*, uint32_t) { return 4; }

char zafInMemoryStream::GetByte()
{
    // Reading the last byte sets no error; the next call does. For a block of 3 bytes the fourth
    // call sets 146.
    if (mStatus.GetCode() != 0 || mBuffer == nullptr || mPosition >= mSize) {
        if (mStatus.GetCode() == 0)
            SetStatus(146, __LINE__, false);
        // The returned 0 could also be a data byte; this flag tells that none was read.
        mByteDelivered = false;
        return 0;
    }
    return static_cast<char>(mBuffer[mPosition++]);
}

const void* zafInMemoryStream::Detach()
{
    const void* block = mBuffer;
    mBuffer = nullptr;
    // With a size of 0 the next GetByte reports the end and does not touch the block given back.
    mSize = 0;
    return block;
}
