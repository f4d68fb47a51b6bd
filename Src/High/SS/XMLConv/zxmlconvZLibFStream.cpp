// The whole of zxmlconvZLibFStream and its gzip file base.

#include "Src/High/SS/XMLConv/zxmlconvZLibFStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osError.h"

// Adapts zlib's gzip file calls to the buffered stream interface, in two layers. The file base
// owns the gzip handle and turns a name and mode into a checked descriptor, then into that handle.
// The stream above it supplies RawRead and RawWrite and reports failures as coded errors in
// mStatus. On output, buffered bytes must reach zlib before the handle is closed, because closing
// writes the gzip trailer. On input, bytes are taken from the buffer and Flush is called when it
// is used up.
static const char kThisFile[] = "Src/High/SS/XMLConv/zxmlconvZLibFStream";

namespace {

// The handle is held as void* so that the header needs no zlib include.
gzFile AsGz(void* file) noexcept
{
    return static_cast<gzFile>(file);
}

// Largest piece handed to zlib at once (its counts are int).
constexpr uint32_t kMaxPiece = 1u << 30;

} // namespace

// ---- zxmlconvZLibFileBase ----

zxmlconvZLibFileBase::~zxmlconvZLibFileBase()
{
    Close();
}

void zxmlconvZLibFileBase::Open(zpError& rError, const char* name, const char* mode)
{
    // The old file is closed even when rError already holds an error; in that case nothing new is
    // opened and the caller's error stays.
    Close();
    if (rError.IsError())
        return;
    const std::string host = fvplatform::ToHostPath(name);
    if (host.empty() || mode == nullptr) {
        rError = zosMakeError(kErrOpen, kThisFile, __LINE__, true, "no file name, or a path that was refused");
        return;
    }
    const bool writing = mode[0] == 'w';
    int fd = -1;
    if (writing) {
        // A new file of ours only: an existing file or a link planted at the
        // name is refused rather than written through.
        fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } else {
        // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the check
        // below then refuses the pipe.
        fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        // Asks the open descriptor, not the path, so the answer concerns the very file that will
        // be read.
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        // The flag was needed only for the open, so a regular file goes back to ordinary blocking
        // reads.
        if (fd >= 0)
            (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (fd < 0) {
        rError = zosMakeError(kErrOpen, kThisFile, __LINE__, true,
                              writing ? "the compressed file could not be created"
                                      : "the compressed file could not be opened");
        return;
    }
    // On success the descriptor belongs to the gzip handle and gzclose closes it; on failure it is
    // still ours and must be closed here.
    gzFile file = gzdopen(fd, mode);
    if (file == nullptr) {
        ::close(fd);
        rError = zosMakeError(kErrOpen, kThisFile, __LINE__, true, "the gzip layer refused the file");
        return;
    }
    mFile = file;
    rError = zpError(0);
}

int zxmlconvZLibFileBase::Read(void* buffer, uint32_t count)
{
    if (mFile == nullptr)
        return -1;
    return gzread(AsGz(mFile), buffer, count > kMaxPiece ? kMaxPiece : count);
}

int zxmlconvZLibFileBase::Write(const void* buffer, uint32_t count)
{
    if (mFile == nullptr)
        return 0;
    // May take less than was asked for, so callers must loop: a count of 3221225472 needs three
    // calls of 1073741824 bytes.
    return gzwrite(AsGz(mFile), buffer, count > kMaxPiece ? kMaxPiece : count);
}

bool zxmlconvZLibFileBase::Flush()
{
    return mFile != nullptr && gzflush(AsGz(mFile), Z_SYNC_FLUSH) == Z_OK;
}

bool zxmlconvZLibFileBase::Close()
{
    if (mFile == nullptr)
        return true;
    const int result = gzclose(AsGz(mFile));
    // gzclose releases the handle even when its last write fails, so it is forgotten either way
    // and a second Close returns true.
    mFile = nullptr;
    return result == Z_OK;
}

// After this the destructor has nothing to close; whoever receives the handle must end it with
// gzclose.
void* zxmlconvZLibFileBase::Detach() noexcept
{
    void* file = mFile;
    mFile = nullptr;
    return file;
}

// ---- zxmlconvZLibFStream ----

zxmlconvZLibFStream::zxmlconvZLibFStream(zpError& rError, uint32_t mode, const char* fileName, int level)
    : zosStream(rError, mode | kBinary)
{
    if (rError.IsError())
        return;
    rError = Open(fileName, level);
}

// The result is dropped here, so a caller that must know whether the trailer was written has to
// call Close itself first.
zxmlconvZLibFStream::~zxmlconvZLibFStream()
{
    (void)Close();
}

zpError zxmlconvZLibFStream::Open(const char* fileName, int level)
{
    zpError error = mName.Assign(fileName != nullptr ? fileName : "");
    if (error.IsError())
        return error;
    if (mStatus.IsError())
        return mStatus;
    std::string mode = IsOutput() ? "wb" : "rb";
    // Level 9 gives "wb9"; -1, or anything else outside 0 to 9, gives plain "wb" and so zlib's
    // default level.
    if (IsOutput() && level >= 0 && level <= 9)
        mode += static_cast<char>('0' + level);
    zpError opened(0);
    mFile.Open(opened, fileName, mode.c_str());
    mStatus = opened;
    // A failed open counts as closed, so a later Close just returns the open's error.
    mClosed = opened.IsError();
    mPosition = 0;
    if (opened.IsOK() && (mMode & kInput) != 0)
        Flush();
    return mStatus;
}

zpError zxmlconvZLibFStream::Close()
{
    if (mClosed)
        return mStatus;
    mClosed = true;
    if (IsOutput()) {
        // The base version is called on purpose: it passes on the buffered bytes without a sync
        // flush, which gzclose makes needless.
        zosStream::Flush();
        // Close stands first in the condition, so the file is closed even after an earlier error,
        // and that earlier error is the one kept.
        if (!mFile.Close() && mStatus.IsOK())
            mStatus = zosMakeError(kErrNotWritten, kThisFile, __LINE__, true,
                                   "the end of the compressed file could not be written");
    } else {
        mFile.Close();
    }
    return mStatus;
}

zpError zxmlconvZLibFStream::SetPosition(uint32_t)
{
    // The error is only returned, not stored in mStatus, so a refused call does not stop later
    // reads or writes.
    return zosMakeError(kErrNoPosition, kThisFile, __LINE__, false);
}

uint32_t zxmlconvZLibFStream::GetPosition()
{
    return 0;
}

zpError zxmlconvZLibFStream::GetName(zpString& name)
{
    return name.Assign(mName);
}

void zxmlconvZLibFStream::Flush()
{
    zosStream::Flush();
    if (IsOutput() && !mClosed && mStatus.IsOK() && !mFile.Flush())
        mStatus = zosMakeError(kErrNotWritten, kThisFile, __LINE__, true, "the compressed file could not be flushed");
}

uint32_t zxmlconvZLibFStream::RawRead(void* dest, uint32_t count)
{
    // The error is set beforehand and cleared only when bytes arrive. End of file, damaged data, a
    // zero count and a wrong direction therefore all leave 119.
    mStatus = zosMakeError(kErrNotRead, kThisFile, __LINE__, false);
    if (IsOutput() || count == 0 || dest == nullptr)
        return 0;
    const int got = mFile.Read(dest, count);
    if (got <= 0)
        return 0;
    mStatus = zpError(0);
    return static_cast<uint32_t>(got);
}

zpError zxmlconvZLibFStream::RawWrite(const void* src, uint32_t count)
{
    if (!IsOutput()) {
        mStatus = zosMakeError(kErrInputStream, kThisFile, __LINE__);
        return mStatus;
    }
    const auto* bytes = static_cast<const uint8_t*>(src);
    uint32_t done = 0;
    while (done < count) {
        const int wrote = mFile.Write(bytes + done, count - done);
        // Zero must count as failure too, or the loop would never end. Pieces accepted earlier
        // stay in the file.
        if (wrote <= 0) {
            mStatus = zosMakeError(kErrNotWritten, kThisFile, __LINE__, true, "the gzip layer took no bytes");
            return mStatus;
        }
        done += static_cast<uint32_t>(wrote);
    }
    mStatus = zpError(0);
    return mStatus;
}

char zxmlconvZLibFStream::GetByte()
{
    if (mPosition >= mSize)
        Flush();
    // The 0 returned here looks like a real zero byte; the status and mByteDelivered tell the two
    // apart.
    if (mStatus.GetCode() != 0 || mPosition >= mSize) {
        mByteDelivered = false;
        return 0;
    }
    return static_cast<char>(mBuffer[mPosition++]);
}
