// The whole of zccStreamMap: sections and offsets, written and read little-endian.

#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/Primary/pMaskText.h"

#include <bit>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Ties a table of section starts to one place in a stream, mBase, and keeps each start as a
// distance from it. Write sets mBase and puts out a first record, AddSection and AddOffset fill
// the entries, and Rewrite puts the finished record over the first. The record's length depends on
// the capacity alone, so both have the same size. Read sets mBase from the other side, after which
// the seek methods turn entries back into stream positions.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccStrMap";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

void PutLittleEndian(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

// Each byte is widened before its shift: as a plain int, a byte of 0x80 or more shifted by 24
// would reach the sign bit.
uint32_t GetLittleEndian(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

} // namespace

zccStreamMap::zccStreamMap(zpError& rError, uint8_t marker, uint16_t capacity) : mMarker(marker)
{
    if (rError.IsError())
        return;
    Allocate(rError, capacity);
}

zccStreamMap::zccStreamMap(uint8_t marker) : mMarker(marker) {}

zccStreamMap::~zccStreamMap() = default;

zpError zccStreamMap::Allocate(zpError& rError, uint16_t n)
{
    if (rError.IsError())
        return rError;
    // Unused entries are written out with the record too, so they hold kNoPosition until AddOffset
    // fills them.
    if (TakeEntries(rError, n)) {
        for (uint16_t i = 0; i < mCapacity; ++i)
            mOffsets[i] = kNoPosition;
    }
    return rError;
}

bool zccStreamMap::TakeEntries(zpError& rError, uint16_t n)
{
    const uint16_t size = n == 0 ? 1 : n;
    // Sixteen entries still fit in the map itself; seventeen take a heap block. A heap block from
    // an earlier use is released on the way back to the inline entries.
    if (size <= kInlineEntries) {
        mHeap.reset();
        mOffsets = mInline;
    } else {
        // The new block is held locally until it exists, so a failure leaves the old entries,
        // capacity and count untouched.
        std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[size]);
        if (!offsets) {
            rError = Coded(3, __LINE__, "no memory for a section table");
            return false;
        }
        mHeap = std::move(offsets);
        mOffsets = mHeap.get();
    }
    mCapacity = size;
    mCount = 0;
    return true;
}

// Writes all entries up to the capacity, not just the counted ones, so that Rewrite covers exactly
// the bytes Write reserved. A capacity of 16 gives 5 + 64 = 69 bytes whatever the count.
zpError zccStreamMap::WriteRecord(zosStream& out)
{
    const uint16_t count = mCount == kNotRead ? 0 : mCount;
    out << mMarker << mCapacity << count;
    if (mCapacity != 0) {
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[4u * mCapacity]);
        if (!bytes)
            return Coded(3, __LINE__, "no memory for a section table");
        for (uint16_t i = 0; i < mCapacity; ++i)
            PutLittleEndian(&bytes[4u * i], mOffsets[i]);
        zosRawBlock block;
        block.length = 4u * mCapacity;
        block.data = bytes.get();
        out << block;
    }
    return out.GetStatus();
}

zpError zccStreamMap::Write(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return rError;
    rError = out.GetStatus();
    if (rError.IsError())
        return rError;
    // Taken before the marker goes out, because offsets count from the marker byte.
    mBase = out.GetPosition();
    rError = WriteRecord(out);
    return rError;
}

uint16_t zccStreamMap::AddSection(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return 65535;
    rError = out.GetStatus();
    if (rError.IsError())
        return 65535;
    return AddOffset(rError, out.GetPosition());
}

uint16_t zccStreamMap::AddOffset(zpError& rError, uint32_t absolutePosition)
{
    if (rError.IsError())
        return 65535;
    if (mCount == kNotRead || mCount >= mCapacity) {
        rError = Coded(2, __LINE__, "the section table is full");
        return 65535;
    }
    // Write must have set mBase before this. With the base at 100 and 16 entries, a section that
    // starts right behind the table at 169 is stored as 69.
    mOffsets[mCount] = absolutePosition - mBase;
    return mCount++;
}

zpError zccStreamMap::Rewrite(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return rError;
    if (mBase == kNoPosition) {
        rError = Coded(kccErrMapNotWritten, __LINE__, "the section table was never written");
        return rError;
    }
    rError = out.GetStatus();
    if (rError.IsError())
        return rError;
    const uint32_t here = out.GetPosition();
    zpError result = out.SetPosition(mBase);
    if (result.IsOK())
        result = WriteRecord(out);
    // The stream goes back to where it was even when the record could not be written; the write
    // error then takes precedence over an error from this seek.
    zpError back = out.SetPosition(here);
    rError = result.IsError() ? result : back;
    return rError;
}

