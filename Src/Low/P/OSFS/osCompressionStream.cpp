// zosCompressionStream: Cx records over a stream of the caller's.
#include "Src/Low/P/OSFS/osCompressionStream.h"

#include <string>

#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/Primary/pString.h"

// Moves the same records as the compressed file streams, but over a stream that the caller owns
// and that must outlive this one. The underlying stream's mode decides the direction: RawWrite
// hands loads to WriteRecord, RawRead fetches them through ReadRecords, and both reach the
// underlying stream through the callbacks in mMedium. Close writes out what is buffered but leaves
// the underlying stream open.
static const char kThisFile[] = "Src/Low/P/OSFS/osCompressionStream";

zosCompressionStream::zosCompressionStream(zpError& rError, zosStream& underlying)
    : zosStream(nullptr, 0, underlying.GetMode() & (kText | kBinary | kInput | kOutput)), mUnderlying(&underlying)
{
    mMedium.sourceFile = kThisFile;
    mMedium.Write = [this](const void* src, uint32_t count) { return mUnderlying->RawWrite(src, count); };
    mMedium.Read = [this](void* dest, uint32_t count, uint32_t& got) {
        got = 0;
        if (count == 0)
            return zpError(0);
        return mUnderlying->Read(dest, count, got);
    };
    // Reports a record cut short: a record of 400 bytes of which 150 arrived gives nRead=150
    // length=400, with the underlying stream's position, size and name.
    mMedium.Short = [this](uint32_t got, uint32_t wanted, uint32_t line) {
        zpString name;
        std::string file = mUnderlying->GetName(name).IsOK() ? name.GetText() : "(memory stream)";
        const std::string text = "zosCompressionStream::RawRead nRead!=length, nRead=" + std::to_string(got) +
                                 " length=" + std::to_string(wanted) +
                                 " fPosition=" + std::to_string(mUnderlying->GetPosition()) +
                                 " fStreamLength=" + std::to_string(mUnderlying->GetBufferSize()) +
                                 " fFileName=" + file;
        return zosMakeError(120, kThisFile, line, true, text.c_str());
    };
    const bool loaded = zosCompressedRecords::TakeLoadBuffer(rError, mStatus, mBuffer, mMode, mSize, kThisFile);
    // The caller's mode word as it stands, and the record buffer is ours.
    mMode = underlying.GetMode() | kOwnsBuffer;
    if (!loaded) {
        mClosed = true; // nothing to write at the end
        return;
    }
    Flush();
    if (mStatus.IsError())
        rError = mStatus;
}

// May still write to the underlying stream, which therefore has to exist until this destructor is
// done.
zosCompressionStream::~zosCompressionStream() { Close(); }

zpError zosCompressionStream::Close()
{
    if (!mClosed) {
        mClosed = true;
        // Only a pure output stream is flushed, since with the input bit set Flush prepares a
        // refill.
        if ((mMode & kOutput) != 0 && (mMode & kInput) == 0)
            Flush();
        mRecords.areas.Release();
    }
    return mStatus;
}

zpError zosCompressionStream::SetPosition(uint32_t) { return zosMakeError(4, kThisFile, __LINE__); }

void zosCompressionStream::Flush()
{
    // Each refill may hold a whole record, whatever the last one held.
    if ((mMode & kInput) != 0 && mBuffer != nullptr)
        mSize = zosCompressedRecords::kLoadSize;
    zosStream::Flush();
}

uint32_t zosCompressionStream::RawRead(void* dest, uint32_t count)
{
    // A stream without the input bit yields 0 bytes and leaves the status untouched.
    if ((mMode & kInput) == 0)
        return 0;
    return zosCompressedRecords::ReadRecords(mRecords, dest, count, mMedium, mStatus);
}

zpError zosCompressionStream::RawWrite(const void* src, uint32_t count)
{
    if ((mMode & kOutput) == 0)
        return zosMakeError(30, kThisFile, __LINE__);
    // After a failure no further record is written behind the damaged spot.
    if (mStatus.IsError())
        return mStatus;
    return zosCompressedRecords::WriteRecord(mRecords, src, count, mMedium);
}
