// Compressed file streams: byte streams whose medium is Cx records in a file.
//
// zosCompressedOFStream writes a compressed file and zosCompressedIFStream
// reads one; zosCompressionStream (osCompressionStream.h) does either over a
// stream of the caller's. The base class does all buffering and number
// formatting; these classes only turn each 65000-byte buffer load into one
// record and back. The format, numbers least significant byte first:
//   byte 0:  byte order of the numbers below: 0 least significant first (what
//            writers write), anything else most significant first
//   records, up to the end, no count:
//     240, u32 compressed length n, u16 CxCrc16 of the plain bytes, n bytes
//     of one Cx buffer; or 15, u32 plain length m, m plain bytes
// A stream to which nothing was written is empty (no byte-order byte either).
// The streams cannot be positioned; GetPosition is always 0.
#pragma once

#include <cstdint>
#include <functional>

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pError.h"

namespace zosCompressedRecords {

constexpr uint32_t kLoadSize = 65000;       // plain bytes per record at most
constexpr uint32_t kCodecBufferSize = 65300;
constexpr uint8_t kCompressed = 240;
constexpr uint8_t kStored = 15;

// Scratch blocks of kScratchSize bytes for the codec and for copying: each
// thread keeps a few that were given back, so that a run of small transfers
// (every compressed attribute of a template) does not grow and trim the heap
// for each one. Take gives null when memory ran out.
constexpr uint32_t kScratchSize = 65536;
uint8_t* TakeScratch() noexcept;
void GiveScratch(uint8_t* block) noexcept;

// The codec's output buffer and work area, made on the first transfer.
class Areas {
public:
    Areas() = default;
    Areas(const Areas&) = delete;
    Areas& operator=(const Areas&) = delete;
    ~Areas() { Release(); }
    // False when memory ran out (nothing is kept then).
    bool Ensure() noexcept;
    // The area for a record that did not fit the room a reader gave; made
    // when first needed. Null when memory ran out.
    uint8_t* Pending() noexcept;
    void Release() noexcept;
    uint8_t* Codec() const noexcept { return mCodec; }
    uint8_t* Work() const noexcept { return mWork; }

private:
    uint8_t* mCodec = nullptr;
    uint8_t* mWork = nullptr;
    uint8_t* mPending = nullptr;
};

// How a record moves over its medium: Write puts bytes out; Read fetches up
// to count bytes (got tells how many) and gives the medium's error; Short
// makes the error of an exact read that came up short without one.
struct Medium {
    std::function<zpError(const void* src, uint32_t count)> Write;
    std::function<zpError(void* dest, uint32_t count, uint32_t& got)> Read;
    std::function<zpError(uint32_t got, uint32_t wanted, uint32_t line)> Short;
    const char* sourceFile;
};

struct State {
    Areas areas;
    bool headerWritten = false;
    bool headerRead = false;
    uint8_t byteOrder = 0;
    uint32_t lastCompressedLength = 0;
    // Bytes of the last record still to be delivered (in areas.Pending()).
    uint32_t pendingSize = 0;
    uint32_t pendingPosition = 0;
};

// Gives a stream of these records its own buffer of one load (the stream's
// buffer, mode and size fields): false, with the failure in rError and status,
// when rError already holds one or memory ran out (3).
bool TakeLoadBuffer(zpError& rError, zpError& status, uint8_t*& buffer, uint32_t& mode, uint32_t& size,
                    const char* sourceFile);

// One record of n plain bytes (nothing for 0; the byte-order byte first).
zpError WriteRecord(State& state, const void* src, uint32_t n, const Medium& medium);
// One record into room for n bytes: the count delivered; errors go to status
// (146 at the end of the medium).
uint32_t ReadRecord(State& state, void* dest, uint32_t n, const Medium& medium, zpError& status);
// Up to n bytes, as many records as it takes: a record larger than the room
// left is expanded aside and delivered over the following reads.
uint32_t ReadRecords(State& state, void* dest, uint32_t n, const Medium& medium, zpError& status);

} // namespace zosCompressedRecords

class zosCompressedIFStream : public zosStream {
public:
    // Opens the file and reads the first record; an empty file gives 146.
    zosCompressedIFStream(zpError& rError, const zosPath& path);
    zosCompressedIFStream(zpError& rError, const char* name);
    ~zosCompressedIFStream() override;

    // Error 4: the stream cannot be positioned.
    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override { return 0; }
    // Refills from the whole buffer, whatever the last record held.
    void Flush() override;
    uint32_t RawRead(void* dest, uint32_t count) override;
    // Error 30: the stream is read-only.
    zpError RawWrite(const void* src, uint32_t count) override;

    uint8_t GetByteOrderFlag() const noexcept { return mRecords.byteOrder; }

private:
    void Init(zpError& rError, const zosPath& path);

    zosFile mFile;
    zosCompressedRecords::State mRecords;
    zosCompressedRecords::Medium mMedium;
};

class zosCompressedOFStream : public zosStream {
public:
    // Creates or truncates the file.
    zosCompressedOFStream(zpError& rError, const zosPath& path);
    zosCompressedOFStream(zpError& rError, const char* name);
    // Closes when Close was not called (a failure then goes unreported).
    ~zosCompressedOFStream() override;

    // Writes the last record and closes the file; the first failure of the
    // stream or the file. Later calls return the same status.
    zpError Close();

    zpError SetPosition(uint32_t position) override;
    uint32_t GetPosition() override { return 0; }
    // Error 30: the stream is write-only.
    uint32_t RawRead(void* dest, uint32_t count) override;
    zpError RawWrite(const void* src, uint32_t count) override;

private:
    void Init(zpError& rError, const zosPath& path);

    zosFile mFile;
    zosCompressedRecords::State mRecords;
    zosCompressedRecords::Medium mMedium;
    bool mClosed = false;
};
