// The whole of zouMemFile, its pages and streams, and the saved states' image records.

#include "Src/High/SS/Outline/ouMemFil.h"

#include <algorithm>
#include <cstring>

#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pList.h"

// Keeps serialised bytes in a list of small fixed-size pages, and lets stream code write and read
// them through an output and an input stream. Writes append at the used end of the current page
// and add pages as they fill; reads walk the pages from the current position, so a file is rewound
// between the two. Pages come from one shared pool, and pool, file and streams report trouble
// through zpError, where 146 stands for the end of the data. A file goes into another stream as a
// length, a line feed and its bytes, and a saved state's record wraps such a block behind a tag,
// version, key and flag.
static const char kThisFile[] = "ouMemFil";

namespace {

// 136 bytes hold a page where pointers are 4 bytes wide; here the block
// follows the page's real size.
constexpr uint32_t kPageBlockSize =
    sizeof(zouMemFilePage) > 136 ? static_cast<uint32_t>(sizeof(zouMemFilePage)) : 136;
// The size of the stack buffers that SaveToStream and LoadBlock copy through; 1024 bytes span
// eight full pages.
constexpr uint32_t kCopyChunk = 1024;

// Its constructor touches the pool during static initialisation, so the pool is not first built in
// the middle of some later write.
struct PagePoolInit {
    PagePoolInit() { zouMemFilePagePool(); }
} sPagePoolInit;

} // namespace

// The pool is a local static, so whichever static initialiser calls first builds it, whatever the
// order in which source files are initialised.
zpPool& zouMemFilePagePool()
{
    static zpPool pool(kPageBlockSize);
    return pool;
}

// ---------------------------------------------------------------- page

zouMemFilePage::zouMemFilePage() noexcept
{
    // Bytes not yet appended read as 0 through GetByte, which checks against the page size and not
    // against mUsed.
    std::memset(mData, 0, sizeof(mData));
}

zouMemFilePage::~zouMemFilePage() = default;

void* zouMemFilePage::operator new(size_t size) noexcept
{
    // A class derived from the page could be larger than a block. Since this operator is noexcept,
    // a null result makes the new expression skip the constructor and yield null, which AddPage
    // tests.
    if (size > zouMemFilePagePool().GetBlockSize())
        return nullptr;
    return zouMemFilePagePool().Alloc();
}

void zouMemFilePage::operator delete(void* block) noexcept
{
    zouMemFilePagePool().Free(block);
}

uint16_t zouMemFilePage::Append(const uint8_t* bytes, uint32_t count) noexcept
{
    // A request larger than the room is cut, not refused: with 100 bytes used and 200 offered, 28
    // are taken and the caller must offer the other 172 to another page.
    const auto take = static_cast<uint16_t>(std::min<uint32_t>(count, GetFree()));
    std::memcpy(mData + mUsed, bytes, take);
    mUsed = static_cast<uint16_t>(mUsed + take);
    return take;
}

uint16_t zouMemFilePage::CopyOut(uint16_t offset, uint8_t* buffer, uint32_t count) const noexcept
{
    // Also keeps the subtraction below from going negative, which as an unsigned number would
    // become a huge count.
    if (offset >= mUsed)
        return 0;
    const auto take = static_cast<uint16_t>(std::min<uint32_t>(count, uint32_t(mUsed - offset)));
    std::memcpy(buffer, mData + offset, take);
    return take;
}

// ---------------------------------------------------------------- file

zouMemFile::zouMemFile() : mPages(true, 4, 32) {}

zouMemFile::~zouMemFile()
{
    mPages.DeleteAll();
}

void zouMemFile::Reset()
{
    mPages.DeleteAll();
    mCurrentPage = kouNoPage;
    mOffset = 0;
}

void zouMemFile::Rewind()
{
    // An empty file has no page 0 to stand on; with kouNoPage the next Read ends at once and the
    // next Write adds the first page.
    mCurrentPage = mPages.GetCount() != 0 ? 0 : kouNoPage;
    mOffset = 0;
}

