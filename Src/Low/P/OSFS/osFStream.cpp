// The whole of zosIFStream and zosOFStream: file streams for reading and writing.

#include "Src/Low/P/OSFS/osFStream.h"

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osError.h"

static const char kThisFile[] = "Src/Low/P/OSFS/osFStream";

namespace {

// The path of a file name given to a constructor: false, with the code in
// the stream's status (unusable from then on), when it does not parse.
bool ParseName(zpError& rError, zpError& status, const char* fileName, zosPath& path)
{
    rError = path.Set(fileName);
    if (rError.IsOK())
        return true;
    status = rError.GetCode();
    return false;
}

} // namespace

// --- zosIFStream ---

zosIFStream::zosIFStream(zpError& rError, const char* fileName, uint32_t mode, uint32_t share,
                         zosFileOpenRetryHandler* handler)
    : zosStream(rError, mode | kInput), mReadOnly(false)
{
    if (rError.IsError())
        return;
    zosPath path;
    if (ParseName(rError, mStatus, fileName, path))
        Open(rError, path, share, handler);
}

zosIFStream::zosIFStream(zpError& rError, const zosPath& path, uint32_t mode, uint32_t share,
                         zosFileOpenRetryHandler* handler)
    : zosStream(rError, mode | kInput), mReadOnly(false)
{
    if (rError.IsError())
        return;
    Open(rError, path, share, handler);
}

void zosIFStream::Open(zpError& rError, const zosPath& path, uint32_t share, zosFileOpenRetryHandler* handler)
{
    char text[zosPath::kMaxText + 1];
    path.GetFullPathText(text, sizeof text);
    mReadOnly = IsReadOnlyFile(text);
    mFile.SetPath(rError, path);
    if (rError.IsError()) {
        mStatus = rError.GetCode();
        return;
    }
    zosFileMode fileMode;
    fileMode.access = zosFile::kAccessRead;
    fileMode.binary = IsBinaryMode(mMode) ? 1 : 0;
    fileMode.share = share;
    mFile.Open(rError, fileMode, handler);
    if (rError.IsError()) {
        // Unusable: every operation is a no-op from here.
        mStatus = rError.GetCode();
        return;
    }
    Flush();
}

zosIFStream::~zosIFStream()
{
    if (mFile.IsOpen())
        mFile.Close();
}

zpError zosIFStream::SetPosition(uint32_t position)
{
    zpError seek(0);
    zpError result = mFile.Seek(seek, static_cast<int32_t>(position), 0);
    if (result.IsError())
        return result;
    // The end, or a value the end cut short, no longer holds at a new position.
    if (mStatus.GetCode() == 146 || mStatus.GetCode() == kTruncatedValue)
        mStatus = Error_t_t(0);
    mSize = kBufferSize;
    Flush();
    return 0;
}

uint32_t zosIFStream::GetPosition()
{
    return mFile.GetPosition() - (mSize - mPosition);
}

zpError zosIFStream::GetName(zpString& name)
{
    return mFile.GetFullName(name);
}

uint32_t zosIFStream::RawRead(void* dest, uint32_t count)
{
    if (mStatus.GetCode() != 0)
        return 0;
    uint32_t countRead = 0;
    zpError result(0);
    mFile.Read(result, dest, count, countRead);
    // The end shows on the next refill, which reads nothing.
    if (countRead != 0 && result.GetCode() == 146)
        return countRead;
    if (result.IsError())
        mStatus = result;
    return countRead;
}

zpError zosIFStream::RawWrite(const void* src, uint32_t count)
{
    (void)src;
    (void)count;
    // Raised here, not through the base, so the error names this file.
    mStatus = zosMakeError(30, kThisFile, __LINE__);
    return mStatus;
}

uint32_t zosIFStream::GetFileSize()
{
    return mFile.GetSize();
}

