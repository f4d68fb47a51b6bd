// zccFieldMap: adding, finding and reading the (field id, field number) pairs.

#include "Src/High/CC/CoreCopy/ccFldMap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/CC/CoreCopy/ccFldMap";

namespace {

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// The id up to its first blank, as the stored order compares it.
std::string_view IdText(const char* id)
{
    size_t n = 0;
    while (n < 8 && id[n] != ' ')
        ++n;
    return std::string_view(id, n);
}

void Blank(zccFieldMap::Entry& entry)
{
    std::memset(entry.id, ' ', 8);
    entry.number = 0;
}

} // namespace

void zccFieldMap::Entry::SetID(const char* value) noexcept
{
    std::memset(id, ' ', 8);
    if (value == nullptr)
        return;
    for (size_t i = 0; i < 8 && value[i] != 0; ++i)
        id[i] = value[i];
}

zpError zccFieldMap::Entry::SwapFieldNumber() noexcept
{
    number = static_cast<uint16_t>((number >> 8) | (number << 8));
    return zpError(0);
}

zccFieldMap::zccFieldMap(uint16_t reserve, zpError* err)
{
    if (reserve == 0)
        return;
    zpError error(0);
    Grow(error, reserve);
    if (err != nullptr && error.IsError())
        *err = error;
}

zccFieldMap::~zccFieldMap() = default;

bool zccFieldMap::Grow(zpError& rError, uint16_t n)
{
    const uint32_t size = static_cast<uint32_t>(mCount) + n;
    if (size > 0xFFFF) {
        rError = Coded(3, __LINE__, "a field id map cannot hold more entries");
        return false;
    }
    std::unique_ptr<Entry[]> entries(new (std::nothrow) Entry[size]);
    if (!entries) {
        rError = Coded(3, __LINE__, "no memory for the field id map");
        return false;
    }
    for (uint32_t i = 0; i < size; ++i)
        Blank(entries[i]);
    for (uint16_t i = 0; i < mCount; ++i)
        entries[i] = mEntries[i];
    mEntries = std::move(entries);
    mAllocated = static_cast<uint16_t>(size);
    return true;
}

bool zccFieldMap::CheckArray(zpError& rError) const
{
    if (mCount > 0 && !mEntries) {
        rError = Coded(103, __LINE__, "the field id map has lost its entries");
        return false;
    }
    return true;
}

void zccFieldMap::Add(zpError& rError, const char id[8], uint16_t number)
{
    if (rError.IsError())
        return;
    if (FindByNumber(rError, number) != nullptr || rError.IsError())
        return;
    if (mCount >= mAllocated && !Grow(rError, kGrowth))
        return;
    mEntries[mCount].Set(id, number);
    ++mCount;
}

zccFieldMap::Entry* zccFieldMap::FindByNumber(zpError& rError, uint16_t number) const
{
    if (rError.IsError() || !CheckArray(rError))
        return nullptr;
    for (uint16_t i = 0; i < mCount; ++i) {
        if (mEntries[i].number == number)
            return &mEntries[i];
    }
    return nullptr;
}

zccFieldMap::Entry* zccFieldMap::FindByID(zpError& rError, const char id[8]) const
{
    if (rError.IsError() || !CheckArray(rError) || id == nullptr)
        return nullptr;
    for (uint16_t i = 0; i < mCount; ++i) {
        if (std::memcmp(mEntries[i].id, id, 8) == 0)
            return &mEntries[i];
    }
    return nullptr;
}

zccFieldMap::Entry* zccFieldMap::GetAt(zpError& rError, uint16_t index) const
{
    if (rError.IsError() || !CheckArray(rError))
        return nullptr;
    if (mCount == 0 || index >= mCount) {
        rError = Coded(5, __LINE__, "no such entry in the field id map");
        return nullptr;
    }
    return &mEntries[index];
}

zpError zccFieldMap::SwapFieldNumbers()
{
    zpError status(0);
    for (uint16_t i = 0; i < mCount && status.IsOK(); ++i)
        status = mEntries[i].SwapFieldNumber();
    return status;
}

