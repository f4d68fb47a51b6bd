// zosXPResFile: the template resource file ("XPRF") and the cache of open ones.
//
// One file holds many independent binary resources, each addressed by a key of
// a 16-bit id and a 16-bit group. The template system reads thousands of small
// resources through short-lived file objects, so opening a file for reading
// attaches to a shared, process-wide cache entry that keeps the file open and
// its directory in memory; up to 40 unused entries stay open and the one
// released longest ago is closed first. Opening for writing gets a private
// entry that can write, replace, delete and compact resources in place.
//
// The format, all numbers in the byte order named by header byte 4 (0 little-,
// 1 big-endian):
//   header (16): "XPRF", byte order, version 1, header size 16, entry size 12,
//                record header size 10, 0, u16 distinct ids, u32 resources
//   directory:   one 12-byte entry per resource at 16 + 12 i, strictly
//                ascending by (id, group): u16 id, u16 group, u32 record
//                offset, u32 record length (data size + 10)
//   records:     anywhere after the directory, never overlapping: u32 record
//                length, u32 data size, two zero bytes, the data
// Free space is whatever lies between the directory and the records.
//
// Not thread-safe: the cache, the use counter and the entries are shared
// process-wide state used from the host's one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/Primary/pAList.h"

// The key of one resource: the id, then the group.
struct zosResourceKey {
    uint16_t id = 0;
    uint16_t group = 0;

    uint32_t GetValue() const noexcept { return static_cast<uint32_t>(id) << 16 | group; }
    friend bool operator==(const zosResourceKey& a, const zosResourceKey& b) { return a.GetValue() == b.GetValue(); }
    friend bool operator<(const zosResourceKey& a, const zosResourceKey& b) { return a.GetValue() < b.GetValue(); }
};

// A writer's handle on where its resource lies; the read-write entry keeps
// the handles registered with WriteResource current as records move.
struct zosXPRFLocation {
    uint32_t recordOffset = 0;
    uint32_t dataOffset = 0; // within the record: always 10
};
using zosXPRFLocationList = std::vector<zosXPRFLocation*>;

// One open resource file and its directory, shared by the file objects that
// read it (read-only entries) or owned by the one that writes it.
class zosXPRFCacheEntry : public zosFile {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kEntrySize = 12;
    static constexpr uint32_t kRecordHeaderSize = 10;
    // Data bytes read together with the record header in one read.
    static constexpr uint32_t kSmallData = 102;

    ~zosXPRFCacheEntry() override;

    // Appends a newly allocated key per resource, in directory order (the
    // caller owns them); stops at the first error.
    virtual zpError GetResourceKeys(zpArrayList& out) = 0;
    // Every key with this group, in directory order.
    virtual std::vector<zosResourceKey> GetGroupKeys(uint16_t group) = 0;
    // The record's offset, 0 when there is no such resource (never an error).
    virtual zpError FindResource(const zosResourceKey& key, uint32_t& offset) = 0;
    // Read-write entries only; a read-only entry answers 124.
    virtual zpError WriteResource(zosMoveableBuffer& data, const zosResourceKey& key,
                                  zosXPRFLocationList* handles) = 0;
    virtual zpError DeleteResource(const zosResourceKey& key) = 0;
    virtual zpError Compact() = 0;

    // The resource's data into buffer: 149 when missing, 120 for a bad record
    // header or one that disagrees with the directory or runs past the end of
    // the file. Given found, a missing resource sets it false instead of raising 149.
    zpError ReadResource(zosMoveableBuffer& buffer, const zosResourceKey& key, bool* found = nullptr);

    uint32_t GetUseStamp() const noexcept { return mUseStamp; }
    uint16_t GetReferenceCount() const noexcept { return mReferenceCount; }
    uint16_t GetIdCount() const noexcept { return mIdCount; }
    uint32_t GetResourceCount() const noexcept { return mResourceCount; }
    uint8_t GetSwapFlag() const noexcept { return mSwap; }

    // File reads made by ReadResource since the process started (for
    // diagnostics: a small resource costs one, a larger one two).
    static uint32_t GetRecordReadCount() noexcept;

protected:
    explicit zosXPRFCacheEntry(const zosFile& name);

    // Reads and checks the header; sets the counts and the swap flag, and
    // checks the directory's size against the file's.
    zpError ReadHeader();
    // Numbers in the file's byte order.
    uint16_t Get16(const uint8_t* p) const noexcept;
    uint32_t Get32(const uint8_t* p) const noexcept;
    void Put16(uint8_t* p, uint16_t v) const noexcept;
    void Put32(uint8_t* p, uint32_t v) const noexcept;
    uint32_t DirectoryEnd() const noexcept { return kHeaderSize + kEntrySize * mResourceCount; }
    // A coded error naming this file.
    zpError FileFormatError(Error_t_t code, uint32_t line, const char* what) const;

    uint32_t mUseStamp = 0;
    uint16_t mReferenceCount = 0;
    uint16_t mIdCount = 0;
    uint32_t mResourceCount = 0;
    uint8_t mSwap = 0;
    uint32_t mFileSize = 0; // as opened; the writer keeps it current

    friend class zosXPResFile;
};

class zosXPRFRCacheEntry : public zosXPRFCacheEntry {
public:
    explicit zosXPRFRCacheEntry(const zosFile& name);
    ~zosXPRFRCacheEntry() override;

