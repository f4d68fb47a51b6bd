// zctAliasCacheFile: the aliases between a form set and its companion, precomputed per set.
//
// A form set with a companion set takes field values from the companion's
// forms through their alias attributes. The cache file "<set id>.ctaf" in the
// form-set list's cache folder keeps one aliased field map per target form of
// this set, stamped with the sum of both sets' check sums: a change in either
// set's templates changes the sum and forces a rebuild. Layout (little-endian):
// 0xFEDC, the u32 sum, u16 N, N index entries of 16 bytes sorted by form id
// (id, offset from the start of the file, size), then the maps one after another,
// then the check record of every cache file (ctSafeW.h): a file that fails it
// is neither current nor opened, and is built anew.
//
// The file name comes from template data, so an id that is not made of
// letters, digits, '_' and '-' is refused: a cache file never lands outside
// the cache folder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CTAlias/ctAdCIdx.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"

class zctFormSet;

class zctAliasCacheFile {
public:
    static constexpr uint16_t kMagic = 0xFEDC;

    // For formSet and its companion set, in the form-set list's cache folder
    // (the companion's error is taken; 124 for an id unusable as a file name).
    zctAliasCacheFile(zpError& rError, zctFormSet* formSet);
    // The same with the companion and the folder given.
    zctAliasCacheFile(zpError& rError, zctFormSet* formSet, zctFormSet* companion, const zosPath& cacheFolder);
    zctAliasCacheFile(const zctAliasCacheFile&) = delete;
    zctAliasCacheFile& operator=(const zctAliasCacheFile&) = delete;
    // Closes.
    virtual ~zctAliasCacheFile();

    // Leaves a current file alone; else builds the maps and writes the file
    // (through a temporary file; on failure no file is left). 226 when a
    // companion form aliases a form this set lacks.
    zpError Build();
    // Opens the file and reads its index. A file that is not an alias cache
    // (227), fails its check record, or has an index cut short or an entry
    // outside it (120) is removed and built anew (Build), then opened.
    // 120 or 227 when even the rebuilt file cannot be opened.
    zpError Open();
    // The map of a form (read on first use); null when the file is not open
    // or the form has no entry. A map that cannot be read is 120, and the
    // file is removed as it is closed, so that the next Build makes it anew.
    zctAliasedFieldMap* FindAliasedFieldMap(zpError& rError, const zctFormID& formID);
    zpError Close();

    bool IsOpen() const { return mOpen != 0; }
    const zosPath& GetPath() const { return mPath; }
    uint32_t GetCheckSum() const;
    const std::vector<std::unique_ptr<zctAliasCacheFileIndexEntry>>& GetEntries() const { return mEntries; }

    // Whether text may name a cache file: letters, digits, '_' and '-', 1 to 15 characters.
    static bool IsUsableFileName(const char* text);

private:
    void Init(zpError& rError, const zosPath& cacheFolder);
    // Reads the open file whole and checks its check record; contentSize is
    // the size before the record. 120 when it fails.
    static zpError Check(zosFile& file, uint32_t& contentSize);
    bool IsCurrent();
    zpError OpenChecked();
    zpError Write(const std::vector<std::unique_ptr<zctAliasedFieldMap>>& maps);

    zosPath mPath;
    zctFormSet* mFormSet = nullptr;
    zctFormSet* mCompanion = nullptr;
    uint8_t mOpen = 0;
    zosFile mFile;
    std::vector<std::unique_ptr<zctAliasCacheFileIndexEntry>> mEntries;  // sorted by form id
};
