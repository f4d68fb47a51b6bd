// The entity stream's header record and the byte-swapping reader every loader reads through.
//
// An entity stream (and the shared-data stream) begins with a small header:
// start byte 192, magic "E", a kind that tells the byte order of everything
// after the header, the version and format level of the writing program, the
// template checksum, a banner and the entity's header word. The header itself
// is always read most significant byte first; its kind then sets the swap
// flag of the zccProcessStream for the rest of the stream.
#pragma once

#include <cstdint>

#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// The reader of entity data: a byte swapper with a class of its own.
class zccProcessStream : public zosStreamByteSwapper {
public:
    zccProcessStream() = default;
    zccProcessStream(zpError& rError, zosStream& stream, uint16_t swap)
        : zosStreamByteSwapper(rError, stream, swap != 0)
    {
    }
    ~zccProcessStream() override;
    bool HasSwapOnlyHooks() const override;
};

// Error codes of the header.
inline constexpr Error_t_t kccErrBadHeader = 507;
inline constexpr Error_t_t kccErrOldFormat = 511;
inline constexpr Error_t_t kccErrNewerFormat = 548;

class zccEntityHeader {
public:
    static constexpr uint8_t kStartByte = 192;
    static constexpr uint8_t kMagic = 69;
    static constexpr uint8_t kVersion = 100;
    static constexpr uint8_t kMinVersion = 95;
    static constexpr uint8_t kFormatLevel = 14;
    static constexpr uint8_t kMinFormatLevel = 10;
    // The two closing bytes of an entity stream.
    static constexpr uint8_t kClosingByte = 193;
    static const char kBanner[];

    // For reading: everything 0, banner empty.
    zccEntityHeader();
    // For writing: magic 69, kind 1, version 100, level 14 and the banner.
    zccEntityHeader(uint32_t templateChecksum, uint16_t headerWord);
    virtual ~zccEntityHeader();

    zpError Write(zpError& rError, zosStream& out) const;
    // A stream without the start byte is no error: the header stays empty
    // (kind 0) and the byte is consumed.
    zpError Read(zpError& rError, zccProcessStream& in);

    bool IsNativeByteOrder() const noexcept { return mKind == 1 || mKind == 6 || mKind == 7; }
    bool IsOlderVersion() const noexcept { return mVersion < kVersion; }
    uint8_t GetMagic() const noexcept { return mMagic; }
    uint8_t GetKind() const noexcept { return mKind; }
    uint8_t GetVersion() const noexcept { return mVersion; }
    uint8_t GetFormatLevel() const noexcept { return mFormatLevel; }
    uint32_t GetChecksum() const noexcept { return mChecksum; }
    const zpString& GetBanner() const noexcept { return mBanner; }
    uint16_t GetHeaderWord() const noexcept { return mHeaderWord; }

    void SetKind(uint8_t kind) noexcept { mKind = kind; }
    void SetVersion(uint8_t version) noexcept { mVersion = version; }
    void SetFormatLevel(uint8_t level) noexcept { mFormatLevel = level; }

private:
    void Clear();

    uint8_t mMagic = 0;
    uint8_t mKind = 0;
    uint8_t mVersion = 0;
    uint8_t mFormatLevel = 0;
    uint32_t mChecksum = 0;
    zpString mBanner;
    uint16_t mHeaderWord = 0;
};

// True when the first two bytes of a stream, read as a big-endian number,
// mark a compressed-stream container: 240 or 61440, and also 15 or 3840
// (a container whose first block is stored uncompressed).
bool zccIsCompressedStreamStart(uint8_t first, uint8_t second);

class zosIMStream;

// An entity's memory image as an input stream of its own: an image in the
// compressed container is expanded, each record checked; a plain entity stream
// (as images were written before the container) is copied as it stands.
// Null with the error set when the image fails its check.
zosIMStream* zccOpenEntityImage(zpError& rError, const void* data, uint32_t size);
