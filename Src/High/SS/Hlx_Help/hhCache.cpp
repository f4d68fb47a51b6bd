// The whole of zhhHelpCache: the ".hefs" file's name, opening, offsets and reading.

#include "Src/High/SS/Hlx_Help/hhCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrCtx.h"

namespace {

// Handles a help cache file as one image in memory: reading loads the whole file at once, and
// writing builds the image in a stream and puts it on disk only in Close. Open composes the path,
// OpenStream picks the direction, and then either IsValid and the Read methods or the Write
// methods follow, with Close last. Both directions share mHeader: WriteSection notes in it where
// each section begins and ends, and IsValid and ReadSection find the sections through those
// offsets. The free functions at the top do the byte order, the file reading and the folder
// making.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhCache";

// Least significant byte first whatever the host's order: the bytes 0x41 0x02 give 0x0241, which
// is 577.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
    // Each byte is widened before its shift; p[3] shifted by 24 as a plain int could run into the
    // sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The whole file, at most kMaxFileSize bytes (a longer one is no file of ours).
bool ReadWholeFile(zpError& rError, const std::string& path, std::string& image)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        rError = zhhError(117, kThisFile, __LINE__);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        rError = zhhError(117, kThisFile, __LINE__);  // a folder, say, in the file's place
    } else if (st.st_size > static_cast<off_t>(zhhHelpCache::kMaxFileSize)) {
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        ok = false;
    } else {
        try {
            image.resize(static_cast<size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            ok = false;
        }
        // read may deliver less than asked for, so the loop goes on from done until the size seen
        // by fstat is reached.
        size_t done = 0;
        while (ok && done < image.size()) {
            const ssize_t n = ::read(fd, image.data() + done, image.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;  // a file that shrank while read is as short as it reads
            done += static_cast<size_t>(n);
        }
        // Cut to the bytes that really came, since callers judge the file by image.size().
        image.resize(done);
    }
    ::close(fd);
    if (!ok)
        image.clear();
    return ok;
}

// The folder of a file, made (0700, with its missing parents) when it is not there yet.
bool MakeFolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = file.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Makes one level per turn. For "/a/b/x.hefs" the folder is "/a/b": the search from 1 skips
    // the leading slash and gives "/a", then npos gives the whole "/a/b" and ends the loop.
    for (size_t at = folder.find('/', 1); ; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    // EEXIST is also what mkdir answers when a plain file has the name, so the result is looked at
    // once more.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Four 16-bit words fill bytes 0 to 7, the id 8 to 23 and the check sum 24 to 27; three sections
// with two 4-byte offsets each then take 28 to 51, which makes up kHeaderSize.
constexpr uint32_t kIdOffset = 8;
constexpr uint32_t kIdSize = 16;
constexpr uint32_t kSumOffset = 24;
constexpr uint32_t kSectionsOffset = 28;

}  // namespace

zhhHelpCache::zhhHelpCache(zpError& rError, const zosPath& folder, zctFormSet* formSet)
    : mFormSet(formSet), mFolder(folder)
{
    (void)rError;
}

zhhHelpCache::~zhhHelpCache() = default;

bool zhhHelpCache::ComposeFileName(const char* id, std::string& name)
{
    name.clear();
    // At most 15 characters, so that the id in the 16-byte header field keeps a closing zero.
    if (id == nullptr || *id == 0 || std::strlen(id) >= kIdSize)
        return false;
    const std::string text(id);
    if (text == "." || text == "..")
        return false;
    // The unsigned type matters: bytes from 128 up would be negative as signed char and be refused
    // by c < 32.
    for (unsigned char c : text)
        if (c < 32 || c == 127 || std::strchr("/\\:*?\"<>|", c) != nullptr)
            return false;
    name = text + ".hefs";
    return true;
}

// Touches no file; it only settles mFilePath. mOpened stays 0 on failure, and OpenStream then
// answers error 6.
void zhhHelpCache::Open(zpError& rError)
{
    mOpened = 0;
    mHeaderRead = 0;
    if (rError.IsError())
        return;
    std::string name;
    if (mFormSet == nullptr || !ComposeFileName(mFormSet->GetIDText(), name)) {
        rError = zhhError(6, kThisFile, __LINE__);
        return;
    }
    mFilePath = zosPath(mFolder.GetDrive(), mFolder.GetDirectory(), zpString(name));
    mOpened = 1;
}

std::string zhhHelpCache::GetHostPath() const
{
    zpString full;
    mFilePath.GetFullPath(full);
    return fvplatform::ToHostPath(full.GetText());
}

std::string zhhHelpCache::GetHostPathAsGiven() const
{
    zpString full;
    mFilePath.GetFullPath(full);
    return fvplatform::ToHostPathAsGiven(full.GetText());
}

uint32_t zhhHelpCache::GetOffset(Section section, bool end) const
{
    // The end of kTopics, for example, is at 28 + 8 * 2 + 4 = 48, the last four bytes of the
    // header.
    return Get32(mHeader + kSectionsOffset + 8 * section + (end ? 4 : 0));
}

void zhhHelpCache::SetOffset(Section section, bool end, uint32_t value)
{
    Put32(mHeader + kSectionsOffset + 8 * section + (end ? 4 : 0), value);
}

void zhhHelpCache::FillHeader()
{
    // Section offsets start as 0, which IsValid refuses, so an image lacking a section does not
    // pass as valid.
    std::memset(mHeader, 0, sizeof mHeader);
    Put16(mHeader, kMagic);
    Put16(mHeader + 2, kFormat1);
    Put16(mHeader + 4, kFormat2);
    Put16(mHeader + 6, kHeaderSize);
    if (mFormSet != nullptr) {
        const char* id = mFormSet->GetIDText();
        std::memcpy(mHeader + kIdOffset, id, std::min<size_t>(std::strlen(id), kIdSize - 1));
        Put32(mHeader + kSumOffset, mFormSet->GetCheckSum());
    }
}

void zhhHelpCache::OpenStream(zpError& rError, uint16_t mode)
{
    if (rError.IsError())
        return;
    if (mOpened == 0) {
        rError = zhhError(6, kThisFile, __LINE__);
        return;
    }
    // The input stream was given a pointer into mImage, so it goes before the image is cleared.
    mIn.reset();
    mOut.reset();
    mImage.clear();
    mHeaderRead = 0;
    std::memset(mHeader, 0, sizeof mHeader);
    if (mode == kRead) {
        if (!ReadWholeFile(rError, GetHostPath(), mImage))
            return;
        if (mImage.size() < kHeaderSize) {
            rError = zhhError(146, kThisFile, __LINE__);
            return;
        }
        std::memcpy(mHeader, mImage.data(), kHeaderSize);
        // Set only once a full header is in mHeader; whether its content fits is left to IsValid.
        mHeaderRead = 1;
        mIn.reset(new (std::nothrow)
                      zosIMStream(mImage.data(), static_cast<uint32_t>(mImage.size()), zosStream::kBinary | zosStream::kInput));
        if (!mIn)
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    if (mode == kWrite) {
        mOut.reset(new (std::nothrow) zosOMStream(rError, 4096, zosStream::kBinary | zosStream::kOutput));
        if (!mOut) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        // This first copy holds the place of the header, its offsets still 0. It makes stream
        // positions equal file offsets, so the first section starts at 52.
        FillHeader();
        zosRawBlock block;
        block.length = kHeaderSize;
        block.data = mHeader;
        *mOut << block;
        rError = mOut->GetStatus();
        if (rError.IsError())
            mOut.reset();
    }
}

// Must be asked between OpenStream and Close: Close empties mImage, and the size test below then
// fails.
uint16_t zhhHelpCache::IsValid() const
{
    if (mHeaderRead == 0 || mFormSet == nullptr)
        return 0;
    // One byte more than the field, so that strcmp finds an end even when all 16 bytes read are in
    // use.
    char id[kIdSize + 1] = {};
    std::memcpy(id, mHeader + kIdOffset, kIdSize);
    if (std::strcmp(id, mFormSet->GetIDText()) != 0 || Get32(mHeader + kSumOffset) != mFormSet->GetCheckSum())
        return 0;
    if (Get16(mHeader) != kMagic || Get16(mHeader + 2) != kFormat1 || Get16(mHeader + 4) != kFormat2 ||
        Get16(mHeader + 6) != kHeaderSize)
        return 0;
    // The sections follow one another from the header to the padding.
    uint32_t at = kHeaderSize;
    // Each section must start where the one before ended; an empty one is allowed. With 52-100,
    // 100-140 and 140-200, at ends as 200 and the image must have 223 bytes.
    for (Section s : {kServer, kMenu, kTopics}) {
        const uint32_t start = GetOffset(s, false), end = GetOffset(s, true);
        if (start == 0 || end == 0 || start != at || end < start)
            return 0;
        at = end;
    }
    // The 64-bit sum keeps a huge end offset from wrapping round, and the size test comes first so
    // that memcmp stays within the image.
    if (uint64_t(at) + kPaddingSize != mImage.size() ||
        std::memcmp(mImage.data() + at, kPadding, kPaddingSize) != 0)
        return 0;
    return 1;
}

// Brackets the writer's output with the stream positions before and after it. Sections must be
// written in the order server, menu, topics, because IsValid expects them to adjoin in that order.
template <class Write>
void zhhHelpCache::WriteSection(zpError& rError, Section section, Write write)
{
    if (rError.IsError() || !mOut)
        return;
    SetOffset(section, false, mOut->GetPosition());
    write(*mOut);
    // An error the writer itself reported is kept in preference to the stream's status.
    if (rError.IsOK())
        rError = mOut->GetStatus();
    SetOffset(section, true, mOut->GetPosition());
}

void zhhHelpCache::WriteServer(zpError& rError, const zhhContentServer& server)
{
    WriteSection(rError, kServer, [&](zosStream& out) { server.WriteToCache(rError, out); });
}

void zhhHelpCache::WriteMenu(zpError& rError, const zhhMenu& menu)
{
    WriteSection(rError, kMenu, [&](zosStream& out) { menu.Save(rError, out); });
}

void zhhHelpCache::WriteTopicList(zpError& rError, const zhhTopicList& topics)
{
    WriteSection(rError, kTopics, [&](zosStream& out) { topics.Save(rError, out); });
}

template <class Read>
void zhhHelpCache::ReadSection(zpError& rError, Section section, Read read)
{
    if (rError.IsError() || !mIn)
        return;
    const uint32_t start = GetOffset(section, false), end = GetOffset(section, true);
    // The offsets come from the file, so they are checked here before any pointer is formed from
    // them, whether or not IsValid was called.
    if (start < kHeaderSize || end < start || end > mImage.size()) {
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        return;
    }
    // The section is read from its own bytes, so that no reader runs into the next.
    zosIMStream in(mImage.data() + start, end - start, zosStream::kBinary | zosStream::kInput);
    read(in);
    // A reader that consumed the section exactly may still report 146; that counts as success. A
    // 146 short of the end stays an error.
    if (rError.GetCode() == 146 && in.GetPosition() == end - start)
        rError = 0;
    // A section at 52-100 has 48 bytes; a reader content after 40 of them has misread it.
    if (rError.IsOK() && in.GetPosition() != end - start)
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
}

void zhhHelpCache::ReadServer(zpError& rError, zhhContentServer& server)
{
    ReadSection(rError, kServer, [&](zosStream& in) { server.ReadFromCache(rError, in, mFormSet); });
}

void zhhHelpCache::ReadMenu(zpError& rError, zhhMenu& menu)
{
    ReadSection(rError, kMenu, [&](zosStream& in) { menu.Load(rError, in); });
}

void zhhHelpCache::ReadTopicList(zpError& rError, zhhTopicList& topics)
{
    ReadSection(rError, kTopics, [&](zosStream& in) { topics.Load(rError, in); });
}

void zhhHelpCache::Close(zpError& rError)
{
    mIn.reset();
    mImage.clear();
    if (!mOut)
        return;
    // Taking the stream out of mOut frees it on every way out and makes a second Close do nothing.
    std::unique_ptr<zosOMStream> out = std::move(mOut);
    zosRawBlock padding;
    padding.length = kPaddingSize;
    padding.data = const_cast<char*>(kPadding);
    *out << padding;
    out->Flush();
    zpError result = out->GetStatus();
    if (result.IsOK()) {
        const zosExpandableBuffer* target = out->GetTarget();
        std::string image(reinterpret_cast<const char*>(target->GetData()), target->GetLength());
        if (image.size() < kHeaderSize) {
            result = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
        } else {
            // Only now does mHeader hold all section offsets, so it replaces the copy OpenStream
            // put at the front.
            std::memcpy(image.data(), mHeader, kHeaderSize);
            const std::string path = GetHostPath();
            if (!MakeFolderOf(path) || !fvplatform::ReplaceSharedFileContents(path, image))
                result = zhhError(107, kThisFile, __LINE__);
        }
    }
    // An error the caller brought in is not overwritten by the outcome of saving.
    if (rError.IsOK())
        rError = result;
}