zpError zccStreamMap::Read(zpError& rError, zccProcessStream& in)
{
    if (rError.IsError())
        return rError;
    in.GetStatus(rError);
    if (rError.IsError())
        return rError;
    mBase = in.GetPosition();
    uint8_t marker = 0;
    in >> marker;
    in.GetStatus(rError);
    if (rError.IsOK() && marker != mMarker) {
        // Without a base the seek methods refuse the map, so a run that does not start with the
        // expected marker cannot be entered.
        mBase = kNoPosition;
        rError = zpError(kccErrBadMarker);
        zosStream* stream = in.GetStream();
        zpString name;
        if (stream != nullptr && stream->GetName(name).IsOK() && !name.IsEmpty())
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "Not a VKR format file: %s", name.GetText()));
        // The stream is left after the file's first 40 bytes; those read, up to
        // the first NUL, go into the error with long numbers (an SSN, an EIN) masked.
        char head[40] = {};
        if (stream != nullptr) {
            stream->SetPosition(0);
            zosRawBlock block;
            block.length = sizeof head;
            block.data = head;
            *stream >> block;
            // The last byte gives way to a terminator, so at most 39 characters reach the message.
            head[sizeof head - 1] = 0;
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "First 40 bytes of bad input file: %s",
                                               zpMaskedText(head).c_str()));
        }
        return rError;
    }
    if (rError.IsError()) {
        mBase = kNoPosition;
        return rError;
    }
    uint16_t capacity = 0;
    uint16_t count = 0;
    in >> capacity >> count;
    in.GetStatus(rError);
    if (rError.IsError())
        return rError;
    // A table without entries is valid input. It keeps its base but counts as kNotRead, so
    // GetCount gives 0 and SeekToEnd reports that there is no end entry.
    if (capacity == 0) {
        mHeap.reset();
        mOffsets = nullptr;
        mCapacity = 0;
        mCount = kNotRead;
        return rError;
    }
    // A count beyond the capacity would index past the offsets later.
    if (count > capacity) {
        mBase = kNoPosition;
        rError = Coded(kccErrBadMarker, __LINE__, "a section table counts more entries than it holds");
        return rError;
    }
    // Every entry is read (or reset on a failure): none needs filling first.
    if (!TakeEntries(rError, capacity))
        return rError;
    // The stored words go straight into the entries and are turned into numbers in place.
    auto* bytes = reinterpret_cast<uint8_t*>(mOffsets);
    zosRawBlock block;
    block.length = 4u * capacity;
    block.data = bytes;
    in >> block;
    in.GetStatus(rError);
    if (rError.IsOK() && block.length != 4u * capacity)
        rError = Coded(120, __LINE__, "a section table is cut short");
    if (rError.IsError()) {
        // The count is still 0 from TakeEntries, so no index reaches these entries; they are reset
        // so that no half-read words stay behind.
        for (uint16_t i = 0; i < capacity; ++i)
            mOffsets[i] = kNoPosition;
        return rError;
    }
    const bool swap = in.IsSwapping();
    // The stored words are little-endian: on such a machine they are the numbers already.
    if (swap || std::endian::native != std::endian::little) {
        for (uint16_t i = 0; i < capacity; ++i) {
            // The value is complete before its entry is overwritten, which is why the conversion
            // can run in place. Bytes 45 00 00 00 (hex) give 69; from a swapping stream 00 00 00
            // 45 first gives 0x45000000, and the swap makes it 69.
            uint32_t value = GetLittleEndian(&bytes[4u * i]);
            mOffsets[i] = swap ? zosSwap32(value) : value;
        }
    }
    mCount = count;
    return rError;
}

uint32_t zccStreamMap::GetSectionPosition(uint16_t index) const
{
    if (mCount == kNotRead || index >= mCount || mBase == kNoPosition)
        return kNoPosition;
    return mBase + mOffsets[index];
}

zpError zccStreamMap::SeekToSection(zpError& rError, zosStream& stream, uint16_t index)
{
    if (rError.IsError())
        return rError;
    const uint32_t position = GetSectionPosition(index);
    if (position == kNoPosition) {
        rError = Coded(5, __LINE__, "no such section");
        return rError;
    }
    rError = stream.GetStatus();
    if (rError.IsError())
        return rError;
    // A reader that goes through the sections in order is often there already, and the seek is
    // spared.
    if (stream.GetPosition() == position)
        return rError;
    rError = stream.SetPosition(position);
    return rError;
}

zpError zccStreamMap::SeekToEnd(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return rError;
    if (mBase == kNoPosition) {
        rError = Coded(kccErrNoEndEntry, __LINE__, "the section table was never written or read");
        return rError;
    }
    // The last counted entry is the end mark. A table that counts none has nothing behind it, so
    // the run ends with the record: base 100 and 16 entries give 169.
    uint32_t position = 0;
    if (mCount == 0) {
        position = mBase + GetRecordSize();
    } else {
        const uint32_t last = static_cast<uint32_t>(mCount == kNotRead ? 0xFFFFu : mCount) - 1u;
        if (last >= mCapacity) {
            rError = Coded(kccErrNoEndEntry, __LINE__, "the section table has no end entry");
            return rError;
        }
        position = mBase + mOffsets[last];
    }
    rError = stream.GetStatus();
    if (rError.IsError())
        return rError;
    rError = stream.SetPosition(position);
    return rError;
}