uint32_t zouMemFile::GetLength() const
{
    uint32_t length = 0;
    for (uint16_t i = 0; i < mPages.GetCount(); ++i)
        length += mPages.GetAt(i)->GetUsed();
    return length;
}

void zouMemFile::AddPage(zpError& rError)
{
    if (rError.IsError())
        return;
    auto* page = new zouMemFilePage();
    if (page == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no page for a memory file");
        return;
    }
    // Until the list has accepted the page it belongs to this function, which must delete it on
    // failure; afterwards the list owns it.
    zpError added = mPages.Append(page);
    if (added.IsError()) {
        delete page;
        rError = zpCodedError(3, kThisFile, __LINE__, "a memory file has no room for another page");
        return;
    }
    mCurrentPage = static_cast<uint16_t>(mPages.GetCount() - 1);
    mOffset = page->GetUsed();
}

void zouMemFile::NextPage() noexcept
{
    // Stepping past the last page gives kouNoPage instead of staying put, so that the next Read
    // reports the end and does not deliver the last page again.
    if (mCurrentPage == kouNoPage || uint32_t(mCurrentPage) + 1 >= mPages.GetCount())
        mCurrentPage = kouNoPage;
    else
        ++mCurrentPage;
    mOffset = 0;
}

void zouMemFile::Write(zpError& rError, const void* bytes, uint32_t count)
{
    if (rError.IsError())
        return;
    zouMemFilePage* page = mPages.GetAt(mCurrentPage);
    // The null case is a new or Reset file. Bytes go to the page's used end, so mOffset has no say
    // in where they land.
    if (page == nullptr || page->GetFree() == 0) {
        AddPage(rError);
        page = mPages.GetAt(mCurrentPage);
    }
    const auto* from = static_cast<const uint8_t*>(bytes);
    // Each pass fills one page at most: 300 bytes written to an empty file end up as 128, 128 and
    // 44.
    while (rError.IsOK() && count != 0 && page != nullptr) {
        const uint16_t taken = page->Append(from, count);
        from += taken;
        count -= taken;
        mOffset = page->GetUsed();
        if (page->GetFree() == 0) {
            // A write that ends on a page boundary leaves an empty last page.
            AddPage(rError);
            page = mPages.GetAt(mCurrentPage);
        }
    }
}

uint32_t zouMemFile::Read(zpError& rError, void* buffer, uint32_t count)
{
    if (rError.IsError())
        return 0;
    auto* to = static_cast<uint8_t*>(buffer);
    uint32_t copied = 0;
    while (copied < count) {
        zouMemFilePage* page = mPages.GetAt(mCurrentPage);
        // The data ends either because no page is left or because the last page is only partly
        // used. Bytes copied so far stay in the buffer, so a caller gets both a count and error
        // 146.
        if (page == nullptr || mOffset >= page->GetUsed()) {
            rError = zpCodedError(146, kThisFile, __LINE__, nullptr);
            return copied;
        }
        const uint16_t taken = page->CopyOut(mOffset, to + copied, count - copied);
        copied += taken;
        mOffset = static_cast<uint16_t>(mOffset + taken);
        // Only a fully read page is left behind. On a partly used one the offset stays at its used
        // end, and the next pass finds the end of the data there.
        if (mOffset >= zouMemFilePage::kPageSize)
            NextPage();
    }
    return copied;
}

