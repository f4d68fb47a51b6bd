// The template resource file ("XPRF"), its cache entries and the cache.
#include "Src/Low/P/OSFS/osXPResF.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/zosFileException.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pList.h"

// Keeps resources, blocks of data under an id and group key, in one file: a header, a directory
// sorted by key, then the records. Opening attaches a zosXPResFile to an entry that has loaded the
// directory, and reads, writes and deletes go through that entry until Close. Read-only entries
// are counted, shared and kept in a cache after their last user leaves; a read-write entry belongs
// to one file object and is deleted on closing. Within the process a file thus has readers or one
// writer. Deletes and replacements leave gaps, which a writer's Close squeezes out.
static const char kThisFile[] = "Src/Low/P/OSFS/osXPResF";

namespace {

// The id, group, offset and length of an entry take 12 bytes together, so this room holds some 200
// further keys before records must move again.
constexpr uint32_t kGrowthRoom = 2428; // new records go this far behind the directory
constexpr uint32_t kMoveChunk = 512;
constexpr uint32_t kDirectoryChunk = 12 * 4096; // directory bytes read at once
constexpr uint32_t kMaxOffset = 0x7FFFFFFF;     // what a file seek can reach

// The cache of read-only entries, newest first. At exit every entry that no
// file uses is closed and deleted; entries still in use are only dropped.
struct Cache {
    zpTArrayList<zosXPRFCacheEntry> list{true, zosXPResFile::kCacheLimit, 1};
    ~Cache()
    {
        while (!list.IsEmpty()) {
            zosXPRFCacheEntry* entry = list.RemoveAt(0);
            // A file object that outlives the cache still points to its entry and lowers the count
            // when it goes, so an entry in use must stay allocated.
            if (entry != nullptr && entry->GetReferenceCount() == 0)
                delete entry;
        }
    }
};

Cache& TheCache()
{
    // Built on first use, so that a static object elsewhere can open a file before this file's own
    // globals are set up.
    static Cache cache;
    return cache;
}

// Open read-write entries: a file being written is neither read nor written
// through a second entry.
std::vector<zosXPRFCacheEntry*>& Writers()
{
    static std::vector<zosXPRFCacheEntry*> writers;
    return writers;
}

// Stamps an entry when its last user leaves; Trim closes the lowest stamp first.
uint32_t gUseCounter = 0;
// Counts record reads: one for the first block of a record and one more for a longer remainder.
uint32_t gRecordReads = 0;

// Clears the process-wide allocator slot while an entry is built.
struct AllocatorSlotCleared {
    void* saved = zpExchangeAllocatorSlot(nullptr);
    // Runs on each way out of the scope, so an early return cannot leave the slot cleared.
    ~AllocatorSlotCleared() { zpExchangeAllocatorSlot(saved); }
};

zosXPRFCacheEntry* FindIn(const std::vector<zosXPRFCacheEntry*>& list, const zosFile& file)
{
    for (zosXPRFCacheEntry* entry : list)
        if (entry->Compare(&file) == 0)
            return entry;
    return nullptr;
}

zosXPRFCacheEntry* FindCached(const zosFile& file, uint16_t* index = nullptr)
{
    auto& list = TheCache().list;
    for (uint16_t k = 0; k < list.GetCount(); ++k) {
        zosXPRFCacheEntry* entry = list.GetAt(k);
        if (entry != nullptr && entry->Compare(&file) == 0) {
            if (index != nullptr)
                *index = k;
            return entry;
        }
    }
    return nullptr;
}

zpError Raise(Error_t_t code, uint32_t line, bool record = true)
{
    return zosMakeError(code, kThisFile, line, record);
}

zpError FromException(const zpExceptionBase& exception)
{
    zpError error(exception);
    error.AddContext(zpErrorContextBase(kThisFile, __LINE__));
    return error;
}

// Reads count directory entries from the file's position, a chunk at a time,
// and hands each raw entry to take; stops at the first error.
template <class Take>
zpError ReadDirectory(zosFile& file, uint32_t count, Take take)
{
    // The file must already stand at the first entry, as it does after ReadHeader. A chunk holds
    // whole entries, so none is split between two reads.
    constexpr uint32_t kEntrySize = zosXPRFCacheEntry::kEntrySize;
    std::vector<uint8_t> raw;
    zpError e(0);
    for (uint32_t left = count; left > 0;) {
        const uint32_t n = std::min(left, kDirectoryChunk / kEntrySize);
        raw.resize(static_cast<size_t>(n) * kEntrySize);
        uint32_t got = 0;
        if (file.Read(e, raw.data(), static_cast<uint32_t>(raw.size()), got).IsError())
            return e;
        for (uint32_t k = 0; k < n; ++k)
            if ((e = take(raw.data() + static_cast<size_t>(k) * kEntrySize)).IsError())
                return e;
        left -= n;
    }
    return 0;
}

// Appends a newly allocated copy of each entry's key, in directory order;
// stops at the first error.
template <class Entries, class KeyOf>
zpError AppendKeys(zpArrayList& out, const Entries& entries, KeyOf keyOf)
{
    // Reserve is given a 16-bit count, so the sum is capped at 65535; a bare cast would turn 65536
    // into 0.
    out.Reserve(static_cast<uint16_t>(std::min<uint32_t>(0xFFFF, out.GetCount() + entries.size())));
    for (const auto& entry : entries) {
        zosResourceKey* key = new (std::nothrow) zosResourceKey(keyOf(entry));
        if (key == nullptr)
            return Raise(3, __LINE__);
        zpError e = out.Append(key);
        if (e.IsError()) {
            // A key the list refused still belongs to this function; the keys appended before it
            // stay in out.
            delete key;
            return e;
        }
    }
    return 0;
}

template <class Entries, class KeyOf>
std::vector<zosResourceKey> KeysOfGroup(const Entries& entries, uint16_t group, KeyOf keyOf)
{
    std::vector<zosResourceKey> keys;
    for (const auto& entry : entries)
        if (keyOf(entry).group == group)
            keys.push_back(keyOf(entry));
    return keys;
}

} // namespace