bool zosIFStream::IsReadOnlyFile(const char* fileName)
{
    return fileName != nullptr && fvplatform::CrtAccess(fileName, 2) != 0;
}

// --- zosOFStream ---

zosOFStream::zosOFStream(zpError& rError, const zosPath& path, uint32_t mode, uint32_t access, uint32_t share,
                         zosFileOpenRetryHandler* handler)
    : zosStream(rError, mode | kOutput)
{
    if (rError.IsError())
        return;
    Open(rError, path, access, share, handler);
}

zosOFStream::zosOFStream(zpError& rError, const char* fileName, uint32_t mode, uint32_t access, uint32_t share,
                         zosFileOpenRetryHandler* handler)
    : zosStream(rError, mode | kOutput)
{
    if (rError.IsError())
        return;
    zosPath path;
    if (ParseName(rError, mStatus, fileName, path))
        Open(rError, path, access, share, handler);
}

void zosOFStream::Open(zpError& rError, const zosPath& path, uint32_t access, uint32_t share,
                       zosFileOpenRetryHandler* handler)
{
    mFile.SetPath(rError, path);
    if (rError.IsError()) {
        mStatus = rError.GetCode();
        return;
    }
    zosFileMode fileMode;
    fileMode.access = access;
    fileMode.binary = (mMode & kBinary) != 0 ? 1 : 0;
    fileMode.share = share;
    mFile.Open(rError, fileMode, handler);
    if (rError.IsError()) {
        mStatus = rError.GetCode();
        mPosition = 0;
        return;
    }
    Flush();
}

zosOFStream::~zosOFStream()
{
    Close();
}

zpError zosOFStream::SetPosition(uint32_t position)
{
    zosStream::Flush();
    zpError seek(0);
    zpError result = mFile.Seek(seek, static_cast<int32_t>(position), 0);
    if (result.IsError())
        return result;
    if (mStatus.GetCode() == 146)
        mStatus = Error_t_t(0);
    mSize = kBufferSize;
    mPosition = 0;
    return 0;
}

uint32_t zosOFStream::GetPosition()
{
    if ((mMode & kBinary) != 0)
        zosStream::Flush();
    else
        Flush();
    return mFile.GetPosition();
}

zpError zosOFStream::GetName(zpString& name)
{
    return mFile.GetFullName(name);
}

void zosOFStream::Flush()
{
    zosStream::Flush();
    if (mStatus.GetCode() != 0 || !mFile.IsOpen())
        return;
    zpError result = mFile.Flush();
    if (result.IsError()) {
        result.AddContext(zpCStringContext(kThisFile, __LINE__, "flushing the file"));
        mStatus = result;
    }
}

uint32_t zosOFStream::RawRead(void* dest, uint32_t count)
{
    (void)dest;
    (void)count;
    mStatus = zosMakeError(30, kThisFile, __LINE__);
    return 0;
}

zpError zosOFStream::RawWrite(const void* src, uint32_t count)
{
    zpError error(0);
    zpError result = mFile.Write(error, src, count);
    // Only a failure changes the status: a later good write must not hide it.
    if (result.IsError())
        mStatus = result;
    return result;
}

zpError zosOFStream::Close()
{
    if (!mFile.IsOpen())
        return mStatus.GetCode() == 0 || mStatus.GetCode() == 146 ? zpError(0) : mStatus;
    // The buffered bytes and the file's own buffer go out before the close,
    // so that a failure to write them is this call's result.
    if (mStatus.IsOK())
        Flush();
    zpError result = mStatus;
    zpError closed = mFile.Close();
    if (closed.IsError()) {
        closed.AddContext(zpCStringContext(kThisFile, __LINE__, "closing the file"));
        if (result.IsOK())
            result = closed;
    }
    if (result.IsError() && mStatus.IsOK())
        mStatus = result;
    return result;
}

uint32_t zosOFStream::GetFileSize()
{
    return mFile.GetSize();
}
