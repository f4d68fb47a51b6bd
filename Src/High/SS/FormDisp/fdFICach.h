// zfdFormInfoCache: the display cache file "cache.fdfi", one block of display data per form-set template.
//
// Deriving a form set's tree from its templates is slow, so the select list
// keeps the result on disk and reads one form set's block when it is opened.
// The file (all numbers little-endian):
//   header (18 bytes): u32 stamp (template check value; 0 fresh), u32 magic
//     0x000702C9, u16 version 2, u16 edition code, u16 entry count, u32 table
//     offset (0 without entries);
//   the blocks, back to back from offset 18 (zfdLoadedFormSet::Write);
//   the entry table right after the last block: per entry u16 L, the key text
//     and a NUL (L bytes), u32 start and u32 end offset of its block;
//   the check record of the cache files (ctSafeW.h) over every byte before it.
// The file is always written whole through the safe save, so a crash or a
// failed write never leaves a current stamp over missing blocks; a reader
// checks the check record and every length, count and offset, and a file
// that does not add up is made afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zfdLoadedFormSet;

inline constexpr uint32_t kfdCacheMagic = 0x000702C9u;
inline constexpr uint16_t kfdCacheVersion = 2;
inline constexpr uint32_t kfdCacheHeaderSize = 18;
// Codes of the file.
inline constexpr Error_t_t kfdErrNoBlock = 213;
inline constexpr Error_t_t kfdErrOtherEdition = 507;
inline constexpr Error_t_t kfdErrBadMagic = 511;

class zfdFormInfoCacheHeaderItem : public zpBase {
public:
    zfdFormInfoCacheHeaderItem() { mKey.Assign("INVALID FORM ID"); }
    uint32_t GetStart() const { return mStart; }
    void SetStart(uint32_t offset) { mStart = offset; }
    uint32_t GetEnd() const { return mEnd; }
    void SetEnd(uint32_t offset) { mEnd = offset; }
    const zpString& GetKey() const { return mKey; }
    void SetKey(const zpString& key) { mKey.Assign(key); }

private:
    uint32_t mStart = 0;
    uint32_t mEnd = 0;
    zpString mKey;
};

class zfdFormInfoCache : public zpBase {
public:
    // Reads the header and the table; a missing, short or foreign file is made afresh.
    zfdFormInfoCache(zpError& rError, const zosPath& path);
    ~zfdFormInfoCache() override = default;
    zfdFormInfoCache(const zfdFormInfoCache&) = delete;
    zfdFormInfoCache& operator=(const zfdFormInfoCache&) = delete;

    bool IsStamp(uint32_t value) const { return mStamp == value; }
    uint32_t GetStamp() const { return mStamp; }
    // Stored with the next write of the file.
    void SetStamp(uint32_t value) { mStamp = value; }

    // An empty file: stamp 0, no entries.
    void Recreate(zpError& rError);
    // Empties the header and the entries in memory only.
    void ResetHeader();
    // Appends the block of a built loaded form set and writes the file.
    void Add(zpError& rError, const zfdLoadedFormSet& formSet);
    // Appends the block in memory; Commit writes header, blocks and table at once.
    void AddBlock(zpError& rError, const zfdLoadedFormSet& formSet);
    // Writes the whole file; on failure no file is left (the next start rebuilds).
    void Commit(zpError& rError);
    // Fills a loaded form set from the first block under its key (213 when none).
    void Load(zpError& rError, zfdLoadedFormSet& formSet) const;

    bool FindEntry(const char* key, uint16_t& outIndex) const;
    bool HasEntry(const char* key) const
    {
        uint16_t index = 0;
        return FindEntry(key, index);
    }
    uint32_t GetNextBlockOffset() const { return mEntries.empty() ? kfdCacheHeaderSize : mEntries.back()->GetEnd(); }
    uint16_t GetEntryCount() const { return uint16_t(mEntries.size()); }
    const zfdFormInfoCacheHeaderItem* GetEntry(uint16_t index) const
    {
        return index < mEntries.size() ? mEntries[index].get() : nullptr;
    }
    uint32_t GetTableOffset() const { return mTableOffset; }

    // The process-wide edition code (3 by default); returns the old value.
    static uint16_t SetEditionCode(uint16_t code);
    static uint16_t GetEditionCode();
    // Whether the tables of files read before are taken again by their bytes (on by default);
    // returns the old value. Tests turn it off to read files the plain way (what is kept stays).
    static bool SetKeepReadTables(bool on);

private:
    void Initialise(zpError& rError);
    void ReadHeaderAndTable(zpError& rError, const std::string& bytes);
    bool TakeKnownTable(const std::string& bytes);
    void KeepTable(const std::string& bytes) const;
    bool ReadBytes(zpError& rError, std::string& out) const;
    std::string Image() const;

    zpString mFullName;
    zosPath mPath;
    uint32_t mStamp = 0;
    uint16_t mEdition = 0;
    uint32_t mTableOffset = 0;
    std::vector<std::unique_ptr<zfdFormInfoCacheHeaderItem>> mEntries;
    // The block bytes from offset 18, as read at the open or built since.
    std::vector<uint8_t> mBlocks;
};
