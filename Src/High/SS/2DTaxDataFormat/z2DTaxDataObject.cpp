// The 2-D tax data object: taking the text, dropping records, dumping.
#include "Src/High/SS/2DTaxDataFormat/z2DTaxDataObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iomanip>
#include <new>
#include <sstream>
#include <string>

#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/2DTaxDataFormat/z2DTaxDataObject";

namespace {
constexpr uint8_t kCR = 13;
std::atomic<uint8_t> gTerminator{1};
}  // namespace

zpError z2DTaxDataStatusError(uint32_t status)
{
    if (status == 0)
        return zpError(kNoError);
    if (status >= 1 && status <= 13)
        return zpRaisedError(Error_t_t(10229 + status), kThisFile, 47 + 4 * status);
    return zpRaisedError(4, kThisFile, 43);
}

z2DTaxDataObject::z2DTaxDataObject(uint8_t* data, uint32_t size) : mData(data), mSize(data ? size : 0), mTerminator(0) {}

z2DTaxDataObject::~z2DTaxDataObject() { delete[] mData; }

bool z2DTaxDataObject::GetProcessTerminator() { return gTerminator.load() != 0; }

// The size the text needs under the process-wide switch.
uint32_t z2DTaxDataObject::StatusOf(const char* text)
{
    const size_t length = std::strlen(text);
    const bool add = gTerminator.load() != 0 && length > 0 && uint8_t(text[length - 1]) != kCR;
    return uint32_t(length + (add ? 1 : 0));
}

zpError z2DTaxDataObject::SetText(zpError& rError, const char* text)
{
    gTerminator.store(mTerminator);
    mLength = 0;
    if (text == nullptr)
        return rError = z2DTaxDataStatusError(1);
    const uint32_t size = StatusOf(text);
    delete[] mData;
    mData = nullptr;
    mSize = 0;
    // An empty text still gets its (empty) buffer: the object then holds no
    // records, which is not the same as holding no data.
    mData = new (std::nothrow) uint8_t[size > 0 ? size : 1];
    if (mData == nullptr)
        return rError = zpRaisedError(3, kThisFile, 140);
    mSize = size;
    // The copy checks its own size again, as the encoder relies on it.
    if (StatusOf(text) != mSize)
        return rError = z2DTaxDataStatusError(3);
    const size_t length = std::strlen(text);
    if (length > 0)
        std::memcpy(mData, text, length);
    if (length < mSize)
        mData[length] = kCR;
    mLength = mSize;
    return rError = zpError(kNoError);
}

zpError z2DTaxDataObject::DropLastRecord(zpError& rError)
{
    if (mData == nullptr && mSize == 0 && mLength == 0)
        return rError = z2DTaxDataStatusError(5);
    const uint32_t old = mLength;
    uint32_t next = 0;
    if (old > 1) {
        int64_t at = int64_t(old) - 1;
        while (at >= 0 && mData[at] == kCR)
            --at;
        while (at >= 0 && mData[at] != kCR)
            --at;
        next = at >= 0 ? uint32_t(at + 1) : 0;
    }
    mLength = next;
    if (next == old)
        return rError = zpError(10272);
    return rError;
}

zpError z2DTaxDataObject::Dump(zpError& rError, std::ostream& out, uint32_t firstRecord) const
{
    static const char kLine[] = "--------------------------------------------------";
    if (!out)
        return rError = z2DTaxDataStatusError(13);
    if (mData == nullptr) {
        out << "# No data to dump -- Null ptr\n";
        return rError = z2DTaxDataStatusError(5);
    }
    out << kLine << '\n';
    uint32_t number = firstRecord;
    uint32_t start = 0;
    while (start < mLength && out) {
        uint32_t end = start;
        while (end < mLength && mData[end] != kCR)
            ++end;
        if (end > start) {
            out << std::setw(5) << number << '=';
            out.write(reinterpret_cast<const char*>(mData + start), std::streamsize(end - start));
            out << '\n';
        }
        ++number;
        start = end + 1;
    }
    out << kLine << '\n';
    if (!out)
        return rError = z2DTaxDataStatusError(13);
    return rError;
}

zpError z2DTaxDataObject::DumpToFile(zpError& rError, const char* fileName, uint32_t firstRecord) const
{
    if (fileName == nullptr || *fileName == 0)
        return rError = zpRaisedError(10242, kThisFile, 206);
    // The records hold identification numbers: written to a private temporary file beside the
    // target and renamed over it, so an existing file is replaced whole and never left half-written.
    std::string temporary = std::string(fileName) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return rError = zpRaisedError(10242, kThisFile, 206);
    ::fchmod(fd, 0600);
    std::ostringstream text;
    Dump(rError, text, firstRecord);
    const std::string bytes = text.str();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), fileName) != 0) {
        ::unlink(temporary.c_str());
        if (rError.IsOK())
            rError = z2DTaxDataStatusError(13);
    }
    return rError;
}