    zpError GetResourceKeys(zpArrayList& out) override;
    std::vector<zosResourceKey> GetGroupKeys(uint16_t group) override;
    zpError FindResource(const zosResourceKey& key, uint32_t& offset) override;
    zpError WriteResource(zosMoveableBuffer& data, const zosResourceKey& key,
                          zosXPRFLocationList* handles) override;
    zpError DeleteResource(const zosResourceKey& key) override;
    zpError Compact() override;

    // Opens the file for reading and loads header and directory.
    zpError Load();

private:
    struct Item {
        zosResourceKey key;
        uint32_t offset;
        uint32_t length;
    };
    std::vector<Item> mDirectory;
};

// One directory entry of a read-write entry.
class SWriteableMapEntry : public zpBase {
public:
    SWriteableMapEntry() = default;
    SWriteableMapEntry(uint16_t id, uint16_t group, uint32_t offset, uint32_t length)
        : mId(id), mGroup(group), mOffset(offset), mLength(length)
    {
    }
    ~SWriteableMapEntry() override;

    zosResourceKey GetKey() const noexcept { return {mId, mGroup}; }

    uint16_t mId = 0;
    uint16_t mGroup = 0;
    uint32_t mOffset = 0;
    uint32_t mLength = 0;
};

class zosXPRFRWCacheEntry : public zosXPRFCacheEntry {
public:
    explicit zosXPRFRWCacheEntry(const zosFile& name);
    ~zosXPRFRWCacheEntry() override;

    zpError GetResourceKeys(zpArrayList& out) override;
    std::vector<zosResourceKey> GetGroupKeys(uint16_t group) override;
    zpError FindResource(const zosResourceKey& key, uint32_t& offset) override;
    // Replaces the data of an existing key (failures returned) or adds a new
    // one, growing the directory, which moves the records in its way
    // (failures thrown as the error's exception).
    zpError WriteResource(zosMoveableBuffer& data, const zosResourceKey& key,
                          zosXPRFLocationList* handles) override;
    // A missing key is no error.
    zpError DeleteResource(const zosResourceKey& key) override;
    // Moves every record down behind the directory and cuts the file there.
    zpError Compact() override;

    // Opens the file for update and loads header and directory.
    zpError Load();

private:
    using EntryList = std::vector<std::unique_ptr<SWriteableMapEntry>>;

    // Index in the key list of the first entry not below key.
    size_t LowerBound(const zosResourceKey& key) const;
    uint32_t FindFreeSpace(uint32_t start, uint32_t size) const;
    void SortPositions();
    zpError MoveRecord(SWriteableMapEntry& entry, uint32_t destination);
    zpError WriteDirectoryEntry(size_t index);
    zpError WriteCounts();
    zpError WriteAt(uint32_t offset, const void* data, uint32_t count);
    zpError WriteData(zosMoveableBuffer& data);
    void UpdateHandles(const zosResourceKey& key, uint32_t recordOffset);

    EntryList mKeys;                            // by key; owns the entries
    std::vector<SWriteableMapEntry*> mPositions; // by record offset
    std::map<uint32_t, zosXPRFLocationList> mLocations;
};

class zosXPResFile : public zosFile {
public:
    static constexpr uint16_t kCacheLimit = 40;

    zosXPResFile();
    zosXPResFile(zpError& rError, const zosPath& path);
    zosXPResFile(const zosXPResFile&) = delete;
    zosXPResFile& operator=(const zosXPResFile&) = delete;
    // Close first: an entry still attached is let go without compaction.
    ~zosXPResFile() override;

    // A new file holding the header alone, in byte order 0 (little-endian)
    // or 1 (big-endian); 136 when the file exists.
    zpError Create(uint8_t byteOrder);
    // Attaches to the shared read-only entry of this file; already open = 106.
    zpError OpenForRead();
    // Attaches to a private read-write entry; already open = 106; the file
    // in use by another object = 124.
    zpError OpenForWrite();
    // Releases the entry (a writer compacts and closes its file); not open = 145.
    zpError Close();
    bool IsOpen() const noexcept { return mEntry != nullptr; }

    zpError ReadResource(zosMoveableBuffer& buffer, const zosResourceKey& key);
    // ReadResource where a missing key is an answer (found false, no error)
    // rather than error 149: look-ups that walk several files for a key miss
    // most of them, and a raised error records its back trace.
    zpError ReadResourceIfThere(zosMoveableBuffer& buffer, const zosResourceKey& key, bool& found);
    zpError HasResource(bool& found, const zosResourceKey& key);
    // Read-only = 124; a failure while adding a new key is thrown (see the entry).
    zpError WriteResource(zosMoveableBuffer& data, const zosResourceKey& key, zosXPRFLocationList* handles);
    zpError DeleteResource(const zosResourceKey& key);
    // Not open: error 145 thrown as its exception.
    std::vector<zosResourceKey> GetGroupKeys(uint16_t group);
    zpError GetByteOrder(uint8_t& flag);
    zosXPRFCacheEntry* GetCacheEntry() const noexcept { return mEntry; }

    // For a closed object: closes and deletes the cached entry of this file
    // when no file object uses it; open = 106.
    zpError ReleaseCachedEntry();
    static zpError ReleaseCachedFile(const zosPath& path);
    // Closes and deletes every unused entry in cache order, stopping at the
    // first failure.
    static zpError CloseUnusedCacheEntries();

    // The cache as it stands (for diagnostics and tests).
    static uint16_t GetCacheCount();
    static zosXPRFCacheEntry* GetCacheEntryAt(uint16_t index);

private:
    static zpError CloseCacheEntry(zosXPRFCacheEntry* entry);
    static zpError Trim(uint16_t keep);

    zosXPRFCacheEntry* mEntry = nullptr;
};