// ---------------------------------------------------------------------------
// zosXPRFCacheEntry

zosXPRFCacheEntry::zosXPRFCacheEntry(const zosFile& name) { CopyName(name); }

zosXPRFCacheEntry::~zosXPRFCacheEntry() = default;

uint32_t zosXPRFCacheEntry::GetRecordReadCount() noexcept { return gRecordReads; }

uint16_t zosXPRFCacheEntry::Get16(const uint8_t* p) const noexcept
{
    // With mSwap set the high byte comes first in the file, otherwise the low one. The shifts give
    // the same result on a machine of either byte order: bytes 12 34 (hex) read as 0x1234 with the
    // flag and as 0x3412 without.
    return mSwap ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t zosXPRFCacheEntry::Get32(const uint8_t* p) const noexcept
{
    if (mSwap)
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

void zosXPRFCacheEntry::Put16(uint8_t* p, uint16_t v) const noexcept
{
    const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
    p[0] = mSwap ? hi : lo;
    p[1] = mSwap ? lo : hi;
}

void zosXPRFCacheEntry::Put32(uint8_t* p, uint32_t v) const noexcept
{
    // The inverse of Get32: k counts bytes from the lowest, and with the flag byte k goes to place
    // 3 - k. 0x11223344 is stored as 11 22 33 44 with the flag and as 44 33 22 11 without.
    for (int k = 0; k < 4; ++k)
        p[mSwap ? 3 - k : k] = static_cast<uint8_t>(v >> (8 * k));
}

zpError zosXPRFCacheEntry::FileFormatError(Error_t_t code, uint32_t line, const char* what) const
{
    try {
        zpError error{zosFileException(code, kThisFile, line, *this)};
        error.AddContext(zpCStringContext(kThisFile, line, what));
        return error;
    } catch (const std::bad_alloc&) {
        // Building the detailed error needs memory; when there is none, the bare code still
        // reaches the caller.
        return zpError(code);
    }
}

zpError zosXPRFCacheEntry::ReadHeader()
{
    // Layout: the tag in bytes 0 to 3, the byte-order flag in 4, fixed values in 5 to 9, the id
    // count in 10 and 11, the resource count from 12.
    uint8_t h[kHeaderSize];
    uint32_t got = 0;
    zpError e(0);
    if (Read(e, h, kHeaderSize, got).IsError())
        return e;
    static const uint8_t kFixed[5] = {1, kHeaderSize, kEntrySize, kRecordHeaderSize, 0};
    // Byte 4 must be 0 or 1. Create first writes 0xFF there, so a file whose creation broke off is
    // refused. These bytes are compared singly and need no byte order yet.
    if (std::memcmp(h, "XPRF", 4) != 0 || h[4] > 1 || std::memcmp(h + 5, kFixed, 5) != 0)
        return FileFormatError(120, __LINE__, "not a resource file");
    // Set before the counts are decoded, because Get16 and Get32 go by it.
    mSwap = h[4];
    mIdCount = Get16(h + 10);
    mResourceCount = Get32(h + 12);
    // The directory must lie in the file before anything is sized from it.
    if (kHeaderSize + static_cast<uint64_t>(kEntrySize) * mResourceCount > mFileSize)
        return FileFormatError(120, __LINE__, "resource directory runs past the end of the file");
    return 0;
}

zpError zosXPRFCacheEntry::ReadResource(zosMoveableBuffer& buffer, const zosResourceKey& key, bool* found)
{
    uint32_t offset = 0;
    zpError result = FindResource(key, offset);
    if (result.IsError())
        return result;
    // Set from the directory, before the record is read, so found can be true while the call still
    // returns an error.
    if (found != nullptr)
        *found = offset != 0;
    // Offset 0 stands for a missing key, as the header lies there. A caller that passed found gets
    // no error for it; one that did not gets 149.
    if (offset == 0)
        return found != nullptr ? zpError(0) : Raise(149, __LINE__);

    // The record header and the first kSmallData bytes come in one read, so a small resource costs
    // one file access and a larger one two.
    uint8_t block[kRecordHeaderSize + kSmallData];
    uint32_t got = 0;
    zpError e(0);
    if (Seek(e, static_cast<int32_t>(offset), 0).IsError())
        return e;
    ++gRecordReads;
    // Code 146 is the end of the file. A short record near it fills less than the block, so got
    // decides below whether enough arrived.
    if (Read(e, block, sizeof block, got).IsError() && e.GetCode() != 146)
        return e;
    uint32_t recordLength = 0, dataSize = 0;
    if (got >= kRecordHeaderSize) {
        recordLength = Get32(block);
        dataSize = Get32(block + 4);
    }
    // The record length is compared with the header size before the subtraction, which would
    // otherwise wrap for a smaller length. Bytes 8 and 9 must be 0, as WriteResource leaves them.
    if (got < kRecordHeaderSize || recordLength < kRecordHeaderSize ||
        recordLength - kRecordHeaderSize != dataSize || block[8] != 0 || block[9] != 0)
        return FileFormatError(120, __LINE__, "bad resource record header");
    // A record cut short by the end of the file is the end of the data; one
    // whose length runs past the file is that too, found before its buffer is
    // sized from a length nothing backs.
    if ((got < sizeof block && got < recordLength) || static_cast<uint64_t>(offset) + recordLength > mFileSize)
        return Raise(146, __LINE__, false);

    // Remembered for the failure case: a buffer that came in empty is freed again, while one that
    // had memory keeps it.
    const bool hadMemory = buffer.HasData();
    zpError be(0);
    if (buffer.Allocate(be, dataSize).IsError())
        return be;
    uint8_t* p = buffer.Lock();
    if (p == nullptr)
        return Raise(118, __LINE__);
    const uint32_t first = std::min(dataSize, kSmallData);
    std::memcpy(p, block + kRecordHeaderSize, first);
    if (dataSize > kSmallData) {
        ++gRecordReads;
        // The first read filled the whole block and left the file just behind it, where the
        // remainder starts, so no seek is needed.
        Read(result, p + kSmallData, dataSize - kSmallData, got);
    }
    buffer.Unlock();
    if (result.IsError() && !hadMemory)
        buffer.Free();
    return result;
}

// ---------------------------------------------------------------------------
// zosXPRFRCacheEntry

zosXPRFRCacheEntry::zosXPRFRCacheEntry(const zosFile& name) : zosXPRFCacheEntry(name) {}

zosXPRFRCacheEntry::~zosXPRFRCacheEntry() = default;

zpError zosXPRFRCacheEntry::Load()
{
    zpError e(0);
    if (Open(e, kAccessRead, true).IsError())
        return e;
    // ReadHeader checks the directory's extent against this size, so it must be known first.
    mFileSize = GetSize();
    if ((e = ReadHeader()).IsError())
        return e;
    try {
        mDirectory.reserve(mResourceCount);
        return ReadDirectory(*this, mResourceCount, [this](const uint8_t* p) -> zpError {
            const Item item{{Get16(p), Get16(p + 2)}, Get32(p + 4), Get32(p + 8)};
            // Keys must rise strictly: FindResource does a binary search, which could miss an
            // entry that stands out of order or twice.
            if (!mDirectory.empty() && !(mDirectory.back().key < item.key))
                return FileFormatError(120, __LINE__, "resource keys out of order");
            // A damaged record fails only its own read.
            mDirectory.push_back(item);
            return 0;
        });
    } catch (const std::bad_alloc&) {
        return Raise(3, __LINE__);
    }
}

zpError zosXPRFRCacheEntry::GetResourceKeys(zpArrayList& out)
{
    return AppendKeys(out, mDirectory, [](const Item& item) { return item.key; });
}

std::vector<zosResourceKey> zosXPRFRCacheEntry::GetGroupKeys(uint16_t group)
{
    return KeysOfGroup(mDirectory, group, [](const Item& item) { return item.key; });
}

zpError zosXPRFRCacheEntry::FindResource(const zosResourceKey& key, uint32_t& offset)
{
    // The search gives the first key not below the wanted one, which may be another key or the
    // end, hence the equality test. A missing key is reported as offset 0 without an error.
    auto it = std::lower_bound(mDirectory.begin(), mDirectory.end(), key,
                               [](const Item& item, const zosResourceKey& k) { return item.key < k; });
    offset = it != mDirectory.end() && it->key == key ? it->offset : 0;
    return 0;
}

zpError zosXPRFRCacheEntry::WriteResource(zosMoveableBuffer&, const zosResourceKey&, zosXPRFLocationList*)
{
    // A read-only entry may serve several files at once, so it refuses calls that would change the
    // file with error 124.
    return Raise(124, __LINE__);
}

zpError zosXPRFRCacheEntry::DeleteResource(const zosResourceKey&) { return Raise(124, __LINE__); }

zpError zosXPRFRCacheEntry::Compact() { return Raise(124, __LINE__); }

// ---------------------------------------------------------------------------
// zosXPRFRWCacheEntry

SWriteableMapEntry::~SWriteableMapEntry() = default;

zosXPRFRWCacheEntry::zosXPRFRWCacheEntry(const zosFile& name) : zosXPRFCacheEntry(name) {}

zosXPRFRWCacheEntry::~zosXPRFRWCacheEntry() = default;

zpError zosXPRFRWCacheEntry::Load()
{
    zpError e(0);
    if (Open(e, kAccessReadWrite, true).IsError())
        return e;
    mFileSize = GetSize();
    if ((e = ReadHeader()).IsError())
        return e;
    try {
        mKeys.reserve(mResourceCount);
        mPositions.reserve(mResourceCount);
        e = ReadDirectory(*this, mResourceCount, [this](const uint8_t* p) -> zpError {
            auto entry = std::make_unique<SWriteableMapEntry>(Get16(p), Get16(p + 2), Get32(p + 4), Get32(p + 8));
            if (!mKeys.empty() && !(mKeys.back()->GetKey() < entry->GetKey()))
                return FileFormatError(120, __LINE__, "resource keys out of order");
            // Stricter than the read-only Load: a record must lie wholly behind the directory and
            // inside the file, since later writes work out free space from these offsets and
            // lengths.
            if (entry->mOffset < DirectoryEnd() || entry->mLength < kRecordHeaderSize ||
                static_cast<uint64_t>(entry->mOffset) + entry->mLength > mFileSize)
                return FileFormatError(120, __LINE__, "resource record outside the file");
            // The pointer is borrowed from mKeys, which owns the entry. The entry itself lives on
            // the heap, so it stays put when either vector grows or is reordered.
            mPositions.push_back(entry.get());
            mKeys.push_back(std::move(entry));
            return 0;
        });
        if (e.IsError())
            return e;
    } catch (const std::bad_alloc&) {
        return Raise(3, __LINE__);
    }
    // The directory came in key order; from here mPositions lists the same entries in file order,
    // which the overlap test and FindFreeSpace rely on.
    SortPositions();
    // Writing moves records about: overlapping ones would overwrite each other.
    for (size_t k = 1; k < mPositions.size(); ++k)
        if (mPositions[k]->mOffset < mPositions[k - 1]->mOffset + mPositions[k - 1]->mLength)
            return FileFormatError(120, __LINE__, "resource records overlap");
    return 0;
}

// Gives the index of key or, when it is missing, the place where it would be inserted, so callers
// must compare the key found there before they take it for a hit.
size_t zosXPRFRWCacheEntry::LowerBound(const zosResourceKey& key) const
{
    auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key,
                               [](const std::unique_ptr<SWriteableMapEntry>& e, const zosResourceKey& k) {
                                   return e->GetKey() < k;
                               });
    return static_cast<size_t>(it - mKeys.begin());
}

zpError zosXPRFRWCacheEntry::GetResourceKeys(zpArrayList& out)
{
    return AppendKeys(out, mKeys, [](const std::unique_ptr<SWriteableMapEntry>& entry) { return entry->GetKey(); });
}

std::vector<zosResourceKey> zosXPRFRWCacheEntry::GetGroupKeys(uint16_t group)
{
    return KeysOfGroup(mKeys, group,
                       [](const std::unique_ptr<SWriteableMapEntry>& entry) { return entry->GetKey(); });
}

zpError zosXPRFRWCacheEntry::FindResource(const zosResourceKey& key, uint32_t& offset)
{
    const size_t k = LowerBound(key);
    offset = k < mKeys.size() && mKeys[k]->GetKey() == key ? mKeys[k]->mOffset : 0;
    return 0;
}

// Finds the lowest place at or behind start with size free bytes, which may be the end of the last
// record. With start 100, size 50 and records at 120 to 160 and 200 to 300, p goes from 100 to 160
// and, as the gap of 40 is too small, on to 300.
uint32_t zosXPRFRWCacheEntry::FindFreeSpace(uint32_t start, uint32_t size) const
{
    uint64_t p = start;
    for (const SWriteableMapEntry* record : mPositions) {
        if (record->mOffset >= p + size)
            break;
        // The maximum keeps a record that ends before p, such as one in front of start, from
        // pulling p back.
        p = std::max<uint64_t>(p, static_cast<uint64_t>(record->mOffset) + record->mLength);
    }
    // A place beyond 32 bits becomes the largest value, which the range checks in WriteAt and
    // MoveRecord refuse with error 6; a wrapped one would point into the file.
    return p > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(p);
}

void zosXPRFRWCacheEntry::SortPositions()
{
    // Needed whenever a changed mOffset may have altered the file order, because FindFreeSpace
    // stops at the first record that leaves enough room.
    std::stable_sort(mPositions.begin(), mPositions.end(),
                     [](const SWriteableMapEntry* a, const SWriteableMapEntry* b) { return a->mOffset < b->mOffset; });
}

zpError zosXPRFRWCacheEntry::WriteAt(uint32_t offset, const void* data, uint32_t count)
{
    // The sum is taken in 64 bits so that it cannot wrap, and the limit keeps the signed offset
    // given to Seek from turning negative.
    if (static_cast<uint64_t>(offset) + count > kMaxOffset)
        return Raise(6, __LINE__);
    zpError e(0);
    if (Seek(e, static_cast<int32_t>(offset), 0).IsError() || Write(e, data, count).IsError())
        return e;
    mFileSize = std::max(mFileSize, offset + count);
    return 0;
}

zpError zosXPRFRWCacheEntry::WriteData(zosMoveableBuffer& data)
{
    // Writes at the file's current position, so it must directly follow the write of the record
    // header.
    const uint32_t size = data.GetSize();
    if (size == 0)
        return 0;
    const uint8_t* p = data.Lock();
    if (p == nullptr)
        return Raise(118, __LINE__);
    zpError e(0);
    Write(e, p, size);
    // Unlocked before the error is looked at, so that a failed write does not leave the buffer
    // locked.
    data.Unlock();
    if (e.IsOK())
        mFileSize = std::max<uint32_t>(mFileSize, GetPosition());
    return e;
}

zpError zosXPRFRWCacheEntry::WriteDirectoryEntry(size_t index)
{
    const SWriteableMapEntry& entry = *mKeys[index];
    uint8_t raw[kEntrySize];
    Put16(raw, entry.mId);
    Put16(raw + 2, entry.mGroup);
    Put32(raw + 4, entry.mOffset);
    Put32(raw + 8, entry.mLength);
    return WriteAt(static_cast<uint32_t>(kHeaderSize + kEntrySize * index), raw, kEntrySize);
}

zpError zosXPRFRWCacheEntry::WriteCounts()
{
    // The two counts lie side by side from byte 10, so one write of six bytes renews both.
    uint8_t raw[6];
    Put16(raw, mIdCount);
    Put32(raw + 2, mResourceCount);
    return WriteAt(10, raw, sizeof raw);
}

void zosXPRFRWCacheEntry::UpdateHandles(const zosResourceKey& key, uint32_t recordOffset)
{
    auto it = mLocations.find(key.GetValue());
    if (it == mLocations.end())
        return;
    // The registered pointers are written through at each later move of the record, so the
    // locations must stay alive as long as this entry may write.
    for (zosXPRFLocation* handle : it->second)
        if (handle != nullptr)
            handle->recordOffset = recordOffset;
}

// Copies the bytes first, then changes the offset on disk, then the one in memory, so an error on
// the way leaves the entry in memory at the old, still whole record. The destination must not
// overlap the record, because chunks are copied from front to back.
zpError zosXPRFRWCacheEntry::MoveRecord(SWriteableMapEntry& entry, uint32_t destination)
{
    if (static_cast<uint64_t>(destination) + entry.mLength > kMaxOffset)
        return Raise(6, __LINE__);
    uint8_t chunk[kMoveChunk];
    uint32_t from = entry.mOffset, to = destination, left = entry.mLength;
    while (left > 0) {
        const uint32_t n = std::min(left, kMoveChunk);
        uint32_t got = 0;
        zpError e(0);
        if (Seek(e, static_cast<int32_t>(from), 0).IsError() || Read(e, chunk, n, got).IsError())
            return e;
        if ((e = WriteAt(to, chunk, n)).IsError())
            return e;
        from += n;
        to += n;
        left -= n;
    }
    // Of the directory entry only the offset changes, and it starts four bytes in, behind the id
    // and the group.
    const size_t index = LowerBound(entry.GetKey());
    uint8_t raw[4];
    Put32(raw, destination);
    zpError e = WriteAt(static_cast<uint32_t>(kHeaderSize + kEntrySize * index + 4), raw, 4);
    if (e.IsError())
        return e;
    // The file order is not restored here: a caller that moves a record past others must call
    // SortPositions.
    entry.mOffset = destination;
    UpdateHandles(entry.GetKey(), destination);
    return 0;
}

zpError zosXPRFRWCacheEntry::WriteResource(zosMoveableBuffer& data, const zosResourceKey& key,
                                           zosXPRFLocationList* handles)
{
    const uint32_t dataSize = data.GetSize();
    // Tested before the header size is added, so that recordLength cannot wrap.
    if (dataSize > kMaxOffset - kRecordHeaderSize)
        return Raise(6, __LINE__);
    const uint32_t recordLength = dataSize + kRecordHeaderSize;
    uint8_t header[kRecordHeaderSize] = {};
    Put32(header, recordLength);
    Put32(header + 4, dataSize);
    const size_t index = LowerBound(key);

    if (index < mKeys.size() && mKeys[index]->GetKey() == key) {
        // Replacement: the new record goes to free space, so the old one stays
        // readable until its directory entry points elsewhere.
        const uint32_t position = FindFreeSpace(DirectoryEnd(), recordLength);
        zpError e;
        if ((e = WriteAt(position, header, kRecordHeaderSize)).IsError() || (e = WriteData(data)).IsError())
            return e;
        SWriteableMapEntry& entry = *mKeys[index];
        entry.mOffset = position;
        entry.mLength = recordLength;
        if ((e = WriteDirectoryEntry(index)).IsError())
            return e;
        // Serves the locations registered when the key was first written.
        UpdateHandles(key, position);
        SortPositions();
        return 0;
    }

    // A new key: failures leave as the error's exception.
    zpError e(0);
    auto element = std::make_unique<SWriteableMapEntry>(key.id, key.group, 0, recordLength);
    // Room for one more directory entry: the records in its way move behind it.
    const uint32_t grownEnd = DirectoryEnd() + kEntrySize;
    // The free place is sought kGrowthRoom behind the directory, so a moved record lands beyond
    // grownEnd and the loop ends when none starts before it. The sort brings the next record in
    // the way to the front.
    while (!mPositions.empty() && mPositions.front()->mOffset < grownEnd) {
        SWriteableMapEntry& first = *mPositions.front();
        if ((e = MoveRecord(first, FindFreeSpace(DirectoryEnd() + kGrowthRoom, first.mLength))).IsError())
            e.Throw();
        SortPositions();
    }
    const uint32_t position = FindFreeSpace(DirectoryEnd() + kGrowthRoom, recordLength);
    if ((e = WriteAt(position, header, kRecordHeaderSize)).IsError())
        e.Throw();
    if (handles != nullptr) {
        for (zosXPRFLocation* handle : *handles) {
            if (handle != nullptr) {
                handle->recordOffset = position;
                handle->dataOffset = kRecordHeaderSize;
            }
        }
        mLocations.insert({key.GetValue(), *handles}); // an earlier registration stays
    }
    if ((e = WriteData(data)).IsError())
        e.Throw();
    element->mOffset = position;
    // mIdCount counts distinct ids, and keys with the same id stand together, so the two
    // neighbours of the insertion place decide. With ids 5, 5 and 8 the count is 2: another 5
    // leaves it there, a 6 makes it 3.
    const bool idKnown = (index > 0 && mKeys[index - 1]->mId == key.id) ||
                         (index < mKeys.size() && mKeys[index]->mId == key.id);
    // Taken before the move below, which leaves element empty.
    SWriteableMapEntry* raw = element.get();
    mKeys.insert(mKeys.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
    mPositions.insert(std::upper_bound(mPositions.begin(), mPositions.end(), raw,
                                       [](const SWriteableMapEntry* a, const SWriteableMapEntry* b) {
                                           return a->mOffset < b->mOffset;
                                       }),
                      raw);
    ++mResourceCount;
    if (!idKnown)
        ++mIdCount;
    // The entries from index on have shifted by one place, so each of them is written again.
    for (size_t k = index; k < mKeys.size(); ++k)
        if ((e = WriteDirectoryEntry(k)).IsError())
            e.Throw();
    // The counts go last; until then the header still gives the old number of entries.
    if ((e = WriteCounts()).IsError())
        e.Throw();
    return 0;
}

zpError zosXPRFRWCacheEntry::DeleteResource(const zosResourceKey& key)
{
    const size_t index = LowerBound(key);
    // Deleting a key that is not there counts as success and leaves the file as it is.
    if (index >= mKeys.size() || !(mKeys[index]->GetKey() == key))
        return 0;
    SWriteableMapEntry* raw = mKeys[index].get();
    // The borrowed pointer goes first, before mKeys frees the entry it points to.
    mPositions.erase(std::find(mPositions.begin(), mPositions.end(), raw));
    mKeys.erase(mKeys.begin() + static_cast<std::ptrdiff_t>(index));
    --mResourceCount;
    // After the erase, index names the entry that followed, so index - 1 and index are the
    // neighbours of the removed key.
    const bool idLeft = (index > 0 && mKeys[index - 1]->mId == key.id) ||
                        (index < mKeys.size() && mKeys[index]->mId == key.id);
    if (!idLeft && mIdCount > 0)
        --mIdCount;
    zpError e(0);
    // The later entries move up one place in the directory. The record's own bytes stay behind as
    // a gap, which later writes may fill and Compact closes.
    for (size_t k = index; k < mKeys.size(); ++k)
        if ((e = WriteDirectoryEntry(k)).IsError())
            return e;
    return WriteCounts();
}

zpError zosXPRFRWCacheEntry::Compact()
{
    // Everything before p is packed, and i is the first record in file order not yet placed.
    uint32_t p = DirectoryEnd();
    size_t i = 0;
    zpError e(0);
    while (i < mPositions.size()) {
        SWriteableMapEntry& record = *mPositions[i];
        if (record.mOffset == p) {
            p += record.mLength;
            ++i;
            continue;
        }
        if (record.mOffset < p)
            return FileFormatError(120, __LINE__, "resource records overlap");
        // With p at 100, a record of 20 bytes at 120 can slide down, but one of 50 cannot, as the
        // gap is 20. It goes to the end and i stays, so the next record is tried. Even the last
        // record gets through: moved behind itself to 170, it has a gap of 70.
        if (record.mOffset - p < record.mLength) {
            // Too close to slide down over itself: first out to the end.
            const SWriteableMapEntry& last = *mPositions.back();
            if ((e = MoveRecord(record, last.mOffset + last.mLength)).IsError())
                return e;
            SortPositions();
            continue;
        }
        if ((e = MoveRecord(record, p)).IsError())
            return e;
        // Sliding down does not change the file order, so this path needs no sort.
        p += record.mLength;
        ++i;
    }
    // Truncate is given no length: the seek sets the position at which the file is cut.
    if (Seek(e, static_cast<int32_t>(p), 0).IsError())
        return e;
    if ((e = Truncate()).IsError())
        return e;
    mFileSize = p;
    return 0;
}

// ---------------------------------------------------------------------------
// zosXPResFile

zosXPResFile::zosXPResFile() = default;

zosXPResFile::zosXPResFile(zpError& rError, const zosPath& path) : zosFile(rError, path) {}

zosXPResFile::~zosXPResFile()
{
    // An entry left attached would never be released: let it go without the
    // work of a Close (a writer's data is already in place).
    if (mEntry == nullptr)
        return;
    // A reader's entry stays in the cache, stamped as Close would stamp it, but no Trim runs here.
    if (mEntry->GetMode().access == kAccessRead) {
        if (mEntry->mReferenceCount > 0 && --mEntry->mReferenceCount == 0)
            mEntry->mUseStamp = ++gUseCounter;
    } else {
        // Without Compact the gaps stay in the file until a later writer closes it. The pointer
        // must leave the list before the delete, because FindIn looks through each one listed.
        auto& writers = Writers();
        writers.erase(std::remove(writers.begin(), writers.end(), mEntry), writers.end());
        delete mEntry;
    }
    mEntry = nullptr;
}

uint16_t zosXPResFile::GetCacheCount() { return TheCache().list.GetCount(); }

zosXPRFCacheEntry* zosXPResFile::GetCacheEntryAt(uint16_t index) { return TheCache().list.GetAt(index); }

zpError zosXPResFile::Create(uint8_t byteOrder)
{
    zosFileStatus status;
    zpError probe(0);
    // A status that can be had means that the file exists, and an existing file is not
    // overwritten.
    if (GetStatus(probe, status).IsOK())
        return Raise(136, __LINE__);
    if (byteOrder > 1)
        return Raise(6, __LINE__); // such a file could never be opened
    try {
        zpError e(0);
        // The header goes out with 0xFF as its byte order, and the real flag replaces it in a
        // second write, once the rest is in place. Both counts are 0, so the new file is an empty
        // one.
        static const uint8_t kTemplate[zosXPRFCacheEntry::kHeaderSize] = {
            'X', 'P', 'R', 'F', 0xFF, 1, zosXPRFCacheEntry::kHeaderSize, zosXPRFCacheEntry::kEntrySize,
            zosXPRFCacheEntry::kRecordHeaderSize, 0, 0, 0, 0, 0, 0, 0};
        if (Open(e, kAccessCreateReadWrite, true).IsOK())
            e = zosFile::Close();
        if (e.IsOK())
            Open(e, kAccessWrite, true);
        Write(e, kTemplate, sizeof kTemplate);
        Seek(e, 4, 0);
        Write(e, &byteOrder, 1);
        if (e.IsOK())
            return zosFile::Close();
        if (zosFile::IsOpen())
            zosFile::Close();
        return e;
    } catch (const zpExceptionBase& exception) {
        if (zosFile::IsOpen())
            zosFile::Close();
        return FromException(exception);
    }
}

zpError zosXPResFile::OpenForRead()
{
    if (mEntry != nullptr)
        return Raise(106, __LINE__);
    if (zosXPRFCacheEntry* found = FindCached(*this)) {
        if (found->GetMode().access != kAccessRead)
            return Raise(124, __LINE__);
        // A hit shares the directory already in memory. The count keeps the entry from being
        // closed until each file that uses it has let go.
        ++found->mReferenceCount;
        mEntry = found;
        return 0;
    }
    if (FindIn(Writers(), *this) != nullptr)
        return Raise(124, __LINE__); // being written
    AllocatorSlotCleared cleared;
    std::unique_ptr<zosXPRFRCacheEntry> entry(new (std::nothrow) zosXPRFRCacheEntry(*this));
    if (!entry)
        return Raise(3, __LINE__);
    // Makes room for one more entry before the new one is loaded. The result is not looked at, so
    // trouble in closing another entry does not stop this open.
    Trim(kCacheLimit < 2 ? 0 : kCacheLimit - 1);
    try {
        zpError e = entry->Load();
        if (e.IsError())
            return e;
        entry->mUseStamp = 0;
        entry->mReferenceCount = 1;
        if ((e = TheCache().list.InsertFirst(entry.get())).IsError())
            return e;
    } catch (const zpExceptionBase& exception) {
        return FromException(exception);
    }
    // Ownership passes on after the list has taken the entry; an error or exception before that
    // frees it through the unique_ptr.
    mEntry = entry.release();
    return 0;
}

zpError zosXPResFile::OpenForWrite()
{
    if (mEntry != nullptr)
        return Raise(106, __LINE__);
    if (zosXPRFCacheEntry* found = FindCached(*this)) {
        // An unused cached entry is closed first, since it would go on serving the old directory
        // after a write. One in use refuses the writer.
        if (found->mReferenceCount != 0)
            return Raise(124, __LINE__);
        zpError e = CloseCacheEntry(found);
        if (e.IsError())
            return e;
    }
    if (FindIn(Writers(), *this) != nullptr)
        return Raise(124, __LINE__);
    std::unique_ptr<zosXPRFRWCacheEntry> entry(new (std::nothrow) zosXPRFRWCacheEntry(*this));
    if (!entry)
        return Raise(3, __LINE__);
    Trim(kCacheLimit < 2 ? 0 : kCacheLimit - 1);
    try {
        zpError e = entry->Load();
        if (e.IsError())
            return e;
        // The last step that can fail, so an entry that did not load is not listed as a writer.
        Writers().push_back(entry.get());
    } catch (const zpExceptionBase& exception) {
        return FromException(exception);
    } catch (const std::bad_alloc&) {
        return Raise(3, __LINE__);
    }
    entry->mUseStamp = 0;
    entry->mReferenceCount = 1;
    mEntry = entry.release();
    return 0;
}

zpError zosXPResFile::Close()
{
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    if (mEntry->GetMode().access == kAccessRead) {
        // The release itself cannot fail; a failed trim of other entries is
        // reported, but this object is detached all the same.
        zosXPRFCacheEntry* entry = mEntry;
        mEntry = nullptr;
        if (entry->mReferenceCount > 0 && --entry->mReferenceCount == 0) {
            entry->mUseStamp = ++gUseCounter;
            return Trim(kCacheLimit);
        }
        return 0;
    }
    // When packing fails the entry stays attached, so Close can be called again. An error from
    // closing the file itself is returned too, but by then the entry is gone.
    zpError e = mEntry->Compact();
    if (e.IsError())
        return e;
    e = mEntry->zosFile::Close();
    auto& writers = Writers();
    writers.erase(std::remove(writers.begin(), writers.end(), mEntry), writers.end());
    delete mEntry;
    mEntry = nullptr;
    return e;
}

zpError zosXPResFile::ReadResource(zosMoveableBuffer& buffer, const zosResourceKey& key)
{
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    return mEntry->ReadResource(buffer, key);
}

zpError zosXPResFile::ReadResourceIfThere(zosMoveableBuffer& buffer, const zosResourceKey& key, bool& found)
{
    found = false;
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    return mEntry->ReadResource(buffer, key, &found);
}

zpError zosXPResFile::HasResource(bool& found, const zosResourceKey& key)
{
    found = false;
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    // Answers from the directory in memory; the record itself is not read, so it may still prove
    // damaged later.
    uint32_t offset = 0;
    zpError e = mEntry->FindResource(key, offset);
    found = e.IsOK() && offset != 0;
    return e;
}

zpError zosXPResFile::WriteResource(zosMoveableBuffer& data, const zosResourceKey& key, zosXPRFLocationList* handles)
{
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    return mEntry->WriteResource(data, key, handles);
}

zpError zosXPResFile::DeleteResource(const zosResourceKey& key)
{
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    return mEntry->DeleteResource(key);
}

std::vector<zosResourceKey> zosXPResFile::GetGroupKeys(uint16_t group)
{
    // The return value has no place for an error, so a file that is not open is reported by an
    // exception.
    if (mEntry == nullptr)
        Raise(145, __LINE__).Throw();
    return mEntry->GetGroupKeys(group);
}

zpError zosXPResFile::GetByteOrder(uint8_t& flag)
{
    if (mEntry == nullptr)
        return Raise(145, __LINE__);
    flag = mEntry->GetSwapFlag();
    return 0;
}

// The caller must have made sure that no file uses the entry. It leaves the cache and is deleted
// even when closing fails; the error is then all that remains.
zpError zosXPResFile::CloseCacheEntry(zosXPRFCacheEntry* entry)
{
    zpError e(0);
    if (entry->zosFile::IsOpen())
        e = entry->zosFile::Close();
    TheCache().list.RemoveItem(entry);
    delete entry;
    return e;
}

zpError zosXPResFile::Trim(uint16_t keep)
{
    zpError first(0);
    auto& list = TheCache().list;
    while (list.GetCount() > keep) {
        zosXPRFCacheEntry* oldest = nullptr;
        for (uint16_t k = 0; k < list.GetCount(); ++k) {
            zosXPRFCacheEntry* entry = list.GetAt(k);
            // Picks the unused entry whose last user left first: of stamps 7 and 3, the 3 goes. A
            // newly opened entry has stamp 0 but a count of 1, so it is not picked.
            if (entry != nullptr && entry->mReferenceCount == 0 &&
                (oldest == nullptr || entry->mUseStamp < oldest->mUseStamp))
                oldest = entry;
        }
        if (oldest == nullptr)
            break; // every entry is in use
        // A failed close does not stop the trimming; the first error is kept for the caller.
        zpError e = CloseCacheEntry(oldest);
        if (e.IsError() && first.IsOK())
            first = e;
    }
    return first;
}

zpError zosXPResFile::ReleaseCachedEntry()
{
    if (mEntry != nullptr)
        return Raise(106, __LINE__);
    zosXPRFCacheEntry* found = FindCached(*this);
    // Nothing cached, or an entry that others still use, is no error: the call then changes
    // nothing.
    if (found == nullptr || found->mReferenceCount != 0)
        return 0;
    return CloseCacheEntry(found);
}

zpError zosXPResFile::ReleaseCachedFile(const zosPath& path)
{
    zpError e(0);
    // Serves as a name to look up in the cache; no entry is attached to it, so its destructor has
    // nothing to release.
    zosXPResFile file(e, path);
    if (e.IsError())
        return e;
    return file.ReleaseCachedEntry();
}

zpError zosXPResFile::CloseUnusedCacheEntries()
{
    auto& list = TheCache().list;
    uint16_t k = 0;
    while (k < list.GetCount()) {
        zosXPRFCacheEntry* entry = list.GetAt(k);
        if (entry == nullptr || entry->mReferenceCount != 0) {
            ++k;
            continue;
        }
        // The index stays where it is, because the removal brings the next entry to k. Unlike
        // Trim, this stops at the first error and leaves the later entries cached.
        zpError e = CloseCacheEntry(entry);
        if (e.IsError())
            return e;
    }
    return 0;
}