void zouMemFile::SaveToStream(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    stream << static_cast<unsigned int>(GetLength());
    stream << static_cast<unsigned char>(10);
    // Saving moves the read position, so the file is rewound before the copy and again after it; a
    // position the caller had is lost.
    Rewind();
    uint8_t chunk[kCopyChunk];
    for (;;) {
        // Running out of data is the normal way for this loop to finish, so its 146 is kept in a
        // local error and does not reach rError.
        zpError local(0);
        const uint32_t got = Read(local, chunk, kCopyChunk);
        for (uint32_t i = 0; i < got; ++i)
            stream << static_cast<unsigned char>(chunk[i]);
        // A short chunk is the last one: 2500 bytes go out as 1024, 1024 and 452. A file of
        // exactly 1024 needs a second read that gets 0.
        if (stream.GetStatus().IsError() || got < kCopyChunk)
            break;
    }
    Rewind();
    if (stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

namespace {

// Reads the block through either reader: get(byte) answers false once no byte came.
template <class GetLength, class GetByte>
void LoadBlock(zpError& rError, zouMemFile& file, GetLength&& getLength, GetByte&& getByte)
{
    // The old content goes first, so a block that fails at its length or line feed also leaves an
    // empty file.
    file.Reset();
    uint32_t length = 0;
    if (!getLength(length)) {
        rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a memory-file block has no length");
        return;
    }
    uint8_t separator = 0;
    if (!getByte(separator) || separator != 10) {
        rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__,
                              "a memory-file block lacks the line feed after its length");
        return;
    }
    uint8_t chunk[kCopyChunk];
    // Pages are added only as bytes really arrive, so a length far beyond the data reserves no
    // memory in advance.
    while (length != 0 && rError.IsOK()) {
        const uint32_t want = std::min<uint32_t>(length, kCopyChunk);
        uint32_t got = 0;
        while (got < want && getByte(chunk[got]))
            ++got;
        // The bytes of a short chunk are stored before the shortage is reported; the Reset at the
        // end drops them again.
        file.Write(rError, chunk, got);
        length -= got;
        if (got < want && rError.IsOK())
            rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__,
                                  "a memory-file block ends before its length");
    }
    if (rError.IsError())
        file.Reset();
    else
        file.Rewind();
}

// Code 146 passes because a block may be the last thing in its stream, whose status can then
// already show the end although the block came through whole.
bool IsReadOK(const zpError& status)
{
    return status.IsOK() || status.GetCode() == 146;
}

} // namespace

void zouMemFile::LoadFromStream(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    auto getLength = [&](uint32_t& length) {
        unsigned int value = 0;
        stream >> value;
        length = value;
        return stream.GetStatus().IsOK();
    };
    auto getByte = [&](uint8_t& byte) {
        unsigned char value = 0;
        const bool got = zpcReadByte(stream, value);
        byte = value;
        return got;
    };
    LoadBlock(rError, *this, getLength, getByte);
    if (rError.IsOK() && !IsReadOK(stream.GetStatus()))
        rError = stream.GetStatus();
}

void zouMemFile::LoadFromStream(zpError& rError, zosStreamProcessor& processor)
{
    if (rError.IsError())
        return;
    zosStream* stream = processor.GetStream();
    if (stream == nullptr) {
        rError = zpCodedError(108, kThisFile, __LINE__, "no stream to load a memory file from");
        return;
    }
    // Every value goes through the processor, so that its hooks (a byte swap) see them.
    auto getLength = [&](uint32_t& length) {
        unsigned int value = 0;
        processor >> value;
        length = value;
        return stream->GetStatus().IsOK();
    };
    auto getByte = [&](uint8_t& byte) {
        // A byte that arrives together with 146 is accepted below as the last one; this test then
        // makes the following call answer false.
        if (stream->GetStatus().IsError())
            return false;
        unsigned char value = 0;
        processor >> value;
        byte = value;
        return IsReadOK(stream->GetStatus());
    };
    LoadBlock(rError, *this, getLength, getByte);
    if (rError.IsOK() && !IsReadOK(stream->GetStatus()))
        rError = stream->GetStatus();
}

// ---------------------------------------------------------------- streams

zouMemFileOStream::zouMemFileOStream(zpError& rError, zouMemFile& file, uint32_t mode)
    : zosStream(rError, mode | kOutput), mFile(&file)
{
    mFile->Reset();
    mFile->Rewind();
    zosStream::Flush();
}

zouMemFileOStream::~zouMemFileOStream() = default;

zpError zouMemFileOStream::SetPosition(uint32_t)
{
    return 0;
}

