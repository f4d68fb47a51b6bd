// The application records of banks outside the tax-products group, written and read.

#include "Src/High/SS/EFConv/efBnkApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "Platform/Win32/Win32File.h"
#include "Src/High/SS/XMLConv/zxmlconvZLibOMStream.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Loads a bank's own application file, deflates it and sends it as the body of a bank record.
// LoadApplicationFile resolves the configured folder and the file's path, reads the file within
// the size limit, and keeps the deflated bytes in mData with their count as the declared length.
// Write needs such a load before it, sends those bytes and drops them, so each load serves one
// Write. The three derived records add only their type letters.
static const char kThisFile[] = "Src/High/SS/EFiling/efBankProducts";

namespace {

zpError Refused(Error_t_t code, uint32_t line, const char* rule) { return zpCodedError(code, kThisFile, line, rule); }

// The canonical form of an existing folder; empty when it has none.
std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

zefNonTPGBankApplicationRecord::~zefNonTPGBankApplicationRecord() = default;
zefRefundAdvantageRecord::~zefRefundAdvantageRecord() = default;
zefRepublicBankRecord::~zefRepublicBankRecord() = default;
zefRiverCityBankRecord::~zefRiverCityBankRecord() = default;

zpError zefNonTPGBankApplicationRecord::LoadApplicationFile()
{
    const char* configured = std::getenv(kFolderVariable);
    // An unset variable, an empty one and a relative path are refused alike, so the folder never
    // depends on the current directory.
    if (configured == nullptr || *configured != '/')
        return Refused(kErrNoFolder, __LINE__, "no absolute bank-application folder is configured");
    const std::string folder = Canonical(configured);
    if (folder.empty())
        return Refused(kErrNoFolder, __LINE__, "the bank-application folder does not exist");
    std::string path = mPath.GetText();
    if (!path.empty() && path[0] != '/')
        path = fvplatform::ToHostPath(path.c_str());
    if (path.empty() || path[0] != '/')
        return Refused(kErrOutsideFolder, __LINE__, "the application file path is not absolute");
    // The folder the file lies in, resolved, must be the bank-application folder or one below it.
    const size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash + 1);
    // Only the parent is resolved, so a link in the last part is still there for open to refuse.
    // For /x.dat the slash is at 0 and the parent is given as the root, since substr would yield
    // an empty path.
    const std::string parent = Canonical(slash == 0 ? std::string("/") : path.substr(0, slash));
    // The added slash keeps sibling names apart: with the folder /srv/bank, the parent /srv/bank/a
    // passes and /srv/bank2 does not.
    if (name.empty() || name == "." || name == ".." || parent.empty() ||
        (parent != folder && parent.rfind(folder + "/", 0) != 0))
        return Refused(kErrOutsideFolder, __LINE__, "the application file is not inside the bank-application folder");
    const std::string resolved = parent + "/" + name;
    // O_NOFOLLOW makes open fail with ELOOP when the last part is a symbolic link. O_NONBLOCK
    // keeps a FIFO without a writer from blocking the open before fstat can reject it.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? Refused(kErrNotRegular, __LINE__, "the application file is a symbolic link")
                              : Refused(kErrUnreadable, __LINE__, "the application file cannot be opened");
    struct stat info {};
    std::string content;
    zpError result(0);
    if (::fstat(fd, &info) != 0) {
        result = Refused(kErrUnreadable, __LINE__, "the application file cannot be examined");
    } else if (!S_ISREG(info.st_mode)) {
        result = Refused(kErrNotRegular, __LINE__, "the application file is not a regular file");
    } else if (static_cast<uint64_t>(info.st_size) > kMaxFileSize) {
        result = Refused(kErrTooLarge, __LINE__, "the application file is larger than 16 MiB");
    } else {
        char block[65536];
        for (;;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = Refused(kErrUnreadable, __LINE__, "the application file cannot be read");
                break;
            }
            if (n == 0)
                break;
            content.append(block, static_cast<size_t>(n));
            // The size is checked again while reading because the file may grow after fstat; the
            // limit also keeps the count within the 32 bits passed to RawWrite.
            if (content.size() > kMaxFileSize) {
                result = Refused(kErrTooLarge, __LINE__, "the application file is larger than 16 MiB");
                break;
            }
        }
    }
    ::close(fd);
    if (result.IsError())
        return result;
    zpError made(0);
    zxmlconvZLibOMStream zlib(made);
    if (made.IsError())
        return made;
    if (zpError wrote = zlib.RawWrite(content.data(), static_cast<uint32_t>(content.size())); wrote.IsError())
        return wrote;
    zlib.Flush();
    std::unique_ptr<zosExpandableBuffer> packed(zlib.DetachBuffer());
    if (!packed)
        return Refused(zxmlconvZLibOMStream::kErrCompression, __LINE__, "the application could not be deflated");
    // The declared length is 16 bits wide: a larger application cannot be announced.
    if (packed->GetLength() > 0xFFFF)
        return Refused(kErrTooLarge, __LINE__, "the deflated application is longer than 65535 bytes");
    // The record changes only from here on, after the last check, so a failed load keeps an
    // earlier application and its loaded mark.
    mData.assign(packed->GetData(), packed->GetData() + packed->GetLength());
    SetDeclaredLength(static_cast<uint16_t>(mData.size()));
    mLoaded = true;
    return zpError(0);
}

zpError zefNonTPGBankApplicationRecord::Write(zpError rError, zosStream& out, uint32_t)
{
    if (rError.IsError())
        return rError;
    // A record whose application was never loaded sends nothing rather than 512 stray bytes.
    if (!mLoaded)
        return Refused(kErrNoData, __LINE__, "no application was loaded");
    // The smaller of the two counts is sent, so a declared length larger than the data does not
    // read past the end of mData.
    const uint32_t count = std::min<uint32_t>(GetDeclaredLength(), static_cast<uint32_t>(mData.size()));
    // Through the stream's buffer, behind what the transaction wrote before it.
    zosRawBlock block;
    block.length = count;
    block.data = mData.data();
    out << block;
    out.Flush();
    zpError wrote = out.GetStatus();
    // The block points into mData, so the data is dropped only after the flush. It goes even when
    // the write failed, and a second Write without a new load returns kErrNoData.
    mData.clear();
    mLoaded = false;
    if (wrote.IsError())
        return wrote;
    return rError;
}

zpError zefNonTPGBankApplicationRecord::Read(zpError rError, zosStream&, uint32_t) { return rError; }