void zccFieldMap::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError() || !CheckArray(rError))
        return;
    if (mCount > kMaxEntries) {
        rError = Coded(120, __LINE__, "the field id map is too large for its block");
        return;
    }
    out << kMarker << mCount;
    if (mCount > 0) {
        std::unique_ptr<uint16_t[]> order(new (std::nothrow) uint16_t[mCount]);
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[kEntrySize * mCount]);
        if (!order || !bytes) {
            rError = Coded(3, __LINE__, "no memory to store the field id map");
            return;
        }
        for (uint16_t i = 0; i < mCount; ++i)
            order[i] = i;
        // Stable, so that one id under two numbers still writes both entries.
        std::stable_sort(order.get(), order.get() + mCount, [this](uint16_t a, uint16_t b) {
            return IdText(mEntries[a].id) < IdText(mEntries[b].id);
        });
        for (uint16_t i = 0; i < mCount; ++i) {
            const Entry& e = mEntries[order[i]];
            uint8_t* p = &bytes[kEntrySize * i];
            std::memcpy(p, e.id, 8);
            p[8] = static_cast<uint8_t>(e.number);
            p[9] = static_cast<uint8_t>(e.number >> 8);
        }
        zosCompressedBlock block(kEntrySize * mCount, bytes.get());
        rError = block.GetStatus();
        if (rError.IsOK())
            rError = block.Write(out);
        if (rError.IsError())
            return;
    }
    rError = out.GetStatus();
}

namespace {

// Marker and count; false (with the error set) when the record does not start right.
bool ReadHead(zpError& rError, zosStreamProcessor& in, uint16_t& count)
{
    uint8_t marker = 0;
    count = 0;
    in >> marker;
    in.GetStatus(rError);
    if (rError.IsError())
        return false;
    if (marker != zccFieldMap::kMarker) {
        rError = Coded(kccErrBadFieldMap, __LINE__, "not a field id map");
        return false;
    }
    // A count whose entries no block can hold fails in the block's read (120).
    in >> count;
    in.GetStatus(rError);
    return rError.IsOK();
}

} // namespace

void zccFieldMap::Load(zpError& rError, zosStreamProcessor& in)
{
    if (rError.IsError())
        return;
    in.GetStatus(rError);
    if (rError.IsError())
        return;
    uint16_t n = 0;
    if (!ReadHead(rError, in, n))
        return;
    if (n == 0) {
        mCount = 0;
        return;
    }
    if (n > mAllocated && !Grow(rError, n))
        return;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[kEntrySize * n]);
    if (!bytes) {
        rError = Coded(3, __LINE__, "no memory to read the field id map");
        return;
    }
    zosCompressedBlock block(kEntrySize * n, bytes.get());
    rError = block.GetStatus();
    if (rError.IsOK())
        rError = block.Read(in);
    if (rError.IsOK() && block.GetSize() != kEntrySize * n)
        rError = Coded(kccErrBadFieldMap, __LINE__, "the field id map's block does not hold its entries");
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t* p = &bytes[kEntrySize * i];
        Entry& e = mEntries[i];
        std::memcpy(e.id, p, 8);
        e.number = static_cast<uint16_t>(p[8] | (p[9] << 8));
    }
    for (uint16_t i = n; i < mAllocated; ++i)
        Blank(mEntries[i]);
    mCount = n;
    if (in.IsSwapping())
        rError = SwapFieldNumbers();
}

void zccFieldMap::Skip(zpError& rError, zosStreamProcessor& in)
{
    if (rError.IsError())
        return;
    uint16_t n = 0;
    if (!ReadHead(rError, in, n) || n == 0)
        return;
    // Only a map stored plain lands in the buffer: every loaded form skips one,
    // so a map of usual size goes through the stack.
    uint8_t local[4096];
    std::unique_ptr<uint8_t[]> bytes;
    uint8_t* into = local;
    if (kEntrySize * n > sizeof local) {
        bytes.reset(new (std::nothrow) uint8_t[kEntrySize * n]);
        if (!bytes) {
            rError = Coded(3, __LINE__, "no memory to skip the field id map");
            return;
        }
        into = bytes.get();
    }
    // The block is read as Load reads it, so a damaged one is reported; its entries are dropped.
    zosCompressedBlock block(kEntrySize * n, into);
    rError = block.GetStatus();
    if (rError.IsOK())
        rError = block.Read(in);
}