uint32_t zouMemFileOStream::GetPosition()
{
    return 0;
}

void zouMemFileOStream::Flush()
{
    zosStream::Flush();
}

uint32_t zouMemFileOStream::RawRead(void*, uint32_t)
{
    return 0;
}

zpError zouMemFileOStream::RawWrite(const void* src, uint32_t count)
{
    // Write does nothing when handed an error, so each call starts with a fresh one.
    zpError result(0);
    mFile->Write(result, src, count);
    return result;
}

zouMemFileIStream::zouMemFileIStream(zpError& rError, zouMemFile& file, uint32_t mode)
    : zosStream(rError, mode | kInput), mFile(&file)
{
    mFile->Rewind();
    if (rError.IsOK())
        zosStream::Flush();
}

zouMemFileIStream::~zouMemFileIStream() = default;

zpError zouMemFileIStream::SetPosition(uint32_t)
{
    return 0;
}

uint32_t zouMemFileIStream::GetPosition()
{
    return 0;
}

void zouMemFileIStream::Flush()
{
    zosStream::Flush();
}

uint32_t zouMemFileIStream::RawRead(void* dest, uint32_t count)
{
    zpError result(0);
    const uint32_t got = mFile->Read(result, dest, count);
    // The end of the data is told by the short count alone and leaves mStatus as it was; another
    // error is stored as 146.
    if (result.IsError() && result.GetCode() != 146)
        mStatus = zpCodedError(146, "ouMFStrm", __LINE__, nullptr);
    return got;
}

zpError zouMemFileIStream::RawWrite(const void*, uint32_t)
{
    return 0;
}

void zouStoreImageRecord(zpError& rError, zosStream& out, uint16_t tag, uint16_t version, uint16_t key,
                         bool hasImage, zouMemFile& image)
{
    if (rError.IsError())
        return;
    out << tag << version << key << static_cast<unsigned char>(hasImage ? 1 : 0);
    if (hasImage)
        image.SaveToStream(rError, out);
    if (rError.IsOK() && out.GetStatus().IsError())
        rError = out.GetStatus();
}

bool zouLoadImageRecord(zpError& rError, zosStream& in, uint16_t tag, uint16_t version,
                        const zouImageRecordTagError& wrongTag, uint16_t& key, bool& hasImage, zouMemFile& image,
                        bool onlyOneIsSet, bool cutTagIsWrong)
{
    // Cleared before the first check, so a false return never leaves the caller with an old true.
    hasImage = false;
    if (rError.IsError())
        return false;
    uint16_t readTag = 0;
    in >> readTag;
    // With cutTagIsWrong an early end falls through to the tag comparison, which then raises the
    // record kind's own error.
    if (in.GetStatus().IsError() && !(cutTagIsWrong && in.GetStatus().GetCode() == 146)) {
        rError = in.GetStatus();
        return false;
    }
    if (readTag != tag) {
        rError = zpCodedError(wrongTag.code, wrongTag.file, wrongTag.line, wrongTag.text);
        return false;
    }
    uint16_t readVersion = 0;
    uint16_t readKey = 0;
    unsigned char flag = 0;
    in >> readVersion >> readKey >> flag;
    if (in.GetStatus().IsError()) {
        rError = in.GetStatus();
        return false;
    }
    key = readKey;
    // The two readings differ for a byte such as 2: by default an image is expected to follow,
    // with onlyOneIsSet none is read.
    if (onlyOneIsSet ? flag == 1 : flag != 0) {
        image.LoadFromStream(rError, in);
        // A stream error found after the block was complete leaves the file filled, so it is
        // emptied here as well.
        if (rError.IsError()) {
            image.Reset();
            return false;
        }
        hasImage = true;
    }
    // Another version's image means nothing to us.
    if (readVersion != version && hasImage) {
        // The image had to be loaded first to bring the stream to the end of the record; the call
        // still succeeds and the key stands.
        image.Reset();
        hasImage = false;
    }
    return true;
}
