// The entity stream's header record, the compressed-start test and the image opener.

#include "Src/High/CC/CoreIO/ccEntHdr.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"

// Writes and reads the small record that opens an entity stream, recognises a compressed container
// by its first two bytes, and turns an image in memory into an input stream. Write and Read name
// the fields in the same order, so a change to one needs the same change in the other. Read
// empties the object, takes all fields and only then judges them, so a refused header still shows
// the values it carried. Errors travel in rError, and an error already there makes these functions
// return at once.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccEntHdr";

const char zccEntityHeader::kBanner[] = "2017.2.1 (Vkr-Compatibility-Version: 2017.003) - 2017.2.1";

zccProcessStream::~zccProcessStream() = default;

// A class derived from this one may hook values itself.
bool zccProcessStream::HasSwapOnlyHooks() const
{
    // The typeid of a polymorphic object is its run-time class, so an object of a derived class
    // answers false here without overriding anything.
    return typeid(*this) == typeid(zccProcessStream);
}

zccEntityHeader::zccEntityHeader() = default;

zccEntityHeader::zccEntityHeader(uint32_t templateChecksum, uint16_t headerWord)
    : mMagic(kMagic), mKind(1), mVersion(kVersion), mFormatLevel(kFormatLevel), mChecksum(templateChecksum),
      mHeaderWord(headerWord)
{
    mBanner.Assign(kBanner);
}

zccEntityHeader::~zccEntityHeader() = default;

void zccEntityHeader::Clear()
{
    mMagic = mKind = mVersion = mFormatLevel = 0;
    mChecksum = 0;
    mBanner.Clear();
    mHeaderWord = 0;
}

zpError zccEntityHeader::Write(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return rError;
    rError = out.GetStatus();
    if (rError.IsError())
        return rError;
    // The length goes out as one byte, and the block uses the same reduced number so that count
    // and data agree: a banner of 300 characters is stored as its first 44 (300 & 255).
    const uint8_t bannerLength = static_cast<uint8_t>(mBanner.GetLength() & 0xFF);
    out << kStartByte << mMagic << mKind << mVersion << mFormatLevel << mChecksum << bannerLength;
    if (bannerLength != 0) {
        zosRawBlock block;
        block.length = bannerLength;
        block.data = const_cast<char*>(mBanner.GetText());
        out << block;
    }
    out << mHeaderWord;
    rError = out.GetStatus();
    return rError;
}

zpError zccEntityHeader::Read(zpError& rError, zccProcessStream& in)
{
    if (rError.IsError())
        return rError;
    // Emptied before the first read, so an early return leaves kind 0 and no values of an earlier
    // header.
    Clear();
    in.GetStatus(rError);
    if (rError.IsError())
        return rError;
    uint8_t start = 0;
    in >> start;
    in.GetStatus(rError);
    if (rError.IsError())
        return rError;
    if (start != kStartByte)
        return rError;
    uint8_t bannerLength = 0;
    in >> mMagic >> mKind >> mVersion >> mFormatLevel >> mChecksum >> bannerLength;
    if (bannerLength != 0) {
        // A one-byte length is at most 255, so this buffer takes any banner without a range check.
        char buffer[256];
        zosRawBlock block;
        block.length = bannerLength;
        block.data = buffer;
        in >> block;
        // The banner as far as it was read; a cut one is the stream's end below.
        mBanner.Assign(buffer, block.length);
    }
    in >> mHeaderWord;
    // The stream's own error goes first; fields from a stream that ended early say nothing about
    // the format.
    in.GetStatus(rError);
    if (rError.IsError()) {
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "reading the entity header"));
        return rError;
    }
    // The first test that matches decides the code. Version 94 gives 511 even with level 15,
    // version 100 with level 15 gives 548, and version 96 with level 9 gives 511. Kind 2 is
    // refused, kinds 1 and 3 to 7 pass.
    const char* problem = nullptr;
    Error_t_t code = 0;
    if (mMagic != kMagic) {
        code = kccErrBadHeader;
        problem = "the entity header has no magic byte";
    } else if (!(mKind == 1 || (mKind >= 3 && mKind <= 7))) {
        code = kccErrBadHeader;
        problem = "the entity header has an unknown kind";
    } else if (mVersion < kMinVersion) {
        code = kccErrOldFormat;
        problem = "the entity stream is of a version no longer read";
    } else if (mFormatLevel > kFormatLevel || mVersion > kVersion) {
        code = kccErrNewerFormat;
        problem = "the entity stream comes from a newer program";
    } else if (mFormatLevel < kMinFormatLevel) {
        code = kccErrOldFormat;
        problem = "the entity stream is of a format level no longer read";
    }
    if (code != 0) {
        rError = zpError(code);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, problem));
    }
    return rError;
}

bool zccIsCompressedStreamStart(uint8_t first, uint8_t second)
{
    // The first byte is the high one: 0, 240 gives 240 and 240, 0 gives 61440. A plain entity
    // stream starts with 192, so its word lies between 49152 and 49407 and matches none of the
    // four.
    const uint16_t word = static_cast<uint16_t>((first << 8) | second);
    return word == 240 || word == 61440 || word == 15 || word == 3840;
}

zosIMStream* zccOpenEntityImage(zpError& rError, const void* data, uint32_t size)
{
    if (rError.IsError())
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A null pointer is accepted with size 0 and yields an empty stream.
    if (size != 0 && bytes == nullptr) {
        rError = 146;
        return nullptr;
    }
    if (size >= 2 && zccIsCompressedStreamStart(bytes[0], bytes[1])) {
        zosIMStream packed(const_cast<void*>(data), size, zosStream::kBinary | zosStream::kInput);
        zosOMStream expanded(rError, 65536, zosStream::kBinary | zosStream::kOutput);
        if (rError.IsError())
            return nullptr;
        rError = zosDecompressStream(packed, expanded);
        if (rError.IsError())
            return nullptr;
        // Flushed before the status is asked for, so that a failure in writing the last bytes is
        // seen too.
        expanded.Flush();
        rError = expanded.GetStatus();
        if (rError.IsError())
            return nullptr;
        zosIMStream* in = expanded.CreateInputStream();
        if (in == nullptr)
            rError = 146;
        return in;
    }
    // malloc may return null for 0 bytes, which would look like exhausted memory, so at least one
    // byte is requested.
    void* copy = std::malloc(size != 0 ? size : 1);
    if (copy == nullptr) {
        rError = 3;
        return nullptr;
    }
    if (size != 0)
        std::memcpy(copy, data, size);
    auto* in = new (std::nothrow) zosIMStream(copy, size, zosStream::kBinary | zosStream::kInput);
    if (in == nullptr) {
        // No stream exists to take the buffer over, so it is released here.
        std::free(copy);
        rError = 3;
        return nullptr;
    }
    in->AdoptBuffer();
    return in;
}
