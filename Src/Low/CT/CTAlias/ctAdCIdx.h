// zctAliasCacheFileIndexEntry: one target form's place in an alias cache file.
//
// The index of an alias cache file lists, sorted by form id, where each
// target form's aliased field map lies in the file. The map is read on first
// use and kept with the entry.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"

class zosFile;

class zctAliasCacheFileIndexEntry : public zpBase {
public:
    static constexpr uint32_t kStoredSize = 16;

    zctAliasCacheFileIndexEntry() = default;
    zctAliasCacheFileIndexEntry(const zctFormID& id, uint32_t offset, uint32_t size)
        : mFormID(id), mOffset(offset), mSize(size)
    {
    }
    ~zctAliasCacheFileIndexEntry() override;

    // By form id.
    int Compare(const zpBase& other) const override;

    // The 16 stored bytes: id, offset, size (little-endian).
    void Store(uint8_t* out16) const;
    void SetData(const uint8_t* data16);

    // The map at the entry's place in file, read on the first call (3 without
    // memory; the file's read errors; 120 for a map whose counts reach past its
    // size). On error no map is kept.
    zctAliasedFieldMap* GetMap(zpError& rError, zosFile& file);
    bool HasMap() const { return mMap != nullptr; }

    const zctFormID& GetFormID() const { return mFormID; }
    uint32_t GetOffset() const { return mOffset; }
    uint32_t GetSize() const { return mSize; }

private:
    zctFormID mFormID;
    uint32_t mOffset = 0;
    uint32_t mSize = 0;
    std::unique_ptr<zctAliasedFieldMap> mMap;
};
